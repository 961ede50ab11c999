#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "CmnData.h"
#include "MahjongAI.h"
#include "MahjongProtocol.h"
#include "Rule.h"
#include "TgmPacket.h"
#include "ZELTGM_AICtrl.h"

// The computer player's decisions: it runs at every packet of every game, also in simulations of
// millions of hands, so a decision has to stay in the microseconds. Each table is a computer
// player at seat 2 driven through its control exactly as the server control drives it; the
// benchmarks then repeat one decision on a fixed state.

namespace {

std::vector<int> Wall(std::mt19937& rng) {
    std::vector<int> wall;
    for (int k = 1; k <= 37; ++k) {
        if (k % 10 == 0) continue;
        for (int i = 0; i < 4; ++i)
            wall.push_back(k);
    }
    std::shuffle(wall.begin(), wall.end(), rng);
    return wall;
}

class CTable {
public:
    CTable() : ai(2, 1), ctrl(&ai, 2) { SetPredefinedRule(&rule, 0, 0); }

    bool Feed(uint8_t type, const CCmnData& payload) {
        CCmnData packet;
        CTgmPacket::Build(&packet, CTgmPacket::MakeHeader(type, 0, 255, 0, ++seq), payload.Data(0),
                          payload.Size());
        return ctrl.Process(packet.Data(0), packet.Size());
    }

    // Deals from the wall: seat 2 gets the first 13 tiles.
    void Deal(const std::vector<int>& wall) {
        SMjGameStart game{};
        game.rule = rule;
        for (int s = 0; s < 4; ++s) {
            game.kyoku.entry[s] = s + 1;
            game.kyoku.point[s] = 25000;
        }
        game.kyoku.kitya = game.kyoku.oya = game.kyoku.bakaze = game.kyoku.kyoku = 1;
        kyoku = game.kyoku;
        CCmnData payload;
        MJ_EncodeGameStart(game, &payload);
        Feed(TGM_PKT_GAME_START, payload);
        SMjStageStart stage{};
        stage.kyoku = kyoku;
        dora = SDoraInf{60, 1, {wall[130], wall[131], wall[132], wall[133], wall[134]}, {}};
        stage.dora = dora;
        for (int s = 0; s < 4; ++s) {
            for (int i = 0; i < 13; ++i)
                stage.hands[s][i] = wall[((s + 3) % 4) * 13 + i];
        }
        MJ_EncodeStageStart(stage, &payload);
        Feed(TGM_PKT_STAGE_START, payload);
    }

    bool Tumo(int seat, int tile) {
        SMjTumo tumo{};
        tumo.seat = seat;
        tumo.tile = tile;
        tumo.dora = dora;
        std::copy(std::begin(kyoku.point), std::end(kyoku.point), tumo.point);
        CCmnData payload;
        MJ_EncodeTumo(tumo, &payload);
        return Feed(TGM_PKT_COMMAND, payload);
    }

    bool Sute(int tile) {
        CCmnData payload;
        MJ_EncodeSute(SSuteInf{tile, 0, 0}, &payload);
        return Feed(TGM_PKT_COMMAND, payload);
    }

    SRule rule{};
    SKyokuInf kyoku{};
    SDoraInf dora{};
    CMahjongAI ai;
    CZELTGM_AICtrl ctrl;
    uint32_t seq = 0;
};

// Tables whose computer player has just drawn its 14th tile.
std::vector<std::unique_ptr<CTable>>& DrawTables() {
    static std::vector<std::unique_ptr<CTable>> tables = [] {
        std::vector<std::unique_ptr<CTable>> v;
        std::mt19937 rng(11);
        while (v.size() < 64) {
            auto t = std::make_unique<CTable>();
            const std::vector<int> wall = Wall(rng);
            t->Deal(wall);
            if (t->Tumo(2, wall[52])) v.push_back(std::move(t));
        }
        return v;
    }();
    return tables;
}

// Tables whose computer player is offered a pon or chi of the previous player's discard.
std::vector<std::unique_ptr<CTable>>& CallTables() {
    static std::vector<std::unique_ptr<CTable>> tables = [] {
        std::vector<std::unique_ptr<CTable>> v;
        std::mt19937 rng(12);
        while (v.size() < 64) {
            auto t = std::make_unique<CTable>();
            const std::vector<int> wall = Wall(rng);
            t->Deal(wall);
            // Seat 1 throws one of the kinds seat 2 holds twice, or the first drawn tile.
            int tile = wall[52];
            for (int i = 0; i < 13; ++i) {
                if (std::count(wall.begin(), wall.begin() + 13, wall[i]) >= 2) tile = wall[i];
            }
            t->Tumo(1, tile);
            if (t->Sute(tile) &&
                (t->ai.IsSelCommand(CMahjongClient::SEL_PON) || t->ai.IsSelCommand(CMahjongClient::SEL_CHIE)))
                v.push_back(std::move(t));
        }
        return v;
    }();
    return tables;
}

// The own draw: the tables brought up to date for the new tile, then the discard (or riichi,
// kan, win) chosen and sent.
void BM_DrawDecision(benchmark::State& state) {
    auto& tables = DrawTables();
    size_t i = 0;
    for (auto _ : state) {
        CTable& t = *tables[i++ % tables.size()];
        t.ai.OnNotify(CMahjongClient::NOTIFY_TUMO, t.seq);
        benchmark::DoNotOptimize(t.ai.Action());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawDecision);

// Another seat's discard that offers a call: take it or pass.
void BM_CallDecision(benchmark::State& state) {
    auto& tables = CallTables();
    size_t i = 0;
    for (auto _ : state) {
        CTable& t = *tables[i++ % tables.size()];
        benchmark::DoNotOptimize(t.ai.Action());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallDecision);

// A whole own turn through the control: the draw packet (client bookkeeping, the computer
// player's tables and its decision) and the discard packet that follows.
void BM_DrawPacketTurn(benchmark::State& state) {
    std::mt19937 rng(13);
    CTable t;
    std::vector<int> wall = Wall(rng);
    t.Deal(wall);
    int next = 52;
    for (auto _ : state) {
        if (next >= 52 + 16) {
            state.PauseTiming();
            wall = Wall(rng);
            t.Deal(wall);
            next = 52;
            state.ResumeTiming();
        }
        t.Tumo(2, wall[next++]);
        CCmnData out;
        t.ctrl.GetAnswer(&out);
        STgmPacketView view;
        SMjAnswer answer{};
        if (CTgmPacket::Parse(out.Data(0), out.Size(), &view) && view.head.type == TGM_PKT_CLIENT_COMMAND &&
            MJ_DecodeAnswer(view.payload.data(), static_cast<int>(view.payload.size()), &answer) &&
            answer.kind == MJ_ANSWER_SUTE) {
            t.Sute(answer.sute.tile);
        } else {
            next = 52 + 16;  // a riichi, kan or win: deal again
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawPacketTurn);

}  // namespace
