#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "CmnData.h"
#include "MahjongWatchMask.h"
#include "Pai.h"
#include "TgmPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t U = MJ_PAI_UNKNOWN;  // 0x1E

Bytes Of(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return Bytes(data.Data(0), data.Data(0) + data.Size());
}

// A payload of n bytes, zero but for the (offset, value) pairs given.
Bytes Payload(size_t n, std::initializer_list<std::pair<size_t, uint8_t>> set) {
    Bytes b(n, 0);
    for (const auto& [at, v] : set)
        b.at(at) = v;
    return b;
}

Bytes Packet(uint8_t type, const Bytes& payload) {
    STgmPacketHeader head = CTgmPacket::MakeHeader(type, 0, TGM_TARGET_ALL, 0, 7);
    CCmnData out;
    EXPECT_TRUE(CTgmPacket::Build(&out, head, payload));
    return Of(out);
}

// The payload of a packet built by Packet.
Bytes PayloadOf(const Bytes& packet) {
    return Bytes(packet.begin() + TGM_HEADER_SIZE, packet.end());
}

// A hand start: round record and wall record with recognisable bytes, then the four hands of 13
// (seat 1 holds 1m-9m 1p-4p with a red five, seat 4 has an empty last slot).
Bytes StageStart() {
    Bytes b(MJ_STAGE_START_SIZE, 0);
    for (int i = 0; i < 40; ++i)
        b[i] = static_cast<uint8_t>(i + 1);
    const uint8_t seat1[13] = {1, 2, 3, 4, 0x85, 6, 7, 8, 9, 11, 12, 13, 14};
    for (int s = 0; s < 4; ++s) {
        for (int i = 0; i < 13; ++i)
            b[40 + 13 * s + i] = s == 0 ? seat1[i] : static_cast<uint8_t>(31 + (i % 7));
    }
    b[91] = 0;
    return b;
}

Bytes StageStartMasked() {
    Bytes b = StageStart();
    for (int i = 40; i < 91; ++i)
        b[i] = U;
    return b;
}

// A draw of a red five by seat 2: one riichi stick, 69 tiles left, 1 indicator (3p), points.
Bytes Tumo(uint8_t tile) {
    return Payload(36,
                   {{0, 1}, {4, 2}, {5, tile}, {6, 1}, {11, 69}, {15, 1}, {19, 13}, {22, 0x61}, {23, 0xA8}});
}

// The commands step on seat 3's discard of 3s: seat 1's pon of it is carried out; seat 4 had
// asked for a chi of it with 4s and a red 5s (laid out 3s 4s 5s).
Bytes PonOverChi(uint8_t a, uint8_t b, uint8_t c) {
    return Payload(68 + 56, {{0, 5},  {4, 1},   {8, 2},   {12, 2},  {13, 1},  {16, 2}, {17, 3},
                             {18, 2}, {19, 23}, {20, 23}, {21, 23}, {22, 23}, {68, 1}, {69, 4},
                             {72, 1}, {73, 3},  {74, 3},  {75, 23}, {76, a},  {77, b}, {78, c}});
}

// Seat 2's ron on seat 1's 9p is carried out (cha 2, 30 fu, 2 han, riichi 1 han, furikomi 1,
// 2000 points); seat 3 had asked for an open kan of it with its three 9p.
Bytes RonOverKan(uint8_t a, uint8_t b, uint8_t c) {
    return Payload(68 + 56, {{0, 5},  {4, 2},  {8, 2},   {12, 4}, {13, 2},    {16, 2}, {17, 30}, {18, 2},
                             {20, 1}, {30, 1}, {40, 1},  {46, 7}, {47, 0xD0}, {68, 3}, {69, 3},  {72, 4},
                             {73, 1}, {74, 2}, {75, 19}, {76, a}, {77, b},    {78, c}});
}

struct SCase {
    std::string name;
    uint8_t type;
    Bytes in;
    Bytes out;  // empty: refused
};

// Each packet kind as a spectator of a table that hides the hands gets it: only the concealed
// tiles change, every other byte stays where it was.
TEST(MahjongWatchMask, EachPacketKindHidesOnlyTheConcealedTiles) {
    const Bytes sute = Payload(8, {{0, 3}, {4, 0x85}, {5, 1}, {6, 1}});
    const Bytes gameEnd = Payload(20, {{0, 1}, {6, 0x75}, {7, 0x30}});
    const Bytes stageEnd = Payload(72, {{3, 1}, {19, 1}, {20, 2}, {24, 30}, {28, 2}, {32, 7}});
    Bytes shortStart = StageStart();
    shortStart.pop_back();
    const Bytes riichi = Payload(68, {{0, 5}, {4, 1}, {8, 1}, {12, 5}, {13, 1}, {16, 0x15}, {18, 1}});
    const std::vector<SCase> cases = {
        {"hand start: the four hands, not the round or the wall", TGM_PKT_STAGE_START, StageStart(),
         StageStartMasked()},
        {"a draw", TGM_PKT_COMMAND, Tumo(0x85), Tumo(U)},
        {"a draw from the empty wall stays none", TGM_PKT_COMMAND, Tumo(0xFF), Tumo(0xFF)},
        {"a discard is public but for its tenpai mark", TGM_PKT_COMMAND, sute,
         Payload(8, {{0, 3}, {4, 0x85}, {5, 1}})},
        {"a riichi discard is public", TGM_PKT_COMMAND, riichi, riichi},
        {"the call made is public, the one passed over shows nothing", TGM_PKT_COMMAND,
         PonOverChi(23, 24, 0x99), PonOverChi(U, U, U)},
        {"a win is announced, an open kan passed over shows nothing", TGM_PKT_COMMAND, RonOverKan(19, 19, 19),
         RonOverKan(U, U, U)},
        {"hand end", TGM_PKT_STAGE_END, stageEnd, stageEnd},
        {"game end", TGM_PKT_GAME_END, gameEnd, gameEnd},
        {"a command too short for its step", TGM_PKT_COMMAND, Payload(35, {{0, 1}, {5, 3}}), {}},
        {"a command of no known step", TGM_PKT_COMMAND, Payload(36, {{0, 9}, {5, 3}}), {}},
        {"a hand start too short", TGM_PKT_STAGE_START, shortStart, {}},
    };
    for (const SCase& c : cases) {
        const Bytes in = Packet(c.type, c.in);
        CCmnData out;
        ASSERT_TRUE(out.Set("x", 1));
        const bool ok = CMahjongWatchMask::MaskPacket(in.data(), static_cast<int>(in.size()), &out);
        if (c.out.empty()) {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(Of(out), Bytes{'x'}) << c.name;
            continue;
        }
        ASSERT_TRUE(ok) << c.name;
        const Bytes got = Of(out);
        ASSERT_EQ(got.size(), in.size()) << c.name;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + TGM_HEADER_SIZE, in.begin())) << c.name;
        EXPECT_EQ(PayloadOf(got), c.out) << c.name;
    }
}

TEST(MahjongWatchMask, BrokenPacketsAreRefused) {
    const Bytes whole = Packet(TGM_PKT_COMMAND, Tumo(5));
    CCmnData out;
    EXPECT_FALSE(CMahjongWatchMask::MaskPacket(whole.data(), static_cast<int>(whole.size()) - 1, &out));
    Bytes longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(CMahjongWatchMask::MaskPacket(longer.data(), static_cast<int>(longer.size()), &out));
    EXPECT_FALSE(CMahjongWatchMask::MaskPacket(whole.data(), 10, &out));
    EXPECT_FALSE(CMahjongWatchMask::MaskPacket(nullptr, 0, &out));
    EXPECT_EQ(out.Size(), 0);
}

// The recovery packet of a spectator who joins mid-hand: its members and its game start stay,
// the hand start and the draws in its recovery data are masked like the live packets.
TEST(MahjongWatchMask, RecoveryPacketIsMaskedPacketByPacket) {
    const Bytes gameStart = Packet(TGM_PKT_GAME_START, Payload(80, {{0, 1}, {40, 25}, {79, 4}}));
    const Bytes stageStart = Packet(TGM_PKT_STAGE_START, StageStart());
    const Bytes tumo = Packet(TGM_PKT_COMMAND, Tumo(0x85));
    const Bytes sute = Packet(TGM_PKT_COMMAND, Payload(8, {{0, 3}, {4, 0x85}}));
    Bytes data;
    for (const Bytes* p : {&gameStart, &stageStart, &tumo, &sute})
        data.insert(data.end(), p->begin(), p->end());
    const Bytes info(40, 0x41);
    const std::vector<STgmMemberBlock> members = {{1, 0, info}, {2, 3, {}}};
    CCmnData built;
    ASSERT_TRUE(CTgmPacket::BuildRecover(&built, CTgmPacket::MakeHeader(TGM_PKT_RECOVER, 0, 254, 0, 9),
                                         members, data));
    const Bytes in = Of(built);

    CCmnData out;
    ASSERT_TRUE(CMahjongWatchMask::MaskPacket(in.data(), static_cast<int>(in.size()), &out));
    const Bytes got = Of(out);
    ASSERT_EQ(got.size(), in.size());
    Bytes expected = in;
    // The recovery data starts after the header, the two counts and the member blocks.
    const size_t dataAt = TGM_HEADER_SIZE + 8 + (8 + info.size()) + 8;
    const size_t handsAt = dataAt + gameStart.size() + TGM_HEADER_SIZE + 40;
    for (size_t i = 0; i < 51; ++i)
        expected[handsAt + i] = U;
    expected[dataAt + gameStart.size() + stageStart.size() + TGM_HEADER_SIZE + 5] = U;
    EXPECT_EQ(got, expected);

    // A recovery packet whose data breaks off is refused as a whole.
    Bytes cut = data;
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(CTgmPacket::BuildRecover(&built, CTgmPacket::MakeHeader(TGM_PKT_RECOVER, 0, 254, 0, 9),
                                         members, cut));
    const Bytes broken = Of(built);
    EXPECT_FALSE(CMahjongWatchMask::MaskPacket(broken.data(), static_cast<int>(broken.size()), &out));
}

}  // namespace
