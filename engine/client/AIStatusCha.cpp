/*
 * Records one player's discards by kind and turns each discard into safety marks for that kind and
 * its suji.
 */
#include "AIStatusCha.h"

#include <algorithm>
#include <iterator>

void CAIStatusCha::Reset(int kaze, int point) {
    m_kaze = kaze;
    m_point = point;
    std::fill(std::begin(m_sute), std::end(m_sute), 0);
    std::fill(std::begin(m_mark), std::end(m_mark), 0);
}

void CAIStatusCha::AddSute(int tile) {
    const int kind = MJ_PAI_KIND(tile);
    if (!MJ_IsValidKind(kind)) return;
    ++m_sute[kind];
    m_mark[kind] = MARK_GENBUTU;
    if (!MJ_IsSuupai(kind)) return;
    const int num = MJ_PaiNumber(kind);
    // Suji only fills unmarked kinds, so genbutu is never lowered; a discarded 5 marks the 2 and 8
    // of its suit.
    if (num > 3 && m_mark[kind - 3] == MARK_NONE) m_mark[kind - 3] = MARK_SUJI;
    if (num < 7 && m_mark[kind + 3] == MARK_NONE) m_mark[kind + 3] = MARK_SUJI;
}
