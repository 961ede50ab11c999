/*
 * Tests CPlayerCtrl, which keeps one seat's hand, drawn slot, river, melds, per-kind counts,
 * waits, riichi stick, furiten, points and end-of-hand statistics. A Table holds four controls and
 * sends every event to all of them, so acting and watching seats see the same events. It returns
 * the acting seat's answer. Tiles are written as mpsz text. A Snapshot records every observable
 * value, so a refused event can be shown to have changed nothing. Two seeded random tests recount
 * the tables, the waits and the exchange-sort order after each step and compare them with what the
 * control keeps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "HandAnalysis.h"
#include "MahjongRecords.h"
#include "PlayerCtrl.h"
#include "Rule.h"
#include "Yaku.h"

namespace {

// Tile codes from mpsz notation: digits then m, p, s or z; 0 is a red five.
std::vector<int> Hai(const std::string& text) {
    std::vector<int> codes;
    std::string digits;
    for (char ch : text) {
        // Digits collect until a letter arrives, and the letter gives all of them its suit, so
        // "19m" yields 1 and 9.
        if (ch >= '0' && ch <= '9') {
            digits += ch;
            continue;
        }
        // Any letter other than m, p or s is read as z, base 30.
        const int base = ch == 'm' ? 0 : ch == 'p' ? 10 : ch == 's' ? 20 : 30;
        // A 0 becomes the suit's five plus MJ_PAI_AKA. For example, "0p" gives 15 + MJ_PAI_AKA,
        // which the tests below see as 143.
        for (char d : digits)
            codes.push_back(d == '0' ? base + 5 + MJ_PAI_AKA : base + (d - '0'));
        digits.clear();
    }
    // Digits with no letter after them are dropped.
    return codes;
}

int T(const std::string& text) {
    // Returns the first tile of the text; at() throws if the text yields no tile.
    return Hai(text).at(0);
}

// The concealed tiles of a player in hand order.
std::vector<int> Tehai(const CPlayerCtrl& p) {
    // Copies only the first GetTehaiCount slots. The drawn tile is kept apart in tumo and is not
    // included.
    return std::vector<int>(p.Cha().tehai, p.Cha().tehai + p.GetTehaiCount());
}

// The current waits, as kinds.
std::vector<int> Mati(const CPlayerCtrl& p) {
    return std::vector<int>(p.Cha().mati, p.Cha().mati + p.GetMatiCount());
}

// fromPos is the discarder's seat counted forward from the caller, so the cases below use 1 for
// right, 2 for opposite, 3 for left and 0 for a concealed kan. The three tiles are the meld as
// laid down and include the called tile for a chi or pon.
SFuuro Meld(int type, int from, int fromPos, int tile, int a, int b, int c) {
    return SFuuro{type, from, fromPos, tile, {a, b, c}};
}

// A tedasi value other than 0 marks a tile taken from the hand rather than the drawn one; the
// river then shows SUTE_TEDASI.
SSuteInf Sute(int tile, int tedasi = 0) {
    return SSuteInf{tile, tedasi, 0};
}

std::vector<CPlayerCtrl::SHaiPair> Pairs(std::initializer_list<CPlayerCtrl::SHaiPair> list) {
    return std::vector<CPlayerCtrl::SHaiPair>(list);
}

// A hand that waits on nothing.
const char* const kNoten = "147m258p369s1357z";

// Four player controls driven with the same events, as every participant of a game keeps them.
struct Table {
    SRule rule{};
    std::array<CPlayerCtrl, MJ_SEAT_COUNT> p;

    // Tests change single fields of rule before Start, which hands the rule to every GameStart.
    Table() { SetPredefinedRule(&rule, 0, 0); }

    // Seats are 1-based, as the controls use them, while p is indexed from 0.
    CPlayerCtrl& operator[](int seat) { return p[seat - 1]; }

    void Start(const std::array<std::string, 4>& hands, int oya = 1) {
        for (int s = 1; s <= 4; ++s) {
            const std::vector<int> h = Hai(hands[s - 1]);
            ASSERT_EQ(h.size(), 13u) << hands[s - 1];
            // GameStart has to come first, because a control that has not started a game refuses
            // KyokuStart (see the limits test).
            ASSERT_TRUE(p[s - 1].GameStart(rule, s, s, 25000));
            ASSERT_TRUE(p[s - 1].KyokuStart(h.data(), oya, 25000));
        }
    }
    // Every event goes to all four copies; the answer is the acting seat's own copy's.
    bool Draw(int seat, int tile) {
        // Every copy has to see the draw, because another seat's draw empties a player's drawn
        // slot. Only the acting seat's result is returned; the others are ignored.
        bool own = false;
        for (int s = 1; s <= 4; ++s) {
            const bool r = p[s - 1].Tumo(seat, tile);
            if (s == seat) own = r;
        }
        return own;
    }
    bool Discard(int seat, int tile, int tedasi = 0) {
        bool own = false;
        for (int s = 1; s <= 4; ++s) {
            const bool r = p[s - 1].SuteHai(seat, Sute(tile, tedasi));
            if (s == seat) own = r;
        }
        return own;
    }
    // Short-circuits, so a refused draw sends no discard.
    bool DrawDiscard(int seat, int tile) { return Draw(seat, tile) && Discard(seat, tile); }
    // open asks for an open riichi; tedasi works as in Discard.
    bool Riichi(int seat, int tile, bool open = false, int tedasi = 0) {
        bool own = false;
        for (int s = 1; s <= 4; ++s) {
            const bool r = p[s - 1].SuteHaiRiiti(seat, Sute(tile, tedasi), open);
            if (s == seat) own = r;
        }
        return own;
    }
    // The first argument is the calling seat. The discarder named in the meld marks the called
    // tile in its own river.
    bool Call(int seat, const SFuuro& f) {
        bool own = false;
        for (int s = 1; s <= 4; ++s) {
            const bool r = p[s - 1].CmdNaki(seat, f);
            if (s == seat) own = r;
        }
        return own;
    }
};

// Everything an event may change, to prove that a refused one changed nothing.
struct Snapshot {
    // Compared bytewise with memcmp, so a change anywhere in the record counts.
    SCha cha;
    // Per-kind counts of the concealed tiles, and of the concealed tiles plus the melds, copied
    // from GetTehaiTable and GetAllTable.
    std::array<int, MJ_KIND_COUNT> tehai, all;
    int point, miss, stick, paaren;
    bool ippatu, afterKan, firstTurn, nagasi;

    explicit Snapshot(const CPlayerCtrl& p)
        : cha(p.Cha()),
          point(p.GetPoint()),
          miss(p.GetMissCount()),
          stick(p.GetRiitiStick()),
          paaren(p.GetPaarenCount()),
          ippatu(p.IsIppatu()),
          afterKan(p.IsAfterKan()),
          firstTurn(p.IsFirstTurn()),
          nagasi(p.IsNagasi()) {
        // The tables are fixed-size arrays, so std::begin and std::end cover all MJ_KIND_COUNT
        // entries.
        std::copy(std::begin(p.GetTehaiTable()), std::end(p.GetTehaiTable()), tehai.begin());
        std::copy(std::begin(p.GetAllTable()), std::end(p.GetAllTable()), all.begin());
    }
    bool operator==(const Snapshot& o) const {
        return std::memcmp(&cha, &o.cha, sizeof cha) == 0 && tehai == o.tehai && all == o.all &&
               point == o.point && miss == o.miss && stick == o.stick && paaren == o.paaren &&
               ippatu == o.ippatu && afterKan == o.afterKan && firstTurn == o.firstTurn && nagasi == o.nagasi;
    }
};

// ---- Deal, draw and discard -----------------------------------------------------------------

TEST(PlayerCtrlHand, DealSortsByKindAndSetsSeatWinds) {
    Table t;
    t.Start({"9s1z0p1m5p5m3m7z2s8p4m6s9m", "123m456m789m11p46p", kNoten, kNoten}, /*oya=*/2);

    // The exchange sort never swaps the two fives with each other directly; here the red one,
    // met first, stays ahead.
    EXPECT_EQ(Tehai(t[1]), (std::vector<int>{1, 3, 4, 5, 9, 143, 15, 18, 22, 26, 29, 31, 37}));
    // The table counts by kind, so the red and the plain 5p both count under 15; index 0 never
    // holds a tile.
    EXPECT_EQ(t[1].GetTehaiTable()[15], 2);
    EXPECT_EQ(t[1].GetTehaiTable()[0], 0);

    // Winds count from the dealer: dealer seat 2 gets 1, seats 3 and 4 get 2 and 3, and seat 1
    // wraps to 4.
    const int kaze[4] = {4, 1, 2, 3};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(t[s].GetKaze(), kaze[s - 1]) << s;
        EXPECT_EQ(t[s].IsOya(), s == 2) << s;
        EXPECT_EQ(t[s].GetOya(), 2);
        EXPECT_TRUE(t[s].IsFirstTurn());
        EXPECT_TRUE(t[s].IsMenzen());
        EXPECT_TRUE(t[s].IsNagasi());
    }
    // 123m456m789m11p46p waits only on 5p (kind 15), which fills the 4-6 gap.
    EXPECT_TRUE(t[2].IsTenpai());
    EXPECT_EQ(Mati(t[2]), (std::vector<int>{15}));
    EXPECT_FALSE(t[3].IsTenpai());
}

TEST(PlayerCtrlHand, DrawsAndDiscardsKeepHandRiverAndWaits) {
    Table t;
    t.Start({"123m456m789m11p46p", kNoten, kNoten, kNoten});
    CPlayerCtrl& p = t[1];

    ASSERT_TRUE(t.Draw(1, T("9s")));
    EXPECT_EQ(p.GetTumo(), T("9s"));
    EXPECT_EQ(p.GetTehaiTable()[29], 1);
    // Counts the 9s that was just drawn.
    EXPECT_EQ(p.GetPaiCount(T("9s"), false), 1);

    // A tile from the hand: the drawn tile takes its place and the hand is sorted again.
    ASSERT_TRUE(t.Discard(1, T("1m"), 1));
    EXPECT_EQ(Tehai(p), Hai("23m456m789m11p46p9s"));
    EXPECT_EQ(p.GetTumo(), 0);
    EXPECT_EQ(p.GetSuteCount(), 1);
    EXPECT_EQ(p.GetSute(0), T("1m"));
    EXPECT_EQ(p.GetSuteFlag(0), SUTE_TEDASI);
    EXPECT_FALSE(p.IsFirstTurn());
    EXPECT_TRUE(t[2].IsFirstTurn());
    EXPECT_FALSE(p.IsTenpai());
    EXPECT_TRUE(p.IsNagasi());  // a terminal

    ASSERT_TRUE(t.Draw(1, T("5s")));
    // A tedasi flag of 0 discards the drawn tile, and the river flag for it stays 0.
    ASSERT_TRUE(t.Discard(1, T("5s"), 0));  // the drawn tile
    EXPECT_EQ(p.GetSuteFlag(1), 0);
    EXPECT_FALSE(p.IsNagasi());  // a simple

    ASSERT_TRUE(t.Draw(1, T("1m")));
    // Discarding 9s from the hand swaps the drawn 1m into its slot, which restores the tenpai
    // hand.
    ASSERT_TRUE(t.Discard(1, T("9s"), 1));
    EXPECT_EQ(Tehai(p), Hai("123m456m789m11p46p"));
    EXPECT_TRUE(p.IsTenpai());
    EXPECT_EQ(Mati(p), (std::vector<int>{15}));
    // Neither of the hand's winning tiles is in its own river, so the lasting furiten flag stays
    // off.
    EXPECT_FALSE(p.GetFuritenFlag());

    // Another seat's draw empties this player's drawn slot.
    ASSERT_TRUE(t.Draw(1, T("7z")));
    // Only seat 1's control hears seat 2's draw. Seat 1's drawn 7z is cleared from the slot and
    // from the kind table without being discarded.
    ASSERT_TRUE(t[1].Tumo(2, T("1z")));
    EXPECT_EQ(p.GetTumo(), 0);
    EXPECT_EQ(p.GetTehaiTable()[37], 0);
}

// ---- Calls and meld layouts -------------------------------------------------------------------

struct MeldCase {
    const char* name;
    const char* hand;  // the caller's (seat 2) dealt hand
    int from;          // the discarder
    SFuuro meld;
    std::vector<int> tehai;  // the caller's concealed tiles afterwards
    int tumo;                // the caller's drawn slot afterwards
    int kind;                // the called kind
};

// The waits every discard leaves are worked out once per change of the hand and shared (riichi
// offer, tenpai mark, computer player, the wait list after the own discard). Whatever the hand
// went through, and whether they were asked for before the discard or not, the answers must be
// those of the hand as it stands.
TEST(PlayerCtrlHand, SharedWaitsFollowEveryChangeOfTheHand) {
    // A fixed seed makes every run play the same games, so a failure repeats.
    std::mt19937 rng(5150);
    SRule rule{};
    SetPredefinedRule(&rule, 0, 0);
    std::vector<int> kinds;
    // Only valid kinds are kept, which skips the gaps such as 10 and 30.
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (MJ_IsValidKind(k)) kinds.push_back(k);
    }
    int asked = 0, tenpai = 0;
    for (int game = 0; game < 100; ++game) {
        // A wall biased to few kinds, so that hands go tenpai, pon and kan.
        std::vector<int> wall;
        for (int k : kinds) {
            for (int i = 0; i < 4; ++i)
                wall.push_back(k);
        }
        std::shuffle(wall.begin(), wall.end(), rng);
        // stable_partition moves every man tile (kind below 10) and about a quarter of the others
        // to the front in their shuffled order. The deal and the early draws therefore come mostly
        // from nine kinds.
        std::stable_partition(wall.begin(), wall.end(), [&](int k) { return k < 10 || rng() % 4 == 0; });
        Table t;
        t.rule = rule;
        // The other seats take part only so that DrawDiscard and Call reach seat 1. Seat 1 is then
        // restarted with the wall's first 13 tiles.
        t.Start({kNoten, kNoten, kNoten, kNoten});
        CPlayerCtrl& p = t[1];
        ASSERT_TRUE(p.GameStart(rule, 1, 1, 25000));
        ASSERT_TRUE(p.KyokuStart(wall.data(), 1, 25000));
        // Compares the cached per-kind answers with fresh computations. The discard-wait mask is
        // checked against MJ_GetSuteMatiMasks. WillBeTenpai with the river taken into account
        // (true) is checked against MJ_WillBeTenpai given the river.
        const auto shared = [&](const char* when) {
            SCOPED_TRACE(when);
            const auto& tehai = p.GetTehaiTable();
            const int count = p.GetTehaiCount();
            uint64_t masks[MJ_KIND_COUNT];
            MJ_GetSuteMatiMasks(tehai, count, masks);
            for (int k : kinds) {
                ASSERT_EQ(p.GetSuteMatiMask(k), masks[k]) << k;
                ASSERT_EQ(p.WillBeTenpai(k, true),
                          MJ_WillBeTenpai(tehai, count, k, 1, p.Cha().sute, p.Cha().suteCount) == 1)
                    << k;
            }
            ++asked;
        };
        // The tables follow single draws and discards without being counted again: they must
        // always be what counting the hand and the melds gives.
        const auto tables = [&] {
            std::array<int, MJ_KIND_COUNT> tehai{}, all{};
            const SCha& c = p.Cha();
            for (int i = 0; i < c.tehaiCount; ++i)
                ++tehai[c.tehai[i] % 128];
            if (c.tumo != 0) ++tehai[c.tumo % 128];
            all = tehai;
            for (int i = 0; i < c.fuuroCount; ++i)
                all[c.fuuro[i].tile % 128] += c.fuuro[i].type == FUURO_PON ? 3 : 4;
            ASSERT_TRUE(std::equal(tehai.begin(), tehai.end(), std::begin(p.GetTehaiTable())));
            ASSERT_TRUE(std::equal(all.begin(), all.end(), std::begin(p.GetAllTable())));
        };
        // Checks the stored waits against MJ_GetMati recomputed from the tables, and counts the
        // checks that found the hand tenpai.
        const auto waits = [&] {
            tables();
            int mati[MJ_MATI_MAX];
            const int n = MJ_GetMati(p.GetTehaiTable(), p.GetTehaiCount(), p.GetAllTable(), mati);
            ASSERT_EQ(Mati(p), std::vector<int>(mati, mati + n));
            tenpai += n > 0;
        };
        // Stops when at most one wall tile would be left after this one, at three melds, or at 25
        // discards; the spare tile can serve a replacement draw or another seat's draw.
        for (size_t next = 13; next + 1 < wall.size() && p.GetFuuroCount() < 3 && p.GetSuteCount() < 25;) {
            const int tile = wall[next++];
            std::array<CPlayerCtrl::SHaiPair, CPlayerCtrl::kPonCandidateMax> pair{};
            // A pon is tried only when seat 1 holds two of the tile, and only on a coin flip. Seat
            // 2 then draws and discards the tile so that there is a discard to call.
            if (p.GetPonCandidates(tile, pair) > 0 && rng() % 2 == 0) {
                // Another player's discard, called.
                ASSERT_TRUE(t.DrawDiscard(2, tile));
                if (rng() % 2 == 0) shared("before the pon");
                // Seat 2 sits at position 1 from seat 1. The meld is the first offered pair plus
                // the called tile.
                ASSERT_TRUE(t.Call(1, Meld(FUURO_PON, 2, 1, tile, pair[0][0], pair[0][1], tile)));
            } else {
                ASSERT_TRUE(t.Draw(1, tile));
                std::array<int, CPlayerCtrl::kKanCandidateMax> kan{};
                // Only a kind held four times is made into a concealed kan, because
                // GetKanCandidates also lists kinds that match a pon.
                if (p.GetKanCandidates(kan) > 0 && p.GetPaiCount(kan[0], false) == 4 && rng() % 2 == 0) {
                    if (rng() % 2 == 0) shared("before the kan");
                    const int k = kan[0];
                    ASSERT_TRUE(t.Call(1, Meld(FUURO_ANKAN, 1, 0, k, k, k, k)));
                    // The waits are checked right after the kan, before the replacement draw.
                    waits();
                    // This is the replacement draw.
                    ASSERT_TRUE(t.Draw(1, wall[next++]));
                }
            }
            tables();
            // With no melds, about one turn in eight seat 1 skips its discard while seat 2 draws
            // and discards, so seat 1's drawn tile is lost.
            if (p.GetFuuroCount() == 0 && rng() % 8 == 0) {
                // Another seat's draw empties the drawn-tile slot.
                if (rng() % 2 == 0) shared("before another's draw");
                ASSERT_TRUE(t.DrawDiscard(2, wall[next++]));
                EXPECT_EQ(p.GetTumo(), 0);
                tables();
                shared("after another's draw");
                continue;
            }
            // Asked for before the discard, or not at all.
            if (rng() % 2 == 0) shared("before the discard");
            // Mostly a discard that keeps the hand tenpai or, failing that, the loneliest tile,
            // so that hands get and stay tenpai; now and then any tile.
            const auto& table = p.GetTehaiTable();
            std::vector<int> held, keep;
            int loneliest = 0, fewest = 99;
            for (int k : kinds) {
                if (table[k] == 0) continue;
                held.push_back(k);
                if (MJ_WillBeTenpai(table, p.GetTehaiCount(), k, 0, nullptr, 0)) keep.push_back(k);
                // near counts the other copies of the kind and, for suited kinds, the tiles up to
                // two steps away in the same suit; the /10 check keeps 9m from counting 1p. For
                // example, in 3m 5m 5m 9m both 3m and 5m have a near of 2 while 9m has 0, so 9m is
                // the loneliest tile.
                int near = table[k] - 1;
                for (int d : {-2, -1, 1, 2})
                    near += k < 30 && k + d > 0 && MJ_IsValidKind(k + d) && (k + d) / 10 == k / 10
                                ? table[k + d]
                                : 0;
                if (near < fewest) {
                    fewest = near;
                    loneliest = k;
                }
            }
            const int pick = static_cast<int>(rng() % 8);
            // One time in eight the pick is any held kind. Otherwise it is a discard that keeps
            // the hand tenpai, or else the loneliest kind.
            const int kind = pick == 0       ? held[rng() % held.size()]
                             : !keep.empty() ? keep[rng() % keep.size()]
                                             : loneliest;
            // Prefers the drawn tile when it is of the kind, and otherwise the first hand slot of
            // that kind. The loop ends because the kind was taken from the table, which counts the
            // drawn tile too.
            int code = p.GetTumo() % 128 == kind ? p.GetTumo() : 0;
            for (int i = 0; code == 0; ++i)
                code = p.GetTehai(i) % 128 == kind ? p.GetTehai(i) : 0;
            ASSERT_TRUE(t.Discard(1, code));
            waits();
            shared("after the discard");
        }
    }
    // These floors show that the random games ran enough checks and reached enough tenpai hands
    // for the comparisons to mean something.
    EXPECT_GT(asked, 3000);
    EXPECT_GT(tenpai, 600);
}

// A discard from the hand puts the drawn tile in the discarded one's slot and sorts by the exchange
// sort, whose swaps decide where a red five lands among plain fives. Whatever shortcut the sort
// takes for one changed slot, the order must be the exchange sort's.
TEST(PlayerCtrlHand, DiscardFromTheHandKeepsTheExchangeSortOrder) {
    // A reference sort in which each slot i takes, in turn, every later tile with a smaller key.
    // The key ignores the red bit and puts empty codes last. Because swaps carry tiles past each
    // other, equal fives can change order: {15, 143, 3} becomes {3, 143, 15}, putting the red five
    // first although it came second.
    const auto exchangeSort = [](std::vector<int> t) {
        const auto key = [](int code) { return code <= 0 ? 10000 : code % 128; };
        for (size_t i = 0; i < t.size(); ++i) {
            for (size_t j = i + 1; j < t.size(); ++j) {
                if (key(t[i]) > key(t[j])) std::swap(t[i], t[j]);
            }
        }
        return t;
    };
    std::mt19937 rng(77);
    SRule rule{};
    SetPredefinedRule(&rule, 0, 0);
    int redMoves = 0;
    for (int game = 0; game < 300; ++game) {
        // Few kinds, fives above all, with red ones: many equal keys around every slot.
        std::vector<int> wall;
        // Ten kinds, with the first copy of each five made red, so 5m, 5p and 5s each have one red
        // copy and three plain ones.
        for (int k : {3, 4, 5, 6, 7, 14, 15, 16, 25, 33}) {
            for (int i = 0; i < 4; ++i)
                wall.push_back(i == 0 && k % 10 == 5 ? k | MJ_PAI_AKA : k);
        }
        std::shuffle(wall.begin(), wall.end(), rng);
        CPlayerCtrl p;
        ASSERT_TRUE(p.GameStart(rule, 1, 1, 25000));
        ASSERT_TRUE(p.KyokuStart(wall.data(), 1, 25000));
        // The deal itself has to match the reference sort of the first 13 tiles.
        ASSERT_EQ(Tehai(p), exchangeSort(std::vector<int>(wall.begin(), wall.begin() + 13)));
        for (size_t next = 13; next < wall.size() && p.GetSuteCount() < 25; ++next) {
            ASSERT_TRUE(p.Tumo(1, wall[next]));
            std::vector<int> before = Tehai(p);
            const size_t slot = rng() % before.size();
            const int code = before[slot];
            if (code == p.GetTumo()) {  // the drawn tile itself: nothing moves
                ASSERT_TRUE(p.SuteHai(1, Sute(code)));
                continue;
            }
            // The drawn tile goes into the first hand slot holding the discarded code. The red bit
            // is part of the code, so only a red five matches a red five.
            const size_t first = std::find(before.begin(), before.end(), code) - before.begin();
            before[first] = p.GetTumo();
            // Counts the moves that carry a red five into the hand; those are the ones where the
            // swap order decides where it lands.
            redMoves += (p.GetTumo() & MJ_PAI_AKA) != 0;
            ASSERT_TRUE(p.SuteHai(1, Sute(code)));
            ASSERT_EQ(Tehai(p), exchangeSort(before)) << game << " " << next;
        }
    }
    // Shows that enough red fives moved for the order check to mean something.
    EXPECT_GT(redMoves, 100);
}

TEST(PlayerCtrlCall, MeldsFromEachPositionTakeTheirTilesFromTheHand) {
    const char* hand = "34m50p555s123456z";
    const MeldCase cases[] = {
        {"chi from the left",
         hand,
         1,
         Meld(FUURO_CHIE, 1, 3, 5, 5, 3, 4),
         {15, 143, 25, 25, 25, 31, 32, 33, 34, 35},
         36,
         5},
        {"pon from the right",
         hand,
         3,
         Meld(FUURO_PON, 3, 1, 15, 15, 143, 15),
         {3, 4, 25, 25, 25, 31, 32, 33, 34, 35},
         36,
         15},
        {"red pon from opposite",
         "34m55p555s123456z",
         4,
         Meld(FUURO_PON, 4, 2, 143, 15, 143, 15),
         {3, 4, 25, 25, 25, 31, 32, 33, 34, 35},
         36,
         15},
        {"pon from the left",
         hand,
         1,
         Meld(FUURO_PON, 1, 3, 25, 25, 25, 25),
         {3, 4, 15, 143, 25, 31, 32, 33, 34, 35},
         36,
         25},
        {"open kan from opposite",
         hand,
         4,
         Meld(FUURO_MINKAN, 4, 2, 25, 25, 25, 25),
         {3, 4, 15, 143, 31, 32, 33, 34, 35, 36},
         0,
         25},
        {"open kan from the right",
         hand,
         3,
         Meld(FUURO_MINKAN, 3, 1, 25, 25, 25, 25),
         {3, 4, 15, 143, 31, 32, 33, 34, 35, 36},
         0,
         25},
    };
    // After a chi or pon the caller holds 11 tiles: ten in the hand and the last one, here 6z
    // (36), in the drawn slot ready to be discarded. An open kan takes three tiles and leaves 10
    // with the drawn slot empty for the replacement draw.
    for (const MeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.Start({kNoten, c.hand, kNoten, kNoten});
        // The discarder draws and throws the called tile, so there is a discard to call.
        ASSERT_TRUE(t.DrawDiscard(c.from, c.meld.tile));
        ASSERT_TRUE(t.Call(2, c.meld));

        const CPlayerCtrl& p = t[2];
        ASSERT_EQ(p.GetFuuroCount(), 1);
        // The stored meld is byte for byte the one that was sent.
        EXPECT_EQ(std::memcmp(&p.GetFuuro(0), &c.meld, sizeof(SFuuro)), 0);
        EXPECT_EQ(p.GetTehaiCount(), 10);
        EXPECT_EQ(Tehai(p), c.tehai);
        EXPECT_EQ(p.GetTumo(), c.tumo);
        EXPECT_FALSE(p.IsMenzen());
        const bool kan = c.meld.type == FUURO_MINKAN;
        EXPECT_EQ(p.IsAfterKan(), kan);
        EXPECT_EQ(p.GetKanCount(), kan ? 1 : 0);
        // The part of the called kind that sits in melds: a chi puts one tile of it there (the
        // called 5m), a pon three and an open kan four.
        EXPECT_EQ(p.GetAllTable()[c.kind] - p.GetTehaiTable()[c.kind], c.meld.type == FUURO_CHIE ? 1
                                                                       : kan                     ? 4
                                                                                                 : 3);

        // The discarder's river shows the tile as called away, which ends his nagashi.
        EXPECT_EQ(t[c.from].GetSuteFlag(0) & SUTE_NAKARE, SUTE_NAKARE);
        EXPECT_FALSE(t[c.from].IsNagasi());
        // The call ends everyone's first turn, and only the discarder's river is marked.
        for (int s = 1; s <= 4; ++s) {
            EXPECT_FALSE(t[s].IsFirstTurn()) << s;
            if (s != c.from) {
                EXPECT_EQ(t[s].GetSuteFlag(0), 0) << s;
            }
        }
    }
}

TEST(PlayerCtrlCall, AfterChiTheDrawnSlotIsDiscardedAndStatisticsCountTheCall) {
    Table t;
    t.Start({kNoten, "34m50p555s123456z", kNoten, kNoten});
    ASSERT_TRUE(t.DrawDiscard(1, T("5m")));
    ASSERT_TRUE(t.Call(2, Meld(FUURO_CHIE, 1, 3, 5, 5, 3, 4)));
    // The 6z that the chi moved to the drawn slot is discarded with the tedasi flag, and the hand
    // keeps its ten tiles.
    ASSERT_TRUE(t.Discard(2, T("6z"), 1));
    EXPECT_EQ(t[2].GetTumo(), 0);
    EXPECT_EQ(t[2].GetTehaiCount(), 10);
    EXPECT_EQ(t[2].GetSute(0), T("6z"));
    for (int s = 1; s <= 4; ++s)
        t[s].KyokuEnd(false, false);
    EXPECT_EQ(t[2].GetReport().nakiCount, 1);
    EXPECT_EQ(t[1].GetReport().nakiCount, 0);
}

TEST(PlayerCtrlCall, ConcealedKansReplaceAndDrawAgain) {
    Table t;
    t.Start({"1111m345p678p999s", kNoten, kNoten, kNoten});
    CPlayerCtrl& p = t[1];
    std::array<int, CPlayerCtrl::kKanCandidateMax> kan{};

    // Four held, another tile drawn: the drawn tile takes the first slot of the kind.
    ASSERT_TRUE(t.Draw(1, T("2m")));
    ASSERT_EQ(p.GetKanCandidates(kan), 1);
    EXPECT_EQ(kan[0], 1);
    // A concealed kan comes from the caller itself at position 0.
    ASSERT_TRUE(t.Call(1, Meld(FUURO_ANKAN, 1, 0, 1, 1, 1, 1)));
    EXPECT_EQ(Tehai(p), Hai("2m345p678p999s"));
    EXPECT_EQ(p.GetTumo(), 0);
    EXPECT_TRUE(p.IsMenzen());
    EXPECT_TRUE(p.IsAfterKan());
    // All four 1m now sit in the meld, while the hand holds the drawn 2m.
    EXPECT_EQ(p.GetAllTable()[1], 4);

    // The replacement draw is the fourth: the hand only loses the three.
    ASSERT_TRUE(t.Draw(1, T("9s")));
    EXPECT_TRUE(p.IsAfterKan());
    ASSERT_EQ(p.GetKanCandidates(kan), 1);
    EXPECT_EQ(kan[0], 29);
    ASSERT_TRUE(t.Call(1, Meld(FUURO_ANKAN, 1, 0, 29, 29, 29, 29)));
    EXPECT_EQ(Tehai(p), Hai("2m345p678p"));
    // The count follows 13 + 2 draws - 8 tiles in kans, leaving 2m345p678p.
    EXPECT_EQ(p.GetTehaiCount(), 7);
    EXPECT_EQ(p.GetKanCount(), 2);
    // The lone 2m waits on its own kind.
    EXPECT_EQ(Mati(p), (std::vector<int>{2}));

    ASSERT_TRUE(t.Draw(1, T("5z")));
    EXPECT_TRUE(p.IsAfterKan());
    ASSERT_TRUE(t.Discard(1, T("5z")));
    // Any discard ends the after-kan state.
    EXPECT_FALSE(p.IsAfterKan());
}

TEST(PlayerCtrlCall, AddedKanUpdatesThePonWithTheDrawnOrAHandTile) {
    for (const bool fromHand : {false, true}) {
        SCOPED_TRACE(fromHand ? "added from the hand" : "added the drawn tile");
        Table t;
        t.Start({kNoten, kNoten, fromHand ? "777z123m456m789m1p" : "77z123m456m789m12p", kNoten});
        ASSERT_TRUE(t.DrawDiscard(2, T("7z")));
        const SFuuro pon = Meld(FUURO_PON, 2, 3, 37, 37, 37, 37);
        ASSERT_TRUE(t.Call(3, pon));
        CPlayerCtrl& p = t[3];
        // After the pon the caller holds 11 tiles; discarding 1p leaves 10.
        ASSERT_TRUE(t.Discard(3, T("1p"), 1));

        const int drawn = fromHand ? T("3p") : T("7z");
        ASSERT_TRUE(t.Draw(3, drawn));
        std::array<int, CPlayerCtrl::kKanCandidateMax> kan{};
        ASSERT_EQ(p.GetKanCandidates(kan), 1);
        EXPECT_EQ(kan[0], 37);
        // An added kan names only the kind; the other tile fields are 0.
        ASSERT_TRUE(t.Call(3, Meld(FUURO_KAKAN, 3, 0, 37, 0, 0, 0)));

        EXPECT_EQ(p.GetFuuroCount(), 1);
        EXPECT_EQ(p.GetFuuro(0).type, FUURO_KAKAN);
        EXPECT_EQ(p.GetFuuro(0).tile, 37);
        // The kan keeps the pon's discarder, seat 2.
        EXPECT_EQ(p.GetFuuro(0).from, 2);
        EXPECT_EQ(p.GetTehaiCount(), 10);
        EXPECT_EQ(p.GetTumo(), 0);
        EXPECT_EQ(p.GetAllTable()[37], 4);
        EXPECT_EQ(p.GetTehaiTable()[37], 0);
        // When the hand's 7z was added, the drawn 3p (kind 13) took its place. When the drawn 7z
        // was added, no 3p is held.
        EXPECT_EQ(p.GetTehaiTable()[13], fromHand ? 1 : 0);
        EXPECT_TRUE(p.IsAfterKan());
        EXPECT_EQ(p.GetKanCount(), 1);
        ASSERT_TRUE(t.Draw(3, T("1z")));  // replacement
    }
}

// ---- Candidates ---------------------------------------------------------------------------------

TEST(PlayerCtrlCandidates, ChiListsShapesAndRedFivesInOrder) {
    struct Case {
        const char* hand;
        int tile;
        std::vector<CPlayerCtrl::SHaiPair> pairs;
    };
    const Case cases[] = {
        {"3560m19p19s12345z", T("4m"), Pairs({{3, 5}, {3, 133}, {5, 6}, {133, 6}})},
        {"360m19p19s123456z", T("4m"), Pairs({{3, 133}, {133, 6}})},
        {"345m19p19s123456z", T("5m"), Pairs({{3, 4}})},
        {"1234m9p19s123456z", T("3m"), Pairs({{1, 2}, {2, 4}})},
        {"89m1p199s1234567z", T("7m"), Pairs({{8, 9}})},
        {"89m1p199s1234567z", T("1p"), Pairs({})},  // 9m-1p is no run
        {"1234m9p19s123456z", T("1z"), Pairs({})},
    };
    // Shapes come in a fixed order: the called tile as the high end, then in the middle, then as
    // the low end. Within a shape the plain five comes before the red one, and a red five appears
    // only when the hand holds one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        Table t;
        t.Start({kNoten, c.hand, kNoten, kNoten});
        std::array<CPlayerCtrl::SHaiPair, CPlayerCtrl::kChieCandidateMax> out{};
        const int n = t[2].GetChieCandidates(c.tile, out);
        EXPECT_EQ(std::vector<CPlayerCtrl::SHaiPair>(out.begin(), out.begin() + n), c.pairs);
    }
}

// With three melds made the hand is 1-2-3-4: chi on an end leaves only the called kind and the
// tile at the far end of the line, which the suji swap rule alone allows to discard.
TEST(PlayerCtrlCandidates, ChiNeedsATileLeftToDiscard) {
    for (const int suji : {0, 1}) {
        SCOPED_TRACE(suji);
        Table t;
        t.rule.sujiKuikae = suji;
        t.Start({"1234m555p666p777p", kNoten, kNoten, kNoten});
        // Each round draws and concealed-kans one of 5p, 6p and 7p, then draws and discards 9s,
        // which leaves 1234m beside three melds.
        for (const int k : {15, 16, 17}) {
            ASSERT_TRUE(t.Draw(1, k));
            ASSERT_TRUE(t.Call(1, Meld(FUURO_ANKAN, 1, 0, k, k, k, k)));
            ASSERT_TRUE(t.DrawDiscard(1, T("9s")));
        }
        ASSERT_EQ(Tehai(t[1]), Hai("1234m"));
        std::array<CPlayerCtrl::SHaiPair, CPlayerCtrl::kChieCandidateMax> out{};
        if (suji) {
            // Chi of 4m with 2m3m leaves 1m and 4m. 4m is the called kind, so only 1m, the far
            // end, is left to discard. Chi of 1m with 2m3m works the same way with 4m.
            ASSERT_EQ(t[1].GetChieCandidates(T("4m"), out), 1);
            EXPECT_EQ(out[0], (CPlayerCtrl::SHaiPair{2, 3}));
            ASSERT_EQ(t[1].GetChieCandidates(T("1m"), out), 1);
            EXPECT_EQ(out[0], (CPlayerCtrl::SHaiPair{2, 3}));
        } else {
            EXPECT_EQ(t[1].GetChieCandidates(T("4m"), out), 0);
            EXPECT_EQ(t[1].GetChieCandidates(T("1m"), out), 0);
        }
        // In the middle of the run there is no far end, and 4 (or 1) remains either way.
        EXPECT_EQ(t[1].GetChieCandidates(T("2m"), out), 2);
    }
}

TEST(PlayerCtrlCandidates, PonOffersTheRedFiveAsASeparateChoice) {
    struct Case {
        const char* hand;  // everything after the fives is of a higher kind, so deal order stays
        std::vector<CPlayerCtrl::SHaiPair> pairs;
    };
    // Pairs are taken from the five slots in hand order, and a pair with the same codes as an
    // earlier one is dropped. Each choice with or without the red five therefore appears once, in
    // the order the hand holds the tiles.
    const Case cases[] = {
        {"055p7p19s1234567z", Pairs({{143, 15}, {15, 15}})},
        {"505p7p19s1234567z", Pairs({{15, 143}, {15, 15}})},
        {"550p7p19s1234567z", Pairs({{15, 15}, {15, 143}})},
        {"555p7p19s1234567z", Pairs({{15, 15}})},
        {"05p78p19s1234567z", Pairs({{143, 15}})},
        {"5p789p19s1234567z", Pairs({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        Table t;
        t.Start({kNoten, c.hand, kNoten, kNoten});
        std::array<CPlayerCtrl::SHaiPair, CPlayerCtrl::kPonCandidateMax> out{};
        const int n = t[2].GetPonCandidates(T("5p"), out);
        EXPECT_EQ(std::vector<CPlayerCtrl::SHaiPair>(out.begin(), out.begin() + n), c.pairs);
    }
}

TEST(PlayerCtrlCandidates, KanListsConcealedKindsThenAddedKans) {
    Table t;
    t.Start({kNoten, kNoten, "1111m9999p55z1s2s3s", kNoten});
    ASSERT_TRUE(t.DrawDiscard(2, T("5z")));
    ASSERT_TRUE(t.Call(3, Meld(FUURO_PON, 2, 3, 35, 35, 35, 35)));
    ASSERT_TRUE(t.Discard(3, T("3s"), 1));
    ASSERT_TRUE(t.Draw(3, T("5z")));
    std::array<int, CPlayerCtrl::kKanCandidateMax> kan{};
    ASSERT_EQ(t[3].GetKanCandidates(kan), 3);
    // The concealed kinds come first: four 1m and four 9p. Then comes 5z, the drawn tile matching
    // the pon, as an added kan. Slots not filled stay 0.
    EXPECT_EQ(kan, (std::array<int, 4>{1, 19, 35, 0}));
    // A short output takes what fits.
    std::array<int, 1> one{};
    EXPECT_EQ(t[3].GetKanCandidates(one), 1);
    EXPECT_EQ(one[0], 1);
}

// ---- Riichi -------------------------------------------------------------------------------------

TEST(PlayerCtrlRiiti, DeclarationStickAndCancel) {
    Table t;
    t.Start({"123m456m789m11p46p", kNoten, kNoten, kNoten});
    CPlayerCtrl& p = t[1];
    ASSERT_TRUE(t.Draw(1, T("9s")));
    EXPECT_TRUE(p.CanRiiti());
    // Discarding the drawn 9s keeps the 5p wait even with the river checked, while discarding 1m
    // breaks the hand.
    EXPECT_TRUE(p.WillBeTenpai(T("9s"), true));
    EXPECT_FALSE(p.WillBeTenpai(T("1m"), false));
    ASSERT_TRUE(t.Riichi(1, T("9s")));

    EXPECT_EQ(p.GetRiiti(), RIITI_DABURII);  // on the first turn
    // The stick is declared but not yet paid; RiitiOK pays it once the declaration stands.
    EXPECT_EQ(p.GetRiitiStick(), CPlayerCtrl::STICK_DECLARED);
    EXPECT_EQ(p.GetSuteFlag(0), SUTE_RIITI);
    EXPECT_TRUE(p.IsIppatu());
    EXPECT_FALSE(p.CanRiiti());
    EXPECT_EQ(p.GetPoint(), 25000);

    // A ron on the declaring discard: the stick was never paid, so nothing comes back.
    EXPECT_FALSE(p.RiitiCancel());
    EXPECT_EQ(p.GetPoint(), 25000);

    ASSERT_TRUE(p.RiitiOK());
    EXPECT_FALSE(p.RiitiOK());
    // The single accepted RiitiOK took 1000 points.
    EXPECT_EQ(p.GetPoint(), 24000);
    EXPECT_EQ(p.GetRiitiStick(), CPlayerCtrl::STICK_PAID);

    // A second declaration would cost a second stick: the discard happens, the riichi does not.
    ASSERT_TRUE(t.Draw(1, T("8s")));
    EXPECT_FALSE(t.Riichi(1, T("8s")));
    EXPECT_EQ(p.GetSuteCount(), 2);
    EXPECT_EQ(p.GetRiiti(), RIITI_DABURII);
    EXPECT_EQ(p.GetRiitiStick(), CPlayerCtrl::STICK_PAID);
    EXPECT_FALSE(p.IsIppatu());  // his next discard

    for (int s = 1; s <= 4; ++s)
        t[s].KyokuEnd(false, false);
    // Only one declaration is counted, although a second one was tried.
    EXPECT_EQ(p.GetReport().riitiCount, 1);

    // After the hand ends, RiitiCancel returns the paid stick and clears the riichi. A second
    // cancel finds nothing to return.
    EXPECT_TRUE(p.RiitiCancel());
    EXPECT_EQ(p.GetPoint(), 25000);
    EXPECT_EQ(p.GetRiiti(), RIITI_NONE);
    EXPECT_FALSE(p.RiitiCancel());
}

TEST(PlayerCtrlRiiti, StateByFirstTurnAndOpenness) {
    struct Case {
        bool firstTurn, open;
        int riiti;
    };
    const Case cases[] = {{true, false, RIITI_DABURII},
                          {true, true, RIITI_OPEN_DABURII},
                          {false, false, RIITI_RIITI},
                          {false, true, RIITI_OPEN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.riiti);
        Table t;
        t.Start({kNoten, "123m456m789m11p46p", kNoten, kNoten});
        // Seat 2's own discard ends its first turn.
        if (!c.firstTurn) {
            ASSERT_TRUE(t.DrawDiscard(2, T("9s")));
            ASSERT_TRUE(t.DrawDiscard(3, T("9s")));
        }
        ASSERT_TRUE(t.Draw(2, T("1z")));
        ASSERT_TRUE(t.Riichi(2, T("1z"), c.open));
        EXPECT_EQ(t[2].GetRiiti(), c.riiti);
        EXPECT_EQ(t[2].IsRiiti(), c.riiti);
    }
}

TEST(PlayerCtrlRiiti, AnyCallEndsIppatuAndFirstTurnOfEveryone) {
    Table t;
    t.Start({"123m456m789m11p46p", kNoten, "11z123m456m789m12p", kNoten});
    ASSERT_TRUE(t.Draw(1, T("9s")));
    ASSERT_TRUE(t.Riichi(1, T("9s")));
    ASSERT_TRUE(t[1].RiitiOK());
    // Seat 2's plain discard leaves seat 1's ippatu in place. Seat 3's pon of that discard, from
    // position 3, then ends ippatu and every first turn.
    ASSERT_TRUE(t.DrawDiscard(2, T("1z")));
    EXPECT_TRUE(t[1].IsIppatu());
    EXPECT_TRUE(t[3].IsFirstTurn());
    ASSERT_TRUE(t.Call(3, Meld(FUURO_PON, 2, 3, 31, 31, 31, 31)));
    EXPECT_FALSE(t[1].IsIppatu());
    for (int s = 1; s <= 4; ++s)
        EXPECT_FALSE(t[s].IsFirstTurn()) << s;
}

TEST(PlayerCtrlRiiti, RefusedOnAFuritenWaitOnlyWithTheRule) {
    for (const int rule : {0, 1}) {
        SCOPED_TRACE(rule);
        Table t;
        t.rule.furitenRiitiNasi = rule;
        t.Start({kNoten, "123m456m789m11p56p", kNoten, kNoten});
        CPlayerCtrl& p = t[2];
        ASSERT_TRUE(t.DrawDiscard(2, T("7p")));  // a winning tile thrown away
        // Discarding 7p, one of the two winning tiles of the 5-6p shape, sets the lasting furiten
        // flag.
        EXPECT_TRUE(p.GetFuritenFlag());
        EXPECT_TRUE(p.IsFuriten());
        ASSERT_TRUE(t.Draw(2, T("9s")));
        // Asked with the river, the 9s discard leaves a wait already thrown away, so it is not
        // tenpai. Asked without the river, it is tenpai.
        EXPECT_EQ(p.WillBeTenpai(T("9s"), true), false);
        EXPECT_EQ(p.WillBeTenpai(T("9s"), false), true);
        // With furitenRiitiNasi set, riichi is refused on the furiten wait; unset, it is allowed.
        EXPECT_EQ(p.CanRiiti(), rule == 0);
    }
}

TEST(PlayerCtrlRiiti, RefusedWhenOpenOrShortOfPointsUnderTobi) {
    Table t;
    t.rule.tobi = 1;
    t.Start({kNoten, "123m456m789m11p46p", kNoten, "11p123s456s789s12z"});
    ASSERT_TRUE(t.Draw(2, T("9s")));
    EXPECT_TRUE(t[2].CanRiiti());
    SAgariInf loss{};
    // move[1] is seat 2's change. Losing 24500 leaves 500 points, and under tobi that is too few
    // to declare riichi.
    loss.move[1] = -24500;
    EXPECT_EQ(t[2].AgariConf(loss, true), 500);
    EXPECT_FALSE(t[2].CanRiiti());

    ASSERT_TRUE(t.Discard(2, T("9s")));
    ASSERT_TRUE(t.DrawDiscard(3, T("1p")));
    // Seat 4 pons 1p, so its hand is open and it may not riichi, although discarding 9p keeps it
    // tenpai.
    ASSERT_TRUE(t.Call(4, Meld(FUURO_PON, 3, 3, 11, 11, 11, 11)));
    ASSERT_TRUE(t.Discard(4, T("1z"), 1));
    ASSERT_TRUE(t.Draw(4, T("9p")));
    EXPECT_TRUE(t[4].WillBeTenpai(T("9p"), false));
    EXPECT_FALSE(t[4].CanRiiti());
}

// A concealed kan in riichi is allowed only when the waits stay exactly what they were.
TEST(PlayerCtrlRiiti, KanOnlyWhenTheWaitsStay) {
    struct Case {
        const char* hand;
        int drawn;
        bool allowed;
        std::vector<int> mati;
    };
    // 3334m waits on 2m, 4m and 5m because the 3s read either as a set or as a pair. A kan of 3m
    // fixes them as a set and leaves only 4m, so it is refused. 111p is a set in every reading, so
    // its kan keeps the 9s wait.
    const Case cases[] = {
        {"3334m123p456p789p", T("3m"), false, {2, 4, 5}},
        {"111p123m456m789m9s", T("1p"), true, {29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        Table t;
        t.Start({c.hand, kNoten, kNoten, kNoten});
        CPlayerCtrl& p = t[1];
        ASSERT_TRUE(t.Draw(1, T("1z")));
        ASSERT_TRUE(t.Riichi(1, T("1z")));
        ASSERT_EQ(Mati(p), c.mati);
        ASSERT_TRUE(t.DrawDiscard(2, T("2z")));
        ASSERT_TRUE(t.Draw(1, c.drawn));

        std::array<int, CPlayerCtrl::kKanCandidateMax> kan{};
        EXPECT_EQ(p.GetKanCandidates(kan), c.allowed ? 1 : 0);
        // True means the kan would change the waits.
        EXPECT_EQ(p.MatiChangeAfterKan(), !c.allowed);
        const Snapshot before(p);
        const int k = MJ_PAI_KIND(c.drawn);
        EXPECT_EQ(t.Call(1, Meld(FUURO_ANKAN, 1, 0, k, k, k, k)), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(p.GetKanCount(), 1);
            EXPECT_EQ(Mati(p), c.mati);
            EXPECT_TRUE(t.Draw(1, T("3z")));
        } else {
            EXPECT_TRUE(Snapshot(p) == before);
        }
    }
}

TEST(PlayerCtrlRiiti, HandIsFixed) {
    Table t;
    t.Start({"123m456m789m11p46p", kNoten, kNoten, kNoten});
    ASSERT_TRUE(t.Draw(1, T("9s")));
    ASSERT_TRUE(t.Riichi(1, T("9s")));
    ASSERT_TRUE(t.DrawDiscard(2, T("1s")));
    ASSERT_TRUE(t.Draw(3, T("1p")));
    ASSERT_TRUE(t.Discard(3, T("1p")));
    const Snapshot before(t[1]);
    // Seat 1's control alone refuses a pon of 1p from the opposite seat while in riichi.
    EXPECT_FALSE(t[1].CmdNaki(1, Meld(FUURO_PON, 3, 2, 11, 11, 11, 11)));
    EXPECT_TRUE(Snapshot(t[1]) == before);
    ASSERT_TRUE(t.Draw(4, T("1s")));
    ASSERT_TRUE(t.Discard(4, T("1s")));
    // Only the drawn tile may leave a riichi hand.
    ASSERT_TRUE(t.Draw(1, T("2s")));
    const Snapshot drawn(t[1]);
    EXPECT_FALSE(t.Discard(1, T("1m"), 1));
    EXPECT_TRUE(Snapshot(t[1]) == drawn);
    EXPECT_TRUE(t.Discard(1, T("2s")));
}

// ---- Furiten --------------------------------------------------------------------------------------

TEST(PlayerCtrlFuriten, TemporaryFuritenAfterASecondPassedWin) {
    Table t;
    t.Start({"19m19p19s1234567z", "123m456m789m11p56p", "19m19p19s1234567z", "77p19m19s1234567z"});
    CPlayerCtrl& p = t[2];
    ASSERT_EQ(Mati(p), (std::vector<int>{14, 17}));

    ASSERT_TRUE(t.DrawDiscard(3, T("7p")));
    // Seat 3's 7p passes seat 2's winning tile and counts one miss.
    EXPECT_EQ(p.GetMissCount(), 1);
    EXPECT_FALSE(p.IsFuriten());  // the first one may still be claimed
    EXPECT_TRUE(p.AtariChk(T("7p")));

    ASSERT_TRUE(t.Call(4, Meld(FUURO_PON, 3, 3, 17, 17, 17, 17)));
    EXPECT_EQ(p.GetMissCount(), 1);  // someone else's call
    // Seat 4 discards the tile that the pon left in its drawn slot.
    ASSERT_TRUE(t.Discard(4, t[4].GetTumo(), 1));

    // A second passed winning tile, 4p, makes seat 2 temporarily furiten. The lasting flag stays
    // off, because no winning tile is in its own river.
    ASSERT_TRUE(t.DrawDiscard(1, T("4p")));
    EXPECT_TRUE(p.IsFuriten());
    EXPECT_FALSE(p.GetFuritenFlag());

    ASSERT_TRUE(t.DrawDiscard(2, T("9s")));
    // Seat 2's own discard clears the misses and, with them, the temporary furiten.
    EXPECT_EQ(p.GetMissCount(), 0);
    EXPECT_FALSE(p.IsFuriten());

    // An added kan of a winning tile is a chance to rob it.
    ASSERT_TRUE(t.DrawDiscard(3, T("2z")));
    ASSERT_TRUE(t.Draw(4, T("7p")));
    ASSERT_TRUE(t.Call(4, Meld(FUURO_KAKAN, 4, 0, 17, 0, 0, 0)));
    // Seat 4's added kan of 7p counts as the first passed chance.
    EXPECT_EQ(p.GetMissCount(), 1);
    EXPECT_FALSE(p.IsFuriten());
    ASSERT_TRUE(t.Draw(4, T("4p")));
    ASSERT_TRUE(t.Discard(4, T("4p")));
    // The 4p discard is the second miss.
    EXPECT_TRUE(p.IsFuriten());

    // The player's own call starts afresh.
    ASSERT_TRUE(t.DrawDiscard(1, T("1p")));
    // Seat 2 pons seat 1's 1p from position 3.
    ASSERT_TRUE(t.Call(2, Meld(FUURO_PON, 1, 3, 11, 11, 11, 11)));
    EXPECT_EQ(p.GetMissCount(), 0);
    EXPECT_FALSE(p.IsFuriten());
}

TEST(PlayerCtrlFuriten, InRiitiAPassedWinBindsForTheRestOfTheHand) {
    Table t;
    t.Start({kNoten, "123m456m789m11p56p", kNoten, kNoten});
    CPlayerCtrl& p = t[2];
    ASSERT_TRUE(t.Draw(2, T("9s")));
    ASSERT_TRUE(t.Riichi(2, T("9s")));
    // Seat 3's 4p is the first winning tile seat 2 passes in riichi.
    ASSERT_TRUE(t.DrawDiscard(3, T("4p")));
    EXPECT_FALSE(p.IsFuriten());
    ASSERT_TRUE(t.DrawDiscard(2, T("1z")));
    // By seat 2's next own discard, the passed win has set the lasting furiten flag.
    EXPECT_TRUE(p.GetFuritenFlag());
    for (const char* tile : {"2z", "3z"}) {
        ASSERT_TRUE(t.DrawDiscard(3, T("9m")));
        ASSERT_TRUE(t.DrawDiscard(2, T(tile)));
        EXPECT_TRUE(p.IsFuriten());
        // Each own discard resets the miss count, yet in riichi the furiten stays.
        EXPECT_EQ(p.GetMissCount(), 0);
    }
}

// ---- Capacities and bad input -------------------------------------------------------------------

TEST(PlayerCtrlLimits, ThirtyDiscardsAtMostTheHandStaysWhole) {
    Table t;
    t.Start({"123m456m789m11p46p", kNoten, kNoten, kNoten});
    CPlayerCtrl& p = t[1];
    for (int i = 0; i < MJ_SUTE_MAX; ++i)
        ASSERT_TRUE(t.DrawDiscard(1, T("1z"))) << i;
    ASSERT_TRUE(t.Draw(1, T("2z")));
    // A discard past the full river returns false, yet the drawn tile is gone and the hand stays
    // as it was.
    EXPECT_FALSE(t.Discard(1, T("2z")));
    EXPECT_EQ(p.GetSuteCount(), MJ_SUTE_MAX);
    EXPECT_EQ(p.GetSute(MJ_SUTE_MAX - 1), T("1z"));
    EXPECT_EQ(p.GetTumo(), 0);
    EXPECT_EQ(Tehai(p), Hai("123m456m789m11p46p"));
    // A call on the unrecorded tile marks no slot.
    EXPECT_TRUE(p.CmdNaki(2, Meld(FUURO_PON, 1, 3, 32, 32, 32, 32)));
    EXPECT_EQ(p.GetSuteFlag(MJ_SUTE_MAX - 1), 0);
    // The hand goes on after the river is full.
    ASSERT_TRUE(t.Draw(1, T("4p")));
    // A hand discard still swaps the drawn 4p into the 1m slot and sorts again, although the call
    // returns false.
    EXPECT_FALSE(t.Discard(1, T("1m"), 1));
    EXPECT_EQ(Tehai(p), Hai("23m456m789m11p44p6p"));
}

TEST(PlayerCtrlLimits, FourMeldsAtMost) {
    Table t;
    t.Start({"111m222m333m444m5m", kNoten, kNoten, kNoten});
    CPlayerCtrl& p = t[1];
    for (const int k : {1, 2, 3, 4}) {
        ASSERT_TRUE(t.Draw(1, k));
        ASSERT_TRUE(t.Call(1, Meld(FUURO_ANKAN, 1, 0, k, k, k, k)));
        ASSERT_TRUE(t.DrawDiscard(1, T("9s")));
    }
    EXPECT_EQ(p.GetFuuroCount(), MJ_FUURO_MAX);
    EXPECT_EQ(Tehai(p), Hai("5m"));
    // The single 5m waits on itself.
    EXPECT_EQ(Mati(p), (std::vector<int>{5}));

    ASSERT_TRUE(t.DrawDiscard(2, T("5m")));
    const Snapshot before(p);
    // A fifth meld is refused, whether pon or chi.
    EXPECT_FALSE(t.Call(1, Meld(FUURO_PON, 2, 3, 5, 5, 5, 5)));
    EXPECT_FALSE(t.Call(1, Meld(FUURO_CHIE, 2, 3, 5, 5, 5, 5)));
    EXPECT_TRUE(Snapshot(p) == before);
    // Meld indexes outside 0 to MJ_FUURO_MAX - 1 give a record of type FUURO_NONE.
    EXPECT_EQ(p.GetFuuro(MJ_FUURO_MAX).type, FUURO_NONE);
    EXPECT_EQ(p.GetFuuro(-1).type, FUURO_NONE);
}

TEST(PlayerCtrlLimits, BadSeatsTilesAndOutOfOrderEventsChangeNothing) {
    Table t;
    t.Start({"123m456m789m11p46p", kNoten, kNoten, kNoten});
    // Seat 2's discard leaves seat 1 without a drawn tile, so a discard or riichi by seat 1 has
    // nothing to throw.
    ASSERT_TRUE(t.DrawDiscard(2, T("1z")));
    CPlayerCtrl& p = t[1];
    const SSuteInf bad{200, 0, 0};
    // A result whose winner is seat 2, which seat 1's control must refuse.
    const SAgariInf other{2, 30, 1, {{YAKU_RIITI, 1}}, 0, 1, 1000, 0, {-1000, 1000, 0, 0}};

    struct Case {
        const char* name;
        bool (*event)(CPlayerCtrl&);
    };
    // Each event runs on seat 1's control, returns false and leaves its Snapshot unchanged. The
    // codes 38, 200, -1 and the gap kind 10 are no tiles. The meld cases lack the tiles in hand,
    // omit the called tile, or lack the pon or drawn tile the kan needs.
    const Case cases[] = {
        {"draw, seat 0", [](CPlayerCtrl& q) { return q.Tumo(0, 1); }},
        {"draw, seat 5", [](CPlayerCtrl& q) { return q.Tumo(5, 1); }},
        {"draw, seat -1", [](CPlayerCtrl& q) { return q.Tumo(-1, 1); }},
        {"draw, no tile", [](CPlayerCtrl& q) { return q.Tumo(1, 0); }},
        {"draw, code 38", [](CPlayerCtrl& q) { return q.Tumo(1, 38); }},
        {"draw, code 200", [](CPlayerCtrl& q) { return q.Tumo(1, 200); }},
        {"draw, gap kind 10", [](CPlayerCtrl& q) { return q.Tumo(1, 10); }},
        {"draw, code -1", [](CPlayerCtrl& q) { return q.Tumo(1, -1); }},
        {"discard, seat 9", [](CPlayerCtrl& q) { return q.SuteHai(9, Sute(1)); }},
        {"discard, code 200",
         [](CPlayerCtrl& q) {
             return q.SuteHai(2, SSuteInf{200, 0, 0});
         }},
        {"discard without a draw", [](CPlayerCtrl& q) { return q.SuteHai(1, Sute(1, 1)); }},
        {"riichi without a draw", [](CPlayerCtrl& q) { return q.SuteHaiRiiti(1, Sute(1, 1), false); }},
        {"call, seat 0", [](CPlayerCtrl& q) { return q.CmdNaki(0, Meld(FUURO_PON, 1, 1, 31, 31, 31, 31)); }},
        {"call, type 9", [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(9, 2, 3, 31, 31, 31, 31)); }},
        {"call, code 38", [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_PON, 2, 3, 38, 38, 38, 38)); }},
        {"chi without the tiles",
         [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_CHIE, 4, 3, 13, 13, 12, 14)); }},
        {"pon without the tiles",
         [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_PON, 2, 3, 31, 31, 31, 31)); }},
        {"pon whose tiles omit the called one",
         [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_PON, 2, 3, 31, 11, 11, 14)); }},
        {"open kan without three",
         [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_MINKAN, 2, 3, 11, 11, 11, 11)); }},
        {"concealed kan without a draw",
         [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_ANKAN, 1, 0, 11, 11, 11, 11)); }},
        {"added kan without a pon",
         [](CPlayerCtrl& q) { return q.CmdNaki(1, Meld(FUURO_KAKAN, 1, 0, 11, 0, 0, 0)); }},
        {"stick paid without riichi", [](CPlayerCtrl& q) { return q.RiitiOK(); }},
        {"stick returned without riichi", [](CPlayerCtrl& q) { return q.RiitiCancel(); }},
        {"start with seat 0", [](CPlayerCtrl& q) { return q.GameStart(SRule{}, 0, 1, 0); }},
        {"start with seat 5", [](CPlayerCtrl& q) { return q.GameStart(SRule{}, 5, 1, 0); }},
        {"hand without tiles", [](CPlayerCtrl& q) { return q.KyokuStart(nullptr, 1, 0); }},
        {"hand with dealer 0", [](CPlayerCtrl& q) { return q.KyokuStart(Hai(kNoten).data(), 0, 0); }},
        {"hand with dealer 5", [](CPlayerCtrl& q) { return q.KyokuStart(Hai(kNoten).data(), 5, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before(p);
        EXPECT_FALSE(c.event(p));
        EXPECT_TRUE(Snapshot(p) == before);
    }
    {
        SCOPED_TRACE("another seat's result");
        const Snapshot before(p);
        // AgariReq takes only a result for its own seat.
        EXPECT_FALSE(p.AgariReq(other));
        EXPECT_TRUE(Snapshot(p) == before);
    }

    // Out of order on the own turn: a second draw, and a discard of a tile not held.
    ASSERT_TRUE(t.Draw(1, T("9s")));
    // The draw is accepted, so the refusals below come from event order or tiles, not from the
    // seat.
    const Snapshot drawn(p);
    EXPECT_FALSE(p.Tumo(1, T("8s")));
    EXPECT_FALSE(p.SuteHai(1, Sute(T("7z"), 1)));
    EXPECT_FALSE(p.SuteHai(1, SSuteInf{T("0m"), 1, 0}));  // a plain 5 is held, the red one is not
    EXPECT_FALSE(p.SuteHai(1, bad));
    EXPECT_TRUE(Snapshot(p) == drawn);

    // Queries outside the tables answer nothing.
    std::array<CPlayerCtrl::SHaiPair, CPlayerCtrl::kChieCandidateMax> pairs{};
    EXPECT_EQ(p.GetChieCandidates(38, pairs), 0);
    EXPECT_EQ(p.GetPonCandidates(-5, pairs), 0);
    // An empty output span takes no candidates, although 4p6p could take 5p.
    EXPECT_EQ(p.GetChieCandidates(T("5p"), std::span<CPlayerCtrl::SHaiPair>()), 0);
    EXPECT_EQ(p.GetPaiCount(200, true), 0);
    EXPECT_FALSE(p.AtariChk(38));
    EXPECT_EQ(p.GetTehai(13), 0);
    EXPECT_EQ(p.GetTehai(-1), 0);
    EXPECT_EQ(p.GetSute(MJ_SUTE_MAX), 0);
    EXPECT_EQ(p.GetMati(-1), 0);
    EXPECT_EQ(p.GetMati(MJ_TEHAI_MAX), 0);

    // Before its game starts a control takes no events.
    CPlayerCtrl fresh;
    EXPECT_FALSE(fresh.KyokuStart(Hai(kNoten).data(), 1, 0));
    EXPECT_FALSE(fresh.Tumo(1, 1));
    EXPECT_FALSE(fresh.SuteHai(1, Sute(1)));
    EXPECT_FALSE(fresh.CmdNaki(1, Meld(FUURO_PON, 2, 3, 31, 31, 31, 31)));
}

// ---- Hands whose tiles are not shown (a spectator of a table that hides them) --------------------

constexpr int U = MJ_PAI_UNKNOWN;

// Seat 2 dealt 13 unknown tiles; the other seats' hands are known.
void StartWithSeat2Unknown(Table& t, const std::string& seat1 = kNoten) {
    t.Start({seat1, kNoten, kNoten, kNoten});
    // MJ_TEHAI_MAX unknown codes, of which the deal uses 13.
    const std::array<int, MJ_TEHAI_MAX> unknown = [] {
        std::array<int, MJ_TEHAI_MAX> a{};
        a.fill(U);
        return a;
    }();
    // Only seat 2's own control is restarted, this time with unknown tiles and seat 1 as dealer.
    ASSERT_TRUE(t[2].GameStart(t.rule, 2, 2, 25000));
    ASSERT_TRUE(t[2].KyokuStart(unknown.data(), 1, 25000));
}

// The hand holds only unknown tiles in its first slots, the drawn tile as said, no counted kind
// and no waits.
void ExpectAllUnknown(const CPlayerCtrl& p, int count, bool drawn) {
    EXPECT_EQ(p.GetTehaiCount(), count);
    for (int i = 0; i < MJ_TEHAI_MAX; ++i)
        EXPECT_EQ(p.GetTehai(i), i < count ? U : 0) << "slot " << i;
    EXPECT_EQ(p.GetTumo(), drawn ? U : 0);
    // The unknown count includes the drawn tile.
    EXPECT_EQ(p.GetUnknownCount(), count + (drawn ? 1 : 0));
    for (int k = 0; k < MJ_KIND_COUNT; ++k)
        EXPECT_EQ(p.GetTehaiTable()[k], 0) << "kind " << k;
    EXPECT_EQ(p.GetMatiCount(), 0);
    EXPECT_FALSE(p.IsTenpai());
    EXPECT_FALSE(p.GetFuritenFlag());
}

TEST(PlayerCtrlUnknown, DrawsDiscardsAndEveryCallTakeTheTilesShownOutOfUnknownOnes) {
    Table t;
    StartWithSeat2Unknown(t, "3459p1236m78s456z");
    CPlayerCtrl& p = t[2];
    ExpectAllUnknown(p, 13, false);

    // A tile from the hand, then the drawn tile, as the discards say.
    ASSERT_TRUE(t.Draw(2, U));
    ExpectAllUnknown(p, 13, true);
    // A shown 5m taken from the hand removes one unknown tile, and the drawn unknown takes its
    // place, so 13 unknown tiles remain.
    ASSERT_TRUE(t.Discard(2, T("5m"), 1));
    ExpectAllUnknown(p, 13, false);
    ASSERT_TRUE(t.Draw(2, U));
    ASSERT_TRUE(t.Discard(2, T("9p"), 0));
    ExpectAllUnknown(p, 13, false);
    EXPECT_EQ(p.GetSuteCount(), 2);
    EXPECT_EQ(p.GetSute(0), T("5m"));
    EXPECT_EQ(p.GetSuteFlag(0), SUTE_TEDASI);
    EXPECT_EQ(p.GetSute(1), T("9p"));
    EXPECT_EQ(p.GetSuteFlag(1), 0);

    // Chi of the left player's discard: the tile to discard sits in the drawn slot.
    ASSERT_TRUE(t.Draw(1, T("9m")));
    ASSERT_TRUE(t.Discard(1, T("3p"), 1));
    // Chi of seat 1's 3p (position 3): two unknown tiles leave as 4p and 5p and one more moves to
    // the drawn slot, so 13 - 2 = 10 + 1.
    ASSERT_TRUE(t.Call(2, Meld(FUURO_CHIE, 1, 3, T("3p"), T("3p"), T("4p"), T("5p"))));
    ExpectAllUnknown(p, 10, true);
    EXPECT_FALSE(p.IsMenzen());
    EXPECT_EQ(t[1].GetSuteFlag(0), SUTE_TEDASI | SUTE_NAKARE);
    ASSERT_TRUE(t.Discard(2, T("8s"), 1));
    ExpectAllUnknown(p, 10, false);

    // Pon, then the added kan of the same kind and its replacement draw.
    ASSERT_TRUE(t.Draw(3, T("2m")));
    ASSERT_TRUE(t.Discard(3, T("1z"), 1));
    // Pon of seat 3's 1z from position 1: two unknown tiles leave, and 10 - 2 = 7 in the hand plus
    // 1 in the drawn slot.
    ASSERT_TRUE(t.Call(2, Meld(FUURO_PON, 3, 1, T("1z"), T("1z"), T("1z"), T("1z"))));
    ExpectAllUnknown(p, 7, true);
    // Tedasi 0 throws the drawn slot.
    ASSERT_TRUE(t.Discard(2, T("2s"), 0));
    ASSERT_TRUE(t.Draw(2, U));
    // The added kan uses up the drawn unknown tile, leaving 7 and an empty drawn slot.
    ASSERT_TRUE(t.Call(2, Meld(FUURO_KAKAN, 2, 0, T("1z"), T("1z"), 0, 0)));
    ExpectAllUnknown(p, 7, false);
    EXPECT_EQ(p.GetFuuro(1).type, FUURO_KAKAN);
    EXPECT_TRUE(p.IsAfterKan());

    // A concealed kan right after the replacement draw, then an open kan.
    ASSERT_TRUE(t.Draw(2, U));
    // The concealed kan of 7z takes four of the 7 + 1 tiles held, leaving 4.
    ASSERT_TRUE(t.Call(2, Meld(FUURO_ANKAN, 2, 0, T("7z"), T("7z"), T("7z"), T("7z"))));
    ExpectAllUnknown(p, 4, false);
    ASSERT_TRUE(t.Draw(2, U));
    ASSERT_TRUE(t.Discard(2, T("9s"), 1));
    ASSERT_TRUE(t.Draw(4, T("2m")));
    ASSERT_TRUE(t.Discard(4, T("3z"), 1));
    // Open kan of seat 4's 3z from position 2: three unknown tiles leave, and 1 remains.
    ASSERT_TRUE(t.Call(2, Meld(FUURO_MINKAN, 4, 2, T("3z"), T("3z"), T("3z"), T("3z"))));
    ExpectAllUnknown(p, 1, false);
    ASSERT_TRUE(t.Draw(2, U));
    ASSERT_TRUE(t.Discard(2, T("4z"), 0));
    ExpectAllUnknown(p, 1, false);

    EXPECT_EQ(p.GetFuuroCount(), 4);
    EXPECT_EQ(p.GetKanCount(), 3);
    // The shown meld tiles are counted in the all-tiles table, while the hand table counts
    // nothing.
    for (const char* kind : {"3p", "4p", "5p"})
        EXPECT_EQ(p.GetAllTable()[T(kind)], 1) << kind;
    for (const char* kind : {"1z", "3z", "7z"})
        EXPECT_EQ(p.GetAllTable()[T(kind)], 4) << kind;
}

TEST(PlayerCtrlUnknown, RiichiFixesTheHandAndOnlyTheDrawnTileGoes) {
    Table t;
    StartWithSeat2Unknown(t);
    CPlayerCtrl& p = t[2];
    ASSERT_TRUE(t.Draw(2, U));
    // Riichi on the first turn with a hand tile, 6m, flagged tedasi.
    ASSERT_TRUE(t.Riichi(2, T("6m"), false, 1));
    EXPECT_EQ(p.GetRiiti(), RIITI_DABURII);
    EXPECT_EQ(p.GetRiitiStick(), CPlayerCtrl::STICK_DECLARED);
    EXPECT_EQ(p.GetSuteFlag(0), SUTE_TEDASI | SUTE_RIITI);
    EXPECT_TRUE(p.RiitiOK());
    EXPECT_EQ(p.GetPoint(), 24000);
    ExpectAllUnknown(p, 13, false);
    // The tile shown says nothing of which tile went: in riichi it is the drawn one.
    ASSERT_TRUE(t.Draw(2, U));
    ASSERT_TRUE(t.Discard(2, T("2z"), 1));
    ExpectAllUnknown(p, 13, false);
    // The concealed kan a riichi hand may make is taken as the server allowed it.
    ASSERT_TRUE(t.Draw(2, U));
    ASSERT_TRUE(t.Call(2, Meld(FUURO_ANKAN, 2, 0, T("5s"), T("5s"), T("5s"), T("5s"))));
    ExpectAllUnknown(p, 10, false);
    // Any other call stays refused in riichi, and a discard needs a drawn tile.
    EXPECT_FALSE(t.Discard(2, T("2z"), 1));
    ASSERT_TRUE(t.Draw(1, T("1z")));
    ASSERT_TRUE(t.Discard(1, T("1z"), 0));
    const Snapshot before(p);
    // In riichi a pon is refused even with unknown tiles in the hand.
    EXPECT_FALSE(t.Call(2, Meld(FUURO_PON, 1, 3, T("1z"), T("1z"), T("1z"), T("1z"))));
    EXPECT_TRUE(Snapshot(p) == before);
}

// Unknown tiles are no tiles to any hand analysis: a hand that also shows tiles offers nothing
// the tiles shown would offer alone, and a known hand that draws an unknown tile holds it.
TEST(PlayerCtrlUnknown, NothingIsWorkedOutFromAHandWithUnknownTiles) {
    Table t;
    t.Start({kNoten, kNoten, kNoten, kNoten});
    std::vector<int> mixed = Hai("123m456p789s111z");
    mixed.push_back(U);
    // Twelve shown tiles and one unknown tile make the 13 of the deal.
    ASSERT_TRUE(t[2].KyokuStart(mixed.data(), 1, 25000));
    CPlayerCtrl& p = t[2];
    // Sorted by kind, the unknown tile after every kind.
    EXPECT_EQ(Tehai(p), [&] {
        std::vector<int> v = Hai("123m456p789s111z");
        v.push_back(U);
        return v;
    }());
    EXPECT_EQ(p.GetUnknownCount(), 1);
    // The shown tiles are counted by kind; the unknown one is not.
    EXPECT_EQ(p.GetTehaiTable()[T("1z")], 3);
    EXPECT_EQ(p.GetMatiCount(), 0);
    EXPECT_FALSE(p.AtariChk(T("2z")));

    std::array<CPlayerCtrl::SHaiPair, CPlayerCtrl::kChieCandidateMax> pairs{};
    std::array<int, CPlayerCtrl::kKanCandidateMax> kan{};
    // The three 1z alone would offer a pon, 4m a chi, and the drawn 1z a kan; with an unknown tile
    // held, every one of these is refused.
    EXPECT_EQ(p.GetPonCandidates(T("1z"), pairs), 0);
    EXPECT_EQ(p.GetChieCandidates(T("4m"), pairs), 0);
    ASSERT_TRUE(t.Draw(2, T("1z")));
    EXPECT_EQ(p.GetKanCandidates(kan), 0);
    EXPECT_FALSE(p.CanRiiti());
    EXPECT_FALSE(p.WillBeTenpai(T("1z"), false));
    EXPECT_EQ(p.GetSuteMatiMask(T("1m")), 0u);
    // The answer is the one that disallows a kan in riichi.
    EXPECT_TRUE(p.MatiChangeAfterKan());
    // The tile shown is discarded as a tile shown.
    ASSERT_TRUE(t.Discard(2, T("1m"), 1));
    EXPECT_EQ(p.GetTehaiTable()[T("1m")], 0);
    // The drawn 1z stays in the hand, making four, and the unknown tile is still there.
    EXPECT_EQ(p.GetTehaiTable()[T("1z")], 4);
    EXPECT_EQ(p.GetUnknownCount(), 1);

    // A known hand that draws an unknown tile and discards a tile it shows keeps the unknown.
    CPlayerCtrl& q = t[3];
    // Seat 3's known hand draws an unknown tile and throws a shown 1m from the hand. The unknown
    // tile takes the slot, sorts after every kind into slot 12, and stops any wait from being
    // worked out.
    ASSERT_TRUE(t.Draw(3, U));
    ASSERT_TRUE(t.Discard(3, T("1m"), 1));
    EXPECT_EQ(q.GetUnknownCount(), 1);
    EXPECT_EQ(q.GetTehai(12), U);
    EXPECT_EQ(q.GetMatiCount(), 0);
}

// ---- Results --------------------------------------------------------------------------------------

SAgariInf Win(int cha, int furikomi, int point, int mangan = MANGAN_NONE, int yaku = YAKU_RIITI) {
    // Builds a one-yaku result for seat cha. The yaku's second field is 0 for MANGAN_YAKUMAN and 1
    // otherwise. move takes point from the furikomi seat to the winner; with furikomi 0 only the
    // winner's entry is set.
    SAgariInf a{};
    a.cha = cha;
    a.han = 1;
    a.yaku[0][0] = yaku;
    a.yaku[0][1] = mangan == MANGAN_YAKUMAN ? 0 : 1;
    a.mangan = mangan;
    a.furikomi = furikomi;
    a.point = point;
    a.move[cha - 1] = point;
    if (furikomi != 0) a.move[furikomi - 1] = -point;
    return a;
}

TEST(PlayerCtrlResult, SettlementMovesPointsAndFeedsStatistics) {
    Table t;
    t.Start({kNoten, kNoten, kNoten, kNoten});
    const SAgariInf ron = Win(2, 3, 8000);
    EXPECT_TRUE(t[2].AgariReq(ron));
    // IsAgari(false) holds once the win is requested; IsAgari(true) waits for AgariConf.
    EXPECT_TRUE(t[2].IsAgari(false));
    EXPECT_FALSE(t[2].IsAgari(true));
    ASSERT_NE(t[2].AgariInf(), nullptr);
    EXPECT_EQ(t[1].AgariInf(), nullptr);

    // Each seat applies its own entry of move: seat 2 gains 8000 and seat 3 loses 8000.
    const int expect[4] = {25000, 33000, 17000, 25000};
    for (int s = 1; s <= 4; ++s) {
        EXPECT_EQ(t[s].AgariConf(ron, true), expect[s - 1]) << s;
        EXPECT_EQ(t[s].GetPoint(), expect[s - 1]) << s;
    }
    EXPECT_TRUE(t[2].IsAgari(true));
    EXPECT_TRUE(t[2].IsAgariConfirmed());
    EXPECT_EQ(t[2].GetReport().agariCount, 1);
    // agariPoint is kept in hundreds, so 8000 gives 80.
    EXPECT_EQ(t[2].GetReport().agariPoint, 80);
    EXPECT_EQ(t[3].GetReport().furikomiCount, 1);
    EXPECT_EQ(t[1].GetReport().agariCount + t[1].GetReport().furikomiCount, 0);
    EXPECT_FALSE(t[3].IsHako());

    SAgariInf chombo = Win(3, 0, -12000, MANGAN_NONE, YAKU_CHONBO_YAKUNASI);
    EXPECT_TRUE(t[3].AgariReq(chombo));
    EXPECT_FALSE(t[3].IsAgari(false));
    // Seat 3 applies its move of -12000 to its 17000, leaving 5000.
    EXPECT_EQ(t[3].AgariConf(chombo, true), 5000);
    chombo.move[2] = -6000;
    // With move set to -6000, 5000 - 6000 = -1000 is below zero, so the seat is hako.
    EXPECT_EQ(t[3].AgariConf(chombo, true), -1000);
    EXPECT_TRUE(t[3].IsHako());
}

// The dealer's 8th consecutive win becomes the paaren yakuman; the 7th does not.
TEST(PlayerCtrlResult, EighthDealerWinConverts) {
    struct Case {
        const char* name;
        SAgariInf eighth;
        std::vector<int> yaku;
        int point;
        std::array<int, 4> move;
    };
    // Each converted win is worth a dealer yakuman of 48000. On a ron the discarder pays it all.
    // On a self-draw, point becomes 16000 from each of the three others. A hand that is already a
    // yakuman adds paaren as a second one, doubling 48000 to 96000.
    const Case cases[] = {
        {"ron", Win(1, 3, 12000), {YAKU_PAAREN}, 48000, {48000, 0, -48000, 0}},
        {"self-drawn", Win(1, 0, 4000), {YAKU_PAAREN}, 16000, {48000, -16000, -16000, -16000}},
        {"already a yakuman",
         Win(1, 2, 48000, MANGAN_YAKUMAN, YAKU_DAISANGEN),
         {YAKU_DAISANGEN, YAKU_PAAREN},
         96000,
         {96000, -96000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.rule.paaren = 1;
        t.Start({kNoten, kNoten, kNoten, kNoten});
        // The count starts at 0 for the dealer and at -1 for the other seats.
        EXPECT_EQ(t[1].GetPaarenCount(), 0);
        EXPECT_EQ(t[2].GetPaarenCount(), -1);
        for (int hand = 1; hand <= 7; ++hand) {
            // Only seat 1's control is restarted each hand, with seat 1 as dealer.
            ASSERT_TRUE(t[1].KyokuStart(Hai(kNoten).data(), 1, 25000));
            const SAgariInf w = Win(1, 2, 12000);
            ASSERT_TRUE(t[1].AgariReq(w));
            // Before the eighth win, the result is stored unchanged.
            EXPECT_EQ(std::memcmp(t[1].AgariInf(), &w, sizeof w), 0) << hand;
            // A nine-terminals declaration is no dealer win.
            if (hand == 3) {
                ASSERT_TRUE(t[1].AgariReq(Win(1, 0, 0, MANGAN_NONE, YAKU_KYUUSYUKYUUHAI)));
            }
            // A non-dealer never counts.
            ASSERT_TRUE(t[2].AgariReq(Win(2, 1, 12000)));
            EXPECT_EQ(t[2].GetPaarenCount(), -1);
        }
        // Seven dealer wins are counted, and the nine-terminals declaration is not among them.
        EXPECT_EQ(t[1].GetPaarenCount(), 7);
        ASSERT_TRUE(t[1].KyokuStart(Hai(kNoten).data(), 1, 25000));
        ASSERT_TRUE(t[1].AgariReq(c.eighth));
        const SAgariInf& a = *t[1].AgariInf();
        std::vector<int> yaku;
        for (int i = 0; i < MJ_YAKU_MAX && a.yaku[i][0] != 0; ++i) {
            yaku.push_back(a.yaku[i][0]);
            // Every yaku of the converted result has 0 in its second field, as Win sets it for a
            // yakuman.
            EXPECT_EQ(a.yaku[i][1], 0);
        }
        EXPECT_EQ(yaku, c.yaku);
        EXPECT_EQ(a.mangan, MANGAN_YAKUMAN);
        EXPECT_EQ(a.point, c.point);
        EXPECT_EQ(std::vector<int>(a.move, a.move + 4), std::vector<int>(c.move.begin(), c.move.end()));
        // The count goes back to -1 after the conversion.
        EXPECT_EQ(t[1].GetPaarenCount(), -1);
    }
}

TEST(PlayerCtrlResult, NagashiManganAtAnExhaustiveDraw) {
    for (const int rule : {0, 1}) {
        SCOPED_TRACE(rule);
        Table t;
        t.rule.nagasiMangan = rule;
        t.Start({"19m19p19s1234567z", "19m19p19s1234577z", kNoten, "19m19p19s1234567z"});
        ASSERT_TRUE(t.DrawDiscard(1, T("1z")));
        ASSERT_TRUE(t.DrawDiscard(2, T("9m")));
        ASSERT_TRUE(t.DrawDiscard(3, T("5s")));  // a simple
        ASSERT_TRUE(t.DrawDiscard(4, T("7z")));
        ASSERT_TRUE(t.Call(2, Meld(FUURO_PON, 4, 2, 37, 37, 37, 37)));  // seat 4's tile called away
        EXPECT_FALSE(t[4].IsNagasi());
        // KyokuEnd(true, ...) closes with an exhaustive draw, and each control works out its own
        // nagashi result.
        for (int s = 1; s <= 4; ++s)
            t[s].KyokuEnd(true, false);

        EXPECT_EQ(t[3].AgariInf(), nullptr);
        EXPECT_EQ(t[4].AgariInf(), nullptr);
        if (rule == 0) {
            EXPECT_EQ(t[1].AgariInf(), nullptr);
            EXPECT_EQ(t[2].AgariInf(), nullptr);
            continue;
        }
        // Seats 1 and 2 threw only terminals and honours, and none was called away, so both get
        // nagashi mangan. Seat 2's own pon does not stop it.
        const SAgariInf* oya = t[1].AgariInf();
        const SAgariInf* ko = t[2].AgariInf();
        ASSERT_NE(oya, nullptr);
        ASSERT_NE(ko, nullptr);
        EXPECT_EQ(oya->yaku[0][0], YAKU_NAGASIMANGAN);
        EXPECT_EQ(oya->mangan, MANGAN_MANGAN);
        EXPECT_EQ(oya->point, 4000);
        EXPECT_EQ(oya->pointKo, 0);
        // The dealer takes 4000 from each other seat, 12000 in all, so pointKo is 0.
        EXPECT_EQ(std::vector<int>(oya->move, oya->move + 4), (std::vector<int>{12000, -4000, -4000, -4000}));
        EXPECT_EQ(ko->point, 4000);
        EXPECT_EQ(ko->pointKo, 2000);
        // Non-dealer seat 2 takes 4000 from the dealer and 2000 from each of the others, 8000 in
        // all.
        EXPECT_EQ(std::vector<int>(ko->move, ko->move + 4), (std::vector<int>{-4000, 8000, -2000, -2000}));
    }
}

}  // namespace
