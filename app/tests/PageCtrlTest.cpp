/*
 * Checks the page controller and main frame: the fixed size of each layout mode, where and how
 * large the window opens for a given screen and stored settings, page switches, rebuilds after a
 * settings change, and the file named on the command line. Switch only posts a request, so every
 * test that uses it calls Pump before checking the current page. The frame reads and writes the
 * CSettingCtrl singleton, so the fixture resets it around each test. CommandLineFileTest adds a
 * temporary directory and a fake service link whose current user and log-ins the tests inspect.
 */
#include "AppMessages.h"
#include "BasePage.h"
#include "BmpButton.h"
#include "FakeServiceLink.h"
#include "GamePage.h"
#include "LaunchFile.h"
#include "LoginPanel.h"
#include "MainFrame.h"
#include "MenuPage.h"
#include "MenuPanel.h"
#include "MsgRecorder.h"
#include "NotifyEvent.h"
#include "PageCtrl.h"
#include "SettingCtrl.h"
#include "SettingPage.h"
#include "Wbn3View.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs what is posted, including what the handlers post in turn (a button asks its page, the
// page asks for a switch).
void Pump() {
    // Each pass may leave newly posted events for the next one, so a chain of more than three
    // posts may leave its last step undelivered and the checked page unchanged.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// Modes 0 to 4 each have one fixed frame size, and mode 5 gives an invalid QSize. In the normal
// layout the game page uses mode 1 and every other page uses mode 0. With the small flag set,
// every page uses mode 3.
TEST(LayoutModes, SizesAndPageModes) {
    const QSize sizes[] = {{1000, 700}, {1000, 715}, {718, 715}, {785, 548}, {625, 548}};
    for (int mode = 0; mode < 5; ++mode)
        EXPECT_EQ(CPageCtrl::ModeSize(mode), sizes[mode]) << mode;
    EXPECT_FALSE(CPageCtrl::ModeSize(5).isValid());
    for (int page = 0; page < CPageCtrl::PAGE_COUNT; ++page) {
        EXPECT_EQ(CPageCtrl::ModeForPage(page, false), page == CPageCtrl::PAGE_GAME ? 1 : 0) << page;
        EXPECT_EQ(CPageCtrl::ModeForPage(page, true), 3) << page;
    }
}

// Place turns the screen size, the table option and the stored corner into a layout mode, a
// clamped corner and two flags, which the table below lists case by case.
TEST(LayoutModes, WindowPlacementRule) {
    struct SCase {
        QSize screen;
        int option;
        QPoint stored;
        int mode;
        QPoint corner;
        bool forceSmall;
        bool tooSmall;
    };
    // Traces: a screen 1023 wide or 767 high forces mode 3 and sets forceSmallOption. A corner of
    // (-20,-5) clamps to (0,0). A corner of (1500,600) is pulled back to (920,380), which is
    // 1920-1000 and 1080-700, so the 1000x700 frame fits. On 800x600 with option 3, (100,100)
    // becomes (15,52), that is 800-785 and 600-548. Below 800x600 tooSmallScreen is set, but
    // forceSmall stays false when option 3 already asks for the small layout.
    const SCase cases[] = {
        {{1024, 768}, 0, {0, 0}, 0, {0, 0}, false, false},
        {{1023, 768}, 0, {0, 0}, 3, {0, 0}, true, false},
        {{1024, 767}, 2, {0, 0}, 3, {0, 0}, true, false},
        {{1920, 1080}, 3, {10, 10}, 3, {10, 10}, false, false},
        {{1920, 1080}, 0, {-20, -5}, 0, {0, 0}, false, false},
        {{1920, 1080}, 0, {1500, 600}, 0, {920, 380}, false, false},
        {{800, 600}, 3, {100, 100}, 3, {15, 52}, false, false},
        {{640, 480}, 0, {50, 50}, 3, {0, 0}, true, true},
        {{799, 600}, 3, {0, 0}, 3, {0, 0}, false, true},
    };
    for (const SCase& c : cases) {
        const SFramePlacement placement = CMainFrame::Place(c.screen, c.option, c.stored);
        SCOPED_TRACE(testing::Message()
                     << c.screen.width() << "x" << c.screen.height() << " option " << c.option);
        EXPECT_EQ(placement.mode, c.mode);
        EXPECT_EQ(placement.corner, c.corner);
        EXPECT_EQ(placement.forceSmallOption, c.forceSmall);
        EXPECT_EQ(placement.tooSmallScreen, c.tooSmall);
    }
}

class PageSwitchTest : public ::testing::Test {
protected:
    // Options such as the table option 3 set by one test would otherwise carry into the next
    // frame's layout.
    void SetUp() override { CSettingCtrl::Instance() = CSettingCtrl(); }
    void TearDown() override { CSettingCtrl::Instance() = CSettingCtrl(); }

    std::unique_ptr<CMainFrame> MakeFrame(QSize screen = {1280, 1024}) {
        auto frame = std::make_unique<CMainFrame>(screen);
        // An empty path ends on the start page, PAGE_MENU, which the tests assume as their
        // starting point.
        frame->GetPageCtrl().OpenCommandLineFile(QString());
        return frame;
    }
};

// A 1023-wide screen silently switches to mode 3 and writes option 3 back into the settings. Only
// the second frame, on a 640x480 screen below 800x600, raises the single message.
TEST_F(PageSwitchTest, SmallScreenForcesTheSmallLayoutAndSaysSo) {
    MsgRecorder messages;
    auto frame = MakeFrame({1023, 768});
    EXPECT_EQ(frame->GetPageCtrl().GetLayoutMode(), 3);
    EXPECT_EQ(CSettingCtrl::Instance().GetTakuOption(), 3);
    EXPECT_TRUE(messages.texts.isEmpty());
    auto tiny = std::make_unique<CMainFrame>(QSize(640, 480));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("画面サイズは800×600ドット以上でお使い下さい")});
}

TEST_F(PageSwitchTest, GamePageTakesTheTallerModeAndGivesItBack) {
    auto frame = MakeFrame();
    CPageCtrl& pages = frame->GetPageCtrl();
    ASSERT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_MENU);
    EXPECT_EQ(frame->size(), QSize(1000, 700));

    pages.Switch(CPageCtrl::PAGE_LOBBY);
    // The switch runs only when its posted event is delivered, so the index is still the menu
    // here.
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_MENU) << "a switch waits for the current handler";
    Pump();
    ASSERT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_LOBBY);
    // The QPointer turns null if the lobby is deleted, which lets the last check show that the
    // same object was reused.
    QPointer<CBasePage> lobby = pages.GetCurrentPage();
    EXPECT_FALSE(lobby->isHidden());
    EXPECT_EQ(frame->size(), QSize(1000, 700));

    // Entering the game with GAME_SOLO takes mode 1. The frame and the page both grow to 1000x715,
    // and the lobby is hidden rather than destroyed.
    pages.Switch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO);
    Pump();
    EXPECT_EQ(pages.GetLayoutMode(), 1);
    EXPECT_EQ(frame->size(), QSize(1000, 715));
    EXPECT_EQ(pages.GetCurrentPage()->size(), QSize(1000, 715));
    EXPECT_EQ(pages.GetCurrentPage()->GetActivation(), CPageCtrl::GAME_SOLO);
    EXPECT_TRUE(lobby->isHidden());

    // Each side toggle posted to the game page flips between mode 1 (1000x715) and mode 2
    // (718x715). Two toggles therefore restore the first size.
    CNotifyEvent::Post(pages.GetCurrentPage(), WbnMsg::GAME_COMMAND, CGamePage::CMD_TOGGLE_SIDE, 0);
    Pump();
    EXPECT_EQ(pages.GetLayoutMode(), 2);
    EXPECT_EQ(frame->size(), QSize(718, 715));
    EXPECT_EQ(pages.GetCurrentPage()->size(), QSize(718, 715));
    CNotifyEvent::Post(pages.GetCurrentPage(), WbnMsg::GAME_COMMAND, CGamePage::CMD_TOGGLE_SIDE, 0);
    Pump();
    EXPECT_EQ(frame->size(), QSize(1000, 715));

    pages.Switch(CPageCtrl::PAGE_LOBBY);
    Pump();
    EXPECT_EQ(frame->size(), QSize(1000, 700));
    EXPECT_EQ(pages.GetCurrentPage(), lobby.data()) << "pages are built once and kept";
}

// With option 3, every page stays in mode 3 at 785x548, and the game's side toggle shrinks only
// the width to 625. Leaving returns to the menu at 785x548.
TEST_F(PageSwitchTest, SmallLayoutKeepsEveryPageSmall) {
    // Leaving a solo game that has begun asks first: Yes.
    MsgRecorder messages(true);
    CSettingCtrl::Instance().SetTakuOption(3);
    auto frame = MakeFrame();
    CPageCtrl& pages = frame->GetPageCtrl();
    EXPECT_EQ(frame->size(), QSize(785, 548));
    for (int page : {CPageCtrl::PAGE_SETTING, CPageCtrl::PAGE_REPORT, CPageCtrl::PAGE_GAME}) {
        pages.Switch(page, page == CPageCtrl::PAGE_GAME ? CPageCtrl::GAME_SOLO : 0);
        Pump();
        EXPECT_EQ(pages.GetLayoutMode(), 3) << page;
        EXPECT_EQ(frame->size(), QSize(785, 548)) << page;
    }
    CNotifyEvent::Post(pages.GetCurrentPage(), WbnMsg::GAME_COMMAND, CGamePage::CMD_TOGGLE_SIDE, 0);
    Pump();
    EXPECT_EQ(frame->size(), QSize(625, 548));
    CNotifyEvent::Post(pages.GetCurrentPage(), WbnMsg::GAME_COMMAND, CGamePage::CMD_LEAVE, 0);
    Pump();
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_MENU);
    EXPECT_EQ(frame->size(), QSize(785, 548));
}

// A settings change that stays inside the normal layout (options 0 to 2) keeps every page object.
// Moving to option 3 destroys every page, so the menu pointer goes null and the setting slot is
// empty. The controller then rebuilds only the start page, in mode 3.
TEST_F(PageSwitchTest, SettingsOkRebuildsOnlyWhenTheLayoutChanges) {
    auto frame = MakeFrame();
    CPageCtrl& pages = frame->GetPageCtrl();
    pages.Switch(CPageCtrl::PAGE_SETTING);
    Pump();
    auto* settingsPage = qobject_cast<CSettingPage*>(pages.GetCurrentPage());
    ASSERT_NE(settingsPage, nullptr);
    QPointer<CBasePage> menu = pages.GetPage(CPageCtrl::PAGE_MENU);

    settingsPage->GetSoundList()->setCurrentIndex(2);
    settingsPage->GetTakuList()->setCurrentIndex(2);
    settingsPage->Apply();
    Pump();
    EXPECT_EQ(CSettingCtrl::Instance().GetSoundOption(), 2);
    EXPECT_EQ(CSettingCtrl::Instance().GetTakuOption(), 2);
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_MENU);
    EXPECT_EQ(pages.GetCurrentPage(), menu.data()) << "no rebuild for a change inside the normal layout";

    pages.Switch(CPageCtrl::PAGE_SETTING);
    Pump();
    settingsPage = qobject_cast<CSettingPage*>(pages.GetCurrentPage());
    settingsPage->GetTakuList()->setCurrentIndex(3);
    settingsPage->Apply();
    Pump();
    EXPECT_TRUE(menu.isNull()) << "every page is rebuilt";
    EXPECT_EQ(pages.GetPage(CPageCtrl::PAGE_SETTING), nullptr);
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_MENU);
    EXPECT_EQ(pages.GetLayoutMode(), 3);
    EXPECT_EQ(frame->size(), QSize(785, 548));
    EXPECT_TRUE(pages.GetCurrentPage()->IsSmall());
    // The new start page's panels come to rest inside the smaller window, menu buttons shown.
    auto* rebuilt = qobject_cast<CMenuPage*>(pages.GetCurrentPage());
    ASSERT_NE(rebuilt, nullptr);
    // qWaitFor keeps processing events, for up to 60 seconds, until the menu animation settles.
    // Positions taken before that could still be moving.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rebuilt->GetAnimState() == CMenuPage::AnimState::AtRest; }, 60000));
    EXPECT_EQ(rebuilt->width(), 785);
    // Both panels are placed from the right edge of the 785-wide page: the menu panel at x 630 and
    // the login panel at x 365, y 65.
    EXPECT_EQ(rebuilt->GetMenuPanel()->pos(), QPoint(785 - 155, 0));
    EXPECT_EQ(rebuilt->GetLoginPanel()->pos(), QPoint(785 - 420, 65));
    EXPECT_TRUE(rebuilt->GetMenuPanel()->isVisibleTo(rebuilt));
    EXPECT_TRUE(rebuilt->GetMenuPanel()->GetButton(1)->isVisibleTo(rebuilt));
}

// Each case resets the singleton because both frames are built in one test. DoSwitch changes page
// at once, so no Pump is needed. A width of 1000 is under the 1024 needed for the normal layout,
// so the table choice is disabled.
TEST_F(PageSwitchTest, TableListIsDisabledOnSmallScreens) {
    for (const auto& [screen, enabled] :
         {std::pair{QSize(1024, 768), true}, std::pair{QSize(1000, 768), false}}) {
        CSettingCtrl::Instance() = CSettingCtrl();
        auto frame = MakeFrame(screen);
        frame->GetPageCtrl().DoSwitch(CPageCtrl::PAGE_SETTING);
        auto* page = qobject_cast<CSettingPage*>(frame->GetPageCtrl().GetCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetTakuList()->isEnabled(), enabled);
    }
}

TEST_F(PageSwitchTest, ClosingStoresTheWindowCorner) {
    auto frame = MakeFrame();
    frame->show();
    frame->move(130, 90);
    frame->close();
    // The stored corner is compared with pos() after closing, and pos() with the point that was
    // moved to, so both the storing and the position are checked.
    EXPECT_EQ(CSettingCtrl::Instance().GetPosLeft(), frame->pos().x());
    EXPECT_EQ(CSettingCtrl::Instance().GetPosTop(), frame->pos().y());
    EXPECT_EQ(frame->pos(), QPoint(130, 90));
}

class CommandLineFileTest : public PageSwitchTest {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
    ScopedFakeLink m_link;
};

// The log file is never written, so the replay page is chosen from the path alone. The settings
// record the file and its directory as the last log directory.
TEST_F(CommandLineFileTest, GameLogOpensTheReplay) {
    auto frame = std::make_unique<CMainFrame>(QSize(1280, 1024));
    frame->GetPageCtrl().OpenCommandLineFile(Path("logs/ALN20240101-001.wlg"));
    CPageCtrl& pages = frame->GetPageCtrl();
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_GAME);
    EXPECT_EQ(pages.GetCurrentPage()->GetActivation(), CPageCtrl::GAME_REPLAY);
    EXPECT_EQ(pages.GetLayoutMode(), 1);
    EXPECT_EQ(CSettingCtrl::Instance().GetLogFile(), Path("logs/ALN20240101-001.wlg"));
    EXPECT_EQ(CSettingCtrl::Instance().GetLastLogDir(), Path("logs"));
}

// The fifteen-character user id comes back cut to its first eleven characters. The log-in stays
// armed on the menu page but is not sent yet.
TEST_F(CommandLineFileTest, LaunchFileFillsTheCurrentUserAndArmsTheLogIn) {
    CLaunchFile launch;
    launch.SetUserId("abcdefghijklmno");
    launch.SetPassword("hunter2");
    ASSERT_TRUE(launch.Write(Path("auto.wex"), 42));
    auto frame = std::make_unique<CMainFrame>(QSize(1280, 1024));
    frame->GetPageCtrl().OpenCommandLineFile(Path("auto.wex"));
    EXPECT_EQ(m_link->current.GetId(), QByteArray("abcdefghijk"));
    EXPECT_EQ(m_link->current.GetPassword(), QByteArray("hunter2"));
    auto* menu = qobject_cast<CMenuPage*>(frame->GetPageCtrl().GetCurrentPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsAutoLoginArmed());
    EXPECT_TRUE(m_link->logins.empty()) << "the log-in waits for the panels";
}

// Five bytes are not a readable launch file. Exactly one message naming the launch file appears,
// no log-in is armed and the link's current user stays invalid.
TEST_F(CommandLineFileTest, UnreadableLaunchFileIsReportedAndTheStartPageShown) {
    QFile file(Path("broken.wex"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();
    MsgRecorder messages;
    auto frame = std::make_unique<CMainFrame>(QSize(1280, 1024));
    frame->GetPageCtrl().OpenCommandLineFile(Path("broken.wex"));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(QStringLiteral("起動ファイル")));
    auto* menu = qobject_cast<CMenuPage*>(frame->GetPageCtrl().GetCurrentPage());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsAutoLoginArmed());
    EXPECT_FALSE(m_link->current.IsValid());
}

// A file that is neither a game log nor a launch file leaves the start page shown and records no
// log file.
TEST_F(CommandLineFileTest, AnyOtherFileShowsTheStartPage) {
    auto frame = std::make_unique<CMainFrame>(QSize(1280, 1024));
    frame->GetPageCtrl().OpenCommandLineFile(Path("readme.txt"));
    EXPECT_EQ(frame->GetPageCtrl().GetCurrentIndex(), CPageCtrl::PAGE_MENU);
    EXPECT_TRUE(CSettingCtrl::Instance().GetLogFile().isEmpty());
}

}  // namespace
