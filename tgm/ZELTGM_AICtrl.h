#pragma once

#include <cstdint>

#include "CmnData.h"
#include "ZELTGM_ClientCtrl.h"

class CZELTGM_BaseAI;

// Drives one seat's computer player inside the server control: a client control without a
// channel that never sleeps for pacing. The server control hands it every stage packet it
// sends and, when the step comes, takes the computer player's answer instead of the person's
// if the person has not answered. What the computer player "sends" stays in the control's send
// buffer, where the answer is read from.
//
// Not synchronised beyond what the client control does: the server control calls it under its
// own lock only.
class CZELTGM_AICtrl : public CZELTGM_ClientCtrl {
public:
    // Drives ai (not owned; may be null for a seat without a computer player) as seat entry.
    CZELTGM_AICtrl(CZELTGM_BaseAI* ai, int entry);
    ~CZELTGM_AICtrl() override;

    // Lets the computer player see one stage packet through the client control's receive
    // routine. True when it has a decision to make for it. Whatever the computer player
    // throws is dropped here and counts as no decision.
    bool Process(const void* packet, int len);
    bool IsDecision() const { return m_decision; }
    // The display time the computer player asked for with the last packet.
    int GetDisplayDelay() const { return GetDispDelay(); }

    // The computer player's answer to the last packet, a whole client packet: its command when
    // it had a decision to make and has prepared one, otherwise a pass. Either way it carries
    // the seat's entry, the current seq and the computer identity in `sub`.
    bool GetAnswer(CCmnData* out);
    // The computer player's own user information (shown while it substitutes).
    bool GetUserInfo(CCmnData* out);
    // 0 without a computer player.
    uint8_t GetIdentity();

    CZELTGM_BaseAI* GetAI() const { return m_ai; }
    int GetEntry() const { return m_entry; }

protected:
    // Nothing leaves: the packet stays in the send buffer for GetAnswer.
    bool SendPacket(const void* data, int len) override;
    // GetAnswer makes the pass for a packet without a decision; nothing is sent ahead of it.
    bool AcknowledgesAtOnce() const override { return false; }

private:
    CZELTGM_BaseAI* const m_ai;
    const int m_entry;
    bool m_decision = false;
    CCmnData m_sent;  // GetAnswer's copy of the send buffer, kept to reuse its storage
};
