/*
 * Covers the game controller: rule and time names, the rule dialog storing its choice in the
 * shared controller, numbering of solo log files, starting and ending a solo game, and which files
 * a replay accepts. Game progress arrives as notifications posted to a plain QObject that keeps
 * the codes of one message. Tests spin the event loop until an expected code shows up or a time
 * limit passes. Tests that change the shared instance's rule set it back to 0, 0 at the end.
 */
#include "AppMessages.h"
#include "GameCtrl.h"
#include "NotifyEvent.h"
#include "SelectRuleDlg.h"
#include "TestLogFiles.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "MahjongAlone.h"
#include "MahjongLogWriter.h"
#include "MahjongReplay.h"

namespace {

TEST(GameCtrl, RuleAndTimeNames) {
    CGameCtrl game;
    EXPECT_EQ(game.RuleName(2), QStringLiteral("競技ルール（喰い断無）"));
    EXPECT_EQ(game.RuleText(2).at(1), QStringLiteral("・喰い断なし"));
    EXPECT_EQ(game.RuleText(4).constFirst(), QStringLiteral("・東風戦"));
    EXPECT_EQ(game.RuleText(3).size(), 17);
    EXPECT_EQ(game.RuleText(1).size(), 11);
    EXPECT_EQ(CGameCtrl::TimeName(2), QStringLiteral("５秒ルール"));
    EXPECT_TRUE(CGameCtrl::TimeName(3).isEmpty());

    game.SetRule(3, 1);
    EXPECT_EQ(game.RuleName(7), QStringLiteral("雀荘ルール（東南戦）"))
        << "a kind above 4 means the current one";
    // A rule of 5 or a time of 3 is out of range and the whole call is ignored, so rule 3 and time
    // 1 from the first call remain.
    game.SetRule(5, 0);
    game.SetRule(1, 3);
    EXPECT_EQ(game.GetRuleKind(), 3);
    EXPECT_EQ(game.GetTimeKind(), 1);
}

TEST(SelectRuleDlg, OkStoresTheChoice) {
    CGameCtrl::Instance().SetRule(0, 0);
    CSelectRuleDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ルール設定"));
    EXPECT_EQ(dialog.GetRuleList()->count(), 5);
    EXPECT_EQ(dialog.GetTimeList()->currentIndex(), 0) << "the first entries are preselected";
    dialog.GetRuleList()->setCurrentIndex(4);
    dialog.GetTimeList()->setCurrentIndex(2);
    // Posting the page command stands for pressing OK; the dialog accepts and stores rule 4 with
    // time 2.
    CNotifyEvent::Post(&dialog, WbnMsg::PAGE_COMMAND, CSelectRuleDlg::CMD_OK, 0);
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CGameCtrl::Instance().GetRuleKind(), 4);
    EXPECT_EQ(CGameCtrl::Instance().GetTimeKind(), 2);
    // Resets the shared controller so other tests start from rule 0, time 0.
    CGameCtrl::Instance().SetRule(0, 0);
}

// A window that keeps the game notifications it receives.
class CGameWindow : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != CNotifyEvent::EventType()) return QObject::event(e);
        const auto* n = static_cast<CNotifyEvent*>(e);
        // Only the game message is kept, and its wparam is the notification code.
        if (n->GetMessage() == kMessage) codes.push_back(static_cast<int>(n->GetWParam()));
        return true;
    }
    // Processes events until the code arrived or the limit passed.
    bool WaitFor(int code, int limitMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (int c : codes)
                if (c == code) return true;
        }
        return false;
    }
    static constexpr int kMessage = 1124;
    std::vector<int> codes;
};

TEST(GameCtrl, SoloLogNamesCountUpPerDay) {
    QTemporaryDir temp;
    const QString dir = temp.path() + QStringLiteral("/logs");
    const QDate day(2026, 12, 13);
    // A name is ALN, the date as yyyyMMdd, then the next unused three-digit number for that day in
    // the folder.
    const QString first = CGameCtrl::MakeSoloLogName(dir, day);
    EXPECT_EQ(first, dir + QStringLiteral("/ALN20261213-001.wlg")) << "the missing folder is made";
    // An empty file is enough to take number 001.
    QFile(first).open(QIODevice::WriteOnly);
    EXPECT_EQ(CGameCtrl::MakeSoloLogName(dir, day), dir + QStringLiteral("/ALN20261213-002.wlg"));
    // A new day starts again at 001.
    EXPECT_EQ(CGameCtrl::MakeSoloLogName(dir, day.addDays(1)), dir + QStringLiteral("/ALN20261214-001.wlg"));
}

// A solo game starts with the chosen rule and reports to the window; ending it mid-game is safe.
TEST(GameCtrl, SoloGameStartsAndEnds) {
    QTemporaryDir temp;
    CGameWindow window;
    CGameCtrl game;
    // Rule 4 with time 1, which the running game must show as tonpuu 1 and timeKind 1.
    game.SetRule(4, 1);
    // Returns the running game, which the controller also holds as its current game.
    CMahjongAlone* alone = game.StartSolo(&window, CGameWindow::kMessage, nullptr, temp.path());
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(game.GetKind(), CGameCtrl::KIND_SOLO);
    EXPECT_EQ(game.GetGame(), alone);
    // Starting can take a while, so the wait allows up to 30 s.
    ASSERT_TRUE(window.WaitFor(CMahjongClient::NOTIFY_GAME_START, 30000));
    EXPECT_EQ(alone->GetRule().tonpuu, 1);
    EXPECT_EQ(alone->GetRule().timeKind, 1);
    const stWBNSVC_TAKUMEMBER_DETAIL* me = alone->GetMemberInfo(1);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->faceNo, 99);
    // Ending mid-game drops the game and resets the kind at once.
    game.EndGame();
    EXPECT_EQ(game.GetGame(), nullptr);
    EXPECT_EQ(game.GetKind(), CGameCtrl::KIND_NONE);
    QCoreApplication::processEvents();  // notifications still queued reach a window without a game
}

// A replay of a refused file runs nothing and says why; so does a log that holds no game; a
// real log starts with the log's rule.
TEST(GameCtrl, ReplayStartsOnlyFromALog) {
    QTemporaryDir temp;
    CGameWindow window;
    CGameCtrl game;
    QString refusal;
    const QString junk = temp.path() + QStringLiteral("/junk.wlg");
    ASSERT_TRUE(testlogs::WriteBytes(junk, QByteArray(4000, 'x')));
    // 4000 bytes that are not a log start no game, and the refusal says the file is not a game
    // log.
    EXPECT_EQ(game.StartReplay(&window, CGameWindow::kMessage, junk, &refusal, false), nullptr);
    EXPECT_EQ(refusal, QStringLiteral("ゲームログではありません"));
    EXPECT_EQ(game.GetGame(), nullptr);

    // A log of the current layout that a reader accepts, without a single packet.
    const QString bare = temp.path() + QStringLiteral("/bare.wlg");
    {
        CMahjongLogWriter writer;
        // Header only, with empty strings, zero times and zero counts.
        writer.BuildHeader("", "", ZELCMN_TIME{}, ZELCMN_TIME{}, 0, 0);
        ASSERT_TRUE(writer.Write(QFile::encodeName(bare).constData()));
    }
    // A readable log with no packets is also refused, with a different reason, and leaves no
    // replay controller behind.
    EXPECT_EQ(game.StartReplay(&window, CGameWindow::kMessage, bare, &refusal, false), nullptr);
    EXPECT_EQ(refusal, QStringLiteral("再生できる対局の記録がありません"));
    EXPECT_EQ(game.GetGame(), nullptr);
    EXPECT_EQ(game.GetReplayCtrl(), nullptr);

    const QString log = temp.path() + QStringLiteral("/game.wlg");
    ASSERT_TRUE(testlogs::WriteBytes(log, testlogs::GameLogBytes()));
    // A real log starts a replay, clears the refusal and sets the controller's rule and time to
    // the log's values, 2 and 2.
    CMahjongReplay* replay = game.StartReplay(&window, CGameWindow::kMessage, log, &refusal, false);
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_NE(game.GetReplayCtrl(), nullptr);
    EXPECT_EQ(game.GetRuleKind(), 2);
    EXPECT_EQ(game.GetTimeKind(), 2);
    // Steps the replay while Next returns 1, then waits up to 5 s for the end notification.
    while (replay->Next() == 1) {
    }
    EXPECT_TRUE(window.WaitFor(CMahjongClient::NOTIFY_GAME_END, 5000));
}

}  // namespace
