/*
 * Converts engine records to and from fixed byte layouts, then assembles those layouts into the
 * packet payloads sent by the server and the answers sent by clients. Record encoders write into a
 * buffer the caller sizes, and record decoders read from one. Payload encoders fill a zeroed stack
 * buffer, place the records at fixed offsets and hand the used length to CCmnData. Payload
 * decoders check the length and, where present, the step byte at offset 0. They decode into a
 * local and write *out only when they return true.
 */
#include "MahjongProtocol.h"

#include <algorithm>
#include <cstring>

#include "CmnBytes.h"

namespace {

// ---- byte helpers ------------------------------------------------------------------------------

// One-byte fields carry the low 8 bits of the record field and read back as 0-255, so a red
// five (bit 7) survives the trip.
inline void PutByte(uint8_t* out, int offset, int32_t value) {
    // A negative value keeps only its low byte, so -1 is sent as 255 and reads back as 255.
    out[offset] = static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

inline int32_t GetByte(const uint8_t* in, int offset) {
    // The byte is unsigned, so the result is 0-255 with no sign extension. Callers that need a
    // negative value back must map it themselves, as the draw does for 255.
    return in[offset];
}

// Four-byte fields are signed 32-bit big-endian (points go negative).
inline void Put32(uint8_t* out, int offset, int32_t value) {
    // The cast to uint32_t keeps the bit pattern, so e.g. -500 reads back as -500 through the
    // signed cast in Get32.
    CmnPutBe32(out + offset, static_cast<uint32_t>(value));
}

inline int32_t Get32(const uint8_t* in, int offset) {
    return static_cast<int32_t>(CmnGetBe32(in + offset));
}

// The commands step's count is read the way its readers always have: bytes 8-11 as one
// little-endian value.
inline int32_t GetLe32(const uint8_t* in, int offset) {
    // Byte 8 is the lowest byte. The encoder writes count there and leaves 9-11 zero, so a count
    // of 3 (03 00 00 00) reads as 3.
    const uint32_t v = static_cast<uint32_t>(in[offset]) | (static_cast<uint32_t>(in[offset + 1]) << 8) |
                       (static_cast<uint32_t>(in[offset + 2]) << 16) |
                       (static_cast<uint32_t>(in[offset + 3]) << 24);
    return static_cast<int32_t>(v);
}

// A payload is usable when it holds at least min bytes. A null pointer is only acceptable with
// nothing to read, so it always counts as short here.
inline bool HasBytes(const void* data, int len, int min) {
    return data != nullptr && len >= min;
}

inline const uint8_t* Bytes(const void* data) {
    return static_cast<const uint8_t*>(data);
}

// The empty-wall draw: no tile is -1 in memory and 255 in its byte.
inline constexpr int32_t kNoTileByte = 255;

// Offsets inside the payloads.
inline constexpr int kGameStartKyoku = 52;
// Hand start layout: kyoku at 0-27, dora at 28-39, hands at 40-91, which makes up the 92 bytes.
inline constexpr int kStageStartDora = MJ_NET_KYOKU_SIZE;
inline constexpr int kStageStartHands = kStageStartDora + MJ_NET_DORA_SIZE;
// Draw layout: header bytes 0-7, dora at 8-19, four points at 20-35.
inline constexpr int kTumoDora = 8;
inline constexpr int kTumoPoint = 20;
// The chosen request runs from byte 12 to 67 (12 + 56 = 68), the commands step's minimum size; the
// others follow from byte 68.
inline constexpr int kCmdStepChosen = 12;
// Hand end layout: points at 0-15, count at 16, the first result at 20-71.
inline constexpr int kStageEndCount = 16;
inline constexpr int kStageEndFirst = 20;
inline constexpr int kStepUnion = 4;

// Fails on a null destination; otherwise the result is whatever CCmnData::Set reports.
bool Store(CCmnData* out, const uint8_t* bytes, int len) {
    if (out == nullptr) return false;
    return out->Set(bytes, len);
}

}  // namespace

// ---- record forms ----------------------------------------------------------------------------------

void MJ_EncodeRule(const SRule& rule, uint8_t* out) {
    // The image of the rule as 44 fields, read by index; the layout moves startPoint behind
    // the four switches that follow it, and widens the three point values to 4 bytes.
    int32_t f[sizeof(SRule) / sizeof(int32_t)];
    // The rule is read as an array of int32 fields so that the layout below can be written by
    // field index.
    std::memcpy(f, &rule, sizeof(f));
    std::memset(out, 0, MJ_NET_RULE_SIZE);
    // Byte layout: fields 0-23 at bytes 0-23, fields 25-28 at 24-27, then 4-byte fields 24, 29 and
    // 30 at 28, 32 and 36, then fields 31-39 at 40-48, for 49 bytes in all.
    for (int i = 0; i <= 23; ++i)
        PutByte(out, i, f[i]);
    for (int i = 25; i <= 28; ++i)
        PutByte(out, i - 1, f[i]);
    Put32(out, 28, f[24]);
    Put32(out, 32, f[29]);
    Put32(out, 36, f[30]);
    for (int i = 31; i <= 39; ++i)
        PutByte(out, i + 9, f[i]);
}

SRule MJ_DecodeRule(const uint8_t* in) {
    // Zero-initialised so that fields the form does not carry decode as zero.
    int32_t f[sizeof(SRule) / sizeof(int32_t)] = {};
    for (int i = 0; i <= 23; ++i)
        f[i] = GetByte(in, i);
    for (int i = 25; i <= 28; ++i)
        f[i] = GetByte(in, i - 1);
    f[24] = Get32(in, 28);
    f[29] = Get32(in, 32);
    f[30] = Get32(in, 36);
    for (int i = 31; i <= 39; ++i)
        f[i] = GetByte(in, i + 9);
    SRule rule;
    std::memcpy(&rule, f, sizeof(rule));
    return rule;
}

void MJ_EncodeKyokuInf(const SKyokuInf& kyoku, uint8_t* out) {
    std::memset(out, 0, MJ_NET_KYOKU_SIZE);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        PutByte(out, i, kyoku.entry[i]);
    PutByte(out, 4, kyoku.kitya);
    PutByte(out, 5, kyoku.oya);
    PutByte(out, 6, kyoku.bakaze);
    PutByte(out, 7, kyoku.kyoku);
    PutByte(out, 8, kyoku.honba);
    PutByte(out, 9, kyoku.kyoutaku);
    PutByte(out, 10, kyoku.tumoBan);
    // The two dice share one byte, sai[0] in the high nibble and sai[1] in the low one. For
    // example, 3 and 5 give 0x35, and any value above 15 loses its high bits.
    out[11] = static_cast<uint8_t>(((static_cast<unsigned>(kyoku.sai[0]) & 0x0Fu) << 4) |
                                   (static_cast<unsigned>(kyoku.sai[1]) & 0x0Fu));
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        Put32(out, 12 + 4 * i, kyoku.point[i]);
}

SKyokuInf MJ_DecodeKyokuInf(const uint8_t* in) {
    SKyokuInf kyoku{};
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        kyoku.entry[i] = GetByte(in, i);
    kyoku.kitya = GetByte(in, 4);
    kyoku.oya = GetByte(in, 5);
    kyoku.bakaze = GetByte(in, 6);
    kyoku.kyoku = GetByte(in, 7);
    kyoku.honba = GetByte(in, 8);
    kyoku.kyoutaku = GetByte(in, 9);
    // The turn counter travels as one byte, so it reads back as 0-255.
    kyoku.tumoBan = static_cast<int16_t>(GetByte(in, 10));
    kyoku.sai[0] = static_cast<int8_t>(in[11] >> 4);
    kyoku.sai[1] = static_cast<int8_t>(in[11] & 0x0F);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        kyoku.point[i] = Get32(in, 12 + 4 * i);
    return kyoku;
}

void MJ_EncodeDoraInf(const SDoraInf& dora, uint8_t* out) {
    // All 12 bytes are written: nokori, the count, five indicators at 2-6 and five ura indicators
    // at 7-11.
    PutByte(out, 0, dora.nokori);
    PutByte(out, 1, dora.doraCount);
    for (int i = 0; i < 5; ++i) {
        PutByte(out, 2 + i, dora.dora[i]);
        PutByte(out, 7 + i, dora.ura[i]);
    }
}

SDoraInf MJ_DecodeDoraInf(const uint8_t* in) {
    SDoraInf dora{};
    dora.nokori = GetByte(in, 0);
    dora.doraCount = GetByte(in, 1);
    for (int i = 0; i < 5; ++i) {
        dora.dora[i] = GetByte(in, 2 + i);
        dora.ura[i] = GetByte(in, 7 + i);
    }
    return dora;
}

void MJ_EncodeHands(const MJ_HANDS& hands, uint8_t* out) {
    for (int seat = 0; seat < MJ_SEAT_COUNT; ++seat) {
        for (int i = 0; i < MJ_TEHAI_MAX; ++i)
            PutByte(out, seat * MJ_TEHAI_MAX + i, hands[seat][i]);
    }
}

MJ_HANDS MJ_DecodeHands(const uint8_t* in) {
    MJ_HANDS hands{};
    for (int seat = 0; seat < MJ_SEAT_COUNT; ++seat) {
        for (int i = 0; i < MJ_TEHAI_MAX; ++i)
            hands[seat][i] = GetByte(in, seat * MJ_TEHAI_MAX + i);
    }
    return hands;
}

void MJ_EncodeSuteInf(const SSuteInf& sute, uint8_t* out) {
    PutByte(out, 0, sute.tile);
    PutByte(out, 1, sute.tedasi);
    PutByte(out, 2, sute.tenpai);
}

SSuteInf MJ_DecodeSuteInf(const uint8_t* in) {
    SSuteInf sute{};
    sute.tile = GetByte(in, 0);
    sute.tedasi = GetByte(in, 1);
    sute.tenpai = GetByte(in, 2);
    return sute;
}

void MJ_EncodeFuuro(const SFuuro& fuuro, uint8_t* out) {
    PutByte(out, 0, fuuro.type);
    PutByte(out, 1, fuuro.from);
    PutByte(out, 2, fuuro.fromPos);
    PutByte(out, 3, fuuro.tile);
    for (int i = 0; i < 3; ++i)
        PutByte(out, 4 + i, fuuro.hai[i]);
}

SFuuro MJ_DecodeFuuro(const uint8_t* in) {
    SFuuro fuuro{};
    fuuro.type = GetByte(in, 0);
    fuuro.from = GetByte(in, 1);
    fuuro.fromPos = GetByte(in, 2);
    fuuro.tile = GetByte(in, 3);
    for (int i = 0; i < 3; ++i)
        fuuro.hai[i] = GetByte(in, 4 + i);
    return fuuro;
}

void MJ_EncodeAgariInf(const SAgariInf& agari, uint8_t* out) {
    // Cleared first so that the unused bytes 25-27 stay zero. The yaku pairs are split into two
    // columns, starting at 4 and at 14.
    std::memset(out, 0, MJ_NET_AGARI_SIZE);
    PutByte(out, 0, agari.cha);
    PutByte(out, 1, agari.fu);
    PutByte(out, 2, agari.han);
    PutByte(out, 3, agari.mangan);
    for (int i = 0; i < MJ_YAKU_MAX; ++i) {
        PutByte(out, 4 + i, agari.yaku[i][0]);
        PutByte(out, 14 + i, agari.yaku[i][1]);
    }
    PutByte(out, 24, agari.furikomi);
    Put32(out, 28, agari.point);
    Put32(out, 32, agari.pointKo);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        Put32(out, 36 + 4 * i, agari.move[i]);
}

SAgariInf MJ_DecodeAgariInf(const uint8_t* in) {
    SAgariInf agari{};
    agari.cha = GetByte(in, 0);
    agari.fu = GetByte(in, 1);
    agari.han = GetByte(in, 2);
    agari.mangan = GetByte(in, 3);
    for (int i = 0; i < MJ_YAKU_MAX; ++i) {
        agari.yaku[i][0] = GetByte(in, 4 + i);
        agari.yaku[i][1] = GetByte(in, 14 + i);
    }
    agari.furikomi = GetByte(in, 24);
    agari.point = Get32(in, 28);
    agari.pointKo = Get32(in, 32);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        agari.move[i] = Get32(in, 36 + 4 * i);
    return agari;
}

void MJ_EncodeCmdInf(const SCmdInf& cmd, uint8_t* out) {
    // Cleared first because the variants differ in length; bytes 2-3 and anything after a short
    // variant stay zero.
    std::memset(out, 0, MJ_NET_CMD_SIZE);
    PutByte(out, 0, cmd.cmd);
    PutByte(out, 1, cmd.cha);
    // Only the variant the command selects is written at offset 4. Other commands carry just bytes
    // 0-1.
    switch (cmd.cmd) {
        case CMD_CHIE:
        case CMD_PON:
        case CMD_KAN:
            MJ_EncodeFuuro(cmd.fuuro, out + 4);
            break;
        case CMD_AGARI:
            MJ_EncodeAgariInf(cmd.agari, out + 4);
            break;
        case CMD_RIITI:
        case CMD_OPENRIITI:
            MJ_EncodeSuteInf(cmd.sute, out + 4);
            break;
        default:
            break;
    }
}

SCmdInf MJ_DecodeCmdInf(const uint8_t* in) {
    SCmdInf cmd{};
    // The fields of variants that cmd does not select stay zero.
    std::memset(&cmd, 0, sizeof(cmd));
    cmd.cmd = GetByte(in, 0);
    cmd.cha = GetByte(in, 1);
    switch (cmd.cmd) {
        case CMD_CHIE:
        case CMD_PON:
        case CMD_KAN:
            cmd.fuuro = MJ_DecodeFuuro(in + 4);
            break;
        case CMD_AGARI:
            cmd.agari = MJ_DecodeAgariInf(in + 4);
            break;
        case CMD_RIITI:
        case CMD_OPENRIITI:
            cmd.sute = MJ_DecodeSuteInf(in + 4);
            break;
        default:
            break;
    }
    return cmd;
}

// ---- server payloads --------------------------------------------------------------------------------

bool MJ_EncodeGameStart(const SMjGameStart& in, CCmnData* out) {
    // The buffer is zeroed, so the bytes 49-51 between the rule and the kyoku stay zero.
    uint8_t buf[MJ_GAME_START_SIZE] = {};
    MJ_EncodeRule(in.rule, buf);
    MJ_EncodeKyokuInf(in.kyoku, buf + kGameStartKyoku);
    return Store(out, buf, MJ_GAME_START_SIZE);
}

bool MJ_DecodeGameStart(const void* data, int len, SMjGameStart* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_GAME_START_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    // Decoding into a local means *out changes only once every part has been read.
    SMjGameStart start{};
    start.rule = MJ_DecodeRule(in);
    start.kyoku = MJ_DecodeKyokuInf(in + kGameStartKyoku);
    *out = start;
    return true;
}

bool MJ_EncodeStageStart(const SMjStageStart& in, CCmnData* out) {
    uint8_t buf[MJ_STAGE_START_SIZE] = {};
    MJ_EncodeKyokuInf(in.kyoku, buf);
    MJ_EncodeDoraInf(in.dora, buf + kStageStartDora);
    MJ_EncodeHands(in.hands, buf + kStageStartHands);
    return Store(out, buf, MJ_STAGE_START_SIZE);
}

bool MJ_DecodeStageStart(const void* data, int len, SMjStageStart* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_STAGE_START_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    SMjStageStart start{};
    start.kyoku = MJ_DecodeKyokuInf(in);
    start.dora = MJ_DecodeDoraInf(in + kStageStartDora);
    start.hands = MJ_DecodeHands(in + kStageStartHands);
    *out = start;
    return true;
}

bool MJ_EncodeTumo(const SMjTumo& in, CCmnData* out) {
    uint8_t buf[MJ_TUMO_SIZE] = {};
    buf[0] = MJ_STEP_TUMO;
    PutByte(buf, 4, in.seat);
    // An empty-wall draw (any negative tile) is sent as 255.
    PutByte(buf, 5, in.tile < 0 ? kNoTileByte : in.tile);
    PutByte(buf, 6, in.kyoutaku);
    MJ_EncodeDoraInf(in.dora, buf + kTumoDora);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        Put32(buf, kTumoPoint + 4 * i, in.point[i]);
    return Store(out, buf, MJ_TUMO_SIZE);
}

bool MJ_DecodeTumo(const void* data, int len, SMjTumo* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_TUMO_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    // Payloads of the other steps share the framework type and are refused by their step byte.
    if (in[0] != MJ_STEP_TUMO) return false;
    SMjTumo tumo{};
    tumo.seat = GetByte(in, 4);
    tumo.tile = GetByte(in, 5);
    // 255 is the empty-wall marker and becomes -1 again.
    if (tumo.tile == kNoTileByte) tumo.tile = -1;
    tumo.kyoutaku = GetByte(in, 6);
    tumo.dora = MJ_DecodeDoraInf(in + kTumoDora);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        tumo.point[i] = Get32(in, kTumoPoint + 4 * i);
    *out = tumo;
    return true;
}

bool MJ_EncodeSute(const SSuteInf& in, CCmnData* out) {
    uint8_t buf[MJ_SUTE_SIZE] = {};
    buf[0] = MJ_STEP_SUTE;
    MJ_EncodeSuteInf(in, buf + kStepUnion);
    return Store(out, buf, MJ_SUTE_SIZE);
}

bool MJ_DecodeSute(const void* data, int len, SSuteInf* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_SUTE_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    if (in[0] != MJ_STEP_SUTE) return false;
    *out = MJ_DecodeSuteInf(in + kStepUnion);
    return true;
}

bool MJ_EncodeCmdStep(const SMjCmdStep& in, CCmnData* out) {
    // A count of 0 is accepted and sends the chosen record with no others; e.g. count 3 sends 2
    // others in 68 + 112 = 180 bytes.
    if (in.count < 0 || in.count > MJ_SEAT_COUNT) return false;
    const int others = std::max(in.count - 1, 0);
    // Sized for the largest case, 68 + 3 × 56 = 236 bytes.
    uint8_t buf[MJ_CMD_STEP_MIN_SIZE + MJ_NET_CMD_SIZE * (MJ_SEAT_COUNT - 1)] = {};
    buf[0] = MJ_STEP_CMD;
    PutByte(buf, 4, in.seat);
    PutByte(buf, 8, in.count);
    MJ_EncodeCmdInf(in.chosen, buf + kCmdStepChosen);
    for (int i = 0; i < others; ++i)
        MJ_EncodeCmdInf(in.others[i], buf + MJ_CMD_STEP_MIN_SIZE + MJ_NET_CMD_SIZE * i);
    // Only the used length is stored, so the unsent slots are never part of the payload.
    return Store(out, buf, MJ_CMD_STEP_MIN_SIZE + MJ_NET_CMD_SIZE * others);
}

bool MJ_DecodeCmdStep(const void* data, int len, SMjCmdStep* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_CMD_STEP_MIN_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    if (in[0] != MJ_STEP_CMD) return false;
    SMjCmdStep step{};
    std::memset(&step, 0, sizeof(step));
    step.seat = GetByte(in, 4);
    step.chosen = MJ_DecodeCmdInf(in + kCmdStepChosen);
    // The count comes from the sender; the records actually kept are bounded by the four
    // seats and by what the payload holds, and the count reported is the records kept.
    const int32_t announced = GetLe32(in, 8);
    int others = 0;
    if (announced > 0) {
        // The number of whole records after the minimum, e.g. len 130 gives (130 - 68) / 56 = 1.
        const int held = (len - MJ_CMD_STEP_MIN_SIZE) / MJ_NET_CMD_SIZE;
        // For example, announced 4 with held 1 keeps 1 other and reports count 2.
        others = std::min({announced - 1, MJ_SEAT_COUNT - 1, held});
    }
    for (int i = 0; i < others; ++i)
        step.others[i] = MJ_DecodeCmdInf(in + MJ_CMD_STEP_MIN_SIZE + MJ_NET_CMD_SIZE * i);
    // A zero or negative announced value gives count 0, and records after the minimum are then
    // ignored.
    step.count = announced > 0 ? others + 1 : 0;
    *out = step;
    return true;
}

bool MJ_EncodeStageEnd(const SMjStageEnd& in, CCmnData* out) {
    // At least one result is required, so the size is 72 + 52 (count - 1), e.g. 124 bytes for two
    // results.
    if (in.count < 1 || in.count > MJ_SEAT_COUNT) return false;
    uint8_t buf[MJ_STAGE_END_MIN_SIZE + MJ_NET_AGARI_SIZE * (MJ_SEAT_COUNT - 1)] = {};
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        Put32(buf, 4 * i, in.point[i]);
    PutByte(buf, kStageEndCount, in.count);
    for (int i = 0; i < in.count; ++i)
        MJ_EncodeAgariInf(in.result[i], buf + kStageEndFirst + MJ_NET_AGARI_SIZE * i);
    return Store(out, buf, MJ_STAGE_END_MIN_SIZE + MJ_NET_AGARI_SIZE * (in.count - 1));
}

bool MJ_DecodeStageEnd(const void* data, int len, SMjStageEnd* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_STAGE_END_MIN_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    // A hand end always carries at least one result; a count of 0 is not a hand end.
    const int announced = GetByte(in, kStageEndCount);
    if (announced < 1) return false;
    // The first result is inside the minimum, so len 72 holds 1 and len 124 holds 2; a partial
    // trailing record is not counted.
    const int held = 1 + (len - MJ_STAGE_END_MIN_SIZE) / MJ_NET_AGARI_SIZE;
    SMjStageEnd end{};
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        end.point[i] = Get32(in, 4 * i);
    // The smallest of the announced count, the four seats and what the payload holds.
    end.count = std::min({announced, MJ_SEAT_COUNT, held});
    for (int i = 0; i < end.count; ++i)
        end.result[i] = MJ_DecodeAgariInf(in + kStageEndFirst + MJ_NET_AGARI_SIZE * i);
    *out = end;
    return true;
}

bool MJ_EncodeGameEnd(const SMjGameEnd& in, CCmnData* out) {
    uint8_t buf[MJ_GAME_END_SIZE] = {};
    // Layout: flag at byte 0, bytes 1-3 zero, four points at 4-19.
    PutByte(buf, 0, in.flag);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        Put32(buf, 4 + 4 * i, in.point[i]);
    return Store(out, buf, MJ_GAME_END_SIZE);
}

bool MJ_DecodeGameEnd(const void* data, int len, SMjGameEnd* out) {
    if (out == nullptr || !HasBytes(data, len, MJ_GAME_END_SIZE)) return false;
    const uint8_t* in = Bytes(data);
    SMjGameEnd end{};
    end.flag = GetByte(in, 0);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        end.point[i] = Get32(in, 4 + 4 * i);
    *out = end;
    return true;
}

// ---- client answers ----------------------------------------------------------------------------------

bool MJ_EncodeAnswer(const SMjAnswer& in, CCmnData* out) {
    uint8_t buf[MJ_ANSWER_CMD_SIZE] = {};
    int size = 0;
    // A pass writes nothing beyond the kind byte, which is 0, so it is four zero bytes. An unknown
    // kind returns false before anything is stored.
    switch (in.kind) {
        case MJ_ANSWER_PASS:
            size = MJ_ANSWER_PASS_SIZE;
            break;
        case MJ_ANSWER_SUTE:
            MJ_EncodeSuteInf(in.sute, buf + kStepUnion);
            size = MJ_ANSWER_SUTE_SIZE;
            break;
        case MJ_ANSWER_CMD:
            MJ_EncodeCmdInf(in.cmd, buf + kStepUnion);
            size = MJ_ANSWER_CMD_SIZE;
            break;
        default:
            return false;
    }
    // The kind byte goes last because the switch decides whether the kind is sendable at all.
    buf[0] = static_cast<uint8_t>(in.kind);
    return Store(out, buf, size);
}

bool MJ_DecodeAnswer(const void* data, int len, SMjAnswer* out) {
    if (out == nullptr) return false;
    SMjAnswer answer{};
    std::memset(&answer, 0, sizeof(answer));
    // The framework's own pass (type 0) comes without a payload.
    if (len <= 0) {
        answer.kind = MJ_ANSWER_PASS;
        *out = answer;
        return true;
    }
    // With bytes announced, a null pointer is refused.
    if (data == nullptr) return false;
    const uint8_t* in = Bytes(data);
    // Byte 0 selects the kind, and each kind checks the length it needs before reading its record
    // at offset 4.
    answer.kind = in[0];
    switch (answer.kind) {
        case MJ_ANSWER_PASS:
            if (len < MJ_ANSWER_PASS_SIZE) return false;
            break;
        case MJ_ANSWER_SUTE:
            if (len < MJ_ANSWER_SUTE_SIZE) return false;
            answer.sute = MJ_DecodeSuteInf(in + kStepUnion);
            break;
        case MJ_ANSWER_CMD:
            if (len < MJ_ANSWER_CMD_SIZE) return false;
            answer.cmd = MJ_DecodeCmdInf(in + kStepUnion);
            break;
        default:
            return false;
    }
    *out = answer;
    return true;
}
