#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "TgmPacket.h"
#include "TgmRecoverCtrl.h"
#include "TgmTestBytes.h"
#include "ZELTGM_WatchMgr.h"

namespace {

using namespace tgmtest;

void Notify(CZELTGM_WatchMgr* watch, const Bytes& packet) {
    watch->NotifySendData(packet.data(), static_cast<int>(packet.size()));
}

Bytes InitPacket(CZELTGM_WatchMgr* watch) {
    CCmnData out;
    EXPECT_TRUE(watch->GetInitPacket(&out));
    return BytesOf(out);
}

// The send time is the only part of a built packet that is not fixed; it is checked to be a
// plausible time and then zeroed for comparison.
Bytes WithoutTime(Bytes packet) {
    EXPECT_GE(packet.size(), 24u);
    if (packet.size() < 24) return packet;
    EXPECT_GE((packet[8] << 8) | packet[9], 2020);
    std::fill(packet.begin() + 8, packet.begin() + 16, 0);
    return packet;
}

TEST(ZELTGM_WatchMgr, BeforeTheGameStartsTheRecoveryHoldsTheEntryRequest) {
    CZELTGM_WatchMgr watch;
    watch.Init();
    const Bytes entryRequest = Pkt(TGM_PKT_ENTRY_REQUEST, 1);
    Notify(&watch, entryRequest);
    Notify(&watch, Pkt(TGM_PKT_MEMBER_INFO, 1, {1, 0, 0, 0, 0, 0, 0, 2, 'A', 'B'}));
    // A block of length 0 is skipped and does not raise the player count.
    Notify(&watch, Pkt(TGM_PKT_MEMBER_INFO, 1, {3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(watch.GetPlayerCount(), 1);
    EXPECT_EQ(watch.GetSeqNo(), 1u);

    // clang-format off
    const Bytes expected = {
        0x2A, 0x00, 0xFE, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2A, 0, 0, 0, 0,  // header
        0, 0, 0, 1,  // player count
        0, 0, 0, 0x18,  // recovery length
        0x01, 0x00, 0x00, 0x00, 0, 0, 0, 2, 'A', 'B',  // entry 1
        0x00, 0x00, 0xFF, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // entry request
    };
    // clang-format on
    EXPECT_EQ(WithoutTime(InitPacket(&watch)), expected);
}

TEST(ZELTGM_WatchMgr, KeepsEachEntrysLatestBlockAndFillsGaps) {
    CZELTGM_WatchMgr watch;
    // Entries 3 and 1 arrive in one 102; entry 2 never shows.
    Notify(&watch, Pkt(TGM_PKT_MEMBER_INFO, 1, {3, 0, 0, 0, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 0, 0, 0, 1, 'A'}));
    // Substitution for seat 3: the computer player's information under its identity 9.
    Notify(&watch, Pkt(TGM_PKT_DAIUTI_START, 1, {3, 9, 0, 0, 0, 0, 0, 2, 'A', 'I'}, 3));
    EXPECT_EQ(watch.GetPlayerCount(), 3);

    const Bytes packet = InitPacket(&watch);
    ASSERT_GE(packet.size(), 24u);
    const Bytes payload(packet.begin() + 24, packet.end());
    const Bytes expected = {
        0,    0,    0,    3,                           // player count
        0,    0,    0,    0,                           // no recovery data
        0x01, 0x00, 0x00, 0x00, 0, 0, 0, 1, 'A',       // entry 1
        0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0,            // entry 2: never seen, empty
        0x03, 0x09, 0x00, 0x00, 0, 0, 0, 2, 'A', 'I',  // entry 3: the computer player now
    };
    EXPECT_EQ(payload, expected);

    // Substitution ends: the person's block again.
    Notify(&watch, Pkt(TGM_PKT_DAIUTI_STOP, 1, {3, 0, 0, 0, 0, 0, 0, 1, 'C'}, 3));
    STgmRecoverWalk walk;
    const Bytes after = InitPacket(&watch);
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(after, &walk));
    ASSERT_EQ(walk.recover.members.size(), 3u);
    EXPECT_EQ(walk.recover.members[2].identity, 0);
    EXPECT_EQ(Bytes(walk.recover.members[2].info.begin(), walk.recover.members[2].info.end()), Bytes{'C'});
}

TEST(ZELTGM_WatchMgr, RecoveryAfterAHandStartHoldsOnlyThatHand) {
    CZELTGM_WatchMgr watch;
    const Bytes gameStart = Pkt(TGM_PKT_GAME_START, 2, {0x47});
    const Bytes hand2 = Pkt(TGM_PKT_STAGE_START, 6, {0x32});
    const Bytes command = Pkt(TGM_PKT_COMMAND, 7, {0x43}, 2);
    for (const Bytes& packet : {Pkt(TGM_PKT_ENTRY_REQUEST, 1), gameStart, Pkt(TGM_PKT_STAGE_START, 3, {0x31}),
                                Pkt(TGM_PKT_COMMAND, 4), Pkt(TGM_PKT_STAGE_END, 5), hand2, command}) {
        Notify(&watch, packet);
    }
    STgmRecoverWalk walk;
    const Bytes packet = InitPacket(&watch);
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(packet, &walk));
    EXPECT_EQ(walk.head.seq, 7u);
    EXPECT_EQ(walk.head.target, TGM_ENTRY_WATCHER);
    EXPECT_EQ(walk.head.entry, 0);
    EXPECT_EQ(Bytes(walk.recover.data.begin(), walk.recover.data.end()), Cat({gameStart, hand2, command}));

    // Init drops the recording but keeps the members and the sequence number.
    watch.Init();
    const Bytes afterInit = InitPacket(&watch);
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(afterInit, &walk));
    EXPECT_TRUE(walk.recover.data.empty());
    EXPECT_EQ(walk.head.seq, 7u);
}

TEST(ZELTGM_WatchMgr, DamagedInputNeitherCrashesNorCorruptsTheRecord) {
    CZELTGM_WatchMgr watch;
    const Bytes command = Pkt(TGM_PKT_COMMAND, 4, {0x43});
    Notify(&watch, command);

    // A packet shorter than its length says is ignored entirely.
    Bytes cut = Pkt(TGM_PKT_COMMAND, 9, {1, 2, 3});
    cut.pop_back();
    Notify(&watch, cut);
    watch.NotifySendData(cut.data(), 23);
    watch.NotifySendData(nullptr, 100);
    EXPECT_EQ(watch.GetSeqNo(), 4u);

    // A member payload that breaks off keeps the blocks before the break.
    Notify(&watch, Pkt(TGM_PKT_MEMBER_INFO, 4, {1, 0, 0, 0, 0, 0, 0, 1, 'A', 2, 0, 0, 0, 0, 0, 0, 9, 'B'}));
    // A negative block length stops the walk without stepping back.
    Notify(&watch, Pkt(TGM_PKT_MEMBER_INFO, 4, {4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xF0, 'D'}));
    EXPECT_EQ(watch.GetPlayerCount(), 1);

    STgmRecoverWalk walk;
    const Bytes packet = InitPacket(&watch);
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(packet, &walk));
    EXPECT_EQ(walk.recover.playerCount, 1);
    EXPECT_EQ(Bytes(walk.recover.data.begin(), walk.recover.data.end()), command);
    EXPECT_FALSE(watch.GetInitPacket(nullptr));
}

TEST(ZELTGM_WatchMgr, RecognisesRecoveryRequests) {
    struct Case {
        Bytes bytes;
        bool request;
    };
    const Case cases[] = {
        {Pkt(TGM_PKT_RECOVER_REQUEST, 0, {}, 254), true},
        {Pkt(TGM_PKT_RECOVER, 0), false},
        {Pkt(TGM_PKT_ENTRY, 0, {0, 0, 0, 0}, 1), false},
        {Bytes(23, TGM_PKT_RECOVER_REQUEST), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CZELTGM_WatchMgr::IsRecoverReqData(c.bytes.data(), static_cast<int>(c.bytes.size())),
                  c.request);
    }
    EXPECT_FALSE(CZELTGM_WatchMgr::IsRecoverReqData(nullptr, 24));
}

// The relay reports outgoing packets on one thread and serves spectators on another.
TEST(ZELTGM_WatchMgr, ServesSpectatorsWhileTheStreamGoesOn) {
    CZELTGM_WatchMgr watch;
    std::atomic<bool> done{false};
    std::thread server([&] {
        Notify(&watch, Pkt(TGM_PKT_GAME_START, 1, {0x47}));
        for (int i = 0; i < 2000; ++i) {
            const uint8_t seq = static_cast<uint8_t>(i);
            if (i % 50 == 0) Notify(&watch, Pkt(TGM_PKT_STAGE_START, seq, {0x31}));
            if (i % 7 == 0)
                Notify(&watch, Pkt(TGM_PKT_MEMBER_INFO, seq,
                                   {static_cast<uint8_t>(1 + i % 4), 0, 0, 0, 0, 0, 0, 1, 'M'}));
            Notify(&watch, Pkt(TGM_PKT_COMMAND, seq, {0x43}, static_cast<uint8_t>(1 + i % 4)));
        }
        done = true;
    });
    int built = 0;
    int broken = 0;
    while (!done || built < 10) {
        CCmnData out;
        STgmRecoverWalk walk;
        bool whole = watch.GetInitPacket(&out);
        const Bytes packet = BytesOf(out);
        whole = whole && CTgmRecoverCtrl::Walk(packet, &walk);
        // Every snapshot is one consistent moment: a run of whole packets that starts with the
        // game start as soon as the server thread has sent it.
        if (!whole || (!walk.packets.empty() && walk.packets[0].head.type != TGM_PKT_GAME_START)) ++broken;
        ++built;
    }
    server.join();
    EXPECT_EQ(broken, 0);
}

}  // namespace
