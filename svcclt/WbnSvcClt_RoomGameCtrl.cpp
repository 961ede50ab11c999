/*
 * Builds the game link: a client manager for the application's game client, plus a
 * CGameClientChannel that is told it is connected before the manager takes it over. Arriving
 * packets go to whatever channel the manager then holds.
 */
#include "WbnSvcClt_RoomGameCtrl.h"

#include "GameClientChannel.h"
#include "MahjongClient.h"
#include "ZELTGM_ClientMgr.h"

CWbnSvcClt_RoomGameCtrl::CWbnSvcClt_RoomGameCtrl(CWbnSvcClt_RoomCtrl* room, CMahjongClient* client)
    : m_room(room), m_client(client), m_mgr(std::make_unique<CZELTGM_ClientMgr>(client)) {
    auto channel = std::make_unique<CGameClientChannel>(this);
    channel->NotifyConnect();
    m_mgr->SetChannel(channel.release());
}

CWbnSvcClt_RoomGameCtrl::~CWbnSvcClt_RoomGameCtrl() = default;

void CWbnSvcClt_RoomGameCtrl::OnData(const void* data, int len) {
    if (CZELNet_ClientChannel* channel = m_mgr->GetChannnel()) channel->NotifyDataRecv(data, len);
}
