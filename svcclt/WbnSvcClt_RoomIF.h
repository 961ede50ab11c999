#pragma once

#include <cstdint>

#include "CmnDataElements.h"
#include "MahjongReport.h"
#include "PlayerInfo.h"
#include "SvcMsgRecords.h"

class QWidget;
class CMahjongClient;
class CWbnSvcClt_RoomCtrl;

// The application's view of the room it is in (a salon lobby, a table, or a watched table). The
// application derives from it, hands an instance to the join, receives the room's events through
// the virtual operations and hands in its game client. Events arrive on the connection's thread
// while the room lock is held: handlers only record them and post a window message.
class CWbnSvcClt_RoomIF {
public:
    CWbnSvcClt_RoomIF() = default;
    // Copies keep the same room control and game client.
    CWbnSvcClt_RoomIF(const CWbnSvcClt_RoomIF& other) = default;
    CWbnSvcClt_RoomIF& operator=(const CWbnSvcClt_RoomIF& other) = default;
    virtual ~CWbnSvcClt_RoomIF() = default;

    // The member list changed, or a game client was attached.
    virtual void OnListChanged() = 0;
    // Once per member who left (false) or entered (true).
    virtual void OnMemberInOut(const char* name, bool entered);
    // A chat line arrived or this user sent one (name up to 20 bytes, text up to 80).
    virtual void OnChat(const char* name, const char* text) = 0;
    // The start-OK votes: count user numbers, ascending.
    virtual void OnStartOKList(int count, const int32_t* userNo) = 0;
    // The seat order of a starting game arrived: the own entry 1-4, or 0.
    virtual void OnGameEntry(int entry) = 0;
    // The own result of a finished game.
    virtual void OnGameResult(const char* text, const WBN_REPORT_INFO* report) = 0;
    // The room was closed by an error (never for code 0).
    virtual void OnRoomClosed(int error) = 0;

    // Each answers the value of the open room; detached: 0, 0, 1, false, false, false.
    int GetSalonID();
    int GetTakuNo();
    int getSpeed();
    bool IsWatchOpen();
    bool IsWatchFuse();
    bool CanStartOK();
    bool IsStartOK(int32_t userNo);
    // Sends the start-OK vote (room message 31).
    bool StartOK();
    // Sends a chat line (room message 11) and shows it at once through OnChat.
    bool SendChat(const char* text);
    // With out: appends the members in list order and returns how many; without: their number.
    int GetMemberList(CCmnDataElements<stWBNSVC_TAKUMEMBER>* out);
    // The details of up to four members: the seated players in entry order during a game, else
    // the first members of the list. Their number.
    int GetTakuMembers(QWidget* wnd, stWBNSVC_TAKUMEMBER_DETAIL out[4]);
    // Attaches the game client (CMahjongClient or CMahjongWatcher; null detaches it). Not owned.
    void SetGameCtrler(CMahjongClient* client);
    CMahjongClient* GetGameCtrler() const { return m_client; }

private:
    friend class CWbnSvcClt_RoomCtrl;
    CWbnSvcClt_RoomCtrl* m_room = nullptr;
    CMahjongClient* m_client = nullptr;
};
