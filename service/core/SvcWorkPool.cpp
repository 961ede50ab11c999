/*
 * Runs posted jobs on a fixed set of threads that share one mutex-guarded deque. Post appends a
 * job and wakes one thread; Run takes jobs in order and runs each outside the lock. Stop sets
 * m_stopping, wakes all threads and joins them once the queue has drained.
 */
#include "SvcWorkPool.h"

#include <algorithm>

CSvcWorkPool::CSvcWorkPool(int threads) {
    // At least one thread, even for a count of zero or less.
    for (int i = 0; i < std::max(threads, 1); ++i)
        m_threads.emplace_back([this] { Run(); });
}

CSvcWorkPool::~CSvcWorkPool() {
    Stop();
}

bool CSvcWorkPool::Post(std::function<void()> job) {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void CSvcWorkPool::Stop() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) {
        if (t.joinable()) t.join();
    }
    m_threads.clear();
}

size_t CSvcWorkPool::GetQueued() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size();
}

void CSvcWorkPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // After Stop a woken thread keeps taking jobs while any are queued, and returns only
            // when the queue is empty.
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            job();
        } catch (...) {
            // A failing job must not take the thread with it.
        }
    }
}
