/*
 * Holds a client's entry number and user information itself, and forwards sends and table queries
 * to the attached client control. Each forwarding method reads the atomic control pointer once
 * into a local, so the null check and the call use the same control. The destructor and ForgetCtrl
 * clear that pointer, and afterwards every forwarding call answers false or 0. User information is
 * guarded by its own lock, so it can be read and replaced from any thread.
 */
#include "ZELTGM_BaseClient.h"

#include <mutex>

#include "TgmPacketRecords.h"
#include "ZELTGM_ClientCtrl.h"

CZELTGM_BaseClient::CZELTGM_BaseClient(int entry) {
    // An out-of-range entry is refused, so the default 254 stays: CZELTGM_BaseClient(0) is a
    // spectator.
    SetEntryNo(entry);
}

CZELTGM_BaseClient::~CZELTGM_BaseClient() {
    // A control that outlives its client must not call into it any more.
    if (CZELTGM_ClientCtrl* ctrl = m_ctrl.exchange(nullptr)) ctrl->ForgetClient(this);
}

bool CZELTGM_BaseClient::SendCommand(uint32_t seq, const void* data, int len) {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->SendCommand(seq, data, len);
}

bool CZELTGM_BaseClient::SendWait(int seconds, const void* data, int len) {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->SendWait(seconds, data, len);
}

bool CZELTGM_BaseClient::SendUserData(const void* data, int len, int target) {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->SendUserData(data, len, target);
}

uint32_t CZELTGM_BaseClient::GetSeqNo() const {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl ? ctrl->GetSeqNo() : 0;
}

int CZELTGM_BaseClient::GetCtrlStatus() const {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    // While packets are re-run, the phase reads 0, as if there were no control.
    if (!ctrl || ctrl->IsReRun()) return 0;
    return ctrl->GetStatus();
}

bool CZELTGM_BaseClient::IsWatcher() const {
    return m_entry == TGM_ENTRY_WATCHER;
}

int CZELTGM_BaseClient::GetEntryNo() const {
    return m_entry;
}

bool CZELTGM_BaseClient::SetEntryNo(int entry) {
    // The entry travels in one header byte; 0 and 255 are not entries of a client.
    if (entry < 1 || entry > TGM_ENTRY_WATCHER) return false;
    m_entry = entry;
    return true;
}

bool CZELTGM_BaseClient::GetUserInfo(CCmnData* out) const {
    if (!out) return false;
    std::lock_guard<CCmnMutex> guard(m_infoLock);
    // Having no information is not a failure: out is emptied and the answer is true.
    if (m_userInfo.empty()) {
        out->Clear();
        return true;
    }
    return out->Set(m_userInfo.data(), static_cast<int>(m_userInfo.size()));
}

bool CZELTGM_BaseClient::SetUserInfo(const void* data, int len) {
    // A null pointer with a positive length is refused; a length of 0 or less clears the stored
    // information.
    if (len > 0 && !data) return false;
    try {
        std::lock_guard<CCmnMutex> guard(m_infoLock);
        if (len <= 0) {
            m_userInfo.clear();
        } else {
            const auto* bytes = static_cast<const uint8_t*>(data);
            m_userInfo.assign(bytes, bytes + len);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool CZELTGM_BaseClient::GetMemberInfo(int entry, CCmnData* out) const {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->GetMemberInfo(entry, out);
}

bool CZELTGM_BaseClient::SetMemberInfo(int entry, const void* data, int len) {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->SetMemberInfo(entry, data, len);
}

bool CZELTGM_BaseClient::LastSendData(CCmnData* out) const {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl && ctrl->GetLastSendPayload(out);
}

int CZELTGM_BaseClient::LastSendDataSize() const {
    CZELTGM_ClientCtrl* ctrl = m_ctrl;
    return ctrl ? ctrl->GetLastSendPayloadSize() : 0;
}

void CZELTGM_BaseClient::AttachCtrl(CZELTGM_ClientCtrl* ctrl) {
    m_ctrl = ctrl;
}

void CZELTGM_BaseClient::ForgetCtrl(CZELTGM_ClientCtrl* ctrl) {
    CZELTGM_ClientCtrl* expected = ctrl;
    // The pointer is cleared only if ctrl is still the attached control, so a dying control cannot
    // detach a newer one attached since.
    m_ctrl.compare_exchange_strong(expected, nullptr);
}
