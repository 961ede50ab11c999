#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// The table's sound worker: the window thread queues (sound, voice) pairs and returns at once;
// one worker thread plays them one after the other, each to its end, so announcements never
// overlap and the window never waits for the audio device.
//
// Stopping never waits for a sound: the playback cannot be interrupted, so a worker caught in
// one is let go and ends by itself when the sound does. Everything it still touches then (its
// queue and its player) lives in a block the worker shares, never in this object, which may
// be gone by that time.
class CTakuSound {
public:
    using Player = std::function<void(int sound, int voice)>;

    CTakuSound();
    ~CTakuSound();
    CTakuSound(const CTakuSound&) = delete;
    CTakuSound& operator=(const CTakuSound&) = delete;

    // Starts the worker; a second call does nothing. player replaces the resource library's
    // playback (tests); empty means WbnResPlayWave with wait.
    void Start(Player player = {});
    // Stops the worker without waiting for the sound that is playing, which plays on to its
    // end unheard of; queued sounds are dropped.
    void Stop();
    // Queues one sound; ignored when the worker is not running.
    void Queue(int sound, int voice);

private:
    // What the worker shares with this object, kept alive by both.
    struct SShared {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::pair<int, int>> items;
        Player player;
        bool stop = false;
        bool playing = false;
    };
    static void Run(const std::shared_ptr<SShared>& shared);

    std::shared_ptr<SShared> m_shared;
    std::thread m_thread;
};
