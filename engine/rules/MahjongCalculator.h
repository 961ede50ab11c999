#pragma once

#include <cstdint>

#include "HandAnalysis.h"
#include "MahjongRecords.h"
#include "Pai.h"
#include "Rule.h"

class CPlayerCtrl;

// Who acted last at the table and how, as the game client tracks it. A win declared now is
// self-drawn after a draw (kind 0) and by ron after anything else: robbing the kan after a kan
// (kind 3), an ordinary ron after a discard (kind 7). For a ron, seat is the player who pays and
// tile the winning tile.
enum ELastAction { LAST_TUMO = 0, LAST_CHIE = 1, LAST_PON = 2, LAST_KAN = 3, LAST_SUTE = 7 };
struct SLastAction {
    int32_t seat;
    int32_t kind;  // ELastAction
    int32_t tile;
};

// Fault codes of the scorer's diagnostic lines.
enum ECalcFault {
    CALC_FAULT_NO_CONTEXT = 1,   // a missing record, or no player given to SetContext
    CALC_FAULT_BAD_CONTEXT = 2,  // a seat of the context outside 1-4 (winner, dealer, ron payer)
    CALC_FAULT_EXCEPTION = 3,    // something inside raised
};

// Scores a declared win of one player into an SAgariInf: the yaku and their han, the fu, the
// limit class and who pays how much (before counters and riichi sticks, which the server adds).
// Also yields the two chombo results (53 no yaku or an incomplete hand, 54 furiten ron) and the
// nine-terminals declaration (71).
//
// One calculator belongs to each game client; it holds nothing between calls but the context
// given to SetContext before each computation and its two counting tables. Nothing here
// allocates: the computer player scores many candidate wins per decision.
class CMahjongCalculator {
public:
    CMahjongCalculator() = default;
    CMahjongCalculator(const CMahjongCalculator&) = delete;
    CMahjongCalculator& operator=(const CMahjongCalculator&) = delete;

    // The situation of the next computation. The player control is referenced and must stay
    // alive until then; the records are copied.
    void SetContext(const CPlayerCtrl& player, const SRule& rule, const SKyokuInf& kyoku,
                    const SDoraInf& dora, const SLastAction& last);

    // Scores the win into *out (cleared first): a furiten ron is chombo 54, a hand without a
    // valid win chombo 53, nine terminals on the first draw result 71. Answers 1 when the
    // result's first yaku id is above 0, which every computed result has; 0 without a usable
    // context.
    int Keisan(SAgariInf* out);
    // The best win the hand makes over all its decompositions, or nine terminals; answers 1
    // when *out holds one, 0 (and *out cleared) otherwise. Faults are reported to the debug
    // output and answer 0.
    int YakuKeisan(SAgariInf* out);
    // 1 when candidate is the better result: a candidate with a yaku beats a best without one;
    // otherwise the larger headline payment wins, then more han, then more fu, and on a full tie
    // the best stays. A fault (a missing record) is reported and answers 1.
    int CompareAgari(const SAgariInf* candidate, const SAgariInf* best) const;

private:
    // A set of the winning hand: a meld of the decomposition or a called meld.
    struct SSet {
        int kind;  // the triplet's kind, or the first kind of the run
        bool run;
        int type;  // 0 for a concealed set of the decomposition, else the meld's EFuuroType
    };

    int Prepare();
    bool KnownComplete(bool* complete) const;
    int Driver(SAgariInf* out);
    bool YakumanKeisan(const SMentsu* d, SAgariInf* out) const;
    bool NormalKeisan(const SMentsu* d, SAgariInf* out) const;
    bool KyuusyuCheck(SAgariInf* out) const;
    void Chonbo(int id, SAgariInf* out) const;
    void TenKeisan(int han, int fu, SAgariInf* out) const;
    void Pay(int value, SAgariInf* out) const;

    int CollectSets(const SMentsu* d, SSet sets[MJ_FUURO_MAX + MJ_MENTSU_MAX]) const;
    bool IsPinfu(const SMentsu& d) const;
    int FuKeisan(const SMentsu& d) const;
    int CountDora() const;
    int CountAka() const;
    bool IsOya() const { return m_seat == m_oya; }

    // Context.
    const CPlayerCtrl* m_player = nullptr;
    SRule m_rule{};
    SKyokuInf m_kyoku{};
    SDoraInf m_dora{};
    SLastAction m_last{};

    // Working state of one computation, derived from the context by Prepare.
    const SCha* m_cha = nullptr;
    int m_seat = 0;
    int m_oya = 0;
    int m_payer = 0;  // who pays a ron; 0 for a self-drawn win
    bool m_tumo = false;
    int m_winCode = 0;
    int m_winKind = 0;
    int m_count = 0;  // concealed tiles before the winning tile
    int m_fuuroCount = 0;
    int m_matiCount = 0;
    bool m_complete = false;   // IsAgariHai holds for H
    int m_H[MJ_KIND_COUNT]{};  // the complete concealed hand
    int m_A[MJ_KIND_COUNT]{};  // H plus every melded tile
    // H is well formed (counters 0-4, the tile total of its melds and pair): the decomposition
    // list then decides the standard form by itself.
    bool m_wellFormed = false;
    int m_simplesH = 0;  // simple tiles in H
    // Tile counts of A by class, which every test of a complete hand reads; worked out once per
    // computation, when first asked for.
    struct STotals {
        int total = 0;
        int simples = 0;
        int terminals = 0;
        int honours = 0;
        int greens = 0;
        int suit[3] = {};
    };
    const STotals& Totals() const;
    mutable STotals m_totals;
    mutable bool m_totalsKnown = false;
};
