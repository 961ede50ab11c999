#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MahjongLogOldGen.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongLogTestUtil.h"
#include "MahjongNotifyTarget.h"
#include "MahjongProtocol.h"
#include "MahjongReplay.h"
#include "TgmPacket.h"
#include "WbnEngineDirs.h"
#include "ZELTGM_ReplayMgr.h"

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

// A real game's log, written once.
const std::string& GameLog() {
    static const std::string path = [] {
        const std::string file = Home().File("game.wlg");
        const std::vector<stWBNSVC_TAKUMEMBER_DETAIL> people = {MakeMember(1, "P1", "", 12)};
        EXPECT_TRUE(PlayLoggedGame(4242, 0, file, WbnEngineGetFaceDir(), people, nullptr));
        return file;
    }();
    return path;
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

// A whole log replays to the scores the game ended with, with the logged members and faces and
// each hand's wall.
TEST(MahjongReplay, ReplaysAWholeGame) {
    CMahjongLogReaderVer3 log;
    ASSERT_NE(log.Read(GameLog().c_str()), 0);

    SRecorder notes;
    CMahjongReplay replay(&notes, 1124);
    replay.SetRealTime(false);
    ASSERT_EQ(replay.SetLogFile(GameLog()), 1);
    EXPECT_EQ(replay.GetRuleKind(), 0);
    EXPECT_EQ(replay.GetTimeKind(), 1);
    ASSERT_EQ(replay.Start(), 1);
    EXPECT_EQ(replay.AllYamaPai(), nullptr);  // before the first hand
    int hands = 0;
    while (replay.Next() == 1) {
        if (!notes.codes.empty() && notes.codes.back() == CMahjongClient::NOTIFY_KYOKU_START) {
            ++hands;
            const uint8_t* wall = replay.AllYamaPai();
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(std::memcmp(wall, log.GetWalls() + (hands - 1) * 136, 136), 0);
        }
    }
    EXPECT_GE(hands, 4);
    ASSERT_FALSE(notes.codes.empty());
    EXPECT_EQ(notes.codes.back(), CMahjongClient::NOTIFY_GAME_END);
    EXPECT_EQ(replay.GetSelCommandCount(), 0);

    // The logged person and the computer players, the person's face written as a file.
    const stWBNSVC_TAKUMEMBER_DETAIL* first = replay.GetMemberInfo(1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->handleName, "P1");
    EXPECT_STREQ(first->faceFile, "LOGFACE1.bmp");
    EXPECT_TRUE(std::filesystem::exists(std::string(WbnEngineGetFaceDir()) + "/LOGFACE1.bmp"));
    ASSERT_NE(replay.GetMemberInfo(4), nullptr);

    // The replay ends with the final scores of the logged game-end packet.
    std::vector<STgmPacketView> packets;
    ASSERT_TRUE(CTgmPacket::Split({log.GetPackets(), static_cast<size_t>(log.GetPacketsSize())}, &packets));
    ASSERT_FALSE(packets.empty());
    ASSERT_EQ(packets.back().head.type, TGM_PKT_GAME_END);
    SMjGameEnd end{};
    ASSERT_TRUE(MJ_DecodeGameEnd(packets.back().payload.data(),
                                 static_cast<int>(packets.back().payload.size()), &end));
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(replay.GetKyokuInf().point[s - 1], end.point[s - 1]) << s;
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
