/*
 * Turns the program's argument list into the option record that CCommandLine's getters read. Parse
 * walks the arguments once: the first plain argument becomes the file and later ones are collected
 * as ignored, bare switches set flags, and switches that take a value read the next argument and
 * range-check it through ParseNumber. Any error stops the walk with a text in m_error. KindOf
 * sorts a path by its suffix alone, and UsageText is the help text these switches follow.
 */
#include "CommandLine.h"

#include <QObject>

namespace {

// Writes *out only when the whole text parses as an integer within [low, high]; on failure the
// field keeps its default, so "--page 7" leaves m_page at -1 and Parse reports the error.
bool ParseNumber(const QString& text, int low, int high, int* out) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high) return false;
    *out = value;
    return true;
}

}  // namespace

// Only the suffix is tested, case-insensitively, so "GAME.WLG" counts as a game log; the file need
// not exist.
CCommandLine::FileKind CCommandLine::KindOf(const QString& path) {
    if (path.isEmpty()) return FileKind::None;
    if (path.endsWith(QLatin1String(".wex"), Qt::CaseInsensitive)) return FileKind::LaunchFile;
    if (path.endsWith(QLatin1String(".wlg"), Qt::CaseInsensitive)) return FileKind::GameLog;
    return FileKind::Other;
}

QString CCommandLine::UsageText() {
    return QStringLiteral(
        "Usage: Wbn3 [FILE] [--page N] [--layout M] [--screenshot PATH [--screenshot-after MS] [--taku T]]\n"
        "            [--autoplay [--autoplay-delay MS]]\n"
        "\n"
        "  FILE                   a launch file (.wex) to log in with, or a game log (.wlg) to replay\n"
        "  --screenshot PATH      save a PNG picture of the main window to PATH and quit\n"
        "  --screenshot-after MS  wait MS milliseconds before the picture (default 4000)\n"
        "  --page N               show page N first: 0 start, 1 lobby, 2 chat, 3 reports,\n"
        "                         4 settings, 5 game\n"
        "  --layout M             start in layout mode M: 0-2 normal (1000 x 700), 3-4 small\n"
        "                         (785 x 548); 2 and 4 hide the side panel of the game page.\n"
        "                         For this run only: the settings keep their table option.\n"
        "  --taku T               table style in a screenshot run: 0 solid (logs flat), 1 solid,\n"
        "                         2 flat, 3 small\n"
        "  --autoplay             start a solo game whose own seat its computer player plays\n"
        "  --autoplay-delay MS    the autoplay's time for each decision (default 300)\n"
        "  --help                 show this text\n"
        "  --version              show the version\n"
        "\n"
        "Without a display, screenshots work on Qt's offscreen platform:\n"
        "  QT_QPA_PLATFORM=offscreen Wbn3 --screenshot /tmp/start.png\n");
}

// Starting from a fresh object clears the file, flags, error and ignored list of any earlier call,
// so every field not given takes its default.
bool CCommandLine::Parse(const QStringList& arguments) {
    *this = CCommandLine();
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only a "--" prefix marks a switch, so "-h" is taken as a file; after a bare "--" even
        // "--help" is a plain argument.
        const bool isSwitch = !optionsEnded && argument.startsWith(QLatin1String("--"));
        if (!isSwitch) {
            // With "a.wex b.wlg" the file is a.wex and b.wlg lands in the ignored list.
            if (m_file.isEmpty())
                m_file = argument;
            else
                m_ignored << argument;
            continue;
        }
        // The bare "--" only ends the switches; a second one after that is a plain argument,
        // because isSwitch is already false for it.
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (argument == QLatin1String("--help")) {
            m_help = true;
            continue;
        }
        if (argument == QLatin1String("--version")) {
            m_version = true;
            continue;
        }
        if (argument == QLatin1String("--autoplay")) {
            m_autoplay = true;
            continue;
        }
        const bool takesValue =
            argument == QLatin1String("--screenshot") || argument == QLatin1String("--screenshot-after") ||
            argument == QLatin1String("--page") || argument == QLatin1String("--layout") ||
            argument == QLatin1String("--taku") || argument == QLatin1String("--autoplay-delay");
        // Any other "--" word is unknown, and the parse stops at once without looking at the
        // arguments after it.
        if (!takesValue) {
            m_error = QStringLiteral("unknown option %1").arg(argument);
            return false;
        }
        // A value switch given as the last argument has nothing left to read.
        if (i + 1 >= arguments.size()) {
            m_error = QStringLiteral("%1 needs a value").arg(argument);
            return false;
        }
        // Advancing i consumes the value, so it is never taken as a switch: "--screenshot --page"
        // saves to a file named "--page". A repeated switch keeps its last value.
        const QString& value = arguments[++i];
        if (argument == QLatin1String("--screenshot")) {
            // An empty path would leave IsScreenshot false, so it is refused rather than silently
            // ignored.
            if (value.isEmpty()) {
                m_error = QStringLiteral("--screenshot needs a file name");
                return false;
            }
            m_screenshotPath = value;
        } else if (argument == QLatin1String("--screenshot-after")) {
            if (!ParseNumber(value, 0, 600000, &m_screenshotDelay)) {
                m_error = QStringLiteral("--screenshot-after takes milliseconds from 0 to 600000, not '%1'")
                              .arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--page")) {
            if (!ParseNumber(value, 0, 5, &m_page)) {
                m_error = QStringLiteral("--page takes a page number from 0 to 5, not '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--taku")) {
            if (!ParseNumber(value, 0, 3, &m_taku)) {
                m_error = QStringLiteral("--taku takes a table style from 0 to 3, not '%1'").arg(value);
                return false;
            }
        } else if (argument == QLatin1String("--autoplay-delay")) {
            if (!ParseNumber(value, 0, 60000, &m_autoplayDelay)) {
                m_error = QStringLiteral("--autoplay-delay takes milliseconds from 0 to 60000, not '%1'")
                              .arg(value);
                return false;
            }
        } else if (!ParseNumber(value, 0, 4, &m_layout)) {
            m_error = QStringLiteral("--layout takes a layout mode from 0 to 4, not '%1'").arg(value);
            return false;
        }
    }
    // Checked after the loop, so the order does not matter: "--taku 2 --screenshot a.png" passes,
    // while "--taku 2" alone fails.
    if (!IsScreenshot() && m_taku >= 0) {
        m_error = QStringLiteral("--taku is only used with --screenshot");
        return false;
    }
    return true;
}
