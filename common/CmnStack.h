/*
 * Stack built on CCmnArray slots: pushes write at the current depth, and removals only lower it.
 */
#pragma once

#include "CmnArray.h"

// Last-in-first-out stack over positions; position 0 is the bottom.
class CCmnStack : public CCmnArray {
public:
    CCmnStack(int elementSize = 0, int count = 0) : CCmnArray(elementSize, count) {}
    ~CCmnStack() override = default;

    bool Push(const void* p);
    bool Peek(void* out);
    bool Pop(void* out);
    void Remove();
    void RemoveAll();
    int Count();
    int Search(CmnSearchFunc fn, void* user, bool fromBottom = false);
    int DoForAll(CmnVisitFunc fn, const void* user, bool fromBottom = false);
    int GetAllData(CCmnData* out, bool fromBottom = false);

private:
    // Pushes minus removals; it may exceed the number of stored slots.
    int m_depth = 0;
};
