#pragma once

#include "BasePage.h"

class CBmpButton;
class CKeySettingPanel;
class CSelectIdWnd;
class CSettingPhraseWnd;
class QComboBox;
class QLineEdit;
class QPushButton;

// The settings page: saved users (delete mode), sound, table style, assist function and the
// log save directory; in the normal layout also the key panel and the chat phrases. OK applies
// the choices and goes back to the start page, or rebuilds every page when the table style
// moved into or out of the small layout.
class CSettingPage : public CBasePage {
    Q_OBJECT

public:
    static constexpr int CMD_OK = 1;

    CSettingPage(QWidget* view, CPageCtrl* ctrl, int layoutMode);

    // Applies the page's choices to the settings, then leaves the page.
    void Apply();
    // Asks for the log save directory with a file dialog.
    void ChooseLogDirectory();
    // Opens the phrase editor as a dialog (small layout).
    void EditPhrases();

    QComboBox* GetSoundList() const { return m_sound; }
    QComboBox* GetTakuList() const { return m_taku; }
    QComboBox* GetHelperList() const { return m_helper; }
    QLineEdit* GetLogDirEdit() const { return m_logDir; }
    CSelectIdWnd* GetUserBrowser() const { return m_users; }
    // The phrase editor (normal layout only).
    CSettingPhraseWnd* GetPhraseEditor() const { return m_phrases; }

    // The file dialog's filters: game logs and the logs of the older generation.
    static QStringList LogFilters();

protected:
    void OnActivate(int value) override;
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void Draw(QPainter& painter) override;

private:
    void LoadChoices();
    void ShowLogDir();

    CSelectIdWnd* m_users;
    QComboBox* m_sound;
    QComboBox* m_taku;
    QComboBox* m_helper;
    QLineEdit* m_logDir;
    QPushButton* m_browse;
    CKeySettingPanel* m_keys = nullptr;
    CSettingPhraseWnd* m_phrases = nullptr;
    CBmpButton* m_ok;
};
