#pragma once

#include <cstdint>

// Local calendar time as it travels inside records: 8 bytes, no padding. The year is in host
// byte order here; the network form (the network library's time class) swaps only the year.
struct ZELCMN_TIME {
    uint16_t year;      // four digits
    uint8_t month;      // 1-12
    uint8_t day;        // 1-31
    uint8_t hour;       // 0-23
    uint8_t minute;     // 0-59
    uint8_t second;     // 0-59
    uint8_t dayOfWeek;  // 0 = Sunday
};
static_assert(sizeof(ZELCMN_TIME) == 8, "ZELCMN_TIME is an 8-byte record image");
