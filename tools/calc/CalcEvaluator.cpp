#include "CalcEvaluator.h"

#include <algorithm>
#include <array>

#include "HandAnalysis.h"
#include "MahjongCalculator.h"
#include "Pai.h"
#include "PlayerCtrl.h"
#include "Rule.h"

namespace {

constexpr int kStartPoint = 25000;

// Hands out tiles for the discards the situation needs: kinds that are not waits (a discarded
// wait would make the hand furiten) and of which fewer than four are in use.
class CFillerPool {
public:
    CFillerPool(const int used[MJ_KIND_COUNT], const std::vector<int>& waits) {
        std::copy(used, used + MJ_KIND_COUNT, m_used.begin());
        for (int w : waits)
            m_blocked[static_cast<size_t>(MJ_PAI_KIND(w))] = true;
    }
    // 0 when the wall has nothing suitable left.
    int Take() {
        // Honours first: they never touch the suited patterns of the hand.
        static constexpr int kOrder[] = {31, 32, 33, 34, 35, 36, 37, 1,  9,  11, 19, 21, 29, 2,  8, 12,
                                         18, 22, 28, 3,  7,  13, 17, 23, 27, 4,  6,  14, 16, 24, 26};
        for (int kind : kOrder) {
            if (m_blocked[static_cast<size_t>(kind)] || m_used[static_cast<size_t>(kind)] >= 4) continue;
            ++m_used[static_cast<size_t>(kind)];
            return kind;
        }
        return 0;
    }

private:
    std::array<int, MJ_KIND_COUNT> m_used{};
    std::array<bool, MJ_KIND_COUNT> m_blocked{};
};

int Kamicha(int seat) {
    return (seat + 2) % 4 + 1;
}  // the player on the left
int Toimen(int seat) {
    return (seat + 1) % 4 + 1;
}  // the player opposite

// The called tile of a meld (a plain tile when the meld has a choice) and the hand's share.
void SplitMeld(const SCalcMeld& meld, int* called, std::vector<int>* hand) {
    std::vector<int> tiles = meld.tiles;
    auto plain = std::find_if(tiles.begin(), tiles.end(), [](int c) { return !MJ_IsAka(c); });
    if (plain == tiles.end()) plain = tiles.begin();
    *called = *plain;
    tiles.erase(plain);
    *hand = tiles;
    std::sort(hand->begin(), hand->end(), [](int a, int b) { return MJ_PAI_KIND(a) < MJ_PAI_KIND(b); });
}

struct SPlay {
    CPlayerCtrl player;
    int seat = 0;
    std::string problem;

    bool Check(bool ok, const char* what) {
        if (!ok && problem.empty()) problem = what;
        return ok;
    }
};

}  // namespace

std::vector<int> CCalcEvaluator::Waits(const SCalcRequest& r) {
    int table[MJ_KIND_COUNT] = {};
    int all[MJ_KIND_COUNT] = {};
    for (int c : r.closed) {
        ++table[MJ_PAI_KIND(c)];
        ++all[MJ_PAI_KIND(c)];
    }
    for (const SCalcMeld& m : r.melds) {
        for (int c : m.tiles)
            ++all[MJ_PAI_KIND(c)];
    }
    int mati[MJ_MATI_MAX];
    const int n = MJ_GetMati(table, static_cast<int>(r.closed.size()), all, mati);
    return std::vector<int>(mati, mati + n);
}

bool CCalcEvaluator::Score(const SCalcRequest& r, SAgariInf* out, std::string* error) {
    *out = SAgariInf{};
    SRule rule;
    SetPredefinedRule(&rule, r.rule, 0);
    if (r.aka) rule.akaDora = 1;

    // Every tile the request names is in use; fillers come from the rest.
    int used[MJ_KIND_COUNT] = {};
    for (int c : r.closed)
        ++used[MJ_PAI_KIND(c)];
    ++used[MJ_PAI_KIND(r.win)];
    for (const SCalcMeld& m : r.melds) {
        for (int c : m.tiles)
            ++used[MJ_PAI_KIND(c)];
    }
    for (int c : r.dora)
        ++used[MJ_PAI_KIND(c)];
    for (int c : r.ura)
        ++used[MJ_PAI_KIND(c)];
    SCalcRequest waitsOf = r;
    CFillerPool fillers(used, Waits(waitsOf));

    // The player sits at his wind's seat with the dealer at seat 1.
    SPlay play;
    play.seat = r.seatWind;
    const int me = play.seat;

    // The kan that yields the winning replacement draw is played last.
    std::vector<SCalcMeld> melds = r.melds;
    if (r.rinshan) {
        auto kan = std::find_if(melds.rbegin(), melds.rend(),
                                [](const SCalcMeld& m) { return m.type >= FUURO_ANKAN; });
        std::rotate(kan.base() - 1, kan.base(), melds.end());
    }

    // Deal: the final concealed tiles, each call's share from the hand, and one tile per chi or
    // pon (also a pon that later becomes an added kan) to discard after the call.
    std::vector<int> deal = r.closed;
    std::vector<int> callDiscards;
    for (const SCalcMeld& m : melds) {
        int called = 0;
        std::vector<int> hand;
        SplitMeld(m, &called, &hand);
        if (m.type == FUURO_ANKAN) {
            hand.assign(m.tiles.begin(), m.tiles.end() - 1);  // the fourth comes by a draw
        }
        deal.insert(deal.end(), hand.begin(), hand.end());
        if (m.type == FUURO_CHIE || m.type == FUURO_PON || m.type == FUURO_KAKAN) {
            const int filler = fillers.Take();
            deal.push_back(filler);
            callDiscards.push_back(filler);
        }
    }
    if (deal.size() != MJ_TEHAI_MAX || std::count(callDiscards.begin(), callDiscards.end(), 0) > 0) {
        *error = "the situation cannot be dealt";
        return false;
    }
    std::array<int, MJ_TEHAI_MAX> tehai{};
    std::copy(deal.begin(), deal.end(), tehai.begin());

    CPlayerCtrl& p = play.player;
    play.Check(p.GameStart(rule, me, me, kStartPoint), "cannot seat the player");
    play.Check(p.KyokuStart(tehai.data(), 1, kStartPoint), "cannot deal the hand");

    auto drawAndDiscard = [&]() {
        const int filler = fillers.Take();
        return play.Check(filler != 0, "not enough tiles left for the situation") &&
               play.Check(p.Tumo(me, filler), "cannot draw") &&
               play.Check(p.SuteHai(me, SSuteInf{filler, 0, 0}), "cannot discard");
    };
    // Without --first-turn the player has had a turn before the win.
    if (!r.firstTurn && !r.doubleRiichi && melds.empty()) drawAndDiscard();

    size_t callDiscard = 0;
    for (size_t i = 0; i < melds.size() && play.problem.empty(); ++i) {
        const SCalcMeld& m = melds[i];
        const bool last = i + 1 == melds.size();
        int called = 0;
        std::vector<int> hand;
        SplitMeld(m, &called, &hand);
        SFuuro f{};
        if (m.type == FUURO_CHIE) {
            f = SFuuro{FUURO_CHIE, Kamicha(me), 3, called, {called, hand[0], hand[1]}};
            play.Check(p.SuteHai(f.from, SSuteInf{called, 1, 0}), "cannot discard the called tile");
            play.Check(p.CmdNaki(me, f), "the chi cannot be made");
            play.Check(p.SuteHai(me, SSuteInf{callDiscards[callDiscard++], 1, 0}),
                       "cannot discard after the chi");
        } else if (m.type == FUURO_PON || m.type == FUURO_KAKAN) {
            f = SFuuro{FUURO_PON, Toimen(me), 2, called, {hand[0], called, hand[1]}};
            if (m.type == FUURO_KAKAN) {
                f.hai[0] = m.tiles[0];
                f.hai[2] = m.tiles[1];
                f.tile = f.hai[1] = m.tiles[2];
            }
            play.Check(p.SuteHai(f.from, SSuteInf{f.tile, 1, 0}), "cannot discard the called tile");
            play.Check(p.CmdNaki(me, f), "the pon cannot be made");
            play.Check(p.SuteHai(me, SSuteInf{callDiscards[callDiscard++], 1, 0}),
                       "cannot discard after the pon");
            if (m.type == FUURO_KAKAN) {
                const int added = m.tiles[3];
                play.Check(p.Tumo(me, added), "cannot draw the fourth tile");
                play.Check(p.CmdNaki(me, SFuuro{FUURO_KAKAN, me, 0, added, {0, 0, 0}}),
                           "the added kan cannot be made");
            }
        } else if (m.type == FUURO_MINKAN) {
            f = SFuuro{FUURO_MINKAN, Toimen(me), 2, called, {hand[0], hand[1], hand[2]}};
            play.Check(p.SuteHai(f.from, SSuteInf{called, 1, 0}), "cannot discard the called tile");
            play.Check(p.CmdNaki(me, f), "the open kan cannot be made");
        } else if (m.type == FUURO_ANKAN) {
            play.Check(p.Tumo(me, m.tiles[3]), "cannot draw the fourth tile");
            play.Check(
                p.CmdNaki(me, SFuuro{FUURO_ANKAN, me, 0, m.tiles[3], {m.tiles[0], m.tiles[1], m.tiles[2]}}),
                "the concealed kan cannot be made");
        }
        if (m.type >= FUURO_ANKAN) {
            // The replacement draw: the winning tile itself for a win on the kan's draw.
            if (last && r.rinshan) break;
            drawAndDiscard();
        }
    }

    if (play.problem.empty() && (r.riichi || r.doubleRiichi)) {
        const int filler = fillers.Take();
        play.Check(filler != 0, "not enough tiles left for the situation");
        play.Check(p.Tumo(me, filler), "cannot draw");
        play.Check(p.SuteHaiRiiti(me, SSuteInf{filler, 0, 1}, false), "riichi cannot be declared");
        play.Check(p.IsTenpai(), "riichi needs a ready hand: the concealed tiles wait on nothing");
        p.RiitiOK();
        if (!r.ippatsu && !r.rinshan) drawAndDiscard();
    }
    if (!play.problem.empty()) {
        *error = play.problem;
        return false;
    }

    SLastAction last{};
    if (r.tsumo) {
        if (!play.Check(p.Tumo(me, r.win), "cannot draw the winning tile")) {
            *error = play.problem;
            return false;
        }
        last = SLastAction{me, LAST_TUMO, r.win};
    } else {
        last = SLastAction{Toimen(me), r.chankan ? LAST_KAN : LAST_SUTE, r.win};
    }

    SKyokuInf kyoku{};
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        kyoku.entry[s - 1] = s;
        kyoku.point[s - 1] = kStartPoint;
    }
    kyoku.kitya = 1;
    kyoku.oya = 1;
    kyoku.bakaze = r.roundWind;
    kyoku.kyoku = 1;
    kyoku.honba = r.honba;
    kyoku.tumoBan = static_cast<int16_t>(r.tsumo ? me : last.seat);
    SDoraInf dora{};
    dora.nokori = r.haitei ? 0 : 40;
    dora.doraCount = static_cast<int>(r.dora.size());
    std::copy(r.dora.begin(), r.dora.end(), dora.dora);
    std::copy(r.ura.begin(), r.ura.end(), dora.ura);

    CMahjongCalculator calculator;
    calculator.SetContext(p, rule, kyoku, dora, last);
    calculator.Keisan(out);
    return true;
}
