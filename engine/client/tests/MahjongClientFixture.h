// A mahjong client at a table that exists only in the test: the server's records are encoded
// with the protocol's own encoders and handed to a real client control as framework packets, so
// the client sees real sequence numbers, and everything the client sends is captured instead of
// leaving through a channel.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "CmnData.h"
#include "MahjongClient.h"
#include "MahjongNotifyTarget.h"
#include "MahjongProtocol.h"
#include "PaiNotation.h"
#include "Rule.h"
#include "TgmPacket.h"
#include "ZELTGM_ClientCtrl.h"

namespace mjtest {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return Bytes(data.Data(0), data.Data(0) + data.Size());
}

// One tile or a run of tiles in mpsz notation ("5m", "0p" for a red five, "7z").
inline int T(const std::string& text) {
    const int code = MJ_ParseMpszTile(text);
    EXPECT_NE(code, 0) << text;
    return code;
}

inline std::vector<int> Tiles(const std::string& text) {
    std::vector<int> codes;
    std::string error;
    EXPECT_TRUE(MJ_ParseMpsz(text, &codes, &error)) << text << ": " << error;
    return codes;
}

// Notifications as the window would receive them.
class CRecordingTarget : public CMahjongNotifyTarget {
public:
    struct SPost {
        int message;
        int code;
        uint32_t seq;
    };
    void Post(int message, int code, uint32_t seq) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posts.push_back({message, code, seq});
    }
    std::vector<SPost> Take() {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<SPost> out;
        out.swap(m_posts);
        return out;
    }
    std::vector<int> TakeCodes() {
        std::vector<int> codes;
        for (const SPost& p : Take())
            codes.push_back(p.code);
        return codes;
    }

private:
    std::mutex m_lock;
    std::vector<SPost> m_posts;
};

// A client control without a channel: every packet the client sends stays here.
class CCaptureCtrl : public CZELTGM_ClientCtrl {
public:
    explicit CCaptureCtrl(CZELTGM_BaseClient* client) : CZELTGM_ClientCtrl(client, nullptr, 0) {}
    ~CCaptureCtrl() override = default;

    struct SSent {
        STgmPacketHeader head;
        Bytes payload;
    };
    std::vector<SSent> sent;

protected:
    bool SendPacket(const void* data, int len) override {
        STgmPacketView view;
        EXPECT_TRUE(CTgmPacket::Parse(data, len, &view));
        sent.push_back({view.head, Bytes(view.payload.begin(), view.payload.end())});
        return true;
    }
};

inline constexpr int kMessage = 1124;
// A hand that waits on nothing and holds nothing the tests call on.
inline constexpr const char* kNoten = "147m258p369s1357z";

// The table around one client. Seats 1-4 are taken by entries 1-4 unless the game start says
// otherwise.
class CClientTable {
public:
    explicit CClientTable(int entry = 1) : client(entry, &target, kMessage), ctrl(&client) {
        SetPredefinedRule(&rule, 0, 0);
        dora = SDoraInf{70,
                        1,
                        {T("1z"), T("2z"), T("3z"), T("4z"), T("5z")},
                        {T("9m"), T("9p"), T("9s"), T("6z"), T("7z")}};
    }

    // Hands a server packet to the control; answers what the control answered (the client has
    // a decision to make).
    bool Feed(uint8_t type, const CCmnData& payload, uint8_t entry = 0) {
        ++seq;
        CCmnData packet;
        EXPECT_TRUE(CTgmPacket::Build(&packet, CTgmPacket::MakeHeader(type, entry, TGM_TARGET_ALL, 0, seq),
                                      payload.Size() > 0 ? payload.Data(0) : nullptr, payload.Size()));
        return ctrl.RecvData(packet.Data(0), packet.Size());
    }

    void GameStart(std::array<int, 4> entries = {1, 2, 3, 4}) {
        SMjGameStart start{};
        start.rule = rule;
        for (int s = 0; s < 4; ++s) {
            start.kyoku.entry[s] = entries[s];
            start.kyoku.point[s] = rule.startPoint;
        }
        start.kyoku.kitya = 1;
        start.kyoku.oya = 1;
        start.kyoku.bakaze = 1;
        start.kyoku.kyoku = 1;
        kyoku = start.kyoku;
        CCmnData payload;
        ASSERT_TRUE(MJ_EncodeGameStart(start, &payload));
        EXPECT_FALSE(Feed(TGM_PKT_GAME_START, payload));
    }

    // Hands of seats 1-4 in mpsz notation; empty strings get the noten hand.
    void StageStart(std::array<std::string, 4> hands, int oya = 1) {
        SMjStageStart start{};
        kyoku.oya = oya;
        kyoku.tumoBan = 0;
        start.kyoku = kyoku;
        start.dora = dora;
        for (int s = 0; s < 4; ++s) {
            const std::vector<int> tiles = Tiles(hands[s].empty() ? kNoten : hands[s]);
            ASSERT_EQ(tiles.size(), 13u) << hands[s];
            for (int i = 0; i < 13; ++i)
                start.hands[s][i] = tiles[i];
        }
        CCmnData payload;
        ASSERT_TRUE(MJ_EncodeStageStart(start, &payload));
        EXPECT_FALSE(Feed(TGM_PKT_STAGE_START, payload));
    }

    void Start(std::array<std::string, 4> hands, int oya = 1) {
        GameStart();
        StageStart(hands, oya);
    }

    // A draw by seat with the wall as `dora` says.
    bool Tumo(int seat, int tile) {
        SMjTumo tumo{};
        tumo.seat = seat;
        tumo.tile = tile;
        tumo.dora = dora;
        for (int s = 0; s < 4; ++s)
            tumo.point[s] = kyoku.point[s];
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeTumo(tumo, &payload));
        return Feed(TGM_PKT_COMMAND, payload);
    }

    bool Sute(int tile, int tedasi = 0) {
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeSute(SSuteInf{tile, tedasi, 0}, &payload));
        return Feed(TGM_PKT_COMMAND, payload);
    }

    // The commands step: the chosen seat's record first, the others after it.
    bool Cmd(int seat, const std::vector<SCmdInf>& records) {
        SMjCmdStep step{};
        step.seat = seat;
        step.count = static_cast<int>(records.size());
        if (!records.empty()) step.chosen = records[0];
        for (size_t i = 1; i < records.size() && i < 4; ++i)
            step.others[i - 1] = records[i];
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeCmdStep(step, &payload));
        return Feed(TGM_PKT_COMMAND, payload);
    }

    bool StageEnd(const std::vector<SAgariInf>& results,
                  std::array<int, 4> points = {25000, 25000, 25000, 25000}) {
        SMjStageEnd end{};
        for (int s = 0; s < 4; ++s)
            end.point[s] = points[s];
        end.count = static_cast<int>(results.size());
        for (size_t i = 0; i < results.size() && i < 4; ++i)
            end.result[i] = results[i];
        CCmnData payload;
        EXPECT_TRUE(MJ_EncodeStageEnd(end, &payload));
        return Feed(TGM_PKT_STAGE_END, payload);
    }

    // Kinds of the commands now offered, in offer order.
    std::vector<int> Offered() const {
        std::vector<int> kinds;
        for (int i = 0; i < client.GetSelCommandCount(); ++i)
            kinds.push_back(client.GetSelCommand(i).kind);
        return kinds;
    }

    // The answers sent from now on.
    void ClearSent() { ctrl.sent.clear(); }

    CRecordingTarget target;
    CMahjongClient client;
    CCaptureCtrl ctrl;
    SRule rule{};
    SKyokuInf kyoku{};
    SDoraInf dora{};
    uint32_t seq = 0;
};

inline SCmdInf NakiCmd(int cha, int cmdKind, const SFuuro& fuuro) {
    SCmdInf cmd{};
    cmd.cmd = cmdKind;
    cmd.cha = cha;
    cmd.fuuro = fuuro;
    return cmd;
}

inline SCmdInf AgariCmd(const SAgariInf& agari) {
    SCmdInf cmd{};
    cmd.cmd = CMD_AGARI;
    cmd.cha = agari.cha;
    cmd.agari = agari;
    return cmd;
}

inline SCmdInf RiitiCmd(int cha, int tile, bool open = false) {
    SCmdInf cmd{};
    cmd.cmd = open ? CMD_OPENRIITI : CMD_RIITI;
    cmd.cha = cha;
    cmd.sute = SSuteInf{tile, 0, 1};
    return cmd;
}

}  // namespace mjtest
