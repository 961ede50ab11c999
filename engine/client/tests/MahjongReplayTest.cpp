#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "BaCtrl.h"
#include "MahjongLogOldGen.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongLogTestUtil.h"
#include "MahjongNotifyTarget.h"
#include "MahjongReplay.h"
#include "MahjongServer.h"
#include "Rule.h"
#include "WbnEngineDirs.h"
#include "ZELTGM_ReplayMgr.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

using namespace mjlogtest;

// Every file of the test lives in one scratch folder, which is also the per-user data folder
// (so the logged faces land there).
const CTempDir& Home() {
    static const CTempDir* dir = [] {
        auto* d = new CTempDir;
        setenv("WBN_HOME", d->Path().c_str(), 1);
        return d;
    }();
    return *dir;
}

struct SRecorder : CMahjongNotifyTarget {
    void Post(int, int code, uint32_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

// A game server that keeps what it held itself: its points after every hand, the sticks left on
// the table after the last one, and the final scores it settled.
class CRecordingServer : public CMahjongServer {
public:
    std::vector<std::array<int, 4>> handPoints;
    int kyoutaku = 0;
    std::array<int, 4> finalPoints{};

    bool OnStageEnd(CCmnData* out) override {
        const bool over = CMahjongServer::OnStageEnd(out);
        const SKyokuInf& k = GetBaCtrl()->GetKyokuInf();
        handPoints.push_back({k.point[0], k.point[1], k.point[2], k.point[3]});
        kyoutaku = k.kyoutaku;
        return over;
    }
    void OnGameEnd(bool final, CCmnData* out) override {
        CMahjongServer::OnGameEnd(final, out);
        const SKyokuInf& k = GetBaCtrl()->GetKyokuInf();
        finalPoints = {k.point[0], k.point[1], k.point[2], k.point[3]};
    }
};

// A real game between four computer players, its log written once, and what its server held.
struct SPlayedGame {
    std::string log;
    SRule rule{};
    std::vector<std::array<int, 4>> handPoints;
    int kyoutaku = 0;
    std::array<int, 4> finalPoints{};
};

const SPlayedGame& Game() {
    static const SPlayedGame game = [] {
        SPlayedGame g;
        g.log = Home().File("game.wlg");
        CRecordingServer server;
        server.SetSeed(4242);
        server.SetComputerPause(false);
        server.SetLogFile(g.log, WbnEngineGetFaceDir());
        server.SetUser(MakeMember(1, "P1", "", 12));
        CZELTGM_ServerCtrl ctrl(&server);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        SetPredefinedRule(&g.rule, 0, 1);
        EXPECT_TRUE(ctrl.StartUnattended(&g.rule, sizeof g.rule));
        EXPECT_EQ(ctrl.GetStatus(), CZELTGM_ServerCtrl::STATUS_GAME_END);
        g.handPoints = server.handPoints;
        g.kyoutaku = server.kyoutaku;
        g.finalPoints = server.finalPoints;
        return g;
    }();
    return game;
}

const std::string& GameLog() {
    return Game().log;
}

// The points the four seats' player controls reached, replaying the hands' results themselves
// (not the scores a packet announces).
std::array<int, 4> Mirror(const CMahjongReplay& r) {
    std::array<int, 4> out{};
    for (int s = 1; s <= 4; ++s) {
        const CPlayerCtrl* p = r.GetPlayerCtrlInSeki(s);
        out[s - 1] = p != nullptr ? p->GetPoint() : 0;
    }
    return out;
}

// The game-end settlement of a rule set without placement points, for four different scores:
// the leader takes the sticks left on the table and the return bonus (30000 - start) x 4, then
// every place its uma (+big, +small, -small, -big).
std::array<int, 4> SettleGame(const SRule& rule, const std::array<int, 4>& points, int sticks) {
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return points[a] > points[b]; });
    const int uma[4] = {rule.umaBig, rule.umaSmall, -rule.umaSmall, -rule.umaBig};
    std::array<int, 4> out = points;
    out[order[0]] += 1000 * sticks + 4 * (30000 - rule.startPoint);
    for (int place = 0; place < 4; ++place)
        out[order[place]] += uma[place];
    return out;
}

// The four seats' public records and points.
std::vector<uint8_t> Table(const CMahjongReplay& r) {
    std::vector<uint8_t> out;
    for (int s = 1; s <= 4; ++s) {
        const CPlayerCtrl* p = r.GetPlayerCtrlInSeki(s);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&p->Cha());
        out.insert(out.end(), bytes, bytes + sizeof(SCha));
        const int point = p->GetPoint();
        const auto* pb = reinterpret_cast<const uint8_t*>(&point);
        out.insert(out.end(), pb, pb + sizeof point);
    }
    return out;
}

TEST(MahjongReplay, NothingWithoutALog) {
    CMahjongReplay replay(nullptr, 0);
    EXPECT_EQ(replay.Next(), 0);
    EXPECT_EQ(replay.Start(), 0);
    EXPECT_EQ(replay.GetController(), nullptr);
    EXPECT_EQ(replay.AllYamaPai(), nullptr);
    EXPECT_EQ(replay.SetLogFile(Home().File("missing.wlg")), 0);
    WriteBytes(Home().File("junk.wlg"), Bytes(5000, 0x5A));
    EXPECT_EQ(replay.SetLogFile(Home().File("junk.wlg")), 0);
    EXPECT_EQ(replay.GetRuleKind(), 0);
}

// A whole log replays with the logged members and faces and each hand's wall, and settles every
// hand itself: after each hand the player controls hold the points the server held, and what they
// hold before the game-end packet, settled by the end rules, gives the server's final scores.
// (The scores the replay shows at the very end are copied from that packet.)
TEST(MahjongReplay, ReplaysAWholeGame) {
    const SPlayedGame& game = Game();
    ASSERT_EQ(game.rule.juniten, 0);  // SettleGame leaves placement points out
    CMahjongLogReaderVer3 log;
    ASSERT_NE(log.Read(game.log.c_str()), 0);

    SRecorder notes;
    CMahjongReplay replay(&notes, 1124);
    replay.SetRealTime(false);
    ASSERT_EQ(replay.SetLogFile(game.log), 1);
    EXPECT_EQ(replay.GetRuleKind(), 0);
    EXPECT_EQ(replay.GetTimeKind(), 1);
    ASSERT_EQ(replay.Start(), 1);
    EXPECT_EQ(replay.AllYamaPai(), nullptr);  // before the first hand
    size_t started = 0;
    size_t ended = 0;
    bool gameEnd = false;
    std::array<int, 4> beforeEnd{};
    for (;;) {
        const std::array<int, 4> before = Mirror(replay);
        const size_t seen = notes.codes.size();
        if (replay.Next() != 1) break;
        for (size_t i = seen; i < notes.codes.size(); ++i) {
            if (notes.codes[i] == CMahjongClient::NOTIFY_KYOKU_START) {
                const uint8_t* wall = replay.AllYamaPai();
                ASSERT_NE(wall, nullptr);
                EXPECT_EQ(std::memcmp(wall, log.GetWalls() + started * 136, 136), 0)
                    << "hand " << started + 1;
                ++started;
            } else if (notes.codes[i] == CMahjongClient::NOTIFY_KYOKU_END) {
                ASSERT_LT(ended, game.handPoints.size());
                EXPECT_EQ(Mirror(replay), game.handPoints[ended]) << "hand " << ended + 1;
                ++ended;
            } else if (notes.codes[i] == CMahjongClient::NOTIFY_GAME_END) {
                gameEnd = true;
                beforeEnd = before;
            }
        }
    }
    EXPECT_GE(started, 4u);
    EXPECT_EQ(ended, game.handPoints.size());
    ASSERT_TRUE(gameEnd);
    EXPECT_EQ(notes.codes.back(), CMahjongClient::NOTIFY_GAME_END);
    EXPECT_EQ(replay.GetSelCommandCount(), 0);

    // What the mirror misses of four starting scores is the sticks left on the table.
    const int left = 4 * game.rule.startPoint - std::accumulate(beforeEnd.begin(), beforeEnd.end(), 0);
    ASSERT_GE(left, 0);
    ASSERT_EQ(left % 1000, 0);
    EXPECT_EQ(left / 1000, game.kyoutaku);
    // The seeded game ends without a tie, so no place is shared.
    ASSERT_EQ(std::set<int>(beforeEnd.begin(), beforeEnd.end()).size(), 4u);
    EXPECT_EQ(SettleGame(game.rule, beforeEnd, left / 1000), game.finalPoints);
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(replay.GetKyokuInf().point[s - 1], game.finalPoints[s - 1]) << s;

    // The logged person and the computer players, the person's face written as a file.
    const stWBNSVC_TAKUMEMBER_DETAIL* first = replay.GetMemberInfo(1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->handleName, "P1");
    EXPECT_STREQ(first->faceFile, "LOGFACE1.bmp");
    EXPECT_TRUE(std::filesystem::exists(std::string(WbnEngineGetFaceDir()) + "/LOGFACE1.bmp"));
    ASSERT_NE(replay.GetMemberInfo(4), nullptr);
}

// Stepping back and forwards through a hand shows the same tables as stepping forwards only.
TEST(MahjongReplay, BackAndForthShowTheSameTables) {
    CMahjongReplay forward(nullptr, 0);
    forward.SetRealTime(false);
    ASSERT_EQ(forward.SetLogFile(GameLog()), 1);
    ASSERT_EQ(forward.Start(), 1);
    ASSERT_EQ(forward.Skip(), 1);
    ASSERT_EQ(forward.Skip(), 1);  // the second hand's start
    std::vector<std::vector<uint8_t>> seen;
    for (int i = 0; i < 12 && forward.Next() == 1; ++i)
        seen.push_back(Table(forward));
    ASSERT_EQ(seen.size(), 12u);

    CMahjongReplay stepped(nullptr, 0);
    stepped.SetRealTime(false);
    ASSERT_EQ(stepped.SetLogFile(GameLog()), 1);
    ASSERT_EQ(stepped.Start(), 1);
    ASSERT_EQ(stepped.Skip(), 1);
    ASSERT_EQ(stepped.Skip(), 1);
    for (int i = 0; i < 12; ++i)
        ASSERT_EQ(stepped.Next(), 1);
    EXPECT_EQ(Table(stepped), seen[11]);
    for (int i = 10; i >= 0; --i) {
        ASSERT_EQ(stepped.Back(), 1) << i;
        EXPECT_EQ(Table(stepped), seen[i]) << "back to step " << i;
    }
    for (int i = 1; i < 12; ++i) {
        ASSERT_EQ(stepped.Next(), 1);
        EXPECT_EQ(Table(stepped), seen[i]) << "forward to step " << i;
    }
    EXPECT_EQ(stepped.GetController()->GetStage(), 2);
}

// A log of the oldest layout starts and shows four members with the logged faces.
TEST(MahjongReplay, OldestLayoutStarts) {
    CMahjongLogReaderVer3 log;
    ASSERT_NE(log.Read(GameLog().c_str()), 0);
    const std::string old = Home().File("old.wlg");
    ASSERT_TRUE(WriteBytes(old, OldFileOf(MJOLD_FORM_LAYOUT1, log)));
    CMahjongReplay replay(nullptr, 0);
    replay.SetRealTime(false);
    ASSERT_EQ(replay.SetLogFile(old), 1);
    ASSERT_EQ(replay.Start(), 1);
    for (int entry = 1; entry <= 4; ++entry) {
        const stWBNSVC_TAKUMEMBER_DETAIL* m = replay.GetMemberInfo(entry);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::string(m->faceFile), "LOGFACE" + std::to_string(entry) + ".bmp");
        EXPECT_EQ(m->faceNo, 99);
    }
    while (replay.Next() == 1) {
    }
    EXPECT_GE(replay.GetController()->GetStage(), 4);
}

}  // namespace
