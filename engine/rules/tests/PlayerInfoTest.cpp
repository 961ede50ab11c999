/*
 * Tests CPlayerInfo, which keeps one 360-byte member record and replaces it from raw bytes or from
 * another CPlayerInfo. It also converts the record to and from its network byte form and wraps the
 * record's comment for display. Each test compares whole byte images of the record, so the helpers
 * below build the expected images. The empty image stands for the record that results from
 * construction or from any rejected input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerInfo.h"

namespace {

// Copies every byte of the record, padding included, so two records compare equal only if they
// match byte for byte.
std::vector<uint8_t> Image(const stWBNSVC_TAKUMEMBER_DETAIL& d) {
    const auto* p = reinterpret_cast<const uint8_t*>(&d);
    return std::vector<uint8_t>(p, p + sizeof d);
}

// A record with a distinct value in every numeric field.
stWBNSVC_TAKUMEMBER_DETAIL SampleDetail() {
    stWBNSVC_TAKUMEMBER_DETAIL d;
    // Zeroing first makes padding and the unused tail of each text field predictable, so byte
    // images from separate calls can be compared.
    std::memset(&d, 0, sizeof d);
    d.userNo = 0x01020304;
    std::strcpy(d.handleName, "Taro");
    std::strcpy(d.rankName, "R1");
    std::strcpy(d.faceFile, "face.bmp");
    std::strcpy(d.comment, "hello");
    d.grade = 0x0A0B;
    d.grade2 = 0x0C0D;
    d.badge = 0x11121314;
    d.faceNo = 99;
    d.faceSet = 1;
    d.localMark = 5;
    d.voice = 0x77;
    d.point = 0x21222324;
    // -1 fills the field with FF bytes, the same bytes the empty record uses as a marker.
    d.money = -1;
    d.rating = 0x3132;
    d.chip = 0x3334;
    for (int i = 0; i < 4; ++i)
        d.badgeCount[i] = static_cast<uint8_t>(i + 1);
    for (int i = 0; i < 8; ++i)
        d.profile[i] = static_cast<uint16_t>(0x4142 + 0x0202 * i);
    d.profileFlag[0] = 1;
    d.profileFlag[2] = 1;
    std::strcpy(d.profile2, "p2");
    return d;
}

// Per the offsets checked in NetworkFormBytes, 196-207 covers point, money, rating and chip, and
// 212-227 covers the eight profile numbers. Every other byte is zero.
std::vector<uint8_t> EmptyImage() {
    std::vector<uint8_t> img(360, 0);
    for (int i = 196; i < 208; ++i)
        img[i] = 0xFF;
    for (int i = 212; i < 228; ++i)
        img[i] = 0xFF;
    return img;
}

TEST(PlayerInfo, EmptyRecordCarriesTheNoValueMarkers) {
    CPlayerInfo info;
    EXPECT_EQ(Image(info.GetMemberInfo()), EmptyImage());
    EXPECT_EQ(info.GetComment(12, 3), "");
}

TEST(PlayerInfo, SetMemberInfoFromBytesKeepsTheLocalMark) {
    stWBNSVC_TAKUMEMBER_DETAIL rec = SampleDetail();
    // A fresh object holds no mark, so this first copy takes all 360 bytes, mark 7 included.
    rec.localMark = 7;

    CPlayerInfo fresh;
    fresh.SetMemberInfo(&rec, sizeof rec);
    EXPECT_EQ(Image(fresh.GetMemberInfo()), Image(rec));

    // A marked record keeps its mark whatever the newer copy holds there.
    for (uint8_t incoming : {uint8_t{0}, uint8_t{9}}) {
        SCOPED_TRACE(incoming);
        CPlayerInfo marked;
        stWBNSVC_TAKUMEMBER_DETAIL first = SampleDetail();
        first.localMark = 3;
        marked.SetMemberInfo(&first, sizeof first);
        // Both a zero and a nonzero incoming mark are tried, so the kept mark 3 does not depend on
        // what the newer copy holds.
        rec.localMark = incoming;
        marked.SetMemberInfo(&rec, sizeof rec);
        stWBNSVC_TAKUMEMBER_DETAIL want = rec;
        want.localMark = 3;
        EXPECT_EQ(Image(marked.GetMemberInfo()), Image(want));
    }

    // Longer input: the first 360 bytes.
    std::vector<uint8_t> longer = Image(SampleDetail());
    // The 40 extra 0xEE bytes must be ignored, so the result equals the plain sample.
    longer.resize(400, 0xEE);
    CPlayerInfo fromLonger;
    fromLonger.SetMemberInfo(longer.data(), static_cast<int>(longer.size()));
    EXPECT_EQ(Image(fromLonger.GetMemberInfo()), Image(SampleDetail()));
}

TEST(PlayerInfo, ShortOrMissingInputResetsToTheEmptyRecord) {
    const stWBNSVC_TAKUMEMBER_DETAIL rec = SampleDetail();
    struct Case {
        const void* data;
        int len;
    } cases[] = {{&rec, 359}, {&rec, 0}, {&rec, -360}, {nullptr, 360}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.len);
        CPlayerInfo info;
        info.SetMemberInfo(&rec, sizeof rec);
        info.SetMemberInfo(c.data, c.len);
        EXPECT_EQ(Image(info.GetMemberInfo()), EmptyImage());
    }
}

TEST(PlayerInfo, SetMemberInfoFromAnotherCopiesAll) {
    stWBNSVC_TAKUMEMBER_DETAIL rec = SampleDetail();
    rec.localMark = 0;
    CPlayerInfo other;
    other.SetMemberInfo(&rec, sizeof rec);
    CPlayerInfo info;
    stWBNSVC_TAKUMEMBER_DETAIL marked = SampleDetail();
    // This record carries mark 5 from SampleDetail, yet the copy below replaces it with mark 0.
    // Keeping the mark applies only to byte input.
    info.SetMemberInfo(&marked, sizeof marked);
    info.SetMemberInfo(&other);
    EXPECT_EQ(Image(info.GetMemberInfo()), Image(rec));
    // The cast picks the pointer overload, and a null object resets the record to empty.
    info.SetMemberInfo(static_cast<const CPlayerInfo*>(nullptr));
    EXPECT_EQ(Image(info.GetMemberInfo()), EmptyImage());
}

TEST(PlayerInfo, IsValidRejectsZeroAndAllBitsSet) {
    // For each width, zero and the all-ones value are rejected. For int32 the all-ones value is
    // -1, so -2 and INT_MIN stay valid.
    EXPECT_FALSE(CPlayerInfo::IsValid(uint8_t{0}));
    EXPECT_TRUE(CPlayerInfo::IsValid(uint8_t{1}));
    EXPECT_TRUE(CPlayerInfo::IsValid(uint8_t{254}));
    EXPECT_FALSE(CPlayerInfo::IsValid(uint8_t{255}));
    EXPECT_FALSE(CPlayerInfo::IsValid(uint16_t{0}));
    EXPECT_TRUE(CPlayerInfo::IsValid(uint16_t{255}));
    EXPECT_TRUE(CPlayerInfo::IsValid(uint16_t{65534}));
    EXPECT_FALSE(CPlayerInfo::IsValid(uint16_t{65535}));
    EXPECT_FALSE(CPlayerInfo::IsValid(int32_t{0}));
    EXPECT_FALSE(CPlayerInfo::IsValid(int32_t{-1}));
    EXPECT_TRUE(CPlayerInfo::IsValid(int32_t{65535}));
    EXPECT_TRUE(CPlayerInfo::IsValid(int32_t{-2}));
    EXPECT_TRUE(CPlayerInfo::IsValid(INT_MIN));
}

TEST(PlayerInfo, NetworkFormBytes) {
    const stWBNSVC_TAKUMEMBER_DETAIL rec = SampleDetail();
    uint8_t net[360];
    ASSERT_TRUE(CPlayerInfo::ConvertDetailHtoN(&rec, net, sizeof net));

    // userNo 0x01020304 appears most significant byte first.
    const uint8_t head[4] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(std::vector<uint8_t>(net, net + 4), std::vector<uint8_t>(head, head + 4));
    // Offsets 184-231: grades, badges, face, mark, points, money, rating, chips, badge counts,
    // profile numbers and their flags.
    const uint8_t numbers[48] = {0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x12, 0x13, 0x14, 0x63, 0x01, 0x05, 0x77,
                                 0x21, 0x22, 0x23, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0x31, 0x32, 0x33, 0x34,
                                 0x01, 0x02, 0x03, 0x04, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
                                 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x01, 0x00, 0x01, 0x00};
    // Trace: grade 0x0A0B gives 0A 0B, and faceNo 99 gives 63. profile[7] = 0x4142 + 7*0x0202 =
    // 0x4F50, which gives 4F 50.
    EXPECT_EQ(std::vector<uint8_t>(net + 184, net + 232), std::vector<uint8_t>(numbers, numbers + 48));
    // Texts travel unchanged.
    const std::vector<uint8_t> img = Image(rec);
    EXPECT_EQ(std::vector<uint8_t>(net + 4, net + 184),
              std::vector<uint8_t>(img.begin() + 4, img.begin() + 184));
    EXPECT_EQ(std::vector<uint8_t>(net + 232, net + 360), std::vector<uint8_t>(img.begin() + 232, img.end()));

    stWBNSVC_TAKUMEMBER_DETAIL back;
    // Converting back must give the original image, so the two directions are exact inverses.
    ASSERT_TRUE(CPlayerInfo::ConvertDetailNtoH(net, sizeof net, &back));
    EXPECT_EQ(Image(back), img);
}

TEST(PlayerInfo, NetworkFormRefusesShortInputAndSmallBuffers) {
    const stWBNSVC_TAKUMEMBER_DETAIL rec = SampleDetail();
    uint8_t net[360] = {};
    stWBNSVC_TAKUMEMBER_DETAIL out = rec;
    EXPECT_FALSE(CPlayerInfo::ConvertDetailNtoH(net, 359, &out));
    EXPECT_FALSE(CPlayerInfo::ConvertDetailNtoH(nullptr, 360, &out));
    EXPECT_FALSE(CPlayerInfo::ConvertDetailNtoH(net, 360, nullptr));
    // None of the three failed calls may write to the output record.
    EXPECT_EQ(Image(out), Image(rec));
    EXPECT_FALSE(CPlayerInfo::ConvertDetailHtoN(&rec, net, 359));
    EXPECT_FALSE(CPlayerInfo::ConvertDetailHtoN(nullptr, net, 360));
}

TEST(PlayerInfo, GetCommentWrapsForDisplay) {
    // Shift-JIS: "あ" is 82 A0; half-width "ｱ" is the single byte B1.
    const std::string a = "\x82\xA0";
    // Width and maxLines set each line's columns and the number of lines. A break after a line
    // that fills exactly is kept even when it is the last line. Only the first 100 bytes of the
    // comment are read, but a double-byte character starting at byte 99 is completed. A lone lead
    // byte at the end is dropped.
    struct Case {
        const char* name;
        std::string comment;
        int width;
        int maxLines;
        std::string expected;
    } cases[] = {
        {"breaks after every full line", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd", 12, 3,
         "ABCDEFGHIJKL\r\nMNOPQRSTUVWX\r\nYZabcd"},
        {"a double-byte character is not split", "ABCDEFGHIJK" + a + "Z", 12, 3, "ABCDEFGHIJK" + a + "\r\nZ"},
        {"blank lines are dropped", "ab\r\n\r\ncd\n\nef", 12, 3, "ab\r\ncd\r\nef"},
        {"leading breaks are dropped", "\r\n\nab", 12, 3, "ab"},
        {"stops at the last line", "aaaabbbbcccc", 4, 2, "aaaa\r\nbbbb\r\n"},
        {"no lines", "abc", 12, 0, ""},
        {"zero width breaks after every character", "abc", 0, 5, "a\r\nb\r\nc\r\n"},
        {"only 100 bytes of the comment", std::string(127, 'x'), 200, 3, std::string(100, 'x')},
        {"a character at byte 99 is completed", std::string(99, 'x') + a + "yy", 200, 3,
         std::string(99, 'x') + a},
        {"a cut-off character ends the text", "ab\x82", 12, 3, "ab"},
        {"half-width katakana take one column", "\xB1" + a + "c", 2, 3, "\xB1" + a + "\r\nc"},
        {"the output never exceeds 107 bytes", std::string(100, 'x'), 1, 60,
         [] {
             // With width 1 each character is followed by a break. After 35 "x\r\n" groups and one
             // more x the text is 106 bytes, and another break would reach 108, past the 107-byte
             // limit.
             std::string s;
             for (int i = 0; i < 35; ++i)
                 s += "x\r\n";
             return s + "x";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stWBNSVC_TAKUMEMBER_DETAIL rec;
        // The comment is written over a cleared record. The size check keeps at least one field
        // byte after the text.
        CPlayerInfo::ClearDetail(&rec);
        ASSERT_LT(c.comment.size(), sizeof rec.comment);
        std::memcpy(rec.comment, c.comment.data(), c.comment.size());
        CPlayerInfo info;
        info.SetMemberInfo(&rec, sizeof rec);
        const std::string got = info.GetComment(c.width, c.maxLines);
        EXPECT_EQ(got, c.expected);
        // Every case, including those built to overflow, must also stay within 107 bytes.
        EXPECT_LE(got.size(), 107u);
    }
}

}  // namespace
