#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <vector>

#include "BenchHands.h"
#include "MahjongCalculator.h"
#include "MahjongRecords.h"
#include "Pai.h"
#include "PlayerCtrl.h"
#include "Rule.h"

// A full Keisan (decompositions, yakuman and yaku tests, fu, payment) on a fixed pseudo-random
// set of winning hands, each held by a player control brought to its win through the ordinary
// events. The computer player scores candidate wins many times per decision.

namespace {

constexpr int kMe = 2;
constexpr int kDiscarder = 4;

struct SHand {
    std::unique_ptr<CPlayerCtrl> player;
    SKyokuInf kyoku{};
    SLastAction last{};
};

// set 0: hands of every kind; set 1: one-suit hands, which split into the most decompositions;
// set 2: the hands of set 0 offered another player's discard that completes nothing, which is
// what a client asks the scorer about on nearly every discard (CanAgari).
std::vector<SHand> MakeHands(int set, const SRule& rule) {
    std::vector<int> kinds;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (MJ_IsValidKind(k) && (set != 1 || (k >= 11 && k <= 19))) kinds.push_back(k);
    }
    std::mt19937 rng(set == 1 ? 12 : 11);
    std::vector<SHand> hands;
    while (hands.size() < 256) {
        const std::array<int, MJ_KIND_COUNT> t = RandomCompleteHand(rng, kinds);
        std::vector<int> tiles;
        for (int k = 1; k < MJ_KIND_COUNT; ++k)
            tiles.insert(tiles.end(), t[k], k);
        const int win = tiles[rng() % tiles.size()];
        tiles.erase(std::find(tiles.begin(), tiles.end(), win));

        SHand h;
        h.player = std::make_unique<CPlayerCtrl>();
        CPlayerCtrl& p = *h.player;
        const int oya = 1 + static_cast<int>(rng() % 4);
        p.GameStart(rule, kMe, kMe, 25000);
        p.KyokuStart(tiles.data(), oya, 25000);
        // A tile the hand neither holds nor waits on, drawn and discarded to end the first turn.
        int filler = 0;
        for (int k : {31, 32, 33, 34, 35, 36, 37, 1, 9, 11, 19, 21, 29}) {
            bool wait = false;
            for (int i = 0; i < p.Cha().matiCount; ++i)
                wait = wait || p.Cha().mati[i] == k;
            if (t[k] == 0 && !wait) {
                filler = k;
                break;
            }
        }
        if (filler == 0) continue;
        p.Tumo(kMe, filler);
        p.SuteHai(kMe, SSuteInf{filler, 0, 0});
        if (rng() % 2 == 0) {
            p.Tumo(kMe, filler);
            p.SuteHaiRiiti(kMe, SSuteInf{filler, 0, 1}, false);
        }
        if (set == 2) {
            rng();
            p.SuteHai(kDiscarder, SSuteInf{filler, 1, 0});
            h.last = {kDiscarder, LAST_SUTE, filler};
        } else if (rng() % 2 == 0) {
            p.Tumo(kMe, win);
            h.last = {kMe, LAST_TUMO, win};
        } else {
            p.SuteHai(kDiscarder, SSuteInf{win, 1, 0});
            h.last = {kDiscarder, LAST_SUTE, win};
        }
        h.kyoku.oya = oya;
        h.kyoku.bakaze = 1 + static_cast<int>(rng() % 2);
        hands.push_back(std::move(h));
    }
    return hands;
}

void BM_Keisan(benchmark::State& state) {
    SRule rule{};
    SetPredefinedRule(&rule, 3, 0);
    const std::vector<SHand> hands = MakeHands(static_cast<int>(state.range(0)), rule);
    SDoraInf dora{};
    dora.nokori = 40;
    dora.doraCount = 2;
    dora.dora[0] = 4;
    dora.dora[1] = 16;
    dora.ura[0] = 33;
    dora.ura[1] = 24;
    CMahjongCalculator calc;
    SAgariInf out{};
    size_t i = 0;
    for (auto _ : state) {
        const SHand& h = hands[i++ % hands.size()];
        calc.SetContext(*h.player, rule, h.kyoku, dora, h.last);
        benchmark::DoNotOptimize(calc.Keisan(&out));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Keisan)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
