#pragma once

#include <QString>
#include <QStringList>

// The program's command line: at most one file to open (a ".wex" launch file, a ".wlg" game
// log, or anything else, which only shows the start page), the page and layout to start in,
// and the switches of a screenshot run, which captures the main window to a PNG after a while
// and quits:
//   Wbn3 [FILE] [--page N] [--layout M] [--screenshot PATH [--screenshot-after MS] [--taku T]]
//        [--autoplay [--autoplay-delay MS]]
// The layout asked holds for the run only; the stored table option stays as it is. Autoplay
// starts a solo game whose own seat the program plays by itself.
class CCommandLine {
public:
    enum class FileKind { None, LaunchFile, GameLog, Other };

    static constexpr int DEFAULT_SCREENSHOT_DELAY_MS = 4000;

    // Parses the arguments after the program name. False with an error text for unknown
    // switches, missing or malformed values, or values out of range.
    bool Parse(const QStringList& arguments);

    static FileKind KindOf(const QString& path);
    static QString UsageText();

    const QString& GetFile() const { return m_file; }
    FileKind GetFileKind() const { return KindOf(m_file); }
    bool IsHelp() const { return m_help; }
    bool IsVersion() const { return m_version; }
    bool IsScreenshot() const { return !m_screenshotPath.isEmpty(); }
    const QString& GetScreenshotPath() const { return m_screenshotPath; }
    int GetScreenshotDelay() const { return m_screenshotDelay; }
    // The page to show (0..5), or -1 for the usual start.
    int GetPage() const { return m_page; }
    // The layout mode to start in (0..4), or -1 for the one the settings give.
    int GetLayout() const { return m_layout; }
    // The table style option to use (0..3) in a screenshot run, or -1 for the stored one.
    int GetTaku() const { return m_taku; }
    bool IsAutoplay() const { return m_autoplay; }
    // Milliseconds between a decision offered to the own seat and the autoplay's answer.
    int GetAutoplayDelay() const { return m_autoplayDelay; }
    static constexpr int DEFAULT_AUTOPLAY_DELAY_MS = 300;
    const QString& GetError() const { return m_error; }
    // Arguments beyond the first file, which are ignored.
    const QStringList& GetIgnored() const { return m_ignored; }

private:
    QString m_file;
    QString m_screenshotPath;
    int m_screenshotDelay = DEFAULT_SCREENSHOT_DELAY_MS;
    int m_page = -1;
    int m_layout = -1;
    int m_taku = -1;
    bool m_autoplay = false;
    int m_autoplayDelay = DEFAULT_AUTOPLAY_DELAY_MS;
    bool m_help = false;
    bool m_version = false;
    QString m_error;
    QStringList m_ignored;
};
