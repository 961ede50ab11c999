#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CmnData.h"
#include "CmnMutex.h"
#include "TgmRecoverCtrl.h"

// Keeps what a spectator needs on behalf of a relay that only sees a game server's packets
// pass by (a service forwarding a table to spectators, say): it watches the outgoing stream,
// collects the members' information, recognises spectators' recovery requests and builds the
// recovery packet that answers them. The relay typically reports outgoing packets on one thread
// and serves spectators on another, so every operation takes the manager's lock.
class CZELTGM_WatchMgr {
public:
    CZELTGM_WatchMgr() = default;
    virtual ~CZELTGM_WatchMgr() = default;
    CZELTGM_WatchMgr(const CZELTGM_WatchMgr&) = delete;
    CZELTGM_WatchMgr& operator=(const CZELTGM_WatchMgr&) = delete;

    // Empties the recovery record; the members and the last sequence number are kept.
    void Init();

    // One packet the server sent. Anything that is not a whole packet is ignored. The packet is
    // recorded for recovery, its sequence number remembered, and the member blocks of 102, 111
    // and 112 are kept by entry (a block of length 0 is skipped; a payload that breaks off
    // keeps the whole blocks before the break).
    void NotifySendData(const void* packet, int len);

    // True for a spectator's recovery request (type 41).
    static bool IsRecoverReqData(const void* packet, int len);

    // Builds the recovery packet for a spectator: type 42 to entry 254 with the last sequence
    // number, the member block of every entry from 1 to the highest seen (an entry never seen
    // gets an empty block so that the count and the blocks agree), then the recovery data.
    // False, leaving out untouched, when the packet cannot be built.
    bool GetInitPacket(CCmnData* out);

    // The highest entry that brought member information so far: the player count of the
    // recovery packet.
    int GetPlayerCount() const;
    // The sequence number of the last packet seen.
    uint32_t GetSeqNo() const;

private:
    struct SMember {
        uint8_t identity = 0;
        std::vector<uint8_t> info;
    };

    mutable CCmnMutex m_lock;
    CTgmRecoverCtrl m_recover;
    std::map<int, SMember> m_members;
    int m_playerCount = 0;
    uint32_t m_seq = 0;
};
