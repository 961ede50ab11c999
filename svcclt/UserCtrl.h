#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "PlayerInfo.h"
#include "SvcMsgReport.h"

// A user of this computer: 400 bytes, as the settings keep it.
struct stCtrlUserInfo {
    uint8_t savePassword;               // 0
    char id[12];                        // 1
    char password[24];                  // 13: empty unless saving was asked
    uint8_t spare37[3];                 // 37
    stWBNSVC_TAKUMEMBER_DETAIL detail;  // 40: host form
};
static_assert(sizeof(stCtrlUserInfo) == 400, "a saved user is 400 bytes");
static_assert(offsetof(stCtrlUserInfo, detail) == 40);

// The current user and the statistics caches (per key and per yaku), which hold what the
// service sent for 600000 ms and are emptied at log-out and after joining or opening a table.
class CUserCtrl {
public:
    static constexpr std::chrono::milliseconds kReportLife{600000};

    // The current user; callers copy it under no lock of theirs (it changes on the
    // connection's thread only when the own details arrive).
    stCtrlUserInfo GetCurrent() const;
    void SetCurrent(const stCtrlUserInfo& user);
    // Replaces the current user's details when userNo is theirs.
    void UpdateDetail(const stWBNSVC_TAKUMEMBER_DETAIL& detail);

    // The cache key of a statistics request: kind x 65536 + value + 65536; kind 4 (a month)
    // keys by 4 x 65536 + year x 12 + month + 41536, the year and month read from the period
    // ("YYYYMM..."). Nothing for kind 4 with a period that does not start with six digits.
    static std::optional<int> ReportKey(int kind, int value, const char (&period)[8]);

    bool GetReport(int key, stWBNSVC_REPORT* out) const;
    void PutReport(int key, const stWBNSVC_REPORT& report);
    bool GetReportYaku(stWBNSVC_REPORTYAKU* out) const;
    void PutReportYaku(const stWBNSVC_REPORTYAKU& report);
    void ClearReports();

private:
    using Clock = std::chrono::steady_clock;
    mutable std::mutex m_lock;
    stCtrlUserInfo m_current{};
    std::map<int, std::pair<Clock::time_point, stWBNSVC_REPORT>> m_reports;
    std::optional<std::pair<Clock::time_point, stWBNSVC_REPORTYAKU>> m_reportYaku;
};
