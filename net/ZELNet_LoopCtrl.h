#pragma once

#include <memory>

#include "CmnMutex.h"
#include "CmnObjArray.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_LoopChannel.h"

class CZELNet_ClientIF;
class CZELNet_ServerIF;

// In-process transport: a server interface and client interfaces of the same process exchange
// exactly the messages they would exchange over a network, each direction of each connection
// on its own delivery thread. Loopback connections never report a disconnect.
class CZELNet_LoopCtrl {
public:
    // Prepares loop channels for count clients (rounded up to a multiple of ten).
    explicit CZELNet_LoopCtrl(int count = 1);
    virtual ~CZELNet_LoopCtrl();
    CZELNet_LoopCtrl(const CZELNet_LoopCtrl&) = delete;
    CZELNet_LoopCtrl& operator=(const CZELNet_LoopCtrl&) = delete;

    void AttachServerIF(CZELNet_ServerIF* ifc);
    // Connects ifc through the next unused loop channel; answers its channel number (0 on failure).
    int AttachClientIF(CZELNet_ClientIF* ifc);

    CZELNet_ChannelCtrl* GetChannelCtrl() { return m_channelCtrl.get(); }

private:
    std::unique_ptr<CZELNet_ChannelCtrl> m_channelCtrl;
    CCmnObjArray<CZELNet_LoopChannel> m_loops;
    int m_next = 0;
    CCmnMutex m_lock;
};
