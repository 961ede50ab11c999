/*
 * Auto-numbering list over CCmnNoList. PushAuto issues m_lastKey + 1 and records it only when the
 * push succeeded. Each removal checks afterwards whether the list is empty, so numbering restarts
 * at 1 once the list drains. Every method wraps its base call in Guarded.
 */
#include "CmnList.h"

#include <climits>

int CCmnList::PushAuto(const void* p, bool atBack) {
    return Guarded(CMN_INVALID_NO, [&] {
        if (!p) return CMN_INVALID_NO;
        // After INT_MAX the key wraps to 1 instead of overflowing.
        const int key = m_lastKey == INT_MAX ? 1 : m_lastKey + 1;
        const bool ok = atBack ? CCmnNoList::Push_Back(key, p) : CCmnNoList::Push_Front(key, p);
        if (!ok) return CMN_INVALID_NO;
        // Only a successful push advances the counter, so a failed one leaves the next key
        // unchanged.
        m_lastKey = key;
        return key;
    });
}

void CCmnList::ResetWhenEmpty() {
    // Example: push keys 1 and 2, pop both, and the next push gets key 1 again.
    if (Count() == 0) m_lastKey = 0;
}

int CCmnList::Push_Back(const void* p) {
    return PushAuto(p, true);
}
int CCmnList::Push_Front(const void* p) {
    return PushAuto(p, false);
}

bool CCmnList::Pop_Front(void* out) {
    return Guarded(false, [&] {
        const bool ok = CCmnNoList::Pop_Front(out);
        ResetWhenEmpty();
        return ok;
    });
}

bool CCmnList::Pop_Back(void* out) {
    return Guarded(false, [&] {
        const bool ok = CCmnNoList::Pop_Back(out);
        ResetWhenEmpty();
        return ok;
    });
}

bool CCmnList::Remove(int no) {
    return Guarded(false, [&] {
        const bool ok = CCmnNoList::Remove(no);
        ResetWhenEmpty();
        return ok;
    });
}

bool CCmnList::Remove_Front() {
    return Guarded(false, [&] {
        const bool ok = CCmnNoList::Remove_Front();
        ResetWhenEmpty();
        return ok;
    });
}

bool CCmnList::Remove_Back() {
    return Guarded(false, [&] {
        const bool ok = CCmnNoList::Remove_Back();
        ResetWhenEmpty();
        return ok;
    });
}

bool CCmnList::RemoveIf(CmnSearchFunc fn, void* user, bool fromBack) {
    return Guarded(false, [&] {
        const bool ok = CCmnNoList::RemoveIf(fn, user, fromBack);
        ResetWhenEmpty();
        return ok;
    });
}

void CCmnList::RemoveAll() {
    Guarded([&] {
        CCmnNoList::RemoveAll();
        m_lastKey = 0;
    });
}
