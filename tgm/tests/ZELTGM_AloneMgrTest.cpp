#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>

#include "CmnEvent.h"
#include "CountGameServer.h"
#include "TgmPacket.h"
#include "ZELTGM_AloneMgr.h"
#include "ZELTGM_BaseClient.h"

namespace {

constexpr int kLongWait = 60000;

// The person of a solo counting game: answers every decision with 5000 + its entry, so its
// numbers differ from the computer players' (7000 + entry).
class CPersonClient : public CZELTGM_BaseClient {
public:
    CPersonClient() { SetEntryNo(1); }
    ~CPersonClient() override = default;

    std::atomic<int> decisions{0};
    std::atomic<int> substitutions{0};
    // When set, the first decision is left open: it is signalled with its seq, and the test
    // answers it with Answer later from its own thread.
    bool holdFirst = false;
    CCmnEvent held;
    std::atomic<uint32_t> heldSeq{0};
    // When set, every decision first asks what the seat's computer player would answer.
    CZELTGM_AloneMgr* peek = nullptr;
    std::atomic<int> advised{0};
    std::atomic<int> wrongAdvice{0};

    bool OnGameStart(uint32_t, const void*, int, bool) override { return false; }
    bool OnGameEnd(uint32_t, const void*, int, bool) override { return false; }
    bool OnStageStart(uint32_t seq, const void* data, int len, bool) override {
        return Answer(seq, data, len);
    }
    bool OnStageEnd(uint32_t, const void*, int, bool) override { return false; }
    bool OnCommand(uint32_t seq, uint8_t, const void* data, int len, bool, int& delay) override {
        delay = 0;
        return Answer(seq, data, len);
    }
    void OnUserData(uint8_t, const void*, int, bool) override {}
    void OnWaitData(uint8_t, uint8_t, const void*, int, bool) override {}
    void OnDaiutiStart(uint8_t entry, uint8_t, bool) override {
        if (entry == 1) ++substitutions;
    }
    void OnDaiutiStop(uint8_t, bool) override {}

    bool Answer(uint32_t seq) {
        const uint8_t bytes[4] = {0, 0, 0x13, 0x89};  // 5001
        return SendCommand(seq, bytes, 4);
    }

private:
    bool Answer(uint32_t seq, const void* data, int len) {
        if (!CCountGameAI::MustDecide(1, data, len)) return false;
        ++decisions;
        if (holdFirst && decisions == 1) {
            heldSeq = seq;
            held.Set();
            return true;
        }
        if (peek != nullptr) Peek(seq);
        return Answer(seq);
    }
    void Peek(uint32_t seq) {
        CCmnData answer;
        STgmPacketView view;
        if (!peek->GetServerCtrl()->GetAIAnswer(1, &answer) ||
            !CTgmPacket::Parse(answer.Data(0), answer.Size(), &view)) {
            ++wrongAdvice;
            return;
        }
        const bool seven001 = view.payload.size() == 4 && view.payload[2] == 0x1B && view.payload[3] == 0x59;
        if (view.head.seq == seq && view.head.entry == 1 && seven001)
            ++advised;
        else
            ++wrongAdvice;
    }
};

// A counting game that never waits for the person: the computer player of seat 1 sees nothing
// to decide, so the table steps on at its pace whatever the person does, and the pacing timer
// keeps firing until the game is destroyed.
class CIdleSeatAI : public CCountGameAI {
public:
    using CCountGameAI::CCountGameAI;
    bool OnStageStart(uint32_t, const void*, int, bool) override { return false; }
    bool OnCommand(uint32_t, uint8_t, const void*, int, bool, int& delay) override {
        delay = 0;
        return false;
    }
};

class CNeverWaitingGame : public CCountGameServer {
public:
    using CCountGameServer::CCountGameServer;
    CZELTGM_BaseAI* GenerateAI(int entry) override {
        return entry == 1 ? new CIdleSeatAI(entry) : CCountGameServer::GenerateAI(entry);
    }
};

TEST(ZELTGM_AloneMgr, SoloGameRunsToTheEndWithThePersonNeverSubstituted) {
    CCountGameServer server(4);
    CPersonClient person;
    {
        CZELTGM_AloneMgr alone(&server, &person);
        alone.SetSpeed(0, 0, 0);
        const uint8_t start[2] = {2, 5};  // two stages of five commands
        ASSERT_TRUE(alone.GameStart(start, 2));
        ASSERT_TRUE(server.WaitEnd(kLongWait));
        EXPECT_FALSE(alone.GetServerCtrl()->IsSubstituted(1));
    }
    int fromPerson = 0;
    int fromComputers = 0;
    for (const auto& a : server.Answers()) {
        if (a.entry == 1) {
            EXPECT_EQ(a.value, 5001) << "seat 1 was answered by its computer player";
            ++fromPerson;
        } else {
            EXPECT_EQ(a.value, CCountGameAI::kValueBase + a.entry);
            ++fromComputers;
        }
    }
    // Each stage: every seat names a number, then five turns from seat 1 on (seats 1, 2, 3, 4, 1).
    EXPECT_EQ(fromPerson, 2 * (1 + 2));
    EXPECT_EQ(fromComputers, 2 * (3 + 3));
    // The last command result of a stage may still name the person, who then answers nothing useful.
    EXPECT_GE(person.decisions.load(), fromPerson);
    EXPECT_EQ(person.substitutions.load(), 0);
    EXPECT_FALSE(server.Log().empty()) << "the game log reaches SaveLog";
}

// The person's seat may ask what its computer player has prepared for the record it decides on.
TEST(ZELTGM_AloneMgr, ThePersonsComputerPlayerAnswerCanBeAskedFor) {
    CCountGameServer server(4);
    CPersonClient person;
    {
        CZELTGM_AloneMgr alone(&server, &person);
        person.peek = &alone;
        alone.SetSpeed(0, 0, 0);
        CCmnData none;
        EXPECT_FALSE(alone.GetServerCtrl()->GetAIAnswer(1, &none)) << "nothing to decide before the game";
        const uint8_t start[2] = {2, 5};
        ASSERT_TRUE(alone.GameStart(start, 2));
        ASSERT_TRUE(server.WaitEnd(kLongWait));
        EXPECT_FALSE(alone.GetServerCtrl()->GetAIAnswer(9, &none));
    }
    EXPECT_GE(person.advised.load(), 2 * (1 + 2));
    EXPECT_EQ(person.wrongAdvice.load(), person.decisions.load() - person.advised.load());
    EXPECT_LE(person.wrongAdvice.load(), 2) << "only a stage's last result may name the person in vain";
    for (const auto& a : server.Answers()) {
        if (a.entry == 1) {
            EXPECT_EQ(a.value, 5001) << "asking leaves the person's own answer alone";
        }
    }
}

// The manager's own numbers: the framework's pacing (300 / 1000 / 1000 ms) and, once started, no
// limit in play, 5000 ms for the entry and after the game end (the one after a stage end stays
// the framework's, but nothing runs it: no limit hands the person's seat over).
TEST(ZELTGM_AloneMgr, PacingAndLimitsAreTheSoloGamesNumbers) {
    CCountGameServer server(4);
    CPersonClient person;
    person.holdFirst = true;
    CZELTGM_AloneMgr alone(&server, &person);
    const CZELTGM_ServerCtrl::SSpeed speed = alone.GetServerCtrl()->GetSpeed();
    EXPECT_EQ(speed.normal, 300);
    EXPECT_EQ(speed.afterGameStart, 1000);
    EXPECT_EQ(speed.afterStageEnd, 1000);
    const uint8_t start[2] = {1, 1};
    ASSERT_TRUE(alone.GameStart(start, 2));
    const CZELTGM_ServerCtrl::STimeouts limits = alone.GetServerCtrl()->GetTimeouts();
    EXPECT_EQ(limits.inGame, 0);
    EXPECT_EQ(limits.entry, 5000);
    EXPECT_EQ(limits.afterStageEnd, 11000);
    EXPECT_EQ(limits.afterGameEnd, 5000);
    ASSERT_EQ(person.held.Wait(kLongWait), CCmnEvent::WAIT_SIGNALLED);
    EXPECT_FALSE(alone.GetServerCtrl()->GetRunningLimit().active);
    EXPECT_TRUE(person.Answer(person.heldSeq));
    ASSERT_TRUE(server.WaitEnd(kLongWait));
}

// In real time, with every limit cut short, the person may leave a decision open far past the
// limits: his seat waits for him, the computer players meanwhile play theirs, and when he
// answers the game goes on with him to its end.
TEST(ZELTGM_AloneMgr, ThePersonKeepsHisSeatPastEveryLimit) {
    constexpr int kLimit = 50;
    CCountGameServer server(4);
    CPersonClient person;
    person.holdFirst = true;
    {
        CZELTGM_AloneMgr alone(&server, &person);
        const uint8_t start[2] = {1, 2};
        ASSERT_TRUE(alone.GameStart(start, 2));
        alone.GetServerCtrl()->SetTimeout(kLimit, 5000, kLimit, kLimit);
        ASSERT_EQ(person.held.Wait(kLongWait), CCmnEvent::WAIT_SIGNALLED);
        // Ten times the limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * kLimit));
        EXPECT_FALSE(alone.GetServerCtrl()->IsSubstituted(1));
        EXPECT_EQ(alone.GetServerCtrl()->GetSeqNo(), person.heldSeq.load()) << "the game went on without him";
        EXPECT_TRUE(person.Answer(person.heldSeq));
        ASSERT_TRUE(server.WaitEnd(kLongWait));
        EXPECT_FALSE(alone.GetServerCtrl()->IsSubstituted(1));
    }
    EXPECT_EQ(person.substitutions.load(), 0);
    int fromPerson = 0;
    for (const auto& a : server.Answers()) {
        if (a.entry != 1) continue;
        EXPECT_EQ(a.value, 5001) << "seat 1 was answered by its computer player";
        ++fromPerson;
    }
    EXPECT_EQ(fromPerson, 1 + 1);  // the stage's first answers and seat 1's turn
}

TEST(ZELTGM_AloneMgr, DestroyingMidGameNeitherHangsNorCrashes) {
    CCountGameServer server(4);
    CPersonClient person;
    auto alone = std::make_unique<CZELTGM_AloneMgr>(&server, &person);
    const uint8_t start[2] = {50, 50};
    ASSERT_TRUE(alone->GameStart(start, 2));
    // Let the game get going (the default pacing holds it at a few packets per second).
    for (int i = 0; i < 6000 && person.decisions.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    alone.reset();
    SUCCEED();
}

// The game stops before the transport goes: destroying the manager while the pacing timer
// keeps the table stepping lets only the steps already in hand finish (a timer's and a
// received answer's, each at most a command result and the stage end it leads to), instead of
// stepping on, and sending, while the loopback is taken down under the steps.
TEST(ZELTGM_AloneMgr, DestructionStopsTheGameBeforeTheTransport) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        CNeverWaitingGame server(4);
        CPersonClient person;
        auto alone = std::make_unique<CZELTGM_AloneMgr>(&server, &person, false);
        alone->SetSpeed(1, 1, 1);
        const uint8_t start[2] = {200, 20};
        ASSERT_TRUE(alone->GameStart(start, 2));
        // Under way: the stage has started and the table is stepping on.
        for (int i = 0; i < 6000 && server.Calls().size() < 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GE(server.Calls().size(), 5u);
        const size_t before = server.Calls().size();
        alone.reset();
        EXPECT_LE(server.Calls().size() - before, 4u);
    }
}

// Solo games destroyed at random moments: before the start, in the entry, while the pacing
// timer fires every few milliseconds (the table may or may not be waiting for the person),
// while the person's client paces in real time and while a game runs at processor speed.
// Nothing may reach a part already taken down (the sanitizers watch this one: a step the timer
// takes must not send through a transport being taken down), and no destruction may hang.
TEST(ZELTGM_AloneMgr, DestroyingRunningGamesAtRandomMomentsIsSafe) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int aiDelay = static_cast<int>(random() % 3);
        std::unique_ptr<CCountGameServer> server = random() % 4 == 0
                                                       ? std::make_unique<CCountGameServer>(4, aiDelay)
                                                       : std::make_unique<CNeverWaitingGame>(4, aiDelay);
        CPersonClient person;
        auto alone = std::make_unique<CZELTGM_AloneMgr>(server.get(), &person, random() % 2 == 0);
        const int pace = static_cast<int>(random() % 4);  // 0: at processor speed
        alone->SetSpeed(pace, pace, pace);
        const auto moment = std::chrono::milliseconds(random() % 25);
        if (round % 8 != 0) {
            const uint8_t start[2] = {200, 20};
            ASSERT_TRUE(alone->GameStart(start, 2));
        }
        std::this_thread::sleep_for(moment);
        alone.reset();
    }
}

}  // namespace
