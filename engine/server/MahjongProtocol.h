#pragma once

#include <array>
#include <cstdint>

#include "CmnData.h"
#include "MahjongRecords.h"
#include "Rule.h"

// The mahjong payloads carried in framework packets, and the network forms of the engine
// records inside them. The game log stores exactly these forms, so every form has one encoder
// and one decoder here and nowhere else.
//
// Forms: integers written as 4 bytes are signed 32-bit big-endian; fields written as one byte
// are the low 8 bits of the record field (tile codes keep their red-five bit); bytes not
// mentioned are zero. Decoding fills the fields a form does not carry with zero.
//
// Record encoders write exactly the form's size at `out`; record decoders read exactly that
// many bytes from `in` (the caller checks the length). Payload decoders take the whole payload
// and its length and refuse (false, *out untouched) one shorter than its minimum.

// ---- record forms ----------------------------------------------------------------------------

inline constexpr int MJ_NET_RULE_SIZE = 49;
inline constexpr int MJ_NET_KYOKU_SIZE = 28;
inline constexpr int MJ_NET_DORA_SIZE = 12;
inline constexpr int MJ_NET_HANDS_SIZE = 52;
inline constexpr int MJ_NET_SUTE_SIZE = 3;
inline constexpr int MJ_NET_FUURO_SIZE = 7;
inline constexpr int MJ_NET_AGARI_SIZE = 52;
inline constexpr int MJ_NET_CMD_SIZE = 56;

void MJ_EncodeRule(const SRule& rule, uint8_t* out);
SRule MJ_DecodeRule(const uint8_t* in);
void MJ_EncodeKyokuInf(const SKyokuInf& kyoku, uint8_t* out);
SKyokuInf MJ_DecodeKyokuInf(const uint8_t* in);
void MJ_EncodeDoraInf(const SDoraInf& dora, uint8_t* out);
SDoraInf MJ_DecodeDoraInf(const uint8_t* in);
// The four dealt hands, 13 tiles each, seat 1 first.
using MJ_HANDS = std::array<std::array<int32_t, MJ_TEHAI_MAX>, MJ_SEAT_COUNT>;
void MJ_EncodeHands(const MJ_HANDS& hands, uint8_t* out);
MJ_HANDS MJ_DecodeHands(const uint8_t* in);
void MJ_EncodeSuteInf(const SSuteInf& sute, uint8_t* out);
SSuteInf MJ_DecodeSuteInf(const uint8_t* in);
void MJ_EncodeFuuro(const SFuuro& fuuro, uint8_t* out);
SFuuro MJ_DecodeFuuro(const uint8_t* in);
void MJ_EncodeAgariInf(const SAgariInf& agari, uint8_t* out);
SAgariInf MJ_DecodeAgariInf(const uint8_t* in);
// cmd 1-3 carry the meld form, 4 the result form, 5 and 105 the discard form, anything else
// nothing after the first four bytes.
void MJ_EncodeCmdInf(const SCmdInf& cmd, uint8_t* out);
SCmdInf MJ_DecodeCmdInf(const uint8_t* in);

// ---- server payloads ----------------------------------------------------------------------------

// Framework type 1: 80 bytes.
struct SMjGameStart {
    SRule rule;
    SKyokuInf kyoku;
};
inline constexpr int MJ_GAME_START_SIZE = 80;
bool MJ_EncodeGameStart(const SMjGameStart& in, CCmnData* out);
bool MJ_DecodeGameStart(const void* data, int len, SMjGameStart* out);

// Framework type 11 (hand start): 92 bytes.
struct SMjStageStart {
    SKyokuInf kyoku;
    SDoraInf dora;
    MJ_HANDS hands;
};
inline constexpr int MJ_STAGE_START_SIZE = 92;
bool MJ_EncodeStageStart(const SMjStageStart& in, CCmnData* out);
bool MJ_DecodeStageStart(const void* data, int len, SMjStageStart* out);

// Framework type 21, the three steps, told apart by byte 0.
enum EMjStep { MJ_STEP_TUMO = 1, MJ_STEP_SUTE = 3, MJ_STEP_CMD = 5 };

// A draw: 36 bytes. tile -1 (sent as 255) when the wall was empty.
struct SMjTumo {
    int32_t seat;
    int32_t tile;
    int32_t kyoutaku;
    SDoraInf dora;
    int32_t point[MJ_SEAT_COUNT];
};
inline constexpr int MJ_TUMO_SIZE = 36;
bool MJ_EncodeTumo(const SMjTumo& in, CCmnData* out);
bool MJ_DecodeTumo(const void* data, int len, SMjTumo* out);

// A discard: 8 bytes.
inline constexpr int MJ_SUTE_SIZE = 8;
bool MJ_EncodeSute(const SSuteInf& in, CCmnData* out);
bool MJ_DecodeSute(const void* data, int len, SSuteInf* out);

// The commands step: 68 + 56 (count - 1) bytes when count >= 1. `chosen` is the chosen seat's
// request; `others` the other requests in seat order (count - 1 of them). count is written
// as one byte at offset 8 (bytes 9-11 zero); readers take bytes 8-11 as a little-endian
// 32-bit value, which is the same number. The decoder keeps at most four records and never
// reads more than the payload holds; records whose seat is outside 1-4 are kept as they are
// (the client skips them).
struct SMjCmdStep {
    int32_t seat;   // the chosen seat
    int32_t count;  // seats that sent a request, 0-4
    SCmdInf chosen;
    SCmdInf others[MJ_SEAT_COUNT - 1];
};
inline constexpr int MJ_CMD_STEP_MIN_SIZE = 68;
bool MJ_EncodeCmdStep(const SMjCmdStep& in, CCmnData* out);
bool MJ_DecodeCmdStep(const void* data, int len, SMjCmdStep* out);

// Framework type 12 (hand end): 72 + 52 (count - 1) bytes; count 1-4 results.
struct SMjStageEnd {
    int32_t point[MJ_SEAT_COUNT];
    int32_t count;
    SAgariInf result[MJ_SEAT_COUNT];
};
inline constexpr int MJ_STAGE_END_MIN_SIZE = 72;
bool MJ_EncodeStageEnd(const SMjStageEnd& in, CCmnData* out);
// Takes at most four results and no more than the payload holds.
bool MJ_DecodeStageEnd(const void* data, int len, SMjStageEnd* out);

// Framework type 2: 20 bytes.
struct SMjGameEnd {
    int32_t flag;
    int32_t point[MJ_SEAT_COUNT];
};
inline constexpr int MJ_GAME_END_SIZE = 20;
bool MJ_EncodeGameEnd(const SMjGameEnd& in, CCmnData* out);
bool MJ_DecodeGameEnd(const void* data, int len, SMjGameEnd* out);

// ---- client answers (framework type 22) --------------------------------------------------------

enum EMjAnswer { MJ_ANSWER_PASS = 0, MJ_ANSWER_SUTE = 2, MJ_ANSWER_CMD = 4 };

// A pass (4 zero bytes), a discard (8 bytes) or a request (60 bytes). An empty payload (a
// framework pass) decodes as a pass.
struct SMjAnswer {
    int32_t kind;  // EMjAnswer
    SSuteInf sute;
    SCmdInf cmd;
};
inline constexpr int MJ_ANSWER_PASS_SIZE = 4;
inline constexpr int MJ_ANSWER_SUTE_SIZE = 8;
inline constexpr int MJ_ANSWER_CMD_SIZE = 60;
bool MJ_EncodeAnswer(const SMjAnswer& in, CCmnData* out);
// False for an unknown kind or a payload shorter than its kind needs.
bool MJ_DecodeAnswer(const void* data, int len, SMjAnswer* out);
