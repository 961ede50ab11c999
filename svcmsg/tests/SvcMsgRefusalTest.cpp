// Input that is long enough but does not add up, and records too large for their form: the
// decoders and encoders refuse them and leave their output as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SvcMsg.h"
#include "SvcMsgTestBytes.h"

namespace {

// One decode that has to fail: the bytes it gets, and a call that decodes them into a fresh
// record.
struct SRefusal {
    std::string name;
    std::vector<uint8_t> bytes;
    std::function<bool(const uint8_t*, int)> decode;
};

// Binds T inside the lambda, so cases of different record types fit one vector; each call starts
// from a value-initialised T, whose contents are then dropped.
template <class T>
SRefusal Refused(std::string name, std::vector<uint8_t> bytes) {
    return {std::move(name), std::move(bytes), [](const uint8_t* data, int len) {
                T out{};
                return SvcMsg_Decode(data, len, &out);
            }};
}

// Table head as the tests spell it, 36 bytes long: salon and table in bytes 4 and 5, and the
// big-endian member count in bytes 10 and 11. Head(1, 1, 2) thus promises two 44-byte members
// after it.
std::vector<uint8_t> Head(int salon, int taku, int members) {
    return CBytes().Be32(1).Raw({salon, taku, 0, 0, 0, 0}).Be16(members).Be16(0).Zero(2).Zero(16).Zero(4);
}

TEST(SvcMsgRefusal, InconsistentInput) {
    const std::vector<uint8_t> member(44, 0);
    // Each case has bytes for the fields it names, but they do not add up. A count of 3 is
    // followed by two 4-byte values; a member count of 2 comes with 44 + 43 bytes; 57 bytes is one
    // 56-byte salon and a stray byte; the 10 bytes after the last table are too few for another
    // 36-byte head; a picture size of 5 has only 4 bytes left. The five-member tables carry all
    // their bytes yet are refused, as the encoder below refuses memberCount 5.
    const std::vector<SRefusal> cases = {
        Refused<stTakuListInfo>("table of five members", CBytes().Add(Head(1, 1, 5)).Zero(5 * 44)),
        Refused<SSvcUserList>("negative count", CBytes().Be32(-1).Zero(8)),
        Refused<SSvcUserList>("count beyond the data", CBytes().Be32(3).Be32(1).Be32(2)),
        Refused<SSvcUserList>("count near the integer limit", CBytes().Be32(0x40000000).Zero(8)),
        Refused<SSvcMemberList>("member count beyond the data",
                                CBytes().Raw({1, 0}).Be16(2).Add(member).Zero(43)),
        Refused<SSvcSalonList>("part of a salon", CBytes().Zero(56 + 1)),
        Refused<SSvcMemberInfoList>("part of a member record", CBytes().Zero(360 + 359)),
        Refused<SSvcTakuList>("bytes after the last table", CBytes().Add(Head(1, 1, 0)).Zero(10)),
        Refused<SSvcTakuList>("a table cut in its members", CBytes().Add(Head(1, 1, 2)).Add(member)),
        Refused<SSvcTakuList>("a table of five members", CBytes().Add(Head(1, 1, 5)).Zero(5 * 44)),
        Refused<SSvcTakuInfoAns>("details of five members",
                                 CBytes().Zero(44).Add(Head(1, 1, 5)).Zero(5 * 360)),
        Refused<SSvcTakuInfoAns>("two members, one detail", CBytes().Zero(44).Add(Head(1, 1, 2)).Zero(360)),
        Refused<SSvcFaceAns>("negative picture size", CBytes().Zero(88).Be32(-1).Zero(4)),
        Refused<SSvcFaceAns>("picture beyond the data", CBytes().Zero(88).Be32(5).Zero(4)),
        Refused<SSvcJoinGameAns>("negative member count", CBytes().Zero(76).Be32(-1).Add(member)),
        Refused<SSvcWatchGameAns>("member count beyond the data", CBytes().Zero(76).Be32(2).Add(member)),
        Refused<SSvcRoomInOut>("leavers beyond the data", CBytes().Raw({3, 0, 0, 0}).Be32(1).Be32(2)),
        Refused<SSvcRoomInOut>("newcomers beyond the data",
                               CBytes().Raw({1, 2, 0, 0}).Be32(1).Add(member).Zero(40)),
    };
    for (const SRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.decode(c.bytes.data(), static_cast<int>(c.bytes.size())));
    }
}

// Null data or a negative length is refused even when the length would fit a record, and so is a
// null output. Only null with length 0 passes, for a list, which comes back empty.
TEST(SvcMsgRefusal, NoInputAtAll) {
    stWBNSVC_TAKUMEMBER member;
    SSvcSalonList salons;
    EXPECT_FALSE(SvcMsg_Decode(nullptr, 44, &member));
    EXPECT_FALSE(SvcMsg_Decode(nullptr, -1, &salons));
    const uint8_t bytes[44] = {};
    EXPECT_FALSE(SvcMsg_Decode(bytes, -44, &member));
    EXPECT_FALSE(SvcMsg_Decode(bytes, 44, static_cast<stWBNSVC_TAKUMEMBER*>(nullptr)));
    // An empty list is a list.
    EXPECT_TRUE(SvcMsg_Decode(nullptr, 0, &salons));
    EXPECT_TRUE(salons.salon.empty());
}

// The input claims three members and holds one. The refusal must leave salon 4, table 5 and the
// single member untouched.
TEST(SvcMsgRefusal, RefusedDecodeLeavesTheRecordAsItWas) {
    SSvcMemberList list{4, 5, {stWBNSVC_TAKUMEMBER{}}};
    const std::vector<uint8_t> bytes = CBytes().Raw({1, 0}).Be16(3).Zero(44);
    EXPECT_FALSE(SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &list));
    EXPECT_EQ(list.salonNo, 4);
    EXPECT_EQ(list.takuNo, 5);
    EXPECT_EQ(list.member.size(), 1u);
}

// Each record holds more than its form can count: five members in a table, 65536 members, and 256
// leavers or newcomers.
TEST(SvcMsgRefusal, RecordsTooLargeForTheirForm) {
    stTakuListInfo taku{};
    taku.memberCount = 5;
    SSvcTakuInfoAns info{};
    info.taku.memberCount = 5;
    SSvcMemberList list;
    list.member.resize(0x10000);
    SSvcRoomInOut inout;
    inout.leave.resize(256);
    SSvcRoomInOut inout2;
    inout2.enter.resize(256);
    // The first table is valid, so the refusal has to come from the second.
    SSvcTakuList takuList{{stTakuListInfo{}, taku}};

    const std::vector<std::pair<const char*, std::function<bool(CCmnData*)>>> cases = {
        {"table of five members", [&](CCmnData* out) { return SvcMsg_Encode(taku, out); }},
        {"table list with a table of five", [&](CCmnData* out) { return SvcMsg_Encode(takuList, out); }},
        {"details of five members", [&](CCmnData* out) { return SvcMsg_Encode(info, out); }},
        {"65536 members", [&](CCmnData* out) { return SvcMsg_Encode(list, out); }},
        {"256 leavers", [&](CCmnData* out) { return SvcMsg_Encode(inout, out); }},
        {"256 newcomers", [&](CCmnData* out) { return SvcMsg_Encode(inout2, out); }},
    };
    for (const auto& [name, encode] : cases) {
        SCOPED_TRACE(name);
        CCmnData out;
        // The block starts as the known bytes "run", and a refused encode must leave exactly
        // those.
        ASSERT_TRUE(out.Set("run", 3));
        EXPECT_FALSE(encode(&out));
        EXPECT_EQ(ToBytes(out), (std::vector<uint8_t>{'r', 'u', 'n'}));
    }
    EXPECT_FALSE(SvcMsg_Encode(stWBNSVC_TAKUMEMBER{}, nullptr));
}

}  // namespace
