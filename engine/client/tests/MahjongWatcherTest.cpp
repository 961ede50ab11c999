#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "BaCtrl.h"
#include "MahjongNotifyTarget.h"
#include "MahjongServer.h"
#include "MahjongWatcher.h"
#include "TgmPacket.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

// A server that keeps the packet stream of its game.
class CRecordingServer : public CMahjongServer {
public:
    void SaveLog(const void* data, int len) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        stream.assign(bytes, bytes + len);
    }
    std::vector<uint8_t> stream;
};

struct SCodes : CMahjongNotifyTarget {
    void Post(int, int code, uint32_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST(MahjongWatcher, ViewpointMovesAroundTheTable) {
    CMahjongWatcher watcher(nullptr, 0);
    EXPECT_TRUE(watcher.IsWatcher());
    EXPECT_EQ(watcher.GetMySeki(), 1);
    watcher.GoLeft();
    EXPECT_EQ(watcher.GetMySeki(), 4);
    watcher.GoRight();
    EXPECT_EQ(watcher.GetMySeki(), 1);
    watcher.SetSeki(4);
    watcher.GoRight();
    EXPECT_EQ(watcher.GetMySeki(), 1);
    watcher.SetSeki(3);
    watcher.SetSeki(5);  // ignored
    EXPECT_EQ(watcher.GetMySeki(), 3);
    EXPECT_EQ(watcher.GetSeki(0), 3);
    EXPECT_EQ(watcher.GetSeki(1), 4);
    EXPECT_EQ(watcher.SekiToPos(2), 3);
}

// A spectator fed a whole game's packets ends with the table the server ended with, whatever
// seat it looks from, and is never offered anything.
TEST(MahjongWatcher, FollowsAWholeGame) {
    CRecordingServer server;
    server.SetSeed(77);
    server.SetComputerPause(false);
    SRule rule{};
    SetPredefinedRule(&rule, 3, 0);
    {
        CZELTGM_ServerCtrl ctrl(&server);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        ASSERT_TRUE(ctrl.StartUnattended(&rule, sizeof rule));
    }
    ASSERT_FALSE(server.stream.empty());

    SCodes codes;
    CMahjongWatcher watcher(&codes, 1124);
    watcher.SetSeki(2);
    CZELTGM_ClientCtrl ctrl(&watcher, nullptr, 0);
    size_t at = 0;
    int offered = 0;
    while (at + 24 <= server.stream.size()) {
        STgmPacketView packet;
        ASSERT_TRUE(CTgmPacket::Parse(server.stream.data() + at, static_cast<int>(server.stream.size() - at),
                                      &packet));
        ctrl.RecvData(packet.bytes.data(), static_cast<int>(packet.bytes.size()));
        offered += watcher.GetSelCommandCount();
        at += packet.bytes.size();
    }
    EXPECT_EQ(at, server.stream.size());
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(watcher.GetMySeki(), 2);
    ASSERT_FALSE(codes.codes.empty());
    EXPECT_EQ(codes.codes.back(), CMahjongClient::NOTIFY_GAME_END);
    for (int s = 1; s <= 4; ++s) {
        const CPlayerCtrl* mirror = watcher.GetPlayerCtrlInSeki(s);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->GetPoint(), server.GetBaCtrl()->GetPlayer(s)->GetPoint()) << "seat " << s;
        EXPECT_EQ(std::memcmp(&mirror->Cha(), &server.GetBaCtrl()->GetPlayer(s)->Cha(), sizeof(SCha)), 0);
    }
}

}  // namespace
