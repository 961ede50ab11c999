/*
 * Runs one mahjong table. Each elementary step (deal, draw, discard, call, riichi, announcement)
 * is applied to all four player controls, and a step the acting seat's own control can refuse goes
 * to that control first. The round record m_kyoku holds the dealer, counters, points and the
 * current seat tumoBan, and every step reads or moves that seat. The expected order of calls is
 * GameStart, then for each hand NextKyoku, SetSai and the wall, KyokuStart, the play steps,
 * KyokuEnd and IsGameOver, and finally GameEnd. The Can* queries only inspect state, and KyokuEnd
 * settles the hand from the result each player keeps as its own.
 */
#include "BaCtrl.h"

#include <algorithm>

#include "MahjongReport.h"
#include "Pai.h"
#include "Yaku.h"

namespace {

// Seats run from 1 to MJ_SEAT_COUNT; 0 and anything else mean no seat, which is how tumoBan reads
// before the first draw of a hand.
bool IsSeat(int seat) {
    return seat >= 1 && seat <= MJ_SEAT_COUNT;
}

// Wraps the last seat back to 1: with four seats, 4 % 4 + 1 = 1 and 2 % 4 + 1 = 3.
int NextSeat(int seat) {
    return seat % MJ_SEAT_COUNT + 1;
}

// Relies on the abortive-draw ids forming one contiguous range from nine terminals to four riichi;
// any id placed inside that range is treated as abortive too.
bool IsAbortive(int id) {
    return id >= YAKU_KYUUSYUKYUUHAI && id <= YAKU_SUUNINRIITI;
}

bool IsChonbo(int id) {
    return id == YAKU_CHONBO_YAKUNASI || id == YAKU_CHONBO_FURITEN;
}

// A settled win: neither nothing, a chombo nor an abortive-draw declaration.
bool IsWinResult(const SAgariInf& agari) {
    return CMahjongReport::IsWin(agari) && !IsAbortive(agari.yaku[0][0]);
}

// a / b rounded toward minus infinity (b > 0).
int FloorDiv(long long a, long long b) {
    // Integer division truncates toward zero, so a negative inexact quotient is one too high: -250
    // / 100 gives -2, corrected here to -3.
    long long q = a / b;
    if (a % b != 0 && a < 0) --q;
    return static_cast<int>(q);
}

// sum / parts, rounded down to a multiple of 100.
int FloorShare(long long sum, int parts) {
    // Example: 2500 over 2 parts divides by 200 to give 12, times 100 is 1200, and the remaining
    // 100 is dropped; -2500 over 2 floors to -13 and gives -1300.
    return FloorDiv(sum, 100LL * parts) * 100;
}

// Whether {a, b} and {c, d} hold the same two codes.
bool SamePair(int a, int b, int c, int d) {
    // Order-insensitive, so a call listing its two hand tiles in either order matches a candidate
    // pair.
    return (a == c && b == d) || (a == d && b == c);
}

// The concealed codes of a kind a player holds, the drawn tile last; answers how many.
int HeldCodes(const CPlayerCtrl& p, int kind, int out[5]) {
    // Masking with 127 keeps only the kind, so codes that differ above the low seven bits group
    // together while the full codes are kept in out; at most five are gathered, the size of out.
    int n = 0;
    const SCha& cha = p.Cha();
    for (int i = 0; i < cha.tehaiCount && i < MJ_TEHAI_MAX && n < 5; ++i) {
        if (cha.tehai[i] != 0 && (cha.tehai[i] & 127) == kind) out[n++] = cha.tehai[i];
    }
    // The drawn tile lives outside tehai, so it is checked on its own and appended last.
    if (cha.tumo != 0 && (cha.tumo & 127) == kind && n < 5) out[n++] = cha.tumo;
    return n;
}

// Whether the codes given and the codes held are the same collection.
bool SameCodes(const int* given, int n, const int* held, int m) {
    // Multiset comparison: each given code consumes one unmatched held code, so repeated codes
    // must match in number; given {a, a, b} against held {a, b, b} fails.
    if (n != m) return false;
    bool used[5] = {};
    for (int i = 0; i < n; ++i) {
        int j = 0;
        while (j < m && (used[j] || held[j] != given[i]))
            ++j;
        if (j == m) return false;
        used[j] = true;
    }
    return true;
}

// A valid tile code: a valid kind, the red mark only on a five.
bool IsTileCode(int code) {
    if (code <= 0 || code > 255) return false;
    const int kind = code & 127;
    if (!MJ_IsValidKind(kind)) return false;
    return (code & MJ_PAI_AKA) == 0 || kind == 5 || kind == 15 || kind == 25;
}

}  // namespace

CBaCtrl::CBaCtrl() = default;
CBaCtrl::~CBaCtrl() = default;

// ---- game and hand ---------------------------------------------------------------------------

void CBaCtrl::GameStart(const SRule& rule, const int entry[MJ_SEAT_COUNT]) {
    // Resets the whole round record, so kyoutaku, honba and the hand number stay zero until
    // NextKyoku fills them.
    m_rule = rule;
    m_kyoku = SKyokuInf{};
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        m_kyoku.entry[s] = entry[s];
        m_kyoku.point[s] = rule.startPoint;
    }
    // The starting seat; the first NextKyoku copies it into oya, and the round wind advances each
    // time the deal comes back to it.
    m_kyoku.kitya = 1;
    m_haiset.Init(rule.akaDora != 0);
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        m_players[s - 1].GameStart(m_rule, s, entry[s - 1], rule.startPoint);
    // Makes the next NextKyoku start East 1 with no counters instead of advancing from a previous
    // result.
    m_firstKyoku = true;
    m_suufuuCount = 0;
    m_suufuuKaze = 0;
    m_suufuuStarted = false;
    m_riitiPending = 0;
    m_resultKind = RESULT_NONE;
    m_resultCount = 0;
    m_results = {};
    m_oyaNagare = false;
    for (int& r : m_rank)
        r = 0;
}

void CBaCtrl::NextKyoku() {
    SKyokuInf& k = m_kyoku;
    if (m_firstKyoku) {
        k.oya = k.kitya;
        k.bakaze = 1;
        k.kyoku = 1;
        k.honba = 0;
        m_firstKyoku = false;
    } else if (m_oyaNagare) {
        k.oya = NextSeat(k.oya);
        if (k.oya == k.kitya) {
            k.kyoku = 1;
            k.bakaze = k.bakaze % 4 + 1;
        } else {
            ++k.kyoku;
        }
        // Counters survive a passed deal only after an exhaustive draw; after a win they are
        // cleared.
        k.honba = m_resultKind == RESULT_RYUUKYOKU ? k.honba + 1 : 0;
    } else if (m_resultKind != RESULT_CHONBO) {
        ++k.honba;
    }
}

void CBaCtrl::SetSai(int first, int second) {
    // The dice are only stored in the round record; nothing in this class reads them.
    m_kyoku.sai[0] = static_cast<int8_t>(first);
    m_kyoku.sai[1] = static_cast<int8_t>(second);
}

void CBaCtrl::KyokuStart() {
    // Must follow NextKyoku so the deal uses the new dealer; resetting tumoBan to 0 makes the
    // first Tumo go to the dealer.
    m_haiset.Haipai(m_kyoku.oya);
    m_kyoku.tumoBan = 0;
    m_suufuuCount = 0;
    m_suufuuKaze = 0;
    m_suufuuStarted = false;
    m_riitiPending = 0;
    m_resultKind = RESULT_NONE;
    m_resultCount = 0;
    m_results = {};
    m_oyaNagare = false;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        m_players[s - 1].KyokuStart(m_haiset.GetHaipai(s), m_kyoku.oya, m_kyoku.point[s - 1]);
}

// ---- play ------------------------------------------------------------------------------------

int CBaCtrl::Tumo(bool afterKan) {
    int seat = m_kyoku.tumoBan;
    int tile;
    // A replacement draw keeps the turn, so tumoBan does not move; with no current seat, afterKan
    // falls back to an ordinary draw by the dealer.
    if (afterKan && IsSeat(seat)) {
        tile = m_haiset.Rinsyan();
    } else {
        seat = IsSeat(seat) ? NextSeat(seat) : m_kyoku.oya;
        m_kyoku.tumoBan = static_cast<int16_t>(seat);
        tile = m_haiset.Tumo();
    }
    // Players learn of a draw only when a tile came; on a non-positive answer their hands are
    // untouched, but the turn has already moved to the next seat.
    if (tile > 0) {
        for (CPlayerCtrl& p : m_players)
            p.Tumo(seat, tile);
    }
    return tile;
}

SSuteInf CBaCtrl::DefaultSute() const {
    SSuteInf sute{};
    const CPlayerCtrl* p = GetPlayer(m_kyoku.tumoBan);
    // With no current seat the value-initialized discard, tile 0, is returned.
    if (p == nullptr) return sute;
    sute.tile = p->GetTumo();
    sute.tedasi = 0;
    sute.tenpai = p->IsTenpai() ? 1 : 0;
    return sute;
}

void CBaCtrl::Sute(const SSuteInf& sute) {
    const int seat = m_kyoku.tumoBan;
    if (!IsSeat(seat)) return;
    // The discarder's own copy first: it is the one that can refuse.
    if (!m_players[seat - 1].SuteHai(seat, sute) && m_players[seat - 1].GetTumo() != 0) return;
    // Reached when the discarder accepted, or refused while holding no drawn tile; the other three
    // then record the discard, and the four-wind counter sees it.
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s != seat) m_players[s - 1].SuteHai(seat, sute);
    }
    CountSuufuu(sute.tile);
}

void CBaCtrl::Naki(int seat, const SFuuro& fuuro) {
    if (!IsSeat(seat)) return;
    // The caller's own control checks the call first; a refusal leaves the other players, the turn
    // and the four-wind counter unchanged.
    if (!m_players[seat - 1].CmdNaki(seat, fuuro)) return;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s != seat) m_players[s - 1].CmdNaki(seat, fuuro);
    }
    // The caller takes the turn, so its discard goes through Sute and the next ordinary Tumo goes
    // to the seat after it.
    m_kyoku.tumoBan = static_cast<int16_t>(seat);
    // Any call breaks the run of first-discard winds.
    m_suufuuStarted = true;
    m_suufuuCount = 0;
}

void CBaCtrl::Riiti(const SSuteInf& sute, bool open) {
    const int seat = m_kyoku.tumoBan;
    if (!IsSeat(seat)) return;
    // Same acceptance rule as Sute: a refusal stops the declaration only while the declarer still
    // holds a drawn tile.
    if (!m_players[seat - 1].SuteHaiRiiti(seat, sute, open) && m_players[seat - 1].GetTumo() != 0) return;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s != seat) m_players[s - 1].SuteHaiRiiti(seat, sute, open);
    }
    // Not paid yet: PayRiiti takes the stick later, and KyokuEnd drops a stick still pending,
    // unpaid.
    m_riitiPending = seat;
    CountSuufuu(sute.tile);
}

bool CBaCtrl::PayRiiti() {
    const int seat = m_riitiPending;
    // Cleared before the checks, so a repeated call, or one RiitiOK refuses, also leaves nothing
    // pending.
    m_riitiPending = 0;
    if (!IsSeat(seat) || !m_players[seat - 1].RiitiOK()) return false;
    ++m_kyoku.kyoutaku;
    // The player control keeps the points; this copies them into the round record.
    SyncPoints();
    return true;
}

void CBaCtrl::AgariReq(const SAgariInf& agari) {
    // Nothing is checked here; CanAgari is the query for whether the request is allowed.
    for (CPlayerCtrl& p : m_players)
        p.AgariReq(agari);
}

// The counter starts with the first discard of the hand when it is a wind, counts every
// following discard of the same wind and stops for good at any other tile or any call.
void CBaCtrl::CountSuufuu(int tile) {
    // Example: East, East, East, East as discards count 1, 2, 3, 4; East then South drops to 0,
    // and it stays 0 because only a positive count advances.
    const int kind = tile & 127;
    if (!m_suufuuStarted) {
        m_suufuuStarted = true;
        if (kind >= MJ_TON && kind <= MJ_PEI) {
            m_suufuuCount = 1;
            m_suufuuKaze = kind;
        } else {
            m_suufuuCount = 0;
        }
    } else if (m_suufuuCount > 0) {
        if (kind == m_suufuuKaze) {
            ++m_suufuuCount;
        } else {
            m_suufuuCount = 0;
        }
    }
}

bool CBaCtrl::IsSuufuuRenda() const {
    return m_rule.suufuuRenda != 0 && m_suufuuCount == 4;
}

// Four or more kans spread over at least two players: three plus one aborts, four by one player
// alone does not.
bool CBaCtrl::IsSuukaiKan() const {
    if (m_rule.suukaiKan == 0) return false;
    int kans = 0;
    int players = 0;
    for (const CPlayerCtrl& p : m_players) {
        const int n = p.GetKanCount();
        kans += n;
        if (n > 0) ++players;
    }
    return kans >= 4 && players > 1;
}

bool CBaCtrl::IsSuuninRiiti() const {
    if (m_rule.suuninRiiti == 0) return false;
    for (const CPlayerCtrl& p : m_players) {
        // Any state other than RIITI_NONE counts as being in riichi.
        if (p.IsRiiti() == RIITI_NONE) return false;
    }
    return true;
}

// ---- what a seat may do --------------------------------------------------------------------

bool CBaCtrl::CanSute(int seat, const SSuteInf& sute) const {
    const CPlayerCtrl* p = GetPlayer(seat);
    if (p == nullptr || !IsTileCode(sute.tile)) return false;
    const SCha& cha = p->Cha();
    if (cha.tumo == 0) return false;  // nothing to give: the hand is one tile short
    // The drawn tile may always go, even in riichi, where it is the only allowed discard; matching
    // is on full codes, so a red five and a plain five are different discards.
    if (sute.tile == cha.tumo) return true;
    if (p->IsRiiti() != RIITI_NONE) return false;
    for (int i = 0; i < cha.tehaiCount && i < MJ_TEHAI_MAX; ++i) {
        if (cha.tehai[i] == sute.tile) return true;
    }
    return false;
}

bool CBaCtrl::CanRiiti(int seat, const SSuteInf& sute, bool open) const {
    const CPlayerCtrl* p = GetPlayer(seat);
    if (p == nullptr) return false;
    if (open && m_rule.openRiiti == 0) return false;
    // CanSute runs before the tenpai test, which receives the furitenRiitiNasi rule flag; fewer
    // than four live tiles rules riichi out.
    if (m_haiset.GetNokori() < 4 || !p->CanRiiti() || !CanSute(seat, sute)) return false;
    return p->WillBeTenpai(sute.tile, m_rule.furitenRiitiNasi != 0);
}

bool CBaCtrl::CanKanOnTumo(int seat, const SFuuro& fuuro) const {
    const CPlayerCtrl* p = GetPlayer(seat);
    if (p == nullptr || !IsTileCode(fuuro.tile) || p->GetTumo() == 0) return false;
    // A replacement tile must still be available (index below kRinsyanCount) and at least one live
    // tile must remain.
    if (m_haiset.GetRinsyanIndex() >= CHaiset::kRinsyanCount || m_haiset.GetNokori() < 1) return false;
    const int kind = fuuro.tile & 127;
    int cands[CPlayerCtrl::kKanCandidateMax] = {};
    const int n = p->GetKanCandidates(cands);
    bool offered = false;
    // The player's own candidate list must offer the kind, compared on the low seven bits only.
    for (int i = 0; i < n; ++i)
        offered = offered || (cands[i] & 127) == kind;
    if (!offered) return false;

    int held[5] = {};
    const int m = HeldCodes(*p, kind, held);
    // The four codes given must be exactly the four held, red marks included, with the drawn tile
    // among the held ones.
    if (fuuro.type == FUURO_ANKAN) {
        const int given[4] = {fuuro.tile, fuuro.hai[0], fuuro.hai[1], fuuro.hai[2]};
        return m == 4 && SameCodes(given, 4, held, m);
    }
    if (fuuro.type == FUURO_KAKAN) {
        // An added kan needs no riichi and an existing pon of the kind, and the added code may
        // come from the hand or the drawn slot.
        if (p->IsRiiti() != RIITI_NONE) return false;
        bool pon = false;
        for (int i = 0; i < p->GetFuuroCount(); ++i) {
            const SFuuro& f = p->GetFuuro(i);
            pon = pon || (f.type == FUURO_PON && (f.tile & 127) == kind);
        }
        if (!pon) return false;
        for (int i = 0; i < m; ++i) {
            if (held[i] == fuuro.tile) return true;
        }
    }
    return false;
}

bool CBaCtrl::CanNakiOnSute(int seat, const SFuuro& fuuro, int discarder, int tile) const {
    const CPlayerCtrl* p = GetPlayer(seat);
    if (p == nullptr || !IsSeat(discarder) || seat == discarder || !IsTileCode(tile)) return false;
    // The caller must be out of riichi and hold no drawn tile, which is the state between another
    // seat's discard and its own next draw.
    if (p->IsRiiti() != RIITI_NONE || p->GetTumo() != 0 || m_haiset.GetNokori() < 1) return false;
    // fromPos is the discarder's offset from the caller: seat 2 calling from seat 1 gives 3, from
    // seat 4 gives 2, from seat 3 gives 1.
    if (fuuro.tile != tile || fuuro.from != discarder || fuuro.fromPos != (discarder - seat + 4) % 4) {
        return false;
    }
    const int kind = tile & 127;
    if (fuuro.type == FUURO_MINKAN) {
        if (m_haiset.GetRinsyanIndex() >= CHaiset::kRinsyanCount) return false;
        int held[5] = {};
        const int m = HeldCodes(*p, kind, held);
        // The three layout codes must be exactly the three held of the kind; for an open kan the
        // layout lists only the hand tiles, not the discard.
        return m == 3 && SameCodes(fuuro.hai, 3, held, m);
    }
    if (fuuro.type != FUURO_CHIE && fuuro.type != FUURO_PON) return false;
    if (fuuro.type == FUURO_CHIE && seat != NextSeat(discarder)) return false;

    // The two hand tiles: the layout minus the first copy of the called tile.
    int rest[2] = {0, 0};
    int n = 0;
    bool called = false;
    for (int h : fuuro.hai) {
        if (!called && h == tile) {
            called = true;
        } else if (n < 2) {
            rest[n++] = h;
        }
    }
    // Fails when the called code is missing from the layout or fewer than two other codes remain;
    // codes beyond the second are ignored.
    if (!called || n != 2) return false;

    // The pair buffer is sized for chi candidates and also serves pons; candidate pairs are full
    // codes, compared without order.
    CPlayerCtrl::SHaiPair pairs[CPlayerCtrl::kChieCandidateMax] = {};
    const int count =
        fuuro.type == FUURO_CHIE ? p->GetChieCandidates(tile, pairs) : p->GetPonCandidates(tile, pairs);
    for (int i = 0; i < count; ++i) {
        if (SamePair(rest[0], rest[1], pairs[i][0], pairs[i][1])) return true;
    }
    return false;
}

bool CBaCtrl::CanAgari(int seat, const SAgariInf& agari, bool ownTumo) const {
    const CPlayerCtrl* p = GetPlayer(seat);
    if (p == nullptr || agari.cha != seat) return false;
    const int id = agari.yaku[0][0];
    if (id == YAKU_NONE) return false;
    // Nine terminals needs the own draw, the rule and the player's first turn; every other id
    // outside the abortive range (wins and chombos) passes with no further check here.
    if (id == YAKU_KYUUSYUKYUUHAI) return ownTumo && m_rule.kyuusyuKyuuhai != 0 && p->IsFirstTurn();
    return !IsAbortive(id);
}

// ---- ends ------------------------------------------------------------------------------------

std::array<int, MJ_SEAT_COUNT> CBaCtrl::TurnOrder() const {
    // Example: with current seat 3 the order is 3, 4, 1, 2; before any turn it starts with the
    // dealer, and with no dealer with seat 1.
    const int start = IsSeat(m_kyoku.tumoBan) ? m_kyoku.tumoBan : (IsSeat(m_kyoku.oya) ? m_kyoku.oya : 1);
    std::array<int, MJ_SEAT_COUNT> order{};
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        order[i] = (start - 1 + i) % MJ_SEAT_COUNT + 1;
    return order;
}

void CBaCtrl::SyncPoints() {
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        m_kyoku.point[s] = m_players[s].GetPoint();
}

int CBaCtrl::CollectResults(bool chombo) {
    m_resultCount = 0;
    for (int seat : TurnOrder()) {
        const SAgariInf& own = m_players[seat - 1].Cha().agari;
        // Each seat's own result is read, and an entry naming a different seat is skipped; at most
        // four fit in m_results.
        const bool take = chombo ? IsChonbo(own.yaku[0][0]) : IsWinResult(own);
        if (!take || own.cha != seat) continue;
        m_results[m_resultCount++] = own;
        if (m_rule.doubleRon == 0) break;
    }
    return m_resultCount;
}

void CBaCtrl::SetAbort(int yaku) {
    // Only the first yaku slot of a zeroed result is set, so the result names no seat; callers may
    // overwrite result 0 afterwards.
    m_results = {};
    m_results[0].yaku[0][0] = yaku;
    m_resultCount = 1;
    m_resultKind = RESULT_ABORT;
}

int CBaCtrl::KyokuEnd() {
    // Cleared first, so the results never carry over from a previous hand.
    m_results = {};
    m_resultCount = 0;
    m_resultKind = RESULT_NONE;

    int wins = 0;
    bool claimed = false;  // somebody asked to win (or made a chombo) this hand
    for (const CPlayerCtrl& p : m_players) {
        const int id = p.Cha().agari.yaku[0][0];
        if (IsWinResult(p.Cha().agari)) ++wins;
        // claimed covers chombos as well as wins, so a chombo on the deciding tile also stops the
        // four-riichi, four-wind and four-kan checks below.
        if (id != YAKU_NONE && !IsAbortive(id)) claimed = true;
    }
    const CPlayerCtrl* current = GetPlayer(m_kyoku.tumoBan);

    // Abortive draws, first match. Four riichi, four winds and four kans end the hand when
    // their condition arises and nobody takes the tile; a win or chombo made on that very tile
    // (the fourth riichi discard, the fourth wind, the robbed fourth kan) is settled instead.
    if (current != nullptr && m_rule.kyuusyuKyuuhai != 0 &&
        current->Cha().agari.yaku[0][0] == YAKU_KYUUSYUKYUUHAI) {
        SetAbort(YAKU_KYUUSYUKYUUHAI);
        m_results[0] = current->Cha().agari;
    } else if (m_rule.tripleRonRyuukyoku != 0 && wins == 3) {
        SetAbort(YAKU_TRIPLERON);
    } else if (!claimed && IsSuuninRiiti()) {
        SetAbort(YAKU_SUUNINRIITI);
    } else if (!claimed && IsSuufuuRenda()) {
        SetAbort(YAKU_SUUFUURENDA);
    } else if (!claimed && IsSuukaiKan()) {
        SetAbort(YAKU_SUUKAIKAN);
    } else if (CollectResults(false) > 0) {
        m_resultKind = RESULT_AGARI;
    } else if (CollectResults(true) > 0) {
        m_resultKind = RESULT_CHONBO;
    } else {
        m_resultKind = RESULT_RYUUKYOKU;
    }

    const bool ryuukyoku = m_resultKind == RESULT_RYUUKYOKU;
    const bool abort = m_resultKind == RESULT_CHONBO || m_resultKind == RESULT_ABORT;
    for (CPlayerCtrl& p : m_players)
        p.KyokuEnd(ryuukyoku, abort);
    // After players close an exhaustive draw, results are collected again; a win found now
    // (nagashi mangan) turns the draw into an agari, settled as such.
    if (ryuukyoku && CollectResults(false) > 0) m_resultKind = RESULT_AGARI;

    switch (m_resultKind) {
        case RESULT_AGARI:
            SettleAgari();
            break;
        case RESULT_CHONBO:
            SettleChonbo();
            break;
        case RESULT_RYUUKYOKU:
            SettleRyuukyoku();
            break;
        default:
            break;  // an abortive draw settles nothing; the sticks stay on the table
    }
    // A stick still pending at the end of the hand is dropped unpaid.
    m_riitiPending = 0;
    SyncPoints();

    const CPlayerCtrl* oya = GetPlayer(m_kyoku.oya);
    switch (m_resultKind) {
        case RESULT_AGARI:
            // After a win the deal passes unless the dealer is among the collected winners.
            m_oyaNagare = !IsOyaWinner();
            break;
        case RESULT_RYUUKYOKU:
            // A noten dealer passes the deal after an exhaustive draw, except under
            // notenOyaRenchan from the second round wind on; chombos and abortive draws keep it.
            m_oyaNagare =
                oya != nullptr && !oya->IsTenpai() && !(m_rule.notenOyaRenchan != 0 && m_kyoku.bakaze >= 2);
            break;
        default:
            m_oyaNagare = false;
            break;
    }
    return m_resultKind;
}

bool CBaCtrl::IsOyaWinner() const {
    for (int i = 0; i < m_resultCount; ++i) {
        if (m_results[i].cha == m_kyoku.oya) return true;
    }
    return false;
}

// The first winner takes the sticks on the table and the counters: 300 each from the player
// who dealt in by ron, or 100 each from every other player on a self-drawn win. A self-drawn
// yakuman with a responsible player names him in furikomi although nobody dealt in, so whether
// the win was by ron is read from the table: the winner is not the seat whose turn it was (a
// ron on its discard or its kan). Nagashi mangan names nobody and is paid as self-drawn.
void CBaCtrl::SettleAgari() {
    SAgariInf& first = m_results[0];
    const int winner = first.cha;
    if (IsSeat(winner)) {
        const int honba = m_kyoku.honba;
        // Example: two counters and one stick on the table give the first winner 1000 + 600; on a
        // ron the payer loses 600, otherwise each of the other three loses 200.
        first.move[winner - 1] += m_kyoku.kyoutaku * 1000 + 300 * honba;
        const int payer = first.furikomi;
        if (winner != m_kyoku.tumoBan && IsSeat(payer) && payer != winner) {
            first.move[payer - 1] -= 300 * honba;
        } else {
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
                if (s != winner) first.move[s - 1] -= 100 * honba;
            }
        }
        m_kyoku.kyoutaku = 0;
    }
    // Every result, each winner of a double ron included, is confirmed to all players with that
    // winner's closed-hand flag; a result naming no valid seat counts as closed.
    for (int i = 0; i < m_resultCount; ++i) {
        const SAgariInf& r = m_results[i];
        const CPlayerCtrl* w = GetPlayer(r.cha);
        const bool menzen = w == nullptr || w->IsMenzen();
        for (CPlayerCtrl& p : m_players)
            p.AgariConf(r, menzen);
    }
}

// A chombo voids the hand: every riichi stick paid in it goes back to its owner.
void CBaCtrl::SettleChonbo() {
    for (CPlayerCtrl& p : m_players) {
        // Each cancelled riichi takes one stick off the table, never below zero.
        if (p.RiitiCancel() && m_kyoku.kyoutaku > 0) --m_kyoku.kyoutaku;
    }
    for (int i = 0; i < m_resultCount; ++i) {
        const SAgariInf& r = m_results[i];
        const CPlayerCtrl* w = GetPlayer(r.cha);
        const bool menzen = w == nullptr || w->IsMenzen();
        for (CPlayerCtrl& p : m_players)
            p.AgariConf(r, menzen);
    }
}

void CBaCtrl::SettleRyuukyoku() {
    SAgariInf& r = m_results[0];
    // Rebuilt from scratch as the only result, so earlier results of the hand are discarded.
    r = SAgariInf{};
    m_resultCount = 1;
    if (m_rule.notenBappuNasi == 0) {
        int tenpai = 0;
        for (const CPlayerCtrl& p : m_players)
            tenpai += p.IsTenpai() ? 1 : 0;
        if (tenpai > 0 && tenpai < MJ_SEAT_COUNT) {
            // One tenpai receives 3000 from three payers of 1000; two receive 1500 each from two
            // payers; three receive 1000 each from one payer of 3000; zero or four tenpai move
            // nothing.
            const int receive = 3000 / tenpai;
            const int pay = 3000 / (MJ_SEAT_COUNT - tenpai);
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                r.move[s] = m_players[s].IsTenpai() ? receive : -pay;
        }
    }
    for (CPlayerCtrl& p : m_players)
        p.AgariConf(r, true);
}

bool CBaCtrl::IsGameOver() const {
    if (m_rule.tobi != 0) {
        for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
            // Strictly negative points end the game under tobi; exactly zero does not.
            if (m_kyoku.point[s] < 0) return true;
        }
    }
    // Hand 4 of any round wind is last, except East 4 when tonpuu is off; no other round limit is
    // checked here.
    const bool last = m_kyoku.kyoku == 4 && !(m_kyoku.bakaze == 1 && m_rule.tonpuu == 0);
    if (!last) return false;
    if (m_oyaNagare) return true;
    // Otherwise the last hand ends the game only on a dealer win, with agariYameNasi off, and the
    // dealer strictly ahead of everyone; a tie or a kept exhaustive draw plays on.
    if (m_rule.agariYameNasi != 0 || m_resultKind != RESULT_AGARI || !IsOyaWinner()) return false;
    const int oya = m_kyoku.oya;
    if (!IsSeat(oya)) return false;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s != oya && m_kyoku.point[s - 1] >= m_kyoku.point[oya - 1]) return false;
    }
    return true;
}

void CBaCtrl::ShareByRank(const int bonus[MJ_SEAT_COUNT]) {
    int add[MJ_SEAT_COUNT] = {};
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        // A rank r shared by k players takes positions r to r+k-1 and splits their sum floored to
        // 100: two players tied at rank 2 with uma 20000, 10000, -10000, -20000 each get 0.
        const int r = m_rank[s];
        if (r < 1 || r > MJ_SEAT_COUNT) continue;
        int sharing = 0;
        for (int t = 0; t < MJ_SEAT_COUNT; ++t)
            sharing += m_rank[t] == r ? 1 : 0;
        long long sum = 0;
        for (int pos = r; pos < r + sharing && pos <= MJ_SEAT_COUNT; ++pos)
            sum += bonus[pos - 1];
        add[s] = FloorShare(sum, sharing);
    }
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        m_kyoku.point[s] += add[s];
}

void CBaCtrl::GameEnd() {
    const int* pt = m_kyoku.point;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        int r = 1;
        for (int t = 0; t < MJ_SEAT_COUNT; ++t) {
            // Rank is one plus the seats strictly ahead; with sekiJunJuni an earlier seat at equal
            // points is also ahead. Points 30000, 30000, 25000, 15000 rank 1, 1, 3, 4 without it
            // and 1, 2, 3, 4 with it.
            if (pt[t] > pt[s] || (m_rule.sekiJunJuni != 0 && pt[t] == pt[s] && t < s)) ++r;
        }
        m_rank[s] = r;
    }

    int leaders = 0;
    for (int r : m_rank)
        leaders += r == 1 ? 1 : 0;
    // Leaders split the table sticks and the return bonus, four times MJ_RETURN_POINT minus
    // startPoint, each floored to 100: three sticks between two leaders give 1500 each.
    const int sticks = FloorShare(1000LL * m_kyoku.kyoutaku, leaders);
    const int oka = FloorShare(4LL * (MJ_RETURN_POINT - m_rule.startPoint), leaders);
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        if (m_rank[s] == 1) m_kyoku.point[s] += sticks + oka;
    }
    m_kyoku.kyoutaku = 0;

    if (m_rule.umaBig > 0 || m_rule.umaSmall > 0) {
        // Positions 1 to 4 receive umaBig, umaSmall, minus umaSmall and minus umaBig.
        const int uma[MJ_SEAT_COUNT] = {m_rule.umaBig, m_rule.umaSmall, -m_rule.umaSmall, -m_rule.umaBig};
        ShareByRank(uma);
    }

    if (m_rule.juniten != 0) {
        int above = 0;
        for (int s = 0; s < MJ_SEAT_COUNT; ++s)
            above += m_kyoku.point[s] > MJ_RETURN_POINT ? 1 : 0;
        static const int kJuniten[3][MJ_SEAT_COUNT] = {
            {30000, -4000, -8000, -18000}, {22000, 8000, -8000, -22000}, {18000, 8000, 4000, -30000}};
        if (above >= 1 && above <= 3) ShareByRank(kJuniten[above - 1]);
    }

    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        m_players[s].GameEnd(m_rank[s], m_kyoku.point[s]);
}

// ---- observers ---------------------------------------------------------------------------------

const CPlayerCtrl* CBaCtrl::GetPlayer(int seat) const {
    return IsSeat(seat) ? &m_players[seat - 1] : nullptr;
}

CPlayerCtrl* CBaCtrl::Player(int seat) {
    return IsSeat(seat) ? &m_players[seat - 1] : nullptr;
}

int CBaCtrl::EntryToSeat(int entry) const {
    // Entries are numbered 1 to MJ_SEAT_COUNT; the mapping is the one GameStart stored in the
    // round record.
    if (entry < 1 || entry > MJ_SEAT_COUNT) return 0;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        if (m_kyoku.entry[s] == entry) return s + 1;
    }
    return 0;
}

const SAgariInf& CBaCtrl::GetResult(int i) const {
    static const SAgariInf kNone{};
    // An index outside the collected results answers a shared default result rather than failing.
    return i >= 0 && i < m_resultCount ? m_results[i] : kNone;
}

int CBaCtrl::GetRank(int seat) const {
    return IsSeat(seat) ? m_rank[seat - 1] : 0;
}
