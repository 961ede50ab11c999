#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "MahjongAI.h"
#include "ServerTable.h"
#include "ZELTGM_ServerCtrl.h"

using namespace srvtest;

namespace {

// Hands that wait (no honours) and hands that are far from waiting (all seven honours), one of
// each per seat, chosen so that any mix of them fits into one set of tiles.
const std::array<std::string, 4> kTenpai = {"123m456m789m11p99p", "123s456s789s22p88p", "123m789m456s33p77p",
                                            "456m123s789s44p66p"};
const std::array<std::string, 4> kNoten = {"159m159s1234567z", "258m258s1234567z", "369m369s1234567z",
                                           "147p369p1234567z"};

// A wall whose hands wait exactly at the seats in `tenpai`.
SWallPlan Hands(int oya, std::set<int> tenpai) {
    SWallPlan plan;
    plan.oya = oya;
    for (int s = 1; s <= 4; ++s)
        plan.hands[s - 1] = tenpai.count(s) ? kTenpai[s - 1] : kNoten[s - 1];
    return plan;
}

// A yakuman of `unit` with a responsible player, paid as the winner's client reports it: by ron
// on `discarder`'s tile the responsible player and the discarder pay half each; self-drawn
// (discarder 0) the responsible player pays it all and is the one named as having dealt in.
SAgariInf Pao(int winner, int responsible, int discarder, int unit) {
    SAgariInf a{};
    a.cha = winner;
    a.mangan = MANGAN_YAKUMAN;
    a.yaku[0][0] = YAKU_DAISANGEN;
    a.move[winner - 1] = unit;
    if (discarder != 0) {
        a.furikomi = discarder;
        a.point = unit;
        a.move[responsible - 1] -= unit / 2;
        a.move[discarder - 1] -= unit / 2;
    } else {
        a.furikomi = responsible;
        a.point = unit == 48000 ? unit / 3 : unit / 2 + unit / 4;
        a.move[responsible - 1] -= unit;
    }
    return a;
}

std::array<int, 4> Points(const SMjStageEnd& end) {
    return {end.point[0], end.point[1], end.point[2], end.point[3]};
}

std::array<int, 4> Points(const SMjGameEnd& end) {
    return {end.point[0], end.point[1], end.point[2], end.point[3]};
}

}  // namespace

// ---- game and hand start -------------------------------------------------------------------------

TEST(MahjongServer, GameStartTakesTheRuleRecordAndDrawsTheSeats) {
    CServerTable t(1);
    t.rule.openRiiti = 1;
    const SMjGameStart start = t.StartGame();
    EXPECT_EQ(start.rule.startPoint, 30000);
    EXPECT_EQ(start.rule.juniten, 1);
    EXPECT_EQ(start.rule.openRiiti, 1);
    EXPECT_EQ(start.kyoku.kitya, 1);
    std::set<int> entries(start.kyoku.entry, start.kyoku.entry + 4);
    EXPECT_EQ(entries, (std::set<int>{1, 2, 3, 4}));
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(start.kyoku.point[s - 1], 30000);
        EXPECT_EQ(t.server.GetPlayerCtrl(start.kyoku.entry[s - 1])->GetCha(), s);
    }
    EXPECT_EQ(t.server.GetPlayerCtrl(0), nullptr);
    EXPECT_EQ(t.server.GameStatus(), 0);

    // Start data shorter than a rule record leaves the defaults.
    CMahjongServer plain;
    CCmnData out;
    plain.OnGameStart(&out, &t.rule, 175);
    SMjGameStart defaults{};
    ASSERT_TRUE(MJ_DecodeGameStart(out.Data(0), out.Size(), &defaults));
    EXPECT_EQ(defaults.rule.startPoint, 25000);
    EXPECT_EQ(defaults.rule.juniten, 0);
}

TEST(MahjongServer, DealsTheWallInTheFixedLayoutForEveryDealer) {
    CServerTable t;
    t.StartGame();
    std::mt19937 gen(5);
    for (int hand = 1; hand <= 2; ++hand) {
        CHaiset full;
        std::array<int, 136> w{};
        std::copy(full.GetWallTiles(), full.GetWallTiles() + 136, w.begin());
        std::shuffle(w.begin(), w.end(), gen);
        ASSERT_TRUE(t.server.SetNextWall(w.data()));
        t.server.OnStageStart(&t.out);
        SMjStageStart start{};
        ASSERT_TRUE(MJ_DecodeStageStart(t.out.Data(0), t.out.Size(), &start));
        const int oya = hand;  // the first hand's non-dealer win passes the deal to seat 2
        ASSERT_EQ(start.kyoku.oya, oya);
        for (int s = 1; s <= 4; ++s) {
            const int k = (s - oya + 4) % 4;
            std::vector<int> expect;
            for (int round = 0; round < 3; ++round)
                for (int j = 0; j < 4; ++j)
                    expect.push_back(w[round * 16 + k * 4 + j]);
            expect.push_back(w[48 + k]);
            EXPECT_EQ(std::vector<int>(start.hands[s - 1].begin(), start.hands[s - 1].end()), expect) << s;
        }
        EXPECT_EQ(start.dora.nokori, 70);
        EXPECT_EQ(start.dora.doraCount, 1);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(start.dora.dora[i], w[130 - 2 * i]);
            EXPECT_EQ(start.dora.ura[i], w[131 - 2 * i]);
        }
        EXPECT_GE(start.kyoku.sai[0], 1);
        EXPECT_LE(start.kyoku.sai[0], 6);
        EXPECT_EQ(start.kyoku.tumoBan, 0);

        // The wall-and-hands log holds this wall as bytes after the earlier ones.
        const CCmnData& log = t.server.GetHaifuLog();
        ASSERT_EQ(log.Size(), 136 * hand);
        for (int i = 0; i < 136; ++i)
            EXPECT_EQ(log.Data(0)[136 * (hand - 1) + i], w[i] & 0xFF);

        CCmnBuffer none(4);
        ASSERT_FALSE(t.server.OnFirstCommand(&t.outEntry, &t.out, &none));
        t.ended = false;
        const SMjTumo first = t.Drawn();
        EXPECT_EQ(first.seat, oya);
        EXPECT_EQ(first.tile, w[52]);
        EXPECT_EQ(first.dora.nokori, 69);
        EXPECT_EQ(t.outEntry, 0);
        if (hand == 1) {
            t.Step();
            t.Step({{2, Win(Ron(2, 1, 1000))}});
            ASSERT_TRUE(t.Step());
            t.EndHand();
        }
    }
    std::array<int, 136> broken{};
    EXPECT_FALSE(t.server.SetNextWall(broken.data()));
}

TEST(MahjongServer, SameSeedSameGameAndFourDifferentComputerCharacters) {
    auto run = [](uint32_t seed) {
        CMahjongServer server;
        server.SetSeed(seed);
        SRule rule{};
        SetPredefinedRule(&rule, 3, 0);
        CCmnData a, b;
        server.OnGameStart(&a, &rule, sizeof rule);
        server.OnStageStart(&b);
        a.Add(&b);
        return std::vector<uint8_t>(a.Data(0), a.Data(0) + a.Size());
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));

    CMahjongServer server;
    server.SetSeed(9);
    std::set<int> characters;
    for (int entry = 1; entry <= 4; ++entry) {
        std::unique_ptr<CZELTGM_BaseAI> ai(server.GenerateAI(entry));
        auto* mj = dynamic_cast<CMahjongAI*>(ai.get());
        ASSERT_NE(mj, nullptr);
        EXPECT_GE(mj->GetCharacter(), 1);
        EXPECT_LE(mj->GetCharacter(), 8);
        characters.insert(mj->GetCharacter());
    }
    EXPECT_EQ(characters.size(), 4u);
}

// ---- steps of play -------------------------------------------------------------------------------

// Seat 1 discards 3p: seat 2 can chi it (1p 2p), seat 3 pon it (3p 3p), seat 4 asks to win.
TEST(MahjongServer, CallPriorityWinThenPonThenChi) {
    SWallPlan plan;
    plan.hands = {"159m159s1234567z", "12p258m258s24567z", "33p369m369s12345z", "147p369p1234567z"};
    plan.draws[0] = "3p";
    const int p3 = T("3p");
    const SMjAnswer chi = Chi(2, 1, p3, T("1p"), T("2p"));
    const SMjAnswer pon = Pon(3, 1, p3, p3, p3);
    const SMjAnswer ron = Win(Ron(4, 1, 1000));
    struct Case {
        Answers answers;
        int seat;
        int cmd;
        std::vector<int> others;  // seats of the other requests, in seat order
    };
    const std::vector<Case> cases = {
        {{{2, chi}, {3, pon}, {4, ron}}, 4, CMD_AGARI, {2, 3}},
        {{{2, chi}, {3, pon}}, 3, CMD_PON, {2}},
        {{{2, chi}}, 2, CMD_CHIE, {}},
        {{{3, pon}, {4, ron}}, 4, CMD_AGARI, {3}},
    };
    for (const Case& c : cases) {
        CServerTable t;
        t.StartGame();
        t.StartHand(&plan);
        t.Step();
        ASSERT_EQ(t.Discarded().tile, p3);
        EXPECT_EQ(t.outEntry, t.Entry(1));
        t.Step(c.answers);
        const SMjCmdStep step = t.Commands();
        EXPECT_EQ(step.seat, c.seat);
        EXPECT_EQ(step.chosen.cmd, c.cmd);
        EXPECT_EQ(step.chosen.cha, c.seat);
        EXPECT_EQ(step.count, static_cast<int>(c.others.size()) + 1);
        for (size_t i = 0; i < c.others.size(); ++i)
            EXPECT_EQ(step.others[i].cha, c.others[i]);
        // The caller takes the turn; a win leaves it with the discarder.
        const int current = c.cmd == CMD_AGARI ? 1 : c.seat;
        EXPECT_EQ(t.Kyoku().tumoBan, current);
        EXPECT_EQ(t.outEntry, t.Entry(current));
        if (c.cmd != CMD_AGARI) {
            EXPECT_EQ(t.P(c.seat).GetFuuroCount(), 1);
            EXPECT_EQ(t.P(1).GetSuteFlag(0) & SUTE_NAKARE, SUTE_NAKARE);
            // The caller's discard follows: without an answer, the tile in its drawn slot.
            const int slot = t.P(c.seat).GetTumo();
            EXPECT_NE(slot, 0);
            t.Step();
            EXPECT_EQ(t.Discarded().tile, slot);
        } else {
            EXPECT_TRUE(t.Step());
        }
    }
}

// A hand with a paid riichi stick and one counter on the table (seat 1 won the draw tenpai),
// then several players win on seat 3's discard.
TEST(MahjongServer, SeveralWinnersOnOneDiscard) {
    struct Case {
        int doubleRon;
        int tripleRon;
        std::vector<int> winners;
        int kind;
        std::vector<int> settled;  // winners settled, in order
        std::array<int, 4> points;
        int kyoutaku;
    };
    const std::vector<Case> cases = {
        // Head bump: only the first after the discarder, with the stick and the counter.
        {0, 0, {2, 4}, CBaCtrl::RESULT_AGARI, {4}, {27000, 24000, 21700, 27300}, 0},
        {1, 0, {2, 4}, CBaCtrl::RESULT_AGARI, {4, 2}, {27000, 26000, 19700, 27300}, 0},
        {1, 0, {1, 2, 4}, CBaCtrl::RESULT_AGARI, {4, 1, 2}, {29000, 26000, 17700, 27300}, 0},
        {0, 0, {1, 2, 4}, CBaCtrl::RESULT_AGARI, {4}, {27000, 24000, 21700, 27300}, 0},
        {1, 1, {1, 2, 4}, CBaCtrl::RESULT_ABORT, {}, {27000, 24000, 24000, 24000}, 1},
        {0, 1, {1, 2, 4}, CBaCtrl::RESULT_ABORT, {}, {27000, 24000, 24000, 24000}, 1},
    };
    for (const Case& c : cases) {
        CServerTable t;
        t.rule.doubleRon = c.doubleRon;
        t.rule.tripleRonRyuukyoku = c.tripleRon;
        t.StartGame();
        SWallPlan first = Hands(1, {1});
        first.draws[0] = "5z";
        t.StartHand(&first);
        t.Step({{1, Riiti(1, T("5z"))}});
        t.PassToEnd();
        ASSERT_EQ(Points(t.EndHand()), (std::array<int, 4>{27000, 24000, 24000, 24000}));
        ASSERT_EQ(t.Kyoku().kyoutaku, 1);

        t.StartHand();
        ASSERT_EQ(t.Kyoku().honba, 1);
        t.PassUntilDiscardBy(3);
        Answers answers;
        for (int w : c.winners)
            answers[w] = Win(Ron(w, 3, 2000));
        t.Step(answers);
        const SMjCmdStep step = t.Commands();
        EXPECT_EQ(step.seat, 4);  // the first winner in turn order after the discarder
        EXPECT_EQ(step.count, static_cast<int>(c.winners.size()));
        // Every request is announced, settled or not.
        for (int w : c.winners)
            EXPECT_NE(t.P(w).AgariInf(), nullptr);
        ASSERT_TRUE(t.Step());
        const SMjStageEnd end = t.EndHand();
        EXPECT_EQ(t.Ba().GetResultKind(), c.kind);
        EXPECT_EQ(Points(end), c.points);
        EXPECT_EQ(t.Kyoku().kyoutaku, c.kyoutaku);
        if (c.kind == CBaCtrl::RESULT_ABORT) {
            ASSERT_EQ(end.count, 1);
            EXPECT_EQ(end.result[0].yaku[0][0], YAKU_TRIPLERON);
            continue;
        }
        ASSERT_EQ(end.count, static_cast<int>(c.settled.size()));
        for (size_t i = 0; i < c.settled.size(); ++i)
            EXPECT_EQ(end.result[i].cha, c.settled[i]);
        EXPECT_EQ(end.result[0].move[3], 3300);
        for (int w : c.winners) {
            const bool settled = std::count(c.settled.begin(), c.settled.end(), w) > 0;
            EXPECT_EQ(t.P(w).IsAgari(true), settled) << w;
        }
    }
}

TEST(MahjongServer, RiichiStickIsPaidOnlyWhenTheDeclaringDiscardPasses) {
    for (const bool ron : {false, true}) {
        CServerTable t;
        t.StartGame();
        SWallPlan plan = Hands(1, {1});
        plan.draws[0] = "5z";
        t.StartHand(&plan);
        t.Step({{1, Riiti(1, T("5z"))}});
        const SMjCmdStep step = t.Commands();
        EXPECT_EQ(step.chosen.cmd, CMD_RIITI);
        EXPECT_EQ(step.chosen.sute.tile, T("5z"));
        EXPECT_EQ(t.Ba().GetRiitiPending(), 1);
        EXPECT_EQ(t.Point(1), 25000);
        EXPECT_NE(t.P(1).IsRiiti(), 0);
        if (!ron) {
            t.Step();
            const SMjTumo next = t.Drawn();
            EXPECT_EQ(next.seat, 2);
            EXPECT_EQ(next.kyoutaku, 1);
            EXPECT_EQ(next.point[0], 24000);
            EXPECT_EQ(t.Ba().GetRiitiPending(), 0);
            EXPECT_EQ(t.P(1).GetRiitiStick(), CPlayerCtrl::STICK_PAID);
        } else {
            t.Step({{2, Win(Ron(2, 1, 2000))}});
            ASSERT_TRUE(t.Step());
            const SMjStageEnd end = t.EndHand();
            EXPECT_EQ(Points(end), (std::array<int, 4>{23000, 27000, 25000, 25000}));
            EXPECT_EQ(t.Kyoku().kyoutaku, 0);
        }
    }
}

// Answers a seat could not give are taken as no answer: the drawer's drawn tile is discarded,
// and a discard nobody could take is followed by the next draw.
TEST(MahjongServer, ImpossibleAnswersCountAsNoAnswer) {
    SWallPlan plan;
    plan.hands = {"159m159s1234567z", "13p258m258s24567z", "1223p369m369s125z", "147p369p1234567z"};
    plan.draws[0] = "2p";
    const int p2 = T("2p");
    SAgariInf other = Ron(2, 1, 1000);
    SAgariInf nothing = Tsumo(1, 1000);
    nothing.yaku[0][0] = 0;
    SAgariInf abortive = Tsumo(1, 0);
    abortive.yaku[0][0] = YAKU_SUUFUURENDA;

    // After the dealer's draw.
    const std::vector<std::pair<std::string, SMjAnswer>> onDraw = {
        {"discard of a tile not held", Discard(T("3p"), 1)},
        {"riichi on a hand that does not wait", Riiti(1, p2)},
        {"concealed kan of one tile", Naki(1, FUURO_ANKAN, 1, T("1z"), {T("1z"), T("1z"), T("1z")})},
        {"win naming another seat", Win(other)},
        {"win without a result", Win(nothing)},
        {"nine terminals while the rule is off", Win(Kyuusyu(1))},
        {"an abortive draw", Win(abortive)},
        {"chi on the own draw", Chi(1, 4, p2, T("1p"), T("3p"))},
    };
    for (const auto& [name, answer] : onDraw) {
        CServerTable t;
        t.StartGame();
        t.StartHand(&plan);
        t.Step({{1, answer}});
        const SSuteInf sute = t.Discarded();
        EXPECT_EQ(sute.tile, p2) << name;
        EXPECT_EQ(sute.tedasi, 0) << name;
        EXPECT_EQ(t.P(1).GetSute(0), p2) << name;
        EXPECT_EQ(t.P(1).GetFuuroCount(), 0) << name;
    }
    for (const std::vector<uint8_t>& bytes :
         std::vector<std::vector<uint8_t>>{{9, 0, 0, 0}, {2, 0, 0}, {4, 4}}) {
        CServerTable t;
        t.StartGame();
        t.StartHand(&plan);
        t.StepRaw(1, bytes);
        EXPECT_EQ(t.Discarded().tile, p2);
    }

    // After the dealer's discard of 2p.
    const std::vector<std::pair<std::string, Answers>> onDiscard = {
        {"chi from a seat that is not next", {{3, Chi(3, 1, p2, T("1p"), T("3p"))}}},
        {"chi with tiles that make no run", {{2, Chi(2, 1, p2, T("1p"), T("2m"))}}},
        {"pon without the tiles", {{4, Pon(4, 1, p2, p2, p2)}}},
        {"pon naming another discarder", {{3, Naki(3, FUURO_PON, 2, p2, {p2, p2, p2})}}},
        {"open kan with two of the tile", {{3, Naki(3, FUURO_MINKAN, 1, p2, {p2, p2, p2})}}},
        {"a win by the discarder", {{1, Win(Ron(1, 1, 1000))}}},
        {"a win naming another seat", {{2, Win(Ron(3, 1, 1000))}}},
        {"riichi out of turn", {{3, Riiti(3, T("1p"))}}},
        {"a discard out of turn", {{2, Discard(T("1p"))}}},
    };
    for (const auto& [name, answers] : onDiscard) {
        CServerTable t;
        t.StartGame();
        t.StartHand(&plan);
        t.Step();
        t.Step(answers);
        EXPECT_EQ(t.Drawn().seat, 2) << name;
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(t.P(s).GetFuuroCount(), 0) << name;
    }

    // After a pon the caller must discard a tile it holds.
    CServerTable t;
    t.StartGame();
    t.StartHand(&plan);
    t.Step();
    t.Step({{3, Pon(3, 1, p2, p2, p2)}});
    ASSERT_EQ(t.Commands().chosen.cmd, CMD_PON);
    const int slot = t.P(3).GetTumo();
    t.Step({{3, Discard(T("9p"), 1)}});
    EXPECT_EQ(t.Discarded().tile, slot);
}

// ---- abortive draws ------------------------------------------------------------------------------

TEST(MahjongServer, NineTerminalsAbortOnlyUnderItsRule) {
    for (const int rule : {0, 1}) {
        CServerTable t;
        t.rule.kyuusyuKyuuhai = rule;
        t.StartGame();
        t.StartHand();
        t.Step({{1, Win(Kyuusyu(1))}});
        if (rule == 0) {
            EXPECT_EQ(t.StepKind(), MJ_STEP_SUTE);
            continue;
        }
        EXPECT_EQ(t.Commands().chosen.cmd, CMD_AGARI);
        ASSERT_TRUE(t.Step());
        const SMjStageEnd end = t.EndHand();
        EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_ABORT);
        ASSERT_EQ(end.count, 1);
        EXPECT_EQ(end.result[0].yaku[0][0], YAKU_KYUUSYUKYUUHAI);
        EXPECT_EQ(end.result[0].cha, 1);
        EXPECT_EQ(Points(end), (std::array<int, 4>{25000, 25000, 25000, 25000}));
        t.StartHand();
        EXPECT_EQ(t.Kyoku().oya, 1);
        EXPECT_EQ(t.Kyoku().honba, 1);
    }
}

// Four discards of one wind in the first go-around abort the hand. A different tile, a first
// discard that is no wind, or a call in between (with four copies of a wind, the only call that
// can come between its four discards is a kan) breaks the run.
TEST(MahjongServer, FourSameWindsAbortUnlessSomethingBreaksTheRun) {
    struct Case {
        const char* name;
        int rule;
        std::array<std::string, 4> draws;
        int discards;     // in turn order from the dealer
        bool kan;         // seat 2 makes a concealed kan of 2p on its first draw
        bool riichiLast;  // the last discard is a riichi declaration
        int count;        // the four-wind counter after the last discard
        bool abort;
    };
    const std::vector<Case> cases = {
        {"four easts", 1, {"1z", "1z", "1z", "1z"}, 4, false, false, 4, true},
        {"the fourth east declares riichi", 1, {"1z", "1z", "1z", "1z"}, 4, false, true, 4, true},
        {"rule off", 0, {"1z", "1z", "1z", "1z"}, 4, false, false, 4, false},
        {"a south among the easts", 1, {"1z", "1z", "2z", "1z"}, 4, false, false, 0, false},
        {"a first discard that is no wind", 1, {"5z1z", "1z", "1z", "1z"}, 5, false, false, 0, false},
        {"a concealed kan before the second east", 1, {"1z", "5z", "1z", "1z"}, 4, true, false, 0, false},
    };
    for (const Case& c : cases) {
        CServerTable t;
        t.rule.suufuuRenda = c.rule;
        t.StartGame();
        SWallPlan plan = Hands(1, {1, 3, 4});
        plan.hands[1] = "123s456s789s2222p";
        plan.draws = c.draws;
        if (c.kan) plan.rinsyan = "1z";
        t.StartHand(&plan);
        for (int n = 1; n <= c.discards; ++n) {
            const int seat = (n - 1) % 4 + 1;
            if (n > 1) {
                ASSERT_FALSE(t.Step()) << c.name;
                ASSERT_EQ(t.Drawn().seat, seat) << c.name;
            }
            if (seat == 2 && c.kan) {
                const int p2 = T("2p");
                t.Step({{2, Naki(2, FUURO_ANKAN, 2, p2, {p2, p2, p2})}});
                ASSERT_EQ(t.Commands().chosen.fuuro.type, FUURO_ANKAN) << c.name;
                ASSERT_FALSE(t.Step()) << c.name;
                ASSERT_EQ(t.Drawn().tile, T("1z")) << c.name;
            }
            if (n == c.discards && c.riichiLast) {
                t.Step({{seat, Riiti(seat, T("1z"))}});
                ASSERT_EQ(t.Commands().chosen.cmd, CMD_RIITI) << c.name;
            } else {
                ASSERT_FALSE(t.Step()) << c.name;
                // The seat's own draw goes out again (after the kan, the replacement tile).
                const int drawn = seat == 2 && c.kan ? T("1z") : Hai(c.draws[seat - 1])[(n - 1) / 4];
                ASSERT_EQ(t.Discarded().tile, drawn) << c.name;
            }
        }
        EXPECT_EQ(t.Ba().GetSuufuuCount(), c.count) << c.name;
        EXPECT_EQ(t.Step(), c.abort) << c.name;
        if (!c.abort) {
            EXPECT_EQ(t.StepKind(), MJ_STEP_TUMO) << c.name;
            continue;
        }
        EXPECT_EQ(t.EndHand().result[0].yaku[0][0], YAKU_SUUFUURENDA) << c.name;
        EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_ABORT) << c.name;
    }
}

// Two kans each by seats 1 and 2 abort the hand; four by one player do not. The replacement
// tiles come from W[134], W[135], W[132], W[133], each turning one more indicator.
TEST(MahjongServer, FourKansAbortOnlyWhenSeveralPlayersMadeThem) {
    auto ankan = [](int seat, const std::string& tile) {
        const int c = T(tile);
        return Naki(seat, FUURO_ANKAN, seat, c, {c, c, c});
    };
    {
        CServerTable t;
        t.rule.suukaiKan = 1;
        t.StartGame();
        SWallPlan plan;
        plan.hands = {"1111m2222m12345z", "3333m4444m12345z", "5m77p369s1234567z", "147p369p159s6677z"};
        plan.draws = {"8p", "8p"};
        plan.rinsyan = "9s9s8s8s";
        t.StartHand(&plan);
        const std::vector<std::pair<int, std::string>> kans = {{1, "1m"}, {1, "2m"}, {2, "3m"}, {2, "4m"}};
        for (size_t i = 0; i < kans.size(); ++i) {
            if (i == 2) {
                t.Step();  // seat 1 discards
                t.Step();  // seat 2 draws
            }
            t.Step({{kans[i].first, ankan(kans[i].first, kans[i].second)}});
            ASSERT_EQ(t.Commands().chosen.fuuro.type, FUURO_ANKAN);
            if (i == 3) break;
            // Only an added kan can be robbed: a win request on a concealed kan is not one.
            t.Step({{3, Win(Ron(3, kans[i].first, 1000))}});
            const SMjTumo r = t.Drawn();
            EXPECT_EQ(r.seat, kans[i].first);
            EXPECT_EQ(r.tile, T(std::string(1, "9988"[i]) + "s"));
            EXPECT_EQ(r.dora.doraCount, static_cast<int>(i) + 2);
        }
        ASSERT_TRUE(t.Step());
        EXPECT_EQ(t.EndHand().result[0].yaku[0][0], YAKU_SUUKAIKAN);
    }
    {
        CServerTable t;
        t.rule.suukaiKan = 1;
        t.StartGame();
        SWallPlan plan;
        plan.hands = {"1111m2222m3333m4m", "258p258s1234567z", "369p369s1234567z", kNoten[3]};
        plan.draws[0] = "5z";
        plan.rinsyan = "4m4m4m9s";
        t.StartHand(&plan);
        for (const char* kind : {"1m", "2m", "3m", "4m"}) {
            t.Step({{1, ankan(1, kind)}});
            ASSERT_EQ(t.Commands().chosen.cmd, CMD_KAN) << kind;
            ASSERT_FALSE(t.Step()) << kind;
        }
        const SMjTumo last = t.Drawn();
        EXPECT_EQ(last.tile, T("9s"));
        EXPECT_EQ(last.dora.doraCount, 5);
        EXPECT_EQ(last.dora.nokori, 65);
        EXPECT_EQ(t.P(1).GetKanCount(), 4);
    }
}

// Seat 2 pons the dealer's 5z, later draws the fourth and adds it: seat 3 may rob it, or the
// replacement tile follows.
TEST(MahjongServer, AnAddedKanCanBeRobbed) {
    SWallPlan plan;
    plan.hands = {"159m159s9p123467z", "258m258s1p1234z55z", "369m369s9p123467z", "147p369p2s123467z"};
    plan.live = "5z1m1m1m5z";
    plan.rinsyan = "8s";
    const int z5 = T("5z");
    for (const bool rob : {false, true}) {
        CServerTable t;
        t.StartGame();
        t.StartHand(&plan);
        t.Step();
        t.Step({{2, Pon(2, 1, z5, z5, z5)}});
        ASSERT_EQ(t.Commands().chosen.cmd, CMD_PON);
        t.PassUntilDiscardBy(1);
        t.Step();
        ASSERT_EQ(t.Drawn().tile, z5);
        t.Step({{2, Naki(2, FUURO_KAKAN, 2, z5, {0, 0, 0})}});
        ASSERT_EQ(t.Commands().chosen.fuuro.type, FUURO_KAKAN);
        EXPECT_EQ(t.P(2).GetFuuro(0).type, FUURO_KAKAN);
        if (!rob) {
            t.Step();
            const SMjTumo r = t.Drawn();
            EXPECT_EQ(r.seat, 2);
            EXPECT_EQ(r.tile, T("8s"));
            EXPECT_EQ(r.dora.doraCount, 2);
            continue;
        }
        t.Step({{3, Win(Ron(3, 2, 1000))}});
        EXPECT_EQ(t.Commands().seat, 3);
        ASSERT_TRUE(t.Step());
        const SMjStageEnd end = t.EndHand();
        EXPECT_EQ(end.result[0].cha, 3);
        EXPECT_EQ(Points(end), (std::array<int, 4>{25000, 24000, 26000, 25000}));
    }
}

// Every seat declares riichi on its first discard. All four sticks paid: an abortive draw with
// the sticks left on the table. A win on the fourth declaring discard is a win.
TEST(MahjongServer, FourRiichiAbortUnlessTheFourthDiscardIsWonOn) {
    for (const bool ron : {false, true}) {
        CServerTable t;
        t.rule.suuninRiiti = 1;
        t.StartGame();
        SWallPlan plan = Hands(1, {1, 2, 3, 4});
        plan.draws = {"5z", "6z", "7z", ron ? "1p" : "5z"};
        t.StartHand(&plan);
        for (int s = 1; s <= 4; ++s) {
            t.Step({{s, Riiti(s, T(plan.draws[s - 1]))}});
            ASSERT_EQ(t.Commands().chosen.cmd, CMD_RIITI) << s;
            if (s < 4) {
                ASSERT_FALSE(t.Step());
            }
        }
        if (!ron) {
            ASSERT_TRUE(t.Step());
            const SMjStageEnd end = t.EndHand();
            EXPECT_EQ(end.result[0].yaku[0][0], YAKU_SUUNINRIITI);
            EXPECT_EQ(Points(end), (std::array<int, 4>{24000, 24000, 24000, 24000}));
            EXPECT_EQ(t.Kyoku().kyoutaku, 4);
        } else {
            t.Step({{1, Win(Ron(1, 4, 3900))}});
            ASSERT_TRUE(t.Step());
            const SMjStageEnd end = t.EndHand();
            EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_AGARI);
            EXPECT_EQ(Points(end), (std::array<int, 4>{30900, 24000, 24000, 21100}));
            EXPECT_EQ(t.Kyoku().kyoutaku, 0);
        }
    }
}

// ---- hand end ------------------------------------------------------------------------------------

TEST(MahjongServer, ExhaustiveDrawPaysTenpaiPlayers) {
    struct Case {
        std::set<int> tenpai;
        int bappuNasi;
        std::array<int, 4> move;
    };
    const std::vector<Case> cases = {
        {{}, 0, {0, 0, 0, 0}},
        {{2}, 0, {-1000, 3000, -1000, -1000}},
        {{1, 3}, 0, {1500, -1500, 1500, -1500}},
        {{1, 2, 4}, 0, {1000, 1000, -3000, 1000}},
        {{1, 2, 3, 4}, 0, {0, 0, 0, 0}},
        {{2}, 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CServerTable t;
        t.rule.notenBappuNasi = c.bappuNasi;
        t.StartGame();
        const SWallPlan plan = Hands(1, c.tenpai);
        t.StartHand(&plan);
        t.PassToEnd();
        EXPECT_EQ(t.Ba().GetHaiset().GetNokori(), 0);
        const SMjStageEnd end = t.EndHand();
        EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_RYUUKYOKU);
        ASSERT_EQ(end.count, 1);
        EXPECT_EQ(end.result[0].cha, 0);
        EXPECT_EQ(end.result[0].yaku[0][0], 0);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(end.result[0].move[s], c.move[s]) << s;
            EXPECT_EQ(end.point[s], 25000 + c.move[s]) << s;
        }
        EXPECT_EQ(t.Ba().IsOyaNagare(), c.tenpai.count(1) == 0);
    }
}

// Seat 2 draws and throws only honours: nagashi mangan, settled as a win instead of the
// tenpai payments seat 1 would otherwise owe.
TEST(MahjongServer, NagashiManganIsSettledAsAWin) {
    CServerTable t;
    t.rule.nagasiMangan = 1;
    t.StartGame();
    SWallPlan plan = Hands(1, {2, 3, 4});
    plan.draws = {"5m", "111222333444555666z", "5s", "5p"};
    t.StartHand(&plan);
    t.PassToEnd();
    const SMjStageEnd end = t.EndHand();
    EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_AGARI);
    ASSERT_EQ(end.count, 1);
    EXPECT_EQ(end.result[0].cha, 2);
    EXPECT_EQ(end.result[0].yaku[0][0], YAKU_NAGASIMANGAN);
    EXPECT_EQ(Points(end), (std::array<int, 4>{21000, 33000, 23000, 23000}));
    EXPECT_TRUE(t.Ba().IsOyaNagare());
    t.StartHand();
    EXPECT_EQ(t.Kyoku().oya, 2);
    EXPECT_EQ(t.Kyoku().honba, 0);
}

// Two counters and two riichi sticks on the table (seats 2 and 3 declared riichi in an
// exhaustive draw where everybody waited, and a second such draw followed; the dealer, seat 1,
// kept the deal both times), then the hand below. The first winner takes the 2000 in sticks and
// 300 per counter: 600 from the player who dealt in by ron, 200 from each other player on a
// self-drawn win (nagashi mangan too), also when a responsible player pays the whole yakuman.
TEST(MahjongServer, CountersAndSticksGoToTheWinner) {
    enum How { SelfDrawn, ByRon, Nagashi };
    struct Case {
        const char* name;
        How how;
        SAgariInf result;  // what the winner's client sent (unused for nagashi)
        std::array<int, 4> points;
    };
    // Before the hand: 25000, 24000, 24000, 25000.
    const std::vector<Case> cases = {
        // Seat 1: 25000 + 6000 + 2000 + 600; seats 2-4: -2000 - 200 each.
        {"dealer self-drawn, 2000 each", SelfDrawn, Tsumo(1, 2000), {33600, 21800, 21800, 22800}},
        // Seat 3: 24000 + 4000 + 2000 + 600; the dealer -2000 - 200; seats 2 and 4: -1000 - 200.
        {"non-dealer self-drawn, 2000 and 1000",
         SelfDrawn,
         WithMoves(Tsumo(3, 1000), {-2000, -1000, 4000, -1000}),
         {22800, 22800, 30600, 23800}},
        // Seat 2: 24000 + 3900 + 2000 + 600; seat 1: 25000 - 3900 - 600.
        {"ron of 3900 on the dealer", ByRon, Ron(2, 1, 3900), {20500, 30500, 24000, 25000}},
        // Seat 2: 24000 + 32000 + 2000 + 600; seat 3 pays the yakuman, -32000 - 200; seats 1 and
        // 4: -200 each.
        {"non-dealer yakuman self-drawn, seat 3 responsible",
         SelfDrawn,
         Pao(2, 3, 0, 32000),
         {24800, 58600, -8200, 24800}},
        // Seat 1: 25000 + 48000 + 2000 + 600; seat 4: 25000 - 48000 - 200; seats 2 and 3: -200.
        {"dealer yakuman self-drawn, seat 4 responsible",
         SelfDrawn,
         Pao(1, 4, 0, 48000),
         {75600, 23800, 23800, -23200}},
        // Seat 2: 24000 + 32000 + 2000 + 600; seat 1 dealt in: 25000 - 16000 - 600; seat 3:
        // 24000 - 16000.
        {"non-dealer yakuman by ron on the dealer, seat 3 responsible",
         ByRon,
         Pao(2, 3, 1, 32000),
         {8400, 58600, 8000, 25000}},
        // Seat 2: 24000 + 8000 + 2000 + 600; the dealer -4000 - 200; seats 3 and 4: -2000 - 200.
        {"nagashi mangan by seat 2", Nagashi, SAgariInf{}, {20800, 34600, 21800, 22800}},
    };
    for (const Case& c : cases) {
        CServerTable t;
        t.rule.nagasiMangan = 1;
        t.StartGame();
        for (int h = 0; h < 2; ++h) {
            SWallPlan all = Hands(1, {1, 2, 3, 4});
            all.draws = {"", "5z", "6z", ""};
            t.StartHand(&all);
            if (h == 0) {
                t.Step();  // the dealer discards
                t.Step();  // seat 2 draws
                t.Step({{2, Riiti(2, T("5z"))}});
                t.Step();  // seat 3 draws
                t.Step({{3, Riiti(3, T("6z"))}});
            }
            t.PassToEnd();
            t.EndHand();
            ASSERT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_RYUUKYOKU) << c.name;
        }
        if (c.how == Nagashi) {
            // Seat 2 draws and throws only honours.
            SWallPlan nagashi = Hands(1, {2, 3, 4});
            nagashi.draws = {"5m", "111222333444555666z", "5s", "5p"};
            t.StartHand(&nagashi);
        } else {
            t.StartHand();
        }
        ASSERT_EQ(t.Kyoku().honba, 2) << c.name;
        ASSERT_EQ(t.Point(1), 25000);
        ASSERT_EQ(t.Point(2), 24000);
        ASSERT_EQ(t.Point(3), 24000);
        ASSERT_EQ(t.Point(4), 25000);
        ASSERT_EQ(t.Kyoku().kyoutaku, 2) << c.name;
        ASSERT_EQ(t.Kyoku().oya, 1) << c.name;
        const int winner = c.result.cha;
        if (c.how == SelfDrawn) {
            if (winner != 1) {
                t.PassUntilDiscardBy(winner - 1);
                t.Step();
                ASSERT_EQ(t.Drawn().seat, winner) << c.name;
            }
            t.Step({{winner, Win(c.result)}});
        } else if (c.how == ByRon) {
            t.PassUntilDiscardBy(c.result.furikomi);
            t.Step({{winner, Win(c.result)}});
        }
        t.PassToEnd();
        const SMjStageEnd end = t.EndHand();
        EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_AGARI) << c.name;
        EXPECT_EQ(Points(end), c.points) << c.name;
        EXPECT_EQ(t.Kyoku().kyoutaku, 0) << c.name;
        int sum = 0;
        for (int p : end.point)
            sum += p;
        EXPECT_EQ(sum, 100000) << c.name;
    }
}

TEST(MahjongServer, ChomboReturnsThePaidSticksAndKeepsDealerAndCounters) {
    CServerTable t;
    t.StartGame();
    SWallPlan plan = Hands(1, {1});
    plan.draws[0] = "5z";
    t.StartHand(&plan);
    t.Step({{1, Riiti(1, T("5z"))}});
    t.Step();  // the stick is paid, seat 2 draws
    t.Step();  // seat 2 discards
    ASSERT_EQ(t.Kyoku().kyoutaku, 1);
    t.Step({{3, Win(Chombo(3))}});
    ASSERT_TRUE(t.Step());
    const SMjStageEnd end = t.EndHand();
    EXPECT_EQ(t.Ba().GetResultKind(), CBaCtrl::RESULT_CHONBO);
    EXPECT_EQ(Points(end), (std::array<int, 4>{29000, 29000, 13000, 29000}));
    EXPECT_EQ(t.Kyoku().kyoutaku, 0);
    EXPECT_EQ(end.result[0].yaku[0][0], YAKU_CHONBO_YAKUNASI);
    t.StartHand();
    EXPECT_EQ(t.Kyoku().oya, 1);
    EXPECT_EQ(t.Kyoku().honba, 0);
}

// One game through every way a hand can end, watching dealer, round, hand and counters.
TEST(MahjongServer, DealerAndCountersFollowHowTheHandEnded) {
    enum Play { RonByNext, DealerTsumo, ChomboByNext, DrawOyaNoten, DrawOyaTenpai, NineTerminals };
    struct Hand {
        int oya, bakaze, kyoku, honba;
        Play play;
    };
    const std::vector<Hand> hands = {
        {1, 1, 1, 0, RonByNext},    {2, 1, 2, 0, DealerTsumo},   {2, 1, 2, 1, ChomboByNext},
        {2, 1, 2, 1, DrawOyaNoten}, {3, 1, 3, 2, NineTerminals}, {3, 1, 3, 3, DrawOyaTenpai},
        {3, 1, 3, 4, RonByNext},    {4, 1, 4, 0, RonByNext},     {1, 2, 1, 0, DrawOyaNoten},
        {1, 2, 1, 1, RonByNext},
    };
    CServerTable t;
    t.rule.kyuusyuKyuuhai = 1;
    t.rule.notenOyaRenchan = 1;
    t.StartGame();
    for (size_t i = 0; i < hands.size(); ++i) {
        const Hand& h = hands[i];
        const int next = h.oya % 4 + 1;
        SWallPlan plan = Hands(h.oya, h.play == DrawOyaTenpai ? std::set<int>{h.oya} : std::set<int>{});
        const bool preset = h.play == DrawOyaNoten || h.play == DrawOyaTenpai;
        t.StartHand(preset ? &plan : nullptr);
        const SKyokuInf& k = t.Kyoku();
        EXPECT_EQ(k.oya, h.oya) << i;
        EXPECT_EQ(k.bakaze, h.bakaze) << i;
        EXPECT_EQ(k.kyoku, h.kyoku) << i;
        EXPECT_EQ(k.honba, h.honba) << i;
        EXPECT_EQ(t.server.GameStatus(), h.kyoku + 4 * h.bakaze - 4) << i;
        switch (h.play) {
            case RonByNext:
                t.Step();
                t.Step({{next, Win(Ron(next, h.oya, 1000))}});
                break;
            case DealerTsumo:
                t.Step({{h.oya, Win(Tsumo(h.oya, 500))}});
                break;
            case ChomboByNext:
                t.Step();
                t.Step({{next, Win(Chombo(next))}});
                break;
            case NineTerminals:
                t.Step({{h.oya, Win(Kyuusyu(h.oya))}});
                break;
            default:
                break;
        }
        t.PassToEnd();
        bool over = true;
        t.EndHand(&over);
        EXPECT_FALSE(over) << i;
    }
}

TEST(MahjongServer, TobiEndsTheGameOnlyBelowZero) {
    for (const int point : {25000, 25100}) {
        CServerTable t;
        t.rule.tobi = 1;
        t.StartGame();
        bool over = false;
        const SMjStageEnd end = t.RonOnDealersDiscard(Ron(2, 1, point), &over);
        EXPECT_EQ(end.point[0], 25000 - point);
        EXPECT_EQ(over, point > 25000);
    }
}

// The last hand (South 4, East 4 in an East-only game): the dealer's win as sole leader ends
// the game unless the rule set lets the dealer go on; a non-dealer's win always ends it.
TEST(MahjongServer, LastHandEndsByRuleKind) {
    struct Case {
        int ruleKind;
        int firstRon;     // what seat 2 wins in the first hand
        bool dealerWins;  // in the last hand, else seat 1 wins on the dealer's discard
        bool over;
    };
    const std::vector<Case> cases = {
        {0, 1000, true, true},  {3, 1000, true, true},   {4, 1000, true, true},  {1, 1000, true, false},
        {2, 1000, true, false}, {0, 20000, true, false}, {1, 1000, false, true}, {4, 1000, false, true},
    };
    for (const Case& c : cases) {
        CServerTable t(c.ruleKind);
        t.StartGame();
        const int hands = t.rule.tonpuu != 0 ? 3 : 7;
        for (int h = 0; h < hands; ++h) {
            const int oya = h % 4 + 1;
            const int next = oya % 4 + 1;
            bool over = true;
            t.RonOnDealersDiscard(Ron(next, oya, h == 0 ? c.firstRon : 1000), &over);
            ASSERT_FALSE(over) << c.ruleKind << " hand " << h;
        }
        t.StartHand();
        ASSERT_EQ(t.Kyoku().oya, 4);
        ASSERT_EQ(t.Kyoku().kyoku, 4);
        EXPECT_EQ(t.server.GameStatus(), t.rule.tonpuu != 0 ? 4 : 8);
        if (c.dealerWins) {
            t.Step({{4, Win(Tsumo(4, 1000))}});
        } else {
            t.Step();
            t.Step({{1, Win(Ron(1, 4, 1000))}});
        }
        ASSERT_TRUE(t.Step());
        bool over = false;
        t.EndHand(&over);
        EXPECT_EQ(over, c.over) << c.ruleKind << " " << c.firstRon << " " << c.dealerWins;
        if (!over) {
            t.StartHand();
            EXPECT_EQ(t.Kyoku().oya, 4);
            EXPECT_EQ(t.Kyoku().honba, 1);
        }
    }
}

// ---- game end ----------------------------------------------------------------------------------------

TEST(MahjongServer, GameEndPaysReturnBonusUmaAndPlacementPoints) {
    struct Case {
        int ruleKind;
        int sekiJunJuni;
        std::array<int, 4> points;
        std::array<int, 4> final;
    };
    const std::vector<Case> cases = {
        {0, 0, {40000, 30000, 20000, 10000}, {80000, 40000, 10000, -10000}},
        {0, 0, {30000, 30000, 20000, 20000}, {55000, 55000, 5000, 5000}},
        {0, 1, {30000, 30000, 20000, 20000}, {70000, 40000, 10000, 0}},
        {0, 0, {10000, 40000, 40000, 30000}, {-10000, 65000, 65000, 20000}},
        {1, 0, {45000, 35000, 25000, 15000}, {67000, 43000, 17000, -7000}},
        {1, 0, {60000, 25000, 20000, 15000}, {90000, 21000, 12000, -3000}},
        {1, 0, {40000, 35000, 31000, 14000}, {58000, 43000, 35000, -16000}},
        {1, 0, {40000, 40000, 25000, 15000}, {55000, 55000, 17000, -7000}},
        {1, 0, {30000, 30000, 30000, 30000}, {30000, 30000, 30000, 30000}},
    };
    for (const Case& c : cases) {
        CServerTable t(c.ruleKind);
        t.rule.sekiJunJuni = c.sekiJunJuni;
        t.StartGame();
        std::array<int, 4> move{};
        for (int s = 0; s < 4; ++s)
            move[s] = c.points[s] - t.rule.startPoint;
        t.RonOnDealersDiscard(WithMoves(Ron(2, 1, 0), move));
        ASSERT_EQ(Points(t.EndHand()), c.points);
        const SMjGameEnd end = t.EndGame();
        EXPECT_EQ(end.flag, 1);
        EXPECT_EQ(Points(end), c.final) << c.ruleKind << " " << c.points[0] << " " << c.points[1];
        // Settled once, however often asked.
        EXPECT_EQ(Points(t.EndGame()), c.final);
    }
}

// A stick left on the table goes to the leaders, rounded down to 100s like every share.
TEST(MahjongServer, GameEndSharesTheSticksLeftAmongTheLeaders) {
    CServerTable t;
    t.StartGame();
    SWallPlan plan = Hands(1, {1});
    plan.draws[0] = "5z";
    t.StartHand(&plan);
    t.Step({{1, Riiti(1, T("5z"))}});
    t.Step();
    ASSERT_EQ(t.Kyoku().kyoutaku, 1);
    const SMjGameEnd end = t.EndGame();
    EXPECT_EQ(Points(end), (std::array<int, 4>{4000, 38500, 38500, 38500}));
    EXPECT_EQ(t.Kyoku().kyoutaku, 0);
    EXPECT_EQ(t.Ba().GetRank(1), 4);
    EXPECT_EQ(t.Ba().GetRank(3), 1);
}

TEST(MahjongServer, GamePointIsTheDistanceFromTheReturnLineInThousands) {
    CServerTable t;
    EXPECT_EQ(t.server.GetGamePoint(1), 0);
    t.StartGame();
    t.RonOnDealersDiscard(WithMoves(Ron(2, 1, 0), {0, 4900, 9500, -14400}));
    const int expect[4] = {-5, 0, 4, -19};
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(t.server.GetGamePoint(t.Entry(s)), expect[s - 1]) << s;
    EXPECT_EQ(t.server.GetGamePoint(0), 0);
    EXPECT_EQ(t.server.GetGamePoint(5), 0);
    // Statistics follow the seat of the entry.
    EXPECT_EQ(t.server.GetReport(t.Entry(2)), &t.P(2).GetReport());
    EXPECT_NE(t.server.GetReport(7), nullptr);
}

// ---- through the framework -------------------------------------------------------------------------

namespace {

// Checks after every hand that no points were made or lost: the players' points and the sticks
// on the table always add up to four starting scores.
class CCheckedServer : public CMahjongServer {
public:
    int hands = 0;
    int violations = 0;

    bool OnStageEnd(CCmnData* out) override {
        const bool over = CMahjongServer::OnStageEnd(out);
        const SKyokuInf& k = GetBaCtrl()->GetKyokuInf();
        int sum = k.kyoutaku * 1000;
        for (int p : k.point)
            sum += p;
        if (sum != 4 * GetBaCtrl()->GetRule().startPoint) ++violations;
        ++hands;
        return over;
    }
};

}  // namespace

TEST(MahjongServer, WholeGamesRunThroughTheFramework) {
    for (const int ruleKind : {0, 4}) {
        CCheckedServer server;
        server.SetSeed(100 + ruleKind);
        server.SetComputerPause(false);  // no display time: the game runs inside StartUnattended
        CZELTGM_ServerCtrl ctrl(&server);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        SRule rule{};
        SetPredefinedRule(&rule, ruleKind, 0);
        ASSERT_TRUE(ctrl.StartUnattended(&rule, sizeof rule));
        EXPECT_EQ(ctrl.GetStatus(), CZELTGM_ServerCtrl::STATUS_GAME_END);
        EXPECT_EQ(server.violations, 0);
        EXPECT_GE(server.hands, 1);
        EXPECT_GE(server.GameStatus(), 1);
    }
}
