#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "CmnEvent.h"
#include "CmnThread.h"

// A thread that runs its routine once each time it is woken with SetEvent. Wake-ups that arrive
// while the routine runs are merged into one more run. Exceptions from the routine are ignored.
class CCmnEventThread : public CCmnThread {
public:
    CCmnEventThread();
    // Stops and waits without limit (detaches instead when destroyed from its own routine).
    ~CCmnEventThread() override;

    // Stops and joins a running thread first, then starts one that runs fn(arg) per wake-up;
    // runNow asks for one run at once. False when fn is null or the thread was not created.
    bool StartThread(CmnThreadFunc fn, void* arg, bool runNow);
    // The same for a callable (it may own what it needs, e.g. shared state of a pool).
    bool StartThread(std::function<void()> routine, bool runNow);
    // Requests one more run; false while stopping or stopped.
    bool SetEvent();
    // Marks stopping, wakes the thread and waits up to ms (negative: without limit); true when
    // it ended. A run in progress finishes first.
    bool StopThread(int ms);

private:
    // Everything the thread reads lives here, so a routine may destroy or restart its owner.
    struct SEventRun {
        CCmnEvent trigger;
        std::atomic<bool> stopping{false};
        std::function<void()> routine;
    };

    std::shared_ptr<SEventRun> Current();

    std::mutex m_runLock;
    std::shared_ptr<SEventRun> m_run;  // the latest run (an idle one before the first start)
};
