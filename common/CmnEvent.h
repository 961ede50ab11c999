#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// Manual-reset event, created not signalled. Every waiter is released while it stays set.
class CCmnEvent {
public:
    enum { WAIT_SIGNALLED = 0, WAIT_TIMEOUT = 1, WAIT_FAILED = 2 };

    CCmnEvent() = default;
    virtual ~CCmnEvent() = default;
    CCmnEvent(const CCmnEvent&) = delete;
    CCmnEvent& operator=(const CCmnEvent&) = delete;

    void Set();
    void Reset();
    // Waits up to ms milliseconds (negative: forever). 0 signalled, 1 time-out, 2 failure.
    int Wait(int ms);
    // True unless a zero wait timed out (so true when signalled).
    bool Check() { return Wait(0) != WAIT_TIMEOUT; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    // Written under the lock; a poll that finds it clear needs no lock.
    std::atomic<bool> m_signalled{false};
};
