// wbn-bot against the real service in the process: wbn-svcd's service on 127.0.0.1 (an
// ephemeral port) with real TLS, SQLite in a temporary directory, one salon of the East-only
// parlour rule and no pacing at its tables. The bots trust the test CA through a CA file, as the
// program does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "BotClient.h"
#include "BotRunner.h"
#include "SvcAccounts.h"
#include "SvcGameChannel.h"
#include "SvcLog.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTestService.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"
#include "TestPki.h"

namespace fs = std::filesystem;

namespace {

// Only a hang reaches these.
constexpr int kRunLimitSeconds = 240;

class BotServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service's log would drown the test's output.
        CSvcLog::SetSink([this](CSvcLog::ELevel, const std::string& line) {
            const std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.push_back(line);
        });
        std::string error;
        ASSERT_TRUE(m_svc.Open("wbnbot", &error)) << error;
        // No pacing at the tables; unlike `wbn-svcd --fast`, the message rate limit of every
        // connection stays as it is by default: the bots keep under it.
        m_svc.Config().fast = true;
        // Salon 1 plays the East-only parlour rule (kind 4), open to everybody; salon 2 allows
        // no watching.
        ASSERT_TRUE(
            CSvcSalons::Parse("1 | 4 | 雀荘ルール（東風戦） | 東風 | 0 | 1 | 0 | 0\n"
                              "2 | 4 | 観戦不可 | 不可 | 1 | 1 | 0 | 0\n",
                              &m_svc.Config().salons, &error))
            << error;
        m_caFile = m_svc.Dir() + "/ca.pem";
        std::ofstream(m_caFile) << CTestPki::Get().caPem;
        m_passwordFile = m_svc.Dir() + "/password";
        std::ofstream(m_passwordFile) << "pw\n";
    }

    void TearDown() override {
        StopService();
        // What the service said helps to tell a bot's fault from the service's.
        if (HasFailure()) {
            const std::lock_guard<std::mutex> lock(m_logMutex);
            for (const std::string& line : m_log)
                std::fprintf(stderr, "service: %s\n", line.c_str());
        }
        CSvcLog::SetSink({});
    }

    void Start() {
        std::string error;
        ASSERT_TRUE(m_svc.Start(&error)) << error;
    }

    void StopService() { m_svc.Stop(); }

    int32_t AddUser(const std::string& id) {
        const int32_t userNo = m_svc.AddUser(id, "H-" + id);
        EXPECT_NE(userNo, 0) << id;
        return userNo;
    }

    // The options of a command line against this service: "--server ... --ca ... --password-file
    // ..." and the words given.
    CBotOptions Options(const std::string& words) {
        std::vector<std::string> args = {"--server",
                                         "127.0.0.1:" + std::to_string(m_svc.GetPort()),
                                         "--ca",
                                         m_caFile,
                                         "--password-file",
                                         m_passwordFile,
                                         "--timeout",
                                         std::to_string(kRunLimitSeconds)};
        std::istringstream in(words);
        for (std::string w; in >> w;)
            args.push_back(w);
        CBotOptions o;
        std::string error;
        EXPECT_TRUE(CBotOptions::Parse(args, &o, &error)) << error;
        return o;
    }

    CBotClient::SSettings Settings(const std::string& id) {
        CBotClient::SSettings s;
        s.host = "127.0.0.1";
        s.port = m_svc.GetPort();
        s.caFile = m_caFile;
        s.id = id;
        s.password = "pw";
        s.salon = 1;
        s.fast = true;
        return s;
    }

    static bool HasError(const CBotRunner& run, const std::string& kind, const std::string& part) {
        if (run.GetErrorCounts().count(kind) == 0) return false;
        for (const std::string& m : run.GetErrorMessages()) {
            if (m.find(part) != std::string::npos) return true;
        }
        return false;
    }

    static std::string Errors(const CBotRunner& run) {
        std::string out;
        for (const std::string& m : run.GetErrorMessages())
            out += m + "\n";
        return out;
    }

    CSvcTestService m_svc;
    std::string m_caFile;
    std::string m_passwordFile;
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

// ---- refusals ----------------------------------------------------------------------------------

TEST_F(BotServiceTest, RefusalsAreErrorsWithTheServicesWords) {
    AddUser("bot");
    Start();
    const struct {
        const char* what;
        std::string words;
        const char* kind;
        const char* part;
    } cases[] = {
        {"wrong password", "--user nobody", "login", "log-in refused (code 1001)"},
        {"no such salon", "--user bot --salon 9", "lobby", "the service has no salon 9"},
        {"no such table", "--user bot --table 7", "join", "cannot join table 7"},
    };
    for (const auto& c : cases) {
        CBotRunner run(Options(c.words), "pw");
        EXPECT_EQ(run.Run(nullptr), 1) << c.what;
        EXPECT_TRUE(HasError(run, c.kind, c.part)) << c.what << ":\n" << Errors(run);
        EXPECT_TRUE(run.GetGames().empty()) << c.what;
        // The JSON summary says the same in one line.
        const std::string json = run.FormatJson();
        EXPECT_EQ(json.find('\n'), json.size() - 1) << c.what;
        EXPECT_NE(json.find("\"" + std::string(c.kind) + "\":1"), std::string::npos)
            << c.what << ": " << json;
    }
}

TEST_F(BotServiceTest, UnreachableServiceAndUntrustedCertificate) {
    Start();
    CBotOptions refused = Options("--user bot");
    // A port nobody listens on: the connection is refused at once.
    StopService();
    CBotRunner run(refused, "pw");
    EXPECT_EQ(run.Run(nullptr), 1);
    EXPECT_TRUE(HasError(run, "login", "cannot log in at 127.0.0.1")) << Errors(run);

    Start();
    CBotOptions untrusted = Options("--user bot");
    const std::string other = m_svc.Dir() + "/other.pem";
    std::ofstream(other) << CTestPki::Get().strangerCertPem;
    untrusted.caFile = other;
    CBotRunner strange(untrusted, "pw");
    EXPECT_EQ(strange.Run(nullptr), 1);
    EXPECT_TRUE(HasError(strange, "login", "not trusted")) << Errors(strange);
}

TEST_F(BotServiceTest, LostConnectionIsReportedAndTheBotStops) {
    AddUser("bot");
    Start();
    CBotClient bot(Settings("bot"));
    ASSERT_TRUE(bot.Login()) << (bot.GetErrors().empty() ? "" : bot.GetErrors()[0].message);
    ASSERT_TRUE(bot.JoinLobby());
    EXPECT_EQ(bot.GetMemberCount(), 1);
    StopService();
    // The wait for a game ends with the loss, long before its deadline.
    EXPECT_FALSE(bot.WaitGames(1, std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    EXPECT_TRUE(bot.IsLost());
    const auto errors = bot.GetErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, "connection");
    EXPECT_NE(errors[0].message.find("bot: the connection to the service was lost"), std::string::npos)
        << errors[0].message;
    bot.Leave();
}

TEST_F(BotServiceTest, AUserWithoutAHandleNameTakesItsId) {
    std::istringstream in("pw\n");
    int32_t userNo = 0;
    ASSERT_TRUE(m_svc.Accounts().AddUser("fresh", "", in, &userNo));
    Start();
    CBotClient bot(Settings("fresh"));
    ASSERT_TRUE(bot.Login()) << (bot.GetErrors().empty() ? "" : bot.GetErrors()[0].message);
    EXPECT_EQ(bot.GetHandle(), "fresh");
    EXPECT_EQ(bot.GetLoggedUserNo(), userNo);
    ASSERT_TRUE(bot.JoinLobby());
    bot.Leave();
    EXPECT_TRUE(bot.GetErrors().empty());
}

// ---- games -------------------------------------------------------------------------------------

TEST_F(BotServiceTest, FourBotsPlayAnEastOnlyGameWhileASpectatorWatches) {
    int32_t users[4];
    for (int i = 0; i < 4; ++i)
        users[i] = AddUser("bot" + std::to_string(i + 1));
    const int32_t spy = AddUser("spy");
    // Game packets carry the time they left the game server: the bots measure their delays.
    CSvcGameChannel::SetStamping(true);
    Start();

    // The first bot opens the lowest free table, 1; the spectator waits for it to play.
    CBotRunner players(Options("--user bot --clients 4 --fast --chat"), "pw");
    CBotRunner spectator(Options("--user spy --watch 1 --fast"), "pw");
    int watched = -1;
    std::thread watcher([&] { watched = spectator.Run(nullptr); });
    const int played = players.Run(nullptr);
    watcher.join();

    ASSERT_EQ(played, 0) << Errors(players);
    ASSERT_EQ(players.GetGames().size(), 1u);
    const CBotRunner::SGame& game = players.GetGames()[0];
    EXPECT_EQ(game.salon, 1);
    EXPECT_EQ(game.table, 1);
    EXPECT_EQ(game.seenBy, 4);  // every bot saw the same final scores
    EXPECT_GE(game.hands, 1);
    ASSERT_EQ(game.seats.size(), 4u);
    // Every seat is a bot, in the order they came: the opener first.
    EXPECT_EQ(game.seats[0].userNo, users[0]);
    std::vector<int32_t> seated;
    int32_t sum = 0;
    for (const auto& s : game.seats) {
        seated.push_back(s.userNo);
        sum += s.score;
        // Named by the bot that sat there (the summary is made after they logged out).
        const auto at = std::find(users, users + 4, s.userNo);
        ASSERT_NE(at, users + 4);
        EXPECT_EQ(s.id, "bot" + std::to_string(at - users + 1));
    }
    std::sort(seated.begin(), seated.end());
    EXPECT_EQ(seated, std::vector<int32_t>(users, users + 4));
    // 4 x 25000 dealt, 4 x 5000 returned to the top at the settlement: 4 x 30000. Only three
    // places sharing one rank round their share down.
    std::vector<int32_t> scores;
    for (const auto& s : game.seats)
        scores.push_back(s.score);
    std::sort(scores.begin(), scores.end());
    const bool threeTied = scores[0] == scores[2] || scores[1] == scores[3];
    if (threeTied) {
        EXPECT_LE(120000 - sum, 300);
    } else {
        EXPECT_EQ(sum, 120000);
    }
    for (const auto& c : players.GetClients()) {
        EXPECT_EQ(c->GetGamesDone(), 1) << c->GetSettings().id;
        EXPECT_GE(c->GetChatSent(), 2) << c->GetSettings().id;  // a greeting and a farewell
        EXPECT_FALSE(c->IsOnline()) << c->GetSettings().id;     // it left
    }

    // The spectator saw the same game end.
    ASSERT_EQ(watched, 0) << Errors(spectator);
    ASSERT_EQ(spectator.GetClients().size(), 1u);
    const auto seen = spectator.GetClients()[0]->GetGames();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].entry, 254);
    for (const auto& s : game.seats)
        EXPECT_EQ(seen[0].pointByEntry[s.entry - 1], s.score) << "entry " << s.entry;
    EXPECT_NE(spy, 0);

    const std::string json = players.FormatJson();
    EXPECT_NE(json.find("\"games\":1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"errors\":{}"), std::string::npos) << json;
    CSvcGameChannel::SetStamping(false);
    // Every game packet of the four players was stamped and measured.
    size_t delays = 0;
    for (const auto& c : players.GetClients())
        delays += c->GetPacketDelays().size();
    EXPECT_GT(delays, 100u);
    for (const char* key : {"\"p50_ms\":", "\"p95_ms\":", "\"p99_ms\":", "\"max_ms\":"})
        EXPECT_NE(json.find(key), std::string::npos) << key << json;
}

TEST_F(BotServiceTest, TwoBotsPlayTwoGamesWithComputerPlayersAndLeave) {
    AddUser("duo1");
    AddUser("duo2");
    Start();
    CBotRunner run(Options("--user duo --clients 2 --games 2 --fast"), "pw");
    ASSERT_EQ(run.Run(nullptr), 0) << Errors(run);
    ASSERT_EQ(run.GetGames().size(), 2u);
    for (const auto& g : run.GetGames()) {
        EXPECT_EQ(g.seenBy, 2);
        int computers = 0;
        for (const auto& s : g.seats)
            computers += s.userNo == 0 ? 1 : 0;
        // The two empty seats are played by the computer.
        EXPECT_EQ(computers, 2);
    }
    EXPECT_EQ(run.GetGames()[0].ordinal, 1);
    EXPECT_EQ(run.GetGames()[1].ordinal, 2);
}

TEST_F(BotServiceTest, EightBotsMeetInTwoGroupsAtTwoTables) {
    for (int i = 1; i <= 8; ++i)
        AddUser("oct" + std::to_string(i));
    Start();
    // Both openers may be told that table 1 is free; the one who loses the race to open it
    // asks again and opens table 2.
    CBotRunner run(Options("--user oct --clients 8 --fast"), "pw");
    ASSERT_EQ(run.Run(nullptr), 0) << Errors(run);
    ASSERT_EQ(run.GetGames().size(), 2u);
    std::vector<int> tables;
    std::vector<std::string> ids;
    for (const auto& g : run.GetGames()) {
        tables.push_back(g.table);
        EXPECT_EQ(g.seenBy, 4);
        for (const auto& s : g.seats)
            ids.push_back(s.id);
    }
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<int>{1, 2}));
    // Every bot sat at one of them, none at both.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids,
              (std::vector<std::string>{"oct1", "oct2", "oct3", "oct4", "oct5", "oct6", "oct7", "oct8"}));
}

TEST_F(BotServiceTest, SpectatorGivesUpOnATableThatNeverPlays) {
    AddUser("peek");
    Start();
    CBotRunner peek(Options("--user peek --watch 3 --timeout 2"), "pw");
    EXPECT_EQ(peek.Run(nullptr), 1);
    EXPECT_TRUE(HasError(peek, "watch", "table 3 of salon 1 did not start playing")) << Errors(peek);
}

}  // namespace
