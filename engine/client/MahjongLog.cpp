/*
 * Converts the fixed 1160-byte game-log header between its stored byte image and the host struct,
 * and sums plain section bytes into the 32-bit checksum the header carries. EncodeHeader and
 * DecodeHeader handle every field at a fixed offset, big-endian except the cipher version.
 * DecodeHeader fills a local copy and assigns *out only after the magic check. The remaining
 * members give read access to the header and the five sections, and reset them.
 */
#include "MahjongLog.h"

#include <cstring>

#include "CmnBytes.h"

namespace {

constexpr uint8_t kMagic[4] = {0xE2, 0xE2, 0xE2, 0xE2};

// The time record with its year big-endian; the other six bytes are the same in both forms.
void PutNetTime(uint8_t* p, const ZELCMN_TIME& t) {
    CmnPutBe16(p, t.year);
    std::memcpy(p + 2, &t.month, 6);
}

// The record is zero-initialised first, so any field the eight stored bytes do not cover stays
// zero.
ZELCMN_TIME GetNetTime(const uint8_t* p) {
    ZELCMN_TIME t{};
    t.year = static_cast<uint16_t>(CmnGetBe16(p));
    std::memcpy(&t.month, p + 2, 6);
    return t;
}

// Copies a text field, always leaving the last byte zero.
void CopyText(char* dst, const void* src, int size) {
    // size must be at least 1, and dst and src must each hold size bytes; a field that fills its
    // whole slot loses its last character to the terminator.
    std::memcpy(dst, src, static_cast<size_t>(size));
    dst[size - 1] = '\0';
}

}  // namespace

void CMahjongLog::EncodeHeader(const SMahjongLogHeader& head, uint8_t out[MJLOG_HEADER_SIZE]) {
    std::memset(out, 0, MJLOG_HEADER_SIZE);
    std::memcpy(out, kMagic, 4);
    CmnPutBe32(out + 4, head.version);
    CopyText(reinterpret_cast<char*>(out + 8), head.title, MJLOG_TITLE_SIZE);
    CopyText(reinterpret_cast<char*>(out + 72), head.remark, MJLOG_REMARK_SIZE);
    PutNetTime(out + 1096, head.startTime);
    PutNetTime(out + 1104, head.endTime);
    CmnPutBe16(out + 1112, static_cast<uint32_t>(head.ruleKind));
    CmnPutBe16(out + 1114, static_cast<uint32_t>(head.timeKind));
    CmnPutBe16(out + 1116, static_cast<uint32_t>(head.memberSize));
    CmnPutBe16(out + 1118, static_cast<uint32_t>(head.memberCount));
    CmnPutBe32(out + 1120, static_cast<uint32_t>(head.faceSize));
    CmnPutBe32(out + 1124, static_cast<uint32_t>(head.packetsSize));
    CmnPutBe32(out + 1128, static_cast<uint32_t>(head.wallsSize));
    CmnPutBe32(out + 1132, static_cast<uint32_t>(head.spareSize));
    // The cipher version is compared as the 4 bytes the running library has in memory.
    std::memcpy(out + 1136, &head.cipherVersion, 4);
    std::memcpy(out + 1140, head.key, MJLOG_KEY_SIZE);
    CmnPutBe32(out + 1156, head.checksum);
}

bool CMahjongLog::DecodeHeader(const void* data, int len, SMahjongLogHeader* out) {
    if (data == nullptr || out == nullptr || len < MJLOG_HEADER_SIZE) return false;
    const auto* in = static_cast<const uint8_t*>(data);
    if (std::memcmp(in, kMagic, 4) != 0) return false;
    // Decoding goes into a local, so *out is written only once, after every check has passed.
    SMahjongLogHeader h;
    h.version = CmnGetBe32(in + 4);
    CopyText(h.title, in + 8, MJLOG_TITLE_SIZE);
    CopyText(h.remark, in + 72, MJLOG_REMARK_SIZE);
    h.startTime = GetNetTime(in + 1096);
    h.endTime = GetNetTime(in + 1104);
    h.ruleKind = static_cast<int32_t>(CmnGetBe16(in + 1112));
    h.timeKind = static_cast<int32_t>(CmnGetBe16(in + 1114));
    h.memberSize = static_cast<int32_t>(CmnGetBe16(in + 1116));
    h.memberCount = static_cast<int32_t>(CmnGetBe16(in + 1118));
    h.faceSize = static_cast<int32_t>(CmnGetBe32(in + 1120));
    h.packetsSize = static_cast<int32_t>(CmnGetBe32(in + 1124));
    h.wallsSize = static_cast<int32_t>(CmnGetBe32(in + 1128));
    h.spareSize = static_cast<int32_t>(CmnGetBe32(in + 1132));
    std::memcpy(&h.cipherVersion, in + 1136, 4);
    std::memcpy(h.key, in + 1140, MJLOG_KEY_SIZE);
    h.checksum = CmnGetBe32(in + 1156);
    *out = h;
    return true;
}

uint32_t CMahjongLog::Checksum(const void* data, int len) {
    // A null pointer or fewer than four bytes gives 0, the same sum an all-zero block gives.
    if (data == nullptr || len < 4) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    // The loop stops once fewer than four bytes remain. For len 9 it adds the words at 0 and 4 and
    // ignores byte 8. For bytes 01 00 00 00 FF FF FF FF the sum wraps to 0.
    for (int i = 0; i + 4 <= len; i += 4)
        sum += static_cast<uint32_t>(p[i]) | (static_cast<uint32_t>(p[i + 1]) << 8) |
               (static_cast<uint32_t>(p[i + 2]) << 16) | (static_cast<uint32_t>(p[i + 3]) << 24);
    return sum;
}

const CCmnData& CMahjongLog::GetSection(int i) const {
    // A function-local static outlives every call, so the reference returned for any out-of-range
    // index, negative ones included, stays valid.
    static const CCmnData kEmpty;
    if (i < 0 || i >= MJLOG_SECTION_COUNT) return kEmpty;
    return m_section[i];
}

void CMahjongLog::ClearLog() {
    // Assigning a default header puts the version back to MJLOG_VERSION and every other field to
    // zero.
    m_header = SMahjongLogHeader{};
    // The image is cleared on its own; nothing here derives it from m_header.
    std::memset(m_headerImage, 0, sizeof m_headerImage);
    for (CCmnData& s : m_section)
        s.Clear();
    m_checksum = 0;
}
