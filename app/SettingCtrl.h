#pragma once

#include <QString>

#include <array>
#include <optional>

class QSettings;

// The program's persistent settings: one instance for the whole run, loaded before the first
// window and saved at exit. Values live in the per-user store of organisation "Ombrix",
// application "Wbn3" (INI), in the groups "Status" and "Option". A stored value that is not a
// number where one is expected, or lies outside its range, reads back as its default.
class CSettingCtrl {
public:
    static constexpr int PHRASE_COUNT = 27;
    static constexpr int SOUND_OPTION_COUNT = 3;
    static constexpr int TAKU_OPTION_COUNT = 4;
    static constexpr int HELPER_COUNT = 2;
    static constexpr int TAKU_OPTION_SMALL = 3;  // the small (800 x 600) layout

    CSettingCtrl();

    // The one instance of the running program.
    static CSettingCtrl& Instance();

    // Reads every persisted value (defaults for missing or bad ones) and writes "exec_file";
    // a look-only run (screenshots) reads without writing anything.
    void Load(bool lookOnly = false);
    void Load(QSettings& store, bool lookOnly = false);
    // Writes every persisted value. True when everything but the phrases was written.
    bool Save();
    bool Save(QSettings& store);

    // The per-user data directory ($WBN_HOME, else the XDG data location of Ombrix/Wbn3); it
    // holds BMP/ for faces and Log/ for game logs.
    static QString DataDirectory();

    const QString& GetExecPath() const { return m_execPath; }
    const QString& GetProgramDir() const { return m_programDir; }
    int GetPosLeft() const { return m_posLeft; }
    int GetPosTop() const { return m_posTop; }
    int GetSoundOption() const { return m_soundOption; }
    int GetTakuOption() const { return m_takuOption; }
    bool IsSmallLayout() const { return m_takuOption == TAKU_OPTION_SMALL; }
    int GetHelper() const { return m_helper; }
    int GetTakuSort() const { return m_takuSort; }
    int GetOpenLevel() const { return m_openLevel; }
    bool IsAutoPass() const { return m_autoPass; }
    const QString& GetLastLogDir() const { return m_lastLogDir; }
    const QString& GetLogFile() const { return m_logFile; }
    const QString& GetLogSaveDir() const { return m_logSaveDir; }
    // Phrase 0..26; the empty text outside that range.
    QString GetPhrase(int index) const;

    // Choice texts; the empty text for an index out of range.
    static QString SoundText(int index);
    static QString TakuText(int index);
    static QString HelperText(int index);

    void SetWindowPos(int left, int top);
    // Values out of range are ignored.
    void SetSoundOption(int value);
    void SetHelper(int value);
    void SetOpenLevel(int value);
    void SetAutoPass(bool on) { m_autoPass = on; }
    void SetTakuSort(int value) { m_takuSort = value; }
    // True when the change moves into or out of the small layout, which rebuilds every page.
    // A change ends any option set for the run alone: the new one is also the one saved.
    bool SetTakuOption(int value);
    // The table option of this run only (a layout asked on the command line): in effect at once,
    // while Save keeps writing the stored option until the user changes it.
    void SetTakuOptionForRun(int value);
    // Remembers the log to replay; its directory becomes the last log directory.
    void SetLogFile(const QString& path);
    // The directory part of a chosen file becomes the log save directory.
    void SetLogSaveDirFromFile(const QString& path);
    void SetPhrase(int index, const QString& text);

private:
    QString m_execPath;
    QString m_programDir;
    int m_posLeft = 0;
    int m_posTop = 0;
    int m_soundOption = 0;
    int m_takuOption = 0;
    // The stored option while the run uses another one.
    std::optional<int> m_storedTakuOption;
    int m_helper = 1;
    int m_takuSort = 0;
    int m_openLevel = 0;
    bool m_autoPass = false;
    QString m_lastLogDir;
    QString m_logFile;
    QString m_logSaveDir;
    std::array<QString, PHRASE_COUNT> m_phrases;
};
