#pragma once

#include "CmnDataThread.h"
#include "ZELNet_ServerChannel.h"

class CZELNet_LoopChannel;

// Server end of a loopback connection. A send only queues a copy; the end's own delivery
// thread hands it to the client end, in order, as a network would.
class CLoopServer : public CZELNet_ServerChannel {
public:
    explicit CLoopServer(CZELNet_LoopChannel* loop);
    ~CLoopServer() override;

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }
    // The loop control owns both ends; the channel control must never delete one.
    bool IsPermanent() override { return true; }
    void StopDelivery();

private:
    static void Deliver(void* user, const void* data, int len);

    CZELNet_LoopChannel* m_loop;
    CCmnDataThread m_delivery;
};
