/*
 * Checks the command-line parser: how a path is classified by its extension, which argument lists
 * parse and the values they yield, the autoplay and table options, and that each refused list
 * gives an error naming the option at fault. Cases are table-driven and each gets a fresh parser,
 * except in the autoplay test, which reuses one parser to show that a new Parse resets earlier
 * state.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Kind = CCommandLine::FileKind;

TEST(CommandLine, FileKinds) {
    EXPECT_EQ(CCommandLine::KindOf(QString()), Kind::None);
    EXPECT_EQ(CCommandLine::KindOf(QStringLiteral("/home/u/auto.wex")), Kind::LaunchFile);
    // Extensions match regardless of case.
    EXPECT_EQ(CCommandLine::KindOf(QStringLiteral("GAME.WLG")), Kind::GameLog);
    EXPECT_EQ(CCommandLine::KindOf(QStringLiteral("notes.txt")), Kind::Other);
    // A name with no dot, or with a different final suffix, is Other even though it contains
    // "wlg".
    EXPECT_EQ(CCommandLine::KindOf(QStringLiteral("wlg")), Kind::Other);
    EXPECT_EQ(CCommandLine::KindOf(QStringLiteral("a.wlg.bak")), Kind::Other);
}

TEST(CommandLine, AcceptedLines) {
    struct SCase {
        QStringList arguments;
        QString file;
        QString screenshot;
        int delay;
        int page;
        int layout;
    };
    // -1 means page or layout was not given; the delay is the default unless --screenshot-after
    // sets one.
    const int d = CCommandLine::DEFAULT_SCREENSHOT_DELAY_MS;
    // Only the first file argument is kept. After "--", an argument that starts with dashes is
    // taken as a file.
    const SCase cases[] = {
        {{}, {}, {}, d, -1, -1},
        {{"log.wlg"}, "log.wlg", {}, d, -1, -1},
        {{"a.wex", "b.wlg"}, "a.wex", {}, d, -1, -1},
        {{"--screenshot", "/tmp/x.png"}, {}, "/tmp/x.png", d, -1, -1},
        {{"--screenshot", "x.png", "--screenshot-after", "0", "--page", "5", "--layout", "4"},
         {},
         "x.png",
         0,
         5,
         4},
        {{"--page", "4"}, {}, {}, d, 4, -1},
        // A normal run may start in any layout.
        {{"game.wlg", "--layout", "3"}, "game.wlg", {}, d, -1, 3},
        {{"--screenshot", "s.png", "--", "--odd-name.wlg"}, "--odd-name.wlg", "s.png", d, -1, -1},
    };
    for (const SCase& c : cases) {
        CCommandLine line;
        // Each failure message shows the arguments and the parser's own error text.
        ASSERT_TRUE(line.Parse(c.arguments))
            << c.arguments.join(' ').toStdString() << ": " << line.GetError().toStdString();
        EXPECT_EQ(line.GetFile(), c.file);
        EXPECT_EQ(line.GetScreenshotPath(), c.screenshot);
        EXPECT_EQ(line.IsScreenshot(), !c.screenshot.isEmpty());
        EXPECT_EQ(line.GetScreenshotDelay(), c.delay);
        EXPECT_EQ(line.GetPage(), c.page);
        EXPECT_EQ(line.GetLayout(), c.layout);
    }
}

TEST(CommandLine, AutoplayAndTableStyle) {
    CCommandLine line;
    ASSERT_TRUE(line.Parse({"--autoplay"}));
    EXPECT_TRUE(line.IsAutoplay());
    EXPECT_EQ(line.GetAutoplayDelay(), CCommandLine::DEFAULT_AUTOPLAY_DELAY_MS);
    EXPECT_EQ(line.GetTaku(), -1);
    // --taku is accepted alongside --screenshot, 3 is in range, and an autoplay delay of 0 is
    // allowed.
    ASSERT_TRUE(line.Parse({"--screenshot", "x.png", "--autoplay", "--autoplay-delay", "0", "--taku", "3"}));
    EXPECT_TRUE(line.IsAutoplay());
    EXPECT_EQ(line.GetAutoplayDelay(), 0);
    EXPECT_EQ(line.GetTaku(), 3);
    ASSERT_TRUE(line.Parse({}));
    EXPECT_FALSE(line.IsAutoplay()) << "a new parse starts clean";
}

TEST(CommandLine, RefusedLinesNameTheProblem) {
    struct SCase {
        QStringList arguments;
        const char* mentions;
    };
    // Page 6, layout "five", screenshot delay −1, taku 4 and delay "fast" are out of range or not
    // numbers. --taku without --screenshot names --screenshot as the problem.
    const SCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--screenshot"}, "--screenshot"},
        {{"--screenshot", "x.png", "--page", "6"}, "--page"},
        {{"--screenshot", "x.png", "--layout", "five"}, "--layout"},
        {{"--screenshot", "x.png", "--screenshot-after", "-1"}, "--screenshot-after"},
        {{"--taku", "1"}, "--screenshot"},
        {{"--screenshot", "x.png", "--taku", "4"}, "--taku"},
        {{"--autoplay", "--autoplay-delay", "fast"}, "--autoplay-delay"},
    };
    for (const SCase& c : cases) {
        CCommandLine line;
        EXPECT_FALSE(line.Parse(c.arguments)) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(line.GetError().contains(QString::fromLatin1(c.mentions)))
            << line.GetError().toStdString();
    }
}

}  // namespace
