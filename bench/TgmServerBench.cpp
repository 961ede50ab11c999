#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "../tgm/tests/CountGameServer.h"
#include "CmnData.h"
#include "TgmPacket.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELNet_ServerChannel.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

// A connection that takes every packet and does nothing with it, so the figures are those of
// the server control (with the game and its computer players), not of a transport.
class Sink : public CZELNet_ServerChannel {
public:
    bool Send(const void*, int len, bool) override {
        m_bytes += len;
        return true;
    }
    bool IsConnected() override { return true; }
    bool IsPermanent() override { return true; }

    std::atomic<int64_t> m_bytes{0};
};

std::vector<uint8_t> EntryOfSeat1() {
    CCmnData out;
    const uint8_t info[] = {'P', '1'};
    CTgmPacket::BuildEntry(&out, CTgmPacket::MakeHeader(TGM_PKT_ENTRY, 1, TGM_TARGET_SERVER, 0, 0), info);
    return std::vector<uint8_t>(out.Data(0), out.Data(0) + out.Size());
}

}  // namespace

// One whole counting game of range(0) stages (four commands each) between four computer
// players in fast mode (no pacing, no time limits): a person enters seat 1 so the game starts,
// and leaves at his first decision, after which the game runs to its end inside that one call.
// Counts the packets the control sent (every packet of the game log) per second.
static void BM_ServerFastGame(benchmark::State& state) {
    const auto stages = static_cast<uint8_t>(state.range(0));
    const uint8_t start[2] = {stages, 4};
    const std::vector<uint8_t> entry = EntryOfSeat1();
    int64_t packets = 0;
    for (auto _ : state) {
        CCountGameServer game(4);
        Sink sink;
        CZELNet_ChannelCtrl channels;
        const int no = channels.AddChannel(&sink);
        {
            CZELTGM_ServerCtrl ctrl(&game, &channels);
            ctrl.SetSpeed(0, 0, 0);
            ctrl.SetTimeout(0, 0, 0);
            ctrl.Start(start, 2, 1);
            // Only the game itself is timed, not making and tearing down the parts.
            const auto begin = std::chrono::steady_clock::now();
            ctrl.OnDataRecv(no, entry.data(), static_cast<int>(entry.size()));
            ctrl.OnDisconnect(no, 0);
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
            if (ctrl.GetStatus() != CZELTGM_ServerCtrl::STATUS_GAME_END)
                state.SkipWithError("game did not end");
        }
        std::vector<STgmPacketView> logged;
        const std::vector<uint8_t> log = game.Log();
        CTgmPacket::Split(log, &logged);
        packets += static_cast<int64_t>(logged.size());
        channels.RemoveAllChannel();
    }
    state.SetItemsProcessed(packets);
    state.counters["packets"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ServerFastGame)->Arg(25)->Arg(250)->UseManualTime()->Unit(benchmark::kMillisecond);
