#pragma once

#include "CmnCycleList.h"
#include "CmnNoDataList.h"

// Bounded queue of T records; the oldest is dropped when a push finds it full.
template <class T>
class CCmnCycleDataList : public CCmnTypedList<T, CCmnCycleList> {
public:
    explicit CCmnCycleDataList(int capacity = 0) : CCmnTypedList<T, CCmnCycleList>(sizeof(T), capacity) {}

    bool Push(const T* p) { return CCmnCycleList::Push(p); }
    bool Pop(T* out) { return CCmnCycleList::Pop(out); }
    bool Peek(T* out) { return CCmnCycleList::Peek(out); }
    bool Remove() { return CCmnCycleList::Remove(); }
};
