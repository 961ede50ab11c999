/*
 * Tests CSvcAccounts on a fresh SQLite database from CTestDatabase. The areas covered are reading
 * a password from a stream, adding users with Argon2id hashes, checking log-ins, changing
 * passwords, disabling accounts, rehashing on a cost change, the printed user list and setting a
 * face from a file. The fixture opens the storage and wraps it in CSvcAccounts with
 * SSvcHashCost::Minimum(). Add feeds the password through an istringstream line, as typed at a
 * console. Login converts the id and the password to Shift-JIS, the form a client sends.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CmnSjis.h"
#include "SvcAccounts.h"
#include "SvcStorage.h"
#include "TestDatabase.h"

namespace {

std::string Sjis(const std::string& utf8) {
    // An unconvertible text becomes the empty string, which then takes part in the test as an
    // empty id or password.
    return CmnUtf8ToSjis(utf8).value_or("");
}

class AccountsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_db.Error(), "");
        SSvcStatus st;
        m_storage = m_db.Open(&st);
        ASSERT_TRUE(m_storage) << st.message;
        m_accounts = std::make_unique<CSvcAccounts>(*m_storage, SSvcHashCost::Minimum());
    }

    int32_t Add(const std::string& id, const std::string& password, const std::string& handle = "") {
        std::istringstream in(password + "\n");
        int32_t no = 0;
        // A failed add is only EXPECTed, so the test goes on with user number 0.
        const SSvcStatus st = m_accounts->AddUser(id, handle, in, &no);
        EXPECT_TRUE(st) << st.message;
        return no;
    }

    SSvcStatus Login(const std::string& id, const std::string& password, int32_t* no = nullptr) {
        int32_t ignored = 0;
        return m_accounts->CheckLogin(Sjis(id), Sjis(password), no ? no : &ignored);
    }

    CTestDatabase m_db{ETestBackend::Sqlite};
    std::unique_ptr<CSvcStorage> m_storage;
    std::unique_ptr<CSvcAccounts> m_accounts;
};

// The password is the first line without its CR or LF, returned in Shift-JIS. The 23-byte limit
// counts converted bytes, so twelve kana (24 bytes) fail. An empty line fails, and so does the
// emoji, which has no code page 932 form.
TEST_F(AccountsTest, ReadsThePasswordFromTheFirstLineOfTheStream) {
    const struct {
        const char* input;
        bool ok;
        const char* sjisWanted;  // as UTF-8
    } cases[] = {
        {"secret\n", true, "secret"},
        {"secret\r\n", true, "secret"},
        {"secret", true, "secret"},  // no line end before the stream ends
        {"first\nsecond\n", true, "first"},
        {"pass word\n", true, "pass word"},
        {"あいう\n", true, "あいう"},
        {"xxxxxxxxxxxxxxxxxxxxxxx\n", true, "xxxxxxxxxxxxxxxxxxxxxxx"},  // 23 bytes
        {"xxxxxxxxxxxxxxxxxxxxxxxx\n", false, ""},                       // 24 bytes
        {"あいうえおかきくけこさし\n", false, ""},                       // 24 bytes in Shift-JIS
        {"", false, ""},
        {"\n", false, ""},
        {"\r\n", false, ""},
        {"😀\n", false, ""},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        std::string password;
        const SSvcStatus st = CSvcAccounts::ReadPassword(in, &password);
        EXPECT_EQ(st.ok(), c.ok) << c.input << ": " << st.message;
        if (c.ok) {
            EXPECT_EQ(password, Sjis(c.sjisWanted)) << c.input;
        } else {
            EXPECT_EQ(st.error, SVC_ERR_INVALID) << c.input;
        }
    }
}

TEST_F(AccountsTest, AddsUsersWithArgon2idHashesAndChecksLogIns) {
    int32_t alice = Add("alice", "correct horse", "Alice");
    const int32_t taro = Add("たろう", "パスワード");
    ASSERT_GT(alice, 0);
    SSvcUser u;
    ASSERT_TRUE(m_storage->GetUser(alice, &u));
    // The stored hash is an Argon2id encoded string and never contains the plain password.
    EXPECT_TRUE(u.passwordHash.starts_with("$argon2id$")) << u.passwordHash;
    EXPECT_EQ(u.passwordHash.find("correct horse"), std::string::npos);
    EXPECT_EQ(u.handle, "Alice");

    int32_t no = 0;
    EXPECT_TRUE(Login("alice", "correct horse", &no));
    EXPECT_EQ(no, alice);
    EXPECT_TRUE(Login("たろう", "パスワード", &no));
    EXPECT_EQ(no, taro);

    // Wrong password and unknown id give the same answer.
    const struct {
        const char* id;
        const char* password;
    } wrong[] = {{"alice", "correct horse "},
                 {"alice", "Correct horse"},
                 {"alice", ""},
                 {"bob", "correct horse"},
                 {"", ""},
                 {"たろう", "ぱすわーど"}};
    // Trailing space, case change, empty password, unknown id, empty id and hiragana for katakana
    // all give the same error and message, so a caller cannot tell whether the id exists.
    for (const auto& w : wrong) {
        const SSvcStatus st = Login(w.id, w.password);
        EXPECT_EQ(st.error, SVC_ERR_BAD_PASSWORD) << w.id << " / " << w.password;
        EXPECT_EQ(st.message, "unknown id or wrong password");
    }
    // The client sends Shift-JIS, whatever spelling the account was made with.
    const int32_t wave = Add("a〜b", "pw");
    EXPECT_TRUE(
        m_accounts->CheckLogin("a\x81\x60"
                               "b",
                               "pw", &no));
    EXPECT_EQ(no, wave);
    // An id that is no Shift-JIS is simply unknown.
    EXPECT_EQ(m_accounts->CheckLogin("\x81", "x", &no).error, SVC_ERR_BAD_PASSWORD);

    std::istringstream again("other\n");
    EXPECT_EQ(m_accounts->AddUser("alice", "", again).error, SVC_ERR_DUPLICATE);
}

TEST_F(AccountsTest, RefusesABadIdOrHandleBeforeReadingThePassword) {
    const struct {
        const char* id;
        const char* handle;
    } cases[] = {
        {"", ""}, {"abcdefghijkl", ""}, {"a b", ""}, {"ok", " lead"}, {"ok", "xxxxxxxxxxxxxxxxxxxxxxxx"}};
    for (const auto& c : cases) {
        std::istringstream in("secret\nnext\n");
        EXPECT_EQ(m_accounts->AddUser(c.id, c.handle, in).error, SVC_ERR_INVALID)
            << c.id << " / " << c.handle;
        std::string line;
        std::getline(in, line);
        // "secret" is still the next line, so validation refused the call before the stream was
        // touched, and the list below shows no account was created.
        EXPECT_EQ(line, "secret") << "the password was read for " << c.id;
    }
    std::vector<SSvcUser> users;
    ASSERT_TRUE(m_accounts->List(&users));
    EXPECT_TRUE(users.empty());
}

TEST_F(AccountsTest, ChangesPasswordsAndDisablesAccounts) {
    Add("alice", "old one");
    std::istringstream in("new one\n");
    ASSERT_TRUE(m_accounts->ChangePassword("alice", in));
    EXPECT_EQ(Login("alice", "old one").error, SVC_ERR_BAD_PASSWORD);
    EXPECT_TRUE(Login("alice", "new one"));
    std::istringstream nobody("x\n");
    EXPECT_EQ(m_accounts->ChangePassword("bob", nobody).error, SVC_ERR_NOT_FOUND);
    std::istringstream empty("\n");
    // An empty new password is refused, and the login after it shows the old hash was kept.
    EXPECT_EQ(m_accounts->ChangePassword("alice", empty).error, SVC_ERR_INVALID);
    EXPECT_TRUE(Login("alice", "new one"));

    ASSERT_TRUE(m_accounts->SetDisabled("alice", true));
    EXPECT_EQ(Login("alice", "new one").error, SVC_ERR_DISABLED);
    // Only the right password learns that the account is disabled.
    EXPECT_EQ(Login("alice", "guess").error, SVC_ERR_BAD_PASSWORD);
    ASSERT_TRUE(m_accounts->SetDisabled("alice", false));
    EXPECT_TRUE(Login("alice", "new one"));
    EXPECT_EQ(m_accounts->SetDisabled("bob", true).error, SVC_ERR_NOT_FOUND);
}

TEST_F(AccountsTest, RehashesAPasswordMadeWithAnotherCost) {
    const int32_t alice = Add("alice", "secret");
    SSvcUser before;
    ASSERT_TRUE(m_storage->GetUser(alice, &before));

    // Raising opsLimit by one makes the stored hash need rehashing. Only a correct log-in stores a
    // new hash, and that hash then meets the stronger cost.
    const SSvcHashCost stronger{SSvcHashCost::Minimum().opsLimit + 1, SSvcHashCost::Minimum().memLimit};
    CSvcAccounts upgraded(*m_storage, stronger);
    int32_t no = 0;
    EXPECT_EQ(upgraded.CheckLogin("alice", "wrong", &no).error, SVC_ERR_BAD_PASSWORD);
    SSvcUser after;
    ASSERT_TRUE(m_storage->GetUser(alice, &after));
    EXPECT_EQ(after.passwordHash, before.passwordHash);  // a wrong password changes nothing

    ASSERT_TRUE(upgraded.CheckLogin("alice", "secret", &no));
    ASSERT_TRUE(m_storage->GetUser(alice, &after));
    EXPECT_NE(after.passwordHash, before.passwordHash);
    EXPECT_FALSE(CSvcPassword::NeedsRehash(after.passwordHash, stronger));
    EXPECT_TRUE(upgraded.CheckLogin("alice", "secret", &no));
}

TEST_F(AccountsTest, ListsUsers) {
    Add("alice", "a", "Alice");
    Add("bob", "b");
    ASSERT_TRUE(m_accounts->SetDisabled("bob", true));
    std::vector<SSvcUser> users;
    ASSERT_TRUE(m_accounts->List(&users));
    ASSERT_EQ(users.size(), 2u);
    std::ostringstream out;
    CSvcAccounts::PrintList(users, out);
    std::istringstream lines(out.str());
    std::string header, first, second, extra;
    std::getline(lines, header);
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_FALSE(std::getline(lines, extra));
    // Columns are 8 characters for the number, 13 for the id, 26 for the handle ("-" when empty)
    // and 10 for the state.
    EXPECT_TRUE(first.starts_with("1       alice        Alice                     active    ")) << first;
    EXPECT_TRUE(second.starts_with("2       bob          -                         disabled  ")) << second;
    // After the state column come exactly 19 characters, the timestamp, and nothing more.
    EXPECT_EQ(second.size(), second.find("disabled") + 10 + 19) << second;  // then "YYYY-MM-DD hh:mm:ss"
}

TEST_F(AccountsTest, SetsAFaceFromAFile) {
    Add("alice", "a");
    // The URL is "sqlite:" (7 characters) plus a path, so this takes the database file's
    // directory.
    const std::string dir = m_db.Url().substr(7, m_db.Url().rfind('/') - 7);
    const auto write = [&](const std::string& name, size_t size) {
        std::vector<char> bytes(size, 'x');
        // "BM" is the BMP signature, so the content is taken as a BMP and the face name ends in
        // .bmp.
        bytes[0] = 'B';
        bytes[1] = 'M';
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(size));
        return dir + "/" + name;
    };
    std::string face;
    ASSERT_TRUE(m_accounts->SetFace("alice", write("ok.bmp", 2000), &face));
    EXPECT_TRUE(face.ends_with(".bmp"));
    // One byte over kFaceMaxBytes is invalid, a missing file or a directory is an I/O error, and
    // an unknown user is not found.
    EXPECT_EQ(m_accounts->SetFace("alice", write("big.bmp", CSvcStorage::kFaceMaxBytes + 1), &face).error,
              SVC_ERR_INVALID);
    EXPECT_EQ(m_accounts->SetFace("alice", dir + "/missing.bmp", &face).error, SVC_ERR_IO);
    EXPECT_EQ(m_accounts->SetFace("alice", dir, &face).error, SVC_ERR_IO);  // a directory
    EXPECT_EQ(m_accounts->SetFace("bob", write("ok.bmp", 10), &face).error, SVC_ERR_NOT_FOUND);
    std::vector<uint8_t> picture;
    // User 1 is alice, the first added. The picture is still the 2000-byte one, so the failed
    // calls after it stored nothing.
    ASSERT_TRUE(m_storage->GetFace(1, &face, &picture));
    EXPECT_EQ(picture.size(), 2000u);
}

}  // namespace
