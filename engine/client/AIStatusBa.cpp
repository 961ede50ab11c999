#include "AIStatusBa.h"

#include <algorithm>
#include <iterator>

void CAIStatusBa::Clear() {
    std::fill(std::begin(m_visible), std::end(m_visible), 0);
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
    m_doraList[m_doraListCount++] = MJ_DoraNext(kind);
    AddVisible(kind);
}

void CAIStatusBa::UpdateMarks(int kind) {
    const int n = m_visible[kind];
    if (n >= 4 && MJ_IsYaochuuhai(kind)) m_kokushiImpossible = true;
    if (n >= 2 && kind >= MJ_TON && kind <= MJ_PEI) m_kazeSpent = true;
    if (n >= 2 && kind >= MJ_HAKU && kind <= MJ_TYUN) m_sangenSpent = true;
}

int CAIStatusBa::GetDoraCount(int kind) const {
    if (!IsIndex(kind)) return 0;
    int n = 0;
    for (int i = 0; i < m_doraListCount; ++i)
        n += m_doraList[i] == kind;
    return n;
}

bool CAIStatusBa::IsDoraNext(int kind) const {
    if (!MJ_IsSuupai(kind)) return false;
    const int num = MJ_PaiNumber(kind);
    return (num > 1 && IsDora(kind - 1)) || (num < 9 && IsDora(kind + 1));
}

bool CAIStatusBa::IsDoraSuji(int kind) const {
    if (!MJ_IsSuupai(kind)) return false;
    const int num = MJ_PaiNumber(kind);
    return (num > 3 && IsDora(kind - 3)) || (num < 7 && IsDora(kind + 3));
}
