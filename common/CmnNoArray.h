#pragma once

#include <functional>
#include <queue>
#include <unordered_map>
#include <vector>

#include "CmnArray.h"
#include "CmnDataElements.h"

// Slots addressed by a caller-chosen integer key (any value but CMN_INVALID_NO). A removed
// key's slot returns to a pool and the lowest free slot serves the next new key. Lookups go
// through a hash index, so a table of 100,000 keys answers as quickly as one of ten.
class CCmnNoArray : public CCmnArray {
public:
    CCmnNoArray(int elementSize = 0, int count = 0);
    ~CCmnNoArray() override = default;

    bool SetSize(int elementSize, int count);
    bool Set(int no, const void* p);
    bool Get(int no, void* out, bool remove = false);
    bool Get(int no, CCmnData* out, bool remove = false);
    void* Data(int no, bool create = false);
    bool CheckData(int no);
    bool Remove(int no);
    void RemoveAll();
    bool RemoveIf(CmnSearchFunc fn, void* user, bool order = false);
    int Search(CmnSearchFunc fn, void* user, bool order = false);
    int DoForAll(CmnNoVisitFunc fn, const void* user, bool order = false);
    int DoForAll(CmnVisitFunc fn, const void* user, bool order = false);
    int GetAllData(CCmnData* out, bool order = false);
    int GetNoList(int* out, int max, bool order = false);
    int GetNoList(CCmnDataElements<int>* out, bool order = false);
    int Count();

protected:
    // Called after a key was removed; by default clears the slot.
    virtual void OnRemoveData(int no, void* slot);
    bool IsValidNo(int no) const { return no != CMN_INVALID_NO; }

    // Slot of a present key, or -1.
    int FindSlot(int no) const;
    // Slot of the key, made when absent; -1 when that failed.
    int MakeSlot(int no);
    // Present keys, ascending or (order true) descending.
    std::vector<int> SortedKeys(bool order) const;

private:
    std::unordered_map<int, int> m_index;  // key -> slot
    std::vector<int> m_slotKey;            // slot -> key, CMN_INVALID_NO when free
    std::priority_queue<int, std::vector<int>, std::greater<int>> m_freed;  // released slots
    int m_highWater = 0;  // slots below this have been handed out at least once
};
