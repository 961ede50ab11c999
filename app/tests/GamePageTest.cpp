#include "AppMessages.h"
#include "BmpButton.h"
#include "ChatWnd.h"
#include "FakeServiceLink.h"
#include "GameCtrl.h"
#include "GamePage.h"
#include "MainFrame.h"
#include "MenuPage.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "OperationCtrl.h"
#include "OperationWnd_Log.h"
#include "PageCtrl.h"
#include "RoomCtrlIF.h"
#include "SettingCtrl.h"
#include "TakuSheetWnd.h"
#include "TakuWnd.h"
#include "TestLogFiles.h"
#include "UserInfoWnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "MahjongClient.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongReport.h"

namespace {

// Processes events until done answers true; false when the generous limit ran out first.
bool WaitFor(const std::function<bool()>& done, int limitMs = 600000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::array<int, 4> FinalPoints() {
    const CMahjongClient* game = CGameCtrl::Instance().GetGame();
    std::array<int, 4> points{};
    if (game == nullptr) return points;
    for (int seat = 0; seat < 4; ++seat)
        points[seat] = game->GetKyokuInf().point[seat];
    return points;
}

// A room at a table of salon 3, as the online side will report it.
class CFakeRoom : public CRoomCtrlIF {
public:
    int GetSalonID() const override { return 3; }
    int GetTakuNo() const override { return 7; }
    int getSpeed() const override { return 2; }
    bool CanStartOK() const override { return startOk; }
    bool StartOK() override {
        ++votes;
        return true;
    }
    int GetMemberCount() const override { return static_cast<int>(members.size()); }
    int GetTakuMembers(stWBNSVC_TAKUMEMBER_DETAIL out[4]) const override {
        const int n = std::min(4, static_cast<int>(members.size()));
        std::copy_n(members.begin(), n, out);
        return n;
    }
    void SetGameCtrler(CMahjongClient* client) override {
        CRoomCtrlIF::SetGameCtrler(client);
        ++handovers;
    }

    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> members;
    bool startOk = true;
    int votes = 0;
    int handovers = 0;
};

stWBNSVC_TAKUMEMBER_DETAIL Member(const char* name) {
    stWBNSVC_TAKUMEMBER_DETAIL detail{};
    std::strncpy(detail.handleName, name, sizeof detail.handleName - 1);
    return detail;
}

class GamePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        CSettingCtrl& settings = CSettingCtrl::Instance();
        m_oldLogSaveDir = settings.GetLogSaveDir();
        m_oldOption = settings.GetTakuOption();
        settings.SetTakuOption(0);
        // The log save directory is not there yet: the solo game makes it.
        settings.SetLogSaveDirFromFile(m_dir.path() + QStringLiteral("/logs/any.wlg"));
        CMsgBox::SetPresenter([this](QWidget*, const CMsgBox::SRequest& request) {
            m_boxes << request.text;
            return m_yes || request.defaultAccept;
        });
        m_frame = std::make_unique<CMainFrame>(QSize(1280, 1024));
        m_frame->GetPageCtrl().OpenCommandLineFile(QString());
    }
    void TearDown() override {
        m_frame.reset();
        CGamePage::SetAutoplay(false);
        CGameCtrl::Instance().SetRule(0, 0);
        CMsgBox::SetPresenter(nullptr);
        CSettingCtrl& settings = CSettingCtrl::Instance();
        settings.SetTakuOption(m_oldOption);
        settings.SetLogSaveDirFromFile(m_oldLogSaveDir + QStringLiteral("/any.wlg"));
    }
    CGamePage* Page() const {
        return qobject_cast<CGamePage*>(m_frame->GetPageCtrl().GetPage(CPageCtrl::PAGE_GAME));
    }

    QTemporaryDir m_dir;
    QString m_oldLogSaveDir;
    int m_oldOption = 0;
    QStringList m_boxes;
    // Every question is answered Yes (else with its preselected answer).
    bool m_yes = false;
    std::unique_ptr<CMainFrame> m_frame;
};

// A whole solo game played by the autoplay, then its log replayed in the window.
TEST_F(GamePageTest, AutoplayedSoloGameReplaysToTheSameFinalScores) {
    CGameCtrl::Instance().SetRule(4, 0);
    CGamePage::SetAutoplay(true, 0, false);
    CPageCtrl& pages = m_frame->GetPageCtrl();
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO));
    CGamePage* page = Page();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(CGameCtrl::Instance().GetGame(), nullptr);
    EXPECT_EQ(CRoomCtrlIF::Instance().GetRoomMode(), CRoomCtrlIF::ROOM_LOCAL);
    EXPECT_EQ(CRoomCtrlIF::Instance().GetUserName(), CGameCtrl::DefaultUser().handleName);

    ASSERT_TRUE(WaitFor([&] { return page->GetState() == CGamePage::STATE_GAME_END; }))
        << "the game stopped in state " << page->GetState();
    const std::array<int, 4> solo = FinalPoints();
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^Tumvar  【 [東南西北] \\d局 \\d+本場 】  リーチ棒 \\d+本  残り \\d+$"))
                    .match(page->GameTitle())
                    .hasMatch())
        << page->GameTitle().toStdString();
    EXPECT_EQ(page->GetTakuWnd()->Sheet()->GetKind(), CTakuSheetWnd::KIND_RANKING);
    EXPECT_EQ(page->GetReportsHanded(), 1);
    QCoreApplication::sendPostedEvents(page);
    EXPECT_TRUE(page->GetTakuWnd()->Sheet()->HasReport()) << "the ranking sheet offers the report";
    // The seat was played by its computer player's answers, given through the window's controls.
    EXPECT_GT(page->GetAutoplayFollowed(), 10);
    EXPECT_EQ(page->GetAutoplayPlain(), 0);
    EXPECT_EQ(CRoomCtrlIF::Instance().GetReportRecord().size(), static_cast<int>(sizeof(WBN_REPORT_INFO)));

    // The log lies in the log save directory under the day's first name.
    QDir logs(m_dir.path() + QStringLiteral("/logs"));
    QString log;
    ASSERT_TRUE(WaitFor([&] {
        const QStringList names = logs.entryList({QStringLiteral("ALN*-001.wlg")}, QDir::Files);
        if (names.isEmpty()) return false;
        log = logs.filePath(names.first());
        return QFile(log).size() > 0;
    }));

    // Leaving ends the game; the log replays in the window.
    pages.DoSwitch(CPageCtrl::PAGE_MENU, 0);
    EXPECT_EQ(CGameCtrl::Instance().GetGame(), nullptr);
    CSettingCtrl::Instance().SetLogFile(log);
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_REPLAY, false));
    EXPECT_EQ(page->GetTakuWnd()->GetPageMode(), CTakuWnd::MODE_REPLAY);
    auto* panel = qobject_cast<COperationWnd_Log*>(page->GetOperationWnd());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsPlaying()) << "a replay starts playing by itself";
    EXPECT_GE(page->GetState(), CGamePage::STATE_ENTERED);
    // The panel's timer steps the replay; here the steps are taken by hand. The replay shows
    // the game from the person's seat, and its hand ends wait for nobody.
    int ownSeat = 0, handEnds = 0;
    ASSERT_TRUE(WaitFor([&] {
        if (page->GetState() == CGamePage::STATE_GAME_END) return true;
        panel->OnTimer();
        QCoreApplication::sendPostedEvents(page);
        const CMahjongClient* game = CGameCtrl::Instance().GetGame();
        if (ownSeat == 0 && page->GetState() >= CGamePage::STATE_HAND_START) {
            for (int seat = 1; seat <= 4; ++seat)
                if (game->GetKyokuInf().entry[seat - 1] == 1) ownSeat = seat;
            EXPECT_EQ(game->GetSeki(0), ownSeat) << "the replay opens at the person's seat";
        }
        if (page->GetState() == CGamePage::STATE_HAND_END) {
            ++handEnds;
            EXPECT_EQ(page->GetTakuWnd()->Sheet()->GetCountdown(), 0);
        }
        return page->GetState() == CGamePage::STATE_GAME_END;
    })) << "the replay stopped in state "
        << page->GetState();
    EXPECT_GT(handEnds, 0);
    EXPECT_EQ(FinalPoints(), solo);
    EXPECT_EQ(page->GetReportsHanded(), 0) << "a replay hands no report";
    // A replay may be wound back from its end; the page follows it out of the final state.
    panel->Button(2)->Click();
    ASSERT_TRUE(WaitFor([&] { return page->GetState() != CGamePage::STATE_GAME_END; }, 60000));

    // The side panel toggle takes the chat log away with the panel.
    EXPECT_FALSE(page->GetChatLog()->isHidden());
    CNotifyEvent::Post(page, CGamePage::MSG_COMMAND, CGamePage::CMD_TOGGLE_SIDE, 0);
    QCoreApplication::sendPostedEvents(page);
    EXPECT_EQ(pages.GetLayoutMode(), 2);
    EXPECT_TRUE(page->GetChatLog()->isHidden());
    EXPECT_TRUE(m_boxes.isEmpty());
}

// 退出 in a running solo game asks first. No keeps the game going; Yes leaves for the start
// page, and the hands settled by then are in the day's log, which replays in the window to its
// end, where the game is shown as not finished.
TEST_F(GamePageTest, LeavingARunningSoloGameAsksAndKeepsTheHandsPlayed) {
    CGamePage::SetAutoplay(true, 0, false);
    CPageCtrl& pages = m_frame->GetPageCtrl();
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO));
    CGamePage* page = Page();
    const CMahjongClient* game = CGameCtrl::Instance().GetGame();
    ASSERT_NE(game, nullptr);
    // East-South without busting: the game lasts eight hands at least.
    ASSERT_EQ(CGameCtrl::Instance().GetRule().tobi, 0);
    ASSERT_TRUE(WaitFor([&] { return page->GetTakuWnd()->GetKyokuCount() >= 2; }));
    const QString question =
        QStringLiteral("対局を中断して退出しますか？\n（終了した局までの牌譜が保存されます）");

    CNotifyEvent::Post(page, CGamePage::MSG_COMMAND, CGamePage::CMD_LEAVE, 0);
    QCoreApplication::sendPostedEvents(page);
    EXPECT_EQ(m_boxes, QStringList{question});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_GAME);
    EXPECT_EQ(CGameCtrl::Instance().GetGame(), game);
    ASSERT_TRUE(WaitFor([&] { return page->GetTakuWnd()->GetKyokuCount() >= 3; })) << "the game goes on";

    m_yes = true;
    CNotifyEvent::Post(page, CGamePage::MSG_COMMAND, CGamePage::CMD_LEAVE, 0);
    ASSERT_TRUE(WaitFor([&] { return pages.GetCurrentIndex() == CPageCtrl::PAGE_MENU; }, 60000));
    EXPECT_EQ(m_boxes, (QStringList{question, question}));
    EXPECT_EQ(CGameCtrl::Instance().GetGame(), nullptr);

    QDir logs(m_dir.path() + QStringLiteral("/logs"));
    const QStringList names = logs.entryList({QStringLiteral("ALN*-001.wlg")}, QDir::Files);
    ASSERT_EQ(names.size(), 1);
    const QString log = logs.filePath(names.first());
    CMahjongLogReaderVer3 reader;
    ASSERT_NE(reader.Read(log.toStdString().c_str()), 0);
    const int hands = reader.GetWallsSize() / 136;
    EXPECT_EQ(reader.GetWallsSize() % 136, 0);
    EXPECT_GE(hands, 2);

    CSettingCtrl::Instance().SetLogFile(log);
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_REPLAY, false));
    auto* panel = qobject_cast<COperationWnd_Log*>(page->GetOperationWnd());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        panel->OnTimer();
        QCoreApplication::sendPostedEvents(page);
        return page->GetState() == CGamePage::STATE_GAME_END;
    })) << "the replay stopped in state "
        << page->GetState();
    EXPECT_EQ(page->GetTakuWnd()->GetKyokuCount(), hands);
    EXPECT_EQ(CGameCtrl::Instance().GetGame()->GetEndFlag(), 0);
}

// An online table before its game: the client waits in the room with the salon's rule, the
// title names the table, the members' cards show, the start vote goes to the room, and leaving
// returns to the lobby unless others wait at the table.
TEST_F(GamePageTest, OnlineTableWaitsInItsRoom) {
    ScopedFakeLink link;
    link->salon = 3;
    link->salonRule = 1;
    link->salonName = "Sakura";
    link->lobbyOk = true;
    CFakeRoom room;
    room.members = {Member("Alice"), Member("Bob")};
    CRoomCtrlIF* previous = CRoomCtrlIF::Install(&room);
    CPageCtrl& pages = m_frame->GetPageCtrl();
    for (int members : {3, 2}) {
        SCOPED_TRACE(members);
        room.members.resize(members, Member("Carol"));
        ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_ONLINE));
        CGamePage* page = Page();
        CGameCtrl& ctrl = CGameCtrl::Instance();
        ASSERT_NE(ctrl.GetGame(), nullptr);
        EXPECT_EQ(ctrl.GetKind(), CGameCtrl::KIND_ONLINE);
        EXPECT_EQ(room.GetGameCtrler(), ctrl.GetGame()) << "the client is handed to the room";
        EXPECT_EQ(ctrl.GetRuleKind(), 1);
        EXPECT_EQ(ctrl.GetTimeKind(), 2);
        EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Tumvar 〓 Sakuraサロン 7卓 〓"));

        CNotifyEvent::Post(page, CGamePage::MSG_MEMBERS, 0, 0);
        QCoreApplication::sendPostedEvents(page);
        EXPECT_EQ(page->GetState(), CGamePage::STATE_WAITING);
        CTakuWnd* taku = page->GetTakuWnd();
        EXPECT_EQ(taku->GetCard(0)->GetName(), QStringLiteral("Alice"));
        EXPECT_EQ(taku->GetCard(1)->GetName(), QStringLiteral("Bob"));
        EXPECT_EQ(taku->GetCard(3)->IsEmpty(), members < 4);
        ASSERT_TRUE(taku->GetStartOkButton()->isEnabled());
        const int votes = room.votes;
        taku->GetStartOkButton()->click();
        EXPECT_EQ(room.votes, votes + 1);
        EXPECT_FALSE(taku->GetStartOkButton()->isEnabled());

        // Three in the room: the table waits, so the page goes to the start page; two: back to
        // the lobby.
        const int joins = link->lobbyJoins;
        CNotifyEvent::Post(page, CGamePage::MSG_LEAVE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return pages.GetCurrentIndex() != CPageCtrl::PAGE_GAME; }, 60000));
        EXPECT_EQ(pages.GetCurrentIndex(), members > 2 ? CPageCtrl::PAGE_MENU : CPageCtrl::PAGE_LOBBY);
        EXPECT_EQ(link->lobbyJoins, joins + (members > 2 ? 0 : 1));
        EXPECT_EQ(ctrl.GetGame(), nullptr);
        EXPECT_EQ(room.GetGameCtrler(), nullptr) << "the room lets go of the client";
    }
    CRoomCtrlIF::Install(previous);
}

// The service closing the room under a running table: the error with its number, then the
// start page, with the game ended and no page target left.
TEST_F(GamePageTest, ClosedRoomSaysSoAndReturnsToTheStartPage) {
    ScopedFakeLink link;
    CFakeRoom room;
    CRoomCtrlIF* previous = CRoomCtrlIF::Install(&room);
    room.ClosedTarget().Set(m_frame->GetPageCtrl().GetView(), WbnMsg::ROOM_CLOSED);
    CPageCtrl& pages = m_frame->GetPageCtrl();
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_WATCH));
    ASSERT_NE(CGameCtrl::Instance().GetGame(), nullptr);
    room.OnRoomClosed(10054);
    EXPECT_EQ(room.ChatTarget().GetWindow(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return pages.GetCurrentIndex() == CPageCtrl::PAGE_MENU; }, 60000));
    EXPECT_EQ(m_boxes,
              QStringList{QStringLiteral("通信エラー[10054]が発生しました。\n"
                                         "インターネット接続状態を確認の上、再度ログインして下さい。")});
    EXPECT_EQ(CGameCtrl::Instance().GetGame(), nullptr);
    CRoomCtrlIF::Install(previous);
}

// A salon the service does not know plays kind 0 with only the start points and the uma.
TEST(GameCtrl, UnknownSalonGetsTheBareRule) {
    ScopedFakeLink link;
    CGameCtrl& ctrl = CGameCtrl::Instance();
    ctrl.SetRuleFromSalon(42, 1);
    EXPECT_EQ(ctrl.GetRuleKind(), 0);
    EXPECT_EQ(ctrl.GetTimeKind(), 1);
    SRule bare{};
    bare.startPoint = 25000;
    bare.umaBig = 20000;
    bare.umaSmall = 10000;
    EXPECT_EQ(std::memcmp(&ctrl.GetRule(), &bare, sizeof bare), 0);
    ctrl.SetRule(0, 0);
}

// The four kinds of file a replay refuses, made in dir, with the reason each gets and the page
// the replay is asked from.
struct SBadLog {
    const char* file;
    int from;
    QString reason;
};
std::vector<SBadLog> MakeBadLogs(const QTemporaryDir& dir) {
    const QByteArray log = testlogs::GameLogBytes();
    const qsizetype half = log.size() / 2;
    if (log.isEmpty() || !testlogs::WriteBytes(dir.filePath(QStringLiteral("half.wlg")), log.left(half)) ||
        !testlogs::WriteBytes(dir.filePath(QStringLiteral("notes.wlg")), "a text file, renamed\n") ||
        // A directory cannot be read even by root, whom permission bits do not stop.
        !QDir(dir.path()).mkpath(QStringLiteral("folder.wlg")))
        return {};
    return {
        {"missing.wlg", CPageCtrl::PAGE_MENU, QStringLiteral("ファイルが見つかりません")},
        {"folder.wlg", CPageCtrl::PAGE_SETTING, QStringLiteral("ファイルを読み込めません（フォルダです）")},
        {"half.wlg", CPageCtrl::PAGE_REPORT,
         QStringLiteral("ファイルが壊れています（%1バイト目で途切れています）").arg(half)},
        {"notes.wlg", CPageCtrl::PAGE_MENU, QStringLiteral("ゲームログではありません")},
    };
}

// A log the replay refuses: the message names the file and what is wrong with it, the replay
// never waits for an entry, and the page goes back to where the user came from.
TEST_F(GamePageTest, RefusedLogsSayWhyAndGoBack) {
    const std::vector<SBadLog> cases = MakeBadLogs(m_dir);
    ASSERT_EQ(cases.size(), 4u);
    CPageCtrl& pages = m_frame->GetPageCtrl();
    for (const SBadLog& c : cases) {
        m_boxes.clear();
        ASSERT_TRUE(pages.DoSwitch(c.from, 0));
        const QString path = m_dir.filePath(QString::fromLatin1(c.file));
        CSettingCtrl::Instance().SetLogFile(path);
        ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_REPLAY, false));
        EXPECT_EQ(Page()->GetState(), CGamePage::STATE_IDLE) << c.file;
        ASSERT_TRUE(WaitFor([&] { return !m_boxes.isEmpty(); }, 60000)) << c.file;
        EXPECT_EQ(m_boxes, QStringList{QStringLiteral("現在サポートされていない形式です\n%1：%2")
                                           .arg(QString::fromLatin1(c.file), c.reason)})
            << c.file;
        EXPECT_EQ(pages.GetCurrentIndex(), c.from) << c.file;
        EXPECT_EQ(m_frame->size(), CPageCtrl::ModeSize(0)) << c.file;
        EXPECT_EQ(CGameCtrl::Instance().GetGame(), nullptr) << c.file;
        EXPECT_EQ(Page()->GetState(), CGamePage::STATE_IDLE) << c.file;
    }

    // A log dropped on a running game ends it; with no game to go back to, the start page shows.
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO));
    ASSERT_NE(CGameCtrl::Instance().GetGame(), nullptr);
    m_boxes.clear();
    pages.OpenCommandLineFile(m_dir.filePath(QStringLiteral("notes.wlg")));
    ASSERT_TRUE(WaitFor([&] { return !m_boxes.isEmpty(); }, 60000));
    EXPECT_EQ(pages.GetCurrentIndex(), CPageCtrl::PAGE_MENU);
    EXPECT_EQ(CGameCtrl::Instance().GetGame(), nullptr);
}

// Not a check: pictures of the refused-log messages over the page they return to, the real box
// drawn onto the main window, and of the log chooser, written to the folder in WBN_SHOT_DIR (run with
// --gtest_also_run_disabled_tests).
TEST_F(GamePageTest, DISABLED_RefusalScreenshots) {
    const QString out = qEnvironmentVariable("WBN_SHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "WBN_SHOT_DIR is not set";
    const std::vector<SBadLog> cases = MakeBadLogs(m_dir);
    ASSERT_EQ(cases.size(), 4u);
    m_frame->show();
    // The user comes from a start page whose menu has slid in.
    if (auto* menu = qobject_cast<CMenuPage*>(m_frame->GetPageCtrl().GetPage(CPageCtrl::PAGE_MENU)))
        menu->FinishAnimation();
    QString name;
    CMsgBox::SetPresenter([&](QWidget* parent, const CMsgBox::SRequest& request) {
        const auto box = CMsgBox::Build(parent, request);
        box->show();
        QCoreApplication::processEvents();
        QPixmap picture = m_frame->grab();
        const QPixmap boxPicture = box->grab();
        QPainter painter(&picture);
        const QPoint at((picture.width() - boxPicture.width()) / 2,
                        (picture.height() - boxPicture.height()) / 2);
        painter.drawPixmap(at, boxPicture);
        painter.setPen(Qt::black);
        painter.drawRect(QRect(at, boxPicture.size()).adjusted(-1, -1, 0, 0));
        painter.end();
        picture.save(QStringLiteral("%1/refused-%2.png").arg(out, name));
        m_boxes << request.text;
        return true;
    });
    CPageCtrl& pages = m_frame->GetPageCtrl();
    for (const SBadLog& c : cases) {
        m_boxes.clear();
        name = QFileInfo(QString::fromLatin1(c.file)).completeBaseName();
        ASSERT_TRUE(pages.DoSwitch(c.from, 0));
        CSettingCtrl::Instance().SetLogFile(m_dir.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_REPLAY, false));
        ASSERT_TRUE(WaitFor([&] { return !m_boxes.isEmpty(); }, 60000));
    }
    // The log chooser as the start page opens it, in the language of the rest.
    QFileDialog chooser(m_frame.get(), QStringLiteral("ログファイルを選択してください"), m_dir.path(),
                        QStringLiteral("Tumvarログファイル(*.wlg)"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.show();
    QCoreApplication::processEvents();
    chooser.grab().save(QStringLiteral("%1/chooser.png").arg(out));
}

}  // namespace

TEST_F(GamePageTest, PhraseListHoldsThePanelAndTheTableLeaves) {
    // Leaving a solo game that has begun asks first.
    m_yes = true;
    CPageCtrl& pages = m_frame->GetPageCtrl();
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO));
    CGamePage* page = Page();
    EXPECT_NE(CGameCtrl::Instance().GetGame(), nullptr);
    CNotifyEvent::Post(page, CGamePage::MSG_PHRASE_LIST, 1, 0);
    QCoreApplication::sendPostedEvents(page);
    EXPECT_FALSE(page->GetOperationWnd()->isEnabled());
    CNotifyEvent::Post(page, CGamePage::MSG_PHRASE_LIST, 0, 0);
    QCoreApplication::sendPostedEvents(page);
    EXPECT_TRUE(page->GetOperationWnd()->isEnabled());

    // The table view's "leave" after the ranking goes to the start page and ends the game.
    CNotifyEvent::Post(page, CGamePage::MSG_LEAVE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return pages.GetCurrentIndex() == CPageCtrl::PAGE_MENU; }, 60000));
    EXPECT_EQ(CGameCtrl::Instance().GetGame(), nullptr);
    EXPECT_EQ(page->GetTakuWnd(), nullptr);
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Tumvar"));
}

// Not a check: pictures of the main window at the moments worth looking at, written to the
// folder in WBN_SHOT_DIR (run with --gtest_also_run_disabled_tests).
TEST_F(GamePageTest, DISABLED_Screenshots) {
    const QString out = qEnvironmentVariable("WBN_SHOT_DIR");
    if (out.isEmpty()) GTEST_SKIP() << "WBN_SHOT_DIR is not set";
    const int option = qEnvironmentVariableIntValue("WBN_SHOT_TAKU");
    if (CSettingCtrl::Instance().SetTakuOption(option)) m_frame->GetPageCtrl().Rebuild();
    CGameCtrl::Instance().SetRule(3, 0);
    // The answers are given below, at the moments chosen.
    CGamePage::SetAutoplay(true, 3600000, false);
    CPageCtrl& pages = m_frame->GetPageCtrl();
    ASSERT_TRUE(pages.DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO));
    m_frame->show();
    CGamePage* page = Page();
    COperationCtrl* ops = page->GetOperationCtrl();
    QSet<QString> taken;
    auto shoot = [&](const QString& name) {
        if (taken.contains(name)) return;
        taken << name;
        page->GetTakuWnd()->SetNow(0);
        QCoreApplication::processEvents();
        m_frame->grab().save(QStringLiteral("%1/%2-%3.png").arg(out).arg(option).arg(name));
    };
    int hands = 0;
    ASSERT_TRUE(WaitFor([&] {
        const int state = page->GetState();
        if (state == CGamePage::STATE_GAME_END) {
            shoot(QStringLiteral("ranking"));
            return true;
        }
        const CMahjongClient* game = ops->GetGame();
        if (state == CGamePage::STATE_HAND_START)
            hands = std::max(hands, page->GetTakuWnd()->GetKyokuCount());
        if (hands >= 2 && state == CGamePage::STATE_PLAY && game && game->GetDoraInf().nokori < 40)
            shoot(QStringLiteral("play"));
        if (ops->GetSelState() == COperationCtrl::SEL_OFFERED &&
            (ops->Offered(COperationCtrl::CMD_PON) || ops->Offered(COperationCtrl::CMD_CHIE)))
            shoot(QStringLiteral("call"));
        for (int pos = 0; pos < 4 && game; ++pos)
            if (game->GetPlayerCtrl(pos) && game->GetPlayerCtrl(pos)->IsRiiti() &&
                state == CGamePage::STATE_PLAY)
                shoot(QStringLiteral("riichi"));
        if (state == CGamePage::STATE_HAND_END && game && !game->IsRyuukyoku()) shoot(QStringLiteral("win"));
        if (ops->GetSelState() == COperationCtrl::SEL_OFFERED || ops->GetPhase() == COperationCtrl::PHASE_ACK)
            page->AutoplayStep();
        return false;
    }));
}
