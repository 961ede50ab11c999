/*
 * Keeps one lazily created page per index and switches between them on the shared view, resizing
 * the view and its window to the layout mode each page needs. Switch only posts SWITCH_PAGE to the
 * view. DoSwitch does the work: it hides the current page, ends a game being left, picks the mode,
 * creates the target on first use, then activates and shows it. Rebuild and CloseAll destroy every
 * page, and OpenCommandLineFile picks the first page from a file named on the command line.
 */
#include "PageCtrl.h"

#include "AppMessages.h"
#include "BasePage.h"
#include "ChatPage.h"
#include "CommandLine.h"
#include "GameCtrl.h"
#include "GamePage.h"
#include "LaunchFile.h"
#include "LobbyPage.h"
#include "MenuPage.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "ReportPage.h"
#include "ServiceLink.h"
#include "SettingCtrl.h"
#include "SettingPage.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

// An out-of-range layout mode falls back to 0.
CPageCtrl::CPageCtrl(QWidget* view, QSize screen, int layoutMode)
    : QObject(nullptr),
      m_view(view),
      m_screen(screen),
      m_mode(layoutMode >= 0 && layoutMode < MODE_COUNT ? layoutMode : 0) {}

CPageCtrl::~CPageCtrl() {
    DestroyPages();
}

// Unknown modes give an empty size, but Resize rejects them before asking.
QSize CPageCtrl::ModeSize(int mode) {
    switch (mode) {
        case 0:
            return {1000, 700};
        case 1:
            return {1000, 715};
        case 2:
            return {718, 715};
        case 3:
            return {785, 548};
        case 4:
            return {625, 548};
        default:
            return {};
    }
}

// For example, the game page in the large layout gets mode 1 (1000 x 715) and every other page
// gets mode 0 (1000 x 700). The small layout puts every page in mode 3.
int CPageCtrl::ModeForPage(int page, bool small) {
    if (small) return 3;
    return page == PAGE_GAME ? 1 : 0;
}

CBasePage* CPageCtrl::GetPage(int index) const {
    if (index < 0 || index >= PAGE_COUNT) return nullptr;
    return m_pages[static_cast<size_t>(index)].data();
}

void CPageCtrl::Switch(int page, int activation) {
    CNotifyEvent::Post(m_view, WbnMsg::SWITCH_PAGE, page, activation);
}

bool CPageCtrl::DoSwitch(int page, int activation, bool askLog) {
    if (page < 0 || page >= PAGE_COUNT) return false;
    // A replay asks for the log file first, and a cancelled choice leaves the current page
    // showing. OpenCommandLineFile passes askLog false because it has already stored the log file.
    if (page == PAGE_GAME && activation == GAME_REPLAY && askLog) {
        if (!CGamePage::AskLogFile(m_view)) return false;
    }
    CBasePage* current = GetCurrentPage();
    // Leaving the game page ends its game.
    if (m_current == PAGE_GAME) CGameCtrl::Instance().EndGame();
    if (current != nullptr) {
        current->OnHidePage();
        current->hide();
    }

    // The game page keeps a hidden side panel only while it stays in the same layout.
    int mode = ModeForPage(page, IsSmallLayout());
    // For example, in mode 2, switching to the game page again keeps mode 2 rather than falling
    // back to 1.
    if (page == PAGE_GAME && current == GetPage(PAGE_GAME) && current != nullptr) mode = m_mode;
    if (mode != m_mode) Resize(mode);

    CBasePage* target = GetPage(page);
    // A page is created on first use and reused afterwards; a destroyed page's QPointer reads
    // null, so it is built anew.
    if (target == nullptr) target = CreatePage(page);
    // The target gets the mode here because Resize above only updated the page that was current
    // then, not the target.
    target->SetLayoutMode(m_mode);
    // The previous page and its activation are recorded before m_current changes; with no page
    // shown, the previous activation is 0.
    m_previous = m_current;
    m_previousActivation = current != nullptr ? current->GetActivation() : 0;
    m_current = page;
    target->Activate(activation);
    target->show();
    target->raise();
    target->OnShowPage();
    return true;
}

void CPageCtrl::Resize(int mode) {
    if (mode < 0 || mode >= MODE_COUNT) return;
    m_mode = mode;
    const QSize size = ModeSize(mode);
    m_view->setFixedSize(size);
    // When the view sits inside a larger window, the top-level window is fixed to the same size.
    if (m_view->window() != m_view) m_view->window()->setFixedSize(size);
    CBasePage* current = GetCurrentPage();
    if (current != nullptr) current->SetLayoutMode(mode);
}

void CPageCtrl::Rebuild() {
    DestroyPages();
    // Setting m_current to the menu before DoSwitch keeps it from calling EndGame for a game page
    // that was just destroyed.
    Resize(CSettingCtrl::Instance().IsSmallLayout() ? 3 : 0);
    m_current = PAGE_MENU;
    DoSwitch(PAGE_MENU, 0);
}

void CPageCtrl::CloseAll() {
    CServiceLink::Instance().Logout();
    CGameCtrl::Instance().EndGame();
    DestroyPages();
}

void CPageCtrl::DestroyPages() {
    // Only the current page is told it is hidden; the others were told when they were left.
    CBasePage* current = GetCurrentPage();
    if (current != nullptr) current->OnHidePage();
    for (QPointer<CBasePage>& page : m_pages) {
        // Deleting a null pointer does nothing, so pages never created are skipped.
        delete page.data();
        page.clear();
    }
}

CBasePage* CPageCtrl::CreatePage(int index) {
    CBasePage* page = nullptr;
    switch (index) {
        case PAGE_MENU:
            page = new CMenuPage(m_view, this, m_mode);
            break;
        case PAGE_LOBBY:
            page = new CLobbyPage(m_view, this, m_mode);
            break;
        case PAGE_CHAT:
            page = new CChatPage(m_view, this, m_mode);
            break;
        case PAGE_REPORT:
            page = new CReportPage(m_view, this, m_mode);
            break;
        case PAGE_SETTING:
            page = new CSettingPage(m_view, this, m_mode);
            break;
        default:
            // Any index without its own case, PAGE_GAME included, builds a game page.
            page = new CGamePage(m_view, this, m_mode);
            break;
    }
    // A new page starts hidden; DoSwitch shows it only after activating it.
    page->hide();
    m_pages[static_cast<size_t>(index)] = page;
    return page;
}

void CPageCtrl::OpenCommandLineFile(const QString& path) {
    switch (CCommandLine::KindOf(path)) {
        case CCommandLine::FileKind::LaunchFile: {
            CLaunchFile launch;
            // An unreadable launch file reports its path and still opens the menu, without arming
            // auto-login.
            if (!launch.Read(path)) {
                CMsgBox::Show(m_view, QStringLiteral("起動ファイルを読み込めませんでした。\r\n%1")
                                          .arg(QDir::toNativeSeparators(path)));
                DoSwitch(PAGE_MENU, 0);
                break;
            }
            SUserRecord* user = CServiceLink::Instance().GetCurrentUser();
            // The credentials go onto the current user only when there is one. Auto-login is armed
            // after DoSwitch has created the menu page.
            if (user != nullptr) user->SetIdAndPassword(launch.GetUserId(), launch.GetPassword());
            DoSwitch(PAGE_MENU, 0);
            if (auto* menu = qobject_cast<CMenuPage*>(GetPage(PAGE_MENU))) menu->ArmAutoLogin();
            break;
        }
        case CCommandLine::FileKind::GameLog:
            // The log path is stored as absolute before the replay opens, which is why the switch
            // skips asking for a log file.
            CSettingCtrl::Instance().SetLogFile(QFileInfo(path).absoluteFilePath());
            DoSwitch(PAGE_GAME, GAME_REPLAY, false);
            break;
        default:
            DoSwitch(PAGE_MENU, 0);
            break;
    }
}
