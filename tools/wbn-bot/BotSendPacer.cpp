#include "BotSendPacer.h"

#include <algorithm>
#include <thread>

CBotSendPacer::CBotSendPacer(int perSecond, int burst)
    : m_unlimited(perSecond <= 0),
      m_perSecond(std::max(perSecond, 1)),
      m_burst(std::max(burst, 1)),
      m_tokens(m_burst),
      m_last(Clock::now()) {}

void CBotSendPacer::Wait() {
    if (m_unlimited) return;
    Clock::duration wait{};
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        const Clock::time_point now = Clock::now();
        m_tokens =
            std::min(m_burst, m_tokens + std::chrono::duration<double>(now - m_last).count() * m_perSecond);
        m_last = now;
        // The message takes its token now, even one not there yet: the tokens owed are what the
        // caller waits for, and a later caller waits behind it.
        m_tokens -= 1;
        if (m_tokens < 0)
            wait = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(-m_tokens / m_perSecond));
    }
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}
