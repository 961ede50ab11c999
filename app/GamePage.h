#pragma once

#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "BasePage.h"
#include "PlayerInfo.h"

class CBmpButton;
class CChatWnd;
class CMessageBox;
class COperationCtrl;
class COperationWnd;
class CTakuWnd;
class QPushButton;

// The game page: the table, the game-information side panel, the chat and the operation
// strip. Its activation is the page mode: 1 solo game, 2 replay, 3 online game, 4 spectator.
// The side-panel button switches between the full layout and the table alone.
//
// The engine's notifications arrive as posted messages and drive a small state machine
// (0 idle, 1 waiting for entry, 2 entered, 3 game started, 4 hand started, 5 in play, 6 hand
// ended, 7 game ended) that the table view and the operation panel follow. Nothing here waits
// for the engine: the window thread only reacts to what was posted.
class CGamePage : public CBasePage {
    Q_OBJECT

public:
    static constexpr int CMD_ACTION = 2;
    static constexpr int CMD_LEAVE = 8;
    static constexpr int CMD_TOGGLE_SIDE = 9;
    // Messages the page receives.
    static constexpr int MSG_GAME = 1124;
    static constexpr int MSG_COMMAND = 1125;
    static constexpr int MSG_MEMBERS = 1126;
    static constexpr int MSG_PHRASE_LIST = 1127;
    static constexpr int MSG_OPEN_HANDS = 1128;
    static constexpr int MSG_WATCH_SEAT = 1129;
    static constexpr int MSG_CHAT = 1130;
    static constexpr int MSG_REPORT = 1131;
    static constexpr int MSG_LEAVE = 1132;
    // A replay whose log was refused goes back to the page the user came from, and says why.
    static constexpr int MSG_REPLAY_REFUSED = 1133;

    enum EState {
        STATE_IDLE = 0,
        STATE_WAITING = 1,
        STATE_ENTERED = 2,
        STATE_GAME_START = 3,
        STATE_HAND_START = 4,
        STATE_PLAY = 5,
        STATE_HAND_END = 6,
        STATE_GAME_END = 7
    };

    CGamePage(QWidget* view, CPageCtrl* ctrl, int layoutMode);
    ~CGamePage() override;

    // Asks for the log file to replay, starting in the last log directory; false when the
    // user cancelled. The chosen file becomes the log file to open.
    static bool AskLogFile(QWidget* parent);
    bool IsSidePanelShown() const;
    // The member record a solo game is played under: the logged-in user's details when they
    // carry a name, else the default person.
    static stWBNSVC_TAKUMEMBER_DETAIL SoloUser();

    // Autoplay: the person's seat of a solo game is played by the page itself through the
    // operation control, following the seat's computer player (CAutoPlayer), each answer
    // delayMs after the notification that offered it. realTime off also
    // drops the engine's display pacing (demonstrations and tests). Takes effect with the
    // next solo game.
    static void SetAutoplay(bool on, int delayMs = 300, bool realTime = true);
    static bool IsAutoplay();
    // One autoplay answer to what the own seat is offered now (the autoplay's timer calls it;
    // tests may too).
    void AutoplayStep();
    // How many of the autoplay's answers followed the computer player, and how many were plain.
    int GetAutoplayFollowed() const { return m_autoFollowed; }
    int GetAutoplayPlain() const { return m_autoPlain; }

    int GetState() const { return m_state; }
    CTakuWnd* GetTakuWnd() const { return m_taku; }
    COperationWnd* GetOperationWnd() const { return m_opWnd; }
    COperationCtrl* GetOperationCtrl() const { return m_ops.get(); }
    CChatWnd* GetChatLog() const { return m_chatLog; }
    CChatWnd* GetChatShort() const { return m_chatShort; }
    CMessageBox* GetChatEntry() const { return m_entry; }
    // The window title for the game's present moment.
    QString GameTitle() const;
    // The reports handed to the room interface in this page's games.
    int GetReportsHanded() const { return m_reportsHanded; }

protected:
    void OnActivate(int value) override;
    void OnLayoutChanged() override;
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void OnShowPage() override;
    void OnHidePage() override;
    void Draw(QPainter& painter) override;

private:
    void PlaceControls();
    void CreateViews();
    void DestroyViews();
    void StartGame();
    void OnGameNotify(int code, uint32_t sequence);
    void ChangeState(int state, int code, uint32_t sequence);
    void HandReport();
    void RefreshTitle();
    void RefreshChat();
    void Leave();
    void ReturnFromRefusedReplay();

    CBmpButton* m_leave;
    CBmpButton* m_toggle;
    CBmpButton* m_topLeft;
    CBmpButton* m_topRight;
    QPushButton* m_takuStatus;
    CTakuWnd* m_taku = nullptr;
    COperationWnd* m_opWnd = nullptr;
    std::unique_ptr<COperationCtrl> m_ops;
    CChatWnd* m_chatLog = nullptr;
    CChatWnd* m_chatShort = nullptr;
    CMessageBox* m_entry = nullptr;
    int m_state = STATE_IDLE;
    // The room's salon and table (online and spectator pages).
    int m_salonId = 0;
    int m_takuNo = 0;
    bool m_shown = false;
    // The message of a refused replay, shown once the page the user came from is back.
    QString m_refusal;
    bool m_autoplay = false;
    // The computer player's answer may still be for the previous record; the autoplay asks
    // again a few times before it plays plainly.
    static constexpr int kAutoRetries = 20;
    static constexpr int kAutoRetryMs = 50;
    int m_autoRetries = 0;
    int m_autoFollowed = 0;
    int m_autoPlain = 0;
    int m_reportsHanded = 0;
    QTimer m_autoTimer;
};
