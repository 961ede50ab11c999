/*
 * Couples a synchronous client interface with a TCP client that notifies this same object, so the
 * connecter is both the interface and the owner of its transport. Its setters, Connect and Close
 * forward to that client.
 */
#pragma once

#include <memory>

#include "ZELNet_ClientIF_Sync.h"
#include "ZELNet_TCPClient.h"

class CZELNet_TLSContext;

// A request/reply TCP connection: a synchronous client interface with its own TCP client.
class CZELNet_TCPConnecter : public CZELNet_ClientIF_Sync {
public:
    CZELNet_TCPConnecter();
    ~CZELNet_TCPConnecter() override;

    void SetTLS(std::shared_ptr<const CZELNet_TLSContext> tls) { m_client->SetTLS(std::move(tls)); }
    void SetHandshakeTimeout(int ms) { m_client->SetHandshakeTimeout(ms); }
    bool Connect(const char* host, unsigned short port) { return m_client->Connect(host, port); }
    void Close() { m_client->Close(); }
    int GetLastErrorCode() const { return m_client->GetLastErrorCode(); }

private:
    std::unique_ptr<CZELNet_TCPClient> m_client;
};
