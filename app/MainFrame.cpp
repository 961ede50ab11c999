/*
 * Places and runs the main window. Place derives the layout mode and a corner that keeps the
 * window on screen from the screen size, the table option and the stored corner. The constructor
 * applies this: it may write the small table option back to the settings, warns below 800 x 600,
 * then builds the view and fixes the window to the mode's size. Closing asks for confirmation
 * during a network game and stores the corner. A drop of one local file that is a game log or a
 * launch file goes to the page controller.
 */
#include "MainFrame.h"

#include "CommandLine.h"
#include "GameCtrl.h"
#include "MsgBox.h"
#include "PageCtrl.h"
#include "SettingCtrl.h"
#include "Wbn3View.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

SFramePlacement CMainFrame::Place(QSize screen, int takuOption, QPoint stored) {
    SFramePlacement placement;
    const bool smallOption = takuOption == CSettingCtrl::TAKU_OPTION_SMALL;
    // Three cases: the small option gives mode 3; a large screen gives mode 0; otherwise mode 3
    // with the small option forced on.
    if (smallOption || CPageCtrl::IsLargeScreen(screen)) {
        placement.mode = smallOption ? 3 : 0;
    } else {
        placement.mode = 3;
        placement.forceSmallOption = true;
    }
    const QSize size = CPageCtrl::ModeSize(placement.mode);
    // A negative stored corner is raised to 0; a window that would run past the right or bottom
    // edge is pulled back, e.g. 800 wide on a 1024-wide screen with stored left 500 ends at left
    // 224, and one wider than the screen sits at 0.
    int left = std::max(0, stored.x());
    int top = std::max(0, stored.y());
    if (left + size.width() > screen.width()) left = std::max(0, screen.width() - size.width());
    if (top + size.height() > screen.height()) top = std::max(0, screen.height() - size.height());
    placement.corner = QPoint(left, top);
    // Judged on the screen alone, whatever mode was chosen.
    placement.tooSmallScreen = screen.width() < 800 || screen.height() < 600;
    return placement;
}

CMainFrame::CMainFrame(QSize screen, int layoutMode)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Tumvar"));
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const SFramePlacement placement =
        Place(screen, settings.GetTakuOption(), QPoint(settings.GetPosLeft(), settings.GetPosTop()));
    // The forced option is written to the settings, not only used for this start.
    if (placement.forceSmallOption) settings.SetTakuOption(CSettingCtrl::TAKU_OPTION_SMALL);
    if (placement.tooSmallScreen) {
        CMsgBox::Show(nullptr, QStringLiteral("画面サイズは800×600ドット以上でお使い下さい"),
                      CMsgBox::Icon::Warning);
    }
    // A caller's layoutMode decides the view and the window size, but the corner was still fitted
    // to the size of the placement's mode.
    const int mode = layoutMode >= 0 ? layoutMode : placement.mode;
    m_view = new CWbn3View(this, screen, mode);
    m_view->move(0, 0);
    // A fixed size keeps the window from being resized to anything but the mode's size.
    setFixedSize(CPageCtrl::ModeSize(mode));
    move(placement.corner);
}

CMainFrame::~CMainFrame() = default;

CPageCtrl& CMainFrame::GetPageCtrl() const {
    return m_view->GetPageCtrl();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (CGameCtrl::Instance().IsNetGameRunning()) {
        if (!CMsgBox::AskYesNo(this, QStringLiteral("ネットワーク対戦中です，終了しますか？"),
                               CMsgBox::Icon::Warning)) {
            event->ignore();
            return;
        }
    }
    // The corner of the window in its normal position is where the next start puts it.
    const QPoint corner = isMinimized() ? normalGeometry().topLeft() : pos();
    CSettingCtrl::Instance().SetWindowPos(corner.x(), corner.y());
    event->accept();
}

namespace {

QString DroppedFile(const QMimeData* data) {
    // Only a drag carrying exactly one URL can qualify.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    const CCommandLine::FileKind kind = CCommandLine::KindOf(path);
    // Any other file kind gives an empty path, which refuses the drag and ignores the drop.
    return kind == CCommandLine::FileKind::GameLog || kind == CCommandLine::FileKind::LaunchFile ? path
                                                                                                 : QString();
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptProposedAction the drag is refused and no drop arrives.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    GetPageCtrl().OpenCommandLineFile(path);
}
