#include "CmnThread.h"

#include <utility>

struct CCmnThread::SRun {
    // Set by the thread as its last act, so a timed wait can precede the join.
    CCmnEvent finished;
};

CCmnThread::~CCmnThread() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_handle.joinable()) m_handle.detach();
}

bool CCmnThread::StartThread(CmnThreadFunc fn, void* arg) {
    if (!fn) return false;
    return Launch([fn, arg] { fn(arg); });
}

bool CCmnThread::Launch(std::function<void()> body) {
    std::lock_guard<std::mutex> guard(m_lock);
    // An earlier handle is closed, not waited for; after a failed start none remains.
    if (m_handle.joinable()) m_handle.detach();
    m_run.reset();
    try {
        auto run = std::make_shared<SRun>();
        // The new thread may call Wait on this object at once; it blocks on m_lock until the
        // handle below is stored, so it always recognises itself.
        m_handle = std::thread([run, body = std::move(body)] {
            try {
                body();
            } catch (...) {
                // Nothing may leave a library thread: the run just ends.
            }
            run->finished.Set();
        });
        m_run = std::move(run);
        return true;
    } catch (...) {
        return false;
    }
}

bool CCmnThread::Wait(int ms) {
    std::shared_ptr<SRun> run;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_handle.joinable()) return true;
        if (m_handle.get_id() == std::this_thread::get_id()) {
            // A thread stopping itself (from its own routine or a callback it runs) would wait
            // for ever on its own end; it is already on its way out, so let it go detached.
            m_handle.detach();
            m_run.reset();
            return true;
        }
        run = m_run;
    }
    const int result = run->finished.Wait(ms);
    if (result == CCmnEvent::WAIT_TIMEOUT) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    // Another caller may have joined it (or a new run replaced it) while we waited unlocked.
    if (m_run == run && m_handle.joinable()) {
        // After the completion signal the thread only unwinds, so this join is immediate.
        if (result == CCmnEvent::WAIT_SIGNALLED) {
            m_handle.join();
        } else {
            m_handle.detach();
        }
        m_run.reset();
    }
    return true;
}

bool CCmnCreatThread(CmnThreadFunc fn, void* arg) {
    if (!fn) return false;
    try {
        std::thread([fn, arg] {
            try {
                fn(arg);
            } catch (...) {
            }
        }).detach();
        return true;
    } catch (...) {
        return false;
    }
}
