#pragma once

#include <memory>

#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_TCPListener.h"

class CZELNet_ServerIF;
class CZELNet_TLSContext;

// A TCP server: listens on a port and turns every accepted connection, once its TLS and hello
// handshakes have completed, into a numbered channel of its server interface.
class CZELNet_TCPServer {
public:
    static constexpr int kKeepAliveMs = 15000;

    explicit CZELNet_TCPServer(CZELNet_ServerIF* ifc = nullptr);
    virtual ~CZELNet_TCPServer();
    CZELNet_TCPServer(const CZELNet_TCPServer&) = delete;
    CZELNet_TCPServer& operator=(const CZELNet_TCPServer&) = delete;

    // Takes effect at the next Start.
    void AttachIF(CZELNet_ServerIF* ifc) { m_if = ifc; }
    // The server's certificate and key (CZELNet_TLSContext::ServerFromFiles); without one the
    // server does not start. Takes effect at the next Start.
    void SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls) { m_tls = std::move(tls); }

    // Stops a running server, then listens on port (0: a free port, see GetPort) with the
    // keep-alive interval of 15000 ms, a silence time-out of three intervals and 10000 ms for
    // each handshake. True when listening.
    bool Start(unsigned short port);
    // The same with other times (tests shorten them): interval <= 0 sends no keep-alives,
    // timeoutMs 0 is three intervals.
    bool Start(unsigned short port, int intervalMs, int timeoutMs, int handshakeMs);
    // Deletes the listener, removes every channel without disconnect notifications and deletes
    // the channel control.
    void Stop();

    unsigned short GetPort() const { return m_listener ? m_listener->GetPort() : 0; }
    // Why the last Start failed (0 when it did not): see ZELNet_TCPErrors.h.
    int GetLastErrorCode() const { return m_lastError; }
    CZELNet_ChannelCtrl* GetChannelCtrl() { return m_ctrl.get(); }

private:
    CZELNet_ServerIF* m_if;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    std::unique_ptr<CZELNet_ChannelCtrl> m_ctrl;
    std::unique_ptr<CZELNet_TCPListener> m_listener;
    int m_lastError = 0;
};
