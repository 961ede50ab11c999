#include <benchmark/benchmark.h>

#include <atomic>

#include "CmnEvent.h"
#include "ZELNet_ClientIF.h"
#include "ZELNet_LoopCtrl.h"
#include "ZELNet_ServerIF.h"

namespace {

class Echo : public CZELNet_ServerIF {
public:
    void OnDataRecv(int no, const void* data, int len) override { SendData(no, data, len, true); }
};

// Counts replies and wakes the benchmark when the expected number has arrived.
class Counter : public CZELNet_ClientIF {
public:
    void Expect(int n) {
        m_done.Reset();
        m_target = m_received.load() + n;
    }
    void OnDataRecv(const void*, int) override {
        if (++m_received >= m_target) m_done.Set();
    }
    void Wait() { m_done.Wait(-1); }

private:
    std::atomic<int> m_received{0};
    std::atomic<int> m_target{0};
    CCmnEvent m_done;
};

}  // namespace

// Messages of 100 bytes from a client interface to a server interface and back: one round
// trip at a time (latency) and a window of range(0) messages in flight (throughput).
static void BM_LoopRoundTrip(benchmark::State& state) {
    const int window = static_cast<int>(state.range(0));
    Echo server;
    Counter client;
    CZELNet_LoopCtrl loop(1);
    loop.AttachServerIF(&server);
    loop.AttachClientIF(&client);
    char message[100] = {};
    for (auto _ : state) {
        client.Expect(window);
        for (int i = 0; i < window; ++i)
            client.SendData(message, sizeof message, true);
        client.Wait();
    }
    state.SetItemsProcessed(state.iterations() * window);
}
BENCHMARK(BM_LoopRoundTrip)->Arg(1)->Arg(100)->UseRealTime();
