// The record run: how records are written, and where reading a run stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SvcMsg.h"
#include "SvcMsgTestBytes.h"

namespace {

// What reading a run yields: each record's code and a copy of its bytes, plus what the reader
// reports as not consumed when it stops.
struct SRead {
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> records;
    int remaining = 0;
};

// Copies each record's data, since rec.data points into run; an empty record is guarded because
// its data pointer is null.
SRead ReadAll(const std::vector<uint8_t>& run) {
    SRead r;
    CSvcMsgReader reader(run.data(), static_cast<int>(run.size()));
    SSvcMsgRecord rec;
    while (reader.Next(&rec))
        r.records.push_back({rec.code, rec.len > 0 ? std::vector<uint8_t>(rec.data, rec.data + rec.len)
                                                   : std::vector<uint8_t>{}});
    r.remaining = reader.GetRemaining();
    return r;
}

// A record is a big-endian 32-bit code, a 32-bit data length, then the data: 11 bytes for three
// bytes of data, 8 for none, so the run holds 19.
TEST(SvcMsgReader, WritesCodeLengthAndData) {
    CCmnData run;
    const uint8_t data[] = {0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(SvcMsg_AddRecord(0x01020304, data, 3, &run));
    ASSERT_TRUE(SvcMsg_AddRecord(31, nullptr, 0, &run));
    EXPECT_EQ(
        ToBytes(run),
        (std::vector<uint8_t>(CBytes().Record(0x01020304, CBytes().Raw({0xAA, 0xBB, 0xCC})).Record(31, {}))));

    // Nothing is written for a record that cannot be.
    EXPECT_FALSE(SvcMsg_AddRecord(1, data, -1, &run));
    EXPECT_FALSE(SvcMsg_AddRecord(1, nullptr, 3, &run));
    EXPECT_FALSE(SvcMsg_AddRecord(1, data, 3, nullptr));
    EXPECT_EQ(run.Size(), 11 + 8);
}

// The first message of entering the service: four records in one run.
TEST(SvcMsgReader, BuildsAndReadsTheServiceEntryMessage) {
    // Records 41, 1, 61 and 45 with their forms; the face request is the user number and an empty
    // 16-byte file name, 20 bytes of data.
    CCmnData run;
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_REQ_MEMBER_INFO, SSvcUserList{{42}}, &run));
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_REQ_SALON_LIST, SSvcUserReq{42}, &run));
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_REQ_REENTRY, SSvcUserReq{42}, &run));
    ASSERT_TRUE(SvcMsg_AddMessage(SVCMSG_REQ_FACE, SSvcFaceReq{42, {}}, &run));
    const std::vector<uint8_t> want = CBytes()
                                          .Record(41, CBytes().Be32(1).Be32(42))
                                          .Record(1, CBytes().Be32(42))
                                          .Record(61, CBytes().Be32(42))
                                          .Record(45, CBytes().Be32(42).Zero(16));
    ASSERT_EQ(ToBytes(run), want);

    const SRead r = ReadAll(want);
    ASSERT_EQ(r.records.size(), 4u);
    EXPECT_EQ(r.records[3].first, SVCMSG_REQ_FACE);
    SSvcFaceReq face;
    ASSERT_TRUE(
        SvcMsg_Decode(r.records[3].second.data(), static_cast<int>(r.records[3].second.size()), &face));
    EXPECT_EQ(face.userNo, 42);
    EXPECT_EQ(r.remaining, 0);
}

// Each room message becomes record 201: salon, table, 16-bit room code, then the chat form; the
// start-OK vote ends after its head.
TEST(SvcMsgReader, RoomMessageInsideServiceMessage201) {
    CCmnData run;
    SSvcRoomChat chat;
    chat.userNo = 7;
    SvcMsg_SetText(chat.text, "hi");
    ASSERT_TRUE(SvcMsg_AddRoomMessage(3, 9, ROOMMSG_CHAT, chat, &run));
    ASSERT_TRUE(SvcMsg_AddRoomMessage(3, 9, ROOMMSG_START_OK, nullptr, 0, &run));
    const std::vector<uint8_t> want =
        CBytes()
            .Record(201, CBytes().Raw({3, 9}).Be16(11).Be32(7).Zero(24).Text("hi", 80))
            .Record(201, CBytes().Raw({3, 9}).Be16(31));
    EXPECT_EQ(ToBytes(run), want);
}

// "one" is 10 bytes and "empty" 8; reading stops at the first record whose head or data does not
// fit, and remaining counts every byte from there, so after "one", 20 bytes remain and a length of
// 13 needs 21.
TEST(SvcMsgReader, StopRules) {
    const std::vector<uint8_t> one = CBytes().Be32(2).Be32(2).Raw({1, 2});
    const std::vector<uint8_t> empty = CBytes().Be32(3).Be32(0);
    struct SCase {
        const char* name;
        std::vector<uint8_t> run;
        size_t records;
        int remaining;
    } cases[] = {
        {"nothing", {}, 0, 0},
        {"less than a head", CBytes().Be32(2).Raw({0, 0, 0}), 0, 7},
        {"records filling the run", CBytes().Add(one).Add(empty).Add(one), 3, 0},
        {"a head cut after whole records", CBytes().Add(one).Add(empty).Raw({0, 0, 0, 1, 0}), 2, 5},
        {"a record reaching the end exactly", CBytes().Add(one).Be32(2).Be32(12).Raw({1, 2}).Add(one), 2, 0},
        {"a record one byte longer than what remains",
         CBytes().Add(one).Be32(2).Be32(13).Raw({1, 2}).Add(one), 1, 20},
        {"a length of one byte too many", CBytes().Be32(2).Be32(1).Zero(0), 0, 8},
        {"a negative length", CBytes().Add(one).Be32(2).Be32(-8).Add(one), 1, 18},
        {"the largest length", CBytes().Be32(2).Be32(0xFFFFFFFF).Zero(16), 0, 24},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SRead r = ReadAll(c.run);
        EXPECT_EQ(r.records.size(), c.records);
        EXPECT_EQ(r.remaining, c.remaining);
    }
    // A record without data has none to point at.
    CSvcMsgReader reader(empty.data(), static_cast<int>(empty.size()));
    SSvcMsgRecord rec;
    ASSERT_TRUE(reader.Next(&rec));
    EXPECT_EQ(rec.code, 3);
    EXPECT_EQ(rec.len, 0);
    // A record with length 0 has a null data pointer rather than one into the run, which is why
    // ReadAll guards it.
    EXPECT_EQ(rec.data, nullptr);
    EXPECT_FALSE(reader.Next(&rec));
}

}  // namespace
