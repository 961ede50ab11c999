#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>

class CBasePage;
class QWidget;

// Switches the six full-size pages of the main window and keeps the layout mode, which fixes
// the size of the window's client area:
//   0 1000 x 700  every page in the normal layout
//   1 1000 x 715  the game page in the normal layout
//   2  718 x 715  the game page in the normal layout, side panel hidden
//   3  785 x 548  every page in the small layout
//   4  625 x 548  the game page in the small layout, side panel hidden
// Pages are built on first use and owned here.
class CPageCtrl : public QObject {
    Q_OBJECT

public:
    enum Page {
        PAGE_MENU = 0,
        PAGE_LOBBY = 1,
        PAGE_CHAT = 2,
        PAGE_REPORT = 3,
        PAGE_SETTING = 4,
        PAGE_GAME = 5
    };
    static constexpr int PAGE_COUNT = 6;
    static constexpr int MODE_COUNT = 5;
    // Game page activations.
    static constexpr int GAME_SOLO = 1;
    static constexpr int GAME_REPLAY = 2;
    static constexpr int GAME_ONLINE = 3;
    static constexpr int GAME_WATCH = 4;

    CPageCtrl(QWidget* view, QSize screen, int layoutMode);
    ~CPageCtrl() override;

    static QSize ModeSize(int mode);
    static bool IsSmallMode(int mode) { return mode == 3 || mode == 4; }
    // The screen test of the window-size rule: at least 1024 x 768.
    static bool IsLargeScreen(QSize screen) { return screen.width() >= 1024 && screen.height() >= 768; }
    // The layout mode a page is shown in.
    static int ModeForPage(int page, bool small);

    // Asks for a page switch; it happens once the current handler has finished.
    void Switch(int page, int activation = 0);
    // Switches at once. A replay request first asks for the log file unless askLog is off;
    // false when the request ended there or the page number is unknown.
    bool DoSwitch(int page, int activation = 0, bool askLog = true);
    // Sets the layout mode and resizes the window to it.
    void Resize(int mode);
    // Destroys every page and starts again in the layout of the table option, on the start
    // page.
    void Rebuild();
    // Closes every page (the program is going down).
    void CloseAll();
    // The file named on the command line: ".wex" logs in from the start page, ".wlg" opens
    // the replay, anything else (or nothing) shows the start page.
    void OpenCommandLineFile(const QString& path);

    CBasePage* GetPage(int index) const;
    CBasePage* GetCurrentPage() const { return GetPage(m_current); }
    int GetCurrentIndex() const { return m_current; }
    // The page shown before the last switch and its activation (the start page before the
    // first), where a page that cannot go on sends the user back.
    int GetPreviousIndex() const { return m_previous; }
    int GetPreviousActivation() const { return m_previousActivation; }
    int GetLayoutMode() const { return m_mode; }
    bool IsSmallLayout() const { return IsSmallMode(m_mode); }
    QSize GetScreenSize() const { return m_screen; }
    bool IsLargeScreen() const { return IsLargeScreen(m_screen); }
    QWidget* GetView() const { return m_view; }

private:
    CBasePage* CreatePage(int index);
    void DestroyPages();

    QWidget* m_view;
    QSize m_screen;
    int m_mode;
    int m_current = PAGE_MENU;
    int m_previous = PAGE_MENU;
    int m_previousActivation = 0;
    std::array<QPointer<CBasePage>, PAGE_COUNT> m_pages;
};
