#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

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

private:
    bool Answer(uint32_t seq, const void* data, int len) {
        if (!CCountGameAI::MustDecide(1, data, len)) return false;
        const uint8_t bytes[4] = {0, 0, 0x13, 0x89};  // 5001
        ++decisions;
        if (peek != nullptr) Peek(seq);
        return SendCommand(seq, bytes, 4);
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

}  // namespace
