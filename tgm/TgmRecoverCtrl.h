#pragma once

#include <cstdint>
#include <span>

#include "CmnData.h"
#include "TgmPacketRecords.h"

// The packets a late joiner needs to rebuild a table: the last game start and every packet
// sent since the last stage start (or since that game start), each with its header, in
// sending order. The server control keeps one for its game, the watch manager one for the
// stream it watches. Not synchronised: its owner guards it.
class CTgmRecoverCtrl {
public:
    CTgmRecoverCtrl() = default;
    virtual ~CTgmRecoverCtrl() = default;
    CTgmRecoverCtrl(const CTgmRecoverCtrl&) = delete;
    CTgmRecoverCtrl& operator=(const CTgmRecoverCtrl&) = delete;

    // Records one sent packet by its type: a game start (1) replaces everything, a stage start
    // (11) replaces the stage packets, member information and substitution (102, 111, 112) are
    // not recorded, and neither is a recovery packet (42), which only repeats what is recorded
    // already; anything else is appended. Only the packet itself is kept, not bytes after it.
    // False, recording nothing, when the bytes do not hold a whole packet or memory runs out.
    bool Record(const void* packet, int len);
    bool Record(const STgmPacketView& packet);

    // Appends the recovery data to out: the game-start packet, then the stage packets. False
    // when out cannot grow (it may then hold part of the data).
    bool Add(CCmnData* out) const;
    void Clear();
    // Bytes Add appends.
    int64_t GetSize() const { return static_cast<int64_t>(m_gameStart.Size()) + m_stage.Size(); }

    // Takes a recovery packet (42) apart: header, member blocks, and every packet of the
    // recovery data. False when the bytes are not a whole, consistent recovery packet, when the
    // recovery data is not a run of whole packets, or when it holds a recovery packet itself
    // (re-running one inside another would have no end).
    static bool Walk(std::span<const uint8_t> packet, STgmRecoverWalk* out);
    static bool Walk(const void* packet, int len, STgmRecoverWalk* out);

private:
    CCmnData m_gameStart;
    CCmnData m_stage;
};
