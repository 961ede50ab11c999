#pragma once

#include <cstdint>
#include <string>

#include "MahjongReport.h"

// The rows the storage reads and writes. Texts are UTF-8 here (the database keeps UTF-8 so that
// people can read it); the records sent to clients carry them in Shift-JIS, and every text is
// checked on the way in to fit its record field in Shift-JIS (CSvcText).

// A user's face: a standard face number, or kFaceOwn for the picture stored for the user.
inline constexpr int kSvcFaceOwn = 99;
inline constexpr int kSvcFaceMaxStandard = 66;
inline constexpr int kSvcVoiceMax = 6;

// The fields of the member details a user may change himself.
struct SSvcProfile {
    std::string comment;  // at most 127 bytes in Shift-JIS; CR, LF and TAB allowed
    int voice = 0;        // 0-6
    int faceNo = 1;       // 0-66, or 99 when a picture is stored
    int faceSet = 1;      // 0-255
    bool privacy = false;
};

// The fields of the member details only the service sets.
struct SSvcServiceFields {
    std::string rankText;  // at most 9 bytes in Shift-JIS (it also fills the 10-byte list field)
    int grade = 0;         // 0-65535; also the level value of the member lists
    int grade2 = 0;        // 0-65535
    uint32_t badges = 0;
    int badgeCount[4] = {0, 0, 0, 0};  // 0-255 each
    int32_t money = -1;                // -1: no money kept
    int chips = 0;                     // 0-65535
    std::string profile2;              // at most 127 bytes in Shift-JIS
};

// One account as stored.
struct SSvcUser {
    int32_t userNo = 0;  // assigned by the storage from 1 up, never reused
    std::string loginId;
    std::string passwordHash;  // Argon2id string of libsodium
    std::string handle;        // empty: not chosen yet (asked at the next log-in)
    bool disabled = false;
    int64_t createdAt = 0;  // seconds since 1970, UTC
    SSvcProfile profile;
    SSvcServiceFields service;
    std::string faceFile;  // name of the stored picture; empty when there is none
};

// One finished game, as the service settles it.
struct SSvcGame {
    int64_t endedAt = 0;  // seconds since 1970, UTC
    int salon = 0;        // 0-255
    int table = 0;        // 0-255
    int ruleKind = 0;     // 0-65535; the predefined rule kind of the game
    bool tournament = false;
};

// One person's result of a finished game. Seats played by the computer have no row.
struct SSvcPlayerResult {
    int32_t userNo = 0;
    int entry = 0;           // 1-4
    int32_t finalPoint = 0;  // the points at the end, after the final settlement
    bool leftEarly = false;  // the person was gone (substituted) when the game ended
    WBN_REPORT_INFO report{};
    stWBNSVC_REPORTYAKU yaku{};  // counters 2-16 are stored; 0, 1 and 17 are the service's
};

// Where a user's running game is, so that he can re-enter it after losing his connection.
struct SSvcReentry {
    std::string host;  // 1-39 printable ASCII bytes
    int port = 0;      // 0-65535
    int port2 = 0;     // 0-65535
    int salon = 0;     // 1-255
    int table = 0;     // 1-255
    int entry = 0;     // 1-255
    int64_t updatedAt = 0;
};
