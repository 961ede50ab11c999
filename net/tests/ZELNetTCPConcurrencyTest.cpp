// The TCP transport under concurrent use (also run under ThreadSanitizer): many senders on one
// connection, closes during sends, a server stopping under live clients, and a pool lent out
// to many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CmnData.h"
#include "RecordingClient.h"
#include "RecordingServer.h"
#include "TagServer.h"
#include "TestPki.h"
#include "ZELNet_TCPClient.h"
#include "ZELNet_TCPConnDouble.h"
#include "ZELNet_TCPServer.h"

namespace {

// Twice the other files' limit, leaving room for slow runs with many threads, as under
// ThreadSanitizer.
constexpr int kWait = 60000;
constexpr char kHost[] = "127.0.0.1";

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return void and cannot be used in a
// function that returns a value; a failed Start still yields the object.
std::unique_ptr<CZELNet_TCPServer> StartServer(CZELNet_ServerIF* ifc) {
    auto server = std::make_unique<CZELNet_TCPServer>(ifc);
    server->SetTLS(CTestPki::ServerTLS());
    EXPECT_TRUE(server->Start(0));
    return server;
}

// The error code goes into the failure message, so a refused connect shows its reason.
std::unique_ptr<CZELNet_TCPClient> Connected(CZELNet_ClientIF* ifc, unsigned short port) {
    auto client = std::make_unique<CZELNet_TCPClient>(ifc);
    client->SetTLS(CTestPki::ClientTLS());
    EXPECT_TRUE(client->Connect(kHost, port)) << client->GetLastErrorCode();
    return client;
}

TEST(ZELNetTCPConcurrency, ManyThreadsSendOnOneConnectionAndEveryMessageArrivesWhole) {
    CRecordingServer log;
    auto server = StartServer(&log);
    CRecordingClient client;
    auto tcp = Connected(&client, server->GetPort());
    // 8 threads times 40 messages gives 320 messages the server must record.
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Some messages span several frames, so frames of different senders could mix.
                std::string message = std::to_string(t) + ":" + std::to_string(i) + ":";
                // The padding is (i % 3) * 4500 bytes: 0, 4500 or 9000. For example thread 2 with
                // i = 5 sends "2:5:" plus 9000 'c', more than one 4000-byte frame payload.
                message.append(static_cast<size_t>((i % 3) * 4500), static_cast<char>('a' + t));
                // Even i send ciphered and odd i plain, so both kinds share the connection.
                EXPECT_TRUE(client.SendData(message.data(), static_cast<int>(message.size()), i % 2 == 0));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every send has returned, but the server may still be receiving, so the test waits until all
    // 320 are recorded.
    ASSERT_TRUE(log.WaitUntil([&] { return log.messages().size() == kThreads * kEach; }, kWait));
    std::map<int, int> next;
    for (const auto& [no, message] : log.Messages()) {
        // std::stoi stops at the first ':' and so reads the thread number; the second stoi reads i
        // just after it.
        const int t = std::stoi(message);
        const int i = std::stoi(message.substr(message.find(':') + 1));
        // next[t] starts at 0 for a new key, so each thread's indices must arrive as 0, 1, 2 and
        // so on with no gap or repeat, while threads may interleave with one another.
        EXPECT_EQ(i, next[t]++) << "each sender's messages arrive in its order";
        // For "2:5:" plus 9000 bytes the second ':' is at index 3, so the expected size is 3 + 1 +
        // 9000 = 9004; a lost or foreign frame changes it.
        EXPECT_EQ(message.size(), message.find(':', message.find(':') + 1) + 1 + (i % 3) * 4500);
        // Every padding byte must be the sender's own letter, so frames of different senders were
        // not mixed into one message.
        EXPECT_EQ(message.find_first_not_of(static_cast<char>('a' + t), message.rfind(':') + 1),
                  std::string::npos);
    }
}

TEST(ZELNetTCPConcurrency, ClosingWhileOtherThreadsSend) {
    CRecordingServer log;
    auto server = StartServer(&log);
    CRecordingClient client;
    auto tcp = std::make_unique<CZELNet_TCPClient>(&client);
    tcp->SetTLS(CTestPki::ClientTLS());
    // Successful sends summed over all rounds; the last check of each round compares the server's
    // total with it.
    std::atomic<int> sent{0};  // over all rounds
    for (int round = 0; round < 3; ++round) {
        // The same client object reconnects each round after the previous close.
        ASSERT_TRUE(tcp->Connect(kHost, server->GetPort()));
        // The server hears of the connection once it has the client's reply, which may be
        // after the client is ready.
        ASSERT_TRUE(
            log.WaitUntil([&] { return log.connects().size() == static_cast<size_t>(round + 1); }, kWait));
        std::atomic<bool> stop{false};
        // The round waits for 20 new successful sends, so the close lands while the four threads
        // are still sending.
        const int before = sent;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                const std::string message(6000, 'x');
                while (!stop) {
                    if (client.SendData(message.data(), static_cast<int>(message.size()), true)) ++sent;
                    std::this_thread::yield();
                }
            });
        }
        while (sent < before + 20)
            std::this_thread::yield();
        // Round 1 closes from the server end; rounds 0 and 2 close from the client.
        if (round == 1) {
            // The server end goes instead of the client's.
            server->GetChannelCtrl()->RemoveChannel(log.Connects().back());
            // A server-side close reaches the client asynchronously, so the test waits for it
            // before stopping the senders.
            ASSERT_TRUE(client.WaitUntil([&] { return client.disconnects() == round + 1; }, kWait));
        } else {
            tcp->Close();
        }
        // The senders keep calling SendData until this point, so their sends race the close; those
        // after it fail and are not counted.
        stop = true;
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_FALSE(client.IsConnected());
        // Exactly one disconnect per round, although the close raced many sends.
        EXPECT_EQ(client.Disconnects(), round + 1);
        ASSERT_TRUE(
            log.WaitUntil([&] { return log.disconnects().size() == static_cast<size_t>(round + 1); }, kWait));
        // Sends accepted just before a close may be lost, but the server never records more
        // messages than were sent successfully.
        EXPECT_LE(log.Messages().size(), static_cast<size_t>(sent));
    }
}

TEST(ZELNetTCPConcurrency, AServerStoppingUnderLiveClientsClosesThemAll) {
    CRecordingServer log(true);
    auto server = StartServer(&log);
    constexpr int kClients = 4;
    std::vector<std::unique_ptr<CRecordingClient>> clients;
    std::vector<std::unique_ptr<CZELNet_TCPClient>> tcps;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<CRecordingClient>());
        tcps.push_back(Connected(clients.back().get(), server->GetPort()));
    }
    // All four connections are up before any sending, so the stop finds every client live.
    ASSERT_TRUE(log.WaitUntil([&] { return log.connects().size() == kClients; }, kWait));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (auto& client : clients) {
        // Each thread captures its own client pointer; the loop ends once stop is set or a send
        // fails.
        threads.emplace_back([&stop, c = client.get()] {
            while (!stop && c->SendData("ping", 4, true))
                std::this_thread::yield();
        });
    }
    // Client 0 has received more than ten messages, so traffic flows both ways when the server
    // stops.
    ASSERT_TRUE(clients[0]->WaitUntil([&] { return clients[0]->messages().size() > 10; }, kWait));
    // Stopping the server must close every connection; each client waits for its one disconnect.
    server->Stop();
    for (auto& client : clients)
        EXPECT_TRUE(client->WaitUntil([&] { return client->disconnects() == 1; }, kWait));
    // Senders are stopped only after the disconnects, so they were sending throughout the stop.
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(log.Disconnects().empty()) << "a stopping server tells its interface nothing";
    // A stopped server reports port 0.
    EXPECT_EQ(server->GetPort(), 0);
}

TEST(ZELNetTCPConcurrency, APoolLentToManyThreadsKeepsEveryReplyWithItsRequest) {
    CTagServer logic("A");
    CZELNet_TCPServer server(&logic);
    server.SetTLS(CTestPki::ServerTLS());
    ASSERT_TRUE(server.Start(0));
    CZELNet_TCPConnDouble pair;
    pair.SetTLS(CTestPki::ClientTLS());
    // Passing nullptr for the secondary host opens only the primary pool, so every request goes to
    // server A.
    ASSERT_TRUE(pair.Start(kHost, server.GetPort(), nullptr, 0));
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            // 8 threads times 15 requests make 120 attempts; answered counts those that got a
            // reply.
            for (int i = 0; i < 15; ++i) {
                const std::string request = std::to_string(t) + "/" + std::to_string(i);
                CCmnData reply;
                // No free connection makes a call fail at once; any answer must be its own.
                if (!pair.SendRecv(request.data(), static_cast<int>(request.size()), &reply, true, false,
                                   kWait))
                    continue;
                // The reply must be "A:" plus this thread's own request, for example "A:3/7" for
                // thread 3 and i = 7, so a reply handed to the wrong caller fails here.
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.Data(0)),
                                      static_cast<size_t>(reply.Size())),
                          "A:" + request);
                ++answered;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Failed calls are allowed while the pool is busy, but at least one request must have
    // succeeded.
    EXPECT_GT(answered, 0);
    // 8 threads plus 2 gives the limit of 10 connects.
    EXPECT_LE(logic.connects, 10) << "at most one connection per thread beyond the first two";
}

}  // namespace
