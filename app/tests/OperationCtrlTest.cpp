// The operation control driven by a real mahjong client: server records are encoded and fed to
// the client through a client control whose answers are captured, and the client's
// notifications are handed to the control as the game page would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>

#include "BmpButton.h"
#include "NotifyEvent.h"
#include "OpTestTable.h"
#include "OperationCtrl.h"
#include "OperationWnd_Game.h"

namespace {

using mjtest::T;
using optest::COpTable;
using optest::kPonHand;
using optest::kTenpai;

}  // namespace

TEST(OperationCtrl, TimeKindsGiveTheirSeconds) {
    struct SCase {
        int kind;
        COperationCtrl::STimes times;
    };
    const SCase cases[] = {
        {0, {15, 10, 10, 20, 3}}, {1, {10, 5, 10, 15, 3}}, {2, {5, 3, 10, 15, 3}}, {7, {15, 10, 10, 20, 3}}};
    for (const SCase& c : cases) {
        const COperationCtrl::STimes t = COperationCtrl::TimesOf(c.kind);
        EXPECT_EQ(t.turn, c.times.turn) << c.kind;
        EXPECT_EQ(t.call, c.times.call) << c.kind;
        EXPECT_EQ(t.choose, c.times.choose) << c.kind;
        EXPECT_EQ(t.waitSute, c.times.waitSute) << c.kind;
        EXPECT_EQ(t.waits, c.times.waits) << c.kind;
    }
}

TEST(OperationCtrl, DiscardTimeoutThrowsTheDrawnTileThenActsAfterOneSecond) {
    COpTable o(2);
    o.Start("");
    ASSERT_TRUE(o.Tumo("9p"));
    EXPECT_EQ(o.op.GetCountdown(), 5);
    o.Ticks(4);
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    EXPECT_EQ(o.op.Tick(), 0);
    SMjAnswer a = o.Answer();
    EXPECT_EQ(a.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(a.sute.tile, T("9p"));
    EXPECT_EQ(o.op.GetTimeouts(), 1);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_SENT);

    // The user is away: the next draw goes out after one second.
    o.t.Sute(T("9p"));
    EXPECT_FALSE(o.Pump());
    o.t.ClearSent();
    ASSERT_TRUE(o.Tumo("8p"));
    EXPECT_EQ(o.op.GetCountdown(), 1);
    o.op.Tick();
    EXPECT_EQ(o.Answer().sute.tile, T("8p"));

    // The cursor leaving the hand is no touch, nor is a mark the view refreshes for a resting
    // cursor; touching the hand brings the full time back.
    o.t.Sute(T("8p"));
    o.Pump();
    o.op.OnHandHover(-1);
    EXPECT_EQ(o.op.GetTimeouts(), 2);
    o.op.Mark(3);
    EXPECT_EQ(o.op.GetTimeouts(), 2);
    o.op.OnHandHover(3);
    EXPECT_EQ(o.op.GetTimeouts(), 0);
    ASSERT_TRUE(o.Tumo("7p"));
    EXPECT_EQ(o.op.GetCountdown(), 5);
}

TEST(OperationCtrl, HandClickDiscardsExceptForbiddenTiles) {
    COpTable o(0);
    o.Start("234m456p789s1122z");
    // Chi of 1m with 2m3m: 1m and 4m may not be discarded next.
    ASSERT_TRUE(o.OtherDiscards(4, "1m"));
    o.t.ClearSent();
    o.op.Command(COperationCtrl::CMD_CHIE);
    const SMjAnswer chi = o.Answer();
    ASSERT_EQ(chi.kind, MJ_ANSWER_CMD);
    o.t.Cmd(1, {mjtest::NakiCmd(1, CMD_CHIE, chi.cmd.fuuro)});
    ASSERT_TRUE(o.Pump());
    const int forbidden = o.t.client.HaiToTehaiNo(T("4m"));
    ASSERT_GE(forbidden, 0);
    EXPECT_TRUE(o.op.IsForbidden(forbidden));
    EXPECT_FALSE(o.op.IsSlotUsable(forbidden));
    EXPECT_TRUE(o.op.IsSlotUsable(o.t.client.HaiToTehaiNo(T("2z"))));
    o.op.OnHandHover(forbidden);
    EXPECT_TRUE(o.op.IsForbiddenMark());
    EXPECT_EQ(o.op.MarkerPicture(), 227);
    EXPECT_EQ(o.op.GetMarkedCount(), 0);
    o.op.OnHandClick(forbidden);
    EXPECT_TRUE(o.t.ctrl.sent.empty());

    const int slot = o.t.client.HaiToTehaiNo(T("2z"));
    ASSERT_GE(slot, 0);
    o.op.OnHandHover(slot);
    EXPECT_TRUE(o.op.IsMarked(slot));
    EXPECT_FALSE(o.op.IsForbiddenMark());
    o.op.OnHandClick(slot);
    EXPECT_EQ(o.Answer().sute.tile, T("2z"));
}

TEST(OperationCtrl, RiitiDrawIsAnsweredAtOnce) {
    COpTable o(0);
    o.Start(kTenpai);
    ASSERT_TRUE(o.Tumo("9m"));
    EXPECT_EQ(o.op.Offered(COperationCtrl::CMD_RIITI), COperationCtrl::BTN_OFFERED);
    o.op.Command(COperationCtrl::CMD_RIITI);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_CHOOSING);
    EXPECT_EQ(o.op.GetCountdown(), 15);  // riichi keeps the turn's countdown
    // Only the drawn 9m keeps the hand waiting: every other tile is refused, not discarded
    // without the riichi.
    for (int slot = 1; slot <= 13; ++slot)
        EXPECT_FALSE(o.op.IsSlotUsable(slot)) << slot;
    EXPECT_TRUE(o.op.IsSlotUsable(0));
    const int east = o.t.client.HaiToTehaiNo(T("1z"));
    o.op.OnHandHover(east);
    EXPECT_TRUE(o.op.IsForbiddenMark());
    EXPECT_EQ(o.op.GetMarkedCount(), 0);
    o.beeped = false;
    o.op.OnHandClick(east);
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    EXPECT_TRUE(o.beeped);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_CHOOSING);
    o.op.OnHandHover(0);
    EXPECT_TRUE(o.op.IsMarked(0));
    o.op.OnHandClick(0);
    SMjAnswer riiti = o.Answer();
    ASSERT_EQ(riiti.kind, MJ_ANSWER_CMD);
    EXPECT_EQ(riiti.cmd.cmd, CMD_RIITI);
    o.t.Cmd(1, {mjtest::RiitiCmd(1, T("9m"))});
    o.Pump();
    o.OtherDiscards(2, "5s");
    o.t.ClearSent();

    EXPECT_FALSE(o.Tumo("5s"));
    EXPECT_EQ(o.op.GetCountdown(), 0);
    EXPECT_FALSE(o.op.IsTicking());
    SMjAnswer a = o.Answer();
    EXPECT_EQ(a.kind, MJ_ANSWER_SUTE);
    EXPECT_EQ(a.sute.tile, T("5s"));
}

TEST(OperationCtrl, CallDecisionPassesWhenTimeRunsOut) {
    COpTable o(2);
    o.Start(kPonHand);
    ASSERT_TRUE(o.OtherDiscards(2, "1m"));
    o.t.ClearSent();
    EXPECT_EQ(o.op.GetCountdown(), 3);
    EXPECT_EQ(o.op.Offered(COperationCtrl::CMD_PON), COperationCtrl::BTN_OFFERED);
    EXPECT_EQ(o.op.ButtonPicture(1), 181);
    o.Ticks(2);
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    o.op.Tick();
    EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    EXPECT_EQ(o.op.GetTimeouts(), 0);  // only discards count as timeouts
}

TEST(OperationCtrl, AutoPassAnswersCallsButNotWins) {
    COpTable o(0);
    o.Start(kTenpai);
    o.op.SetAutoPass(true);
    EXPECT_FALSE(o.OtherDiscards(2, "2m"));  // nothing offered
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    // 1z offers pon and the win: the user decides.
    o.OtherDiscards(3, "1z");
    EXPECT_EQ(o.op.Offered(COperationCtrl::CMD_AGARI), COperationCtrl::BTN_OFFERED);
    EXPECT_TRUE(o.op.IsTicking());
    EXPECT_TRUE(o.t.ctrl.sent.empty());

    COpTable p(0);
    p.Start(kPonHand);
    p.op.SetAutoPass(true);
    EXPECT_FALSE(p.OtherDiscards(2, "1m"));
    EXPECT_EQ(p.Answer().kind, MJ_ANSWER_PASS);
}

// Ticking auto-pass while a call is on offer passes it, as if the box had been ticked before
// the call came; a win, and the own turn, stay the user's.
TEST(OperationCtrl, AutoPassTickedDuringACallPassesIt) {
    COpTable o(0);
    o.Start(kPonHand);
    ASSERT_TRUE(o.OtherDiscards(2, "1m"));
    o.t.ClearSent();
    o.op.SetAutoPass(true);
    EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_SENT);
    EXPECT_EQ(o.op.GetCountdown(), 0);

    COpTable w(0);
    w.Start(kTenpai);
    ASSERT_TRUE(w.OtherDiscards(3, "1z"));  // pon and the win
    w.t.ClearSent();
    w.op.SetAutoPass(true);
    EXPECT_TRUE(w.t.ctrl.sent.empty());
    EXPECT_EQ(w.op.GetSelState(), COperationCtrl::SEL_OFFERED);

    COpTable d(0);
    d.Start(kPonHand);
    ASSERT_TRUE(d.Tumo("9p"));
    d.op.SetAutoPass(true);
    EXPECT_TRUE(d.t.ctrl.sent.empty());
    EXPECT_EQ(d.op.GetSelState(), COperationCtrl::SEL_OFFERED);
}

// The visible pass answers a call decision, also while its tiles are being chosen; on the own
// turn there is nothing to pass.
TEST(OperationCtrl, PassAnswersCallDecisionsOnly) {
    COpTable o(0);
    o.Start("2356m456p789s112z");
    EXPECT_FALSE(o.op.CanPass());
    ASSERT_TRUE(o.OtherDiscards(4, "4m"));
    o.t.ClearSent();
    EXPECT_TRUE(o.op.CanPass());
    o.op.Command(COperationCtrl::CMD_CHIE);
    ASSERT_EQ(o.op.GetSelState(), COperationCtrl::SEL_CHOOSING);
    EXPECT_TRUE(o.op.CanPass());
    o.op.Pass();
    EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    EXPECT_FALSE(o.op.CanPass());

    ASSERT_TRUE(o.Tumo("9p"));
    EXPECT_FALSE(o.op.CanPass());
    o.op.Pass();
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_OFFERED);
}

// A click stamped with the decision on screen when its button went down does nothing once a
// record has replaced that decision, and beeps when either decision asked something of the
// user; the panel's message carries the stamp to the control.
TEST(OperationCtrl, ClickOnAReplacedDecisionIsRefused) {
    COpTable o(0);
    o.Start(kPonHand);
    ASSERT_TRUE(o.OtherDiscards(4, "1m"));
    const COperationCtrl::SStamp call = o.op.Stamp();
    EXPECT_TRUE(call.deciding);
    EXPECT_TRUE(o.op.IsClickCurrent(call));
    o.Ticks(o.op.GetCountdown());
    EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    EXPECT_TRUE(o.op.IsClickCurrent(call)) << "the tick's own pass replaces no record";
    ASSERT_TRUE(o.Tumo("9p"));
    o.beeped = false;
    EXPECT_FALSE(o.op.IsClickCurrent(call));
    EXPECT_TRUE(o.beeped);
    o.op.OnHandClick(0);
    o.Answer();
    o.t.Sute(T("9p"));
    o.Pump();

    // Between records that ask nothing of the user a stale click stays silent.
    const COperationCtrl::SStamp idle = o.op.Stamp();
    EXPECT_FALSE(idle.deciding);
    o.t.Tumo(2, T("8s"));
    o.Pump();
    o.beeped = false;
    EXPECT_FALSE(o.op.IsClickCurrent(idle));
    EXPECT_FALSE(o.beeped);

    // Pon on the next 1m, with the stamp of the decision before: nothing; with its own: sent.
    const uint32_t before = o.op.GetDecision();
    o.t.Sute(T("1m"), 1);
    o.t.ClearSent();
    ASSERT_TRUE(o.Pump());
    o.op.OnPanelParam(COperationCtrl::PanelParam(COperationCtrl::ACT_PON, before));
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    EXPECT_TRUE(o.beeped);
    o.op.OnPanelParam(COperationCtrl::PanelParam(COperationCtrl::ACT_PON, o.op.GetDecision()));
    EXPECT_EQ(o.Answer().cmd.cmd, CMD_PON);
}

TEST(OperationCtrl, SingleCandidateCallIsSentWithoutChoosing) {
    COpTable o(0);
    o.Start("23m456p789s11223z");
    ASSERT_TRUE(o.OtherDiscards(4, "1m"));
    o.t.ClearSent();
    o.op.OnCommandButton(2);  // chi
    const SMjAnswer a = o.Answer();
    ASSERT_EQ(a.kind, MJ_ANSWER_CMD);
    EXPECT_EQ(a.cmd.cmd, CMD_CHIE);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_SENT);
    EXPECT_EQ(o.op.ButtonState(2), COperationCtrl::BTN_CHOSEN);
    EXPECT_EQ(o.op.GetCountdown(), 0);
}

TEST(OperationCtrl, ChoosingAmongSeveralChiPairs) {
    COpTable o(0);
    o.Start("2356m456p789s112z");
    ASSERT_TRUE(o.OtherDiscards(4, "4m"));
    o.t.ClearSent();
    o.op.OnPanelAction(COperationCtrl::ACT_CHIE);
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_CHOOSING);
    EXPECT_EQ(o.op.GetCandidates().size(), 3u);
    EXPECT_EQ(o.op.GetCountdown(), 10);
    EXPECT_EQ(o.op.MarkerPicture(), 224);
    EXPECT_EQ(o.op.ButtonState(2), COperationCtrl::BTN_CHOOSING);
    EXPECT_FALSE(o.op.IsActionEnabled(COperationCtrl::ACT_CHIE));

    // The same button leaves the choice; again enters it.
    o.op.Command(COperationCtrl::CMD_CHIE);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_OFFERED);
    o.op.Command(COperationCtrl::CMD_CHIE);

    // Only tiles of a candidate pair can be taken: 2m, 3m, 5m and 6m.
    for (int slot = 1; slot <= 13; ++slot) {
        const int kind = MJ_PAI_KIND(o.t.client.TehaiNoToHai(slot));
        const bool inPair = kind >= MJ_PAI_KIND(T("2m")) && kind <= MJ_PAI_KIND(T("6m"));
        EXPECT_EQ(o.op.IsSlotUsable(slot), inPair) << slot;
    }

    const int six = o.t.client.HaiToTehaiNo(T("6m"));
    const int five = o.t.client.HaiToTehaiNo(T("5m"));
    o.op.OnHandHover(six);
    EXPECT_EQ(o.op.GetMarkedCount(), 2);
    EXPECT_TRUE(o.op.IsMarked(six));
    EXPECT_TRUE(o.op.IsMarked(five));
    o.op.OnHandHover(o.t.client.HaiToTehaiNo(T("1z")));
    EXPECT_EQ(o.op.GetMarkedCount(), 0);
    o.op.OnHandClick(six);
    const SMjAnswer a = o.Answer();
    ASSERT_EQ(a.cmd.cmd, CMD_CHIE);
    std::vector<int> kinds;
    for (int i = 0; i < 3; ++i)
        kinds.push_back(MJ_PAI_KIND(a.cmd.fuuro.hai[i]));
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{MJ_PAI_KIND(T("4m")), MJ_PAI_KIND(T("5m")), MJ_PAI_KIND(T("6m"))}));
}

TEST(OperationCtrl, ChoosingTimeoutAsksForAWait) {
    COpTable o(0);
    o.Start("2356m456p789s112z");
    ASSERT_TRUE(o.OtherDiscards(4, "4m"));
    o.t.ClearSent();
    o.op.Command(COperationCtrl::CMD_CHIE);
    o.Ticks(10);
    ASSERT_EQ(o.t.ctrl.sent.size(), 1u);
    EXPECT_EQ(o.t.ctrl.sent[0].head.type, TGM_PKT_WAIT_REQUEST);
    EXPECT_EQ(o.t.ctrl.sent[0].payload[0], 10);  // nothing left plus the choosing time
    EXPECT_EQ(o.op.GetPhase(), COperationCtrl::PHASE_WAIT_REQUESTED);
}

TEST(OperationCtrl, WaitRequestsPerHand) {
    COpTable o(0);
    o.Start("");
    EXPECT_FALSE(o.op.RequestWait());  // nothing offered
    const char* draws[] = {"9p", "8p", "7p", "6p"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(o.Tumo(draws[i]));
        o.t.ClearSent();
        if (i == 3) {
            EXPECT_EQ(o.op.GetWaitsLeft(), 0);
            EXPECT_FALSE(o.op.IsActionEnabled(COperationCtrl::ACT_WAIT));
            EXPECT_FALSE(o.op.RequestWait());
            EXPECT_TRUE(o.t.ctrl.sent.empty());
            break;
        }
        EXPECT_TRUE(o.op.IsActionEnabled(COperationCtrl::ACT_WAIT));
        o.op.OnPanelAction(COperationCtrl::ACT_WAIT);
        ASSERT_EQ(o.t.ctrl.sent.size(), 1u);
        EXPECT_EQ(o.t.ctrl.sent[0].head.type, TGM_PKT_WAIT_REQUEST);
        EXPECT_EQ(o.t.ctrl.sent[0].payload[0], 15 + 20);
        EXPECT_EQ(o.op.GetPhase(), COperationCtrl::PHASE_WAIT_REQUESTED);
        EXPECT_FALSE(o.op.RequestWait());  // one per decision
        if (i == 0) {
            // The server grants it: the countdown takes the granted seconds.
            CCmnData wait;
            ASSERT_TRUE(CTgmPacket::BuildWait(
                &wait, CTgmPacket::MakeHeader(TGM_PKT_WAIT_NOTICE, 1, TGM_TARGET_ALL, 0, o.t.seq), 35));
            o.t.ctrl.RecvData(wait.Data(0), wait.Size());
            EXPECT_TRUE(o.Pump());
            EXPECT_EQ(o.op.GetPhase(), COperationCtrl::PHASE_WAIT_GRANTED);
            EXPECT_EQ(o.op.GetCountdown(), 35);
        }
        o.t.ClearSent();
        o.op.OnHandClick(0);
        o.t.Sute(T(draws[i]));
        o.Pump();
    }
    // A new hand gives new waits.
    o.t.StageStart({"", "", "", ""});
    o.Pump();
    EXPECT_EQ(o.op.GetWaitsLeft(), 3);
}

TEST(OperationCtrl, HandEndIsAcknowledged) {
    SAgariInf draw{};
    COpTable o(0);
    o.Start("");
    EXPECT_TRUE(o.t.StageEnd({draw}));
    EXPECT_TRUE(o.Pump());
    EXPECT_EQ(o.op.GetPhase(), COperationCtrl::PHASE_ACK);
    EXPECT_EQ(o.op.GetCountdown(), COperationCtrl::kAckSeconds);
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    o.op.Acknowledge();
    EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    o.op.Acknowledge();
    EXPECT_TRUE(o.t.ctrl.sent.empty());

    // By the clock when the sheet is left alone.
    COpTable p(0);
    p.Start("");
    p.t.StageEnd({draw});
    p.Pump();
    p.Ticks(COperationCtrl::kAckSeconds);
    EXPECT_EQ(p.Answer().kind, MJ_ANSWER_PASS);

    // At once after a timeout.
    COpTable q(2);
    q.Start("");
    q.Tumo("9p");
    q.Ticks(5);
    q.t.ClearSent();
    q.t.StageEnd({draw});
    EXPECT_FALSE(q.Pump());
    EXPECT_EQ(q.Answer().kind, MJ_ANSWER_PASS);
}

namespace {

class CPageRecorder : public QObject {
public:
    struct SMsg {
        int message;
        qintptr wparam;
        qintptr lparam;
    };
    std::vector<SMsg> messages;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CNotifyEvent::EventType()) return QObject::event(event);
        const auto* n = static_cast<CNotifyEvent*>(event);
        messages.push_back({n->GetMessage(), n->GetWParam(), n->GetLParam()});
        return true;
    }
};

}  // namespace

TEST(OperationWndGame, ButtonsFollowTheOfferAndPostTheirAction) {
    COpTable o(0);
    CPageRecorder page;
    COperationWnd_Game panel(nullptr, &page, &o.op);
    o.Start(kPonHand);
    panel.OnGameState(COperationCtrl::STATE_PLAY, 0);
    for (int slot = 1; slot <= 9; ++slot) {
        if (panel.Button(slot)) {
            EXPECT_FALSE(panel.Button(slot)->isEnabled()) << slot;
        }
    }

    ASSERT_TRUE(o.OtherDiscards(2, "1m"));
    panel.OnGameState(COperationCtrl::STATE_PLAY, CMahjongClient::NOTIFY_SUTE);
    EXPECT_TRUE(panel.Button(1)->isEnabled());   // pon
    EXPECT_FALSE(panel.Button(2)->isEnabled());  // chi
    EXPECT_FALSE(panel.Button(3)->isEnabled());
    EXPECT_FALSE(panel.Button(4)->isEnabled());
    EXPECT_FALSE(panel.Button(5)->isEnabled());
    EXPECT_TRUE(panel.Button(9)->isEnabled());  // wait
    EXPECT_EQ(panel.Button(6), nullptr);

    panel.Button(1)->Click();
    QCoreApplication::sendPostedEvents(&panel);
    QCoreApplication::sendPostedEvents(&page);
    ASSERT_EQ(page.messages.size(), 1u);
    EXPECT_EQ(page.messages[0].message, 1125);
    EXPECT_EQ(page.messages[0].wparam, 2);
    EXPECT_EQ(page.messages[0].lparam, COperationCtrl::ACT_PON);

    // The page hands the action on; once sent, every button goes off.
    o.op.OnPanelAction(static_cast<int>(page.messages[0].lparam));
    EXPECT_EQ(o.Answer().cmd.cmd, CMD_PON);
    panel.Refresh();
    EXPECT_FALSE(panel.Button(1)->isEnabled());
    EXPECT_FALSE(panel.Button(9)->isEnabled());

    // Ticked during a call, the box passes it and the buttons go off.
    ASSERT_TRUE(o.OtherDiscards(3, "1m"));
    panel.OnGameState(COperationCtrl::STATE_PLAY, CMahjongClient::NOTIFY_SUTE);
    ASSERT_TRUE(panel.Button(1)->isEnabled());
    o.t.ClearSent();
    panel.AutoPassBox()->setChecked(true);
    EXPECT_EQ(o.Answer().kind, MJ_ANSWER_PASS);
    EXPECT_FALSE(panel.Button(1)->isEnabled());

    // Auto-pass lasts until the next hand.
    EXPECT_TRUE(o.op.IsAutoPass());
    panel.OnGameState(COperationCtrl::STATE_HAND_START, CMahjongClient::NOTIFY_KYOKU_START);
    EXPECT_FALSE(o.op.IsAutoPass());
    EXPECT_FALSE(panel.AutoPassBox()->isChecked());
}

// A panel click travels to the control through two posted messages: when the game replaces the
// decision on the way (pon offered again on the next discard), the click is not taken for it.
TEST(OperationWndGame, AClickTheGameOvertookDoesNotAct) {
    COpTable o(0);
    CPageRecorder page;
    COperationWnd_Game panel(nullptr, &page, &o.op);
    o.Start(kPonHand);
    ASSERT_TRUE(o.OtherDiscards(2, "1m"));
    panel.OnGameState(COperationCtrl::STATE_PLAY, CMahjongClient::NOTIFY_SUTE);
    CBmpButton* pon = panel.Button(1);
    ASSERT_TRUE(pon->isEnabled());
    const QPoint at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, pon->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, pon->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(pon, &press);
    QCoreApplication::sendEvent(pon, &release);
    // The next discard offers pon again before the click's messages are delivered.
    o.t.Tumo(3, T("8s"));
    o.t.Sute(T("1m"), 1);
    o.t.ClearSent();
    o.Pump();
    panel.OnGameState(COperationCtrl::STATE_PLAY, CMahjongClient::NOTIFY_SUTE);
    ASSERT_TRUE(pon->isEnabled());
    QCoreApplication::sendPostedEvents(&panel);
    QCoreApplication::sendPostedEvents(&page);
    ASSERT_EQ(page.messages.size(), 1u);
    o.beeped = false;
    o.op.OnPanelParam(page.messages[0].lparam);
    EXPECT_TRUE(o.t.ctrl.sent.empty());
    EXPECT_TRUE(o.beeped);
    EXPECT_EQ(o.op.GetSelState(), COperationCtrl::SEL_OFFERED);
}
