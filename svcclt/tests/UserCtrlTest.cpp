// The users saved on this computer: a temporary settings file and a keyring stand-in (plus one
// run against the desktop keyring, which answers or not depending on the machine).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstring>
#include <map>

#include "CmnCrypt.h"
#include "SvcMsgText.h"
#include "UserCtrl.h"
#include "WbnSvcCltKeychain.h"
#include "WbnSvcCltKeyring.h"

namespace {

// Keeps passwords in a map. With answers false, Write refuses and Read finds nothing, while Remove
// always erases.
class CFakeKeyring : public IWbnSvcCltKeyring {
public:
    bool Write(const std::string& id, const std::string& password) override {
        // A refused write leaves saved unchanged, which the keyring-less test checks.
        if (!answers) return false;
        saved[id] = password;
        return true;
    }
    std::optional<std::string> Read(const std::string& id) override {
        const auto it = saved.find(id);
        if (!answers || it == saved.end()) return std::nullopt;
        return it->second;
    }
    void Remove(const std::string& id) override { saved.erase(id); }

    bool answers = true;
    std::map<std::string, std::string> saved;
};

// Gives user number no the id "user<no>", the password "secret<no>", user number 1000 + no and the
// handle "H<no>".
stCtrlUserInfo User(int no, bool savePassword) {
    stCtrlUserInfo u{};
    u.savePassword = savePassword ? 1 : 0;
    SvcMsg_SetText(u.id, "user" + std::to_string(no));
    SvcMsg_SetText(u.password, "secret" + std::to_string(no));
    u.detail.userNo = 1000 + no;
    SvcMsg_SetText(u.detail.handleName, "H" + std::to_string(no));
    return u;
}

class UserCtrlTest : public ::testing::Test {
protected:
    // Each test gets its own temporary file and its own keyring.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_ctrl.SetStore(Path());
        m_ctrl.SetKeyring(&m_keyring);
    }

    QString Path() const { return m_dir.filePath(QStringLiteral("Wbn3.ini")); }

    // Logs user in as the current user and saves it.
    int Save(const stCtrlUserInfo& user) {
        m_ctrl.SetCurrent(user);
        return m_ctrl.SaveUser(user.id, user.password);
    }

    // The record as the file holds it, deciphered.
    std::optional<stCtrlUserInfo> Stored(const QString& key) const {
        QSettings store(Path(), QSettings::IniFormat);
        const QByteArray bytes = store.value(key).toByteArray();
        if (bytes.size() != static_cast<qsizetype>(sizeof(stCtrlUserInfo))) return std::nullopt;
        stCtrlUserInfo u;
        // Decrypting with StoreKey is needed because the file holds only enciphered records.
        EXPECT_TRUE(CmnCrypt_Decrypt(CUserCtrl::StoreKey(), bytes.constData(), &u, sizeof u));
        return u;
    }

    // A fresh CUserCtrl without a keyring loads the file, so the ids show what was persisted
    // rather than m_ctrl's memory.
    std::vector<std::string> LoadedIds() const {
        CUserCtrl other;
        other.SetStore(Path());
        other.LoadUsers();
        std::vector<std::string> ids;
        for (const auto& u : other.GetUsers())
            ids.emplace_back(SvcMsg_GetText(u.id));
        return ids;
    }

    QTemporaryDir m_dir;
    CFakeKeyring m_keyring;
    CUserCtrl m_ctrl;
};

TEST_F(UserCtrlTest, TwentyAreKeptMostRecentFirstAndPasswordsOnlyInTheKeyring) {
    // Each save also makes that user the current one, so user21 ends as current and most recent.
    for (int no = 1; no <= 21; ++no)
        ASSERT_EQ(Save(User(no, true)), WBN_SAVEUSER_OK) << no;

    std::vector<std::string> expected;
    for (int no = 21; no >= 2; --no)
        expected.push_back("user" + std::to_string(no));
    EXPECT_EQ(LoadedIds(), expected);  // the 21st pushed the first out

    // Entry user_1 holds the most recent user, so slot no must match expected[no - 1]: user_1 is
    // user21 and user_20 is user2.
    for (int no = 1; no <= 20; ++no) {
        const auto u = Stored(QStringLiteral("Temp/user_%1").arg(no));
        ASSERT_TRUE(u) << no;
        EXPECT_EQ(SvcMsg_GetText(u->id), expected[no - 1]);
        EXPECT_EQ(u->savePassword, 1);
        // The first 24 bytes of the password field must stay zero in the file, even with
        // savePassword set.
        const char zeros[24] = {};
        EXPECT_EQ(std::memcmp(u->password, zeros, sizeof zeros), 0) << "a password reached the file";
    }
    const auto current = Stored(QStringLiteral("Temp/cuurent"));
    ASSERT_TRUE(current);
    EXPECT_STREQ(current->id, "user21");
    EXPECT_EQ(current->password[0], 0);
    EXPECT_EQ(m_keyring.saved.at("user21"), "secret21");
    // GetSavedPassword answers from the keyring, since the file holds no password.
    EXPECT_EQ(m_ctrl.GetSavedPassword("user21"), "secret21");

    // Reading back: the first entry is the current user, with its details.
    CUserCtrl other;
    // This reader has no keyring, yet it still gets ids and details back.
    other.SetStore(Path());
    other.LoadUsers();
    EXPECT_STREQ(other.GetCurrent().id, "user21");
    EXPECT_EQ(other.GetCurrent().detail.userNo, 1021);
}

TEST_F(UserCtrlTest, WithoutAKeyringThePasswordIsNotSavedAndTheCallerIsTold) {
    // With the keyring refusing, the save reports NO_PASSWORD and still writes the record.
    m_keyring.answers = false;
    EXPECT_EQ(Save(User(1, true)), WBN_SAVEUSER_NO_PASSWORD);
    EXPECT_TRUE(m_keyring.saved.empty());
    const auto u = Stored(QStringLiteral("Temp/user_1"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->savePassword, 0);  // the record promises no password
    EXPECT_EQ(u->password[0], 0);

    // Not asked to save: a password saved before is forgotten.
    m_keyring.answers = true;
    // An entry planted directly in the map shows that a save with savePassword false removes it.
    m_keyring.saved["user2"] = "old";
    EXPECT_EQ(Save(User(2, false)), WBN_SAVEUSER_OK);
    EXPECT_FALSE(m_keyring.saved.contains("user2"));
    // An empty id cannot be saved at all.
    EXPECT_EQ(m_ctrl.SaveUser("", "x"), WBN_SAVEUSER_FAILED);
}

TEST_F(UserCtrlTest, RemovingAndReadingBack) {
    for (int no = 1; no <= 3; ++no)
        ASSERT_EQ(Save(User(no, true)), WBN_SAVEUSER_OK);
    // The second removal of the same id answers false.
    EXPECT_TRUE(m_ctrl.RemoveUser("user3"));
    EXPECT_FALSE(m_ctrl.RemoveUser("user3"));
    EXPECT_FALSE(m_keyring.saved.contains("user3"));
    // Removing the current user makes the next most recent user, user2, current.
    EXPECT_STREQ(m_ctrl.GetCurrent().id, "user2");
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"user2", "user1"}));

    // The current user's new details move it to the front.
    stWBNSVC_TAKUMEMBER_DETAIL detail = User(1, true).detail;
    m_ctrl.SetCurrent(User(1, true));
    SvcMsg_SetText(detail.handleName, "renamed");
    // UpdateDetail marks the current user as changed, and SaveOnClose writes it at the front of
    // the list.
    m_ctrl.UpdateDetail(detail);
    m_ctrl.SaveOnClose();
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"user1", "user2"}));

    // Short entries and entries without an id are skipped; with no list the current entry
    // is taken.
    {
        QSettings store(Path(), QSettings::IniFormat);
        // A record of 399 bytes is not the record size, so the loader skips it.
        store.setValue(QStringLiteral("Temp/user_1"), QByteArray(399, 'x'));
        stCtrlUserInfo empty{};
        QByteArray bytes(sizeof empty, 0);
        // An all-zero record enciphered properly has an empty id and is skipped as well.
        CmnCrypt_Encrypt(CUserCtrl::StoreKey(), &empty, bytes.data(), sizeof empty);
        store.setValue(QStringLiteral("Temp/user_2"), bytes);
    }
    // Both list entries are rejected, so the list is empty and the loader falls back to the
    // current entry, user1 as written by SaveOnClose.
    EXPECT_EQ(LoadedIds(), (std::vector<std::string>{"user1"}));
}

TEST(WbnSvcCltKeychainTest, TheDesktopKeyringKeepsAPasswordOrRefusesCleanly) {
    CWbnSvcCltKeychain keychain;
    // The process id keeps the entry apart from other runs on the same desktop keyring.
    const std::string id = "svcclt-test-" + std::to_string(getpid());
    // The password holds bytes above 127 to check that they come back unchanged.
    if (keychain.Write(id, "p\x82\xa0w")) {
        EXPECT_EQ(keychain.Read(id), "p\x82\xa0w");
        keychain.Remove(id);
        EXPECT_EQ(keychain.Read(id), std::nullopt);
    } else {
        // A keyring that refuses the write must not answer a read either.
        EXPECT_EQ(keychain.Read(id), std::nullopt);
    }
}

}  // namespace
