#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "CmnEventBuffer.h"
#include "CmnThread.h"

// Consumer of byte blocks: user is the pointer given at start, data and len one block.
using CmnDataFunc = void (*)(void* user, const void* data, int len);

// A thread that consumes a queue of byte blocks one at a time, in queue order. An exception
// from the consumer ends the thread quietly.
//
// A derived class that overrides OnDataEvent stops the thread in its own destructor: the base
// destructor runs too late to keep calls away from the derived part.
class CCmnDataThread : public CCmnThread {
public:
    CCmnDataThread() = default;
    // Stops, drops the queue and waits without limit (detaches instead when destroyed from its
    // own callback).
    ~CCmnDataThread() override;

    // Stores fn (may be null when OnDataEvent is overridden) and user and starts the consumer;
    // a consumer still running is stopped and joined first, keeping the queue. True when running.
    bool StartThread(CmnDataFunc fn, void* user);
    // Queues a copy of len bytes; false when not running or when queuing failed.
    bool SetData(const void* p, int len);
    // Stops the consumer, drops every queued block and waits up to ms (negative: without limit);
    // true when the thread ended. The block being handled finishes first.
    bool StopThread(int ms);
    // Drops every queued block.
    void Clear();

    // Handles one block on the consumer thread; by default calls the callback when one is set.
    virtual void OnDataEvent(void* user, const void* data, int len);

private:
    // Shared with the thread: it checks its own flag before touching the object again, so a
    // callback may stop, restart or destroy its owner.
    struct SDataRun {
        std::atomic<bool> running{false};
    };

    void Body(const std::shared_ptr<SDataRun>& run);
    std::shared_ptr<SDataRun> Current();

    CmnDataFunc m_callback = nullptr;
    void* m_user = nullptr;
    CCmnEventBuffer m_queue;
    std::mutex m_runLock;
    std::shared_ptr<SDataRun> m_run;  // the latest run; null before the first start
};
