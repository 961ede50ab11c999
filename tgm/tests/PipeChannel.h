#pragma once

// A small in-process transport for the network managers' tests, shaped like a network
// connection rather than like the loopback: the server end is an ordinary (non-permanent)
// server channel that the channel controller owns and deletes, the client end is owned by whoever
// holds it (the client manager), and either end may go at any time. Each end delivers what it
// receives on its own thread. When the client end goes, the server end reports the connection
// closed, as a socket would.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "ZELNet_ClientChannel.h"
#include "ZELNet_ServerChannel.h"

namespace pipe_test {

using Bytes = std::vector<uint8_t>;

// A queue of messages (nullopt: the peer closed) handed to a function on the queue's own thread.
class CDelivery {
public:
    template <class F>
    explicit CDelivery(F&& deliver) : m_deliver(std::forward<F>(deliver)) {}
    ~CDelivery() { Stop(); }
    CDelivery(const CDelivery&) = delete;
    CDelivery& operator=(const CDelivery&) = delete;

    void Start() {
        m_thread = std::thread([this] { Run(); });
    }
    void Push(std::optional<Bytes> message) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopping) return;
            m_queue.push_back(std::move(message));
        }
        m_changed.notify_all();
    }
    // Drops what is queued; the message in hand is finished first.
    void Stop() {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
            m_queue.clear();
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run() {
        for (;;) {
            std::optional<Bytes> message;
            {
                std::unique_lock<std::mutex> guard(m_lock);
                m_changed.wait(guard, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping) return;
                message = std::move(m_queue.front());
                m_queue.pop_front();
            }
            m_deliver(std::move(message));
        }
    }

    std::function<void(std::optional<Bytes>)> m_deliver;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::optional<Bytes>> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

class CServerEnd;
class CClientEnd;

// What the two ends share: who is still there. Sends look the peer up under the lock, so an end
// that is going can never be handed a message.
struct SLink {
    std::mutex lock;
    CServerEnd* server = nullptr;
    CClientEnd* client = nullptr;
};

class CServerEnd : public CZELNet_ServerChannel {
public:
    explicit CServerEnd(std::shared_ptr<SLink> link)
        : m_link(std::move(link)), m_in([this](std::optional<Bytes> m) { Deliver(std::move(m)); }) {
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->server = this;
        m_in.Start();
    }
    ~CServerEnd() override {
        {
            std::lock_guard<std::mutex> guard(m_link->lock);
            m_link->server = nullptr;
        }
        m_in.Stop();
    }
    bool Send(const void* data, int len, bool) override;
    bool IsConnected() override { return m_open; }
    void Receive(std::optional<Bytes> message) { m_in.Push(std::move(message)); }

private:
    void Deliver(std::optional<Bytes> message) {
        if (message) {
            NotifyDataRecv(message->data(), static_cast<int>(message->size()));
        } else {
            m_open = false;
            NotifyDisconnect(0);
        }
    }

    std::shared_ptr<SLink> m_link;
    std::atomic<bool> m_open{true};
    CDelivery m_in;
};

class CClientEnd : public CZELNet_ClientChannel {
public:
    // destroyed, when given, is set when the end goes.
    explicit CClientEnd(std::shared_ptr<SLink> link, bool* destroyed = nullptr)
        : m_link(std::move(link)),
          m_destroyed(destroyed),
          m_in([this](std::optional<Bytes> m) { Deliver(std::move(m)); }) {
        std::lock_guard<std::mutex> guard(m_link->lock);
        m_link->client = this;
        m_in.Start();
    }
    ~CClientEnd() override {
        {
            std::lock_guard<std::mutex> guard(m_link->lock);
            m_link->client = nullptr;
            if (m_link->server) m_link->server->Receive(std::nullopt);
        }
        m_in.Stop();
        if (m_destroyed) *m_destroyed = true;
    }
    bool Send(const void* data, int len, bool) override {
        std::lock_guard<std::mutex> guard(m_link->lock);
        if (!m_link->server || len < 0 || (len > 0 && !data)) return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_link->server->Receive(Bytes(bytes, bytes + len));
        return true;
    }
    bool IsConnected() override {
        std::lock_guard<std::mutex> guard(m_link->lock);
        return m_link->server != nullptr;
    }
    void Receive(std::optional<Bytes> message) { m_in.Push(std::move(message)); }

private:
    void Deliver(std::optional<Bytes> message) {
        if (message) NotifyDataRecv(message->data(), static_cast<int>(message->size()));
    }

    std::shared_ptr<SLink> m_link;
    bool* m_destroyed;
    CDelivery m_in;
};

inline bool CServerEnd::Send(const void* data, int len, bool) {
    std::lock_guard<std::mutex> guard(m_link->lock);
    if (!m_link->client || len < 0 || (len > 0 && !data)) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_link->client->Receive(Bytes(bytes, bytes + len));
    return true;
}

// A connected pair; the caller hands each end to its owner.
inline std::pair<CServerEnd*, CClientEnd*> MakePipe(bool* clientDestroyed = nullptr) {
    auto link = std::make_shared<SLink>();
    return {new CServerEnd(link), new CClientEnd(link, clientDestroyed)};
}

}  // namespace pipe_test
