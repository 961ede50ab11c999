#include <gtest/gtest.h>

#include <string>

#include "SvcLoginThrottle.h"

namespace {

constexpr int64_t kT0 = 1'000'000;

TEST(LoginThrottle, DelaysAnIdMoreWithEachFailureBeyondTheFreeOnes) {
    CSvcLoginThrottle t;
    // Three free failures, then 1 s, 2 s, 4 s, ... up to a minute, each from its last failure.
    const int64_t want[] = {0, 0, 0, 1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000};
    int64_t now = kT0;
    for (int64_t w : want) {
        t.OnFailure("alice", "10.0.0.1", now);
        // Another address each time would not help: the id alone decides here.
        EXPECT_EQ(t.GetDelay("alice", "10.0.0.99", now), w);
        EXPECT_EQ(t.GetDelay("alice", "10.0.0.99", now + w), 0);
        now += w;
    }
    EXPECT_EQ(t.GetDelay("bob", "10.0.0.99", now), 0);
}

TEST(LoginThrottle, DelaysAnAddressThatTriesManyIds) {
    CSvcLoginThrottle t;
    for (int i = 0; i < 10; ++i)
        t.OnFailure("user" + std::to_string(i), "192.0.2.7", kT0);
    EXPECT_EQ(t.GetDelay("fresh", "192.0.2.7", kT0), 0);
    t.OnFailure("user10", "192.0.2.7", kT0);
    EXPECT_EQ(t.GetDelay("fresh", "192.0.2.7", kT0), 1000);
    EXPECT_EQ(t.GetDelay("fresh", "192.0.2.7", kT0 + 400), 600);
    EXPECT_EQ(t.GetDelay("fresh", "192.0.2.8", kT0), 0);
}

TEST(LoginThrottle, SuccessClearsTheIdButNotTheAddress) {
    CSvcLoginThrottle t({1, 1000, 60000, 900000}, {1, 500, 60000, 900000});
    for (int i = 0; i < 3; ++i)
        t.OnFailure("alice", "10.0.0.1", kT0);
    EXPECT_EQ(t.GetDelay("alice", "10.0.0.2", kT0), 2000);
    EXPECT_EQ(t.GetDelay("bob", "10.0.0.1", kT0), 1000);
    t.OnSuccess("alice");
    EXPECT_EQ(t.GetDelay("alice", "10.0.0.2", kT0), 0);
    EXPECT_EQ(t.GetDelay("alice", "10.0.0.1", kT0), 1000);
}

TEST(LoginThrottle, ForgetsAfterAQuietTime) {
    CSvcLoginThrottle t;
    int64_t now = kT0;
    for (int i = 0; i < 6; ++i)
        t.OnFailure("alice", "10.0.0.1", now += 10);
    EXPECT_GT(t.GetDelay("alice", "10.0.0.1", now), 0);
    now += 15 * 60 * 1000;
    EXPECT_EQ(t.GetDelay("alice", "10.0.0.1", now), 0);
    // The count starts afresh: one failure is free again.
    t.OnFailure("alice", "10.0.0.1", now);
    EXPECT_EQ(t.GetDelay("alice", "10.0.0.1", now), 0);
}

TEST(LoginThrottle, KeepsABoundedNumberOfKeys) {
    CSvcLoginThrottle t({1, 1000, 60000, 900000}, {100, 1000, 60000, 900000});
    t.OnFailure("first", "a", kT0);
    t.OnFailure("first", "a", kT0);
    for (size_t i = 0; i < CSvcLoginThrottle::kMaxEntries; ++i)
        t.OnFailure("id" + std::to_string(i), "b", kT0 + 1 + static_cast<int64_t>(i));
    // The oldest key made room for the newer ones; the newest are all still counted.
    EXPECT_EQ(t.GetDelay("first", "c", kT0 + 1), 0);
    const std::string last = "id" + std::to_string(CSvcLoginThrottle::kMaxEntries - 1);
    t.OnFailure(last, "c", kT0 + 200000);
    EXPECT_GT(t.GetDelay(last, "c", kT0 + 200000), 0);
}

}  // namespace
