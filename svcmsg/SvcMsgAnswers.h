#pragma once

#include <cstdint>
#include <vector>

#include "CmnData.h"
#include "SvcMsgRecords.h"

// The data of the answers (and unasked messages) the service sends to a client, with their
// encoders and decoders (conventions of SvcMsgRecords.h: encoders append; decoders refuse data
// shorter than the sizes given here, and lists whose counts or lengths do not add up; bytes
// after the form are ignored). Numbers are big-endian on the wire; README.md has the table of
// every code.
//
// Answers whose data is a record of SvcMsgRecords.h or SvcMsgReport.h:
//   52 statistics: stWBNSVC_REPORT (120)
//   54 per-yaku statistics: stWBNSVC_REPORTYAKU (36)
//   62 re-entry record: stWBNSVC_REENTRY (52)

// Answer 2: salon records, 56 bytes each, nothing else (the length a multiple of 56).
struct SSvcSalonList {
    std::vector<stWBNSVC_SALON> salon;
};

// Answer 4: 0 salon, 1 table, 2 member count (16-bit), 4 that many 44-byte members.
struct SSvcMemberList {
    uint8_t salonNo = 0;
    uint8_t takuNo = 0;
    std::vector<stWBNSVC_TAKUMEMBER> member;
};
inline constexpr int SVCMSG_MEMBER_LIST_MIN_SIZE = 4;

// Answer 12: tables one after the other, each its 36-byte head and its members; nothing else.
struct SSvcTakuList {
    std::vector<stTakuListInfo> taku;
};

// Answer 22 (table details): 0 server address (44), 44 table head (36), from 80 the 360-byte
// details of the table's members, as many as the head's member count (at most four). The
// answer holds at least one detail place (440 bytes); a table without members sends an empty
// one, which the decoder does not read. Places beyond the member count are empty records
// (CPlayerInfo::ClearDetail) in host form.
struct SSvcTakuInfoAns {
    stSERVER_ADDRESS server;
    stTakuListInfo taku;  // the head; its member places stay zero
    stWBNSVC_TAKUMEMBER_DETAIL detail[4];
};
inline constexpr int SVCMSG_TAKU_INFO_ANS_MIN_SIZE = 440;

// Answer 32 (the server of a room): 0 result, 4 message text (64), 68 server address (44),
// 112 salon, 113 table; 116 bytes.
struct SSvcRoomServerAns {
    int32_t result;
    char message[64];
    stSERVER_ADDRESS server;
    uint8_t salonNo;
    uint8_t takuNo;
};
inline constexpr int SVCMSG_ROOM_SERVER_ANS_SIZE = 116;

// Answer 42: member details in network form, 360 bytes each, nothing else.
struct SSvcMemberInfoList {
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> detail;
};

// Answer 46 (face picture): 0 result, 4 message text (64), 68 user number, 72 face file name
// (16), 88 picture size, 92 the picture (size bytes, possibly none). At least 92 bytes; a
// negative size or one beyond the data is refused.
struct SSvcFaceAns {
    int32_t result = 0;
    char message[64] = {};
    int32_t userNo = 0;
    char faceFile[16] = {};
    std::vector<uint8_t> picture;
};
inline constexpr int SVCMSG_FACE_ANS_MIN_SIZE = 92;

// Answers 72 and 74: the result (0 done), 4 bytes.
struct SSvcResultAns {
    int32_t result;
};
inline constexpr int SVCMSG_RESULT_ANS_SIZE = 4;

// Record 9001: 0 the time the record before it was sent, microseconds since 1970 (UTC), 64-bit;
// 8 bytes.
struct SSvcSentAt {
    int64_t micros;
};
inline constexpr int SVCMSG_SENT_AT_SIZE = 8;

// Answer 102: 0 result, 4 message text (64); 68 bytes.
struct SSvcResultMsgAns {
    int32_t result;
    char message[64];
};
inline constexpr int SVCMSG_RESULT_MSG_ANS_SIZE = 68;

// Answers 112 and 122 (entering a table): 0 result (non-zero: the message text is shown and
// the entry fails), 4 message text (64), 68-69 carried, 70-74 the room's settings, 75 carried,
// 76 member count (32-bit), from 80 that many 44-byte members. At least 80 bytes. The settings
// differ: in 112, 70 setting A, 71 spectator mode, 72 setting B, 73 the entry number, 74 the
// speed; in 122, 70-72 the same, 73 the speed, 74 zero, and the entry is always 254
// (spectator): the encoder of 122 does not write `entry` and its decoder sets it to 254.
struct SSvcRoomEntryAns {
    int32_t result = 0;
    char message[64] = {};
    uint8_t spare68[2] = {};
    uint8_t settingA = 0;
    uint8_t watchMode = 0;  // 1 spectators see the hands face down, 2 they see them
    uint8_t settingB = 0;
    uint8_t entry = 0;  // 1-4 seat order, 254 spectator
    uint8_t speed = 0;
    uint8_t spare75 = 0;
    std::vector<stWBNSVC_TAKUMEMBER> member;
};
struct SSvcJoinGameAns : SSvcRoomEntryAns {};   // answer 112
struct SSvcWatchGameAns : SSvcRoomEntryAns {};  // answer 122
inline constexpr int SVCMSG_ROOM_ENTRY_ANS_MIN_SIZE = 80;

bool SvcMsg_Encode(const SSvcSalonList& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcSalonList* out);
// False for more than 65535 members.
bool SvcMsg_Encode(const SSvcMemberList& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcMemberList* out);
// False for a table with more than four members.
bool SvcMsg_Encode(const SSvcTakuList& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcTakuList* out);
// False for a member count above four.
bool SvcMsg_Encode(const SSvcTakuInfoAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcTakuInfoAns* out);
bool SvcMsg_Encode(const SSvcRoomServerAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcRoomServerAns* out);
bool SvcMsg_Encode(const SSvcMemberInfoList& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcMemberInfoList* out);
bool SvcMsg_Encode(const SSvcFaceAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcFaceAns* out);
bool SvcMsg_Encode(const SSvcResultAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcResultAns* out);
bool SvcMsg_Encode(const SSvcSentAt& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcSentAt* out);
bool SvcMsg_Encode(const SSvcResultMsgAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcResultMsgAns* out);
bool SvcMsg_Encode(const SSvcJoinGameAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcJoinGameAns* out);
bool SvcMsg_Encode(const SSvcWatchGameAns& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcWatchGameAns* out);
