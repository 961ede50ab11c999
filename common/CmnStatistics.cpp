/*
 * Counts response times into twenty buckets plus a running count, sum and extremes under one lock,
 * and renders them as a text report kept in a member block.
 */
#include "CmnStatistics.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

// E.g. 250 ms gives bucket 2, 1500 gives 10, 4999 gives 13, 5000 gives 14, 29999 gives 18, and
// 30000 or more gives 19.
int BucketOf(unsigned ms) {
    if (ms < 1000) return static_cast<int>(ms / 100);
    if (ms < 5000) return static_cast<int>(ms / 1000 + 9);
    if (ms < 30000) return static_cast<int>(ms / 5000 + 13);
    return 19;
}

__attribute__((format(printf, 2, 3))) void AppendLine(std::string& text, const char* format, ...) {
    // Each formatted line is cut to 95 characters before CR LF is appended.
    char line[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
    text += "\r\n";
}

}  // namespace

void CCmnStatistics::Add(unsigned ms) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    ++m_count;
    m_sum += ms;
    if (ms < m_min) m_min = ms;
    if (ms > m_max) m_max = ms;
    ++m_buckets[BucketOf(ms)];
}

int CCmnStatistics::Count() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_count;
}

void CCmnStatistics::Reset() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    m_count = 0;
    m_sum = 0;
    m_max = 0;
    m_min = 0xFFFFFFFFu;
}

const char* CCmnStatistics::toString() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    try {
        std::string text;
        // Otherwise the mean is the integer quotient of sum by count; e.g. a sum of 250 over 3
        // samples prints 83.
        if (m_count <= 0) {
            text = "COUNT:0";
        } else {
            // The figures print as signed 32-bit numbers, as the report has always shown them.
            AppendLine(text, "COUNT:%d  MEAN:%d  MIN:%d  MAX:%d", m_count,
                       static_cast<int>(m_sum / static_cast<uint32_t>(m_count)), static_cast<int>(m_min),
                       static_cast<int>(m_max));
            for (int b = 0; b < 10; ++b)
                AppendLine(text, " %d00 - %d99ms : %d", b, b, m_buckets[b]);
            for (int b = 10; b < 14; ++b)
                AppendLine(text, "   %d -   %ds  : %d", b - 9, b - 8, m_buckets[b]);
            for (int b = 14; b < 19; ++b) {
                // Labels the 5-second steps from the bucket index: b 14 prints 5 - 10s and b 18
                // prints 25 - 30s.
                AppendLine(text, "  %2d -  %2ds  : %d", 5 * b - 65, 5 * b - 60, m_buckets[b]);
            }
            AppendLine(text, "    30s over : %d", m_buckets[19]);
        }
        // The block keeps the terminating zero so that its data is a C string.
        if (m_report.Set(text.c_str(), static_cast<int>(text.size()) + 1)) {
            return reinterpret_cast<const char*>(m_report.Data(0));
        }
    } catch (...) {
        // Out of memory: an empty report rather than an exception to the caller.
    }
    // Reached when storing the report fails or an exception occurs.
    return "";
}
