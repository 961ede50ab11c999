/*
 * Tests two helpers on their own. CSvcReport::Compute turns summed game figures into a statistics
 * record, and CSvcText converts UTF-8 to and from fixed-size Shift-JIS fields and checks passwords
 * and host names. The report tests call Compute and inspect chosen fields, using a patterned
 * record to show which bytes Compute leaves untouched. The text tests compare whole fields byte
 * for byte, so truncation, padding and the terminator are all pinned down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SvcReport.h"
#include "SvcText.h"

namespace {

// A record with a distinct byte everywhere.
stWBNSVC_REPORT Patterned() {
    stWBNSVC_REPORT r;
    // Byte i gets i + 1, cut to 8 bits. A field that Compute writes as zero is then told apart
    // from one it never touched.
    auto* b = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i)
        b[i] = static_cast<uint8_t>(i + 1);
    return r;
}

TEST(SvcReport, NoGamesLeaveEveryFigureEmpty) {
    stWBNSVC_REPORT r = Patterned();
    // With zero games and five placed users, rankCount still takes the given count, while every
    // figure derived from games stays zero.
    CSvcReport::Compute(SSvcReportSums{}, 0, 5, &r);
    EXPECT_EQ(r.userNo, Patterned().userNo);  // left to the caller
    EXPECT_EQ(r.point, 0);
    EXPECT_EQ(r.rankCount, 5);
    EXPECT_EQ(r.rating, 0);
    EXPECT_EQ(r.games, 0);
    // param, stat and flag are compared as whole arrays, so one leftover pattern byte anywhere in
    // them fails the test.
    EXPECT_EQ(std::vector<uint16_t>(r.param, r.param + 4), std::vector<uint16_t>(4, 0));
    EXPECT_EQ(std::vector<uint16_t>(r.stat, r.stat + RS_COUNT), std::vector<uint16_t>(RS_COUNT, 0));
    EXPECT_EQ(std::vector<uint8_t>(r.flag, r.flag + 26), std::vector<uint8_t>(26, 0));
}

TEST(SvcReport, KeepsFiguresInsideTheirFields) {
    SSvcReportSums s;
    s.games = 1;
    s.rankSum = 1;
    s.rankCount[0] = 1;
    s.finalPoint = -7000;
    s.score = 3'000'000'000LL;  // beyond 32 bits
    s.field[2] = 1;             // one hand
    s.field[3] = 1;             // won
    s.field[4] = 1000;          // for 100000 points
    s.field[5] = 0;
    s.field[8] = 1;
    s.field[16] = 1;
    stWBNSVC_REPORT r{};
    CSvcReport::Compute(s, 1, 1, &r);
    // A score of three billion does not fit in int32_t, so Compute saturates point at INT32_MAX
    // instead of letting it wrap.
    EXPECT_EQ(r.point, INT32_MAX);
    // With one game the average equals the final point, and a negative average is kept as it is.
    EXPECT_EQ(r.avgPoint, -7000);
    EXPECT_EQ(r.stat[RS_AGARI_POINT], 65535);  // 100000 points
    EXPECT_EQ(r.param[0], 10000);              // attack at most 100
    EXPECT_EQ(r.param[1], 10000);              // no draws at all: speed at most 100
    EXPECT_EQ(r.param[2], 10000);              // no deal-ins
    // Integer division gives 1000 * 3 / 21 = 142, so the rating is 5142.
    EXPECT_EQ(r.rating, 5000 + 1000 * 3 / 21);
    EXPECT_EQ(r.stat[RS_AGARI], 10000);
    EXPECT_EQ(r.stat[RS_RIITI_WIN], 10000);
    // Flags from index 2 onwards follow the stat order. With no deal-ins the average deal-in
    // figure is unset, while the deal-in rate itself is marked present.
    EXPECT_EQ(r.flag[2 + RS_FURIKOMI_POINT], 0);  // no deal-in to average
    EXPECT_EQ(r.flag[2 + RS_FURIKOMI], 1);
}

TEST(SvcText, CutsShiftJisFieldsAtCharacterBoundaries) {
    const struct {
        const char* utf8;
        size_t field;
        std::vector<uint8_t> want;
    } cases[] = {
        {"あいう", 6, {0x82, 0xA0, 0x82, 0xA2, 0, 0}},  // 5 bytes of room: two characters
        {"あいう", 7, {0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 0}},
        {"aあ", 3, {'a', 0, 0}},
        {"ｱｲ", 3, {0xB1, 0xB2, 0}},  // half-width katakana are single bytes
        {"😀", 4, {0, 0, 0, 0}},      // no Shift-JIS form: empty
    };
    for (const auto& c : cases) {
        // Each field starts filled with 'z', so every byte, including the zero padding, must come
        // from ToField. The last byte is kept for the terminator, and a character that would not
        // fit whole is dropped: six bytes leave five, and the third two-byte character would need
        // a sixth.
        std::vector<char> field(c.field, 'z');
        CSvcText::ToField(c.utf8, field.data(), field.size());
        EXPECT_EQ(std::vector<uint8_t>(field.begin(), field.end()), c.want) << c.utf8;
    }
    const char sjis[4] = {'\x82', '\xA0', 'x', 'y'};  // not terminated within its field
    std::string text;
    // FromField reads no more than the given length and needs no terminator inside it, so 'y'
    // beyond three bytes is never read.
    ASSERT_TRUE(CSvcText::FromField(sjis, 3, &text));
    EXPECT_EQ(text, "あx");
    // 0x82 followed by the zero terminator is an incomplete two-byte character, so the conversion
    // fails.
    EXPECT_FALSE(CSvcText::FromField("\x82", 2, &text));
}

TEST(SvcText, ChecksPasswordsAndHosts) {
    // Passwords must be 1 to 23 bytes with no zero byte inside. Hosts must be printable without
    // spaces, and a bracketed IPv6 address is accepted.
    EXPECT_TRUE(CSvcText::CheckPassword("x"));
    EXPECT_TRUE(CSvcText::CheckPassword(std::string(23, 'x')));
    EXPECT_FALSE(CSvcText::CheckPassword(std::string(24, 'x')));
    EXPECT_FALSE(CSvcText::CheckPassword(""));
    EXPECT_FALSE(CSvcText::CheckPassword(std::string("a\0b", 3)));
    EXPECT_TRUE(CSvcText::CheckHost("game-1.example.org"));
    EXPECT_TRUE(CSvcText::CheckHost("[2001:db8::1]"));
    EXPECT_FALSE(CSvcText::CheckHost("a b"));
    EXPECT_FALSE(CSvcText::CheckHost("ホスト"));
}

}  // namespace
