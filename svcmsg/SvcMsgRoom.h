#pragma once

#include <cstdint>
#include <vector>

#include "CmnData.h"
#include "MahjongReport.h"
#include "SvcMsgRecords.h"

// Room messages: the data of service message 201, and the data of each room message, with
// their encoders and decoders (conventions of SvcMsgRecords.h). README.md has the table.
//
// Room messages whose data is a record of SvcMsgRecords.h, or nothing:
//   31 start-OK vote: no data (anything sent along is ignored)
//   32 start-OK votes: SSvcUserList (the users who voted)
//   41 seat order of a starting game: SSvcUserList (user numbers in entry order)
//   99 one framework packet, carried unchanged: the data itself

// Service message 201: 0 salon, 1 table, 2 room message code (16-bit), from 4 its data.
struct SSvcRoomMsg {
    uint8_t salonNo = 0;
    uint8_t takuNo = 0;
    uint16_t code = 0;  // ESvcRoomMsgCode
    std::vector<uint8_t> data;
};
inline constexpr int SVCMSG_ROOM_HEAD_SIZE = 4;

// Room message 1 (members who left and entered): 0 number who left (n), 1 number who entered
// (m), 2-3 zero, from 4 n user numbers (32-bit), then m 44-byte members. A message whose
// counts announce more than it holds is refused whole.
struct SSvcRoomInOut {
    std::vector<int32_t> leave;
    std::vector<stWBNSVC_TAKUMEMBER> enter;
};
inline constexpr int SVCMSG_ROOM_INOUT_MIN_SIZE = 4;

// Room message 11 (a chat line), 108 bytes: 0 user number, 4 handle name (at most 20 bytes,
// zero-padded to 28), 28 text (80 bytes, zero-padded; a text of 80 bytes has no zero). The
// service sets the user number and the handle name of every line to the sender's before it
// passes the line on, whatever the sender wrote there.
struct SSvcRoomChat {
    int32_t userNo = 0;
    char handleName[21] = {};  // at most 20 bytes and a zero
    char text[81] = {};        // at most 80 bytes and a zero
};
inline constexpr int SVCMSG_ROOM_CHAT_SIZE = 108;
inline constexpr int SVCMSG_CHAT_NAME_MAX = 20;
inline constexpr int SVCMSG_CHAT_TEXT_MAX = 80;

// Room message 51 (one member's result of a finished game), 900 bytes: 0 user number, 4 text
// (512, zero-terminated), 516 the game's statistics (WBN_REPORT_NETINFO, 24), 540 the member's
// details in network form (360). The statistics are converted with CMahjongReport (their
// compact form keeps the low 8 or 16 bits of each count).
struct SSvcRoomGameResult {
    int32_t userNo = 0;
    char text[512] = {};
    WBN_REPORT_INFO report{};
    stWBNSVC_TAKUMEMBER_DETAIL detail{};
};
inline constexpr int SVCMSG_ROOM_GAME_RESULT_SIZE = 900;

// The data of service message 201 from its parts, without copying them into an SSvcRoomMsg.
bool SvcMsg_EncodeRoomMsg(uint8_t salonNo, uint8_t takuNo, uint16_t code, const void* data, int len,
                          CCmnData* out);
bool SvcMsg_Encode(const SSvcRoomMsg& in, CCmnData* out);
// Refuses data shorter than 4 bytes.
bool SvcMsg_Decode(const void* data, int len, SSvcRoomMsg* out);

// False for more than 255 leavers or newcomers.
bool SvcMsg_Encode(const SSvcRoomInOut& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcRoomInOut* out);
bool SvcMsg_Encode(const SSvcRoomChat& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcRoomChat* out);
bool SvcMsg_Encode(const SSvcRoomGameResult& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, SSvcRoomGameResult* out);
