/*
 * Tokens are counted in thousandths so that integer refill per millisecond is exact. For example,
 * perSecond 40 adds 40 thousandths each millisecond, which is one token every 25 ms.
 */
#include "SvcRateLimit.h"

#include <algorithm>

// Both arguments are clamped to at least 1.
CSvcRateLimit::CSvcRateLimit(int perSecond, int burst)
    : m_capacity(static_cast<int64_t>(std::max(burst, 1)) * 1000),
      m_perSecond(std::max(perSecond, 1)),
      m_tokens(m_capacity) {}

bool CSvcRateLimit::Take(int64_t nowMs) {
    if (m_lastMs >= 0 && nowMs > m_lastMs) {
        // perSecond tokens per 1000 ms, counted in thousandths: perSecond per millisecond.
        m_tokens = std::min(m_capacity, m_tokens + (nowMs - m_lastMs) * m_perSecond);
    }
    // A clock reading earlier than the last one neither refills nor moves m_lastMs.
    if (m_lastMs < 0 || nowMs > m_lastMs) m_lastMs = nowMs;
    if (m_tokens < 1000) return false;
    m_tokens -= 1000;
    return true;
}
