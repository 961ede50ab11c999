#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

class CWbn3View;
class CPageCtrl;

// Where the main window goes and in which layout, from the screen size, the table option and
// the stored corner.
struct SFramePlacement {
    int mode = 0;                   // layout mode 0 or 3
    QPoint corner;                  // top-left corner, pulled back so the window fits
    bool forceSmallOption = false;  // the screen is too small for the normal layout
    bool tooSmallScreen = false;    // below 800 x 600: the user is told
};

// The main window: caption, system menu, minimise box and close box; no menu bar, no maximise
// box, no sizing border. Its client area is exactly the size of the layout mode.
class CMainFrame : public QWidget {
    Q_OBJECT

public:
    // The window-size rule of start-up.
    static SFramePlacement Place(QSize screen, int takuOption, QPoint stored);

    // layoutMode -1: the mode the placement rule gives.
    CMainFrame(QSize screen, int layoutMode = -1);
    ~CMainFrame() override;

    CWbn3View& GetView() const { return *m_view; }
    CPageCtrl& GetPageCtrl() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A game log or launch file dropped on the window opens as if named on the command line.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CWbn3View* m_view = nullptr;
};
