/*
 * Produces time records in the form sent between machines: each call fills a local record through
 * CCmnTime and copies it with the year swapped to network byte order.
 */
#include "NetTime.h"

#include <arpa/inet.h>

#include <cstring>

void CNetTime::GetTime(ZELCMN_TIME* t) {
    FormatTime(nullptr, t);
}

void CNetTime::FormatTime(const int64_t* seconds, ZELCMN_TIME* t) {
    if (!t) return;
    ZELCMN_TIME local{};
    CCmnTime::FormatTime(seconds, &local);
    ToNetTime(&local, t);
}

void CNetTime::ToNetTime(const ZELCMN_TIME* src, ZELCMN_TIME* dst) {
    if (!src || !dst) return;
    ZELCMN_TIME copy;
    std::memcpy(&copy, src, sizeof copy);
    copy.year = htons(copy.year);
    std::memcpy(dst, &copy, sizeof copy);
}
