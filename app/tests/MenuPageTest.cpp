/*
 * Tests the menu page inside a full main frame. The fixture resets the shared settings, installs a
 * fake service link, opens the page with an empty command-line path and keeps a pointer to the
 * menu page. Each test then drives the slide-in animation, the log-in panel or the menu buttons,
 * and checks what the fake link recorded. Most tests call FinishAnimation first so the panels are
 * settled; the animation tests wait on the real timeline. A MsgRecorder catches message boxes so
 * no dialog blocks the run.
 */
#include "BmpButton.h"
#include "FakeServiceLink.h"
#include "LoginPanel.h"
#include "MainFrame.h"
#include "MenuPage.h"
#include "MenuPanel.h"
#include "MsgRecorder.h"
#include "OfflineServiceLink.h"
#include "PageCtrl.h"
#include "SettingCtrl.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

namespace {

class MenuPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Assigning a default-constructed CSettingCtrl clears whatever an earlier test left in the
        // shared instance; TearDown does the same so the next test also starts clean.
        CSettingCtrl::Instance() = CSettingCtrl();
        CSettingCtrl::Instance().SetSoundOption(2);  // quiet
        m_frame = std::make_unique<CMainFrame>(QSize(1280, 1024));
        // With an empty path the page control is expected to show the menu page; if it shows any
        // other page the cast gives null and the ASSERT stops the test.
        m_frame->GetPageCtrl().OpenCommandLineFile(QString());
        m_frame->show();
        m_menu = qobject_cast<CMenuPage*>(m_frame->GetPageCtrl().GetCurrentPage());
        ASSERT_NE(m_menu, nullptr);
    }
    void TearDown() override {
        m_frame.reset();
        CSettingCtrl::Instance() = CSettingCtrl();
    }
    // Polls the page's animation state until it reports AtRest, returning false if the limit
    // passes first.
    bool WaitForRest() {
        // The timeline takes about 3.2 s; a loaded machine gets a generous limit.
        return QTest::qWaitFor([this] { return m_menu->GetAnimState() == CMenuPage::AnimState::AtRest; },
                               60000);
    }
    // Command numbers are the menu panel's button ids; this looks the button up and reports
    // whether it can be clicked.
    bool Enabled(int command) const { return m_menu->GetMenuPanel()->GetButton(command)->isEnabled(); }

    // Declared before m_frame, so the fake link exists before the frame is built and is destroyed
    // after it, since members are destroyed in reverse order.
    ScopedFakeLink m_link;
    std::unique_ptr<CMainFrame> m_frame;
    CMenuPage* m_menu = nullptr;
};

TEST_F(MenuPageTest, PanelsSlideInAndComeToRest) {
    // Right after SetUp the timeline has not started moving, so the menu panel is still hidden.
    EXPECT_EQ(m_menu->GetAnimState(), CMenuPage::AnimState::Waiting);
    EXPECT_FALSE(m_menu->GetMenuPanel()->isVisible()) << "nothing shows during the first half second";
    ASSERT_TRUE(WaitForRest());
    const int width = m_menu->width();
    // At rest each panel sits flush with the page's right edge: the 155-wide menu panel at x =
    // width - 155, and the 420-wide log-in panel at x = width - 420, 65 px down.
    EXPECT_EQ(m_menu->GetMenuPanel()->pos(), QPoint(width - 155, 0));
    EXPECT_EQ(m_menu->GetLoginPanel()->pos(), QPoint(width - 420, 65));
    EXPECT_EQ(m_menu->GetLoginPanel()->size(), QSize(420, 136));
    EXPECT_EQ(m_menu->GetMenuPanel()->size(), QSize(155, 700));
    EXPECT_TRUE(m_menu->GetLoginPanel()->isVisible());
}

TEST_F(MenuPageTest, SlideDurationsFollowTheTicks) {
    // Worked numbers: 155 px at 31 px a tick is 5 ticks, so 10 + 4 * 40 = 170 ms. 420 px needs 14
    // ticks (13 * 31 = 403, leaving 17 for the last), so 10 + 13 * 40 = 530 ms. A zero distance
    // gives no ticks and 0 ms.
    EXPECT_EQ(CMenuPage::SlideDuration(155), 10 + 4 * 40);   // 5 ticks of 31 px
    EXPECT_EQ(CMenuPage::SlideDuration(420), 10 + 13 * 40);  // 14 ticks, the last one shorter
    EXPECT_EQ(CMenuPage::SlideDuration(0), 0);
}

TEST_F(MenuPageTest, LaunchFileLogInRunsWhenThePanelsArrive) {
    m_link->current.SetIdAndPassword("player", "pw123");
    // Armed while the panels are still sliding, the log-in is deferred; the empty log-in list
    // checks that nothing has run yet.
    m_menu->ArmAutoLogin();
    EXPECT_TRUE(m_link->logins.empty());
    ASSERT_TRUE(WaitForRest());
    ASSERT_EQ(m_link->logins.size(), 1u);
    EXPECT_EQ(m_link->logins[0].id, QByteArray("player"));
    EXPECT_EQ(m_link->logins[0].password, QByteArray("pw123"));
    // The log-in runs once at rest and clears the armed flag, so it does not fire again.
    EXPECT_FALSE(m_menu->IsAutoLoginArmed());

    // Arming again once the page is at rest runs the log-in immediately instead of deferring it.
    m_menu->ArmAutoLogin();
    EXPECT_EQ(m_link->logins.size(), 2u) << "at rest the log-in runs at once";
}

TEST_F(MenuPageTest, EmptyFieldsAreAskedFor) {
    MsgRecorder messages;
    m_menu->FinishAnimation();
    CLoginPanel* panel = m_menu->GetLoginPanel();
    panel->SetFields(QString(), QStringLiteral("pw"), false);
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    panel->SetFields(QStringLiteral("someone"), QString(), false);
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    // The id is checked before the password; each empty field gets its own message with the
    // program caption, and no log-in reaches the link.
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("ユーザＩＤを入力して下さい"),
                                           QStringLiteral("パスワードを入力して下さい")}));
    EXPECT_EQ(messages.captions, (QStringList{QStringLiteral("Tumvar"), QStringLiteral("Tumvar")}));
    EXPECT_TRUE(m_link->logins.empty());
}

TEST_F(MenuPageTest, FieldsAreLimitedAndPassedWithTheCheckBox) {
    m_menu->FinishAnimation();
    CLoginPanel* panel = m_menu->GetLoginPanel();
    // Typing 11 characters leaves 8 in the id field, and the 25-character password reaches the
    // link as 20 bytes; the check box value passes through unchanged.
    QTest::keyClicks(panel->GetIdEdit(), QStringLiteral("abcdefghijk"));
    panel->GetPasswordEdit()->setText(QString(25, QLatin1Char('x')));
    panel->SetFields(panel->GetIdEdit()->text(), panel->GetPasswordEdit()->text(), true);
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    ASSERT_EQ(m_link->logins.size(), 1u);
    EXPECT_EQ(m_link->logins[0].id, QByteArray("abcdefgh"));
    EXPECT_EQ(m_link->logins[0].password, QByteArray(20, 'x'));
    EXPECT_TRUE(m_link->logins[0].check);
    EXPECT_EQ(panel->GetPasswordEdit()->echoMode(), QLineEdit::Password);
}

TEST_F(MenuPageTest, LoginStatesEnableTheRightButtons) {
    m_menu->FinishAnimation();
    EXPECT_EQ(m_menu->GetLoginState(), CMenuPage::LoginState::LoggedOut);
    // While logged out, buttons 1, 3, 5, 6 and 7 can be clicked, and 2 and 4 cannot.
    for (int command : {1, 3, 5, 6, 7})
        EXPECT_TRUE(Enabled(command)) << command;
    EXPECT_FALSE(Enabled(2));
    EXPECT_FALSE(Enabled(4));

    // A successful log-in needs both LOGIN_OK and the link reporting service-in. After it, the
    // enabled sets flip, button 7 stays on and the log-in panel is disabled.
    m_link->loginResult = CServiceLink::LOGIN_OK;
    m_link->serviceIn = true;
    m_menu->GetLoginPanel()->SetFields(QStringLiteral("u"), QStringLiteral("p"), false);
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    EXPECT_EQ(m_menu->GetLoginState(), CMenuPage::LoginState::LoggedIn);
    for (int command : {1, 3, 5, 6})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_TRUE(Enabled(2));
    EXPECT_TRUE(Enabled(7));
    EXPECT_FALSE(m_menu->GetLoginPanel()->isEnabled());
}

TEST_F(MenuPageTest, FailedLoginsStayLoggedOut) {
    m_menu->FinishAnimation();
    m_menu->GetLoginPanel()->SetFields(QStringLiteral("u"), QStringLiteral("p"), false);
    m_link->loginResult = CServiceLink::LOGIN_FAILED;
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    EXPECT_EQ(m_menu->GetLoginState(), CMenuPage::LoginState::LoggedOut);

    // LOGIN_OK without service-in still counts as a failure, so the page stays logged out and the
    // panel stays usable.
    m_link->loginResult = CServiceLink::LOGIN_OK;
    m_link->serviceIn = false;
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    EXPECT_EQ(m_menu->GetLoginState(), CMenuPage::LoginState::LoggedOut);
    EXPECT_TRUE(m_menu->GetLoginPanel()->isEnabled());
}

TEST_F(MenuPageTest, PendingReentryCancelledLogsOut) {
    m_menu->FinishAnimation();
    m_menu->GetLoginPanel()->SetFields(QStringLiteral("u"), QStringLiteral("p"), false);
    m_link->loginResult = CServiceLink::LOGIN_OK;
    m_link->serviceIn = true;
    // A pending reentry makes the page ask the user. The recorder answers false, which logs out
    // once through the link and leaves the page logged out.
    m_link->reentry = 1;
    MsgRecorder cancel(false);
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    ASSERT_EQ(cancel.texts.size(), 1);
    EXPECT_TRUE(cancel.texts[0].startsWith(QStringLiteral("前回のネットワーク対戦が途中で終了しています．")));
    EXPECT_EQ(m_link->logouts, 1);
    EXPECT_EQ(m_menu->GetLoginState(), CMenuPage::LoginState::LoggedOut);
}

TEST_F(MenuPageTest, CloseProgramResultClosesTheWindow) {
    m_menu->FinishAnimation();
    m_menu->GetLoginPanel()->SetFields(QStringLiteral("u"), QStringLiteral("p"), false);
    // This result hides the whole frame, not just the page.
    m_link->loginResult = CServiceLink::LOGIN_CLOSE_PROGRAM;
    ASSERT_TRUE(m_frame->isVisible());
    m_menu->RunCommand(CLoginPanel::CMD_LOGIN);
    EXPECT_FALSE(m_frame->isVisible());
}

TEST(OfflineLogin, SaysTheServiceIsUnavailable) {
    MsgRecorder messages;
    COfflineServiceLink link;
    // The offline link refuses every log-in with a message, and reports no service afterwards.
    EXPECT_EQ(link.Login(nullptr, "id", "pw", false), CServiceLink::LOGIN_FAILED);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("オンラインサービスに接続できません")));
    EXPECT_FALSE(link.ServiceIn());
}

TEST(MenuPanelLayout, SmallLayoutHidesTwoButtonsAndFitsTheRest) {
    QWidget page;
    page.resize(785, 548);
    CMenuPanel panel(&page, true, 1101);
    // The panel takes the page's 548 px height at the standard 155 px width.
    EXPECT_EQ(panel.size(), QSize(155, 548));
    EXPECT_TRUE(panel.GetButton(2)->isHidden());
    EXPECT_TRUE(panel.GetButton(4)->isHidden());
    // Holds the previous button's bottom edge, so each button must start at or below it and the
    // buttons stack without overlap.
    int previousBottom = 0;
    for (int command : {1, 3, 5, 6, 7}) {
        const QRect area = panel.GetButton(command)->geometry();
        EXPECT_FALSE(panel.GetButton(command)->isHidden()) << command;
        EXPECT_LE(area.bottom(), panel.height()) << command;
        EXPECT_GE(area.top(), previousBottom) << "buttons do not overlap: " << command;
        previousBottom = area.bottom();
    }
}

}  // namespace
