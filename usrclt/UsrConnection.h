#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "UsrFramer.h"
#include "UsrProtocol.h"

class CNetSocketStream;
class CZELNet_TLSContext;

// One TLS connection of the user-service client: its receive thread turns the incoming bytes
// into forms and hands them to the owner; sends from any thread are serialised by a lock; a
// ticker thread keeps the connection alive and closes it when the service falls silent.
//
// Lifetime: the owner holds the connection through a shared pointer and so does its receive
// thread until it ends, so a connection may be dropped anywhere, even on its own thread. The
// owner's callbacks must stay callable until WaitEnded has answered true.
class CUsrConnection : public std::enable_shared_from_this<CUsrConnection> {
public:
    // A form arrived (called on the receive thread).
    using FormHandler = std::function<void(CUsrConnection* conn, const uint8_t* form, int len)>;
    // The receive thread ends with the connection's error (0: closed by the owner); the last
    // call the thread makes into the owner.
    using ClosedHandler = std::function<void(CUsrConnection* conn, int error)>;

    CUsrConnection(FormHandler onForm, ClosedHandler onClosed);
    ~CUsrConnection();
    CUsrConnection(const CUsrConnection&) = delete;
    CUsrConnection& operator=(const CUsrConnection&) = delete;

    // Looks up host (a dotted IPv4 address or a name), connects and runs the TLS handshake,
    // checking the certificate for host, all within timeoutMs. 0 or the error; Abort ends it
    // early with 11008.
    int Open(const std::string& host, uint16_t port, const std::shared_ptr<const CZELNet_TLSContext>& tls,
             int timeoutMs);
    // Starts the receive thread after a successful Open.
    bool Start();
    // Sends one form: 0 or the error (the connection's own once it has one).
    int SendForm(const UsrBytes& form);
    // From now on: a keep-alive whenever nothing was sent for ms, and the close with 2 when
    // nothing arrived for 3 x ms. 0 stops both; other values are taken within 100 ms - 600 s.
    void SetKeepAlive(uint32_t ms);
    static constexpr uint32_t kMinKeepAliveMs = 100;
    static constexpr uint32_t kMaxKeepAliveMs = 600000;
    // Records error (unless one is recorded) and ends the connection; any thread, never waits.
    void Fail(int error);
    // Ends a connection that is still opening (11008) or running (0).
    void Abort() { Fail(11008); }
    // Waits up to ms (negative: without limit) for the receive thread to end, including its
    // last call into the owner. True at once when there is none, or when called on it.
    bool WaitEnded(int ms);

    int GetError() const;
    const std::string& Host() const { return m_host; }
    uint16_t Port() const { return m_port; }
    // True on the receive thread of any connection.
    static bool OnReceiveThread();

private:
    void ReceiveLoop();
    void TickLoop();
    int Write(const UsrBytes& bytes);

    FormHandler m_onForm;
    ClosedHandler m_onClosed;
    std::string m_host;
    uint16_t m_port = 0;

    mutable std::mutex m_lock;  // guards the error and the stream pointer's shutdown
    int m_error = 0;
    std::atomic<bool> m_failed{false};
    std::unique_ptr<CNetSocketStream> m_stream;

    std::mutex m_sendLock;  // one writer at a time; the framer numbers frames in write order
    CUsrFramer m_framer;

    std::atomic<uint32_t> m_lastSent{0};
    std::atomic<uint32_t> m_lastReceived{0};

    std::thread m_receiver;
    std::thread m_ticker;
    std::mutex m_tickLock;
    std::condition_variable m_tickWake;
    uint32_t m_keepAliveMs = 0;
    bool m_tickStop = false;

    std::mutex m_endLock;
    std::condition_variable m_endWake;
    bool m_started = false;
    bool m_ended = false;
    std::thread::id m_receiverId;
};
