#pragma once

#include <cstdint>

#include "CmnData.h"
#include "SvcMsgRecords.h"

// The data of the requests a client sends to the service, with their encoders and decoders
// (conventions of SvcMsgRecords.h: encoders append, decoders refuse short input and ignore
// bytes after the form). Numbers are big-endian on the wire; bytes marked zero are written as
// zero and not read. README.md has the table of every code.
//
// Requests whose data is a record of SvcMsgRecords.h:
//   41 member details wanted: SSvcUserList
//   43 the user's own edited details: stWBNSVC_TAKUMEMBER_DETAIL (network form, 360 bytes)

// Requests 1 (salon list), 53 (per-yaku statistics), 61 (re-entry record), 71 (reset the
// handle name) and 73 (reset the statistics): the user number, 4 bytes.
struct SSvcUserReq {
    int32_t userNo;
};
inline constexpr int SVCMSG_USER_REQ_SIZE = 4;

// Requests 3 (member list) and 21 (table details): salon, table, 2 zero bytes.
struct SSvcRoomReq {
    uint8_t salonNo;
    uint8_t takuNo;
};
inline constexpr int SVCMSG_ROOM_REQ_SIZE = 4;

// Request 11 (table list): salon, then zero bytes, 4 in all; the salon 255 (all salons) goes
// as the pair 0xFF 0x01.
struct SSvcTakuListReq {
    uint8_t salonNo;
};
inline constexpr int SVCMSG_TAKU_LIST_REQ_SIZE = 4;

// Request 31 (which server hosts a room): 0 user number, 4 salon, 5 table, 6-7 zero,
// 8 the salon record's requirement value; 12 bytes.
struct SSvcRoomServerReq {
    int32_t userNo;
    uint8_t salonNo;
    uint8_t takuNo;
    int32_t requirement;
};
inline constexpr int SVCMSG_ROOM_SERVER_REQ_SIZE = 12;

// Request 45 (face picture): 0 user number, 4 face file name (16); 20 bytes.
struct SSvcFaceReq {
    int32_t userNo;
    char faceFile[16];
};
inline constexpr int SVCMSG_FACE_REQ_SIZE = 20;

// Request 51 (statistics record): 0 user number, 4 kind (16-bit), 6 value (16-bit),
// 8 period (8 bytes, carried as they are); 16 bytes.
struct SSvcReportReq {
    int32_t userNo;
    uint16_t kind;
    uint16_t value;
    char period[8];
};
inline constexpr int SVCMSG_REPORT_REQ_SIZE = 16;

// Request 101 (open a table): 0 salon, 1 table, 2-5 four settings, 6-7 zero, 8 text (20),
// 28 keyword (8); 36 bytes.
struct SSvcOpenGameReq {
    uint8_t salonNo;
    uint8_t takuNo;
    uint8_t setting[4];
    char text[20];
    char key[8];
};
inline constexpr int SVCMSG_OPEN_GAME_REQ_SIZE = 36;

// Request 111 (join a table): 0 salon, 1 table, 2 re-entry flag, 3 zero, 4 the user's details
// in network form (360), 364 keyword (8); 372 bytes.
struct SSvcJoinGameReq {
    uint8_t salonNo;
    uint8_t takuNo;
    uint8_t reentry;
    stWBNSVC_TAKUMEMBER_DETAIL detail;
    char key[8];
};
inline constexpr int SVCMSG_JOIN_GAME_REQ_SIZE = 372;

// Request 121 (watch a table): 0 salon, 1 table, 2-3 zero, 4 the user's details in network
// form (360); 364 bytes.
struct SSvcWatchGameReq {
    uint8_t salonNo;
    uint8_t takuNo;
    stWBNSVC_TAKUMEMBER_DETAIL detail;
};
inline constexpr int SVCMSG_WATCH_GAME_REQ_SIZE = 364;

bool SvcMsg_Encode(const SSvcUserReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcUserReq* out);
bool SvcMsg_Encode(const SSvcRoomReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcRoomReq* out);
bool SvcMsg_Encode(const SSvcTakuListReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcTakuListReq* out);
bool SvcMsg_Encode(const SSvcRoomServerReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcRoomServerReq* out);
bool SvcMsg_Encode(const SSvcFaceReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcFaceReq* out);
bool SvcMsg_Encode(const SSvcReportReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcReportReq* out);
bool SvcMsg_Encode(const SSvcOpenGameReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcOpenGameReq* out);
bool SvcMsg_Encode(const SSvcJoinGameReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcJoinGameReq* out);
bool SvcMsg_Encode(const SSvcWatchGameReq& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcWatchGameReq* out);
