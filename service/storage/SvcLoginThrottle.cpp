/*
 * Keeps failure counts per id and per address in two maps behind one mutex. OnFailure counts in
 * both maps, GetDelay asks both and returns the longer wait, and OnSuccess clears only the id.
 * Remaining and Count hold the logic shared by both maps, each applying the rule of its own map.
 */
#include "SvcLoginThrottle.h"

#include <algorithm>

CSvcLoginThrottle::CSvcLoginThrottle(const SSvcThrottleRule& idRule, const SSvcThrottleRule& addressRule)
    : m_idRule(idRule), m_addressRule(addressRule) {}

// For example, with the default id rule and 5 failures, beyond is 2 and the delay is 2000. With
// the last failure at 10000 and now at 11500, that leaves 500. The loop stops once delay reaches
// the maximum, so large counts cannot overflow.
int64_t CSvcLoginThrottle::Remaining(const Map& map, const SSvcThrottleRule& rule, std::string_view key,
                                     int64_t nowMs) {
    const auto it = map.find(std::string(key));
    if (it == map.end()) return 0;
    const SEntry& e = it->second;
    if (nowMs - e.lastMs >= rule.forgetMs) return 0;
    const int beyond = e.failures - rule.freeFailures;
    if (beyond <= 0) return 0;
    // base x 2^(beyond - 1), without overflowing the shift.
    int64_t delay = rule.baseDelayMs;
    for (int i = 1; i < beyond && delay < rule.maxDelayMs; ++i)
        delay *= 2;
    delay = std::min(delay, rule.maxDelayMs);
    return std::max<int64_t>(0, e.lastMs + delay - nowMs);
}

void CSvcLoginThrottle::Count(Map& map, const SSvcThrottleRule& rule, std::string_view key, int64_t nowMs) {
    auto it = map.find(std::string(key));
    if (it == map.end()) {
        // At the cap, entries past their quiet time go first, then the entry whose last failure is
        // oldest, so the map never grows beyond kMaxEntries.
        if (map.size() >= kMaxEntries) {
            std::erase_if(map, [&](const auto& kv) { return nowMs - kv.second.lastMs >= rule.forgetMs; });
            if (map.size() >= kMaxEntries) {
                map.erase(std::min_element(map.begin(), map.end(), [](const auto& a, const auto& b) {
                    return a.second.lastMs < b.second.lastMs;
                }));
            }
        }
        it = map.emplace(std::string(key), SEntry{}).first;
    }
    SEntry& e = it->second;
    // Failures after the quiet time start a fresh count at 1 rather than adding to the old one.
    if (nowMs - e.lastMs >= rule.forgetMs) e.failures = 0;
    ++e.failures;
    e.lastMs = nowMs;
}

int64_t CSvcLoginThrottle::GetDelay(std::string_view id, std::string_view address, int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    return std::max(Remaining(m_ids, m_idRule, id, nowMs),
                    Remaining(m_addresses, m_addressRule, address, nowMs));
}

void CSvcLoginThrottle::OnFailure(std::string_view id, std::string_view address, int64_t nowMs) {
    std::lock_guard lock(m_mutex);
    Count(m_ids, m_idRule, id, nowMs);
    Count(m_addresses, m_addressRule, address, nowMs);
}

void CSvcLoginThrottle::OnSuccess(std::string_view id) {
    std::lock_guard lock(m_mutex);
    m_ids.erase(std::string(id));
}
