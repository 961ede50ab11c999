#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "ZELNet_ServerChannel.h"
#include "ZELTGM_WatchMgr.h"

class CSvcConnection;

// The spectators of a hosted game. To the game's server control it is one more channel that
// takes no seat: every packet the control sends to the whole table passes through it once, is
// recorded by a watch manager and goes on to every spectator whose recovery is done. A new
// spectator's client asks for the table (a recovery request); he gets the recovery packet the
// watch manager builds and from then on the live packets, in order, since both happen under the
// relay's lock. A spectator never reaches the game: nothing he sends is passed to the control.
//
// Send is called on the framework's threads; the spectators are added and removed on the
// connections' strands; one lock guards the list and the order of what goes out.
class CSvcWatchRelay : public CZELNet_ServerChannel {
public:
    CSvcWatchRelay(uint8_t salon, uint8_t table);

    bool Send(const void* data, int len, bool cipher) override;
    bool IsConnected() override { return true; }
    // The host keeps the relay; the channel control must not delete it.
    bool IsPermanent() override { return true; }

    // Called with each packet the relay passes on, before the spectators get it (the host
    // follows the hand number and the game's end from it).
    void SetObserver(std::function<void(const void* data, int len)> observer);

    void AddSpectator(const std::shared_ptr<CSvcConnection>& conn);
    void RemoveSpectator(uint64_t connId);
    // A spectator's framework packet: a recovery request is answered; anything else is dropped.
    // False for a packet that is not a recovery request.
    bool FromSpectator(uint64_t connId, const void* data, int len);
    size_t GetCount() const;

private:
    struct SSpectator {
        std::shared_ptr<CSvcConnection> conn;
        bool ready = false;  // the recovery packet went out: live packets follow
    };

    const uint8_t m_salon;
    const uint8_t m_table;
    CZELTGM_WatchMgr m_watch;
    std::function<void(const void*, int)> m_observer;
    mutable std::mutex m_mutex;
    std::vector<SSpectator> m_spectators;
};
