/*
 * Checks the recovery record and the recovery-packet walker. Record takes whole packets from a
 * buffer and keeps the game start followed by the packets of the current stage. Add appends that
 * run to a block, and GetSize reports its length; the Recorded helper checks that the two agree.
 * Walk takes a recovery packet apart into its header, its decoded seats and the packets held in
 * its recovery data, and refuses anything that could not be replayed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TgmPacket.h"
#include "TgmRecoverCtrl.h"
#include "TgmTestBytes.h"

namespace {

using namespace tgmtest;

// GetSize must equal what Add writes into an empty block, so every read of the record also checks
// the reported size.
Bytes Recorded(const CTgmRecoverCtrl& record) {
    CCmnData out;
    EXPECT_TRUE(record.Add(&out));
    EXPECT_EQ(record.GetSize(), out.Size());
    return BytesOf(out);
}

void Record(CTgmRecoverCtrl* record, const Bytes& packet) {
    EXPECT_TRUE(record->Record(packet.data(), static_cast<int>(packet.size())));
}

TEST(TgmRecoverCtrl, KeepsTheGameStartAndTheCurrentStageOnly) {
    CTgmRecoverCtrl record;
    EXPECT_TRUE(Recorded(record).empty());

    // Before any game start only the entry request is kept; the member-information packet after it
    // is dropped.
    const Bytes entryRequest = Pkt(TGM_PKT_ENTRY_REQUEST, 1);
    Record(&record, entryRequest);
    Record(&record, Pkt(TGM_PKT_MEMBER_INFO, 1, {1, 0, 0, 0, 0, 0, 0, 1, 'A'}));
    // Before the game starts, the recovery data is the entry request alone.
    EXPECT_EQ(Recorded(record), entryRequest);

    const Bytes gameStart = Pkt(TGM_PKT_GAME_START, 2, {0x47});
    const Bytes stage1 = Pkt(TGM_PKT_STAGE_START, 3, {0x31});
    const Bytes command = Pkt(TGM_PKT_COMMAND, 4, {0x43});
    const Bytes wait = Pkt(TGM_PKT_WAIT_NOTICE, 4, {5, 0, 0, 0});
    const Bytes stageEnd = Pkt(TGM_PKT_STAGE_END, 5);
    Record(&record, gameStart);
    EXPECT_EQ(Recorded(record), gameStart);
    // Within a stage, the stage start, command, wait notice and stage end are kept in order, while
    // the substitution start and stop and the recovery packet are left out.
    Record(&record, stage1);
    Record(&record, command);
    Record(&record, Pkt(TGM_PKT_DAIUTI_START, 4, {2, 9, 0, 0, 0, 0, 0, 1, 'C'}));
    Record(&record, wait);
    Record(&record, Pkt(TGM_PKT_DAIUTI_STOP, 4));
    Record(&record, Pkt(TGM_PKT_RECOVER, 4, {0, 0, 0, 0, 0, 0, 0, 0}));
    Record(&record, stageEnd);
    EXPECT_EQ(Recorded(record), Cat({gameStart, stage1, command, wait, stageEnd}));

    // The next stage start drops the previous stage; the game start stays.
    const Bytes stage2 = Pkt(TGM_PKT_STAGE_START, 6, {0x32});
    // A second stage start replaces the first stage's packets but keeps the game start ahead of
    // them.
    Record(&record, stage2);
    EXPECT_EQ(Recorded(record), Cat({gameStart, stage2}));

    // A new game start drops everything before it.
    const Bytes gameStart2 = Pkt(TGM_PKT_GAME_START, 7);
    Record(&record, gameStart2);
    EXPECT_EQ(Recorded(record), gameStart2);

    record.Clear();
    EXPECT_TRUE(Recorded(record).empty());
}

TEST(TgmRecoverCtrl, RecordsWholePacketsOnly) {
    CTgmRecoverCtrl record;
    // The header announces three payload bytes but only two remain, so Record refuses it, just as
    // it refuses 23 bytes (less than a header) and a null buffer. None of these leaves anything in
    // the record.
    Bytes cut = Pkt(TGM_PKT_COMMAND, 4, {1, 2, 3});
    cut.pop_back();
    EXPECT_FALSE(record.Record(cut.data(), static_cast<int>(cut.size())));
    EXPECT_FALSE(record.Record(cut.data(), 23));
    EXPECT_FALSE(record.Record(nullptr, 24));
    EXPECT_TRUE(Recorded(record).empty());

    // Bytes after a packet would break the run of packets; they are left out.
    const Bytes command = Pkt(TGM_PKT_COMMAND, 4, {1, 2, 3});
    Bytes withTail = command;
    withTail.push_back(0xEE);
    // Only the packet's 27 bytes (24 + 3) are kept; the tail byte is dropped, so the record holds
    // whole packets only.
    Record(&record, withTail);
    EXPECT_EQ(Recorded(record), command);

    // Add appends to what the output holds already.
    CCmnData out;
    const Bytes head = {0xAB};
    out.Set(head.data(), 1);
    // Add appends after the existing 0xAB rather than replacing the block's contents; a null
    // output is refused.
    EXPECT_TRUE(record.Add(&out));
    EXPECT_EQ(BytesOf(out), Cat({head, command}));
    EXPECT_FALSE(record.Add(nullptr));
}

// A recovery packet for two seats around the given recovery data.
Bytes RecoverPacket(const Bytes& data) {
    const Bytes blocks = {1, 0, 0, 0, 0, 0, 0, 2, 'A', 'B', 2, 3, 0, 0, 0, 0, 0, 0};
    // The recovery length is written as three zero bytes and this one, so the data must stay under
    // 256 bytes. The blocks are entry 1 with 'A', 'B' (10 bytes) and entry 2 with identity 3 and
    // no information (8 bytes), under a player count of 2.
    const uint8_t n = static_cast<uint8_t>(data.size());
    return Cat({Pkt(TGM_PKT_RECOVER, 5, Cat({{0, 0, 0, 2, 0, 0, 0, n}, blocks, data}))});
}

TEST(TgmRecoverCtrl, WalkTakesARecoveryPacketApart) {
    const Bytes gameStart = Pkt(TGM_PKT_GAME_START, 2, {0x47});
    const Bytes stage = Pkt(TGM_PKT_STAGE_START, 3, {0x31, 0x32});
    const Bytes command = Pkt(TGM_PKT_COMMAND, 4);
    const Bytes packet = RecoverPacket(Cat({gameStart, stage, command}));

    STgmRecoverWalk walk;
    // Walk yields the outer header, the decoded seats and one view per packet in the recovery
    // data, in order.
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(packet.data(), static_cast<int>(packet.size()), &walk));
    EXPECT_EQ(walk.head.type, TGM_PKT_RECOVER);
    EXPECT_EQ(walk.head.seq, 5u);
    EXPECT_EQ(walk.recover.playerCount, 2);
    ASSERT_EQ(walk.recover.members.size(), 2u);
    EXPECT_EQ(walk.recover.members[0].info.size(), 2u);
    EXPECT_EQ(walk.recover.members[1].identity, 3);
    ASSERT_EQ(walk.packets.size(), 3u);
    EXPECT_EQ(Bytes(walk.packets[0].bytes.begin(), walk.packets[0].bytes.end()), gameStart);
    EXPECT_EQ(Bytes(walk.packets[1].payload.begin(), walk.packets[1].payload.end()), (Bytes{0x31, 0x32}));
    EXPECT_EQ(walk.packets[2].head.seq, 4u);

    // No recovery data: nothing to re-run.
    const Bytes bare = RecoverPacket({});
    // Empty recovery data is accepted: the seats still decode and the packet list is empty.
    ASSERT_TRUE(CTgmRecoverCtrl::Walk(bare.data(), static_cast<int>(bare.size()), &walk));
    EXPECT_TRUE(walk.packets.empty());
    EXPECT_EQ(walk.recover.members.size(), 2u);
}

TEST(TgmRecoverCtrl, WalkRefusesWhatCannotBeRerun) {
    const Bytes command = Pkt(TGM_PKT_COMMAND, 4, {1, 2});
    Bytes cutCommand = command;
    cutCommand.pop_back();
    const Bytes nested = Pkt(TGM_PKT_RECOVER, 4, {0, 0, 0, 0, 0, 0, 0, 0});
    Bytes notRecover = RecoverPacket(command);
    notRecover[0] = TGM_PKT_COMMAND;
    Bytes cutOuter = RecoverPacket(command);
    cutOuter.pop_back();
    Bytes countTooHigh = RecoverPacket(command);
    // Byte 27 is the low byte of the player count (24 header bytes + 3), so the packet claims 3
    // seats while only two blocks are present.
    countTooHigh[27] = 3;

    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"not a recovery packet", notRecover},
        {"outer packet cut", cutOuter},
        {"player count past the blocks", countTooHigh},
        {"recovery data ends inside a packet", RecoverPacket(cutCommand)},
        {"recovery data holds a recovery packet", RecoverPacket(Cat({command, nested}))},
        {"too short for a header", Bytes(10, 0x2A)},
    };
    for (const Case& c : cases) {
        STgmRecoverWalk walk;
        EXPECT_FALSE(CTgmRecoverCtrl::Walk(c.bytes, &walk)) << c.name;
    }
    STgmRecoverWalk walk;
    // A null buffer and a null output are refused; the second call uses the container overload.
    EXPECT_FALSE(CTgmRecoverCtrl::Walk(nullptr, 40, &walk));
    EXPECT_FALSE(CTgmRecoverCtrl::Walk(command, nullptr));
}

}  // namespace
