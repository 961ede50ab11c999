#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class CSvcWorkPool;

// Jobs of one client that must run one after another, in the order given, on a shared work
// pool: a profile change and the reading of the same profile never overtake each other, while
// the jobs of different clients run side by side.
class CSvcSerialQueue : public std::enable_shared_from_this<CSvcSerialQueue> {
public:
    explicit CSvcSerialQueue(CSvcWorkPool& pool) : m_pool(pool) {}

    // False when the pool takes no more work (it is stopping).
    bool Post(std::function<void()> job);

private:
    void RunNext();

    CSvcWorkPool& m_pool;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
};
