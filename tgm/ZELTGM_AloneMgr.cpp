#include "ZELTGM_AloneMgr.h"

CZELTGM_AloneMgr::CZELTGM_AloneMgr(CZELTGM_BaseServer* server, CZELTGM_BaseClient* client, bool realTime)
    : m_server(std::make_unique<CZELTGM_ServerCtrl>(server)),
      m_client(std::make_unique<CZELTGM_ClientCtrl>(client, nullptr, realTime ? 1 : 0)),
      m_loop(std::make_unique<CZELNet_LoopCtrl>(1)) {
    m_server->SetSpeed(CZELTGM_ServerCtrl::kNormalPaceMs, CZELTGM_ServerCtrl::kGameStartPaceMs,
                       CZELTGM_ServerCtrl::kStageEndPaceMs);
    // The person plays at his own pace: nobody else waits for him, so no time limit may hand his
    // seat to the computer player (a result sheet left open past the limit after a hand would
    // otherwise cost him the rest of the game).
    m_server->SetTimeoutSubstitution(false);
}

CZELTGM_AloneMgr::~CZELTGM_AloneMgr() {
    // Both controls stop first, while the transport still stands: the server control's timers
    // are joined, so no step can send through a transport being taken down, and the client
    // control's pacing wait ends. The transport then stops its delivery threads, whose last
    // messages find both controls closed but still alive; only then do the controls go.
    m_server->Stop();
    m_client->Close();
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
