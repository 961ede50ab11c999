#pragma once

#include <cstdint>

#include "ZelCmnTime.h"

// One local calendar time of this machine. Not synchronised.
class CCmnTime {
public:
    // Holds the current local time.
    CCmnTime();
    virtual ~CCmnTime() = default;

    // Holds the local time of seconds since 1970 (null: now).
    void SetTime(const int64_t* seconds);
    // Writes the held time as text into buf: form 0 "YYYY/MM/DD hh:mm:ss" (buf of 20 bytes),
    // form 1 "YYYY/MM/DD" (11 bytes), form 2 "hh:mm:ss" (9 bytes). Any other form or a null
    // buf writes nothing.
    void GetTimeString(int form, char* buf) const;

    // The current local time; nothing for a null t.
    static void GetTime(ZELCMN_TIME* t);
    // The local time of seconds since 1970 (null: now); nothing for a null t. A time the
    // calendar cannot break down (or whose year does not fit 16 bits) gives an all-zero record.
    static void FormatTime(const int64_t* seconds, ZELCMN_TIME* t);

protected:
    ZELCMN_TIME m_time{};
};
