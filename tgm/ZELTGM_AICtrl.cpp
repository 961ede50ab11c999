#include "ZELTGM_AICtrl.h"

#include "TgmPacket.h"
#include "ZELTGM_BaseAI.h"

CZELTGM_AICtrl::CZELTGM_AICtrl(CZELTGM_BaseAI* ai, int entry)
    : CZELTGM_ClientCtrl(ai, nullptr, 0), m_ai(ai), m_entry(entry) {
    if (!ai) return;
    try {
        ai->SetEntryNo(entry);
    } catch (...) {
    }
}

CZELTGM_AICtrl::~CZELTGM_AICtrl() = default;

bool CZELTGM_AICtrl::Process(const void* packet, int len) {
    m_decision = false;
    if (!m_ai) return false;
    try {
        m_decision = RecvData(packet, len);
    } catch (...) {
        m_decision = false;
    }
    return m_decision;
}

bool CZELTGM_AICtrl::GetAnswer(CCmnData* out) {
    if (!out) return false;
    const uint32_t seq = GetSeqNo();
    const uint8_t identity = GetIdentity();
    bool ready = false;
    if (m_decision && m_ai) {
        try {
            ready = m_ai->IsCommandReady();
        } catch (...) {
            ready = false;
        }
    }
    if (ready) {
        CCmnData& sent = m_sent;
        STgmPacketView view;
        // Only an answer to this very packet counts; anything else the computer player left in
        // the buffer (its entry, an answer to an earlier packet) is replaced by a pass.
        if (GetSendData(&sent) && CTgmPacket::Parse(sent.Data(0), sent.Size(), &view) &&
            (view.head.type == TGM_PKT_PASS || view.head.type == TGM_PKT_CLIENT_COMMAND) &&
            view.head.seq == seq) {
            STgmPacketHeader head = view.head;
            head.entry = static_cast<uint8_t>(m_entry);
            head.target = TGM_TARGET_SERVER;
            head.sub = identity;
            // The packet as it was sent (a whole packet, as the client control builds it) with
            // those three bytes put in: what building it again from its parts would give.
            if (sent.Size() == static_cast<int>(view.bytes.size()) && out != &sent && out->Set(&sent)) {
                uint8_t* bytes = out->Data(0);
                bytes[1] = head.entry;
                bytes[2] = head.target;
                bytes[3] = head.sub;
                return true;
            }
            return CTgmPacket::Build(out, head, view.payload);
        }
    }
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(TGM_PKT_PASS, static_cast<uint8_t>(m_entry), TGM_TARGET_SERVER, identity, seq);
    return CTgmPacket::Build(out, head);
}

bool CZELTGM_AICtrl::GetUserInfo(CCmnData* out) {
    if (!out) return false;
    out->Clear();
    if (!m_ai) return true;
    try {
        return m_ai->CZELTGM_BaseClient::GetUserInfo(out);
    } catch (...) {
        out->Clear();
        return false;
    }
}

uint8_t CZELTGM_AICtrl::GetIdentity() {
    if (!m_ai) return 0;
    try {
        return m_ai->GetAIIdentity();
    } catch (...) {
        return 0;
    }
}

bool CZELTGM_AICtrl::SendPacket(const void*, int) {
    return true;
}
