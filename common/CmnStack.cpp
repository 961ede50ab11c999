/*
 * Keeps m_depth as the stack height over the array's slots. Each operation runs inside Guarded and
 * touches positions below the depth. Traversals start at the top unless fromBottom is set.
 */
#include "CmnStack.h"

#include <algorithm>

bool CCmnStack::Push(const void* p) {
    return Guarded(false, [&] {
        const bool ok = Set(m_depth, p);
        // The depth moves even when the store failed, so pushes and pops stay paired.
        ++m_depth;
        return ok;
    });
}

bool CCmnStack::Peek(void* out) {
    return Guarded(false, [&] { return m_depth > 0 && Get(m_depth - 1, out); });
}

bool CCmnStack::Pop(void* out) {
    return Guarded(false, [&] {
        // Nothing is removed when the top cannot be read.
        if (!Peek(out)) return false;
        Remove();
        return true;
    });
}

void CCmnStack::Remove() {
    Guarded([&] {
        if (m_depth > 0) --m_depth;
    });
}

void CCmnStack::RemoveAll() {
    Guarded([&] { m_depth = 0; });
}

int CCmnStack::Count() {
    return Guarded(0, [&] { return m_depth; });
}

int CCmnStack::Search(CmnSearchFunc fn, void* user, bool fromBottom) {
    return Guarded(-1, [&] {
        if (!fn) return -1;
        // A failed Push raises the depth past the stored slots, so only existing slots are
        // visited.
        const int depth = std::min(m_depth, SlotCount());
        for (int i = 0; i < depth; ++i) {
            const int pos = fromBottom ? i : depth - 1 - i;
            // The result is a position counted from the bottom in either direction; e.g. depth 3
            // from the top tries 2, 1, 0.
            if (fn(Slot(pos), user)) return pos;
        }
        return -1;
    });
}

int CCmnStack::DoForAll(CmnVisitFunc fn, const void* user, bool fromBottom) {
    return Guarded(0, [&] {
        if (!fn) return 0;
        const int depth = std::min(m_depth, SlotCount());
        for (int i = 0; i < depth; ++i)
            fn(Slot(fromBottom ? i : depth - 1 - i), user);
        return depth;
    });
}

int CCmnStack::GetAllData(CCmnData* out, bool fromBottom) {
    return Guarded(0, [&] {
        if (!out) return 0;
        out->Clear();
        const int depth = std::min(m_depth, SlotCount());
        for (int i = 0; i < depth; ++i) {
            // Returns how many elements were copied before the first failed Add.
            if (!out->Add(Slot(fromBottom ? i : depth - 1 - i), ElementSize())) return i;
        }
        return depth;
    });
}
