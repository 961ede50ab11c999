#pragma once

#include <memory>

#include "CmnData.h"
#include "ZELNet_TCPConnPool.h"

class CZELNet_TLSContext;

// Request and reply against a primary and, when configured, a secondary server, each through a
// pool of connections. Any number of threads may call SendRecv at once; each borrows its own
// connection, and a call fails at once rather than wait when none is free.
class CZELNet_TCPConnDouble {
public:
    CZELNet_TCPConnDouble() = default;
    virtual ~CZELNet_TCPConnDouble();
    CZELNet_TCPConnDouble(const CZELNet_TCPConnDouble&) = delete;
    CZELNet_TCPConnDouble& operator=(const CZELNet_TCPConnDouble&) = delete;

    // The TLS context of every connection; set before Start.
    void SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls) { m_tls = std::move(tls); }
    void SetHandshakeTimeout(int ms) { m_handshakeMs = ms; }

    // Stops first; opens the primary pool for host1:port1 and, when host2 is not null, the
    // secondary pool for host2:port2 (port1 when port2 is 0), two connections each. A pool
    // that cannot open is discarded. True when at least one pool is open.
    bool Start(const char* host1, unsigned short port1, const char* host2, unsigned short port2);
    // Closes both pools.
    void Stop();

    // The request through the secondary pool when secondary is set, else the primary; false
    // when that pool is not open, no connection is free, or no reply came in time.
    bool SendRecv(const void* data, int len, CCmnData* reply, bool cipher, bool secondary, int timeoutMs);
    bool SendRecv(const CCmnData* request, CCmnData* reply, bool cipher, bool secondary, int timeoutMs);

private:
    std::unique_ptr<CZELNet_TCPConnPool> OpenPool(const char* host, unsigned short port);
    void CloePool(std::unique_ptr<CZELNet_TCPConnPool>* pool);

    std::unique_ptr<CZELNet_TCPConnPool> m_primary;
    std::unique_ptr<CZELNet_TCPConnPool> m_secondary;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    int m_handshakeMs = 0;
};
