#pragma once

#include "CmnNoList.h"

// Linked list that numbers its elements itself: each push takes the last key issued + 1, and
// the numbering starts again at 1 whenever the list has been drained.
class CCmnList : public CCmnNoList {
public:
    CCmnList(int elementSize = 0, int count = 0) : CCmnNoList(elementSize, count) {}
    ~CCmnList() override = default;

    using CCmnNoList::Push_Back;
    using CCmnNoList::Push_Front;
    // The key the element got; CMN_INVALID_NO when the push failed.
    int Push_Back(const void* p);
    int Push_Front(const void* p);
    bool Pop_Front(void* out);
    bool Pop_Back(void* out);
    bool Remove(int no);
    bool Remove_Front();
    bool Remove_Back();
    bool RemoveIf(CmnSearchFunc fn, void* user, bool fromBack = false);
    void RemoveAll();

protected:
    int PushAuto(const void* p, bool atBack);
    void ResetWhenEmpty();

private:
    int m_lastKey = 0;
};
