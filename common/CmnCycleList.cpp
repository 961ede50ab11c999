/*
 * Puts a capacity over the list's queue operations, trimming from the front on each push.
 */
#include "CmnCycleList.h"

CCmnCycleList::CCmnCycleList(int elementSize, int capacity) {
    if (elementSize > 0) SetSize(elementSize, capacity);
}

bool CCmnCycleList::SetSize(int elementSize, int capacity) {
    return Guarded(false, [&] {
        m_capacity = capacity > 0 ? capacity : 0;
        // The capacity doubles as the initial slot count, 10 when unbounded.
        return CCmnList::SetSize(elementSize, capacity > 0 ? capacity : 10);
    });
}

bool CCmnCycleList::Push(const void* p) {
    return Guarded(false, [&] {
        if (!p) return false;
        if (m_capacity > 0) {
            // Full at 3, a push drops the oldest first and leaves 3.
            while (Count() >= m_capacity) {
                if (!Remove_Front()) break;
            }
        }
        return IsValidNo(Push_Back(p));
    });
}

bool CCmnCycleList::Peek(void* out) {
    return Guarded(false, [&] { return IsValidNo(First(out)); });
}
