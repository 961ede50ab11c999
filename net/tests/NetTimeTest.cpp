/*
 * Checks CNetTime's network form of a time. Only the year goes high byte first, the other fields
 * stay single bytes, conversion works in place and accepts null pointers, and FormatTime uses the
 * local zone from TZ.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include <arpa/inet.h>

#include "NetTime.h"

namespace {

TEST(NetTime, OnlyTheYearChangesByteOrder) {
    ZELCMN_TIME local{};
    local.year = 2009;
    local.month = 3;
    local.day = 7;
    local.hour = 5;
    local.minute = 4;
    local.second = 9;
    local.dayOfWeek = 6;
    ZELCMN_TIME net{};
    CNetTime::ToNetTime(&local, &net);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&net);
    // The year goes high byte first (0x07 then 0xD9); month, day, hour, minute, second and
    // dayOfWeek pass through as single bytes.
    const unsigned char expected[8] = {0x07, 0xD9, 3, 7, 5, 4, 9, 6};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);

    CNetTime::ToNetTime(&local, &local);  // in place
    EXPECT_EQ(std::memcmp(&local, expected, 8), 0);
    CNetTime::ToNetTime(nullptr, &net);
    CNetTime::ToNetTime(&net, nullptr);
}

TEST(NetTime, FormatTimeGivesTheNetworkFormOfALocalTime) {
    // JST-9 puts local time nine hours ahead of UTC, so the expected bytes carry the local hour
    // and day, not the UTC ones.
    setenv("TZ", "JST-9", 1);
    tzset();
    const int64_t seconds = 1236369849;  // 2009-03-06 20:04:09 UTC = 2009-03-07 05:04:09 JST
    ZELCMN_TIME net{};
    CNetTime::FormatTime(&seconds, &net);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&net);
    const unsigned char expected[8] = {0x07, 0xD9, 3, 7, 5, 4, 9, 6};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
    CNetTime::FormatTime(&seconds, nullptr);  // does nothing

    ZELCMN_TIME now{};
    CNetTime::GetTime(&now);
    EXPECT_GE((bytes[0] << 8) | bytes[1], 2009);
    // ntohs turns the network-order year back into host order before it is compared.
    EXPECT_GE(static_cast<int>(ntohs(now.year)), 2020);
}

}  // namespace
