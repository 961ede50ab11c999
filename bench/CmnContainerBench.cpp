#include <benchmark/benchmark.h>

#include "CmnEventBuffer.h"
#include "CmnFifoBuffer.h"
#include "CmnNoDataArray.h"

// Keyed set/get on a table that already holds range(0) keys: the cost per operation must not
// depend on the table size.
static void BM_NoArraySetGet(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    CCmnNoDataArray<int> array;
    for (int k = 0; k < keys; ++k)
        array.Set(k * 3, k);
    int k = 0;
    for (auto _ : state) {
        const int key = (k % keys) * 3;
        array.Set(key, k);
        benchmark::DoNotOptimize(array.Data(key));
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoArraySetGet)->Arg(10)->Arg(1000)->Arg(100000);

// Insert and remove a fresh key on a table of range(0) keys (slot allocation and release).
static void BM_NoArrayInsertRemove(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    CCmnNoDataArray<int> array;
    for (int k = 0; k < keys; ++k)
        array.Set(k, k);
    for (auto _ : state) {
        array.Set(-1, 1);
        array.Remove(-1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoArrayInsertRemove)->Arg(10)->Arg(1000)->Arg(100000);

static void BM_FifoPutGet100(benchmark::State& state) {
    CCmnFifoBuffer fifo;
    CCmnData out;
    char block[100] = {};
    for (auto _ : state) {
        fifo.Put(block, sizeof block);
        fifo.Get(&out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof block));
}
BENCHMARK(BM_FifoPutGet100);

static void BM_EventBufferPutGet100(benchmark::State& state) {
    CCmnEventBuffer queue;
    CCmnData out;
    char block[100] = {};
    for (auto _ : state) {
        queue.Put(block, sizeof block);
        queue.Get(&out, 0);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sizeof block));
}
BENCHMARK(BM_EventBufferPutGet100);
