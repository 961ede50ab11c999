/*
 * Tests the salon list. They check that the built-in list equals the shipped configuration file,
 * how each field of the pipe-separated line format is read, which error each malformed line
 * produces, and which members a salon admits. Parse and Load fill a CSvcSalons and report failure
 * through an error string. Find looks a salon up by number, and MayEnter judges one salon against
 * one member's details.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "CmnSjis.h"
#include "SvcMsgText.h"
#include "SvcSalons.h"

namespace {

// Converts a UTF-8 literal into the Shift-JIS the salon fields hold; value() on an empty result
// throws, which fails the test.
std::string Sjis(const std::string& utf8) {
    return CmnUtf8ToSjis(utf8).value();
}

}  // namespace

TEST(SvcSalons, TheBuiltInSalonsAreTheShippedFile) {
    CSvcSalons shipped;
    std::string error;
    // Loads the file named by WBN_SALONS_CONF and then compares its bytes with DefaultText, so the
    // built-in text and the shipped file cannot drift apart unnoticed.
    ASSERT_TRUE(CSvcSalons::Load(WBN_SALONS_CONF, &shipped, &error)) << error;
    std::ifstream file(WBN_SALONS_CONF);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), CSvcSalons::DefaultText());

    // Default's parsed list is checked on its own: five salons numbered 1 to 5, each open, with
    // kind equal to its position.
    const CSvcSalons salons = CSvcSalons::Default();
    ASSERT_EQ(salons.GetList().size(), 5u);
    const char* names[] = {"公式ルール", "競技ルール", "競技ルール（喰い断無）", "雀荘ルール（東南戦）",
                           "雀荘ルール（東風戦）"};
    for (int i = 0; i < 5; ++i) {
        const stWBNSVC_SALON& s = salons.GetList()[static_cast<size_t>(i)];
        EXPECT_EQ(s.salonNo, i + 1);
        EXPECT_EQ(s.salonKind, i);  // one salon per rule kind
        EXPECT_EQ(s.open, 1);
        EXPECT_EQ(SvcMsg_GetText(s.name), Sjis(names[i]));
    }
    // Of the built-in salons, the fourth (index 3) is checked to have requirement 1.
    EXPECT_EQ(salons.GetList()[3].requirement, 1);
}

TEST(SvcSalons, EveryFieldIsRead) {
    CSvcSalons salons;
    std::string error;
    // The text holds a comment line with leading spaces, a blank line, spaces around fields, a
    // trailing # note, and a line with only the four required fields. The field order, read from
    // the checks: number 7, kind 3, name, short name, flags 265, requirement -2, option 4, table
    // kind 2.
    ASSERT_TRUE(CSvcSalons::Parse("  # comment\n\n7|3| 東南 |東| 265 | -2 | 4 | 2 # note\n9|0|a|b\n", &salons,
                                  &error))
        << error;
    ASSERT_EQ(salons.GetList().size(), 2u);
    const stWBNSVC_SALON* s = salons.Find(7);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->salonKind, 3);
    EXPECT_EQ(s->flags, 265u);
    EXPECT_EQ(s->requirement, -2);
    EXPECT_EQ(s->option, 4);
    EXPECT_EQ(s->takuKind, 2);
    EXPECT_EQ(SvcMsg_GetText(s->name), Sjis("東南"));
    EXPECT_EQ(SvcMsg_GetText(s->shortName), Sjis("東"));
    // Salon 9 gives only the four required fields, so its flags default to 0.
    EXPECT_EQ(salons.Find(9)->flags, 0u);
    // A number the text does not list gives null.
    EXPECT_FALSE(salons.Find(8));
}

TEST(SvcSalons, MistakesNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "no salon"},
        {"# nothing\n", "no salon"},
        {"1|0|a", "line 1: a salon has 4 to 8 fields"},
        {"1|0|a|b|0|0|0|0|0", "4 to 8 fields"},
        {"0|0|a|b", "salon number must be 1-254"},
        {"255|0|a|b", "salon number"},
        {"1|0|a|b\n1|1|c|d", "line 2: salon 1 is listed twice"},
        {"1|5|a|b", "rule kind must be 0-4"},
        {"1|0||b", "the name must be"},
        {"1|0|あいうえおかきくけこさしすせそた|b", "the name takes at most 31 bytes"},
        {"1|0|a|あいうえ", "the short name takes at most 7 bytes"},
        {"1|0|a|😀", "the short name must be a text Shift-JIS can carry"},
        {"1|0|a|b|x", "flags"},
        {"1|0|a|b|0|3000000000", "requirement"},
        {"1|0|a|b|0|0|256", "option must be 0-255"},
        {"1|0|a|b|0|0|0|-1", "table kind must be 0-255"},
    };
    // Each case must fail, and its error must contain the expected fragment. Some fragments pin
    // the line number (counted from 1) and others only the field, so either part of the message
    // may change without breaking every case.
    for (const auto& c : cases) {
        CSvcSalons salons;
        std::string error;
        EXPECT_FALSE(CSvcSalons::Parse(c.text, &salons, &error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

TEST(SvcSalons, WhoMayEnter) {
    // The salon starts zeroed, so any field a case does not set stays 0.
    stWBNSVC_SALON salon{};
    salon.open = 1;
    // poor has negative money, rich has positive money, and chips has negative money but 3 chips.
    stWBNSVC_TAKUMEMBER_DETAIL poor{}, rich{}, chips{};
    poor.money = -1;
    rich.money = 100;
    chips.money = -1;
    chips.chip = 3;
    const struct {
        uint8_t kind;
        int32_t requirement;
        uint8_t option;
        bool poor, rich, chips;
    } cases[] = {
        {0, 0, 0, true, true, true}, {3, 0, 0, false, true, false}, {4, -5, 0, false, true, false},
        {3, 1, 0, true, true, true}, {1, 1, 1, false, false, true}, {4, 2, 1, false, false, true},
    };
    // By the rows: kind 0 admits everyone. Kinds 3 and 4 with requirement 0 or -5 admit only
    // positive money. Requirement 1 with option 0 admits everyone. Option 1 with requirement 1 or
    // 2 admits only the member holding chips.
    for (const auto& c : cases) {
        salon.salonKind = c.kind;
        salon.requirement = c.requirement;
        salon.option = c.option;
        EXPECT_EQ(CSvcSalons::MayEnter(salon, poor), c.poor) << int(c.kind) << ' ' << c.requirement;
        EXPECT_EQ(CSvcSalons::MayEnter(salon, rich), c.rich) << int(c.kind) << ' ' << c.requirement;
        EXPECT_EQ(CSvcSalons::MayEnter(salon, chips), c.chips) << int(c.kind) << ' ' << c.requirement;
    }
    // Once closed, a kind-0 salon with no requirement refuses even the member every open case
    // admitted.
    salon.open = 0;
    salon.salonKind = 0;
    salon.requirement = 0;
    EXPECT_FALSE(CSvcSalons::MayEnter(salon, rich));
}
