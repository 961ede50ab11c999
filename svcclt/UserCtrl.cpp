#include "UserCtrl.h"

stCtrlUserInfo CUserCtrl::GetCurrent() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_current;
}

void CUserCtrl::SetCurrent(const stCtrlUserInfo& user) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_current = user;
}

void CUserCtrl::UpdateDetail(const stWBNSVC_TAKUMEMBER_DETAIL& detail) {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_current.detail.userNo == detail.userNo) m_current.detail = detail;
}

std::optional<int> CUserCtrl::ReportKey(int kind, int value, const char (&period)[8]) {
    if (kind != 4) return kind * 65536 + value + 65536;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        if (period[i] < '0' || period[i] > '9') return std::nullopt;
        digits[i] = period[i] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    return 4 * 65536 + year * 12 + month + 41536;
}

bool CUserCtrl::GetReport(int key, stWBNSVC_REPORT* out) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_reports.find(key);
    if (it == m_reports.end() || Clock::now() - it->second.first >= kReportLife) return false;
    *out = it->second.second;
    return true;
}

void CUserCtrl::PutReport(int key, const stWBNSVC_REPORT& report) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_reports[key] = {Clock::now(), report};
}

bool CUserCtrl::GetReportYaku(stWBNSVC_REPORTYAKU* out) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    if (!m_reportYaku || Clock::now() - m_reportYaku->first >= kReportLife) return false;
    *out = m_reportYaku->second;
    return true;
}

void CUserCtrl::PutReportYaku(const stWBNSVC_REPORTYAKU& report) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_reportYaku = std::make_pair(Clock::now(), report);
}

void CUserCtrl::ClearReports() {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_reports.clear();
    m_reportYaku.reset();
}
