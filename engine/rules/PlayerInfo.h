#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A table member's details as the service delivers them, the game packets carry them and the
// game log stores them. Texts are zero-terminated Shift-JIS. Multi-byte numbers are in host
// order here; the network form (CPlayerInfo::ConvertDetailHtoN) has them big-endian.
struct stWBNSVC_TAKUMEMBER_DETAIL {
    int32_t userNo;          // 0
    char handleName[24];     // 4
    char rankName[12];       // 28
    char faceFile[16];       // 40: own picture's file name; empty for a standard face
    char comment[128];       // 56: profile comment, line breaks kept
    uint16_t grade;          // 184
    uint16_t grade2;         // 186
    uint32_t badge;          // 188: badge flags
    uint8_t faceNo;          // 192: standard face, or 99 for the member's own picture
    uint8_t faceSet;         // 193
    uint8_t localMark;       // 194: kept when a newer copy of the record arrives
    uint8_t voice;           // 195: voice of the member's calls (0 the machine voice, 1-6)
    int32_t point;           // 196: -1 when unknown
    int32_t money;           // 200: -1 when unknown
    uint16_t rating;         // 204: rating x 100
    uint16_t chip;           // 206: tournament chips
    uint8_t badgeCount[4];   // 208
    uint16_t profile[8];     // 212: four parameters (x 100), then four statistics
    uint8_t profileFlag[4];  // 228: the statistic at profile[4 + i] holds a value
    char profile2[128];      // 232: second profile text
};
static_assert(sizeof(stWBNSVC_TAKUMEMBER_DETAIL) == 360, "the member details record is 360 bytes");
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, comment) == 56);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, grade) == 184);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, badge) == 188);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, faceNo) == 192);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, point) == 196);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, rating) == 204);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, badgeCount) == 208);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, profile) == 212);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, profileFlag) == 228);
static_assert(offsetof(stWBNSVC_TAKUMEMBER_DETAIL, profile2) == 232);

// One table member's details for the game clients, the service client and the windows.
class CPlayerInfo {
public:
    static constexpr int kDetailSize = static_cast<int>(sizeof(stWBNSVC_TAKUMEMBER_DETAIL));
    // Longest text GetComment produces.
    static constexpr int kCommentMax = 107;

    CPlayerInfo();
    virtual ~CPlayerInfo() = default;
    CPlayerInfo(const CPlayerInfo&) = delete;
    CPlayerInfo& operator=(const CPlayerInfo&) = delete;

    // Copies the other's record; null resets to the empty record.
    void SetMemberInfo(const CPlayerInfo* other);
    // Copies the first 360 bytes of a record image, keeping a non-zero local mark of the record
    // held so far; fewer bytes or none reset to the empty record.
    void SetMemberInfo(const void* data, int len);
    const stWBNSVC_TAKUMEMBER_DETAIL& GetMemberInfo() const { return m_detail; }

    // Whether a field holds a value: 0 and all bits set mean none.
    static bool IsValid(uint8_t v) { return v != 0 && v != 0xFF; }
    static bool IsValid(uint16_t v) { return v != 0 && v != 0xFFFF; }
    static bool IsValid(int32_t v) { return v != 0 && v != -1; }

    // The comment wrapped for display: CR LF after every line that reaches width columns
    // (a double-byte character counts 2 and is never split), at line breaks of the text, and
    // blank lines dropped; at most maxLines breaks, 100 bytes of the comment and kCommentMax
    // bytes of output.
    std::string GetComment(int width, int maxLines) const;

    // The empty record: zero except the no-value markers of points, money, rating, chips and
    // profile numbers.
    static void ClearDetail(stWBNSVC_TAKUMEMBER_DETAIL* detail);

    // Host form <-> network form (the numbers big-endian, everything else as it is). False on a
    // null record, an output buffer under 360 bytes or input under 360 bytes.
    static bool ConvertDetailHtoN(const stWBNSVC_TAKUMEMBER_DETAIL* src, void* out, int outSize);
    static bool ConvertDetailNtoH(const void* data, int len, stWBNSVC_TAKUMEMBER_DETAIL* dst);

protected:
    stWBNSVC_TAKUMEMBER_DETAIL m_detail;
};
