// Every record, request, answer and room message form against bytes spelled out from its
// layout: the encoder writes exactly them, the decoder reads them back to a record that
// encodes to the same bytes (so it takes every field from where the encoder put it), and
// refuses every shorter input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SvcMsg.h"
#include "SvcMsgTestBytes.h"

namespace {

// How a form ends: FIXED forms refuse every shorter input and ignore bytes after them; a LIST
// is any whole number of records; the room message envelope takes everything after its head.
enum EForm { FIXED, LIST, TO_END };

// One form under test: encode writes the captured value, want holds the bytes spelled out by hand,
// and form decides which shorter inputs CheckForms expects the decoder to refuse.
struct SFormCase {
    std::string name;
    // The lambda captures the value by copy, so a case can be built from a local in RecordCases
    // and the others and still run after that function returns.
    std::function<bool(CCmnData*)> encode;
    // Decodes the bytes and encodes the result again.
    std::function<bool(const std::vector<uint8_t>&, CCmnData*)> reencode;
    // Both the exact output expected from encode and the input handed to reencode, so one spelling
    // checks both directions.
    std::vector<uint8_t> want;
    EForm form = FIXED;
};

// Works for any T that has both SvcMsg_Encode and SvcMsg_Decode; the case name is what
// SCOPED_TRACE shows when an expectation fails.
template <class T>
SFormCase Case(std::string name, const T& value, std::vector<uint8_t> want, EForm form = FIXED) {
    return {std::move(name), [value](CCmnData* out) { return SvcMsg_Encode(value, out); },
            [](const std::vector<uint8_t>& bytes, CCmnData* out) {
                // Value-initialized, so any field the decoder does not set is encoded as zero
                // rather than as indeterminate bytes.
                T back{};
                // Short-circuits: encoding runs only after a successful decode, so a refused input
                // returns false, which the truncation loop in CheckForms depends on.
                return SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &back) &&
                       SvcMsg_Encode(back, out);
            },
            std::move(want), form};
}

// The level and badge use a distinct byte in every position, so MemberBytes shows they travel
// big-endian.
stWBNSVC_TAKUMEMBER Member(int32_t userNo, const char* handle) {
    stWBNSVC_TAKUMEMBER m{};
    m.userNo = userNo;
    SvcMsg_SetText(m.handleName, handle);
    SvcMsg_SetText(m.className, "\x8F\x89\x92\x69");  // 初段
    m.level = 0x0506;
    m.badge = 0x0708090A;
    return m;
}

// 44 bytes in all: user number (4), handle field (24), the four class-name bytes plus six zero
// bytes (10), level (2) and badge (4).
std::vector<uint8_t> MemberBytes(int32_t userNo, const char* handle) {
    return CBytes()
        .Be32(userNo)
        .Text(handle, 24)
        .Raw({0x8F, 0x89, 0x92, 0x69})
        .Zero(6)
        .Be16(0x0506)
        .Be32(0x0708090A);
}

stSERVER_ADDRESS Server() {
    stSERVER_ADDRESS a{};
    SvcMsg_SetText(a.host, "room1.example.net");
    a.port = 0x1F90;  // 8080
    a.port2 = 0x0102;
    return a;
}

// 44 bytes: the host in a 40-byte field, then port and port2 big-endian, so 0x1F90 travels as 1F
// 90.
std::vector<uint8_t> ServerBytes() {
    return CBytes().Text("room1.example.net", 40).Be16(0x1F90).Be16(0x0102);
}

// A table with its head and the given members.
stTakuListInfo Taku(uint8_t takuNo, std::vector<stWBNSVC_TAKUMEMBER> members) {
    stTakuListInfo t{};
    t.value = 0x00ABCDEF;
    t.salonNo = 3;
    t.takuNo = takuNo;
    t.state = 2;
    t.kind = 3;
    t.setting[0] = 4;
    t.setting[1] = 5;
    // Derived from the vector, so the count in the head always matches the members copied below;
    // TakuHeadBytes must be given the same number.
    t.memberCount = static_cast<uint16_t>(members.size());
    t.watchCount = 0x0102;
    t.timeKind = 2;
    // Spare bytes are set to nonzero values so the expected bytes prove they are carried, not
    // zeroed, in both directions.
    t.spare15 = 0x66;
    SvcMsg_SetText(t.text, "Table");
    t.option = 7;
    t.spare33[2] = 0x88;
    // Members fill the start of the fixed array; the remaining slots stay zero from t{}.
    std::copy(members.begin(), members.end(), t.member);
    return t;
}

// The 36-byte table head alone; callers append MemberBytes for each member the count announces, as
// in the table-with-one-member case.
std::vector<uint8_t> TakuHeadBytes(uint8_t takuNo, int members) {
    return CBytes()
        .Be32(0x00ABCDEF)
        .Raw({3, takuNo, 2, 3, 4, 5})
        .Be16(members)
        .Be16(0x0102)
        .Raw({2, 0x66})
        .Text("Table", 16)
        .Raw({7, 0, 0, 0x88});
}

stWBNSVC_SALON Salon(uint8_t no, const char* name) {
    stWBNSVC_SALON s{};
    s.salonNo = no;
    s.salonKind = 4;
    s.spare2 = 0x22;
    s.open = 1;
    s.flags = SVCMSG_SALON_FLAG_WATCH_FUSE | SVCMSG_SALON_FLAG_NO_START_OK;
    s.requirement = -2;
    s.option = 1;
    s.takuKind = 6;
    s.spare14[1] = 0x55;
    SvcMsg_SetText(s.name, name);
    SvcMsg_SetText(s.shortName, "S");
    return s;
}

// 56 bytes: four single bytes, flags and requirement as big-endian 32-bit values (the two flags
// together give 0x102, and -2 travels as FF FF FF FE), four more single bytes, then name (32) and
// short name (8).
std::vector<uint8_t> SalonBytes(uint8_t no, const char* name) {
    return CBytes()
        .Raw({no, 4, 0x22, 1})
        .Be32(0x102)
        .Be32(-2)
        .Raw({1, 6, 0, 0x55})
        .Text(name, 32)
        .Text("S", 8);
}

std::vector<SFormCase> RecordCases() {
    stWBNSVC_REENTRY reentry{};
    reentry.status = 0;
    reentry.server = Server();
    reentry.salonNo = 3;
    reentry.takuNo = 9;
    reentry.entry = 2;
    reentry.spare51 = 0x51;

    // Counter i holds 0x0100 + i, so each byte pair shows which counter it is and its byte order;
    // the form mixes three shapes, with 0 and 1 packed into one big-endian word, 2 to 16
    // big-endian, and 17 least significant byte first.
    stWBNSVC_REPORTYAKU yaku{};
    for (int i = 0; i < REPORTYAKU_COUNT; ++i)
        yaku.count[i] = static_cast<uint16_t>(0x0100 + i);
    CBytes yakuBytes;
    yakuBytes.Be32(0x01010100);  // counters 0 and 1, counter 1 in the high half
    for (int i = 2; i <= 16; ++i)
        yakuBytes.Be16(0x0100 + i);
    yakuBytes.Raw({0x11, 0x01});  // counter 17 as stored, least significant byte first

    return {
        Case("takumember", Member(0x01020304, "ABC"), MemberBytes(0x01020304, "ABC")),
        Case("taku with one member", Taku(9, {Member(7, "A")}),
             CBytes().Add(TakuHeadBytes(9, 1)).Add(MemberBytes(7, "A"))),
        Case("salon", Salon(12, "\x8B\xA3\x8B\x5A"), SalonBytes(12, "\x8B\xA3\x8B\x5A")),  // 競技
        Case("server address", Server(), ServerBytes()),
        Case("reentry", reentry, CBytes().Be32(0).Add(ServerBytes()).Raw({3, 9, 2, 0x51})),
        Case("user list", SSvcUserList{{7, -2}}, CBytes().Be32(2).Be32(7).Be32(-2)),
        Case("empty user list", SSvcUserList{}, CBytes().Be32(0)),
        Case("member details", SampleDetail(42), SampleDetailBytes(42)),
        Case("per-yaku statistics", yaku, yakuBytes),
    };
}

std::vector<SFormCase> RequestCases() {
    SSvcReportReq report{9, 4, 0x0102, {}};
    std::memcpy(report.period, "20240501", 8);  // all eight bytes, no zero
    SSvcOpenGameReq open{3, 0, {1, 2, 3, 4}, {}, {}};
    SvcMsg_SetText(open.text, "\x82\xDD\x82\xF1\x82\xC8");  // みんな
    SvcMsg_SetText(open.key, "key");
    SSvcJoinGameReq join{3, 7, 1, SampleDetail(42), {}};
    SvcMsg_SetText(join.key, "pass");
    SSvcFaceReq face{9, {}};
    SvcMsg_SetText(face.faceFile, "1a2b3c4d.bmp");
    // Naming every salon with 255 also sets the second byte to 1, while one salon leaves it 0; the
    // 32-bit user numbers, salon and table numbers are followed by padding to a four-byte
    // boundary.
    return {
        Case("1 user number", SSvcUserReq{0x12345678}, CBytes().Be32(0x12345678)),
        Case("3 salon and table", SSvcRoomReq{5, 7}, CBytes().Raw({5, 7, 0, 0})),
        Case("11 one salon", SSvcTakuListReq{3}, CBytes().Raw({3, 0, 0, 0})),
        Case("11 all salons", SSvcTakuListReq{255}, CBytes().Raw({0xFF, 0x01, 0, 0})),
        Case("31 room server", SSvcRoomServerReq{0x100, 2, 0, -1},
             CBytes().Be32(0x100).Raw({2, 0, 0, 0}).Be32(-1)),
        Case("45 face", face, CBytes().Be32(9).Text("1a2b3c4d.bmp", 16)),
        Case("51 statistics", report, CBytes().Be32(9).Be16(4).Be16(0x0102).Text("20240501", 8)),
        Case("101 open a table", open,
             CBytes().Raw({3, 0, 1, 2, 3, 4, 0, 0}).Text("\x82\xDD\x82\xF1\x82\xC8", 20).Text("key", 8)),
        Case("111 join a table", join, CBytes().Raw({3, 7, 1, 0}).Add(SampleDetailBytes(42)).Text("pass", 8)),
        Case("121 watch a table", SSvcWatchGameReq{3, 7, SampleDetail(42)},
             CBytes().Raw({3, 7, 0, 0}).Add(SampleDetailBytes(42))),
    };
}

std::vector<SFormCase> AnswerCases() {
    SSvcTakuInfoAns info{};
    info.server = Server();
    info.taku = Taku(9, {Member(7, "A")});
    info.taku.member[0] = {};  // the head alone travels
    // Only as many details as the head's member count travel, one here, so detail[0] is the only
    // one that appears in the expected bytes.
    info.detail[0] = SampleDetail(7);
    for (int i = 1; i < 4; ++i)
        CPlayerInfo::ClearDetail(&info.detail[i]);

    SSvcRoomServerAns server{0, {}, Server(), 3, 9};
    SvcMsg_SetText(server.message, "OK");

    SSvcFaceAns face;
    face.result = 0;
    face.userNo = 42;
    SvcMsg_SetText(face.faceFile, "1a2b3c4d.bmp");
    // The picture travels as a 32-bit length, here 3, followed by its bytes, after the result, a
    // 64-byte message, the user number and the file name.
    face.picture = {'B', 'M', 0};

    SSvcResultMsgAns refused{5, {}};
    SvcMsg_SetText(refused.message, "\x96\x9E\x88\xF5");  // 満員

    // After the result (4) and the message (64), bytes 68 to 75 carry spare68, settingA,
    // watchMode, settingB, entry (73), speed (74) and spare75; a 32-bit member count and the
    // members follow.
    SSvcJoinGameAns join;
    join.spare68[1] = 0x69;
    join.settingA = 0x70;
    join.watchMode = 1;
    join.settingB = 0x72;
    join.entry = 3;
    join.speed = 2;
    join.spare75 = 0x75;
    join.member = {Member(7, "A")};
    // The watch answer shares the join layout but writes its speed at byte 73 and leaves 74 zero,
    // so speed 2 appears where the join answer holds its entry.
    SSvcWatchGameAns watch;
    watch.settingA = 0x70;
    watch.watchMode = 2;
    watch.settingB = 0x72;
    watch.entry = SVCMSG_ENTRY_WATCHER;
    watch.speed = 2;

    return {
        Case("2 salon list", SSvcSalonList{{Salon(1, "A"), Salon(2, "B")}},
             CBytes().Add(SalonBytes(1, "A")).Add(SalonBytes(2, "B")), LIST),
        Case("4 member list", SSvcMemberList{3, 0, {Member(7, "A"), Member(8, "B")}},
             CBytes().Raw({3, 0}).Be16(2).Add(MemberBytes(7, "A")).Add(MemberBytes(8, "B"))),
        Case("12 table list", SSvcTakuList{{Taku(1, {}), Taku(2, {Member(7, "A"), Member(8, "B")})}},
             CBytes()
                 .Add(TakuHeadBytes(1, 0))
                 .Add(TakuHeadBytes(2, 2))
                 .Add(MemberBytes(7, "A"))
                 .Add(MemberBytes(8, "B")),
             LIST),
        Case("22 table details", info,
             CBytes().Add(ServerBytes()).Add(TakuHeadBytes(9, 1)).Add(SampleDetailBytes(7))),
        Case("32 room server", server, CBytes().Be32(0).Text("OK", 64).Add(ServerBytes()).Raw({3, 9, 0, 0})),
        Case("42 member details", SSvcMemberInfoList{{SampleDetail(7), SampleDetail(8)}},
             CBytes().Add(SampleDetailBytes(7)).Add(SampleDetailBytes(8)), LIST),
        Case("46 face picture", face,
             CBytes().Be32(0).Zero(64).Be32(42).Text("1a2b3c4d.bmp", 16).Be32(3).Raw({'B', 'M', 0})),
        Case("72 result", SSvcResultAns{0}, CBytes().Be32(0)),
        Case("9001 sent at", SSvcSentAt{0x0102030405060708}, CBytes().Raw({1, 2, 3, 4, 5, 6, 7, 8})),
        Case("9001 sent at, top bit", SSvcSentAt{-2},
             CBytes().Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})),
        Case("102 result and message", refused, CBytes().Be32(5).Text("\x96\x9E\x88\xF5", 64)),
        Case("112 joined", join,
             CBytes()
                 .Be32(0)
                 .Zero(64)
                 .Raw({0, 0x69, 0x70, 1, 0x72, 3, 2, 0x75})
                 .Be32(1)
                 .Add(MemberBytes(7, "A"))),
        Case("122 watching", watch, CBytes().Be32(0).Zero(64).Raw({0, 0, 0x70, 2, 0x72, 2, 0, 0}).Be32(0)),
    };
}

// A room message is salon and table bytes, a big-endian 16-bit room code and its form; 201 keeps
// whatever follows the head as data, and the start-OK vote has none.
std::vector<SFormCase> RoomCases() {
    SSvcRoomChat chat;
    chat.userNo = 42;
    SvcMsg_SetText(chat.handleName, "Taro");
    SvcMsg_SetText(chat.text, "\x82\xE6\x82\xEB\x82\xB5\x82\xAD");  // よろしく

    // The compact statistics take 24 bytes with 16-bit values least significant byte first, such
    // as the score -50 as CE FF and 0x123 as 23 01, unlike the big-endian user number before them.
    SSvcRoomGameResult result;
    result.userNo = 42;
    SvcMsg_SetText(result.text, "2\x88\xCA");  // 2位
    result.report = {-50, 2, 10, 3, 0x123, 0x45, 1, 2, 1, 1, 1, 2, 0x67, 1, 0, 1, 3, 4};
    result.detail = SampleDetail(42);

    return {
        Case("201 carrying a game packet", SSvcRoomMsg{3, 9, ROOMMSG_GAME_DATA, {0xAA, 0xBB}},
             CBytes().Raw({3, 9}).Be16(99).Raw({0xAA, 0xBB}), TO_END),
        Case("201 start-OK vote", SSvcRoomMsg{3, 9, ROOMMSG_START_OK, {}}, CBytes().Raw({3, 9}).Be16(31),
             TO_END),
        Case("1 in and out", SSvcRoomInOut{{5, 6}, {Member(7, "A")}},
             CBytes().Raw({2, 1, 0, 0}).Be32(5).Be32(6).Add(MemberBytes(7, "A"))),
        Case("11 chat", chat,
             CBytes().Be32(42).Text("Taro", 24).Text("\x82\xE6\x82\xEB\x82\xB5\x82\xAD", 80)),
        Case("51 game result", result,
             CBytes()
                 .Be32(42)
                 .Text("2\x88\xCA", 512)
                 .Raw({0xCE, 0xFF, 2,    10,   0x23, 0x01, 0x45, 0x00, 3, 1, 2, 1,
                       1,    1,    0x67, 0x00, 2,    1,    0,    1,    3, 4, 0, 0})
                 .Add(SampleDetailBytes(42))),
    };
}

// For each case: the encoder must produce want exactly, a decode and encode of want must reproduce
// it, and then every prefix below the form's minimum must be refused.
void CheckForms(const std::vector<SFormCase>& cases) {
    for (const SFormCase& c : cases) {
        SCOPED_TRACE(c.name);
        CCmnData out;
        ASSERT_TRUE(c.encode(&out));
        EXPECT_EQ(ToBytes(out), c.want);

        CCmnData again;
        ASSERT_TRUE(c.reencode(c.want, &again));
        EXPECT_EQ(ToBytes(again), c.want);

        // A list is any whole number of records, so a prefix holding fewer whole records is valid
        // input and cannot be expected to fail.
        if (c.form == LIST) continue;
        // FIXED forms refuse every prefix shorter than the whole; a room message only below its
        // head, since anything after the head is data, for example an empty payload as in the
        // start-OK vote.
        const size_t refusedBelow = c.form == FIXED ? c.want.size() : SVCMSG_ROOM_HEAD_SIZE;
        for (size_t n = 0; n < refusedBelow; ++n) {
            // A copy of exactly n bytes, so that a read beyond them meets the sanitizer.
            const std::vector<uint8_t> cut(c.want.begin(), c.want.begin() + static_cast<long>(n));
            CCmnData none;
            // Only the refusal matters; whatever the call leaves in none is discarded.
            EXPECT_FALSE(c.reencode(cut, &none)) << "accepted " << n << " bytes";
        }
    }
}

TEST(SvcMsgForms, Records) {
    CheckForms(RecordCases());
}

TEST(SvcMsgForms, Requests) {
    CheckForms(RequestCases());
}

TEST(SvcMsgForms, Answers) {
    CheckForms(AnswerCases());
}

TEST(SvcMsgForms, RoomMessages) {
    CheckForms(RoomCases());
}

// LIST and TO_END forms are skipped because they would take the appended bytes as more records or
// more data; a fixed form must re-encode to its original bytes with the three 0xEE bytes ignored.
TEST(SvcMsgForms, BytesAfterAFormAreIgnored) {
    for (const auto& cases : {RecordCases(), RequestCases(), AnswerCases(), RoomCases()}) {
        for (const SFormCase& c : cases) {
            if (c.form != FIXED) continue;
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> longer = c.want;
            longer.insert(longer.end(), {0xEE, 0xEE, 0xEE});
            CCmnData again;
            ASSERT_TRUE(c.reencode(longer, &again));
            EXPECT_EQ(ToBytes(again), c.want);
        }
    }
}

// What the forms mean beyond their bytes.
TEST(SvcMsgForms, WatchAnswerAlwaysEntersAsSpectatorAndReadsTheSpeedAt73) {
    // One 80-byte answer read both ways: byte 73 holds 4 and byte 74 holds 9, and the watch
    // decoder reports the spectator entry whatever byte 73 holds.
    const std::vector<uint8_t> bytes = CBytes().Be32(0).Zero(64).Raw({0, 0, 0x70, 2, 0x72, 4, 9, 0}).Be32(0);
    SSvcWatchGameAns watch;
    ASSERT_TRUE(SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &watch));
    EXPECT_EQ(watch.entry, SVCMSG_ENTRY_WATCHER);
    EXPECT_EQ(watch.speed, 4);
    SSvcJoinGameAns join;
    ASSERT_TRUE(SvcMsg_Decode(bytes.data(), static_cast<int>(bytes.size()), &join));
    EXPECT_EQ(join.entry, 4);
    EXPECT_EQ(join.speed, 9);
}

// With no members the encoder still pads to the minimum size, and the padding decodes to a zero
// member count and a first detail equal to a cleared record.
TEST(SvcMsgForms, TableDetailsOfAnEmptyTableStillFillTheMinimumSize) {
    SSvcTakuInfoAns info{};
    info.taku = Taku(9, {});
    CCmnData out;
    ASSERT_TRUE(SvcMsg_Encode(info, &out));
    ASSERT_EQ(out.Size(), SVCMSG_TAKU_INFO_ANS_MIN_SIZE);
    SSvcTakuInfoAns back;
    ASSERT_TRUE(SvcMsg_Decode(out.Data(), out.Size(), &back));
    EXPECT_EQ(back.taku.memberCount, 0);
    stWBNSVC_TAKUMEMBER_DETAIL empty;
    CPlayerInfo::ClearDetail(&empty);
    EXPECT_EQ(std::memcmp(&back.detail[0], &empty, sizeof empty), 0);
}

// The score round-trips negative, and a counter wider than its compact slot comes back truncated.
TEST(SvcMsgForms, GameResultCarriesTheCompactStatistics) {
    SSvcRoomGameResult result;
    result.report.score = -50;
    result.report.furikomiCount = 0x1FF;  // the compact form keeps the low 8 bits
    CCmnData out;
    ASSERT_TRUE(SvcMsg_Encode(result, &out));
    SSvcRoomGameResult back;
    ASSERT_TRUE(SvcMsg_Decode(out.Data(), out.Size(), &back));
    EXPECT_EQ(back.report.score, -50);
    EXPECT_EQ(back.report.furikomiCount, 0xFF);
}

// The 120-byte statistics record: a record with a distinct byte everywhere shows exactly which
// bytes the network form swaps.
TEST(SvcMsgForms, StatisticsRecordSwapsExactlyItsNumbers) {
    // Byte i of the record in memory holds i + 1, values 1 to 120, so no two bytes are alike.
    stWBNSVC_REPORT r;
    auto* h = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i)
        h[i] = static_cast<uint8_t>(i + 1);
    CCmnData net;
    ASSERT_TRUE(SvcMsg_Encode(r, &net));
    // In host (little-endian) order byte i holds i + 1; swapped fields show them reversed.
    std::vector<uint8_t> want(120);
    for (size_t i = 0; i < 120; ++i)
        want[i] = static_cast<uint8_t>(i + 1);
    // 32-bit fields at offsets 0, 16, 20, 24, 40 and 44 are reversed; the 16-bit fields below and
    // the run from 48 to 92 swap byte pairs; every other byte, such as 8 to 15 and 94 to 119,
    // travels unchanged.
    for (long at : {0, 16, 20, 24, 40, 44})
        std::reverse(want.begin() + at, want.begin() + at + 4);
    for (size_t at : {4, 6, 28, 32, 34, 36, 38})
        std::swap(want[at], want[at + 1]);
    for (size_t at = 48; at <= 92; at += 2)
        std::swap(want[at], want[at + 1]);
    EXPECT_EQ(ToBytes(net), want);

    stWBNSVC_REPORT back;
    // Decoding must restore the memory image exactly, and one byte short must be refused.
    ASSERT_TRUE(SvcMsg_Decode(want.data(), 120, &back));
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
    EXPECT_FALSE(SvcMsg_Decode(want.data(), 119, &back));
}

}  // namespace
