#include "CmnEvent.h"

#include <chrono>

void CCmnEvent::Set() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_signalled = true;
    }
    m_cond.notify_all();
}

void CCmnEvent::Reset() {
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = false;
}

int CCmnEvent::Wait(int ms) {
    try {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (ms < 0) {
            m_cond.wait(lock, [this] { return m_signalled; });
            return WAIT_SIGNALLED;
        }
        return m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_signalled; })
                   ? WAIT_SIGNALLED
                   : WAIT_TIMEOUT;
    } catch (...) {
        return WAIT_FAILED;
    }
}
