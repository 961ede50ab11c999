#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ZelCmnTime.h"

// The framework packet: a 24-byte header (big-endian integers) followed by exactly the payload
// bytes the header announces. Every game conversation, every recovery packet and every recorded
// game is a run of these. The encoders and decoders live in CTgmPacket; this header only holds
// the codes and the decoded forms.

inline constexpr int TGM_HEADER_SIZE = 24;
// Head of a member-information block: entry, computer identity, two zero bytes, length.
inline constexpr int TGM_MEMBER_HEAD_SIZE = 8;
// Head of a recovery payload: player count and recovery length.
inline constexpr int TGM_RECOVER_HEAD_SIZE = 8;
// Head of a wait payload: {seconds, 0, 0, 0}.
inline constexpr int TGM_WAIT_HEAD_SIZE = 4;

// Entry numbers. Players are 1..N in the order the server hands them out; N can be at most 253
// because 254 names the spectator and 255 (in `target`) everybody.
inline constexpr uint8_t TGM_ENTRY_NONE = 0;
inline constexpr uint8_t TGM_ENTRY_MAX_PLAYER = 253;
inline constexpr uint8_t TGM_ENTRY_WATCHER = 254;
inline constexpr int TGM_MAX_PLAYERS = TGM_ENTRY_MAX_PLAYER;

// Relay targets of the header's third byte.
inline constexpr uint8_t TGM_TARGET_SERVER = 0;
inline constexpr uint8_t TGM_TARGET_ALL = 255;

// Packet types. Server to client: 0, 1, 2, 11, 12, 21, 42, 52, 102, 111, 112, 201.
// Client to server: 0, 22, 41, 51, 101, 201. Type 0 is the entry request going down and the
// pass coming up.
enum ETgmPacketType : uint8_t {
    TGM_PKT_ENTRY_REQUEST = 0,
    TGM_PKT_PASS = 0,
    TGM_PKT_GAME_START = 1,
    TGM_PKT_GAME_END = 2,
    TGM_PKT_STAGE_START = 11,
    TGM_PKT_STAGE_END = 12,
    TGM_PKT_COMMAND = 21,
    TGM_PKT_CLIENT_COMMAND = 22,
    TGM_PKT_RECOVER_REQUEST = 41,
    TGM_PKT_RECOVER = 42,
    TGM_PKT_WAIT_REQUEST = 51,
    TGM_PKT_WAIT_NOTICE = 52,
    TGM_PKT_ENTRY = 101,
    TGM_PKT_MEMBER_INFO = 102,
    TGM_PKT_DAIUTI_START = 111,
    TGM_PKT_DAIUTI_STOP = 112,
    TGM_PKT_USER_DATA = 201
};

// The header in host form. `time` holds the send time with its year in host byte order; only
// the wire form carries the year big-endian. `length` is the payload length; the encoders set
// it from the payload they are given.
struct STgmPacketHeader {
    uint8_t type = 0;
    uint8_t entry = 0;
    uint8_t target = 0;
    uint8_t sub = 0;
    uint32_t seq = 0;
    ZELCMN_TIME time{};
    uint32_t length = 0;
};

// The decoded forms below are views: their spans point into the bytes that were decoded and
// stay valid only as long as those bytes do.

// One whole packet found in a run of bytes.
struct STgmPacketView {
    STgmPacketHeader head;
    std::span<const uint8_t> payload;  // exactly head.length bytes
    std::span<const uint8_t> bytes;    // the packet, header included: 24 + head.length bytes
};

// One member-information block (types 42, 102, 111, 112). An empty `info` is a block of length
// 0, which receivers skip.
struct STgmMemberBlock {
    uint8_t entry = 0;
    uint8_t identity = 0;  // the computer player that owns the seat's substitute
    std::span<const uint8_t> info;
};

// Payload of a wait request (51) or wait notice (52).
struct STgmWaitView {
    uint8_t seconds = 0;
    std::span<const uint8_t> extra;
};

// Payload of an entry (101). A client may enter without any user information: then hasInfo is
// false; a length of 0 is information that happens to be empty.
struct STgmEntryView {
    bool hasInfo = false;
    std::span<const uint8_t> info;
};

// Payload of a recovery packet (42): one member block per seat, then the recovery data (a run
// of whole packets: the last game start and everything since the last stage start).
struct STgmRecoverView {
    int32_t playerCount = 0;
    std::vector<STgmMemberBlock> members;  // playerCount blocks, empty ones included
    std::span<const uint8_t> data;
};

// A recovery packet taken apart: its header, its payload and the packets of its recovery data
// in order.
struct STgmRecoverWalk {
    STgmPacketHeader head;
    STgmRecoverView recover;
    std::vector<STgmPacketView> packets;
};
