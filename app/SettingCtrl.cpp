/*
 * Reads and writes the program's settings through QSettings and turns every stored text into a
 * checked value. Numbers go through ReadInt and ReadRange, and texts go through ReadText, each
 * falling back to the value of a fresh instance. Load first resets the whole instance, so values
 * that are never stored (open level, auto pass, log file, a run-only table option) return to their
 * defaults on every load. The table option keeps two values, the one in effect and the one to
 * save, and SetTakuOption and SetTakuOptionForRun keep them apart.
 */
#include "SettingCtrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {

const char* const kStatus = "Status";
const char* const kOption = "Option";

// Keys are two-digit and one-based: index 0 gives "Teiban01" and index 26 gives "Teiban27".
QString PhraseKey(int index) {
    return QStringLiteral("Teiban%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// Only the first six phrases have default texts; the other 21 start empty.
QString DefaultPhrase(int index) {
    switch (index) {
        case 0:
            return QStringLiteral("ありがとう");
        case 1:
            return QStringLiteral("おめでとう");
        case 2:
            return QStringLiteral("よろしくお願いします");
        case 3:
            return QStringLiteral("お疲れ様でした");
        case 4:
            return QStringLiteral("チャット初心者です");
        case 5:
            return QStringLiteral("麻雀初心者です");
        default:
            return {};
    }
}

// An integer stored as text in the INI file; nothing for a missing key or a non-number.
std::optional<int> ReadInt(const QSettings& store, const QString& key) {
    const QVariant value = store.value(key);
    if (!value.isValid()) return std::nullopt;
    bool ok = false;
    // Surrounding spaces are allowed, so " 12 " reads as 12, while "12a" or an empty value gives
    // nothing.
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

int ReadRange(const QSettings& store, const QString& key, int fallback, int low, int high) {
    const std::optional<int> number = ReadInt(store, key);
    // A number outside low..high counts as missing: a SoundOption of 5 with the range 0..2 gives
    // the fallback 0.
    if (!number || *number < low || *number > high) return fallback;
    return *number;
}

QString ReadText(const QSettings& store, const QString& key, const QString& fallback) {
    const QVariant value = store.value(key);
    // A value that the INI reader returns as a string list, such as one with an unquoted comma in
    // a hand-edited file, gives the fallback instead.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList) return fallback;
    return value.toString();
}

QString ChoiceText(const char* const* texts, int count, int index) {
    if (index < 0 || index >= count) return {};
    return QString::fromUtf8(texts[index]);
}

}  // namespace

CSettingCtrl::CSettingCtrl() {
    // Both log directories point to Log inside the data directory until Load reads the stored
    // ones.
    m_programDir = DataDirectory();
    m_lastLogDir = m_programDir + QStringLiteral("/Log");
    m_logSaveDir = m_lastLogDir;
    for (int i = 0; i < PHRASE_COUNT; ++i)
        m_phrases[static_cast<size_t>(i)] = DefaultPhrase(i);
}

CSettingCtrl& CSettingCtrl::Instance() {
    static CSettingCtrl instance;
    return instance;
}

QString CSettingCtrl::DataDirectory() {
    // A relative WBN_HOME is made absolute against the current directory.
    const QString home = qEnvironmentVariable("WBN_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
    QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a platform data location the home directory's .local/share is used, giving
    // ~/.local/share/Ombrix/Wbn3.
    if (location.isEmpty()) location = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(location + QStringLiteral("/Ombrix/Wbn3"));
}

void CSettingCtrl::Load(bool lookOnly) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ombrix"),
                    QStringLiteral("Wbn3"));
    Load(store, lookOnly);
}

bool CSettingCtrl::Save() {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ombrix"),
                    QStringLiteral("Wbn3"));
    return Save(store);
}

void CSettingCtrl::Load(QSettings& store, bool lookOnly) {
    *this = CSettingCtrl();
    // The path is left empty when no QCoreApplication exists yet.
    m_execPath =
        QCoreApplication::instance() != nullptr ? QCoreApplication::applicationFilePath() : QString();
    // The data directory replaces the folder beside the program; faces and logs go there.
    if (!lookOnly) {
        QDir().mkpath(m_programDir + QStringLiteral("/Log"));
        QDir().mkpath(m_programDir + QStringLiteral("/BMP"));
    }

    store.beginGroup(QLatin1String(kStatus));
    if (!lookOnly) store.setValue(QStringLiteral("exec_file"), m_execPath);
    // A missing or bad position reads as 0, and a negative one is raised to 0, so -30 reads as 0.
    m_posLeft = std::max(0, ReadInt(store, QStringLiteral("pos_left")).value_or(0));
    m_posTop = std::max(0, ReadInt(store, QStringLiteral("pos_top")).value_or(0));
    m_takuSort = ReadRange(store, QStringLiteral("TakuSort"), 0, 0, 0xFFFF);
    m_lastLogDir = ReadText(store, QStringLiteral("LastLogDir"), m_lastLogDir);
    // A stored directory of only spaces counts as empty and falls back to the Log folder.
    if (m_lastLogDir.trimmed().isEmpty()) m_lastLogDir = m_programDir + QStringLiteral("/Log");
    store.endGroup();

    store.beginGroup(QLatin1String(kOption));
    m_soundOption = ReadRange(store, QStringLiteral("SoundOption"), 0, 0, SOUND_OPTION_COUNT - 1);
    m_takuOption = ReadRange(store, QStringLiteral("TakuOption"), 0, 0, TAKU_OPTION_COUNT - 1);
    // The assist function defaults to 1, not 0, both here and in a fresh instance.
    m_helper = ReadRange(store, QStringLiteral("Helper"), 1, 0, HELPER_COUNT - 1);
    m_logSaveDir = ReadText(store, QStringLiteral("LogSaveDir"), m_logSaveDir);
    if (m_logSaveDir.trimmed().isEmpty()) m_logSaveDir = m_programDir + QStringLiteral("/Log");
    for (int i = 0; i < PHRASE_COUNT; ++i) {
        // A missing key gives the default text, while a key stored empty stays empty, so a deleted
        // default phrase stays deleted.
        m_phrases[static_cast<size_t>(i)] = ReadText(store, PhraseKey(i), DefaultPhrase(i));
    }
    store.endGroup();
}

bool CSettingCtrl::Save(QSettings& store) {
    // The phrases are written after the check, so that only the other values decide success.
    store.beginGroup(QLatin1String(kStatus));
    store.setValue(QStringLiteral("pos_left"), m_posLeft);
    store.setValue(QStringLiteral("pos_top"), m_posTop);
    store.setValue(QStringLiteral("TakuSort"), m_takuSort);
    store.setValue(QStringLiteral("LastLogDir"), m_lastLogDir);
    store.endGroup();
    store.beginGroup(QLatin1String(kOption));
    store.setValue(QStringLiteral("SoundOption"), m_soundOption);
    // While a run-only option is in effect the stored one is written: with stored 0 and run 3,
    // this writes 0.
    store.setValue(QStringLiteral("TakuOption"), m_storedTakuOption.value_or(m_takuOption));
    store.setValue(QStringLiteral("Helper"), m_helper);
    store.setValue(QStringLiteral("LogSaveDir"), m_logSaveDir);
    store.endGroup();
    store.sync();
    // sync() writes the file first, so status() here reports a failed write or a format error.
    const bool saved = store.isWritable() && store.status() == QSettings::NoError;

    store.beginGroup(QLatin1String(kOption));
    for (int i = 0; i < PHRASE_COUNT; ++i)
        store.setValue(PhraseKey(i), m_phrases[static_cast<size_t>(i)]);
    store.endGroup();
    // Errors from this second sync, which writes the phrases, are not checked.
    store.sync();
    return saved;
}

QString CSettingCtrl::GetPhrase(int index) const {
    if (index < 0 || index >= PHRASE_COUNT) return {};
    return m_phrases[static_cast<size_t>(index)];
}

QString CSettingCtrl::SoundText(int index) {
    static const char* const texts[] = {"通常（個人毎の設定）", "全員機械音", "効果音無し"};
    return ChoiceText(texts, SOUND_OPTION_COUNT, index);
}

QString CSettingCtrl::TakuText(int index) {
    static const char* const texts[] = {"対戦時は立体、ログは平面", "立体タイプ（牌山無し）",
                                        "平面タイプ（牌山有り）", "ミニ画面（800×600対応）"};
    return ChoiceText(texts, TAKU_OPTION_COUNT, index);
}

QString CSettingCtrl::HelperText(int index) {
    static const char* const texts[] = {"補助機能有り", "補助機能無し"};
    return ChoiceText(texts, HELPER_COUNT, index);
}

void CSettingCtrl::SetWindowPos(int left, int top) {
    m_posLeft = std::max(0, left);
    m_posTop = std::max(0, top);
}

void CSettingCtrl::SetSoundOption(int value) {
    if (value >= 0 && value < SOUND_OPTION_COUNT) m_soundOption = value;
}

void CSettingCtrl::SetHelper(int value) {
    if (value >= 0 && value < HELPER_COUNT) m_helper = value;
}

void CSettingCtrl::SetOpenLevel(int value) {
    if (value >= 0 && value <= 2) m_openLevel = value;
}

bool CSettingCtrl::SetTakuOption(int value) {
    if (value < 0 || value >= TAKU_OPTION_COUNT) return false;
    // Going from 0 to 3 returns true. Going from 1 to 2 returns false, because neither is the
    // small layout.
    const bool wasSmall = IsSmallLayout();
    // Choosing the value already in effect keeps a run-only option's stored value. Any other value
    // becomes the one to save.
    if (value != m_takuOption) m_storedTakuOption.reset();
    m_takuOption = value;
    return wasSmall != IsSmallLayout();
}

void CSettingCtrl::SetTakuOptionForRun(int value) {
    if (value < 0 || value >= TAKU_OPTION_COUNT) return;
    // Only the first run-only call records the stored option, so a second call cannot turn a run
    // value into the saved one.
    if (!m_storedTakuOption) m_storedTakuOption = m_takuOption;
    m_takuOption = value;
}

void CSettingCtrl::SetLogFile(const QString& path) {
    m_logFile = path;
    const QString dir = QFileInfo(path).absolutePath();
    // An empty path still becomes the log file but leaves the last log directory as it was.
    if (!path.isEmpty()) m_lastLogDir = dir;
}

void CSettingCtrl::SetLogSaveDirFromFile(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path with no slash, or only a leading one ("/x.wlg"), leaves the directory unchanged;
    // "/a/b/Default.wlg" gives "/a/b".
    if (slash <= 0) return;
    m_logSaveDir = path.left(slash);
}

void CSettingCtrl::SetPhrase(int index, const QString& text) {
    if (index >= 0 && index < PHRASE_COUNT) m_phrases[static_cast<size_t>(index)] = text;
}
