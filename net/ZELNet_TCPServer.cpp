/*
 * Builds a fresh channel control and listener on each start and tears both down on stop. The
 * listener goes first, so no new channel arrives while the control removes them all. A failed
 * start still runs Stop but keeps its error code, because Stop resets it.
 */
#include "ZELNet_TCPServer.h"

#include "ZELNet_TCPErrors.h"
#include "ZELNet_TLSContext.h"

CZELNet_TCPServer::CZELNet_TCPServer(CZELNet_ServerIF* ifc) : m_if(ifc) {}

CZELNet_TCPServer::~CZELNet_TCPServer() {
    Stop();
}

bool CZELNet_TCPServer::Start(unsigned short port) {
    return Start(port, kKeepAliveMs, 0, CZELNet_TCPListener::kHandshakeMs);
}

bool CZELNet_TCPServer::Start(unsigned short port, int intervalMs, int timeoutMs, int handshakeMs) {
    Stop();
    try {
        m_ctrl = std::make_unique<CZELNet_ChannelCtrl>();
        m_ctrl->AttachIF(m_if);
        m_listener = std::make_unique<CZELNet_TCPListener>(m_ctrl.get());
    } catch (...) {
        m_lastError = ZELNET_TCP_THREAD;
        Stop();
        return false;
    }
    m_listener->SetTLS(m_tls);
    m_lastError = m_listener->IFInit(port, intervalMs, timeoutMs, handshakeMs);
    if (m_lastError != ZELNET_TCP_OK) {
        const int error = m_lastError;
        Stop();
        m_lastError = error;
        return false;
    }
    return true;
}

void CZELNet_TCPServer::Stop() {
    m_listener.reset();
    if (m_ctrl) {
        m_ctrl->RemoveAllChannel();
        m_ctrl.reset();
    }
    m_lastError = 0;
}
