#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "CmnEvent.h"

// Start routine of the library's threads: one caller's pointer.
using CmnThreadFunc = void (*)(void* arg);

// One joinable worker thread. The object owns the thread handle; Wait joins with a time-out.
//
// The thread body never touches the object after its routine returns: completion is signalled
// through a per-run state shared between the object and the thread, so the handle may be
// dropped (detached) at any time and the object freed while the thread still finishes.
class CCmnThread {
public:
    CCmnThread() = default;
    // Closes the handle without waiting: a thread still running goes on detached.
    virtual ~CCmnThread();
    CCmnThread(const CCmnThread&) = delete;
    CCmnThread& operator=(const CCmnThread&) = delete;

    // Starts a thread calling fn(arg); an exception leaving fn ends the thread quietly. A handle
    // still held from an earlier start is closed without waiting. False when fn is null or the
    // thread could not be created (no handle remains then).
    bool StartThread(CmnThreadFunc fn, void* arg);
    // Waits up to ms (negative: without limit) for the thread to end. True when no thread is
    // held any more: it ended, the wait failed, or there was none. On time-out the handle stays
    // and the answer is false. Called on the object's own thread it cannot join itself, so it
    // detaches instead and answers true.
    bool Wait(int ms);

protected:
    // Runs body on a new thread (exceptions caught) and keeps its handle. The body must capture
    // by shared ownership whatever it touches after a point where the object may be gone.
    bool Launch(std::function<void()> body);

private:
    struct SRun;

    std::mutex m_lock;  // guards the handle; never held while waiting for the thread
    std::thread m_handle;
    std::shared_ptr<SRun> m_run;  // completion of the thread m_handle refers to
};

// Starts a detached thread calling fn(arg) (exceptions caught). True when it was created.
bool CCmnCreatThread(CmnThreadFunc fn, void* arg);
