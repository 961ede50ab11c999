// The command line of wbn-bot: good lines and what they set, bad lines and the message that
// names the problem.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BotOptions.h"

namespace {

// Splits on whitespace as a shell would for these simple lines, so no test argument may contain a
// space.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The four options every line needs; the trailing space lets a case append more words to it.
const std::string kBase = "--server 127.0.0.1:7000 --ca ca.pem --user bot --password-file pw ";

TEST(BotOptions, GoodLines) {
    CBotOptions o;
    std::string error;
    // Only the required options are given, so every other field shows its default.
    ASSERT_TRUE(CBotOptions::Parse(Words(kBase), &o, &error)) << error;
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, 7000);
    EXPECT_EQ(o.caFile, "ca.pem");
    EXPECT_EQ(o.passwordFile, "pw");
    EXPECT_EQ(o.salon, 1);
    EXPECT_EQ(o.mode, CBotOptions::MODE_OPEN);
    EXPECT_EQ(o.games, 1);
    EXPECT_EQ(o.clients, 1);
    EXPECT_EQ(o.character, 0);
    EXPECT_FALSE(o.chat || o.json || o.fast);
    EXPECT_EQ(o.rate, 35);  // inside the service's own limit
    EXPECT_EQ(o.UserId(0), "bot");

    // One line sets every optional option; giving --table switches the mode from the default open
    // to MODE_TABLE.
    ASSERT_TRUE(CBotOptions::Parse(Words(kBase + "--salon 5 --table 12 --character 8 --games 3 --clients 4 "
                                                 "--chat --json --fast --timeout 90 --rate 0"),
                                   &o, &error))
        << error;
    EXPECT_EQ(o.salon, 5);
    EXPECT_EQ(o.mode, CBotOptions::MODE_TABLE);
    EXPECT_EQ(o.table, 12);
    EXPECT_EQ(o.character, 8);
    EXPECT_EQ(o.games, 3);
    EXPECT_EQ(o.clients, 4);
    EXPECT_TRUE(o.chat && o.json && o.fast);
    EXPECT_EQ(o.timeoutSeconds, 90);
    EXPECT_EQ(o.rate, 0);
    // Several clients are the id followed by 1 ... N.
    EXPECT_EQ(o.UserId(0), "bot1");
    EXPECT_EQ(o.UserId(3), "bot4");

    // --watch takes the table number as well and sets the watch mode instead.
    ASSERT_TRUE(CBotOptions::Parse(Words(kBase + "--watch 254"), &o, &error)) << error;
    EXPECT_EQ(o.mode, CBotOptions::MODE_WATCH);
    EXPECT_EQ(o.table, 254);
    // The host may be a name rather than an address; host and port come from the text on either
    // side of the colon.
    ASSERT_TRUE(CBotOptions::Parse(
        Words("--server mj.example.org:443 --ca c --user u --password-file p --open"), &o, &error))
        << error;
    EXPECT_EQ(o.host, "mj.example.org");
    EXPECT_EQ(o.port, 443);

    // --help alone parses, without the four options the other lines need.
    ASSERT_TRUE(CBotOptions::Parse(Words("--help"), &o, &error));
    EXPECT_TRUE(o.help);
}

// Each line must fail; the test checks only that the error contains the expected text, so a
// message may say more than the case lists.
TEST(BotOptions, BadLinesNameTheProblem) {
    const struct {
        std::string line;
        const char* message;
    } cases[] = {
        {"--ca ca.pem --user bot --password-file pw", "--server HOST:PORT is needed"},
        {"--server 127.0.0.1:7000 --user bot --password-file pw", "--ca FILE is needed"},
        {"--server 127.0.0.1:7000 --ca ca.pem --password-file pw", "--user ID is needed"},
        {"--server 127.0.0.1:7000 --ca ca.pem --user bot", "--password-file F is needed"},
        {kBase + "--server 127.0.0.1", "--server wants HOST:PORT"},
        {kBase + "--server :7000", "--server wants HOST:PORT"},
        {kBase + "--server host:0", "--server wants HOST:PORT"},
        {kBase + "--server host:65536", "--server wants HOST:PORT"},
        {kBase + "--salon 0", "--salon wants a salon number 1-254"},
        {kBase + "--salon 255", "--salon wants a salon number 1-254"},
        {kBase + "--table 0", "--table wants a table number 1-254"},
        {kBase + "--watch x", "--watch wants a table number 1-254"},
        {kBase + "--open --table 3", "exclude each other"},
        {kBase + "--table 3 --watch 3", "exclude each other"},
        {kBase + "--character 9", "--character wants 1-8"},
        {kBase + "--games 0", "--games wants a number from 1"},
        {kBase + "--games 2x", "--games wants a number from 1"},
        {kBase + "--clients 0", "--clients wants 1-10000"},
        {kBase + "--timeout -1", "--timeout wants seconds"},
        {kBase + "--rate fast", "--rate wants messages a second"},
        {kBase + "--games", "--games needs a value"},
        {kBase + "--verbose", "unknown argument '--verbose'"},
        {kBase + "--user abcdefghijkl", "--user wants an id of 1-11 bytes"},
        // bot10 ... would not fit the 11 bytes of an id.
        {kBase + "--user abcdefghij --clients 10", "makes ids longer than 11 bytes"},
    };
    // A fresh CBotOptions for each case, so no value left by an earlier line can affect a later
    // one.
    for (const auto& c : cases) {
        CBotOptions o;
        std::string error;
        // The line is printed on failure so the case that parsed can be found.
        EXPECT_FALSE(CBotOptions::Parse(Words(c.line), &o, &error)) << c.line;
        // Prints the actual error next to the line when the expected text is missing from it.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " said: " << error;
    }
}

}  // namespace
