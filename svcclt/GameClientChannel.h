#pragma once

#include "ZELNet_ClientChannel.h"

class CWbnSvcClt_RoomGameCtrl;

// The game link's channel: the framework's packets leave as room message 99 on the service
// connection; those arriving are handed in by the room control (NotifyDataRecv). It lives as
// long as the service connection is usable, so it always reports itself connected.
class CGameClientChannel : public CZELNet_ClientChannel {
public:
    explicit CGameClientChannel(CWbnSvcClt_RoomGameCtrl* link) : m_link(link) {}
    ~CGameClientChannel() override;

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }

private:
    CWbnSvcClt_RoomGameCtrl* m_link;
};
