#include "CalcEvaluator.h"

#include <algorithm>
#include <array>
#include <memory>

#include "HandAnalysis.h"
#include "MahjongCalculator.h"
#include "Pai.h"
#include "PaiNotation.h"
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

// An added kan is a pon of three tiles (two from the hand, one called) and a fourth drawn later.
void SplitAddedKan(const SCalcMeld& meld, int* called, std::vector<int>* hand, int* added) {
    *called = meld.tiles[2];
    *hand = {meld.tiles[0], meld.tiles[1]};
    *added = meld.tiles[3];
}

bool IsKan(int type) {
    return type == FUURO_ANKAN || type == FUURO_MINKAN || type == FUURO_KAKAN;
}

// The order in which the melds are made, as a game would: with riichi only concealed kans
// exist; those declared after the riichi must keep its wait, and with --ippatsu none may come
// after it (any call ends ippatsu). The kan whose replacement draw wins is made last.
struct SPlan {
    std::vector<size_t> before;  // indices into the request's melds, made before any riichi
    std::vector<size_t> after;   // concealed kans declared after the riichi
};

SPlan MakePlan(const SCalcRequest& r) {
    SPlan plan;
    const bool riichi = r.riichi || r.doubleRiichi;
    for (size_t i = 0; i < r.melds.size(); ++i) {
        const bool afterRiichi = riichi && !r.ippatsu && r.melds[i].type == FUURO_ANKAN;
        (afterRiichi ? plan.after : plan.before).push_back(i);
    }
    if (!riichi && r.rinshan) {
        auto kan = std::find_if(plan.before.rbegin(), plan.before.rend(),
                                [&](size_t i) { return IsKan(r.melds[i].type); });
        if (kan != plan.before.rend()) std::rotate(kan.base() - 1, kan.base(), plan.before.end());
    }
    return plan;
}

// One playing of the situation into a fresh player control.
class CSituationPlay {
public:
    CSituationPlay(const SCalcRequest& r, const SRule& rule, const int used[MJ_KIND_COUNT],
                   const std::vector<int>& waits)
        : m_r(r), m_rule(rule), m_fillers(used, waits), m_me(r.seatWind) {}

    // Plays everything before the winning tile; false with Problem() set, and with
    // RefusedKan() naming a concealed kan the player could not declare after the riichi.
    bool Play(const SPlan& plan);
    // The winning tile arrives: drawn, discarded by another player, or added to his pon.
    bool Win(SLastAction* last);

    CPlayerCtrl& Player() { return m_player; }
    const std::string& Problem() const { return m_problem; }
    int RefusedKan() const { return m_refusedKan; }

private:
    bool Check(bool ok, const char* what) {
        if (!ok && m_problem.empty()) m_problem = what;
        return ok;
    }
    bool DrawAndDiscard();
    bool Deal();
    bool MakeMeld(size_t index, bool winsOnReplacement);
    bool DeclareKanAfterRiichi(size_t index, bool winsOnReplacement);

    const SCalcRequest& m_r;
    const SRule& m_rule;
    CFillerPool m_fillers;
    CPlayerCtrl m_player;
    const int m_me;
    std::vector<int> m_callDiscards;  // by meld index: the tile discarded after a chi or pon
    std::string m_problem;
    int m_refusedKan = -1;
};

bool CSituationPlay::DrawAndDiscard() {
    const int filler = m_fillers.Take();
    return Check(filler != 0, "not enough tiles left for the situation") &&
           Check(m_player.Tumo(m_me, filler), "cannot draw") &&
           Check(m_player.SuteHai(m_me, SSuteInf{filler, 0, 0}), "cannot discard");
}

// The final concealed tiles, each meld's share from the hand (a concealed or added kan's fourth
// tile comes by a draw later), and one tile per chi or pon to discard after the call.
bool CSituationPlay::Deal() {
    std::vector<int> deal = m_r.closed;
    m_callDiscards.assign(m_r.melds.size(), 0);
    for (size_t i = 0; i < m_r.melds.size(); ++i) {
        const SCalcMeld& m = m_r.melds[i];
        int called = 0;
        int added = 0;
        std::vector<int> hand;
        if (m.type == FUURO_KAKAN) {
            SplitAddedKan(m, &called, &hand, &added);
        } else if (m.type == FUURO_ANKAN) {
            hand.assign(m.tiles.begin(), m.tiles.end() - 1);
        } else {
            SplitMeld(m, &called, &hand);
        }
        deal.insert(deal.end(), hand.begin(), hand.end());
        if (m.type == FUURO_CHIE || m.type == FUURO_PON || m.type == FUURO_KAKAN) {
            m_callDiscards[i] = m_fillers.Take();
            if (!Check(m_callDiscards[i] != 0, "not enough tiles left for the situation")) return false;
            deal.push_back(m_callDiscards[i]);
        }
    }
    if (!Check(deal.size() == MJ_TEHAI_MAX, "the situation cannot be dealt")) return false;
    std::array<int, MJ_TEHAI_MAX> tehai{};
    std::copy(deal.begin(), deal.end(), tehai.begin());
    // The player sits at his wind's seat with the dealer at seat 1.
    return Check(m_player.GameStart(m_rule, m_me, m_me, kStartPoint), "cannot seat the player") &&
           Check(m_player.KyokuStart(tehai.data(), 1, kStartPoint), "cannot deal the hand");
}

// Makes meld index as a game would, up to and including the kan's replacement draw; with
// winsOnReplacement that draw is the winning tile, which Win() brings.
bool CSituationPlay::MakeMeld(size_t index, bool winsOnReplacement) {
    const SCalcMeld& m = m_r.melds[index];
    CPlayerCtrl& p = m_player;
    int called = 0;
    int added = 0;
    std::vector<int> hand;
    if (m.type == FUURO_CHIE) {
        SplitMeld(m, &called, &hand);
        const SFuuro f{FUURO_CHIE, Kamicha(m_me), 3, called, {called, hand[0], hand[1]}};
        return Check(p.SuteHai(f.from, SSuteInf{called, 1, 0}), "cannot discard the called tile") &&
               Check(p.CmdNaki(m_me, f), "the chi cannot be made") &&
               Check(p.SuteHai(m_me, SSuteInf{m_callDiscards[index], 1, 0}), "cannot discard after the chi");
    }
    if (m.type == FUURO_PON || m.type == FUURO_KAKAN) {
        if (m.type == FUURO_KAKAN) {
            SplitAddedKan(m, &called, &hand, &added);
        } else {
            SplitMeld(m, &called, &hand);
        }
        const SFuuro f{FUURO_PON, Toimen(m_me), 2, called, {hand[0], called, hand[1]}};
        if (!Check(p.SuteHai(f.from, SSuteInf{called, 1, 0}), "cannot discard the called tile") ||
            !Check(p.CmdNaki(m_me, f), "the pon cannot be made") ||
            !Check(p.SuteHai(m_me, SSuteInf{m_callDiscards[index], 1, 0}), "cannot discard after the pon")) {
            return false;
        }
        if (m.type == FUURO_PON) return true;
        // A later turn draws the fourth tile and adds it to the pon.
        if (!Check(p.Tumo(m_me, added), "cannot draw the fourth tile") ||
            !Check(p.CmdNaki(m_me, SFuuro{FUURO_KAKAN, m_me, 0, added, {0, 0, 0}}),
                   "the added kan cannot be made")) {
            return false;
        }
    } else if (m.type == FUURO_MINKAN) {
        SplitMeld(m, &called, &hand);
        const SFuuro f{FUURO_MINKAN, Toimen(m_me), 2, called, {hand[0], hand[1], hand[2]}};
        if (!Check(p.SuteHai(f.from, SSuteInf{called, 1, 0}), "cannot discard the called tile") ||
            !Check(p.CmdNaki(m_me, f), "the open kan cannot be made")) {
            return false;
        }
    } else if (m.type == FUURO_ANKAN) {
        if (!Check(p.Tumo(m_me, m.tiles[3]), "cannot draw the fourth tile") ||
            !Check(p.CmdNaki(m_me,
                             SFuuro{FUURO_ANKAN, m_me, 0, m.tiles[3], {m.tiles[0], m.tiles[1], m.tiles[2]}}),
                   "the concealed kan cannot be made")) {
            return false;
        }
    }
    return winsOnReplacement || DrawAndDiscard();
}

// In riichi the player control allows only a concealed kan of the drawn tile that keeps the
// wait; a refusal is reported, not played around.
bool CSituationPlay::DeclareKanAfterRiichi(size_t index, bool winsOnReplacement) {
    const SCalcMeld& m = m_r.melds[index];
    if (!Check(m_player.Tumo(m_me, m.tiles[3]), "cannot draw the fourth tile")) return false;
    if (!m_player.CmdNaki(m_me,
                          SFuuro{FUURO_ANKAN, m_me, 0, m.tiles[3], {m.tiles[0], m.tiles[1], m.tiles[2]}})) {
        m_refusedKan = static_cast<int>(index);
        return Check(false, "the concealed kan cannot be declared after the riichi");
    }
    return winsOnReplacement || DrawAndDiscard();
}

bool CSituationPlay::Play(const SPlan& plan) {
    if (!Deal()) return false;
    CPlayerCtrl& p = m_player;
    const bool riichi = m_r.riichi || m_r.doubleRiichi;
    // The player has had a turn before, unless the win or the double riichi is on his first
    // turn, or a call comes first (which ends everybody's first turn anyway).
    if (!m_r.firstTurn && !m_r.doubleRiichi && plan.before.empty() && !DrawAndDiscard()) return false;
    for (size_t i = 0; i < plan.before.size(); ++i) {
        const bool last = i + 1 == plan.before.size();
        if (!MakeMeld(plan.before[i], last && m_r.rinshan && !riichi)) return false;
    }
    if (!riichi) return true;

    const int filler = m_fillers.Take();
    if (!Check(filler != 0, "not enough tiles left for the situation") ||
        !Check(p.Tumo(m_me, filler), "cannot draw") ||
        !Check(p.SuteHaiRiiti(m_me, SSuteInf{filler, 0, 1}, false), "riichi cannot be declared") ||
        !Check(p.IsTenpai(), "riichi needs a ready hand: the concealed tiles wait on nothing")) {
        return false;
    }
    p.RiitiOK();
    if (!Check(p.GetRiiti() == (m_r.doubleRiichi ? RIITI_DABURII : RIITI_RIITI),
               "double riichi needs the riichi on the first discard")) {
        return false;
    }
    for (size_t i = 0; i < plan.after.size(); ++i) {
        const bool last = i + 1 == plan.after.size();
        if (!DeclareKanAfterRiichi(plan.after[i], last && m_r.rinshan)) return false;
    }
    // Without --ippatsu the go-around after the riichi passes before the win.
    if (!m_r.ippatsu && p.IsIppatu() && !DrawAndDiscard()) return false;
    return Check(!m_r.ippatsu || p.IsIppatu(), "ippatsu cannot be kept to the win");
}

bool CSituationPlay::Win(SLastAction* last) {
    CPlayerCtrl& p = m_player;
    const int tile = m_r.win;
    if (m_r.tsumo) {
        *last = SLastAction{m_me, LAST_TUMO, tile};
        return Check(p.Tumo(m_me, tile), "cannot draw the winning tile");
    }
    if (m_r.chankan) {
        // The player opposite adds the tile to his pon; robbing it is a ron on the kan.
        const int from = Toimen(m_me);
        *last = SLastAction{from, LAST_KAN, tile};
        return Check(p.CmdNaki(from, SFuuro{FUURO_KAKAN, from, 0, tile, {0, 0, 0}}),
                     "the robbed kan cannot be made");
    }
    // On the first turn only a player before him in the first go-around can have discarded.
    const int from = m_r.firstTurn ? Kamicha(m_me) : Toimen(m_me);
    *last = SLastAction{from, LAST_SUTE, tile};
    return Check(p.SuteHai(from, SSuteInf{tile, 1, 0}), "cannot discard the winning tile");
}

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
    const std::vector<int> waits = Waits(r);

    // A concealed kan the player may not declare after the riichi (it would change the wait) is
    // made before it instead, which only a plain riichi allows, and only when another kan is
    // left to give the replacement draw --rinshan wins on.
    SPlan plan = MakePlan(r);
    std::unique_ptr<CSituationPlay> play;
    for (;;) {
        play = std::make_unique<CSituationPlay>(r, rule, used, waits);
        if (play->Play(plan)) break;
        const int refused = play->RefusedKan();
        if (refused < 0) {
            *error = play->Problem();
            return false;
        }
        const std::string why = "--ankan " +
                                MJ_ToMpsz(r.melds[static_cast<size_t>(refused)].tiles.data(), 4) +
                                " changes the wait, so it cannot be declared after the riichi";
        if (r.doubleRiichi) {
            *error =
                "--double-riichi: " + why + ", and a kan before the first discard rules out double riichi";
            return false;
        }
        plan.after.erase(std::find(plan.after.begin(), plan.after.end(), static_cast<size_t>(refused)));
        plan.before.push_back(static_cast<size_t>(refused));
        if (r.rinshan && plan.after.empty()) {
            *error =
                "--rinshan --riichi: the winning replacement draw needs a kan declared after the riichi; " +
                why;
            return false;
        }
    }

    SLastAction last{};
    if (!play->Win(&last)) {
        *error = play->Problem();
        return false;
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
    kyoku.tumoBan = static_cast<int16_t>(r.tsumo ? r.seatWind : last.seat);
    SDoraInf dora{};
    dora.nokori = r.haitei ? 0 : 40;
    dora.doraCount = static_cast<int>(r.dora.size());
    std::copy(r.dora.begin(), r.dora.end(), dora.dora);
    std::copy(r.ura.begin(), r.ura.end(), dora.ura);

    CMahjongCalculator calculator;
    calculator.SetContext(play->Player(), rule, kyoku, dora, last);
    calculator.Keisan(out);
    return true;
}
