#pragma once

#include <mutex>

// Recursive lock: the owning thread may take it again and must release it as often.
// lock()/unlock() make it usable with std::lock_guard and std::unique_lock.
class CCmnMutex {
public:
    CCmnMutex() = default;
    virtual ~CCmnMutex() = default;
    CCmnMutex(const CCmnMutex&) = delete;
    CCmnMutex& operator=(const CCmnMutex&) = delete;

    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
