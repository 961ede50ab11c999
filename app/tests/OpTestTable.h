#pragma once

// The operation control driven by a real mahjong client: server records are encoded and fed to
// the client through a client control whose answers are captured, and the client's
// notifications are handed to the control as the game page would.

#include <gtest/gtest.h>

#include <string>

#include "../../engine/client/tests/MahjongClientFixture.h"
#include "OperationCtrl.h"

namespace optest {

using mjtest::T;

class COpTable {
public:
    explicit COpTable(int timeKind) {
        op.Prepare(&t.client, timeKind);
        op.SetBeep([this] { beeped = true; });
    }

    // Hands the client's notifications to the control as the game page does; answers whether
    // the clock must run after the last one.
    bool Pump() {
        bool ticking = false;
        for (const auto& post : t.target.Take()) {
            int state = COperationCtrl::STATE_PLAY;
            if (post.code == CMahjongClient::NOTIFY_GAME_START) state = COperationCtrl::STATE_GAME_START;
            if (post.code == CMahjongClient::NOTIFY_KYOKU_START) state = COperationCtrl::STATE_HAND_START;
            if (post.code == CMahjongClient::NOTIFY_KYOKU_END) state = COperationCtrl::STATE_HAND_END;
            if (post.code == CMahjongClient::NOTIFY_ENTRY) continue;
            ticking = op.OnState(state, post.code, post.seq);
        }
        return ticking;
    }

    void Start(const std::string& hand) {
        t.Start({hand, "", "", ""});
        Pump();
        t.ClearSent();
    }

    // Another seat draws a tile and discards the given one.
    bool OtherDiscards(int seat, const std::string& tile) {
        t.Tumo(seat, T("8s"));
        Pump();
        t.Sute(T(tile), 1);
        t.ClearSent();  // the framework's own answers to records that ask nothing
        return Pump();
    }

    bool Tumo(const std::string& tile) {
        t.Tumo(1, T(tile));
        t.ClearSent();
        return Pump();
    }

    // The one answer sent since the last check.
    SMjAnswer Answer() {
        SMjAnswer answer{};
        answer.kind = -1;
        EXPECT_EQ(t.ctrl.sent.size(), 1u);
        if (t.ctrl.sent.size() != 1) return answer;
        EXPECT_EQ(t.ctrl.sent[0].head.type, TGM_PKT_CLIENT_COMMAND);
        EXPECT_EQ(t.ctrl.sent[0].head.seq, t.seq);
        const auto& p = t.ctrl.sent[0].payload;
        EXPECT_TRUE(MJ_DecodeAnswer(p.data(), static_cast<int>(p.size()), &answer));
        t.ClearSent();
        return answer;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            op.Tick();
    }

    mjtest::CClientTable t;
    COperationCtrl op;
    bool beeped = false;
};

// A hand that pons 1m and can do nothing else with it.
constexpr const char* kPonHand = "11m258p369s13457z";
// Waits on 1z and 2z.
constexpr const char* kTenpai = "123m456p789s1122z";

}  // namespace optest
