/*
 * Hands out wrapping sequence numbers, each step under the lock.
 */
#include "CmnCounter.h"

#include <climits>
#include <mutex>

CCmnCounter::CCmnCounter(int max) : m_max(max > 0 ? max : 0) {}

int CCmnCounter::GetNext() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    // INT_MAX is tested first so the +1 cannot overflow; with max 3 the values run 1, 2, 3, 1.
    if (m_value < 0 || m_value == INT_MAX || (m_max > 0 && m_value + 1 > m_max)) {
        m_value = 1;
    } else {
        ++m_value;
    }
    return m_value;
}

void CCmnCounter::SetMax(int max) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_max = max > 0 ? max : 0;
}
