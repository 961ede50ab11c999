/*
 * The account commands and the log-in check, on top of the storage. A password is read from a
 * stream as one UTF-8 line, converted to Shift-JIS, checked, and hashed at m_cost; the storage
 * then keeps the hash. CheckLogin goes the other way: it converts the Shift-JIS id to UTF-8 for
 * the lookup and verifies the Shift-JIS password against the stored hash. Unknown ids are verified
 * against m_dummyHash, so they take as long as known ones. The commands that name an id look the
 * user up first and act on its userNo.
 */
#include "SvcAccounts.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>

#include "CmnSjis.h"
#include "SvcStorage.h"
#include "SvcText.h"

CSvcAccounts::CSvcAccounts(CSvcStorage& storage, const SSvcHashCost& cost)
    : m_storage(storage), m_cost(cost) {
    // Any hash of the same cost will do; its password is never asked for.
    CSvcPassword::Hash("\x01unused", m_cost, &m_dummyHash);
}

SSvcStatus CSvcAccounts::ReadPassword(std::istream& in, std::string* sjis) {
    std::string line;
    // A last line with no line end still counts: getline fails only when it read nothing.
    if (!std::getline(in, line) && line.empty()) return {SVC_ERR_INVALID, "no password on standard input"};
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The emptiness check comes after removing the CR, so a line holding only CR LF is also
    // refused.
    if (line.empty()) return {SVC_ERR_INVALID, "the password is empty"};
    const std::optional<std::string> converted = CmnUtf8ToSjis(line);
    if (!converted) {
        return {SVC_ERR_INVALID, "the password holds characters that Shift-JIS (code page 932) cannot carry"};
    }
    // The check runs on the converted text, so the length limit counts Shift-JIS bytes. A two-byte
    // Shift-JIS character, for example, counts as 2.
    SSvcStatus st = CSvcText::CheckPassword(*converted);
    if (!st) return st;
    if (sjis) *sjis = *converted;
    return {};
}

SSvcStatus CSvcAccounts::HashPassword(std::istream& in, std::string* hash) const {
    std::string password;
    SSvcStatus st = ReadPassword(in, &password);
    if (!st) return st;
    if (!CSvcPassword::Hash(password, m_cost, hash)) return {SVC_ERR_DB, "the password cannot be hashed"};
    return {};
}

SSvcStatus CSvcAccounts::AddUser(std::string_view id, std::string_view handle, std::istream& passwordIn,
                                 int32_t* userNo) {
    // Refuse a bad id or handle before asking for the (slow) hash.
    SSvcStatus st = CSvcText::CheckId(id);
    if (!st) return st;
    // An empty handle is allowed and skips the handle check.
    if (!handle.empty() && !(st = CSvcText::CheckHandle(handle))) return st;
    std::string hash;
    if (st = HashPassword(passwordIn, &hash); !st) return st;
    return m_storage.AddUser(id, handle, hash, userNo);
}

SSvcStatus CSvcAccounts::ChangePassword(std::string_view id, std::istream& passwordIn) {
    SSvcUser user;
    // An unknown id fails here, before the password is read or the slow hash is made.
    SSvcStatus st = m_storage.FindUser(id, &user);
    if (!st) return st;
    std::string hash;
    if (st = HashPassword(passwordIn, &hash); !st) return st;
    return m_storage.SetPasswordHash(user.userNo, hash);
}

SSvcStatus CSvcAccounts::SetDisabled(std::string_view id, bool disabled) {
    SSvcUser user;
    SSvcStatus st = m_storage.FindUser(id, &user);
    if (!st) return st;
    return m_storage.SetDisabled(user.userNo, disabled);
}

SSvcStatus CSvcAccounts::List(std::vector<SSvcUser>* users) {
    return m_storage.ListUsers(users);
}

void CSvcAccounts::PrintList(const std::vector<SSvcUser>& users, std::ostream& out) {
    out << "number  id           handle                    state     created (UTC)\n";
    for (const SSvcUser& u : users) {
        // createdAt is read as seconds since the epoch and printed in UTC. Note that std::left
        // stays set on out after the call.
        const std::time_t t = static_cast<std::time_t>(u.createdAt);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char created[32];
        std::strftime(created, sizeof created, "%Y-%m-%d %H:%M:%S", &tm);
        out << std::left << std::setw(8) << u.userNo << std::setw(13) << u.loginId << std::setw(26)
            << (u.handle.empty() ? std::string("-") : u.handle) << std::setw(10)
            << (u.disabled ? "disabled" : "active") << created << '\n';
    }
}

SSvcStatus CSvcAccounts::SetFace(std::string_view id, const std::string& path, std::string* faceFile) {
    SSvcUser user;
    SSvcStatus st = m_storage.FindUser(id, &user);
    if (!st) return st;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {SVC_ERR_IO, path + " is no readable file"};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {SVC_ERR_IO, "cannot open " + path};
    // Read one byte past the limit, so that a larger file is refused without reading it all.
    std::vector<uint8_t> picture(static_cast<size_t>(CSvcStorage::kFaceMaxBytes) + 1);
    file.read(reinterpret_cast<char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
    // A file shorter than the buffer sets failbit and eofbit but not badbit, so only badbit counts
    // as a read error.
    if (file.bad()) return {SVC_ERR_IO, "cannot read " + path};
    // Shrinks the buffer to the bytes actually read. A 10-byte file, for example, gives a 10-byte
    // picture.
    picture.resize(static_cast<size_t>(file.gcount()));
    return m_storage.SetFace(user.userNo, picture, faceFile);
}

SSvcStatus CSvcAccounts::CheckLogin(std::string_view idSjis, std::string_view passwordSjis, int32_t* userNo) {
    const SSvcStatus bad{SVC_ERR_BAD_PASSWORD, "unknown id or wrong password"};
    SSvcUser user;
    const std::optional<std::string> id = CmnSjisToUtf8(idSjis);
    // An id that does not convert to UTF-8 is handled like an unknown one and takes the dummy-hash
    // path.
    SSvcStatus st = id ? m_storage.FindUser(*id, &user) : SSvcStatus(SVC_ERR_NOT_FOUND, "");
    if (st.error == SVC_ERR_NOT_FOUND) {
        // The result is ignored. The call only spends the same time a real check would.
        CSvcPassword::Verify(m_dummyHash, passwordSjis);
        return bad;
    }
    // Storage errors other than not-found are passed on unchanged.
    if (!st) return st;
    if (!CSvcPassword::Verify(user.passwordHash, passwordSjis)) return bad;
    if (user.disabled) return {SVC_ERR_DISABLED, "the account is disabled"};
    // Reached only after a correct password, so the plain password is at hand to make the new
    // hash.
    if (CSvcPassword::NeedsRehash(user.passwordHash, m_cost)) {
        // Best effort: the log-in stands even when the new hash cannot be stored.
        std::string hash;
        if (CSvcPassword::Hash(passwordSjis, m_cost, &hash)) m_storage.SetPasswordHash(user.userNo, hash);
    }
    if (userNo) *userNo = user.userNo;
    return {};
}
