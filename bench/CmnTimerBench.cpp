#include <benchmark/benchmark.h>

#include <atomic>

#include "CmnDataThread.h"
#include "CmnEvent.h"
#include "CmnParaThreads.h"
#include "CmnTimer.h"

namespace {

// An hour: armed timers that never expire while a benchmark runs.
constexpr int kNeverMs = 3600 * 1000;

// Exposes the checker pass, so one pass can be timed without waiting for the checker thread.
class BenchTimer : public CCmnTimer {
public:
    ~BenchTimer() override { Stop(); }
    using CCmnTimer::CheckTimers;
};

// Arms ids 1..n so that none falls due during the run.
void Arm(CCmnTimer& timer, int n) {
    for (int id = 1; id <= n; ++id)
        timer.SetTimer(id, kNeverMs);
}

// Arming and killing a fresh id while range(0) timers are armed and the checker runs.
void BM_TimerSetKill(benchmark::State& state) {
    const int armed = static_cast<int>(state.range(0));
    BenchTimer timer;
    timer.Start(nullptr, 10, 10);
    Arm(timer, armed);
    const int id = armed + 1;
    for (auto _ : state) {
        timer.SetTimer(id, kNeverMs);
        timer.KillTimer(id);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerSetKill)->Arg(10)->Arg(1000);

// Re-arming ids that are already armed (the framework's usual pattern: restart a time limit).
void BM_TimerRearm(benchmark::State& state) {
    const int armed = static_cast<int>(state.range(0));
    BenchTimer timer;
    timer.Start(nullptr, 10, 10);
    Arm(timer, armed);
    int k = 0;
    for (auto _ : state) {
        timer.SetTimer(1 + k % armed, kNeverMs);
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerRearm)->Arg(10)->Arg(1000);

// One checker pass over range(0) armed timers of which none is due (the steady-state cost paid
// every resolution period). The service is not started, so only this thread walks the table.
void BM_TimerCheckPass(benchmark::State& state) {
    const int armed = static_cast<int>(state.range(0));
    BenchTimer timer;
    Arm(timer, armed);
    for (auto _ : state)
        timer.CheckTimers();
    state.SetItemsProcessed(state.iterations() * armed);
}
BENCHMARK(BM_TimerCheckPass)->Arg(10)->Arg(1000)->Arg(10000);

// Consumer that counts blocks and signals when the batch is through.
struct Counter {
    std::atomic<int> seen{0};
    int target = 0;
    CCmnEvent done;
    static void Consume(void* user, const void*, int) {
        auto* c = static_cast<Counter*>(user);
        if (++c->seen == c->target) c->done.Set();
    }
};

constexpr int kBatch = 1000;

// Blocks of range(0) bytes through the data thread, a batch of 1000 per iteration.
void BM_DataThreadThroughput(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    char block[1024] = {};
    Counter counter;
    CCmnDataThread thread;
    thread.StartThread(&Counter::Consume, &counter);
    for (auto _ : state) {
        counter.done.Reset();
        counter.seen = 0;
        counter.target = kBatch;
        for (int i = 0; i < kBatch; ++i)
            thread.SetData(block, size);
        counter.done.Wait(-1);
    }
    thread.StopThread(-1);
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetBytesProcessed(state.iterations() * kBatch * static_cast<int64_t>(size));
}
BENCHMARK(BM_DataThreadThroughput)->Arg(64)->Arg(1024)->UseRealTime();

// The same through a pool of range(0) workers with 64-byte blocks.
void BM_ParaThreadsThroughput(benchmark::State& state) {
    char block[64] = {};
    Counter counter;
    CCmnParaThreads pool;
    pool.Start(static_cast<int>(state.range(0)), &Counter::Consume, &counter);
    for (auto _ : state) {
        counter.done.Reset();
        counter.seen = 0;
        counter.target = kBatch;
        for (int i = 0; i < kBatch; ++i)
            pool.SetData(block, sizeof block);
        counter.done.Wait(-1);
    }
    pool.Stop();
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ParaThreadsThroughput)->Arg(1)->Arg(2)->UseRealTime();

}  // namespace
