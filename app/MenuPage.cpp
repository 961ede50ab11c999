/*
 * Runs the start page: a timed entrance for the menu strip and the log-in panel, and a login state
 * that decides which commands are usable. The entrance is one chain: the first timer shows the
 * strip beyond the right edge and plays the sound, the pause timer starts the strip's slide, its
 * end starts the panel's slide, and that end calls OnAtRest. FinishAnimation cuts the chain short
 * and ArmAutoLogin waits for its end. Every command from both panels arrives through OnNotify and
 * RunCommand; dialogs and logging in set the state to Busy, which disables the buttons until they
 * finish.
 */
#include "MenuPage.h"

#include "AboutDlg.h"
#include "AppMessages.h"
#include "BmpButton.h"
#include "LoginPanel.h"
#include "MenuPanel.h"
#include "MsgBox.h"
#include "PageCtrl.h"
#include "SelectIdDlg.h"
#include "SelectRuleDlg.h"
#include "ServiceLink.h"
#include "SettingCtrl.h"
#include "SjisText.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QLinearGradient>
#include <QPainter>

#include <QEasingCurve>
#include <QPropertyAnimation>

CMenuPage::CMenuPage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_MENU, layoutMode) {
    // Both panels post MENU_COMMAND to this page, so one handler serves the menu and the log-in
    // block.
    m_menu = new CMenuPanel(this, IsSmall(), WbnMsg::MENU_COMMAND);
    m_login = new CLoginPanel(this, WbnMsg::MENU_COMMAND);
    // Until the timeline brings them, both panels wait out of sight beyond the right edge.
    m_menu->move(width(), 0);
    m_login->move(width(), CLoginPanel::TOP);
    m_menu->hide();
    m_login->hide();
    // Sets the buttons for the logged-out state before anything is shown.
    SetLoginState(LoginState::LoggedOut);

    // Single shot: each step of the entrance fires once and hands over to the next.
    m_firstTimer.setSingleShot(true);
    m_pauseTimer.setSingleShot(true);
    connect(&m_firstTimer, &QTimer::timeout, this, &CMenuPage::OnFirstTimer);
    connect(&m_pauseTimer, &QTimer::timeout, this, &CMenuPage::StartMenuSlide);
    m_firstTimer.start(FIRST_DELAY_MS);
}

CMenuPage::~CMenuPage() {
    if (m_animation) m_animation->stop();
}

int CMenuPage::SlideDuration(int distance) {
    // Ticks are the distance over 31 px rounded up: 420 px gives 14 ticks, so 10 + 40 × 13 = 530
    // ms; a distance of 0 or less gives 0.
    const int ticks = (distance + STEP_PX - 1) / STEP_PX;
    return ticks <= 0 ? 0 : FIRST_TICK_MS + TICK_MS * (ticks - 1);
}

void CMenuPage::OnFirstTimer() {
    m_menu->move(width(), 0);
    m_menu->show();
    update();
    // The start sound, unless sound effects are off or nobody is there to hear it.
    if (CSettingCtrl::Instance().GetSoundOption() != 2 && !CMsgBox::IsUnattended())
        WbnResPlayWave(0, 0, false);
    // The strip waits beyond the right edge for the pause before it slides.
    m_pauseTimer.start(PAUSE_MS);
}

void CMenuPage::StartMenuSlide() {
    m_animState = AnimState::MenuMoving;
    // The animation belongs to this page and deletes itself when stopped; m_animation is a
    // QPointer, so it becomes null then and the destructor and FinishAnimation only touch a live
    // animation.
    auto* animation = new QPropertyAnimation(m_menu, "pos", this);
    animation->setStartValue(QPoint(width(), 0));
    animation->setEndValue(QPoint(width() - CMenuPanel::WIDTH, 0));
    animation->setDuration(SlideDuration(CMenuPanel::WIDTH));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, this, &CMenuPage::StartLoginSlide);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CMenuPage::StartLoginSlide() {
    m_animState = AnimState::LoginMoving;
    // Reset to the start point before showing, so the panel never appears at some other position.
    m_login->move(width(), CLoginPanel::TOP);
    m_login->show();
    // Raised so it is drawn above its sibling, the menu strip.
    m_login->raise();
    auto* animation = new QPropertyAnimation(m_login, "pos", this);
    animation->setStartValue(QPoint(width(), CLoginPanel::TOP));
    animation->setEndValue(QPoint(width() - CLoginPanel::WIDTH, CLoginPanel::TOP));
    animation->setDuration(SlideDuration(CLoginPanel::WIDTH));
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QPropertyAnimation::finished, this, &CMenuPage::OnAtRest);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void CMenuPage::OnAtRest() {
    m_animState = AnimState::AtRest;
    // Final positions are set outright, because FinishAnimation arrives here without either slide
    // having run.
    m_menu->move(width() - CMenuPanel::WIDTH, 0);
    m_login->move(width() - CLoginPanel::WIDTH, CLoginPanel::TOP);
    // Focus is taken only while the page is on show.
    if (isVisible()) m_login->FocusId();
    if (m_autoLogin) {
        // Cleared before Login so an armed auto-login runs only once.
        m_autoLogin = false;
        Login();
    }
}

void CMenuPage::FinishAnimation() {
    // Nothing to skip once at rest; this keeps OnAtRest from running, and an armed login from
    // firing, twice.
    if (m_animState == AnimState::AtRest) return;
    m_firstTimer.stop();
    m_pauseTimer.stop();
    if (m_animation) {
        // Disconnected before stopping, so no later step of the chain runs; OnAtRest is called
        // directly below instead.
        disconnect(m_animation, nullptr, this, nullptr);
        m_animation->stop();
    }
    // Either panel may still be hidden if the timers had not yet shown it.
    m_menu->show();
    m_login->show();
    m_login->raise();
    OnAtRest();
}

void CMenuPage::ArmAutoLogin() {
    m_login->LoadCurrentUser();
    // At rest the login runs at once; otherwise OnAtRest runs it when the panel arrives.
    if (m_animState == AnimState::AtRest)
        Login();
    else
        m_autoLogin = true;
}

void CMenuPage::OnShowPage() {
    // While the panels are still moving, OnAtRest gives the focus instead.
    if (m_animState == AnimState::AtRest) m_login->FocusId();
}

void CMenuPage::SetLoginState(LoginState state) {
    m_loginState = state;
    const bool loggedOut = state == LoginState::LoggedOut;
    const bool loggedIn = state == LoginState::LoggedIn;
    // Solo, replay, settings and about need the logged-out state, reports need LoggedIn, and exit
    // is blocked only while Busy.
    for (int command : {1, 3, 5, 6})
        m_menu->GetButton(command)->setEnabled(loggedOut);
    m_menu->GetButton(2)->setEnabled(loggedIn);
    m_menu->GetButton(7)->setEnabled(state != LoginState::Busy);
    m_login->setEnabled(loggedOut);
}

void CMenuPage::Draw(QPainter& painter) {
    DrawBackground(painter);
    // The product name on the open part of the page, left of the panels.
    const bool small = IsSmall();
    // The text area runs from x 48 to 580 (24 to 365 small), the open part of the page to the left
    // of the panels.
    const QRect area(small ? 24 : 48, 0, (small ? 365 : 580) - (small ? 24 : 48), height());
    const int titleSize = small ? 48 : 72;
    // The title's top sits one title height above the middle of the page.
    const int titleTop = height() / 2 - titleSize;
    QFont title = CWbnGdi::Gothic(titleSize, true);
    title.setLetterSpacing(QFont::PercentageSpacing, 104);
    painter.setFont(title);
    // A translucent black copy 3 px down and right serves as a shadow under the gradient text
    // drawn next.
    painter.setPen(QColor(0, 0, 0, 120));
    painter.drawText(area.adjusted(3, titleTop + 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Tumvar"));
    QLinearGradient gold(0, titleTop, 0, titleTop + titleSize);
    gold.setColorAt(0.0, QColor(250, 226, 140));
    gold.setColorAt(1.0, CWbnGdi::Color(3));
    painter.setPen(QPen(QBrush(gold), 1));
    painter.drawText(area.adjusted(0, titleTop, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Tumvar"));
    // The rule sits below the title, with the subtitle 12 px under it.
    const int ruleY = titleTop + titleSize + (small ? 14 : 20);
    painter.fillRect(QRect(area.left() + 2, ruleY, small ? 220 : 330, 2), CWbnGdi::Color(3));
    painter.setFont(CWbnGdi::Gothic(small ? 18 : 24, true));
    painter.setPen(CWbnGdi::Color(8));
    painter.drawText(area.adjusted(2, ruleY + 12, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("四人打ちリーチ麻雀"));
    painter.setFont(*CWbnGdi::Font(1));
    painter.setPen(CWbnGdi::Color(14));
    painter.drawText(QRect(area.left(), height() - 32, area.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1    Copyright (C) Ombrix").arg(CAboutDlg::VersionText()));
}

void CMenuPage::OnNotify(int message, qintptr wparam, qintptr) {
    // wparam carries the command number the button or panel posted.
    if (message == WbnMsg::MENU_COMMAND) RunCommand(static_cast<int>(wparam));
}

void CMenuPage::RunCommand(int command) {
    switch (command) {
        case 1:
            StartSolo();
            break;
        case 2:
            PageCtrl()->Switch(CPageCtrl::PAGE_REPORT, 0);
            break;
        case 3:
            PageCtrl()->Switch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_REPLAY);
            break;
        case 5:
            PageCtrl()->Switch(CPageCtrl::PAGE_SETTING, 0);
            break;
        case 6:
            ShowAbout();
            break;
        case 7:
            window()->close();
            break;
        case CLoginPanel::CMD_LOGIN:
            // RunCommand is public and callable directly, so the state is checked here as well as
            // through the disabled controls.
            if (m_loginState == LoginState::LoggedOut) Login();
            break;
        case CLoginPanel::CMD_SELECT_ID:
            if (m_loginState == LoginState::LoggedOut) SelectSavedUser();
            break;
        default:
            break;
    }
}

void CMenuPage::Login() {
    const QString id = m_login->GetId();
    const QString password = m_login->GetPassword();
    // An empty id or password only warns; the state stays LoggedOut.
    if (id.isEmpty()) {
        CMsgBox::Show(this, QStringLiteral("ユーザＩＤを入力して下さい"), CMsgBox::Icon::Warning);
        return;
    }
    if (password.isEmpty()) {
        CMsgBox::Show(this, QStringLiteral("パスワードを入力して下さい"), CMsgBox::Icon::Warning);
        return;
    }
    CServiceLink& link = CServiceLink::Instance();
    // Busy for the whole call disables the buttons and the panel while the service link works.
    SetLoginState(LoginState::Busy);
    const int result =
        link.Login(this, CSjisText::FromQString(id), CSjisText::FromQString(password), m_login->IsChecked());
    // The service asked for the program to end: the state is reset before the window closes.
    if (result == CServiceLink::LOGIN_CLOSE_PROGRAM) {
        SetLoginState(LoginState::LoggedOut);
        window()->close();
        return;
    }
    // LOGIN_OK alone is not enough; the link must also report the service as in.
    if (result != CServiceLink::LOGIN_OK || !link.ServiceIn()) {
        SetLoginState(LoginState::LoggedOut);
        return;
    }
    // CheckReentry returning 0 means no interrupted game, so the user is simply logged in.
    if (link.CheckReentry() == 0) {
        SetLoginState(LoginState::LoggedIn);
        return;
    }
    if (!CMsgBox::AskOkCancel(this, QStringLiteral("前回のネットワーク対戦が途中で終了しています．\r\n"
                                                   "再参加を試みます．([ｷｬﾝｾﾙ]で終了)"))) {
        // Cancel at the rejoin question logs out again rather than staying half logged in.
        link.Logout();
        SetLoginState(LoginState::LoggedOut);
        return;
    }
    if (link.ReentryGame(this)) {
        SetLoginState(LoginState::LoggedOut);
        // After a successful rejoin the page goes straight to the online game, leaving this page
        // LoggedOut.
        PageCtrl()->Switch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_ONLINE);
    } else {
        SetLoginState(LoginState::LoggedIn);
    }
}

void CMenuPage::SelectSavedUser() {
    SetLoginState(LoginState::Busy);
    CSelectIdDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        const SUserRecord& user = dialog.GetChosen();
        m_login->SetFields(CSjisText::ToQString(user.GetId()), CSjisText::ToQString(user.GetPassword()),
                           user.check != 0);
    }
    // The state always ends LoggedOut, since RunCommand lets this run only from that state.
    SetLoginState(LoginState::LoggedOut);
}

void CMenuPage::StartSolo() {
    const LoginState previous = m_loginState;
    SetLoginState(LoginState::Busy);
    CSelectRuleDlg dialog(this);
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // The earlier state is restored, so a logged-in user stays logged in after cancelling.
    SetLoginState(previous);
    if (chosen) PageCtrl()->Switch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO);
}

void CMenuPage::ShowAbout() {
    const LoginState previous = m_loginState;
    SetLoginState(LoginState::Busy);
    CAboutDlg dialog(this);
    dialog.exec();
    SetLoginState(previous);
}
