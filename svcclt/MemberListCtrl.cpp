/*
 * Holds the one member list that was last requested. Request records the salon, table and window
 * and drops the old list. OnList accepts only a list matching that request and posts an event to
 * the window. Get returns the list only after it has arrived.
 */
#include "MemberListCtrl.h"

#include <QCoreApplication>

#include "MemberListEvent.h"

void CMemberListCtrl::Request(QObject* wnd, int message, uint8_t salonNo, uint8_t takuNo) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_wnd = wnd;
    m_message = message;
    m_asked = true;
    m_received = false;
    m_salonNo = salonNo;
    m_takuNo = takuNo;
    m_members.clear();
}

bool CMemberListCtrl::OnList(const SSvcMemberList& list) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Lists that arrive unasked, after Clear, or for another salon or table are refused.
    if (!m_asked || list.salonNo != m_salonNo || list.takuNo != m_takuNo) return false;
    m_members = list.member;
    m_received = true;
    if (m_wnd && m_message > 0)
        QCoreApplication::postEvent(m_wnd, new CMemberListEvent(m_message, list.salonNo, list.takuNo));
    return true;
}

bool CMemberListCtrl::Get(uint8_t salonNo, uint8_t takuNo, std::vector<stWBNSVC_TAKUMEMBER>* out) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_received || salonNo != m_salonNo || takuNo != m_takuNo) return false;
    *out = m_members;
    return true;
}

void CMemberListCtrl::Clear() {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_wnd = nullptr;
    m_asked = m_received = false;
    m_members.clear();
}
