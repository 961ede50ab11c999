/*
 * Keeps one seat's state for the server control. Each stage packet goes to the seat's computer
 * player, and its decision flag, display delay and possible answer are stored beside the person's
 * answer and information. GetShownInfo and HoldsBack read that state to choose what the seat shows
 * and whether it blocks the game.
 */
#include "TgmClientCtrl.h"

#include "TgmPacket.h"
#include "ZELTGM_AICtrl.h"
#include "ZELTGM_BaseAI.h"

CTgmClientCtrl::CTgmClientCtrl(int entry, CZELTGM_BaseAI* ai) : m_entry(entry), m_ai(ai) {
    m_aiCtrl = std::make_unique<CZELTGM_AICtrl>(ai, entry);
}

// The control is released before the player it was built with.
CTgmClientCtrl::~CTgmClientCtrl() {
    m_aiCtrl.reset();
    m_ai.reset();
}

int CTgmClientCtrl::OnStagePacket(int state, const STgmPacketView& packet) {
    m_state = state;
    ClearAnswer();
    m_decision = m_aiCtrl->Process(packet.bytes.data(), static_cast<int>(packet.bytes.size()));
    const int delay = m_aiCtrl->GetDisplayDelay();
    // A negative delay becomes 0.
    return delay > 0 ? delay : 0;
}

bool CTgmClientCtrl::SetAnswer(const STgmPacketView& packet) {
    if (!m_answer.Set(packet.bytes.data(), static_cast<int>(packet.bytes.size()))) return false;
    m_answered = true;
    m_aiAnswer = false;
    m_waitExtended = false;
    return true;
}

// On failure the stored answer is emptied, yet it stays marked as the computer's.
bool CTgmClientCtrl::TakeAIAnswer() {
    m_aiAnswer = true;
    if (m_aiCtrl->GetAnswer(&m_answer)) return true;
    m_answer.Clear();
    return false;
}

// Writes only to out, and only when the last stage packet held a decision.
bool CTgmClientCtrl::PeekAIAnswer(CCmnData* out) {
    return out != nullptr && m_decision && m_aiCtrl->GetAnswer(out);
}

void CTgmClientCtrl::ClearAnswer() {
    m_answer.Clear();
    m_answered = false;
    m_aiAnswer = false;
    m_waitExtended = false;
}

bool CTgmClientCtrl::SetPersonInfo(std::span<const uint8_t> info) {
    if (info.empty()) {
        m_personInfo.Clear();
        return true;
    }
    return m_personInfo.Set(info.data(), static_cast<int>(info.size()));
}

bool CTgmClientCtrl::GetShownInfo(CCmnData* out) {
    if (!out) return false;
    if (m_substituted) return m_aiCtrl->GetUserInfo(out);
    if (m_personInfo.Size() <= 0) {
        out->Clear();
        return true;
    }
    return out->Set(&m_personInfo);
}

uint8_t CTgmClientCtrl::GetIdentity() {
    return m_aiCtrl->GetIdentity();
}

bool CTgmClientCtrl::HoldsBack(int state) const {
    if (state == 0) return m_substituted;
    return !m_substituted && m_decision && !m_answered;
}
