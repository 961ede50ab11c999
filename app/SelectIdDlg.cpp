/*
 * Shows a select-mode CSelectIdWnd in a fixed-size modal dialog and ends the dialog on the
 * browser's SELECT_ID notification, whose wparam is the chosen index.
 */
#include "SelectIdDlg.h"

#include "AppMessages.h"
#include "NotifyEvent.h"
#include "SelectIdWnd.h"

CSelectIdDlg::CSelectIdDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ＩＤを選択して下さい"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_browser = new CSelectIdWnd(this, 0, 0, CSelectIdWnd::Mode::Select, WbnMsg::SELECT_ID);
    setFixedSize(CSelectIdWnd::WIDTH, CSelectIdWnd::HEIGHT);
}

bool CSelectIdDlg::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == WbnMsg::SELECT_ID) {
            const SUserRecord* user = m_browser->GetUser(static_cast<int>(notify->GetWParam()));
            // A valid index copies the record into m_chosen and accepts; any other index rejects.
            if (user != nullptr) {
                m_chosen = *user;
                accept();
            } else {
                reject();
            }
        }
        // Every notify event stops here, so none reaches QDialog::event.
        return true;
    }
    return QDialog::event(event);
}
