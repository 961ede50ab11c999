#pragma once

#include <memory>

class CZELNet_ChannelCtrl;
class CZELNet_ServerChannel;
class CZELTGM_BaseServer;
class CZELTGM_ServerCtrl;

// Puts a game server behind a channel controller that accepts any number of server channels of
// any transport. A seat is bound to a channel by the entry packet that arrives on it, so the
// channels may come in any order, also after the game has started (they then receive the
// table's recovery packet).
class CZELTGM_ServerMgr {
public:
    // Builds the channel controller, then the server control on it (which has the game generate
    // one computer player per seat). The server is not owned and must outlive the manager.
    explicit CZELTGM_ServerMgr(CZELTGM_BaseServer* server);
    // The server control first (no packet reaches the game any more), then the channel
    // controller with the channels it owns.
    virtual ~CZELTGM_ServerMgr();
    CZELTGM_ServerMgr(const CZELTGM_ServerMgr&) = delete;
    CZELTGM_ServerMgr& operator=(const CZELTGM_ServerMgr&) = delete;

    // Hands a channel to the controller (which owns it unless it is permanent); its packets and
    // its closing now reach the server control. The channel's number; 0 when it was refused.
    int AddChannnel(CZELNet_ServerChannel* channel);
    CZELNet_ServerChannel* GetChannel(int id);
    // Takes the channel out (a connected one is reported closed first, so its seat is
    // substituted). A permanent channel comes back to the caller intact; any other is deleted,
    // and the pointer then only tells that it was there. Null when absent.
    CZELNet_ServerChannel* RemoveChannel(int id);

    // See CZELTGM_ServerCtrl.
    void SetSpeed(int normal, int afterGameStart, int afterStageEnd);
    void SetTimeout(int inGame, int entry, int afterGameEnd);
    bool Start(const void* data, int len, int needed);

    CZELTGM_ServerCtrl* GetServerCtrl() { return m_ctrl.get(); }
    CZELNet_ChannelCtrl* GetChannelCtrl() { return m_channels.get(); }

private:
    std::unique_ptr<CZELNet_ChannelCtrl> m_channels;
    std::unique_ptr<CZELTGM_ServerCtrl> m_ctrl;
};
