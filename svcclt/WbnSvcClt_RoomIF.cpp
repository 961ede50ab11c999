/*
 * Forwards the room queries and sends of the application's interface to the room control in
 * m_room. While m_room is null, each of them answers the empty room without calling anything.
 * GetMemberList copies the control's vector into the caller's element list. SetGameCtrler keeps
 * the client itself, so the client survives while the interface is detached, and passes it on
 * together with this interface once it is attached.
 */
#include "WbnSvcClt_RoomIF.h"

#include "SvcMsgCodes.h"
#include "WbnSvcClt_RoomCtrl.h"

void CWbnSvcClt_RoomIF::OnMemberInOut(const char*, bool) {}

int CWbnSvcClt_RoomIF::GetSalonID() {
    return m_room ? m_room->SalonNo() : 0;
}

int CWbnSvcClt_RoomIF::GetTakuNo() {
    return m_room ? m_room->TakuNo() : 0;
}

int CWbnSvcClt_RoomIF::getSpeed() {
    return m_room ? m_room->Speed() : 1;
}

bool CWbnSvcClt_RoomIF::IsWatchOpen() {
    return m_room && m_room->WatchMode() == 2;
}

bool CWbnSvcClt_RoomIF::IsWatchFuse() {
    return m_room && m_room->IsWatchFuse();
}

bool CWbnSvcClt_RoomIF::CanStartOK() {
    return m_room && m_room->CanStartOK();
}

bool CWbnSvcClt_RoomIF::IsStartOK(int32_t userNo) {
    return m_room && m_room->IsStartOK(userNo);
}

bool CWbnSvcClt_RoomIF::StartOK() {
    return m_room && m_room->SendRoomMessage(ROOMMSG_START_OK, nullptr, 0);
}

bool CWbnSvcClt_RoomIF::SendChat(const char* text) {
    return m_room && m_room->SendChat(text);
}

int CWbnSvcClt_RoomIF::GetMemberList(CCmnDataElements<stWBNSVC_TAKUMEMBER>* out) {
    if (!m_room) return 0;
    std::vector<stWBNSVC_TAKUMEMBER> members;
    // Passing null when out is null lets the control only count, without copying members.
    const int n = m_room->GetMemberList(out ? &members : nullptr);
    if (!out) return n;
    for (const stWBNSVC_TAKUMEMBER& member : members)
        out->Append(member);
    return static_cast<int>(members.size());
}

int CWbnSvcClt_RoomIF::GetTakuMembers(QWidget* wnd, stWBNSVC_TAKUMEMBER_DETAIL out[4]) {
    return m_room ? m_room->GetTakuMembers(wnd, out) : 0;
}

void CWbnSvcClt_RoomIF::SetGameCtrler(CMahjongClient* client) {
    m_client = client;
    if (m_room) m_room->SetGameCtrler(this, client);
}
