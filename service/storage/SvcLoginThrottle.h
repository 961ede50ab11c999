#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// How failed log-ins slow down further attempts, for one kind of key.
struct SSvcThrottleRule {
    int freeFailures = 3;        // failures that cost nothing
    int64_t baseDelayMs = 1000;  // the wait after the first failure beyond those, doubling with each
    int64_t maxDelayMs = 60000;
    int64_t forgetMs = 15 * 60 * 1000;  // a key without failures for this long starts afresh
};

// Slows down guessing: counts failed log-ins per id and per client address and says how long
// the next attempt must wait. It lives in the memory of one service process (a restart forgets
// it; several servers sharing a database throttle separately), so that a flood of wrong
// passwords never turns into a flood of database writes. Entries are forgotten after the
// rule's quiet time, and at most kMaxEntries keys per kind are kept (the oldest go first).
// Any thread may call it; times are a caller's monotonic milliseconds.
class CSvcLoginThrottle {
public:
    static constexpr size_t kMaxEntries = 100000;

    // An address is shared by many people (a household, an office), so it is allowed more.
    explicit CSvcLoginThrottle(const SSvcThrottleRule& idRule = {},
                               const SSvcThrottleRule& addressRule = {10, 1000, 60000, 15 * 60 * 1000});

    // Milliseconds the next attempt for this id from this address must still wait; 0: go on.
    int64_t GetDelay(std::string_view id, std::string_view address, int64_t nowMs);
    // A wrong password or unknown id.
    void OnFailure(std::string_view id, std::string_view address, int64_t nowMs);
    // A right password: the id starts afresh. The address keeps its count, so that logging in
    // to an own account between guesses does not wipe it.
    void OnSuccess(std::string_view id);

private:
    struct SEntry {
        int failures = 0;
        int64_t lastMs = 0;
    };
    using Map = std::unordered_map<std::string, SEntry>;

    static int64_t Remaining(const Map& map, const SSvcThrottleRule& rule, std::string_view key,
                             int64_t nowMs);
    static void Count(Map& map, const SSvcThrottleRule& rule, std::string_view key, int64_t nowMs);

    std::mutex m_mutex;
    SSvcThrottleRule m_idRule;
    SSvcThrottleRule m_addressRule;
    Map m_ids;
    Map m_addresses;
};
