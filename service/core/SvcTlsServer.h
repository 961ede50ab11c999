#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SvcLimits.h"

class CSvcConnHandler;
class CZELNet_TLSContext;

// Where and how the service listens.
struct SSvcServerConfig {
    std::string host = "127.0.0.1";  // an IPv4 or IPv6 address, or a name to look up
    uint16_t port = 0;               // 0: any free port (GetPort tells which)
    int ioThreads = 2;
    SSvcLimits limits;
    std::shared_ptr<const CZELNet_TLSContext> tls;  // a server context
};

// The service's listening side: accepts TLS connections on a small fixed pool of I/O threads
// (event-driven, no thread per connection) and hands each to the handler as a CSvcConnection.
class CSvcTlsServer {
public:
    explicit CSvcTlsServer(CSvcConnHandler& handler);
    // Stops, then waits (10 s at most) until nothing holds a connection any more: work that
    // holds connections (the handler's worker threads) must end before the server goes.
    ~CSvcTlsServer();
    CSvcTlsServer(const CSvcTlsServer&) = delete;
    CSvcTlsServer& operator=(const CSvcTlsServer&) = delete;

    // Binds, listens and starts the threads. False with the reason in *error.
    bool Start(const SSvcServerConfig& config, std::string* error);
    // The port listened on (after Start).
    uint16_t GetPort() const;
    // Stops accepting, closes every connection (the handler hears SVC_CLOSE_SHUTDOWN) and ends
    // the threads. Never call it from a handler.
    void Stop();
    size_t GetConnectionCount() const;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m;
};
