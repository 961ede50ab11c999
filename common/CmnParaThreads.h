#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "CmnDataThread.h"
#include "CmnEventThread.h"
#include "CmnFifoBuffer.h"

// A small pool of event threads draining one shared queue of byte blocks. Each SetData wakes
// the next worker round-robin and every woken worker drains the queue, so blocks are handled
// concurrently and in no fixed order: the consumer must allow concurrent calls. Exceptions from
// the consumer are ignored.
//
// A derived class that overrides OnDataEvent calls Stop in its own destructor: the base
// destructor runs too late to keep calls away from the derived part.
class CCmnParaThreads {
public:
    CCmnParaThreads() = default;
    // Stop (workers are joined; the one running the destroying callback is detached).
    virtual ~CCmnParaThreads();
    CCmnParaThreads(const CCmnParaThreads&) = delete;
    CCmnParaThreads& operator=(const CCmnParaThreads&) = delete;

    // Stops a running pool, then starts count (at least 1) workers calling fn (may be null when
    // OnDataEvent is overridden) with user. False when count < 1 or a worker could not be made
    // or started (no worker remains then).
    bool Start(int count, CmnDataFunc fn, void* user);
    // Queues a copy of len bytes and wakes the next worker; false when stopped (also before
    // Start) or when queuing failed.
    bool SetData(const void* p, int len);
    // Stops every worker and waits for each without limit. Queued blocks stay until Clear or
    // destruction (a later Start hands them to the workers with the next SetData).
    void Stop();
    // Drops every queued block.
    void Clear();

    // Handles one block on some worker; by default calls the callback when one is set.
    virtual void OnDataEvent(void* user, const void* data, int len);

private:
    // Shared with the workers: they check it before touching the pool again, so a consumer may
    // stop or destroy the pool.
    struct SPoolRun {
        std::atomic<bool> stopped{false};
    };

    void Drain(const std::shared_ptr<SPoolRun>& run);

    int m_count = 0;
    CmnDataFunc m_callback = nullptr;
    void* m_user = nullptr;
    CCmnFifoBuffer m_queue;
    std::vector<std::unique_ptr<CCmnEventThread>> m_threads;
    int m_next = 0;
    bool m_stopped = true;
    std::shared_ptr<SPoolRun> m_run;
    std::mutex m_lock;  // guards the workers, the index and the flags; never held while waiting
};
