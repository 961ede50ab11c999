/*
 * Keeps the table-wide counts. AddDoraIndicator lists the dora kind and then passes the indicator
 * to AddVisible, which raises the count and lets UpdateMarks set the three marks from the new
 * total.
 */
#include "AIStatusBa.h"

#include <algorithm>
#include <iterator>

void CAIStatusBa::Clear() {
    std::fill(std::begin(m_visible), std::end(m_visible), 0);
    std::fill(std::begin(m_doraCount), std::end(m_doraCount), 0);
    std::fill(std::begin(m_doraList), std::end(m_doraList), 0);
    m_doraListCount = 0;
    m_kokushiImpossible = false;
    m_kazeSpent = false;
    m_sangenSpent = false;
}

void CAIStatusBa::AddVisible(int tile) {
    const int kind = MJ_PAI_KIND(tile);
    if (!MJ_IsValidKind(kind)) return;
    ++m_visible[kind];
    UpdateMarks(kind);
}

void CAIStatusBa::AddDoraIndicator(int indicator) {
    if (m_doraListCount >= kDoraMax) return;
    const int kind = MJ_PAI_KIND(indicator);
    if (!MJ_IsValidKind(kind)) return;
    const int dora = MJ_DoraNext(kind);
    m_doraList[m_doraListCount++] = dora;
    ++m_doraCount[dora];
    AddVisible(kind);
}

void CAIStatusBa::UpdateMarks(int kind) {
    const int n = m_visible[kind];
    // The marks are set only here and cleared only by Clear, so one kind reaching its count is
    // enough: a second visible MJ_TON already sets the wind mark.
    if (n >= 4 && MJ_IsYaochuuhai(kind)) m_kokushiImpossible = true;
    if (n >= 2 && kind >= MJ_TON && kind <= MJ_PEI) m_kazeSpent = true;
    if (n >= 2 && kind >= MJ_HAKU && kind <= MJ_TYUN) m_sangenSpent = true;
}
