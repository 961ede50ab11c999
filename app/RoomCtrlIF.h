#pragma once

#include "ChatLine.h"
#include "CmnCycleDataList.h"
#include "ZELWin_NotifyCtrl.h"

#include <QByteArray>
#include <QString>

#include <mutex>
#include <vector>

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

    // The program's room interface.
    static CRoomCtrlIF& Instance();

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

    CZELWin_NotifyCtrl& ChatTarget() { return m_chatTarget; }
    CZELWin_NotifyCtrl& MemberTarget() { return m_memberTarget; }
    CZELWin_NotifyCtrl& ReportTarget() { return m_reportTarget; }
    // Detaches all three targets (when a page goes away).
    void ResetTargets();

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
};
