// A settled result survives the service's sudden death: wbn-svcd runs as a program, four bots
// play a game to its end, and the service is killed (SIGKILL) the moment the last result has
// been announced. Started again on the same data, it still has the game: every player's
// statistics count it, and its log is there and sound.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "BotRunner.h"
#include "SvcMsg.h"
#include "SvcServiceProcess.h"
#include "ZELUsrCltIF.h"

namespace fs = std::filesystem;

namespace {

// The statistics record of the logged-in user (every stored game), from the service entry's
// answer; false when it did not come.
bool OwnStatistics(CZELUsrCltIF& client, stWBNSVC_REPORT* report) {
    SSvcReportReq req{};
    req.userNo = client.GetUserNo();
    CCmnData first;
    if (!SvcMsg_AddMessage(SVCMSG_REQ_REPORT, req, &first)) return false;
    CCmnData answer;
    if (!client.LoginService(101, 0x1000000, first.Data(), first.Size(), &answer)) return false;
    CSvcMsgReader reader(answer.Data(), answer.Size());
    SSvcMsgRecord rec;
    while (reader.Next(&rec)) {
        if (rec.code == SVCMSG_ANS_REPORT) return SvcMsg_Decode(rec.data, rec.len, report);
    }
    return false;
}

TEST(BotProcess, AResultAnnouncedBeforeTheServiceIsKilledIsThereAfterItsRestart) {
    setenv("WBN_SVCD_TEST_HASH_COST", "minimum", 1);
    char name[] = "/tmp/wbnbotproc-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string data = dir + "/data";
    const std::string salons = dir + "/salons.conf";
    std::ofstream(salons) << "1 | 4 | 雀荘ルール（東風戦） | 東風 | 0 | 1 | 0 | 0\n";
    const std::string passwordFile = dir + "/pw";
    std::ofstream(passwordFile) << "pw\n";
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(CSvcServiceProcess::RunCommand(
                      WBN_SVCD, "user add bot" + std::to_string(i) + " --data " + data, "pw\n"),
                  0);
    }
    const std::vector<std::string> serve = {"--listen", "127.0.0.1:0", "--data", data,
                                            "--salons", salons,        "--fast"};

    CSvcServiceProcess service(WBN_SVCD);
    ASSERT_TRUE(service.Start(serve, dir + "/stderr.txt"));
    uint16_t port = CSvcServiceProcess::PortOf(service.ReadUntil("listening on"));
    ASSERT_NE(port, 0) << service.Output();

    const std::vector<std::string> args = {"--server",
                                           "127.0.0.1:" + std::to_string(port),
                                           "--ca",
                                           data + "/cert.pem",
                                           "--user",
                                           "bot",
                                           "--password-file",
                                           passwordFile,
                                           "--clients",
                                           "4",
                                           "--salon",
                                           "1",
                                           "--fast",
                                           "--timeout",
                                           "240"};
    CBotOptions options;
    std::string error;
    ASSERT_TRUE(CBotOptions::Parse(args, &options, &error)) << error;
    std::vector<int32_t> scores;
    {
        CBotRunner bots(options, "pw");
        ASSERT_EQ(bots.Run(nullptr), 0) << bots.FormatJson();
        // Every bot has had its result (room message 51): now, before anything else can happen.
        service.Kill();
        ASSERT_EQ(bots.GetGames().size(), 1u);
        for (const auto& seat : bots.GetGames()[0].seats)
            scores.push_back(seat.score);
    }
    ASSERT_EQ(scores.size(), 4u);

    ASSERT_TRUE(service.Start(serve, dir + "/stderr.txt"));
    port = CSvcServiceProcess::PortOf(service.ReadUntil("listening on"));
    ASSERT_NE(port, 0) << service.Output();
    for (int i = 1; i <= 4; ++i) {
        CZELUsrCltIF client;
        client.SetServer("127.0.0.1", port);
        ASSERT_TRUE(client.SetTrust((data + "/cert.pem").c_str()));
        ASSERT_TRUE(client.Login(("bot" + std::to_string(i)).c_str(), "pw")) << client.GetLastErrorCode();
        stWBNSVC_REPORT report{};
        ASSERT_TRUE(OwnStatistics(client, &report)) << "bot" << i;
        EXPECT_EQ(report.games, 1) << "bot" << i;
        client.Logout();
    }
    EXPECT_EQ(service.Stop(), 0);

    // The game's log was written before the result was announced, and it reads back whole.
    std::vector<fs::path> logs;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data + "/logs", ec))
        logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    const std::string verify =
        std::string(WBN_LOG_TOOL) + " verify '" + logs[0].string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(verify.c_str()), 0) << logs[0];
    fs::remove_all(dir, ec);
}

}  // namespace
