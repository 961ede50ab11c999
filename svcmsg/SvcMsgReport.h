#pragma once

#include <cstddef>
#include <cstdint>

#include "CmnData.h"
#include "MahjongReport.h"

// The two statistics records of the service (answers 52 and 54), with their encoders and
// decoders (conventions of SvcMsgRecords.h).

// The statistics record, 120 bytes. Numbers are in host order here and big-endian on the wire.
// The statistics window shows the fields at 16-92 with the flags at 94-118; the other fields
// are the service's own (service/README.md defines every field).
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
inline constexpr int SVCMSG_REPORT_SIZE = 120;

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

// 32-bit values at 0, 16, 20, 24, 40, 44 and 16-bit values at 4, 6, 28, 32-38 and 48-92
// big-endian; every other byte (the period, 30-31, the flags) as it is.
bool SvcMsg_Encode(const stWBNSVC_REPORT& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stWBNSVC_REPORT* out);

// The per-yaku record (36 bytes) in the form of CMahjongReport::ConvertReportYakuHtoN, which
// these call.
inline constexpr int SVCMSG_REPORTYAKU_SIZE = 36;
bool SvcMsg_Encode(const stWBNSVC_REPORTYAKU& in, CCmnData* out);
bool SvcMsg_Decode(const void* data, int len, stWBNSVC_REPORTYAKU* out);
