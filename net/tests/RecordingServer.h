#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ZELNet_ServerIF.h"

// A server interface that records what it hears, optionally echoes each message back to its
// sender (enciphered), and lets a test wait for a condition on what it recorded.
class CRecordingServer : public CZELNet_ServerIF {
public:
    explicit CRecordingServer(bool echo = false) : m_echo(echo) {}

    void OnConnect(int no) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_connects.push_back(no);
        m_changed.notify_all();
    }
    void OnDisconnect(int no, int reason) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_disconnects.emplace_back(no, reason);
        m_changed.notify_all();
    }
    void OnDataRecv(int no, const void* data, int len) override {
        std::string message(static_cast<const char*>(data), static_cast<size_t>(len));
        if (m_echo) SendData(no, data, len, true);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.emplace_back(no, std::move(message));
        m_changed.notify_all();
    }

    // Waits up to ms for done() to hold over the records (checked under the records' lock).
    bool WaitUntil(const std::function<bool()>& done, int ms = 30000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), done);
    }
    std::vector<int> Connects() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_connects;
    }
    std::vector<std::pair<int, int>> Disconnects() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_disconnects;
    }
    std::vector<std::pair<int, std::string>> Messages() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }

    // Read inside WaitUntil's condition only.
    const std::vector<int>& connects() const { return m_connects; }
    const std::vector<std::pair<int, int>>& disconnects() const { return m_disconnects; }
    const std::vector<std::pair<int, std::string>>& messages() const { return m_messages; }

private:
    const bool m_echo;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_connects;
    std::vector<std::pair<int, int>> m_disconnects;
    std::vector<std::pair<int, std::string>> m_messages;
};
