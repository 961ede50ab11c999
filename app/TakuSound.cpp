#include "TakuSound.h"

#include "WbnRes.h"

CTakuSound::CTakuSound() = default;

CTakuSound::~CTakuSound() {
    Stop();
}

void CTakuSound::Start(Player player) {
    if (m_shared) return;
    auto shared = std::make_shared<SShared>();
    shared->player =
        player ? std::move(player) : Player([](int sound, int voice) { WbnResPlayWave(sound, voice, true); });
    m_thread = std::thread([shared] { Run(shared); });
    m_shared = std::move(shared);
}

void CTakuSound::Stop() {
    if (!m_shared) return;
    bool playing = false;
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->stop = true;
        m_shared->items.clear();
        playing = m_shared->playing;
    }
    m_shared->wake.notify_all();
    // An idle worker ends at once and is joined; one in the middle of a sound is let go: it
    // holds its own reference to the shared block and ends when the sound does.
    if (playing)
        m_thread.detach();
    else
        m_thread.join();
    m_shared.reset();
}

void CTakuSound::Queue(int sound, int voice) {
    if (!m_shared) return;
    {
        std::lock_guard guard(m_shared->lock);
        if (m_shared->stop) return;
        m_shared->items.emplace_back(sound, voice);
    }
    m_shared->wake.notify_one();
}

void CTakuSound::Run(const std::shared_ptr<SShared>& shared) {
    std::unique_lock guard(shared->lock);
    for (;;) {
        shared->wake.wait(guard, [&] { return shared->stop || !shared->items.empty(); });
        if (shared->stop) return;
        const auto [sound, voice] = shared->items.front();
        shared->items.pop_front();
        shared->playing = true;
        guard.unlock();
        // The library's routine runs on this thread, outside every lock; a fault inside it ends
        // that one sound only.
        try {
            shared->player(sound, voice);
        } catch (...) {
        }
        guard.lock();
        shared->playing = false;
    }
}
