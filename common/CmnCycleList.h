#pragma once

#include "CmnList.h"

// Bounded queue: pushing onto a full queue drops the oldest element first.
class CCmnCycleList : public CCmnList {
public:
    // capacity <= 0: unbounded.
    CCmnCycleList(int elementSize = 0, int capacity = 0);
    ~CCmnCycleList() override = default;

    bool SetSize(int elementSize, int capacity);
    bool Push(const void* p);
    bool Pop(void* out) { return Pop_Front(out); }
    bool Peek(void* out);
    bool Remove() { return Remove_Front(); }
    int GetCapacity() const { return m_capacity; }

private:
    int m_capacity = 0;
};
