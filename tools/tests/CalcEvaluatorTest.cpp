#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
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

// The rest of the yaku list, one hand each (non-dealer, East round, ron unless said).
TEST(CalcEvaluator, EveryOtherYaku) {
    const struct {
        const char* args;
        int yaku;
        int han, fu, point, pointKo;
    } cases[] = {
        {"score 223344s888s66z66s --win 6z", YAKU_RYUUIISOU, 0, 0, 32000, 0},
        {"score 555z666z77z123m99p --win 7z", YAKU_DAISANGEN, 0, 0, 32000, 0},
        {"score 111z222z333z44z11m --win 4z", YAKU_DAISUUSII, 0, 0, 32000, 0},
        {"score 111z222z333z4z123m --win 4z", YAKU_SYOUSUUSII, 0, 0, 32000, 0},
        {"score 1m --win 1m --ankan 1111z --ankan 2222z --ankan 3333z --minkan 5555p --tsumo", YAKU_SUUKANTU,
         0, 0, 16000, 8000},
        {"score 111z222z555z66z77z --win 7z", YAKU_TUUIISOU, 0, 0, 32000, 0},
        {"score 111m999m111p99p99s --win 9s", YAKU_TINROUTOU, 0, 0, 32000, 0},
        {"score 222m444p666s88s55z --win 5z --tsumo", YAKU_SUUANKOU, 0, 0, 16000, 8000},
        {"score 1112345678999m --win 5m", YAKU_TYUUREN_JUNSEI, 0, 0, 32000, 0},
        {"score 1112345678899m --win 9m", YAKU_TYUURENPOUTOU, 0, 0, 32000, 0},
        {"score 119m19p19s123456z --win 7z", YAKU_KOKUSI, 0, 0, 32000, 0},
        // small three dragons 2, white 1, green 1: 4 han 50 fu is a mangan
        {"score 555z666z77z123m45p --win 6p", YAKU_SYOUSANGEN, 4, 50, 8000, 0},
        // three concealed triplets, all terminals and honours, all triplets, East: 7 han
        {"score 111m999p111s99s11z --win 1z", YAKU_HONROUTOU, 7, 60, 12000, 0},
        // triple triplets and all simples: 3 han 40 fu
        {"score 222m222p22s456m77p --win 2s", YAKU_SANSYOKUDOUKOU, 3, 40, 5200, 0},
        // three kans and East: 90 fu makes 3 han a mangan
        {"score 123m5p --win 5p --ankan 1111z --minkan 9999s --ankan 3333p", YAKU_SANKANTU, 3, 90, 8000, 0},
        {"score 1112345556789m --win 9m", YAKU_TINIISOU, 6, 50, 12000, 0},
        {"score 2345678m999m --win 1m --chi 123m", YAKU_TINIISOU_KUI, 6, 30, 12000, 0},
        {"score 223344m556677p8s --win 8s", YAKU_RYANPEIKOU, 4, 40, 8000, 0},
        // read as a two-sided wait: pinfu and junchan, 7700 rounded up
        {"score 123m789m123p789s9s --win 9s", YAKU_JUNTYAN, 4, 30, 8000, 0},
        {"score 123m789p11z99s --win 9s --pon 777z", YAKU_TYANTA_KUI, 2, 30, 2000, 0},
        {"score 123m123p123s456m9p --win 9p", YAKU_SANSYOKU, 2, 40, 2600, 0},
        {"score 112233m456p78s99s --win 9s", YAKU_IIPEIKOU, 2, 30, 2000, 0},
        {"score 234m456p789s33z11m --win 3z --seat-wind W", YAKU_SYA, 1, 40, 1300, 0},
        {"score 234m456p789s22z11m --win 2z --round-wind S", YAKU_DABUNAN, 2, 40, 2600, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        SAgariInf a;
        std::string error;
        ASSERT_TRUE(CCalcEvaluator::Score(Request(c.args), &a, &error)) << error;
        EXPECT_TRUE(HasYaku(a, c.yaku));
        EXPECT_EQ(a.han, c.han);
        EXPECT_EQ(a.fu, c.fu);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.pointKo, c.pointKo);
    }
}

// Situations as a game plays them, scored by hand. Seat S (seat 2) unless E (the dealer, seat 1);
// East round. A ron is paid by the player opposite (seat 4, or 3 for the dealer), on the first
// turn by the player before (seat 1), on a robbed kan by its declarer (opposite). Base hands:
//   234m456p67s88s + 5s with a kan of 2p: all simples, 2222p is 8 fu open or added, 16 concealed
//   23m456p789s345s11p + 1m or 4m: closed, pinfu (30 fu ron, 20 fu self-drawn)
TEST(CalcEvaluator, SituationsPlayedInAGamesOrder) {
    using Yaku = std::vector<std::pair<int, int>>;
    const struct {
        const char* args;
        Yaku yaku;
        int han, fu, point, pointKo, payer;
    } cases[] = {
        // added kans, alone and beside every other meld kind
        // 20 + 8 = 28 -> 30 fu; 1 han 30 fu is 1000
        {"score 234m456p67s88s --win 5s --kakan 2222p", {{YAKU_TANYAO, 1}}, 1, 30, 1000, 0, 4},
        // 20 + 2 self-drawn + 8 = 30 fu; dealer 1500 self-drawn is 500 all
        {"score 234m456p67s88s --win 5s --kakan 2222p --tsumo --seat-wind E",
         {{YAKU_TANYAO, 1}},
         1,
         30,
         500,
         0,
         0},
        // 20 + 2 single wait + pon 2 + open kan 8 + added kan 8 = 40 fu: 1300
        {"score 5p --win 5p --chi 234m --pon 666s --minkan 7777p --kakan 3333s",
         {{YAKU_TANYAO, 1}},
         1,
         40,
         1300,
         0,
         4},
        // 20 + 2 + 2 single wait + concealed kan 16 + added kan 8 = 48 -> 50 fu: 1600 = 800 / 400
        {"score 234m456p8s --win 8s --ankan 6666s --kakan 3333s --tsumo",
         {{YAKU_TANYAO, 1}},
         1,
         50,
         800,
         400,
         0},
        // rinshan after each kan kind: 20 + 2 + 8 = 30 fu, 2 han: 2000 = 1000 / 500, dealer 2900 = 1000 all
        {"score 234m456p67s88s --win 5s --minkan 2222p --rinshan --tsumo",
         {{YAKU_RINSYAN, 1}, {YAKU_TANYAO, 1}},
         2,
         30,
         1000,
         500,
         0},
        {"score 234m456p67s88s --win 5s --kakan 2222p --rinshan --tsumo --seat-wind E",
         {{YAKU_RINSYAN, 1}, {YAKU_TANYAO, 1}},
         2,
         30,
         1000,
         0,
         0},
        // closed: 20 + 2 + 16 = 38 -> 40 fu, 3 han: 5200 = 2600 / 1300
        {"score 234m456p67s88s --win 5s --ankan 2222p --rinshan --tsumo",
         {{YAKU_RINSYAN, 1}, {YAKU_TUMO, 1}, {YAKU_TANYAO, 1}},
         3,
         40,
         2600,
         1300,
         0},
        // riichi with a concealed kan: 30 + 16 = 46 -> 50 fu; 2 han 3200, 3 han 6400
        {"score 234m456p67s88s --win 5s --ankan 2222p --riichi",
         {{YAKU_RIITI, 1}, {YAKU_TANYAO, 1}},
         2,
         50,
         3200,
         0,
         4},
        {"score 234m456p67s88s --win 5s --ankan 2222p --riichi --ippatsu",
         {{YAKU_RIITI, 1}, {YAKU_IPPATU, 1}, {YAKU_TANYAO, 1}},
         3,
         50,
         6400,
         0,
         4},
        // the kan after the riichi: rinshan, no ippatsu; 4 han 40 fu is a dealer mangan, 4000 all
        {"score 234m456p67s88s --win 5s --ankan 2222p --riichi --rinshan --tsumo --seat-wind E",
         {{YAKU_RIITI, 1}, {YAKU_RINSYAN, 1}, {YAKU_TUMO, 1}, {YAKU_TANYAO, 1}},
         4,
         40,
         4000,
         0,
         0},
        // double riichi keeps its 2 han with a concealed kan declared after it
        {"score 234m456p67s88s --win 5s --ankan 2222p --double-riichi",
         {{YAKU_DABURII, 2}, {YAKU_TANYAO, 1}},
         3,
         50,
         6400,
         0,
         4},
        {"score 234m456p67s88s --win 5s --ankan 2222p --double-riichi --rinshan --tsumo",
         {{YAKU_DABURII, 2}, {YAKU_RINSYAN, 1}, {YAKU_TUMO, 1}, {YAKU_TANYAO, 1}},
         5,
         40,
         4000,
         2000,
         0},
        // 1111m changes the riichi wait (1m 4m 5z against 1m 4m), so it is made before the riichi:
        // 30 + 32 terminal concealed kan + 2 dragon pair = 64 -> 70 fu, 1 han: 2240 -> 2300
        {"score 23m456p789s55z --win 4m --ankan 1111m --riichi", {{YAKU_RIITI, 1}}, 1, 70, 2300, 0, 4},
        // ...and 2222s, which keeps it, gives the replacement draw: 20 + 2 + 32 + 16 + 2 = 72 -> 80 fu,
        // 3 han: mangan 4000 / 2000
        {"score 23m456p55z --win 4m --ankan 1111m --ankan 2222s --riichi --rinshan --tsumo",
         {{YAKU_RIITI, 1}, {YAKU_RINSYAN, 1}, {YAKU_TUMO, 1}},
         3,
         80,
         4000,
         2000,
         0},
        // ippatsu only when asked for
        {"score 23m456p789s345s11p --win 1m --riichi", {{YAKU_RIITI, 1}, {YAKU_PINFU, 1}}, 2, 30, 2000, 0, 4},
        // dealer 3 han 30 fu: 5760 -> 5800
        {"score 23m456p789s345s11p --win 4m --riichi --ippatsu --seat-wind E",
         {{YAKU_RIITI, 1}, {YAKU_IPPATU, 1}, {YAKU_PINFU, 1}},
         3,
         30,
         5800,
         0,
         3},
        {"score 23m456p789s345s11p --win 1m --double-riichi --ippatsu --tsumo --seat-wind E",
         {{YAKU_DABURII, 2}, {YAKU_IPPATU, 1}, {YAKU_TUMO, 1}, {YAKU_PINFU, 1}},
         5,
         20,
         4000,
         0,
         0},
        // the last tile; 4 han 20 fu: 5120 -> 5200 = 2600 / 1300
        {"score 23m456p789s345s11p --win 1m --riichi --tsumo --haitei",
         {{YAKU_RIITI, 1}, {YAKU_TUMO, 1}, {YAKU_HAITEI, 1}, {YAKU_PINFU, 1}},
         4,
         20,
         2600,
         1300,
         0},
        {"score 23m456p789s345s11p --win 1m --riichi --ippatsu --tsumo --haitei",
         {{YAKU_RIITI, 1}, {YAKU_IPPATU, 1}, {YAKU_TUMO, 1}, {YAKU_HAITEI, 1}, {YAKU_PINFU, 1}},
         5,
         20,
         4000,
         2000,
         0},
        {"score 23m456p789s345s11p --win 1m --riichi --haitei --seat-wind E",
         {{YAKU_RIITI, 1}, {YAKU_HOUTEI, 1}, {YAKU_PINFU, 1}},
         3,
         30,
         5800,
         0,
         3},
        {"score 234m456p67s88s --win 5s --minkan 2222p --tsumo --haitei",
         {{YAKU_HAITEI, 1}, {YAKU_TANYAO, 1}},
         2,
         30,
         1000,
         500,
         0},
        // open ron without fu: 20 -> 30; dealer 2 han 30 fu: 2880 -> 2900
        {"score 234m456p67s88s --win 5s --chi 345p --haitei --seat-wind E",
         {{YAKU_HOUTEI, 1}, {YAKU_TANYAO, 1}},
         2,
         30,
         2900,
         0,
         3},
        // robbing a kan
        {"score 23m456p789s345s11p --win 1m --chankan --riichi --seat-wind E",
         {{YAKU_RIITI, 1}, {YAKU_TYANKAN, 1}, {YAKU_PINFU, 1}},
         3,
         30,
         5800,
         0,
         3},
        {"score 234m456p67s88s --win 5s --kakan 2222p --chankan",
         {{YAKU_TYANKAN, 1}, {YAKU_TANYAO, 1}},
         2,
         30,
         2000,
         0,
         4},
        // first turn: these rules have no blessing of man, so a ron scores plain
        {"score 23m456p789s345s11p --win 1m --first-turn", {{YAKU_PINFU, 1}}, 1, 30, 1000, 0, 1},
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn --seat-wind E",
         {{YAKU_TENHOU, 0}},
         0,
         0,
         16000,
         0,
         0},
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn", {{YAKU_TIIHOU, 0}}, 0, 0, 16000, 8000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        SAgariInf a;
        std::string error;
        if (!CCalcEvaluator::Score(Request(c.args), &a, &error)) {
            ADD_FAILURE() << error;
            continue;
        }
        Yaku got;
        for (int i = 0; i < MJ_YAKU_MAX && a.yaku[i][0]; ++i)
            got.emplace_back(a.yaku[i][0], a.yaku[i][1]);
        Yaku want = c.yaku;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(a.han, c.han);
        EXPECT_EQ(a.fu, c.fu);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(a.pointKo, c.pointKo);
        EXPECT_EQ(a.furikomi, c.payer);
    }
}

// A concealed kan that changes the riichi wait cannot follow the riichi; where the situation
// needs it to (double riichi, the winning replacement draw) the request is refused.
TEST(CalcEvaluator, KanThatChangesTheWaitCannotFollowTheRiichi) {
    for (const char* args : {"score 23m456p789s55z --win 4m --ankan 1111m --double-riichi",
                             "score 23m456p789s55z --win 4m --ankan 1111m --riichi --rinshan --tsumo"}) {
        SCOPED_TRACE(args);
        SAgariInf a;
        std::string error;
        EXPECT_FALSE(CCalcEvaluator::Score(Request(args), &a, &error));
        EXPECT_NE(error.find("--ankan 1111m changes the wait"), std::string::npos) << error;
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
    // added kans count as four of their kind, alone and beside the other melds
    EXPECT_EQ(CCalcEvaluator::Waits(Request("waits 234m456p67s88s --kakan 2222p")),
              (std::vector<int>{25, 28}));
    EXPECT_EQ(CCalcEvaluator::Waits(Request("waits 5p --chi 234m --pon 666s --minkan 7777p --kakan 3333s")),
              std::vector<int>{15});
}

}  // namespace
