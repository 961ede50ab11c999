#pragma once

#include "NetSocket.h"
#include "ZELNet_ClientChannel.h"

// The client's end of a TCP connection: a client channel whose transport is a TLS connection.
// Belongs to its CZELNet_TCPClient.
class CZELNet_ClientChannelTCP : public CZELNet_ClientChannel, public CNetSocket {
public:
    CZELNet_ClientChannelTCP() : CNetSocket(ROLE_CLIENT) {}
    ~CZELNet_ClientChannelTCP() override;

    // A data message (type 1), enciphered when cipher is set; true when all its frames were
    // queued (SendData tells why not).
    bool Send(const void* data, int len, bool cipher) override;
    // True while the connection is attached and its handshake has completed.
    bool IsConnected() override { return IsReady(); }

protected:
    void OnReady() override { NotifyConnect(); }
    void OnData(const void* data, int len) override { NotifyDataRecv(data, len); }
    void OnClosed(int reason) override { NotifyDisconnect(); }
};
