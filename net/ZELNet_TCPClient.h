#pragma once

#include <memory>

#include "ZELNet_ClientChannelTCP.h"

class CZELNet_ClientIF;
class CZELNet_TLSContext;

// A TCP client: connects to a server, verifies its certificate, completes the hello handshake
// and feeds one client interface through its client channel.
class CZELNet_TCPClient {
public:
    static constexpr int kHandshakeMs = 10000;

    explicit CZELNet_TCPClient(CZELNet_ClientIF* ifc = nullptr);
    virtual ~CZELNet_TCPClient();
    CZELNet_TCPClient(const CZELNet_TCPClient&) = delete;
    CZELNet_TCPClient& operator=(const CZELNet_TCPClient&) = delete;

    void AttachIF(CZELNet_ClientIF* ifc);
    // The certificates to trust (CZELNet_TLSContext::ClientFromFile); without a context
    // Connect fails with 10001.
    void SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls) { m_tls = std::move(tls); }
    // How long Connect waits for the connection to become ready (tests shorten it).
    void SetHandshakeTimeout(int ms) { m_handshakeMs = ms > 0 ? ms : kHandshakeMs; }

    // host is a dotted IPv4 address (no name lookup). Closes a connection still open, then
    // connects, runs the TLS handshake and waits for the hello handshake, all within the
    // handshake time. True when the connection is ready. Otherwise GetLastErrorCode tells why;
    // on time-out (2) the connection is left open for its owner to close.
    bool Connect(const char* host, unsigned short port);
    // Closes the connection with reason 0. It waits for a notification under way to return, so
    // it must not be called while holding a lock the interface's notifications take.
    void Close();
    int GetLastErrorCode() const { return m_channel ? m_channel->GetLastError() : -1; }
    CZELNet_ClientChannelTCP* GetChannel() { return m_channel.get(); }

private:
    std::unique_ptr<CZELNet_ClientChannelTCP> m_channel;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    int m_handshakeMs = kHandshakeMs;
};
