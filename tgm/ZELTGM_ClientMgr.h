#pragma once

#include <memory>

#include "CmnMutex.h"

class CZELNet_ClientChannel;
class CZELTGM_BaseClient;
class CZELTGM_ClientCtrl;

// Puts a client on one client channel of any transport (the service's game channel, TCP): the
// channel's packets go to the client control, and the control's sends go out on it. The manager
// owns the channel it is given.
class CZELTGM_ClientMgr {
public:
    // A client control for client without a channel yet, paced in real time (wait 1) or handing
    // every packet over at once (wait 0: a client nobody watches, such as a headless player).
    // The client is not owned and must outlive the manager.
    explicit CZELTGM_ClientMgr(CZELTGM_BaseClient* client, int wait = 1);
    // The channel first, so no packet can reach the control while it goes, then the control. A
    // packet being handed over when the channel goes is finished first (at most one pacing wait).
    // Must not be called from inside the client's operations.
    virtual ~CZELTGM_ClientMgr();
    CZELTGM_ClientMgr(const CZELTGM_ClientMgr&) = delete;
    CZELTGM_ClientMgr& operator=(const CZELTGM_ClientMgr&) = delete;

    // Keeps channel (null: none) and attaches the control to it; a channel that is already
    // connected makes the client enter at once. The manager owns the channel from then on; the
    // one it held before is deleted first.
    void SetChannel(CZELNet_ClientChannel* channel);
    CZELNet_ClientChannel* GetChannnel();

    CZELTGM_ClientCtrl* GetClientCtrl() { return m_ctrl.get(); }

private:
    std::unique_ptr<CZELTGM_ClientCtrl> m_ctrl;
    CCmnMutex m_lock;  // guards m_channel
    std::unique_ptr<CZELNet_ClientChannel> m_channel;
};
