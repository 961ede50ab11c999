#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CmnEvent.h"
#include "CmnTick.h"
#include "CmnTimer.h"

namespace {

// Upper bound of every wait on another thread: only a hang reaches it.
constexpr int kLimitMs = 30000;

bool Signalled(CCmnEvent& event) {
    return event.Wait(kLimitMs) == CCmnEvent::WAIT_SIGNALLED;
}

int32_t TicksSince(uint32_t start) {
    return static_cast<int32_t>(CmnGetTick() - start);
}

// Spins until the tick has moved on by n, so timers armed before are due for certain.
void PassTicks(int n) {
    const uint32_t start = CmnGetTick();
    while (TicksSince(start) < n)
        std::this_thread::yield();
}

// Records every expiry with its tick and thread. Ids in rearm re-arm themselves for 1 ms until
// they fired that often; ids in throwing throw after being recorded.
class RecordingTimer : public CCmnTimer {
public:
    struct Fired {
        int id;
        uint32_t tick;
        std::thread::id thread;
    };

    ~RecordingTimer() override { Stop(); }

    std::vector<Fired> Log() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_log;
    }
    int Count(int id) {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        for (const auto& f : m_log)
            n += f.id == id;
        return n;
    }
    // Waits until id fired n times in all.
    bool Reach(int id, int n) {
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                int seen = 0;
                for (const auto& f : m_log)
                    seen += f.id == id;
                if (seen >= n) return true;
                m_fired.Reset();
            }
            if (!Signalled(m_fired)) return false;
        }
    }

    std::map<int, int> rearm;
    std::vector<int> throwing;

protected:
    void OnTimeout(int id) override {
        bool again = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_log.push_back({id, CmnGetTick(), std::this_thread::get_id()});
            const auto it = rearm.find(id);
            if (it != rearm.end() && it->second-- > 1) again = true;
            m_fired.Set();
        }
        if (again) SetTimer(id, 1);
        for (int t : throwing) {
            if (t == id) throw std::runtime_error("callback failed");
        }
    }

private:
    std::mutex m_lock;
    std::vector<Fired> m_log;
    CCmnEvent m_fired;
};

TEST(CmnTimer, RefusesBadIdsAndIntervals) {
    CCmnTimer timer;
    const struct {
        int id;
        int ms;
    } bad[] = {{0, 100}, {-1, 100}, {1, 0}, {1, -5}};
    for (const auto& b : bad)
        EXPECT_FALSE(timer.SetTimer(b.id, b.ms)) << b.id << ", " << b.ms;
    EXPECT_TRUE(timer.SetTimer(1, 100)) << "the table works before Start";
}

TEST(CmnTimer, FiresOnceNotBeforeItsIntervalOnTheDispatcher) {
    RecordingTimer timer;
    ASSERT_TRUE(timer.Start(nullptr, 10, 10));
    const uint32_t armed = CmnGetTick();
    ASSERT_TRUE(timer.SetTimer(5, 50));
    // A later timer proves id 5 had every chance to fire again meanwhile.
    ASSERT_TRUE(timer.SetTimer(6, 200));
    ASSERT_TRUE(timer.Reach(6, 1));
    const auto log = timer.Log();
    ASSERT_EQ(timer.Count(5), 1) << "one-shot";
    EXPECT_EQ(log[0].id, 5);
    const auto elapsed = static_cast<int32_t>(log[0].tick - armed);
    EXPECT_GE(elapsed, 50);
    EXPECT_LT(elapsed, kLimitMs);
    EXPECT_NE(log[0].thread, std::this_thread::get_id());
    EXPECT_EQ(log[0].thread, log[1].thread) << "one dispatcher thread";
}

TEST(CmnTimer, RearmingPostponesAndKillingPrevents) {
    RecordingTimer timer;
    ASSERT_TRUE(timer.Start(nullptr, 10, 10));
    ASSERT_TRUE(timer.SetTimer(5, 100));
    ASSERT_TRUE(timer.SetTimer(7, 50));
    timer.KillTimer(7);
    timer.KillTimer(9);  // absent: no effect
    // How long this really sleeps does not matter: the bound below counts from the re-arm.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const uint32_t rearmed = CmnGetTick();
    ASSERT_TRUE(timer.SetTimer(5, 100));
    ASSERT_TRUE(timer.Reach(5, 1));
    const auto log = timer.Log();
    ASSERT_EQ(log.size(), 1u) << "the killed timer 7 (due earlier than 5) never fired";
    EXPECT_GE(static_cast<int32_t>(log[0].tick - rearmed), 100);
}

TEST(CmnTimer, ExpiriesOfOnePassArriveInIdOrderAfterRestart) {
    RecordingTimer timer;
    ASSERT_TRUE(timer.Start(nullptr, 10, 10));
    timer.Stop();
    // Armed while stopped, both are due before the next start, so its first pass finds both.
    ASSERT_TRUE(timer.SetTimer(3, 1));
    ASSERT_TRUE(timer.SetTimer(1, 1));
    PassTicks(2);
    ASSERT_TRUE(timer.Start(nullptr, 10, 10));
    ASSERT_TRUE(timer.Reach(3, 1));
    const auto log = timer.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].id, 1);
    EXPECT_EQ(log[1].id, 3);
}

TEST(CmnTimer, CallbackMayRearmItsIdAndExceptionsAreIgnored) {
    RecordingTimer timer;
    timer.rearm[4] = 3;
    timer.throwing = {4};
    ASSERT_TRUE(timer.Start(nullptr, 1, 10));
    ASSERT_TRUE(timer.SetTimer(4, 1));
    EXPECT_TRUE(timer.Reach(4, 3)) << "each run threw, yet the re-armed timer kept firing";
}

std::atomic<int> g_plainFired{0};
CCmnEvent g_plainEvent;

TEST(CmnTimer, PlainCallbackWithDefaultResolution) {
    CCmnTimer timer;
    ASSERT_TRUE(timer.Start(
        [](int id) {
            g_plainFired = id;
            g_plainEvent.Set();
        },
        0, 0));
    ASSERT_TRUE(timer.SetTimer(12, 1));
    ASSERT_TRUE(Signalled(g_plainEvent));
    EXPECT_EQ(g_plainFired, 12);
}

// A callback may stop or destroy its own timer; neither may deadlock, and the dispatcher must
// not touch the freed timer afterwards (AddressSanitizer watches the second case).
TEST(CmnTimer, CallbackMayStopOrDestroyItsTimer) {
    class Owned : public CCmnTimer {
    public:
        Owned(bool destroy, CCmnEvent* done) : m_destroy(destroy), m_done(done) {}
        ~Owned() override { Stop(); }

    protected:
        void OnTimeout(int id) override {
            CCmnEvent* done = m_done;
            if (m_destroy) {
                delete this;
            } else {
                Stop();
            }
            done->Set();
        }

    private:
        bool m_destroy;
        CCmnEvent* m_done;
    };
    for (const bool destroy : {false, true}) {
        CCmnEvent done;
        auto* timer = new Owned(destroy, &done);
        ASSERT_TRUE(timer->Start(nullptr, 10, 10));
        ASSERT_TRUE(timer->SetTimer(1, 1));
        ASSERT_TRUE(Signalled(done)) << "destroy " << destroy;
        if (!destroy) {
            // Stopped from its own callback: it starts again like any stopped timer.
            done.Reset();
            ASSERT_TRUE(timer->Start(nullptr, 10, 10));
            ASSERT_TRUE(timer->SetTimer(2, 1));
            EXPECT_TRUE(Signalled(done));
            delete timer;
        }
    }
}

// Many threads arm and kill timers while the service runs and is then destroyed: the sanitizers
// and the lack of a hang are the checks.
TEST(CmnTimer, ConcurrentArmingAndDestruction) {
    auto* timer = new RecordingTimer;
    ASSERT_TRUE(timer->Start(nullptr, 1, 10));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([timer, t] {
            for (int i = 0; i < 2000; ++i) {
                const int id = 1 + (i * 7 + t) % 50;
                if (i % 3 == 0) {
                    timer->KillTimer(id);
                } else {
                    timer->SetTimer(id, 1 + i % 5);
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(timer->SetTimer(100, 1));
    EXPECT_TRUE(timer->Reach(100, 1));
    delete timer;
}

}  // namespace
