#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "CmnData.h"
#include "TgmPacketRecords.h"

class CZELTGM_AICtrl;
class CZELTGM_BaseAI;

// One seat as the server control sees it: who plays it (the person on a channel, or the
// computer player substituting), what the seat has to decide for the last stage packet, and
// the answer it gave. The seat owns its computer player and the control that drives it.
//
// Not synchronised: the server control uses it under its own lock only.
class CTgmClientCtrl {
public:
    // ai: the seat's computer player (owned; may be null). A new seat is substituted: nobody
    // has entered it yet.
    CTgmClientCtrl(int entry, CZELTGM_BaseAI* ai);
    virtual ~CTgmClientCtrl();
    CTgmClientCtrl(const CTgmClientCtrl&) = delete;
    CTgmClientCtrl& operator=(const CTgmClientCtrl&) = delete;

    int GetEntry() const { return m_entry; }

    // Channel of the person's connection; 0 when none.
    int GetChannel() const { return m_channel; }
    void SetChannel(int no) { m_channel = no; }

    // A stage packet went out in the given control state: the seat forgets its answer and its
    // extra time and lets its computer player judge the packet. Answers the display time the
    // computer player asked for.
    int OnStagePacket(int state, const STgmPacketView& packet);
    int GetState() const { return m_state; }
    // Whether the computer player saw a decision for this seat in the last stage packet.
    bool IsDecision() const { return m_decision; }

    // The person's answer (a whole client packet) to the current stage packet.
    bool SetAnswer(const STgmPacketView& packet);
    // The computer player's answer becomes the seat's answer.
    bool TakeAIAnswer();
    // What the computer player would answer to the current stage packet (a whole client
    // packet), leaving the seat's own answer alone; false when it has no decision to make.
    bool PeekAIAnswer(CCmnData* out);
    bool IsAnswered() const { return m_answered; }
    // The stored answer, header included; empty when there is none.
    const CCmnData& GetAnswer() const { return m_answer; }
    // Whether the stored answer came from the computer player.
    bool IsAIAnswer() const { return m_aiAnswer; }
    // Forgets the answer and the extra time (the person left).
    void ClearAnswer();

    bool IsWaitExtended() const { return m_waitExtended; }
    void SetWaitExtended(bool on) { m_waitExtended = on; }

    bool IsSubstituted() const { return m_substituted; }
    void SetSubstituted(bool on) { m_substituted = on; }

    // The person's member information, from the entry.
    bool SetPersonInfo(std::span<const uint8_t> info);
    // The information the seat shows now: the computer player's while it substitutes, else the
    // person's.
    bool GetShownInfo(CCmnData* out);
    // The seat's computer player identity (0 without one).
    uint8_t GetIdentity();

    // The waiting rule for this seat: in the entry phase (state 0) a seat nobody has entered
    // holds the game back; later a seat holds it back while its person has a decision to make
    // and has not answered.
    bool HoldsBack(int state) const;

private:
    const int m_entry;
    std::unique_ptr<CZELTGM_BaseAI> m_ai;
    // Declared after the computer player so it goes first: a control is destroyed before the
    // client it drives.
    std::unique_ptr<CZELTGM_AICtrl> m_aiCtrl;
    int m_channel = 0;
    int m_state = 0;
    bool m_decision = false;
    bool m_waitExtended = false;
    bool m_substituted = true;
    bool m_answered = false;
    bool m_aiAnswer = false;
    CCmnData m_answer;
    CCmnData m_personInfo;
};
