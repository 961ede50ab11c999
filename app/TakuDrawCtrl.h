#pragma once

#include <cstdint>

class CMahjongClient;

// The hands as the table shows them, one record per position seen from the user (0 bottom,
// 1 right, 2 opposite, 3 left). The game knows only what the seats hold; the table also shows
// where a discarded tile left the hand: that slot stays empty for a moment before the hand is
// closed up again, as a player sees at a real table.
class CTakuDrawCtrl {
public:
    static constexpr int kTehaiMax = 13;
    static constexpr uint32_t kEmptyMs = 300;

    struct SHand {
        int count = 0;           // concealed tiles shown (without the drawn tile)
        int tehai[kTehaiMax]{};  // slot 1..count in hand order; 0 for a tile not known
        int tumo = 0;            // the drawn tile (slot 0); 0 when none
        bool hasTumo = false;    // a drawn tile is held, known or not
        int emptied = -1;        // the slot just emptied (0 drawn, 1..count), -1 none
        uint32_t emptiedTick = 0;
        bool open = false;  // the tiles are shown face up
    };

    void SetAssist(bool on) { m_assist = on; }
    bool IsAssist() const { return m_assist; }
    void SetOpenHands(bool on) { m_openHands = on; }
    bool IsOpenHands() const { return m_openHands; }
    void SetSpectator(bool on) { m_spectator = on; }
    // Seats whose hands the room hides from spectators (bit per position).
    void SetHiddenMask(int mask) { m_hidden = mask; }
    void SetClickedSlot(int slot) { m_clicked = slot; }
    int GetClickedSlot() const { return m_clicked; }

    // Reloads all four records from the game.
    void Reset(const CMahjongClient* game);
    // Reloads the record of one position.
    void Refresh(const CMahjongClient* game, int pos);
    // Follows a notification: a draw reloads the seat in turn, a discard empties one slot of
    // the seat that discarded.
    void OnCode(const CMahjongClient* game, int code, uint32_t now);
    // Closes up the hands whose emptied slot has been shown long enough; true if one changed.
    bool Expire(const CMahjongClient* game, uint32_t now);
    // At the end of a hand the hands that decided it are laid open, as at a real table: each
    // winner's (and the declarer's of an abortive draw), and at a draw every waiting hand. A
    // hand the room hides from spectators stays hidden.
    void RevealAtHandEnd(const CMahjongClient* game);

    const SHand& Hand(int pos) const;
    // The tiles of this position may be drawn face up.
    bool IsKnown(int pos) const;

private:
    int Empty(const CMahjongClient* game, int pos, int tile, bool tedasi);

    SHand m_hand[4];
    bool m_assist = false;
    bool m_openHands = false;
    bool m_spectator = false;
    int m_hidden = 0;
    int m_clicked = -1;
};
