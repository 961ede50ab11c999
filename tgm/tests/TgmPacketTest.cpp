/*
 * Checks the packet codec against bytes worked out by hand: a 24-byte big-endian header with a
 * network-order time and a payload length. It covers the plain Build, Parse and Split path for
 * single packets and runs of them, and the form-specific encoders and decoders for wait, entry,
 * member-information and recovery payloads. Each encoder is paired with its decoder: a test builds
 * a packet, compares it byte for byte, parses it back and decodes the payload. The refusal tests
 * pin the rules kept on cut, negative, overflowing or surplus lengths, and that refusing encoders
 * and the recovery decoder leave their output as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "TgmPacket.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An empty block yields an empty vector, so Data(0) is only read when there is at least one byte,
// and results compare directly against {} or hand-written byte lists.
Bytes BytesOf(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return Bytes(data.Data(0), data.Data(0) + data.Size());
}

// Only the five routing fields are set; length is left alone because Build writes the payload size
// into the header itself, as the expected bytes of the first test show (length 2 for a two-byte
// payload).
STgmPacketHeader Head(uint8_t type, uint8_t entry, uint8_t target, uint8_t sub, uint32_t seq) {
    STgmPacketHeader head;
    head.type = type;
    head.entry = entry;
    head.target = target;
    head.sub = sub;
    head.seq = seq;
    return head;  // time all zero: the bytes stay fixed
}

// Saturday 2009-03-07 05:04:09.
constexpr ZELCMN_TIME kTime{2009, 3, 7, 5, 4, 9, 6};

// ---- header and whole packets ----

TEST(TgmPacketHeader, LayoutIsBigEndianWithNetworkTime) {
    STgmPacketHeader head = Head(TGM_PKT_COMMAND, 3, TGM_TARGET_ALL, 2, 0x01020304);
    // Set after Head so that this one packet carries a non-zero time, which tests how each time
    // field is laid out.
    head.time = kTime;
    const Bytes payload = {0xAA, 0xBB};
    CCmnData out;
    ASSERT_TRUE(CTgmPacket::Build(&out, head, payload));
    // The year takes two big-endian bytes (2009 = 0x07D9) and the other six time fields one byte
    // each, so the header is 4 + 4 + 8 + 4 + 4 = 24 bytes and the payload starts at offset 24.
    const Bytes expected = {0x15, 0x03, 0xFF, 0x02,  // type 21, entry 3, target all, sub 2
                            0x01, 0x02, 0x03, 0x04,  // seq
                            0x07, 0xD9, 0x03, 0x07, 0x05, 0x04, 0x09, 0x06,  // 2009-03-07 05:04:09, Saturday
                            0x00, 0x00, 0x00, 0x02,                          // length
                            0x00, 0x00, 0x00, 0x00,                          // reserved
                            0xAA, 0xBB};
    EXPECT_EQ(BytesOf(out), expected);

    // Bytes after the packet are not part of it.
    Bytes withTail = expected;
    // With one trailing byte, Parse must take the packet's extent from the length field (24 + 2 =
    // 26 bytes), not from the buffer size.
    withTail.push_back(0x99);
    STgmPacketView view;
    ASSERT_TRUE(CTgmPacket::Parse(withTail, &view));
    EXPECT_EQ(view.head.type, 21);
    EXPECT_EQ(view.head.entry, 3);
    EXPECT_EQ(view.head.target, 255);
    EXPECT_EQ(view.head.sub, 2);
    EXPECT_EQ(view.head.seq, 0x01020304u);
    EXPECT_EQ(view.head.time.year, 2009);
    EXPECT_EQ(view.head.time.month, 3);
    EXPECT_EQ(view.head.time.day, 7);
    EXPECT_EQ(view.head.time.hour, 5);
    EXPECT_EQ(view.head.time.minute, 4);
    EXPECT_EQ(view.head.time.second, 9);
    EXPECT_EQ(view.head.time.dayOfWeek, 6);
    EXPECT_EQ(view.head.length, 2u);
    EXPECT_EQ(Bytes(view.payload.begin(), view.payload.end()), payload);
    // view.bytes spans exactly the 26 packet bytes, leaving out the trailing 0x99.
    EXPECT_EQ(Bytes(view.bytes.begin(), view.bytes.end()), expected);
}

TEST(TgmPacketHeader, ParseRefusesAnythingButAWholePacket) {
    // Builds a stage-start header whose length field holds the given value, written most
    // significant byte first by the shifts 24, 16, 8 and 0; header(2) puts 0, 0, 0, 2 at offsets
    // 16 to 19, ahead of the four reserved bytes.
    auto header = [](uint32_t length) {
        Bytes bytes = {0x0B, 0, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};  // stage start, seq 1
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(length >> shift));
        bytes.insert(bytes.end(), 4, 0);  // reserved
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The header announces two payload bytes but only one follows, so the buffer is 25 bytes
    // against the 26 the packet needs.
    Bytes oneShort = header(2);
    oneShort.push_back(0x41);
    // The last three lengths probe overflow. 2^32 - 1 cannot be present. 2^32 - 24 plus the 24
    // header bytes wraps to zero in 32-bit arithmetic, so a sum-based check would pass on a bare
    // header. 2^31 is negative when read as a signed 32-bit int. Parse must refuse all of them.
    const Case cases[] = {
        {"empty", {}},
        {"23 bytes", Bytes(23, 0)},
        {"payload one byte short", oneShort},
        {"length 2^32 - 1", header(0xFFFFFFFFu)},
        {"length 2^32 - 24 (wraps to zero)", header(0xFFFFFFE8u)},
        {"length 2^31", header(0x80000000u)},
    };
    for (const Case& c : cases) {
        STgmPacketView view;
        EXPECT_FALSE(CTgmPacket::Parse(c.bytes, &view)) << c.name;
    }
    const Bytes whole = header(0);
    STgmPacketView view;
    // In the pointer overload, 24 bytes holding a header with length 0 is the smallest whole
    // packet, while a null buffer, a negative size or a null output view are each refused.
    EXPECT_TRUE(CTgmPacket::Parse(whole.data(), 24, &view));
    EXPECT_FALSE(CTgmPacket::Parse(nullptr, 24, &view));
    EXPECT_FALSE(CTgmPacket::Parse(whole.data(), -1, &view));
    EXPECT_FALSE(CTgmPacket::Parse(whole, nullptr));
}

TEST(TgmPacketHeader, SplitWalksARunUpToItsLastWholePacket) {
    // clang-format off
    const Bytes run = {
  // entry request
        0x00, 0x00, 0xFF, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  // stage start with one payload byte
        0x0B, 0x00, 0xFF, 0x00, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x5A,
  // command announcing nine payload bytes of which one is present
        0x15, 0x01, 0xFF, 0x00, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0x01,
    };
    // clang-format on
    std::vector<STgmPacketView> packets;
    // The packets are 24, 25 and 25 bytes long, but the third announces nine payload bytes with
    // only one present. Split returns false for a run that ends inside a packet, yet still hands
    // back the two whole packets before it.
    EXPECT_FALSE(CTgmPacket::Split(run, &packets));
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].head.type, 0);
    EXPECT_EQ(packets[0].bytes.size(), 24u);
    EXPECT_EQ(packets[1].head.seq, 2u);
    EXPECT_EQ(packets[1].payload[0], 0x5A);

    // The first 49 bytes are 24 + 25, so the run ends exactly at a packet boundary and Split
    // succeeds with the same two packets.
    EXPECT_TRUE(CTgmPacket::Split(std::span(run).first(49), &packets));
    EXPECT_EQ(packets.size(), 2u);
    // An empty run is a whole run of no packets. The vector, still holding two packets from the
    // previous call, comes back empty, so Split replaces its output rather than appending to it.
    EXPECT_TRUE(CTgmPacket::Split({}, &packets));
    EXPECT_TRUE(packets.empty());
}

TEST(TgmPacketHeader, OnlyStagePacketsAdvanceTheSequenceNumber) {
    const std::set<int> advancing = {0, 1, 2, 11, 12, 21};
    // Every byte value is checked, so adding a type to the advancing set in AdvancesSeq, or
    // removing one from it, fails here with the type printed.
    for (int type = 0; type < 256; ++type) {
        EXPECT_EQ(CTgmPacket::AdvancesSeq(static_cast<uint8_t>(type)), advancing.count(type) == 1) << type;
    }
}

TEST(TgmPacketHeader, MakeHeaderStampsTheCurrentTime) {
    const STgmPacketHeader head = CTgmPacket::MakeHeader(TGM_PKT_USER_DATA, 2, 4, 0, 77);
    EXPECT_EQ(head.type, 201);
    EXPECT_EQ(head.entry, 2);
    EXPECT_EQ(head.target, 4);
    EXPECT_EQ(head.seq, 77u);
    EXPECT_EQ(head.length, 0u);
    // The time comes from the clock, so only lower bounds are checked rather than exact values.
    EXPECT_GE(head.time.year, 2020);
    EXPECT_GE(head.time.month, 1);
}

// ---- encoders refuse what does not belong to their form ----

TEST(TgmPacketBuild, EachFormAcceptsOnlyItsOwnTypesAndLeavesOutputAloneWhenRefusing) {
    // Types with a payload form of their own are refused by plain Build. The opaque types, whose
    // payloads Build copies as given, are refused by each form-specific builder.
    const uint8_t structured[] = {42, 51, 52, 101, 102, 111, 112};
    const uint8_t opaque[] = {0, 1, 2, 11, 12, 21, 22, 41, 201};
    const Bytes before = {'k', 'e', 'e', 'p'};
    CCmnData out;
    for (uint8_t type : structured) {
        // Refilled before each call so that every refusal is checked against the same four bytes.
        out.Set(before.data(), 4);
        EXPECT_FALSE(CTgmPacket::Build(&out, Head(type, 1, 0, 0, 1))) << int(type);
        EXPECT_EQ(BytesOf(out), before);
    }
    for (uint8_t type : opaque) {
        EXPECT_TRUE(CTgmPacket::Build(&out, Head(type, 1, 0, 0, 1))) << int(type);
        // The successful Build just replaced the block, so it is refilled before the four refusing
        // builders are checked.
        out.Set(before.data(), 4);
        EXPECT_FALSE(CTgmPacket::BuildWait(&out, Head(type, 1, 0, 0, 1), 5)) << int(type);
        EXPECT_FALSE(CTgmPacket::BuildEntry(&out, Head(type, 1, 0, 0, 1), {})) << int(type);
        EXPECT_FALSE(CTgmPacket::BuildMembers(&out, Head(type, 1, 0, 0, 1), {})) << int(type);
        EXPECT_FALSE(CTgmPacket::BuildRecover(&out, Head(type, 1, 0, 0, 1), {}, {})) << int(type);
        EXPECT_EQ(BytesOf(out), before);
    }
    EXPECT_FALSE(CTgmPacket::Build(nullptr, Head(0, 0, 0, 0, 0)));
    // A null payload with a non-zero length and a negative length are refused; a null payload of
    // length 0 is allowed and yields the 24-byte header alone.
    EXPECT_FALSE(CTgmPacket::Build(&out, Head(22, 1, 0, 0, 0), nullptr, 3));
    EXPECT_FALSE(CTgmPacket::Build(&out, Head(22, 1, 0, 0, 0), before.data(), -1));
    EXPECT_TRUE(CTgmPacket::Build(&out, Head(22, 1, 0, 0, 0), nullptr, 0));
    EXPECT_EQ(out.Size(), 24);
}

TEST(TgmPacketBuild, APayloadInsideTheOutputBlockIsCopiedFirst) {
    CCmnData out;
    const Bytes payload = {1, 2, 3, 4, 5};
    out.Set(payload.data(), 5);
    // The payload pointer points into out itself, so Build must copy it before rewriting out, or
    // the header would overwrite the source. The result is 24 + 5 = 29 bytes with the payload
    // intact.
    ASSERT_TRUE(CTgmPacket::Build(&out, Head(201, 1, 255, 0, 0), out.Data(0), out.Size()));
    const Bytes got = BytesOf(out);
    ASSERT_EQ(got.size(), 29u);
    EXPECT_EQ(Bytes(got.begin() + 24, got.end()), payload);

    // A block reused for the next packet holds that packet alone, shorter or longer.
    const Bytes other = {9, 8};
    // Reusing out for a 26-byte packet and then a 324-byte one (24 + 300) must give the same bytes
    // as a fresh block: no leftover content survives, and the size follows the new packet.
    ASSERT_TRUE(CTgmPacket::Build(&out, Head(21, 2, 255, 0, 7), other));
    CCmnData fresh;
    ASSERT_TRUE(CTgmPacket::Build(&fresh, Head(21, 2, 255, 0, 7), other));
    EXPECT_EQ(BytesOf(out), BytesOf(fresh));
    const Bytes longer(300, 7);
    ASSERT_TRUE(CTgmPacket::Build(&out, Head(21, 2, 255, 0, 8), longer));
    ASSERT_TRUE(CTgmPacket::Build(&fresh, Head(21, 2, 255, 0, 8), longer));
    EXPECT_EQ(BytesOf(out), BytesOf(fresh));
    EXPECT_EQ(out.Size(), 324);
}

// ---- wait request and wait notice ----

TEST(TgmPacketWait, LayoutAndDecoding) {
    CCmnData out;
    const Bytes extra = {0x41};
    // The wait payload is the seconds as four big-endian bytes (10 = 0, 0, 0, 0x0A) followed by
    // the extra bytes, so the length is 4 + 1 = 5; type 0x33 is 51.
    ASSERT_TRUE(CTgmPacket::BuildWait(&out, Head(TGM_PKT_WAIT_REQUEST, 2, 0, 0, 7), 10, extra));
    const Bytes expected = {0x33, 0x02, 0x00, 0x00, 0, 0, 0, 7, 0, 0,    0, 0, 0, 0,   0,
                            0,    0,    0,    0,    5, 0, 0, 0, 0, 0x0A, 0, 0, 0, 0x41};
    EXPECT_EQ(BytesOf(out), expected);

    STgmPacketView view;
    ASSERT_TRUE(CTgmPacket::Parse(expected, &view));
    STgmWaitView wait;
    ASSERT_TRUE(CTgmPacket::DecodeWait(view.payload, &wait));
    EXPECT_EQ(wait.seconds, 10);
    EXPECT_EQ(Bytes(wait.extra.begin(), wait.extra.end()), extra);

    // A notice without extra data is just the four head bytes.
    ASSERT_TRUE(CTgmPacket::BuildWait(&out, Head(TGM_PKT_WAIT_NOTICE, 2, 255, 0, 7), 0));
    EXPECT_EQ(out.Size(), 28);
    // Data(24) is where the payload starts; the notice's payload is just the four zero seconds
    // bytes.
    ASSERT_TRUE(CTgmPacket::DecodeWait(std::span(out.Data(24), 4), &wait));
    EXPECT_EQ(wait.seconds, 0);
    EXPECT_TRUE(wait.extra.empty());

    // DecodeWait needs the four seconds bytes, so three bytes or none are refused.
    const Bytes shortPayload = {0x0A, 0, 0};
    EXPECT_FALSE(CTgmPacket::DecodeWait(shortPayload, &wait));
    EXPECT_FALSE(CTgmPacket::DecodeWait({}, &wait));
}

// ---- entry ----

TEST(TgmPacketEntry, LayoutAndDecoding) {
    CCmnData out;
    const Bytes info = {'A', 'B'};
    ASSERT_TRUE(CTgmPacket::BuildEntry(&out, Head(TGM_PKT_ENTRY, 1, 0, 0, 0), info));
    // An entry payload with information is a four-byte big-endian length followed by exactly that
    // many bytes: 4 + 2 = 6 here.
    const Bytes expected = {0x65, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   0,
                            0,    0,    0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 2, 'A', 'B'};
    EXPECT_EQ(BytesOf(out), expected);

    struct Case {
        const char* name;
        Bytes payload;
        bool ok;
        bool hasInfo;
        Bytes info;
    };
    // An empty payload means no information at all (hasInfo false), while a zero length means
    // information present but empty. The length must be readable, non-negative (0xFFFFFFFF reads
    // as -1) and match the remaining bytes exactly, neither more nor fewer.
    const Case cases[] = {
        {"no payload: entry without information", {}, true, false, {}},
        {"empty information", {0, 0, 0, 0}, true, true, {}},
        {"two bytes", {0, 0, 0, 2, 'A', 'B'}, true, true, {'A', 'B'}},
        {"cut length", {0, 0, 0}, false, false, {}},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF}, false, false, {}},
        {"length past the payload", {0, 0, 0, 3, 'A', 'B'}, false, false, {}},
        {"bytes after the information", {0, 0, 0, 1, 'A', 'B'}, false, false, {}},
    };
    for (const Case& c : cases) {
        STgmEntryView entry;
        ASSERT_EQ(CTgmPacket::DecodeEntry(c.payload, &entry), c.ok) << c.name;
        // For a refused payload only the return value is checked; the view's contents are not
        // relied on.
        if (!c.ok) continue;
        EXPECT_EQ(entry.hasInfo, c.hasInfo) << c.name;
        EXPECT_EQ(Bytes(entry.info.begin(), entry.info.end()), c.info) << c.name;
    }
}

// ---- member-information blocks ----

TEST(TgmPacketMembers, LayoutAndDecoding) {
    const Bytes infoA = {'A', 'B'};
    const Bytes infoC = {'C'};
    // Each block is entry, identity, two zero bytes, a four-byte big-endian length and the
    // information, giving 10 + 8 + 9 = 27 = 0x1B payload bytes here.
    const STgmMemberBlock blocks[] = {{1, 0, infoA}, {2, 0, {}}, {3, 7, infoC}};
    CCmnData out;
    ASSERT_TRUE(CTgmPacket::BuildMembers(&out, Head(TGM_PKT_MEMBER_INFO, 0, 255, 0, 5), blocks));
    // clang-format off
    const Bytes expected = {
        0x66, 0x00, 0xFF, 0x00, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1B, 0, 0, 0, 0,  // header
        0x01, 0x00, 0x00, 0x00, 0, 0, 0, 2, 'A', 'B',  // entry 1
        0x02, 0x00, 0x00, 0x00, 0, 0, 0, 0,  // entry 2, empty
        0x03, 0x07, 0x00, 0x00, 0, 0, 0, 1, 'C',  // entry 3, computer 7
    };
    // clang-format on
    EXPECT_EQ(BytesOf(out), expected);

    STgmPacketView view;
    ASSERT_TRUE(CTgmPacket::Parse(expected, &view));
    std::vector<STgmMemberBlock> got;
    ASSERT_TRUE(CTgmPacket::DecodeMembers(view.payload, &got));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].entry, 1);
    EXPECT_EQ(Bytes(got[0].info.begin(), got[0].info.end()), infoA);
    EXPECT_EQ(got[1].entry, 2);
    EXPECT_TRUE(got[1].info.empty());
    EXPECT_EQ(got[2].entry, 3);
    EXPECT_EQ(got[2].identity, 7);
    EXPECT_EQ(Bytes(got[2].info.begin(), got[2].info.end()), infoC);

    // Substitution packets carry the same form; with no block the payload is empty.
    ASSERT_TRUE(CTgmPacket::BuildMembers(&out, Head(TGM_PKT_DAIUTI_STOP, 3, 255, 0, 5), {}));
    EXPECT_EQ(out.Size(), 24);
    EXPECT_TRUE(CTgmPacket::DecodeMembers({}, &got));
    EXPECT_TRUE(got.empty());
}

TEST(TgmPacketMembers, DecodingStopsAtTheFirstFaultyBlockKeepingTheOnesBefore) {
    const Bytes good = {0x01, 0x00, 0x00, 0x00, 0, 0, 0, 1, 'A'};
    struct Case {
        const char* name;
        Bytes faulty;
    };
    // Each faulty block follows one good block. 0xFFFFFFF8 reads as -8, and 0x7FFFFFFF leaves no
    // room for an offset sum in a 32-bit int. Entries 0, 254 and 255 may not carry information.
    const Case cases[] = {
        {"cut head", {0x02, 0x00, 0x00, 0x00, 0, 0}},
        {"negative length", {0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF8}},
        {"length past the payload", {0x02, 0x00, 0x00, 0x00, 0, 0, 0, 2, 'B'}},
        {"length near 2^31", {0x02, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF, 'B'}},
        {"information under entry 0", {0x00, 0x00, 0x00, 0x00, 0, 0, 0, 1, 'B'}},
        {"information under the spectator", {0xFE, 0x00, 0x00, 0x00, 0, 0, 0, 1, 'B'}},
        {"information under entry 255", {0xFF, 0x00, 0x00, 0x00, 0, 0, 0, 1, 'B'}},
    };
    for (const Case& c : cases) {
        Bytes payload = good;
        payload.insert(payload.end(), c.faulty.begin(), c.faulty.end());
        std::vector<STgmMemberBlock> got;
        EXPECT_FALSE(CTgmPacket::DecodeMembers(payload, &got)) << c.name;
        // A refusal keeps the good block already decoded, unlike DecodeRecover, which leaves its
        // output untouched.
        ASSERT_EQ(got.size(), 1u) << c.name;
        EXPECT_EQ(got[0].entry, 1) << c.name;
    }
    // An empty block may name any entry: receivers skip it.
    const Bytes emptyUnderZero = {0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0};
    std::vector<STgmMemberBlock> got;
    // The same entry 0 with a zero length is accepted, so the entry rule applies only to blocks
    // that carry information.
    EXPECT_TRUE(CTgmPacket::DecodeMembers(emptyUnderZero, &got));

    // The encoder refuses what the decoder would refuse.
    const Bytes info = {'X'};
    // BuildMembers refuses information under entry 0 and under the spectator entry 254, just as
    // DecodeMembers does.
    const STgmMemberBlock bad[] = {{0, 0, info}};
    CCmnData out;
    EXPECT_FALSE(CTgmPacket::BuildMembers(&out, Head(TGM_PKT_MEMBER_INFO, 0, 255, 0, 1), bad));
    const STgmMemberBlock spectator[] = {{254, 0, info}};
    EXPECT_FALSE(CTgmPacket::BuildMembers(&out, Head(TGM_PKT_MEMBER_INFO, 0, 255, 0, 1), spectator));
}

// ---- recovery ----

// Recovery packet: two seats (entry 1 with "AB", entry 2 empty under computer 5), recovery
// data holding one entry request.
// clang-format off
const Bytes kRecoverPacket = {
    0x2A, 0x00, 0xFE, 0x00, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x32, 0, 0, 0, 0,  // header
    0, 0, 0, 2,  // player count
    0, 0, 0, 0x18,  // recovery length
    0x01, 0x00, 0x00, 0x00, 0, 0, 0, 2, 'A', 'B',  // entry 1
    0x02, 0x05, 0x00, 0x00, 0, 0, 0, 0,  // entry 2
    0x00, 0x00, 0xFF, 0x00, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // entry request
};
// clang-format on

TEST(TgmPacketRecover, LayoutAndDecoding) {
    const Bytes info = {'A', 'B'};
    const STgmMemberBlock members[] = {{1, 0, info}, {2, 5, {}}};
    // The recovery data is the last 24 bytes of kRecoverPacket, one bare entry-request packet.
    const Bytes data(kRecoverPacket.end() - 24, kRecoverPacket.end());
    CCmnData out;
    // The payload is a big-endian player count, a big-endian recovery length, player-count member
    // blocks and then the recovery data: 4 + 4 + 10 + 8 + 24 = 50 = 0x32. The target
    // TGM_ENTRY_WATCHER is written as 0xFE.
    ASSERT_TRUE(
        CTgmPacket::BuildRecover(&out, Head(TGM_PKT_RECOVER, 0, TGM_ENTRY_WATCHER, 0, 9), members, data));
    EXPECT_EQ(BytesOf(out), kRecoverPacket);

    STgmPacketView view;
    ASSERT_TRUE(CTgmPacket::Parse(kRecoverPacket, &view));
    STgmRecoverView recover;
    ASSERT_TRUE(CTgmPacket::DecodeRecover(view.payload, &recover));
    EXPECT_EQ(recover.playerCount, 2);
    ASSERT_EQ(recover.members.size(), 2u);
    EXPECT_EQ(Bytes(recover.members[0].info.begin(), recover.members[0].info.end()), info);
    EXPECT_EQ(recover.members[1].entry, 2);
    EXPECT_EQ(recover.members[1].identity, 5);
    EXPECT_EQ(Bytes(recover.data.begin(), recover.data.end()), data);

    // A recovery packet with no seats and no data is only its eight head bytes.
    ASSERT_TRUE(CTgmPacket::BuildRecover(&out, Head(TGM_PKT_RECOVER, 0, 1, 0, 0), {}, {}));
    EXPECT_EQ(BytesOf(out), (Bytes{0x2A, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0,    0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TgmPacketRecover, DecodingRefusesInconsistentPayloads) {
    const Bytes valid(kRecoverPacket.begin() + 24, kRecoverPacket.end());
    struct Case {
        const char* name;
        int offset;  // byte to change, or -1
        uint8_t value;
        int resize;  // new size, or -1
    };
    // Offsets index the 50-byte payload: 0 to 3 hold the player count, 4 to 7 the recovery length,
    // 8 to 17 the first block (its length at 12 to 15), 18 to 25 the second block, and 26 onward
    // the data. A count of 254 is refused outright. The recovery length must equal exactly the 24
    // bytes left after the blocks, so both 25 and 23 fail.
    const Case cases[] = {
        {"cut head", -1, 0, 7},
        {"negative player count", 0, 0xFF, -1},
        {"player count 254", 3, 254, -1},
        {"player count above the blocks present", 3, 3, -1},
        {"negative recovery length", 4, 0x80, -1},
        {"recovery length one more than present", 7, 0x19, -1},
        {"recovery length one less than present", 7, 0x17, -1},
        {"block length past the payload", 15, 0x40, -1},
        {"cut inside the blocks", -1, 0, 20},
        {"byte after the data", -1, 0, 51},
    };
    for (const Case& c : cases) {
        Bytes payload = valid;
        if (c.offset >= 0) payload[c.offset] = c.value;
        if (c.resize >= 0) payload.resize(c.resize);
        STgmRecoverView recover;
        // A sentinel: DecodeRecover must leave its output unchanged when it refuses, so a write to
        // playerCount made before a later check failed would show here.
        recover.playerCount = -7;
        EXPECT_FALSE(CTgmPacket::DecodeRecover(payload, &recover)) << c.name;
        EXPECT_EQ(recover.playerCount, -7) << c.name << ": output touched";
    }
    // The encoder refuses a seat count the decoder would refuse.
    const std::vector<STgmMemberBlock> tooMany(254);
    CCmnData out;
    EXPECT_FALSE(CTgmPacket::BuildRecover(&out, Head(TGM_PKT_RECOVER, 0, 254, 0, 0), tooMany, {}));
    const std::vector<STgmMemberBlock> most(253);
    EXPECT_TRUE(CTgmPacket::BuildRecover(&out, Head(TGM_PKT_RECOVER, 0, 254, 0, 0), most, {}));
    STgmPacketView view;
    STgmRecoverView recover;
    const Bytes built = BytesOf(out);
    ASSERT_TRUE(CTgmPacket::Parse(built, &view));
    ASSERT_TRUE(CTgmPacket::DecodeRecover(view.payload, &recover));
    EXPECT_EQ(recover.playerCount, 253);
}

}  // namespace
