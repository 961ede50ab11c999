/*
 * Keeps two independent connection pools, each of two connections to one server, and routes each
 * request to one of them by the secondary flag. A request borrows a connection without waiting,
 * sends and waits for its reply, then gives the connection back so that a broken one gets
 * repaired.
 */
#include "ZELNet_TCPConnDouble.h"

CZELNet_TCPConnDouble::~CZELNet_TCPConnDouble() {
    Stop();
}

bool CZELNet_TCPConnDouble::Start(const char* host1, unsigned short port1, const char* host2,
                                  unsigned short port2) {
    Stop();
    m_primary = OpenPool(host1, port1);
    // A secondary host without its own port reuses the primary's, e.g. port2 0 with port1 8000
    // gives 8000.
    if (host2) m_secondary = OpenPool(host2, port2 != 0 ? port2 : port1);
    return m_primary || m_secondary;
}

void CZELNet_TCPConnDouble::Stop() {
    CloePool(&m_primary);
    CloePool(&m_secondary);
}

std::unique_ptr<CZELNet_TCPConnPool> CZELNet_TCPConnDouble::OpenPool(const char* host, unsigned short port) {
    if (!host) return nullptr;
    auto pool = std::make_unique<CZELNet_TCPConnPool>();
    pool->SetServer(host, port);
    pool->SetTLS(m_tls);
    pool->SetHandshakeTimeout(m_handshakeMs);
    // Two connections are made at once; maximum 0 lets the pool grow while all are busy.
    if (!pool->Init(2, 0)) return nullptr;
    return pool;
}

void CZELNet_TCPConnDouble::CloePool(std::unique_ptr<CZELNet_TCPConnPool>* pool) {
    if (*pool) (*pool)->Close();
    pool->reset();
}

bool CZELNet_TCPConnDouble::SendRecv(const void* data, int len, CCmnData* reply, bool cipher, bool secondary,
                                     int timeoutMs) {
    CZELNet_TCPConnPool* pool = secondary ? m_secondary.get() : m_primary.get();
    if (!pool) return false;
    // Timeout 0 asks for a connection without waiting, so the call fails rather than block when
    // all are lent.
    CZELNet_TCPConnecter* c = pool->GetConnection(0);
    if (!c) return false;
    const bool ok = c->SendRecv(data, len, cipher, reply, timeoutMs);
    pool->ReleaseConnection(c);
    return ok;
}

bool CZELNet_TCPConnDouble::SendRecv(const CCmnData* request, CCmnData* reply, bool cipher, bool secondary,
                                     int timeoutMs) {
    if (!request) return false;
    return SendRecv(request->GetBuffer(0), request->Size(), reply, cipher, secondary, timeoutMs);
}
