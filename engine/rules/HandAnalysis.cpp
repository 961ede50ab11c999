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

// One bit per one-suit pattern (indexed by SuitKey): set when the pattern splits completely into
// melds (tile total a multiple of 3) or into melds and one pair (total 2 more than a multiple of
// 3). The total says which of the two a set bit means. Built once, on first use (~244 KB).
const uint64_t* SuitPatternBits() {
    static const uint64_t* const bits = [] {
        static uint64_t storage[kPatternWords];
        int counts[9] = {};
        MarkPatterns(storage, counts, 0, 0);
        return storage;
    }();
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
    int sum;        // as read; a guided search does not keep it up to date
};

// False when the table is not well formed: a counter outside 0-4 or a tile in a gap kind.
bool ReadShape(const int t[MJ_KIND_COUNT], SHandShape& s) {
    if ((t[0] | t[10] | t[20] | t[30]) != 0) return false;
    s.sum = 0;
    for (int g = 0; g < 3; ++g) {
        const int* p = t + kSuitFirst[g];
        int key = 0, total = 0;
        for (int i = 0; i < 9; ++i) {
            const int c = p[i];
            if (static_cast<unsigned>(c) > 4u) return false;
            key += c * kPow5[i];
            total += c;
        }
        s.key[g] = key;
        s.total[g] = total;
        s.sum += total;
    }
    for (int& h : s.honour)
        h = 0;
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        const int c = t[k];
        if (static_cast<unsigned>(c) > 4u) return false;
        ++s.honour[c];
        s.sum += c;
    }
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

// Takes a meld out of (sign -1) or puts it back into (sign +1) the shape that mirrors the
// working table of a guided search: a run starting at kind k, or a triplet of k.
void ShapeRun(SHandShape& s, int k, int sign) {
    const int g = k / 10, i = k % 10 - 1;
    s.key[g] += sign * (kPow5[i] + kPow5[i + 1] + kPow5[i + 2]);
    s.total[g] += sign * 3;
}

void ShapeTriplet(SHandShape& s, int k, int sign) {
    if (k >= MJ_TON) {
        // A guided search takes an honour triplet only from a counter of exactly 3.
        s.honour[3] += sign;
        s.honour[0] -= sign;
        return;
    }
    const int g = k / 10, i = k % 10 - 1;
    s.key[g] += sign * 3 * kPow5[i];
    s.total[g] += sign * 3;
}

// The recursive search on a working table t, restored before returning.
//
// kGuided: t is well formed and complete, and `shape` mirrors it. Each branch is entered only
// when what it leaves is complete too. The plain search enters the other branches as well, but
// they fail and come back having written nothing, so the first branch entered here is the first
// one the plain search would finish successfully, and the record comes out the same.
template <bool kGuided>
bool Search(int t[MJ_KIND_COUNT], int n, SMentsu* out, int order, int scan, SHandShape& shape) {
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
            bool ok;
            t[k] = 0;
            if constexpr (kGuided) {
                ShapeTriplet(shape, k, -1);
                ok = StandardComplete(shape) && Search<true>(t, n - 1, out, order, scan, shape);
                ShapeTriplet(shape, k, +1);
            } else {
                ok = Search<false>(t, n - 1, out, order, scan, shape);
            }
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
                if constexpr (kGuided) {
                    ShapeRun(shape, k - 1, -1);
                    ok = StandardComplete(shape) && Search<true>(t, n - 1, out, order, scan, shape);
                    ShapeRun(shape, k - 1, +1);
                } else {
                    ok = Search<false>(t, n - 1, out, order, scan, shape);
                }
                ++t[k - 1];
                ++t[k];
                ++t[k + 1];
                if (ok) StoreMeld(out, n, k - 1, k, k + 1);
            } else {
                if (t[k] != 3 && t[k] != 4) continue;
                t[k] -= 3;
                if constexpr (kGuided) {
                    ShapeTriplet(shape, k, -1);
                    ok = StandardComplete(shape) && Search<true>(t, n - 1, out, order, scan, shape);
                    ShapeTriplet(shape, k, +1);
                } else {
                    ok = Search<false>(t, n - 1, out, order, scan, shape);
                }
                t[k] += 3;
                if (ok) StoreMeld(out, n, k, k, k);
            }
            if (ok) return true;
        }
    }
    return false;
}

int SearchMentsuImpl(const int table[MJ_KIND_COUNT], int mentsuCount, SMentsu* out, int order, int scan,
                     bool allowGuided) {
    if (out == nullptr) return 0;
    *out = SMentsu{};
    if (table == nullptr || mentsuCount < 0 || mentsuCount > MJ_MENTSU_MAX) return 0;
    int t[MJ_KIND_COUNT];
    std::memcpy(t, table, sizeof(t));
    SHandShape shape;
    bool found;
    if (allowGuided && IsWellFormed(t, mentsuCount, shape)) {
        found = StandardComplete(shape) && Search<true>(t, mentsuCount, out, order, scan, shape);
    } else {
        found = Search<false>(t, mentsuCount, out, order, scan, shape);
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
    for (int k : kSuited) {
        const int number = k % 10;
        if (number != 1 && number != 9 && t[k] != 0) return false;
    }
    for (int k : kYaochu) {
        if (t[k] != 1 && t[k] != 2) return false;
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
        standard = Search<false>(t, mentsuCount, &scratch, MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP, shape);
    }
    if (standard) return 1;
    if (count == 13 || count == 14) {
        if (IsChiitoitu(t) || IsKokusi(t)) return 1;
    }
    return 0;
}

// The waits of a well-formed hand whose tile total is its concealed count (1, 4, 7, 10 or 13),
// as a bit mask by kind, read from the pattern set with one lookup per candidate kind. False when
// the table does not qualify.
bool FastMatiMask(const int t[MJ_KIND_COUNT], int count, uint64_t& mask) {
    if (count < 1 || count > 13 || count % 3 != 1) return false;
    SHandShape s;
    if (!ReadShape(t, s) || s.sum != count) return false;
    const uint64_t* bits = SuitPatternBits();
    mask = 0;

    // Standard form: adding one tile to one group must complete it while every other group is
    // complete already, with exactly one pair among all of them.
    int state[4];
    int bad = 0, pairs = 0;
    for (int g = 0; g < 3; ++g)
        state[g] = SuitState(bits, s.key[g], s.total[g]);
    state[3] = HonourState(s.honour[1], s.honour[2], s.honour[4]);
    for (int st : state) {
        bad += st == GROUP_BAD;
        pairs += st == GROUP_PAIR;
    }
    if (bad <= 1) {
        for (int g = 0; g < 3; ++g) {
            if (bad - (state[g] == GROUP_BAD) != 0) continue;
            const int otherPairs = pairs - (state[g] == GROUP_PAIR);
            const int rest = (s.total[g] + 1) % 3;
            if (rest == 1 || (rest == 0 ? otherPairs != 1 : otherPairs != 0)) continue;
            for (int i = 0; i < 9; ++i) {
                const int k = kSuitFirst[g] + i;
                if (t[k] < 4 && SuitPatternComplete(bits, s.key[g] + kPow5[i])) mask |= uint64_t{1} << k;
            }
        }
        if (bad - (state[3] == GROUP_BAD) == 0) {
            const int otherPairs = pairs - (state[3] == GROUP_PAIR);
            for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
                const int c = t[k];
                if (c == 4) continue;
                const int ones = s.honour[1] - (c == 1) + (c == 0);
                const int twos = s.honour[2] - (c == 2) + (c == 1);
                const int fours = s.honour[4] + (c == 3);
                const int st = HonourState(ones, twos, fours);
                if (st != GROUP_BAD && otherPairs + (st == GROUP_PAIR) == 1) mask |= uint64_t{1} << k;
            }
        }
    }

    if (count == 13) {
        // Seven pairs: six pairs and a single, nothing else.
        int singles = 0, twos = 0, more = 0, single = 0;
        for (int k = 1; k < MJ_KIND_COUNT; ++k) {
            const int c = t[k];
            if (c == 1) {
                ++singles;
                single = k;
            } else if (c == 2) {
                ++twos;
            } else if (c > 2) {
                ++more;
            }
        }
        if (singles == 1 && twos == 6 && more == 0) mask |= uint64_t{1} << single;

        // Thirteen orphans: no simple, and after the added tile each orphan held once or twice.
        bool simples = false;
        for (int k : kSuited) {
            const int number = k % 10;
            simples = simples || (number != 1 && number != 9 && t[k] != 0);
        }
        if (!simples) {
            int missing = 0, over = 0;
            for (int k : kYaochu) {
                missing += t[k] == 0;
                over += t[k] > 2;
            }
            for (int k : kYaochu) {
                if (missing - (t[k] == 0) == 0 && over + (t[k] == 2) == 0) mask |= uint64_t{1} << k;
            }
        }
    }
    return true;
}

uint64_t SuteKindMask(const int sute[], int suteCount) {
    uint64_t mask = 0;
    if (sute == nullptr) return 0;
    for (int i = 0; i < suteCount; ++i) {
        const int kind = MJ_PAI_KIND(sute[i]);
        if (kind != 0) mask |= uint64_t{1} << kind;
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

}  // namespace

int IsAgariHai(const int table[MJ_KIND_COUNT], int count, int addKind) {
    return AgariImpl(table, count, addKind, true);
}

int IsAgariHaiPlain(const int table[MJ_KIND_COUNT], int count, int addKind) {
    return AgariImpl(table, count, addKind, false);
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
    static constexpr int kSearches[4][2] = {{MENTSU_KOUTU_FIRST, MENTSU_SCAN_UP},
                                            {MENTSU_KOUTU_FIRST, MENTSU_SCAN_DOWN},
                                            {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_UP},
                                            {MENTSU_SYUNTU_FIRST, MENTSU_SCAN_DOWN}};
    int found = 0;
    for (const auto& search : kSearches) {
        SMentsu m;
        if (!SearchMentsu(table, mentsuCount, &m, search[0], search[1])) continue;
        SortMelds(m, mentsuCount);
        bool known = false;
        for (int i = 0; i < found && !known; ++i)
            known = out[i] == m;
        if (!known) out[found++] = m;
    }
    return found;
}

int MJ_GetMati(const int table[MJ_KIND_COUNT], int count, const int allTable[MJ_KIND_COUNT],
               int mati[MJ_MATI_MAX]) {
    if (table == nullptr || mati == nullptr) return 0;
    uint64_t mask = 0;
    if (!FastMatiMask(table, count, mask)) {
        mask = 0;
        for (int k : kSuited) {
            if (IsAgariHai(table, count, k)) mask |= uint64_t{1} << k;
        }
        for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
            if (IsAgariHai(table, count, k)) mask |= uint64_t{1} << k;
        }
    }
    int n = 0;
    for (; mask != 0 && n < MJ_MATI_MAX; mask &= mask - 1) {
        const int k = std::countr_zero(mask);
        if (allTable != nullptr && allTable[k] >= 4) continue;
        mati[n++] = k;
    }
    return n;
}

int MJ_WillBeTenpai(const int table[MJ_KIND_COUNT], int count, int discardCode, int strict, const int sute[],
                    int suteCount) {
    if (table == nullptr) return 0;
    const int kind = MJ_PAI_KIND(discardCode);
    if (!MJ_IsValidKind(kind) || table[kind] <= 0) return 0;
    int t[MJ_KIND_COUNT];
    std::memcpy(t, table, sizeof(t));
    --t[kind];
    int mati[MJ_MATI_MAX];
    const int matiCount = MJ_GetMati(t, count, nullptr, mati);
    if (matiCount == 0) return 0;
    if (strict == 0) return 1;
    const uint64_t forbidden = SuteKindMask(sute, suteCount) | (uint64_t{1} << kind);
    for (int i = 0; i < matiCount; ++i) {
        if ((forbidden >> mati[i]) & 1) return 0;
    }
    return 1;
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
