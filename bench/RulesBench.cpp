#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <random>
#include <vector>

#include "BenchHands.h"
#include "HandAnalysis.h"
#include "Pai.h"

// Hand analysis on a fixed pseudo-random set of hands: the wait computation runs for every kind
// at every discard and draw, and the computer player asks it many times per decision.

namespace {

using Table = std::array<int, MJ_KIND_COUNT>;

std::vector<int> ValidKinds() {
    std::vector<int> kinds;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (MJ_IsValidKind(k)) kinds.push_back(k);
    }
    return kinds;
}

// A complete 14-tile hand over every valid kind.
Table CompleteHand(std::mt19937& rng) {
    static const std::vector<int> kinds = ValidKinds();
    return RandomCompleteHand(rng, kinds);
}

void RemoveRandomTile(Table& t, std::mt19937& rng) {
    std::vector<int> tiles;
    for (int k = 0; k < MJ_KIND_COUNT; ++k)
        tiles.insert(tiles.end(), t[k], k);
    --t[tiles[rng() % tiles.size()]];
}

// 13 tiles drawn from a shuffled full wall: rarely tenpai.
Table DrawnHand(std::mt19937& rng) {
    static const std::vector<int> kinds = ValidKinds();
    std::vector<int> wall;
    for (int k : kinds)
        wall.insert(wall.end(), 4, k);
    std::shuffle(wall.begin(), wall.end(), rng);
    Table t{};
    for (int i = 0; i < 13; ++i)
        ++t[wall[i]];
    return t;
}

// range 0: drawn hands; 1: complete hands minus one tile (tenpai or one step away).
const std::vector<Table>& Hands13(int kind) {
    static const std::vector<Table> sets[2] = {[] {
                                                   std::mt19937 rng(1);
                                                   std::vector<Table> v;
                                                   for (int i = 0; i < 1024; ++i)
                                                       v.push_back(DrawnHand(rng));
                                                   return v;
                                               }(),
                                               [] {
                                                   std::mt19937 rng(2);
                                                   std::vector<Table> v;
                                                   for (int i = 0; i < 1024; ++i) {
                                                       Table t = CompleteHand(rng);
                                                       RemoveRandomTile(t, rng);
                                                       v.push_back(t);
                                                   }
                                                   return v;
                                               }()};
    return sets[kind];
}

const std::vector<Table>& CompleteHands() {
    static const std::vector<Table> hands = [] {
        std::mt19937 rng(3);
        std::vector<Table> v;
        for (int i = 0; i < 1024; ++i)
            v.push_back(CompleteHand(rng));
        return v;
    }();
    return hands;
}

void BM_IsAgariHai(benchmark::State& state) {
    const std::vector<Table>& hands = Hands13(static_cast<int>(state.range(0)));
    static const std::vector<int> kinds = ValidKinds();
    size_t i = 0;
    for (auto _ : state) {
        const Table& t = hands[i % hands.size()];
        benchmark::DoNotOptimize(IsAgariHai(t.data(), 13, kinds[i % kinds.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsAgariHai)->Arg(0)->Arg(1);

// The same question through the plain recursive search, for comparison.
void BM_IsAgariHaiPlain(benchmark::State& state) {
    const std::vector<Table>& hands = Hands13(static_cast<int>(state.range(0)));
    static const std::vector<int> kinds = ValidKinds();
    size_t i = 0;
    for (auto _ : state) {
        const Table& t = hands[i % hands.size()];
        benchmark::DoNotOptimize(IsAgariHaiPlain(t.data(), 13, kinds[i % kinds.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsAgariHaiPlain)->Arg(0)->Arg(1);

// The waits of a 13-tile hand (TenpaiChk).
void BM_GetMati(benchmark::State& state) {
    const std::vector<Table>& hands = Hands13(static_cast<int>(state.range(0)));
    size_t i = 0;
    int mati[MJ_MATI_MAX];
    for (auto _ : state) {
        const Table& t = hands[i++ % hands.size()];
        benchmark::DoNotOptimize(MJ_GetMati(t.data(), 13, t.data(), mati));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetMati)->Arg(0)->Arg(1);

// The waits the plain way: IsAgariHaiPlain for every kind.
void BM_GetMatiPlain(benchmark::State& state) {
    const std::vector<Table>& hands = Hands13(static_cast<int>(state.range(0)));
    static const std::vector<int> kinds = ValidKinds();
    size_t i = 0;
    for (auto _ : state) {
        const Table& t = hands[i++ % hands.size()];
        int n = 0;
        for (int k : kinds)
            n += t[k] < 4 && IsAgariHaiPlain(t.data(), 13, k);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetMatiPlain)->Arg(0)->Arg(1);

// The complete hands with one tile swapped for a random one, so that some discards keep the
// hand tenpai and some do not: 14-tile hands to discard from. Made once.
const std::vector<Table>& FourteenTileHands() {
    static const std::vector<Table> fourteen = [] {
        std::vector<Table> out;
        std::mt19937 rng(4);
        for (Table t : CompleteHands()) {
            RemoveRandomTile(t, rng);
            int k;
            do {
                k = 1 + static_cast<int>(rng() % 37);
            } while (!MJ_IsValidKind(k) || t[k] >= 4);
            ++t[k];
            out.push_back(t);
        }
        return out;
    }();
    return fourteen;
}

// CanRiiti: WillBeTenpai for every held kind of a 14-tile hand.
void BM_WillBeTenpaiAllDiscards(benchmark::State& state) {
    const std::vector<Table>& fourteen = FourteenTileHands();
    const int sute[] = {31, 9, 15};
    size_t i = 0;
    for (auto _ : state) {
        const Table& t = fourteen[i++ % fourteen.size()];
        int n = 0;
        for (int k = 1; k < MJ_KIND_COUNT; ++k) {
            if (t[k] > 0) n += MJ_WillBeTenpai(t.data(), 13, k, 1, sute, 3);
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WillBeTenpaiAllDiscards);

// The same question answered for every discard at once, as the player control now shares it
// between the riichi offer and the computer player.
void BM_SuteMatiMasks(benchmark::State& state) {
    const std::vector<Table>& fourteen = FourteenTileHands();
    const int sute[] = {31, 9, 15};
    size_t i = 0;
    uint64_t masks[MJ_KIND_COUNT];
    for (auto _ : state) {
        const Table& t = fourteen[i++ % fourteen.size()];
        int n = 0;
        for (uint64_t held = MJ_GetSuteMatiMasks(t.data(), 13, masks); held != 0; held &= held - 1) {
            const int k = std::countr_zero(held);
            n += MJ_WillBeTenpaiFromMask(masks[k], k, 1, sute, 3);
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SuteMatiMasks);

// The scorer's list of decompositions of a complete hand.
void BM_ListMentsu(benchmark::State& state) {
    const std::vector<Table>& hands = CompleteHands();
    SMentsu list[MJ_MENTSU_LIST_MAX];
    size_t i = 0;
    for (auto _ : state) {
        const Table& t = hands[i++ % hands.size()];
        benchmark::DoNotOptimize(ListMentsu(t.data(), 4, list));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListMentsu);

}  // namespace
