#pragma once

#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "SvcMsgReport.h"

class IWbnSvcCltKeyring;

// A user of this computer: 400 bytes, as the settings keep it.
struct stCtrlUserInfo {
    uint8_t savePassword;               // 0: saving the password was asked
    char id[12];                        // 1
    char password[24];                  // 13: in memory only; always empty in the settings
    uint8_t spare37[3];                 // 37
    stWBNSVC_TAKUMEMBER_DETAIL detail;  // 40: host form
};
static_assert(sizeof(stCtrlUserInfo) == 400, "a saved user is 400 bytes");
static_assert(offsetof(stCtrlUserInfo, detail) == 40);

// Saving a user: everything saved; saved without the password (no keyring answered); nothing
// saved (no id, or the settings could not be written).
enum EWbnSaveUser : int { WBN_SAVEUSER_OK = 0, WBN_SAVEUSER_NO_PASSWORD = 1, WBN_SAVEUSER_FAILED = -1 };

// The current user, the users saved on this computer and the statistics caches (per key and
// per yaku), which hold what the service sent for 600000 ms and are emptied at log-out and
// after joining or opening a table.
//
// The saved users live in the application's settings, group "Temp": "user_1" to "user_20" (most
// recent first) and "cuurent" (the current user), each the 400-byte record enciphered with
// CmnCrypt_Encrypt. The password field is always written empty: a saved password goes to the
// desktop keyring, keyed by the user id, and only when the user asked for it.
class CUserCtrl {
public:
    static constexpr std::chrono::milliseconds kReportLife{600000};
    static constexpr int kMaxUsers = 20;

    CUserCtrl();
    ~CUserCtrl();

    // The 16-byte key the stored records are enciphered under.
    static const unsigned char* StoreKey();

    // The settings file (INI) the users live in; empty: the application's own. Test seam, as
    // is the keyring (null: the desktop keyring; not owned).
    void SetStore(const QString& path);
    void SetKeyring(IWbnSvcCltKeyring* keyring);

    // Reads the saved users; the first becomes the current user (the "cuurent" entry when the
    // list is empty).
    void LoadUsers();
    // Adds id to the saved list when it is not there yet (the current user's record when it is
    // the current user), stores or forgets its password in the keyring (stored when id is the
    // current user and saving was asked) and writes the list back. EWbnSaveUser.
    int SaveUser(const char* id, const char* password);
    // Removes a saved user and its keyring password; the first remaining one becomes current.
    bool RemoveUser(const char* id);
    // The saved users, most recent first, with empty password fields.
    std::vector<stCtrlUserInfo> GetUsers() const;
    // The password the keyring holds for id.
    std::optional<std::string> GetSavedPassword(const char* id);
    // Writes the list back when it changed since it was last written (at the library's close).
    void SaveOnClose();

    // The current user; callers copy it under no lock of theirs (it changes on the
    // connection's thread only when the own details arrive).
    stCtrlUserInfo GetCurrent() const;
    void SetCurrent(const stCtrlUserInfo& user);
    // Replaces the current user's details when userNo is theirs; the current user then moves
    // to the front of the saved list.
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

    IWbnSvcCltKeyring& Keyring();
    // Puts user at the front of the list, replacing the entry with its id; under m_lock.
    void MoveToFront(const stCtrlUserInfo& user);
    // Writes the list and the current user; under m_lock.
    bool WriteUsers();

    std::unique_ptr<IWbnSvcCltKeyring> m_defaultKeyring;
    IWbnSvcCltKeyring* m_keyring = nullptr;
    QString m_store;
    mutable std::mutex m_lock;
    stCtrlUserInfo m_current{};
    std::vector<stCtrlUserInfo> m_users;
    bool m_changed = false;
    std::map<int, std::pair<Clock::time_point, stWBNSVC_REPORT>> m_reports;
    std::optional<std::pair<Clock::time_point, stWBNSVC_REPORTYAKU>> m_reportYaku;
};
