#pragma once

#include <memory>

#include "CmnObjPool_Recover.h"
#include "ZELNet_TCPConnecter.h"

class CZELNet_TLSContext;

// A pool of request/reply connections to one server. A connection given back broken is out of
// service until the pool's background thread has connected it again.
class CZELNet_TCPConnPool : public CCmnObjPool_Recover {
public:
    CZELNet_TCPConnPool() = default;
    // Closes the pool: stops the repairs and deletes every connection.
    ~CZELNet_TCPConnPool() override;

    // The server's dotted IPv4 address (at most 39 characters are kept) and port.
    void SetServer(const char* host, unsigned short port);
    // The TLS context every connection of the pool uses.
    void SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls) { m_tls = std::move(tls); }
    void SetHandshakeTimeout(int ms) { m_handshakeMs = ms; }

    // Makes count connections at once; maximum 0 lets the pool grow while all are busy.
    bool Init(int count, int maximum) { return CCmnObjPool_Recover::Init(count, maximum); }
    // A connection to borrow; null when none could be lent within timeoutMs.
    CZELNet_TCPConnecter* GetConnection(int timeoutMs);
    // Gives c back; one that is no longer connected is repaired before it is lent again.
    void ReleaseConnection(CZELNet_TCPConnecter* c);

protected:
    // A new connection to the server; null when it could not connect.
    void* CreateObject() override;
    void DeleteObject(const void* obj) override;
    // Connects a broken connection again; true when it is connected afterwards.
    bool RecoverObject(void* obj) override;

private:
    char m_host[40] = {};
    unsigned short m_port = 0;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    int m_handshakeMs = 0;
};
