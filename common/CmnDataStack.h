/*
 * Stack of T records over CCmnStack: each method passes T pointers to the untyped base, with the
 * element size fixed at sizeof(T). Search wraps the typed predicate in an adapter and returns -1
 * for a null one.
 */
#pragma once

#include "CmnCallbacks.h"
#include "CmnStack.h"

// Stack of T records.
template <class T>
class CCmnDataStack : public CCmnStack {
public:
    explicit CCmnDataStack(int count = 0) : CCmnStack(sizeof(T), count) {}

    bool Push(const T* p) { return CCmnStack::Push(p); }
    bool Peek(T* out) { return CCmnStack::Peek(out); }
    bool Pop(T* out) { return CCmnStack::Pop(out); }
    int Search(bool (*fn)(const T*, void*), void* user, bool fromBottom = false) {
        cmn_detail::TypedSearch<T, false> s{fn, user};
        return fn ? CCmnStack::Search(&decltype(s)::Call, &s, fromBottom) : -1;
    }
    int GetAllData(CCmnDataElements<T>* out, bool fromBottom = false) {
        return CCmnStack::GetAllData(out, fromBottom);
    }
};
