#pragma once

#include "LoopClient.h"
#include "LoopServer.h"

// One loopback connection: a server end and a client end, each with its delivery thread.
class CZELNet_LoopChannel {
public:
    CZELNet_LoopChannel();
    virtual ~CZELNet_LoopChannel();
    CZELNet_LoopChannel(const CZELNet_LoopChannel&) = delete;
    CZELNet_LoopChannel& operator=(const CZELNet_LoopChannel&) = delete;

    CLoopServer& Server() { return m_server; }
    CLoopClient& Client() { return m_client; }
    bool IsConnected() const { return m_connected; }
    void SetConnected() { m_connected = true; }
    // Ends both delivery threads; queued messages are dropped.
    void StopDelivery();

private:
    CLoopServer m_server;
    CLoopClient m_client;
    bool m_connected = false;
};
