#include "Wbn3View.h"

#include "AppMessages.h"
#include "NotifyEvent.h"
#include "PageCtrl.h"

CWbn3View::CWbn3View(QWidget* parent, QSize screen, int layoutMode)
    : QWidget(parent), m_pageCtrl(std::make_unique<CPageCtrl>(this, screen, layoutMode)) {
    setFixedSize(CPageCtrl::ModeSize(m_pageCtrl->GetLayoutMode()));
}

CWbn3View::~CWbn3View() {
    // Logs out, ends any game and closes the pages while the view still exists.
    m_pageCtrl->CloseAll();
}

bool CWbn3View::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == WbnMsg::SWITCH_PAGE)
            m_pageCtrl->DoSwitch(static_cast<int>(notify->GetWParam()),
                                 static_cast<int>(notify->GetLParam()));
        else if (notify->GetMessage() == WbnMsg::REBUILD_PAGES)
            m_pageCtrl->Rebuild();
        return true;
    }
    return QWidget::event(event);
}
