#pragma once

#include <cstdint>

#include "MahjongReport.h"
#include "SvcMsgReport.h"

// Sums over the results in one selection of one user's games.
struct SSvcReportSums {
    int64_t games = 0;
    int64_t score = 0;       // report field 0
    int64_t finalPoint = 0;  // final points
    int64_t rankSum = 0;
    int64_t rankCount[4] = {0, 0, 0, 0};
    int64_t leftEarly = 0;
    int64_t field[18] = {};  // report fields 2-17 by their number; 0 and 1 stay unused
};

// Computes the statistics records from stored results. The 120-byte record and its network form
// are the service messages' (SvcMsgReport.h).
class CSvcReport {
public:
    static constexpr int kSize = static_cast<int>(sizeof(stWBNSVC_REPORT));

    // Fills every statistics field of out from the sums and the place (0 none) among placed
    // users; leaves the user number, kind, value and period as they are.
    static void Compute(const SSvcReportSums& sums, int32_t rank, int32_t rankCount, stWBNSVC_REPORT* out);
    // The yakuman counters: counters 2-16 summed (at most 65535 each), counters 0 and 1 the low
    // and high halves of the number of games, counter 17 zero.
    static void ComputeYaku(int64_t games, const int64_t counters[REPORTYAKU_COUNT],
                            stWBNSVC_REPORTYAKU* out);
};
