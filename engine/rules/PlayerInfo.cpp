/*
 * Holds one table member's detail record, converts it between host form and the big-endian network
 * form, and wraps its profile comment for display. ClearDetail defines the empty record, which the
 * constructor and both SetMemberInfo overloads fall back to when input is missing or too short.
 * The byte-image overload keeps a non-zero local mark across updates. Both conversions copy the
 * whole 360-byte image first and then rewrite only the multi-byte numbers at their fixed field
 * offsets.
 */
#include "PlayerInfo.h"

#include <cstring>

#include "CmnBytes.h"

namespace {

// Only this much of the comment is shown.
constexpr int kCommentSourceMax = 100;

// First byte of a Shift-JIS double-byte character. Half-width katakana (0xA1-0xDF) also have
// bit 7 set but are single bytes; pairing them would split the following character in two.
bool IsSjisLead(uint8_t c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

CPlayerInfo::CPlayerInfo() {
    ClearDetail(&m_detail);
}

void CPlayerInfo::ClearDetail(stWBNSVC_TAKUMEMBER_DETAIL* detail) {
    if (!detail) return;
    std::memset(detail, 0, sizeof *detail);
    // Points and money get -1 and the 16-bit numbers get 0xFFFF, markers that IsValid rejects;
    // every other field stays zero.
    detail->point = -1;
    detail->money = -1;
    detail->rating = 0xFFFF;
    detail->chip = 0xFFFF;
    for (uint16_t& v : detail->profile)
        v = 0xFFFF;
}

void CPlayerInfo::SetMemberInfo(const CPlayerInfo* other) {
    if (!other) {
        ClearDetail(&m_detail);
        return;
    }
    m_detail = other->m_detail;
}

void CPlayerInfo::SetMemberInfo(const void* data, int len) {
    if (!data || len < kDetailSize) {
        ClearDetail(&m_detail);
        return;
    }
    // The mark is saved before the copy overwrites it. A held mark of 3 survives an incoming 0,
    // while a held 0 lets an incoming 5 through.
    const uint8_t localMark = m_detail.localMark;
    // Exactly 360 bytes are taken, even when len is larger; any bytes beyond the record are
    // ignored.
    std::memcpy(&m_detail, data, sizeof m_detail);
    if (localMark != 0) m_detail.localMark = localMark;
}

std::string CPlayerInfo::GetComment(int width, int maxLines) const {
    std::string out;
    out.reserve(kCommentMax);
    const auto* src = reinterpret_cast<const uint8_t*>(m_detail.comment);
    // Scanning stops below index 100, so the trail-byte read at index 99 touches byte 100, which
    // is still inside the 128-byte field.
    static_assert(sizeof m_detail.comment > kCommentSourceMax,
                  "a trail byte at the limit stays in the field");

    // Appends a piece unless the output would grow past its limit.
    auto append = [&out](const char* p, size_t n) {
        // A piece is accepted whole or not at all, so a double-byte character or a CR LF pair is
        // never cut in half at the limit.
        if (out.size() + n > static_cast<size_t>(kCommentMax)) return false;
        out.append(p, n);
        return true;
    };

    int column = 0;
    int breaks = 0;
    int i = 0;
    // The loop ends at 100 source bytes, at maxLines breaks, at the terminator, or once the output
    // is full; maxLines 0 gives the empty text.
    while (i < kCommentSourceMax && breaks < maxLines) {
        const uint8_t c = src[i];
        if (c == 0) break;
        if (c == '\r' || c == '\n') {
            ++i;
            // Breaks at column 0 are skipped, so CR LF counts once and blank lines vanish:
            // "ab\r\n\r\ncd" gives "ab\r\ncd".
            if (column == 0) continue;
            if (!append("\r\n", 2)) break;
            ++breaks;
            column = 0;
            continue;
        }
        if (IsSjisLead(c)) {
            // A lead byte without its trail byte is a cut-off character: the text ends there.
            if (src[i + 1] == 0) break;
            if (!append(reinterpret_cast<const char*>(src + i), 2)) break;
            i += 2;
            column += 2;
        } else {
            if (!append(reinterpret_cast<const char*>(src + i), 1)) break;
            i += 1;
            column += 1;
        }
        // With width 5 and column 4, a double-byte character brings the column to 6 before the
        // break, so that line holds 6 columns.
        if (column >= width) {
            if (!append("\r\n", 2)) break;
            ++breaks;
            column = 0;
        }
    }
    return out;
}

bool CPlayerInfo::ConvertDetailHtoN(const stWBNSVC_TAKUMEMBER_DETAIL* src, void* out, int outSize) {
    if (!src || !out || outSize < kDetailSize) return false;
    auto* b = static_cast<uint8_t*>(out);
    // Texts and single bytes go as they are; the numbers are rewritten big-endian.
    std::memcpy(b, src, sizeof *src);
    // Signed fields are written as their bit pattern, so -1 goes out as FF FF FF FF.
    CmnPutBe32(b + 0, static_cast<uint32_t>(src->userNo));
    CmnPutBe16(b + 184, src->grade);
    CmnPutBe16(b + 186, src->grade2);
    CmnPutBe32(b + 188, src->badge);
    CmnPutBe32(b + 196, static_cast<uint32_t>(src->point));
    CmnPutBe32(b + 200, static_cast<uint32_t>(src->money));
    CmnPutBe16(b + 204, src->rating);
    CmnPutBe16(b + 206, src->chip);
    for (int i = 0; i < 8; ++i)
        CmnPutBe16(b + 212 + 2 * i, src->profile[i]);
    return true;
}

bool CPlayerInfo::ConvertDetailNtoH(const void* data, int len, stWBNSVC_TAKUMEMBER_DETAIL* dst) {
    if (!data || !dst || len < kDetailSize) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    // The record is built in a local copy and stored to dst in one assignment at the end.
    stWBNSVC_TAKUMEMBER_DETAIL d;
    std::memcpy(&d, b, sizeof d);
    d.userNo = static_cast<int32_t>(CmnGetBe32(b + 0));
    d.grade = CmnGetBe16(b + 184);
    d.grade2 = CmnGetBe16(b + 186);
    d.badge = CmnGetBe32(b + 188);
    // Reading as unsigned and casting back restores -1 from FF FF FF FF.
    d.point = static_cast<int32_t>(CmnGetBe32(b + 196));
    d.money = static_cast<int32_t>(CmnGetBe32(b + 200));
    d.rating = CmnGetBe16(b + 204);
    d.chip = CmnGetBe16(b + 206);
    for (int i = 0; i < 8; ++i)
        d.profile[i] = CmnGetBe16(b + 212 + 2 * i);
    *dst = d;
    return true;
}
