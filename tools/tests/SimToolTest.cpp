#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Rule.h"
#include "SimChecker.h"
#include "SimRunner.h"

namespace {

// A table just dealt: the wall in kind order, each seat holding 13 of the first 52 tiles.
struct SDealtTable {
    std::array<SCha, MJ_SEAT_COUNT> cha{};
    CSimChecker::STable t;

    SDealtTable() {
        int i = 0;
        for (int kind : {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18,
                         19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36, 37}) {
            for (int n = 0; n < 4; ++n)
                t.wall.tiles[i++] = kind;
        }
        t.wall.nokori = 70;
        for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
            cha[s].cha = s + 1;
            cha[s].tehaiCount = 13;
            for (int k = 0; k < 13; ++k)
                cha[s].tehai[k] = t.wall.tiles[s * 13 + k];
            t.cha[s] = &cha[s];
            t.point[s] = 25000;
        }
        t.kyoku.tumoBan = 1;
        t.inHand = true;
    }
};

TEST(SimChecker, SoundTableHasNoProblems) {
    SDealtTable d;
    EXPECT_EQ(CSimChecker::CheckTiles(d.t), "");
    EXPECT_EQ(CSimChecker::CheckHandSizes(d.t), "");
    EXPECT_EQ(CSimChecker::CheckPoints(d.t), "");

    // Seat 1 draws W[52] and discards it; seat 2 pons it (the discard is marked called).
    d.t.wall.liveDrawn = 1;
    d.t.wall.nokori = 69;
    const int drawn = d.t.wall.tiles[52];
    d.cha[0].sute[0] = drawn;
    d.cha[0].suteFlag[0] = SUTE_NAKARE;
    d.cha[0].suteCount = 1;
    d.cha[1].fuuro[0] = {FUURO_PON, 1, 3, drawn, {drawn, d.cha[1].tehai[11], d.cha[1].tehai[12]}};
    d.cha[1].fuuroCount = 1;
    d.cha[1].tehaiCount = 11;
    d.t.kyoku.tumoBan = 2;
    // The pon's two tiles left the hand; the caller holds 11 and must discard one of them.
    EXPECT_EQ(CSimChecker::CheckTiles(d.t), "");
    d.cha[1].tehaiCount = 10;
    d.cha[1].tumo = d.cha[1].tehai[10];
    EXPECT_EQ(CSimChecker::CheckHandSizes(d.t), "");
}

TEST(SimChecker, FindsMisplacedTilesWrongHandSizesAndLostPoints) {
    {
        SDealtTable d;  // a tile in two places
        d.cha[2].tehai[0] = d.cha[3].tehai[0];
        EXPECT_NE(CSimChecker::CheckTiles(d.t), "");
    }
    {
        SDealtTable d;  // a called discard still counted in the pond
        d.t.wall.liveDrawn = 1;
        d.t.wall.nokori = 69;
        const int drawn = d.t.wall.tiles[52];
        d.cha[0].sute[0] = drawn;
        d.cha[0].suteCount = 1;
        d.cha[1].fuuro[0] = {FUURO_PON, 1, 3, drawn, {drawn, d.cha[1].tehai[11], d.cha[1].tehai[12]}};
        d.cha[1].fuuroCount = 1;
        d.cha[1].tehaiCount = 11;
        EXPECT_NE(CSimChecker::CheckTiles(d.t), "");
    }
    {
        SDealtTable d;  // a replacement tile drawn but still counted in the dead wall
        d.t.wall.rinshanDrawn = 0;
        d.cha[0].tumo = d.t.wall.tiles[134];
        EXPECT_NE(CSimChecker::CheckTiles(d.t), "");
        d.t.wall.rinshanDrawn = 1;
        d.t.wall.nokori = 69;
        EXPECT_EQ(CSimChecker::CheckTiles(d.t), "");
    }
    {
        SDealtTable d;  // 14 tiles off the turn, 12 on it
        d.cha[1].tumo = 5;
        EXPECT_NE(CSimChecker::CheckHandSizes(d.t), "");
        SDealtTable e;
        e.cha[0].tehaiCount = 12;
        EXPECT_NE(CSimChecker::CheckHandSizes(e.t), "");
    }
    {
        SDealtTable d;  // a riichi stick paid: points and stick balance; a stick lost does not
        d.t.point[0] = 24000;
        d.t.kyoku.kyoutaku = 1;
        EXPECT_EQ(CSimChecker::CheckPoints(d.t), "");
        d.t.kyoku.kyoutaku = 0;
        EXPECT_NE(CSimChecker::CheckPoints(d.t), "");
    }
}

// The mirror check compares whole records first; whatever differs is still named, and the
// fields no participant uses are still left out.
TEST(SimChecker, MirrorNamesWhatDiffers) {
    SDealtTable d;
    const SCha& server = d.cha[1];
    EXPECT_EQ(CSimChecker::CheckMirror(2, server, 25000, server, 25000), "");
    EXPECT_EQ(CSimChecker::CheckMirror(2, server, 25000, server, 24000),
              "seat 2: mirror differs in points (25000 / 24000)");
    struct SCase {
        const char* what;
        void (*change)(SCha&);
    } cases[] = {
        {"the hand", [](SCha& c) { c.tehai[12] = 37; }},
        {"the hand", [](SCha& c) { c.tumo = 5; }},
        {"the melds", [](SCha& c) { c.fuuro[3].from = 1; }},
        {"the discards", [](SCha& c) { c.suteFlag[29] = SUTE_NAKARE; }},
        {"riichi", [](SCha& c) { c.riiti = RIITI_RIITI; }},
        {"the waits", [](SCha& c) { c.mati[12] = 9; }},
        {"furiten", [](SCha& c) { c.furiten = 1; }},
        {"the closed-hand mark", [](SCha& c) { c.menzen = 1; }},
        {"the seat", [](SCha& c) { c.kaze = 3; }},
        {"the hand's result", [](SCha& c) { c.agari.move[3] = -1000; }},
    };
    for (const SCase& c : cases) {
        SCha mirror = server;
        c.change(mirror);
        EXPECT_EQ(CSimChecker::CheckMirror(2, server, 25000, mirror, 25000),
                  std::string("seat 2: mirror differs in ") + c.what);
    }
    SCha unused = server;
    unused.reserved[1] = 7;
    EXPECT_EQ(CSimChecker::CheckMirror(2, server, 25000, unused, 25000), "");
}

TEST(SimChecker, FinalPointsFollowTheRuleKind) {
    struct SCase {
        int ruleKind;
        bool sekiJunJuni;
        std::array<int32_t, 4> point;
        int sticks;
        std::array<int32_t, 4> expected;
    };
    const SCase cases[] = {
        // Return bonus 4 x 5000 and uma 20000/10000 to the order of places.
        {0, false, {10000, 40000, 20000, 30000}, 0, {-10000, 80000, 10000, 40000}},
        // Two leaders share the sticks, the bonus and the uma of places 1-2; the last two share 3-4.
        {0, false, {30000, 30000, 20000, 20000}, 1, {55500, 55500, 5000, 5000}},
        // Three share places 2-4: -20000 / 3 rounds down to -6700 each.
        {0, false, {17300, 17300, 17300, 48100}, 0, {10600, 10600, 10600, 88100}},
        // Ties ranked by seat.
        {0, true, {30000, 30000, 20000, 20000}, 0, {70000, 40000, 10000, 0}},
        // Competition: no uma, no bonus; two above 30000 after that: 22000 / 8000 / -8000 / -22000.
        {1, false, {45000, 35000, 25000, -5000}, 0, {67000, 43000, 17000, -27000}},
        // One above 30000: 30000 / -4000 / -8000 / -18000 (places 3-4 shared); the leader takes the
        // sticks first.
        {2, false, {29000, 41000, 25000, 25000}, 2, {25000, 73000, 12000, 12000}},
    };
    for (const SCase& c : cases) {
        SRule rule{};
        SetPredefinedRule(&rule, c.ruleKind, 0);
        rule.sekiJunJuni = c.sekiJunJuni;
        EXPECT_EQ(CSimChecker::ExpectFinalPoints(rule, c.point, c.sticks), c.expected)
            << "rule " << c.ruleKind;
    }
}

TEST(SimChecker, GameOverRules) {
    auto hand = [](int ruleKind, int bakaze, int kyoku, int winner, std::array<int32_t, 4> point) {
        CSimChecker::SHandEnd h;
        SetPredefinedRule(&h.rule, ruleKind, 0);
        h.kyoku.bakaze = bakaze;
        h.kyoku.kyoku = kyoku;
        h.kyoku.oya = kyoku;
        h.end.count = 1;
        for (int s = 0; s < 4; ++s)
            h.end.point[s] = point[s];
        h.end.result[0].cha = winner;
        h.end.result[0].yaku[0][0] = winner ? 1 : 0;
        return h;
    };
    // South 4, the dealer (seat 4) wins as sole leader: over for kinds 0, 3 and 4, not 1 and 2.
    for (int kind : {0, 3})
        EXPECT_TRUE(CSimChecker::ExpectGameOver(hand(kind, 2, 4, 4, {20000, 20000, 20000, 40000}))) << kind;
    EXPECT_TRUE(CSimChecker::ExpectGameOver(hand(4, 1, 4, 4, {20000, 20000, 20000, 40000})));
    for (int kind : {1, 2})
        EXPECT_FALSE(CSimChecker::ExpectGameOver(hand(kind, 2, 4, 4, {20000, 20000, 20000, 40000}))) << kind;
    // The dealer wins but does not lead: on; someone else wins: over.
    EXPECT_FALSE(CSimChecker::ExpectGameOver(hand(0, 2, 4, 4, {40000, 20000, 20000, 20000})));
    EXPECT_TRUE(CSimChecker::ExpectGameOver(hand(0, 2, 4, 1, {40000, 20000, 20000, 20000})));
    // East 4 of a two-round game goes on; below zero ends a game with tobi, exactly zero does not.
    EXPECT_FALSE(CSimChecker::ExpectGameOver(hand(0, 1, 4, 1, {40000, 20000, 20000, 20000})));
    EXPECT_TRUE(CSimChecker::ExpectGameOver(hand(3, 1, 2, 1, {60000, 20000, 20100, -100})));
    EXPECT_FALSE(CSimChecker::ExpectGameOver(hand(3, 1, 2, 1, {60000, 20000, 20000, 0})));
}

TEST(SimRunner, ParsesItsOptions) {
    SSimOptions o;
    std::string error;
    const char* good[] = {"--games", "20", "--rule", "all", "--seed", "99", "--threads", "2", "--json"};
    ASSERT_TRUE(ParseSimOptions(9, good, &o, &error)) << error;
    EXPECT_EQ(o.games, 20);
    EXPECT_EQ(o.ruleKind, -1);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.threads, 2);
    EXPECT_TRUE(o.json);
    for (const auto& bad : std::initializer_list<std::array<const char*, 2>>{{"--games", "0"},
                                                                             {"--rule", "5"},
                                                                             {"--seed", "-1"},
                                                                             {"--threads", "x"},
                                                                             {"--frobnicate", "1"}}) {
        EXPECT_FALSE(ParseSimOptions(2, bad.data(), &o, &error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
    const char* missing[] = {"--games"};
    EXPECT_FALSE(ParseSimOptions(1, missing, &o, &error));
    // One game by the seed a report named; it needs the game's rule kind.
    const char* replay[] = {"--rule", "4", "--game-seed", "12998709552160805226"};
    ASSERT_TRUE(ParseSimOptions(4, replay, &o, &error)) << error;
    EXPECT_TRUE(o.oneGame);
    EXPECT_EQ(o.gameSeed, 12998709552160805226ULL);
    EXPECT_EQ(o.games, 1);
    EXPECT_FALSE(ParseSimOptions(2, replay + 2, &o, &error));
}

// Every rule kind plays clean games, and the same seed gives the same games on one thread or
// two.
TEST(SimRunner, GamesAreCleanAndReproducible) {
    SSimOptions o;
    o.games = 10;
    o.ruleKind = -1;
    o.seed = 2026;
    const SSimResult one = RunSimulation(o);
    ASSERT_EQ(one.stats.violations, 0) << one.stats.firstViolation;
    EXPECT_EQ(one.stats.games, 10);
    EXPECT_GE(one.stats.hands, 10 * 4);

    o.threads = 2;
    const SSimResult two = RunSimulation(o);
    EXPECT_EQ(two.stats.hands, one.stats.hands);
    EXPECT_EQ(two.stats.ron, one.stats.ron);
    EXPECT_EQ(two.stats.tumo, one.stats.tumo);
    EXPECT_EQ(two.stats.ryuukyoku, one.stats.ryuukyoku);
    EXPECT_EQ(two.stats.yaku, one.stats.yaku);
    EXPECT_EQ(two.stats.abort, one.stats.abort);

    const std::string json = FormatSimJson(o, two);
    EXPECT_NE(json.find("\"games\": 10"), std::string::npos);
    EXPECT_NE(json.find("\"violations\": 0"), std::string::npos);
}

}  // namespace
