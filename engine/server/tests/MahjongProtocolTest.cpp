/*
 * Pins the byte forms of the mahjong protocol records and payloads to hand-computed images, checks
 * that each decoder returns what its encoder wrote, and checks that short, overstated, mistagged
 * or missing input is refused with the output record left untouched. The sample builders pair with
 * constant byte images, and the payload tests concatenate those images. A change to one record's
 * layout therefore fails every payload test that embeds it. Same compares records byte by byte and
 * Cleared zero-fills them, so an expected record and a decoded one must start from the same fill.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CmnData.h"
#include "MahjongProtocol.h"
#include "PaiNotation.h"
#include "Rule.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const CCmnData& data) {
    // A size of 0 or below returns empty before Data is touched, so an empty payload compares
    // equal to an empty vector.
    if (data.Size() <= 0) return {};
    return Bytes(data.Data(0), data.Data(0) + data.Size());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Zeros(size_t n) {
    return Bytes(n, 0);
}

// Records are plain integers without padding, so equal images mean equal records.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
T Cleared() {
    // Zeroes every byte rather than value-initialising, so records built here and records a
    // decoder fills into a Cleared target compare equal under Same.
    T t;
    std::memset(&t, 0, sizeof(T));
    return t;
}

// ---- sample records and their hand-computed forms ----------------------------------------------

SKyokuInf SampleKyoku() {
    SKyokuInf k = Cleared<SKyokuInf>();
    const int32_t entry[] = {3, 1, 4, 2};
    const int32_t point[] = {25000, -1300, 31000, 45300};
    for (int i = 0; i < 4; ++i) {
        k.entry[i] = entry[i];
        k.point[i] = point[i];
    }
    k.kitya = 1;
    k.oya = 2;
    k.bakaze = 1;
    k.kyoku = 2;
    k.honba = 3;
    k.kyoutaku = 1;
    k.tumoBan = 2;
    k.sai[0] = 5;
    k.sai[1] = 3;
    return k;
}
// Must match SampleKyoku field for field: 28 bytes, with byte 11 holding the dice as first × 16 +
// second (5 × 16 + 3 = 83 here), as the dice loop below checks.
const Bytes kKyokuForm = {0x03, 0x01, 0x04, 0x02, 0x01, 0x02, 0x01, 0x02, 0x03, 0x01, 0x02, 0x53, 0x00, 0x00,
                          0x61, 0xa8, 0xff, 0xff, 0xfa, 0xec, 0x00, 0x00, 0x79, 0x18, 0x00, 0x00, 0xb0, 0xf4};

SDoraInf SampleDora(int nokori, int doraCount) {
    SDoraInf d = Cleared<SDoraInf>();
    d.nokori = nokori;
    d.doraCount = doraCount;
    const int32_t dora[] = {5 | 128, 22, 31, 9, 17};
    const int32_t ura[] = {4, 37, 15 | 128, 28, 12};
    for (int i = 0; i < 5; ++i) {
        d.dora[i] = dora[i];
        d.ura[i] = ura[i];
    }
    return d;
}
// The tail after nokori and doraCount.
const Bytes kDoraTiles = {0x85, 0x16, 0x1f, 0x09, 0x11, 0x04, 0x25, 0x8f, 0x1c, 0x0c};

// A rule image whose every sent field differs, so a misplaced field shows.
SRule MarkedRule() {
    // The memcpy reads sizeof(SRule) bytes from f, so SRule must fit in these 44 ints. Three
    // fields get values above 255 so their wider encoding shows. The last four hold 99, which must
    // never appear in the form and come back from decoding as 0.
    int32_t f[44] = {};
    for (int i = 0; i < 40; ++i)
        f[i] = i + 1;
    f[24] = 25000;
    f[29] = 20000;
    f[30] = 10000;
    for (int i = 40; i < 44; ++i)
        f[i] = 99;  // never sent
    SRule rule;
    std::memcpy(&rule, f, sizeof(rule));
    return rule;
}
// 49 bytes; the game start form places 3 zero bytes and the 28-byte kyoku form after it, making
// 80.
const Bytes kMarkedRuleForm = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d,
                               0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x1a, 0x1b,
                               0x1c, 0x1d, 0x00, 0x00, 0x61, 0xa8, 0x00, 0x00, 0x4e, 0x20, 0x00, 0x00, 0x27,
                               0x10, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};

MJ_HANDS ParseHands(const char* const (&text)[4]) {
    MJ_HANDS hands{};
    for (int seat = 0; seat < 4; ++seat) {
        std::vector<int> codes;
        std::string error;
        // EXPECT rather than ASSERT, so a bad hand text is reported and the seat is still filled
        // with whatever codes parsed, up to 13.
        EXPECT_TRUE(MJ_ParseMpsz(text[seat], &codes, &error)) << error;
        EXPECT_EQ(codes.size(), 13u) << text[seat];
        for (size_t i = 0; i < codes.size() && i < 13; ++i)
            hands[seat][i] = codes[i];
    }
    return hands;
}
// Each text must parse to exactly 13 codes; the hands form spends one byte per tile, 4 × 13 = 52
// bytes.
const char* const kHandText[4] = {"123m406p789s1122z", "19m19p19s1234567z", "234567m234p055s1z",
                                  "111234567899p7z"};
const Bytes kHandsForm = {0x01, 0x02, 0x03, 0x0e, 0x8f, 0x10, 0x1b, 0x1c, 0x1d, 0x1f, 0x1f, 0x20, 0x20,
                          0x01, 0x09, 0x0b, 0x13, 0x15, 0x1d, 0x1f, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                          0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0c, 0x0d, 0x0e, 0x99, 0x19, 0x19, 0x1f,
                          0x0b, 0x0b, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x13, 0x25};

SFuuro Fuuro(int type, int from, int fromPos, int tile, int h0, int h1, int h2) {
    // Aggregate order: type, from, fromPos, tile, then the three hand tiles.
    SFuuro f{type, from, fromPos, tile, {h0, h1, h2}};
    return f;
}

SCmdInf FuuroCmd(int cmd, int cha, const SFuuro& fuuro) {
    SCmdInf c = Cleared<SCmdInf>();
    c.cmd = cmd;
    c.cha = cha;
    c.fuuro = fuuro;
    return c;
}

// Seat 3 wins on seat 1's discard: riichi, pinfu, tanyao, one dora; 30 fu 4 han, 7700.
SAgariInf RonResult(int cha, int furikomi) {
    SAgariInf a = Cleared<SAgariInf>();
    a.cha = cha;
    a.fu = 30;
    a.han = 4;
    const int32_t yaku[][2] = {{13, 1}, {31, 1}, {21, 1}, {55, 1}};
    for (int i = 0; i < 4; ++i) {
        a.yaku[i][0] = yaku[i][0];
        a.yaku[i][1] = yaku[i][1];
    }
    a.furikomi = furikomi;
    a.point = 7700;
    // Indexed by seat − 1, so cha and furikomi must be 1 to 4; if they were equal, the winner's
    // write would overwrite the payment.
    a.move[furikomi - 1] = -7700;
    a.move[cha - 1] = 8700;
    return a;
}
// 52 bytes per result; a hand end is 20 bytes of points and count followed by one such record per
// result.
const Bytes kRonResultForm = {0x03, 0x1e, 0x04, 0x00, 0x0d, 0x1f, 0x15, 0x37, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                              0x00, 0x00, 0x00, 0x00, 0x1e, 0x14, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xe1,
                              0xec, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xfc, 0x00, 0x00, 0x00, 0x00};

SCmdInf AgariCmd(int cha, const SAgariInf& agari) {
    SCmdInf c = Cleared<SCmdInf>();
    c.cmd = CMD_AGARI;
    c.cha = cha;
    c.agari = agari;
    return c;
}

// Seat 2's chombo at 12000, settled.
SAgariInf ChomboResult() {
    SAgariInf a = Cleared<SAgariInf>();
    a.cha = 2;
    a.yaku[0][0] = 53;
    a.point = -12000;
    a.move[0] = 4000;
    a.move[1] = -12000;
    a.move[2] = 4000;
    a.move[3] = 4000;
    return a;
}

Bytes EncodeCmdInf(const SCmdInf& cmd) {
    // Pre-filled with 0xEE so any byte of the 56-byte slot the encoder fails to write shows up in
    // the comparison.
    Bytes b(MJ_NET_CMD_SIZE, 0xEE);
    MJ_EncodeCmdInf(cmd, b.data());
    return b;
}

// ---- record forms ---------------------------------------------------------------------------------

TEST(MahjongProtocolForms, RuleMovesStartPointAndWidensPoints) {
    // Same 0xEE fill as EncodeCmdInf, so an unwritten byte of the rule form cannot pass as zero.
    Bytes form(MJ_NET_RULE_SIZE, 0xEE);
    MJ_EncodeRule(MarkedRule(), form.data());
    EXPECT_EQ(form, kMarkedRuleForm);

    SRule expected = MarkedRule();
    // The unsent fields decode as zero, so the expected record must have them zeroed too.
    std::memset(expected.reserved, 0, sizeof(expected.reserved));
    EXPECT_TRUE(Same(MJ_DecodeRule(form.data()), expected));
}

TEST(MahjongProtocolForms, KyokuInfPacksDiceAndRestoresTumoBan) {
    Bytes form(MJ_NET_KYOKU_SIZE, 0xEE);
    MJ_EncodeKyokuInf(SampleKyoku(), form.data());
    EXPECT_EQ(form, kKyokuForm);
    EXPECT_TRUE(Same(MJ_DecodeKyokuInf(form.data()), SampleKyoku()));

    // Every die value and every seat whose turn it is survives the single bytes.
    for (int first = 1; first <= 6; ++first) {
        for (int second = 1; second <= 6; ++second) {
            SKyokuInf k = SampleKyoku();
            k.sai[0] = static_cast<int8_t>(first);
            k.sai[1] = static_cast<int8_t>(second);
            k.tumoBan = static_cast<int16_t>(1 + (first + second) % 4);
            MJ_EncodeKyokuInf(k, form.data());
            EXPECT_EQ(form[11], first * 16 + second);
            const SKyokuInf back = MJ_DecodeKyokuInf(form.data());
            EXPECT_EQ(back.sai[0], first);
            EXPECT_EQ(back.sai[1], second);
            EXPECT_EQ(back.tumoBan, k.tumoBan);
        }
    }
}

TEST(MahjongProtocolForms, CmdInfCarriesTheUnionItsCommandNames) {
    SCmdInf riichi = Cleared<SCmdInf>();
    riichi.cmd = CMD_OPENRIITI;
    riichi.cha = 2;
    riichi.sute = {25 | 128, 1, 1};
    SCmdInf none = Cleared<SCmdInf>();
    none.cha = 2;
    // Only cmd selects which union member is sent; command 0 encodes two bytes and decodes with
    // the fuuro union cleared, whatever agari held.
    none.agari = RonResult(3, 1);  // ignored: command 0 carries nothing

    struct Case {
        const char* name;
        SCmdInf cmd;
        Bytes head;  // the form up to the last non-zero byte; the rest is zero
        SCmdInf decoded;
    } cases[] = {
        {"chi",
         FuuroCmd(CMD_CHIE, 2, Fuuro(1, 1, 3, 14, 14, 13, 15 | 128)),
         {0x01, 0x02, 0x00, 0x00, 0x01, 0x01, 0x03, 0x0e, 0x0e, 0x0d, 0x8f},
         FuuroCmd(CMD_CHIE, 2, Fuuro(1, 1, 3, 14, 14, 13, 15 | 128))},
        {"pon from the opposite seat",
         FuuroCmd(CMD_PON, 4, Fuuro(2, 2, 2, 37, 37, 37, 37)),
         {0x02, 0x04, 0x00, 0x00, 0x02, 0x02, 0x02, 0x25, 0x25, 0x25, 0x25},
         FuuroCmd(CMD_PON, 4, Fuuro(2, 2, 2, 37, 37, 37, 37))},
        {"added kan carries no hai",
         FuuroCmd(CMD_KAN, 1, Fuuro(5, 1, 0, 25 | 128, 0, 0, 0)),
         {0x03, 0x01, 0x00, 0x00, 0x05, 0x01, 0x00, 0x99},
         FuuroCmd(CMD_KAN, 1, Fuuro(5, 1, 0, 25 | 128, 0, 0, 0))},
        {"win", AgariCmd(3, RonResult(3, 1)), Concat({{0x04, 0x03, 0x00, 0x00}, kRonResultForm}),
         AgariCmd(3, RonResult(3, 1))},
        {"open riichi", riichi, {0x69, 0x02, 0x00, 0x00, 0x99, 0x01, 0x01}, riichi},
        {"none", none, {0x00, 0x02}, FuuroCmd(CMD_NONE, 2, SFuuro{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes expected = c.head;
        // Each expected form is padded with zeros to the full command slot, so trailing bytes are
        // checked too.
        expected.resize(MJ_NET_CMD_SIZE, 0);
        const Bytes form = EncodeCmdInf(c.cmd);
        EXPECT_EQ(form, expected);
        EXPECT_TRUE(Same(MJ_DecodeCmdInf(form.data()), c.decoded));
    }

    // A command the protocol does not know reads nothing past its first four bytes.
    Bytes unknown(MJ_NET_CMD_SIZE, 0x5A);
    unknown[0] = 7;
    unknown[1] = 4;
    SCmdInf expected = Cleared<SCmdInf>();
    expected.cmd = 7;
    expected.cha = 4;
    EXPECT_TRUE(Same(MJ_DecodeCmdInf(unknown.data()), expected));
}

// ---- server payloads -----------------------------------------------------------------------------

TEST(MahjongProtocolPayloads, GameStartAndStageStartBytes) {
    CCmnData data;
    ASSERT_TRUE(MJ_EncodeGameStart(SMjGameStart{MarkedRule(), SampleKyoku()}, &data));
    // 49 + 3 + 28 = 80 bytes, which EveryShortPayload also relies on.
    EXPECT_EQ(Of(data), Concat({kMarkedRuleForm, Zeros(3), kKyokuForm}));

    SMjStageStart start{SampleKyoku(), SampleDora(70, 1), ParseHands(kHandText)};
    ASSERT_TRUE(MJ_EncodeStageStart(start, &data));
    // 28 + 2 + 10 + 52 = 92 bytes: nokori and doraCount take one byte each here.
    EXPECT_EQ(Of(data), Concat({kKyokuForm, {70, 1}, kDoraTiles, kHandsForm}));
    SMjStageStart back = Cleared<SMjStageStart>();
    ASSERT_TRUE(MJ_DecodeStageStart(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, start));
}

TEST(MahjongProtocolPayloads, DrawFromAnEmptyWallAndRedFive) {
    SMjTumo last = Cleared<SMjTumo>();
    last.seat = 3;
    last.tile = -1;
    last.kyoutaku = 2;
    last.dora = SampleDora(0, 2);
    const int32_t point[] = {29000, 13000, 29000, 29000};
    std::memcpy(last.point, point, sizeof(point));

    CCmnData data;
    ASSERT_TRUE(MJ_EncodeTumo(last, &data));
    // 10 head bytes, 10 indicator bytes and 16 point bytes make 36, one more than the draw's
    // firstShort of 35.
    EXPECT_EQ(Of(data), Concat({{0x01, 0x00, 0x00, 0x00, 0x03, 0xff, 0x02, 0x00, 0x00, 0x02},
                                kDoraTiles,
                                {0x00, 0x00, 0x71, 0x48, 0x00, 0x00, 0x32, 0xc8, 0x00, 0x00, 0x71, 0x48, 0x00,
                                 0x00, 0x71, 0x48}}));
    SMjTumo back = Cleared<SMjTumo>();
    ASSERT_TRUE(MJ_DecodeTumo(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, last));
    EXPECT_EQ(back.tile, -1);
    EXPECT_EQ(back.dora.nokori, 0);

    SMjTumo red = last;
    red.tile = 25 | 128;
    red.dora.nokori = 69;
    ASSERT_TRUE(MJ_EncodeTumo(red, &data));
    // A tile code with bit 128 set still fits in the single tile byte at offset 5.
    EXPECT_EQ(data.Data()[5], 0x99);
    ASSERT_TRUE(MJ_DecodeTumo(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, red));
}

TEST(MahjongProtocolPayloads, DiscardBytes) {
    CCmnData data;
    ASSERT_TRUE(MJ_EncodeSute(SSuteInf{25 | 128, 1, 1}, &data));
    // Eight bytes: the step head, then the tile and the two flags, with a zero byte at the end.
    EXPECT_EQ(Of(data), (Bytes{0x03, 0x00, 0x00, 0x00, 0x99, 0x01, 0x01, 0x00}));
    SSuteInf back{};
    ASSERT_TRUE(MJ_DecodeSute(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, (SSuteInf{25 | 128, 1, 1})));
}

// Seat 2 discards and seats 3, 4 and 1 all call ron: seat 3 (next in turn) is chosen and goes
// first; the others follow in seat order, 1 before 4.
TEST(MahjongProtocolPayloads, CommandsStepWithThreeWins) {
    SMjCmdStep step = Cleared<SMjCmdStep>();
    step.seat = 3;
    step.count = 3;
    step.chosen = AgariCmd(3, RonResult(3, 2));
    step.others[0] = AgariCmd(1, RonResult(1, 2));
    step.others[1] = AgariCmd(4, RonResult(4, 2));

    CCmnData data;
    ASSERT_TRUE(MJ_EncodeCmdStep(step, &data));
    const Bytes bytes = Of(data);
    // A 12-byte head, then one 56-byte slot for the chosen command and one per other: 68 + 2 × 56
    // = 180.
    ASSERT_EQ(bytes.size(), 68u + 2 * 56u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12),
              (Bytes{0x05, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 68), EncodeCmdInf(step.chosen));
    EXPECT_EQ(Bytes(bytes.begin() + 68, bytes.begin() + 124), EncodeCmdInf(step.others[0]));
    EXPECT_EQ(Bytes(bytes.begin() + 124, bytes.end()), EncodeCmdInf(step.others[1]));
    // The second byte of each 56-byte slot is that command's cha, so these three bytes show the
    // seat order 3, 1, 4.
    EXPECT_EQ(bytes[13], 3);
    EXPECT_EQ(bytes[69], 1);
    EXPECT_EQ(bytes[125], 4);

    SMjCmdStep back = Cleared<SMjCmdStep>();
    ASSERT_TRUE(MJ_DecodeCmdStep(bytes.data(), static_cast<int>(bytes.size()), &back));
    EXPECT_TRUE(Same(back, step));

    // Nobody asked: the chosen slot is still there, empty.
    SMjCmdStep nobody = Cleared<SMjCmdStep>();
    nobody.seat = 2;
    ASSERT_TRUE(MJ_EncodeCmdStep(nobody, &data));
    // With count 0 the chosen slot is still sent: 5 + 63 = 68 bytes, all zero past the seat.
    EXPECT_EQ(Of(data), Concat({{0x05, 0x00, 0x00, 0x00, 0x02}, Zeros(63)}));
    ASSERT_TRUE(MJ_DecodeCmdStep(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, nobody));
}

TEST(MahjongProtocolPayloads, CommandsStepKeepsWhatThePayloadHolds) {
    SMjCmdStep step = Cleared<SMjCmdStep>();
    step.seat = 1;
    step.count = 4;
    step.chosen = FuuroCmd(CMD_PON, 1, Fuuro(2, 3, 2, 9, 9, 9, 9));
    step.others[0] = FuuroCmd(CMD_CHIE, 4, Fuuro(1, 3, 3, 9, 9, 7, 8));
    CCmnData full;
    ASSERT_TRUE(MJ_EncodeCmdStep(step, &full));
    // Keeps the head, the chosen command and one other record, 68 + 56 bytes, while the head still
    // announces 4.
    const Bytes two(full.Data(), full.Data() + 68 + 56);  // count says 4, two records follow

    struct Case {
        const char* name;
        uint8_t countBytes[4];
        int expectedCount;
    } cases[] = {
        {"four announced, two held", {4, 0, 0, 0}, 2},
        {"count read with its upper bytes", {1, 1, 0, 0}, 2},
        {"negative count", {2, 0, 0, 0x80}, 0},
        {"one announced", {1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = two;
        std::memcpy(&bytes[8], c.countBytes, 4);
        SMjCmdStep back = Cleared<SMjCmdStep>();
        ASSERT_TRUE(MJ_DecodeCmdStep(bytes.data(), static_cast<int>(bytes.size()), &back));
        EXPECT_EQ(back.count, c.expectedCount);
        // The chosen slot is decoded even when the kept count is 0.
        EXPECT_TRUE(Same(back.chosen, step.chosen));
        EXPECT_TRUE(Same(back.others[0], c.expectedCount >= 2 ? step.others[0] : Cleared<SCmdInf>()));
        EXPECT_TRUE(Same(back.others[1], Cleared<SCmdInf>()));
    }

    // Five records announced and held: only four are kept.
    Bytes five = Concat(
        {two, EncodeCmdInf(step.others[0]), EncodeCmdInf(step.others[0]), EncodeCmdInf(step.others[0])});
    // Five records held and announced: decoding keeps four, so others[2] is the third appended
    // copy.
    five[8] = 5;
    SMjCmdStep back = Cleared<SMjCmdStep>();
    ASSERT_TRUE(MJ_DecodeCmdStep(five.data(), static_cast<int>(five.size()), &back));
    EXPECT_EQ(back.count, 4);
    EXPECT_TRUE(Same(back.others[2], step.others[0]));

    // The encoder refuses counts outside 0 to 4, where the decoder would have clamped them.
    for (int count : {-1, 5}) {
        step.count = count;
        EXPECT_FALSE(MJ_EncodeCmdStep(step, &full)) << count;
    }
}

TEST(MahjongProtocolPayloads, HandEndBytesAndCounts) {
    SMjStageEnd end = Cleared<SMjStageEnd>();
    const int32_t point[] = {29000, 13000, 29000, 29000};
    std::memcpy(end.point, point, sizeof(point));
    end.count = 1;
    end.result[0] = ChomboResult();

    CCmnData data;
    ASSERT_TRUE(MJ_EncodeStageEnd(end, &data));
    // 20 head bytes plus one 52-byte result: 16 point bytes and a four-byte count come first.
    EXPECT_EQ(Of(data), Concat({{0x00, 0x00, 0x71, 0x48, 0x00, 0x00, 0x32, 0xc8, 0x00, 0x00,
                                 0x71, 0x48, 0x00, 0x00, 0x71, 0x48, 0x01, 0x00, 0x00, 0x00},
                                {0x02, 0x00, 0x00, 0x00, 0x35},
                                Zeros(23),
                                {0xff, 0xff, 0xd1, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0f, 0xa0,
                                 0xff, 0xff, 0xd1, 0x20, 0x00, 0x00, 0x0f, 0xa0, 0x00, 0x00, 0x0f, 0xa0}}));

    // A double ron: seat 1 deals into seats 2 and 4.
    SMjStageEnd two = Cleared<SMjStageEnd>();
    const int32_t after[] = {9600, 33700, 25000, 31700};
    std::memcpy(two.point, after, sizeof(after));
    two.count = 2;
    two.result[0] = RonResult(2, 1);
    two.result[1] = RonResult(4, 1);
    ASSERT_TRUE(MJ_EncodeStageEnd(two, &data));
    // Two results: 20 + 52 + 52 = 72 + 52 bytes.
    ASSERT_EQ(data.Size(), 72 + 52);
    EXPECT_EQ(data.Data()[16], 2);
    SMjStageEnd back = Cleared<SMjStageEnd>();
    ASSERT_TRUE(MJ_DecodeStageEnd(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, two));

    // The count is bounded by four and by the records the payload holds; 0 is no hand end.
    Bytes bytes = Of(data);
    // Announcing 3 with two results held decodes as 2, and the record equals the original.
    bytes[16] = 3;
    ASSERT_TRUE(MJ_DecodeStageEnd(bytes.data(), static_cast<int>(bytes.size()), &back));
    EXPECT_EQ(back.count, 2);
    EXPECT_TRUE(Same(back, two));
    Bytes many = Concat({bytes, kRonResultForm, kRonResultForm, kRonResultForm});
    many[16] = 9;
    // 9 announced with five results held is clamped to 4; result[3] is the second appended copy,
    // RonResult(3, 1).
    ASSERT_TRUE(MJ_DecodeStageEnd(many.data(), static_cast<int>(many.size()), &back));
    EXPECT_EQ(back.count, 4);
    EXPECT_TRUE(Same(back.result[3], RonResult(3, 1)));
    bytes[16] = 0;
    EXPECT_FALSE(MJ_DecodeStageEnd(bytes.data(), static_cast<int>(bytes.size()), &back));

    // Unlike a command step, a hand end needs at least one result, so 0 is refused along with 5.
    for (int count : {0, 5}) {
        two.count = count;
        EXPECT_FALSE(MJ_EncodeStageEnd(two, &data)) << count;
    }
}

TEST(MahjongProtocolPayloads, GameEndBytes) {
    SMjGameEnd end{1, {41000, -2300, 31300, 30000}};
    CCmnData data;
    ASSERT_TRUE(MJ_EncodeGameEnd(end, &data));
    // A four-byte winner field and four four-byte totals: 20 bytes.
    EXPECT_EQ(Of(data), (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xa0, 0x28, 0xff, 0xff,
                               0xf7, 0x04, 0x00, 0x00, 0x7a, 0x44, 0x00, 0x00, 0x75, 0x30}));
    SMjGameEnd back{};
    ASSERT_TRUE(MJ_DecodeGameEnd(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, end));
}

// A parlour rule set and a South-round hand with a riichi stick out, as the server sends them.
TEST(MahjongProtocolPayloads, RealisticGameStartRoundTrip) {
    SMjGameStart start = Cleared<SMjGameStart>();
    ASSERT_TRUE(SetPredefinedRule(&start.rule, 3, 2));
    start.kyoku = SampleKyoku();
    start.kyoku.bakaze = 2;
    start.kyoku.tumoBan = 4;
    start.kyoku.sai[0] = 6;
    start.kyoku.sai[1] = 1;
    CCmnData data;
    ASSERT_TRUE(MJ_EncodeGameStart(start, &data));
    ASSERT_EQ(data.Size(), MJ_GAME_START_SIZE);
    SMjGameStart back = Cleared<SMjGameStart>();
    ASSERT_TRUE(MJ_DecodeGameStart(data.Data(), data.Size(), &back));
    EXPECT_TRUE(Same(back, start));
}

// ---- client answers ------------------------------------------------------------------------------

TEST(MahjongProtocolAnswers, BytesAndRoundTrips) {
    SMjAnswer pass = Cleared<SMjAnswer>();
    SMjAnswer discard = Cleared<SMjAnswer>();
    discard.kind = MJ_ANSWER_SUTE;
    discard.sute = {5 | 128, 0, 1};
    SMjAnswer chi = Cleared<SMjAnswer>();
    chi.kind = MJ_ANSWER_CMD;
    chi.cmd = FuuroCmd(CMD_CHIE, 2, Fuuro(1, 1, 3, 14, 14, 13, 15 | 128));

    struct Case {
        const char* name;
        SMjAnswer answer;
        Bytes bytes;
    } cases[] = {
        {"pass", pass, {0x00, 0x00, 0x00, 0x00}},
        {"discard", discard, {0x02, 0x00, 0x00, 0x00, 0x85, 0x00, 0x01, 0x00}},
        {"request", chi,
         Concat({{0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x01, 0x03, 0x0e, 0x0e, 0x0d, 0x8f},
                 Zeros(45)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCmnData data;
        ASSERT_TRUE(MJ_EncodeAnswer(c.answer, &data));
        EXPECT_EQ(Of(data), c.bytes);
        SMjAnswer back;
        // Decoding into an 0xA5-filled record proves the decoder writes every byte Same compares.
        std::memset(&back, 0xA5, sizeof(back));
        ASSERT_TRUE(MJ_DecodeAnswer(c.bytes.data(), static_cast<int>(c.bytes.size()), &back));
        EXPECT_TRUE(Same(back, c.answer));
    }

    // The framework's own pass has no payload at all.
    SMjAnswer back;
    std::memset(&back, 0xA5, sizeof(back));
    // A null pointer with length 0 decodes as a pass, the only empty payload any decoder accepts.
    ASSERT_TRUE(MJ_DecodeAnswer(nullptr, 0, &back));
    EXPECT_TRUE(Same(back, pass));

    SMjAnswer unknown = pass;
    unknown.kind = 3;
    CCmnData data;
    EXPECT_FALSE(MJ_EncodeAnswer(unknown, &data));
    for (uint8_t kind : {1, 3, 5, 255}) {
        // 60 bytes, the full length of a request answer, so these kinds are refused for their kind
        // byte and not for length.
        const Bytes bytes = Concat({{kind}, Zeros(59)});
        EXPECT_FALSE(MJ_DecodeAnswer(bytes.data(), static_cast<int>(bytes.size()), &back)) << int(kind);
    }
}

// ---- refusals ------------------------------------------------------------------------------------

// Runs a decoder on a sentinel-filled record; true when it refused and left the record alone.
template <class T>
std::function<bool(const void*, int)> RefusesUntouched(bool (*decode)(const void*, int, T*)) {
    return [decode](const void* data, int len) {
        T out;
        std::memset(&out, 0xA5, sizeof(T));
        // Copied before decoding so the comparison shows whether a refusing decoder wrote
        // anything.
        const T before = out;
        return !decode(data, len, &out) && Same(out, before);
    };
}

TEST(MahjongProtocolRefusals, EveryShortPayload) {
    CCmnData gameStart, stageStart, tumo, sute, cmdStep, stageEnd, gameEnd, ansSute, ansCmd, ansPass;
    SMjStageEnd end = Cleared<SMjStageEnd>();
    end.count = 1;
    SMjCmdStep step = Cleared<SMjCmdStep>();
    step.count = 1;
    SMjAnswer answer = Cleared<SMjAnswer>();
    ASSERT_TRUE(MJ_EncodeAnswer(answer, &ansPass));
    answer.kind = MJ_ANSWER_SUTE;
    ASSERT_TRUE(MJ_EncodeAnswer(answer, &ansSute));
    answer.kind = MJ_ANSWER_CMD;
    ASSERT_TRUE(MJ_EncodeAnswer(answer, &ansCmd));
    ASSERT_TRUE(MJ_EncodeGameStart(SMjGameStart{MarkedRule(), SampleKyoku()}, &gameStart));
    ASSERT_TRUE(MJ_EncodeStageStart(SMjStageStart{SampleKyoku(), SampleDora(70, 1), {}}, &stageStart));
    ASSERT_TRUE(MJ_EncodeTumo(SMjTumo{1, 2, 0, SampleDora(60, 1), {}}, &tumo));
    ASSERT_TRUE(MJ_EncodeSute(SSuteInf{3, 1, 0}, &sute));
    ASSERT_TRUE(MJ_EncodeCmdStep(step, &cmdStep));
    ASSERT_TRUE(MJ_EncodeStageEnd(end, &stageEnd));
    ASSERT_TRUE(MJ_EncodeGameEnd(SMjGameEnd{1, {}}, &gameEnd));

    struct Case {
        const char* name;
        const CCmnData* valid;
        int firstShort;  // shorter payloads from here down to 1 byte are refused
        std::function<bool(const void*, int)> refuses;
    } cases[] = {
        {"game start", &gameStart, 79, RefusesUntouched(&MJ_DecodeGameStart)},
        {"stage start", &stageStart, 91, RefusesUntouched(&MJ_DecodeStageStart)},
        {"draw", &tumo, 35, RefusesUntouched(&MJ_DecodeTumo)},
        {"discard", &sute, 7, RefusesUntouched(&MJ_DecodeSute)},
        {"commands", &cmdStep, 67, RefusesUntouched(&MJ_DecodeCmdStep)},
        {"hand end", &stageEnd, 71, RefusesUntouched(&MJ_DecodeStageEnd)},
        {"game end", &gameEnd, 19, RefusesUntouched(&MJ_DecodeGameEnd)},
        {"pass answer", &ansPass, 3, RefusesUntouched(&MJ_DecodeAnswer)},
        {"discard answer", &ansSute, 7, RefusesUntouched(&MJ_DecodeAnswer)},
        {"request answer", &ansCmd, 59, RefusesUntouched(&MJ_DecodeAnswer)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each valid payload must be exactly one byte longer than firstShort, which ties every
        // layout size above to this table.
        ASSERT_EQ(c.valid->Size(), c.firstShort + 1);
        // Each short payload sits at the end of its own block, so a read past it is caught.
        for (int len = c.firstShort; len >= 1; --len) {
            // A fresh vector per length puts the payload's end at the end of its own allocation.
            const Bytes cut(c.valid->Data(), c.valid->Data() + len);
            EXPECT_TRUE(c.refuses(cut.data(), len)) << len;
        }
        // A null pointer is refused even with a length that would otherwise be enough.
        EXPECT_TRUE(c.refuses(nullptr, c.firstShort + 1)) << "null";
    }
    // Without a payload only an answer means something (a pass).
    for (const Case& c : cases) {
        // Answers are skipped here because null with length 0 is the pass they accept.
        if (c.valid == &ansPass || c.valid == &ansSute || c.valid == &ansCmd) continue;
        EXPECT_TRUE(c.refuses(nullptr, 0)) << c.name;
        // A negative length is refused even with valid data behind it.
        EXPECT_TRUE(c.refuses(c.valid->Data(), -1)) << c.name;
    }
}

TEST(MahjongProtocolRefusals, StepsCheckTheirTagAndEncodersTheirTarget) {
    CCmnData tumo, sute, cmd;
    SMjCmdStep step = Cleared<SMjCmdStep>();
    ASSERT_TRUE(MJ_EncodeTumo(SMjTumo{1, 2, 0, SampleDora(60, 1), {}}, &tumo));
    ASSERT_TRUE(MJ_EncodeSute(SSuteInf{3, 1, 0}, &sute));
    ASSERT_TRUE(MJ_EncodeCmdStep(step, &cmd));
    // Each step payload is long enough to be any of them; only its own decoder takes it.
    Bytes big = Of(cmd);
    for (const CCmnData* p : {&tumo, &sute}) {
        Bytes b = big;
        // Overwrites the start of the 68-byte command-step payload, so each buffer is long enough
        // for any step. Only the tag in the first byte differs, and a decoder accepts only its own
        // tag.
        std::memcpy(b.data(), p->Data(), static_cast<size_t>(p->Size()));
        const int len = static_cast<int>(b.size());
        EXPECT_EQ(RefusesUntouched(&MJ_DecodeTumo)(b.data(), len), p != &tumo);
        EXPECT_EQ(RefusesUntouched(&MJ_DecodeSute)(b.data(), len), p != &sute);
        EXPECT_TRUE(RefusesUntouched(&MJ_DecodeCmdStep)(b.data(), len));
    }

    // A null encode target or decode output is refused instead of written through.
    EXPECT_FALSE(MJ_EncodeSute(SSuteInf{3, 1, 0}, nullptr));
    EXPECT_FALSE(MJ_EncodeGameEnd(SMjGameEnd{}, nullptr));
    EXPECT_FALSE(MJ_DecodeGameEnd(Of(cmd).data(), cmd.Size(), nullptr));
}

}  // namespace
