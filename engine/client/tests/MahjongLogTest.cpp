#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CmnCrypt.h"
#include "MahjongLogReaderVer3.h"
#include "MahjongLogTestUtil.h"
#include "MahjongLogWriter.h"
#include "MahjongProtocol.h"
#include "TgmPacket.h"
#include "WbnEngineDirs.h"

using namespace mjlogtest;

namespace {

ZELCMN_TIME Time(int year, int month, int day, int hour, int minute, int second, int weekday) {
    ZELCMN_TIME t{};
    t.year = static_cast<uint16_t>(year);
    t.month = static_cast<uint8_t>(month);
    t.day = static_cast<uint8_t>(day);
    t.hour = static_cast<uint8_t>(hour);
    t.minute = static_cast<uint8_t>(minute);
    t.second = static_cast<uint8_t>(second);
    t.dayOfWeek = static_cast<uint8_t>(weekday);
    return t;
}

uint32_t Be32(const Bytes& b, size_t at) {
    return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
           (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
}

void PutBe32(Bytes* b, size_t at, uint32_t v) {
    (*b)[at] = static_cast<uint8_t>(v >> 24);
    (*b)[at + 1] = static_cast<uint8_t>(v >> 16);
    (*b)[at + 2] = static_cast<uint8_t>(v >> 8);
    (*b)[at + 3] = static_cast<uint8_t>(v);
}

bool IsSameBytes(const uint8_t* p, int size, const Bytes& expect) {
    if (size != static_cast<int>(expect.size())) return false;
    return size == 0 || std::memcmp(p, expect.data(), expect.size()) == 0;
}

// A log with every section filled, written by the writer and kept as bytes.
struct SSampleLog {
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> members;
    Bytes faces[4];
    Bytes packets;
    Bytes walls;
    Bytes spare;
    Bytes file;
};

// Four members: an own picture longer than a picture, a standard face shorter than one, a
// missing own picture, and a name that points out of the face folder.
SSampleLog MakeSample(const CTempDir& dir, bool withSpare) {
    SSampleLog s;
    std::filesystem::create_directory(dir.File("BMP"));
    std::filesystem::create_directory(dir.File("BMP/sub"));
    Bytes own(7000);
    for (size_t i = 0; i < own.size(); ++i)
        own[i] = static_cast<uint8_t>(i * 7 + 1);
    EXPECT_TRUE(WriteBytes(dir.File("BMP/own.bmp"), own));
    Bytes standard(100, 0x5A);
    EXPECT_TRUE(WriteBytes(dir.File("BMP/" + WbnEngineFaceFileName(3)), standard));
    EXPECT_TRUE(WriteBytes(dir.File("secret.bmp"), Bytes(200, 0x77)));
    EXPECT_TRUE(WriteBytes(dir.File("BMP/sub/deep.bmp"), Bytes(200, 0x66)));

    s.members = {MakeMember(1, "alpha", "own.bmp", 99), MakeMember(2, "beta", nullptr, 3),
                 MakeMember(3, "gamma", "gone.bmp", 99), MakeMember(4, "delta", "../secret.bmp", 99)};
    s.faces[0].assign(own.begin(), own.begin() + MJLOG_FACE_SIZE);
    s.faces[1] = standard;
    s.faces[1].resize(MJLOG_FACE_SIZE, 0);
    s.faces[2].assign(MJLOG_FACE_SIZE, 0);
    s.faces[3].assign(MJLOG_FACE_SIZE, 0);

    for (int i = 0; i < 300; ++i)
        s.packets.push_back(static_cast<uint8_t>(i * 13 + 5));
    for (int i = 0; i < 2 * MJLOG_WALL_SIZE; ++i)
        s.walls.push_back(static_cast<uint8_t>(i % 136));
    if (withSpare) s.spare = {9, 8, 7, 6, 5, 4, 3, 2};

    CMahjongLogWriter w;
    w.BuildHeader("title", "remark", Time(2009, 3, 4, 5, 6, 7, 3), Time(2009, 3, 4, 6, 7, 8, 3), 3, 2);
    EXPECT_TRUE(w.SetMembers(4, s.members.data(), dir.File("BMP").c_str()));
    EXPECT_TRUE(w.SetPackets(s.packets.data(), static_cast<int>(s.packets.size())));
    EXPECT_TRUE(w.SetWalls(s.walls.data(), static_cast<int>(s.walls.size())));
    if (withSpare) {
        EXPECT_TRUE(w.SetSpare(s.spare.data(), static_cast<int>(s.spare.size())));
    }
    EXPECT_TRUE(w.Write(dir.File("sample.wlg").c_str()));
    s.file = ReadBytes(dir.File("sample.wlg"));
    return s;
}

int ReadV3(const Bytes& file) {
    CMahjongLogReaderVer3 r;
    return r.ReadMemory(file.data(), static_cast<int>(file.size()));
}

}  // namespace

// Header bytes worked out by hand for a log without members: the fields, the cipher version as
// the library holds it, and the checksum of the plain sections (whole little-endian words only).
TEST(MahjongLog, HeaderBytesOfASmallLog) {
    CTempDir dir;
    const Bytes packets = {1, 0, 0, 0, 2, 0, 0, 0, 0xFF};  // words 1 and 2; the 0xFF tail adds nothing
    const Bytes walls = {0x10, 0x20, 0x30, 0x40};          // one word 0x40302010
    CMahjongLogWriter w;
    w.BuildHeader("T", nullptr, Time(2009, 12, 31, 23, 59, 58, 4), Time(2010, 1, 1, 0, 1, 2, 5), 4, 2);
    ASSERT_TRUE(w.SetMembers(0, nullptr, dir.Path().c_str()));
    ASSERT_TRUE(w.SetPackets(packets.data(), 9));
    ASSERT_TRUE(w.SetWalls(walls.data(), 4));
    ASSERT_TRUE(w.Write(dir.File("small.wlg").c_str()));

    const Bytes f = ReadBytes(dir.File("small.wlg"));
    ASSERT_EQ(f.size(), 1160u + 9 + 4);
    Bytes expect(1160, 0);
    const uint8_t fixed[][2] = {{0, 0xE2}, {1, 0xE2}, {2, 0xE2}, {3, 0xE2}, {5, 0x03}, {7, 0x01}, {8, 'T'}};
    for (const auto& b : fixed)
        expect[b[0]] = b[1];
    const Bytes tail = {
        0x07, 0xD9, 12,   31,   23, 59, 58, 4,  // 1096 start time, year big-endian
        0x07, 0xDA, 1,    1,    0,  1,  2,  5,  // 1104 end time
        0,    4,                                // 1112 rule preset
        0,    2,                                // 1114 time preset
        0x01, 0x68,                             // 1116 member size 360
        0,    0,                                // 1118 no members
        0,    0,    0x17, 0xE6,                 // 1120 picture size 6118
        0,    0,    0,    9,                    // 1124 packets
        0,    0,    0,    4,                    // 1128 walls
        0,    0,    0,    0,                    // 1132 spare
        0x00, 0x01, 0x00, 0x00,                 // 1136 cipher version as held in memory
    };
    std::copy(tail.begin(), tail.end(), expect.begin() + 1096);
    EXPECT_TRUE(std::equal(expect.begin(), expect.begin() + 1140, f.begin()));
    EXPECT_EQ(Be32(f, 1156), 0x40302013u);
    int version = 0;
    std::memcpy(&version, f.data() + 1136, 4);
    EXPECT_EQ(version, CmnCrypt_GetVersion());

    // The sections follow enciphered under the header's key, each as one block.
    Bytes plain(9);
    ASSERT_TRUE(CmnCrypt_Decrypt(f.data() + 1140, f.data() + 1160, plain.data(), 9));
    EXPECT_EQ(plain, packets);
    ASSERT_TRUE(CmnCrypt_Decrypt(f.data() + 1140, f.data() + 1169, plain.data(), 4));
    EXPECT_TRUE(std::equal(walls.begin(), walls.end(), plain.begin()));
}

TEST(MahjongLog, WrittenLogReadsBackWhole) {
    CTempDir dir;
    const SSampleLog s = MakeSample(dir, false);
    CMahjongLogReaderVer3 r;
    ASSERT_NE(r.Read(dir.File("sample.wlg").c_str()), 0);
    ASSERT_EQ(r.GetMemberCount(), 4);
    EXPECT_EQ(r.GetMemberSize(), 360);
    for (int i = 0; i < 4; ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL m;
        ASSERT_TRUE(r.GetMember(i, &m));
        EXPECT_TRUE(SameMember(m, s.members[static_cast<size_t>(i)])) << i;
        EXPECT_TRUE(IsSameBytes(r.GetFace(i), MJLOG_FACE_SIZE, s.faces[i])) << i;
    }
    EXPECT_EQ(r.GetFace(4), nullptr);
    EXPECT_FALSE(r.GetMember(-1, nullptr));
    EXPECT_TRUE(IsSameBytes(r.GetPackets(), r.GetPacketsSize(), s.packets));
    EXPECT_TRUE(IsSameBytes(r.GetWalls(), r.GetWallsSize(), s.walls));
    EXPECT_EQ(r.GetRuleKind(), 3);
    EXPECT_EQ(r.GetTimeKind(), 2);
    EXPECT_EQ(std::memcmp(&r.GetStartTime(), "\xD9\x07\x03\x04\x05\x06\x07\x03", 8), 0);
    EXPECT_EQ(r.GetEndTime().hour, 6);
    EXPECT_STREQ(r.GetTitle(), "title");
    EXPECT_STREQ(r.GetRemark(), "remark");
    // The members travel in their network form inside the file.
    Bytes net(360);
    ASSERT_TRUE(CPlayerInfo::ConvertDetailHtoN(&s.members[0], net.data(), 360));
    EXPECT_TRUE(IsSameBytes(r.GetSection(MJLOG_SECTION_MEMBERS).Data(), 360, net));
}

// Nothing after the announced sections is read: bytes appended to a log change nothing, and a
// filled spare section is read and checked like the others.
TEST(MahjongLog, BytesAfterTheLastSectionAreNotRead) {
    for (const bool withSpare : {false, true}) {
        CTempDir dir;
        SSampleLog s = MakeSample(dir, withSpare);
        s.file.insert(s.file.end(), {0xDE, 0xAD, 0xBE, 0xEF, 1});
        CMahjongLogReaderVer3 r;
        ASSERT_NE(r.ReadMemory(s.file.data(), static_cast<int>(s.file.size())), 0);
        EXPECT_TRUE(IsSameBytes(r.GetWalls(), r.GetWallsSize(), s.walls));
        EXPECT_TRUE(IsSameBytes(r.GetSection(MJLOG_SECTION_SPARE).Data(),
                                r.GetSection(MJLOG_SECTION_SPARE).Size(), s.spare));
    }
}

// The sample's sections are whole words long: by the format's definition a section's last 1-3
// bytes beyond whole words are outside the sum.
TEST(MahjongLog, FlippedByteInAnySectionFailsTheChecksum) {
    CTempDir dir;
    const SSampleLog s = MakeSample(dir, true);
    ASSERT_NE(ReadV3(s.file), 0);
    const size_t sizes[] = {4 * 360, 4 * 6118, 300, 272, 8};
    size_t start = 1160;
    for (int i = 0; i < 5; ++i) {
        for (const size_t at : {start, start + sizes[i] / 2, start + sizes[i] - 1}) {
            Bytes bad = s.file;
            bad[at] ^= 0x01;
            EXPECT_EQ(ReadV3(bad), 0) << "section " << i + 1 << " byte " << at;
        }
        start += sizes[i];
    }
    EXPECT_EQ(start, s.file.size());
}

// Every refusal over one real log, with the reason the reader gives for it. Each case changes the
// file and must be refused cleanly (the sanitizers see any read past the bytes or any absurd
// allocation).
TEST(MahjongLog, CorruptLogsAreRefused) {
    CTempDir dir;
    const SSampleLog s = MakeSample(dir, true);
    // The sample is 27652 bytes: the header, 4 x 360, 4 x 6118, 300, 272 and 8.
    using R = CMahjongLogReader::ERefusal;
    constexpr int64_t kLen = 27652;
    struct SCase {
        const char* name;
        void (*change)(Bytes*);
        R why;
        int64_t offset;
        int64_t needed;
    };
    const SCase cases[] = {
        {"empty", [](Bytes* b) { b->clear(); }, R::OtherLayout, -1, -1},
        {"header cut", [](Bytes* b) { b->resize(1159); }, R::CutShort, 1159, 1160},
        {"header only", [](Bytes* b) { b->resize(1160); }, R::CutShort, 1160, kLen},
        {"last byte missing", [](Bytes* b) { b->pop_back(); }, R::CutShort, kLen - 1, kLen},
        {"cut inside the pictures", [](Bytes* b) { b->resize(1160 + 4 * 360 + 100); }, R::CutShort, 2700,
         kLen},
        {"magic", [](Bytes* b) { (*b)[2] = 0xE1; }, R::OtherLayout, -1, -1},
        {"version", [](Bytes* b) { (*b)[7] = 0x02; }, R::Unsupported, 4, -1},
        {"cipher version", [](Bytes* b) { (*b)[1137] ^= 0x01; }, R::Unsupported, 1136, -1},
        {"member size", [](Bytes* b) { (*b)[1117] = 0x67; }, R::BadField, 1116, -1},
        {"member size zero", [](Bytes* b) { (*b)[1116] = (*b)[1117] = 0; }, R::BadField, 1116, -1},
        {"picture size", [](Bytes* b) { PutBe32(b, 1120, 6117); }, R::BadField, 1120, -1},
        {"member count up", [](Bytes* b) { (*b)[1119] = 5; }, R::CutShort, kLen, kLen + 360 + 6118},
        {"member count huge", [](Bytes* b) { (*b)[1118] = (*b)[1119] = 0xFF; }, R::CutShort, kLen,
         1160 + 65535LL * (360 + 6118) + 580},
        // The sections then start at other places, so the sum cannot come out right.
        {"member count down", [](Bytes* b) { (*b)[1119] = 3; }, R::Checksum, 1160, kLen - 360 - 6118},
        {"packets negative", [](Bytes* b) { PutBe32(b, 1124, 0x80000000u); }, R::BadField, 1124, -1},
        {"packets minus one", [](Bytes* b) { PutBe32(b, 1124, 0xFFFFFFFFu); }, R::BadField, 1124, -1},
        {"packets past the file", [](Bytes* b) { PutBe32(b, 1124, 0x7FFFFFFFu); }, R::CutShort, kLen,
         kLen - 300 + 0x7FFFFFFFLL},
        {"packets one more", [](Bytes* b) { PutBe32(b, 1124, 301); }, R::CutShort, kLen, kLen + 1},
        {"walls past the file", [](Bytes* b) { PutBe32(b, 1128, 0x7FFFFFF0u); }, R::CutShort, kLen,
         kLen - 272 + 0x7FFFFFF0LL},
        {"sizes overflow together",
         [](Bytes* b) {
             PutBe32(b, 1124, 0x7FFFFFFFu);
             PutBe32(b, 1128, 0x7FFFFFFFu);
             PutBe32(b, 1132, 0x7FFFFFFFu);
         },
         R::CutShort, kLen, 1160 + 1440 + 24472 + 3 * 0x7FFFFFFFLL},
        {"spare negative", [](Bytes* b) { PutBe32(b, 1132, 0xFFFFFFF8u); }, R::BadField, 1132, -1},
        {"spare past the file", [](Bytes* b) { PutBe32(b, 1132, 9); }, R::CutShort, kLen, kLen + 1},
        {"checksum", [](Bytes* b) { (*b)[1159] ^= 0x80; }, R::Checksum, 1160, kLen},
        {"key", [](Bytes* b) { (*b)[1140] ^= 0x01; }, R::Checksum, 1160, kLen},
    };
    ASSERT_EQ(static_cast<int64_t>(s.file.size()), kLen);
    for (const SCase& c : cases) {
        Bytes bad = s.file;
        c.change(&bad);
        CMahjongLogReaderVer3 r;
        EXPECT_EQ(r.ReadMemory(bad.data(), static_cast<int>(bad.size())), 0) << c.name;
        EXPECT_EQ(r.GetMemberCount(), 0) << c.name;
        EXPECT_EQ(r.GetPacketsSize(), 0) << c.name;
        EXPECT_EQ(r.GetRefusal().kind, c.why) << c.name;
        EXPECT_EQ(r.GetRefusal().offset, c.offset) << c.name;
        EXPECT_EQ(r.GetRefusal().needed, c.needed) << c.name;
        ASSERT_TRUE(WriteBytes(dir.File("bad.wlg"), bad));
        EXPECT_EQ(r.Read(dir.File("bad.wlg").c_str()), 0) << c.name;
        // Through a file the same, except that an empty file is known before any layout.
        EXPECT_EQ(r.GetRefusal().kind, bad.empty() ? R::Empty : c.why) << c.name;
    }
    CMahjongLogReaderVer3 r;
    EXPECT_EQ(r.ReadMemory(nullptr, 5000), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::OtherLayout);
    // What the file system says comes before any layout.
    EXPECT_EQ(r.Read(dir.File("no-such.wlg").c_str()), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::NotFound);
    EXPECT_EQ(r.Read(dir.File("sample.wlg/inside.wlg").c_str()), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::NotFound);
    EXPECT_EQ(r.Read(dir.Path().c_str()), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::Directory);
    EXPECT_EQ(r.Read("/dev/null"), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::NotAFile);
    EXPECT_EQ(r.Read(nullptr), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::NotFound);
    // Permission bits stop every user but root.
    const std::string locked = dir.File("locked.wlg");
    ASSERT_TRUE(WriteBytes(locked, s.file));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    if (::access(locked.c_str(), R_OK) != 0) {
        EXPECT_EQ(r.Read(locked.c_str()), 0);
        EXPECT_EQ(r.GetRefusal().kind, R::NoAccess);
        EXPECT_EQ(r.GetRefusal().error, EACCES);
    }
    // A refused read forgets the log read before it; an accepted one forgets the refusal.
    ASSERT_NE(r.ReadMemory(s.file.data(), static_cast<int>(s.file.size())), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::None);
    EXPECT_EQ(r.ReadMemory(s.file.data(), 1200), 0);
    EXPECT_EQ(r.GetMemberCount(), 0);
    EXPECT_EQ(r.GetWallsSize(), 0);
    EXPECT_EQ(r.GetRefusal().kind, R::CutShort);
}

// A failed write leaves nothing under the final name and no temporary file behind; a file
// already there stays as it was.
TEST(MahjongLog, FailedWriteLeavesNoFile) {
    CTempDir dir;
    const Bytes walls(136, 1);
    CMahjongLogWriter w;
    w.BuildHeader(nullptr, nullptr, ZELCMN_TIME{}, ZELCMN_TIME{}, 0, 0);
    ASSERT_TRUE(w.SetWalls(walls.data(), 136));

    EXPECT_FALSE(w.Write(dir.File("missing/log.wlg").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));

    std::filesystem::create_directory(dir.File("taken"));
    ASSERT_TRUE(WriteBytes(dir.File("taken/inside"), {1}));
    EXPECT_FALSE(w.Write(dir.File("taken").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken")));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"taken"});
    EXPECT_FALSE(w.Write(""));

    // Success replaces an old file in one step.
    ASSERT_TRUE(WriteBytes(dir.File("log.wlg"), {1, 2, 3}));
    ASSERT_TRUE(w.Write(dir.File("log.wlg").c_str()));
    CMahjongLogReaderVer3 r;
    ASSERT_NE(r.Read(dir.File("log.wlg").c_str()), 0);
    EXPECT_TRUE(IsSameBytes(r.GetWalls(), r.GetWallsSize(), walls));
    EXPECT_EQ(dir.List().size(), 2u);
}

TEST(MahjongLog, WriterRefusesBadArguments) {
    CMahjongLogWriter w;
    EXPECT_FALSE(w.SetMembers(-1, nullptr, nullptr));
    EXPECT_FALSE(w.SetMembers(1, nullptr, nullptr));
    EXPECT_FALSE(w.SetPackets(nullptr, 4));
    EXPECT_FALSE(w.SetWalls("x", -1));
    EXPECT_TRUE(w.SetPackets(nullptr, 0));
}

// A whole game through the server and the framework, two people's records given by the owner:
// the log holds them and the two computer players, four pictures, the packet stream from the
// entry packets to the game end, and the server's walls.
TEST(MahjongLog, WholeGameLogReadsBack) {
    CTempDir dir;
    std::filesystem::create_directory(dir.File("BMP"));
    const std::vector<stWBNSVC_TAKUMEMBER_DETAIL> people = {MakeMember(1, "one", nullptr, 1),
                                                            MakeMember(2, "two", nullptr, 2)};
    ASSERT_TRUE(WriteBytes(dir.File("BMP/" + WbnEngineFaceFileName(2)), Bytes(MJLOG_FACE_SIZE + 1, 0x42)));
    Bytes walls;
    ASSERT_TRUE(PlayLoggedGame(7, 4, dir.File("game.wlg"), dir.File("BMP"), people, &walls));

    CMahjongLogReaderVer3 r;
    ASSERT_NE(r.Read(dir.File("game.wlg").c_str()), 0);
    EXPECT_EQ(r.GetRuleKind(), 4);
    EXPECT_EQ(r.GetTimeKind(), 1);
    EXPECT_NE(r.GetStartTime().year, 0);
    EXPECT_NE(r.GetEndTime().year, 0);
    ASSERT_EQ(r.GetMemberCount(), 4);
    for (int i = 0; i < 4; ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL m;
        ASSERT_TRUE(r.GetMember(i, &m));
        if (i < 2)
            EXPECT_TRUE(SameMember(m, people[static_cast<size_t>(i)]));
        else
            EXPECT_NE(m.handleName[0], '\0') << "computer player " << i;
        ASSERT_NE(r.GetFace(i), nullptr);
    }
    EXPECT_EQ(r.GetFace(1)[MJLOG_FACE_SIZE - 1], 0x42);
    EXPECT_EQ(r.GetFace(0)[0], 0);

    EXPECT_TRUE(IsSameBytes(r.GetWalls(), r.GetWallsSize(), walls));
    ASSERT_GT(r.GetWallsSize(), 0);
    EXPECT_EQ(r.GetWallsSize() % MJLOG_WALL_SIZE, 0);

    std::vector<STgmPacketView> packets;
    ASSERT_TRUE(CTgmPacket::Split({r.GetPackets(), static_cast<size_t>(r.GetPacketsSize())}, &packets));
    ASSERT_GE(packets.size(), 3u);
    // The entry request and the members' information come before the game start.
    EXPECT_EQ(packets[0].head.type, TGM_PKT_ENTRY_REQUEST);
    size_t start = 0;
    while (start < packets.size() && packets[start].head.type != TGM_PKT_GAME_START)
        ++start;
    ASSERT_LT(start, packets.size());
    bool members = false;
    for (size_t i = 0; i < start; ++i)
        members = members || packets[i].head.type == TGM_PKT_MEMBER_INFO;
    EXPECT_TRUE(members);
    int hands = 0;
    for (const auto& p : packets)
        hands += p.head.type == TGM_PKT_STAGE_START ? 1 : 0;
    EXPECT_EQ(hands * MJLOG_WALL_SIZE, r.GetWallsSize());
    const STgmPacketView& last = packets.back();
    EXPECT_EQ(last.head.type, TGM_PKT_GAME_END);
    SMjGameEnd end{};
    EXPECT_TRUE(MJ_DecodeGameEnd(last.payload.data(), static_cast<int>(last.payload.size()), &end));
}

// Without a log file name nothing is written.
TEST(MahjongLog, NoLogWithoutAFileName) {
    CTempDir dir;
    ASSERT_TRUE(PlayLoggedGame(3, 4, "", dir.Path(), {}, nullptr));
    EXPECT_TRUE(dir.List().empty());
}
