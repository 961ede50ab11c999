/*
 * Tests the thread wrappers. CCmnThread covers start, timed join and detach on destruction;
 * CCmnCreatThread starts a thread with no handle; CCmnCycleThread covers periodic calls, stop and
 * restart; CCmnEventThread covers runs triggered by SetEvent. Gate, Cycle and Runs are shared
 * state passed as the routine's void* argument, and their events hand control between the test and
 * the worker, so each check happens at a known point rather than after a sleep. SelfStopOwner,
 * built from a thread and a destroy flag, is the argument of routines that end their own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CmnCycleThread.h"
#include "CmnEvent.h"
#include "CmnEventThread.h"
#include "CmnThread.h"
#include "SelfStopOwner.h"

namespace {

// Upper bound of every wait on another thread: only a hang reaches it.
constexpr int kLimitMs = 30000;

bool Signalled(CCmnEvent& event) {
    // Turns a bounded wait into a boolean for ASSERT and EXPECT.
    return event.Wait(kLimitMs) == CCmnEvent::WAIT_SIGNALLED;
}

// Blocks a thread routine until the test opens the gate; reports when the routine got there.
struct Gate {
    CCmnEvent entered;
    CCmnEvent open;
    static void Routine(void* arg) {
        auto* gate = static_cast<Gate*>(arg);
        gate->entered.Set();
        // -1 is used throughout as a wait with no limit, so the routine returns only after the
        // test sets open.
        gate->open.Wait(-1);
    }
};

// ---- CCmnThread and CCmnCreatThread ----

TEST(CmnThread, WaitTimesOutWhileRunningAndJoinsOnceEnded) {
    CCmnThread thread;
    EXPECT_TRUE(thread.Wait(0)) << "no thread: nothing to wait for";
    Gate gate;
    ASSERT_TRUE(thread.StartThread(&Gate::Routine, &gate));
    // Waiting for entered makes sure the thread is running before Wait(0) is checked.
    ASSERT_TRUE(Signalled(gate.entered));
    EXPECT_FALSE(thread.Wait(0));
    EXPECT_FALSE(thread.Wait(20)) << "a time-out keeps the handle";
    gate.open.Set();
    EXPECT_TRUE(thread.Wait(kLimitMs));
    EXPECT_TRUE(thread.Wait(0)) << "the handle was forgotten after the join";
}

TEST(CmnThread, RefusesNullRoutineAndSwallowsExceptions) {
    CCmnThread thread;
    EXPECT_FALSE(thread.StartThread(nullptr, nullptr));
    EXPECT_FALSE(CCmnCreatThread(nullptr, nullptr));
    // The lambda captures nothing, so it converts to the plain function pointer that StartThread
    // takes.
    ASSERT_TRUE(thread.StartThread([](void*) { throw std::runtime_error("routine failed"); }, nullptr));
    EXPECT_TRUE(thread.Wait(kLimitMs)) << "the exception ended the thread quietly";
}

TEST(CmnThread, DestructorDoesNotWaitForTheThread) {
    struct Detached : Gate {
        CCmnEvent left;
        static void Routine(void* arg) {
            Gate::Routine(arg);
            static_cast<Detached*>(arg)->left.Set();
        }
    } gate;
    // Allocated on the heap so it can be deleted while the routine is still blocked at the gate.
    auto* thread = new CCmnThread;
    ASSERT_TRUE(thread->StartThread(&Detached::Routine, &gate));
    ASSERT_TRUE(Signalled(gate.entered));
    delete thread;  // would hang here if the destructor joined
    gate.open.Set();
    EXPECT_TRUE(Signalled(gate.left)) << "the detached thread went on to its end";
}

TEST(CmnThread, WaitFromTheThreadItselfDoesNotDeadlock) {
    struct Self {
        CCmnThread thread;
        CCmnEvent ready;
        CCmnEvent done;
        std::atomic<bool> result{false};
    } self;
    // The routine calls Wait on its own thread object; ready holds it back until StartThread has
    // returned and the handle is stored.
    ASSERT_TRUE(self.thread.StartThread(
        [](void* arg) {
            auto* s = static_cast<Self*>(arg);
            s->ready.Wait(-1);
            // Joining itself would never return, so the expected true shows that Wait detects the
            // calling thread and lets it go.
            s->result = s->thread.Wait(-1);
            s->done.Set();
        },
        &self));
    self.ready.Set();
    ASSERT_TRUE(Signalled(self.done));
    EXPECT_TRUE(self.result);
    EXPECT_TRUE(self.thread.Wait(0)) << "the thread let itself go: no handle is left";
}

TEST(CmnThread, CreatThreadRunsDetached) {
    CCmnEvent ran;
    // CCmnCreatThread gives back no handle, so only the event shows that the routine ran.
    ASSERT_TRUE(CCmnCreatThread([](void* arg) { static_cast<CCmnEvent*>(arg)->Set(); }, &ran));
    EXPECT_TRUE(Signalled(ran));
}

// ---- CCmnCycleThread ----

// Counts the routine's calls and records when they happened.
struct Cycle {
    std::mutex lock;
    std::vector<std::chrono::steady_clock::time_point> calls;
    CCmnEvent enough;
    size_t wanted = 3;
    bool throws = false;
    static void Routine(void* arg) {
        auto* c = static_cast<Cycle*>(arg);
        {
            std::lock_guard<std::mutex> guard(c->lock);
            c->calls.push_back(std::chrono::steady_clock::now());
            // enough is set from the wanted-th call on.
            if (c->calls.size() >= c->wanted) c->enough.Set();
        }
        // throws lets a test check that the cycle goes on after the routine throws.
        if (c->throws) throw std::runtime_error("routine failed");
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return calls.size();
    }
};

struct IntervalCase {
    int constructed;
    int started;  // 0 keeps the constructed interval
    int expected;
};

// gtest calls this to name each parameter in failure output instead of dumping its bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << "constructed " << c.constructed << ", started " << c.started;
}

class CmnCycleThreadInterval : public testing::TestWithParam<IntervalCase> {};

TEST_P(CmnCycleThreadInterval, RunsAtOnceThenEveryInterval) {
    const IntervalCase c = GetParam();
    Cycle cycle;
    // constructed is the interval given to the constructor; started is the one given to
    // StartThread.
    CCmnCycleThread thread(c.constructed);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(thread.StartThread(&Cycle::Routine, &cycle, c.started));
    ASSERT_TRUE(Signalled(cycle.enough));
    // StopThread(-1) waits until the thread has ended, and after that StopCheck reports the stop.
    EXPECT_TRUE(thread.StopThread(-1));
    EXPECT_TRUE(thread.StopCheck());
    // Read once here, so that any call after the stop would show up as a changed count.
    const size_t count = cycle.Count();
    ASSERT_GE(count, 3u);
    using std::chrono::milliseconds;
    // Only the lower bounds are tight; the upper ones fail only when the ten-minute interval
    // of the constructor was used instead of the one given at start.
    EXPECT_LT(cycle.calls[0] - start, milliseconds(kLimitMs)) << "the first call does not wait";
    for (size_t i = 1; i < count; ++i) {
        const auto gap = cycle.calls[i] - cycle.calls[i - 1];
        EXPECT_GE(gap, milliseconds(c.expected)) << "call " << i;
        EXPECT_LT(gap, milliseconds(kLimitMs)) << "call " << i;
    }
    EXPECT_EQ(cycle.Count(), count) << "no call after StopThread returned";
}

// The second case constructs with 600000 and overrides it with 100 at start.
INSTANTIATE_TEST_SUITE_P(Intervals, CmnCycleThreadInterval,
                         testing::Values(IntervalCase{100, 0, 100}, IntervalCase{600000, 100, 100}));

TEST(CmnCycleThread, IgnoresExceptionsFromTheRoutine) {
    Cycle cycle;
    cycle.throws = true;
    CCmnCycleThread thread;
    // An interval of 5 lets the three calls come quickly, even though each one throws.
    ASSERT_TRUE(thread.StartThread(&Cycle::Routine, &cycle, 5));
    EXPECT_TRUE(Signalled(cycle.enough)) << "the routine kept being called after throwing";
}

TEST(CmnCycleThread, StopWaitsForTheRunningRoutine) {
    struct Long {
        // An interval of 10000 keeps a second call from happening during the test.
        CCmnCycleThread thread{10000};
        CCmnEvent entered;
        std::atomic<bool> finished{false};
    } job;
    ASSERT_TRUE(job.thread.StartThread(
        [](void* arg) {
            auto* j = static_cast<Long*>(arg);
            j->entered.Set();
            // A long routine that ends early once a stop is requested.
            while (!j->thread.StopCheck())
                std::this_thread::yield();
            j->finished = true;
        },
        &job));
    ASSERT_TRUE(Signalled(job.entered));
    // StopCheck turning true inside the routine lets it finish, and StopThread waits for that end.
    EXPECT_TRUE(job.thread.StopThread(-1));
    EXPECT_TRUE(job.finished) << "StopThread returned before the routine ended";
}

TEST(CmnCycleThread, RestartStopsTheOldRunFirst) {
    Cycle first;
    first.wanted = 1;
    Cycle second;
    second.wanted = 2;
    CCmnCycleThread thread;
    ASSERT_TRUE(thread.StartThread(&Cycle::Routine, &first, 1));
    ASSERT_TRUE(Signalled(first.enough));
    // The first routine is still cycling here; StartThread stops it before the new run begins.
    ASSERT_TRUE(thread.StartThread(&Cycle::Routine, &second, 1));
    // Read after the restart; any later change in first's count would mean the old routine still
    // ran.
    const size_t firstCalls = first.Count();
    ASSERT_TRUE(Signalled(second.enough));
    EXPECT_EQ(first.Count(), firstCalls) << "the old routine ran after the restart";
}

// A routine may stop or destroy its own cycle thread; the thread must neither deadlock nor
// touch the freed object (AddressSanitizer watches the second case).
TEST(CmnCycleThread, RoutineMayStopOrDestroyItsOwnThread) {
    // With destroy false, the routine only stops its thread; with true, it deletes it. The test
    // deletes the thread only if owner.thread is still set.
    for (const bool destroy : {false, true}) {
        SelfStopOwner<CCmnCycleThread> owner(new CCmnCycleThread(1), destroy);
        ASSERT_TRUE(owner.thread->StartThread(
            [](void* arg) { static_cast<SelfStopOwner<CCmnCycleThread>*>(arg)->Finish(); }, &owner));
        ASSERT_TRUE(Signalled(owner.done)) << "destroy " << destroy;
        if (owner.thread) {
            EXPECT_TRUE(owner.thread->StopCheck());
            EXPECT_TRUE(owner.thread->Wait(0)) << "the self-stopped thread left no handle behind";
            delete owner.thread;
        }
    }
}

// ---- CCmnEventThread ----

struct Runs {
    std::atomic<int> count{0};
    CCmnEvent ran;
    CCmnEvent gate;  // the first run waits here when hold is set
    bool hold = false;
    bool throws = false;
    static void Routine(void* arg) {
        auto* r = static_cast<Runs*>(arg);
        // The pre-increment numbers the runs from 1, so only the first run blocks on gate.
        const int n = ++r->count;
        r->ran.Set();
        if (r->hold && n == 1) r->gate.Wait(-1);
        if (r->throws) throw std::runtime_error("routine failed");
    }
    // Waits until count reaches n.
    bool Reach(int n) {
        // ran is reset after each wake so that the next Wait blocks until a new run; the loop
        // rechecks count because several runs can share one Set.
        while (count < n) {
            if (ran.Wait(kLimitMs) != CCmnEvent::WAIT_SIGNALLED) return false;
            ran.Reset();
        }
        return true;
    }
};

TEST(CmnEventThread, RunNowRunsOnceWithoutSetEvent) {
    Runs runs;
    CCmnEventThread thread;
    // true asks for one run at start without any SetEvent.
    ASSERT_TRUE(thread.StartThread(&Runs::Routine, &runs, true));
    ASSERT_TRUE(runs.Reach(1));
    EXPECT_TRUE(thread.StopThread(-1));
    EXPECT_EQ(runs.count, 1);
}

TEST(CmnEventThread, RunsOncePerWakeUp) {
    Runs runs;
    CCmnEventThread thread;
    ASSERT_TRUE(thread.StartThread(&Runs::Routine, &runs, false));
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(thread.SetEvent());
        ASSERT_TRUE(runs.Reach(n));
    }
    EXPECT_TRUE(thread.StopThread(-1));
    EXPECT_EQ(runs.count, 3) << "without runNow the thread waits for its first SetEvent";
}

TEST(CmnEventThread, WakeUpsDuringARunMergeIntoOneMoreRun) {
    Runs runs;
    runs.hold = true;
    CCmnEventThread thread;
    ASSERT_TRUE(thread.StartThread(&Runs::Routine, &runs, true));
    ASSERT_TRUE(runs.Reach(1));
    // All three SetEvent calls land while the first run is held at gate.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(thread.SetEvent());
    runs.gate.Set();
    ASSERT_TRUE(runs.Reach(2));
    EXPECT_TRUE(thread.StopThread(-1));
    // The merged wake-ups give exactly one extra run, not three.
    EXPECT_EQ(runs.count, 2);
}

TEST(CmnEventThread, StoppedThreadRefusesWakeUpsUntilRestarted) {
    Runs runs;
    runs.throws = true;  // exceptions are ignored: the thread keeps serving wake-ups
    CCmnEventThread thread;
    ASSERT_TRUE(thread.StartThread(&Runs::Routine, &runs, true));
    ASSERT_TRUE(runs.Reach(1));
    ASSERT_TRUE(thread.SetEvent());
    ASSERT_TRUE(runs.Reach(2));
    EXPECT_TRUE(thread.StopThread(-1));
    // After StopThread, SetEvent returns false.
    EXPECT_FALSE(thread.SetEvent());
    // Restarting with runNow false gives no run until the next SetEvent, so the count reaches 3
    // only after it.
    ASSERT_TRUE(thread.StartThread(&Runs::Routine, &runs, false));
    EXPECT_TRUE(thread.SetEvent());
    EXPECT_TRUE(runs.Reach(3));
}

TEST(CmnEventThread, RoutineMayStopOrDestroyItsOwnThread) {
    for (const bool destroy : {false, true}) {
        SelfStopOwner<CCmnEventThread> owner(new CCmnEventThread, destroy);
        ASSERT_TRUE(owner.thread->StartThread(
            [](void* arg) { static_cast<SelfStopOwner<CCmnEventThread>*>(arg)->Finish(); }, &owner, true));
        ASSERT_TRUE(Signalled(owner.done)) << "destroy " << destroy;
        if (owner.thread) {
            // A thread stopped by its own routine refuses wake-ups.
            EXPECT_FALSE(owner.thread->SetEvent());
            delete owner.thread;
        }
    }
}

}  // namespace
