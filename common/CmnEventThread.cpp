/*
 * Runs a routine on a thread once per wake-up. Each start builds a new SEventRun that holds the
 * trigger, the stopping flag and the routine. The thread lambda captures that shared run, so it
 * never reads the owner after start. Current hands out the latest run under m_runLock for SetEvent
 * and StopThread.
 */
#include "CmnEventThread.h"

#include <utility>

// An idle run exists from construction, so SetEvent and StopThread always have one to read.
CCmnEventThread::CCmnEventThread() : m_run(std::make_shared<SEventRun>()) {}

CCmnEventThread::~CCmnEventThread() {
    StopThread(-1);
}

std::shared_ptr<CCmnEventThread::SEventRun> CCmnEventThread::Current() {
    std::lock_guard<std::mutex> guard(m_runLock);
    return m_run;
}

bool CCmnEventThread::StartThread(CmnThreadFunc fn, void* arg, bool runNow) {
    if (!fn) {
        StopThread(-1);
        return false;
    }
    return StartThread([fn, arg] { fn(arg); }, runNow);
}

bool CCmnEventThread::StartThread(std::function<void()> routine, bool runNow) {
    StopThread(-1);
    if (!routine) return false;
    std::shared_ptr<SEventRun> run;
    try {
        run = std::make_shared<SEventRun>();
        run->routine = std::move(routine);
    } catch (...) {
        return false;
    }
    if (runNow) run->trigger.Set();
    {
        std::lock_guard<std::mutex> guard(m_runLock);
        m_run = run;
    }
    return Launch([run] {
        while (run->trigger.Wait(-1) == CCmnEvent::WAIT_SIGNALLED) {
            // Cleared before the run, so wake-ups during it cause exactly one more run.
            run->trigger.Reset();
            // A stop wakes the thread through the trigger, and this check makes that wake end the
            // loop instead of running the routine.
            if (run->stopping) return;
            try {
                run->routine();
            } catch (...) {
            }
        }
    });
}

bool CCmnEventThread::SetEvent() {
    const auto run = Current();
    if (run->stopping) return false;
    run->trigger.Set();
    return true;
}

bool CCmnEventThread::StopThread(int ms) {
    const auto run = Current();
    run->stopping = true;
    run->trigger.Set();
    return Wait(ms);
}
