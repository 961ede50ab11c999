/*
 * Records the client-side notifications a connection delivers (connects, disconnects and each
 * received message as a string) under one mutex, and wakes any thread waiting in WaitUntil
 * whenever one of them changes. A test passes WaitUntil a condition that reads the lowercase
 * accessors, which run while the lock is held; the capitalised accessors take the lock themselves
 * and are meant for use outside a condition.
 */
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ZELNet_ClientIF.h"

// A client interface that records what it hears and lets a test wait for a condition on it.
class CRecordingClient : public CZELNet_ClientIF {
public:
    void OnConnect() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_connects;
        m_changed.notify_all();
    }
    void OnDisconnect() override {
        std::lock_guard<std::mutex> guard(m_mutex);
        ++m_disconnects;
        m_changed.notify_all();
    }
    void OnDataRecv(const void* data, int len) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        // The bytes are copied into a std::string, so data need not outlive the call; len must not
        // be negative, since it is cast to size_t for the copy.
        m_messages.emplace_back(static_cast<const char*>(data), static_cast<size_t>(len));
        m_changed.notify_all();
    }

    // Returns true as soon as done() holds, and done() is checked first, so a condition already
    // met returns at once; returns false if ms milliseconds pass without it. done() runs with
    // m_mutex held, so it must not lock it again.
    bool WaitUntil(const std::function<bool()>& done, int ms = 30000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms), done);
    }
    int Connects() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_connects;
    }
    int Disconnects() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_disconnects;
    }
    // Returns a copy, so the caller can look at it after the lock is released while callbacks keep
    // appending.
    std::vector<std::string> Messages() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }

    // Read inside WaitUntil's condition only.
    int connects() const { return m_connects; }
    int disconnects() const { return m_disconnects; }
    const std::vector<std::string>& messages() const { return m_messages; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_connects = 0;
    int m_disconnects = 0;
    std::vector<std::string> m_messages;
};
