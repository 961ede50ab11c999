/*
 * Collects one player's statistics for a game from hooks called in game order, and converts them
 * to and from the compact byte images the online service uses. KyokuStart clears the per-hand
 * flags, and Tumo, CmdNaki and RiitiOK then set them. Agari, Furikomi and KyokuEnd fold those
 * flags into the running totals in m_report, and yakuman wins also raise counters in m_yaku
 * through a table lookup. GameStart zeroes both records. The converters are static and work on any
 * record, not only the object's own.
 */
#include "MahjongReport.h"

#include <cstring>

#include "CmnBytes.h"
#include "Yaku.h"

namespace {

// Stores the low 16 bits of v, least significant byte first, and drops the higher bits: 70000
// (0x11170) is stored as 0x1170.
void PutLe16(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

// The result is unsigned; the caller decides on sign extension by the type it casts to.
uint16_t GetLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Keeps only the low 8 bits, so a count of 300 travels as 44.
uint8_t Low8(int32_t v) {
    return static_cast<uint8_t>(static_cast<uint32_t>(v));
}

// Counter position of each yakuman id that has one.
struct SYakumanCounter {
    int id;
    int pos;
};
// Maps each listed yakuman id to its position in m_yaku.count (positions 2-15). An id missing from
// this table gets no counter of its own.
constexpr SYakumanCounter kYakumanCounters[] = {
    {YAKU_TENHOU, 2},          {YAKU_TIIHOU, 3},         {YAKU_KOKUSI_13MEN, 4}, {YAKU_KOKUSI, 5},
    {YAKU_SUUANKOU, 6},        {YAKU_DAISANGEN, 7},      {YAKU_RYUUIISOU, 8},    {YAKU_TUUIISOU, 9},
    {YAKU_SYOUSUUSII, 10},     {YAKU_DAISUUSII, 11},     {YAKU_TINROUTOU, 12},   {YAKU_SUUKANTU, 13},
    {YAKU_TYUUREN_JUNSEI, 14}, {YAKU_TYUURENPOUTOU, 15},
};

// Number of (id, han) entries before the first id 0.
int YakuEntryCount(const SAgariInf& agari) {
    // With no terminating entry the count stops at MJ_YAKU_MAX.
    int n = 0;
    while (n < MJ_YAKU_MAX && agari.yaku[n][0] != YAKU_NONE)
        ++n;
    return n;
}

}  // namespace

CMahjongReport::CMahjongReport() {
    // Construction zeroes everything by the same path as a new game.
    GameStart();
}

void CMahjongReport::GameStart() {
    // Value-initialisation zeroes every total and every yakuman counter; ClearKyoku then resets
    // the per-hand flags.
    m_report = WBN_REPORT_INFO{};
    m_yaku = stWBNSVC_REPORTYAKU{};
    ClearKyoku();
}

void CMahjongReport::ClearKyoku() {
    m_kyokuTumoNaki = 0;
    m_kyokuRiiti = false;
    m_kyokuNaki = false;
    m_kyokuOya = false;
}

void CMahjongReport::KyokuStart(bool isOya) {
    // The previous hand's riichi and call flags must be cleared before the dealer flag is stored,
    // or they would carry over into this hand.
    ClearKyoku();
    m_kyokuOya = isOya;
}

void CMahjongReport::Tumo() {
    ++m_kyokuTumoNaki;
}

void CMahjongReport::CmdNaki(const SFuuro& fuuro) {
    // Only chi and pon add to the turn count that becomes agariJun. All four open call types mark
    // the hand as open.
    if (fuuro.type == FUURO_CHIE || fuuro.type == FUURO_PON) ++m_kyokuTumoNaki;
    if (fuuro.type == FUURO_CHIE || fuuro.type == FUURO_PON || fuuro.type == FUURO_MINKAN ||
        fuuro.type == FUURO_KAKAN) {
        m_kyokuNaki = true;
    }
}

void CMahjongReport::RiitiOK() {
    m_kyokuRiiti = true;
}

bool CMahjongReport::IsWin(const SAgariInf& agari) {
    // Only the first entry decides: an empty result or a chombo result is not a win.
    const int id = agari.yaku[0][0];
    return id != YAKU_NONE && id != YAKU_CHONBO_YAKUNASI && id != YAKU_CHONBO_FURITEN;
}

bool CMahjongReport::IsRiiti(const SAgariInf& agari) {
    // Any riichi entry counts, including double riichi and the open variants.
    const int n = YakuEntryCount(agari);
    for (int i = 0; i < n; ++i) {
        const int id = agari.yaku[i][0];
        if (id == YAKU_DABURII || id == YAKU_RIITI || id == YAKU_OPENRIITI || id == YAKU_OPENDABURII) {
            return true;
        }
    }
    return false;
}

void CMahjongReport::Agari(int pointGained, const SAgariInf& agari) {
    // A result that is not a win adds nothing, not even to agariCount.
    if (!IsWin(agari)) return;
    ++m_report.agariCount;
    // The division truncates: a gain of 8000 adds 80, and a gain of 1550 adds 15.
    m_report.agariPoint += pointGained / 100;
    m_report.agariJun += m_kyokuTumoNaki;
    // A furikomi of 0 means there was no discarder, so the win is counted as self-drawn.
    if (agari.furikomi == 0) ++m_report.tumoAgari;
    if (m_kyokuOya) ++m_report.oyaAgari;
    // Each win lands in exactly one of the three counters. Riichi is checked first, so a hand
    // flagged both riichi and open counts as a riichi win.
    if (m_kyokuRiiti) {
        ++m_report.riitiAgari;
    } else if (m_kyokuNaki) {
        ++m_report.nakiAgari;
    } else {
        ++m_report.damaAgari;
    }
    CheckYakuman(agari);
}

void CMahjongReport::Furikomi(int pointLost, const SAgariInf& agari, bool winnerMenzen) {
    if (!IsWin(agari)) return;
    ++m_report.furikomiCount;
    // Negate after dividing so that the most negative change cannot overflow.
    m_report.furikomiPoint += -(pointLost / 100);
    // The winner's hand decides the category. An open hand wins over riichi, and riichi is read
    // from the winner's yaku list because this object only tracks its own player's declarations.
    if (!winnerMenzen) {
        ++m_report.furikomiNaki;
    } else if (IsRiiti(agari)) {
        ++m_report.furikomiRiiti;
    } else {
        ++m_report.furikomiDama;
    }
}

void CMahjongReport::KyokuEnd(bool abort) {
    // An aborted hand leaves the hand, riichi and call counts unchanged.
    if (abort) return;
    ++m_report.kyokuCount;
    // m_kyokuRiiti is set only by RiitiOK, so a declaration whose stick was never paid is not
    // counted.
    if (m_kyokuRiiti) ++m_report.riitiCount;
    if (m_kyokuNaki) ++m_report.nakiCount;
}

void CMahjongReport::GameEnd(int rank, int point) {
    m_report.rank = rank;
    // 64-bit so that no point value can overflow the subtraction.
    m_report.score = static_cast<int32_t>((static_cast<int64_t>(point) - 30000) / 100);
}

void CMahjongReport::CheckYakuman(const SAgariInf& agari) {
    // Only yakuman-level results touch the counters.
    if (agari.mangan != MANGAN_YAKUMAN) return;
    const int n = YakuEntryCount(agari);
    for (int i = 0; i < n; ++i)
        CheckYakumanKind(agari.yaku[i][0]);
    // A result with two or more entries raises the multiple counter once, in addition to each
    // entry's own counter.
    if (n > 1) ++m_yaku.count[REPORTYAKU_MULTI];
}

void CMahjongReport::CheckYakumanKind(int id) {
    for (const SYakumanCounter& c : kYakumanCounters) {
        if (c.id == id) {
            ++m_yaku.count[c.pos];
            return;
        }
    }
}

WBN_REPORT_NETINFO CMahjongReport::GetNetReport() const {
    WBN_REPORT_NETINFO net{};
    ConvertReportHtoN(&m_report, &net);
    return net;
}

bool CMahjongReport::ConvertReportHtoN(const WBN_REPORT_INFO* src, WBN_REPORT_NETINFO* dst) {
    if (!src || !dst) return false;
    // Layout: bytes 0-1 score, 2 rank, 3 kyokuCount, 4-5 agariPoint, 6-7 agariJun, 8-13 the six
    // win counts, 14-15 furikomiPoint, 16-19 the four deal-in counts, 20-21 riitiCount and
    // nakiCount.
    uint8_t* b = dst->bytes;
    PutLe16(b + 0, src->score);
    b[2] = Low8(src->rank);
    b[3] = Low8(src->kyokuCount);
    PutLe16(b + 4, src->agariPoint);
    PutLe16(b + 6, src->agariJun);
    b[8] = Low8(src->agariCount);
    b[9] = Low8(src->tumoAgari);
    b[10] = Low8(src->oyaAgari);
    b[11] = Low8(src->riitiAgari);
    b[12] = Low8(src->nakiAgari);
    b[13] = Low8(src->damaAgari);
    PutLe16(b + 14, src->furikomiPoint);
    b[16] = Low8(src->furikomiCount);
    b[17] = Low8(src->furikomiRiiti);
    b[18] = Low8(src->furikomiNaki);
    b[19] = Low8(src->furikomiDama);
    b[20] = Low8(src->riitiCount);
    b[21] = Low8(src->nakiCount);
    b[22] = 0;
    b[23] = 0;
    return true;
}

bool CMahjongReport::ConvertReportNtoH(const WBN_REPORT_NETINFO* src, WBN_REPORT_INFO* dst) {
    if (!src) return false;
    // Passing kNetSize means the length check always passes here; a null dst is still rejected by
    // the overload.
    return ConvertReportNtoH(src->bytes, kNetSize, dst);
}

bool CMahjongReport::ConvertReportNtoH(const void* data, int len, WBN_REPORT_INFO* dst) {
    // On failure dst is left untouched, because it is written in a single assignment at the end.
    if (!data || !dst || len < kNetSize) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    WBN_REPORT_INFO r{};
    // The score alone is sign-extended: bytes 0xD2 0xFF read back as -46.
    r.score = static_cast<int16_t>(GetLe16(b + 0));
    r.rank = b[2];
    r.kyokuCount = b[3];
    // The other 16-bit fields are zero-extended, giving 0 to 65535.
    r.agariPoint = GetLe16(b + 4);
    r.agariJun = GetLe16(b + 6);
    r.agariCount = b[8];
    r.tumoAgari = b[9];
    r.oyaAgari = b[10];
    r.riitiAgari = b[11];
    r.nakiAgari = b[12];
    r.damaAgari = b[13];
    r.furikomiPoint = GetLe16(b + 14);
    r.furikomiCount = b[16];
    r.furikomiRiiti = b[17];
    r.furikomiNaki = b[18];
    r.furikomiDama = b[19];
    r.riitiCount = b[20];
    r.nakiCount = b[21];
    *dst = r;
    return true;
}

bool CMahjongReport::ConvertReportYakuHtoN(const stWBNSVC_REPORTYAKU* src, void* out, int outSize) {
    if (!src || !out || outSize < kYakuNetSize) return false;
    auto* b = static_cast<uint8_t*>(out);
    // Counters 0 and 1 travel as one 32-bit value whose high half is counter 1.
    CmnPutBe16(b + 0, src->count[1]);
    CmnPutBe16(b + 2, src->count[0]);
    // Counters 2-16 sit at byte 2*i, so counter 16 ends at byte 33 and counter 17 takes bytes
    // 34-35.
    for (int i = 2; i <= REPORTYAKU_MULTI; ++i)
        CmnPutBe16(b + 2 * i, src->count[i]);
    PutLe16(b + 34, src->count[17]);
    return true;
}

bool CMahjongReport::ConvertReportYakuNtoH(const void* data, int len, stWBNSVC_REPORTYAKU* dst) {
    if (!data || !dst || len < kYakuNetSize) return false;
    const auto* b = static_cast<const uint8_t*>(data);
    stWBNSVC_REPORTYAKU y{};
    // Reads back in the same order ConvertReportYakuHtoN writes.
    y.count[1] = CmnGetBe16(b + 0);
    y.count[0] = CmnGetBe16(b + 2);
    for (int i = 2; i <= REPORTYAKU_MULTI; ++i)
        y.count[i] = CmnGetBe16(b + 2 * i);
    y.count[17] = GetLe16(b + 34);
    *dst = y;
    return true;
}
