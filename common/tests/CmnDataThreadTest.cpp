/*
 * Tests CCmnDataThread, a single consumer thread fed through SetData, and CCmnParaThreads, a pool
 * of workers that share one queue. Sink records each block a consumer callback receives under its
 * mutex and signals arrived, so the test thread can wait for a given count with Reach. Its gate
 * can hold the first consumer in the middle of a block, which lets a test queue more blocks or
 * stop the thread while one block is in hand. The tests cover ordering, stop and restart,
 * exceptions thrown by consumers, delivery to a subclass, and a consumer that stops or deletes the
 * object running it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "CmnDataThread.h"
#include "CmnEvent.h"
#include "CmnParaThreads.h"
#include "SelfStopOwner.h"

namespace {

// Upper bound of every wait on another thread: only a hang reaches it.
constexpr int kLimitMs = 30000;

// True only when the event is signalled within kLimitMs; a timeout means the other thread hung.
bool Signalled(CCmnEvent& event) {
    return event.Wait(kLimitMs) == CCmnEvent::WAIT_SIGNALLED;
}

// Collects the blocks a consumer receives. Blocks starting with '!' throw after being recorded;
// the first block waits at the gate when hold is set.
struct Sink {
    // Guards blocks: consumer threads write them and the test thread reads them.
    std::mutex lock;
    std::vector<std::string> blocks;
    // Set after every recorded block; Reach resets it and waits on it.
    CCmnEvent arrived;
    // Holds the consumer of the first block while hold is true, until the test sets it.
    CCmnEvent gate;
    bool hold = false;

    static void Consume(void* user, const void* data, int len) {
        auto* sink = static_cast<Sink*>(user);
        // A block of zero or negative length is recorded as an empty string, and data is not read.
        const std::string block = len > 0 ? std::string(static_cast<const char*>(data), len) : std::string();
        bool first;
        {
            std::lock_guard<std::mutex> guard(sink->lock);
            sink->blocks.push_back(block);
            // Because first is decided under the lock, only the consumer that recorded the first
            // block waits at the gate, even with several workers.
            first = sink->blocks.size() == 1;
            sink->arrived.Set();
        }
        // The wait happens outside the lock, so the test thread can still call Reach and Blocks
        // meanwhile.
        if (sink->hold && first) sink->gate.Wait(-1);
        if (!block.empty() && block[0] == '!') throw std::runtime_error("consumer failed");
    }
    // Waits until n blocks arrived.
    bool Reach(size_t n) {
        for (;;) {
            {
                // The count check and the Reset share the lock that Consume holds while it sets
                // arrived, so a block recorded after the check still wakes the wait and no wake-up
                // is lost.
                std::lock_guard<std::mutex> guard(lock);
                if (blocks.size() >= n) return true;
                arrived.Reset();
            }
            if (!Signalled(arrived)) return false;
        }
    }
    std::vector<std::string> Blocks() {
        std::lock_guard<std::mutex> guard(lock);
        return blocks;
    }
};

// Passes the length explicitly, so bytes after an embedded zero are still sent.
bool Put(CCmnDataThread& thread, const std::string& s) {
    return thread.SetData(s.data(), static_cast<int>(s.size()));
}
bool Put(CCmnParaThreads& pool, const std::string& s) {
    return pool.SetData(s.data(), static_cast<int>(s.size()));
}

// ---- CCmnDataThread ----

TEST(CmnDataThread, DeliversBlocksInOrderWithTheirLengths) {
    Sink sink;
    CCmnDataThread thread;
    EXPECT_FALSE(Put(thread, "early")) << "not running yet";
    ASSERT_TRUE(thread.StartThread(&Sink::Consume, &sink));
    // The embedded zero and the 1000-byte block show that the length comes from the call, not from
    // a terminator.
    const std::vector<std::string> sent = {"A", std::string("B\0b", 3), std::string(1000, 'C')};
    for (const auto& s : sent)
        ASSERT_TRUE(Put(thread, s));
    ASSERT_TRUE(sink.Reach(3));
    EXPECT_EQ(sink.Blocks(), sent);
}

TEST(CmnDataThread, StopDropsTheQueueAndRefusesNewBlocks) {
    Sink sink;
    sink.hold = true;
    CCmnDataThread thread;
    ASSERT_TRUE(thread.StartThread(&Sink::Consume, &sink));
    ASSERT_TRUE(Put(thread, "A"));
    ASSERT_TRUE(sink.Reach(1));  // the consumer now waits at the gate
    // B and C queue behind A while the consumer is held at the gate.
    ASSERT_TRUE(Put(thread, "B"));
    ASSERT_TRUE(Put(thread, "C"));
    EXPECT_FALSE(thread.StopThread(0)) << "the block in hand is finished first";
    EXPECT_FALSE(Put(thread, "D"));
    sink.gate.Set();
    // Once the gate opens, StopThread(-1) waits for A to finish; B and C are dropped, since only A
    // was recorded.
    EXPECT_TRUE(thread.StopThread(-1));
    EXPECT_EQ(sink.Blocks(), std::vector<std::string>{"A"});

    // A restart serves new blocks again; the dropped ones are gone.
    ASSERT_TRUE(thread.StartThread(&Sink::Consume, &sink));
    // E is the restarted thread's first block and the second one recorded overall.
    ASSERT_TRUE(Put(thread, "E"));
    ASSERT_TRUE(sink.Reach(2));
    EXPECT_EQ(sink.Blocks(), (std::vector<std::string>{"A", "E"}));
}

TEST(CmnDataThread, ExceptionEndsTheThreadQuietly) {
    Sink sink;
    CCmnDataThread thread;
    ASSERT_TRUE(thread.StartThread(&Sink::Consume, &sink));
    ASSERT_TRUE(Put(thread, "!boom"));
    // Wait returning true shows that the thread ended after the throw without any StopThread call.
    EXPECT_TRUE(thread.Wait(kLimitMs)) << "the thread ended by itself";
}

TEST(CmnDataThread, DerivedClassReceivesWithoutCallback) {
    class Derived : public CCmnDataThread {
    public:
        // Stopping here, while the derived part still exists, keeps the thread from calling
        // OnDataEvent on a partly destroyed object.
        ~Derived() override { StopThread(-1); }
        void OnDataEvent(void* user, const void* data, int len) override { Sink::Consume(user, data, len); }
    };
    Sink sink;
    Derived thread;
    // A null callback leaves delivery to the overridden OnDataEvent, which still receives sink as
    // user.
    ASSERT_TRUE(thread.StartThread(nullptr, &sink));
    ASSERT_TRUE(Put(thread, "xyz"));
    ASSERT_TRUE(sink.Reach(1));
    EXPECT_EQ(sink.Blocks(), std::vector<std::string>{"xyz"});
}

// A consumer may stop or destroy its own thread; the thread must neither deadlock nor touch the
// freed object (AddressSanitizer watches the second case).
TEST(CmnDataThread, ConsumerMayStopOrDestroyItsOwnThread) {
    for (const bool destroy : {false, true}) {
        // Finish runs on the consumer thread itself; when the consumer deleted the thread,
        // owner.thread is null afterwards, and otherwise the test deletes it.
        SelfStopOwner<CCmnDataThread> owner(new CCmnDataThread, destroy);
        ASSERT_TRUE(owner.thread->StartThread(
            [](void* user, const void*, int) { static_cast<SelfStopOwner<CCmnDataThread>*>(user)->Finish(); },
            &owner));
        ASSERT_TRUE(owner.thread->SetData("x", 1));
        ASSERT_TRUE(Signalled(owner.done)) << "destroy " << destroy;
        if (owner.thread) {
            EXPECT_FALSE(owner.thread->SetData("y", 1)) << "stopped from its own consumer";
            delete owner.thread;
        }
    }
}

// ---- CCmnParaThreads ----

TEST(CmnParaThreads, RefusesBlocksUntilStarted) {
    CCmnParaThreads pool;
    EXPECT_FALSE(Put(pool, "A"));
    // Starting with zero workers fails and leaves the pool refusing blocks.
    EXPECT_FALSE(pool.Start(0, &Sink::Consume, nullptr));
    EXPECT_FALSE(Put(pool, "A"));
}

TEST(CmnParaThreads, HandlesEveryBlockExactlyOnce) {
    Sink sink;
    CCmnParaThreads pool;
    ASSERT_TRUE(pool.Start(3, &Sink::Consume, &sink));
    constexpr int kBlocks = 300;
    for (int i = 0; i < kBlocks; ++i)
        ASSERT_TRUE(Put(pool, std::to_string(i)));
    ASSERT_TRUE(sink.Reach(kBlocks));
    pool.Stop();
    std::map<std::string, int> seen;
    for (const auto& b : sink.Blocks())
        ++seen[b];
    // Every block string is unique, so a missing key means a lost block and a count above 1 means
    // a block was handled twice.
    ASSERT_EQ(seen.size(), static_cast<size_t>(kBlocks));
    for (const auto& [block, times] : seen)
        EXPECT_EQ(times, 1) << block;
    EXPECT_FALSE(Put(pool, "late"));
}

TEST(CmnParaThreads, WorkersRunConcurrently) {
    Sink sink;
    sink.hold = true;
    CCmnParaThreads pool;
    ASSERT_TRUE(pool.Start(2, &Sink::Consume, &sink));
    ASSERT_TRUE(Put(pool, "A"));
    ASSERT_TRUE(sink.Reach(1));  // worker 0 now waits at the gate
    // With worker 0 held at the gate, B can only arrive if another worker picks it up.
    ASSERT_TRUE(Put(pool, "B"));
    EXPECT_TRUE(sink.Reach(2)) << "the second worker was not woken";
    // Opens the gate so the held worker can finish before the pool is destroyed.
    sink.gate.Set();
}

TEST(CmnParaThreads, ExceptionsAreIgnored) {
    Sink sink;
    CCmnParaThreads pool;
    ASSERT_TRUE(pool.Start(1, &Sink::Consume, &sink));
    // The single worker survives the throw from "!first" and goes on to handle the following
    // blocks.
    ASSERT_TRUE(Put(pool, "!first"));
    ASSERT_TRUE(Put(pool, "second"));
    ASSERT_TRUE(sink.Reach(2));
    ASSERT_TRUE(Put(pool, "third"));
    EXPECT_TRUE(sink.Reach(3));
}

// Blocks queued when the pool stops stay for the next start unless cleared. The stop comes from
// the consumer itself, which must not deadlock the worker that runs it.
TEST(CmnParaThreads, StopFromAConsumerKeepsQueuedBlocksUntilCleared) {
    for (const bool clear : {false, true}) {
        struct Stopper {
            Sink sink;
            CCmnParaThreads pool;
            CCmnEvent stopped;
            static void Consume(void* user, const void* data, int len) {
                auto* s = static_cast<Stopper*>(user);
                Sink::Consume(&s->sink, data, len);
                // Only block A stops the pool, from inside the worker that is running it.
                if (len == 1 && *static_cast<const char*>(data) == 'A') {
                    s->pool.Stop();
                    s->stopped.Set();
                }
            }
        } s;
        // Holding A at the gate ensures that B and C are queued before the stop happens.
        s.sink.hold = true;
        ASSERT_TRUE(s.pool.Start(1, &Stopper::Consume, &s));
        ASSERT_TRUE(Put(s.pool, "A"));
        ASSERT_TRUE(s.sink.Reach(1));
        ASSERT_TRUE(Put(s.pool, "B"));
        ASSERT_TRUE(Put(s.pool, "C"));
        s.sink.gate.Set();
        ASSERT_TRUE(Signalled(s.stopped));
        // After the stop, SetData refuses, so X never enters the queue.
        EXPECT_FALSE(Put(s.pool, "X"));
        // Clear discards B and C; without it the restarted worker delivers them before D.
        if (clear) s.pool.Clear();
        ASSERT_TRUE(s.pool.Start(1, &Stopper::Consume, &s));
        ASSERT_TRUE(Put(s.pool, "D"));
        const std::vector<std::string> expected =
            clear ? std::vector<std::string>{"A", "D"} : std::vector<std::string>{"A", "B", "C", "D"};
        ASSERT_TRUE(s.sink.Reach(expected.size())) << "clear " << clear;
        s.pool.Stop();
        EXPECT_EQ(s.sink.Blocks(), expected) << "clear " << clear;
    }
}

TEST(CmnParaThreads, ConsumerMayDestroyThePool) {
    struct Owner {
        // The pool lives on the heap so a consumer running on one of its workers can delete it.
        CCmnParaThreads* pool = new CCmnParaThreads;
        CCmnEvent done;
    } owner;
    ASSERT_TRUE(owner.pool->Start(
        2,
        [](void* user, const void*, int) {
            auto* o = static_cast<Owner*>(user);
            // Deleting the pool from inside its own worker must return without deadlock, so that
            // done gets set.
            delete o->pool;
            o->pool = nullptr;
            o->done.Set();
        },
        &owner));
    ASSERT_TRUE(owner.pool->SetData("x", 1));
    EXPECT_TRUE(Signalled(owner.done));
}

}  // namespace
