/*
 * Checks the per-game statistics that CMahjongReport builds for one player from a sequence of game
 * events, and the compact byte forms of those statistics. Each test drives a fresh report through
 * a hand: its start, draws and calls, any riichi payment and the end of the hand. Only then is the
 * hand settled as a win or a deal-in, and the whole report is compared as eighteen 32-bit fields.
 * Point totals are kept in hundreds, so a 3900 gain becomes 39. The later tests round-trip the
 * report and the yakuman counters through 24- and 36-byte buffers, and check that short or null
 * input is refused without touching the output.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <vector>

#include "MahjongRecords.h"
#include "MahjongReport.h"
#include "Yaku.h"

namespace {

using Fields = std::array<int32_t, 18>;

// Copies the report into eighteen consecutive int32 values so a whole report compares in one
// EXPECT_EQ. This assumes WBN_REPORT_INFO is exactly that size, with its fields in the order
// SampleReport assigns them.
Fields ToFields(const WBN_REPORT_INFO& r) {
    Fields f{};
    std::memcpy(f.data(), &r, sizeof r);
    return f;
}

// Builds a settlement record for seat 1. The ids fill the first column of yaku in order, and later
// entries stay value-initialized. The win cases use a furikomi of 0 for a tsumo.
SAgariInf MakeResult(const std::vector<int>& ids, int mangan = MANGAN_NONE, int furikomi = 0) {
    SAgariInf a{};
    a.cha = 1;
    int i = 0;
    for (int id : ids)
        a.yaku[i++][0] = id;
    a.mangan = mangan;
    a.furikomi = furikomi;
    return a;
}

SFuuro Meld(int type) {
    SFuuro f{};
    f.type = type;
    return f;
}

// One hand played up to a settled win, in the order the game server drives it: the hand ends
// before its results are settled.
struct WinCase {
    const char* name;
    bool oya;
    // These are discard turns before the win. Chi and pon each add one more turn to agariJun, and
    // kans add none.
    int draws;
    std::vector<int> melds;
    bool riitiPaid;
    bool tumo;
    // These are the points gained; the report stores them in hundreds.
    int gain;
    std::vector<int> yaku;
    Fields expected;
};

TEST(MahjongReport, WinsAreClassifiedByHowTheHandWasPlayed) {
    // Traced through the cases: in the chi-and-pon case, 4 draws plus 2 calls give agariJun 6, and
    // in the added-kan case, 6 draws plus the pon give 7. Field 17 is 1 for a hand with any open
    // meld but stays 0 for a concealed kan.
    const WinCase cases[] = {
        {"closed ron as non-dealer",
         false,
         7,
         {},
         false,
         false,
         3900,
         {YAKU_PINFU},
         {0, 0, 1, 1, 39, 7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"riichi tsumo as dealer",
         true,
         9,
         {},
         true,
         true,
         12000,
         {YAKU_RIITI, YAKU_TUMO},
         {0, 0, 1, 1, 120, 9, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"chi and pon count as calls",
         false,
         4,
         {FUURO_CHIE, FUURO_PON},
         false,
         false,
         2000,
         {YAKU_TANYAO},
         {0, 0, 1, 1, 20, 6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"open kan opens without counting a call",
         false,
         5,
         {FUURO_MINKAN},
         false,
         true,
         2700,
         {YAKU_HAKU},
         {0, 0, 1, 1, 27, 5, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"concealed kan keeps the hand closed",
         false,
         5,
         {FUURO_ANKAN},
         false,
         false,
         5200,
         {YAKU_SANANKOU},
         {0, 0, 1, 1, 52, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"added kan after pon counts the pon only",
         false,
         6,
         {FUURO_PON, FUURO_KAKAN},
         false,
         false,
         1000,
         {YAKU_TYUN},
         {0, 0, 1, 1, 10, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"riichi with a concealed kan",
         false,
         8,
         {FUURO_ANKAN},
         true,
         false,
         8000,
         {YAKU_RIITI},
         {0, 0, 1, 1, 80, 8, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"nagashi mangan is a win",
         true,
         18,
         {},
         false,
         true,
         12000,
         {YAKU_NAGASIMANGAN},
         {0, 0, 1, 1, 120, 18, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(c.name);
        CMahjongReport rep;
        rep.GameStart();
        rep.KyokuStart(c.oya);
        for (int i = 0; i < c.draws; ++i) {
            rep.Tumo();
            rep.SuteHai();
        }
        for (int m : c.melds)
            rep.CmdNaki(Meld(m));
        if (c.riitiPaid) rep.RiitiOK();
        // KyokuEnd comes before the settlement, as the server drives it. Passing false means the
        // hand was not aborted, so it counts in kyokuCount.
        rep.KyokuEnd(false);
        SAgariInf a{};
        a.cha = 1;
        for (size_t i = 0; i < c.yaku.size(); ++i)
            a.yaku[i][0] = c.yaku[i];
        // A nonzero furikomi marks a ron from that seat and 0 marks a tsumo, which is what
        // tumoAgari (field 6) follows.
        a.furikomi = c.tumo ? 0 : 3;
        rep.Agari(c.gain, a);
        EXPECT_EQ(ToFields(rep.GetReport()), c.expected);
    }
}

TEST(MahjongReport, DealInsAreClassifiedByTheWinnersHand) {
    struct Case {
        const char* name;
        std::vector<int> yaku;
        bool winnerMenzen;
        int lost;
        std::array<int32_t, 5> expected;  // fields 11-15
    } cases[] = {
        {"riichi", {YAKU_RIITI, YAKU_PINFU}, true, -3900, {1, 39, 1, 0, 0}},
        {"double riichi", {YAKU_DABURII}, true, -2000, {1, 20, 1, 0, 0}},
        {"open riichi", {YAKU_OPENRIITI}, true, -2600, {1, 26, 1, 0, 0}},
        {"open double riichi not listed first",
         {YAKU_PINFU, YAKU_OPENDABURII},
         true,
         -12000,
         {1, 120, 1, 0, 0}},
        {"closed without riichi", {YAKU_PINFU, YAKU_TANYAO}, true, -2000, {1, 20, 0, 0, 1}},
        {"riichi after the end of the list",
         {YAKU_PINFU, YAKU_NONE, YAKU_RIITI},
         true,
         -1000,
         {1, 10, 0, 0, 1}},
        {"open hand", {YAKU_TANYAO}, false, -1000, {1, 10, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMahjongReport rep;
        rep.KyokuStart(false);
        rep.KyokuEnd(false);
        // The yaku list decides the class: a riichi-type yaku found before the first YAKU_NONE
        // counts as riichi. Otherwise winnerMenzen picks dama or naki. A loss of -3900 is stored
        // as 39.
        rep.Furikomi(c.lost, MakeResult(c.yaku, MANGAN_NONE, 2), c.winnerMenzen);
        const Fields f = ToFields(rep.GetReport());
        EXPECT_EQ((std::array<int32_t, 5>{f[11], f[12], f[13], f[14], f[15]}), c.expected);
        // agariCount stays zero, because a deal-in is never a win.
        EXPECT_EQ(f[3], 0);
    }
}

TEST(MahjongReport, ChomboAndSettlementRecordsAreNeitherWinsNorDealIns) {
    for (int id : {YAKU_CHONBO_YAKUNASI, YAKU_CHONBO_FURITEN}) {
        SCOPED_TRACE(id);
        CMahjongReport rep;
        rep.KyokuStart(true);
        rep.Tumo();
        rep.RiitiOK();
        // The game server reports a chombo hand as aborted.
        rep.KyokuEnd(true);
        rep.Agari(-8000, MakeResult({id}, MANGAN_MANGAN));
        rep.Furikomi(2000, MakeResult({id}, MANGAN_MANGAN), true);
        // An aborted hand leaves every field zero, including kyokuCount and riitiCount despite the
        // paid riichi. Chombo records count as neither a win nor a deal-in.
        EXPECT_EQ(ToFields(rep.GetReport()), Fields{});
    }
    // An exhaustive draw's settlement record: the hand counts, no win and no deal-in.
    CMahjongReport rep;
    rep.KyokuStart(false);
    rep.CmdNaki(Meld(FUURO_PON));
    rep.KyokuEnd(false);
    // With no yaku listed, neither the gain nor the loss is counted.
    rep.Agari(3000, MakeResult({}));
    rep.Furikomi(-1000, MakeResult({}), true);
    EXPECT_EQ(ToFields(rep.GetReport()), (Fields{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST(MahjongReport, PerHandStateStartsAfreshAndGameStartClearsEverything) {
    CMahjongReport rep;
    rep.GameStart();
    // Hand 1: dealer, five draws and a pon, no win.
    rep.KyokuStart(true);
    for (int i = 0; i < 5; ++i)
        rep.Tumo();
    rep.CmdNaki(Meld(FUURO_PON));
    rep.KyokuEnd(false);
    // Hand 2: non-dealer, two draws, closed ron.
    rep.KyokuStart(false);
    rep.Tumo();
    rep.Tumo();
    rep.KyokuEnd(false);
    rep.Agari(1300, MakeResult({YAKU_PINFU}, MANGAN_NONE, 4));
    // Hand 3: dealer, riichi paid, abortive draw.
    rep.KyokuStart(true);
    rep.RiitiOK();
    rep.KyokuEnd(true);
    rep.GameEnd(2, 31300);
    // The score of 13 is (31300 - 30000) / 100. kyokuCount is 2 because the aborted third hand is
    // not counted. agariJun is 2, which shows that hand 1's five draws did not carry into hand 2.
    EXPECT_EQ(ToFields(rep.GetReport()), (Fields{13, 2, 2, 1, 13, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));

    // Agari still counts after GameEnd and raises the daisangen counter at position 7, which
    // GameStart must then clear.
    rep.Agari(32000, MakeResult({YAKU_DAISANGEN}, MANGAN_YAKUMAN));
    ASSERT_EQ(rep.GetReportYaku().count[7], 1);
    rep.GameStart();
    EXPECT_EQ(ToFields(rep.GetReport()), Fields{});
    const stWBNSVC_REPORTYAKU none{};
    EXPECT_EQ(std::memcmp(&rep.GetReportYaku(), &none, sizeof none), 0);
    // The dealer and riichi flags of the last hand are gone too.
    rep.Agari(1000, MakeResult({YAKU_TANYAO}));
    EXPECT_EQ(rep.GetReport().oyaAgari, 0);
    EXPECT_EQ(rep.GetReport().damaAgari, 1);
}

TEST(MahjongReport, FinalScoreTruncatesTowardZero) {
    const int cases[][2] = {
        {24950, -50}, {30000, 0},   {30099, 0},    {29901, 0},
        {29900, -1},  {54300, 243}, {-1200, -312}, {INT_MIN, -21475136},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        CMahjongReport rep;
        rep.GameEnd(3, c[0]);
        // The score is (final - 30000) / 100, truncated toward zero. For 24950 that is -5050 / 100
        // = -50.5, which gives -50, and 29901 gives 0. INT_MIN expects -21475136, which needs the
        // subtraction done without 32-bit wraparound.
        EXPECT_EQ(rep.GetReport().score, c[1]);
        EXPECT_EQ(rep.GetReport().rank, 3);
    }
}

TEST(MahjongReport, YakumanCounters) {
    struct Case {
        const char* name;
        std::vector<int> yaku;
        int mangan;
        std::vector<int> counted;  // counter positions expected at 1
    } cases[] = {
        {"daisangen with tsuuiisou", {YAKU_DAISANGEN, YAKU_TUUIISOU}, MANGAN_YAKUMAN, {7, 9, 16}},
        {"thirteen-sided kokushi", {YAKU_KOKUSI_13MEN}, MANGAN_YAKUMAN, {4}},
        {"pure nine gates", {YAKU_TYUUREN_JUNSEI}, MANGAN_YAKUMAN, {14}},
        {"tenhou with suuankou", {YAKU_TENHOU, YAKU_SUUANKOU}, MANGAN_YAKUMAN, {2, 6, 16}},
        {"8th dealer win has no counter", {YAKU_PAAREN}, MANGAN_YAKUMAN, {}},
        {"counted yakuman only", {YAKU_DAISANGEN}, MANGAN_KAZOE, {}},
        {"ten entries without an end mark",
         {YAKU_RYUUIISOU, YAKU_DAISANGEN, YAKU_DAISUUSII, YAKU_SYOUSUUSII, YAKU_SUUKANTU, YAKU_TUUIISOU,
          YAKU_TENHOU, YAKU_TIIHOU, YAKU_TINROUTOU, YAKU_SUUANKOU},
         MANGAN_YAKUMAN,
         {2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SAgariInf a{};
        for (size_t i = 0; i < c.yaku.size(); ++i)
            a.yaku[i][0] = c.yaku[i];
        // The ten-entry case fills the list with no YAKU_NONE after it and still expects all ten
        // counted.
        a.mangan = c.mangan;
        a.furikomi = 2;
        CMahjongReport rep;
        // Only the winner's counters change. Position 16 becomes 1 only in the cases with two or
        // more listed yakuman, while a counted (kazoe) yakuman or YAKU_PAAREN sets nothing.
        rep.Agari(32000, a);
        // The player who dealt in counts no yakuman.
        CMahjongReport loser;
        loser.Furikomi(-32000, a, true);
        std::array<uint16_t, REPORTYAKU_COUNT> expected{};
        for (int pos : c.counted)
            expected[pos] = 1;
        std::array<uint16_t, REPORTYAKU_COUNT> got{};
        std::memcpy(got.data(), rep.GetReportYaku().count, sizeof got);
        EXPECT_EQ(got, expected);
        std::memcpy(got.data(), loser.GetReportYaku().count, sizeof got);
        EXPECT_EQ(got, (std::array<uint16_t, REPORTYAKU_COUNT>{}));
    }
}

// The values are chosen to exceed the compact form: furikomiCount 0x1FF and furikomiPoint 0x10203
// are too wide for it, and the score of -50 tests the sign.
WBN_REPORT_INFO SampleReport() {
    WBN_REPORT_INFO r{};
    r.score = -50;
    r.rank = 2;
    r.kyokuCount = 9;
    r.agariCount = 3;
    r.agariPoint = 0x1234;
    r.agariJun = 300;
    r.tumoAgari = 1;
    r.oyaAgari = 2;
    r.riitiAgari = 1;
    r.nakiAgari = 1;
    r.damaAgari = 1;
    r.furikomiCount = 0x1FF;
    r.furikomiPoint = 0x10203;
    r.furikomiRiiti = 4;
    r.furikomiNaki = 5;
    r.furikomiDama = 6;
    r.riitiCount = 7;
    r.nakiCount = 8;
    return r;
}

TEST(MahjongReport, CompactFormBytes) {
    const uint8_t expected[24] = {0xCE, 0xFF, 0x02, 0x09, 0x34, 0x12, 0x2C, 0x01, 0x03, 0x01, 0x02, 0x01,
                                  0x01, 0x01, 0x03, 0x02, 0xFF, 0x04, 0x05, 0x06, 0x07, 0x08, 0x00, 0x00};
    const WBN_REPORT_INFO r = SampleReport();
    WBN_REPORT_NETINFO net;
    // Prefilling with 0xAA exposes any byte the encoder leaves unwritten, and the expected last
    // two bytes are zero.
    std::memset(&net, 0xAA, sizeof net);
    ASSERT_TRUE(CMahjongReport::ConvertReportHtoN(&r, &net));
    EXPECT_EQ(std::vector<uint8_t>(net.bytes, net.bytes + 24), std::vector<uint8_t>(expected, expected + 24));

    // Back: the score sign-extends, every other value keeps only what the compact form held.
    WBN_REPORT_INFO back{};
    ASSERT_TRUE(CMahjongReport::ConvertReportNtoH(&net, &back));
    WBN_REPORT_INFO want = r;
    // Only the low byte of furikomiCount and the low 16 bits of furikomiPoint survive the round
    // trip.
    want.furikomiCount = 0xFF;
    want.furikomiPoint = 0x0203;
    EXPECT_EQ(ToFields(back), ToFields(want));

    // Zero extension of bytes and 16-bit values with the top bit set.
    uint8_t high[24] = {};
    high[2] = 0x80;
    high[4] = 0xFF;
    high[5] = 0xFF;
    high[21] = 0xFE;
    // The pointer-and-length overload reads the same 24-byte layout. Bytes with the top bit set
    // must come back as 128, 65535 and 254, never as negative values.
    ASSERT_TRUE(CMahjongReport::ConvertReportNtoH(high, 24, &back));
    EXPECT_EQ(back.rank, 128);
    EXPECT_EQ(back.agariPoint, 65535);
    EXPECT_EQ(back.nakiCount, 254);
}

TEST(MahjongReport, CompactFormOfTheCollectedReport) {
    CMahjongReport rep;
    rep.KyokuStart(true);
    // 300 turns do not fit in one byte, so agariJun must span two bytes of the compact form.
    for (int i = 0; i < 300; ++i)
        rep.Tumo();
    rep.KyokuEnd(false);
    rep.Agari(48000, MakeResult({YAKU_DAISANGEN}, MANGAN_YAKUMAN));
    rep.GameEnd(1, 24950);
    WBN_REPORT_NETINFO direct;
    ASSERT_TRUE(CMahjongReport::ConvertReportHtoN(&rep.GetReport(), &direct));
    const WBN_REPORT_NETINFO net = rep.GetNetReport();
    // GetNetReport must match encoding GetReport directly.
    EXPECT_EQ(std::memcmp(net.bytes, direct.bytes, 24), 0);
    EXPECT_EQ(net.bytes[6], 0x2C);
    EXPECT_EQ(net.bytes[7], 0x01);
}

TEST(MahjongReport, DecodersRefuseShortOrMissingInput) {
    uint8_t bytes[36] = {};
    WBN_REPORT_INFO r = SampleReport();
    // A length under 24, a negative length and null pointers all return false, and the last check
    // shows that r is left as it was.
    EXPECT_FALSE(CMahjongReport::ConvertReportNtoH(bytes, 23, &r));
    EXPECT_FALSE(CMahjongReport::ConvertReportNtoH(bytes, -1, &r));
    EXPECT_FALSE(CMahjongReport::ConvertReportNtoH(nullptr, 24, &r));
    EXPECT_FALSE(CMahjongReport::ConvertReportNtoH(static_cast<const WBN_REPORT_NETINFO*>(nullptr), &r));
    EXPECT_FALSE(CMahjongReport::ConvertReportNtoH(bytes, 24, nullptr));
    EXPECT_FALSE(CMahjongReport::ConvertReportHtoN(nullptr, nullptr));
    EXPECT_EQ(ToFields(r), ToFields(SampleReport()));

    stWBNSVC_REPORTYAKU y{};
    y.count[5] = 9;
    // The yakuman form needs 36 bytes in both directions, and on refusal y keeps its count of 9.
    EXPECT_FALSE(CMahjongReport::ConvertReportYakuNtoH(bytes, 35, &y));
    EXPECT_FALSE(CMahjongReport::ConvertReportYakuNtoH(nullptr, 36, &y));
    EXPECT_EQ(y.count[5], 9);
    EXPECT_FALSE(CMahjongReport::ConvertReportYakuHtoN(&y, bytes, 35));
    EXPECT_FALSE(CMahjongReport::ConvertReportYakuHtoN(nullptr, bytes, 36));
}

TEST(MahjongReport, YakumanRecordNetworkBytes) {
    stWBNSVC_REPORTYAKU y{};
    y.count[0] = 0x0001;
    y.count[1] = 0x0002;
    for (int i = 2; i <= 16; ++i)
        y.count[i] = static_cast<uint16_t>(0x1000 + i);
    y.count[17] = 0x0A0B;
    const uint8_t expected[36] = {0x00, 0x02, 0x00, 0x01, 0x10, 0x02, 0x10, 0x03, 0x10, 0x04, 0x10, 0x05,
                                  0x10, 0x06, 0x10, 0x07, 0x10, 0x08, 0x10, 0x09, 0x10, 0x0A, 0x10, 0x0B,
                                  0x10, 0x0C, 0x10, 0x0D, 0x10, 0x0E, 0x10, 0x0F, 0x10, 0x10, 0x0B, 0x0A};
    uint8_t out[36];
    // Distinct values in every counter make any change in element or byte order show in the fixed
    // expected bytes, and the round trip must restore y bit for bit.
    ASSERT_TRUE(CMahjongReport::ConvertReportYakuHtoN(&y, out, sizeof out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 36), std::vector<uint8_t>(expected, expected + 36));

    stWBNSVC_REPORTYAKU back{};
    ASSERT_TRUE(CMahjongReport::ConvertReportYakuNtoH(expected, 36, &back));
    EXPECT_EQ(std::memcmp(&back, &y, sizeof y), 0);
}

}  // namespace
