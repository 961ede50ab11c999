#include "MahjongAlone.h"

#include "MahjongServer.h"
#include "TgmPacket.h"
#include "WbnEngineDirs.h"
#include "ZELTGM_AloneMgr.h"

CMahjongAlone::CMahjongAlone(CMahjongNotifyTarget* target, int message)
    : CZELTGM_BaseClient(1),
      CMahjongClient(1, target, message),
      m_server(std::make_unique<CMahjongServer>()) {}

CMahjongAlone::~CMahjongAlone() {
    // The manager's controls call into both the server and this client; they go first.
    m_manager.reset();
    m_server.reset();
}

void CMahjongAlone::SetLogFile(const std::string& path) {
    m_server->SetLogFile(path, WbnEngineGetFaceDir());
}

bool CMahjongAlone::GameStart(const SRule* rule) {
    if (!rule || m_manager) return false;
    // The computer players are made with the manager's server control.
    m_server->SetComputerPause(m_realTime);
    m_manager = std::make_unique<CZELTGM_AloneMgr>(m_server.get(), this, m_realTime);
    if (!m_realTime) m_manager->SetSpeed(0, 0, 0);
    // The server takes a start block of the record's full size as the rule set.
    return m_manager->GameStart(rule, static_cast<int>(sizeof(SRule)));
}

bool CMahjongAlone::GameStop() {
    if (!m_manager || m_stopped) return false;
    m_stopped = true;
    CZELTGM_ServerCtrl* table = m_manager->GetServerCtrl();
    if (!table) return false;
    // Once stopped, the control calls the server no more: the stream and the server's records
    // stay as they are while the log is made from them.
    table->Stop();
    CCmnData log;
    if (!table->GetLog(&log)) return false;
    return m_server->SaveStoppedLog(log.Data(0), log.Size());
}

bool CMahjongAlone::GetComputerAnswer(SMjAnswer* out, uint32_t* seq) {
    if (!out || !m_manager || !m_manager->GetServerCtrl()) return false;
    CCmnData packet;
    STgmPacketView view;
    if (!m_manager->GetServerCtrl()->GetAIAnswer(GetEntryNo(), &packet) ||
        !CTgmPacket::Parse(packet.Data(0), packet.Size(), &view))
        return false;
    if (view.head.type == TGM_PKT_PASS) {
        *out = SMjAnswer{};
        out->kind = MJ_ANSWER_PASS;
    } else if (view.head.type != TGM_PKT_CLIENT_COMMAND ||
               !MJ_DecodeAnswer(view.payload.data(), static_cast<int>(view.payload.size()), out)) {
        return false;
    }
    if (seq) *seq = view.head.seq;
    return true;
}

const WBN_REPORT_INFO* CMahjongAlone::GetReport() const {
    return m_server->GetReport(1);
}

const stWBNSVC_REPORTYAKU* CMahjongAlone::GetReportYaku() const {
    return m_server->GetReportYaku(1);
}
