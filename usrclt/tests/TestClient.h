/*
 * Wraps the library client for tests: it points at a loopback server, trusts the test CA, and
 * overrides both delivery callbacks to record service data, disconnect codes and the thread each
 * ran on. Every recorded vector sits under m_lock, and accessors return copies. Each record
 * notifies m_wake, so WaitData and WaitDisconnect can block until a count is reached or the time
 * runs out.
 */
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestPki.h"
#include "ZELUsrCltIF.h"

// A client that trusts the test CA and records what the library delivers.
class CTestClient : public CZELUsrCltIF {
public:
    explicit CTestClient(uint16_t port, const char* host = "127.0.0.1") {
        SetServer(host, port);
        SetTrustContext(CTestPki::ClientTLS());
    }
    // Runs while m_lock, m_wake and the vectors still exist, so a delivery that arrives during
    // Logout still finds them alive.
    ~CTestClient() override { Logout(); }

    std::vector<std::string> Data() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_data;
    }
    std::vector<int> Disconnects() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_disconnects;
    }
    std::vector<std::thread::id> DeliveryThreads() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_threads;
    }
    bool WaitData(size_t n, int ms = 20000) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_wake.wait_for(guard, std::chrono::milliseconds(ms), [&] { return m_data.size() >= n; });
    }
    bool WaitDisconnect(int ms = 20000) {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_wake.wait_for(guard, std::chrono::milliseconds(ms), [&] { return !m_disconnects.empty(); });
    }
    // Runs on the delivery thread after the data was recorded.
    std::function<void(const std::string&)> onData;

protected:
    void OnDisconnect(int error) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_disconnects.push_back(error);
        m_threads.push_back(std::this_thread::get_id());
        m_wake.notify_all();
    }
    void OnServiceData(int kind, const unsigned char* data, int size) override {
        const std::string text(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Kind 101 keeps its text; any other kind is recorded only by its number, so kind 7
            // becomes "kind 7".
            m_data.push_back(kind == 101 ? text : "kind " + std::to_string(kind));
            m_threads.push_back(std::this_thread::get_id());
            m_wake.notify_all();
        }
        // Called after the lock is released, so a hook that reads Data() or blocks neither
        // deadlocks on the non-recursive mutex nor stalls waiters.
        if (onData) onData(text);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<std::string> m_data;
    std::vector<int> m_disconnects;
    std::vector<std::thread::id> m_threads;
};
