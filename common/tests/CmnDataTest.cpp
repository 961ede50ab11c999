/*
 * Tests CCmnData's growable byte block, CCmnMemory's raw buffer rules, CCmnEvent and CCmnMutex.
 * CCmnData replaces its content with Set, appends with Add and copies it out with Get, and it
 * grows capacity in 256-byte steps that survive Clear. CCmnEvent behaves as a manual-reset event
 * that releases every waiter, and CCmnMutex can be locked again by the thread that holds it. Each
 * test builds its own objects, so only the constant kBytes is shared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "CmnData.h"
#include "CmnEvent.h"
#include "CmnMemory.h"
#include "CmnMutex.h"

namespace {

// 600 bytes, so that every Set or Add length below can be read from this array; only the first
// five bytes are nonzero.
const char kBytes[600] = "hello";

TEST(CmnData, EmptyWritesDependOnWhetherStorageExists) {
    CCmnData block;
    EXPECT_FALSE(block.Set(kBytes, 0)) << "a block without storage refuses an empty store";
    EXPECT_EQ(block.Data(0), nullptr);
    ASSERT_TRUE(block.Set(kBytes, 5));
    // Once 256 bytes are allocated, an empty Set succeeds and empties the block, yet Data(0) still
    // gives null for an empty block.
    EXPECT_TRUE(block.Set(kBytes, 0));
    EXPECT_EQ(block.Size(), 0);
    EXPECT_EQ(block.Data(0), nullptr);
}

TEST(CmnData, CapacityGrowsInStepsOf256) {
    // Capacity is the total size rounded up to a multiple of 256: 257 alone gives 512, and 200
    // followed by 300 is 500, which also gives 512.
    struct Case {
        int first, second, capacity;
    } cases[] = {{1, 0, 256}, {256, 0, 256}, {257, 0, 512}, {200, 300, 512}, {0, 256, 256}};
    for (const Case& c : cases) {
        CCmnData block;
        // A zero skips that call, so the case {0, 256} checks Add on a block that has no storage
        // yet.
        if (c.first) {
            ASSERT_TRUE(block.Set(kBytes, c.first));
        }
        if (c.second) {
            ASSERT_TRUE(block.Add(kBytes, c.second));
        }
        EXPECT_EQ(block.GetBufferSize(), c.capacity) << c.first << "+" << c.second;
        EXPECT_EQ(block.Size(), c.first + c.second);
    }
}

TEST(CmnData, ClearKeepsStorageForReuse) {
    CCmnData block;
    ASSERT_TRUE(block.Set(kBytes, 300));
    // Clear keeps the 512-byte allocation, so a later Set of exactly 512 bytes reuses the same
    // buffer address.
    const unsigned char* storage = block.GetBuffer(0);
    block.Clear();
    EXPECT_EQ(block.Size(), 0);
    EXPECT_EQ(block.GetBufferSize(), 512);
    ASSERT_TRUE(block.Set(kBytes, 512));
    EXPECT_EQ(block.GetBuffer(0), storage);
}

TEST(CmnData, GetNeedsRoomForTheWholeContent) {
    CCmnData block;
    char out[8] = {};
    EXPECT_FALSE(block.Get(out, 8)) << "empty block";
    ASSERT_TRUE(block.Set("abcde", 5));
    // Get copies only when the target can hold the whole content: 4 bytes of room for 5 bytes
    // fails.
    EXPECT_FALSE(block.Get(out, 4));
    EXPECT_FALSE(block.Get(static_cast<void*>(nullptr), 8));
    ASSERT_TRUE(block.Get(out, 5));
    EXPECT_EQ(std::memcmp(out, "abcde", 5), 0);

    CCmnData copy;
    EXPECT_FALSE(block.Get(static_cast<CCmnData*>(nullptr)));
    ASSERT_TRUE(block.Get(&copy));
    EXPECT_EQ(copy.Size(), 5);
    CCmnData empty;
    EXPECT_FALSE(empty.Get(&copy));
    EXPECT_EQ(copy.Size(), 5) << "a failed Get leaves the target unchanged";
}

TEST(CmnData, BadArgumentsFailWithoutSideEffects) {
    CCmnData block;
    ASSERT_TRUE(block.Set("abc", 3));
    // Unlike a failed Set, a bad length or a null source on Add leaves the existing content in
    // place.
    EXPECT_FALSE(block.Add(kBytes, -1));
    EXPECT_FALSE(block.Add(nullptr, 4));
    EXPECT_FALSE(block.Add(static_cast<const CCmnData*>(nullptr)));
    EXPECT_EQ(block.Size(), 3);
    EXPECT_FALSE(block.Set(nullptr, 4));
    EXPECT_EQ(block.Size(), 0) << "a failed Set leaves the block empty";
    EXPECT_EQ(block.Data(-1), nullptr);
}

TEST(CmnData, AddOfItselfAndCopiesAreDeep) {
    CCmnData block;
    ASSERT_TRUE(block.Set("ab", 2));
    // Appending the block to itself doubles its content, so "ab" becomes "abab".
    ASSERT_TRUE(block.Add(&block));
    ASSERT_EQ(block.Size(), 4);
    EXPECT_EQ(std::memcmp(block.Data(0), "abab", 4), 0);
    // The copy owns separate bytes, so writing through its Data leaves the original unchanged.
    CCmnData copy(block);
    copy.Data(0)[0] = 'x';
    EXPECT_EQ(block.Data(0)[0], 'a');
}

TEST(CmnMemory, SetDataRules) {
    CCmnMemory mem;
    EXPECT_EQ(mem.GetBuffer(0), nullptr);
    EXPECT_FALSE(mem.SetData(kBytes, 4, 0, false)) << "no growth allowed";
    // With growth allowed, writing 4 bytes at offset 10 allocates a single 256-byte step.
    EXPECT_TRUE(mem.SetData(kBytes, 4, 10, true));
    EXPECT_EQ(mem.GetBufferSize(), 256);
    EXPECT_FALSE(mem.SetData(kBytes, 4, -1, true));
    EXPECT_FALSE(mem.SetData(kBytes, -4, 0, true));
    // GetBuffer accepts every offset up to and including the capacity of 256, and refuses 257.
    EXPECT_NE(mem.GetBuffer(256), nullptr);
    EXPECT_EQ(mem.GetBuffer(257), nullptr);
    EXPECT_NE(mem.Alloc(100), nullptr);
    EXPECT_EQ(mem.GetBufferSize(), 256) << "Alloc never shrinks";
    // Extend grows by exactly 4 bytes to 260, not to the next 256 step.
    EXPECT_NE(mem.Extend(4), nullptr);
    EXPECT_EQ(mem.GetBufferSize(), 260);
    EXPECT_EQ(*mem.GetBuffer(259), 0) << "growth zero-fills";
}

TEST(CmnEvent, ManualResetSemantics) {
    CCmnEvent event;
    EXPECT_FALSE(event.Check());
    EXPECT_EQ(event.Wait(10), CCmnEvent::WAIT_TIMEOUT);
    event.Set();
    EXPECT_TRUE(event.Check());
    EXPECT_TRUE(event.Check()) << "stays signalled";
    event.Reset();
    EXPECT_FALSE(event.Check());
}

TEST(CmnEvent, ReleasesEveryWaiter) {
    CCmnEvent event;
    int results[3] = {-1, -1, -1};
    std::thread waiters[3];
    // Each waiter may block before or after Set; a manual-reset event returns WAIT_SIGNALLED in
    // both cases, and the 60 s limit only ends a hang.
    for (int i = 0; i < 3; ++i)
        waiters[i] = std::thread([&, i] { results[i] = event.Wait(60000); });
    event.Set();
    for (auto& t : waiters)
        t.join();
    for (int r : results)
        EXPECT_EQ(r, CCmnEvent::WAIT_SIGNALLED);
}

TEST(CmnMutex, IsRecursive) {
    CCmnMutex mutex;
    // A second Lock on the owning thread must not deadlock, and the two Unlocks must release the
    // mutex completely, or the other thread would block forever.
    mutex.Lock();
    mutex.Lock();
    mutex.Unlock();
    mutex.Unlock();
    bool taken = false;
    std::thread other([&] {
        mutex.Lock();
        taken = true;
        mutex.Unlock();
    });
    other.join();
    EXPECT_TRUE(taken);
}

}  // namespace
