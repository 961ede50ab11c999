#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CalcEvaluator.h"
#include "CalcRequest.h"
#include "Yaku.h"

namespace {

SCalcRequest Request(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    SCalcRequest r;
    std::string error;
    EXPECT_TRUE(ParseCalcRequest(words, &r, &error)) << line << ": " << error;
    return r;
}

bool HasYaku(const SAgariInf& a, int id) {
    for (int i = 0; i < MJ_YAKU_MAX && a.yaku[i][0]; ++i) {
        if (a.yaku[i][0] == id) return true;
    }
    return false;
}

// Hands scored by hand. The situation flags go through the real player control (calls, riichi,
// kan replacement draws, the last tile), so each row also proves that the tool plays them right.
TEST(CalcEvaluator, ScoresHandsCheckedByHand) {
    const struct {
        const char* args;
        int han, fu, mangan, point, pointKo;
        int mustHave;
    } cases[] = {
        // riichi, ippatsu, pinfu: 3 han 30 fu, non-dealer ron
        {"score 23m456p789s345s11p --win 1m --riichi --ippatsu", 3, 30, 0, 3900, 0, YAKU_IPPATU},
        // open all simples: 1 han 30 fu
        {"score 234m456p67s88s --win 5s --chi 345p", 1, 30, 0, 1000, 0, YAKU_TANYAO},
        // dealer tsumo: all triplets, three concealed triplets, red dragon = mangan, 4000 all
        {"score 222m555p88s99s --win 9s --pon 777z --tsumo --seat-wind E", 5, 50, 1, 4000, 0, YAKU_SANANKOU},
        // seven pairs: 2 han 25 fu
        {"score 1133m5577p2299s1z --win 1z", 2, 25, 0, 1600, 0, YAKU_TIITOITU},
        // thirteen orphans on all thirteen, one yakuman when double yakuman is off
        {"score 19m19p19s1234567z --win 1m", 0, 0, 5, 32000, 0, YAKU_KOKUSI_13MEN},
        // after a concealed kan of East: rinshan, tsumo, round wind; 60 fu rounds up to mangan
        {"score 234m456p78s55z --win 9s --ankan 1111z --rinshan --tsumo", 3, 60, 1, 4000, 2000, YAKU_RINSYAN},
        {"score 23m456p789s345s11p --win 1m --chankan", 2, 30, 0, 2000, 0, YAKU_TYANKAN},
        // last tile: pinfu tsumo is 20 fu
        {"score 23m456p789s345s11p --win 1m --tsumo --haitei", 3, 20, 0, 1300, 700, YAKU_HAITEI},
        {"score 23m456p789s345s11p --win 1m --haitei", 2, 30, 0, 2000, 0, YAKU_HOUTEI},
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn --seat-wind E", 0, 0, 5, 16000, 0,
         YAKU_TENHOU},
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn", 0, 0, 5, 16000, 8000, YAKU_TIIHOU},
        {"score 23m456p789s345s11p --win 1m --double-riichi", 3, 30, 0, 3900, 0, YAKU_DABURII},
        // open half flush, open straight, South as seat wind: 4 han 30 fu, rounded up to mangan...
        {"score 123456789m1z --win 1z --pon 222z", 4, 30, 1, 8000, 0, YAKU_ITTUU_KUI},
        // ...but not under the competition rules
        {"score 123456789m1z --win 1z --pon 222z --rule 1", 4, 30, 0, 7700, 0, YAKU_HONIISOU_KUI},
        // indicator 9p makes the 1p pair two dora; ura 9s points at nothing held
        {"score 23m456p789s345s11p --win 1m --riichi --dora 9p --ura 9s", 4, 30, 1, 8000, 0, YAKU_DORA},
        {"score 23m406p789s345s11p --win 1m", 2, 30, 0, 2000, 0, YAKU_AKA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        SAgariInf a;
        std::string error;
        ASSERT_TRUE(CCalcEvaluator::Score(Request(c.args), &a, &error)) << error;
        EXPECT_EQ(a.han, c.han);
        EXPECT_EQ(a.fu, c.fu);
        EXPECT_EQ(a.mangan, c.mangan);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.pointKo, c.pointKo);
        EXPECT_TRUE(HasYaku(a, c.mustHave));
    }
}

TEST(CalcEvaluator, InvalidWinsAreChombo) {
    SAgariInf a;
    std::string error;
    // 5m does not complete the hand
    ASSERT_TRUE(CCalcEvaluator::Score(Request("score 23m456p789s345s11p --win 5m --riichi"), &a, &error));
    EXPECT_EQ(a.yaku[0][0], YAKU_CHONBO_YAKUNASI);
    EXPECT_LT(a.point, 0);
    // complete but without a yaku: an open hand with only a plain run pattern
    ASSERT_TRUE(CCalcEvaluator::Score(Request("score 23m456p789s11p --win 1m --chi 345s"), &a, &error));
    EXPECT_EQ(a.yaku[0][0], YAKU_CHONBO_YAKUNASI);
}

TEST(CalcEvaluator, RiichiNeedsAReadyHand) {
    SAgariInf a;
    std::string error;
    EXPECT_FALSE(CCalcEvaluator::Score(Request("score 19m456p789s345s11p --win 5m --riichi"), &a, &error));
    EXPECT_NE(error.find("ready"), std::string::npos) << error;
}

TEST(CalcEvaluator, Waits) {
    EXPECT_EQ(CCalcEvaluator::Waits(Request("waits 1112345678999m")),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(CCalcEvaluator::Waits(Request("waits 19m19p19s1234567z")).size(), 13u);
    // the fourth 5p is in a meld: 5p is no wait
    EXPECT_EQ(CCalcEvaluator::Waits(Request("waits 123m5p --pon 222z --pon 555p --chi 678m")),
              std::vector<int>{});
    EXPECT_TRUE(CCalcEvaluator::Waits(Request("waits 1357m2468p1357s7z")).empty());
}

}  // namespace
