#pragma once

#include "CmnDataElements.h"
#include "CmnNoDataArray.h"

// Set of integers, optionally bounded; each member is stored under its own value.
class CCmnGroup : public CCmnNoDataArray<int> {
public:
    CCmnGroup() = default;
    ~CCmnGroup() override = default;

    void SetMax(int max);
    // False when the group is bounded and full (even for a present member).
    bool Add(int no);
    // Members ascending; valid until the next call; null when the group is empty.
    const int* GetNoList();

private:
    int m_max = 0;
    CCmnDataElements<int> m_list;
};
