// The transport's real default times: a 15 s keep-alive, a 45 s silence time-out and a 10 s
// handshake limit. Slow by nature (about 50 s, mostly waiting), so it carries the CTest label
// "slow" of its own; scripts/test.sh runs it once, in the optimised build.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CmnTick.h"
#include "RawPeer.h"
#include "RecordingClient.h"
#include "RecordingServer.h"
#include "TestPki.h"
#include "ZELNet_TCPClient.h"
#include "ZELNet_TCPErrors.h"
#include "ZELNet_TCPServer.h"

namespace {

int Since(uint32_t start) {
    return static_cast<int>(CmnGetTick() - start);
}

TEST(ZELNetTCPDefaults, KeepAliveSilenceAndHandshakeUseTheRealTimes) {
    // A client waiting for a hello that never comes gives up after the 10 s handshake limit;
    // it runs meanwhile.
    auto mute = CRawPeer::Listen();
    ASSERT_TRUE(mute);
    CRecordingClient waiting;
    CZELNet_TCPClient tcp(&waiting);
    tcp.SetTLS(CTestPki::ClientTLS());
    std::atomic<int> connectMs{0};
    std::atomic<bool> connected{true};
    std::thread connecting([&] {
        const uint32_t start = CmnGetTick();
        connected = tcp.Connect("127.0.0.1", mute->GetPort());
        connectMs = Since(start);
    });
    ASSERT_TRUE(mute->Accept(CTestPki::ServerTLS().get(), 30000));

    CRecordingServer log;
    CZELNet_TCPServer server(&log);
    server.SetTLS(CTestPki::ServerTLS());
    ASSERT_TRUE(server.Start(0));
    auto raw = CRawPeer::Connect(server.GetPort(), CTestPki::ClientTLS().get());
    ASSERT_TRUE(raw);
    SNetHello hello;
    ASSERT_TRUE(raw->AnswerHello(&hello));
    const uint32_t replied = CmnGetTick();
    EXPECT_EQ(hello.intervalMs, 15000);
    EXPECT_EQ(hello.timeoutMs, 45000);
    ASSERT_TRUE(log.WaitUntil([&] { return log.connects().size() == 1; }));

    // The raw client stays silent: keep-alives about every 15 s, then the close with 2.
    CRawPeer::SFrame frame;
    ASSERT_TRUE(raw->ReadFrame(&frame, 30000));
    EXPECT_EQ(frame.header.type, NETMSG_KEEPALIVE);
    EXPECT_GE(Since(replied), 14000) << "no keep-alive before the interval";
    ASSERT_TRUE(raw->WaitClosed(60000));
    EXPECT_GE(Since(replied), 44000) << "no silence time-out before 45 s";
    ASSERT_TRUE(log.WaitUntil([&] { return log.disconnects().size() == 1; }));
    EXPECT_EQ(log.Disconnects()[0].second, ZELNET_TCP_TIMEOUT);

    connecting.join();
    EXPECT_FALSE(connected);
    EXPECT_GE(connectMs, 9900);
    EXPECT_EQ(tcp.GetLastErrorCode(), ZELNET_TCP_TIMEOUT);
}

}  // namespace
