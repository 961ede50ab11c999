/*
 * Parses the arguments before any QApplication exists, so errors, help and version print even
 * without a display. The exit codes are 2 for a bad command line, 0 for help or version, and 1
 * when no display is available. Only a screenshot run may go on without a display, on the
 * offscreen platform.
 */
#include "CommandLine.h"
#include "Wbn3App.h"

#include <QApplication>

#include <cstdio>

namespace {

bool HasDisplay() {
    // Any one of the three variables counts, and a set QT_QPA_PLATFORM counts whatever platform it
    // names.
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    // argv[0] is skipped: only the options are parsed.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CCommandLine commandLine;
    if (!commandLine.Parse(arguments)) {
        std::fprintf(stderr, "Wbn3: %s\n\n%s", qUtf8Printable(commandLine.GetError()),
                     qUtf8Printable(CCommandLine::UsageText()));
        return 2;
    }
    if (commandLine.IsHelp()) {
        std::fputs(qUtf8Printable(CCommandLine::UsageText()), stdout);
        return 0;
    }
    if (commandLine.IsVersion()) {
        std::printf("Wbn3 (Tumvar) %s\n", WBN3_VERSION);
        return 0;
    }
    if (!HasDisplay()) {
        if (!commandLine.IsScreenshot()) {
            std::fputs(
                "Wbn3: there is no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is "
                "set).\n"
                "  Run it inside a desktop session, or under a virtual display:  xvfb-run Wbn3\n"
                "  A picture of any page needs no display at all:\n"
                "    Wbn3 --screenshot /tmp/start.png [--page N] [--layout M]\n",
                stderr);
            return 1;
        }
        // A screenshot needs no screen: Qt draws into memory.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    CWbn3App app;
    return app.Run(commandLine);
}
