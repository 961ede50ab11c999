#include "TakuSound.h"

#include "WbnRes.h"

CTakuSound::CTakuSound() = default;

CTakuSound::~CTakuSound() {
    Stop();
}

void CTakuSound::Start(Player player) {
    std::lock_guard guard(m_lock);
    if (m_running) return;
    m_player =
        player ? std::move(player) : Player([](int sound, int voice) { WbnResPlayWave(sound, voice, true); });
    m_stop = false;
    m_running = true;
    m_thread = std::thread([this] { Run(); });
}

void CTakuSound::Stop() {
    {
        std::lock_guard guard(m_lock);
        if (!m_running) return;
        m_stop = true;
        m_items.clear();
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard guard(m_lock);
    m_running = false;
}

void CTakuSound::Queue(int sound, int voice) {
    {
        std::lock_guard guard(m_lock);
        if (!m_running || m_stop) return;
        m_items.emplace_back(sound, voice);
    }
    m_wake.notify_one();
}

void CTakuSound::Run() {
    for (;;) {
        std::pair<int, int> item;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [this] { return m_stop || !m_items.empty(); });
            if (m_stop) return;
            item = m_items.front();
            m_items.pop_front();
        }
        m_player(item.first, item.second);
    }
}
