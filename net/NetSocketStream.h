#pragma once

#include <atomic>
#include <mutex>

#include "NetStream.h"

class CZELNet_TLSContext;
struct ssl_st;

// A connected TCP socket, inside TLS unless the context is plain TCP. The socket is
// non-blocking: reads and writes wait in poll outside the TLS object's lock, so the receiver
// and the sender never hold each other up, and Shutdown wakes both.
class CNetSocketStream : public CNetStream {
public:
    // Takes over fd, a connected TCP socket.
    explicit CNetSocketStream(int fd);
    ~CNetSocketStream() override;

    // Connects a TCP socket to a dotted IPv4 address (no name lookup) within timeoutMs.
    // 0 with *fd set; otherwise the system's error code, 2 on time-out.
    static int Connect(const char* host, unsigned short port, int timeoutMs, int* fd);

    // Runs the TLS handshake (nothing for plain TCP): as the server with a server context, else
    // as the client, which verifies the server's certificate for host (the dotted address
    // connected to, or the host name that was looked up to find it). Waits up to timeoutMs; cancel (may be
    // null) ends it early. 0; 2 on time-out; 1 when cancelled; otherwise 10002 (the peer broke the handshake
    // off or does not speak TLS), 10003 (untrusted certificate) or 10004 (certificate for another address).
    int Handshake(const CZELNet_TLSContext& tls, const char* host, int timeoutMs,
                  const std::atomic<bool>* cancel);

    int Read(void* buf, int n) override;
    int Write(const void* buf, int n) override;
    void Shutdown() override;
    void GetEndpoints(SNetEndpoint* local, SNetEndpoint* peer) override;

private:
    // Waits up to ms for events on the socket (false on time-out or failure).
    bool WaitSocket(short events, int ms);
    int TlsFailure(int code, int osError, bool handshake);

    int m_fd;
    ssl_st* m_ssl = nullptr;
    std::mutex m_sslLock;  // one TLS call at a time; never held while waiting
    std::atomic<bool> m_shut{false};
};
