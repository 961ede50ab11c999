/*
 * Supplies the pool's object hooks. Each object is a connecter given the pool's TLS context and
 * handshake time and connected to the configured server; a broken one is closed and reconnected in
 * place.
 */
#include "ZELNet_TCPConnPool.h"

#include <cstring>
#include <new>

CZELNet_TCPConnPool::~CZELNet_TCPConnPool() {
    Close();
}

void CZELNet_TCPConnPool::SetServer(const char* host, unsigned short port) {
    std::memset(m_host, 0, sizeof m_host);
    // The buffer was zeroed and strncpy writes at most 39 bytes, so the host stays terminated even
    // when it is longer.
    if (host) std::strncpy(m_host, host, sizeof m_host - 1);
    m_port = port;
}

CZELNet_TCPConnecter* CZELNet_TCPConnPool::GetConnection(int timeoutMs) {
    return static_cast<CZELNet_TCPConnecter*>(Get(timeoutMs));
}

void CZELNet_TCPConnPool::ReleaseConnection(CZELNet_TCPConnecter* c) {
    if (!c) return;
    Release(c, !c->IsConnected());
}

void* CZELNet_TCPConnPool::CreateObject() {
    auto* c = new (std::nothrow) CZELNet_TCPConnecter();
    if (!c) return nullptr;
    c->SetTLS(m_tls);
    // Zero or less keeps the connecter's own default.
    if (m_handshakeMs > 0) c->SetHandshakeTimeout(m_handshakeMs);
    if (c->Connect(m_host, m_port)) return c;
    delete c;
    return nullptr;
}

void CZELNet_TCPConnPool::DeleteObject(const void* obj) {
    auto* c = static_cast<CZELNet_TCPConnecter*>(const_cast<void*>(obj));
    c->Close();
    delete c;
}

bool CZELNet_TCPConnPool::RecoverObject(void* obj) {
    auto* c = static_cast<CZELNet_TCPConnecter*>(obj);
    if (c->IsConnected()) return true;
    c->Close();
    return c->Connect(m_host, m_port);
}
