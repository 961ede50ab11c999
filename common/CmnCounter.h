#pragma once

#include "CmnMutex.h"

// Wrapping sequence counter: 1, 2, ..., maximum, 1, 2, ... (up to 2147483647 without a maximum).
// Safe for concurrent callers.
class CCmnCounter {
public:
    // max <= 0: no maximum.
    explicit CCmnCounter(int max = 0);
    virtual ~CCmnCounter() = default;
    CCmnCounter(const CCmnCounter&) = delete;
    CCmnCounter& operator=(const CCmnCounter&) = delete;

    // The next value; restarts at 1 after the maximum, after 2147483647, or from a negative value.
    int GetNext();
    // Replaces the maximum (max <= 0: none); the value goes on from where it is.
    void SetMax(int max);

protected:
    int m_value = 0;
    int m_max = 0;
    CCmnMutex m_lock;
};
