#pragma once

#include <cstdint>

// A token bucket: up to burst events at once, refilled at perSecond. Times are a caller's
// monotonic milliseconds. Not synchronised (a connection's strand owns it).
class CSvcRateLimit {
public:
    CSvcRateLimit(int perSecond, int burst);
    // Takes one token; false when none is left (the event is over the rate).
    bool Take(int64_t nowMs);

private:
    int64_t m_capacity;  // in thousandths of a token
    int64_t m_perSecond;
    int64_t m_tokens;  // in thousandths of a token
    int64_t m_lastMs = -1;
};
