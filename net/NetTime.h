#pragma once

#include <cstdint>

#include "CmnTime.h"

// The shared time record in the form that travels between machines: the same 8 bytes as the
// local form with the 16-bit year in network byte order. Receivers swap the year back themselves.
class CNetTime : public CCmnTime {
public:
    ~CNetTime() override = default;

    static void GetTime(ZELCMN_TIME* t);
    static void FormatTime(const int64_t* seconds, ZELCMN_TIME* t);
    static void ToNetTime(const ZELCMN_TIME* src, ZELCMN_TIME* dst);
};
