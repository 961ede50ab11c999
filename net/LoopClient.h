#pragma once

#include "CmnDataThread.h"
#include "ZELNet_ClientChannel.h"

class CZELNet_LoopChannel;

// Client end of a loopback connection; its delivery thread hands each message to the server end.
class CLoopClient : public CZELNet_ClientChannel {
public:
    explicit CLoopClient(CZELNet_LoopChannel* loop);
    ~CLoopClient() override;

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }
    void StopDelivery();

private:
    static void Deliver(void* user, const void* data, int len);

    CZELNet_LoopChannel* m_loop;
    CCmnDataThread m_delivery;
};
