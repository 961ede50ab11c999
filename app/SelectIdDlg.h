#pragma once

#include "UserRecord.h"

#include <QDialog>

class CSelectIdWnd;

// The saved-user chooser of the log-in panel: a modal dialog around one browser in select
// mode. Accepted with the chosen user's record.
class CSelectIdDlg : public QDialog {
    Q_OBJECT

public:
    explicit CSelectIdDlg(QWidget* parent);

    const SUserRecord& GetChosen() const { return m_chosen; }
    CSelectIdWnd* GetBrowser() const { return m_browser; }

protected:
    bool event(QEvent* event) override;

private:
    CSelectIdWnd* m_browser;
    SUserRecord m_chosen;
};
