#pragma once

#include "Pai.h"

// What the computer player knows of one position at the table in the current hand: its seat
// wind and score at hand start, how often it discarded each kind, and a mark per kind telling
// how safe that kind is against it: 2 it discarded the kind itself, 1 the kind is suji (three
// numbers away in the same suit) of one of its discards.
class CAIStatusCha {
public:
    enum EMark { MARK_NONE = 0, MARK_SUJI = 1, MARK_GENBUTU = 2 };

    CAIStatusCha() = default;

    // A new hand: seat wind 1-4 and score; discards and marks cleared.
    void Reset(int kaze, int point);
    // One discard of this player (invalid codes are ignored).
    void AddSute(int tile);

    int GetKaze() const { return m_kaze; }
    int GetPoint() const { return m_point; }
    int GetSuteCount(int kind) const { return IsIndex(kind) ? m_sute[kind] : 0; }
    int GetMark(int kind) const { return IsIndex(kind) ? m_mark[kind] : 0; }

private:
    static bool IsIndex(int kind) { return kind > 0 && kind < MJ_KIND_COUNT; }

    int m_kaze = 0;
    int m_point = 0;
    int m_sute[MJ_KIND_COUNT]{};
    int m_mark[MJ_KIND_COUNT]{};
};
