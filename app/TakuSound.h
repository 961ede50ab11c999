#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// The table's sound worker: the window thread queues (sound, voice) pairs and returns at once;
// one worker thread plays them one after the other, each to its end, so announcements never
// overlap and the window never waits for the audio device.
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
    // Stops the worker after the sound that is playing; queued sounds are dropped.
    void Stop();
    // Queues one sound; ignored when the worker is not running.
    void Queue(int sound, int voice);

private:
    void Run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::pair<int, int>> m_items;
    std::thread m_thread;
    Player m_player;
    bool m_running = false;
    bool m_stop = false;
};
