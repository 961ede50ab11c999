/*
 * Drives the TLS server end to end with CRawPeer clients that speak the frame protocol directly.
 * It covers echoing, frame numbering and ping answers, each limit of SSvcLimits closing only the
 * offending connection with its reason, the time-outs, Stop, and destruction while the handler
 * still holds a connection. CEchoHandler records each close reason under a mutex and condition
 * variable, so tests wait for counts rather than sleep. Each test starts its own server on a free
 * port with the test PKI, with logging silenced.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "RawPeer.h"
#include "SvcConnHandler.h"
#include "SvcConnection.h"
#include "SvcLog.h"
#include "SvcTlsServer.h"
#include "TestPki.h"

namespace {

using Bytes = CRawPeer::Bytes;

Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Echoes data messages and obeys a few commands; remembers how every connection ended.
class CEchoHandler : public CSvcConnHandler {
public:
    // Counts opens, so a test can check that a client without a handshake never reached the
    // handler.
    void OnConnOpen(const std::shared_ptr<CSvcConnection>& conn) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_opened;
        m_changed.notify_all();
    }
    void OnConnMessage(const std::shared_ptr<CSvcConnection>& conn, const uint8_t* payload,
                       int len) override {
        const std::string text(reinterpret_cast<const char*>(payload), static_cast<size_t>(len));
        // Each "work" takes one unit of outstanding work that is never given back, so the
        // connection's count only grows.
        if (text == "work") {
            conn->BeginWork();  // never ended
        } else if (text == "auth") {
            // Marking the connection logged in before the echo lifts the log-in time-out, leaving
            // only the silence time-out.
            conn->SetAuthenticated();
            conn->Send(NETMSG_DATA, payload, len);
        } else if (text == "keep") {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The stored strong reference stands for work elsewhere that still holds the
            // connection after Stop.
            m_kept = conn;
            conn->Send(NETMSG_DATA, payload, len);
        } else if (text == "flood me") {
            // 200 messages of 4000 bytes, 800000 bytes in all, far over a 64 KiB send queue when
            // the peer does not read.
            const Bytes block(4000, 7);
            for (int i = 0; i < 200; ++i)
                conn->Send(NETMSG_DATA, block.data(), 4000);
        } else {
            conn->Send(NETMSG_DATA, payload, len);
        }
    }
    void OnConnClosed(const std::shared_ptr<CSvcConnection>& conn, int reason) override {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reasons.push_back(reason);
        m_changed.notify_all();
    }

    // Waits until count connections have ended; their reasons in order.
    std::vector<int> WaitClosed(size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Gives up after 30 s and returns what was recorded, so a missing close shows as a failed
        // comparison.
        m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_reasons.size() >= count; });
        return m_reasons;
    }
    // Lets go of the connection kept with "keep".
    void Release() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.reset();
    }
    int Opened() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_opened;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_opened = 0;
    std::vector<int> m_reasons;
    std::shared_ptr<CSvcConnection> m_kept;
};

class SvcTlsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Swallows all log output.
        CSvcLog::SetSink([](CSvcLog::ELevel, const std::string&) {});
    }
    void TearDown() override {
        // Destroys the server first, which stops it and waits for held connections while the
        // handler still exists.
        m_server.reset();
        CSvcLog::SetSink({});
    }

    void StartServer(const SSvcLimits& limits = {}) {
        SSvcServerConfig config;
        config.limits = limits;
        config.tls = CTestPki::ServerTLS();
        m_server = std::make_unique<CSvcTlsServer>(m_handler);
        std::string error;
        ASSERT_TRUE(m_server->Start(config, &error)) << error;
    }
    std::unique_ptr<CRawPeer> Connect() {
        // Each client trusts the test certificate and connects to the port the server picked.
        return CRawPeer::Connect(m_server->GetPort(), CTestPki::ClientTLS().get());
    }

    // Sends a data message and expects it back whole.
    static void ExpectEcho(CRawPeer& peer, const Bytes& payload) {
        ASSERT_TRUE(peer.SendMessage(NETMSG_DATA, payload, false, false, nullptr));
        Bytes got;
        CRawPeer::SFrame frame;
        do {
            // Frames are numbered from 1, so the loop ends on the frame whose chunkNo equals
            // chunkCount.
            ASSERT_TRUE(peer.ReadFrameSkippingKeepAlive(&frame, 10000));
            EXPECT_EQ(frame.header.type, NETMSG_DATA);
            got.insert(got.end(), frame.payload.begin(), frame.payload.end());
        } while (frame.header.chunkNo < frame.header.chunkCount);
        EXPECT_EQ(got, payload);
    }

    CEchoHandler m_handler;
    std::unique_ptr<CSvcTlsServer> m_server;
};

TEST_F(SvcTlsServerTest, MessagesTravelBothWaysInNumberedFramesAndPingsAreAnswered) {
    StartServer();
    auto peer = Connect();
    ASSERT_TRUE(peer);
    ExpectEcho(*peer, Text("hello"));
    Bytes big(9001);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    ExpectEcho(*peer, big);  // three frames each way

    ASSERT_TRUE(peer->SendMessage(NETMSG_PING, {}, true, false, nullptr));
    CRawPeer::SFrame frame;
    ASSERT_TRUE(peer->ReadFrameSkippingKeepAlive(&frame, 10000));
    EXPECT_EQ(frame.header.type, NETMSG_PING_ANSWER);
    // hello (1 frame) + 3 frames, so the answer is the fifth frame: sequence byte 4.
    EXPECT_EQ(frame.header.seq, 4);

    peer->Close();
    // The peer closing its side is reported as SVC_CLOSE_PEER.
    EXPECT_EQ(m_handler.WaitClosed(1), std::vector<int>{SVC_CLOSE_PEER});
}

TEST_F(SvcTlsServerTest, OversizedMessagesDisconnectOnlyTheirSender) {
    SSvcLimits limits;
    limits.maxMessageBytes = 1000;
    StartServer(limits);
    auto good = Connect();
    auto whole = Connect();
    auto announced = Connect();
    ASSERT_TRUE(good && whole && announced);
    ExpectEcho(*good, Text("before"));

    // A whole message over the limit.
    ASSERT_TRUE(whole->SendMessage(NETMSG_DATA, Bytes(1200, 1), false, false, nullptr));
    EXPECT_TRUE(whole->WaitClosed(10000));
    // The first frame of a message announcing 255 frames: refused before it is complete.
    uint8_t head[kNetFrameHeaderSize];
    SNetFrameHeader h;
    h.type = NETMSG_DATA;
    h.chunkNo = 1;
    h.chunkCount = 255;
    h.length = 4000;
    // The header is encoded by hand and followed by 4000 payload bytes of value 2; the other 254
    // frames are never sent.
    CNetFrame::EncodeHeader(h, head);
    Bytes frame(head, head + kNetFrameHeaderSize);
    frame.resize(frame.size() + 4000, 2);
    ASSERT_TRUE(announced->Write(frame));
    EXPECT_TRUE(announced->WaitClosed(10000));

    EXPECT_EQ(m_handler.WaitClosed(2), (std::vector<int>{SVC_CLOSE_OVERSIZED, SVC_CLOSE_OVERSIZED}));
    // The connection that kept within the limit still gets its echo after the others were closed.
    ExpectEcho(*good, Text("after"));
}

TEST_F(SvcTlsServerTest, ARequestFloodDisconnectsOnlyTheFlooder) {
    SSvcLimits limits;
    limits.requestsPerSecond = 5;
    limits.requestBurst = 10;
    StartServer(limits);
    auto good = Connect();
    auto flooder = Connect();
    ASSERT_TRUE(good && flooder);
    // At 5 per second with a burst of 10, a hundred messages sent at once run past the burst;
    // sending stops early once a write fails because the server has closed.
    for (int i = 0; i < 100; ++i) {
        if (!flooder->SendMessage(NETMSG_DATA, Text("x"), false, false, nullptr)) break;
    }
    EXPECT_TRUE(flooder->WaitClosed(10000));
    EXPECT_EQ(m_handler.WaitClosed(1), std::vector<int>{SVC_CLOSE_FLOOD});
    ExpectEcho(*good, Text("still here"));
}

TEST_F(SvcTlsServerTest, TooManyOutstandingRequestsDisconnect) {
    SSvcLimits limits;
    limits.maxOutstanding = 2;
    StartServer(limits);
    auto peer = Connect();
    ASSERT_TRUE(peer);
    // With maxOutstanding 2 and no work ever ended, the third "work" breaks the limit.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(peer->SendMessage(NETMSG_DATA, Text("work"), false, false, nullptr));
    EXPECT_TRUE(peer->WaitClosed(10000));
    EXPECT_EQ(m_handler.WaitClosed(1), std::vector<int>{SVC_CLOSE_OUTSTANDING});
}

TEST_F(SvcTlsServerTest, AClientThatDoesNotReadIsDisconnected) {
    SSvcLimits limits;
    limits.maxSendQueueBytes = 64 * 1024;
    StartServer(limits);
    auto peer = Connect();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(peer->SendMessage(NETMSG_DATA, Text("flood me"), false, false, nullptr));
    // The peer never reads, so only the handler's reason is checked.
    EXPECT_EQ(m_handler.WaitClosed(1), std::vector<int>{SVC_CLOSE_SLOW_READER});
}

TEST_F(SvcTlsServerTest, BrokenFramingAndForeignMessageTypesDisconnect) {
    StartServer();
    auto junk = Connect();
    auto hello = Connect();
    auto empty = Connect();
    ASSERT_TRUE(junk && hello && empty);
    // Sixteen bytes fill exactly one header, whose magic does not match.
    ASSERT_TRUE(junk->Write(Bytes(16, 0xEE)));
    EXPECT_TRUE(junk->WaitClosed(10000));
    EXPECT_EQ(m_handler.WaitClosed(1), std::vector<int>{SVC_CLOSE_MAGIC});
    // The transport's hello has no place in this protocol, nor has an empty data message.
    ASSERT_TRUE(hello->SendMessage(NETMSG_HELLO_REPLY, Bytes(112), true, false, nullptr));
    EXPECT_TRUE(hello->WaitClosed(10000));
    ASSERT_TRUE(empty->SendMessage(NETMSG_DATA, {}, false, false, nullptr));
    EXPECT_TRUE(empty->WaitClosed(10000));
    EXPECT_EQ(m_handler.WaitClosed(3),
              (std::vector<int>{SVC_CLOSE_MAGIC, SVC_CLOSE_PROTOCOL, SVC_CLOSE_PROTOCOL}));
}

TEST_F(SvcTlsServerTest, SilentAndUnauthenticatedConnectionsTimeOut) {
    SSvcLimits limits;
    limits.handshakeTimeoutMs = 2000;
    limits.idleTimeoutMs = 600;
    limits.keepAliveMs = 200;
    limits.authTimeoutMs = 1500;
    StartServer(limits);

    // No TLS handshake at all: dropped without the handler hearing of it.
    auto plain = CRawPeer::Connect(m_server->GetPort(), nullptr);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->WaitClosed(10000));

    // Logged in but silent: keep-alives arrive, then the silence time-out.
    auto silent = Connect();
    ASSERT_TRUE(silent);
    ExpectEcho(*silent, Text("auth"));
    CRawPeer::SFrame frame;
    // ReadFrame does not skip keep-alives, so the next frame after the echo must be one, sent
    // every 200 ms, before the 600 ms of silence end the connection.
    ASSERT_TRUE(silent->ReadFrame(&frame, 10000));
    EXPECT_EQ(frame.header.type, NETMSG_KEEPALIVE);
    EXPECT_TRUE(silent->WaitClosed(10000));
    EXPECT_EQ(m_handler.WaitClosed(1), std::vector<int>{SVC_CLOSE_TIMEOUT});

    // Talking but never logging in: the log-in time-out.
    auto chatty = Connect();
    ASSERT_TRUE(chatty);
    bool closed = false;
    // A keep-alive every 100 ms or so keeps the silence time-out away, so only the 1500 ms log-in
    // time-out can end the connection; the loop stops when a send fails or the close is seen,
    // after 200 rounds at most.
    for (int i = 0; i < 200 && !closed; ++i) {
        closed = !chatty->SendMessage(NETMSG_KEEPALIVE, {}, true, false, nullptr) || chatty->WaitClosed(100);
    }
    EXPECT_TRUE(closed);
    EXPECT_EQ(m_handler.WaitClosed(2), (std::vector<int>{SVC_CLOSE_TIMEOUT, SVC_CLOSE_TIMEOUT}));
    // Only the silent and the chatty clients reached the handler; the plain one never finished a
    // handshake.
    EXPECT_EQ(m_handler.Opened(), 2);
}

TEST_F(SvcTlsServerTest, StopClosesEveryConnection) {
    StartServer();
    auto a = Connect();
    auto b = Connect();
    ASSERT_TRUE(a && b);
    ExpectEcho(*a, Text("a"));
    ExpectEcho(*b, Text("b"));
    EXPECT_EQ(m_server->GetConnectionCount(), 2u);
    m_server->Stop();
    EXPECT_EQ(m_handler.WaitClosed(2), (std::vector<int>{SVC_CLOSE_SHUTDOWN, SVC_CLOSE_SHUTDOWN}));
    EXPECT_TRUE(a->WaitClosed(10000));
    EXPECT_TRUE(b->WaitClosed(10000));
    // Every connection's onGone has run by the time both reasons were recorded, so the map is
    // empty.
    EXPECT_EQ(m_server->GetConnectionCount(), 0u);
}

TEST_F(SvcTlsServerTest, AConnectionHeldElsewhereIsLetGoBeforeTheServerGoes) {
    StartServer();
    auto peer = Connect();
    ASSERT_TRUE(peer);
    ExpectEcho(*peer, Text("keep"));
    // Stop closes the connection, but the handler still holds it through m_kept.
    m_server->Stop();
    // Work elsewhere lets go of the connection a little after the server was told to go; its
    // socket and timer must not outlive the I/O context they belong to.
    std::thread worker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m_handler.Release();
    });
    // The destructor waits on the alive counter until Release drops the last reference about 200
    // ms later, well inside its 10 s.
    m_server.reset();
    worker.join();
}

}  // namespace
