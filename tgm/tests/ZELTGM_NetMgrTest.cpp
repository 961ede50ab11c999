// The network managers end to end: the counting game (CountGameServer.h) behind a server
// manager, persons' clients on client managers, joined by the pipe transport (PipeChannel.h),
// whose ends are owned like network channels. Every wait is on an event with a generous limit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "CmnEvent.h"
#include "CountGameServer.h"
#include "PipeChannel.h"
#include "ZELNet_ChannelCtrl.h"
#include "ZELTGM_BaseClient.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ClientMgr.h"
#include "ZELTGM_ServerCtrl.h"
#include "ZELTGM_ServerMgr.h"

namespace {

// Only a hang reaches it.
constexpr int kLimitMs = 60000;

bool Signalled(CCmnEvent& event) {
    return event.Wait(kLimitMs) == CCmnEvent::WAIT_SIGNALLED;
}

// A person at the table: answers every decision of its seat with 5000 + its entry (the computer
// players answer 7000 + entry), asks for `delayMs` to show each command result, and notes what
// the tests wait for. It must never be called once its manager is gone.
class CPlayer : public CZELTGM_BaseClient {
public:
    static constexpr int kValueBase = 5000;

    explicit CPlayer(int entry, int delayMs = 0) : CZELTGM_BaseClient(entry), m_delay(delayMs) {
        const std::string info = "P-" + std::to_string(entry);
        SetUserInfo(info.data(), static_cast<int>(info.size()));
    }

    CCmnEvent stageSeen;
    CCmnEvent commandSeen;
    CCmnEvent gameEnded;
    CCmnEvent recovered;  // a game start re-run from a recovery packet
    std::atomic<bool> managerGone{false};
    std::atomic<bool> calledWhenGone{false};

    bool OnGameStart(uint32_t, const void*, int, bool replay) override {
        Touch();
        if (replay) recovered.Set();
        return false;
    }
    bool OnGameEnd(uint32_t, const void*, int, bool) override {
        Touch();
        gameEnded.Set();
        return false;
    }
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override {
        Touch();
        stageSeen.Set();
        return Answer(seq, data, len, replay);
    }
    bool OnStageEnd(uint32_t, const void*, int, bool) override {
        Touch();
        return false;
    }
    bool OnCommand(uint32_t seq, uint8_t, const void* data, int len, bool replay, int& delay) override {
        Touch();
        commandSeen.Set();
        delay = m_delay;
        return Answer(seq, data, len, replay);
    }
    void OnEntry(bool) override { Touch(); }
    void OnUserData(uint8_t, const void*, int, bool) override { Touch(); }
    void OnWaitData(uint8_t, uint8_t, const void*, int, bool) override { Touch(); }
    void OnDaiutiStart(uint8_t, uint8_t, bool) override { Touch(); }
    void OnDaiutiStop(uint8_t, bool) override { Touch(); }

private:
    void Touch() {
        if (managerGone) calledWhenGone = true;
    }
    bool Answer(uint32_t seq, const void* data, int len, bool replay) {
        if (replay || !CCountGameAI::MustDecide(GetEntryNo(), data, len)) return false;
        const uint32_t value = static_cast<uint32_t>(kValueBase + GetEntryNo());
        const uint8_t bytes[4] = {0, 0, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        return SendCommand(seq, bytes, 4);
    }

    const int m_delay;
};

// Joins a player: the server end goes to the server manager first, so the entry the client sends
// as soon as it is attached finds the table.
int Join(CZELTGM_ServerMgr* server, CZELTGM_ClientMgr* client) {
    auto [serverEnd, clientEnd] = pipe_test::MakePipe();
    const int no = server->AddChannnel(serverEnd);
    client->SetChannel(clientEnd);
    EXPECT_EQ(client->GetChannnel(), clientEnd);
    EXPECT_EQ(server->GetChannel(no), serverEnd);
    return no;
}

bool Start(CZELTGM_ServerMgr* server, int stages, int commands, int needed) {
    const uint8_t start[2] = {static_cast<uint8_t>(stages), static_cast<uint8_t>(commands)};
    return server->Start(start, 2, needed);
}

TEST(ZELTGM_NetMgr, GameRunsBetweenPersonsOnClientManagersAndComputerPlayers) {
    CCountGameServer game(4);
    CPlayer first(1);
    CPlayer second(2);
    {
        CZELTGM_ServerMgr server(&game);
        server.SetSpeed(0, 0, 0);
        server.SetTimeout(0, 0, 0);
        EXPECT_EQ(server.AddChannnel(nullptr), 0);
        CZELTGM_ClientMgr one(&first);
        CZELTGM_ClientMgr two(&second);
        EXPECT_EQ(Join(&server, &one), 1);
        EXPECT_EQ(Join(&server, &two), 2);
        ASSERT_TRUE(Start(&server, 2, 2, 2));
        ASSERT_TRUE(game.WaitEnd(kLimitMs));
        ASSERT_TRUE(Signalled(first.gameEnded));
        ASSERT_TRUE(Signalled(second.gameEnded));
        EXPECT_FALSE(server.GetServerCtrl()->IsSubstituted(1));
        EXPECT_FALSE(server.GetServerCtrl()->IsSubstituted(2));
        // The member information went round through both managers.
        CCmnData info;
        ASSERT_TRUE(first.GetMemberInfo(2, &info));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.Data(0)), info.Size()), "P-2");
    }
    // Every number came from the seat's own player: the persons on seats 1 and 2.
    const auto answers = game.Answers();
    ASSERT_FALSE(answers.empty());
    for (const auto& a : answers) {
        const int base = a.entry <= 2 ? CPlayer::kValueBase : CCountGameAI::kValueBase;
        EXPECT_EQ(a.value, base + a.entry) << "seat " << a.entry << ", stage " << a.stage;
    }
}

TEST(ZELTGM_NetMgr, ChannelAddedAfterTheEntryPhaseRecoversTheTable) {
    CCountGameServer game(4);
    CPlayer first(1);
    CPlayer late(2);
    CZELTGM_ServerMgr server(&game);
    server.SetSpeed(0, 0, 0);
    server.SetTimeout(0, 0, 0);
    CZELTGM_ClientMgr one(&first);
    Join(&server, &one);
    // A long game, held at the first person's pace, so the late player certainly comes mid-game.
    ASSERT_TRUE(Start(&server, 50, 3, 1));
    ASSERT_TRUE(Signalled(first.stageSeen));
    ASSERT_NE(server.GetServerCtrl()->GetStatus(), CZELTGM_ServerCtrl::STATUS_ENTRY);

    CZELTGM_ClientMgr two(&late);
    Join(&server, &two);
    // The entry is answered with a recovery packet: the game start is re-run, then the packets of
    // the current stage, and the client goes on from there.
    ASSERT_TRUE(Signalled(late.recovered));
    EXPECT_TRUE(Signalled(late.stageSeen));
    // The control reports no phase while it re-runs the recovered packets, which the stage
    // just seen may still be part of: it must come out of that into the running game.
    bool running = false;
    for (int waited = 0; waited < kLimitMs && !running; waited += 10) {
        running = late.GetCtrlStatus() != CZELTGM_ClientCtrl::PHASE_NONE;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(running);
}

TEST(ZELTGM_NetMgr, DestroyingTheClientManagerWhilePacketsArriveIsSafeAndSubstitutesTheSeat) {
    CCountGameServer game(4);
    // Slow to show commands, so packets queue up behind its pacing.
    CPlayer person(1, 400);
    CZELTGM_ServerMgr server(&game);
    server.SetSpeed(0, 0, 0);
    server.SetTimeout(0, 0, 0);  // no time limit: only the closed channel can free the seat
    auto client = std::make_unique<CZELTGM_ClientMgr>(&person);
    Join(&server, client.get());
    ASSERT_TRUE(Start(&server, 3, 6, 1));
    ASSERT_TRUE(Signalled(person.commandSeen));
    client.reset();
    person.managerGone = true;
    // With the person gone the computer player finishes the game for seat 1.
    ASSERT_TRUE(game.WaitEnd(kLimitMs));
    EXPECT_TRUE(server.GetServerCtrl()->IsSubstituted(1));
    EXPECT_FALSE(person.calledWhenGone);
    EXPECT_EQ(person.GetCtrl(), nullptr);
}

TEST(ZELTGM_NetMgr, ClientManagerOwnsItsChannelAndServerManagerRemovesChannels) {
    CCountGameServer game(4);
    CPlayer person(1);
    CZELTGM_ServerMgr server(&game);
    bool firstGone = false;
    bool secondGone = false;
    {
        CZELTGM_ClientMgr client(&person);
        EXPECT_EQ(client.GetChannnel(), nullptr);
        auto [serverA, clientA] = pipe_test::MakePipe(&firstGone);
        const int a = server.AddChannnel(serverA);
        client.SetChannel(clientA);
        auto [serverB, clientB] = pipe_test::MakePipe(&secondGone);
        const int b = server.AddChannnel(serverB);
        EXPECT_EQ(b, a + 1);
        // A new channel replaces (and deletes) the old one.
        client.SetChannel(clientB);
        EXPECT_TRUE(firstGone);
        EXPECT_EQ(client.GetChannnel(), clientB);
        // The server drops a channel: it is gone from the table, and a number is never reused.
        auto [serverC, clientC] = pipe_test::MakePipe();
        const int c = server.AddChannnel(serverC);
        EXPECT_EQ(c, b + 1);
        EXPECT_EQ(server.RemoveChannel(c), serverC);
        EXPECT_EQ(server.GetChannel(c), nullptr);
        EXPECT_EQ(server.RemoveChannel(c), nullptr);
        EXPECT_FALSE(clientC->IsConnected()) << "the removed server end is deleted";
        delete clientC;
        auto [serverD, clientD] = pipe_test::MakePipe();
        EXPECT_EQ(server.AddChannnel(serverD), c + 1);
        delete clientD;
        EXPECT_FALSE(secondGone);
    }
    EXPECT_TRUE(secondGone) << "the manager deletes the channel it holds";
    EXPECT_EQ(person.GetCtrl(), nullptr);
}

}  // namespace
