#pragma once

#include "WndArea.h"

class CBmpButton;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The log-in block of the start page (420 x 136): user id and password, the saved-user
// chooser, the check box kept with saved users, and the log-in button. Its commands (101 log
// in, 102 choose a saved user) go to the page.
class CLoginPanel : public CWndArea {
    Q_OBJECT

public:
    static constexpr int WIDTH = 420;
    static constexpr int HEIGHT = 136;
    static constexpr int TOP = 65;
    static constexpr int ID_MAX = 8;
    static constexpr int PASSWORD_MAX = 20;
    static constexpr int CMD_LOGIN = 101;
    static constexpr int CMD_SELECT_ID = 102;

    CLoginPanel(QWidget* page, int message);

    // Fills the fields from the service client's current user.
    void LoadCurrentUser();
    void SetFields(const QString& id, const QString& password, bool check);
    QString GetId() const;
    QString GetPassword() const;
    bool IsChecked() const;
    void FocusId();

    QLineEdit* GetIdEdit() const { return m_id; }
    QLineEdit* GetPasswordEdit() const { return m_password; }
    QCheckBox* GetCheckBox() const { return m_check; }
    QPushButton* GetSelectButton() const { return m_select; }
    CBmpButton* GetLoginButton() const { return m_login; }

private:
    QLineEdit* m_id;
    QPushButton* m_select;
    QLineEdit* m_password;
    QCheckBox* m_check;
    CBmpButton* m_login;
};
