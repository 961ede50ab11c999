#pragma once

#include <chrono>
#include <mutex>

// Keeps a bot's messages to the service under the service's per-connection rate (40 a second,
// 200 at once), which ends a connection that goes over it. A person's client stays far below it
// by pacing the table for the eyes; a bot that answers every packet at once at a table the
// service does not pace would go over it within the first hand.
//
// A token bucket: up to `burst` messages at once, then `perSecond`. Wait blocks the caller
// until its message may go; any thread may call it. A rate of 0 never waits (for a service
// started with --fast, which has no rate limit).
class CBotSendPacer {
public:
    CBotSendPacer(int perSecond, int burst);

    void Wait();

private:
    using Clock = std::chrono::steady_clock;

    std::mutex m_lock;
    const bool m_unlimited;
    const double m_perSecond;
    const double m_burst;
    double m_tokens;
    Clock::time_point m_last;
};
