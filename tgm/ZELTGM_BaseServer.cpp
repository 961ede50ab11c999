/*
 * The base part of a game server: it clamps the seat count once and passes each query on to the
 * attached server control. While no control is attached, each query gives a neutral default (0,
 * false or zero times). The control sets itself through AttachCtrl, and the destructor takes it
 * back atomically and asks it to detach.
 */
#include "ZELTGM_BaseServer.h"

#include <algorithm>

#include "TgmPacketRecords.h"
#include "ZELTGM_ServerCtrl.h"

// For example, 0 becomes 1, and any count above TGM_MAX_PLAYERS becomes TGM_MAX_PLAYERS.
CZELTGM_BaseServer::CZELTGM_BaseServer(int players) : m_players(std::clamp(players, 1, TGM_MAX_PLAYERS)) {}

CZELTGM_BaseServer::~CZELTGM_BaseServer() {
    // A control that outlives its game must not call into it any more.
    if (CZELTGM_ServerCtrl* ctrl = m_ctrl.exchange(nullptr)) ctrl->DetachServer(this);
}

bool CZELTGM_BaseServer::OnWaitReq(int, int*, const void*, int) {
    return true;
}

bool CZELTGM_BaseServer::OnUserData(CCmnData*, int, const void*, int) {
    return false;
}

void CZELTGM_BaseServer::SaveLog(const void*, int) {}

int CZELTGM_BaseServer::GetCtrlStatus() {
    // The pointer is read once, so the check and the call use the same control even if AttachCtrl
    // swaps it meanwhile.
    CZELTGM_ServerCtrl* ctrl = m_ctrl;
    return ctrl ? ctrl->GetStatus() : 0;
}

bool CZELTGM_BaseServer::GetUserInfo(int entry, CCmnData* out) {
    CZELTGM_ServerCtrl* ctrl = m_ctrl;
    // Seats are numbered from 1, so 0 and any value above m_players are refused before the control
    // is asked.
    if (!ctrl || entry < 1 || entry > m_players) return false;
    return ctrl->GetUserInfo(entry, out);
}

bool CZELTGM_BaseServer::LastSendData(CCmnData* out) {
    CZELTGM_ServerCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->LastSendData(out);
}

ZELCMN_TIME CZELTGM_BaseServer::StartTime() {
    CZELTGM_ServerCtrl* ctrl = m_ctrl;
    return ctrl ? ctrl->GetStartTime() : ZELCMN_TIME{};
}

ZELCMN_TIME CZELTGM_BaseServer::EndTime() {
    CZELTGM_ServerCtrl* ctrl = m_ctrl;
    return ctrl ? ctrl->GetEndTime() : ZELCMN_TIME{};
}

void CZELTGM_BaseServer::AttachCtrl(CZELTGM_ServerCtrl* ctrl) {
    m_ctrl = ctrl;
}
