/*
 * Keeps the four hands the table draws and animates a discard. OnCode either reloads the seat in
 * turn or marks, through Empty, the slot the discarded tile left. Expire reloads that seat once
 * kEmptyMs has passed, which closes the gap. Refresh rebuilds a record from the game and clears
 * its emptied slot. IsKnown and RevealAtHandEnd decide which records are face up.
 */
#include "TakuDrawCtrl.h"

#include "CmnRand.h"
#include "MahjongClient.h"
#include "Pai.h"

namespace {

// Hand returns this record for a position outside 0-3, so callers always get a record to read.
const CTakuDrawCtrl::SHand kNoHand{};

}  // namespace

const CTakuDrawCtrl::SHand& CTakuDrawCtrl::Hand(int pos) const {
    return pos >= 0 && pos < 4 ? m_hand[pos] : kNoHand;
}

bool CTakuDrawCtrl::IsKnown(int pos) const {
    if (pos < 0 || pos > 3) return false;
    if (pos == 0) return !m_spectator || (m_hidden & 1) == 0;
    return m_openHands && (m_hidden & (1 << pos)) == 0;
}

void CTakuDrawCtrl::Reset(const CMahjongClient* game) {
    for (int pos = 0; pos < 4; ++pos)
        Refresh(game, pos);
    m_clicked = -1;
}

void CTakuDrawCtrl::Refresh(const CMahjongClient* game, int pos) {
    if (pos < 0 || pos > 3) return;
    SHand& hand = m_hand[pos];
    hand = SHand{};
    if (game == nullptr) return;
    const SCha* cha = game->GetCha(pos);
    if (cha == nullptr) return;
    // A tile count outside 0 to kTehaiMax is clamped, so tehai is not read past its end; a count
    // of 14 becomes 13.
    hand.count = cha->tehaiCount < 0 ? 0 : (cha->tehaiCount > kTehaiMax ? kTehaiMax : cha->tehaiCount);
    for (int i = 0; i < hand.count; ++i)
        hand.tehai[i] = cha->tehai[i];
    // The count % 3 == 1 test below holds for 1, 4, 7, 10 or 13 concealed tiles.
    hand.tumo = cha->tumo;
    // Another seat's drawn tile is not always known to this client; its turn says it holds one.
    hand.hasTumo = cha->tumo != 0 ||
                   (game->IsTumoBan(pos) && game->GetLastAction().kind == LAST_TUMO && hand.count % 3 == 1);
    hand.open = IsKnown(pos);
}

// Picks the slot a discard leaves, in this order. First the user's own clicked slot when it holds
// that tile, then the drawn tile after a discard straight from the draw. Next comes the first
// exact tile, then the first tile of the same kind in a known hand. Failing all of these, it picks
// a random concealed slot.
int CTakuDrawCtrl::Empty(const CMahjongClient* game, int pos, int tile, bool tedasi) {
    const SHand& hand = m_hand[pos];
    const int kind = MJ_PAI_KIND(tile);
    if (pos == 0 && m_clicked >= 1 && m_clicked <= hand.count && hand.tehai[m_clicked - 1] == tile)
        return m_clicked;
    if (pos == 0 && m_clicked == 0 && hand.tumo == tile) return 0;
    const bool hidden = m_spectator && (m_hidden & (1 << pos)) != 0;
    if (hidden) {
        // A hidden hand must not tell whether the drawn tile went: any concealed slot may empty.
        const int slots = hand.count + (hand.hasTumo ? 1 : 0);
        if (slots <= 0) return -1;
        // With 13 tiles and a drawn one there are 14 slots, and pick 0-13 is already a slot
        // number; without a drawn tile, pick 0-12 becomes slot 1-13.
        const int pick = CmnRand() % slots;
        return hand.hasTumo ? pick : pick + 1;
    }
    if (!tedasi && hand.hasTumo) return 0;
    if (pos == 0 || hand.open) {
        for (int i = 0; i < hand.count; ++i)
            if (hand.tehai[i] == tile) return i + 1;
        for (int i = 0; i < hand.count; ++i)
            if (MJ_PAI_KIND(hand.tehai[i]) == kind) return i + 1;
    }
    (void)game;
    if (hand.count <= 0) return hand.hasTumo ? 0 : -1;
    return 1 + CmnRand() % hand.count;
}

void CTakuDrawCtrl::OnCode(const CMahjongClient* game, int code, uint32_t now) {
    if (game == nullptr) return;
    int turn = -1;
    for (int pos = 0; pos < 4; ++pos)
        if (game->IsTumoBan(pos)) turn = pos;
    if (code == 6 || code == 8 || code == 9 || code == 10) {
        if (turn >= 0) Refresh(game, turn);
        return;
    }
    if (code == 7 || code == 11 || code == 12) {
        const SLastAction& last = game->GetLastAction();
        // A seat number 1-4 in the last action names the discarder; otherwise the seat in turn is
        // taken.
        const int pos = last.seat >= 1 && last.seat <= 4 ? game->SekiToPos(last.seat) : turn;
        if (pos < 0) return;
        const SCha* cha = game->GetCha(pos);
        bool tedasi = true;
        // With no readable last discard the tile counts as from the hand, so a concealed slot
        // empties rather than the drawn tile.
        if (cha != nullptr && cha->suteCount > 0 && cha->suteCount <= MJ_SUTE_MAX)
            tedasi = (cha->suteFlag[cha->suteCount - 1] & SUTE_TEDASI) != 0;
        SHand& hand = m_hand[pos];
        hand.emptied = Empty(game, pos, last.tile, tedasi);
        hand.emptiedTick = now;
        if (pos == 0) m_clicked = -1;
        // No slot could be chosen, so the hand is reloaded at once instead of waiting for Expire.
        if (hand.emptied < 0) Refresh(game, pos);
    }
}

bool CTakuDrawCtrl::Expire(const CMahjongClient* game, uint32_t now) {
    bool changed = false;
    for (int pos = 0; pos < 4; ++pos) {
        // The unsigned difference stays right across a wrap of the tick counter.
        if (m_hand[pos].emptied >= 0 && now - m_hand[pos].emptiedTick >= kEmptyMs) {
            Refresh(game, pos);
            changed = true;
        }
    }
    return changed;
}

void CTakuDrawCtrl::RevealAtHandEnd(const CMahjongClient* game) {
    if (game == nullptr) return;
    const bool draw = game->IsRyuukyoku();
    for (int pos = 1; pos < 4; ++pos) {
        if (m_spectator && (m_hidden & (1 << pos)) != 0) continue;
        const CPlayerCtrl* player = game->GetPlayerCtrl(pos);
        const bool decided = game->AgariInf(pos) != nullptr;
        const bool waiting = draw && player != nullptr && player->IsTenpai();
        if (decided || waiting) m_hand[pos].open = true;
    }
}
