/*
 * Encodes and decodes the headers and game records of the two older log layouts, converting
 * between their byte images and the host structs SMjOldHeader and SMjOldRecord. Headers are told
 * apart by their first four bytes: a little-endian version with top half 1 for layout 1, the
 * number 0x00020000 for the layout-1-shaped form, or the layout 2 magic. MJ_DecodeOldRecord reads
 * the kind from the record head and looks up the whole record size. It then decodes the body into
 * a fresh SMjOldRecord. Layout 1 bodies are raw little-endian memory images of the engine records;
 * layout 2 bodies go through the MJ_Encode and MJ_Decode network-form helpers.
 */
#include "MahjongLogOldForm.h"

#include <bit>
#include <cstring>

#include "CmnBytes.h"
#include "CmnTime.h"

// Layout 1 stores the engine records as the old program held them in memory: little-endian
// 32-bit fields. On a little-endian machine that is the record image itself.
static_assert(std::endian::native == std::endian::little, "old layout 1 records are little-endian images");

namespace {

// Only layout 2 headers carrying their own magic start with these bytes; the other two forms start
// with a little-endian version instead.
constexpr uint8_t kMagic2[4] = {0xE1, 0xE1, 0xE1, 0xE1};

// Written least significant byte first, so the result is little-endian whatever the host order.
void PutLe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void CopyText(char* dst, const void* src, int size) {
    std::memcpy(dst, src, static_cast<size_t>(size));
    dst[size - 1] = '\0';
}

// ---- headers ------------------------------------------------------------------------------------

// The fields at the same place in both layout-1-shaped headers.
void EncodeShape1(const SMjOldHeader& h, uint8_t* out) {
    // Writes only the fields common to layout 1 and the layout-1-shaped form. The caller picks the
    // version and adds the shaped form's times afterwards.
    PutLe32(out, h.version);
    PutLe32(out + 4, static_cast<uint32_t>(h.streamSize));
    CopyText(reinterpret_cast<char*>(out + 8), h.title, 64);
    CopyText(reinterpret_cast<char*>(out + 72), h.remark, 1024);
    for (int i = 0; i < MJOLD_MEMBERS; ++i) {
        CopyText(reinterpret_cast<char*>(out + 1096 + 24 * i), h.names[i], MJOLD_NAME_SIZE);
        // Ranks keep a 24-byte stride but only MJOLD_RANK_SIZE bytes are copied, so the rest of
        // each slot stays as the caller zeroed it.
        CopyText(reinterpret_cast<char*>(out + 1256 + 24 * i), h.ranks[i], MJOLD_RANK_SIZE);
    }
}

void DecodeShape1(const uint8_t* in, SMjOldHeader* h) {
    // Leaves the times and memberByte as the caller initialised them, since this shape stores
    // neither of them here.
    h->version = GetLe32(in);
    h->streamSize = static_cast<int32_t>(GetLe32(in + 4));
    CopyText(h->title, in + 8, 64);
    CopyText(h->remark, in + 72, 1024);
    for (int i = 0; i < MJOLD_MEMBERS; ++i) {
        CopyText(h->names[i], in + 1096 + 24 * i, MJOLD_NAME_SIZE);
        CopyText(h->ranks[i], in + 1256 + 24 * i, MJOLD_RANK_SIZE);
    }
}

void PutNetTime(uint8_t* p, const ZELCMN_TIME& t) {
    // The year goes high byte first; bytes 2 to 7 are copied exactly as they lie in the record.
    p[0] = static_cast<uint8_t>(t.year >> 8);
    p[1] = static_cast<uint8_t>(t.year);
    std::memcpy(p + 2, &t.month, 6);
}

ZELCMN_TIME GetNetTime(const uint8_t* p) {
    ZELCMN_TIME t{};
    t.year = static_cast<uint16_t>((p[0] << 8) | p[1]);
    std::memcpy(&t.month, p + 2, 6);
    return t;
}

int64_t GetLe64(const uint8_t* p) {
    // Low word first: bytes 01 00 00 00 02 00 00 00 give 0x0000000200000001.
    return static_cast<int64_t>(static_cast<uint64_t>(GetLe32(p)) |
                                (static_cast<uint64_t>(GetLe32(p + 4)) << 32));
}

void PutLe64(uint8_t* p, int64_t v) {
    // The value goes through uint64_t, so a negative count keeps its two's-complement bits.
    PutLe32(p, static_cast<uint32_t>(static_cast<uint64_t>(v)));
    PutLe32(p + 4, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

ZELCMN_TIME FromSeconds(int64_t seconds) {
    ZELCMN_TIME t{};
    // A count of zero is not converted and yields an all-zero record; any other count goes through
    // CCmnTime::FormatTime.
    if (seconds != 0) CCmnTime::FormatTime(&seconds, &t);
    return t;
}

// ---- records ------------------------------------------------------------------------------------

template <class T>
void PutImage(uint8_t* out, const T& rec) {
    // Copies the struct's bytes as they lie in memory; the static_assert makes that the
    // little-endian layout 1 image. The caller must leave sizeof(T) bytes of room at out.
    std::memcpy(out, &rec, sizeof(T));
}

template <class T>
T GetImage(const uint8_t* in) {
    T rec;
    std::memcpy(&rec, in, sizeof(T));
    return rec;
}

void PutWords(uint8_t* out, const int32_t* v, int n) {
    for (int i = 0; i < n; ++i)
        PutLe32(out + 4 * i, static_cast<uint32_t>(v[i]));
}

void GetWords(const uint8_t* in, int32_t* v, int n) {
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<int32_t>(GetLe32(in + 4 * i));
}

// Pon and kan requests keep no laid-out tiles in the old forms.
SCmdInf WithoutMeldTiles(const SCmdInf& cmd) {
    // Works on a copy, so the caller's record keeps its tiles. Only commands from CMD_CHIE to
    // CMD_KAN whose meld type lies from FUURO_PON to FUURO_MINKAN lose their first three tiles;
    // every other request passes through unchanged.
    SCmdInf c = cmd;
    if (c.cmd >= CMD_CHIE && c.cmd <= CMD_KAN && c.fuuro.type >= FUURO_PON && c.fuuro.type <= FUURO_MINKAN) {
        c.fuuro.hai[0] = c.fuuro.hai[1] = c.fuuro.hai[2] = 0;
    }
    return c;
}

// Record head sizes for layouts 1 and 2; each body starts directly after its head.
constexpr int kHead1 = 20;
constexpr int kHead2 = 8;

void EncodeBody1(const SMjOldRecord& r, uint8_t* b) {
    // b points just past the head in a buffer the caller zeroed, so fields a kind does not write
    // stay zero; an unknown kind writes nothing.
    switch (r.kind) {
        case MJOLD_KYOKU:
            PutImage(b, r.kyoku);
            break;
        case MJOLD_GAME_END:
            // The flag word plus four point words make a 20-byte body, which with the 20-byte head
            // gives the 40 in the size table.
            PutWords(b, &r.flag, 1);
            PutWords(b + 4, r.point, 4);
            break;
        case MJOLD_DAIUTI_ON:
            PutWords(b, &r.seat, 1);
            PutWords(b + 4, &r.value, 1);
            break;
        case MJOLD_DAIUTI_OFF:
            PutWords(b, r.marks, 4);
            break;
        case MJOLD_HAND_START:
            PutImage(b, r.kyoku);
            PutImage(b + 60, r.dora);
            // With 52 bytes per seat after the dora image at 60, the four hands end at body offset
            // 316; with the head that is the 336 of the size table.
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                PutWords(b + 108 + 52 * s, r.hands[static_cast<size_t>(s)].data(), MJ_TEHAI_MAX);
            break;
        case MJOLD_HAND_END:
            PutWords(b, r.point, 4);
            PutImage(b + 16, r.agari);
            break;
        case MJOLD_TUMO:
            PutWords(b, &r.seat, 1);
            // The seat, tile and sticks take the words at 0, 4 and 8, the wall image starts at 12
            // and the points at 60. The body ends at 76, giving 96 with the head.
            PutWords(b + 4, &r.tile, 1);
            PutWords(b + 8, &r.kyoutaku, 1);
            PutImage(b + 12, r.dora);
            PutWords(b + 60, r.point, 4);
            break;
        case MJOLD_SUTE:
            PutImage(b, r.sute);
            break;
        case MJOLD_CMD:
            PutWords(b, &r.seat, 1);
            // The seat word comes first; the request image follows at 4 with pon and kan tiles
            // cleared.
            PutImage(b + 4, WithoutMeldTiles(r.cmd));
            break;
        case MJOLD_RULE:
            PutImage(b, r.rule);
            break;
        default:
            break;
    }
}

void DecodeBody1(const uint8_t* b, SMjOldRecord* r) {
    // The caller has already set r->kind and zeroed the record, so the switch fills only the
    // fields that kind carries.
    switch (r->kind) {
        case MJOLD_KYOKU:
            r->kyoku = GetImage<SKyokuInf>(b);
            break;
        case MJOLD_GAME_END:
            GetWords(b, &r->flag, 1);
            GetWords(b + 4, r->point, 4);
            break;
        case MJOLD_DAIUTI_ON:
            GetWords(b, &r->seat, 1);
            GetWords(b + 4, &r->value, 1);
            break;
        case MJOLD_DAIUTI_OFF:
            GetWords(b, r->marks, 4);
            break;
        case MJOLD_HAND_START:
            r->kyoku = GetImage<SKyokuInf>(b);
            r->dora = GetImage<SDoraInf>(b + 60);
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                GetWords(b + 108 + 52 * s, r->hands[static_cast<size_t>(s)].data(), MJ_TEHAI_MAX);
            break;
        case MJOLD_HAND_END:
            GetWords(b, r->point, 4);
            r->agari = GetImage<SAgariInf>(b + 16);
            break;
        case MJOLD_TUMO:
            GetWords(b, &r->seat, 1);
            GetWords(b + 4, &r->tile, 1);
            GetWords(b + 8, &r->kyoutaku, 1);
            r->dora = GetImage<SDoraInf>(b + 12);
            GetWords(b + 60, r->point, 4);
            break;
        case MJOLD_SUTE:
            r->sute = GetImage<SSuteInf>(b);
            break;
        case MJOLD_CMD:
            GetWords(b, &r->seat, 1);
            r->cmd = GetImage<SCmdInf>(b + 4);
            break;
        case MJOLD_RULE:
            r->rule = GetImage<SRule>(b);
            break;
        default:
            break;
    }
}

// Layout 2 bodies reuse the payload forms where they coincide.
void EncodeBody2(const SMjOldRecord& r, uint8_t* b) {
    // Game end, hand start and draw go through the payload encoders into this scratch block. Their
    // bytes are copied only when encoding succeeds, so a refused payload leaves that body zero.
    CCmnData payload;
    switch (r.kind) {
        case MJOLD_KYOKU:
            MJ_EncodeKyokuInf(r.kyoku, b);
            break;
        case MJOLD_GAME_END:
            if (MJ_EncodeGameEnd(SMjGameEnd{r.flag, {r.point[0], r.point[1], r.point[2], r.point[3]}},
                                 &payload))
                std::memcpy(b, payload.Data(), MJ_GAME_END_SIZE);
            break;
        case MJOLD_DAIUTI_ON:
            // Only the low byte of seat and value is kept, so numbers above 255 do not survive the
            // round trip.
            b[0] = static_cast<uint8_t>(r.seat);
            b[1] = static_cast<uint8_t>(r.value);
            break;
        case MJOLD_DAIUTI_OFF:
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<uint8_t>(r.marks[i]);
            break;
        case MJOLD_HAND_START:
            if (MJ_EncodeStageStart(SMjStageStart{r.kyoku, r.dora, r.hands}, &payload))
                std::memcpy(b, payload.Data(), MJ_STAGE_START_SIZE);
            break;
        case MJOLD_HAND_END:
            for (int i = 0; i < 4; ++i)
                CmnPutBe32(b + 4 * i, static_cast<uint32_t>(r.point[i]));
            MJ_EncodeAgariInf(r.agari, b + 16);
            break;
        case MJOLD_TUMO: {
            SMjTumo t{r.seat, r.tile, r.kyoutaku, r.dora, {r.point[0], r.point[1], r.point[2], r.point[3]}};
            // The payload is stored from byte 4 on; the decoder puts MJ_STEP_TUMO back in front
            // before decoding.
            if (MJ_EncodeTumo(t, &payload)) std::memcpy(b, payload.Data(4), MJ_TUMO_SIZE - 4);
            break;
        }
        case MJOLD_SUTE:
            MJ_EncodeSuteInf(r.sute, b);
            break;
        case MJOLD_CMD:
            // The seat byte is followed by three bytes the caller left zero; the request starts at
            // 4.
            b[0] = static_cast<uint8_t>(r.seat);
            MJ_EncodeCmdInf(WithoutMeldTiles(r.cmd), b + 4);
            break;
        case MJOLD_RULE:
            MJ_EncodeRule(r.rule, b);
            break;
        default:
            break;
    }
}

void DecodeBody2(const uint8_t* b, SMjOldRecord* r) {
    switch (r->kind) {
        case MJOLD_KYOKU:
            r->kyoku = MJ_DecodeKyokuInf(b);
            break;
        case MJOLD_GAME_END: {
            SMjGameEnd end{};
            // If the payload decoder refuses the bytes, flag and points keep their zero defaults
            // rather than being partly filled.
            if (MJ_DecodeGameEnd(b, MJ_GAME_END_SIZE, &end)) {
                r->flag = end.flag;
                std::memcpy(r->point, end.point, sizeof r->point);
            }
            break;
        }
        case MJOLD_DAIUTI_ON:
            // Bytes are read unsigned, so the seat and value come back in the range 0 to 255.
            r->seat = b[0];
            r->value = b[1];
            break;
        case MJOLD_DAIUTI_OFF:
            for (int i = 0; i < 4; ++i)
                r->marks[i] = b[i];
            break;
        case MJOLD_HAND_START: {
            SMjStageStart start{};
            if (MJ_DecodeStageStart(b, MJ_STAGE_START_SIZE, &start)) {
                r->kyoku = start.kyoku;
                r->dora = start.dora;
                r->hands = start.hands;
            }
            break;
        }
        case MJOLD_HAND_END:
            for (int i = 0; i < 4; ++i)
                r->point[i] = static_cast<int32_t>(CmnGetBe32(b + 4 * i));
            r->agari = MJ_DecodeAgariInf(b + 16);
            break;
        case MJOLD_TUMO: {
            // The byte-0 initialiser sets MJ_STEP_TUMO and zeroes the rest of the array, so bytes
            // 1 to 3 are zero before the stored body is copied in from byte 4.
            uint8_t payload[MJ_TUMO_SIZE] = {MJ_STEP_TUMO};
            std::memcpy(payload + 4, b, MJ_TUMO_SIZE - 4);
            SMjTumo t{};
            if (MJ_DecodeTumo(payload, MJ_TUMO_SIZE, &t)) {
                r->seat = t.seat;
                r->tile = t.tile;
                r->kyoutaku = t.kyoutaku;
                r->dora = t.dora;
                std::memcpy(r->point, t.point, sizeof r->point);
            }
            break;
        }
        case MJOLD_SUTE:
            r->sute = MJ_DecodeSuteInf(b);
            break;
        case MJOLD_CMD:
            r->seat = b[0];
            r->cmd = MJ_DecodeCmdInf(b + 4);
            break;
        case MJOLD_RULE:
            r->rule = MJ_DecodeRule(b);
            break;
        default:
            break;
    }
}

}  // namespace

int MJ_OldHeaderSize(int form) {
    // Layout 1 and the layout-1-shaped form share the 1368-byte size; an unknown form gives 0,
    // which the encoder refuses.
    switch (form) {
        case MJOLD_FORM_LAYOUT1:
        case MJOLD_FORM_SHAPE1:
            return MJOLD_HEADER1_SIZE;
        case MJOLD_FORM_LAYOUT2:
            return MJOLD_HEADER2_SIZE;
        default:
            return 0;
    }
}

bool MJ_EncodeOldHeader(const SMjOldHeader& h, CCmnData* out) {
    const int size = MJ_OldHeaderSize(h.form);
    if (out == nullptr || size == 0) return false;
    // The buffer is sized for the larger header; out->Set takes only size bytes, so a 1368-byte
    // image is the first part of it.
    uint8_t buf[MJOLD_HEADER2_SIZE] = {};
    if (h.form == MJOLD_FORM_LAYOUT2) {
        std::memcpy(buf, kMagic2, 4);
        CmnPutBe32(buf + 4, h.version);
        CmnPutBe32(buf + 8, static_cast<uint32_t>(h.streamSize));
        CopyText(reinterpret_cast<char*>(buf + 12), h.title, 64);
        CopyText(reinterpret_cast<char*>(buf + 76), h.remark, 1024);
        for (int i = 0; i < MJOLD_MEMBERS; ++i) {
            CopyText(reinterpret_cast<char*>(buf + 1100 + 24 * i), h.names[i], MJOLD_NAME_SIZE);
            // One byte per member at a 4-byte stride; the other three bytes of each slot stay
            // zero.
            buf[1196 + 4 * i] = h.memberByte[i];
            CopyText(reinterpret_cast<char*>(buf + 1260 + 24 * i), h.ranks[i], MJOLD_RANK_SIZE);
        }
        PutNetTime(buf + 1356, h.startTime);
        PutNetTime(buf + 1364, h.endTime);
    } else {
        SMjOldHeader shaped = h;
        // The shaped form always stores 0x00020000 so MJ_DecodeOldHeader2 can recognise it. Layout
        // 1 stores h.version as given, and its decoder then needs a top half of 1.
        if (h.form == MJOLD_FORM_SHAPE1) shaped.version = MJOLD_VERSION2_IN_SHAPE1;
        EncodeShape1(shaped, buf);
        if (h.form == MJOLD_FORM_SHAPE1) {
            // Only the shaped form stores times, as second counts; layout 1 has no time fields,
            // and startTime and endTime are not written for either form.
            PutLe64(buf + 1352, h.startSeconds);
            PutLe64(buf + 1360, h.endSeconds);
        }
    }
    return out->Set(buf, size);
}

bool MJ_DecodeOldHeader1(const void* data, int len, SMjOldHeader* out) {
    if (data == nullptr || out == nullptr || len < MJOLD_HEADER1_SIZE) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    // For example, 0x00010002 shifts to 1 and passes. The shaped form's 0x00020000 gives 2 and is
    // refused here.
    if ((GetLe32(in) >> 16) != 1) return false;
    SMjOldHeader h;
    h.form = MJOLD_FORM_LAYOUT1;
    DecodeShape1(in, &h);
    *out = h;
    return true;
}

bool MJ_DecodeOldHeader2(const void* data, int len, SMjOldHeader* out) {
    if (data == nullptr || out == nullptr || len < 4) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    SMjOldHeader h;
    // The shaped form has no magic, so its leading number is tested first. That needs only 4
    // bytes; the full 1368 are required afterwards.
    if (GetLe32(in) == MJOLD_VERSION2_IN_SHAPE1) {
        if (len < MJOLD_HEADER1_SIZE) return false;
        h.form = MJOLD_FORM_SHAPE1;
        DecodeShape1(in, &h);
        h.startSeconds = GetLe64(in + 1352);
        h.endSeconds = GetLe64(in + 1360);
        h.startTime = FromSeconds(h.startSeconds);
        h.endTime = FromSeconds(h.endSeconds);
    } else {
        // A header that is neither the shaped form nor a full layout 2 header with the magic is
        // refused.
        if (len < MJOLD_HEADER2_SIZE || std::memcmp(in, kMagic2, 4) != 0) return false;
        h.form = MJOLD_FORM_LAYOUT2;
        h.version = CmnGetBe32(in + 4);
        // The top half must be 2; for example, 0x00020001 passes and 0x00010001 does not.
        if ((h.version >> 16) != 2) return false;
        h.streamSize = static_cast<int32_t>(CmnGetBe32(in + 8));
        CopyText(h.title, in + 12, 64);
        CopyText(h.remark, in + 76, 1024);
        for (int i = 0; i < MJOLD_MEMBERS; ++i) {
            CopyText(h.names[i], in + 1100 + 24 * i, MJOLD_NAME_SIZE);
            // Versions before 0x00020001 left this byte undefined.
            h.memberByte[i] = h.version >= 0x00020001 ? in[1196 + 4 * i] : 0;
            CopyText(h.ranks[i], in + 1260 + 24 * i, MJOLD_RANK_SIZE);
        }
        h.startTime = GetNetTime(in + 1356);
        h.endTime = GetNetTime(in + 1364);
    }
    *out = h;
    return true;
}

int MJ_OldRecordSize(int layout, int kind) {
    // Whole record sizes, head included.
    struct SSize {
        int kind, size1, size2;
    };
    static constexpr SSize kSizes[] = {{MJOLD_KYOKU, 80, 36},        {MJOLD_GAME_END, 40, 28},
                                       {MJOLD_DAIUTI_ON, 28, 12},    {MJOLD_DAIUTI_OFF, 36, 12},
                                       {MJOLD_HAND_START, 336, 100}, {MJOLD_HAND_END, 160, 76},
                                       {MJOLD_TUMO, 96, 40},         {MJOLD_SUTE, 32, 12},
                                       {MJOLD_CMD, 156, 68},         {MJOLD_RULE, 196, 60}};
    // A linear search by kind. An unknown kind, or a known kind with a layout other than 1 or 2,
    // ends with 0.
    for (const SSize& s : kSizes) {
        if (s.kind != kind) continue;
        if (layout == MJOLD_RECORDS1) return s.size1;
        if (layout == MJOLD_RECORDS2) return s.size2;
    }
    return 0;
}

int MJ_OldRecordHeadSize(int layout) {
    return layout == MJOLD_RECORDS1 ? kHead1 : layout == MJOLD_RECORDS2 ? kHead2 : 0;
}

int MJ_OldRecordKind(int layout, const void* in, int len) {
    const int head = MJ_OldRecordHeadSize(layout);
    if (in == nullptr || head == 0 || len < head) return -1;
    const auto* b = static_cast<const uint8_t*>(in);
    if (layout == MJOLD_RECORDS1) {
        // Layout 1 keeps the kind in a whole little-endian word. Values above 0xFFFF become 0,
        // which has no size, so decoding refuses them.
        const uint32_t kind = GetLe32(b);
        return kind > 0xFFFF ? 0 : static_cast<int>(kind);
    }
    // Layout 2 keeps the kind in byte 1 alone; byte 0 is not checked.
    return b[1];
}

bool MJ_DecodeOldRecord(int layout, const void* in, int len, SMjOldRecord* out) {
    const int kind = MJ_OldRecordKind(layout, in, len);
    const int size = MJ_OldRecordSize(layout, kind);
    // A null or short input gives kind -1 and so size 0. The length is then checked against the
    // whole record, not just its head.
    if (out == nullptr || size == 0 || len < size) return false;
    const auto* b = static_cast<const uint8_t*>(in);
    // A fresh record, so every field the kind does not carry stays at its zero default.
    SMjOldRecord r;
    r.kind = kind;
    if (layout == MJOLD_RECORDS1) {
        // In both layouts the sequence number sits at offset 4; the rest of the head is not read.
        r.seq = GetLe32(b + 4);
        DecodeBody1(b + kHead1, &r);
    } else {
        r.seq = CmnGetBe32(b + 4);
        DecodeBody2(b + kHead2, &r);
    }
    *out = r;
    return true;
}

bool MJ_EncodeOldRecord(int layout, const SMjOldRecord& rec, CCmnData* out) {
    const int size = MJ_OldRecordSize(layout, rec.kind);
    if (out == nullptr || size == 0) return false;
    // 336 is the largest entry in the size table (a layout 1 hand start), so every known record
    // fits.
    uint8_t buf[336] = {};
    if (layout == MJOLD_RECORDS1) {
        PutLe32(buf, static_cast<uint32_t>(rec.kind));
        PutLe32(buf + 4, rec.seq);
        EncodeBody1(rec, buf + kHead1);
    } else {
        // Only the low 8 bits of the kind are stored; bytes 0, 2 and 3 stay zero.
        buf[1] = static_cast<uint8_t>(rec.kind);
        CmnPutBe32(buf + 4, rec.seq);
        EncodeBody2(rec, buf + kHead2);
    }
    return out->Set(buf, size);
}
