// Request and reply over the TCP transport: the synchronous client interface, the connection
// pool that repairs broken connections, and the primary/secondary pair of pools.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CmnData.h"
#include "TagServer.h"
#include "TestPki.h"
#include "ZELNet_TCPConnDouble.h"
#include "ZELNet_TCPConnPool.h"
#include "ZELNet_TCPConnecter.h"
#include "ZELNet_TCPServer.h"

namespace {

// Upper bound in milliseconds on every blocking wait in this file, including WaitAsync; a passing
// run returns long before it.
constexpr int kWait = 30000;
constexpr char kHost[] = "127.0.0.1";

// Copies the reply bytes into a string so replies can be compared with EXPECT_EQ; an empty
// CCmnData gives "" without calling Data(0).
std::string Text(const CCmnData& data) {
    return data.Size() > 0
               ? std::string(reinterpret_cast<const char*>(data.Data(0)), static_cast<size_t>(data.Size()))
               : std::string();
}

// A tag server listening with TLS.
struct Server {
    // logic is declared before tcp, so it is built first and its address is valid when the server
    // takes it; SetCtrl runs only after Start, with the control object of the started server.
    explicit Server(const char* tag) : logic(tag), tcp(&logic) {
        tcp.SetTLS(CTestPki::ServerTLS());
        // Port 0 lets the system choose a free port, which Port() reads back.
        EXPECT_TRUE(tcp.Start(0));
        logic.SetCtrl(tcp.GetChannelCtrl());
    }
    unsigned short Port() const { return tcp.GetPort(); }

    CTagServer logic;
    CZELNet_TCPServer tcp;
};

// Records what reached OnAsyncRecv.
class AsyncConnecter : public CZELNet_TCPConnecter {
public:
    // Called from the transport's receive side, so the list is guarded and waiters are woken after
    // each addition.
    void OnAsyncRecv(const void* data, int len) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_async.emplace_back(static_cast<const char*>(data), static_cast<size_t>(len));
        m_changed.notify_all();
    }
    // Returns false if fewer than n late replies arrived within kWait; the predicate also covers
    // spurious wake-ups.
    bool WaitAsync(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWait),
                                  [&] { return m_async.size() >= n; });
    }
    // Returns a copy, so callers inspect it without holding the lock.
    std::vector<std::string> Async() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_async;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_async;
};

TEST(ZELNetSync, SendRecvWithoutAConnectionFailsWithoutSending) {
    Server server("A");
    CZELNet_TCPConnecter c;
    c.SetTLS(CTestPki::ClientTLS());
    CCmnData reply;
    // Before Connect the call fails; the final check on Requests shows it was never sent either.
    EXPECT_FALSE(c.SendRecv("never", 5, true, &reply, kWait));
    ASSERT_TRUE(c.Connect(kHost, server.Port()));
    ASSERT_TRUE(c.SendRecv("once", 4, true, &reply, kWait));
    EXPECT_EQ(Text(reply), "A:once");
    c.Close();
    // After Close the same connecter refuses again, so only "once" ever reaches the server.
    EXPECT_FALSE(c.SendRecv("closed", 6, true, &reply, kWait));
    EXPECT_EQ(server.logic.Requests(), std::vector<std::string>{"once"});
}

TEST(ZELNetSync, AReplyAfterTheTimeOutGoesToOnAsyncRecv) {
    Server server("A");
    AsyncConnecter c;
    c.SetTLS(CTestPki::ClientTLS());
    ASSERT_TRUE(c.Connect(kHost, server.Port()));
    CCmnData reply;
    CCmnData request;
    request.Set("late:1", 6);
    // Only 50 ms is allowed, so this call gives up before the reply comes; the reply that arrives
    // later is handed to OnAsyncRecv instead of being dropped.
    EXPECT_FALSE(c.SendRecv(&request, true, &reply, 50));
    ASSERT_TRUE(c.WaitAsync(1));
    EXPECT_EQ(c.Async(), std::vector<std::string>{"A:late:1"});
    // The late reply must not be taken as the answer to "next", and the async list stays at one
    // entry, so the reply to "next" went only to SendRecv.
    ASSERT_TRUE(c.SendRecv("next", 4, true, &reply, kWait));
    EXPECT_EQ(Text(reply), "A:next");
    EXPECT_EQ(c.Async().size(), 1u);
}

TEST(ZELNetSync, ADisconnectEndsTheWaitingRequest) {
    Server server("A");
    CZELNet_TCPConnecter c;
    c.SetTLS(CTestPki::ClientTLS());
    ASSERT_TRUE(c.Connect(kHost, server.Port()));
    CCmnData reply;
    // The server drops the peer from inside its data notification instead of answering.
    EXPECT_FALSE(c.SendRecv("drop", 4, true, &reply, kWait));
    // The wait ended because the link went down, not by running out its time: the connecter is no
    // longer connected.
    EXPECT_FALSE(c.IsConnected());
    EXPECT_EQ(c.GetLastErrorCode(), 8);
}

TEST(ZELNetSync, TheSecondaryPoolIsUsedOnlyWhenAsked) {
    Server primary("A");
    Server secondary("B");
    CZELNet_TCPConnDouble pair;
    pair.SetTLS(CTestPki::ClientTLS());
    ASSERT_TRUE(pair.Start(kHost, primary.Port(), kHost, secondary.Port()));
    CCmnData reply;
    // Each round alternates the pools, and the tag in each reply shows which server answered: the
    // fifth argument false goes to the primary ("A:"), true to the secondary ("B:").
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(pair.SendRecv("p", 1, &reply, true, false, kWait));
        EXPECT_EQ(Text(reply), "A:p");
        CCmnData request;
        request.Set("s", 1);
        // The CCmnData overload takes the same flags as the pointer-and-length one, in a different
        // argument order.
        ASSERT_TRUE(pair.SendRecv(&request, &reply, true, true, kWait));
        EXPECT_EQ(Text(reply), "B:s");
    }
    // Each server saw only its own three requests, so nothing crossed to the other pool.
    EXPECT_EQ(primary.logic.Requests(), std::vector<std::string>(3, "p"));
    EXPECT_EQ(secondary.logic.Requests(), std::vector<std::string>(3, "s"));
}

TEST(ZELNetSync, StartWithoutASecondaryHostOrPort) {
    Server primary("A");
    Server secondary("B");
    CZELNet_TCPConnDouble pair;
    pair.SetTLS(CTestPki::ClientTLS());
    CCmnData reply;
    // No second host: only the primary pool opens.
    ASSERT_TRUE(pair.Start(kHost, primary.Port(), nullptr, secondary.Port()));
    EXPECT_TRUE(pair.SendRecv("p", 1, &reply, true, false, kWait));
    // A request for the secondary fails when no secondary pool was opened, rather than falling
    // back to the primary.
    EXPECT_FALSE(pair.SendRecv("s", 1, &reply, true, true, kWait));
    // Port 0 for the second host: it uses the first port.
    ASSERT_TRUE(pair.Start(kHost, primary.Port(), kHost, 0));
    // Start runs again without Stop, reopening the pair with the new settings; the secondary
    // request reaches server A.
    ASSERT_TRUE(pair.SendRecv("s", 1, &reply, true, true, kWait));
    EXPECT_EQ(Text(reply), "A:s");
    // Server B stays untouched because the secondary used the primary's port.
    EXPECT_TRUE(secondary.logic.Requests().empty());
    pair.Stop();
    // After Stop even the primary refuses.
    EXPECT_FALSE(pair.SendRecv("p", 1, &reply, true, false, kWait));
}

TEST(ZELNetSync, APoolRepairsAConnectionTheServerClosed) {
    Server server("A");
    CZELNet_TCPConnPool pool;
    pool.SetServer(kHost, server.Port());
    pool.SetTLS(CTestPki::ClientTLS());
    // The pool holds a single connection here, so every GetConnection can only hand back that same
    // object.
    ASSERT_TRUE(pool.Init(1, 1));
    CZELNet_TCPConnecter* c = pool.GetConnection(0);
    ASSERT_NE(c, nullptr);
    CCmnData reply;
    ASSERT_TRUE(c->SendRecv("one", 3, true, &reply, kWait));
    // The server drops the connection instead of answering, leaving c broken while the test still
    // holds it.
    EXPECT_FALSE(c->SendRecv("drop", 4, true, &reply, kWait));
    // Releasing the broken connection returns it to the pool for repair.
    pool.ReleaseConnection(c);
    // The only connection is back in service once the pool's thread has connected it again.
    CZELNet_TCPConnecter* again = pool.GetConnection(kWait);
    // GetConnection waited up to kWait, long enough for the pool's thread to reconnect the same
    // object.
    ASSERT_EQ(again, c);
    EXPECT_TRUE(again->IsConnected());
    ASSERT_TRUE(again->SendRecv("two", 3, true, &reply, kWait));
    EXPECT_EQ(Text(reply), "A:two");
    pool.ReleaseConnection(again);
    // Two connects: the first, and the pool's reconnection of the same connecter.
    EXPECT_EQ(server.logic.connects, 2);
}

}  // namespace
