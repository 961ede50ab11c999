// The autoplay carries out the computer player's answer through the operation control, and what
// reaches the server is that answer; advice it cannot carry out falls back to plain play.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AutoPlayer.h"
#include "OpTestTable.h"

namespace {

using mjtest::T;
using optest::COpTable;
using optest::kPonHand;
using optest::kTenpai;

SMjAnswer Sute(const char* tile, int tedasi) {
    SMjAnswer a{};
    a.kind = MJ_ANSWER_SUTE;
    a.sute = SSuteInf{T(tile), tedasi, 0};
    return a;
}

SMjAnswer Command(int cmd) {
    SMjAnswer a{};
    a.kind = MJ_ANSWER_CMD;
    a.cmd.cmd = cmd;
    a.cmd.cha = 1;
    return a;
}

std::vector<int> MeldKinds(const SMjAnswer& a) {
    std::vector<int> kinds;
    for (int tile : a.cmd.fuuro.hai)
        kinds.push_back(MJ_PAI_KIND(tile));
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

}  // namespace

TEST(AutoPlayer, OwnTurnFollowsTheAdvisedDiscardOrRiichi) {
    {
        COpTable o(0);
        o.Start(kTenpai);
        ASSERT_TRUE(o.Tumo("9m"));
        const SMjAnswer advice = Sute("5p", 1);
        CAutoPlayer::Step(o.op, &advice);
        const SMjAnswer a = o.Answer();
        ASSERT_EQ(a.kind, MJ_ANSWER_SUTE);
        EXPECT_EQ(a.sute.tile, T("5p"));
        EXPECT_EQ(a.sute.tedasi, 1);
    }
    {
        // Riichi goes through the button and the tile, as a person chooses it.
        COpTable o(0);
        o.Start(kTenpai);
        ASSERT_TRUE(o.Tumo("3z"));
        SMjAnswer advice = Command(CMD_RIITI);
        advice.cmd.sute = SSuteInf{T("3z"), 0, 1};
        CAutoPlayer::Step(o.op, &advice);
        const SMjAnswer a = o.Answer();
        ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
        EXPECT_EQ(a.cmd.cmd, CMD_RIITI);
        EXPECT_EQ(a.cmd.sute.tile, T("3z"));
        EXPECT_EQ(o.op.GetChosenCommand(), COperationCtrl::CMD_RIITI);
    }
}

TEST(AutoPlayer, CallDecisionsFollowTheAdvice) {
    {
        // Three chi pairs are possible; the advised one is chosen on the hand.
        COpTable o(0);
        o.Start("2356m456p789s112z");
        ASSERT_TRUE(o.OtherDiscards(4, "4m"));
        o.t.ClearSent();
        SMjAnswer advice = Command(CMD_CHIE);
        advice.cmd.fuuro = SFuuro{FUURO_CHIE, 4, 3, T("4m"), {T("4m"), T("5m"), T("6m")}};
        CAutoPlayer::Step(o.op, &advice);
        const SMjAnswer a = o.Answer();
        ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
        EXPECT_EQ(a.cmd.cmd, CMD_CHIE);
        EXPECT_EQ(MeldKinds(a),
                  (std::vector<int>{MJ_PAI_KIND(T("4m")), MJ_PAI_KIND(T("5m")), MJ_PAI_KIND(T("6m"))}));
    }
    {
        // Advised to let a possible chi go: the hand passes.
        COpTable o(0);
        o.Start("2356m456p789s112z");
        ASSERT_TRUE(o.OtherDiscards(4, "4m"));
        o.t.ClearSent();
        SMjAnswer advice{};
        advice.kind = MJ_ANSWER_PASS;
        CAutoPlayer::Step(o.op, &advice);
        EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    }
}

TEST(AutoPlayer, AdviceThatCannotBeCarriedOutFallsBackToPlainPlay) {
    struct SCase {
        const char* name;
        SMjAnswer advice;
        bool withAdvice;
    };
    SCase cases[] = {
        {"a tile not in the hand", Sute("6z", 1), true},
        {"a chi nobody offered", Command(CMD_CHIE), true},
        {"no advice at all", SMjAnswer{}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        COpTable o(0);
        o.Start(kPonHand);
        ASSERT_TRUE(o.Tumo("9m"));
        CAutoPlayer::Step(o.op, c.withAdvice ? &c.advice : nullptr);
        const SMjAnswer a = o.Answer();
        ASSERT_EQ(a.kind, MJ_ANSWER_SUTE);
        EXPECT_EQ(a.sute.tile, T("9m")) << "the drawn tile goes";
        EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_SENT);
    }
}
