/*
 * Keeps the saved users, newest first and capped at kMaxUsers, together with the current user.
 * They are stored enciphered in an INI settings file with the password field cleared. Passwords go
 * to a keyring, and reports are cached for a limited time. LoadUsers reads numbered slots and
 * falls back to the current-user record; SaveUser, RemoveUser and UpdateDetail change the list,
 * and WriteUsers rewrites every slot and the current record. Public methods take m_lock, while
 * MoveToFront and WriteUsers expect it held; keyring calls run outside it because Keyring() takes
 * the lock itself.
 */
#include "UserCtrl.h"

#include <QByteArray>
#include <QSettings>
#include <algorithm>
#include <cstring>

#include "CmnCrypt.h"
#include "SvcMsgText.h"
#include "WbnSvcCltKeychain.h"

namespace {

// The key the saved users are enciphered under: a fixed rule of the byte position.
struct SUserKey {
    unsigned char key[16];
    SUserKey() {
        for (int i = 0; i < 16; ++i)
            key[i] = static_cast<unsigned char>(((i * 29 + 7) * 13) ^ 0xA5);
    }
};
const SUserKey& UserKey() {
    // Built once, on first use, as a function-local static.
    static const SUserKey key;
    return key;
}

std::unique_ptr<QSettings> OpenStore(const QString& path) {
    // An empty path means the application's user-scope settings; otherwise the given INI file is
    // used.
    if (path.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Ombrix"), QStringLiteral("Wbn3"));
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

// A stored record: valid when at least 400 bytes and its id is not empty; the password field
// is never taken from the file.
std::optional<stCtrlUserInfo> ReadUser(const QSettings& store, const QString& key) {
    const QByteArray bytes = store.value(key).toByteArray();
    // A value that is too short, including a missing key, is rejected before deciphering.
    if (bytes.size() < static_cast<qsizetype>(sizeof(stCtrlUserInfo))) return std::nullopt;
    stCtrlUserInfo user{};
    if (!CmnCrypt_Decrypt(UserKey().key, bytes.constData(), &user, sizeof user)) return std::nullopt;
    // Forces the id to be terminated, whatever the deciphered bytes hold.
    user.id[sizeof user.id - 1] = 0;
    std::memset(user.password, 0, sizeof user.password);
    if (user.id[0] == 0) return std::nullopt;
    return user;
}

// Takes the record by value, so clearing the password touches only this copy.
QByteArray WriteForm(stCtrlUserInfo user) {
    std::memset(user.password, 0, sizeof user.password);
    QByteArray bytes(sizeof user, 0);
    CmnCrypt_Encrypt(UserKey().key, &user, bytes.data(), sizeof user);
    return bytes;
}

// Slots are numbered from 1; LoadUsers and WriteUsers both walk 1 to kMaxUsers.
QString UserKeyName(int no) {
    return QStringLiteral("Temp/user_%1").arg(no);
}

// Holds the current user's record; LoadUsers reads it only when no numbered slot yields a user.
const QString kCurrentKey = QStringLiteral("Temp/cuurent");

}  // namespace

const unsigned char* CUserCtrl::StoreKey() {
    return UserKey().key;
}

CUserCtrl::CUserCtrl() : m_defaultKeyring(std::make_unique<CWbnSvcCltKeychain>()) {}

CUserCtrl::~CUserCtrl() = default;

void CUserCtrl::SetStore(const QString& path) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_store = path;
}

void CUserCtrl::SetKeyring(IWbnSvcCltKeyring* keyring) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_keyring = keyring;
}

IWbnSvcCltKeyring& CUserCtrl::Keyring() {
    const std::lock_guard<std::mutex> lock(m_lock);
    // A keyring set by SetKeyring takes precedence over the default one; only the pointer is kept,
    // so the caller must keep that keyring alive.
    return m_keyring ? *m_keyring : *m_defaultKeyring;
}

void CUserCtrl::LoadUsers() {
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto store = OpenStore(m_store);
    m_users.clear();
    for (int no = 1; no <= kMaxUsers; ++no)
        if (auto user = ReadUser(*store, UserKeyName(no))) m_users.push_back(*user);
    if (m_users.empty()) {
        if (auto user = ReadUser(*store, kCurrentKey)) m_users.push_back(*user);
    }
    // The first listed user becomes current; with none, current is reset to an empty record.
    m_current = m_users.empty() ? stCtrlUserInfo{} : m_users.front();
    m_changed = false;
}

void CUserCtrl::MoveToFront(const stCtrlUserInfo& user) {
    // Caller holds m_lock. Any entry with the same id is removed first, so the user appears once,
    // at the front; the list is cut to kMaxUsers after the insert.
    const std::string_view id = SvcMsg_GetText(user.id);
    std::erase_if(m_users, [&](const stCtrlUserInfo& u) { return SvcMsg_GetText(u.id) == id; });
    stCtrlUserInfo saved = user;
    std::memset(saved.password, 0, sizeof saved.password);
    m_users.insert(m_users.begin(), saved);
    if (m_users.size() > static_cast<size_t>(kMaxUsers)) m_users.resize(kMaxUsers);
    m_changed = true;
}

// Caller holds m_lock. Slots beyond the list's end are removed, so a shorter list leaves no stale
// records behind.
bool CUserCtrl::WriteUsers() {
    const auto store = OpenStore(m_store);
    for (int no = 1; no <= kMaxUsers; ++no) {
        if (no <= static_cast<int>(m_users.size()))
            store->setValue(UserKeyName(no), WriteForm(m_users[no - 1]));
        else
            store->remove(UserKeyName(no));
    }
    store->setValue(kCurrentKey, WriteForm(m_current));
    store->sync();
    // sync has flushed by now, so a write error shows here and m_changed stays set for SaveOnClose
    // to retry.
    if (store->status() != QSettings::NoError) return false;
    m_changed = false;
    return true;
}

int CUserCtrl::SaveUser(const char* id, const char* password) {
    // A null or empty id, or one that leaves no room for its terminator, fails before anything
    // changes.
    if (!id || !*id || std::strlen(id) >= sizeof(stCtrlUserInfo::id)) return WBN_SAVEUSER_FAILED;
    const std::string key(id);
    bool savePassword = false;
    std::string secret;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        const bool isCurrent = SvcMsg_GetText(m_current.id) == key;
        const bool listed = std::any_of(m_users.begin(), m_users.end(),
                                        [&](const stCtrlUserInfo& u) { return SvcMsg_GetText(u.id) == key; });
        // A new id goes to the front, copying the current record when it is the same user; an id
        // already listed keeps its place.
        if (!listed) {
            stCtrlUserInfo user{};
            if (isCurrent) user = m_current;
            SvcMsg_SetText(user.id, key);
            m_users.insert(m_users.begin(), user);
            if (m_users.size() > static_cast<size_t>(kMaxUsers)) m_users.resize(kMaxUsers);
        }
        // A password is kept only for the current user with savePassword set: the one given, or
        // else the one held in the current record.
        if (isCurrent && m_current.savePassword) {
            savePassword = true;
            secret = password && *password ? std::string(password)
                                           : std::string(SvcMsg_GetText(m_current.password));
        }
    }
    int result = WBN_SAVEUSER_OK;
    // Runs outside the lock, since Keyring() takes m_lock itself.
    if (savePassword) {
        if (!Keyring().Write(key, secret)) result = WBN_SAVEUSER_NO_PASSWORD;
    } else {
        // Without a password to save, any password stored for the id is removed.
        Keyring().Remove(key);
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    if (result == WBN_SAVEUSER_NO_PASSWORD) {
        // Nothing holds the password, so the record must not promise one.
        for (stCtrlUserInfo& u : m_users)
            if (SvcMsg_GetText(u.id) == key) u.savePassword = 0;
        m_current.savePassword = 0;
    }
    // A failed write overrides both OK and NO_PASSWORD.
    return WriteUsers() ? result : WBN_SAVEUSER_FAILED;
}

bool CUserCtrl::RemoveUser(const char* id) {
    if (!id || !*id) return false;
    const std::string key(id);
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        const size_t before = m_users.size();
        std::erase_if(m_users, [&](const stCtrlUserInfo& u) { return SvcMsg_GetText(u.id) == key; });
        // An unknown id writes nothing and leaves the keyring untouched.
        if (m_users.size() == before) return false;
        // Whoever was current, the new first entry becomes current.
        m_current = m_users.empty() ? stCtrlUserInfo{} : m_users.front();
        WriteUsers();
    }
    Keyring().Remove(key);
    return true;
}

std::vector<stCtrlUserInfo> CUserCtrl::GetUsers() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_users;
}

std::optional<std::string> CUserCtrl::GetSavedPassword(const char* id) {
    if (!id || !*id) return std::nullopt;
    return Keyring().Read(id);
}

void CUserCtrl::SaveOnClose() {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Writes only when something changed since the last load or successful write.
    if (m_changed) WriteUsers();
}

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
    // Takes only the current user's own details, and only when the current user has an id; the
    // updated record then moves to the list's front.
    if (m_current.detail.userNo != detail.userNo || m_current.id[0] == 0) return;
    m_current.detail = detail;
    MoveToFront(m_current);
}

std::optional<int> CUserCtrl::ReportKey(int kind, int value, const char (&period)[8]) {
    // For other kinds, kind 2 with value 5 gives 2 * 65536 + 5 + 65536 = 196613.
    if (kind != 4) return kind * 65536 + value + 65536;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        // Kind 4 needs six digits at the start of period, year then month; any other character
        // gives no key.
        if (period[i] < '0' || period[i] > '9') return std::nullopt;
        digits[i] = period[i] - '0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    const int month = digits[4] * 10 + digits[5];
    // year * 12 + month makes consecutive months give consecutive keys, December to the next
    // January included (y * 12 + 12, then y * 12 + 13).
    return 4 * 65536 + year * 12 + month + 41536;
}

bool CUserCtrl::GetReport(int key, stWBNSVC_REPORT* out) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_reports.find(key);
    // Reports older than kReportLife count as missing but stay in the map until overwritten or
    // cleared.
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
    // The single yaku report ages the same way as the per-key reports.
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
    // Drops the per-key reports and the yaku report together.
    m_reportYaku.reset();
}
