/*
 * Relays a hosted game's table-wide packets to its spectators. Send records each packet in the
 * watch manager, shows it to the observer, then forwards it to every spectator marked ready. A
 * spectator is added unready and becomes ready only once FromSpectator answers his recovery
 * request with the watch manager's init packet. Every operation holds the one mutex, so a
 * spectator's recovery packet and the live packets after it go out in that order.
 */
#include "SvcWatchRelay.h"

#include <algorithm>

#include "SvcConnection.h"
#include "SvcGameChannel.h"

CSvcWatchRelay::CSvcWatchRelay(uint8_t salon, uint8_t table) : m_salon(salon), m_table(table) {}

void CSvcWatchRelay::SetObserver(std::function<void(const void*, int)> observer) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_observer = std::move(observer);
}

// Always reports success, whatever the spectators' connections do; the cipher flag is ignored.
bool CSvcWatchRelay::Send(const void* data, int len, bool) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_watch.NotifySendData(data, len);
    if (m_observer) m_observer(data, len);
    for (const SSpectator& s : m_spectators) {
        if (s.ready) CSvcGameChannel::SendPacket(*s.conn, m_salon, m_table, data, len);
    }
    return true;
}

void CSvcWatchRelay::AddSpectator(const std::shared_ptr<CSvcConnection>& conn) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // An earlier entry for the same connection is dropped first, so a re-added spectator is listed
    // once, unready, and must recover again.
    std::erase_if(m_spectators, [&](const SSpectator& s) { return s.conn->GetId() == conn->GetId(); });
    m_spectators.push_back({conn, false});
}

void CSvcWatchRelay::RemoveSpectator(uint64_t connId) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_spectators, [&](const SSpectator& s) { return s.conn->GetId() == connId; });
}

bool CSvcWatchRelay::FromSpectator(uint64_t connId, const void* data, int len) {
    // Checked before locking; a request from an unlisted connection, or one made while the watch
    // manager has no init packet, still counts as handled, and nothing is sent.
    if (!CZELTGM_WatchMgr::IsRecoverReqData(data, len)) return false;
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_spectators.begin(), m_spectators.end(),
                                 [&](const SSpectator& s) { return s.conn->GetId() == connId; });
    if (it == m_spectators.end()) return true;
    CCmnData packet;
    if (!m_watch.GetInitPacket(&packet)) return true;
    CSvcGameChannel::SendPacket(*it->conn, m_salon, m_table, packet.Data(0), packet.Size());
    it->ready = true;
    return true;
}

size_t CSvcWatchRelay::GetCount() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_spectators.size();
}
