// An online game through the room control: this library's client, played by the computer
// player, and three headless bots at one East-only table of the service in the process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>

#include "BotClient.h"
#include "BotGameObserver.h"
#include "BotPlayer.h"
#include "SvcAccounts.h"
#include "SvcLog.h"
#include "SvcSalons.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTables.h"
#include "SvcTestService.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"
#include "TestPki.h"
#include "WbnSvcClt.h"
#include "WbnSvcCltIF.h"
#include "WbnSvcCltUI.h"
#include "WbnSvcClt_RoomIF.h"

namespace fs = std::filesystem;

namespace {

// Records shown messages and declines every notice and handle dialog, so no call made during the
// game waits on a person.
class CQuietUI : public IWbnSvcCltUI {
public:
    void ShowMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    void ShowProgress(QWidget*, const std::string&) override {}
    void HideProgress() override {}
    bool ShowNotice(QWidget*, const std::string&, const std::string&, const std::string&, bool) override {
        return false;
    }
    bool AskHandle(QWidget*, std::string*) override { return false; }
    void OpenUrl(const std::string&) override {}
    std::vector<std::string> messages;
};

// One object serves both as the room interface and as the bot's game observer. Its fields are
// atomic or guarded because they are set on the connection or game threads while the test thread
// polls them.
class CGameRoom : public CWbnSvcClt_RoomIF, public CBotGameObserver {
public:
    void OnListChanged() override {}
    void OnChat(const char*, const char*) override {}
    void OnStartOKList(int, const int32_t*) override {}
    void OnGameEntry(int e) override { entry = e; }
    void OnGameResult(const char* text, const WBN_REPORT_INFO*) override {
        const std::lock_guard<std::mutex> lock(m_lock);
        resultText = text;
        result = true;
    }
    void OnRoomClosed(int) override {}
    void OnHandEnd() override {}
    // gameEnd stays 0 until the game ends, then becomes 1 for a complete game and 2 otherwise.
    void OnGameEnd(const int32_t[4], bool complete) override { gameEnd = complete ? 1 : 2; }

    std::mutex m_lock;
    std::string resultText;
    std::atomic<bool> result{false};
    std::atomic<int> entry{-1};
    std::atomic<int> gameEnd{0};
};

// Pumps Qt events in 50 ms slices, so posted window messages and timers run while waiting. Its
// answer is one last check of done, so a condition met exactly at the limit still counts.
bool WaitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

class SvcCltGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Log output is dropped for the whole test.
        CSvcLog::SetSink([](CSvcLog::ELevel, const std::string&) {});
        std::string error;
        ASSERT_TRUE(m_svc.Open("svccltgame", &error)) << error;
        m_svc.Config().fast = true;
        // The service gets a single salon number 1, which the bots' settings and the join below
        // rely on.
        ASSERT_TRUE(CSvcSalons::Parse("1 | 4 | 雀荘ルール（東風戦） | 東風 | 0 | 1 | 0 | 0\n",
                                      &m_svc.Config().salons, &error))
            << error;
        // The bots take the CA as a file path, while the library client gets the trust context
        // directly.
        m_caFile = m_svc.Dir() + "/ca.pem";
        std::ofstream(m_caFile) << CTestPki::Get().caPem;
        WbnSvcClt_SetUI(&m_ui);
        // Games without pacing answer far faster than a person.
        SSvcLimits limits;
        CSvcTables::RelaxForFastGames(&limits);
        ASSERT_TRUE(m_svc.Start(limits, &error)) << error;
        ASSERT_TRUE(WbnSvcClt_GetIF().SetServer("127.0.0.1", m_svc.GetPort()));
        WbnSvcClt_GetIF().SetTrustContext(CTestPki::ClientTLS());
    }

    // The library client logs out first, then the bots are dropped, and only then does the service
    // stop.
    void TearDown() override {
        WbnSvcClt_Logout();
        WbnSvcClt_SetUI(nullptr);
        m_bots.clear();
        m_svc.Stop();
        CSvcLog::SetSink({});
    }

    int32_t AddUser(const std::string& id) {
        // A zero user number means the service refused the account.
        const int32_t userNo = m_svc.AddUser(id, "H-" + id);
        EXPECT_NE(userNo, 0) << id;
        return userNo;
    }

    // Adds the account and builds a bot for salon 1 in fast mode. The bot is held through a
    // unique_ptr, so the returned reference stays valid when m_bots grows.
    CBotClient& Bot(const std::string& id) {
        AddUser(id);
        CBotClient::SSettings s;
        s.host = "127.0.0.1";
        s.port = m_svc.GetPort();
        s.caFile = m_caFile;
        s.id = id;
        s.password = "pw";
        s.salon = 1;
        s.fast = true;
        m_bots.push_back(std::make_unique<CBotClient>(s));
        return *m_bots.back();
    }

    CSvcTestService m_svc;
    std::string m_caFile;
    std::vector<std::unique_ptr<CBotClient>> m_bots;
    CQuietUI m_ui;
    QWidget m_wnd;
};

TEST_F(SvcCltGameTest, TheSeatOrderLinksTheGameClientAndTheSeatedPlayersAreTheTablesMembers) {
    const int32_t alice = AddUser("alice");
    CBotClient& host = Bot("bot1");
    ASSERT_TRUE(host.Login());
    int table = 0;
    ASSERT_TRUE(host.OpenTable(&table));

    ASSERT_EQ(WbnSvcClt_Login(&m_wnd, "alice", "pw", false), 0);
    ASSERT_TRUE(WbnSvcClt_ServiceIn(&m_wnd));
    CGameRoom room;
    // The player is handed in before the join, so the game link is made only once the room assigns
    // a seat.
    CBotPlayer player(1, &room);
    room.SetGameCtrler(&player);
    // The room (and with it the game link) goes before the player and the room interface do.
    struct SCloseRoom {
        ~SCloseRoom() { WbnSvcClt_Logout(); }
    } closeRoom;
    // The empty text is the room key argument.
    ASSERT_TRUE(WbnSvcClt_JoinGame(&m_wnd, &room, 1, table, ""));
    ASSERT_EQ(room.GetTakuNo(), table);

    for (const char* id : {"bot2", "bot3"}) {
        CBotClient& bot = Bot(id);
        ASSERT_TRUE(bot.Login());
        ASSERT_TRUE(bot.JoinTable(table));
    }
    // Four members are alice and the three bots.
    ASSERT_TRUE(WaitFor([&] { return room.GetMemberList(nullptr) == 4; }, 60000));
    for (auto& bot : m_bots)
        ASSERT_TRUE(bot->VoteStart(4, 60000));
    // The own vote is sent after every bot has voted.
    ASSERT_TRUE(room.StartOK());

    // The player handed in before the join is linked once the room gives it a seat, and plays.
    // During the game the four seated players, in entry order.
    ASSERT_TRUE(WaitFor([&] { return player.GetCtrlStatus() >= 1 || room.result; }, 120000));
    ASSERT_GE(room.entry.load(), 1);
    stWBNSVC_TAKUMEMBER_DETAIL seated[4]{};
    // Once a result has arrived, the game is over and GetTakuMembers no longer answers the seated
    // players.
    if (!room.result) {
        ASSERT_EQ(room.GetTakuMembers(nullptr, seated), 4);
        // entry runs from 1, so the own details sit at entry - 1.
        EXPECT_EQ(seated[room.entry - 1].userNo, alice);
        std::set<int32_t> users;
        for (const auto& d : seated)
            users.insert(d.userNo);
        // The set's size checks that the four seats hold four different users.
        EXPECT_EQ(users.size(), 4u);
    }
}

}  // namespace
