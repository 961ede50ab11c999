/*
 * Tests for CZELNet_LoopCtrl, which links server and client interfaces within one process without
 * sockets. Inbox gathers delivered messages along with the thread each one arrived on, and sets an
 * event once an expected count is reached, so a test can wait for asynchronous delivery. The tests
 * check client numbering and connect reports, ordered delivery on delivery threads, direct sends
 * and broadcasts, attaching twelve clients, and teardown while messages are still queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CmnEvent.h"
#include "ZELNet_ClientIF.h"
#include "ZELNet_LoopCtrl.h"
#include "ZELNet_ServerIF.h"

namespace {

constexpr int kLongWait = 30000;

// Collects messages and signals when the expected number has arrived.
class Inbox {
public:
    // Signals at once if enough messages have already arrived, so Expect may be called before or
    // after the sends.
    void Expect(size_t n) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_expected = n;
        if (m_messages.size() >= n) m_done.Set();
    }
    void Add(std::string message) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.push_back(std::move(message));
        m_threads.push_back(std::this_thread::get_id());
        if (m_messages.size() >= m_expected) m_done.Set();
    }
    bool Wait() { return m_done.Wait(kLongWait) == CCmnEvent::WAIT_SIGNALLED; }
    std::vector<std::string> Messages() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    // Stays at SIZE_MAX until Expect is called, so Add never signals before the test says how many
    // messages it wants.
    size_t m_expected = SIZE_MAX;
    std::vector<std::string> m_messages;
    std::vector<std::thread::id> m_threads;
    CCmnEvent m_done;
};

class Server : public CZELNet_ServerIF {
public:
    void OnConnect(int no) override { ++connects; }
    void OnDisconnect(int, int) override { ++disconnects; }
    // Stored as "number:payload" so a test can see which client each message came from, for
    // example "1:a".
    void OnDataRecv(int no, const void* data, int len) override {
        inbox.Add(std::to_string(no) + ":" +
                  std::string(static_cast<const char*>(data), static_cast<size_t>(len)));
    }
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    Inbox inbox;
};

class Client : public CZELNet_ClientIF {
public:
    void OnConnect() override { ++connects; }
    void OnDisconnect() override { ++disconnects; }
    void OnDataRecv(const void* data, int len) override {
        inbox.Add(std::string(static_cast<const char*>(data), static_cast<size_t>(len)));
    }
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    Inbox inbox;
};

TEST(ZELNetLoop, ClientsGetNumbersAndBothSidesHearTheConnectTwice) {
    Server server;
    Client first, second;
    {
        CZELNet_LoopCtrl loop(1);
        loop.AttachServerIF(&server);
        EXPECT_EQ(loop.AttachClientIF(&first), 1);
        EXPECT_EQ(loop.AttachClientIF(&second), 2);
        // Each attach reports a connect twice on each side, so two clients give the server 4 and
        // each client 2.
        EXPECT_EQ(server.connects.load(), 4);
        EXPECT_EQ(first.connects.load(), 2);
        EXPECT_EQ(second.connects.load(), 2);
    }
    EXPECT_EQ(server.disconnects.load(), 0) << "loopback connections never report a disconnect";
    EXPECT_EQ(first.disconnects.load(), 0);
}

TEST(ZELNetLoop, MessagesTravelBothWaysInOrderOnDeliveryThreads) {
    Server server;
    Client first, second;
    CZELNet_LoopCtrl loop(1);
    loop.AttachServerIF(&server);
    loop.AttachClientIF(&first);
    loop.AttachClientIF(&second);

    server.inbox.Expect(3);
    for (const char* m : {"a", "bb", "ccc"})
        ASSERT_TRUE(first.SendData(m, static_cast<int>(strlen(m)), false));
    ASSERT_TRUE(server.inbox.Wait());
    EXPECT_EQ(server.inbox.Messages(), (std::vector<std::string>{"1:a", "1:bb", "1:ccc"}));
    // Delivery ran on a thread other than the sender's.
    EXPECT_NE(server.inbox.Threads()[0], std::this_thread::get_id());

    first.inbox.Expect(2);
    second.inbox.Expect(1);
    // Client 1 gets the direct message and then the broadcast, in sending order; client 2 gets
    // only the broadcast.
    ASSERT_TRUE(server.SendData(1, "only-first", 10, true));
    ASSERT_TRUE(server.SendData("everyone", 8, false));
    ASSERT_TRUE(first.inbox.Wait());
    ASSERT_TRUE(second.inbox.Wait());
    EXPECT_EQ(first.inbox.Messages(), (std::vector<std::string>{"only-first", "everyone"}));
    EXPECT_EQ(second.inbox.Messages(), (std::vector<std::string>{"everyone"}));
    // A send to a number no client holds fails.
    EXPECT_FALSE(server.SendData(9, "nobody", 6, false));
}

TEST(ZELNetLoop, ManyClientsGrowTheLoopTable) {
    Server server;
    std::vector<std::unique_ptr<Client>> clients;
    CZELNet_LoopCtrl loop(1);
    loop.AttachServerIF(&server);
    for (int i = 0; i < 12; ++i) {
        clients.push_back(std::make_unique<Client>());
        // Numbers run from 1 to 12 with no gap as the table grows.
        ASSERT_EQ(loop.AttachClientIF(clients.back().get()), i + 1);
    }
    server.inbox.Expect(12);
    for (auto& c : clients)
        c->SendData("hi", 2, false);
    ASSERT_TRUE(server.inbox.Wait());
    EXPECT_EQ(server.inbox.Messages().size(), 12u);
}

TEST(ZELNetLoop, DestroyingMidTrafficNeitherHangsNorDelivers) {
    Server server;
    Client client;
    {
        CZELNet_LoopCtrl loop(1);
        loop.AttachServerIF(&server);
        loop.AttachClientIF(&client);
        // 2000 sends each way leave messages pending when the control is destroyed; the test only
        // needs the destructor to return.
        for (int i = 0; i < 2000; ++i) {
            client.SendData("ping", 4, false);
            server.SendData("pong", 4, false);
        }
    }
    const size_t seen = client.inbox.Messages().size();
    EXPECT_FALSE(client.SendData("after", 5, false)) << "the channel is gone";
    // Waits 20 ms so that any late delivery would have time to show up in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(client.inbox.Messages().size(), seen) << "nothing arrives after the control is gone";
}

}  // namespace
