#pragma once

#include <cstdint>

#include "CmnData.h"
#include "CmnMutex.h"

// Response-time histogram in milliseconds: count, mean, extremes and 20 buckets (hundreds of
// ms below 1 s, seconds below 5 s, 5-second steps below 30 s, then one bucket for the rest).
// Add, Reset and toString are serialised by the object's lock.
class CCmnStatistics {
public:
    static constexpr int kBuckets = 20;

    CCmnStatistics() = default;
    virtual ~CCmnStatistics() = default;
    CCmnStatistics(const CCmnStatistics&) = delete;
    CCmnStatistics& operator=(const CCmnStatistics&) = delete;

    void Add(unsigned ms);
    int Count();
    // Starts a new measurement of count, sum and extremes; the bucket counters keep counting.
    void Reset();
    // The report, lines ending in CR LF; "COUNT:0" without samples. Valid until the next call.
    const char* toString();

private:
    CCmnData m_report;
    CCmnMutex m_lock;
    int m_buckets[kBuckets] = {};
    int m_count = 0;
    uint32_t m_sum = 0;
    uint32_t m_min = 0xFFFFFFFFu;
    uint32_t m_max = 0;
};
