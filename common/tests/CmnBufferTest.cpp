/*
 * Tests four buffers: the position-indexed CCmnBuffer, the keyed CCmnNoBuffer, the numbered
 * first-in first-out CCmnFifoBuffer and the waitable CCmnEventBuffer. They check growth,
 * appending, take-out reads, key numbering, and that concurrent producers and consumers lose
 * nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CmnBuffer.h"
#include "CmnEventBuffer.h"
#include "CmnFifoBuffer.h"
#include "CmnNoBuffer.h"

namespace {

// An empty block gives an empty string without Data(0) being read.
std::string Text(const CCmnData& block) {
    return block.Size() ? std::string(reinterpret_cast<const char*>(block.Data(0)), block.Size())
                        : std::string();
}

TEST(CmnBuffer, GrowsToThePositionAsked) {
    CCmnBuffer buffer(5);
    EXPECT_EQ(buffer.GetMax(), 10);
    CCmnData out;
    // out starts with one byte, so the next check shows that Get empties it for an unwritten
    // position instead of leaving it as it was.
    out.Set("x", 1);
    EXPECT_TRUE(buffer.Get(25, &out)) << "an unwritten position reads as an empty block";
    EXPECT_EQ(out.Size(), 0);
    // Reading position 25 alone grew the buffer from 10 to 30 slots.
    EXPECT_EQ(buffer.GetMax(), 30);
    ASSERT_TRUE(buffer.Set(3, "ab", 2));
    // Add appends to the block already at position 3, so the two writes read back as abcd.
    ASSERT_TRUE(buffer.Add(3, "cd", 2));
    ASSERT_TRUE(buffer.Get(3, &out));
    EXPECT_EQ(Text(out), "abcd");
    buffer.Remove(3);
    ASSERT_TRUE(buffer.Get(3, &out));
    EXPECT_EQ(out.Size(), 0);
    // A negative position and a null block are both refused.
    EXPECT_FALSE(buffer.Set(-1, "a", 1));
    EXPECT_FALSE(buffer.Set(1, static_cast<const CCmnData*>(nullptr)));
}

TEST(CmnNoBuffer, BlocksByKey) {
    CCmnNoBuffer buffer;
    EXPECT_FALSE(buffer.Set(CMN_INVALID_NO, "a", 1));
    // Any key except CMN_INVALID_NO is accepted, negative ones included.
    ASSERT_TRUE(buffer.Set(-5, "ab", 2));
    ASSERT_TRUE(buffer.Add(-5, "c", 1));
    CCmnData out;
    // The third argument true takes the block out, which is why CheckData then finds key -5 gone.
    ASSERT_TRUE(buffer.Get(-5, &out, true));
    EXPECT_EQ(Text(out), "abc");
    EXPECT_FALSE(buffer.CheckData(-5));
    ASSERT_TRUE(buffer.Set(9, "z", 1));
    CCmnData* reused = buffer.Data(9);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(Text(*reused), "z") << "the emptied block of the freed slot is reused";
}

TEST(CmnFifoBuffer, OrderAndKeyNumbering) {
    CCmnFifoBuffer fifo;
    CCmnData out;
    ASSERT_TRUE(fifo.Put("A", 1));
    ASSERT_TRUE(fifo.Put("B", 1));
    EXPECT_TRUE(fifo.CheckData(1));
    EXPECT_TRUE(fifo.CheckData(2));
    ASSERT_TRUE(fifo.Get(&out));
    EXPECT_EQ(Text(out), "A");
    // C gets key 3 although A's key 1 is free: numbering continues until the queue drains.
    ASSERT_TRUE(fifo.Put("C", 1));
    EXPECT_TRUE(fifo.CheckData(3));
    ASSERT_TRUE(fifo.Get(&out));
    EXPECT_EQ(Text(out), "B");
    ASSERT_TRUE(fifo.Get(&out));
    EXPECT_EQ(Text(out), "C");
    EXPECT_FALSE(fifo.Get(&out));
    ASSERT_TRUE(fifo.Put("D", 1));
    EXPECT_TRUE(fifo.CheckData(1)) << "an emptied queue numbers from 1 again";
    EXPECT_EQ(fifo.Count(), 1);
    fifo.RemoveAll();
    EXPECT_EQ(fifo.Count(), 0);
    // Null data is refused and adds nothing, so the count stays 0.
    EXPECT_FALSE(fifo.Put(nullptr, 3));
    EXPECT_FALSE(fifo.Put(static_cast<const CCmnData*>(nullptr)));
    EXPECT_EQ(fifo.Count(), 0);
}

TEST(CmnEventBuffer, EventFollowsContent) {
    CCmnEventBuffer queue;
    CCmnData out;
    // On an empty queue a zero time-out fails at once instead of blocking.
    EXPECT_FALSE(queue.Get(&out, 0));
    ASSERT_TRUE(queue.Put("x", 1));
    ASSERT_TRUE(queue.Put("y", 1));
    // Remove drops the oldest entry, x, leaving only y; the Get with 1 ms afterwards therefore
    // finds nothing.
    queue.Remove();
    ASSERT_TRUE(queue.Get(&out, 0));
    EXPECT_EQ(Text(out), "y");
    EXPECT_FALSE(queue.Get(&out, 1));
}

TEST(CmnEventBuffer, PutFromAnotherThreadWakesTheWaiter) {
    CCmnEventBuffer queue;
    CCmnData out;
    // The producer may put before or after Get starts waiting; either order must deliver the item,
    // and the 60 s limit only bounds a hang.
    std::thread producer([&] { queue.Put("late", 4); });
    ASSERT_TRUE(queue.Get(&out, 60000));
    producer.join();
    EXPECT_EQ(Text(out), "late");
}

TEST(CmnEventBuffer, ManyProducersAndConsumersLoseNothing) {
    CCmnEventBuffer queue;
    // Two producers each put 1..2000, so the consumers' total must be 2 × 2000 × 2001 / 2 =
    // 4002000 and the queue must end empty.
    constexpr int kPerProducer = 2000;
    std::atomic<int> received{0};
    std::atomic<long> sum{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < 2; ++p) {
        threads.emplace_back([&] {
            for (int i = 1; i <= kPerProducer; ++i)
                ASSERT_TRUE(queue.Put(&i, sizeof i));
        });
    }
    for (int c = 0; c < 2; ++c) {
        threads.emplace_back([&] {
            CCmnData out;
            // Consumers poll with a 20 ms limit so they notice the shared count reaching 4000 and
            // stop, instead of blocking on a drained queue.
            while (received.load() < 2 * kPerProducer) {
                if (queue.Get(&out, 20)) {
                    int v;
                    out.Get(&v, sizeof v);
                    sum += v;
                    ++received;
                }
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(sum.load(), 2L * kPerProducer * (kPerProducer + 1) / 2);
    EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
