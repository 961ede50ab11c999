/*
 * Tests the expiring caches: the single-entry CCmnCache and the keyed CCmnNoCache. An entry
 * answers until its lifetime passes. The lifetime comes from Put or from the constructor's
 * default, and zero from both means no expiry. Invalidation hides entries at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CmnCache.h"
#include "CmnNoCache.h"
#include "CmnTick.h"

namespace {

// Polls until the cache stops answering; returns the milliseconds that took (or -1 after a
// generous limit). Only the lower bound is meaningful on a loaded machine.
template <class Fresh>
int MillisUntilStale(Fresh fresh) {
    const uint32_t start = CmnGetTick();
    while (fresh()) {
        // Unsigned tick differences stay right across the 32-bit wrap; after 30 s the entry counts
        // as never going stale.
        if (CmnGetTick() - start > 30000) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return static_cast<int>(CmnGetTick() - start);
}

TEST(CmnCache, ExpiresAfterItsLifetimeButKeepsItsSize) {
    CCmnCache cache;
    CCmnData out;
    const uint32_t put = CmnGetTick();
    ASSERT_TRUE(cache.Put("abc", 3, 100));
    ASSERT_TRUE(cache.Get(&out));
    EXPECT_EQ(out.Size(), 3);
    const int stale = MillisUntilStale([&] { return cache.Get(&out); });
    ASSERT_GE(stale, 0);
    // The tick is taken before Put, so the entry must have answered for at least its 100 ms; no
    // upper bound is checked.
    EXPECT_GE(static_cast<int>(CmnGetTick() - put), 100);
    // An expired entry still reports its size of 3, yet a Get into a raw buffer fails.
    EXPECT_EQ(cache.GetDataSize(), 3);
    char raw[3];
    EXPECT_FALSE(cache.Get(raw, 3));
}

TEST(CmnCache, LifetimeSources) {
    CCmnCache forever;
    ASSERT_TRUE(forever.Put("x", 1, 0));
    CCmnData out;
    EXPECT_TRUE(forever.Get(&out)) << "no lifetime anywhere: never expires";

    CCmnCache withDefault(50);
    ASSERT_TRUE(withDefault.Put("x", 1, 0));
    EXPECT_GE(MillisUntilStale([&] { return withDefault.Get(&out); }), 0);
    // An explicit 60 s lifetime overrides the 50 ms default, so y stays readable right away.
    ASSERT_TRUE(withDefault.Put("y", 1, 60000)) << "an explicit lifetime wins over the default";
    EXPECT_TRUE(withDefault.Get(&out));

    withDefault.Invalidate();
    EXPECT_FALSE(withDefault.Get(&out));
    // A null block is refused after Invalidate as well.
    EXPECT_FALSE(withDefault.Put(static_cast<const CCmnData*>(nullptr)));
}

TEST(CmnNoCache, EntriesByKey) {
    CCmnNoCache cache(5000);
    CCmnData out;
    // An unknown key answers nothing and reports size 0.
    EXPECT_FALSE(cache.Get(4, &out));
    EXPECT_EQ(cache.GetDataSize(4), 0);
    ASSERT_TRUE(cache.Put(3, "abcd", 4, 0));
    ASSERT_TRUE(cache.Put(-8, "z", 1, 0));
    EXPECT_TRUE(cache.Get(3, &out));
    EXPECT_EQ(cache.GetDataSize(3), 4);
    // Invalidating key 3 leaves key -8 readable.
    cache.Invalidate(3);
    EXPECT_FALSE(cache.Get(3, &out));
    EXPECT_TRUE(cache.Get(-8, &out));
    cache.InvalidateAll();
    EXPECT_FALSE(cache.Get(-8, &out));
    // A key can be filled again after InvalidateAll, and the new two-byte value replaces the old
    // four.
    ASSERT_TRUE(cache.Put(3, "ab", 2, 0));
    EXPECT_TRUE(cache.Get(3, &out));
    EXPECT_EQ(out.Size(), 2);

    // The constructor's 40 ms default applies to each key put with lifetime 0.
    CCmnNoCache shortLived(40);
    ASSERT_TRUE(shortLived.Put(1, "a", 1, 0));
    EXPECT_GE(MillisUntilStale([&] { return shortLived.Get(1, &out); }), 0);
}

}  // namespace
