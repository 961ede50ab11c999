/*
 * Checks the calculator's output for a hand-built win record. The record holds riichi 1 han and
 * dora 3, for 4 han 30 fu, mangan, with an 8000 ron moving points from seat 2 to seat 1. It must
 * render as one exact JSON line, and as text naming the han, the fu and the ron payment. Result
 * kinds and wait lists must also render as the expected words and tile names.
 */
#include <gtest/gtest.h>

#include <string>

#include "CalcOutput.h"
#include "Yaku.h"

namespace {

TEST(CalcOutput, JsonFollowsTheResultRecord) {
    SAgariInf a{};
    a.cha = 2;
    a.fu = 30;
    a.han = 4;
    a.yaku[0][0] = YAKU_RIITI;
    a.yaku[0][1] = 1;
    a.yaku[1][0] = YAKU_DORA;
    a.yaku[1][1] = 3;
    a.mangan = 1;
    a.furikomi = 3;
    a.point = 8000;
    a.move[1] = 8000;
    a.move[2] = -8000;
    EXPECT_EQ(FormatScoreJson(a),
              "{\"kind\": \"win\", \"yaku\": [{\"id\": 13, \"name\": \"立直\", \"han\": 1}, "
              "{\"id\": 55, \"name\": \"ドラ\", \"han\": 3}], \"han\": 4, \"fu\": 30, \"mangan\": 1, "
              "\"point\": 8000, \"pointKo\": 0, \"furikomi\": 3, \"move\": [0, 8000, -8000, 0]}\n");
    const std::string text = FormatScoreText(a, false, false);
    EXPECT_NE(text.find("4 han 30 fu (満貫)"), std::string::npos) << text;
    EXPECT_NE(text.find("ron 8000"), std::string::npos) << text;
}

TEST(CalcOutput, KindsAndWaits) {
    SAgariInf a{};
    EXPECT_STREQ(CalcResultKind(a), "none");
    a.yaku[0][0] = YAKU_CHONBO_FURITEN;
    EXPECT_STREQ(CalcResultKind(a), "chombo");
    a.yaku[0][0] = YAKU_KYUUSYUKYUUHAI;
    EXPECT_STREQ(CalcResultKind(a), "abort");
    // Tile numbers turn into names as 1 → 1m, 4 → 4m, 35 → 5z (and below 11 → 1p); an empty list
    // reads as not tenpai.
    EXPECT_EQ(FormatWaitsJson({1, 4, 35}), "{\"tenpai\": true, \"waits\": [\"1m\", \"4m\", \"5z\"]}\n");
    EXPECT_EQ(FormatWaitsJson({}), "{\"tenpai\": false, \"waits\": []}\n");
    EXPECT_EQ(FormatWaitsText({11, 14}), "Tenpai, waiting on: 1p 4p\n");
}

}  // namespace
