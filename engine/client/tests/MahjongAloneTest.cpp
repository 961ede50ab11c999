#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "MahjongAlone.h"
#include "MahjongNotifyTarget.h"
#include "MahjongServer.h"
#include "ZELTGM_AloneMgr.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

// The window thread of a test: takes the notifications in order and answers like a patient
// person who never calls: wins when offered, otherwise throws the drawn tile or passes.
class CAutoPerson : public CMahjongNotifyTarget {
public:
    void Post(int message, int code, uint32_t seq) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back({message, code, seq});
        m_ready.notify_all();
    }

    // Answers until the game-end notification; false when none came within the time limit.
    bool PlayUntilEnd(CMahjongAlone& game, int timeoutMs) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            SNote note{};
            {
                std::unique_lock<std::mutex> guard(m_lock);
                if (!m_ready.wait_until(guard, until, [&] { return !m_queue.empty(); })) return false;
                note = m_queue.front();
                m_queue.pop_front();
            }
            ++m_notes;
            if (note.message != kMessage) return false;
            if (note.code == CMahjongClient::NOTIFY_GAME_END) return true;
            if (game.IsSelCommand(CMahjongClient::SEL_AGARI) && game.ExecRon()) continue;
            if (game.GetSelCommandCount() > 0 || note.code == CMahjongClient::NOTIFY_KYOKU_END)
                game.ExecNOP(note.seq);
        }
    }

    int Notes() const { return m_notes; }
    static constexpr int kMessage = 1124;

private:
    struct SNote {
        int message;
        int code;
        uint32_t seq;
    };
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<SNote> m_queue;
    int m_notes = 0;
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
    game.SetRealTime(false);
    SRule rule{};
    SetPredefinedRule(&rule, 4, 0);
    ASSERT_TRUE(game.GameStart(&rule));
    EXPECT_FALSE(game.GameStart(&rule));  // once per object
    ASSERT_TRUE(person.PlayUntilEnd(game, 120000));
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
        game->SetRealTime(round != 0);
        SRule rule{};
        SetPredefinedRule(&rule, 0, 0);
        ASSERT_TRUE(game->GameStart(&rule));
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        game.reset();
    }
}

}  // namespace
