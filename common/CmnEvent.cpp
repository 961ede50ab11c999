#include "CmnEvent.h"

#include <chrono>

void CCmnEvent::Set() {
    // Notified under the lock: a waiter that sees the flag may destroy the event as soon as it
    // returns (a thread's last act is often to set the event its owner then frees), so the
    // notification must be over before any waiter can get the lock back.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = true;
    m_cond.notify_all();
}

void CCmnEvent::Reset() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = false;
}

int CCmnEvent::Wait(int ms) {
    // A poll of an event not set answers without the lock (clients poll for every packet they
    // take in). One that finds it set still takes the lock: whoever set it may be inside Set
    // until then, and the poller may free the event as soon as it sees it set.
    if (ms == 0 && !m_signalled.load()) return WAIT_TIMEOUT;
    try {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A zero wait is a poll: answer from the flag (a timed wait would still sleep).
        if (ms == 0) return m_signalled ? WAIT_SIGNALLED : WAIT_TIMEOUT;
        if (ms < 0) {
            m_cond.wait(lock, [this] { return m_signalled.load(); });
            return WAIT_SIGNALLED;
        }
        return m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled.load(); })
                   ? WAIT_SIGNALLED
                   : WAIT_TIMEOUT;
    } catch (...) {
        return WAIT_FAILED;
    }
}
