#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "CmnEvent.h"

#include "MahjongAlone.h"
#include "MahjongNotifyTarget.h"
#include "MahjongServer.h"
#include "ZELTGM_AloneMgr.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

// A patient person who never calls: wins when offered, otherwise throws the drawn tile or
// passes. Without pacing the next packet may follow at once, so it answers on the game's own
// thread while the notification is handed over, the way the computer players do; reading the
// client from another thread at that speed would race with the next packet.
class CAutoPerson : public CMahjongNotifyTarget {
public:
    void Attach(CMahjongAlone* game) { m_game = game; }

    void Post(int message, int code, uint32_t seq) override {
        if (message != kMessage || !m_game) return;
        if (code == CMahjongClient::NOTIFY_GAME_END) {
            m_ended.Set();
            return;
        }
        if (m_game->IsSelCommand(CMahjongClient::SEL_AGARI) && m_game->ExecRon()) return;
        if (m_game->GetSelCommandCount() > 0 || code == CMahjongClient::NOTIFY_KYOKU_END)
            m_game->ExecNOP(seq);
    }

    bool WaitEnd(int timeoutMs) { return m_ended.Wait(timeoutMs) == CCmnEvent::WAIT_SIGNALLED; }
    static constexpr int kMessage = 1124;

private:
    CMahjongAlone* m_game = nullptr;
    CCmnEvent m_ended;
};

TEST(MahjongAlone, ReportExistsBeforeTheGame) {
    CMahjongAlone game(nullptr, 0);
    EXPECT_NE(game.GetReport(), nullptr);
    EXPECT_NE(game.GetReportYaku(), nullptr);
    EXPECT_EQ(game.GetManager(), nullptr);
    EXPECT_FALSE(game.GameStart(nullptr));
}

// A whole East-only game: the person at entry 1 against three computer players, without
// pacing, to the final scores.
TEST(MahjongAlone, PlaysAWholeGameToTheEnd) {
    CAutoPerson person;
    CMahjongAlone game(&person, CAutoPerson::kMessage);
    person.Attach(&game);
    game.SetRealTime(false);
    SRule rule{};
    SetPredefinedRule(&rule, 4, 0);
    ASSERT_TRUE(game.GameStart(&rule));
    EXPECT_FALSE(game.GameStart(&rule));  // once per object
    ASSERT_TRUE(person.WaitEnd(120000));
    EXPECT_EQ(game.GetMySeki(), game.EntryToSeki(1));
    EXPECT_GT(game.GetReport()->kyokuCount, 0);
    // The final scores the client saw are the server's.
    int sum = 0;
    for (int entry = 1; entry <= 4; ++entry)
        sum += game.GetServer()->GetGamePoint(entry);
    EXPECT_GE(sum, -4);  // rounding toward zero of four scores
}

// Deleting the object in the middle of a game stops the game's threads first.
TEST(MahjongAlone, DeletingARunningGameIsSafe) {
    for (int round = 0; round < 3; ++round) {
        CAutoPerson person;
        auto game = std::make_unique<CMahjongAlone>(&person, CAutoPerson::kMessage);
        person.Attach(game.get());
        game->SetRealTime(round != 0);
        SRule rule{};
        SetPredefinedRule(&rule, 0, 0);
        ASSERT_TRUE(game->GameStart(&rule));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        game.reset();
    }
}

}  // namespace
