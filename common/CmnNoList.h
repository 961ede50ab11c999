#pragma once

#include "CmnNoArray.h"

// Link head stored in front of every element of a keyed list.
struct CListHead {
    int prev;
    int next;
};

// Doubly linked list over caller-chosen keys. Each slot holds a CListHead followed by the
// element; pushing an existing key moves it.
class CCmnNoList : public CCmnNoArray {
public:
    CCmnNoList(int elementSize = 0, int count = 0);
    ~CCmnNoList() override = default;

    bool SetSize(int elementSize, int count);
    bool Push_Back(int no, const void* p);
    bool Push_Front(int no, const void* p);
    bool Get(int no, void* out, bool remove = false);
    bool Pop_Front(void* out);
    bool Pop_Back(void* out);
    bool Remove(int no);
    bool Remove_Front();
    bool Remove_Back();
    void RemoveAll();
    int First(void* out = nullptr);
    int Last(void* out = nullptr);
    int Next(int no, void* out = nullptr);
    int Before(int no, void* out = nullptr);
    // Pointer to the element of a present key (after its head), or null.
    void* Data(int no);
    int Search(CmnSearchFunc fn, void* user, bool fromBack = false);
    bool RemoveIf(CmnSearchFunc fn, void* user, bool fromBack = false);
    int DoForAll(CmnNoVisitFunc fn, const void* user, bool fromBack = false);
    int DoForAll(CmnVisitFunc fn, const void* user, bool fromBack = false);
    int GetAllData(CCmnData* out, bool fromBack = false);
    int GetNoList(CCmnDataElements<int>* out, bool fromBack = false);
    int GetListElementSize() const { return m_listElementSize; }

    // Keyed stores that bypass the links would break the list.
    bool Set(int no, const void* p) = delete;

protected:
    bool GetData(int no, void* out);
    CListHead* GetCtrl(int no);
    bool Link(int no, const void* p, bool atBack);
    bool Unlink(int no);

private:
    int m_first = CMN_INVALID_NO;
    int m_last = CMN_INVALID_NO;
    int m_listElementSize = 0;
};
