/*
 * Turns one user's summed game results into the fixed statistics record and the yakuman record.
 * Compute first clears every statistics field. It fills point, average and rating only when there
 * are games, and each 1-10000 parameter only when its divisor is positive. It sets each ratio
 * through SetStat, which marks a set value in flag[2 + index], while flag[0] and flag[1] mark
 * point and average. Values wider than the record's fields are clamped rather than wrapped.
 */
#include "SvcReport.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

uint16_t Clamp16(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
}

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A parameter: 1 to 10000 when it holds a value, so that 0 can mean none.
uint16_t Param(int64_t v) {
    return static_cast<uint16_t>(std::clamp<int64_t>(v, 1, 10000));
}

// Part over whole, scaled (10000: hundredths of a per cent; 100: an average x 100), truncated;
// nothing when whole is 0.
void SetStat(stWBNSVC_REPORT* r, int index, int64_t part, int64_t whole, int64_t scale) {
    // Leaving the stat at 0 with its flag clear keeps a missing ratio apart from a real zero.
    // Example: a rankSum of 25 over 10 games at scale 100 gives 250, an average place of 2.50.
    if (whole <= 0) return;
    r->stat[index] = Clamp16(part * scale / whole);
    r->flag[2 + index] = 1;
}

}  // namespace

void CSvcReport::Compute(const SSvcReportSums& s, int32_t rank, int32_t rankCount, stWBNSVC_REPORT* out) {
    if (!out) return;
    stWBNSVC_REPORT& r = *out;
    r.point = 0;
    r.rank = rank;
    r.rankCount = rankCount;
    r.rating = 0;
    std::memset(r.param, 0, sizeof r.param);
    r.games = Clamp32(s.games);
    r.avgPoint = 0;
    std::memset(r.stat, 0, sizeof r.stat);
    std::memset(r.flag, 0, sizeof r.flag);

    const int64_t* f = s.field;
    // Indexes into field are the report field numbers, so f[2] is hands, f[3] wins and f[11]
    // deal-ins.
    const int64_t hands = f[2], wins = f[3], dealIns = f[11];
    // Point, average and rating need at least one game. Example for the rating below: 10 games
    // with a rankSum of 20 (average place 2) give 5000 + 1000 * 10 / 30 = 5333.
    if (s.games > 0) {
        r.point = Clamp32(s.score);
        r.flag[0] = 1;
        r.avgPoint = Clamp32(s.finalPoint / s.games);
        r.flag[1] = 1;
        // 50.00 for an average place of 2.5, pulled toward it while there are few games.
        r.rating = static_cast<uint16_t>(
            std::clamp<int64_t>(5000 + 1000 * (5 * s.games - 2 * s.rankSum) / (s.games + 20), 1, 0xFFFF));
        // Ten games give 100, and 1000 or more games reach the cap of 10000.
        r.param[3] = Param(10 * s.games);
    }
    if (wins > 0) {
        // Example: an f[4] of 60 over 10 wins gives 600, and 100 or more per win reaches the cap.
        r.param[0] = Param(100 * f[4] / wins);
        // A lower f[5] per win gives a higher value: 12 per win gives 15000 - 12000 = 3000, and 15
        // or more per win clamps to 1.
        r.param[1] = Param(15000 - 1000 * f[5] / wins);
    }
    // Example: 12 deal-ins in 100 hands give 10000 - 6000 = 4000, and deal-ins in a fifth of hands
    // or more clamp to 1.
    if (hands > 0) r.param[2] = Param(10000 - 50000 * dealIns / hands);

    SetStat(&r, RS_AVG_RANK, s.rankSum, s.games, 100);
    SetStat(&r, RS_LEFT, s.leftEarly, s.games, 10000);
    for (int i = 0; i < 4; ++i)
        SetStat(&r, RS_RANK1 + i, s.rankCount[i], s.games, 10000);
    SetStat(&r, RS_AGARI, wins, hands, 10000);
    SetStat(&r, RS_AGARI_POINT, f[4], wins, 100);
    SetStat(&r, RS_AGARI_JUN, f[5], wins, 100);
    SetStat(&r, RS_TUMO, f[6], wins, 10000);
    SetStat(&r, RS_OYA, f[7], wins, 10000);
    SetStat(&r, RS_RIITI_AGARI, f[8], wins, 10000);
    SetStat(&r, RS_NAKI_AGARI, f[9], wins, 10000);
    SetStat(&r, RS_DAMA_AGARI, f[10], wins, 10000);
    SetStat(&r, RS_FURIKOMI, dealIns, hands, 10000);
    SetStat(&r, RS_FURIKOMI_POINT, f[12], dealIns, 100);
    SetStat(&r, RS_FURIKOMI_RIITI, f[13], dealIns, 10000);
    SetStat(&r, RS_FURIKOMI_NAKI, f[14], dealIns, 10000);
    SetStat(&r, RS_FURIKOMI_DAMA, f[15], dealIns, 10000);
    SetStat(&r, RS_RIITI, f[16], hands, 10000);
    // These two ratios divide f[8] and f[9] by f[16] and f[17], not by hands.
    SetStat(&r, RS_RIITI_WIN, f[8], f[16], 10000);
    SetStat(&r, RS_NAKI, f[17], hands, 10000);
    SetStat(&r, RS_NAKI_WIN, f[9], f[17], 10000);
}

void CSvcReport::ComputeYaku(int64_t games, const int64_t counters[REPORTYAKU_COUNT],
                             stWBNSVC_REPORTYAKU* out) {
    if (!out) return;
    *out = stWBNSVC_REPORTYAKU{};
    // The game count is clamped to 32 bits and split over two 16-bit counters: 70000 games give
    // count[0] 4464 and count[1] 1.
    const auto g = static_cast<uint32_t>(std::clamp<int64_t>(games, 0, std::numeric_limits<uint32_t>::max()));
    out->count[0] = static_cast<uint16_t>(g);
    out->count[1] = static_cast<uint16_t>(g >> 16);
    // A null counters array leaves these counters at zero, and each sum is clamped to 65535.
    for (int i = 2; i <= REPORTYAKU_MULTI; ++i)
        out->count[i] = Clamp16(counters ? counters[i] : 0);
}
