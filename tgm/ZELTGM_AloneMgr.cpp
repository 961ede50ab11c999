#include "ZELTGM_AloneMgr.h"

CZELTGM_AloneMgr::CZELTGM_AloneMgr(CZELTGM_BaseServer* server, CZELTGM_BaseClient* client, bool realTime)
    : m_server(std::make_unique<CZELTGM_ServerCtrl>(server)),
      m_client(std::make_unique<CZELTGM_ClientCtrl>(client, nullptr, realTime ? 1 : 0)),
      m_loop(std::make_unique<CZELNet_LoopCtrl>(1)) {
    m_server->SetSpeed(CZELTGM_ServerCtrl::kNormalPaceMs, CZELTGM_ServerCtrl::kGameStartPaceMs,
                       CZELTGM_ServerCtrl::kStageEndPaceMs);
}

CZELTGM_AloneMgr::~CZELTGM_AloneMgr() {
    // The transport goes first: once its delivery threads have stopped nothing can reach either
    // control while they are taken down. The client control then waits for a receive in hand.
    m_loop.reset();
    m_client.reset();
    m_server.reset();
}

bool CZELTGM_AloneMgr::GameStart(const void* data, int len) {
    if (!m_attached) {
        m_loop->AttachServerIF(m_server.get());
        m_loop->AttachClientIF(m_client.get());
        m_attached = true;
    }
    m_server->SetTimeout(0, 5000, 5000);
    return m_server->Start(data, len, 1);
}

void CZELTGM_AloneMgr::SetSpeed(int normal, int afterGameStart, int afterStageEnd) {
    m_server->SetSpeed(normal, afterGameStart, afterStageEnd);
}
