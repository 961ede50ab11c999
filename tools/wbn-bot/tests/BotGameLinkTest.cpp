// The game link without the service: four bots' links and a spectator's against the real
// mahjong game server behind a framework server manager, joined by the in-process pipe transport
// of the framework's tests (each end delivers on its own thread, as a connection would). The
// link's channel sends into the pipe where the service would wrap the packet in room message 99.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "BotGameLink.h"
#include "BotGameObserver.h"
#include "CmnEvent.h"
#include "MahjongServer.h"
#include "PipeChannel.h"
#include "Rule.h"
#include "ZELNet_ClientIF.h"
#include "ZELTGM_ServerCtrl.h"
#include "ZELTGM_ServerMgr.h"

namespace {

// Only a hang reaches it.
constexpr int kLimitMs = 120000;

class CObserver : public CBotGameObserver {
public:
    void OnHandEnd() override { ++hands; }
    void OnGameEnd(const int32_t pointByEntry[4], bool whole) override {
        {
            const std::lock_guard<std::mutex> guard(lock);
            std::copy(pointByEntry, pointByEntry + 4, points);
            complete = whole;
        }
        ++games;
        ended.Set();
    }

    std::atomic<int> hands{0};
    std::atomic<int> games{0};
    CCmnEvent ended;
    std::mutex lock;
    int32_t points[4] = {};
    bool complete = false;
};

// What arrives on the pipe's client end goes into the link, as the bot hands the packets of
// room message 99 in.
class CToLink : public CZELNet_ClientIF {
public:
    void OnDataRecv(const void* data, int len) override {
        if (link) link->Receive(data, len);
    }
    CBotGameLink* link = nullptr;
};

// One participant: the pipe's client end, the link on it and the observer.
struct SSeat {
    std::unique_ptr<pipe_test::CClientEnd> end;
    CToLink in;
    std::unique_ptr<CBotGameLink> link;
    CObserver observer;
};

class BotGameLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_game.SetComputerPause(false);
        m_game.SetSeed(20261213);
        m_server = std::make_unique<CZELTGM_ServerMgr>(&m_game);
        m_server->SetSpeed(0, 0, 0);
    }

    void TearDown() override {
        // Nothing may reach a link that is going: the pipes stop delivering first.
        for (auto& s : m_seats) {
            if (s->end) s->end->DetachIF();
        }
        for (auto& s : m_seats)
            s->link.reset();
        for (auto& s : m_seats)
            s->end.reset();
        m_server.reset();
    }

    // Seats a participant: the server end goes to the server manager first, so the entry the
    // link sends as soon as it exists finds the table.
    SSeat& Join(int entry, int character) {
        auto seat = std::make_unique<SSeat>();
        auto [serverEnd, clientEnd] = pipe_test::MakePipe();
        m_server->AddChannnel(serverEnd);
        seat->end.reset(clientEnd);
        stWBNSVC_TAKUMEMBER_DETAIL detail{};
        detail.userNo = 100 + entry;
        pipe_test::CClientEnd* out = clientEnd;
        seat->link = std::make_unique<CBotGameLink>(
            entry, character, detail, true, &seat->observer,
            [out](const void* data, int len) { return out->Send(data, len, false); });
        seat->in.link = seat->link.get();
        clientEnd->AttachIF(&seat->in);
        m_seats.push_back(std::move(seat));
        return *m_seats.back();
    }

    CMahjongServer m_game;
    std::unique_ptr<CZELTGM_ServerMgr> m_server;
    std::vector<std::unique_ptr<SSeat>> m_seats;
};

TEST_F(BotGameLinkTest, FourComputerPlayersOnLinksPlayAnEastOnlyGameAndASpectatorSeesItEnd) {
    for (int entry = 1; entry <= 4; ++entry)
        Join(entry, entry);
    SRule rule{};
    ASSERT_TRUE(SetPredefinedRule(&rule, 4, 1));
    ASSERT_TRUE(m_server->Start(&rule, static_cast<int>(sizeof rule), 4));

    // The spectator comes once the first hand is over (or the game, whichever is first): it asks
    // for the table and follows from there.
    for (int i = 0; i < kLimitMs / 10 && m_seats[0]->observer.hands == 0 && m_seats[0]->observer.games == 0;
         ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SSeat& spectator = Join(254, 0);

    for (int entry = 1; entry <= 4; ++entry)
        ASSERT_EQ(m_seats[entry - 1]->observer.ended.Wait(kLimitMs), CCmnEvent::WAIT_SIGNALLED) << entry;
    ASSERT_EQ(spectator.observer.ended.Wait(kLimitMs), CCmnEvent::WAIT_SIGNALLED);

    const CObserver& first = m_seats[0]->observer;
    EXPECT_TRUE(first.complete);
    EXPECT_GE(first.hands.load(), 1);
    int32_t sum = 0;
    for (int32_t p : first.points)
        sum += p;
    // 4 x 25000 dealt and 4 x 5000 returned to the top at the settlement.
    std::vector<int32_t> scores(first.points, first.points + 4);
    std::sort(scores.begin(), scores.end());
    if (scores[0] == scores[2] || scores[1] == scores[3]) {
        EXPECT_LE(120000 - sum, 300);
    } else {
        EXPECT_EQ(sum, 120000);
    }
    for (const auto& seat : m_seats) {
        EXPECT_EQ(seat->observer.games.load(), 1);
        EXPECT_TRUE(seat->observer.complete);
        EXPECT_TRUE(std::equal(first.points, first.points + 4, seat->observer.points))
            << seat->link->GetEntry();
    }
    for (int entry = 2; entry <= 4; ++entry)
        EXPECT_EQ(m_seats[entry - 1]->observer.hands.load(), first.hands.load());
    // Every seat was played by its own link: nobody was substituted for being silent.
    for (int entry = 1; entry <= 4; ++entry)
        EXPECT_FALSE(m_server->GetServerCtrl()->IsSubstituted(entry)) << entry;
}

}  // namespace
