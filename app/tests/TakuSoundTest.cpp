#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "SettingCtrl.h"
#include "TakuSound.h"
#include "TakuWnd_Flat.h"

namespace {

constexpr auto kLimit = std::chrono::seconds(30);

// A playback that lasts until the test lets it go. It tells when a sound starts and when the
// worker has let go of the player (the player, and this record's guard with it, is destroyed).
struct SHeldPlayback {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> started;
    bool released = false;
    bool stopReturned = false;
    bool playerGone = false;

    void Set(bool SHeldPlayback::*flag) {
        std::lock_guard guard(lock);
        this->*flag = true;
        changed.notify_all();
    }
    bool WaitFor(const std::function<bool()>& done) {
        std::unique_lock guard(lock);
        return changed.wait_for(guard, kLimit, done);
    }
};

CTakuSound::Player HeldPlayer(const std::shared_ptr<SHeldPlayback>& held) {
    // Destroyed with the last copy of the player: the worker has let go of it.
    struct SGuard {
        explicit SGuard(std::shared_ptr<SHeldPlayback> h) : held(std::move(h)) {}
        ~SGuard() { held->Set(&SHeldPlayback::playerGone); }
        std::shared_ptr<SHeldPlayback> held;
    };
    auto guard = std::make_shared<SGuard>(held);
    return [held, guard](int sound, int) {
        std::unique_lock lock(held->lock);
        held->started.push_back(sound);
        held->changed.notify_all();
        held->changed.wait(lock, [&] { return held->released; });
    };
}

// Runs stop while the held sound plays and answers whether it returned before the sound was
// let go. Should stop wait for the sound after all, a watchdog lets the sound go after a
// generous time, so the test fails instead of hanging.
bool StopsWithoutWaiting(const std::shared_ptr<SHeldPlayback>& held, const std::function<void()>& stop) {
    std::thread watchdog([held] {
        if (!held->WaitFor([&] { return held->stopReturned; })) held->Set(&SHeldPlayback::released);
    });
    stop();
    bool released = false;
    {
        std::lock_guard guard(held->lock);
        released = held->released;
    }
    held->Set(&SHeldPlayback::stopReturned);
    watchdog.join();
    return !released;
}

// Stopping lets a sound that is playing end on its own: the worker, let go, touches nothing of
// the destroyed object, plays none of the sounds still queued and then lets go of its player.
TEST(TakuSound, StopDoesNotWaitForTheSoundPlaying) {
    auto held = std::make_shared<SHeldPlayback>();
    auto sound = std::make_unique<CTakuSound>();
    sound->Start(HeldPlayer(held));
    sound->Queue(5, 0);
    sound->Queue(6, 0);
    ASSERT_TRUE(held->WaitFor([&] { return !held->started.empty(); }));
    EXPECT_TRUE(StopsWithoutWaiting(held, [&] {
        sound->Stop();
        sound->Queue(7, 0);
        sound.reset();
    }));
    held->Set(&SHeldPlayback::released);
    ASSERT_TRUE(held->WaitFor([&] { return held->playerGone; }));
    EXPECT_EQ(held->started, std::vector<int>{5});
}

// Closing the table while an announcement plays returns at once.
TEST(TakuWnd, ClosingTheTableDoesNotWaitForTheSoundPlaying) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const int saved = settings.GetSoundOption();
    settings.SetSoundOption(1);
    auto held = std::make_shared<SHeldPlayback>();
    auto view = std::make_unique<CTakuWnd_Flat>(false);
    view->Create(nullptr, CTakuWnd::MODE_SOLO);
    view->SetSoundPlayer(HeldPlayer(held));
    view->OnGameState(4, 0, 0);
    ASSERT_TRUE(held->WaitFor([&] { return !held->started.empty(); }));
    EXPECT_TRUE(StopsWithoutWaiting(held, [&] { view.reset(); }));
    held->Set(&SHeldPlayback::released);
    ASSERT_TRUE(held->WaitFor([&] { return held->playerGone; }));
    EXPECT_EQ(held->started, std::vector<int>{2});
    settings.SetSoundOption(saved);
}

}  // namespace
