#pragma once

#include "ChatLine.h"
#include "CmnCycleDataList.h"
#include "PlayerInfo.h"
#include "ZELWin_NotifyCtrl.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

class CMahjongClient;

// The application's room interface: it keeps the chat of whatever room the user is in and
// forwards room events to the page on screen through three notification targets (chat lines,
// member changes, game reports).
//
// Room modes: 0 lobby or a page without a room, 1 a room game (online play or watching),
// 2 local (solo game or replay). In local mode nothing goes to the network: the user's own
// lines are stored at once under the user's name.
//
// The online side (the service client's room events and the sending of lines) plugs in by
// deriving from this class: the service's notifications call AddChat / AddMemberInOut /
// SetGameReport, and SendToService carries a line to the room. Lines may arrive on the
// service's delivery thread; the list is locked, and windows read it on their own thread
// after the notification arrives.
class CRoomCtrlIF {
public:
    enum { ROOM_NONE = 0, ROOM_GAME = 1, ROOM_LOCAL = 2 };
    static constexpr int LINE_CAPACITY = 300;

    CRoomCtrlIF();
    virtual ~CRoomCtrlIF() = default;
    CRoomCtrlIF(const CRoomCtrlIF&) = delete;
    CRoomCtrlIF& operator=(const CRoomCtrlIF&) = delete;

    // The program's room interface: the one installed, else the program's own offline one.
    static CRoomCtrlIF& Instance();
    // Installs a room interface (not owned; none restores the offline one); returns the one
    // installed before. The online side and the tests' fakes come in this way.
    static CRoomCtrlIF* Install(CRoomCtrlIF* room);

    // Changes the room mode (0..2; other values are ignored) and clears the chat. The user's
    // name (Shift-JIS, at most 20 bytes taken) is kept for the local echo.
    void SetRoomMode(int mode, const char* userName = nullptr);
    int GetRoomMode() const;
    QByteArray GetUserName() const;

    // A line received from the room: stored with the current time; the chat target is told.
    void AddChat(const char* name, const char* text);
    // A member entered or left: stored as a system line while in a room game.
    void AddMemberInOut(const char* name, bool entered);
    // Sends a line the user typed (Shift-JIS). Empty text does nothing. Local mode stores it
    // under the user's name; otherwise it goes to the room (SendToService), whose echo comes
    // back through AddChat. False when nothing was stored or sent.
    bool SendChat(const char* text);

    // Every stored line, oldest first.
    std::vector<stChatLine> GetAllLines() const;
    int GetLineCount() const;
    void ClearLines();

    // Writes every line as "time [name, 20 wide] text\r\n" in Shift-JIS. The text goes to a
    // temporary file that replaces the target only when it is complete, so a failed save
    // leaves no partial file. False on failure, with the reason in error (display text).
    bool SaveLines(const QString& path, QString* error = nullptr) const;
    // The bytes SaveLines writes.
    QByteArray FormatLines() const;

    // A game report arrived (text and report record); the report target is told.
    void SetGameReport(const QByteArray& text, const QByteArray& record);
    QByteArray GetReportText() const;
    QByteArray GetReportRecord() const;

    // The member list changed; the member target is told.
    void NotifyMemberChanged();
    // The service closed the room (the connection was lost): every page target is cleared and
    // the closed target is told the error code; the program then says so and returns to the
    // start page.
    void OnRoomClosed(int code);

    CZELWin_NotifyCtrl& ChatTarget() { return m_chatTarget; }
    CZELWin_NotifyCtrl& MemberTarget() { return m_memberTarget; }
    CZELWin_NotifyCtrl& ReportTarget() { return m_reportTarget; }
    // Set once by the program's view; ResetTargets leaves it.
    CZELWin_NotifyCtrl& ClosedTarget() { return m_closedTarget; }
    // Detaches all three targets (when a page goes away).
    void ResetTargets();

    // ---- the room the user is in (the answers without a room as defaults) ----
    virtual int GetSalonID() const { return 0; }
    virtual int GetTakuNo() const { return 0; }
    // The room's speed, the time kind of its games.
    virtual int getSpeed() const { return 1; }
    // Spectators may see the hands of players who keep them private.
    virtual bool IsWatchOpen() const { return false; }
    // Spectators see every hand face down.
    virtual bool IsWatchFuse() const { return false; }
    // The table's members may vote to start with computer players in the empty seats.
    virtual bool CanStartOK() const { return false; }
    // Casts the user's start vote; false when it could not be sent.
    virtual bool StartOK() { return false; }
    // How many people are in the room.
    virtual int GetMemberCount() const { return 0; }
    // The details of the table's members (up to 4, in entry order; during a game the four
    // seated players); answers how many were filled.
    virtual int GetTakuMembers(stWBNSVC_TAKUMEMBER_DETAIL out[4]) const;
    // Attaches the game client that plays or watches this room's game (none detaches it).
    virtual void SetGameCtrler(CMahjongClient* client) { m_gameCtrler = client; }
    CMahjongClient* GetGameCtrler() const { return m_gameCtrler; }

protected:
    // Carries a line to the online room. The offline program has no room to send to.
    virtual bool SendToService(const char* text);

private:
    void Store(const char* name, const char* text);

    mutable std::mutex m_lock;
    int m_mode = ROOM_NONE;
    char m_userName[stChatLine::NAME_SIZE] = {};
    mutable CCmnCycleDataList<stChatLine> m_lines;
    QByteArray m_reportText;
    QByteArray m_reportRecord;
    CZELWin_NotifyCtrl m_chatTarget;
    CZELWin_NotifyCtrl m_memberTarget;
    CZELWin_NotifyCtrl m_reportTarget;
    CZELWin_NotifyCtrl m_closedTarget;
    CMahjongClient* m_gameCtrler = nullptr;
};
