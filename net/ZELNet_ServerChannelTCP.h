#pragma once

#include "NetSocket.h"
#include "ZELNet_ServerChannel.h"

// One peer of a TCP server: a server channel whose transport is a TLS connection. The listener
// creates it for each accepted socket and hands it to the channel control, which deletes it
// after the connection has closed.
class CZELNet_ServerChannelTCP : public CZELNet_ServerChannel, public CNetSocket {
public:
    CZELNet_ServerChannelTCP() : CNetSocket(ROLE_SERVER) {}
    ~CZELNet_ServerChannelTCP() override;

    // A data message (type 1), enciphered when cipher is set; true when all its frames were
    // queued (SendData tells why not).
    bool Send(const void* data, int len, bool cipher) override;
    // True while the connection is attached and its handshake has completed.
    bool IsConnected() override { return IsReady(); }

protected:
    void OnReady() override { NotifyConnect(); }
    void OnData(const void* data, int len) override { NotifyDataRecv(data, len); }
    void OnClosed(int reason) override { NotifyDisconnect(reason); }
};
