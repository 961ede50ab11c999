// Placeholder so the library links while the client is written.
#include "MahjongClient.h"

#include "MahjongNotifyTarget.h"

CMahjongClient::CMahjongClient(int entry, CMahjongNotifyTarget* target, int message)
    : m_target(target),
      m_message(message),
      m_players(new CPlayerCtrl[MJ_SEAT_COUNT]),
      m_infos(new CPlayerInfo[MJ_SEAT_COUNT]),
      m_calc(new CMahjongCalculator) {
    (void)entry;
}
CMahjongClient::~CMahjongClient() = default;
const stWBNSVC_TAKUMEMBER_DETAIL* CMahjongClient::GetMemberInfo(int) {
    return nullptr;
}
CPlayerInfo* CMahjongClient::GetPlayerInfo(int) {
    return nullptr;
}
const uint8_t* CMahjongClient::AllYamaPai() {
    return nullptr;
}
void CMahjongClient::OnNotify(int code, uint32_t seq) {
    if (m_target) m_target->Post(m_message, code, seq);
}
void CMahjongClient::OnEntry(bool) {}
bool CMahjongClient::OnGameStart(uint32_t, const void*, int, bool) {
    return false;
}
bool CMahjongClient::OnGameEnd(uint32_t, const void*, int, bool) {
    return false;
}
bool CMahjongClient::OnStageStart(uint32_t, const void*, int, bool) {
    return false;
}
bool CMahjongClient::OnStageEnd(uint32_t, const void*, int, bool) {
    return true;
}
bool CMahjongClient::OnCommand(uint32_t, uint8_t, const void*, int, bool, int&) {
    return false;
}
void CMahjongClient::OnUserData(uint8_t, const void*, int, bool) {}
void CMahjongClient::OnWaitData(uint8_t, uint8_t, const void*, int, bool) {}
void CMahjongClient::OnDaiutiStart(uint8_t, uint8_t, bool) {}
void CMahjongClient::OnDaiutiStop(uint8_t, bool) {}
int CMahjongClient::GetSeki(int) const {
    return 0;
}
int CMahjongClient::SekiToPos(int) const {
    return 0;
}
int CMahjongClient::EntryToSeki(int) const {
    return 0;
}
CPlayerCtrl* CMahjongClient::GetPlayerCtrl(int) {
    return nullptr;
}
const CPlayerCtrl* CMahjongClient::GetPlayerCtrl(int) const {
    return nullptr;
}
const CPlayerCtrl* CMahjongClient::GetPlayerCtrlInSeki(int) const {
    return nullptr;
}
CPlayerCtrl* CMahjongClient::TumoBanPlayer(int) {
    return nullptr;
}
const SCha* CMahjongClient::GetCha(int) const {
    return nullptr;
}
const SCmdInf* CMahjongClient::CmdInf(int) const {
    return nullptr;
}
const SAgariInf* CMahjongClient::AgariInf(int) const {
    return nullptr;
}
CPlayerInfo* CMahjongClient::GetPlayerInfoInSeki(int) {
    return nullptr;
}
CPlayerInfo* CMahjongClient::GetPlayerInfoInPos(int) {
    return nullptr;
}
bool CMahjongClient::IsTumoBan(int) const {
    return false;
}
bool CMahjongClient::AmTumoBan() const {
    return false;
}
bool CMahjongClient::HaveToSuteHai() const {
    return false;
}
int CMahjongClient::IsSelCommand(int, int*) const {
    return 0;
}
bool CMahjongClient::IsOyaAgari() const {
    return false;
}
bool CMahjongClient::IsAgariAll() const {
    return false;
}
bool CMahjongClient::IsRyuukyoku() const {
    return false;
}
int CMahjongClient::GetDoraDispCount() const {
    return 0;
}
int CMahjongClient::GetDoraList(int[2][5]) const {
    return 0;
}
int CMahjongClient::HaiToTehaiNo(int) const {
    return -1;
}
int CMahjongClient::TehaiNoToHai(int) const {
    return 0;
}
bool CMahjongClient::SetUserInfo(const stWBNSVC_TAKUMEMBER_DETAIL*) {
    return false;
}
bool CMahjongClient::InitPlayerInfo(int) {
    return false;
}
const CMahjongClient::SSelCommand& CMahjongClient::GetSelCommand(int) const {
    return m_sel[0];
}
const SAgariInf& CMahjongClient::GetAgariResult(int) const {
    return m_agari[0];
}
int CMahjongClient::GetWaitFlag(int) const {
    return 0;
}
int CMahjongClient::GetDaiutiMark(int) const {
    return 0;
}
bool CMahjongClient::ExecSute(int) {
    return false;
}
bool CMahjongClient::ExecChie(int, int) {
    return false;
}
bool CMahjongClient::ExecPon(int, int) {
    return false;
}
bool CMahjongClient::ExecKan(int) {
    return false;
}
bool CMahjongClient::ExecRiiti(int, int) {
    return false;
}
bool CMahjongClient::ExecRon() {
    return false;
}
bool CMahjongClient::ExecNOP(uint32_t) {
    return false;
}
bool CMahjongClient::PleaseWait(int) {
    return false;
}
int CMahjongClient::AgariKeisan(SAgariInf*) {
    return 0;
}
void CMahjongClient::NotifyUI(int code, uint32_t seq) {
    OnNotify(code, seq);
}
void CMahjongClient::ClearCommands() {}
bool CMahjongClient::CanAgari() {
    return false;
}
void CMahjongClient::OfferOwnTumo() {}
void CMahjongClient::OfferCalls(int, int) {}
void CMahjongClient::OfferSuteAfterCall(int, const SFuuro&) {}
int CMahjongClient::GetKanKind(int) const {
    return 0;
}
bool CMahjongClient::SendAnswer(const void*, int, uint32_t) {
    return false;
}
