#include "SvcSerialQueue.h"

#include "SvcWorkPool.h"

bool CSvcSerialQueue::Post(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
        if (m_running) return true;
        m_running = true;
    }
    if (m_pool.Post([self = shared_from_this()] { self->RunNext(); })) return true;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
    m_running = false;
    return false;
}

void CSvcSerialQueue::RunNext() {
    std::function<void()> job;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_jobs.empty()) {
            m_running = false;
            return;
        }
        job = std::move(m_jobs.front());
        m_jobs.pop_front();
    }
    try {
        job();
    } catch (...) {
        // A failing job must not stop the ones behind it.
    }
    // One job per turn, so that a busy client does not hold a thread while others wait.
    bool more;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        more = !m_jobs.empty();
        if (!more) m_running = false;
    }
    if (more && !m_pool.Post([self = shared_from_this()] { self->RunNext(); })) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.clear();
        m_running = false;
    }
}
