/*
 * Checks the mpsz tile notation in both directions: text parsed into tile codes, codes written
 * back to text, single-tile parsing, and the refusal of malformed text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pai.h"
#include "PaiNotation.h"

namespace {

TEST(PaiNotation, ParsesEverySuitAndRedFives) {
    std::vector<int> codes;
    std::string error;
    ASSERT_TRUE(MJ_ParseMpsz("19m0p55s1234567z", &codes, &error)) << error;
    // m maps to 1-9, p to 11-19, s to 21-29 and z to 31-37. A 0 becomes that suit's five with
    // MJ_PAI_AKA set, so 0p gives 15 | MJ_PAI_AKA.
    const std::vector<int> expected = {1, 9, 15 | MJ_PAI_AKA, 25, 25, 31, 32, 33, 34, 35, 36, 37};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(MJ_ToMpsz(codes.data(), static_cast<int>(codes.size())), "19m0p55s1234567z");
    EXPECT_EQ(MJ_ParseMpszTile("0s"), 25 | MJ_PAI_AKA);
    // Text holding two tiles is not a single tile and reads as 0.
    EXPECT_EQ(MJ_ParseMpszTile("12m"), 0);
}

TEST(PaiNotation, RefusesMalformedTextWithAReason) {
    const char* bad[] = {"123", "m", "12x", "8z", "0z", "1m2", "1m m", "１m"};
    for (const char* text : bad) {
        // The 99 is a sentinel that shows a failed parse leaves the output vector as it was.
        std::vector<int> codes = {99};
        std::string error;
        EXPECT_FALSE(MJ_ParseMpsz(text, &codes, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(codes, std::vector<int>{99}) << "output untouched on failure";
    }
    std::vector<int> none;
    // Empty text parses to no tiles, and the error pointer may be null.
    EXPECT_TRUE(MJ_ParseMpsz("", &none, nullptr));
    EXPECT_TRUE(none.empty());
}

}  // namespace
