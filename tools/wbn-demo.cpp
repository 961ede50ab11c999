// wbn-demo: a headless tour of the common and network libraries. A server and three clients
// exchange enciphered messages over the in-process loopback transport, a timer paces the
// rounds, and the round-trip times are summarised in a histogram.
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CmnCrypt.h"
#include "CmnEvent.h"
#include "CmnStatistics.h"
#include "CmnTick.h"
#include "CmnTime.h"
#include "CmnTimer.h"
#include "ZELNet_ClientIF.h"
#include "ZELNet_LoopCtrl.h"
#include "ZELNet_ServerIF.h"

namespace {

// Each of these clients pings once per round, and each round waits for all their answers.
constexpr int kClients = 3;
constexpr int kRounds = 5;
// Generated once in main before any message; the server and every client share it.
unsigned char g_key[16];

// The text has the length of the ciphertext, so the cipher as used here keeps lengths unchanged.
std::string Decipher(const void* data, int len) {
    std::string text(static_cast<size_t>(len), '\0');
    CmnCrypt_Decrypt(g_key, data, text.data(), len);
    return text;
}

std::vector<unsigned char> Encipher(const std::string& text) {
    std::vector<unsigned char> out(text.size());
    CmnCrypt_Encrypt(g_key, text.data(), out.data(), static_cast<int>(text.size()));
    return out;
}

// Answers every message with an acknowledgement on the same channel.
class EchoServer : public CZELNet_ServerIF {
public:
    // The reply goes back on the channel number the message came in on.
    void OnDataRecv(int no, const void* data, int len) override {
        const std::string reply = "ack:" + Decipher(data, len);
        const auto bytes = Encipher(reply);
        SendData(no, bytes.data(), static_cast<int>(bytes.size()), true);
    }
};

class DemoClient : public CZELNet_ClientIF {
public:
    DemoClient(int id, CCmnStatistics* stats) : m_id(id), m_stats(stats) {}

    // The send time is taken before enciphering, so each round trip includes both ciphers and the
    // echo.
    void Ping(int round) {
        m_sentAt = CmnGetTick();
        const auto bytes = Encipher("client " + std::to_string(m_id) + " round " + std::to_string(round));
        SendData(bytes.data(), static_cast<int>(bytes.size()), true);
    }
    void OnDataRecv(const void* data, int len) override {
        // The round trip is recorded on the receiving thread before the answer is stored.
        m_stats->Add(CmnGetTick() - m_sentAt);
        std::lock_guard<std::mutex> guard(m_mutex);
        m_last = Decipher(data, len);
        m_answered.Set();
    }
    bool WaitAnswer() {
        // Waits up to 10000 ms, then resets the event so the next round waits for a fresh answer.
        const bool ok = m_answered.Wait(10000) == CCmnEvent::WAIT_SIGNALLED;
        m_answered.Reset();
        return ok;
    }
    std::string Last() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_last;
    }

private:
    int m_id;
    CCmnStatistics* m_stats;
    uint32_t m_sentAt = 0;
    std::mutex m_mutex;
    std::string m_last;
    CCmnEvent m_answered;
};

// Fires once per round on the timer's own thread and wakes the main thread.
class RoundTimer : public CCmnTimer {
public:
    CCmnEvent tick;

protected:
    void OnTimeout(int) override { tick.Set(); }
};

}  // namespace

int main() {
    char now[20];
    CCmnTime().GetTimeString(0, now);
    std::printf("wbn-demo %s\n", now);
    CmnCrypt_KeyGenerate(g_key);

    CCmnStatistics stats;
    EchoServer server;
    std::vector<std::unique_ptr<DemoClient>> clients;
    CZELNet_LoopCtrl loop(1);
    loop.AttachServerIF(&server);
    for (int i = 1; i <= kClients; ++i) {
        clients.push_back(std::make_unique<DemoClient>(i, &stats));
        // Prints the channel number the loopback control gives each client.
        std::printf("client %d attached on channel %d\n", i, loop.AttachClientIF(clients.back().get()));
    }

    RoundTimer timer;
    timer.Start(nullptr, 10, 10);
    for (int round = 1; round <= kRounds; ++round) {
        // Re-armed every round, so each round waits for one firing of timer 1.
        timer.SetTimer(1, 100);
        if (timer.tick.Wait(10000) != CCmnEvent::WAIT_SIGNALLED) {
            std::fprintf(stderr, "the timer did not fire\n");
            return 1;
        }
        // Reset so the next round does not see this firing again.
        timer.tick.Reset();
        // All clients ping before any answer is awaited, so their round trips overlap.
        for (auto& c : clients)
            c->Ping(round);
        for (auto& c : clients) {
            // The first missing answer ends the demo with status 1.
            if (!c->WaitAnswer()) {
                std::fprintf(stderr, "no answer from the server\n");
                return 1;
            }
            std::printf("  %s\n", c->Last().c_str());
        }
    }
    // The timer stops before the histogram of all round trips is printed.
    timer.Stop();
    std::printf("round trips:\n%s", stats.toString());
    std::printf("\n");
    return 0;
}
