// wbn-svcd as a process: an account made with its command line, a log-in from the user-service
// client library trusting the certificate the service made for itself, SIGTERM, and a second
// start that keeps the data and the certificate.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SvcServiceProcess.h"
#include "ZELUsrCltIF.h"

namespace fs = std::filesystem;

namespace {

std::string FingerprintOf(const std::string& output) {
    const std::string key = "SHA-256 fingerprint: ";
    const size_t at = output.find(key);
    return at == std::string::npos ? "" : output.substr(at + key.size(), 95);
}

// Record codes of a run of service message records (code, length, data; big-endian).
std::vector<int> RecordCodes(const CCmnData& data) {
    std::vector<int> codes;
    const unsigned char* p = data.Data();
    int pos = 0;
    while (p && pos + 8 <= data.Size()) {
        const int code = p[pos] << 24 | p[pos + 1] << 16 | p[pos + 2] << 8 | p[pos + 3];
        const int len = p[pos + 4] << 24 | p[pos + 5] << 16 | p[pos + 6] << 8 | p[pos + 7];
        if (len < 0 || len > data.Size() - pos - 8) break;
        codes.push_back(code);
        pos += 8 + len;
    }
    return codes;
}

}  // namespace

TEST(SvcProcess, AccountLogInStopAndStartAgainWithTheDataKept) {
    setenv("WBN_SVCD_TEST_HASH_COST", "minimum", 1);
    char name[] = "/tmp/svcproc-XXXXXX";
    const std::string dir = mkdtemp(name);
    const std::string data = dir + "/data";
    ASSERT_EQ(CSvcServiceProcess::RunCommand(WBN_SVCD, "user add alice --data " + data, "s3cret\n"), 0);

    std::string fingerprint;
    for (int round = 0; round < 2; ++round) {
        CSvcServiceProcess service(WBN_SVCD);
        ASSERT_TRUE(service.Start({"--listen", "127.0.0.1:0", "--data", data}, dir + "/stderr.txt"));
        const std::string started = service.ReadUntil("listening on");
        ASSERT_FALSE(started.empty()) << service.Output();
        const uint16_t port = CSvcServiceProcess::PortOf(started);
        ASSERT_NE(port, 0);
        // The first start makes the certificate; the second uses it again.
        EXPECT_NE(started.find(data + "/cert.pem"), std::string::npos) << started;
        EXPECT_EQ(started.find("made now") != std::string::npos, round == 0) << started;
        if (round == 0) fingerprint = FingerprintOf(started);
        EXPECT_EQ(FingerprintOf(started), fingerprint);

        {
            CZELUsrCltIF client;
            client.SetServer("127.0.0.1", port);
            ASSERT_TRUE(client.SetTrust((data + "/cert.pem").c_str()));
            ASSERT_TRUE(client.Login("alice", "s3cret")) << client.GetLastErrorCode();
            ASSERT_EQ(client.GetAnswerCode(), 0) << client.GetAnswerMsg();
            if (round == 0) {
                // A first log-in has no handle name yet; the name chosen now is kept.
                EXPECT_EQ(client.GetHandle(), "");
                ASSERT_TRUE(client.SetHandle("Alice"));
                EXPECT_EQ(client.GetAnswerCode(), 0);
            }
            EXPECT_EQ(client.GetHandle(), "Alice");
            const unsigned char first[] = {0, 0, 0, 1, 0, 0,
                                           0, 4, 0, 0, 0, static_cast<unsigned char>(client.GetUserNo())};
            CCmnData answer;
            ASSERT_TRUE(client.LoginService(101, 0x1000000, first, sizeof first, &answer));
            EXPECT_EQ(client.GetAnswerCode(), 0);
            EXPECT_EQ(RecordCodes(answer), std::vector<int>{2});  // the salon list
            ASSERT_TRUE(client.RoomIn(nullptr, 0, nullptr));
            EXPECT_EQ(client.GetAnswerCode(), 0);
            client.Logout();
        }
        EXPECT_EQ(service.Stop(), 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
