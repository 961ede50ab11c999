#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads for the work that blocks: password checks (Argon2id takes its memory and time
// on purpose) and database statements. The I/O threads hand such work over and go on serving
// other connections. Jobs run in the order they were queued; what a job throws is dropped.
class CSvcWorkPool {
public:
    explicit CSvcWorkPool(int threads);
    // Runs the jobs already queued, then ends the threads.
    ~CSvcWorkPool();
    CSvcWorkPool(const CSvcWorkPool&) = delete;
    CSvcWorkPool& operator=(const CSvcWorkPool&) = delete;

    // False after Stop.
    bool Post(std::function<void()> job);
    // Runs what is queued and ends the threads; later posts are refused.
    void Stop();
    size_t GetQueued() const;

private:
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
