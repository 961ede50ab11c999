/*
 * Runs the user commands in-process against a fresh temporary data directory for each test. It
 * checks their exit status and output, the database file they create, and that a later log-in
 * check through CSvcAccounts sees what they stored. Run appends --data to the arguments, parses
 * them, feeds the input as standard input, and keeps the output and error text for the checks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "SvcAccounts.h"
#include "SvcStorage.h"
#include "SvcUserCommand.h"

namespace fs = std::filesystem;

namespace {

class SvcUserCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The minimum hash cost keeps the many hashes fast; it is set before any command reads it.
        setenv("WBN_SVCD_TEST_HASH_COST", "minimum", 1);
        char name[] = "/tmp/svccli-XXXXXX";
        // mkdtemp rewrites the X's in place, which is why the name is a writable array.
        m_dir = mkdtemp(name);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    int Run(const std::vector<std::string>& args, const std::string& input = "") {
        SSvcOptions o;
        std::string error;
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--data", m_dir + "/data"});
        EXPECT_TRUE(CSvcOptions::Parse(all, &o, &error)) << error;
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = CSvcUserCommand::Run(o, in, out, err);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    std::string m_dir;
    std::string m_out;
    std::string m_err;
};

}  // namespace

TEST_F(SvcUserCommandTest, AccountLifeCycle) {
    // The first user gets number 1, and the default SQLite file appears in the data directory.
    ASSERT_EQ(Run({"user", "add", "alice", "--handle", "アリス"}, "s3cret\n"), 0) << m_err;
    EXPECT_EQ(m_out, "user 1 'alice' added\n");
    EXPECT_TRUE(fs::exists(m_dir + "/data/wbn-svcd.sqlite"));
    // The password is given with a CR LF end; the later log-in check with "pw" passes, so the line
    // end is not part of it.
    ASSERT_EQ(Run({"user", "add", "bob"}, "pw\r\n"), 0) << m_err;

    // The same id again, and a password that is missing, are refused with exit status 1.
    EXPECT_EQ(Run({"user", "add", "alice"}, "x\n"), 1);
    EXPECT_NE(m_err.find("wbn-svcd: "), std::string::npos);
    // Empty input gives no password, which is refused.
    EXPECT_EQ(Run({"user", "add", "carol"}, ""), 1);
    EXPECT_NE(m_err.find("no password"), std::string::npos) << m_err;
    // An unknown id is a refusal with status 1, not a database error.
    EXPECT_EQ(Run({"user", "passwd", "nobody"}, "x\n"), 1);

    ASSERT_EQ(Run({"user", "passwd", "alice"}, "n3w\n"), 0) << m_err;
    ASSERT_EQ(Run({"user", "disable", "bob"}), 0) << m_err;
    ASSERT_EQ(Run({"user", "list"}), 0) << m_err;
    EXPECT_NE(m_out.find("alice"), std::string::npos);
    EXPECT_NE(m_out.find("アリス"), std::string::npos);
    EXPECT_NE(m_out.find("disabled"), std::string::npos);

    // What the commands did is what a log-in sees (Shift-JIS as a client sends it).
    SSvcStatus st;
    // Opens the same default URL the commands used, to check their effect independently.
    auto storage = CSvcStorage::Open(CSvcStorage::DefaultUrl(m_dir + "/data"), &st);
    ASSERT_TRUE(storage) << st.message;
    CSvcAccounts accounts(*storage, SSvcHashCost::Minimum());
    int32_t userNo = 0;
    EXPECT_TRUE(accounts.CheckLogin("alice", "n3w", &userNo).ok());
    EXPECT_EQ(userNo, 1);
    EXPECT_EQ(accounts.CheckLogin("alice", "s3cret", &userNo).error, SVC_ERR_BAD_PASSWORD);
    EXPECT_EQ(accounts.CheckLogin("bob", "pw", &userNo).error, SVC_ERR_DISABLED);
    // Released before the next command opens the database again.
    storage.reset();

    ASSERT_EQ(Run({"user", "enable", "bob"}), 0) << m_err;
    storage = CSvcStorage::Open(CSvcStorage::DefaultUrl(m_dir + "/data"), &st);
    CSvcAccounts again(*storage, SSvcHashCost::Minimum());
    EXPECT_TRUE(again.CheckLogin("bob", "pw", &userNo).ok());
}

TEST_F(SvcUserCommandTest, FacePictures) {
    ASSERT_EQ(Run({"user", "add", "alice"}, "pw\n"), 0) << m_err;
    const std::string png = m_dir + "/face.png";
    {
        std::ofstream f(png, std::ios::binary);
        const unsigned char sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0};
        f.write(reinterpret_cast<const char*>(sig), sizeof sig);
    }
    // A file holding the bytes of sig is accepted, and the message names a stored file ending in
    // .png.
    ASSERT_EQ(Run({"user", "face", "alice", png}), 0) << m_err;
    EXPECT_NE(m_out.find(".png)"), std::string::npos) << m_out;
    // A missing file and a directory are both refused with status 1.
    EXPECT_EQ(Run({"user", "face", "alice", m_dir + "/missing.png"}), 1);
    EXPECT_EQ(Run({"user", "face", "alice", m_dir}), 1);
}

// The SQLite file lies under a directory that does not exist. The data directory is still made,
// but opening the database fails, which gives 2.
TEST_F(SvcUserCommandTest, AnUnusableDatabaseIsStatusTwo) {
    SSvcOptions o;
    std::string error;
    ASSERT_TRUE(CSvcOptions::Parse(
        {"user", "list", "--data", m_dir, "--db", "sqlite:" + m_dir + "/no/such/dir/x.db"}, &o, &error));
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(CSvcUserCommand::Run(o, in, out, err), 2);
    EXPECT_NE(err.str().find("cannot open the database"), std::string::npos) << err.str();
}
