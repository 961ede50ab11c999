/*
 * Converts the two statistics records between their host structs and their wire form. The 120-byte
 * report is first copied whole. Then only the fields at the offsets in the two tables, plus the 23
 * stat values, are rewritten big-endian. The period, the spare bytes and the flags therefore pass
 * through byte for byte. Encode and decode share the offset tables, so a new numeric field must be
 * listed there for both directions. The per-yaku record is handed entirely to CMahjongReport's
 * converters.
 */
#include "SvcMsgReport.h"

#include <cstring>

#include "SvcMsgWire.h"

namespace {

// 32-bit fields: userNo, point, rank, rankCount, games, avgPoint; they must agree with the struct
// offsets the header's static_asserts pin down.
constexpr size_t kSwapped32[] = {0, 16, 20, 24, 40, 44};
// 16-bit fields: kind, value, rating and param[0..3] at 32-38; the stat array is handled
// separately from kFirstStat.
constexpr size_t kSwapped16[] = {4, 6, 28, 32, 34, 36, 38};
constexpr size_t kFirstStat = offsetof(stWBNSVC_REPORT, stat);

}  // namespace

bool SvcMsg_Encode(const stWBNSVC_REPORT& in, CCmnData* out) {
    uint8_t b[SVCMSG_REPORT_SIZE];
    // The whole-record copy keeps every byte the loops do not touch (period, spare30, flag)
    // exactly as in the host struct.
    std::memcpy(b, &in, sizeof b);
    const auto* h = reinterpret_cast<const uint8_t*>(&in);
    for (size_t at : kSwapped32) {
        uint32_t v = 0;
        std::memcpy(&v, h + at, 4);
        CmnPutBe32(b + at, v);
    }
    for (size_t at : kSwapped16) {
        uint16_t v = 0;
        std::memcpy(&v, h + at, 2);
        CmnPutBe16(b + at, v);
    }
    for (int i = 0; i < RS_COUNT; ++i)
        CmnPutBe16(b + kFirstStat + 2 * i, in.stat[i]);
    return SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, stWBNSVC_REPORT* out) {
    // A null out or fewer than 120 bytes returns false with *out untouched; bytes after the 120
    // are ignored.
    if (!out || !SvcMsgWire_Holds(data, len, SVCMSG_REPORT_SIZE)) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stWBNSVC_REPORT r;
    auto* h = reinterpret_cast<uint8_t*>(&r);
    std::memcpy(h, b, sizeof r);
    for (size_t at : kSwapped32) {
        const uint32_t v = CmnGetBe32(b + at);
        std::memcpy(h + at, &v, 4);
    }
    for (size_t at : kSwapped16) {
        const uint16_t v = CmnGetBe16(b + at);
        std::memcpy(h + at, &v, 2);
    }
    for (int i = 0; i < RS_COUNT; ++i)
        r.stat[i] = CmnGetBe16(b + kFirstStat + 2 * i);
    *out = r;
    return true;
}

bool SvcMsg_Encode(const stWBNSVC_REPORTYAKU& in, CCmnData* out) {
    uint8_t b[SVCMSG_REPORTYAKU_SIZE];
    return CMahjongReport::ConvertReportYakuHtoN(&in, b, sizeof b) && SvcMsgWire_Add(out, b, sizeof b);
}

bool SvcMsg_Decode(const void* data, int len, stWBNSVC_REPORTYAKU* out) {
    // Null data is refused here; the length check is left to ConvertReportYakuNtoH.
    return data && CMahjongReport::ConvertReportYakuNtoH(data, len, out);
}
