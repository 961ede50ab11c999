#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "BaCtrl.h"
#include "CmnBuffer.h"
#include "CmnData.h"
#include "Haiset.h"
#include "MahjongProtocol.h"
#include "MahjongServer.h"
#include "Pai.h"
#include "PaiNotation.h"
#include "Rule.h"
#include "Yaku.h"

// Drives a CMahjongServer by hand the way the framework does: game start, hand start, first
// command, command steps with answers built by the protocol encoders, hand end and game end,
// and decodes what the server sends. Walls are preset so that every situation is exact.

namespace srvtest {

inline std::vector<int> Hai(const std::string& text) {
    std::vector<int> codes;
    std::string error;
    EXPECT_TRUE(MJ_ParseMpsz(text, &codes, &error)) << text << ": " << error;
    return codes;
}

inline int T(const std::string& text) {
    const int code = MJ_ParseMpszTile(text);
    EXPECT_NE(code, 0) << text;
    return code;
}

// A wall to deal: hands and draws by seat (draws assume no calls or kans before them), the
// replacement tiles in drawing order, and the dora and ura indicators in turning order. Every
// position left open gets the tiles nobody named, smallest kind first.
struct SWallPlan {
    int oya = 1;
    std::array<std::string, MJ_SEAT_COUNT> hands;
    std::array<std::string, MJ_SEAT_COUNT> draws;
    std::string live;  // the first live tiles in drawing order, when draws cannot say it (calls)
    std::string rinsyan;
    std::string dora;
    std::string ura;
};

inline std::array<int, CHaiset::kTileCount> BuildWall(const SWallPlan& plan) {
    std::array<int, CHaiset::kTileCount> w{};
    int used[MJ_KIND_COUNT] = {};
    auto put = [&](int pos, int code) {
        EXPECT_EQ(w[pos], 0) << "wall position " << pos << " named twice";
        w[pos] = code;
        EXPECT_LE(++used[code & 127], 4) << "more than four of kind " << (code & 127);
    };
    for (int seat = 1; seat <= MJ_SEAT_COUNT; ++seat) {
        const int k = (seat - plan.oya + MJ_SEAT_COUNT) % MJ_SEAT_COUNT;
        const std::vector<int> hand = Hai(plan.hands[seat - 1]);
        EXPECT_TRUE(hand.empty() || hand.size() == 13u) << plan.hands[seat - 1];
        for (size_t i = 0; i < hand.size() && i < 13; ++i)
            put(i < 12 ? static_cast<int>(i / 4 * 16 + k * 4 + i % 4) : 48 + k, hand[i]);
        const std::vector<int> draws = Hai(plan.draws[seat - 1]);
        for (size_t i = 0; i < draws.size(); ++i)
            put(52 + 4 * static_cast<int>(i) + k, draws[i]);
    }
    const std::vector<int> live = Hai(plan.live);
    for (size_t i = 0; i < live.size(); ++i)
        put(52 + static_cast<int>(i), live[i]);
    const int rinsyanPos[4] = {134, 135, 132, 133};
    const int doraPos[5] = {130, 128, 126, 124, 122};
    const int uraPos[5] = {131, 129, 127, 125, 123};
    const std::vector<int> rinsyan = Hai(plan.rinsyan), dora = Hai(plan.dora), ura = Hai(plan.ura);
    for (size_t i = 0; i < rinsyan.size() && i < 4; ++i)
        put(rinsyanPos[i], rinsyan[i]);
    for (size_t i = 0; i < dora.size() && i < 5; ++i)
        put(doraPos[i], dora[i]);
    for (size_t i = 0; i < ura.size() && i < 5; ++i)
        put(uraPos[i], ura[i]);
    int kind = 1;
    for (int pos = 0; pos < CHaiset::kTileCount; ++pos) {
        if (w[pos] != 0) continue;
        while (kind < MJ_KIND_COUNT && (!MJ_IsValidKind(kind) || used[kind] >= 4))
            ++kind;
        if (kind >= MJ_KIND_COUNT) break;
        w[pos] = kind;
        ++used[kind];
    }
    EXPECT_TRUE(CHaiset::IsValidWall(w.data()));
    return w;
}

// ---- answers -------------------------------------------------------------------------------

inline SMjAnswer Pass() {
    return SMjAnswer{};
}

inline SMjAnswer Discard(int tile, int tedasi = 0, int tenpai = 0) {
    SMjAnswer a{};
    a.kind = MJ_ANSWER_SUTE;
    a.sute = SSuteInf{tile, tedasi, tenpai};
    return a;
}

inline SMjAnswer Request(int seat, int cmd) {
    SMjAnswer a{};
    a.kind = MJ_ANSWER_CMD;
    a.cmd.cmd = cmd;
    a.cmd.cha = seat;
    return a;
}

inline SMjAnswer Naki(int seat, int type, int from, int tile, std::array<int, 3> hai) {
    SMjAnswer a = Request(seat, type == FUURO_CHIE ? CMD_CHIE : type == FUURO_PON ? CMD_PON : CMD_KAN);
    const int fromPos = type == FUURO_ANKAN || type == FUURO_KAKAN ? 0 : (from - seat + 4) % 4;
    a.cmd.fuuro = SFuuro{type, from, fromPos, tile, {hai[0], hai[1], hai[2]}};
    return a;
}

inline SMjAnswer Chi(int seat, int from, int tile, int lo, int hi) {
    return Naki(seat, FUURO_CHIE, from, tile, {tile, lo, hi});
}

inline SMjAnswer Pon(int seat, int from, int tile, int a, int b) {
    const int pos = (from - seat + 4) % 4;
    std::array<int, 3> hai = pos == 1   ? std::array<int, 3>{a, b, tile}
                             : pos == 2 ? std::array<int, 3>{a, tile, b}
                                        : std::array<int, 3>{tile, a, b};
    return Naki(seat, FUURO_PON, from, tile, hai);
}

inline SMjAnswer Riiti(int seat, int tile, int tedasi = 0, bool open = false) {
    SMjAnswer a = Request(seat, open ? CMD_OPENRIITI : CMD_RIITI);
    a.cmd.sute = SSuteInf{tile, tedasi, 1};
    return a;
}

inline SMjAnswer Win(const SAgariInf& agari) {
    SMjAnswer a = Request(agari.cha, CMD_AGARI);
    a.cmd.agari = agari;
    return a;
}

// ---- results (the server never scores; these stand for what a client computed) ----------------

// A ron: `point` from the discarder; `move` overrides the payments when given.
inline SAgariInf Ron(int winner, int from, int point) {
    SAgariInf a{};
    a.cha = winner;
    a.fu = 30;
    a.han = 1;
    a.yaku[0][0] = YAKU_TANYAO;
    a.yaku[0][1] = 1;
    a.furikomi = from;
    a.point = point;
    a.move[from - 1] = -point;
    a.move[winner - 1] = point;
    return a;
}

// A self-drawn win paying `each` from every other player.
inline SAgariInf Tsumo(int winner, int each) {
    SAgariInf a{};
    a.cha = winner;
    a.fu = 30;
    a.han = 1;
    a.yaku[0][0] = YAKU_TUMO;
    a.yaku[0][1] = 1;
    a.point = each;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        a.move[s - 1] = s == winner ? 3 * each : -each;
    return a;
}

inline SAgariInf WithMoves(SAgariInf a, std::array<int, 4> move) {
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        a.move[s] = move[s];
    return a;
}

// A chombo costing 12000: 4000 to each other player.
inline SAgariInf Chombo(int seat) {
    SAgariInf a{};
    a.cha = seat;
    a.yaku[0][0] = YAKU_CHONBO_YAKUNASI;
    a.point = -12000;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        a.move[s - 1] = s == seat ? -12000 : 4000;
    return a;
}

inline SAgariInf Kyuusyu(int seat) {
    SAgariInf a{};
    a.cha = seat;
    a.yaku[0][0] = YAKU_KYUUSYUKYUUHAI;
    return a;
}

// ---- the driver --------------------------------------------------------------------------------

using Answers = std::map<int, SMjAnswer>;  // by seat

class CServerTable {
public:
    CMahjongServer server;
    SRule rule{};
    CCmnData out;      // the last payload
    int outEntry = 0;  // the entry the last step named
    bool ended = false;

    explicit CServerTable(int ruleKind = 0) {
        SetPredefinedRule(&rule, ruleKind, 0);
        server.SetSeed(1);
    }

    const CBaCtrl& Ba() const { return *server.GetBaCtrl(); }
    const CPlayerCtrl& P(int seat) const { return *Ba().GetPlayer(seat); }
    const SKyokuInf& Kyoku() const { return Ba().GetKyokuInf(); }
    int Entry(int seat) const { return Kyoku().entry[seat - 1]; }
    int Point(int seat) const { return Kyoku().point[seat - 1]; }

    SMjGameStart StartGame() {
        server.OnGameStart(&out, &rule, static_cast<int>(sizeof(SRule)));
        SMjGameStart start{};
        EXPECT_TRUE(MJ_DecodeGameStart(out.Data(0), out.Size(), &start));
        return start;
    }

    // A hand from a preset wall (or a shuffled one), up to the dealer's first draw.
    SMjStageStart StartHand(const SWallPlan* plan = nullptr) {
        if (plan != nullptr) {
            const auto wall = BuildWall(*plan);
            EXPECT_TRUE(server.SetNextWall(wall.data()));
        }
        server.OnStageStart(&out);
        SMjStageStart start{};
        EXPECT_TRUE(MJ_DecodeStageStart(out.Data(0), out.Size(), &start));
        if (plan != nullptr) {
            EXPECT_EQ(start.kyoku.oya, plan->oya) << "the wall was built for another dealer";
        }
        CCmnBuffer none(MJ_SEAT_COUNT);
        EXPECT_FALSE(server.OnFirstCommand(&outEntry, &out, &none));
        ended = false;
        return start;
    }

    // One step with these answers (every other seat passes). True when the hand is over.
    bool Step(const Answers& answers = {}) {
        CCmnBuffer buffer(MJ_SEAT_COUNT);
        for (const auto& [seat, answer] : answers) {
            CCmnData data;
            EXPECT_TRUE(MJ_EncodeAnswer(answer, &data));
            buffer.Set(Entry(seat) - 1, &data);
        }
        ended = server.OnNetCommand(&outEntry, &out, &buffer);
        return ended;
    }

    // Raw answer bytes for one seat.
    bool StepRaw(int seat, const std::vector<uint8_t>& bytes) {
        CCmnBuffer buffer(MJ_SEAT_COUNT);
        buffer.Set(Entry(seat) - 1, bytes.data(), static_cast<int>(bytes.size()));
        ended = server.OnNetCommand(&outEntry, &out, &buffer);
        return ended;
    }

    int StepKind() const { return ended || out.Size() == 0 ? 0 : out.Data(0)[0]; }
    SMjTumo Drawn() const {
        SMjTumo t{};
        EXPECT_EQ(StepKind(), MJ_STEP_TUMO);
        EXPECT_TRUE(MJ_DecodeTumo(out.Data(0), out.Size(), &t));
        return t;
    }
    SSuteInf Discarded() const {
        SSuteInf s{};
        EXPECT_EQ(StepKind(), MJ_STEP_SUTE);
        EXPECT_TRUE(MJ_DecodeSute(out.Data(0), out.Size(), &s));
        return s;
    }
    SMjCmdStep Commands() const {
        SMjCmdStep c{};
        EXPECT_EQ(StepKind(), MJ_STEP_CMD);
        EXPECT_TRUE(MJ_DecodeCmdStep(out.Data(0), out.Size(), &c));
        return c;
    }

    // Everybody passes until the hand is over (at most a whole wall of steps).
    void PassToEnd() {
        for (int i = 0; i < 400 && !ended; ++i)
            Step();
        EXPECT_TRUE(ended);
    }
    // Everybody passes until `seat` has discarded.
    void PassUntilDiscardBy(int seat) {
        for (int i = 0; i < 400 && !ended; ++i) {
            Step();
            if (StepKind() == MJ_STEP_SUTE && Kyoku().tumoBan == seat) return;
        }
        ADD_FAILURE() << "seat " << seat << " never discarded";
    }

    // Hand end: the payload decoded; *over receives the game-over answer.
    SMjStageEnd EndHand(bool* over = nullptr) {
        const bool isOver = server.OnStageEnd(&out);
        if (over != nullptr) *over = isOver;
        SMjStageEnd end{};
        EXPECT_TRUE(MJ_DecodeStageEnd(out.Data(0), out.Size(), &end));
        return end;
    }

    SMjGameEnd EndGame() {
        server.OnGameEnd(true, &out);
        SMjGameEnd end{};
        EXPECT_TRUE(MJ_DecodeGameEnd(out.Data(0), out.Size(), &end));
        return end;
    }

    // A whole short hand: the dealer draws and discards, `winner` wins on it with `agari`.
    SMjStageEnd RonOnDealersDiscard(const SAgariInf& agari, bool* over = nullptr,
                                    const SWallPlan* plan = nullptr) {
        StartHand(plan);
        Step();  // the dealer discards his draw
        Step({{agari.cha, Win(agari)}});
        EXPECT_TRUE(Step());
        return EndHand(over);
    }
};

}  // namespace srvtest
