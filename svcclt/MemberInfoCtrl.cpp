/*
 * Caches member details by user number under one mutex. Put replaces any earlier entry for that
 * number, and Get copies out a stored entry, returning false and leaving out untouched when there
 * is none.
 */
#include "MemberInfoCtrl.h"

bool CMemberInfoCtrl::Get(int32_t userNo, stWBNSVC_TAKUMEMBER_DETAIL* out) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_members.find(userNo);
    if (it == m_members.end()) return false;
    *out = it->second;
    return true;
}

void CMemberInfoCtrl::Put(const stWBNSVC_TAKUMEMBER_DETAIL& detail) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_members[detail.userNo] = detail;
}

void CMemberInfoCtrl::Remove(int32_t userNo) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_members.erase(userNo);
}

void CMemberInfoCtrl::Clear() {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_members.clear();
}
