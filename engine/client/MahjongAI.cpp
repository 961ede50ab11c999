/*
 * Computer player built on CMahjongClient. Each framework callback lets the base class handle the
 * message and, when a decision is due, runs Action under a catch-all. OnNotify keeps the per-hand
 * state current: HandStart clears and scores a new hand, OwnTumo re-tests targets and rebuilds the
 * per-kind tables on own draws, and OtherSute records opponents' discards. A target and mode,
 * chosen from thresholds scaled by the character's five parameters and the score placement, drive
 * per-kind weight, keep, bonus and safety values. ChooseDiscardKind folds these into one score and
 * discards the lowest. Characters come from a fixed table and are handed out without repeats until
 * all are used.
 */
#include "MahjongAI.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>

#include "AIStatusBa.h"
#include "AIStatusCha.h"
#include "CmnRand.h"
#include "CmnSjis.h"
#include "CmnTick.h"
#include "HandAnalysis.h"

namespace {

// ---- kinds, without the diagnostics of the general helpers (every kind here is checked) ----

constexpr bool IsSuit(int k) {
    // Suit s holds kinds (s-1)*10+1 to (s-1)*10+9, so 10 and 20 fall between suits and are
    // rejected.
    return k >= 1 && k <= 29 && k % 10 != 0;
}
constexpr bool IsHonor(int k) {
    return k >= MJ_TON && k <= MJ_TYUN;
}
constexpr bool IsValid(int k) {
    return IsSuit(k) || IsHonor(k);
}
// Honours get number 0, which kBase maps to a base of 0.
constexpr int Number(int k) {
    return IsSuit(k) ? k % 10 : 0;
}
constexpr bool IsTerminal(int k) {
    return IsSuit(k) && (k % 10 == 1 || k % 10 == 9);
}
constexpr bool IsYaochu(int k) {
    return IsTerminal(k) || IsHonor(k);
}
constexpr bool IsSimple(int k) {
    return IsSuit(k) && !IsTerminal(k);
}
constexpr bool IsWind(int k) {
    return k >= MJ_TON && k <= MJ_PEI;
}
constexpr bool IsDragon(int k) {
    return k >= MJ_HAKU && k <= MJ_TYUN;
}
// The first kind of suit 1-3.
constexpr int SuitBase(int suit) {
    return (suit - 1) * 10;
}
// Keeps only the low seven bits of a tile code; a code that gives no valid kind returns 0, which
// matches no valid kind.
int Kind(int code) {
    const int k = code & 127;
    return IsValid(k) ? k : 0;
}

// The 34 valid kinds in ascending order.
constexpr std::array<int, 34> kKinds = [] {
    std::array<int, 34> a{};
    int n = 0;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (IsValid(k)) a[n++] = k;
    }
    return a;
}();

// A threshold of the form int(x): the fractions below come from decimal factors, so a value that
// is an integer in exact arithmetic may land a hair under it in binary; the small lift keeps it.
int Trunc(double x) {
    // Example: 12.5 - 1.75 truncates to 10, while a product meant to be 7.0 but computed as
    // 6.9999999999 still gives 7.
    return static_cast<int>(x + 1e-9);
}

double Clamp01(double x) {
    return std::min(1.0, std::max(0.0, x));
}

// Factors by seat wind 1-4 (East first).
double ByKaze(int kaze, double e, double s, double w, double n) {
    switch (kaze) {
        case 1:
            return e;
        case 2:
            return s;
        case 3:
            return w;
        default:
            return n;
    }
}

// ---- connectivity on one suit ----

// The counts of one suit, padded so that any number 1-9 may look eight numbers either way.
struct SSuit {
    // Numbers 1-9 sit at n[10] to n[18]. Reading eight away from 1 or 9 reaches n[2] or n[26], and
    // SuitOf fills only 1-9, so positions off the suit read as not held.
    static constexpr int kPad = 9;
    int n[kPad + 9 + kPad]{};
    int& operator[](int num) { return n[kPad + num]; }
    int operator[](int num) const { return n[kPad + num]; }
};

// Copies one suit's counts: kind 14 gives base 10 and takes table[11] to table[19]. Negative
// counts become 0.
SSuit SuitOf(const int table[MJ_KIND_COUNT], int kind) {
    SSuit s;
    const int base = kind - Number(kind);
    for (int num = 1; num <= 9; ++num)
        s[num] = std::max(0, table[base + num]);
    return s;
}

void TakeOut(SSuit& s, int a, int b, int c) {
    --s[a];
    --s[b];
    --s[c];
}
void TakeOut(SSuit& s, int a, int b) {
    --s[a];
    --s[b];
}

// The last tile k at the bottom of a held run k, k+1, k+2 (dir +1), or at its top (dir -1),
// scored by what lies beyond the run.
int Stretch(SSuit s, int k, int dir) {
    const int edge = dir > 0 ? 1 : 9;  // "k is a 1" going up, "k is a 9" going down
    for (;;) {
        auto at = [&](int i) { return s[k + dir * i]; };
        const int A = at(1), B = at(2), C = at(3), D = at(4), E = at(5), F = at(6), G = at(7), H = at(8);
        if (s[k] < 1 || A < 1 || B < 1) return 0;
        if (C == 0) return 50;
        if (D == 0) {
            // Example going up from a 1: holding 1,2,2,3,3,4 with no 5, A and B are 2, so 2-3-4 is
            // taken out. That leaves 1-2-3 with no 4, which scores 50. Holding 1,2,3,4 once each
            // gives 20 instead.
            if (A >= 2 && B >= 2) {
                TakeOut(s, k + dir, k + 2 * dir, k + 3 * dir);
                continue;
            }
            if (A == 1 && B == 1) return (C == 1 || C == 4) ? 20 : 50;
            if (A >= 2) return C == 3 ? 50 : (k == edge ? 10 : 30);
            return C == 2 ? 20 : 50;
        }
        if (E == 0) {
            if (B >= 2) {
                TakeOut(s, k + 2 * dir, k + 3 * dir, k + 4 * dir);
                continue;
            }
            return k == edge ? 30 : 35;
        }
        // Each pass removes three held tiles beyond the run (every number taken was found non-zero
        // above), so the loop ends.
        if (F == 0) {
            TakeOut(s, k + 3 * dir, k + 4 * dir, k + 5 * dir);
        } else if (G == 0) {
            TakeOut(s, k + 4 * dir, k + 5 * dir, k + 6 * dir);
        } else if (H >= 1) {
            TakeOut(s, k + 6 * dir, k + 7 * dir, k + 8 * dir);
        } else {
            TakeOut(s, k + 5 * dir, k + 6 * dir, k + 7 * dir);
        }
    }
}

// Declared ahead because Again and BestOf call back into Conn.
int Conn(const SSuit& s, int k, int p3);

// One group holding k taken out, then k scored again.
int Again(SSuit s, int k, int p3, int a, int b, int c) {
    TakeOut(s, a, b, c);
    return Conn(s, k, p3);
}
int Again(SSuit s, int k, int p3, int a, int b) {
    TakeOut(s, a, b);
    return Conn(s, k, p3);
}

// The best of the runs {a, a+1, a+2} for the given starts whose kinds are all held.
int BestOf(const SSuit& s, int k, int p3, std::initializer_list<int> starts) {
    int best = 0;
    bool any = false;
    for (int a : starts) {
        if (s[a] < 1 || s[a + 1] < 1 || s[a + 2] < 1) continue;
        const int v = Again(s, k, p3, a, a + 1, a + 2);
        if (!any || v > best) best = v;
        any = true;
    }
    return best;
}

// Scores number k inside suit counts s. A single copy gets a shape score: 55 as the middle of a
// held run, Stretch for a run end, 30 with a neighbour, 12 with a one-number gap, 10 for the 1-2
// or 8-9 edge. With more copies, a group containing k is taken out and the remaining copy is
// scored instead. Two 1s with a 2 and a 3 score what is left after 1-2-3 goes: a lone 1, which
// scores 0.
int Conn(const SSuit& s, int k, int p3) {
    const int x = s[k];
    if (x <= 0) return 0;
    const bool single = x == 1;
    auto held = [&](int num) { return num >= 1 && num <= 9 && s[num] > 0; };
    switch (k) {
        case 1:
            if (held(2) && held(3)) return single ? Stretch(s, 1, +1) : Again(s, k, p3, 1, 2, 3);
            if (held(3)) return single ? 12 : Again(s, k, p3, 1, 3);
            if (held(2)) return single ? 10 : Again(s, k, p3, 1, 2);
            // A lone 1 whose only nearby tile is a 4 without a 5 scores -2 when the third
            // parameter is 5 or more, putting it below an unconnected tile.
            return (p3 >= 5 && held(4) && !held(5)) ? -2 : 0;
        case 9:
            if (held(7) && held(8)) return single ? Stretch(s, 9, -1) : Again(s, k, p3, 7, 8, 9);
            if (held(7)) return single ? 12 : Again(s, k, p3, 7, 9);
            if (held(8)) return single ? 10 : Again(s, k, p3, 8, 9);
            return (p3 >= 5 && held(6) && !held(5)) ? -2 : 0;
        case 2:
            if (held(3) && (held(1) || held(4))) {
                // With 1-2-3 held, the single 2 is the middle. With only 3 and 4 held, it is the
                // low end of 2-3-4, scored going up.
                if (single) return held(1) ? 55 : Stretch(s, 2, +1);
                // Several 2s: the better of removing 1-2-3 or 2-3-4, skipping any run not fully
                // held.
                return BestOf(s, k, p3, {1, 2});
            }
            if (held(3)) return single ? 30 : Again(s, k, p3, 2, 3);
            if (held(4)) return single ? 12 : Again(s, k, p3, 2, 4);
            if (held(1)) return single ? 10 : Again(s, k, p3, 1, 2);
            return 0;
        case 8:
            if (held(7) && (held(9) || held(6))) {
                if (single) return held(9) ? 55 : Stretch(s, 8, -1);
                return BestOf(s, k, p3, {7, 6});
            }
            if (held(7)) return single ? 30 : Again(s, k, p3, 7, 8);
            if (held(6)) return single ? 12 : Again(s, k, p3, 6, 8);
            if (held(9)) return single ? 10 : Again(s, k, p3, 8, 9);
            return 0;
        default:
            break;
    }
    // 3 to 7.
    const bool lo = held(k - 1), hi = held(k + 1);
    // k lies in at least one fully held run: k-1..k+1, k-2..k or k..k+2.
    if ((lo && hi) || (lo && held(k - 2)) || (hi && held(k + 2))) {
        // Without both neighbours the run lies on one side only, and Stretch scores k as its top
        // (looking down) or its bottom (looking up).
        if (single) return (lo && hi) ? 55 : lo ? Stretch(s, k, -1) : Stretch(s, k, +1);
        return BestOf(s, k, p3, {k - 1, k - 2, k});
    }
    if (lo) return single ? 30 : Again(s, k, p3, k - 1, k);
    if (hi) return single ? 30 : Again(s, k, p3, k, k + 1);
    if (held(k - 2)) return single ? 12 : Again(s, k, p3, k - 2, k);
    if (held(k + 2)) return single ? 12 : Again(s, k, p3, k, k + 2);
    return 0;
}

// ---- characters ----

struct SCharacter {
    const char* name;
    const char* comment;
    int param[CMahjongAI::kParamCount];
    const char* extra;  // second profile text, or null
    int faceNo;
    int faceSet;
    int profile[4];
};

constexpr SCharacter kCharacters[CMahjongAI::kCharacterCount] = {
    {"ダイウチ君", "今日も代打ち頑張ります", {5, 5, 10, 5, 5}, nullptr, 23, 1, {72, 39, 43, 25}},
    {"ダイウチ君の父",
     "今日も代打ち頑張るかのう",
     {5, 8, 10, 3, 4},
     "・第1回VIP優勝(?)",
     16,
     1,
     {56, 38, 61, 53}},
    {"ダイウチ君の姉",
     "今日も代打ち頑張りますね",
     {8, 3, 10, 10, 8},
     "・第1回VIP優勝(?)",
     20,
     2,
     {35, 42, 51, 28}},
    {"ダイウチ君の祖父", "今日も代打ち頑張るべ", {7, 5, 10, 7, 6}, nullptr, 15, 3, {33, 11, 31, 99}},
    {"ダイウチ君のおば", "今日も代打ち頑張りますわよ", {6, 5, 9, 10, 5}, nullptr, 61, 2, {22, 88, 7, 49}},
    {"ダイウチ君の隠し子", "今日も代打ち頑張りまちゅ", {7, 5, 8, 5, 10}, nullptr, 56, 6, {8, 23, 1, 1}},
    {"ダイウチ君の弟子", "今日も代打ち頑張りまっせ", {8, 4, 7, 9, 9}, nullptr, 64, 5, {17, 64, 18, 19}},
    {"ダイウチ君の友", "今日も代打ち頑張るぞ！", {9, 3, 6, 10, 10}, nullptr, 35, 4, {78, 64, 42, 24}},
};

// Copies the Shift-JIS form of a text into a zero-terminated field (cut to fit, never mid-character).
void PutText(char* field, size_t size, const char* utf8) {
    std::memset(field, 0, size);
    if (!utf8) return;
    const std::optional<std::string> sjis = CmnUtf8ToSjis(utf8);
    if (!sjis) return;
    size_t n = 0;
    while (n < sjis->size()) {
        const size_t step = (static_cast<unsigned char>((*sjis)[n]) & 0x80) ? 2 : 1;
        if (n + step > size - 1) break;
        n += step;
    }
    std::memcpy(field, sjis->data(), n);
}

struct SCharacterRecords {
    stWBNSVC_TAKUMEMBER_DETAIL detail[CMahjongAI::kCharacterCount];
    // Each record starts from ClearDetail and then gets the character's texts, face numbers and
    // profile values. The rank text is the same for every character.
    SCharacterRecords() {
        for (int i = 0; i < CMahjongAI::kCharacterCount; ++i) {
            const SCharacter& c = kCharacters[i];
            stWBNSVC_TAKUMEMBER_DETAIL& d = detail[i];
            CPlayerInfo::ClearDetail(&d);
            PutText(d.handleName, sizeof d.handleName, c.name);
            PutText(d.rankName, sizeof d.rankName, "無階級");
            PutText(d.comment, sizeof d.comment, c.comment);
            PutText(d.profile2, sizeof d.profile2, c.extra);
            d.faceNo = static_cast<uint8_t>(c.faceNo);
            d.faceSet = static_cast<uint8_t>(c.faceSet);
            // The profile parameters are stored times 100, as the player card reads them.
            for (int j = 0; j < 4; ++j)
                d.profile[j] = static_cast<uint16_t>(c.profile[j] * 100);
        }
    }
};

// Built on first call; as a function-local static, its initialisation runs once even with
// concurrent callers.
const SCharacterRecords& Records() {
    static const SCharacterRecords records;
    return records;
}

// Which characters this process has handed out in the current cycle.
std::mutex g_charLock;
bool g_charUsed[CMahjongAI::kCharacterCount] = {};

// Lists the unused characters. When all are used, the second pass clears every mark and lists them
// all again, so n is at least 1. The pick is marked used and returned 1-based, so successive picks
// repeat none until all have been handed out or ResetCharacterChoice runs.
int PickCharacter() {
    std::lock_guard<std::mutex> guard(g_charLock);
    int free[CMahjongAI::kCharacterCount];
    int n = 0;
    for (int pass = 0; pass < 2 && n == 0; ++pass) {
        if (pass == 1) std::fill(std::begin(g_charUsed), std::end(g_charUsed), false);
        for (int i = 0; i < CMahjongAI::kCharacterCount; ++i) {
            if (!g_charUsed[i]) free[n++] = i;
        }
    }
    const int pick = free[CmnRand() % n];
    g_charUsed[pick] = true;
    return pick + 1;
}

// The library's load: the characters' records are built and the generator is seeded.
const bool g_loaded = [] {
    Records();
    CmnSrand(CmnGetTick());
    return true;
}();

// Base score of a kind in the discard choice: middle numbers are the most useful.
constexpr int kBase[10] = {0, 1, 2, 3, 4, 4, 4, 3, 2, 1};

}  // namespace

// ---- construction ----

CMahjongAI::CMahjongAI(int entry) : CMahjongAI(entry, 0) {}

// A character number outside 1..kCharacterCount, such as the 0 the one-argument constructor
// passes, takes a random unused character from PickCharacter. An explicit number is not marked
// used.
CMahjongAI::CMahjongAI(int entry, int character)
    : CZELTGM_BaseClient(entry), CMahjongClient(entry, nullptr, 0), m_ba(new CAIStatusBa) {
    (void)g_loaded;
    for (auto& cha : m_cha)
        cha.reset(new CAIStatusCha);
    Init(character >= 1 && character <= kCharacterCount ? character : PickCharacter());
}

CMahjongAI::~CMahjongAI() = default;

// Copies the parameters, clears all hand state, then hands the character's record to SetUserInfo.
void CMahjongAI::Init(int character) {
    m_character = character;
    GetCharacterParams(character, m_param);
    ClearHand();
    if (const stWBNSVC_TAKUMEMBER_DETAIL* info = GetCharacterInfo(character)) SetUserInfo(info);
}

// Parameters are numbered 1-5 from outside, while m_param is 0-based; any other number reads 0.
int CMahjongAI::GetParam(int i) const {
    return i >= 1 && i <= kParamCount ? m_param[i - 1] : 0;
}

const stWBNSVC_TAKUMEMBER_DETAIL* CMahjongAI::GetCharacterInfo(int character) {
    if (character < 1 || character > kCharacterCount) return nullptr;
    return &Records().detail[character - 1];
}

bool CMahjongAI::GetCharacterParams(int character, int out[kParamCount]) {
    if (character < 1 || character > kCharacterCount || !out) return false;
    std::copy(std::begin(kCharacters[character - 1].param), std::end(kCharacters[character - 1].param), out);
    return true;
}

void CMahjongAI::ResetCharacterChoice() {
    std::lock_guard<std::mutex> guard(g_charLock);
    std::fill(std::begin(g_charUsed), std::end(g_charUsed), false);
}

// An out-of-range position falls back to position 0.
const CAIStatusCha& CMahjongAI::GetStatusCha(int pos) const {
    return *m_cha[pos >= 0 && pos < MJ_SEAT_COUNT ? pos : 0];
}

uint8_t CMahjongAI::GetAIIdentity() {
    return static_cast<uint8_t>(m_character);
}

// Every seat record is reset to wind 0 and score 0. m_ba->Clear leaves the round wind in place
// until HandStart sets it.
void CMahjongAI::ClearHand() {
    m_place = SPlacement{};
    m_mode = MODE_FREE;
    m_target = TARGET_NONE;
    m_targetArg = 0;
    m_wanted = 0;
    m_expected = 0;
    std::fill(std::begin(m_watched), std::end(m_watched), false);
    std::fill(std::begin(m_own), std::end(m_own), 0);
    std::fill(std::begin(m_ownAll), std::end(m_ownAll), 0);
    std::fill(std::begin(m_weight), std::end(m_weight), 0);
    std::fill(std::begin(m_keep), std::end(m_keep), 0);
    std::fill(std::begin(m_bonus), std::end(m_bonus), 0);
    std::fill(std::begin(m_safety), std::end(m_safety), 0);
    m_ba->Clear();
    for (auto& cha : m_cha)
        cha->Reset(0, 0);
}

// ---- pure pieces ----

CMahjongAI::SPlacement CMahjongAI::CalcPlacement(const SKyokuInf& kyoku, const SRule& rule, int seki) {
    SPlacement p;
    if (seki < 1 || seki > MJ_SEAT_COUNT) return p;
    const int* pt = kyoku.point;
    const int own = pt[seki - 1];
    p.oya = kyoku.oya == seki;
    // Set in the final round (a round wind past the first, or any hand under the tonpuu rule) when
    // this seat number is lower than the dealer's.
    p.lastChance = (kyoku.bakaze > 1 || rule.tonpuu != 0) && seki < kyoku.oya;
    p.rank = 1;
    p.leader = 1;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (pt[s - 1] > own) ++p.rank;
        if (pt[s - 1] > pt[p.leader - 1]) p.leader = s;
    }
    p.leads = p.leader == seki;
    // needTumo is the gap less the sticks and 400 per honba, scaled by who is dealer. Example: gap
    // 12000, one stick, one honba, neither seat dealer: (12000-1000-400)*4/5 = 8480. needRonLeader
    // is then (12000-600-1000)/2 = 5200 and needRonOther 12000-300-1000 = 10700.
    if (!p.leads) {
        p.gap = pt[p.leader - 1] - own;
        const int sticks = kyoku.kyoutaku * 1000;
        int t = p.gap - sticks - kyoku.honba * 400;
        if (kyoku.oya == p.leader) {
            t = t * 2 / 3;
        } else if (p.oya) {
            t = t * 3 / 4;
        } else {
            t = t * 4 / 5;
        }
        p.needTumo = t;
        p.needRonLeader = (p.gap - kyoku.honba * 600 - sticks) / 2;
        p.needRonOther = p.gap - kyoku.honba * 300 - sticks;
    } else {
        // A leading seat gets a negative gap equal to its margin over the lowest seat: 35000
        // against 30000, 20000 and 15000 gives -20000.
        int widest = 0;
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
            if (s != seki) widest = std::max(widest, own - pt[s - 1]);
        }
        p.gap = -widest;
    }
    return p;
}

// The least expected value WantRiiti asks for. Outside the final round it is 0 for the dealer and
// 1 otherwise. In the final round it is 0 for the dealer or the leader, and otherwise rises with
// the gap and the hand number: hand 3 with lastChance and a 16000 gap gives 2. Hand numbers past 4
// give 0.
int CMahjongAI::CalcWanted(const SPlacement& place, const SKyokuInf& kyoku, const SRule& rule) {
    const bool finalRound = kyoku.bakaze > 1 || rule.tonpuu != 0;
    if (!finalRound) return place.oya ? 0 : 1;
    if (place.oya || place.leads) return 0;
    const int gap = place.gap;
    const bool last = place.lastChance;
    switch (kyoku.kyoku) {
        case 1:
            return gap > 29999 ? 1 : 0;
        case 2:
            if (!last) return gap > 29999 ? 1 : 0;
            return gap >= 30000 ? 2 : gap >= 20000 ? 1 : 0;
        case 3:
            if (!last) return gap >= 30000 ? 2 : 0;
            return gap >= 30000 ? 3 : gap >= 15000 ? 2 : gap >= 8000 ? 1 : 0;
        case 4:
            return gap >= 30000 ? 4 : gap >= 15000 ? 3 : gap >= 8000 ? 2 : gap >= 4000 ? 1 : 0;
        default:
            return 0;
    }
}

int CMahjongAI::Connectivity(const int table[MJ_KIND_COUNT], int kind, int p3) {
    // Returns 0 for honours, a null table or an unheld kind; otherwise Conn runs on the kind's
    // suit.
    if (!table || !IsSuit(kind) || table[kind] <= 0) return 0;
    return Conn(SuitOf(table, kind), Number(kind), p3);
}

int CMahjongAI::Up(const int table[MJ_KIND_COUNT], int kind) {
    if (!table || !IsSuit(kind)) return 0;
    // Up and Down score the kind as the bottom or top of a held run; Stretch gives 0 when that run
    // is not held.
    return Stretch(SuitOf(table, kind), Number(kind), +1);
}

int CMahjongAI::Down(const int table[MJ_KIND_COUNT], int kind) {
    if (!table || !IsSuit(kind)) return 0;
    return Stretch(SuitOf(table, kind), Number(kind), -1);
}

// A higher value means safer to discard. It starts from dora penalties: -(2 + indicators pointing
// to the kind), or -1 for a suited dora suji. Honours take this only while more than one is
// unseen, and a further -1 for a dragon or the round wind while more than two are unseen. Each
// opponent position 1-3 then adds its mark; honours count only genbutu, as 2, while more than one
// is unseen. Example: a suited non-dora that two opponents discarded and one has as suji scores
// 2+2+1 = 5.
int CMahjongAI::CalcSafety(const CAIStatusBa& ba, const CAIStatusCha* const cha[MJ_SEAT_COUNT], int kind) {
    if (!IsValid(kind)) return 0;
    const int unseen = ba.GetUnseen(kind);
    const int dora = ba.GetDoraCount(kind);
    int v = 0;
    if (IsHonor(kind)) {
        // An honour with three visible once kokushi is impossible, or a suited kind with three
        // visible between two fully visible neighbours, is fully safe at once.
        if (ba.IsKokushiImpossible() && ba.GetVisible(kind) == 3) return kSafetyFull;
        if (unseen > 1) {
            if (dora > 0) v = -(2 + dora);
            if (unseen > 2 && (IsDragon(kind) || ba.IsBakaze(kind))) v -= 1;
        }
    } else {
        if (ba.GetVisible(kind) == 3 && ba.GetVisible(kind - 1) == 4 && ba.GetVisible(kind + 1) == 4)
            return kSafetyFull;
        if (dora > 0) {
            v = -(2 + dora);
        } else if (ba.IsDoraSuji(kind)) {
            v = -1;
        }
    }
    for (int pos = 1; pos < MJ_SEAT_COUNT; ++pos) {
        if (!cha || !cha[pos]) continue;
        const int mark = cha[pos]->GetMark(kind);
        if (IsHonor(kind)) {
            v += (mark == CAIStatusCha::MARK_GENBUTU && unseen > 1) ? 2 : 0;
        } else {
            v += mark;
        }
    }
    return v;
}

int CMahjongAI::WinValue(const SAgariInf& result, int seki, bool oya, bool riiti, int doraHeld) {
    // Estimates the win's points for the seat. A yakuman returns the seat's own score movement.
    // Otherwise han (less held dora under riichi) picks a limit, or the value is fu × 2^han × 24
    // for a dealer or × 16 otherwise, rounded up to 100. Example: 30 fu 3 han as non-dealer gives
    // 3840, then 3900.
    if (result.mangan >= MANGAN_YAKUMAN)
        return seki >= 1 && seki <= MJ_SEAT_COUNT ? result.move[seki - 1] : 0;
    int h = result.han;
    if (riiti) h -= doraHeld;
    int v;
    if (h > 10) {
        v = oya ? 36000 : 24000;
    } else if (h >= 8) {
        v = oya ? 24000 : 16000;
    } else if (h >= 6) {
        v = oya ? 18000 : 12000;
    } else {
        const double raw = std::ldexp(static_cast<double>(std::max(0, result.fu)), h) * (oya ? 24 : 16);
        // The small subtraction keeps exact hundreds such as 1600 from rounding up to 1700. Totals
        // from 11700 (dealer) or 7800 become the 12000 or 8000 limit.
        v = static_cast<int>(std::ceil(raw / 100.0 - 1e-9)) * 100;
        if (v >= (oya ? 11700 : 7800)) v = oya ? 12000 : 8000;
    }
    if (riiti && v < 16000) {
        // Riichi may still gain ura dora and ippatsu: count it one step up.
        const int up = v == 12000 ? 16000 : v == 8000 ? 12000 : std::min(v * 2, 8000);
        v = std::max(v, up);
    }
    return v;
}

// Index 0 is the drawn tile and 1..tehaiCount are the hand slots. Preference order: a drawn tile
// of the kind that is not aka, the first hand tile of the kind that is not aka, the first aka hand
// tile, then an aka drawn tile. An aka tile therefore goes only when no other copy is held.
// Returns -1 when the kind is not held.
int CMahjongAI::KindToTehaiNo(const SCha& cha, int kind) {
    if (!IsValid(kind)) return -1;
    const int tumo = cha.tumo;
    if (Kind(tumo) == kind && !MJ_IsAka(tumo)) return 0;
    const int count = std::clamp(cha.tehaiCount, 0, MJ_TEHAI_MAX);
    int first = -1;
    for (int i = 0; i < count; ++i) {
        const int code = cha.tehai[i];
        if (Kind(code) != kind) continue;
        if (!(code & MJ_PAI_AKA)) return i + 1;
        if (first < 0) first = i + 1;
    }
    if (first >= 0) return first;
    return Kind(tumo) == kind ? 0 : -1;
}

// ---- per-hand steps ----

void CMahjongAI::CopyCounts(const CPlayerCtrl& me) {
    // Written without branches (a table of the valid kinds), so it runs a few counters at a time.
    static constexpr std::array<int, MJ_KIND_COUNT> kValidKinds = [] {
        std::array<int, MJ_KIND_COUNT> v{};
        for (int k = 0; k < MJ_KIND_COUNT; ++k)
            v[k] = IsValid(k) ? 1 : 0;
        return v;
    }();
    const auto& tehai = me.GetTehaiTable();
    const auto& all = me.GetAllTable();
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
        // Negative counts become 0 and slots of invalid kinds stay 0, so neighbour looks such as
        // k-1 from a 1 never find a tile.
        m_own[k] = std::max(0, tehai[k]) * kValidKinds[k];
        m_ownAll[k] = std::max(0, all[k]) * kValidKinds[k];
    }
}

void CMahjongAI::SetTarget(int target, int mode, int arg) {
    m_target = target;
    m_mode = mode;
    m_targetArg = arg;
    // Every weight is cleared, so a new target never keeps the previous target's wanted or
    // rejected kinds; callers set weights after this call.
    std::fill(std::begin(m_weight), std::end(m_weight), 0);
}

void CMahjongAI::HandStart(const CPlayerCtrl& me, const SView& v, const int kaze[MJ_SEAT_COUNT],
                           const int point[MJ_SEAT_COUNT]) {
    // Order matters: TestBigTargets reads m_place and m_own, and CalcWanted reads the placement.
    // With no rule, the state stays as ClearHand left it.
    ClearHand();
    if (!v.rule) return;
    m_place = CalcPlacement(v.kyoku, *v.rule, v.seki);
    CopyCounts(me);
    // Round wind 1-4 becomes the wind kind MJ_TON..MJ_TON+3; values outside 1-4 are clamped first.
    m_ba->SetBakaze(MJ_TON - 1 + std::clamp(v.kyoku.bakaze, 1, 4));
    for (int pos = 0; pos < MJ_SEAT_COUNT; ++pos)
        m_cha[pos]->Reset(kaze[pos], point[pos]);
    m_wanted = CalcWanted(m_place, v.kyoku, *v.rule);
    TestBigTargets(v);
}

// Tests the large hands in order and stops at the first whose threshold the hand meets. m grows
// with parameters 1 and 4, and r with the needed ron gain, so both lower the thresholds. Example
// with parameters {5,5,10,5,5} as dealer: m = 1.5 and r = 0, so kokushi needs 10 distinct terminal
// or honour kinds, all honours 11, winds 9 and dragons 7.
void CMahjongAI::TestBigTargets(const SView& v) {
    const int p1 = m_param[0], p4 = m_param[3];
    const double r = m_place.oya ? 0.0 : std::min(m_place.needRonLeader / 32000.0, 1.0);
    const double m = (3 * p1 + 7 * p4) / 100.0 + 1.0;
    auto honorScore = [&](int k, double once) {
        const int n = m_own[k];
        // A triplet scores 3 and a pair 2; a single scores 0.5 in the honour total and 1 in the
        // wind or dragon totals.
        return n >= 3 ? 3.0 : n == 2 ? 2.0 : n == 1 ? once : 0.0;
    };

    int yaochu = 0;
    for (int k : kKinds)
        yaochu += IsYaochu(k) && m_own[k] > 0;
    if (yaochu >= Trunc(11.5 - (r + 1) * m)) {
        SetTarget(TARGET_KOKUSHI, MODE_MENZEN, 0);
        for (int k : kKinds)
            m_weight[k] = IsYaochu(k) ? kWeightWant : kWeightReject;
        return;
    }
    double honors = 0, winds = 0, dragons = 0;
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        honors += honorScore(k, 0.5);
        (IsWind(k) ? winds : dragons) += honorScore(k, 1.0);
    }
    if (honors >= Trunc(12.5 - (r + 1) * m)) {
        SetTarget(TARGET_TSUUIISOU, MODE_NAKI, 0);
        for (int k : kKinds)
            m_weight[k] = IsHonor(k) ? kWeightWant : kWeightReject;
        return;
    }
    if (winds >= Trunc(10.5 - (0.5 * r + 1) * m)) {
        SetTarget(TARGET_SUUSHII, MODE_NAKI, 0);
        for (int k = MJ_TON; k <= MJ_PEI; ++k)
            m_weight[k] = kWeightWant;
        return;
    }
    if (dragons >= Trunc(8.9 - (0.5 * r + 1) * m)) {
        SetTarget(TARGET_DAISANGEN, MODE_NAKI, 0);
        for (int k = MJ_HAKU; k <= MJ_TYUN; ++k)
            m_weight[k] = kWeightWant;
        return;
    }
    // Target values are ordered, and each later test runs only while the current target ranks
    // below its own.
    if (m_target < TARGET_YAKUHAI && TestYakuhai(v)) return;
    if (m_target < TARGET_DOUBLE_WIND) TestDoubleWind(v);
}

// Value honours are the dragons plus this seat's and the round's wind. A pair counts only while at
// most one tile of the kind is visible (unseen above 2).
bool CMahjongAI::TestYakuhai(const SView& v) {
    const int seatWind = MJ_TON - 1 + v.kaze;
    const int roundWind = MJ_TON - 1 + v.kyoku.bakaze;
    bool any = false;
    int wanted[MJ_KIND_COUNT]{};
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        if (!IsDragon(k) && k != seatWind && k != roundWind) continue;
        if (m_own[k] >= 3 || (m_own[k] == 2 && m_ba->GetUnseen(k) > 2)) {
            wanted[k] = 1;
            any = true;
        }
    }
    if (!any) return false;
    SetTarget(TARGET_YAKUHAI, MODE_NAKI, 0);
    for (int k = MJ_TON; k <= MJ_TYUN; ++k) {
        if (wanted[k]) m_weight[k] = kWeightWant;
    }
    return true;
}

bool CMahjongAI::TestDoubleWind(const SView& v) {
    // When the seat wind equals the round wind, that wind is wanted whether or not any is held.
    if (v.kaze != v.kyoku.bakaze || v.kaze < 1 || v.kaze > 4) return false;
    SetTarget(TARGET_DOUBLE_WIND, MODE_NAKI, 0);
    m_weight[MJ_TON - 1 + v.kaze] = kWeightWant;
    return true;
}

void CMahjongAI::SyncDora(const SView& v) {
    // Indicators listed earlier stay, so each call adds only those turned since; the count is
    // capped at kDoraMax, so the loop ends.
    const int shown = std::clamp(v.doraShown, 0, CAIStatusBa::kDoraMax);
    while (m_ba->GetDoraListCount() < shown) {
        const int before = m_ba->GetDoraListCount();
        m_ba->AddDoraIndicator(v.dora[before]);
        if (m_ba->GetDoraListCount() == before) break;  // a bad indicator: stop here
    }
}

void CMahjongAI::OwnTumo(const CPlayerCtrl& me, const SView& v) {
    if (!v.rule) return;
    CopyCounts(me);
    TestTumoTargets(me, v);
    // With parameter 3 set, every opponent is watched once the wall is at 46 minus that value or
    // below (36 tiles for 10); the flags stay set until ClearHand. In defence mode, the keep and
    // bonus tables keep their last values.
    if (m_param[2] > 0 && v.nokori <= 46 - m_param[2]) {
        for (int pos = 1; pos < MJ_SEAT_COUNT; ++pos)
            m_watched[pos] = true;
    }
    if (m_mode != MODE_DEFENCE) {
        CalcKeepValues(me, v);
        CalcBonus(v);
    }
}

void CMahjongAI::TestTumoTargets(const CPlayerCtrl& me, const SView& v) {
    // Re-tests targets on each own draw. d and b (from the gain still needed from the leader, 0
    // for the dealer) and f (tiles left) lower the thresholds; the seat factors shrink d and b for
    // west and north.
    const int p1 = m_param[0], p2 = m_param[1], p5 = m_param[4];
    const int w = v.nokori;
    const bool windSeat = v.kaze == 3, northSeat = v.kaze == 4;
    auto seatScale = [&](double x) { return windSeat ? x * 0.75 : northSeat ? x * 0.5 : x; };

    // Half flush.
    if (m_target <= 30) {
        // Half flush counts honour triplets and pairs plus the tiles of the suit holding the most;
        // a tie keeps the lower suit. Example: parameters 1 and 5 at 5 as dealer give e = 0.5 and
        // a threshold of Trunc(12.5 - 1.75) = 10.
        int h = 0;
        for (int k = MJ_TON; k <= MJ_TYUN; ++k)
            h += m_own[k] >= 3 ? 3 : m_own[k] == 2 ? 2 : 0;
        int bestSuit = 0, best = -1;
        for (int suit = 1; suit <= 3; ++suit) {
            int total = h;
            for (int num = 1; num <= 9; ++num)
                total += m_own[SuitBase(suit) + num];
            if (total > best) {
                best = total;
                bestSuit = suit;
            }
        }
        const double e = (7 * p5 + 3 * p1) / 100.0;
        const double d = m_place.oya ? 0.0 : seatScale(std::min(m_place.needRonLeader / 8000.0, 1.0));
        if (best >= Trunc(12.5 - (1.5 * e + 1) * (d + 1))) {
            SetTarget(TARGET_HONITSU, MODE_NAKI, bestSuit);
            for (int k : kKinds) {
                // The chosen suit's kinds and all honours are wanted; the rest are rejected.
                m_weight[k] = (IsHonor(k) || (k > SuitBase(bestSuit) && k < SuitBase(bestSuit) + 10))
                                  ? kWeightWant
                                  : kWeightReject;
            }
        }
    }

    // Chanta.
    if (m_target < TARGET_CHANTA) {
        // Chanta counts each held 1 or 9 by its copies, plus 0.5 for each of its two inner
        // neighbours held; honours add 3, 2 or 0.5. Example: a dealer with parameter 1 at 5 needs
        // Trunc(12.5 - 1.75) = 10.
        double score = 0;
        for (int suit = 1; suit <= 3; ++suit) {
            const int b = SuitBase(suit);
            if (m_own[b + 1] > 0) score += m_own[b + 1] + 0.5 * (m_own[b + 2] > 0) + 0.5 * (m_own[b + 3] > 0);
            if (m_own[b + 9] > 0) score += m_own[b + 9] + 0.5 * (m_own[b + 8] > 0) + 0.5 * (m_own[b + 7] > 0);
        }
        for (int k = MJ_TON; k <= MJ_TYUN; ++k)
            score += m_own[k] >= 3 ? 3.0 : m_own[k] == 2 ? 2.0 : m_own[k] == 1 ? 0.5 : 0.0;
        const double b = m_place.oya ? 0.0 : seatScale(std::min(m_place.needRonLeader / 3900.0, 1.0));
        if (score >= Trunc(12.5 - (1.5 * p1 / 10.0 + 1) * (b + 1))) {
            SetTarget(TARGET_CHANTA, MODE_NAKI, 0);
            for (int k : kKinds) {
                const int num = Number(k);
                // Fours to sixes are rejected; SetTarget has just cleared all the other weights.
                if (num >= 4 && num <= 6) m_weight[k] = kWeightReject;
            }
        }
    }

    {
        // UpdateSafety for every kind, with the opponents' records gathered once.
        const CAIStatusCha* cha[MJ_SEAT_COUNT] = {m_cha[0].get(), m_cha[1].get(), m_cha[2].get(),
                                                  m_cha[3].get()};
        for (int k : kKinds) {
            // A kind that once reached full safety stays so for the hand.
            if (m_safety[k] < kSafetyFull) m_safety[k] = CalcSafety(*m_ba, cha, k);
        }
    }

    // In defence mode the target and the expected value are left as they are.
    if (m_mode == MODE_DEFENCE) return;

    if (m_target < TARGET_YAKUHAI) TestYakuhai(v);
    if (m_target < TARGET_DOUBLE_WIND) TestDoubleWind(v);

    // f falls as the wall empties: 69 tiles left give 1.0, 34 give 0.5.
    const double f = (w + 1) / 70.0;
    int kinds2 = 0, kinds3 = 0, exactly2 = 0;
    for (int k : kKinds) {
        kinds2 += m_own[k] >= 2;
        kinds3 += m_own[k] >= 3;
        exactly2 += m_own[k] == 2;
    }
    auto testChiitoi = [&] {
        if (m_target >= TARGET_CHIITOI) return false;
        const double x = ByKaze(v.kaze, 0.4, 0.5, 0.7, 1.0);
        // Seven pairs counts the kinds held two or more times. Example: north seat, f = 1,
        // parameter 2 at 5: Trunc(7.3 - 1.5 × 1.5) = 5.
        if (kinds2 < Trunc(7.3 - (f * x * 0.5 + 1) * (p2 / 10.0 + 1))) return false;
        SetTarget(TARGET_CHIITOI, MODE_MENZEN, 0);
        return true;
    };
    auto testToitoi = [&] {
        if (m_target >= TARGET_TOITOI) return false;
        // c counts triplets in hand plus pon and kan calls (types from FUURO_PON to FUURO_KAKAN).
        int c = kinds3;
        for (int i = 0; i < me.GetFuuroCount(); ++i) {
            const int type = me.GetFuuro(i).type;
            c += type >= FUURO_PON && type <= FUURO_KAKAN;
        }
        const int n = exactly2;
        // Pairs count only up to five groups in all: with c = 2 and four pairs, three pairs count,
        // giving 6 + 6 = 12.
        const int score = 3 * c + 2 * (n + c < 6 ? n : 5 - c);
        if (score < Trunc(13.5 - ((5 - v.kaze) * 0.25 * f + 1) * (p1 / 10.0 + 1))) return false;
        SetTarget(TARGET_TOITOI, MODE_NAKI, 0);
        return true;
    };
    // If parameter 1 is below parameter 2, seven pairs is tried first and all-triplets only when
    // it fails. Otherwise all-triplets goes first, and seven pairs may still replace it if its
    // target ranks higher.
    if (p1 < p2) {
        if (!testChiitoi()) testToitoi();
    } else {
        testToitoi();
        testChiitoi();
    }

    const double y = ByKaze(v.kaze, 0.3, 0.5, 0.8, 1.0);
    // One threshold serves both sanshoku and ittsu. Example: east seat (y = 0.3), f = 1, parameter
    // 2 at 5: Trunc(10.5 - 1.15 × 1.5) = 8.
    const int thrSet = Trunc(10.5 - (0.5 * y * f + 1) * (p2 / 10.0 + 1));
    if (m_target < TARGET_SANSHOKU) {
        int best = -1, bestStart = 0;
        // Counts the distinct held kinds in start..start+2 across all three suits (at most 9);
        // ties keep the lower start.
        for (int start = 1; start <= 7; ++start) {
            int n = 0;
            for (int suit = 1; suit <= 3; ++suit) {
                for (int j = 0; j < 3; ++j)
                    n += m_own[SuitBase(suit) + start + j] > 0;
            }
            if (n > best) {
                best = n;
                bestStart = start;
            }
        }
        if (best >= thrSet) SetTarget(TARGET_SANSHOKU, MODE_MENZEN, bestStart);
    }
    if (m_target < TARGET_ITTSU) {
        int best = -1, bestSuit = 0;
        // Counts the distinct held numbers per suit, and the suit is stored as the target
        // argument.
        for (int suit = 1; suit <= 3; ++suit) {
            int n = 0;
            for (int num = 1; num <= 9; ++num)
                n += m_own[SuitBase(suit) + num] > 0;
            if (n > best) {
                best = n;
                bestSuit = suit;
            }
        }
        if (best >= thrSet) SetTarget(TARGET_ITTSU, MODE_MENZEN, bestSuit);
    }
    const bool menzen = me.IsMenzen();
    if (m_target < TARGET_IIPEIKOU && menzen) {
        int best = 0, bestStart = 0;
        for (int suit = 1; suit <= 3; ++suit) {
            for (int num = 1; num <= 7; ++num) {
                const int k = SuitBase(suit) + num;
                // Up to two copies of each of three consecutive kinds count, so two full runs
                // score 6; >= makes ties take the later start.
                const int score =
                    std::min(m_own[k], 2) + std::min(m_own[k + 1], 2) + std::min(m_own[k + 2], 2);
                if (score >= best) {
                    best = score;
                    bestStart = k;
                }
            }
        }
        if (bestStart != 0 && best >= Trunc(7.7 - (0.5 * y * f + 1) * (p2 / 20.0 + 1)))
            SetTarget(TARGET_IIPEIKOU, MODE_MENZEN, bestStart);
    }
    int simples = 0;
    for (int k : kKinds) {
        // Counts every simple tile held; tanyao is tested for closed hands only.
        if (IsSimple(k)) simples += m_own[k];
    }
    if (m_target < TARGET_TANYAO && menzen) {
        const double z = ByKaze(v.kaze, 0.5, 0.6, 0.8, 1.0);
        if (simples >= Trunc(14.7 - (0.5 * z * f + 1) * (p2 / 20.0 + 1)))
            SetTarget(TARGET_TANYAO, MODE_MENZEN, 0);
    }
    const bool eastOfTwo = v.kyoku.bakaze == 1 && v.rule->tonpuu == 0;
    // Open tanyao needs the rule to allow it, no tenpai, and not the east round of a two-wind
    // game.
    if (m_target < TARGET_KUITAN && v.rule->kuitanNasi == 0 && !me.IsTenpai() && !eastOfTwo) {
        const double a = p1 / 10.0;
        const int gap = m_place.gap;
        double b;
        // b sets how far the threshold drops below 15. In the last-chance fourth hand it follows
        // bands of the gap. In other last-chance hands it falls to 0 as the gap reaches 3000.
        // Otherwise it falls to 0 at 8000 and is scaled by seat, reaching 0 for north. Example: no
        // last chance, gap 4000, east, parameter 1 at 5: b = 0.5, threshold Trunc(15.01 - 2.5 ×
        // 0.5) = 13.
        if (m_place.lastChance) {
            if (v.kyoku.kyoku == 4) {
                if (gap >= 1100 && gap < 4100) {
                    b = (70 - w) / 70.0;
                } else if (gap >= -3900 && gap < 1100) {
                    b = 1.0;
                } else if (gap >= -12000 && gap < -3900) {
                    b = (w + 1) / 70.0;
                } else {
                    b = 0.0;
                }
            } else {
                b = Clamp01((3000 - gap) / 3000.0);
            }
        } else {
            b = Clamp01((8000 - gap) / 8000.0) * ByKaze(v.kaze, 1.0, 0.8, 0.5, 0.0);
        }
        if (simples >= Trunc(15.01 - (a + 2) * b)) {
            SetTarget(TARGET_KUITAN, MODE_NAKI, 0);
            for (int k : kKinds) {
                if (IsYaochu(k)) m_weight[k] = kWeightReject;
            }
        }
    }
    // Reached only outside defence mode, so the expected value reflects the target just chosen.
    CalcExpected(v);
}

void CMahjongAI::CalcExpected(const SView& v) {
    // Targets from TARGET_TSUUIISOU up give 99, which WantRiiti turns down. Otherwise the value is
    // the target number divided by 10, plus one per tile held times the indicators pointing to its
    // kind, plus one per value-honour triplet; three tiles of a kind one indicator points to add
    // 3.
    if (m_target >= TARGET_TSUUIISOU) {
        m_expected = 99;
        return;
    }
    const int seatWind = MJ_TON - 1 + v.kaze;
    const int roundWind = MJ_TON - 1 + v.kyoku.bakaze;
    int e = m_target / 10;
    for (int k : kKinds) {
        e += m_ownAll[k] * m_ba->GetDoraCount(k);
        if (m_ownAll[k] >= 3 && (IsDragon(k) || k == seatWind || k == roundWind)) ++e;
    }
    m_expected = e;
}

void CMahjongAI::UpdateSafety(int kind) {
    // Skips invalid kinds and kinds already fully safe.
    if (!IsValid(kind) || m_safety[kind] >= kSafetyFull) return;
    const CAIStatusCha* cha[MJ_SEAT_COUNT] = {m_cha[0].get(), m_cha[1].get(), m_cha[2].get(), m_cha[3].get()};
    m_safety[kind] = CalcSafety(*m_ba, cha, kind);
}

void CMahjongAI::OtherSute(int pos, int tile) {
    const int kind = Kind(tile);
    // Only positions 1-3 are recorded. The discard is counted visible and added to that player's
    // marks before GiveUpTest reads the marks and UpdateSafety rescores the kind.
    if (!kind || pos < 1 || pos >= MJ_SEAT_COUNT) return;
    m_ba->AddVisible(kind);
    m_cha[pos]->AddSute(kind);
    GiveUpTest();
    UpdateSafety(kind);
}

void CMahjongAI::GiveUpTest() {
    // Drops a big target once the table has made it impossible; SetTarget also clears its weights
    // and returns to free mode.
    const bool end = (m_target == TARGET_KOKUSHI && m_ba->IsKokushiImpossible()) ||
                     (m_target == TARGET_SUUSHII && m_ba->IsKazeSpent()) ||
                     (m_target == TARGET_DAISANGEN && m_ba->IsSangenSpent());
    if (end) SetTarget(TARGET_NONE, MODE_FREE, 0);
}

void CMahjongAI::CalcKeepValues(const CPlayerCtrl& me, const SView& v) {
    // Builds m_keep, where a higher value keeps a kind in hand. Under chanta the 4-6 counts are
    // removed first, so they neither score nor join shapes. Suited kinds: Conn as a single for one
    // or four copies; Conn for a pair, or 20 when the pair joins nothing (terminals only under
    // chanta); 50 for three. Honours get 25 for a pair, 50 for three, else 0.
    const int p3 = m_param[2];
    int copy[MJ_KIND_COUNT];
    std::copy(std::begin(m_own), std::end(m_own), copy);
    const bool chanta = m_target == TARGET_CHANTA;
    if (chanta) {
        for (int k : kKinds) {
            const int num = Number(k);
            if (num >= 4 && num <= 6) copy[k] = 0;
        }
    }
    // The three suits as Conn reads them, made once; a kind held once or four times is scored
    // as held once, set for its own look and put back after.
    SSuit suits[3] = {SuitOf(copy, 1), SuitOf(copy, 11), SuitOf(copy, 21)};
    for (int k : kKinds) {
        const int x = copy[k];
        int value = 0;
        if (IsSuit(k)) {
            // k / 10 maps kinds 1-9, 11-19 and 21-29 to suits 0, 1 and 2.
            SSuit& suit = suits[k / 10];
            const int num = Number(k);
            if (x == 1 || x == 4) {
                const int held = suit[num];
                suit[num] = 1;
                value = Conn(suit, num, p3);
                suit[num] = held;
            } else if (x == 2) {
                value = Conn(suit, num, p3);
                if (value == 0 && (!chanta || IsTerminal(k))) value = 20;
            } else if (x == 3) {
                value = 50;
            }
        } else {
            value = x == 2 ? 25 : x == 3 ? 50 : 0;
        }
        m_keep[k] = value;
    }

    if (m_target == TARGET_KOKUSHI) {
        // Under kokushi with no simple tile held, the first terminal or honour kind held twice or
        // more gets -500, marking it as the discard.
        bool simple = false;
        for (int k : kKinds)
            simple = simple || (IsSimple(k) && m_own[k] > 0);
        if (!simple) {
            for (int k : kKinds) {
                if (IsYaochu(k) && m_own[k] >= 2) {
                    m_keep[k] -= 500;
                    break;
                }
            }
        }
    } else if (m_target == TARGET_TOITOI) {
        for (int k : kKinds) {
            // Under all-triplets, every single gets -500.
            if (m_own[k] == 1) m_keep[k] -= 500;
        }
    }

    // Discards that leave the hand tenpai: the more live winning tiles, the lower the keep value.
    const int count = me.GetTehaiCount();
    int total = 0;
    for (int k : kKinds)
        total += m_own[k];
    if (total != count + 1) return;  // no tile to discard in hand
    const SCha& cha = me.Cha();
    const int suteCount = std::clamp(cha.suteCount, 0, MJ_SUTE_MAX);
    bool anyTenpai = false;
    int table[MJ_KIND_COUNT];
    std::copy(std::begin(m_own), std::end(m_own), table);
    // The counts are the player control's own, whose waits of every discard are worked out once
    // per change of the hand and shared with the riichi offer; anything else is asked here.
    const bool shared = std::equal(std::begin(m_own), std::end(m_own), std::begin(me.GetTehaiTable()));
    for (int k : kKinds) {
        if (m_own[k] <= 0) continue;
        int mati[MJ_MATI_MAX];
        int n;
        if (shared) {
            // Most discards leave no wait at all: nothing to list.
            const uint64_t mask = me.GetSuteMatiMask(k);
            if (mask == 0) continue;
            n = MJ_MatiListFromMask(mask, nullptr, mati);
        } else {
            --table[k];
            n = MJ_GetMati(table, count, nullptr, mati);
            ++table[k];
        }
        if (n <= 0) continue;
        anyTenpai = true;
        int live = 0;
        bool furiten = false;
        for (int i = 0; i < n; ++i) {
            const int w = mati[i];
            // Live tiles are the unseen ones not in this hand, never below 0. A wait on a kind
            // among the player's own discards marks the hand furiten.
            live += std::max(0, m_ba->GetUnseen(w) - m_own[w]);
            for (int j = 0; j < suteCount && !furiten; ++j)
                furiten = Kind(cha.sute[j]) == w;
        }
        // A tenpai discard drops far below any shape value: -800, less 5 per live tile, plus 12
        // when furiten. Example: 5 live tiles give -825. With 0 live tiles the keep value stays.
        if (live > 0) m_keep[k] = 12 * (furiten ? 1 : 0) - 5 * live - 800;
    }
    // With under four tiles left and no tenpai discard, defence mode takes over; only SetTarget or
    // ClearHand set another mode afterwards.
    if (!anyTenpai && v.nokori < 4) m_mode = MODE_DEFENCE;
}

void CMahjongAI::CalcBonus(const SView& v) {
    // Builds m_bonus, which is added to the discard score, so a higher bonus keeps a kind. Suited
    // kinds get +5 as dora and +2 next to one; an honour dora gets +5 while two are unseen. Kinds
    // the target needs get +15, and a value-honour triplet gets +15. Example: a held simple dora
    // with no dora beside it gets 20 under tanyao.
    const int seatWind = MJ_TON - 1 + v.kaze;
    const int roundWind = MJ_TON - 1 + v.kyoku.bakaze;
    const int arg = m_targetArg;
    for (int k : kKinds) {
        int b = 0;
        const int own = m_own[k];
        if (IsSuit(k)) {
            if (m_ba->IsDora(k)) b += 5;
            if (m_ba->IsDoraNext(k)) b += 2;
        } else if (m_ba->IsDora(k) && m_ba->GetUnseen(k) >= 2) {
            b += 5;
        }
        switch (m_target) {
            case TARGET_TANYAO:
                if (IsSimple(k)) b += 15;
                break;
            case TARGET_IIPEIKOU:
                // arg is the start kind for iipeikou, the start number in every suit for sanshoku,
                // and the suit for ittsu.
                if (k >= arg && k <= arg + 2 && own <= 2) b += 15;
                break;
            case TARGET_SANSHOKU:
                if (IsSuit(k) && Number(k) >= arg && Number(k) <= arg + 2 && own <= 1) b += 15;
                break;
            case TARGET_ITTSU:
                if (k > SuitBase(arg) && k < SuitBase(arg) + 10 && own <= 1) b += 15;
                break;
            case TARGET_CHIITOI:
                if (own == 2) b += 15;
                break;
            case TARGET_TOITOI:
                if (own == 2 || own == 3) b += 15;
                break;
            case TARGET_CHANTA:
                if (IsYaochu(k)) b += 5;
                break;
            default:
                break;
        }
        if ((k == seatWind || k == roundWind || IsDragon(k)) && own == 3) b += 15;
        m_bonus[k] = b;
    }
}

int CMahjongAI::ChooseDiscardKind(const SView& v, const int* forbid, int forbidCount) const {
    // Returns the held, unforbidden kind with the lowest score, or 0 if none scores under 999.
    // Outside defence, f grows as the wall empties, so safety and marks weigh more late; k3 is 0
    // when parameter 3 is 0, which drops them. In defence the score is mostly safety, with marks
    // of watched players counted three times. Ties keep the lower kind.
    const double f = (70 - v.nokori) / 70.0;
    const double k2 = m_param[1] / 10.0 + 1;
    const double k5 = m_param[4] / 10.0 + 1;
    const double k3 = m_param[2] > 0 ? m_param[2] / 10.0 + 1 : 0.0;
    double best = 999;
    int bestKind = 0;
    for (int k : kKinds) {
        if (m_own[k] <= 0) continue;
        bool banned = false;
        for (int i = 0; i < forbidCount; ++i)
            banned = banned || Kind(forbid[i]) == k;
        if (banned) continue;
        const int base = kBase[Number(k)];
        double s;
        if (m_mode != MODE_DEFENCE) {
            // Example: keep 30, weight 0, bonus 5, safety 2, k2 = k5 = 1.5, k3 = 2, f = 0.5: 45 +
            // 7.5 - 2 = 50.5 before the base and the marks.
            s = m_keep[k] * k2 + m_weight[k] + m_bonus[k] * k5 - m_safety[k] * f * k3;
            s += m_target == TARGET_CHIITOI ? -base : base;
            for (int pos = 1; pos < MJ_SEAT_COUNT; ++pos)
                s -= m_cha[pos]->GetMark(k) * f * k3;
        } else {
            s = base - 2.0 * m_safety[k] + m_keep[k] / 50.0;
            for (int pos = 1; pos < MJ_SEAT_COUNT; ++pos)
                s -= (2 * (m_watched[pos] ? 1 : 0) + 1) * m_cha[pos]->GetMark(k);
        }
        if (s < best) {
            best = s;
            bestKind = k;
        }
    }
    return bestKind;
}

bool CMahjongAI::WantRiiti(const SView& v) const {
    // Refuses with fewer than four tiles left, when strictly leading in the last hand of the final
    // round with parameter 3 set, or when the expected value is under m_wanted or above 98.
    // Otherwise accepts if some discard's keep value is below the limit.
    if (v.nokori < 4 || !v.rule) return false;
    const bool finalRound = v.kyoku.bakaze > 1 || v.rule->tonpuu != 0;
    if (finalRound && v.kyoku.kyoku == 4 && m_param[2] > 0 && v.seki >= 1 && v.seki <= MJ_SEAT_COUNT) {
        bool strict = true;
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
            if (s != v.seki && v.kyoku.point[s - 1] >= v.kyoku.point[v.seki - 1]) strict = false;
        }
        if (strict) return false;
    }
    if (m_expected < m_wanted || m_expected > 98) return false;
    const double limit =
        -800 - (m_param[2] / 10.0 * (m_place.oya ? 0.5 : 1.0) + 1.5) * 5 * (2 - (70 - v.nokori) / 70.0);
    for (int k : kKinds) {
        if (m_keep[k] < limit) return true;
    }
    return false;
}

bool CMahjongAI::WantAgari(const SAgariInf& result, const SView& v, bool ownTurn, int payer, bool riiti,
                           int doraHeld, const int pointNow[MJ_SEAT_COUNT]) const {
    // Wins whose first yaku id is 0, 53 or 54 are declined.
    const int id = result.yaku[0][0];
    if (id == 0 || id == 53 || id == 54) return false;
    if (id == 71) {
        // The nine-terminals abort only helps when a redeal suits the table.
        return (m_place.leader == v.kyoku.oya || m_place.leads) && m_target != TARGET_KOKUSHI;
    }
    // Outside a last chance, or while leading, every other win is taken. Otherwise the gain needed
    // depends on who pays and is scaled by the hand number: nothing in hand 1, an eighth in hand
    // 2, a quarter in hand 3, all of it in hand 4. Example: needRonLeader 8000 in hand 2 asks for
    // 1000.
    if (!m_place.lastChance || m_place.leads) return true;
    int need = ownTurn                   ? m_place.needTumo
               : payer == m_place.leader ? m_place.needRonLeader
                                         : m_place.needRonOther;
    switch (v.kyoku.kyoku) {
        case 1:
            need = 0;
            break;
        case 2:
            need /= 8;
            break;
        case 3:
            need /= 4;
            break;
        default:
            break;
    }
    if (WinValue(result, v.seki, m_place.oya, riiti, doraHeld) >= need) return true;
    if (v.seki < 1 || v.seki > MJ_SEAT_COUNT) return true;
    // A smaller win is still taken if the points after the movement change this seat's rank.
    const int own = v.seki - 1;
    int rankNow = 1, rankAfter = 1;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        rankNow += pointNow[s] > pointNow[own];
        rankAfter += pointNow[s] + result.move[s] > pointNow[own] + result.move[own];
    }
    return rankAfter != rankNow;
}

bool CMahjongAI::WantPon(const CPlayerCtrl& me, const SView& v, int tile) const {
    // Declines in closed or defence mode, for rejected kinds, for kinds with keep 20 or more or
    // three held, and when tenpai unless aiming at all-triplets. Wanted kinds are called only in
    // call mode; the rest depends on the target.
    if (m_mode == MODE_MENZEN || m_mode == MODE_DEFENCE) return false;
    const int k = Kind(tile);
    if (!k) return false;
    if (m_weight[k] == kWeightReject || m_keep[k] > 19 || m_own[k] > 2) return false;
    if (me.IsTenpai() && m_target != TARGET_TOITOI) return false;
    if (m_weight[k] == kWeightWant) return m_mode == MODE_NAKI;
    switch (m_target) {
        case TARGET_TOITOI:
            return true;
        case TARGET_CHANTA:
            return IsYaochu(k);
        case TARGET_KUITAN:
            // Open tanyao calls a simple only when neither of its neighbours is held.
            return IsSimple(k) && m_own[k - 1] == 0 && m_own[k + 1] == 0;
        case TARGET_NONE: {
            const int seatWind = MJ_TON - 1 + v.kaze;
            const int roundWind = MJ_TON - 1 + v.kyoku.bakaze;
            if (!IsDragon(k) && k != seatWind && k != roundWind) return false;
            // In tenths: p1 + x > 10.
            int x = v.kaze == 1 ? 9 : v.kaze == 2 ? 5 : v.kaze == 3 ? 2 : 0;
            if (v.kyoku.bakaze == 1 && v.rule && v.rule->tonpuu == 0) x -= 1;
            if (m_place.lastChance) x -= 1;
            if (m_place.gap >= -19999 && m_place.gap <= 999) x += 1;
            return m_param[0] + x > 10;
        }
        default:
            return false;
    }
}

int CMahjongAI::ChooseChie(const CPlayerCtrl& me, const SSelCommand& cmd, int tile) const {
    (void)me;
    // Looks at the offered pairs in slot order. A pair with an invalid or rejected kind, or with a
    // tile whose keep is 50 or more, is skipped; the pair with the lowest keep sum under 99 wins,
    // and -1 means none.
    const int called = Kind(tile);
    if (!called || m_weight[called] == kWeightReject) return -1;
    int best = 99, pick = -1;
    const int pairs = std::clamp(cmd.count, 0, kSelSlots / 2);
    for (int i = 0; i < pairs; ++i) {
        const int a = Kind(cmd.slot[2 * i]), b = Kind(cmd.slot[2 * i + 1]);
        if (!a || !b) continue;
        if (m_weight[a] == kWeightReject || m_weight[b] == kWeightReject) continue;
        if (m_keep[a] >= 50 || m_keep[b] >= 50) continue;
        const int sum = m_keep[a] + m_keep[b];
        if (sum < best) {
            best = sum;
            pick = i;
        }
    }
    return pick;
}

bool CMahjongAI::WantKan(const CPlayerCtrl& me, int candidate) const {
    // Always calls under riichi unless the drawn tile is rejected. Declines for seven pairs, for
    // kokushi and for targets from TARGET_TSUUIISOU to 95, and for a suited kind with a held
    // neighbour.
    const int drawn = Kind(me.GetTumo());
    if (drawn && m_weight[drawn] == kWeightReject) return false;
    if (me.IsRiiti()) return true;
    switch (m_target) {
        case TARGET_CHIITOI:
        case TARGET_KOKUSHI:
            return false;
        default:
            if (m_target >= TARGET_TSUUIISOU && m_target <= 95) return false;
            break;
    }
    const int k = Kind(candidate);
    if (!k) return false;
    if (IsSuit(k) && (m_own[k - 1] > 0 || m_own[k + 1] > 0)) return false;
    return true;
}

int CMahjongAI::DoraHeld(const CPlayerCtrl& me) const {
    // Tiles of a kind count once per indicator pointing to it: three tiles under two indicators
    // add 6.
    const auto& all = me.GetAllTable();
    int n = 0;
    for (int k : kKinds)
        n += std::max(0, all[k]) * m_ba->GetDoraCount(k);
    return n;
}

void CMahjongAI::AfterOwnCall(const CPlayerCtrl& me, const SView& v) {
    // Recounts after the own chi or pon and rebuilds the keep and bonus tables; targets are not
    // re-tested.
    CopyCounts(me);
    if (m_mode != MODE_DEFENCE) {
        CalcKeepValues(me, v);
        CalcBonus(v);
    }
}

// ---- the client side ----

bool CMahjongAI::FillView(SView* v) {
    // Fails without a valid seat or player. Seat wind and round wind are clamped to 1-4 and the
    // shown indicators to 0-5, so the wind-kind arithmetic and the dora loop stay in range; rule
    // points into the client.
    const int seki = GetMySeki();
    if (seki < 1 || seki > MJ_SEAT_COUNT) return false;
    const CPlayerCtrl* me = MyPlayer();
    if (!me) return false;
    v->seki = seki;
    v->kaze = std::clamp(me->GetKaze(), 1, 4);
    const SDoraInf& dora = GetDoraInf();
    v->nokori = dora.nokori;
    v->doraShown = std::clamp(GetDoraDispCount(), 0, 5);
    std::copy(std::begin(dora.dora), std::end(dora.dora), v->dora);
    v->kyoku = GetKyokuInf();
    v->kyoku.bakaze = std::clamp(v->kyoku.bakaze, 1, 4);
    v->rule = &GetRule();
    return true;
}

void CMahjongAI::OnNotify(int code, uint32_t) {
    // Only hand start, draws and discards matter. Hand start gathers each position's wind and the
    // score of its seat. A draw syncs the dora first, so OwnTumo scores with them. A discard
    // recounts the own hand or records an opponent's by position.
    if (code != NOTIFY_KYOKU_START && code != NOTIFY_TUMO && code != NOTIFY_SUTE) return;
    SView v;
    if (!FillView(&v)) return;
    const CPlayerCtrl& me = *MyPlayer();
    switch (code) {
        case NOTIFY_KYOKU_START: {
            int kaze[MJ_SEAT_COUNT], point[MJ_SEAT_COUNT];
            for (int pos = 0; pos < MJ_SEAT_COUNT; ++pos) {
                const CPlayerCtrl* p = GetPlayerCtrl(pos);
                const int seki = GetSeki(pos);
                kaze[pos] = p ? p->GetKaze() : 0;
                point[pos] = seki >= 1 && seki <= MJ_SEAT_COUNT ? v.kyoku.point[seki - 1] : 0;
            }
            HandStart(me, v, kaze, point);
            break;
        }
        case NOTIFY_TUMO:
            SyncDora(v);
            // A draw from an empty wall brings nothing to decide on.
            if (AmTumoBan() && Kind(GetLastAction().tile) != 0) OwnTumo(me, v);
            break;
        case NOTIFY_SUTE: {
            const SLastAction& last = GetLastAction();
            if (last.seat == v.seki) {
                CopyCounts(me);
            } else if (last.seat >= 1 && last.seat <= MJ_SEAT_COUNT) {
                OtherSute(SekiToPos(last.seat), last.tile);
            }
            break;
        }
        default:
            break;
    }
}

bool CMahjongAI::SendPass() {
    return ExecNOP(0);
}

bool CMahjongAI::SendSute(const SView& v, const SSelCommand* entry, bool riitiOffered) {
    const CPlayerCtrl& me = *MyPlayer();
    // Under riichi the drawn tile goes. A discard entry carries the forbidden count in slot 10 and
    // up to two forbidden codes in slots 11 and 12. Without a scored kind, the drawn tile goes if
    // allowed, else the last allowed hand tile, else the drawn tile anyway. Riichi is tried first
    // when offered and wanted, then the discard, then the drawn tile, then a pass.
    if (me.IsRiiti()) return ExecSute(0) || SendPass();
    int forbid[2] = {0, 0};
    int forbidCount = 0;
    if (entry && entry->kind == SEL_SUTE) {
        forbidCount = std::clamp(entry->slot[10], 0, 2);
        forbid[0] = entry->slot[11];
        forbid[1] = entry->slot[12];
    }
    auto allowed = [&](int code) {
        const int k = Kind(code);
        if (!k) return false;
        for (int i = 0; i < forbidCount; ++i) {
            if (Kind(forbid[i]) == k) return false;
        }
        return true;
    };
    const SCha& cha = me.Cha();
    const int kind = ChooseDiscardKind(v, forbid, forbidCount);
    int index = kind ? KindToTehaiNo(cha, kind) : -1;
    if (index < 0) {
        // Nothing scored: the drawn tile, or the last hand tile the restriction allows.
        if (forbidCount == 0 || allowed(cha.tumo)) {
            index = 0;
        } else {
            for (int i = std::clamp(cha.tehaiCount, 0, MJ_TEHAI_MAX) - 1; i >= 0 && index < 0; --i) {
                if (allowed(cha.tehai[i])) index = i + 1;
            }
            if (index < 0) index = 0;
        }
    }
    if (riitiOffered && WantRiiti(v) && ExecRiiti(index, 0)) return true;
    if (ExecSute(index)) return true;
    if (index != 0 && ExecSute(0)) return true;
    return SendPass();
}

bool CMahjongAI::Action() {
    const int count = GetSelCommandCount();
    // Returns false only when there are no commands. Keeps the first command of each kind (a
    // riichi entry also serves as the discard entry), then tries in order: win, chi, kan on its
    // own turn, pon, discard, the drawn tile, pass.
    if (count <= 0) return false;
    SView v;
    if (!FillView(&v)) return SendPass();
    CPlayerCtrl& me = *MyPlayer();
    const SLastAction last = GetLastAction();
    const bool ownTurn = AmTumoBan() && last.seat == v.seki;

    const SSelCommand* chie = nullptr;
    const SSelCommand* pon = nullptr;
    const SSelCommand* kan = nullptr;
    const SSelCommand* sute = nullptr;
    bool agari = false, riiti = false;
    for (int i = 0; i < std::min(count, kSelCommandMax); ++i) {
        const SSelCommand& c = GetSelCommand(i);
        switch (c.kind) {
            case SEL_CHIE:
                if (!chie) chie = &c;
                break;
            case SEL_PON:
                if (!pon) pon = &c;
                break;
            case SEL_KAN:
                if (!kan) kan = &c;
                break;
            case SEL_AGARI:
                agari = true;
                break;
            case SEL_RIITI:
                riiti = true;
                if (!sute) sute = &c;
                break;
            case SEL_OPENRIITI:
            case SEL_SUTE:
                if (!sute) sute = &c;
                break;
            default:
                break;
        }
    }

    // After the own chi or pon the hand is not the one the tables were made for.
    if (ownTurn && (last.kind == LAST_CHIE || last.kind == LAST_PON)) AfterOwnCall(me, v);
    CopyCounts(me);

    if (agari) {
        SAgariInf result{};
        if (AgariKeisan(&result)) {
            int pointNow[MJ_SEAT_COUNT];
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
                const CPlayerCtrl* p = GetPlayerCtrlInSeki(s);
                // Live scores come from the players, falling back to the hand's recorded points
                // for an empty seat.
                pointNow[s - 1] = p ? p->GetPoint() : v.kyoku.point[s - 1];
            }
            // Only an own draw counts as tsumo; otherwise last.seat is taken as the payer.
            const bool tumo = last.kind == LAST_TUMO && last.seat == v.seki;
            if (WantAgari(result, v, tumo, last.seat, me.IsRiiti() != 0, DoraHeld(me), pointNow) && ExecRon())
                return true;
        }
    }
    // Chi is called only in call mode for open tanyao, chanta or half flush, and only while not
    // yet tenpai.
    if (chie && m_mode == MODE_NAKI &&
        (m_target == TARGET_KUITAN || m_target == TARGET_CHANTA || m_target == TARGET_HONITSU) &&
        !me.IsTenpai()) {
        const int pick = ChooseChie(me, *chie, last.tile);
        if (pick >= 0 && ExecChie(chie->slot[2 * pick], chie->slot[2 * pick + 1])) return true;
    }
    if (kan && ownTurn && kan->count > 0 && WantKan(me, kan->slot[0]) && ExecKan(kan->slot[0])) return true;
    if (pon && pon->count > 0 && WantPon(me, v, last.tile) && ExecPon(pon->slot[0], pon->slot[1]))
        return true;
    if (sute) return SendSute(v, sute, riiti);
    if (AmTumoBan() && ExecSute(0)) return true;
    return SendPass();
}

// ---- framework callbacks ----

namespace {
template <class F>
bool Guarded(F&& f) {
    // Any exception becomes false, so a failing decision leaves m_ready false instead of leaving
    // the callback.
    try {
        return f();
    } catch (...) {
        return false;
    }
}
}  // namespace

bool CMahjongAI::OnGameStart(uint32_t seq, const void* data, int len, bool replay) {
    // m_ready is cleared before the base class runs and is set only when the base class asks for a
    // decision outside a replay and the decision was sent; every callback below follows the same
    // pattern.
    m_ready = false;
    const bool decide = CMahjongClient::OnGameStart(seq, data, len, replay);
    if (decide && !replay) m_ready = Guarded([this] { return Action(); });
    return decide;
}

bool CMahjongAI::OnGameEnd(uint32_t seq, const void* data, int len, bool replay) {
    m_ready = false;
    const bool decide = CMahjongClient::OnGameEnd(seq, data, len, replay);
    if (decide && !replay) m_ready = Guarded([this] { return Action(); });
    return decide;
}

bool CMahjongAI::OnStageStart(uint32_t seq, const void* data, int len, bool replay) {
    m_ready = false;
    const bool decide = CMahjongClient::OnStageStart(seq, data, len, replay);
    if (decide && !replay) m_ready = Guarded([this] { return Action(); });
    return decide;
}

bool CMahjongAI::OnStageEnd(uint32_t seq, const void* data, int len, bool replay) {
    m_ready = false;
    const bool decide = CMahjongClient::OnStageEnd(seq, data, len, replay);
    // The hand end waits for an acknowledgement only.
    if (decide && !replay) m_ready = Guarded([this] { return ExecNOP(0); });
    return decide;
}

bool CMahjongAI::OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& delay) {
    m_ready = false;
    const bool decide = CMahjongClient::OnCommand(seq, entry, data, len, replay, delay);
    if (decide && !replay) m_ready = Guarded([this] { return Action(); });
    return decide;
}
