#pragma once

#include "Pai.h"

// What the computer player has seen of the table in the current hand: how many tiles of each
// kind are visible (discards reported to it and the dora indicators as they are turned), the
// dora kinds, and three marks derived from the visible counts. Hand start clears it.
class CAIStatusBa {
public:
    static constexpr int kDoraMax = 5;

    CAIStatusBa() { Clear(); }

    // Empties everything; the round wind stays as it was set.
    void Clear();
    // The round wind of the hand as its tile kind (31-34).
    void SetBakaze(int kind) { m_bakaze = kind; }

    // One more visible tile of the code's kind (invalid codes are ignored).
    void AddVisible(int tile);
    // A newly turned indicator: counted visible once, and the kind it points to becomes a dora.
    // Ignored once five are listed.
    void AddDoraIndicator(int indicator);
    int GetDoraListCount() const { return m_doraListCount; }
    int GetDoraKind(int i) const { return i >= 0 && i < m_doraListCount ? m_doraList[i] : 0; }

    int GetVisible(int kind) const { return IsIndex(kind) ? m_visible[kind] : 0; }
    // Tiles of the kind nobody has shown yet (4 - visible).
    int GetUnseen(int kind) const { return 4 - GetVisible(kind); }
    // How many listed indicators point to the kind. (Kept by kind as indicators are listed: the
    // computer player asks for every kind at every decision.)
    int GetDoraCount(int kind) const { return IsIndex(kind) ? m_doraCount[kind] : 0; }
    bool IsDora(int kind) const { return GetDoraCount(kind) > 0; }
    // A suited kind whose neighbour in the same suit (number one up or down) is a dora.
    bool IsDoraNext(int kind) const {
        if (!MJ_IsSuupai(kind)) return false;
        const int num = kind % 10;
        return (num > 1 && m_doraCount[kind - 1] > 0) || (num < 9 && m_doraCount[kind + 1] > 0);
    }
    // A suited kind three numbers away from a dora in the same suit.
    bool IsDoraSuji(int kind) const {
        if (!MJ_IsSuupai(kind)) return false;
        const int num = kind % 10;
        return (num > 3 && m_doraCount[kind - 3] > 0) || (num < 7 && m_doraCount[kind + 3] > 0);
    }
    bool IsBakaze(int kind) const { return kind != 0 && kind == m_bakaze; }

    // Some terminal or honour kind is all visible: thirteen orphans can no longer be made.
    bool IsKokushiImpossible() const { return m_kokushiImpossible; }
    // Some wind kind has two or more visible.
    bool IsKazeSpent() const { return m_kazeSpent; }
    // Some dragon kind has two or more visible.
    bool IsSangenSpent() const { return m_sangenSpent; }

private:
    static bool IsIndex(int kind) { return kind > 0 && kind < MJ_KIND_COUNT; }
    void UpdateMarks(int kind);

    int m_visible[MJ_KIND_COUNT]{};
    int m_doraCount[MJ_KIND_COUNT]{};
    int m_doraList[kDoraMax]{};
    int m_doraListCount = 0;
    int m_bakaze = 0;
    bool m_kokushiImpossible = false;
    bool m_kazeSpent = false;
    bool m_sangenSpent = false;
};
