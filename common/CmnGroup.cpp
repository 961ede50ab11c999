/*
 * A set of integers, each stored under its own value, with an optional cap. GetNoList copies the
 * keys into a member list and returns a pointer into that list.
 */
#include "CmnGroup.h"

void CCmnGroup::SetMax(int max) {
    Guarded([&] { m_max = max > 0 ? max : 0; });
}

bool CCmnGroup::Add(int no) {
    return Guarded(false, [&] {
        if (m_max > 0 && Count() >= m_max) return false;
        return Set(no, no);
    });
}

const int* CCmnGroup::GetNoList() {
    return Guarded<const int*>(nullptr, [&]() -> const int* {
        m_list.Clear();
        if (CCmnNoArray::GetNoList(&m_list, false) <= 0) return nullptr;
        return m_list.Item(0);
    });
}
