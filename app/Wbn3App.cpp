/*
 * Brings the program up and down around Qt's event loop: Run calls InitInstance, then
 * QApplication::exec, then ExitInstance. InitInstance works in a fixed order: palette, font and Qt
 * translations first, then the single-instance lock, the settings, the choice of screen size and
 * layout, the main frame, the first page, and last the window and an optional screenshot timer. A
 * screenshot run takes no lock, and because ExitInstance saves only while a lock is held, it never
 * writes the settings. Its timer grabs the frame and ends the loop itself.
 */
#include "Wbn3App.h"

#include "GamePage.h"
#include "InstanceLock.h"
#include "MainFrame.h"
#include "MsgBox.h"
#include "PageCtrl.h"
#include "SettingCtrl.h"
#include "WbnGdi.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

CWbn3App::CWbn3App() = default;

CWbn3App::~CWbn3App() = default;

void CWbn3App::SetupApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Ombrix"));
    QCoreApplication::setApplicationName(QStringLiteral("Wbn3"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WBN3_VERSION));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tumvar"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tumvar-wbn3"));
    // When the factory cannot make the style, the platform's default style stays.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    QPalette palette = QApplication::palette();
    // Every index used here lies in 0..16, so Color never gives an invalid colour to the palette.
    palette.setColor(QPalette::Window, CWbnGdi::Color(0));
    palette.setColor(QPalette::Base, CWbnGdi::Color(8));
    palette.setColor(QPalette::Text, CWbnGdi::Color(9));
    palette.setColor(QPalette::WindowText, CWbnGdi::Color(9));
    palette.setColor(QPalette::Button, CWbnGdi::Color(14));
    palette.setColor(QPalette::ButtonText, CWbnGdi::Color(9));
    palette.setColor(QPalette::Highlight, CWbnGdi::Color(12));
    palette.setColor(QPalette::HighlightedText, CWbnGdi::Color(8));
    // Disabled controls must look disabled on every page background.
    for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, CWbnGdi::Color(7));
    palette.setColor(QPalette::Disabled, QPalette::Button, CWbnGdi::Color(1));
    palette.setColor(QPalette::Disabled, QPalette::Base, CWbnGdi::Color(0));
    QApplication::setPalette(palette);
    // Index 0 is the 14 px regular entry and is within FONT_COUNT, so the optional always holds a
    // font and the dereference is sound.
    QApplication::setFont(*CWbnGdi::Font(0));
    // Done here so that every dialog shown later, including the double-start warning, already has
    // Qt's Japanese texts.
    LoadQtTranslations();
}

bool CWbn3App::LoadQtTranslations() {
    // The translator is a child of the application object, so this pointer goes null when the
    // application is destroyed. A later call then installs a fresh translator instead of trusting
    // a dead one.
    static QPointer<QTranslator> installed;
    if (installed) return true;
    // The program speaks Japanese whatever the desktop's language is.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Parented to the application so it is deleted along with it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    // "qt" gathers the catalogues of every Qt module; "qtbase" alone holds those of the widgets.
    for (const QString& name : {QStringLiteral("qt_ja"), QStringLiteral("qtbase_ja")}) {
        if (translator->load(name, dir) && QCoreApplication::installTranslator(translator)) {
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}

bool CWbn3App::InitInstance(const CCommandLine& commandLine, int* exitCode) {
    // Read first because it decides the message-box mode, the lock and whether settings are saved.
    m_screenshot = commandLine.IsScreenshot();
    SetupApplication();
    if (m_screenshot) CMsgBox::SetUnattended(true);

    // One program per user. A screenshot run looks at the program without being it, so it
    // neither takes the lock nor stops at it.
    if (!m_screenshot) {
        m_lock = std::make_unique<CInstanceLock>();
        // TryLock waits up to WAIT_MS. The pointer is cleared on failure, and Run then returns
        // without calling ExitInstance.
        if (!m_lock->TryLock(CInstanceLock::WAIT_MS)) {
            m_lock.reset();
            CMsgBox::Show(
                nullptr,
                QStringLiteral("プログラムの二重起動はできません．\r\n\r\n（既にTumvarは実行中です）"),
                CMsgBox::Icon::Warning);
            *exitCode = EXIT_ALREADY_RUNNING;
            return false;
        }
    }

    CSettingCtrl& settings = CSettingCtrl::Instance();
    settings.Load(m_screenshot);

    // Used when there is no primary screen.
    QSize screen(1024, 768);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry().size();
    int layout = -1;
    // A negative value means the option was not given. When no layout option is given either,
    // layout stays -1 and is passed to the frame as it is.
    if (m_screenshot && commandLine.GetTaku() >= 0) {
        // A screenshot run leaves the stored settings alone, so the style only lives here.
        settings.SetTakuOption(commandLine.GetTaku());
        layout = settings.IsSmallLayout() ? 3 : 0;
        // expandedTo takes the larger value of each side: an 800x600 screen becomes 1024x768,
        // while 1920x1080 stays as it is.
        screen = screen.expandedTo(QSize(1024, 768));
    }
    // This runs after the table option, so when both options are given the layout option decides
    // layout and size.
    if (commandLine.GetLayout() >= 0) {
        // The asked layout wins over the screen and the table option, for this run only: the
        // settings keep the stored option.
        const bool small = CPageCtrl::IsSmallMode(commandLine.GetLayout());
        if (small != settings.IsSmallLayout())
            settings.SetTakuOptionForRun(small ? CSettingCtrl::TAKU_OPTION_SMALL : 0);
        layout = small ? 3 : 0;
        screen = screen.expandedTo(QSize(1024, 768));
    }
    m_frame = std::make_unique<CMainFrame>(screen, layout);
    m_frame->setAcceptDrops(true);

    const QString file = commandLine.GetFile();
    // Set before any page switch, so the game page that follows already sees autoplay.
    if (commandLine.IsAutoplay()) CGamePage::SetAutoplay(true, commandLine.GetAutoplayDelay());
    // Autoplay with neither a page nor a file starts a solo game. A page number goes through
    // ShowRequestedPage. Otherwise the file, which may be empty, is opened.
    if (commandLine.IsAutoplay() && commandLine.GetPage() < 0 && file.isEmpty())
        m_frame->GetPageCtrl().DoSwitch(CPageCtrl::PAGE_GAME, CPageCtrl::GAME_SOLO);
    else if (commandLine.GetPage() >= 0)
        ShowRequestedPage(commandLine);
    else
        m_frame->GetPageCtrl().OpenCommandLineFile(file);
    // The game page's layouts without its side panel apply once the game page is up.
    CPageCtrl& pages = m_frame->GetPageCtrl();
    const int asked = commandLine.GetLayout();
    // Layouts 2 and 4 are applied only if the switch above really left the game page current.
    if ((asked == 2 || asked == 4) && pages.GetCurrentIndex() == CPageCtrl::PAGE_GAME) pages.Resize(asked);
    m_frame->show();
    // Armed after show, so the grab happens once the window is up.
    if (m_screenshot) ArmScreenshot(commandLine);
    *exitCode = EXIT_OK;
    return true;
}

// Every page other than the game page is switched to with activation 0. The game page starts solo
// unless the file is a game log, whose absolute path is then stored in the settings and the replay
// activation used.
void CWbn3App::ShowRequestedPage(const CCommandLine& commandLine) {
    CPageCtrl& pages = m_frame->GetPageCtrl();
    const int page = commandLine.GetPage();
    if (page != CPageCtrl::PAGE_GAME) {
        pages.DoSwitch(page, 0);
        return;
    }
    int activation = CPageCtrl::GAME_SOLO;
    if (CCommandLine::KindOf(commandLine.GetFile()) == CCommandLine::FileKind::GameLog) {
        CSettingCtrl::Instance().SetLogFile(QFileInfo(commandLine.GetFile()).absoluteFilePath());
        activation = CPageCtrl::GAME_REPLAY;
    }
    pages.DoSwitch(page, activation, false);
}

void CWbn3App::ArmScreenshot(const CCommandLine& commandLine) {
    const QString path = commandLine.GetScreenshotPath();
    // The path is captured by value, since the command line may be gone when the timer fires.
    QTimer::singleShot(commandLine.GetScreenshotDelay(), this, [this, path] {
        const QPixmap picture = m_frame->grab();
        // Either a null grab or a failed save ends the loop with EXIT_FAILED. Success prints the
        // path and the picture size to stdout and ends with EXIT_OK. Run then goes on to
        // ExitInstance.
        if (picture.isNull() || !picture.save(path, "PNG")) {
            std::fprintf(stderr, "Wbn3: cannot write the screenshot to %s\n",
                         qUtf8Printable(QDir::toNativeSeparators(path)));
            QCoreApplication::exit(EXIT_FAILED);
            return;
        }
        std::fprintf(stdout, "%s (%d x %d)\n", qUtf8Printable(QDir::toNativeSeparators(path)),
                     picture.width(), picture.height());
        QCoreApplication::exit(EXIT_OK);
    });
}

// The frame is destroyed first, so its view closes the pages before the settings are saved. The
// lock is released last, so a second instance cannot start before the save is done.
int CWbn3App::ExitInstance(int exitCode) {
    m_frame.reset();
    // m_lock is set only in a normal run that got the lock, so screenshot runs never save.
    if (!m_screenshot && m_lock) {
        if (!CSettingCtrl::Instance().Save())
            CMsgBox::Show(nullptr, QStringLiteral("設定情報の保存に失敗しました"), CMsgBox::Icon::Warning);
    }
    m_lock.reset();
    return exitCode;
}

int CWbn3App::Run(const CCommandLine& commandLine) {
    int exitCode = EXIT_OK;
    // When start-up fails, ExitInstance is skipped and InitInstance's exit code is returned as it
    // is.
    if (!InitInstance(commandLine, &exitCode)) return exitCode;
    exitCode = QApplication::exec();
    return ExitInstance(exitCode);
}
