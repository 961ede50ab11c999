#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "CmnCycleThread.h"
#include "CmnParaThreads.h"
#include "NetHello.h"

class CZELNet_ChannelCtrl;
class CZELNet_TLSContext;

// Accepts the connections of a TCP server: one thread waits for connections on the listening
// socket, a pool of five workers runs each new connection's handshake (TLS, then the hello)
// and leaves it in the channel control as a numbered server channel.
class CZELNet_TCPListener {
public:
    static constexpr int kHandshakeMs = 10000;

    explicit CZELNet_TCPListener(CZELNet_ChannelCtrl* ctrl);
    virtual ~CZELNet_TCPListener();
    CZELNet_TCPListener(const CZELNet_TCPListener&) = delete;
    CZELNet_TCPListener& operator=(const CZELNet_TCPListener&) = delete;

    // The TLS context of the connections (a server context, or explicitly plain TCP).
    void SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls);
    // Makes a new session key, listens on every local address at port (0: a free port the
    // system picks) and starts the accept thread and the workers. Each connection gets the
    // keep-alive interval and silence time-out (0: three intervals) and must complete its
    // handshake within handshakeMs. 0; 10001 without a usable TLS context; the system's error
    // code; 6 when a thread could not start.
    int IFInit(unsigned short port, int intervalMs, int timeoutMs, int handshakeMs = kHandshakeMs);
    // Stops accepting, cuts short the handshakes under way and closes the listening socket.
    void IFClose();
    // The port listened on; 0 when not listening.
    unsigned short GetPort() const { return m_port; }

private:
    int StartListen(unsigned short port);
    void RegistSocket(int fd);
    static void ListenProc(void* self);
    static void AcceptProc(void* self, const void* data, int len);

    CZELNet_ChannelCtrl* m_ctrl;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    uint8_t m_key[kNetKeySize] = {};
    int m_interval = 0;
    int m_timeout = 0;
    int m_handshakeMs = kHandshakeMs;
    int m_listenFd = -1;
    std::atomic<unsigned short> m_port{0};
    std::atomic<bool> m_stopping{false};
    std::mutex m_pendingLock;
    std::set<int> m_pending;  // accepted sockets no worker has taken yet
    CCmnCycleThread m_acceptor;
    CCmnParaThreads m_workers;
};
