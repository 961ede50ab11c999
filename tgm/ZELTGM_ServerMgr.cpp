/*
 * Builds a channel controller and a server control on it, forwards the manager's calls to them,
 * and tears them down in the order the control needs.
 */
#include "ZELTGM_ServerMgr.h"

#include "ZELNet_ChannelCtrl.h"
#include "ZELTGM_ServerCtrl.h"

// Members are built in declaration order, and m_channels is declared first, so m_channels.get()
// already points to a live controller when the control is built on it.
CZELTGM_ServerMgr::CZELTGM_ServerMgr(CZELTGM_BaseServer* server)
    : m_channels(std::make_unique<CZELNet_ChannelCtrl>()),
      m_ctrl(std::make_unique<CZELTGM_ServerCtrl>(server, m_channels.get())) {}

CZELTGM_ServerMgr::~CZELTGM_ServerMgr() {
    // The control goes first, letting go of the channel controller and its timers, which must not
    // step through a controller already gone.
    m_ctrl.reset();
    m_channels.reset();
}

int CZELTGM_ServerMgr::AddChannnel(CZELNet_ServerChannel* channel) {
    // A null channel is refused with 0 and never reaches the controller.
    return channel ? m_channels->AddChannel(channel) : 0;
}

CZELNet_ServerChannel* CZELTGM_ServerMgr::GetChannel(int id) {
    return m_channels->GetChannel(id);
}

CZELNet_ServerChannel* CZELTGM_ServerMgr::RemoveChannel(int id) {
    return m_channels->RemoveChannel(id);
}

void CZELTGM_ServerMgr::SetSpeed(int normal, int afterGameStart, int afterStageEnd) {
    m_ctrl->SetSpeed(normal, afterGameStart, afterStageEnd);
}

void CZELTGM_ServerMgr::SetTimeout(int inGame, int entry, int afterGameEnd) {
    // Only three limits are passed, so each call also returns the limit after a stage end to its
    // default.
    m_ctrl->SetTimeout(inGame, entry, afterGameEnd);
}

bool CZELTGM_ServerMgr::Start(const void* data, int len, int needed) {
    return m_ctrl->Start(data, len, needed);
}
