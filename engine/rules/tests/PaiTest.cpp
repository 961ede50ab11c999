/*
 * Checks the tile-code helpers (kind, suit, honour, terminal, validity and dora successor), the
 * predefined rule sets, and the yaku and limit names. The names are stored as Shift-JIS and
 * compared after conversion to UTF-8. Debug output from an out-of-range kind is captured through a
 * sink so its exact text can be checked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CmnDebug.h"
#include "CmnSjis.h"
#include "MahjongRecords.h"
#include "Pai.h"
#include "Rule.h"
#include "Yaku.h"

namespace {

// Holds the lines Capture collects while it is installed as the debug sink; each test that reads
// it clears it first.
std::vector<std::string> g_lines;
void Capture(const char* line, void*) {
    g_lines.emplace_back(line);
}

TEST(Pai, KindClassification) {
    struct Case {
        int code;
        int kind;
        bool suited, honour, terminal, yaochu, valid;
    } cases[] = {
        {1, 1, true, false, true, true, true},       {5 | MJ_PAI_AKA, 5, true, false, false, false, true},
        {19, 19, true, false, true, true, true},     {25, 25, true, false, false, false, true},
        {31, 31, false, true, false, true, true},    {37, 37, false, true, false, true, true},
        {10, 10, false, false, false, false, false}, {30, 30, false, false, false, false, false},
        {0, 0, false, false, false, false, false},
    };
    // Kinds 10 and 30 sit in the gaps between suits and 0 is no tile, so every predicate is false
    // for them and the kind is invalid. A red five keeps kind 5 and counts as a simple, not a
    // terminal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MJ_PAI_KIND(c.code), c.kind);
        EXPECT_EQ(MJ_IsSuupai(c.code), c.suited);
        EXPECT_EQ(MJ_IsJihai(c.code), c.honour);
        EXPECT_EQ(MJ_IsRoutouhai(c.code), c.terminal);
        EXPECT_EQ(MJ_IsYaochuuhai(c.code), c.yaochu);
        EXPECT_EQ(MJ_IsValidKind(MJ_PAI_KIND(c.code)), c.valid);
    }
    EXPECT_TRUE(MJ_IsSamePai(5, 5 | MJ_PAI_AKA));
    // 153 is 25 with the 128 red bit set, so it is a red 5s; the plain 25 is not red.
    EXPECT_TRUE(MJ_IsAka(153));
    EXPECT_FALSE(MJ_IsAka(25));
}

TEST(Pai, KindAbove37IsReportedAndReadAsNoTile) {
    g_lines.clear();
    CmnDebugSetSink(&Capture, nullptr);
    // A code above 37 reads as kind 0 and writes a line to the sink. For 228 the line shows the
    // whole code and then the kind without the red bit: 228 - 128 = 100.
    EXPECT_EQ(MJ_PAI_KIND(40), 0);
    EXPECT_EQ(MJ_PAI_KIND(128 + 100), 0);
    // Only the first two captured lines are compared, so any line written by this call goes
    // unchecked.
    EXPECT_FALSE(MJ_IsJihai(38));
    // The sink is removed before the asserts, so a failing ASSERT returning early cannot leave
    // Capture installed for later tests.
    CmnDebugSetSink(nullptr, nullptr);
    ASSERT_GE(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[0], " *********** Error!! MJ_PAI_KIND:: 40 : 40\r\n");
    EXPECT_EQ(g_lines[1], " *********** Error!! MJ_PAI_KIND:: 228 : 100\r\n");
}

TEST(Pai, DoraSuccessor) {
    // Dora wraps within its group: 9 goes to 1 in each suit, the winds 31-34 cycle, and the
    // dragons 35-37 cycle. A red five gives the plain six, and 0 gives 0.
    const int cases[][2] = {{1, 2},   {9, 1},   {19, 11}, {29, 21}, {15 | MJ_PAI_AKA, 16},
                            {31, 32}, {34, 31}, {35, 36}, {37, 35}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MJ_DoraNext(c[0]), c[1]) << c[0];
}

TEST(Rule, PredefinedKinds) {
    SRule rule;
    // The second argument is the rule kind and the third the time kind, as the ruleKind and
    // timeKind checks show.
    ASSERT_TRUE(SetPredefinedRule(&rule, 0, 1));
    EXPECT_EQ(rule.startPoint, 25000);
    EXPECT_EQ(rule.umaBig, 20000);
    EXPECT_EQ(rule.umaSmall, 10000);
    EXPECT_EQ(rule.akaDora, 0);
    EXPECT_EQ(rule.timeKind, 1);

    ASSERT_TRUE(SetPredefinedRule(&rule, 2, 0));
    EXPECT_EQ(rule.startPoint, 30000);
    EXPECT_EQ(rule.umaBig, 0);
    EXPECT_EQ(rule.kuitanNasi, 1);
    EXPECT_EQ(rule.juniten, 1);
    EXPECT_EQ(rule.uraDoraNasi, 1);
    EXPECT_EQ(rule.ruleKind, 2);

    ASSERT_TRUE(SetPredefinedRule(&rule, 4, 2));
    EXPECT_EQ(rule.tonpuu, 1);
    EXPECT_EQ(rule.akaDora, 1);
    EXPECT_EQ(rule.doubleRon, 1);
    EXPECT_EQ(rule.nagasiMangan, 1);
    EXPECT_EQ(rule.tobi, 1);

    // Kind 5 is unknown, so the call fails and the record is left cleared, which makes startPoint
    // read 0.
    EXPECT_FALSE(SetPredefinedRule(&rule, 5, 0));
    EXPECT_EQ(rule.startPoint, 0) << "an unknown kind leaves the record cleared";
}

// A failed conversion gives "?", so it shows up as a mismatch in the comparisons below.
std::string Utf8(const char* sjis) {
    return CmnSjisToUtf8(sjis).value_or("?");
}

TEST(Yaku, NamesAreShiftJis) {
    EXPECT_EQ(Utf8(GetYakuName(YAKU_RIITI)), "立直");
    EXPECT_EQ(Utf8(GetYakuName(YAKU_DABURII)), "ダブリ－");
    // YAKU_TINIISOU_KUI shares its name with YAKU_TINIISOU.
    EXPECT_EQ(Utf8(GetYakuName(YAKU_TINIISOU_KUI)), Utf8(GetYakuName(YAKU_TINIISOU)));
    EXPECT_EQ(Utf8(GetYakuName(YAKU_KOKUSI_13MEN)), "国士無双（十三面）");
    // The Shift-JIS name takes two bytes per character, so the name stays four bytes long.
    EXPECT_EQ(std::strlen(GetYakuName(YAKU_RIITI)), 4u) << "two double-byte characters";
    // Ids outside the table, including 0, 66 and negatives, give an empty string rather than null.
    // GetManganName behaves the same way for 0 and 7.
    EXPECT_STREQ(GetYakuName(0), "");
    EXPECT_STREQ(GetYakuName(66), "");
    EXPECT_STREQ(GetYakuName(-1), "");
    EXPECT_EQ(Utf8(GetManganName(MANGAN_KAZOE)), "(数え役満)");
    EXPECT_STREQ(GetManganName(0), "");
    EXPECT_STREQ(GetManganName(7), "");
}

}  // namespace
