// The application's start-up in the test program: Qt's texts in the program's language, and a
// layout asked on the command line of a normal run.
#include "CommandLine.h"
#include "MainFrame.h"
#include "MsgBox.h"
#include "PageCtrl.h"
#include "SettingCtrl.h"
#include "Wbn3App.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// The test program's main sets the application up as the program does, translations included.
TEST(Wbn3App, QtTextsSpeakJapanese) {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(dir + QStringLiteral("/qtbase_ja.qm")))
        GTEST_SKIP() << "Qt's Japanese translations are missing (" << qUtf8Printable(dir)
                     << "/qtbase_ja.qm; Debian package qt6-translations-l10n)";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    // The program's own boxes.
    const auto box = CMsgBox::Build(nullptr, {QStringLiteral("Tumvar"), QStringLiteral("?"),
                                              CMsgBox::Icon::Question, CMsgBox::Buttons::YesNo, false});
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
    EXPECT_EQ(box->button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
    // The log chooser is Qt's own dialog.
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    const auto* chooserButtons = chooser.findChild<QDialogButtonBox*>();
    ASSERT_NE(chooserButtons, nullptr);
    ASSERT_NE(chooserButtons->button(QDialogButtonBox::Open), nullptr);
    EXPECT_EQ(chooserButtons->button(QDialogButtonBox::Open)->text(), QStringLiteral("開く(&O)"));
    EXPECT_EQ(chooserButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_TRUE(CWbn3App::LoadQtTranslations()) << "installed once, at start-up";
}

// A normal run of the program, brought up and down in the test program. The settings of the
// test program's other tests are kept aside and put back.
class Wbn3AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QSettings kept(m_dir.filePath(QStringLiteral("kept.ini")), QSettings::IniFormat);
        CSettingCtrl::Instance().Save(kept);
        QFile stored(StoreFile());
        if (stored.open(QIODevice::ReadOnly)) m_stored = stored.readAll();
    }
    void TearDown() override {
        QSettings kept(m_dir.filePath(QStringLiteral("kept.ini")), QSettings::IniFormat);
        CSettingCtrl::Instance().Load(kept, true);
        QFile::remove(StoreFile());
        if (!m_stored.isNull()) {
            QFile stored(StoreFile());
            if (stored.open(QIODevice::WriteOnly)) stored.write(m_stored);
        }
    }
    static QString StoreFile() {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ombrix"),
                         QStringLiteral("Wbn3"))
            .fileName();
    }
    static int StoredTakuOption() {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ombrix"),
                        QStringLiteral("Wbn3"));
        return store.value(QStringLiteral("Option/TakuOption"), -1).toInt();
    }

    QTemporaryDir m_dir;
    QByteArray m_stored;
};

// "--layout M" in a normal run starts in that layout and leaves the stored table option as it
// was; an option the user picks during the run is saved as always.
TEST_F(Wbn3AppRunTest, LayoutOfANormalRunKeepsTheStoredOption) {
    struct SCase {
        int stored;
        const char* layout;
        int mode;
        int chosen;  // picked on the settings page during the run; -1 none
        int saved;
    };
    const SCase cases[] = {
        {2, "3", 3, -1, 2}, {3, "0", 0, -1, 3}, {1, "1", 0, -1, 1},
        {3, "0", 0, 2, 2},  {0, "4", 3, 3, 0},  // the option in effect picked again changes nothing
        {0, "3", 3, 1, 1},
    };
    for (const SCase& c : cases) {
        {
            QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ombrix"),
                            QStringLiteral("Wbn3"));
            store.setValue(QStringLiteral("Option/TakuOption"), c.stored);
        }
        CCommandLine line;
        ASSERT_TRUE(line.Parse({QStringLiteral("--layout"), QString::fromLatin1(c.layout)}))
            << line.GetError().toStdString();
        ASSERT_FALSE(line.IsScreenshot());
        CWbn3App app;
        int exitCode = -1;
        ASSERT_TRUE(app.InitInstance(line, &exitCode)) << c.layout;
        CPageCtrl& pages = app.GetMainFrame()->GetPageCtrl();
        EXPECT_EQ(pages.GetLayoutMode(), c.mode) << c.layout;
        EXPECT_EQ(app.GetMainFrame()->size(), CPageCtrl::ModeSize(c.mode)) << c.layout;
        EXPECT_EQ(CSettingCtrl::Instance().IsSmallLayout(), CPageCtrl::IsSmallMode(c.mode)) << c.layout;
        if (c.chosen >= 0) CSettingCtrl::Instance().SetTakuOption(c.chosen);
        EXPECT_EQ(app.ExitInstance(0), 0);
        EXPECT_EQ(StoredTakuOption(), c.saved) << "stored " << c.stored << ", --layout " << c.layout;
    }
}

}  // namespace
