// The client under concurrent use: sends from many threads, the connection lost or logged out
// while a call waits, Logout while data streams in, destruction mid-stream.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "FakeService.h"
#include "TestClient.h"
#include "ZELNet_TCPErrors.h"

namespace {

// Swallows SERVICE_IN (no answer) and counts it.
CFakeService::Handler SwallowServiceIn(std::atomic<int>* seen, bool close) {
    // Matches only SERVICE_IN; every other form returns false, so LOGIN still gets the service's
    // default answer and the client can log in.
    return [seen, close](CFakeService::CConn& conn, const UsrBytes& form) {
        if (CUsrProtocol::PeekForm(form.data(), static_cast<int>(form.size())) != USRFORM_SERVICE_IN)
            return false;
        ++*seen;
        // With close set, the service drops the connection right after taking the request, so the
        // client's pending call sees the connection end instead of an answer.
        if (close) conn.Close();
        return true;
    };
}

TEST(UsrClientConcurrency, SendsFromManyThreadsArriveWholeAndInOrderPerThread) {
    CFakeService service;
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    constexpr int kThreads = 8;
    constexpr int kEach = 150;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // Each of 8 threads sends 150 messages of the form "t:i:" plus filler, so the service can
        // check origin, order and length afterwards.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Some messages span several frames, so frames of different sends must not mix.
                std::string text = std::to_string(t) + ":" + std::to_string(i) + ":";
                // The filler length cycles through 0, 3000 and 6000 with i; for t = 2 and i = 4
                // the text is "2:4:" followed by 3000 'c' characters.
                text.append(static_cast<size_t>((i % 3) * 3000), static_cast<char>('a' + t));
                if (!client.SendServiceData(text.data(), static_cast<int>(text.size()))) ++failures;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    // Waits for all 8 × 150 = 1200 messages, which arrive over one connection and are recorded in
    // arrival order.
    ASSERT_TRUE(service.WaitUntil([&] { return service.ServiceData().size() == kThreads * kEach; }));
    std::map<int, int> next;
    for (const UsrBytes& data : service.ServiceData()) {
        const std::string text(data.begin(), data.end());
        const size_t a = text.find(':');
        const size_t b = text.find(':', a + 1);
        const int t = std::stoi(text.substr(0, a));
        const int i = std::stoi(text.substr(a + 1, b - a - 1));
        // next[t] starts at 0 for a thread not yet seen, so each thread's indices must arrive as
        // 0, 1, 2 … with none skipped or reordered.
        EXPECT_EQ(i, next[t]++);
        EXPECT_EQ(text.size() - b - 1, static_cast<size_t>((i % 3) * 3000));
        // Everything after the second colon must be the thread's own letter; interleaved frames of
        // two sends would break this.
        EXPECT_EQ(text.find_first_not_of(static_cast<char>('a' + t), b + 1), std::string::npos);
    }
}

TEST(UsrClientConcurrency, ALostConnectionEndsAWaitingCallAtOnce) {
    CFakeService service;
    std::atomic<int> seen{0};
    service.SetHandler(SwallowServiceIn(&seen, true));
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    // Far longer than any test runs: only the lost connection can end the wait.
    client.SetAnswerTimeout(600000);
    // Fails with the peer-closed code instead of waiting out the answer time-out.
    EXPECT_FALSE(client.LoginService(101, 0, "x", 1, nullptr));
    EXPECT_EQ(client.GetLastErrorCode(), ZELNET_TCP_PEERCLOSED);
    ASSERT_TRUE(client.WaitDisconnect());
    EXPECT_EQ(client.Disconnects(), std::vector<int>{ZELNET_TCP_PEERCLOSED});
}

TEST(UsrClientConcurrency, LogoutFromAnotherThreadEndsAWaitingCall) {
    CFakeService service;
    std::atomic<int> seen{0};
    service.SetHandler(SwallowServiceIn(&seen, false));
    CTestClient client(service.Port());
    ASSERT_TRUE(client.Login("alice", "secret"));
    client.SetAnswerTimeout(600000);
    std::thread other([&] {
        // Logout starts only once the service holds the request, so it lands while LoginService
        // waits for an answer that never comes.
        service.WaitUntil([&] { return seen == 1; });
        client.Logout();
    });
    EXPECT_FALSE(client.LoginService(101, 0, "x", 1, nullptr));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_CANCELLED);
    other.join();
    EXPECT_FALSE(client.IsOnline());
    // A Logout made by the program is not reported as a disconnect.
    EXPECT_TRUE(client.Disconnects().empty());
}

// A log-in still connecting or waiting for its answer ends too.
TEST(UsrClientConcurrency, LogoutEndsALoginInProgress) {
    CFakeService silent;
    // Takes every form and answers none, so the LOGIN stays unanswered.
    silent.SetHandler([](CFakeService::CConn&, const UsrBytes&) { return true; });
    CTestClient client(silent.Port());
    client.SetAnswerTimeout(600000);
    std::thread other([&] {
        // Forms() is non-empty once LOGIN has arrived, so the client is past connecting and
        // waiting for the answer when Logout runs.
        silent.WaitUntil([&] { return !silent.Forms().empty(); });
        client.Logout();
    });
    EXPECT_FALSE(client.Login("alice", "secret"));
    EXPECT_EQ(client.GetLastErrorCode(), ZELUSRCLT_CANCELLED);
    other.join();
    EXPECT_FALSE(client.IsOnline());
    // The cancelled log-in must also close its connection on the service side.
    EXPECT_TRUE(silent.WaitUntil([&] { return silent.Open() == 0; }));
}

// The service streams data; Logout on another thread: no delivery runs once it has returned.
TEST(UsrClientConcurrency, NoDeliveryAfterLogoutReturns) {
    CFakeService service;
    std::atomic<bool> streaming{true};
    std::thread streamer;
    service.SetHandler([&](CFakeService::CConn& conn, const UsrBytes& form) {
        // A service that keeps the connection after LOGOUT: the client closes it after a while.
        if (CUsrProtocol::DecodeLogout(form.data(), static_cast<int>(form.size()))) return true;
        SUsrServiceData data;
        if (!CUsrProtocol::DecodeServiceData(form.data(), static_cast<int>(form.size()), &data)) return false;
        // Started by the SERVICE_DATA "go"; it sends up to 100000 kind-101 "tick" forms until
        // streaming is cleared.
        streamer = std::thread([&conn, &streaming] {
            UsrBytes out;
            CUsrProtocol::EncodeServiceData(101, "tick", 4, &out);
            for (int i = 0; i < 100000 && streaming; ++i)
                conn.SendForm(out);
        });
        return true;
    });
    CTestClient client(service.Port());
    std::atomic<bool> loggedOut{false};
    std::atomic<int> late{0};
    // Slow deliveries, so that Logout comes while one runs; none may still run once it returns.
    client.onData = [&](const std::string&) {
        // late is checked on entry and again after the sleep, so a delivery that began before
        // Logout returned but was still running afterwards is caught.
        if (loggedOut) ++late;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (loggedOut) ++late;
    };
    ASSERT_TRUE(client.Login("alice", "secret"));
    ASSERT_TRUE(client.SendServiceData("go", 2));
    // Twenty deliveries mean the stream is flowing before Logout begins.
    ASSERT_TRUE(client.WaitData(20));
    std::thread other([&] {
        client.Logout();
        loggedOut = true;
    });
    other.join();
    // The snapshot is taken after Logout returned; the equal count checked below shows that no
    // delivery was recorded later.
    const size_t count = client.Data().size();
    // Clearing streaming before the wait lets the streamer leave its loop; it is joined only after
    // the connection is gone.
    streaming = false;
    ASSERT_TRUE(service.WaitUntil([&] { return service.Open() == 0; }));
    streamer.join();
    EXPECT_EQ(late, 0);
    EXPECT_EQ(client.Data().size(), count);
    EXPECT_TRUE(client.Disconnects().empty());
}

// Logout from inside a delivery, and destroying a client while data streams in.
TEST(UsrClientConcurrency, LogoutFromADeliveryAndDestructionMidStream) {
    CFakeService service;
    std::atomic<bool> streaming{true};
    std::vector<std::thread> streamers;
    std::mutex streamersLock;
    // Any SERVICE_DATA starts a new streamer on that connection; LOGIN and other forms fall
    // through to the default answers.
    service.SetHandler([&](CFakeService::CConn& conn, const UsrBytes& form) {
        SUsrServiceData data;
        if (!CUsrProtocol::DecodeServiceData(form.data(), static_cast<int>(form.size()), &data)) return false;
        // Guards streamers, which the handler appends to and which the test walks when joining at
        // the end.
        std::lock_guard<std::mutex> guard(streamersLock);
        streamers.emplace_back([&conn, &streaming] {
            UsrBytes out;
            CUsrProtocol::EncodeServiceData(101, "tick", 4, &out);
            for (int i = 0; i < 100000 && streaming; ++i)
                conn.SendForm(out);
        });
        return true;
    });
    {
        CTestClient client(service.Port());
        // The first delivery logs the client out from inside the delivery itself.
        client.onData = [&](const std::string&) { client.Logout(); };
        ASSERT_TRUE(client.Login("alice", "secret"));
        ASSERT_TRUE(client.SendServiceData("go", 2));
        ASSERT_TRUE(client.WaitData(1));
        EXPECT_TRUE(service.WaitUntil([&] { return !client.IsOnline(); }));
        // Exactly one entry: the Logout in that first delivery stopped any later one.
        EXPECT_EQ(client.Data().size(), 1u);
        EXPECT_TRUE(client.Disconnects().empty());
    }
    for (int round = 0; round < 3; ++round) {
        auto client = std::make_unique<CTestClient>(service.Port());
        ASSERT_TRUE(client->Login("alice", "secret"));
        ASSERT_TRUE(client->SendServiceData("go", 2));
        ASSERT_TRUE(client->WaitData(20));
        // Destroys the client while ticks are still streaming in; its destructor runs Logout.
        client.reset();
    }
    streaming = false;
    // Clearing streaming and closing every connection before the joins lets each streamer leave
    // its loop.
    service.CloseAll();
    std::lock_guard<std::mutex> guard(streamersLock);
    for (std::thread& t : streamers)
        t.join();
}

}  // namespace
