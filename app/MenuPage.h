#pragma once

#include "BasePage.h"

#include <QPointer>
#include <QTimer>

class CLoginPanel;
class CMenuPanel;
class QPropertyAnimation;

// The start page. Half a second after it is built the menu strip appears beyond the right
// edge and the start sound plays; two seconds later the strip slides in, then the log-in
// panel. Commands: 1 solo game, 2 reports, 3 log replay, 5 settings, 6 about, 7 exit,
// 101 log in, 102 choose a saved user.
class CMenuPage : public CBasePage {
    Q_OBJECT

public:
    enum class LoginState { LoggedOut, Busy, LoggedIn };
    enum class AnimState { Waiting, MenuMoving, LoginMoving, AtRest };

    static constexpr int FIRST_DELAY_MS = 500;
    static constexpr int PAUSE_MS = 2000;
    // The panels move 31 px per tick, the first tick after 10 ms, the others 40 ms apart.
    static constexpr int STEP_PX = 31;
    static constexpr int FIRST_TICK_MS = 10;
    static constexpr int TICK_MS = 40;

    CMenuPage(QWidget* view, CPageCtrl* ctrl, int layoutMode);
    ~CMenuPage() override;

    // Logs in as soon as the panels have arrived (at once when they already have).
    void ArmAutoLogin();
    // Runs a command as its button would.
    void RunCommand(int command);

    LoginState GetLoginState() const { return m_loginState; }
    AnimState GetAnimState() const { return m_animState; }
    bool IsAutoLoginArmed() const { return m_autoLogin; }
    CMenuPanel* GetMenuPanel() const { return m_menu; }
    CLoginPanel* GetLoginPanel() const { return m_login; }
    // Skips the timeline and puts both panels at rest (used when the page is rebuilt while
    // the user is already in the program).
    void FinishAnimation();

    // How long a panel of the given travel takes to slide in.
    static int SlideDuration(int distance);

protected:
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void OnShowPage() override;
    void Draw(QPainter& painter) override;

private:
    void SetLoginState(LoginState state);
    void OnFirstTimer();
    void StartMenuSlide();
    void StartLoginSlide();
    void OnAtRest();
    void Login();
    void SelectSavedUser();
    void ShowAbout();
    void StartSolo();

    CMenuPanel* m_menu;
    CLoginPanel* m_login;
    QTimer m_firstTimer;
    QTimer m_pauseTimer;
    QPointer<QPropertyAnimation> m_animation;
    LoginState m_loginState = LoginState::LoggedOut;
    AnimState m_animState = AnimState::Waiting;
    bool m_autoLogin = false;
};
