#pragma once

#include <cstdint>

// Codes of the service messages (the records of a service data run, CSvcMsgReader) and of the
// room messages carried inside service message 201 (SvcMsgRoom.h). README.md lays out the data
// of every code and names the struct and functions that write and read it.

// Service messages. A request (client to service) has an odd code; its answer, where there is
// one, the next even code. 43 and 201 have no answer; 2, 4, 12, 42, 46 and 62 also arrive
// unasked.
enum ESvcMsgCode : int32_t {
    SVCMSG_REQ_SALON_LIST = 1,
    SVCMSG_ANS_SALON_LIST = 2,
    SVCMSG_REQ_MEMBER_LIST = 3,
    SVCMSG_ANS_MEMBER_LIST = 4,
    SVCMSG_REQ_TAKU_LIST = 11,
    SVCMSG_ANS_TAKU_LIST = 12,
    SVCMSG_REQ_TAKU_INFO = 21,
    SVCMSG_ANS_TAKU_INFO = 22,
    SVCMSG_REQ_ROOM_SERVER = 31,
    SVCMSG_ANS_ROOM_SERVER = 32,
    SVCMSG_REQ_MEMBER_INFO = 41,
    SVCMSG_ANS_MEMBER_INFO = 42,
    SVCMSG_REQ_SET_MEM_PROF = 43,
    SVCMSG_REQ_FACE = 45,
    SVCMSG_ANS_FACE = 46,
    SVCMSG_REQ_REPORT = 51,
    SVCMSG_ANS_REPORT = 52,
    SVCMSG_REQ_REPORT_YAKU = 53,
    SVCMSG_ANS_REPORT_YAKU = 54,
    SVCMSG_REQ_REENTRY = 61,
    SVCMSG_ANS_REENTRY = 62,
    SVCMSG_REQ_RESET_HANDLE = 71,
    SVCMSG_ANS_RESET_HANDLE = 72,
    SVCMSG_REQ_RESET_REPORT = 73,
    SVCMSG_ANS_RESET_REPORT = 74,
    SVCMSG_REQ_OPEN_GAME = 101,
    SVCMSG_ANS_OPEN_GAME = 102,
    SVCMSG_REQ_JOIN_GAME = 111,
    SVCMSG_ANS_JOIN_GAME = 112,
    SVCMSG_REQ_WATCH_GAME = 121,
    SVCMSG_ANS_WATCH_GAME = 122,
    SVCMSG_ROOM = 201,
    // Service to client, only from a service started with --stamp-packets (measurements): when
    // the record before it left the game server. Clients that do not know it skip it.
    SVCMSG_SENT_AT = 9001,
};

// Room messages (the 16-bit code inside service message 201).
enum ESvcRoomMsgCode : uint16_t {
    ROOMMSG_INOUT = 1,           // service to client: members who left and entered
    ROOMMSG_CHAT = 11,           // both ways: one chat line
    ROOMMSG_START_OK = 31,       // client to service: the start-OK vote, no data
    ROOMMSG_START_OK_LIST = 32,  // service to client: who voted start-OK
    ROOMMSG_GAME_ENTRY = 41,     // service to client: the seat order of a starting game
    ROOMMSG_GAME_RESULT = 51,    // service to client: one member's result of a finished game
    ROOMMSG_GAME_DATA = 99,      // both ways: one framework packet, unchanged
};

// The salon number that stands for the recruiting tables of all salons.
inline constexpr uint8_t SVCMSG_SALON_ALL = 255;
// The entry number of a spectator.
inline constexpr uint8_t SVCMSG_ENTRY_WATCHER = 254;
// Members a table holds.
inline constexpr int SVCMSG_TAKU_MEMBER_MAX = 4;
