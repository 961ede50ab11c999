/*
 * Drives the calculator's command-line parser with argument words split from one line. One full
 * score request has each of its fields checked. Then come tables of inputs that must be refused
 * with an error containing a given phrase, and finally the choice of usage text per command. Each
 * table row is parsed into a fresh request and error string, so a failure prints both the
 * arguments and the actual message. The tests reach the parser only through ParseCalcRequest and
 * CalcUsageFor and read back the request fields it filled.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CalcRequest.h"

namespace {

// Splits on runs of whitespace with no quoting; an empty line gives no words at all, which the
// parser reports as a missing command.
std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST(CalcRequest, ParsesAFullScoreRequest) {
    SCalcRequest r;
    std::string error;
    ASSERT_TRUE(ParseCalcRequest(Split("score 123m406p78s11z --pon 777z --win 9s --tsumo --seat-wind E "
                                       "--round-wind S --dora 3z --honba 2 --rule 3 --json"),
                                 &r, &error))
        << error;
    EXPECT_EQ(r.mode, SCalcRequest::MODE_SCORE);
    // Ten closed tiles: 123m, 406p (the 0 being a red five), 78s and 11z, which with the pon's
    // three and the winning 9s make fourteen.
    EXPECT_EQ(r.closed.size(), 10u);
    // The test fixes the tile codes: 9s is 29 here and the 3z dora indicator is 33.
    EXPECT_EQ(r.win, 29);
    ASSERT_EQ(r.melds.size(), 1u);
    EXPECT_EQ(r.melds[0].type, FUURO_PON);
    EXPECT_TRUE(r.tsumo);
    // Wind E is taken as seat wind 1 and S as round wind 2.
    EXPECT_EQ(r.seatWind, 1);
    EXPECT_EQ(r.roundWind, 2);
    EXPECT_EQ(r.dora, std::vector<int>{33});
    EXPECT_EQ(r.honba, 2);
    EXPECT_EQ(r.rule, 3);
    EXPECT_TRUE(r.json);
    EXPECT_TRUE(r.aka) << "a red five puts red fives in play";

    // The same request object is reused, so the parse must set the mode anew, here to waits for a
    // thirteen-tile closed hand.
    ASSERT_TRUE(ParseCalcRequest(Split("waits 1112345678999m"), &r, &error)) << error;
    EXPECT_EQ(r.mode, SCalcRequest::MODE_WAITS);
}

TEST(CalcRequest, RefusesBadInputNamingTheProblem) {
    // Each row pairs an argument line with a phrase the error must contain. For example, 1222z
    // plus the winning 2z is four 2z, and the dora and ura indicators 2z make six, so 2z is over
    // four. With a pon, 123m456p789s11z has 11 closed tiles where 10 are needed.
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"", "missing command"},
        {"add 123m", "unknown command"},
        {"score 123m456p789s1122z2 --win 2z", "without a suit"},
        {"score 123m456p789s1122x --win 2z", "unexpected character"},
        {"score 1111m456p789s122z --win 1m", "more than four of 1m"},
        {"score 123m456p789s1222z --win 2z --dora 2z --ura 2z --riichi", "more than four of 2z"},
        {"score 123m456p789s11z --win 1z --pon 222z", "needs 10"},
        {"score 123m456p789s1122z --win 2z --pon 223z", "not 3 of one kind"},
        {"score 123m456p789s1z --win 1z --chi 135m", "not a run"},
        {"score 123m456p789s1122z --win 2z --ippatsu", "--ippatsu needs"},
        {"score 123m456p789s1122z --win 2z --rinshan --tsumo", "--rinshan needs a kan"},
        {"score 123m456p789s1122z --win 2z --chankan --tsumo", "--chankan"},
        {"score 123m456p78s11z --win 9s --ankan 2222z --rinshan --tsumo --haitei", "exclude"},
        {"score 123m456p789s1122z --win 2z --riichi --double-riichi", "exclude"},
        {"score 123m456p789s1z --win 1z --pon 222z --riichi", "closed hand"},
        {"score 123m456p789s1z --win 1z --kakan 2222z --double-riichi", "closed hand"},
        {"score 123m456p789s1122z", "--win"},
        {"waits 123m456p789s1122z --win 2z", "no --win"},
        {"score 123m456p789s1122z --win 22z", "exactly one tile"},
        {"score 123m456p789s1122z --win 2z --seat-wind X", "E, S, W or N"},
        {"score 123m456p789s1122z --win 2z --rule 5", "0-4"},
        {"score 123m456p789s1122z --win 2z --honba", "needs a value"},
        {"score 123m456p789s1122z --win 2z --frobnicate", "unknown option"},
        {"score 123m406p789s1122z --win 0p", "more than one red five"},
        {"waits 123m456p789s1122z --riichi", "waits takes no --riichi"},
        {"waits 123m456p789s1122z --seat-wind E", "waits takes no --seat-wind"},
    };
    // A fresh request per row keeps fields set by an earlier row from deciding a later one.
    for (const auto& c : cases) {
        SCalcRequest r;
        std::string error;
        EXPECT_FALSE(ParseCalcRequest(Split(c.args), &r, &error)) << c.args;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args << " -> " << error;
    }
}

// Situations no game can have, each refused with a message naming the conflict.
TEST(CalcRequest, RefusesContradictorySituations) {
    // Rows follow the game's order of events: first-turn wins, ippatsu, riichi against open melds,
    // kan replacement draws and robbed kans. In the last group, the robbed kan accounts for three
    // 5s and the win for a fourth, so the 5s still in the closed hand is the one more reported. A
    // 1m dora indicator with a 1m chankan win counts the same way.
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        // the first turn: no discard, no call, a full wall, and the dealer discards first
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn --riichi", "--first-turn excludes riichi"},
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn --double-riichi",
         "--first-turn excludes riichi"},
        {"score 23m456p789s345s11p --win 1m --tsumo --first-turn --haitei", "--first-turn and --haitei"},
        {"score 23m456p789s345s11p --win 1m --first-turn --chankan", "--first-turn and --chankan"},
        {"score 23m456p789s345s11p --win 1m --first-turn --seat-wind E", "impossible for the dealer"},
        {"score 234m456p78s11p --win 9s --tsumo --first-turn --ankan 2222z", "no meld"},
        // ippatsu: riichi, then no call before the win
        {"score 23m456p789s345s11p --win 1m --ippatsu", "--ippatsu needs"},
        {"score 234m456p78s11p --win 9s --ankan 2222z --riichi --ippatsu --rinshan --tsumo",
         "--ippatsu and --rinshan"},
        {"score 23m456p789s345s11p --win 1m --riichi --ippatsu --chankan", "--ippatsu and --chankan"},
        {"score 234m456p78s11p --win 9s --ankan 2222z --double-riichi --ippatsu",
         "--double-riichi --ippatsu"},
        {"score 23m456p789s345s11p --win 1m --riichi --ippatsu --haitei", "--ippatsu and houtei"},
        {"score 23m456p789s345s11p --win 1m --double-riichi --ippatsu --haitei --tsumo", "--haitei"},
        // riichi needs a closed hand; a kan needs the replacement draw to be self-drawn
        {"score 234m456p78s11p --win 9s --kakan 2222z --riichi", "closed hand"},
        {"score 234m456p78s11p --win 9s --minkan 2222z --riichi", "closed hand"},
        {"score 23m456p789s345s11p --win 1m --riichi --double-riichi", "exclude each other"},
        {"score 234m456p78s11p --win 9s --ankan 2222z --rinshan", "add --tsumo"},
        {"score 23m456p789s345s11p --win 1m --rinshan --tsumo", "--rinshan needs a kan"},
        {"score 23m456p789s345s11p --win 1m --chankan --tsumo", "not with --tsumo"},
        {"score 234m456p78s11p --win 9s --ankan 2222z --rinshan --tsumo --haitei", "--haitei and --rinshan"},
        {"score 23m456p789s345s11p --win 1m --chankan --haitei", "--haitei and --chankan"},
        // the robbed kan holds the other three of the winning kind
        {"score 123m456p789s111p5s --win 5s --chankan", "holds the other three tiles of 5s, but 1 more"},
        {"score 23m456p789s345s11p --win 1m --chankan --dora 1m", "but 1 more"},
    };
    // Same checking loop as above: both the refusal and the phrase must hold.
    for (const auto& c : cases) {
        SCalcRequest r;
        std::string error;
        EXPECT_FALSE(ParseCalcRequest(Split(c.args), &r, &error)) << c.args;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args << " -> " << error;
    }
}

// A refused waits request shows the usage of waits, not of score; --help after a command too.
TEST(CalcRequest, UsageFitsTheCommand) {
    // A waits request gets only the waits usage and a score request only the score usage, while an
    // unknown command gets both.
    EXPECT_EQ(CalcUsageFor(Split("waits 123")).find("score"), std::string::npos);
    EXPECT_NE(CalcUsageFor(Split("waits 123")).find("usage: wbn-calc waits"), std::string::npos);
    EXPECT_NE(CalcUsageFor(Split("score 123")).find("usage: wbn-calc score"), std::string::npos);
    EXPECT_EQ(CalcUsageFor(Split("score 123")).find("wbn-calc waits"), std::string::npos);
    const std::string both = CalcUsageFor(Split("frobnicate"));
    EXPECT_NE(both.find("wbn-calc score"), std::string::npos);
    EXPECT_NE(both.find("wbn-calc waits"), std::string::npos);

    SCalcRequest r;
    std::string error;
    // --help after a command parses successfully and marks help for that command's mode alone; a
    // bare --help sets helpAll instead.
    ASSERT_TRUE(ParseCalcRequest(Split("waits --help"), &r, &error)) << error;
    EXPECT_TRUE(r.help);
    EXPECT_FALSE(r.helpAll);
    EXPECT_EQ(r.mode, SCalcRequest::MODE_WAITS);
    ASSERT_TRUE(ParseCalcRequest(Split("--help"), &r, &error)) << error;
    EXPECT_TRUE(r.helpAll);
}

}  // namespace
