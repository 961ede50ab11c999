/*
 * Hosts the page control and turns notify events posted to the view into page work: a page switch,
 * a rebuild of the pages, or the room-closed report. Posting means each request runs only after
 * the handler that made it has returned.
 */
#include "Wbn3View.h"

#include "AppMessages.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "PageCtrl.h"
#include "RoomCtrlIF.h"

CWbn3View::CWbn3View(QWidget* parent, QSize screen, int layoutMode)
    : QWidget(parent), m_pageCtrl(std::make_unique<CPageCtrl>(this, screen, layoutMode)) {
    // The size follows the layout mode the page control settled on, which may differ from the one
    // asked.
    setFixedSize(CPageCtrl::ModeSize(m_pageCtrl->GetLayoutMode()));
    // Room-closed reports from the room interface arrive here as ROOM_CLOSED notify events.
    CRoomCtrlIF::Instance().ClosedTarget().Set(this, WbnMsg::ROOM_CLOSED);
}

CWbn3View::~CWbn3View() {
    // Logs out, ends any game and closes the pages while the view still exists.
    m_pageCtrl->CloseAll();
}

void CWbn3View::OnRoomClosed(int code) {
    // Only communication errors show their number.
    CMsgBox::Show(this,
                  QStringLiteral("通信エラー[%1]が発生しました。\r\nインターネット接続状態を確認の上、"
                                 "再度ログインして下さい。")
                      .arg(code),
                  CMsgBox::Icon::Critical, QStringLiteral("【Tumvar】"));
    m_pageCtrl->DoSwitch(CPageCtrl::PAGE_MENU, 0);
}

bool CWbn3View::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == WbnMsg::SWITCH_PAGE)
            m_pageCtrl->DoSwitch(static_cast<int>(notify->GetWParam()),
                                 static_cast<int>(notify->GetLParam()));
        else if (notify->GetMessage() == WbnMsg::REBUILD_PAGES)
            m_pageCtrl->Rebuild();
        else if (notify->GetMessage() == WbnMsg::ROOM_CLOSED)
            OnRoomClosed(static_cast<int>(notify->GetWParam()));
        // Every notify event is consumed, even one with an unknown message number.
        return true;
    }
    return QWidget::event(event);
}
