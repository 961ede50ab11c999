// Placeholder so the library links while the server is written.
#include "MahjongServer.h"

#include "MahjongAI.h"

class CBaCtrl {};

CMahjongServer::CMahjongServer() : CZELTGM_BaseServer(4) {}
CMahjongServer::~CMahjongServer() = default;
void CMahjongServer::OnGameStart(CCmnData*, const void*, int) {}
void CMahjongServer::OnGameEnd(bool, CCmnData*) {}
void CMahjongServer::OnStageStart(CCmnData*) {}
bool CMahjongServer::OnStageEnd(CCmnData*) {
    return true;
}
bool CMahjongServer::OnFirstCommand(int*, CCmnData*, CCmnBuffer*) {
    return true;
}
bool CMahjongServer::OnNetCommand(int*, CCmnData*, CCmnBuffer*) {
    return true;
}
CZELTGM_BaseAI* CMahjongServer::GenerateAI(int entry) {
    return new CMahjongAI(entry);
}
void CMahjongServer::SaveLog(const void*, int) {}
void CMahjongServer::SetLogFile(const std::string&, const std::string&) {}
void CMahjongServer::SetUser(const stWBNSVC_TAKUMEMBER_DETAIL&) {}
int CMahjongServer::GetGamePoint(int) const {
    return 0;
}
int CMahjongServer::GameStatus() const {
    return 0;
}
const CPlayerCtrl* CMahjongServer::GetPlayerCtrl(int) const {
    return nullptr;
}
const WBN_REPORT_INFO* CMahjongServer::GetReport(int) const {
    return nullptr;
}
const stWBNSVC_REPORTYAKU* CMahjongServer::GetReportYaku(int) const {
    return nullptr;
}
void CMahjongServer::SetSeed(uint32_t) {}
