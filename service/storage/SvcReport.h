#pragma once

#include <cstddef>
#include <cstdint>

#include "MahjongReport.h"

// The statistics record the service answers request 51 with (answer 52), 120 bytes. Numbers are
// in host order here; the network form (CSvcReport::ConvertHtoN) has them big-endian. The
// statistics window shows the fields at 16-92 with the flags at 94-118; the other fields are
// the service's own (service/README.md defines every field).
struct stWBNSVC_REPORT {
    int32_t userNo;      // 0
    uint16_t kind;       // 4: the selection asked for
    uint16_t value;      // 6
    char period[8];      // 8: as asked, not converted
    int32_t point;       // 16: total points (flag[0])
    int32_t rank;        // 20: place by total points among the users in the selection; 0 none
    int32_t rankCount;   // 24: users placed
    uint16_t rating;     // 28: rating x 100; 0 none
    uint8_t spare30[2];  // 30: not converted
    uint16_t param[4];   // 32: the four parameters x 100; 0 none
    int32_t games;       // 40
    int32_t avgPoint;    // 44: average final points (flag[1])
    uint16_t stat[23];   // 48-92: ESvcReportStat (flag[2 + index])
    uint8_t flag[26];    // 94-119: 1 when the value beside it holds something; 119 is spare
};
static_assert(sizeof(stWBNSVC_REPORT) == 120, "the statistics record is 120 bytes");
static_assert(offsetof(stWBNSVC_REPORT, rating) == 28);
static_assert(offsetof(stWBNSVC_REPORT, param) == 32);
static_assert(offsetof(stWBNSVC_REPORT, games) == 40);
static_assert(offsetof(stWBNSVC_REPORT, stat) == 48);
static_assert(offsetof(stWBNSVC_REPORT, flag) == 94);

// The 16-bit values at 48-92 by index (offset 48 + 2 x index, flag byte 96 + index). Rates are
// in hundredths of a per cent (10000 = 100 %); averages marked x 100 in hundredths.
enum ESvcReportStat {
    RS_AVG_RANK = 0,         // 48: average place x 100
    RS_LEFT = 1,             // 50: games left before the end
    RS_RANK1 = 2,            // 52-58: first to fourth places
    RS_RANK2 = 3,            //
    RS_RANK3 = 4,            //
    RS_RANK4 = 5,            //
    RS_AGARI = 6,            // 60: wins per hand
    RS_AGARI_POINT = 7,      // 62: average points of a win
    RS_AGARI_JUN = 8,        // 64: average draws and calls before a win x 100
    RS_TUMO = 9,             // 66: self-drawn wins per win
    RS_OYA = 10,             // 68: dealer wins per win
    RS_RIITI_AGARI = 11,     // 70: riichi wins per win
    RS_NAKI_AGARI = 12,      // 72: open-hand wins per win
    RS_DAMA_AGARI = 13,      // 74: closed wins without riichi per win
    RS_FURIKOMI = 14,        // 76: deal-ins per hand
    RS_FURIKOMI_POINT = 15,  // 78: average points lost by a deal-in
    RS_FURIKOMI_RIITI = 16,  // 80: deal-ins to riichi per deal-in
    RS_FURIKOMI_NAKI = 17,   // 82: deal-ins to an open hand per deal-in
    RS_FURIKOMI_DAMA = 18,   // 84: deal-ins to a closed hand without riichi per deal-in
    RS_RIITI = 19,           // 86: riichi per hand
    RS_RIITI_WIN = 20,       // 88: riichi hands won
    RS_NAKI = 21,            // 90: hands with a call per hand
    RS_NAKI_WIN = 22,        // 92: hands with a call won (as open-hand wins)
    RS_COUNT = 23
};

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

// Computes the statistics records from stored results and converts the 120-byte record.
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

    // Host form <-> network form: 32-bit values at 0, 16, 20, 24, 40, 44 and 16-bit values at
    // 4, 6, 28, 32-38 and 48-92 big-endian, every other byte as it is. False on a null record,
    // an output buffer or input under 120 bytes.
    static bool ConvertHtoN(const stWBNSVC_REPORT* src, void* out, int outSize);
    static bool ConvertNtoH(const void* data, int len, stWBNSVC_REPORT* dst);
};
