/*
 * Tests the spectator client, first its seat handling on its own and then by replaying recorded
 * computer games packet by packet. A recording server keeps the byte stream of a server-side game.
 * That stream is cut into packets, and each packet is fed to a client controller that wraps a
 * watcher. The watcher's per-seat mirrors are then compared either with the server's players or
 * with a second watcher. In the hidden-hand test every packet also goes through the watch mask,
 * and the watcher given the raw packet and the one given the masked packet must agree on all
 * public state after each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "BaCtrl.h"
#include "MahjongNotifyTarget.h"
#include "MahjongServer.h"
#include "MahjongWatchMask.h"
#include "MahjongWatcher.h"
#include "Pai.h"
#include "TgmPacket.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

// A server that keeps the packet stream of its game.
class CRecordingServer : public CMahjongServer {
public:
    void SaveLog(const void* data, int len) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        // assign replaces what was there, so only the bytes of the latest SaveLog call are kept;
        // the tests read stream once the game is over.
        stream.assign(bytes, bytes + len);
    }
    std::vector<uint8_t> stream;
};

struct SCodes : CMahjongNotifyTarget {
    // Only the code is kept, in arrival order, so tests can compare whole sequences and check the
    // last one.
    void Post(int, int code, uint32_t) override { codes.push_back(code); }
    std::vector<int> codes;
};

// Seats run 1 to 4 and wrap: GoLeft from 1 gives 4 and GoRight from 4 gives 1. With the own seat
// at 3, GetSeki(i) counts i seats on from it (0 gives 3, 1 gives 4), and SekiToPos inverts that,
// so seat 2 is (2 - 3 + 4) mod 4 = 3 positions on.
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
        // The controller lives only inside this block, so the game has been played and its
        // controller is gone before the stream is checked.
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
    // Packets are parsed one after another from the running offset. The loop ends once fewer than
    // 24 bytes remain, and the check after it requires that the packets used up the stream
    // exactly.
    while (at + 24 <= server.stream.size()) {
        STgmPacketView packet;
        ASSERT_TRUE(CTgmPacket::Parse(server.stream.data() + at, static_cast<int>(server.stream.size() - at),
                                      &packet));
        ctrl.RecvData(packet.bytes.data(), static_cast<int>(packet.bytes.size()));
        // Selectable commands are summed over every packet, so a single offer anywhere in the game
        // makes the total nonzero.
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
        // The whole SCha of each seat is compared byte for byte, so this watcher, fed the raw
        // stream, must hold even the concealed tiles the server holds.
        EXPECT_EQ(std::memcmp(&mirror->Cha(), &server.GetBaCtrl()->GetPlayer(s)->Cha(), sizeof(SCha)), 0);
    }
}

// The packets of a whole computer game on a seeded server.
std::vector<std::vector<uint8_t>> PlayGame(unsigned seed, int ruleKind) {
    CRecordingServer server;
    server.SetSeed(seed);
    server.SetComputerPause(false);
    SRule rule{};
    SetPredefinedRule(&rule, ruleKind, 0);
    {
        CZELTGM_ServerCtrl ctrl(&server);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(ctrl.StartUnattended(&rule, sizeof rule));
    }
    std::vector<std::vector<uint8_t>> packets;
    std::vector<STgmPacketView> views;
    EXPECT_TRUE(CTgmPacket::Split(server.stream, &views));
    // Each packet's bytes are copied out, so the returned packets do not depend on server, which
    // is destroyed when the function returns.
    for (const STgmPacketView& v : views)
        packets.emplace_back(v.bytes.begin(), v.bytes.end());
    return packets;
}

// What a spectator can see of one seat, whether the hands are hidden or not.
void ExpectSamePublicState(const CPlayerCtrl& open, const CPlayerCtrl& hidden, int seki) {
    const SCha& a = open.Cha();
    const SCha& b = hidden.Cha();
    EXPECT_EQ(a.tehaiCount, b.tehaiCount) << "seat " << seki;
    // Only the presence of a drawn tile can match, since the hidden side holds the unknown code in
    // place of the tile.
    EXPECT_EQ(a.tumo != 0, b.tumo != 0) << "seat " << seki;
    EXPECT_EQ(a.fuuroCount, b.fuuroCount) << "seat " << seki;
    EXPECT_EQ(std::memcmp(a.fuuro, b.fuuro, sizeof a.fuuro), 0) << "seat " << seki;
    EXPECT_EQ(a.suteCount, b.suteCount) << "seat " << seki;
    EXPECT_EQ(std::memcmp(a.sute, b.sute, sizeof a.sute), 0) << "seat " << seki;
    EXPECT_EQ(std::memcmp(a.suteFlag, b.suteFlag, sizeof a.suteFlag), 0) << "seat " << seki;
    EXPECT_EQ(a.riiti, b.riiti) << "seat " << seki;
    EXPECT_EQ(a.menzen, b.menzen) << "seat " << seki;
    EXPECT_EQ(std::memcmp(&a.agari, &b.agari, sizeof a.agari), 0) << "seat " << seki;
    EXPECT_EQ(open.GetPoint(), hidden.GetPoint()) << "seat " << seki;
    EXPECT_EQ(open.GetRiitiStick(), hidden.GetRiitiStick()) << "seat " << seki;
    EXPECT_EQ(open.IsAgariConfirmed(), hidden.IsAgariConfirmed()) << "seat " << seki;
    // Nothing of the hidden hand shows, and nothing is worked out from it.
    for (int i = 0; i < MJ_TEHAI_MAX; ++i)
        EXPECT_TRUE(b.tehai[i] == 0 || b.tehai[i] == MJ_PAI_UNKNOWN) << "seat " << seki << " slot " << i;
    EXPECT_TRUE(b.tumo == 0 || b.tumo == MJ_PAI_UNKNOWN) << "seat " << seki;
    // Tenpai, waits and furiten are worked out from the concealed hand, which the hidden watcher
    // lacks, so they must stay zero and riichi must never be offered.
    EXPECT_EQ(b.tenpai, 0) << "seat " << seki;
    EXPECT_EQ(b.matiCount, 0) << "seat " << seki;
    EXPECT_EQ(b.furiten, 0) << "seat " << seki;
    EXPECT_FALSE(hidden.CanRiiti()) << "seat " << seki;
}

// A spectator of a table that hides the hands gets every concealed tile as the unknown code.
// It follows whole games to their end with the same discards, melds, riichi, points and results
// as a spectator that sees everything, is never offered anything and never works out waits.
// The seeds together make every kind of step happen (the test says so if they stop doing it).
TEST(MahjongWatcher, FollowsAGameWithTheHandsHidden) {
    std::vector<int> seen;
    for (const unsigned seed : {77u, 5u, 123u}) {
        SCodes openCodes;
        SCodes hiddenCodes;
        CMahjongWatcher open(&openCodes, 1124);
        CMahjongWatcher hidden(&hiddenCodes, 1124);
        open.SetSeki(3);
        hidden.SetSeki(3);
        CZELTGM_ClientCtrl openCtrl(&open, nullptr, 0);
        CZELTGM_ClientCtrl hiddenCtrl(&hidden, nullptr, 0);
        const auto packets = PlayGame(seed, 3);
        ASSERT_FALSE(packets.empty());
        for (const std::vector<uint8_t>& packet : packets) {
            CCmnData masked;
            ASSERT_TRUE(
                CMahjongWatchMask::MaskPacket(packet.data(), static_cast<int>(packet.size()), &masked));
            // Masking keeps the length of every packet, so both controllers see the same framing.
            ASSERT_EQ(masked.Size(), static_cast<int>(packet.size()));
            openCtrl.RecvData(packet.data(), static_cast<int>(packet.size()));
            hiddenCtrl.RecvData(masked.Data(0), masked.Size());
            EXPECT_EQ(hidden.GetSelCommandCount(), 0);
            // The notification sequences must match in full after every packet, not only at the
            // end.
            ASSERT_EQ(openCodes.codes, hiddenCodes.codes) << "seed " << seed;
            for (int s = 1; s <= 4; ++s)
                ExpectSamePublicState(*open.GetPlayerCtrlInSeki(s), *hidden.GetPlayerCtrlInSeki(s), s);
            EXPECT_EQ(std::memcmp(&open.GetKyokuInf(), &hidden.GetKyokuInf(), sizeof(SKyokuInf)), 0);
            ASSERT_EQ(open.GetAgariCount(), hidden.GetAgariCount());
            for (int i = 0; i < open.GetAgariCount(); ++i)
                EXPECT_EQ(std::memcmp(&open.GetAgariResult(i), &hidden.GetAgariResult(i), sizeof(SAgariInf)),
                          0);
            // HasFailure covers the whole test so far, earlier seeds included, so the first packet
            // after which any check failed ends the test instead of repeating the same differences
            // for every later packet.
            if (::testing::Test::HasFailure()) return;
        }
        ASSERT_FALSE(hiddenCodes.codes.empty());
        EXPECT_EQ(hiddenCodes.codes.back(), CMahjongClient::NOTIFY_GAME_END) << "seed " << seed;
        // Codes from all three seeds are pooled, so each step kind checked below needs to happen
        // in only one of the games.
        seen.insert(seen.end(), hiddenCodes.codes.begin(), hiddenCodes.codes.end());
    }
    for (const int code :
         {CMahjongClient::NOTIFY_CHIE, CMahjongClient::NOTIFY_PON, CMahjongClient::NOTIFY_KAN,
          CMahjongClient::NOTIFY_RIITI, CMahjongClient::NOTIFY_RON, CMahjongClient::NOTIFY_TUMOAGARI}) {
        // A zero count for any of the six codes means the seeds no longer make that step happen.
        EXPECT_NE(std::count(seen.begin(), seen.end(), code), 0) << "no step with notification " << code;
    }
}

}  // namespace
