#include <gtest/gtest.h>

#include "SvcRateLimit.h"

TEST(SvcRateLimit, BurstThenRefillAtTheRate) {
    CSvcRateLimit rate(10, 5);  // 10 per second, 5 at once
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rate.Take(1000)) << i;
    EXPECT_FALSE(rate.Take(1000));
    EXPECT_FALSE(rate.Take(1099));  // 0.99 of a token back
    EXPECT_TRUE(rate.Take(1100));   // one token per 100 ms
    EXPECT_FALSE(rate.Take(1100));
    // A long quiet time refills to the burst, not beyond.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rate.Take(100000)) << i;
    EXPECT_FALSE(rate.Take(100000));
}

TEST(SvcRateLimit, ClockGoingBackGivesNothing) {
    CSvcRateLimit rate(1, 1);
    EXPECT_TRUE(rate.Take(5000));
    EXPECT_FALSE(rate.Take(1000));
    EXPECT_FALSE(rate.Take(5999));
    EXPECT_TRUE(rate.Take(6000));
}
