#include "HandAnalysis.h"

#include <bit>
#include <cstring>
#include <utility>

// Two ways to the same answers. The recursive search is the rule itself: the order in which it
// tries melds decides which decomposition SearchMentsu returns, and the scorer depends on that.
// But a failing search tries every order of every meld before giving up, and the wait
// computation asks up to 34 such questions per hand. So whenever a table is well formed (every
// counter 0-4, the gap kinds empty, the tile total that of the melds wanted plus a pair) the
// question "does it split into melds and a pair at all" is answered from a precomputed set of
// complete one-suit patterns instead; the search is then only entered along branches known to
// succeed, which yields exactly the decomposition the plain search finds first. Anything not well
// formed takes the plain search unchanged, so odd tables still get the plain answers.

namespace {

constexpr int kSuitFirst[3] = {1, 11, 21};
constexpr int kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
constexpr int kSuitPatterns = 1953125;  // 5^9: every count 0-4 of a suit's nine kinds
constexpr int kPatternWords = (kSuitPatterns + 63) / 64;

constexpr int kSuited[27] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15,
                             16, 17, 18, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr int kYaochu[13] = {1, 9, 11, 19, 21, 29, 31, 32, 33, 34, 35, 36, 37};
constexpr uint64_t kHonourMask = uint64_t{0x7F} << MJ_TON;

constexpr uint64_t Bit(int kind) {
    return uint64_t{1} << kind;
}

int SuitKey(const int counts[9]) {
    int key = 0;
    for (int i = 0; i < 9; ++i)
        key += counts[i] * kPow5[i];
    return key;
}

// Marks every one-suit pattern made of up to four melds (runs and triplets taken in
// non-decreasing order, so each multiset once), with and without one pair.
void MarkPatterns(uint64_t* bits, int counts[9], int firstMeld, int melds) {
    const auto mark = [&] {
        const int key = SuitKey(counts);
        bits[key >> 6] |= uint64_t{1} << (key & 63);
    };
    mark();
    for (int i = 0; i < 9; ++i) {
        if (counts[i] > 2) continue;
        counts[i] += 2;
        mark();
        counts[i] -= 2;
    }
    if (melds == MJ_MENTSU_MAX) return;
    // Melds 0-6 are the runs starting at 0-6, 7-15 the triplets of 0-8.
    for (int m = firstMeld; m < 16; ++m) {
        int add[9] = {};
        if (m < 7) {
            add[m] = add[m + 1] = add[m + 2] = 1;
        } else {
            add[m - 7] = 3;
        }
        bool fits = true;
        for (int i = 0; i < 9; ++i)
            fits = fits && counts[i] + add[i] <= 4;
        if (!fits) continue;
        for (int i = 0; i < 9; ++i)
            counts[i] += add[i];
        MarkPatterns(bits, counts, m, melds + 1);
        for (int i = 0; i < 9; ++i)
            counts[i] -= add[i];
    }
}

[[gnu::noinline, gnu::cold]] const uint64_t* BuildSuitPatternBits() {
    static uint64_t storage[kPatternWords];
    int counts[9] = {};
    MarkPatterns(storage, counts, 0, 0);
    return storage;
}

// One bit per one-suit pattern (indexed by SuitKey): set when the pattern splits completely into
// melds (tile total a multiple of 3) or into melds and one pair (total 2 more than a multiple of
// 3). The total says which of the two a set bit means. Built once, on first use (~244 KB); the
// building is kept out of line so that asking for the table stays a test and a load.
inline const uint64_t* SuitPatternBits() {
    static const uint64_t* const bits = BuildSuitPatternBits();
    return bits;
}

bool SuitPatternComplete(const uint64_t* bits, int key) {
    return ((bits[key >> 6] >> (key & 63)) & 1) != 0;
}

// What one suit, or the honours, contribute to a standard complete hand.
enum EGroupState { GROUP_BAD = 0, GROUP_MELDS = 1, GROUP_PAIR = 2 };

int SuitState(const uint64_t* bits, int key, int total) {
    const int rest = total % 3;
    if (rest == 1 || !SuitPatternComplete(bits, key)) return GROUP_BAD;
    return rest == 0 ? GROUP_MELDS : GROUP_PAIR;
}

// Honours form no runs: every kind must be a triplet or the one pair.
int HonourState(int ones, int pairs, int fours) {
    if (ones != 0 || fours != 0 || pairs > 1) return GROUP_BAD;
    return pairs == 1 ? GROUP_PAIR : GROUP_MELDS;
}

// The counters of a table as the pattern test reads them.
struct SHandShape {
    int key[3];
    int total[3];
    int honour[5];  // how many honour kinds hold 0, 1, 2, 3, 4 tiles
    int sum;
};

// False when the table is not well formed: a counter outside 0-4 or a tile in a gap kind.
bool ReadShape(const int t[MJ_KIND_COUNT], SHandShape& s) {
    // One pass without branches checks every counter: for u of 0-4, u | (u + 3) stays below 8,
    // anything else (a negative counter read as unsigned included) sets a higher bit. The
    // compiler does the pass a few counters at a time.
    unsigned bad = 0;
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
        const auto u = static_cast<unsigned>(t[k]);
        bad |= u | (u + 3u);
    }
    if ((bad & ~7u) != 0 || (t[0] | t[10] | t[20] | t[30]) != 0) return false;
    int sum = 0;
    for (int g = 0; g < 3; ++g) {
        const int* p = t + kSuitFirst[g];
        int key = 0, total = 0;
        for (int i = 8; i >= 0; --i) {
            key = key * 5 + p[i];
            total += p[i];
        }
        s.key[g] = key;
        s.total[g] = total;
        sum += total;
    }
    int honour[5] = {};
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        ++honour[t[k]];
        sum += t[k];
    }
    for (int i = 0; i < 5; ++i)
        s.honour[i] = honour[i];
    s.sum = sum;
    return true;
}

// Melds and exactly one pair, from a well-formed shape whose total is that of a complete hand.
bool StandardComplete(const SHandShape& s) {
    // Honours first: they need no table lookup and fail often.
    const int honours = HonourState(s.honour[1], s.honour[2], s.honour[4]);
    if (honours == GROUP_BAD) return false;
    int pairs = honours == GROUP_PAIR;
    const uint64_t* bits = SuitPatternBits();
    for (int g = 0; g < 3; ++g) {
        const int state = SuitState(bits, s.key[g], s.total[g]);
        if (state == GROUP_BAD) return false;
        pairs += state == GROUP_PAIR;
    }
    return pairs == 1;
}

// Well formed with the tile total of mentsuCount melds and a pair.
bool IsWellFormed(const int t[MJ_KIND_COUNT], int mentsuCount, SHandShape& s) {
    return ReadShape(t, s) && s.sum == mentsuCount * 3 + 2;
}

void StoreMeld(SMentsu* out, int n, int a, int b, int c) {
    out->mentsu[n - 1][0] = a;
    out->mentsu[n - 1][1] = b;
    out->mentsu[n - 1][2] = c;
}

// The straightforward recursive search on a working table t, restored before returning.
bool PlainSearch(int t[MJ_KIND_COUNT], int n, SMentsu* out, int order, int scan) {
    if (n == 0) {
        // The pair; the tile total guarantees that nothing follows it.
        for (int k = 1; k < MJ_KIND_COUNT; ++k) {
            if (t[k] == 0) continue;
            if (t[k] != 2) return false;
            out->atama[0] = out->atama[1] = k;
            return true;
        }
        return false;
    }
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        if (t[k] == 3) {
            t[k] = 0;
            const bool ok = PlainSearch(t, n - 1, out, order, scan);
            t[k] = 3;
            if (ok) StoreMeld(out, n, k, k, k);
            return ok;
        }
        // A single honour or four of one can never be placed.
        if (t[k] == 1 || t[k] == 4) return false;
    }
    const bool runsFirst = order != MENTSU_KOUTU_FIRST;
    for (int pass = 0; pass < 2; ++pass) {
        const bool runs = (pass == 0) == runsFirst;
        for (int i = 0; i < 27; ++i) {
            const int k = scan == MENTSU_SCAN_UP ? kSuited[i] : kSuited[26 - i];
            // A single with no neighbour fits in no run, triplet or pair.
            if (t[k] == 1 && t[k - 1] == 0 && t[k + 1] == 0) return false;
            bool ok = false;
            if (runs) {
                if (t[k - 1] <= 0 || t[k] <= 0 || t[k + 1] <= 0) continue;
                --t[k - 1];
                --t[k];
                --t[k + 1];
                ok = PlainSearch(t, n - 1, out, order, scan);
                ++t[k - 1];
                ++t[k];
                ++t[k + 1];
                if (ok) StoreMeld(out, n, k - 1, k, k + 1);
            } else {
                if (t[k] != 3 && t[k] != 4) continue;
                t[k] -= 3;
                ok = PlainSearch(t, n - 1, out, order, scan);
                t[k] += 3;
                if (ok) StoreMeld(out, n, k, k, k);
            }
            if (ok) return true;
        }
    }
    return false;
}

// The suited kinds, as bits by kind.
constexpr uint64_t kSuitedMask = (uint64_t{0x1FF} << 1) | (uint64_t{0x1FF} << 11) | (uint64_t{0x1FF} << 21);

// The next candidate kind in scan order from a mask of candidates, removing it from the mask.
int TakeNext(uint64_t& candidates, int scan) {
    const int k = scan == MENTSU_SCAN_UP ? std::countr_zero(candidates) : 63 - std::countl_zero(candidates);
    candidates &= ~Bit(k);
    return k;
}

// The same search on a table known to be complete, with key[] its three suit keys, held the
// kinds it holds and threes those it holds three or four of (bits by kind).
//
// A branch is entered only when what it leaves is complete too. The plain search enters the
// other branches as well, but they fail and come back having written nothing, so the first
// branch entered here is the first one the plain search would finish successfully, and the
// record comes out the same. And every branch entered succeeds: a complete table always has a
// meld whose removal leaves a complete table, and both passes reach it.
//
// Taking a meld out of one suit keeps that suit's total modulo 3, so the suit still holds the
// pair if it did, and the other groups do not change: what is left is complete exactly when the
// suit's new pattern is. In a complete table no honour is held once or four times and no counter
// is an isolated single, so the plain search's early failures never happen here, and the kinds
// where it would take a meld are read from the bit masks in its scan order.
struct SGuide {
    const uint64_t* bits;
    int order;
    int scan;
};

bool GuidedSearch(const SGuide& guide, int t[MJ_KIND_COUNT], int n, SMentsu* out, int key[3], uint64_t held,
                  uint64_t threes) {
    if (n == 0) {
        // The pair: the lowest kind held.
        if (held == 0) return false;
        const int k = std::countr_zero(held);
        if (t[k] != 2) return false;
        out->atama[0] = out->atama[1] = k;
        return true;
    }
    if (const uint64_t honour = threes & kHonourMask; honour != 0) {
        const int k = std::countr_zero(honour);
        if (t[k] != 3) return false;
        t[k] = 0;
        const bool ok = GuidedSearch(guide, t, n - 1, out, key, held & ~Bit(k), threes & ~Bit(k));
        t[k] = 3;
        if (ok) StoreMeld(out, n, k, k, k);
        return ok;
    }
    // A run is named by its middle kind, as the plain search names it.
    const uint64_t middles = held & held << 1 & held >> 1 & kSuitedMask;
    const bool runsFirst = guide.order != MENTSU_KOUTU_FIRST;
    for (int pass = 0; pass < 2; ++pass) {
        const bool runs = (pass == 0) == runsFirst;
        for (uint64_t candidates = runs ? middles : threes & kSuitedMask; candidates != 0;) {
            const int k = TakeNext(candidates, guide.scan);
            const int g = k / 10;
            const int pos = k % 10 - 1;
            // The run k-1, k, k+1 covers positions pos-1 to pos+1 of its suit.
            const int cut = runs ? kPow5[pos - 1] + kPow5[pos] + kPow5[pos + 1] : 3 * kPow5[pos];
            if (!SuitPatternComplete(guide.bits, key[g] - cut)) continue;
            key[g] -= cut;
            bool ok;
            uint64_t h = held, th = threes;
            const auto update = [&](int kind) {
                if (t[kind] == 0) h &= ~Bit(kind);
                if (t[kind] < 3) th &= ~Bit(kind);
            };
            if (runs) {
                --t[k - 1];
                --t[k];
                --t[k + 1];
                update(k - 1);
                update(k);
                update(k + 1);
                ok = GuidedSearch(guide, t, n - 1, out, key, h, th);
                ++t[k - 1];
                ++t[k];
                ++t[k + 1];
                if (ok) StoreMeld(out, n, k - 1, k, k + 1);
            } else {
                t[k] -= 3;
                update(k);
                ok = GuidedSearch(guide, t, n - 1, out, key, h, th);
                t[k] += 3;
                if (ok) StoreMeld(out, n, k, k, k);
            }
            key[g] += cut;
            if (ok) return true;
        }
    }
    return false;
}

// The guided search from the top on a complete, well-formed table read into s.
bool GuidedMentsu(const int table[MJ_KIND_COUNT], const SHandShape& s, int mentsuCount, SMentsu* out,
                  int order, int scan) {
    int t[MJ_KIND_COUNT];
    std::memcpy(t, table, sizeof(t));
    uint64_t held = 0, threes = 0;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        held |= t[k] > 0 ? Bit(k) : 0;
        threes |= t[k] >= 3 ? Bit(k) : 0;
    }
    int key[3] = {s.key[0], s.key[1], s.key[2]};
    const SGuide guide{SuitPatternBits(), order, scan};
    return GuidedSearch(guide, t, mentsuCount, out, key, held, threes);
}

int SearchMentsuImpl(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu* out, int order, int scan,
                     bool allowGuided) {
    if (out == nullptr) return 0;
    *out = SMentsu{};
    if (table == nullptr || mentsuCount < 0 || mentsuCount > MJ_MENTSU_MAX) return 0;
    SHandShape shape;
    bool found;
    if (allowGuided && IsWellFormed(table, mentsuCount, shape)) {
        found = StandardComplete(shape) && GuidedMentsu(table, shape, mentsuCount, out, order, scan);
    } else {
        int t[MJ_KIND_COUNT];
        std::memcpy(t, table, sizeof(t));
        found = PlainSearch(t, mentsuCount, out, order, scan);
    }
    if (!found) *out = SMentsu{};
    return found ? 1 : 0;
}

bool IsChiitoitu(const int t[MJ_KIND_COUNT]) {
    int pairs = 0;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (t[k] == 0) continue;
        if (t[k] != 2) return false;
        ++pairs;
    }
    return pairs == 7;
}

bool IsKokusi(const int t[MJ_KIND_COUNT]) {
    // The orphans first: a hand without one of them (nearly every hand) fails on the first few.
    for (int k : kYaochu) {
        if (t[k] != 1 && t[k] != 2) return false;
    }
    for (int k : kSuited) {
        const int number = k % 10;
        if (number != 1 && number != 9 && t[k] != 0) return false;
    }
    return true;
}

// The table plus the added tile in t, or false when the answer is 0 already.
bool PrepareAgari(const int table[MJ_KIND_COUNT], int count, int addKind, int t[MJ_KIND_COUNT]) {
    if (table == nullptr || count < 0 || count > 14) return false;
    const int kind = MJ_PAI_KIND(addKind);
    if (kind != 0 && !MJ_IsValidKind(kind)) return false;
    std::memcpy(t, table, sizeof(int) * MJ_KIND_COUNT);
    return kind == 0 || ++t[kind] <= 4;
}

int AgariImpl(const int table[MJ_KIND_COUNT], int count, int addKind, bool allowFast) {
    int t[MJ_KIND_COUNT];
    if (!PrepareAgari(table, count, addKind, t)) return 0;
    const int mentsuCount = count / 3;
    SHandShape shape;
    bool standard;
    if (allowFast && IsWellFormed(t, mentsuCount, shape)) {
        standard = StandardComplete(shape);
    } else {
        SMentsu scratch{};
        standard = PlainSearch(t, mentsuCount, &scratch, MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP);
    }
    if (standard) return 1;
    if (count == 13 || count == 14) {
        if (IsChiitoitu(t) || IsKokusi(t)) return 1;
    }
    return 0;
}

// ---- waits from the pattern set ----------------------------------------------------------------

// The group states of a well-formed shape: the three suits, then the honours.
struct SGroupStates {
    int state[4];
    int bad;
    int pairs;
};

SGroupStates GroupStates(const uint64_t* bits, const SHandShape& s) {
    SGroupStates g{};
    for (int i = 0; i < 3; ++i)
        g.state[i] = SuitState(bits, s.key[i], s.total[i]);
    g.state[3] = HonourState(s.honour[1], s.honour[2], s.honour[4]);
    for (int st : g.state) {
        g.bad += st == GROUP_BAD;
        g.pairs += st == GROUP_PAIR;
    }
    return g;
}

// Whether one tile added to group g can complete the standard form: every other group is complete
// already and the pair count comes out at one.
bool GroupTakesTile(const SGroupStates& gs, const SHandShape& s, int g) {
    if (gs.bad - (gs.state[g] == GROUP_BAD) != 0) return false;
    const int otherPairs = gs.pairs - (gs.state[g] == GROUP_PAIR);
    if (g == 3) return otherPairs <= 1;
    const int rest = (s.total[g] + 1) % 3;
    if (rest == 1) return false;
    return rest == 0 ? otherPairs == 1 : otherPairs == 0;
}

// The kinds of suit g that complete its pattern when added (a kind already held four times
// never does).
uint64_t SuitAddMask(const uint64_t* bits, const int t[MJ_KIND_COUNT], int g, int key) {
    uint64_t mask = 0;
    const int first = kSuitFirst[g];
    for (int i = 0; i < 9; ++i) {
        if (t[first + i] < 4 && SuitPatternComplete(bits, key + kPow5[i])) mask |= Bit(first + i);
    }
    return mask;
}

// The honour kinds that, added, leave the honours complete with exactly wantPair pairs.
uint64_t HonourAddMask(const int t[MJ_KIND_COUNT], const SHandShape& s, int wantPair) {
    uint64_t mask = 0;
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        const int c = t[k];
        if (c == 4) continue;
        const int ones = s.honour[1] - (c == 1) + (c == 0);
        const int twos = s.honour[2] - (c == 2) + (c == 1);
        const int fours = s.honour[4] + (c == 3);
        const int st = HonourState(ones, twos, fours);
        if (st != GROUP_BAD && (st == GROUP_PAIR) == (wantPair != 0)) mask |= Bit(k);
    }
    return mask;
}

// Standard-form waits of a well-formed shape whose total is its concealed count.
uint64_t StandardMatiMask(const uint64_t* bits, const int t[MJ_KIND_COUNT], const SHandShape& s) {
    const SGroupStates gs = GroupStates(bits, s);
    if (gs.bad > 1) return 0;
    uint64_t mask = 0;
    for (int g = 0; g < 3; ++g) {
        if (GroupTakesTile(gs, s, g)) mask |= SuitAddMask(bits, t, g, s.key[g]);
    }
    if (GroupTakesTile(gs, s, 3)) {
        const int otherPairs = gs.pairs - (gs.state[3] == GROUP_PAIR);
        mask |= HonourAddMask(t, s, otherPairs == 0 ? 1 : 0);
    }
    return mask;
}

// Seven pairs of a 13-tile hand: six pairs and a single, nothing else; the single is the wait.
uint64_t SevenPairsMati(const int t[MJ_KIND_COUNT], const SHandShape& s) {
    if (s.honour[3] != 0 || s.honour[4] != 0 || s.honour[1] > 1) return 0;
    int singles = s.honour[1], pairs = s.honour[2], single = 0;
    if (singles == 1) {
        for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
            if (t[k] == 1) single = k;
        }
    }
    for (int g = 0; g < 3; ++g) {
        if (s.total[g] == 0) continue;
        for (int k = kSuitFirst[g]; k < kSuitFirst[g] + 9; ++k) {
            const int c = t[k];
            if (c > 2) return 0;
            if (c == 2) {
                ++pairs;
            } else if (c == 1) {
                if (++singles > 1) return 0;
                single = k;
            }
        }
    }
    return singles == 1 && pairs == 6 ? Bit(single) : 0;
}

// A suit pattern holding nothing but its 1 and its 9.
bool OnlyTerminals(int key) {
    const int ones = key % 5, nines = key / kPow5[8];
    return key == ones + nines * kPow5[8];
}

// Thirteen orphans of a 13-tile hand: no simple, and after the added tile each orphan held once
// or twice.
uint64_t OrphansMati(const int t[MJ_KIND_COUNT], const SHandShape& s) {
    for (int key : s.key) {
        if (!OnlyTerminals(key)) return 0;
    }
    int missing = 0, over = 0;
    for (int k : kYaochu) {
        missing += t[k] == 0;
        over += t[k] > 2;
    }
    uint64_t mask = 0;
    for (int k : kYaochu) {
        if (missing - (t[k] == 0) == 0 && over + (t[k] == 2) == 0) mask |= Bit(k);
    }
    return mask;
}

// The waits of a well-formed table whose tile total is its concealed count (1, 4, 7, 10 or 13),
// as a bit mask by kind, read from the pattern set. False when the table does not qualify.
bool FastMatiMask(const int t[MJ_KIND_COUNT], int count, uint64_t& mask) {
    if (count < 1 || count > 13 || count % 3 != 1) return false;
    SHandShape s;
    if (!ReadShape(t, s) || s.sum != count) return false;
    mask = StandardMatiMask(SuitPatternBits(), t, s);
    if (count == 13) mask |= SevenPairsMati(t, s) | OrphansMati(t, s);
    return true;
}

// Every kind whose tile completes the table, the way MJ_GetMati finds them: from the pattern set
// when the table is well formed, else by asking IsAgariHai kind by kind.
uint64_t MatiMask(const int t[MJ_KIND_COUNT], int count) {
    uint64_t mask = 0;
    if (FastMatiMask(t, count, mask)) return mask;
    mask = 0;
    for (int k : kSuited) {
        if (IsAgariHai(t, count, k)) mask |= Bit(k);
    }
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        if (IsAgariHai(t, count, k)) mask |= Bit(k);
    }
    return mask;
}

// The waits each discard leaves, for a well-formed hand of count + 1 tiles read into s. A discard
// changes one group only, so the completions of the groups it leaves alone are looked up once for
// all discards.
void FastSuteMasks(const int t[MJ_KIND_COUNT], int count, const SHandShape& s, uint64_t held,
                   uint64_t masks[MJ_KIND_COUNT]) {
    const uint64_t* bits = SuitPatternBits();
    const SGroupStates whole = GroupStates(bits, s);
    // Completions of an untouched group: computed when first needed.
    uint64_t suitAdd[3] = {};
    bool suitAddKnown[3] = {};
    uint64_t honourAdd[2] = {};
    bool honourAddKnown = false;
    // The rare forms need a hand of 13 after the discard; rule them out for the whole hand first.
    bool orphansPossible = false, pairsPossible = false;
    if (count == 13) {
        int simples = 0;
        for (int g = 0; g < 3; ++g) {
            const int key = s.key[g];
            simples += s.total[g] - key % 5 - key / kPow5[8];
        }
        orphansPossible = simples <= 1;
        // Seven kinds after the discard, so seven or eight now.
        int kinds = 7 - s.honour[0];
        for (uint64_t h = held & ~kHonourMask; h != 0 && kinds <= 8; h &= h - 1)
            ++kinds;
        pairsPossible = (kinds == 7 || kinds == 8) && s.honour[4] == 0;
    }

    // A discard changes one group: with three groups short of complete now, at least two stay
    // short after any discard, and no discard leaves a standard wait.
    const bool standardPossible = whole.bad <= 2;
    if (!standardPossible && !pairsPossible && !orphansPossible) return;

    int after[MJ_KIND_COUNT];
    std::memcpy(after, t, sizeof(after));
    for (uint64_t h = held; h != 0; h &= h - 1) {
        const int d = std::countr_zero(h);
        --after[d];
        SHandShape a = s;
        const int dg = d >= MJ_TON ? 3 : d / 10;
        if (dg < 3) {
            a.key[dg] -= kPow5[d % 10 - 1];
            --a.total[dg];
        } else {
            const int c = t[d];
            --a.honour[c];
            ++a.honour[c - 1];
        }
        --a.sum;
        SGroupStates gs = whole;
        const int old = gs.state[dg];
        const int now = dg < 3 ? SuitState(bits, a.key[dg], a.total[dg])
                               : HonourState(a.honour[1], a.honour[2], a.honour[4]);
        gs.state[dg] = now;
        gs.bad += (now == GROUP_BAD) - (old == GROUP_BAD);
        gs.pairs += (now == GROUP_PAIR) - (old == GROUP_PAIR);

        uint64_t mask = 0;
        if (standardPossible && gs.bad <= 1) {
            for (int g = 0; g < 3; ++g) {
                if (!GroupTakesTile(gs, a, g)) continue;
                if (g == dg) {
                    mask |= SuitAddMask(bits, after, g, a.key[g]);
                    continue;
                }
                if (!suitAddKnown[g]) {
                    suitAdd[g] = SuitAddMask(bits, t, g, s.key[g]);
                    suitAddKnown[g] = true;
                }
                mask |= suitAdd[g];
            }
            if (GroupTakesTile(gs, a, 3)) {
                const int wantPair = gs.pairs - (gs.state[3] == GROUP_PAIR) == 0 ? 1 : 0;
                if (dg == 3) {
                    mask |= HonourAddMask(after, a, wantPair);
                } else {
                    if (!honourAddKnown) {
                        honourAdd[0] = HonourAddMask(t, s, 0);
                        honourAdd[1] = HonourAddMask(t, s, 1);
                        honourAddKnown = true;
                    }
                    mask |= honourAdd[wantPair];
                }
            }
        }
        if (pairsPossible) mask |= SevenPairsMati(after, a);
        if (orphansPossible) mask |= OrphansMati(after, a);
        masks[d] = mask;
        ++after[d];
    }
}

uint64_t SuteKindMask(const int sute[], int suteCount) {
    uint64_t mask = 0;
    if (sute == nullptr) return 0;
    for (int i = 0; i < suteCount; ++i) {
        const int kind = MJ_PAI_KIND(sute[i]);
        if (kind != 0) mask |= Bit(kind);
    }
    return mask;
}

void SortMelds(SMentsu& m, int mentsuCount) {
    int key[MJ_MENTSU_MAX];
    for (int i = 0; i < mentsuCount; ++i) {
        const int32_t* meld = m.mentsu[i];
        key[i] = meld[0] + meld[1] + meld[2] + (meld[0] == meld[1] ? 1 : 0);
    }
    for (int pass = 0; pass + 1 < mentsuCount; ++pass) {
        for (int i = 0; i + 1 < mentsuCount - pass; ++i) {
            if (key[i] <= key[i + 1]) continue;
            std::swap(key[i], key[i + 1]);
            for (int j = 0; j < 3; ++j)
                std::swap(m.mentsu[i][j], m.mentsu[i + 1][j]);
        }
    }
}

// ---- the only decomposition ------------------------------------------------------------------

// The melds of a decomposition being built: first kind and whether it is a run.
struct SMeldList {
    int kind[MJ_MENTSU_MAX];
    bool run[MJ_MENTSU_MAX];
    int count = 0;
    int pair = 0;

    bool Add(int k, bool isRun) {
        if (count == MJ_MENTSU_MAX) return false;
        kind[count] = k;
        run[count] = isRun;
        ++count;
        return true;
    }
};

// Splits one suit of a complete table into its melds (and its pair when it holds one), if it
// splits in exactly one way. The lowest kind still held must go, all its tiles at once, into
// triplets of it, the pair of it and runs starting at it; each mix of those whose rest is a
// complete pattern is one way on. Different mixes make different decompositions, so a second
// mix that works means the suit splits in more than one way (answers false).
bool SplitSuitOnce(const uint64_t* bits, const int* counts, int key, bool pairHere, int first,
                   SMeldList& out) {
    int c[9];
    std::memcpy(c, counts, sizeof(c));
    for (int i = 0; i < 9; ++i) {
        const int ci = c[i];
        if (ci == 0) continue;
        int ways = 0, takeTriplet = 0, takePair = 0, runs = 0, rest = 0;
        for (int triplet = 0; triplet <= 1; ++triplet) {
            for (int pair = 0; pair <= (pairHere ? 1 : 0); ++pair) {
                const int r = ci - 3 * triplet - 2 * pair;
                if (r < 0) continue;
                if (r > 0 && (i > 6 || c[i + 1] < r || c[i + 2] < r)) continue;
                const int left = key - ci * kPow5[i] - (r > 0 ? r * (kPow5[i + 1] + kPow5[i + 2]) : 0);
                // The rest holds the pair exactly when this suit still owes it, which its total
                // (and so the meaning of its bit) says by itself.
                if (!SuitPatternComplete(bits, left)) continue;
                if (++ways > 1) return false;
                takeTriplet = triplet;
                takePair = pair;
                runs = r;
                rest = left;
            }
        }
        if (ways == 0) return false;
        if (takeTriplet != 0 && !out.Add(first + i, false)) return false;
        if (takePair != 0) {
            out.pair = first + i;
            pairHere = false;
        }
        for (int r = 0; r < runs; ++r) {
            if (!out.Add(first + i, true)) return false;
        }
        if (runs > 0) {
            c[i + 1] -= runs;
            c[i + 2] -= runs;
        }
        key = rest;
    }
    return true;
}

// The decomposition of a complete well-formed table when it is the only one, with its melds
// sorted as ListMentsu sorts them; false when there is more than one.
bool OnlyDecomposition(const int t[MJ_KIND_COUNT], const SHandShape& s, int mentsuCount, SMentsu& out) {
    const uint64_t* bits = SuitPatternBits();
    SMeldList melds;
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        if (t[k] == 3 && !melds.Add(k, false)) return false;
        if (t[k] == 2) melds.pair = k;
    }
    for (int g = 0; g < 3; ++g) {
        if (s.total[g] == 0) continue;
        if (!SplitSuitOnce(bits, t + kSuitFirst[g], s.key[g], s.total[g] % 3 == 2, kSuitFirst[g], melds))
            return false;
    }
    if (melds.count != mentsuCount || melds.pair == 0) return false;
    // Sort keys: a run k, k+1, k+2 sums to 3k + 3, a triplet of k to 3k plus the 1 that puts it
    // after a run of the same sum. Equal keys are equal melds.
    int key[MJ_MENTSU_MAX];
    int order[MJ_MENTSU_MAX];
    for (int i = 0; i < melds.count; ++i) {
        key[i] = 3 * melds.kind[i] + (melds.run[i] ? 3 : 1);
        int j = i;
        for (; j > 0 && key[order[j - 1]] > key[i]; --j)
            order[j] = order[j - 1];
        order[j] = i;
    }
    out = SMentsu{};
    for (int i = 0; i < melds.count; ++i) {
        const int m = order[i];
        const int k = melds.kind[m];
        const int step = melds.run[m] ? 1 : 0;
        StoreMeld(&out, i + 1, k, k + step, k + 2 * step);
    }
    out.atama[0] = out.atama[1] = melds.pair;
    return true;
}

}  // namespace

int IsAgariHai(const int table[MJ_KIND_COUNT], int count, int addKind) {
    return AgariImpl(table, count, addKind, true);
}

int IsAgariHaiPlain(const int table[MJ_KIND_COUNT], int count, int addKind) {
    return AgariImpl(table, count, addKind, false);
}

int MJ_IsSevenPairsOrOrphans(const int table[MJ_KIND_COUNT], int count) {
    if (table == nullptr || (count != 13 && count != 14)) return 0;
    return IsChiitoitu(table) || IsKokusi(table) ? 1 : 0;
}

int SearchMentsu(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu* out, int order, int scan) {
    return SearchMentsuImpl(table, mentsuCount, out, order, scan, true);
}

int SearchMentsuPlain(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu* out, int order, int scan) {
    return SearchMentsuImpl(table, mentsuCount, out, order, scan, false);
}

int ListMentsu(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu out[MJ_MENTSU_LIST_MAX]) {
    if (out == nullptr) return 0;
    for (int i = 0; i < MJ_MENTSU_LIST_MAX; ++i)
        out[i] = SMentsu{};
    if (table == nullptr || mentsuCount < 0 || mentsuCount > MJ_MENTSU_MAX) return 0;
    // Most complete hands split one way only. Then every search finds that split, the sorted
    // records are equal and the list is that one record: it is built directly. A table that is
    // well formed but not complete has no split at all.
    SHandShape shape;
    const bool wellFormed = IsWellFormed(table, mentsuCount, shape);
    if (wellFormed) {
        if (!StandardComplete(shape)) return 0;
        if (OnlyDecomposition(table, shape, mentsuCount, out[0])) return 1;
    }
    static constexpr int kSearches[4][2] = {{MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP},
                                            {MENTSU_KOUTU_FIRST, MENTSU_SCAN_DOWN},
                                            {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_UP},
                                            {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_DOWN}};
    int found = 0;
    for (const auto& search : kSearches) {
        SMentsu m{};
        // What SearchMentsu does, without reading the table again for each search.
        const bool ok = wellFormed ? GuidedMentsu(table, shape, mentsuCount, &m, search[0], search[1])
                                   : SearchMentsu(table, mentsuCount, &m, search[0], search[1]) != 0;
        if (!ok) continue;
        SortMelds(m, mentsuCount);
        bool known = false;
        for (int i = 0; i < found && !known; ++i)
            known = out[i] == m;
        if (!known) out[found++] = m;
    }
    return found;
}

int MJ_MatiListFromMask(uint64_t mask, const int allTable[MJ_KIND_COUNT], int mati[MJ_MATI_MAX]) {
    if (mati == nullptr) return 0;
    int n = 0;
    for (; mask != 0 && n < MJ_MATI_MAX; mask &= mask - 1) {
        const int k = std::countr_zero(mask);
        if (k >= MJ_KIND_COUNT) break;
        if (allTable != nullptr && allTable[k] >= 4) continue;
        mati[n++] = k;
    }
    return n;
}

uint64_t MJ_GetMatiMask(const int table[MJ_KIND_COUNT], int count) {
    return table != nullptr ? MatiMask(table, count) : 0;
}

int MJ_GetMati(const int table[MJ_KIND_COUNT], int count, const int allTable[MJ_KIND_COUNT],
               int mati[MJ_MATI_MAX]) {
    if (table == nullptr || mati == nullptr) return 0;
    return MJ_MatiListFromMask(MatiMask(table, count), allTable, mati);
}

uint64_t MJ_GetSuteMatiMasks(const int table[MJ_KIND_COUNT], int count, uint64_t masks[MJ_KIND_COUNT]) {
    if (masks == nullptr) return 0;
    for (int k = 0; k < MJ_KIND_COUNT; ++k)
        masks[k] = 0;
    if (table == nullptr) return 0;
    uint64_t held = 0;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (MJ_IsValidKind(k) && table[k] > 0) held |= Bit(k);
    }
    SHandShape s;
    if (count >= 1 && count <= 13 && count % 3 == 1 && ReadShape(table, s) && s.sum == count + 1) {
        FastSuteMasks(table, count, s, held, masks);
        return held;
    }
    int t[MJ_KIND_COUNT];
    std::memcpy(t, table, sizeof(t));
    for (uint64_t h = held; h != 0; h &= h - 1) {
        const int k = std::countr_zero(h);
        --t[k];
        masks[k] = MatiMask(t, count);
        ++t[k];
    }
    return held;
}

int MJ_WillBeTenpaiFromMask(uint64_t mask, int discardCode, int strict, const int sute[], int suteCount) {
    int mati[MJ_MATI_MAX];
    const int matiCount = MJ_MatiListFromMask(mask, nullptr, mati);
    if (matiCount == 0) return 0;
    if (strict == 0) return 1;
    const uint64_t forbidden = SuteKindMask(sute, suteCount) | Bit(MJ_PAI_KIND(discardCode));
    for (int i = 0; i < matiCount; ++i) {
        if ((forbidden >> mati[i]) & 1) return 0;
    }
    return 1;
}

int MJ_WillBeTenpai(const int table[MJ_KIND_COUNT], int count, int discardCode, int strict, const int sute[],
                    int suteCount) {
    if (table == nullptr) return 0;
    const int kind = MJ_PAI_KIND(discardCode);
    if (!MJ_IsValidKind(kind) || table[kind] <= 0) return 0;
    int t[MJ_KIND_COUNT];
    std::memcpy(t, table, sizeof(t));
    --t[kind];
    return MJ_WillBeTenpaiFromMask(MatiMask(t, count), kind, strict, sute, suteCount);
}

int MJ_IsSuteFuriten(const int mati[], int matiCount, const int sute[], int suteCount) {
    if (mati == nullptr) return 0;
    const uint64_t suteKinds = SuteKindMask(sute, suteCount);
    for (int i = 0; i < matiCount; ++i) {
        const int kind = MJ_PAI_KIND(mati[i]);
        if (kind != 0 && ((suteKinds >> kind) & 1) != 0) return 1;
    }
    return 0;
}

int MJ_IsMati(const int mati[], int matiCount, int code) {
    const int kind = MJ_PAI_KIND(code);
    if (mati == nullptr || kind == 0) return 0;
    for (int i = 0; i < matiCount; ++i) {
        if (mati[i] == kind) return 1;
    }
    return 0;
}

int MJ_MatiChangeAfterKan(const int table[MJ_KIND_COUNT], int count, int tumoCode, const int mati[],
                          int matiCount) {
    if (table == nullptr) return 1;
    const int kind = MJ_PAI_KIND(tumoCode);
    if (!MJ_IsValidKind(kind) || table[kind] != 4 || count < 4 || count > 13) return 1;
    if (mati == nullptr) matiCount = 0;
    if (matiCount > MJ_MATI_MAX) matiCount = MJ_MATI_MAX;
    int before[MJ_KIND_COUNT], after[MJ_KIND_COUNT];
    std::memcpy(before, table, sizeof(before));
    std::memcpy(after, table, sizeof(after));
    --before[kind];
    after[kind] = 0;
    SMentsu list[MJ_MENTSU_LIST_MAX];
    for (int i = 0; i < matiCount; ++i) {
        // An entry that is no tile completes nothing, so it refuses the kan in the first test.
        const int w = MJ_PAI_KIND(mati[i]);
        if (w == 0 || !IsAgariHai(after, count - 3, w)) return 1;
        ++before[w];
        ++after[w];
        const int beforeCount = ListMentsu(before, count / 3, list);
        const int afterCount = ListMentsu(after, count / 3 - 1, list);
        --before[w];
        --after[w];
        if (beforeCount != afterCount) return 1;
    }
    return 0;
}
