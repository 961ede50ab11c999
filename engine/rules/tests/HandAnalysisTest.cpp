#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "CmnDebug.h"
#include "HandAnalysis.h"
#include "Pai.h"

namespace {

using Table = std::array<int, MJ_KIND_COUNT>;

// A counting table from mpsz notation: digits then m, p, s or z ("123m456p11z"); 0 is a red five.
Table Tiles(const std::string& text) {
    Table t{};
    std::string digits;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            digits += ch;
            continue;
        }
        const int base = ch == 'm' ? 0 : ch == 'p' ? 10 : ch == 's' ? 20 : 30;
        for (char d : digits)
            ++t[base + (d == '0' ? 5 : d - '0')];
        digits.clear();
    }
    return t;
}

Table Plus(Table a, const Table& b) {
    for (int k = 0; k < MJ_KIND_COUNT; ++k)
        a[k] += b[k];
    return a;
}

std::vector<int> Waits(const Table& t, int count, const Table* all = nullptr) {
    int mati[MJ_MATI_MAX];
    const int n = MJ_GetMati(t.data(), count, all ? all->data() : nullptr, mati);
    return std::vector<int>(mati, mati + n);
}

SMentsu Record(std::vector<std::array<int, 3>> melds, int pair) {
    SMentsu m{};
    for (size_t i = 0; i < melds.size(); ++i) {
        for (int j = 0; j < 3; ++j)
            m.mentsu[i][j] = melds[i][j];
    }
    m.atama[0] = m.atama[1] = pair;
    return m;
}

// The decomposition listing as first written: the four plain searches in their order, each
// record's melds sorted by key (sum of the kinds, plus 1 for a triplet; a bubble sort swapping only
// on a greater key) and kept when no earlier record equals it. The fast listing must give
// exactly this.
int ReferenceListMentsu(const Table& t, int melds, SMentsu out[MJ_MENTSU_LIST_MAX]) {
    for (int i = 0; i < MJ_MENTSU_LIST_MAX; ++i)
        out[i] = SMentsu{};
    const int searches[4][2] = {{MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP},
                                {MENTSU_KOUTU_FIRST, MENTSU_SCAN_DOWN},
                                {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_UP},
                                {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_DOWN}};
    int found = 0;
    for (const auto& search : searches) {
        SMentsu m;
        if (!SearchMentsuPlain(t.data(), melds, &m, search[0], search[1])) continue;
        const auto key = [&m](int i) {
            return m.mentsu[i][0] + m.mentsu[i][1] + m.mentsu[i][2] +
                   (m.mentsu[i][0] == m.mentsu[i][1] ? 1 : 0);
        };
        for (int pass = 0; pass + 1 < melds; ++pass) {
            for (int i = 0; i + 1 < melds - pass; ++i) {
                if (key(i) > key(i + 1)) std::swap(m.mentsu[i], m.mentsu[i + 1]);
            }
        }
        if (std::find(out, out + found, m) == out + found) out[found++] = m;
    }
    return found;
}

// The winning kinds of a table by the plain search, as a mask (bit k: kind k completes it).
uint64_t PlainWaitMask(const Table& t, int count) {
    uint64_t mask = 0;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (MJ_IsValidKind(k) && IsAgariHaiPlain(t.data(), count, k)) mask |= uint64_t{1} << k;
    }
    return mask;
}

std::vector<std::string> g_lines;
void Capture(const char* line, void*) {
    g_lines.emplace_back(line);
}

// ---------------------------------------------------------------------------------------------
// An independent checker: every kind added, every split tried by a canonical recursion (the
// lowest remaining kind is placed first, as triplet, pair or lowest tile of a run), plus seven
// distinct pairs and thirteen orphans.

bool BruteSplit(Table& t, int melds, bool pairLeft) {
    int k = 1;
    while (k < MJ_KIND_COUNT && t[k] == 0)
        ++k;
    if (k == MJ_KIND_COUNT) return melds == 0 && !pairLeft;
    bool ok = false;
    if (melds > 0 && t[k] >= 3) {
        t[k] -= 3;
        ok = BruteSplit(t, melds - 1, pairLeft);
        t[k] += 3;
    }
    if (!ok && pairLeft && t[k] >= 2) {
        t[k] -= 2;
        ok = BruteSplit(t, melds, false);
        t[k] += 2;
    }
    if (!ok && melds > 0 && k < 30 && k % 10 <= 7 && t[k + 1] > 0 && t[k + 2] > 0) {
        --t[k], --t[k + 1], --t[k + 2];
        ok = BruteSplit(t, melds - 1, pairLeft);
        ++t[k], ++t[k + 1], ++t[k + 2];
    }
    return ok;
}

bool BruteComplete(Table t, int count) {
    if (BruteSplit(t, count / 3, true)) return true;
    if (count != 13) return false;
    int pairs = 0, others = 0;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        pairs += t[k] == 2;
        others += t[k] != 0 && t[k] != 2;
    }
    if (pairs == 7 && others == 0) return true;
    const int orphans[] = {1, 9, 11, 19, 21, 29, 31, 32, 33, 34, 35, 36, 37};
    int orphanTiles = 0;
    for (int k : orphans) {
        if (t[k] == 0) return false;
        orphanTiles += t[k];
    }
    return orphanTiles == 14;
}

std::vector<int> BruteWaits(const Table& t, int count, const Table* all) {
    std::vector<int> waits;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (!MJ_IsValidKind(k) || t[k] >= 4 || (all && (*all)[k] >= 4)) continue;
        Table added = t;
        ++added[k];
        if (BruteComplete(added, count)) waits.push_back(k);
    }
    return waits;
}

// Random hands, biased so that many are tenpai: a complete hand of random melds and a pair
// (often from one suit, where waits pile up), seven pairs, thirteen orphans, or plain draws from
// a shuffled wall; then one tile removed. Called melds go into the all-tiles table.
class HandGenerator {
public:
    explicit HandGenerator(unsigned seed) : rng_(seed) {}

    // The concealed table of `count` tiles and the all-tiles table (concealed plus melded).
    void Make(int count, Table& concealed, Table& all) {
        const int shape = Pick(20);
        all.fill(0);
        concealed.fill(0);
        const int called = (13 - count) / 3;
        for (int i = 0; i < called; ++i)
            AddMeld(all, -1);
        if (count == 13 && shape == 0) {
            SevenPairs(concealed);
        } else if (count == 13 && shape == 1) {
            Orphans(concealed);
        } else if (shape < 5) {
            Draw(concealed, all, count + 1);
        } else {
            const int suit = shape < 11 ? Pick(3) : -1;
            for (int i = 0; i < count / 3; ++i)
                AddMeld(concealed, suit, &all);
            AddPair(concealed, suit, &all);
        }
        RemoveOne(concealed);
        for (int k = 0; k < MJ_KIND_COUNT; ++k)
            all[k] += concealed[k];
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    int RandomKind(int suit) {
        if (suit >= 0) return suit * 10 + 1 + Pick(9);
        static const std::vector<int> kinds = [] {
            std::vector<int> v;
            for (int k = 1; k < MJ_KIND_COUNT; ++k) {
                if (MJ_IsValidKind(k)) v.push_back(k);
            }
            return v;
        }();
        return kinds[Pick(static_cast<int>(kinds.size()))];
    }

    // Adds one random meld to t, keeping every kind at four or fewer over t and *also.
    void AddMeld(Table& t, int suit, const Table* also = nullptr) {
        const auto room = [&](int k, int n) { return t[k] + (also ? (*also)[k] : 0) + n <= 4; };
        for (;;) {
            const int k = RandomKind(suit);
            if (Pick(2) == 0 && k < 30 && k % 10 <= 7 && room(k, 1) && room(k + 1, 1) && room(k + 2, 1)) {
                ++t[k], ++t[k + 1], ++t[k + 2];
                return;
            }
            if (room(k, 3)) {
                t[k] += 3;
                return;
            }
        }
    }

    void AddPair(Table& t, int suit, const Table* also) {
        for (;;) {
            const int k = RandomKind(suit);
            if (t[k] + (*also)[k] + 2 <= 4) {
                t[k] += 2;
                return;
            }
        }
    }

    void SevenPairs(Table& t) {
        for (int placed = 0; placed < 7;) {
            const int k = RandomKind(-1);
            // Now and then a four of a kind, which is not two pairs.
            const int n = Pick(10) == 0 ? 4 : 2;
            if (t[k] != 0 || placed + n / 2 > 7) continue;
            t[k] = n;
            placed += n / 2;
        }
    }

    void Orphans(Table& t) {
        const int orphans[] = {1, 9, 11, 19, 21, 29, 31, 32, 33, 34, 35, 36, 37};
        for (int k : orphans)
            t[k] = 1;
        ++t[orphans[Pick(13)]];
        if (Pick(3) == 0) {  // sometimes a stray simple instead of one orphan
            --t[orphans[Pick(13)]];
            ++t[RandomKind(-1)];
        }
    }

    void Draw(Table& t, const Table& melded, int tiles) {
        std::vector<int> wall;
        for (int k = 1; k < MJ_KIND_COUNT; ++k) {
            if (!MJ_IsValidKind(k)) continue;
            for (int i = melded[k]; i < 4; ++i)
                wall.push_back(k);
        }
        std::shuffle(wall.begin(), wall.end(), rng_);
        for (int i = 0; i < tiles; ++i)
            ++t[wall[i]];
    }

    void RemoveOne(Table& t) {
        int total = 0;
        for (int c : t)
            total += c;
        int pick = Pick(total);
        for (int& c : t) {
            if (pick < c) {
                --c;
                return;
            }
            pick -= c;
        }
    }

    std::mt19937 rng_;
};

// ---------------------------------------------------------------------------------------------

TEST(HandAnalysis, CompleteHandForms) {
    struct Case {
        const char* closed;  // concealed tiles before the added one
        int add;
        int count;
        int expected;
    } cases[] = {
        {"123m456p789s11z23m", 1, 13, 1},   // melds and a pair
        {"123m456p789s11z23m", 4, 13, 1},   // the other end of the run
        {"123m456p789s11z23m", 5, 13, 0},   //
        {"1122m3344p5566s7z", 37, 13, 1},   // seven pairs
        {"1111m3355p7799s1z", 31, 13, 0},   // a four of a kind is not two pairs
        {"11223344556677m", 0, 14, 1},      // pairs 1-7 of one suit split as runs
        {"19m19p19s1234567z", 1, 13, 1},    // thirteen orphans
        {"19m19p19s123456z5m", 37, 13, 0},  // a simple among the orphans
        {"123m456p789s123s1z", 32, 13, 0},  // isolated honour single
        {"1111z222z333z4455z", 0, 14, 0},   // four honours can never be placed
        {"1111m234p567p88s9s", 1, 13, 0},   // a fifth tile of a kind
        {"234m567m2p", 25, 7, 0},           // seven concealed: melds and a pair only
        {"234m567m2p", 12, 7, 1},           //
        {"9999m", 9, 4, 0},                 // five tiles of a kind
        {"5m", 5 | MJ_PAI_AKA, 1, 1},       // a red five pairs a plain five
        {"89m11p", 10, 4, 0},               // 8-9-"10" never forms
        {"1122334455667z", 37, 13, 1},      // seven honour pairs
        {"1112223334445z", 35, 13, 1},      // four honour triplets and a pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.closed) + " + " + std::to_string(c.add));
        const Table t = Tiles(c.closed);
        EXPECT_EQ(IsAgariHai(t.data(), c.count, c.add), c.expected);
        EXPECT_EQ(IsAgariHaiPlain(t.data(), c.count, c.add), c.expected);
    }
}

TEST(HandAnalysis, WaitsOfKnownHands) {
    struct Case {
        const char* closed;
        const char* melded;  // tiles held in called melds (for the four-in-all exclusion)
        std::vector<int> waits;
    } cases[] = {
        {"1112345678999m", "", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"1112345678999p", "", {11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"1112345678999s", "", {21, 22, 23, 24, 25, 26, 27, 28, 29}},
        {"19m19p19s1234567z", "", {1, 9, 11, 19, 21, 29, 31, 32, 33, 34, 35, 36, 37}},
        {"19m19p19s1234566z", "", {37}},
        {"1122m3344p5566s7z", "", {37}},
        {"1111m3355p7799s1z", "", {}},         // four of a kind: no seven pairs
        {"3334m567p234s888s", "", {2, 4, 5}},  //
        {"123m456m789m5s", "555s", {}},        // the only wait is held four times
        {"123m456m789m5s", "", {25}},          //
        {"1111m234p567p789s", "", {}},         // waits on a kind already held four in hand
        {"23456789m22p", "111z", {1, 4, 7}},   // ten tiles
        {"4567m", "111z222z333z", {4, 7}},     // four tiles
        {"7z", "111z222z333z444z", {37}},      // one tile
        {"147m258p369s1234z", "", {}},         // nothing
        {"11m22p", "123s456s789s", {1, 12}},   // two pairs
        {"1233m", "111z222z333z", {3}},        // 123 + 3 only
        // Four 1m held: a fifth would read as one more 2m (234m 66m) if the limit were not checked.
        {"1111m3466m55p789s", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.closed) + " / " + c.melded);
        const Table closed = Tiles(c.closed);
        const Table all = Plus(closed, Tiles(c.melded));
        int count = 0;
        for (int n : closed)
            count += n;
        EXPECT_EQ(Waits(closed, count, &all), c.waits);
        EXPECT_EQ(Waits(closed, count, &all), BruteWaits(closed, count, &all));
        EXPECT_EQ(Waits(closed, count), BruteWaits(closed, count, nullptr));
    }
}

TEST(HandAnalysis, SearchFillsMeldsFromTheLastSlotInSwitchOrder) {
    const Table t = Tiles("11122233345677m");
    struct Case {
        int order, scan;
        SMentsu expected;
    } cases[] = {
        {MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP, Record({{4, 5, 6}, {3, 3, 3}, {2, 2, 2}, {1, 1, 1}}, 7)},
        {MENTSU_KOUTU_FIRST, MENTSU_SCAN_DOWN, Record({{4, 5, 6}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}, 7)},
        {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_UP, Record({{4, 5, 6}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 7)},
        {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_DOWN, Record({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {4, 5, 6}}, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order * 10 + c.scan);
        SMentsu m;
        ASSERT_EQ(SearchMentsu(t.data(), 4, &m, c.order, c.scan), 1);
        EXPECT_EQ(m, c.expected);
        ASSERT_EQ(SearchMentsuPlain(t.data(), 4, &m, c.order, c.scan), 1);
        EXPECT_EQ(m, c.expected);
    }

    // Two melds wanted: the top-level meld is meld 2; slots 3 and 4 stay empty.
    SMentsu m;
    ASSERT_EQ(SearchMentsu(Tiles("234m777p11z").data(), 2, &m, MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP), 1);
    EXPECT_EQ(m, Record({{2, 3, 4}, {17, 17, 17}}, 31));
    // Honour triplets come before anything suited, whatever the switches.
    ASSERT_EQ(SearchMentsu(Tiles("222m555z11z").data(), 2, &m, MENTSU_SYUNTU_FIRST, MENTSU_SCAN_DOWN), 1);
    EXPECT_EQ(m, Record({{2, 2, 2}, {35, 35, 35}}, 31));
    // Failure leaves the record cleared.
    m.reserved = 7;
    EXPECT_EQ(SearchMentsu(Tiles("123m456p789s12z555m").data(), 4, &m, 0, 0), 0);
    EXPECT_EQ(m, SMentsu{});
}

TEST(HandAnalysis, ListMentsuKeepsSearchOrderAndDropsDuplicates) {
    struct Case {
        const char* hand;
        int melds;
        std::vector<SMentsu> expected;
    } cases[] = {
        // Three triplets or three identical runs.
        {"11122233345677m",
         4,
         {Record({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 5, 6}}, 7),
          Record({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {4, 5, 6}}, 7)}},
        // Pairs 1-7 of one suit: runs only, the pair at either end.
        {"11223344556677p",
         4,
         {Record({{11, 12, 13}, {11, 12, 13}, {14, 15, 16}, {14, 15, 16}}, 17),
          Record({{12, 13, 14}, {12, 13, 14}, {15, 16, 17}, {15, 16, 17}}, 11)}},
        // A triplet sorts after a run of the same sum (22+23+24 = 3 x 23), so the runs-first
        // result (234s taken first and stored last: 333s, 234s) equals the triplets-first one
        // once sorted.
        {"233334s55z", 2, {Record({{22, 23, 24}, {23, 23, 23}}, 35)}},
        // One decomposition only, found by all four searches.
        {"123m456p789s111z22z", 4, {Record({{1, 2, 3}, {14, 15, 16}, {27, 28, 29}, {31, 31, 31}}, 32)}},
        {"123m456p789s12z333z", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        SMentsu list[MJ_MENTSU_LIST_MAX];
        list[3].reserved = 9;
        const int n = ListMentsu(Tiles(c.hand).data(), c.melds, list);
        ASSERT_EQ(n, static_cast<int>(c.expected.size()));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(list[i], c.expected[i]) << i;
        for (int i = n; i < MJ_MENTSU_LIST_MAX; ++i)
            EXPECT_EQ(list[i], SMentsu{}) << i;
    }
}

TEST(HandAnalysis, WillBeTenpaiWithAndWithoutTheFuritenSwitch) {
    struct Case {
        const char* hand;  // fourteen tiles, the drawn one included
        int discard, strict;
        std::vector<int> sute;
        int expected;
    } cases[] = {
        // 123m 456m 789m 23p 55s 9s: discarding 9s waits on 1p and 4p.
        {"123m456m789m23p55s9s", 29, 0, {}, 1},
        {"123m456m789m23p55s9s", 29, 1, {}, 1},
        {"123m456m789m23p55s9s", 29, 1, {31, 14}, 0},              // 4p among the own discards
        {"123m456m789m23p55s9s", 29, 1, {5 | MJ_PAI_AKA, 31}, 1},  // discards that are no wait
        {"123m456m789m23p55s9s", 29, 1, {14 | MJ_PAI_AKA}, 0},     // a red five discarded is a five
        {"123m456m789m23p55s9s", 12, 0, {}, 0},                    // not tenpai after it
        {"123m456m789m23p55s9s", 37, 0, {}, 0},                    // not in the hand
        {"123m456m789m23p55s9s", 0, 0, {}, 0},                     // no tile
        // 1112p after discarding a 2p waits on 2p and 3p: the discarded kind is itself a wait.
        {"123m456m789m11122p", 12, 0, {}, 1},
        {"123m456m789m11122p", 12, 1, {}, 0},
        // A red five discarded is a five: 12p 55s waits on 3p.
        {"123m456m789m12p055s", 25 | MJ_PAI_AKA, 1, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hand) + " - " + std::to_string(c.discard) + " strict " +
                     std::to_string(c.strict));
        const Table t = Tiles(c.hand);
        EXPECT_EQ(MJ_WillBeTenpai(t.data(), 13, c.discard, c.strict, c.sute.data(),
                                  static_cast<int>(c.sute.size())),
                  c.expected);
    }
}

TEST(HandAnalysis, FuritenAndWinningTile) {
    const int mati[] = {2, 5};
    const int sute[] = {31, 5 | MJ_PAI_AKA};
    EXPECT_EQ(MJ_IsSuteFuriten(mati, 2, sute, 2), 1);  // a red five discarded is a five
    EXPECT_EQ(MJ_IsSuteFuriten(mati, 2, sute, 1), 0);
    EXPECT_EQ(MJ_IsSuteFuriten(mati, 0, sute, 2), 0);
    EXPECT_EQ(MJ_IsMati(mati, 2, 5 | MJ_PAI_AKA), 1);
    EXPECT_EQ(MJ_IsMati(mati, 2, 3), 0);
    EXPECT_EQ(MJ_IsMati(mati, 2, 0), 0);
}

TEST(HandAnalysis, ConcealedKanInRiichiOnlyWhenNothingChanges) {
    struct Case {
        const char* hand;  // concealed tiles including the drawn one
        int tumo;
        int expected;
    } cases[] = {
        // 333m 4m + 567p 234s 888s waits on 2m 4m 5m; after the kan of 3m only 4m is left.
        {"33334m567p234s888s", 3, 1},
        // 111m 234p 567p 789s 5s waits on 5s alone, before and after.
        {"1111m234p567p789s5s", 1, 0},
        // 111m 23m 567p 789s 55s waits on 1m 4m 5s; after the kan 23m 567p 789s 55s no more
        // on 5s.
        {"1111m23m567p789s55s", 1, 1},
        // 111222333m 456p 7s waits on 7s before and after, but 111222333m splits two ways and
        // 222333m one way only.
        {"1111222333m456p7s", 1, 1},
        // 222m 456m 789p 111s 3z: the honour single stays the only wait, one split each.
        {"2222m456m789p111s3z", 2, 0},
        // Not four of the drawn kind: no kan.
        {"33345m567p234s888s", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        const Table t = Tiles(c.hand);
        Table before = t;
        --before[c.tumo];
        const std::vector<int> waits = Waits(before, 13);
        ASSERT_FALSE(waits.empty());
        EXPECT_EQ(MJ_MatiChangeAfterKan(t.data(), 13, c.tumo, waits.data(), static_cast<int>(waits.size())),
                  c.expected);
    }
}

TEST(HandAnalysis, BadInputFailsQuietly) {
    const Table complete = Tiles("123m456p789s111z22z");
    const Table thirteen = Tiles("123m456p789s111z2z");
    g_lines.clear();
    CmnDebugSetSink(&Capture, nullptr);
    // A code of kind 40 is reported and read as no tile.
    EXPECT_EQ(IsAgariHai(thirteen.data(), 13, 40), 0);
    EXPECT_EQ(IsAgariHai(complete.data(), 14, 40), 1);
    EXPECT_EQ(MJ_WillBeTenpai(complete.data(), 13, 200, 0, nullptr, 0), 0);
    CmnDebugSetSink(nullptr, nullptr);
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0], " *********** Error!! MJ_PAI_KIND:: 40 : 40\r\n");

    SMentsu m;
    SMentsu list[MJ_MENTSU_LIST_MAX];
    int mati[MJ_MATI_MAX];
    for (int bad : {-1, 5, 100}) {
        EXPECT_EQ(SearchMentsu(complete.data(), bad, &m, 0, 0), 0);
        EXPECT_EQ(ListMentsu(complete.data(), bad, list), 0);
    }
    for (int bad : {-3, 15, 1000})
        EXPECT_EQ(IsAgariHai(complete.data(), bad, 0), 0);
    EXPECT_EQ(SearchMentsu(nullptr, 4, &m, 0, 0), 0);
    EXPECT_EQ(SearchMentsu(complete.data(), 4, nullptr, 0, 0), 0);
    EXPECT_EQ(MJ_GetMati(nullptr, 13, nullptr, mati), 0);
    EXPECT_EQ(MJ_MatiChangeAfterKan(complete.data(), 13, 31, nullptr, 0), 1);  // three East only

    // Tables no hand can produce (more than four of a kind, negative counters, tiles in the gap
    // kinds, a tile total that does not match the count) still get answers, bounded and without
    // harm, and the same answers as the plain search.
    Table odd = Tiles("11111111m");
    odd[10] = 2;
    odd[20] = -1;
    odd[33] = 9;
    for (int count = 0; count <= 14; ++count) {
        EXPECT_EQ(IsAgariHai(odd.data(), count, 2), IsAgariHaiPlain(odd.data(), count, 2));
        EXPECT_LE(MJ_GetMati(odd.data(), count, nullptr, mati), MJ_MATI_MAX);
        ListMentsu(odd.data(), count / 3, list);
    }
    // Two pairs and a count of one: the pair test stops at the first pair, so nearly every kind
    // "completes" it; the list is cut at thirteen.
    EXPECT_EQ(MJ_GetMati(Tiles("11m55p").data(), 1, nullptr, mati), MJ_MATI_MAX);

    // The listing and the waits of every discard take such tables the plain way too.
    for (int count = 0; count <= 14; ++count) {
        SMentsu reference[MJ_MENTSU_LIST_MAX];
        const int n = ListMentsu(odd.data(), count / 3, list);
        ASSERT_EQ(n, ReferenceListMentsu(odd, count / 3, reference)) << count;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(list[i], reference[i]) << count;
        uint64_t masks[MJ_KIND_COUNT];
        const uint64_t held = MJ_GetSuteMatiMasks(odd.data(), count, masks);
        for (int k = 1; k < MJ_KIND_COUNT; ++k) {
            Table after = odd;
            const bool isHeld = MJ_IsValidKind(k) && odd[k] > 0;
            EXPECT_EQ(((held >> k) & 1) != 0, isHeld) << count << " " << k;
            if (!isHeld) {
                EXPECT_EQ(masks[k], 0u);
                continue;
            }
            --after[k];
            EXPECT_EQ(MJ_MatiListFromMask(masks[k], nullptr, mati),
                      MJ_GetMati(after.data(), count, nullptr, mati));
            EXPECT_EQ(MJ_WillBeTenpaiFromMask(masks[k], k, 1, nullptr, 0),
                      MJ_WillBeTenpai(odd.data(), count, k, 1, nullptr, 0));
        }
    }
    uint64_t masks[MJ_KIND_COUNT];
    EXPECT_EQ(MJ_GetSuteMatiMasks(nullptr, 13, masks), 0u);
    EXPECT_EQ(masks[1], 0u);
    EXPECT_EQ(MJ_GetSuteMatiMasks(complete.data(), 13, nullptr), 0u);
}

// ---------------------------------------------------------------------------------------------
// Properties over many random hands.

TEST(HandAnalysisProperty, WaitsMatchBruteForce) {
    HandGenerator gen(20240611);
    int tenpai = 0, hands = 0;
    for (int count : {13, 10, 7, 4, 1}) {
        for (int i = 0; i < 8000; ++i) {
            Table closed, all;
            gen.Make(count, closed, all);
            const std::vector<int> expected = BruteWaits(closed, count, &all);
            ASSERT_LE(expected.size(), static_cast<size_t>(MJ_MATI_MAX));
            ASSERT_EQ(Waits(closed, count, &all), expected) << count << " #" << i;
            ASSERT_EQ(Waits(closed, count), BruteWaits(closed, count, nullptr)) << count << " #" << i;
            tenpai += !expected.empty();
            ++hands;
        }
    }
    // The generator must actually produce tenpai hands for the comparison to mean something.
    EXPECT_GT(tenpai, hands / 3);
}

TEST(HandAnalysisProperty, FastPathsAgreeWithThePlainSearch) {
    HandGenerator gen(77);
    int complete = 0;
    for (int count : {13, 10, 7, 4, 1}) {
        for (int i = 0; i < 3000; ++i) {
            Table closed, all;
            gen.Make(count, closed, all);
            for (int k = 0; k < MJ_KIND_COUNT; ++k) {
                if (k != 0 && !MJ_IsValidKind(k)) continue;
                const int fast = IsAgariHai(closed.data(), count, k);
                ASSERT_EQ(fast, IsAgariHaiPlain(closed.data(), count, k)) << count << " #" << i << " +" << k;
                if (k == 0 || !fast) continue;
                ++complete;
                Table added = closed;
                ++added[k];
                for (int order : {MENTSU_KOUTU_FIRST, MENTSU_SYUNTU_FIRST}) {
                    for (int scan : {MENTSU_SCAN_UP, MENTSU_SCAN_DOWN}) {
                        SMentsu a, b;
                        ASSERT_EQ(SearchMentsu(added.data(), count / 3, &a, order, scan),
                                  SearchMentsuPlain(added.data(), count / 3, &b, order, scan));
                        ASSERT_EQ(a, b) << count << " #" << i << " +" << k;
                    }
                }
            }
        }
    }
    EXPECT_GT(complete, 5000);
}

// The listing splits a hand that splits one way only by itself and searches only the others: on
// a large set of hands, complete ones above all, it gives exactly what the four plain searches
// give.
TEST(HandAnalysisProperty, ListMentsuMatchesTheFourPlainSearches) {
    HandGenerator gen(9001);
    int complete = 0, several = 0;
    const auto check = [&](const Table& t, int melds) {
        SMentsu fast[MJ_MENTSU_LIST_MAX], reference[MJ_MENTSU_LIST_MAX];
        const int n = ListMentsu(t.data(), melds, fast);
        ASSERT_EQ(n, ReferenceListMentsu(t, melds, reference));
        for (int i = 0; i < MJ_MENTSU_LIST_MAX; ++i)
            ASSERT_EQ(fast[i], reference[i]) << i;
        complete += n > 0;
        several += n > 1;
    };
    for (int count : {13, 10, 7, 4, 1}) {
        for (int i = 0; i < (count == 13 ? 6000 : 2000); ++i) {
            Table closed, all;
            gen.Make(count, closed, all);
            // Every tile that completes the hand, and one that most likely does not.
            for (int k = 1; k < MJ_KIND_COUNT; ++k) {
                if (!MJ_IsValidKind(k) || closed[k] >= 4 || !IsAgariHaiPlain(closed.data(), count, k))
                    continue;
                Table added = closed;
                ++added[k];
                SCOPED_TRACE(std::to_string(count) + " #" + std::to_string(i) + " +" + std::to_string(k));
                check(added, count / 3);
            }
            int k;
            do {
                k = 1 + gen.Pick(37);
            } while (!MJ_IsValidKind(k));
            if (closed[k] < 4) {
                Table added = closed;
                ++added[k];
                SCOPED_TRACE(std::to_string(count) + " #" + std::to_string(i) + " random +" +
                             std::to_string(k));
                check(added, count / 3);
            }
        }
    }
    // Complete hands of one suit with triplets and runs that trade places.
    std::mt19937 rng(31337);
    for (int i = 0; i < 4000; ++i) {
        const int base = 10 * static_cast<int>(rng() % 3);
        Table t{};
        for (int melds = 0; melds < 4;) {
            const int k = base + 1 + static_cast<int>(rng() % 9);
            if (rng() % 2 == 0 && k % 10 <= 7 && t[k] < 4 && t[k + 1] < 4 && t[k + 2] < 4) {
                ++t[k], ++t[k + 1], ++t[k + 2];
                ++melds;
            } else if (t[k] <= 1) {
                t[k] += 3;
                ++melds;
            }
        }
        for (;;) {
            const int k = base + 1 + static_cast<int>(rng() % 9);
            if (t[k] <= 2) {
                t[k] += 2;
                break;
            }
        }
        SCOPED_TRACE("one suit #" + std::to_string(i));
        check(t, 4);
    }
    // Enough of both kinds for the comparison to mean something.
    EXPECT_GT(complete, 20000);
    EXPECT_GT(several, 1000);
}

TEST(HandAnalysisProperty, WillBeTenpaiMatchesBruteForce) {
    HandGenerator gen(4242);
    for (int count : {13, 10, 7, 4, 1}) {
        for (int i = 0; i < 1500; ++i) {
            Table closed, all;
            gen.Make(count, closed, all);
            // Draw one more tile into the hand, then try every discard.
            int drawn;
            do {
                drawn = 1 + gen.Pick(37);
            } while (!MJ_IsValidKind(drawn) || all[drawn] >= 4);
            ++closed[drawn];
            const int sute[] = {drawn, 1 + gen.Pick(9)};
            // The waits of every discard at once, as the riichi offer and the computer player
            // share them.
            uint64_t masks[MJ_KIND_COUNT];
            const uint64_t held = MJ_GetSuteMatiMasks(closed.data(), count, masks);
            for (int k = 1; k < MJ_KIND_COUNT; ++k) {
                ASSERT_EQ(((held >> k) & 1) != 0, closed[k] > 0) << k;
                if (closed[k] == 0) {
                    ASSERT_EQ(masks[k], 0u);
                    continue;
                }
                Table after = closed;
                --after[k];
                ASSERT_EQ(masks[k], PlainWaitMask(after, count)) << count << " #" << i << " -" << k;
                ASSERT_EQ(MJ_WillBeTenpaiFromMask(masks[k], k, 1, sute, 2),
                          MJ_WillBeTenpai(closed.data(), count, k, 1, sute, 2));
                const std::vector<int> waits = BruteWaits(after, count, nullptr);
                const bool furiten = std::any_of(waits.begin(), waits.end(), [&](int w) {
                    return w == k || w == sute[0] || w == sute[1];
                });
                ASSERT_EQ(MJ_WillBeTenpai(closed.data(), count, k, 0, sute, 2), waits.empty() ? 0 : 1);
                ASSERT_EQ(MJ_WillBeTenpai(closed.data(), count, k, 1, sute, 2),
                          waits.empty() || furiten ? 0 : 1);
            }
        }
    }
}

}  // namespace
