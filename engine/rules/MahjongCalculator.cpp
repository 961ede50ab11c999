#include "MahjongCalculator.h"

#include <cstring>

#include "CmnDebug.h"
#include "PlayerCtrl.h"
#include "Yaku.h"

namespace {

constexpr int kSetMax = MJ_FUURO_MAX + MJ_MENTSU_MAX;
constexpr int kYaochu[13] = {1, 9, 11, 19, 21, 29, 31, 32, 33, 34, 35, 36, 37};
constexpr int kSuitBase[3] = {1, 11, 21};

// Base payments of the limit classes (non-dealer, dealer).
constexpr int kMangan[2] = {8000, 12000};
constexpr int kHaneman[2] = {12000, 18000};
constexpr int kBaiman[2] = {16000, 24000};
constexpr int kSanbaiman[2] = {24000, 36000};
constexpr int kYakuman[2] = {32000, 48000};

bool IsSuitedKind(int k) {
    return k >= 1 && k <= 29 && k % 10 != 0;
}
bool IsHonourKind(int k) {
    return k >= MJ_TON && k <= MJ_TYUN;
}
bool IsWindKind(int k) {
    return k >= MJ_TON && k <= MJ_PEI;
}
bool IsDragonKind(int k) {
    return k >= MJ_HAKU && k <= MJ_TYUN;
}
bool IsTerminalKind(int k) {
    return IsSuitedKind(k) && (k % 10 == 1 || k % 10 == 9);
}
bool IsYaochuKind(int k) {
    return IsTerminalKind(k) || IsHonourKind(k);
}
bool IsKanType(int type) {
    return type == FUURO_ANKAN || type == FUURO_MINKAN || type == FUURO_KAKAN;
}

int RoundUp100(int v) {
    return (v + 99) / 100 * 100;
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool IsSeat(int seat) {
    return seat >= 1 && seat <= MJ_SEAT_COUNT;
}

// The kind a meld is counted by: the lowest kind of a chi, the kind of a pon or kan.
int FuuroKind(const SFuuro& f) {
    if (f.type == FUURO_CHIE) {
        int low = 0;
        for (int t : f.hai) {
            const int k = MJ_PAI_KIND(t);
            if (k != 0 && (low == 0 || k < low)) low = k;
        }
        return low;
    }
    const int k = MJ_PAI_KIND(f.tile);
    return k != 0 ? k : MJ_PAI_KIND(f.hai[0]);
}

// Appends yaku entries to a result. The record holds ten; should a hand ever make more, the
// extra entries still count towards the han so that the score stays right.
struct SYakuList {
    SAgariInf* out;
    int count = 0;
    int han = 0;

    void Add(int id, int h) {
        if (count < MJ_YAKU_MAX) {
            out->yaku[count][0] = id;
            out->yaku[count][1] = h;
        }
        ++count;
        han += h;
    }
};

void PrintYakuKeisanFault(int code) {
    CmnDebugPrint(" *********** Error!! CMahjongCalculator::YakuKeisan: %d\r\n", code);
}

}  // namespace

void CMahjongCalculator::SetContext(const CPlayerCtrl& player, const SRule& rule, const SKyokuInf& kyoku,
                                    const SDoraInf& dora, const SLastAction& last) {
    m_player = &player;
    m_rule = rule;
    m_kyoku = kyoku;
    m_dora = dora;
    m_last = last;
}

int CMahjongCalculator::Keisan(SAgariInf* out) {
    if (!out) return 0;
    *out = {};
    const int fault = Prepare();
    if (fault != 0) {
        PrintYakuKeisanFault(fault);
        return 0;
    }
    if (!m_tumo && m_player->IsFuriten()) {
        Chonbo(YAKU_CHONBO_FURITEN, out);
    } else if (Driver(out) == 0) {
        Chonbo(YAKU_CHONBO_YAKUNASI, out);
    }
    return out->yaku[0][0] > 0 ? 1 : 0;
}

int CMahjongCalculator::YakuKeisan(SAgariInf* out) {
    if (!out) {
        PrintYakuKeisanFault(CALC_FAULT_NO_CONTEXT);
        return 0;
    }
    *out = {};
    const int fault = Prepare();
    if (fault != 0) {
        PrintYakuKeisanFault(fault);
        return 0;
    }
    return Driver(out);
}

int CMahjongCalculator::CompareAgari(const SAgariInf* candidate, const SAgariInf* best) const {
    if (!candidate || !best) {
        CmnDebugPrint(" *********** Error!! CompareAgari: %d\r\n", static_cast<int>(CALC_FAULT_NO_CONTEXT));
        return 1;
    }
    if (candidate->yaku[0][0] != 0 && best->yaku[0][0] == 0) return 1;
    if (candidate->point != best->point) return candidate->point > best->point ? 1 : 0;
    if (candidate->han != best->han) return candidate->han > best->han ? 1 : 0;
    return candidate->fu > best->fu ? 1 : 0;
}

// Reads the winner's state and builds the two tables. A context naming no player or a seat
// outside the table is a fault: nobody could be paid.
int CMahjongCalculator::Prepare() {
    if (!m_player) return CALC_FAULT_NO_CONTEXT;
    m_cha = &m_player->Cha();
    m_seat = m_cha->cha;
    m_oya = m_kyoku.oya;
    m_tumo = m_last.kind == LAST_TUMO;
    m_payer = m_tumo ? 0 : m_last.seat;
    if (!IsSeat(m_seat) || !IsSeat(m_oya)) return CALC_FAULT_BAD_CONTEXT;
    if (!m_tumo && (!IsSeat(m_payer) || m_payer == m_seat)) return CALC_FAULT_BAD_CONTEXT;

    m_count = Clamp(m_cha->tehaiCount, 0, MJ_TEHAI_MAX);
    m_fuuroCount = Clamp(m_cha->fuuroCount, 0, MJ_FUURO_MAX);
    m_matiCount = Clamp(m_cha->matiCount, 0, MJ_TEHAI_MAX);
    m_winCode = m_tumo ? m_cha->tumo : m_last.tile;
    m_winKind = MJ_PAI_KIND(m_winCode);
    if (!MJ_IsValidKind(m_winKind)) m_winKind = 0;

    // The player control keeps both tables current: its concealed table counts the hand tiles
    // and the drawn tile, its all-tiles table adds three of a chi's or pon's tiles and four of a
    // kan's, exactly H and A before a ron tile.
    std::memcpy(m_H, m_player->GetTehaiTable(), sizeof m_H);
    std::memcpy(m_A, m_player->GetAllTable(), sizeof m_A);
    if (!m_tumo) {
        const int k = MJ_PAI_KIND(m_winCode);
        if (MJ_IsValidKind(k)) {
            ++m_H[k];
            ++m_A[k];
        }
    }

    // Simple loops over locals, which the compiler does several counters at a time.
    const int* h = m_H;
    int sumH = 0, suitH = 0;
    unsigned range = 0;  // stays below 8 while every counter of H is 0-4
    for (int k = 0; k < MJ_KIND_COUNT; ++k) {
        const auto u = static_cast<unsigned>(h[k]);
        sumH += h[k];
        range |= u | (u + 3u);
    }
    for (int k = 1; k < MJ_TON; ++k)
        suitH += h[k];
    m_simplesH = suitH - (h[1] + h[9] + h[11] + h[19] + h[21] + h[29]);
    m_totalsKnown = false;
    const int melds = (m_count + 1) / 3;
    m_wellFormed = (range & ~7u) == 0 && sumH == melds * 3 + 2;
    return 0;
}

// Tries every decomposition of the concealed hand and keeps the best result: a yakuman ends the
// search at once, ordinary hands compete through CompareAgari.
// The class counts of A, once per computation and only for a hand that gets that far.
const CMahjongCalculator::STotals& CMahjongCalculator::Totals() const {
    if (m_totalsKnown) return m_totals;
    const int* a = m_A;
    STotals n;
    for (int g = 0; g < 3; ++g) {
        const int base = kSuitBase[g];
        int sa = 0;
        for (int i = 0; i < 9; ++i)
            sa += a[base + i];
        n.suit[g] = sa;
        n.terminals += a[base] + a[base + 8];
    }
    for (int k = MJ_TON; k <= MJ_TYUN; ++k)
        n.honours += a[k];
    n.total = n.suit[0] + n.suit[1] + n.suit[2] + n.honours;
    n.simples = n.suit[0] + n.suit[1] + n.suit[2] - n.terminals;
    n.greens = a[22] + a[23] + a[24] + a[26] + a[28] + a[MJ_HATU];
    m_totals = n;
    m_totalsKnown = true;
    return m_totals;
}

// Whether H is complete, as the player control already knows it: H is its concealed hand plus
// the tile won by ron, or its concealed hand holding the drawn tile. The player control keeps the
// kinds that complete its hand (GetMatiMask) and those that complete it less each tile
// (GetSuteMatiMask): IsAgariHai(H, count + 1, 0) is IsAgariHai(hand, count, tile) for a hand of
// 1, 4, 7, 10 or 13 (the same melds wanted, the same special forms) unless the tile would be a
// fifth one. False (nothing known) otherwise.
bool CMahjongCalculator::KnownComplete(bool* complete) const {
    if (m_count % 3 != 1 || m_cha->tehaiCount != m_count || m_winKind == 0) return false;
    const int(&hand)[MJ_KIND_COUNT] = m_player->GetTehaiTable();
    if (!m_tumo) {
        if (hand[m_winKind] >= 4) return false;
        *complete = ((m_player->GetMatiMask() >> m_winKind) & 1) != 0;
        return true;
    }
    // Self-drawn: the winning tile is the drawn one, so the hand holds it.
    if (hand[m_winKind] <= 0 || hand[m_winKind] > 4) return false;
    *complete = ((m_player->GetSuteMatiMask(m_winKind) >> m_winKind) & 1) != 0;
    return true;
}

int CMahjongCalculator::Driver(SAgariInf* out) {
    try {
        // Every decomposition comes from the same hand, so the complete-hand test is asked once.
        // For a well-formed hand the list of decompositions answers its standard form: the hand
        // is complete when it splits, or else when it is seven pairs or thirteen orphans. (A
        // hand that is not complete, as most hands a client asks about, has no split: the list
        // fails on a pattern test without any search.)
        SMentsu list[MJ_MENTSU_LIST_MAX];
        int found = 0;
        if (KnownComplete(&m_complete)) {
            // A hand that is not complete has no split either.
            found = m_complete || !m_wellFormed ? ListMentsu(m_H, (m_count + 1) / 3, list) : 0;
        } else if (m_wellFormed) {
            found = ListMentsu(m_H, (m_count + 1) / 3, list);
            m_complete = found > 0 || MJ_IsSevenPairsOrOrphans(m_H, m_count + 1) != 0;
        } else {
            m_complete = IsAgariHai(m_H, m_count + 1, 0) != 0;
            found = ListMentsu(m_H, (m_count + 1) / 3, list);
        }
        if (found == 0) {
            if (YakumanKeisan(nullptr, out)) return 1;
            // The normal test needs a complete hand; without one it has nothing to give.
            SAgariInf scratch{};
            if (m_complete && NormalKeisan(nullptr, &scratch)) {
                *out = scratch;
                return 1;
            }
            KyuusyuCheck(out);
            return out->yaku[0][0] != 0 ? 1 : 0;
        }
        for (int i = 0; i < found; ++i) {
            if (YakumanKeisan(&list[i], out)) return 1;
            SAgariInf scratch{};
            if (NormalKeisan(&list[i], &scratch) && CompareAgari(&scratch, out)) *out = scratch;
        }
        return out->yaku[0][0] != 0 ? 1 : 0;
    } catch (...) {
        *out = {};
        PrintYakuKeisanFault(CALC_FAULT_EXCEPTION);
        return 0;
    }
}

int CMahjongCalculator::CollectSets(const SMentsu* d, SSet sets[kSetMax]) const {
    int n = 0;
    if (d) {
        const int melds = (m_count + 1) / 3;
        for (int i = 0; i < melds && i < MJ_MENTSU_MAX; ++i) {
            const int32_t* m = d->mentsu[i];
            sets[n++] = {m[0], m[0] != m[1], 0};
        }
    }
    for (int i = 0; i < m_fuuroCount; ++i) {
        const SFuuro& f = m_cha->fuuro[i];
        sets[n++] = {FuuroKind(f), f.type == FUURO_CHIE, f.type};
    }
    return n;
}

bool CMahjongCalculator::YakumanKeisan(const SMentsu* d, SAgariInf* out) const {
    int ids[MJ_YAKU_MAX];
    int n = 0;
    const auto add = [&](int id) {
        if (n < MJ_YAKU_MAX) ids[n++] = id;
    };
    const bool menzen = m_cha->menzen != 0;
    const bool firstTurn = m_player->IsFirstTurn();
    // Thirteen orphans: every terminal and honour once, one of them twice.
    bool kokushi = menzen && m_simplesH == 0;
    for (int k : kYaochu)
        kokushi = kokushi && (m_H[k] == 1 || m_H[k] == 2);
    if (kokushi) {
        add(m_matiCount == 13 ? YAKU_KOKUSI_13MEN : YAKU_KOKUSI);
    } else if (m_rule.siisanPuutaa && firstTurn && m_tumo) {
        // Thirteen unconnected tiles and one pair on the first draw.
        int pairs = 0;
        bool ok = true;
        for (int k = 1; ok && k < MJ_KIND_COUNT; ++k) {
            if (m_H[k] > 2) ok = false;
            if (m_H[k] == 2) ++pairs;
            if (!ok || m_H[k] == 0 || !IsSuitedKind(k)) continue;
            const int num = k % 10;
            for (int step : {-2, -1, 1, 2}) {
                const int other = num + step;
                if (other >= 1 && other <= 9 && m_H[k + step] > 0) ok = false;
            }
        }
        if (ok && pairs == 1) add(YAKU_SIISANPUUTAA);
    }

    int r2 = 0, r3 = 0;  // players responsible for a big three dragons / big four winds
    if (m_complete) {
        const STotals& totals = Totals();
        const int total = totals.total, honours = totals.honours, terminals = totals.terminals;
        const int greens = totals.greens;
        const int* suitTiles = totals.suit;
        if (firstTurn && m_tumo && m_count == MJ_TEHAI_MAX) add(IsOya() ? YAKU_TENHOU : YAKU_TIIHOU);

        const int pair = d ? d->atama[0] : 0;
        if (d && menzen && (m_tumo || m_winKind == pair)) {
            int triplets = 0;
            for (int i = 0; i < (m_count + 1) / 3 && i < MJ_MENTSU_MAX; ++i)
                triplets += d->mentsu[i][0] == d->mentsu[i][1] ? 1 : 0;
            for (int i = 0; i < m_fuuroCount; ++i)
                triplets += IsKanType(m_cha->fuuro[i].type) ? 1 : 0;
            if (triplets == 4) add(YAKU_SUUANKOU);
        }
        if (total > 13 && greens == total) add(YAKU_RYUUIISOU);
        if (m_A[MJ_HAKU] >= 3 && m_A[MJ_HATU] >= 3 && m_A[MJ_TYUN] >= 3) {
            add(YAKU_DAISANGEN);
            // Whoever fed the call that completed the third dragon set answers for it.
            int dragons = 0;
            for (int i = 0; i < m_fuuroCount; ++i) {
                const SFuuro& f = m_cha->fuuro[i];
                if (f.type != FUURO_CHIE && IsDragonKind(FuuroKind(f)) && ++dragons == 3) r2 = f.from;
            }
        }
        if (total > 13 && honours == total) add(YAKU_TUUIISOU);
        if (m_A[MJ_TON] >= 3 && m_A[MJ_NAN] >= 3 && m_A[MJ_SYA] >= 3 && m_A[MJ_PEI] >= 3) {
            add(YAKU_DAISUUSII);
            if (m_fuuroCount == MJ_FUURO_MAX) r3 = m_cha->fuuro[MJ_FUURO_MAX - 1].from;
        } else if (d && IsWindKind(pair)) {
            bool others = true;
            for (int w = MJ_TON; w <= MJ_PEI; ++w)
                others = others && (w == pair || m_A[w] >= 3);
            if (others) add(YAKU_SYOUSUUSII);
        }
        if (total > 13 && terminals == total) add(YAKU_TINROUTOU);
        if (m_fuuroCount == MJ_FUURO_MAX) {
            bool kans = true;
            for (int i = 0; i < m_fuuroCount; ++i)
                kans = kans && IsKanType(m_cha->fuuro[i].type);
            if (kans) add(YAKU_SUUKANTU);
        }
        if (menzen && total >= 14) {
            // Nine gates: a closed pure flush of 1112345678999 plus one tile of the suit.
            for (int base : kSuitBase) {
                bool ok = suitTiles[base / 10] == total && m_H[base] >= 3 && m_H[base + 8] >= 3;
                int twos = 0;
                for (int i = 1; ok && i <= 7; ++i) {
                    const int c = m_H[base + i];
                    ok = c == 1 || c == 2;
                    twos += c == 2 ? 1 : 0;
                }
                if (ok && twos <= 1) {
                    add(m_matiCount == 9 ? YAKU_TYUUREN_JUNSEI : YAKU_TYUURENPOUTOU);
                    break;
                }
            }
        }
        if (m_rule.daisyarin && menzen) {
            bool ok = true;
            for (int k = 1; ok && k < MJ_KIND_COUNT; ++k)
                ok = m_H[k] == (k >= 12 && k <= 18 ? 2 : 0);
            if (ok) add(YAKU_DAISYARIN);
        }
    }
    if (n == 0) return false;

    SAgariInf r{};
    r.cha = m_seat;
    r.mangan = MANGAN_YAKUMAN;
    r.furikomi = m_payer;
    const bool oya = IsOya();
    for (int i = 0; i < n; ++i) {
        const int id = ids[i];
        r.yaku[i][0] = id;
        int unit = kYakuman[oya ? 1 : 0];
        const bool twice = id == YAKU_DAISUUSII || id == YAKU_TYUUREN_JUNSEI || id == YAKU_KOKUSI_13MEN ||
                           (id == YAKU_SUUANKOU && m_matiCount == 1);
        if (m_rule.doubleYakuman && twice) unit *= 2;
        int resp = id == YAKU_DAISANGEN ? r2 : (id == YAKU_DAISUUSII ? r3 : 0);
        if (!IsSeat(resp) || resp == m_seat) resp = 0;

        r.move[m_seat - 1] += unit;
        if (resp != 0 && !m_tumo) {
            r.point += unit;
            r.move[resp - 1] -= unit / 2;
            r.move[m_payer - 1] -= unit / 2;
        } else if (resp != 0) {
            r.point += oya ? unit / 3 : unit / 2 + unit / 4;
            r.move[resp - 1] -= unit;
            r.furikomi = resp;
        } else if (!m_tumo) {
            r.point += unit;
            r.move[m_payer - 1] -= unit;
        } else if (oya) {
            r.point += unit / 3;
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
                if (s != m_seat) r.move[s - 1] -= unit / 3;
        } else {
            r.point += unit / 2;
            r.pointKo += unit / 4;
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
                if (s != m_seat) r.move[s - 1] -= s == m_oya ? unit / 2 : unit / 4;
        }
    }
    *out = r;
    return true;
}

bool CMahjongCalculator::IsPinfu(const SMentsu& d) const {
    if ((m_count + 1) / 3 != MJ_MENTSU_MAX || m_cha->menzen == 0) return false;
    if (m_tumo && m_rule.pinzumoNasi) return false;
    const int pair = d.atama[0];
    if (IsDragonKind(pair) || pair == MJ_TON - 1 + m_cha->kaze || pair == MJ_TON - 1 + m_kyoku.bakaze)
        return false;
    for (const auto& m : d.mentsu)
        if (m[0] == m[1]) return false;
    // Some run must have been waited on at both ends: the winning tile at one end of it, and
    // not as the 3 of 1-2-3 or the 7 of 7-8-9 (those runs could only wait on one tile).
    for (const auto& m : d.mentsu) {
        const int s = m[0];
        if (m_winKind == s && s % 10 != 7) return true;
        if (m_winKind == s + 2 && s % 10 != 1) return true;
    }
    return false;
}

int CMahjongCalculator::FuKeisan(const SMentsu& d) const {
    const bool menzen = m_cha->menzen != 0;
    const int melds = (m_count + 1) / 3;
    int fu = menzen && !m_tumo ? 30 : 20;
    if (m_tumo) fu += 2;
    const int pair = d.atama[0];
    const bool tanki = m_winKind == pair;
    if (tanki) fu += 2;

    const int seatWind = MJ_TON - 1 + m_cha->kaze;
    const int roundWind = MJ_TON - 1 + m_kyoku.bakaze;
    if (m_rule.renpuuhai4fu && pair == seatWind && pair == roundWind) {
        fu += 4;
    } else if (IsDragonKind(pair) || pair == seatWind || pair == roundWind) {
        fu += 2;
    }

    // The winning tile goes where it earns most: a closed or edge wait on a run first, then a
    // two-sided run wait; only a tile that fits no run completed a triplet, which a ron opens.
    int openKind = 0;
    if (!tanki) {
        bool narrow = false, wide = false;
        for (int i = 0; i < melds && i < MJ_MENTSU_MAX; ++i) {
            const int s = d.mentsu[i][0];
            if (s == d.mentsu[i][1]) continue;
            if (m_winKind == s + 1 || (m_winKind == s && s % 10 == 7) ||
                (m_winKind == s + 2 && s % 10 == 1)) {
                narrow = true;
            } else if (m_winKind == s || m_winKind == s + 2) {
                wide = true;
            }
        }
        if (narrow) {
            fu += 2;
        } else if (!wide && !m_tumo) {
            openKind = m_winKind;
        }
    }
    for (int i = 0; i < melds && i < MJ_MENTSU_MAX; ++i) {
        const int k = d.mentsu[i][0];
        if (k != d.mentsu[i][1]) continue;
        const int f = IsYaochuKind(k) ? 8 : 4;
        fu += k == openKind ? f / 2 : f;
    }
    for (int i = 0; i < m_fuuroCount; ++i) {
        const SFuuro& f = m_cha->fuuro[i];
        const int mul = IsYaochuKind(FuuroKind(f)) ? 2 : 1;
        if (f.type == FUURO_PON) fu += 2 * mul;
        if (f.type == FUURO_ANKAN) fu += 16 * mul;
        if (f.type == FUURO_MINKAN || f.type == FUURO_KAKAN) fu += 8 * mul;
    }
    return fu;
}

int CMahjongCalculator::CountDora() const {
    int shown = Clamp(m_dora.doraCount, 0, 5);
    if (m_rule.kanDoraNasi && shown > 1) shown = 1;
    const bool ura = !m_rule.uraDoraNasi && m_cha->riiti != RIITI_NONE;
    int count = 0;
    for (int i = 0; i < shown; ++i) {
        count += m_A[MJ_DoraNext(m_dora.dora[i])];
        if (ura && !(i > 0 && m_rule.kanUraNasi)) count += m_A[MJ_DoraNext(m_dora.ura[i])];
    }
    return count;
}

int CMahjongCalculator::CountAka() const {
    int count = MJ_IsAka(m_winCode) ? 1 : 0;
    for (int i = 0; i < m_count; ++i)
        count += MJ_IsAka(m_cha->tehai[i]) ? 1 : 0;
    for (int i = 0; i < m_fuuroCount; ++i) {
        const SFuuro& f = m_cha->fuuro[i];
        for (int t : f.hai)
            count += MJ_IsAka(t) ? 1 : 0;
        if (IsKanType(f.type)) count += MJ_IsAka(f.tile) ? 1 : 0;
    }
    return count;
}

bool CMahjongCalculator::NormalKeisan(const SMentsu* d, SAgariInf* out) const {
    *out = {};
    if (!m_complete) {
        Chonbo(YAKU_CHONBO_YAKUNASI, out);
        return false;
    }
    SSet sets[kSetMax];
    const int setCount = CollectSets(d, sets);
    const int melds = d ? Clamp((m_count + 1) / 3, 0, MJ_MENTSU_MAX) : 0;
    const bool menzen = m_cha->menzen != 0;
    const bool afterKan = m_player->IsAfterKan();
    const int pair = d ? d->atama[0] : 0;
    SYakuList list{out};

    const STotals& totals = Totals();
    const int total = totals.total, simples = totals.simples, honours = totals.honours;
    const int yaochu = totals.terminals + honours;
    const int* suitTiles = totals.suit;
    // Which kinds start a run and which hold a triplet or kan, as bits by kind.
    uint64_t runOf = 0, tripletOf = 0;
    int triplets = 0, kans = 0, ankans = 0;
    for (int i = 0; i < setCount; ++i) {
        const SSet& s = sets[i];
        if (!MJ_IsValidKind(s.kind)) continue;
        if (s.run) {
            runOf |= uint64_t{1} << s.kind;
        } else {
            tripletOf |= uint64_t{1} << s.kind;
            ++triplets;
        }
        kans += IsKanType(s.type) ? 1 : 0;
        ankans += s.type == FUURO_ANKAN ? 1 : 0;
    }
    const auto has = [](uint64_t bits, int k) { return ((bits >> k) & 1) != 0; };

    // 1-5: riichi and the situation of the win.
    switch (m_cha->riiti) {
        case RIITI_DABURII:
            list.Add(YAKU_DABURII, 2);
            break;
        case RIITI_RIITI:
            list.Add(YAKU_RIITI, 1);
            break;
        case RIITI_OPEN:
            list.Add(YAKU_OPENRIITI, 2);
            break;
        case RIITI_OPEN_DABURII:
            list.Add(YAKU_OPENDABURII, 3);
            break;
        default:
            break;
    }
    if (m_cha->riiti != RIITI_NONE && !m_rule.ippatuNasi && m_player->IsIppatu()) list.Add(YAKU_IPPATU, 1);
    if (afterKan) {
        list.Add(YAKU_RINSYAN, 1);
    } else if (m_last.kind == LAST_KAN) {
        list.Add(YAKU_TYANKAN, 1);
    }
    if (menzen && m_tumo) list.Add(YAKU_TUMO, 1);
    if (m_dora.nokori <= 0) {
        if (!m_tumo) {
            list.Add(YAKU_HOUTEI, 1);
        } else if (!afterKan) {
            list.Add(YAKU_HAITEI, 1);
        }
    }

    // 6-8: pinfu, all simples, three concealed triplets.
    const bool pinfu = d && IsPinfu(*d);
    if (pinfu) list.Add(YAKU_PINFU, 1);
    if ((menzen || !m_rule.kuitanNasi) && total >= 14 && simples == total) list.Add(YAKU_TANYAO, 1);
    {
        int concealed = 0;
        bool winInRun = false;
        for (int i = 0; i < melds; ++i) {
            const int s = d->mentsu[i][0];
            if (s == d->mentsu[i][1]) {
                ++concealed;
            } else if (m_winKind >= s && m_winKind <= s + 2) {
                winInRun = true;
            }
        }
        // A triplet completed by another player's tile is not concealed.
        if (d && !m_tumo && m_winKind != pair && !winInRun) {
            for (int i = 0; i < melds; ++i) {
                if (d->mentsu[i][0] == m_winKind && d->mentsu[i][1] == m_winKind) {
                    --concealed;
                    break;
                }
            }
        }
        if (concealed + ankans == 3) list.Add(YAKU_SANANKOU, 2);
    }

    // 9-12: sets of triplets and kans, little three dragons.
    if (d) {
        // n, n+10, n+20 for n 1-9; k, k+1, k+2 for k 1-27 (the gap kinds hold no triplet).
        constexpr uint64_t kCharacters = uint64_t{0x1FF} << 1;
        constexpr uint64_t kSuited = kCharacters | kCharacters << 10 | kCharacters << 20;
        if ((tripletOf & tripletOf >> 10 & tripletOf >> 20 & kCharacters) != 0)
            list.Add(YAKU_SANSYOKUDOUKOU, 2);
        if (m_rule.sanrenkou && (tripletOf & tripletOf >> 1 & tripletOf >> 2 & kSuited) != 0)
            list.Add(YAKU_SANRENKOU, 2);
    }
    if (kans == 3) list.Add(YAKU_SANKANTU, 2);
    if (d && IsDragonKind(pair)) {
        bool others = true;
        for (int k = MJ_HAKU; k <= MJ_TYUN; ++k)
            others = others && (k == pair || m_A[k] >= 3);
        if (others) list.Add(YAKU_SYOUSANGEN, 2);
    }

    // 13: identical runs of a closed hand.
    if (d && menzen) {
        const auto& m = d->mentsu;
        const auto same = [&m](int a, int b) {
            return m[a][0] == m[b][0] && m[a][1] == m[b][1] && m[a][2] == m[b][2];
        };
        bool ryanpeikou = false;
        if (melds == MJ_MENTSU_MAX) {
            bool allRuns = true;
            for (int i = 0; i < melds; ++i)
                allRuns = allRuns && m[i][0] != m[i][1];
            if (allRuns) {
                if (same(0, 1)) {
                    ryanpeikou = same(2, 3);
                } else if (same(0, 2)) {
                    ryanpeikou = same(1, 3);
                } else if (same(0, 3)) {
                    ryanpeikou = same(1, 2);
                }
            }
        }
        if (ryanpeikou) {
            list.Add(YAKU_RYANPEIKOU, 3);
        } else {
            bool iipeikou = false;
            for (int i = 0; i < melds && !iipeikou; ++i) {
                if (m[i][0] == m[i][1]) continue;
                for (int j = i + 1; j < melds && !iipeikou; ++j)
                    iipeikou = same(i, j);
            }
            if (iipeikou) list.Add(YAKU_IIPEIKOU, 1);
        }
    }

    // 14-15: runs across the suits and along one suit.
    if ((runOf & runOf >> 10 & runOf >> 20 & uint64_t{0x7F} << 1) != 0)
        list.Add(menzen ? YAKU_SANSYOKU : YAKU_SANSYOKU_KUI, menzen ? 2 : 1);
    for (int base : kSuitBase) {
        if (has(runOf, base) && has(runOf, base + 3) && has(runOf, base + 6)) {
            list.Add(menzen ? YAKU_ITTUU : YAKU_ITTUU_KUI, menzen ? 2 : 1);
            break;
        }
    }

    // 16: terminals and honours in every set.
    if (simples == 0 && yaochu > 13) {
        list.Add(YAKU_HONROUTOU, 2);
    } else if (d) {
        bool terminal = IsTerminalKind(pair), outside = IsYaochuKind(pair);
        for (int i = 0; i < setCount; ++i) {
            const SSet& s = sets[i];
            const bool hasTerminal = s.run ? (s.kind % 10 == 1 || s.kind % 10 == 7) : IsTerminalKind(s.kind);
            terminal = terminal && hasTerminal;
            outside = outside && (hasTerminal || (!s.run && IsHonourKind(s.kind)));
        }
        if (terminal) {
            list.Add(menzen ? YAKU_JUNTYAN : YAKU_JUNTYAN_KUI, menzen ? 3 : 2);
        } else if (outside) {
            list.Add(menzen ? YAKU_TYANTA : YAKU_TYANTA_KUI, menzen ? 2 : 1);
        }
    }

    // 17: one suit, with or without honours.
    for (int suit = 0; suit < 3; ++suit) {
        if (total < 14 || suitTiles[(suit + 1) % 3] != 0 || suitTiles[(suit + 2) % 3] != 0) continue;
        if (honours > 0) {
            list.Add(menzen ? YAKU_HONIISOU : YAKU_HONIISOU_KUI, menzen ? 3 : 2);
        } else {
            list.Add(menzen ? YAKU_TINIISOU : YAKU_TINIISOU_KUI, menzen ? 6 : 5);
        }
        break;
    }

    // 18: four triplets.
    if (d && triplets == 4) list.Add(YAKU_TOITOI, 2);

    // 19-23: value honours.
    const int seatWind = MJ_TON - 1 + m_cha->kaze;
    const int roundWind = MJ_TON - 1 + m_kyoku.bakaze;
    static constexpr int kWindYaku[4][2] = {{YAKU_TON, YAKU_DABUTON},
                                            {YAKU_NAN, YAKU_DABUNAN},
                                            {YAKU_SYA, YAKU_DABUSYA},
                                            {YAKU_PEI, YAKU_DABUPEI}};
    for (int w = MJ_TON; w <= MJ_PEI; ++w) {
        if (m_A[w] < 3) continue;
        const bool seat = w == seatWind, round = w == roundWind;
        if (seat && round) {
            list.Add(kWindYaku[w - MJ_TON][1], 2);
        } else if (seat || round) {
            list.Add(kWindYaku[w - MJ_TON][0], 1);
        }
    }
    if (m_A[MJ_HAKU] >= 3) list.Add(YAKU_HAKU, 1);
    if (m_A[MJ_HATU] >= 3) list.Add(YAKU_HATU, 1);
    if (m_A[MJ_TYUN] >= 3) list.Add(YAKU_TYUN, 1);

    // 24: seven pairs (only a hand that splits no other way).
    if (!d) {
        int pairs = 0, others = 0;
        for (int k = 1; k < MJ_KIND_COUNT; ++k) {
            if (m_H[k] == 2) {
                ++pairs;
            } else if (m_H[k] != 0) {
                ++others;
            }
        }
        if (pairs == 7 && others == 0) list.Add(YAKU_TIITOITU, 2);
    }

    if (list.count == 0 || (m_rule.ryanhanShibari && m_kyoku.honba > 4 && list.count < 2)) {
        Chonbo(YAKU_CHONBO_YAKUNASI, out);
        return false;
    }
    // Dora only count once the hand is known to be a valid win.
    const int dora = CountDora();
    if (dora > 0) list.Add(YAKU_DORA, dora);
    if (m_rule.akaDora) {
        const int aka = CountAka();
        if (aka > 0) list.Add(YAKU_AKA, aka);
    }

    int fu = 25;
    if (d && pinfu) {
        fu = m_tumo ? 20 : 30;
    } else if (d) {
        fu = (FuKeisan(*d) + 9) / 10 * 10;
        if (fu == 20) fu = 30;
    }
    out->cha = m_seat;
    out->furikomi = m_payer;
    out->fu = fu;
    out->han = list.han;
    TenKeisan(list.han, fu, out);
    return true;
}

void CMahjongCalculator::TenKeisan(int han, int fu, SAgariInf* out) const {
    const int who = IsOya() ? 1 : 0;
    int value = 0;
    if (han >= 13 && m_rule.kazoeYakuman) {
        out->mangan = MANGAN_KAZOE;
        value = kYakuman[who];
    } else if (han >= 11) {
        out->mangan = MANGAN_SANBAIMAN;
        value = kSanbaiman[who];
    } else if (han >= 8) {
        out->mangan = MANGAN_BAIMAN;
        value = kBaiman[who];
    } else if (han >= 6) {
        out->mangan = MANGAN_HANEMAN;
        value = kHaneman[who];
    } else {
        value = RoundUp100(fu * (who ? 24 : 16) * (1 << Clamp(han, 0, 5)));
        // Competition rules pay 7700 / 11600 as they are; elsewhere they are rounded up to mangan.
        const bool kiriage = m_rule.ruleKind != 1 && m_rule.ruleKind != 2;
        const int threshold = kiriage ? (who ? 11600 : 7700) : kMangan[who];
        if (value < threshold) {
            out->mangan = MANGAN_NONE;
        } else {
            out->mangan = MANGAN_MANGAN;
            value = kMangan[who];
        }
    }
    Pay(value, out);
}

void CMahjongCalculator::Pay(int value, SAgariInf* out) const {
    if (!m_tumo) {
        out->point = value;
        out->move[m_seat - 1] += value;
        out->move[m_payer - 1] -= value;
        return;
    }
    if (IsOya()) {
        const int share = RoundUp100(value / 3);
        out->point = share;
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
            out->move[s - 1] += s == m_seat ? 3 * share : -share;
        return;
    }
    const int oyaShare = RoundUp100(value / 2);
    const int koShare = RoundUp100(value / 4);
    out->point = oyaShare;
    out->pointKo = koShare;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s == m_seat) {
            out->move[s - 1] += oyaShare + 2 * koShare;
        } else {
            out->move[s - 1] -= s == m_oya ? oyaShare : koShare;
        }
    }
}

void CMahjongCalculator::Chonbo(int id, SAgariInf* out) const {
    *out = {};
    out->cha = m_seat;
    out->yaku[0][0] = id;
    out->furikomi = m_payer;
    if (!m_rule.chonboOyaKo || IsOya()) {
        out->point = -12000;
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
            out->move[s - 1] = s == m_seat ? -12000 : 4000;
        return;
    }
    out->point = -8000;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        out->move[s - 1] = s == m_seat ? -8000 : (s == m_oya ? 4000 : 2000);
}

bool CMahjongCalculator::KyuusyuCheck(SAgariInf* out) const {
    if (!m_rule.kyuusyuKyuuhai || !m_player->IsFirstTurn() || !m_tumo) return false;
    int kinds = 0;
    for (int k : kYaochu)
        kinds += m_H[k] > 0 ? 1 : 0;
    if (kinds < 9) return false;
    *out = {};
    out->cha = m_seat;
    out->yaku[0][0] = YAKU_KYUUSYUKYUUHAI;
    return true;
}
