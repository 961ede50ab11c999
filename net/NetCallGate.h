#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Holds the interface a transport reports to, and makes forgetting it safe while reports are
// on their way on other threads: Forget returns only once no other thread is still inside a
// call into that interface, so the interface may be destroyed right after. Calls made on the
// forgetting thread itself (an interface that forgets itself from inside a report) are not
// waited for.
template <class T>
class CNetCallGate {
public:
    // Replaces the target; reports already running into the old one are not waited for.
    void Set(T* target) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_target = target;
    }
    T* Get() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_target;
    }
    // Clears the target if it is `target` (any target when null), waits for the calls into it
    // on other threads to return, and answers what was cleared.
    T* Forget(T* target = nullptr) {
        std::unique_lock<std::mutex> guard(m_lock);
        if (!target) target = m_target;
        if (!target) return nullptr;
        T* cleared = m_target == target ? std::exchange(m_target, nullptr) : nullptr;
        const std::thread::id self = std::this_thread::get_id();
        m_idle.wait(guard, [&] {
            return std::none_of(m_calls.begin(), m_calls.end(),
                                [&](const SCall& c) { return c.target == target && c.thread != self; });
        });
        return cleared;
    }
    // Runs f(target) when a target is set; false when none is.
    template <class F>
    bool Call(F&& f) {
        T* target = nullptr;
        const std::thread::id self = std::this_thread::get_id();
        {
            std::lock_guard<std::mutex> guard(m_lock);
            target = m_target;
            if (!target) return false;
            m_calls.push_back({self, target});
        }
        try {
            f(target);
        } catch (...) {
            // What an interface throws stays here: it must not end the transport's thread.
        }
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto it = std::find_if(m_calls.begin(), m_calls.end(),
                                   [&](const SCall& c) { return c.thread == self && c.target == target; });
            if (it != m_calls.end()) m_calls.erase(it);
            // Under the lock: once Forget has seen the call end, the gate may be destroyed.
            m_idle.notify_all();
        }
        return true;
    }

private:
    struct SCall {
        std::thread::id thread;
        T* target;
    };
    mutable std::mutex m_lock;
    std::condition_variable m_idle;
    T* m_target = nullptr;
    std::vector<SCall> m_calls;  // the calls running now, nested ones included
};
