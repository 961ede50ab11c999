#pragma once

#include <memory>

class CMahjongClient;
class CWbnSvcClt_RoomCtrl;
class CZELTGM_ClientMgr;

// The game link: puts the application's game client on a CGameClientChannel, so the game
// travels as room messages 99. Deleting it deletes the client manager with its channel and
// client control; the game client belongs to the application.
class CWbnSvcClt_RoomGameCtrl {
public:
    CWbnSvcClt_RoomGameCtrl(CWbnSvcClt_RoomCtrl* room, CMahjongClient* client);
    ~CWbnSvcClt_RoomGameCtrl();
    CWbnSvcClt_RoomGameCtrl(const CWbnSvcClt_RoomGameCtrl&) = delete;
    CWbnSvcClt_RoomGameCtrl& operator=(const CWbnSvcClt_RoomGameCtrl&) = delete;

    // Hands one arriving framework packet to the channel.
    void OnData(const void* data, int len);

    CWbnSvcClt_RoomCtrl& Room() { return *m_room; }
    CMahjongClient* Client() { return m_client; }

private:
    CWbnSvcClt_RoomCtrl* m_room;
    CMahjongClient* m_client;
    std::unique_ptr<CZELTGM_ClientMgr> m_mgr;
};
