/*
 * Tests CSettingCtrl against a QSettings INI file in a temporary directory: defaults from an empty
 * store, a save-and-load round trip, the numbered phrase keys, fallback to defaults for bad or
 * garbled values, and failure when the file cannot be written. It also checks the range rules of
 * the setters and choice texts without any store. A fresh QSettings and CSettingCtrl are used for
 * each read, so only what reached the file is seen.
 */
#include "SettingCtrl.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

class SettingCtrlTest : public ::testing::Test {
protected:
    QString IniPath() const { return m_dir.filePath(QStringLiteral("Wbn3.ini")); }
    QTemporaryDir m_dir;
};

// Helper defaults to 1 and every other number to 0. Both log directories default to the data
// directory plus /Log, which Load creates. Only the first six phrases have defaults, and indexes
// -1 and 27, just outside the 27 slots, read as empty.
TEST_F(SettingCtrlTest, EmptyStoreGivesEveryDefault) {
    QSettings store(IniPath(), QSettings::IniFormat);
    CSettingCtrl settings;
    settings.Load(store);
    const QString log = CSettingCtrl::DataDirectory() + QStringLiteral("/Log");
    EXPECT_EQ(settings.GetPosLeft(), 0);
    EXPECT_EQ(settings.GetPosTop(), 0);
    EXPECT_EQ(settings.GetSoundOption(), 0);
    EXPECT_EQ(settings.GetTakuOption(), 0);
    EXPECT_EQ(settings.GetHelper(), 1);
    EXPECT_EQ(settings.GetTakuSort(), 0);
    EXPECT_EQ(settings.GetOpenLevel(), 0);
    EXPECT_FALSE(settings.IsAutoPass());
    EXPECT_EQ(settings.GetLastLogDir(), log);
    EXPECT_EQ(settings.GetLogSaveDir(), log);
    EXPECT_TRUE(settings.GetLogFile().isEmpty());
    EXPECT_TRUE(QDir(log).exists()) << "the log directory is made at start-up";
    const char* const defaults[] = {"ありがとう",     "おめでとう",         "よろしくお願いします",
                                    "お疲れ様でした", "チャット初心者です", "麻雀初心者です"};
    for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
        EXPECT_EQ(settings.GetPhrase(i), i < 6 ? QString::fromUtf8(defaults[i]) : QString()) << i;
    EXPECT_TRUE(settings.GetPhrase(-1).isEmpty());
    EXPECT_TRUE(settings.GetPhrase(27).isEmpty());
    // Load writes the running program's path.
    EXPECT_FALSE(store.value(QStringLiteral("Status/exec_file")).toString().isEmpty());
}

TEST_F(SettingCtrlTest, SavedValuesReadBack) {
    {
        QSettings store(IniPath(), QSettings::IniFormat);
        CSettingCtrl settings;
        settings.Load(store);
        settings.SetWindowPos(120, 45);
        settings.SetSoundOption(2);
        settings.SetTakuOption(3);
        settings.SetHelper(0);
        settings.SetTakuSort(4);
        // The last log directory is taken from the log file's folder, and the save directory from
        // the given file's folder: /data/logs and /data/save.
        settings.SetLogFile(QStringLiteral("/data/logs/game.wlg"));
        settings.SetLogSaveDirFromFile(QStringLiteral("/data/save/Default.wlg"));
        settings.SetPhrase(0, QStringLiteral("よろしく"));
        settings.SetPhrase(26, QStringLiteral("最後の定番"));
        EXPECT_TRUE(settings.Save(store));
    }
    QSettings store(IniPath(), QSettings::IniFormat);
    CSettingCtrl settings;
    settings.Load(store);
    EXPECT_EQ(settings.GetPosLeft(), 120);
    EXPECT_EQ(settings.GetPosTop(), 45);
    EXPECT_EQ(settings.GetSoundOption(), 2);
    EXPECT_EQ(settings.GetTakuOption(), 3);
    EXPECT_EQ(settings.GetHelper(), 0);
    EXPECT_EQ(settings.GetTakuSort(), 4);
    EXPECT_EQ(settings.GetLastLogDir(), QStringLiteral("/data/logs"));
    EXPECT_EQ(settings.GetLogSaveDir(), QStringLiteral("/data/save"));
    EXPECT_TRUE(settings.GetLogFile().isEmpty()) << "the log to open lives only for one run";
    EXPECT_EQ(settings.GetPhrase(0), QStringLiteral("よろしく"));
    EXPECT_EQ(settings.GetPhrase(26), QStringLiteral("最後の定番"));
    EXPECT_EQ(settings.GetPhrase(6), QString());
}

// Saving writes all 27 phrase keys, empty ones included, as Teiban01 to Teiban27. arg(i, 2, 10,
// '0') pads the number to two digits.
TEST_F(SettingCtrlTest, PhraseKeysAreExactlyTwentySevenNumberedFromOne) {
    QSettings store(IniPath(), QSettings::IniFormat);
    CSettingCtrl settings;
    settings.Load(store);
    ASSERT_TRUE(settings.Save(store));
    store.beginGroup(QStringLiteral("Option"));
    QStringList phraseKeys;
    for (const QString& key : store.childKeys())
        if (key.startsWith(QLatin1String("Teiban"))) phraseKeys << key;
    ASSERT_EQ(phraseKeys.size(), 27);
    for (int i = 1; i <= 27; ++i)
        EXPECT_TRUE(phraseKeys.contains(QStringLiteral("Teiban%1").arg(i, 2, 10, QLatin1Char('0')))) << i;
    // beginGroup is still active, so these keys are read inside Option.
    EXPECT_EQ(store.value(QStringLiteral("Teiban07")).toString(), QString());
    EXPECT_EQ(store.value(QStringLiteral("Teiban03")).toString(), QStringLiteral("よろしくお願いします"));
}

TEST_F(SettingCtrlTest, BadStoredValuesFallBackToDefaults) {
    struct SCase {
        const char* key;
        const char* value;
    };
    // Each case stores one bad value alone: a negative corner, text where a number belongs, a
    // value past its range, a fraction, a number too large for an int, or an empty directory.
    // Every getter must still return its default.
    const SCase cases[] = {
        {"Status/pos_left", "-20"},  {"Status/pos_top", "abc"},
        {"Option/SoundOption", "3"}, {"Option/TakuOption", "-1"},
        {"Option/Helper", "2"},      {"Option/SoundOption", "1.5"},
        {"Status/TakuSort", "lots"}, {"Option/TakuOption", "99999999999999"},
        {"Status/LastLogDir", ""},   {"Option/LogSaveDir", ""},
    };
    for (const SCase& c : cases) {
        // Removing the file keeps the previous case's value from being read together with this
        // one.
        QFile::remove(IniPath());
        {
            QSettings store(IniPath(), QSettings::IniFormat);
            store.setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        }
        QSettings store(IniPath(), QSettings::IniFormat);
        CSettingCtrl settings;
        settings.Load(store);
        const QString log = CSettingCtrl::DataDirectory() + QStringLiteral("/Log");
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        EXPECT_EQ(settings.GetPosLeft(), 0);
        EXPECT_EQ(settings.GetPosTop(), 0);
        EXPECT_EQ(settings.GetSoundOption(), 0);
        EXPECT_EQ(settings.GetTakuOption(), 0);
        EXPECT_EQ(settings.GetHelper(), 1);
        EXPECT_EQ(settings.GetTakuSort(), 0);
        EXPECT_EQ(settings.GetLastLogDir(), log);
        EXPECT_EQ(settings.GetLogSaveDir(), log);
    }
}

TEST_F(SettingCtrlTest, GarbageFileStillLoads) {
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    static const char kBytes[] =
        "\xff\xfe[Option\nSoundOption=\x01\x02\n=====\n[Status]\npos_left=50\n\0\0garbage";
    // sizeof kBytes - 1 writes every byte of the literal, embedded NULs included, but not the
    // closing terminator.
    file.write(kBytes, sizeof kBytes - 1);
    file.close();
    QSettings store(IniPath(), QSettings::IniFormat);
    CSettingCtrl settings;
    settings.Load(store);
    EXPECT_EQ(settings.GetSoundOption(), 0);
    EXPECT_EQ(settings.GetHelper(), 1);
}

// Save reports the failure through its return value. Nothing is loaded first, so the defaults are
// what it tries to write.
TEST_F(SettingCtrlTest, SaveToUnwritableStoreFails) {
    // The settings file's place is taken by a directory: no one can write it.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    QSettings store(blocked, QSettings::IniFormat);
    CSettingCtrl settings;
    EXPECT_FALSE(settings.Save(store));
}

// SetTakuOption returns true only when the option moves into or out of 3, the small layout (0 to
// 3, 3 to 0, 3 to 2). A move inside 0 to 2 or to the same value returns false. Out-of-range values
// such as 4 or -1 are rejected, and the old value stays.
TEST(SettingCtrlRules, TableOptionReportsLayoutChanges) {
    struct SCase {
        int from;
        int to;
        bool rebuild;
        int after;
    };
    const SCase cases[] = {{0, 3, true, 3},  {3, 0, true, 0},  {3, 2, true, 2},  {0, 2, false, 2},
                           {1, 1, false, 1}, {3, 3, false, 3}, {0, 4, false, 0}, {3, -1, false, 3}};
    for (const SCase& c : cases) {
        CSettingCtrl settings;
        settings.SetTakuOption(c.from);
        EXPECT_EQ(settings.SetTakuOption(c.to), c.rebuild) << c.from << "->" << c.to;
        EXPECT_EQ(settings.GetTakuOption(), c.after) << c.from << "->" << c.to;
    }
}

// Each text function returns empty outside its range. Out-of-range setters leave the defaults:
// sound 0, helper 1, open level 0. SetWindowPos rejects the negative left but keeps the top of 7.
TEST(SettingCtrlRules, ChoiceTextsAndRanges) {
    EXPECT_EQ(CSettingCtrl::SoundText(1), QStringLiteral("全員機械音"));
    EXPECT_EQ(CSettingCtrl::TakuText(3), QStringLiteral("ミニ画面（800×600対応）"));
    EXPECT_EQ(CSettingCtrl::HelperText(0), QStringLiteral("補助機能有り"));
    EXPECT_TRUE(CSettingCtrl::SoundText(3).isEmpty());
    EXPECT_TRUE(CSettingCtrl::TakuText(4).isEmpty());
    EXPECT_TRUE(CSettingCtrl::HelperText(2).isEmpty());
    EXPECT_TRUE(CSettingCtrl::HelperText(-1).isEmpty());

    CSettingCtrl settings;
    settings.SetSoundOption(5);
    settings.SetHelper(-1);
    settings.SetOpenLevel(3);
    settings.SetWindowPos(-5, 7);
    EXPECT_EQ(settings.GetSoundOption(), 0);
    EXPECT_EQ(settings.GetHelper(), 1);
    EXPECT_EQ(settings.GetOpenLevel(), 0);
    EXPECT_EQ(settings.GetPosLeft(), 0);
    EXPECT_EQ(settings.GetPosTop(), 7);
}

}  // namespace
