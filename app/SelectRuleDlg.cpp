/*
 * Shows the rule choice as a modal dialog with two lists filled from the game controller, whose
 * row numbers are passed on as the rule index and the time index. The two bitmap buttons carry
 * CMD_OK and CMD_CANCEL, and event() turns their notifications into the dialog's result.
 */
#include "SelectRuleDlg.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "GameCtrl.h"
#include "NotifyEvent.h"
#include "WbnRes.h"

#include <QComboBox>
#include <QPainter>

CSelectRuleDlg::CSelectRuleDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ルール設定"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(WIDTH, HEIGHT);
    const CGameCtrl& game = CGameCtrl::Instance();
    m_rules = new QComboBox(this);
    for (int i = 0; i < CGameCtrl::RULE_COUNT; ++i)
        m_rules->addItem(game.RuleName(i));
    m_rules->setGeometry(16, 35, 300, 24);
    m_times = new QComboBox(this);
    for (int i = 0; i < CGameCtrl::TIME_COUNT; ++i)
        m_times->addItem(CGameCtrl::TimeName(i));
    m_times->setGeometry(16, 85, 300, 24);
    auto* ok = new CBmpButton(this, WbnMsg::PAGE_COMMAND, CMD_OK, 35, 121);
    ok->SetPicture(49);
    auto* cancel = new CBmpButton(this, WbnMsg::PAGE_COMMAND, CMD_CANCEL, 185, 121);
    cancel->SetPicture(50);
    m_rules->setFocus();
}

void CSelectRuleDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    WbnResDraw(&painter, 4, 0, 0, 0);
}

bool CSelectRuleDlg::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        // Only OK stores anything. Cancel, or any other notification, closes the dialog with the
        // controller unchanged.
        if (notify->GetWParam() == CMD_OK) {
            CGameCtrl::Instance().SetRule(m_rules->currentIndex(), m_times->currentIndex());
            accept();
        } else {
            reject();
        }
        return true;
    }
    return QDialog::event(event);
}
