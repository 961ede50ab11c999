#include "CmnTime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

CCmnTime::CCmnTime() {
    GetTime(&m_time);
}

void CCmnTime::SetTime(const int64_t* seconds) {
    FormatTime(seconds, &m_time);
}

void CCmnTime::GetTimeString(int form, char* buf) const {
    if (!buf || form < 0 || form > 2) return;
    const ZELCMN_TIME& t = m_time;
    // Formatted in a roomy buffer first: a record filled from outside may hold out-of-range
    // fields, and the caller's buffer is only as large as a well-formed time needs.
    char text[64];
    size_t size = 0;
    if (form == 0) {
        std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
        size = 20;
    } else if (form == 1) {
        std::snprintf(text, sizeof text, "%04d/%02d/%02d", t.year, t.month, t.day);
        size = 11;
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
        size = 9;
    }
    const size_t len = std::min(std::strlen(text), size - 1);
    std::memcpy(buf, text, len);
    buf[len] = 0;
}

void CCmnTime::GetTime(ZELCMN_TIME* t) {
    if (!t) return;
    // Every framework packet is stamped with the local time; converting the clock once per
    // second and thread instead of once per packet keeps a game at processor speed off the
    // time-zone code.
    thread_local int64_t lastSecond = -1;
    thread_local ZELCMN_TIME lastTime{};
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (now != lastSecond) {
        FormatTime(&now, &lastTime);
        lastSecond = now;
    }
    *t = lastTime;
}

void CCmnTime::FormatTime(const int64_t* seconds, ZELCMN_TIME* t) {
    if (!t) return;
    *t = ZELCMN_TIME{};
    const time_t when = seconds ? static_cast<time_t>(*seconds) : std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&when, &local)) return;
    const long year = static_cast<long>(local.tm_year) + 1900;
    if (year < 0 || year > UINT16_MAX) return;
    t->year = static_cast<uint16_t>(year);
    t->month = static_cast<uint8_t>(local.tm_mon + 1);
    t->day = static_cast<uint8_t>(local.tm_mday);
    t->hour = static_cast<uint8_t>(local.tm_hour);
    t->minute = static_cast<uint8_t>(local.tm_min);
    t->second = static_cast<uint8_t>(local.tm_sec);
    t->dayOfWeek = static_cast<uint8_t>(local.tm_wday);
}
