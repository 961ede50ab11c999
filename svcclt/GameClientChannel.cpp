/*
 * Sends the game framework's packets as game-data room messages through the link's room control.
 */
#include "GameClientChannel.h"

#include "SvcMsgCodes.h"
#include "WbnSvcClt_RoomCtrl.h"
#include "WbnSvcClt_RoomGameCtrl.h"

CGameClientChannel::~CGameClientChannel() = default;

bool CGameClientChannel::Send(const void* data, int len, bool) {
    return m_link->Room().SendRoomMessage(ROOMMSG_GAME_DATA, data, len);
}
