#pragma once

#include <memory>
#include <mutex>

#include "CmnEvent.h"
#include "CmnThread.h"

// A thread that calls its routine at once and then every interval ms (plus the routine's own
// running time) until stopped. Exceptions from the routine are ignored.
class CCmnCycleThread : public CCmnThread {
public:
    explicit CCmnCycleThread(int intervalMs = 0);
    // Stops and waits without limit (detaches instead when destroyed from its own routine).
    ~CCmnCycleThread() override;

    // Stops and joins a running cycle first, then starts fn(arg). intervalMs > 0 replaces the
    // stored interval; otherwise the stored one is used. False when the thread was not created.
    bool StartThread(CmnThreadFunc fn, void* arg, int intervalMs = 0);
    // Requests the stop and waits up to ms (negative: without limit); true when it ended.
    bool StopThread(int ms);
    // True once a stop was requested; long routines poll it to end early.
    bool StopCheck();

private:
    // Everything the thread reads lives here, so a routine may destroy or restart its owner.
    struct SCycleRun {
        CCmnEvent stop;
        int interval = 0;
        CmnThreadFunc fn = nullptr;
        void* arg = nullptr;
    };

    std::shared_ptr<SCycleRun> Current();

    std::mutex m_runLock;
    std::shared_ptr<SCycleRun> m_run;  // the latest run (an idle one before the first start)
    int m_interval = 0;
};
