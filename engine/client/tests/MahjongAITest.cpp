#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "AIStatusBa.h"
#include "AIStatusCha.h"
#include "CmnData.h"
#include "CmnSjis.h"
#include "MahjongAI.h"
#include "MahjongProtocol.h"
#include "PaiNotation.h"
#include "PlayerCtrl.h"
#include "Rule.h"
#include "TgmPacket.h"
#include "ZELTGM_AICtrl.h"

namespace {

using Table = std::array<int, MJ_KIND_COUNT>;

std::vector<int> Hai(const std::string& text) {
    std::vector<int> codes;
    std::string error;
    EXPECT_TRUE(MJ_ParseMpsz(text, &codes, &error)) << text << ": " << error;
    return codes;
}

int T(const std::string& text) {
    return MJ_ParseMpszTile(text);
}

Table Tiles(const std::string& text) {
    Table t{};
    for (int code : Hai(text))
        ++t[code & 127];
    return t;
}

std::string Utf8(const char* sjis) {
    return CmnSjisToUtf8(sjis).value_or("<bad>");
}

// ---- connectivity ---------------------------------------------------------------------------

struct SConnCase {
    const char* hand;
    const char* kind;
    int p3;
    int value;
};

TEST(MahjongAIConnectivity, ScoresTheShapeAroundAKind) {
    const SConnCase cases[] = {
        // Terminals.
        {"123m", "1m", 5, 50},  // run with nothing beyond
        {"13m", "1m", 5, 12},   // closed wait
        {"12m", "1m", 5, 10},   // edge wait
        {"1m", "1m", 5, 0},     // isolated
        {"14m", "1m", 5, -2},   // 4 held without 5: the 1 is a likely discard for a careful player
        {"14m", "1m", 4, 0},    // ... only from caution 5 on
        {"145m", "1m", 5, 0},   // ... and only when 5 is missing
        {"789m", "9m", 5, 50},  // mirror image
        {"79m", "9m", 5, 12},   // mirror closed wait
        {"89m", "9m", 5, 10},   // mirror edge wait
        {"69m", "9m", 5, -2},   // mirror of the careful case
        // Twos and eights.
        {"123m", "2m", 5, 55},  // inside a run
        {"234m", "2m", 5, 50},  // bottom of a run: Up
        {"23m", "2m", 5, 30},   // open wait
        {"24m", "2m", 5, 12},   // closed wait
        {"12m", "2m", 5, 10},   // edge wait
        {"2m", "2m", 5, 0},     // isolated
        {"789m", "8m", 5, 55},  // mirror image
        {"678m", "8m", 5, 50},  // top of a run: Down
        {"68m", "8m", 5, 12},   //
        {"89m", "8m", 5, 10},   //
        // Middle numbers.
        {"456m", "5m", 5, 55},  // inside a run
        {"345m", "5m", 5, 50},  // top of a run: Down
        {"567m", "5m", 5, 50},  // bottom of a run: Up
        {"45m", "5m", 5, 30},   //
        {"56m", "5m", 5, 30},   //
        {"35m", "5m", 5, 12},   //
        {"57m", "5m", 5, 12},   //
        {"5m19p", "5m", 5, 0},  // nothing of its suit
        {"5m46p", "5m", 5, 0},  // neighbours of another suit do not count
        // Held more than once: a group holding the kind is taken out, then scored again.
        {"1123m", "1m", 5, 0},    // 123 out leaves 1 alone
        {"11233m", "1m", 5, 12},  // 123 out leaves 13
        {"12234m", "2m", 5, 12},  // best of 123 (leaves 24: 12) and 234 (leaves 12: 10)
        {"34556m", "5m", 5, 30},  // best of 456 (leaves 35: 12), 345 (leaves 56: 30)
        // Honours never connect.
        {"111z", "1z", 5, 0},
    };
    for (const SConnCase& c : cases) {
        const Table t = Tiles(c.hand);
        EXPECT_EQ(CMahjongAI::Connectivity(t.data(), T(c.kind), c.p3), c.value) << c.hand << " " << c.kind;
    }
}

struct SStretchCase {
    const char* hand;
    const char* kind;
    bool up;
    int value;
};

TEST(MahjongAIConnectivity, UpAndDownLookBeyondTheRun) {
    const SStretchCase cases[] = {
        {"123m", "1m", true, 50},        // nothing above
        {"1234m", "1m", true, 20},       // A = B = C = 1
        {"12344m", "1m", true, 50},      // C = 2
        {"122344m", "1m", true, 10},     // A = 2, B = 1, C = 2: a 1
        {"233455m", "2m", true, 30},     // A = 2, B = 1, C = 2: not a 1
        {"1223444m", "1m", true, 50},    // A = 2, B = 1, C = 3
        {"12334m", "1m", true, 50},      // A = 1, B = 2, C = 1
        {"123344m", "1m", true, 20},     // A = 1, B = 2, C = 2
        {"122334m", "1m", true, 50},     // A = B = 2: 234 out, then C = 0
        {"12345m", "1m", true, 30},      // D held, E not, B = 1: a 1
        {"23456m", "2m", true, 35},      // ... not a 1
        {"123345m", "1m", true, 50},     // B = 2: 345 out, then C = 0
        {"123456m", "1m", true, 50},     // F = 0: 456 out
        {"1234567m", "1m", true, 20},    // G = 0: 567 out, leaving 1234
        {"12345678m", "1m", true, 30},   // H = 0: 678 out, leaving 12345
        {"123456789m", "1m", true, 50},  // H held: 789 out, then 456 out
        {"789m", "9m", false, 50},       // mirror: nothing below
        {"6789m", "9m", false, 20},      // mirror of A = B = C = 1
        {"56789m", "9m", false, 30},     // mirror of the D case: a 9
        {"45678m", "8m", false, 35},     // ... not a 9
        {"13m", "1m", true, 0},          // no run: nothing to score
    };
    for (const SStretchCase& c : cases) {
        const Table t = Tiles(c.hand);
        const int v = c.up ? CMahjongAI::Up(t.data(), T(c.kind)) : CMahjongAI::Down(t.data(), T(c.kind));
        EXPECT_EQ(v, c.value) << c.hand << " " << c.kind << (c.up ? " up" : " down");
    }
}

// ---- table status and safety -------------------------------------------------------------------

TEST(MahjongAIStatus, DiscardsMarkTheKindAndItsSuji) {
    CAIStatusCha cha;
    cha.Reset(2, 25000);
    cha.AddSute(T("4m"));
    EXPECT_EQ(cha.GetMark(T("4m")), CAIStatusCha::MARK_GENBUTU);
    EXPECT_EQ(cha.GetMark(T("1m")), CAIStatusCha::MARK_SUJI);
    EXPECT_EQ(cha.GetMark(T("7m")), CAIStatusCha::MARK_SUJI);
    EXPECT_EQ(cha.GetMark(T("5m")), CAIStatusCha::MARK_NONE);
    cha.AddSute(T("1m"));  // its suji 4m is already a discard and stays one
    EXPECT_EQ(cha.GetMark(T("4m")), CAIStatusCha::MARK_GENBUTU);
    EXPECT_EQ(cha.GetMark(T("1m")), CAIStatusCha::MARK_GENBUTU);
    cha.AddSute(T("9p"));
    EXPECT_EQ(cha.GetMark(T("6p")), CAIStatusCha::MARK_SUJI);
    EXPECT_EQ(cha.GetMark(T("3s")), CAIStatusCha::MARK_NONE);  // no crossing into the next suit
    cha.AddSute(T("1z"));
    EXPECT_EQ(cha.GetMark(T("1z")), CAIStatusCha::MARK_GENBUTU);
    EXPECT_EQ(cha.GetMark(T("4z")), CAIStatusCha::MARK_NONE);
    EXPECT_EQ(cha.GetSuteCount(T("4m")), 1);
    cha.Reset(3, 20000);
    EXPECT_EQ(cha.GetMark(T("4m")), CAIStatusCha::MARK_NONE);
    EXPECT_EQ(cha.GetKaze(), 3);
}

TEST(MahjongAIStatus, TableStatusCountsDoraAndSpentHonours) {
    CAIStatusBa ba;
    ba.SetBakaze(MJ_TON);
    ba.AddDoraIndicator(T("9m"));  // points to 1m and is itself visible
    ba.AddDoraIndicator(T("4z"));  // North points to East
    EXPECT_EQ(ba.GetDoraCount(T("1m")), 1);
    EXPECT_TRUE(ba.IsDora(T("1z")));
    EXPECT_EQ(ba.GetUnseen(T("9m")), 3);
    EXPECT_TRUE(ba.IsDoraNext(T("2m")));
    EXPECT_FALSE(ba.IsDoraNext(T("9m")));  // 1m is not next to 9m
    EXPECT_TRUE(ba.IsDoraSuji(T("4m")));
    EXPECT_FALSE(ba.IsKazeSpent());
    ba.AddVisible(T("4z"));
    EXPECT_TRUE(ba.IsKazeSpent());
    EXPECT_FALSE(ba.IsSangenSpent());
    ba.AddVisible(T("7z"));
    ba.AddVisible(T("7z"));
    EXPECT_TRUE(ba.IsSangenSpent());
    EXPECT_FALSE(ba.IsKokushiImpossible());
    for (int i = 0; i < 3; ++i)
        ba.AddVisible(T("9m"));
    EXPECT_TRUE(ba.IsKokushiImpossible());
    ba.Clear();
    EXPECT_EQ(ba.GetDoraListCount(), 0);
    EXPECT_EQ(ba.GetUnseen(T("9m")), 4);
    EXPECT_FALSE(ba.IsKokushiImpossible());
    EXPECT_TRUE(ba.IsBakaze(MJ_TON));
}

struct SafetyFixture {
    CAIStatusBa ba;
    CAIStatusCha cha[MJ_SEAT_COUNT];
    const CAIStatusCha* ptr[MJ_SEAT_COUNT] = {&cha[0], &cha[1], &cha[2], &cha[3]};
    SafetyFixture() { ba.SetBakaze(MJ_NAN); }
    int Safety(const std::string& kind) { return CMahjongAI::CalcSafety(ba, ptr, T(kind)); }
};

TEST(MahjongAISafety, HonoursByDoraRoundWindAndUnseen) {
    SafetyFixture f;
    EXPECT_EQ(f.Safety("1z"), 0);    // a plain wind
    EXPECT_EQ(f.Safety("2z"), -1);   // the round wind with more than two unseen
    EXPECT_EQ(f.Safety("5z"), -1);   // a dragon likewise
    f.ba.AddDoraIndicator(T("6z"));  // green points to red; the green is visible
    EXPECT_EQ(f.Safety("7z"), -4);   // dora once (-3), and a dragon with more than two unseen (-1)
    f.cha[1].AddSute(T("1z"));
    f.cha[2].AddSute(T("1z"));
    f.cha[0].AddSute(T("1z"));     // the own discards are not an opponent's mark
    EXPECT_EQ(f.Safety("1z"), 4);  // two opponents threw it
    f.ba.AddVisible(T("6z"));
    f.ba.AddVisible(T("6z"));  // one left unseen
    f.cha[1].AddSute(T("6z"));
    EXPECT_EQ(f.Safety("6z"), 0);  // nothing counts with at most one unseen
    for (int i = 0; i < 4; ++i)
        f.ba.AddVisible(T("1m"));  // thirteen orphans can no longer be made
    EXPECT_EQ(f.Safety("6z"), CMahjongAI::kSafetyFull);
}

TEST(MahjongAISafety, SuitsByDoraWallsAndMarks) {
    SafetyFixture f;
    f.ba.AddDoraIndicator(T("4m"));
    f.ba.AddDoraIndicator(T("4m"));  // 5m is dora twice
    EXPECT_EQ(f.Safety("5m"), -4);
    EXPECT_EQ(f.Safety("2m"), -1);  // suji of a dora
    EXPECT_EQ(f.Safety("8m"), -1);
    EXPECT_EQ(f.Safety("6m"), 0);
    f.cha[1].AddSute(T("6m"));  // 6m thrown, 3m and 9m suji of it
    f.cha[3].AddSute(T("9m"));
    EXPECT_EQ(f.Safety("6m"), 3);   // thrown by one, suji for the other
    EXPECT_EQ(f.Safety("9m"), 3);   // suji for one, thrown by another
    EXPECT_EQ(f.Safety("2m"), -1);  // marks of none
    // Three visible with both neighbours all visible: nothing can wait on it.
    for (int i = 0; i < 4; ++i) {
        f.ba.AddVisible(T("6p"));
        f.ba.AddVisible(T("8p"));
    }
    for (int i = 0; i < 3; ++i)
        f.ba.AddVisible(T("7p"));
    EXPECT_EQ(f.Safety("7p"), CMahjongAI::kSafetyFull);
    f.ba.AddVisible(T("1p"));
    f.ba.AddVisible(T("1p"));
    f.ba.AddVisible(T("1p"));
    for (int i = 0; i < 4; ++i)
        f.ba.AddVisible(T("2p"));
    EXPECT_EQ(f.Safety("1p"), 0);  // a terminal has only one neighbour
}

// ---- pure figures ----------------------------------------------------------------------------

SKyokuInf Kyoku(int bakaze, int kyoku, int oya, std::array<int, 4> point, int honba = 0, int sticks = 0) {
    SKyokuInf k{};
    for (int s = 0; s < 4; ++s) {
        k.entry[s] = s + 1;
        k.point[s] = point[s];
    }
    k.kitya = 1;
    k.oya = oya;
    k.bakaze = bakaze;
    k.kyoku = kyoku;
    k.honba = honba;
    k.kyoutaku = sticks;
    return k;
}

TEST(MahjongAIPlacement, RankLeaderGapAndNeededPoints) {
    SRule rule{};
    SetPredefinedRule(&rule, 0, 0);
    // Seat 3 trails the dealer (seat 2) by 10000 with one counter and one stick on the table.
    const SKyokuInf k = Kyoku(2, 2, 2, {25000, 30000, 20000, 25000}, 1, 1);
    const CMahjongAI::SPlacement p = CMahjongAI::CalcPlacement(k, rule, 3);
    EXPECT_FALSE(p.oya);
    EXPECT_FALSE(p.lastChance);  // its seat comes after the dealer's
    EXPECT_EQ(p.rank, 4);
    EXPECT_EQ(p.leader, 2);
    EXPECT_FALSE(p.leads);
    EXPECT_EQ(p.gap, 10000);
    EXPECT_EQ(p.needTumo, (10000 - 1000 - 400) * 2 / 3);  // the leader deals
    EXPECT_EQ(p.needRonLeader, (10000 - 600 - 1000) / 2);
    EXPECT_EQ(p.needRonOther, 10000 - 300 - 1000);

    const CMahjongAI::SPlacement q = CMahjongAI::CalcPlacement(k, rule, 1);
    EXPECT_TRUE(q.lastChance);  // South round, seat 1 before the dealer's seat 2
    EXPECT_EQ(q.rank, 2);
    EXPECT_EQ(q.needTumo, (5000 - 1000 - 400) * 2 / 3);

    // The leader: the gap is minus its widest margin, and nothing is needed.
    const CMahjongAI::SPlacement l = CMahjongAI::CalcPlacement(k, rule, 2);
    EXPECT_TRUE(l.leads);
    EXPECT_TRUE(l.oya);
    EXPECT_EQ(l.rank, 1);
    EXPECT_EQ(l.gap, -10000);
    EXPECT_EQ(l.needTumo, 0);
    EXPECT_EQ(l.needRonLeader, 0);

    // Ties: the first seat with the highest score leads.
    const SKyokuInf even = Kyoku(1, 1, 1, {25000, 25000, 25000, 25000});
    const CMahjongAI::SPlacement e = CMahjongAI::CalcPlacement(even, rule, 3);
    EXPECT_EQ(e.leader, 1);
    EXPECT_EQ(e.rank, 1);
    EXPECT_EQ(e.gap, 0);
    // A non-dealer needing points from a non-dealer leader.
    const SKyokuInf other = Kyoku(1, 1, 4, {33000, 25000, 21000, 21000});
    EXPECT_EQ(CMahjongAI::CalcPlacement(other, rule, 2).needTumo, 8000 * 4 / 5);
    // The dealer itself trailing.
    EXPECT_EQ(CMahjongAI::CalcPlacement(other, rule, 4).needTumo, 12000 * 3 / 4);
}

TEST(MahjongAIPlacement, WantedValueByRoundHandAndGap) {
    SRule rule{};
    SetPredefinedRule(&rule, 0, 0);
    struct SCase {
        int bakaze, kyoku, oya, seki;
        std::array<int, 4> point;
        int wanted;
    };
    const SCase cases[] = {
        {1, 1, 1, 2, {25000, 25000, 25000, 25000}, 1},  // East round, not the dealer
        {1, 1, 1, 1, {25000, 25000, 25000, 25000}, 0},  // East round, the dealer
        {2, 1, 2, 1, {60000, 30000, 5000, 5000}, 0},    // final round, leading
        {2, 1, 2, 3, {60000, 30000, 5000, 5000}, 1},    // 1st hand, gap 55000
        {2, 1, 2, 3, {30000, 25000, 25000, 20000}, 0},  // 1st hand, gap 5000
        {2, 2, 3, 1, {20000, 50000, 15000, 15000}, 2},  // 2nd hand with last chance, gap 30000
        {2, 2, 3, 1, {25000, 50000, 15000, 10000}, 1},  // ... gap 25000
        {2, 2, 3, 4, {20000, 50000, 15000, 15000}, 1},  // 2nd hand without, gap 35000
        {2, 2, 3, 4, {30000, 45000, 15000, 20000}, 0},  // ... gap 25000
        {2, 3, 4, 1, {30000, 40000, 15000, 15000}, 1},  // 3rd hand with, gap 10000
        {2, 3, 4, 1, {20000, 40000, 20000, 20000}, 2},  // ... gap 20000
        {2, 3, 2, 4, {20000, 55000, 20000, 5000}, 2},   // 3rd hand without, gap 50000
        {2, 4, 4, 1, {21000, 26000, 27000, 26000}, 1},  // 4th hand, gap 6000
        {2, 4, 4, 2, {40000, 30000, 20000, 10000}, 2},  // 4th hand, gap 10000
        {2, 4, 4, 3, {40000, 30000, 20000, 10000}, 3},  // 4th hand, gap 20000
        {2, 4, 1, 2, {45000, 15000, 20000, 20000}, 4},  // 4th hand, gap 30000
    };
    for (const SCase& c : cases) {
        const SKyokuInf k = Kyoku(c.bakaze, c.kyoku, c.oya, c.point);
        const CMahjongAI::SPlacement p = CMahjongAI::CalcPlacement(k, rule, c.seki);
        EXPECT_EQ(CMahjongAI::CalcWanted(p, k, rule), c.wanted)
            << "round " << c.bakaze << " hand " << c.kyoku << " seat " << c.seki;
    }
    // An East-only game is in its final round from the start.
    SRule tonpuu = rule;
    tonpuu.tonpuu = 1;
    const SKyokuInf k = Kyoku(1, 4, 4, {45000, 15000, 20000, 20000});
    EXPECT_EQ(CMahjongAI::CalcWanted(CMahjongAI::CalcPlacement(k, tonpuu, 2), k, tonpuu), 4);
}

SAgariInf Result(int han, int fu, int mangan = MANGAN_NONE) {
    SAgariInf a{};
    a.cha = 1;
    a.han = han;
    a.fu = fu;
    a.yaku[0][0] = 13;
    a.yaku[0][1] = han;
    a.mangan = mangan;
    return a;
}

TEST(MahjongAIWinValue, HanAndFuWithLimitsAndTheRiichiStep) {
    struct SCase {
        int han, fu;
        bool oya, riiti;
        int dora, value;
    };
    const SCase cases[] = {
        {1, 30, false, false, 0, 1000},   // 960 rounded up
        {1, 30, true, false, 0, 1500},    // 1440
        {4, 30, false, false, 0, 7700},   // 7680: under the 7800 line
        {4, 40, false, false, 0, 8000},   // 10240: the mangan
        {3, 70, false, false, 0, 8000},   // 8960: the mangan
        {4, 30, true, false, 0, 11600},   // 11520: under the 11700 line
        {5, 30, true, false, 0, 12000},   //
        {6, 30, false, false, 0, 12000},  // haneman
        {8, 30, true, false, 0, 24000},   // baiman
        {11, 30, false, false, 0, 24000}, {11, 30, true, false, 0, 36000},
        {3, 30, false, true, 2, 2000},   // riichi: two dora off (1 han, 1000), then doubled
        {4, 30, false, true, 0, 8000},   // 7700 doubled, at most 8000
        {2, 30, false, true, 0, 4000},   // 2000 doubled
        {5, 30, false, true, 0, 12000},  // mangan one step up
        {6, 30, false, true, 0, 16000},  // haneman one step up
        {8, 30, false, true, 0, 16000},  // baiman stays
        {4, 30, true, true, 0, 11600},   // the step never lowers a dealer's value
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(CMahjongAI::WinValue(Result(c.han, c.fu), 1, c.oya, c.riiti, c.dora), c.value)
            << c.han << " han " << c.fu << " fu" << (c.oya ? " dealer" : "") << (c.riiti ? " riichi" : "");
    }
    SAgariInf yakuman = Result(0, 0, MANGAN_YAKUMAN);
    yakuman.move[0] = -32000;
    yakuman.move[2] = 32000;
    EXPECT_EQ(CMahjongAI::WinValue(yakuman, 3, false, true, 5), 32000);
}

TEST(MahjongAIHandIndex, PrefersThePlainTileOfTheKind) {
    SCha cha{};
    const std::vector<int> hand = Hai("1m0m5m5p6p");
    cha.tehaiCount = static_cast<int>(hand.size());
    std::copy(hand.begin(), hand.end(), cha.tehai);
    cha.tumo = T("5m");
    EXPECT_EQ(CMahjongAI::KindToTehaiNo(cha, T("5m")), 0);  // the drawn tile, plain
    cha.tumo = T("0m");
    EXPECT_EQ(CMahjongAI::KindToTehaiNo(cha, T("5m")), 3);  // the plain hand tile, not the red ones
    cha.tumo = T("0p");
    EXPECT_EQ(CMahjongAI::KindToTehaiNo(cha, T("5p")), 4);
    cha.tehai[3] = T("0p");
    EXPECT_EQ(CMahjongAI::KindToTehaiNo(cha, T("5p")), 4);  // only red ones: the first hand tile
    cha.tehaiCount = 3;
    EXPECT_EQ(CMahjongAI::KindToTehaiNo(cha, T("5p")), 0);  // only the drawn red one
    EXPECT_EQ(CMahjongAI::KindToTehaiNo(cha, T("9s")), -1);
}

// ---- per-hand steps on a player control of its own ----------------------------------------------

// Opens the per-hand steps of the computer player to a test that holds its own player control.
class CProbeAI : public CMahjongAI {
public:
    explicit CProbeAI(int character) : CMahjongAI(1, character) {}
    using CMahjongAI::CalcKeepValues;
    using CMahjongAI::ChooseDiscardKind;
    using CMahjongAI::HandStart;
    using CMahjongAI::OtherSute;
    using CMahjongAI::OwnTumo;
    using CMahjongAI::SView;
    using CMahjongAI::SyncDora;
    using CMahjongAI::WantAgari;
    using CMahjongAI::WantPon;
    using CMahjongAI::WantRiiti;
};

// One seat at a table: its player control dealt a hand, and the view the computer player reads.
struct SSeat {
    SRule rule{};
    CPlayerCtrl me;
    CProbeAI ai;
    CProbeAI::SView v;

    // seki 1-4, dealer oya; by default the East round of an East-South game, everybody at 25000.
    SSeat(int character, int seki, int oya, const std::string& hand, const std::string& indicator = "4s",
          const SKyokuInf* kyoku = nullptr)
        : ai(character) {
        SetPredefinedRule(&rule, 0, 0);
        const std::vector<int> tiles = Hai(hand);
        EXPECT_EQ(tiles.size(), 13u) << hand;
        int tehai[MJ_TEHAI_MAX] = {};
        std::copy(tiles.begin(), tiles.begin() + std::min<size_t>(tiles.size(), 13), tehai);
        EXPECT_TRUE(me.GameStart(rule, seki, seki, 25000));
        EXPECT_TRUE(me.KyokuStart(tehai, oya, 25000));
        v.seki = seki;
        v.kaze = me.GetKaze();
        v.nokori = 69;
        v.doraShown = 1;
        v.dora[0] = T(indicator);
        v.kyoku = kyoku ? *kyoku : Kyoku(1, 1, oya, {25000, 25000, 25000, 25000});
        v.rule = &rule;
        int kaze[4], point[4];
        for (int pos = 0; pos < 4; ++pos) {
            kaze[pos] = (seki + pos - oya + 8) % 4 + 1;
            point[pos] = v.kyoku.point[(seki + pos - 1) % 4];
        }
        ai.HandStart(me, v, kaze, point);
    }
    // The own draw and everything the computer player works out for it.
    void Draw(const std::string& tile, int nokori = 69) {
        v.nokori = nokori;
        ASSERT_TRUE(me.Tumo(me.GetCha(), T(tile)));
        ai.SyncDora(v);
        ai.OwnTumo(me, v);
    }
    int Discard() const { return ai.ChooseDiscardKind(v, nullptr, 0); }
};

TEST(MahjongAITargets, HandStartAimsAtTheBigHands) {
    struct SCase {
        int character, seki;
        const char* hand;
        int target, mode;
        const char* wanted;  // a kind that then weighs 200
    };
    const SCase cases[] = {
        // Nine kinds of terminals and honours: enough for the yakuman-minded, not for the first.
        {8, 2, "19m19p19s123z2345m", CMahjongAI::TARGET_KOKUSHI, CMahjongAI::MODE_MENZEN, "9p"},
        {1, 2, "19m19p19s123z2345m", CMahjongAI::TARGET_NONE, CMahjongAI::MODE_FREE, nullptr},
        {8, 2, "111222z5566z7z23m", CMahjongAI::TARGET_TSUUIISOU, CMahjongAI::MODE_NAKI, "7z"},
        {1, 2, "1112223344z234m", CMahjongAI::TARGET_SUUSHII, CMahjongAI::MODE_NAKI, "4z"},
        {1, 2, "5556677z234567m", CMahjongAI::TARGET_DAISANGEN, CMahjongAI::MODE_NAKI, "6z"},
        {1, 2, "555z123456789m1p", CMahjongAI::TARGET_YAKUHAI, CMahjongAI::MODE_NAKI, "5z"},
        {1, 2, "22z123456789m1p5s", CMahjongAI::TARGET_YAKUHAI, CMahjongAI::MODE_NAKI,
         "2z"},  // seat wind pair
        {1, 2, "33z123456789m1p5s", CMahjongAI::TARGET_NONE, CMahjongAI::MODE_FREE,
         nullptr},  // West is nothing
        {1, 1, "1z123456789m1p5p5s", CMahjongAI::TARGET_DOUBLE_WIND, CMahjongAI::MODE_NAKI, "1z"},
    };
    for (const SCase& c : cases) {
        SSeat seat(c.character, c.seki, 1, c.hand);
        EXPECT_EQ(seat.ai.GetTarget(), c.target) << c.hand;
        EXPECT_EQ(seat.ai.GetMode(), c.mode) << c.hand;
        if (c.wanted) {
            EXPECT_EQ(seat.ai.GetTargetWeight(T(c.wanted)), CMahjongAI::kWeightWant) << c.hand;
        }
    }
}

TEST(MahjongAITargets, ThirteenOrphansWeightsAndGivingUp) {
    SSeat seat(8, 2, 1, "19m19p19s123z2345m");
    EXPECT_EQ(seat.ai.GetTargetWeight(T("5m")), CMahjongAI::kWeightReject);
    // Three of a kind seen do not end it; the fourth does.
    for (int i = 0; i < 3; ++i)
        seat.ai.OtherSute(1, T("7z"));
    EXPECT_EQ(seat.ai.GetTarget(), CMahjongAI::TARGET_KOKUSHI);
    seat.ai.OtherSute(3, T("7z"));
    EXPECT_EQ(seat.ai.GetTarget(), CMahjongAI::TARGET_NONE);
    EXPECT_EQ(seat.ai.GetMode(), CMahjongAI::MODE_FREE);
    EXPECT_EQ(seat.ai.GetTargetWeight(T("5m")), 0);
    EXPECT_EQ(seat.ai.GetStatusCha(3).GetMark(T("7z")), CAIStatusCha::MARK_GENBUTU);
}

TEST(MahjongAITargets, DrawTimeTargets) {
    struct SCase {
        int character;
        const char* hand;
        const char* draw;
        int target, arg;
    };
    const SCase cases[] = {
        // Ten characters: the half flush in that suit.
        {1, "1234567m99m1p5p9s1z", "2m", CMahjongAI::TARGET_HONITSU, 1},
        // Five pairs with a closed-hand character: seven pairs first.
        {2, "11m33m55p77p99s136z", "2m", CMahjongAI::TARGET_CHIITOI, 0},
        // Two triplets and two pairs with a calling character: toitoi first.
        {3, "111m333p55s77s2z48m", "9p", CMahjongAI::TARGET_TOITOI, 0},
        // Seven of the nine tiles of 3-4-5 in the three suits.
        {2, "345m345p34s1z9m19p5z", "7z", CMahjongAI::TARGET_SANSHOKU, 3},
    };
    for (const SCase& c : cases) {
        SSeat seat(c.character, 2, 1, c.hand);
        seat.Draw(c.draw);
        EXPECT_EQ(seat.ai.GetTarget(), c.target) << c.hand;
        EXPECT_EQ(seat.ai.GetTargetArg(), c.arg) << c.hand;
    }
    SSeat flush(1, 2, 1, "1234567m99m1p5p9s1z");
    flush.Draw("2m");
    EXPECT_EQ(flush.ai.GetTargetWeight(T("5m")), CMahjongAI::kWeightWant);
    EXPECT_EQ(flush.ai.GetTargetWeight(T("1z")), CMahjongAI::kWeightWant);
    EXPECT_EQ(flush.ai.GetTargetWeight(T("5p")), CMahjongAI::kWeightReject);
    EXPECT_EQ(flush.Discard(), T("1p"));  // rejected and unconnected
}

TEST(MahjongAIKeep, KeepValuesFollowTheShapes) {
    SSeat seat(1, 2, 1, "123m55p777s122z9p4s");
    seat.Draw("6s");
    const std::pair<const char*, int> expected[] = {
        {"1m", 50},  // bottom of a run with nothing above
        {"2m", 55},  // inside a run
        {"3m", 50},  // top of a run
        {"5p", 20},  // an unconnected pair
        {"9p", 0},   // isolated
        {"7s", 50},  // a triplet
        {"4s", 12},  // 4-6 gap
        {"6s", 30},  // 6-7 side by side
        {"1z", 0},   // a single honour
        {"2z", 25},  // an honour pair
        {"8m", 0},   // not held
    };
    for (const auto& [kind, keep] : expected)
        EXPECT_EQ(seat.ai.GetKeepValue(T(kind)), keep) << kind;
    // Next to the dora (5s): a small bonus; the seat wind pair is the target.
    EXPECT_EQ(seat.ai.GetBonus(T("4s")), 2);
    EXPECT_EQ(seat.ai.GetBonus(T("6s")), 2);
    EXPECT_EQ(seat.ai.GetTarget(), CMahjongAI::TARGET_YAKUHAI);
    // The round wind single is the cheapest to give up.
    EXPECT_EQ(seat.Discard(), T("1z"));
    // Forbidding it moves the choice on.
    const int forbid[2] = {T("1z"), T("9p")};
    EXPECT_EQ(seat.ai.ChooseDiscardKind(seat.v, forbid, 1), T("9p"));
    EXPECT_EQ(seat.ai.ChooseDiscardKind(seat.v, forbid, 2), T("4s"));
}

TEST(MahjongAIKeep, TenpaiDiscardsCountLiveTilesAndDecideRiichi) {
    // Throwing 9m waits on 1s and 4s: eight live tiles.
    SSeat open(1, 2, 1, "123m456p789s23s55z", "8p");
    open.Draw("9m");
    EXPECT_EQ(open.ai.GetKeepValue(T("9m")), -5 * 8 - 800);
    EXPECT_EQ(open.Discard(), T("9m"));
    EXPECT_TRUE(open.ai.WantRiiti(open.v));
    // Riichi wants more than (1 + 1.5) x 5 x (2 - 1/70) = 24.8 below -800 for this character:
    // five live tiles are enough, four are not.
    SSeat five(1, 2, 1, "123m456p789s23s55z", "8p");
    for (int i = 0; i < 3; ++i)
        five.ai.OtherSute(1, T("1s"));
    five.Draw("9m");
    EXPECT_EQ(five.ai.GetKeepValue(T("9m")), -825);
    EXPECT_TRUE(five.ai.WantRiiti(five.v));
    SSeat four(1, 2, 1, "123m456p789s23s55z", "8p");
    for (int i = 0; i < 4; ++i)
        four.ai.OtherSute(3, T("1s"));
    four.Draw("9m");
    EXPECT_EQ(four.ai.GetKeepValue(T("9m")), -820);
    EXPECT_FALSE(four.ai.WantRiiti(four.v));
    // Too late in the wall: no riichi, even with every tile live.
    SSeat late(1, 2, 1, "123m456p789s23s55z", "8p");
    late.Draw("9m", 3);
    EXPECT_FALSE(late.ai.WantRiiti(late.v));
    EXPECT_NE(late.ai.GetMode(), CMahjongAI::MODE_DEFENCE);  // it is tenpai
}

TEST(MahjongAIKeep, NoTenpaiNearTheEndMeansDefence) {
    SSeat seat(1, 2, 1, "123m456p789s1357z");
    for (int pos = 1; pos <= 3; ++pos)
        seat.ai.OtherSute(pos, T("4p"));  // thrown by everyone: the safest tile
    seat.Draw("2p", 3);
    EXPECT_EQ(seat.ai.GetMode(), CMahjongAI::MODE_DEFENCE);
    EXPECT_TRUE(seat.ai.IsWatched(1));
    EXPECT_EQ(seat.ai.GetSafety(T("4p")), CMahjongAI::kSafetyFull);
    EXPECT_EQ(seat.Discard(), T("4p"));
    // With more of the wall left it keeps building the hand.
    SSeat early(1, 2, 1, "123m456p789s1357z");
    for (int pos = 1; pos <= 3; ++pos)
        early.ai.OtherSute(pos, T("4p"));
    early.Draw("2p", 4);
    EXPECT_EQ(early.ai.GetMode(), CMahjongAI::MODE_FREE);
    EXPECT_NE(early.Discard(), T("4p"));
}

TEST(MahjongAICalls, PonOfValueHonoursWithoutATarget) {
    // p1 / 10 + x > 1, x by seat wind (0.9 0.5 0.2 0), -0.1 in the East round of an East-South
    // game, +0.1 with the gap within -19999..999 (even scores: 0); the dealer is seat 1.
    struct SCase {
        int character, seki;
        const char* tile;
        bool pon;
    };
    const SCase cases[] = {
        {1, 2, "5z", false},  // 0.5 + 0.5 = 1.0: not above 1
        {8, 2, "5z", true},   // 0.9 + 0.5
        {8, 3, "5z", true},   // 0.9 + 0.2
        {3, 3, "5z", false},  // 0.8 + 0.2
        {8, 4, "5z", false},  // 0.9 + 0
        {8, 2, "2z", true},   // the seat wind
        {8, 3, "1z", true},   // the round wind
        {8, 2, "3z", false},  // any other wind
        {8, 2, "5m", false},  // and any suit
    };
    for (const SCase& c : cases) {
        SSeat seat(c.character, c.seki, 1, "1357m2468p59s125z");
        ASSERT_EQ(seat.ai.GetTarget(), CMahjongAI::TARGET_NONE);
        EXPECT_EQ(seat.ai.WantPon(seat.me, seat.v, T(c.tile)), c.pon)
            << "character " << c.character << " seat " << c.seki << " " << c.tile;
    }
    // A closed-hand target calls nothing, even what it wants.
    SSeat pairs(2, 2, 1, "11m33m55p77p99s136z");
    pairs.Draw("2m");
    ASSERT_EQ(pairs.ai.GetMode(), CMahjongAI::MODE_MENZEN);
    EXPECT_FALSE(pairs.ai.WantPon(pairs.me, pairs.v, T("1m")));
    // Toitoi calls a pair it holds; a flush calls what it wants, but not a tile of another suit.
    SSeat toitoi(3, 2, 1, "111m333p55s77s2z48m");
    toitoi.Draw("9p");
    EXPECT_TRUE(toitoi.ai.WantPon(toitoi.me, toitoi.v, T("5s")));
    SSeat flush(1, 2, 1, "1234567m99m1p5p9s1z");
    flush.Draw("2m");
    EXPECT_TRUE(flush.ai.WantPon(flush.me, flush.v, T("1z")));
    EXPECT_FALSE(flush.ai.WantPon(flush.me, flush.v, T("9m")));  // a pair worth keeping (20)
    EXPECT_FALSE(flush.ai.WantPon(flush.me, flush.v, T("5p")));
}

TEST(MahjongAICalls, LastChanceRefusesASmallWinThatChangesNothing) {
    // South 4, seat 4 deals; seat 1 has the last chance and trails seat 2 by 9000.
    const SKyokuInf k = Kyoku(2, 4, 4, {20000, 29000, 26000, 25000});
    SSeat seat(1, 1, 4, "123m456p789s23s55z", "4s", &k);
    ASSERT_TRUE(seat.ai.GetPlacement().lastChance);
    EXPECT_EQ(seat.ai.GetPlacement().needRonOther, 9000);
    EXPECT_EQ(seat.ai.GetPlacement().needRonLeader, 4500);
    const int now[4] = {20000, 29000, 26000, 25000};
    auto ron = [](int payer, int points) {
        SAgariInf a = Result(2, 30);
        a.han = points == 2000 ? 2 : 4;
        a.fu = points == 2000 ? 30 : 40;
        a.furikomi = payer;
        a.move[0] = points;
        a.move[payer - 1] = -points;
        return a;
    };
    // 2000 off seat 3: under the 9000 needed and the rank stays 4th.
    EXPECT_FALSE(seat.ai.WantAgari(ron(3, 2000), seat.v, false, 3, false, 0, now));
    // 8000 off seat 3: still under 9000, but it climbs to 2nd.
    EXPECT_TRUE(seat.ai.WantAgari(ron(3, 8000), seat.v, false, 3, false, 0, now));
    // 8000 off the leader: enough.
    EXPECT_TRUE(seat.ai.WantAgari(ron(2, 8000), seat.v, false, 2, false, 0, now));
    // Chombo results are never taken.
    SAgariInf chombo = ron(3, 8000);
    chombo.yaku[0][0] = 53;
    EXPECT_FALSE(seat.ai.WantAgari(chombo, seat.v, false, 3, false, 0, now));
    // Without the last chance every win is taken.
    SSeat early(1, 1, 1, "123m456p789s23s55z");
    EXPECT_TRUE(early.ai.WantAgari(ron(3, 2000), early.v, false, 3, false, 0, now));
}

// ---- characters ------------------------------------------------------------------------------

TEST(MahjongAICharacters, MemberRecordsCarryTheCharacter) {
    struct SCase {
        int no;
        const char* name;
        const char* comment;
        const char* extra;
        int faceNo, faceSet;
        std::array<int, 4> profile;
        std::array<int, 5> param;
    };
    const SCase cases[] = {
        {1, "ダイウチ君", "今日も代打ち頑張ります", "", 23, 1, {72, 39, 43, 25}, {5, 5, 10, 5, 5}},
        {2,
         "ダイウチ君の父",
         "今日も代打ち頑張るかのう",
         "・第1回VIP優勝(?)",
         16,
         1,
         {56, 38, 61, 53},
         {5, 8, 10, 3, 4}},
        {3,
         "ダイウチ君の姉",
         "今日も代打ち頑張りますね",
         "・第1回VIP優勝(?)",
         20,
         2,
         {35, 42, 51, 28},
         {8, 3, 10, 10, 8}},
        {4, "ダイウチ君の祖父", "今日も代打ち頑張るべ", "", 15, 3, {33, 11, 31, 99}, {7, 5, 10, 7, 6}},
        {5, "ダイウチ君のおば", "今日も代打ち頑張りますわよ", "", 61, 2, {22, 88, 7, 49}, {6, 5, 9, 10, 5}},
        {6, "ダイウチ君の隠し子", "今日も代打ち頑張りまちゅ", "", 56, 6, {8, 23, 1, 1}, {7, 5, 8, 5, 10}},
        {7, "ダイウチ君の弟子", "今日も代打ち頑張りまっせ", "", 64, 5, {17, 64, 18, 19}, {8, 4, 7, 9, 9}},
        {8, "ダイウチ君の友", "今日も代打ち頑張るぞ！", "", 35, 4, {78, 64, 42, 24}, {9, 3, 6, 10, 10}},
    };
    for (const SCase& c : cases) {
        const stWBNSVC_TAKUMEMBER_DETAIL* d = CMahjongAI::GetCharacterInfo(c.no);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Utf8(d->handleName), c.name);
        EXPECT_EQ(Utf8(d->comment), c.comment);
        EXPECT_EQ(Utf8(d->profile2), c.extra);
        EXPECT_EQ(Utf8(d->rankName), "無階級");
        EXPECT_EQ(d->faceNo, c.faceNo);
        EXPECT_EQ(d->faceSet, c.faceSet);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(d->profile[i], c.profile[i] * 100) << c.no;  // stored times 100
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ(d->profile[i], 0xFFFF) << c.no;  // no statistics
        EXPECT_EQ(d->point, -1);
        EXPECT_EQ(d->faceFile[0], 0);
        int param[CMahjongAI::kParamCount];
        ASSERT_TRUE(CMahjongAI::GetCharacterParams(c.no, param));
        EXPECT_EQ(std::vector<int>(param, param + 5), std::vector<int>(c.param.begin(), c.param.end()));
        CMahjongAI ai(1, c.no);
        EXPECT_EQ(ai.GetCharacter(), c.no);
        // The record is what the computer player enters the table with.
        CCmnData info;
        ASSERT_TRUE(ai.GetUserInfo(&info));
        ASSERT_EQ(info.Size(), 360);
        EXPECT_EQ(std::memcmp(info.Data(0), d, 360), 0);
        EXPECT_EQ(ai.GetAIIdentity(), c.no);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(ai.GetParam(i), c.param[i - 1]);
    }
    EXPECT_EQ(CMahjongAI::GetCharacterInfo(0), nullptr);
    EXPECT_EQ(CMahjongAI::GetCharacterInfo(9), nullptr);
}

TEST(MahjongAICharacters, EveryEightInARowAreAllDifferent) {
    CMahjongAI::ResetCharacterChoice();
    std::vector<int> picks;
    for (int i = 0; i < 16; ++i) {
        CMahjongAI ai(1);
        picks.push_back(ai.GetCharacter());
    }
    // The first eight use every character once; the ninth starts a fresh cycle, so the next
    // eight do too.
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::set<int> seen(picks.begin() + cycle * 8, picks.begin() + cycle * 8 + 8);
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "cycle " << cycle;
    }
}

// ---- decisions through the client ---------------------------------------------------------------

// A computer player at a table that exists only in the test: the server's records are encoded
// with the protocol's encoders and handed to a computer-player control, exactly as the server
// control does, and the answer is read back the same way.
class CAITable {
public:
    CAITable(int character, int seat, int ruleKind = 0) : ai(seat, character), ctrl(&ai, seat) {
        SetPredefinedRule(&rule, ruleKind, 0);
        kyoku = Kyoku(1, 1, 1, {25000, 25000, 25000, 25000});
        dora = SDoraInf{69,
                        1,
                        {T("5z"), T("1z"), T("2z"), T("3z"), T("4z")},
                        {T("9m"), T("9p"), T("9s"), T("6z"), T("7z")}};
    }

    // One server packet; answers whether the computer player had a decision to make.
    bool Feed(uint8_t type, const CCmnData& payload) {
        ++seq;
        CCmnData packet;
        EXPECT_TRUE(CTgmPacket::Build(&packet, CTgmPacket::MakeHeader(type, 0, TGM_TARGET_ALL, 0, seq),
                                      payload.Size() > 0 ? payload.Data(0) : nullptr, payload.Size()));
        return ctrl.Process(packet.Data(0), packet.Size());
    }

    // Game and hand start; the hands of seats 1-4 (the others get a hand that waits on nothing).
    void Start(const std::string& ownHand, int seat) {
        SMjGameStart game{rule, kyoku};
        CCmnData payload;
        ASSERT_TRUE(MJ_EncodeGameStart(game, &payload));
        EXPECT_FALSE(Feed(TGM_PKT_GAME_START, payload));
        ASSERT_EQ(ai.GetMySeki(), seat);
        SMjStageStart stage{};
        stage.kyoku = kyoku;
        stage.dora = dora;
        for (int s = 1; s <= 4; ++s) {
            const std::vector<int> tiles = Hai(s == seat ? ownHand : "147m258p369s1357z");
            ASSERT_EQ(tiles.size(), 13u);
            std::copy(tiles.begin(), tiles.end(), stage.hands[s - 1].begin());
        }
        ASSERT_TRUE(MJ_EncodeStageStart(stage, &payload));
        EXPECT_FALSE(Feed(TGM_PKT_STAGE_START, payload));
    }

    bool Tumo(int seat, const std::string& tile) {
        SMjTumo tumo{};
        tumo.seat = seat;
        tumo.tile = T(tile);
        tumo.dora = dora;
        std::copy(std::begin(kyoku.point), std::end(kyoku.point), tumo.point);
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeTumo(tumo, &payload));
        return Feed(TGM_PKT_COMMAND, payload);
    }

    bool Sute(const std::string& tile, int tedasi = 0) {
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeSute(SSuteInf{T(tile), tedasi, 0}, &payload));
        return Feed(TGM_PKT_COMMAND, payload);
    }

    // Another seat draws a tile and throws it; answers whether the computer player had a decision.
    bool DrawAndThrow(int seat, const std::string& tile) {
        EXPECT_FALSE(Tumo(seat, tile));
        return Sute(tile);
    }

    bool Cmd(int seat, const SCmdInf& cmd) {
        SMjCmdStep step{};
        step.seat = seat;
        step.count = 1;
        step.chosen = cmd;
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeCmdStep(step, &payload));
        return Feed(TGM_PKT_COMMAND, payload);
    }

    // The computer player's answer to the last packet, as the server control reads it.
    SMjAnswer Answer() {
        SMjAnswer answer{};
        CCmnData out;
        EXPECT_TRUE(ctrl.GetAnswer(&out));
        STgmPacketView view;
        EXPECT_TRUE(CTgmPacket::Parse(out.Data(0), out.Size(), &view));
        EXPECT_EQ(view.head.seq, seq);
        EXPECT_EQ(view.head.sub, ai.GetCharacter());
        const bool command = view.head.type == TGM_PKT_CLIENT_COMMAND;
        EXPECT_TRUE(command || view.head.type == TGM_PKT_PASS);
        EXPECT_TRUE(MJ_DecodeAnswer(command ? view.payload.data() : nullptr,
                                    command ? static_cast<int>(view.payload.size()) : 0, &answer));
        return answer;
    }

    SRule rule{};
    SKyokuInf kyoku{};
    SDoraInf dora{};
    CMahjongAI ai;
    CZELTGM_AICtrl ctrl;
    uint32_t seq = 0;
};

SCmdInf Riichi(int seat, const std::string& tile) {
    SCmdInf cmd{};
    cmd.cmd = CMD_RIITI;
    cmd.cha = seat;
    cmd.sute = SSuteInf{T(tile), 0, 1};
    return cmd;
}

TEST(MahjongAIDecisions, NineTerminalsDeclaredWhenARedealSuits) {
    struct SCase {
        int character;
        std::array<int, 4> point;
        const char* hand;
        bool declare;
    };
    const SCase cases[] = {
        // The dealer leads: a redeal costs nothing.
        {1, {25000, 25000, 25000, 25000}, "19m19p19s12z2345m6p", true},
        // Seat 3 leads and does not deal: play on.
        {1, {25000, 20000, 30000, 25000}, "19m19p19s12z2345m6p", false},
        // Nine kinds at the deal are a thirteen-orphans aim for this character.
        {8, {25000, 25000, 25000, 25000}, "19m19p19s123z2345m", false},
    };
    for (const SCase& c : cases) {
        CAITable t(c.character, 2, 3);  // rule kind 3 knows the nine-terminals abort
        std::copy(c.point.begin(), c.point.end(), t.kyoku.point);
        t.Start(c.hand, 2);
        EXPECT_EQ(t.ai.GetTarget() == CMahjongAI::TARGET_KOKUSHI, c.character == 8);
        EXPECT_FALSE(t.DrawAndThrow(1, "5s"));
        ASSERT_TRUE(t.Tumo(2, "7z"));
        int special = 0;
        ASSERT_TRUE(t.ai.IsSelCommand(CMahjongClient::SEL_AGARI, &special));
        ASSERT_EQ(special, 1);
        const SMjAnswer a = t.Answer();
        if (c.declare) {
            ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
            EXPECT_EQ(a.cmd.cmd, CMD_AGARI);
            EXPECT_EQ(a.cmd.agari.yaku[0][0], 71);
        } else {
            EXPECT_EQ(a.kind, MJ_ANSWER_SUTE) << c.hand;
        }
    }
}

TEST(MahjongAIDecisions, ThreeTilesLeftWithoutTenpaiThrowsTheSafestTile) {
    CAITable t(1, 2);
    t.Start("123m456p789s1357z", 2);
    // Every opponent throws 4p (the previous player's chi offer is refused).
    EXPECT_FALSE(t.DrawAndThrow(3, "4p"));
    EXPECT_FALSE(t.DrawAndThrow(4, "4p"));
    if (t.DrawAndThrow(1, "4p")) {
        EXPECT_EQ(t.Answer().kind, MJ_ANSWER_PASS);
    }
    t.dora.nokori = 3;
    ASSERT_TRUE(t.Tumo(2, "2p"));
    EXPECT_FALSE(t.ai.IsSelCommand(CMahjongClient::SEL_RIITI));
    const SMjAnswer a = t.Answer();
    EXPECT_EQ(t.ai.GetMode(), CMahjongAI::MODE_DEFENCE);
    ASSERT_EQ(a.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(a.sute.tile, T("4p"));
    EXPECT_EQ(a.sute.tedasi, 1);

    // Tenpai with three tiles left: no riichi, and it keeps playing for the win.
    CAITable r(1, 2);
    r.Start("123m456p789s23s55z", 2);
    r.dora.nokori = 3;
    ASSERT_TRUE(r.Tumo(2, "9m"));
    const SMjAnswer b = r.Answer();
    ASSERT_EQ(b.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(b.sute.tile, T("9m"));
    EXPECT_EQ(b.sute.tenpai, 1);
    EXPECT_NE(r.ai.GetMode(), CMahjongAI::MODE_DEFENCE);
}

TEST(MahjongAIDecisions, ForbiddenTilesAfterChiAreNeverThrown) {
    CAITable t(8, 2);
    t.dora.dora[0] = T("3m");  // 4m is dora: kept over 5m while both are rejected
    t.Start("23m45m99m11p99p1s11z", 2);
    EXPECT_EQ(t.ai.GetTarget(), CMahjongAI::TARGET_YAKUHAI);
    EXPECT_FALSE(t.DrawAndThrow(1, "8p"));
    ASSERT_TRUE(t.Tumo(2, "9s"));
    ASSERT_EQ(t.ai.GetTarget(), CMahjongAI::TARGET_CHANTA);  // 4-6 are rejected now
    SMjAnswer a = t.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_SUTE);
    ASSERT_EQ(a.sute.tile, T("5m"));
    EXPECT_FALSE(t.Sute("5m", 1));
    EXPECT_FALSE(t.DrawAndThrow(3, "8s"));
    EXPECT_FALSE(t.DrawAndThrow(4, "8s"));
    // The previous player throws 1m: chi with 2m-3m.
    ASSERT_TRUE(t.DrawAndThrow(1, "1m"));
    a = t.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
    ASSERT_EQ(a.cmd.cmd, CMD_CHIE);
    EXPECT_EQ(a.cmd.fuuro.hai[1], T("2m"));
    EXPECT_EQ(a.cmd.fuuro.hai[2], T("3m"));
    // After the chi 1m and 4m may not be thrown; 4m is the rejected tile the hand still holds.
    ASSERT_TRUE(t.Cmd(2, a.cmd));
    const CMahjongClient::SSelCommand& sute = t.ai.GetSelCommand(0);
    ASSERT_EQ(sute.kind, CMahjongClient::SEL_SUTE);
    ASSERT_EQ(sute.slot[10], 2);
    EXPECT_EQ(t.ai.GetTargetWeight(T("4m")), CMahjongAI::kWeightReject);
    EXPECT_EQ(t.ai.MyPlayer()->GetPaiCount(T("4m"), false), 1);
    a = t.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_SUTE);
    EXPECT_NE(a.sute.tile & 127, T("4m"));
    EXPECT_NE(a.sute.tile & 127, T("1m"));
    EXPECT_EQ(a.sute.tile, T("1s"));
}

TEST(MahjongAIDecisions, InRiichiTakesTheClosedKanAndThrowsTheDrawnTile) {
    CAITable t(1, 2);
    t.Start("111m456p789s23s55z", 2);
    EXPECT_FALSE(t.DrawAndThrow(1, "8p"));
    ASSERT_TRUE(t.Tumo(2, "9m"));
    SMjAnswer a = t.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
    ASSERT_EQ(a.cmd.cmd, CMD_RIITI);
    EXPECT_EQ(a.cmd.sute.tile, T("9m"));
    EXPECT_FALSE(t.Cmd(2, a.cmd));
    ASSERT_NE(t.ai.MyPlayer()->IsRiiti(), 0);
    EXPECT_FALSE(t.DrawAndThrow(3, "2z"));
    EXPECT_FALSE(t.DrawAndThrow(4, "2z"));
    EXPECT_FALSE(t.DrawAndThrow(1, "3z"));
    ASSERT_TRUE(t.Tumo(2, "1m"));
    ASSERT_TRUE(t.ai.IsSelCommand(CMahjongClient::SEL_KAN));
    a = t.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
    ASSERT_EQ(a.cmd.cmd, CMD_KAN);
    EXPECT_EQ(a.cmd.fuuro.type, FUURO_ANKAN);
    EXPECT_FALSE(t.Cmd(2, a.cmd));
    t.dora.doraCount = 2;
    t.dora.nokori = 60;
    ASSERT_TRUE(t.Tumo(2, "8m"));
    a = t.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(a.sute.tile, T("8m"));
    EXPECT_EQ(a.sute.tedasi, 0);
    EXPECT_EQ(t.ai.GetStatusBa().GetDoraListCount(), 2);  // the kan's indicator came with the draw
}

TEST(MahjongAIDecisions, LastChanceRefusesASmallRonThatLeavesTheRank) {
    for (int kyoku : {4, 1}) {
        CAITable t(1, 1);
        // South round, seat 4 deals; seat 1 trails the leader (seat 2) by 9000.
        t.kyoku = Kyoku(2, kyoku, 4, {20000, 29000, 26000, 25000});
        t.Start("234m456p678s34s55p", 1);
        ASSERT_TRUE(t.ai.GetPlacement().lastChance);
        // Seat 3 throws 5s: all simples and pinfu, 2000.
        ASSERT_TRUE(t.DrawAndThrow(3, "5s"));
        ASSERT_TRUE(t.ai.IsSelCommand(CMahjongClient::SEL_AGARI));
        SAgariInf result{};
        ASSERT_TRUE(t.ai.AgariKeisan(&result));
        ASSERT_EQ(result.point, 2000);
        const SMjAnswer a = t.Answer();
        if (kyoku == 4) {
            EXPECT_EQ(a.kind, MJ_ANSWER_PASS);
        } else {
            // In the first hand of the round nothing is needed yet.
            ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
            EXPECT_EQ(a.cmd.cmd, CMD_AGARI);
        }
    }
}

TEST(MahjongAIDecisions, ARiichiDiscardIsNotCountedAsSeen) {
    CAITable t(1, 2);
    t.Start("123m456p789s1357z", 2);
    EXPECT_FALSE(t.Tumo(3, "7p"));
    t.Cmd(3, Riichi(3, "7p"));
    EXPECT_EQ(t.ai.GetStatusBa().GetVisible(T("7p")), 0);
    EXPECT_EQ(t.ai.GetStatusCha(1).GetMark(T("7p")), CAIStatusCha::MARK_NONE);
    EXPECT_FALSE(t.DrawAndThrow(4, "8p"));
    EXPECT_EQ(t.ai.GetStatusBa().GetVisible(T("8p")), 1);
    EXPECT_EQ(t.ai.GetStatusCha(2).GetMark(T("8p")), CAIStatusCha::MARK_GENBUTU);
}

TEST(MahjongAIDecisions, HandEndIsAcknowledged) {
    CAITable t(1, 2);
    t.Start("123m456p789s1357z", 2);
    SMjStageEnd end{};
    std::copy(std::begin(t.kyoku.point), std::end(t.kyoku.point), end.point);
    end.count = 1;
    CCmnData payload;
    ASSERT_TRUE(MJ_EncodeStageEnd(end, &payload));
    ASSERT_TRUE(t.Feed(TGM_PKT_STAGE_END, payload));
    EXPECT_TRUE(t.ai.IsCommandReady());
    EXPECT_EQ(t.Answer().kind, MJ_ANSWER_PASS);
}

}  // namespace
