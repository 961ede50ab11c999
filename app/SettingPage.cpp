/*
 * Builds the settings page from the shared settings and writes the choices back to them. The three
 * lists are filled from the settings' choice texts, so a list row is the setting value, and
 * LoadChoices puts the stored values into every control each time the page is shown. The log
 * directory is picked with a file dialog, but only the chosen file's folder is kept. OK arrives as
 * a page-command notification and runs Apply, which changes the settings and then either switches
 * to the start page or asks the view to rebuild every page.
 */
#include "SettingPage.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "KeySettingPanel.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "PageCtrl.h"
#include "SelectIdWnd.h"
#include "SettingCtrl.h"
#include "SettingPhraseDlg.h"
#include "SettingPhraseWnd.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kListX = 340;
constexpr int kListWidth = 230;
constexpr int kHeadingX = 300;
// Headings, each with its control 25 px below it.
constexpr int kHeadingY[] = {100, 170, 240, 310};
constexpr int kControlGap = 25;

// Row i shows text(i), so the row number and the stored value match for all count rows.
QComboBox* MakeList(QWidget* page, int y, QString (*text)(int), int count) {
    auto* list = new QComboBox(page);
    for (int i = 0; i < count; ++i)
        list->addItem(text(i));
    list->setGeometry(kListX, y, kListWidth, 24);
    return list;
}

}  // namespace

CSettingPage::CSettingPage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_SETTING, layoutMode) {
    // In delete mode the browser's button removes the shown saved user.
    m_users = new CSelectIdWnd(this, 40, 50, CSelectIdWnd::Mode::Delete, WbnMsg::SELECT_ID);
    m_sound = MakeList(this, kHeadingY[0] + kControlGap, &CSettingCtrl::SoundText,
                       CSettingCtrl::SOUND_OPTION_COUNT);
    m_taku =
        MakeList(this, kHeadingY[1] + kControlGap, &CSettingCtrl::TakuText, CSettingCtrl::TAKU_OPTION_COUNT);
    m_helper =
        MakeList(this, kHeadingY[2] + kControlGap, &CSettingCtrl::HelperText, CSettingCtrl::HELPER_COUNT);
    // The normal layout needs a screen of at least 1024 x 768; a smaller one keeps the small.
    m_taku->setEnabled(ctrl->IsLargeScreen());

    m_logDir = new QLineEdit(this);
    m_logDir->setGeometry(kListX, kHeadingY[3] + kControlGap, kListWidth, 24);
    m_logDir->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setGeometry(kListX + kListWidth, kHeadingY[3] + kControlGap, 25, 24);
    connect(m_browse, &QPushButton::clicked, this, &CSettingPage::ChooseLogDirectory);

    // The small layout has room for neither panel: the phrases open in a dialog instead, and the
    // key button stays disabled.
    if (!IsSmall()) {
        m_keys = new CKeySettingPanel(this, 40, 490);
        m_phrases = new CSettingPhraseWnd(this, 645, 50, false);
    } else {
        // This places the buttons below the log row: 310 + 25 + 50 = 385.
        const int y = kHeadingY[3] + kControlGap + 50;
        auto* phrases = new QPushButton(QStringLiteral("定番メッセージ"), this);
        phrases->setGeometry(kListX, y, 125, 30);
        connect(phrases, &QPushButton::clicked, this, &CSettingPage::EditPhrases);
        auto* keys = new QPushButton(QStringLiteral("キー操作設定"), this);
        keys->setGeometry(kListX + 135, y, 120, 30);
        keys->setEnabled(false);
    }

    // The OK button is placed from the page's own size, 136 px from the right edge and 56 px from
    // the bottom.
    m_ok = new CBmpButton(this, WbnMsg::PAGE_COMMAND, CMD_OK, width() - 136, height() - 56);
    m_ok->SetPicture(41);
    LoadChoices();
}

QStringList CSettingPage::LogFilters() {
    return {QStringLiteral("Tumvarログファイル(*.wlg)"), QStringLiteral("旧形式のログファイル(*.mlg)")};
}

void CSettingPage::LoadChoices() {
    const CSettingCtrl& settings = CSettingCtrl::Instance();
    m_sound->setCurrentIndex(settings.GetSoundOption());
    m_taku->setCurrentIndex(settings.GetTakuOption());
    m_helper->setCurrentIndex(settings.GetHelper());
    ShowLogDir();
    // Only the normal layout has an inline editor; the small layout's dialog builds a new editor,
    // which loads the phrases, each time it opens.
    if (m_phrases != nullptr) m_phrases->Load();
}

void CSettingPage::ShowLogDir() {
    // The end of a long path says more than its start; the whole path is in the tip.
    const QString dir = QDir::toNativeSeparators(CSettingCtrl::Instance().GetLogSaveDir());
    m_logDir->setText(dir);
    m_logDir->setToolTip(dir);
    m_logDir->end(false);
}

void CSettingPage::OnActivate(int) {
    // Showing the page again drops any choices that were not applied and reads the saved users
    // anew.
    LoadChoices();
    m_users->Refresh();
}

void CSettingPage::OnNotify(int message, qintptr wparam, qintptr) {
    if (message == WbnMsg::PAGE_COMMAND && wparam == CMD_OK) Apply();
}

void CSettingPage::ChooseLogDirectory() {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    QFileDialog dialog(this, QStringLiteral("ディレクトリを選択してください"), settings.GetLogSaveDir());
    // A save dialog with overwrite confirmation turned off lets the user name a file that does not
    // exist yet. Only the folder of the returned file is used.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(LogFilters());
    dialog.setDefaultSuffix(QStringLiteral("wlg"));
    dialog.selectFile(QStringLiteral("Default"));
    // Cancelling, or returning no file, leaves the directory as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    settings.SetLogSaveDirFromFile(dialog.selectedFiles().constFirst());
    ShowLogDir();
}

void CSettingPage::EditPhrases() {
    // The dialog applies the phrases when it closes; nobody could close it in an unattended run.
    if (CMsgBox::IsUnattended()) return;
    CSettingPhraseDlg dialog(this);
    dialog.exec();
}

void CSettingPage::Apply() {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    // The inline phrase editor is applied before the other choices; the small layout's dialog
    // applied its phrases when it closed.
    if (m_phrases != nullptr) m_phrases->Apply();
    settings.SetSoundOption(m_sound->currentIndex());
    settings.SetHelper(m_helper->currentIndex());
    // A move into or out of the small layout posts a rebuild of every page instead of switching to
    // the start page.
    if (settings.SetTakuOption(m_taku->currentIndex()))
        CNotifyEvent::Post(PageCtrl()->GetView(), WbnMsg::REBUILD_PAGES, 0, 0);
    else
        PageCtrl()->Switch(CPageCtrl::PAGE_MENU, 0);
}

void CSettingPage::Draw(QPainter& painter) {
    DrawBackground(painter);
    WbnResDraw(&painter, 24, 288, 50, 1);
    painter.setFont(*CWbnGdi::Font(2));
    painter.setPen(CWbnGdi::Color(12));
    static const char* const kHeadings[] = {"【効果音】", "【卓表示】", "【補助機能】",
                                            "【ログ保存ディレクトリ】"};
    for (int i = 0; i < 4; ++i)
        painter.drawText(QRect(kHeadingX, kHeadingY[i], 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(kHeadings[i]));
}
