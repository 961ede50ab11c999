/*
 * Tests CSvcOptions parsing. It checks that every service option lands in its field, that each
 * user command gets its positional arguments, how listen addresses are split, and that each wrong
 * command line fails with an error naming the option or command at fault. The Parse helper wraps
 * CSvcOptions::Parse and fails the test, showing the error, when parsing is refused.
 */
#include <gtest/gtest.h>

#include "SvcOptions.h"

namespace {

// The options are returned even after a failed parse, so the field checks that follow still run
// and report.
SSvcOptions Parse(const std::vector<std::string>& args) {
    SSvcOptions o;
    std::string error;
    EXPECT_TRUE(CSvcOptions::Parse(args, &o, &error)) << error;
    return o;
}

}  // namespace

TEST(SvcOptions, ServiceOptions) {
    const SSvcOptions o = Parse(
        {"--listen",   "0.0.0.0:7000",  "--data",     "/srv/d",          "--db",     "postgresql://u@h/db",
         "--tls-cert", "c.pem",         "--tls-key",  "k.pem",           "--salons", "s.conf",
         "--fast",     "--io-threads",  "3",          "--work-threads",  "4",        "--min-version",
         "0.2.0",      "--update-url",  "https://x/", "--update-notice", "n.txt",    "--notice",
         "hello.txt",  "--public-host", "mj.example"});
    EXPECT_EQ(o.command, ESvcCommand::Serve);
    EXPECT_EQ(o.listenHost, "0.0.0.0");
    EXPECT_EQ(o.listenPort, 7000);
    EXPECT_EQ(o.dataDir, "/srv/d");
    EXPECT_EQ(o.dbUrl, "postgresql://u@h/db");
    EXPECT_EQ(o.tlsCert, "c.pem");
    EXPECT_EQ(o.tlsKey, "k.pem");
    EXPECT_EQ(o.salonsFile, "s.conf");
    EXPECT_TRUE(o.fast);
    EXPECT_EQ(o.ioThreads, 3);
    EXPECT_EQ(o.workThreads, 4);
    EXPECT_EQ(o.minVersion, "0.2.0");
    EXPECT_EQ(o.updateUrl, "https://x/");
    EXPECT_EQ(o.updateFile, "n.txt");
    EXPECT_EQ(o.noticeFile, "hello.txt");
    EXPECT_EQ(o.publicHost, "mj.example");
}

TEST(SvcOptions, UserCommands) {
    // Options and the user command may come in either order; the second case puts --data before
    // the command.
    SSvcOptions o = Parse({"user", "add", "alice", "--handle", "Alice", "--data", "d"});
    EXPECT_EQ(o.command, ESvcCommand::UserAdd);
    EXPECT_EQ(o.userId, "alice");
    EXPECT_EQ(o.handle, "Alice");
    o = Parse({"--data", "d", "user", "face", "bob", "pic.png"});
    EXPECT_EQ(o.command, ESvcCommand::UserFace);
    EXPECT_EQ(o.userId, "bob");
    EXPECT_EQ(o.facePath, "pic.png");
    EXPECT_EQ(Parse({"user", "passwd", "a", "--data", "d"}).command, ESvcCommand::UserPasswd);
    EXPECT_EQ(Parse({"user", "disable", "a", "--data", "d"}).command, ESvcCommand::UserDisable);
    EXPECT_EQ(Parse({"user", "enable", "a", "--data", "d"}).command, ESvcCommand::UserEnable);
    EXPECT_EQ(Parse({"user", "list", "--data", "d", "--db", "sqlite:x"}).command, ESvcCommand::UserList);
    EXPECT_EQ(Parse({"--help"}).command, ESvcCommand::Help);
    // --help after a user command still selects Help, with no ID required.
    EXPECT_EQ(Parse({"user", "add", "--help"}).command, ESvcCommand::Help);
}

TEST(SvcOptions, ListenAddresses) {
    // A port of 0 to 65535 must follow the colon. An IPv6 host must be in brackets, which are
    // stripped, so "::1:7000" without brackets and "[::1]7000" without the colon both fail, as do
    // a missing host or a non-numeric port.
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1:0", true, "127.0.0.1", 0},
        {"[::1]:7000", true, "::1", 7000},
        {"localhost:65535", true, "localhost", 65535},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {":7000", false, "", 0},
        {"::1:7000", false, "", 0},
        {"[::1]7000", false, "", 0},
        {"1.2.3.4:70x", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string host;
        // Starts at 1 so that a parse which never sets the port cannot pass the case that expects
        // 0.
        uint16_t port = 1;
        EXPECT_EQ(CSvcOptions::ParseListen(c.text, &host, &port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// Each case must fail with an error containing the given text. The cases cover missing --listen or
// --data, --tls-cert without --tls-key, an option meant for the other mode, and a user command
// with too few or too many arguments.
TEST(SvcOptions, MistakesAreNamed) {
    const struct {
        std::vector<std::string> args;
        const char* names;
    } cases[] = {
        {{"--data", "d"}, "--listen"},
        {{"--listen", "1.2.3.4:1"}, "--data"},
        {{"--listen", "nonsense", "--data", "d"}, "--listen wants"},
        {{"--listen", "1.2.3.4:1", "--data", "d", "--tls-cert", "c"}, "go together"},
        {{"--listen", "1.2.3.4:1", "--data", "d", "--bogus"}, "unknown option '--bogus'"},
        {{"--listen", "1.2.3.4:1", "--data"}, "--data needs a value"},
        {{"--listen", "1.2.3.4:1", "--data", "d", "--io-threads", "0"}, "--io-threads"},
        {{"--listen", "1.2.3.4:1", "--data", "d", "--handle", "x"}, "--handle"},
        {{"--listen", "1.2.3.4:1", "--data", "d", "--update-notice", "f"}, "--update-url"},
        {{"serve", "--data", "d"}, "unknown command 'serve'"},
        {{"user", "--data", "d"}, "needs a command"},
        {{"user", "remove", "a", "--data", "d"}, "unknown user command 'remove'"},
        {{"user", "add", "--data", "d"}, "'user add ID'"},
        {{"user", "face", "a", "--data", "d"}, "'user face ID FILE'"},
        {{"user", "list", "x", "--data", "d"}, "'user list'"},
        {{"user", "passwd", "a", "--handle", "h", "--data", "d"}, "--handle"},
        {{"user", "list", "--listen", "1.2.3.4:1", "--data", "d"}, "--listen belongs"},
        {{"user", "list"}, "--data"},
    };
    for (const auto& c : cases) {
        SSvcOptions o;
        std::string error;
        EXPECT_FALSE(CSvcOptions::Parse(c.args, &o, &error)) << c.names;
        // Only part of the message is matched, so the wording around the named option can change.
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
}
