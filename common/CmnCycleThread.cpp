/*
 * Runs a routine in a loop on the base thread until its run record's stop event is set. Each start
 * makes a new shared record that the loop holds, and Current reads the latest one under m_runLock.
 */
#include "CmnCycleThread.h"

CCmnCycleThread::CCmnCycleThread(int intervalMs)
    : m_run(std::make_shared<SCycleRun>()), m_interval(intervalMs) {}

CCmnCycleThread::~CCmnCycleThread() {
    StopThread(-1);
}

std::shared_ptr<CCmnCycleThread::SCycleRun> CCmnCycleThread::Current() {
    std::lock_guard<std::mutex> guard(m_runLock);
    return m_run;
}

bool CCmnCycleThread::StartThread(CmnThreadFunc fn, void* arg, int intervalMs) {
    // Joining the old run first keeps two loops from running at once; the new record's stop event
    // starts clear.
    StopThread(-1);
    if (!fn) return false;
    std::shared_ptr<SCycleRun> run;
    try {
        run = std::make_shared<SCycleRun>();
    } catch (...) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_runLock);
        if (intervalMs > 0) m_interval = intervalMs;
        run->interval = m_interval;
        run->fn = fn;
        run->arg = arg;
        m_run = run;
    }
    return Launch([run] {
        // The interval is fixed for the whole run.
        const int interval = run->interval;
        // Any wait result other than a timeout ends the loop.
        do {
            try {
                run->fn(run->arg);
            } catch (...) {
            }
        } while (run->stop.Wait(interval) == CCmnEvent::WAIT_TIMEOUT);
    });
}

bool CCmnCycleThread::StopThread(int ms) {
    Current()->stop.Set();
    return Wait(ms);
}

bool CCmnCycleThread::StopCheck() {
    return Current()->stop.Check();
}
