/*
 * Base of the operation panels: it keeps at most one picture button per slot 1..9 and routes each
 * button's posted slot message back through event to the variant's OnSlot. It forwards the panel's
 * own messages to the game page. Button and AddButton both reject slots outside 1..9.
 */
#include "OperationWnd.h"

#include <QPainter>

#include "BmpButton.h"
#include "NotifyEvent.h"
#include "WbnGdi.h"

COperationWnd::COperationWnd(QWidget* parent, QObject* page) : QWidget(parent), m_page(page) {
    setFixedSize(kWidth, kHeight);
}

void COperationWnd::OnGameState(int, int) {
    Refresh();
}

// Slot n lives at m_buttons[n - 1]; slot 0 or 10 gives null rather than reading outside the array.
CBmpButton* COperationWnd::Button(int slot) const {
    return slot >= 1 && slot <= kSlots ? m_buttons[slot - 1] : nullptr;
}

CBmpButton* COperationWnd::AddButton(int slot, int picture) {
    if (slot < 1 || slot > kSlots) return nullptr;
    // Adding to an occupied slot deletes the old button first. The x position follows the slot,
    // e.g. slot 4 sits at 3 + 32 * 3 = 99.
    delete m_buttons[slot - 1];
    auto* button = new CBmpButton(this, MSG_SLOT, slot, 3 + 32 * (slot - 1), 0);
    button->SetPicture(picture);
    button->show();
    m_buttons[slot - 1] = button;
    return button;
}

void COperationWnd::PostToPage(int message, qintptr wparam, qintptr lparam) {
    // QPointer reads null once the page object is gone; the message then goes to the parent widget
    // instead.
    CNotifyEvent::Post(m_page ? m_page.data() : parentWidget(), message, wparam, lparam);
}

bool COperationWnd::ViewSlot(int slot) {
    switch (slot) {
        case 7:
            PostToPage(MSG_OPEN_HANDS);
            return true;
        case 8:
            PostToPage(MSG_WATCH_SEAT, -1);
            return true;
        case 9:
            PostToPage(MSG_WATCH_SEAT, 1);
            return true;
        default:
            return false;
    }
}

bool COperationWnd::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == MSG_SLOT) {
            const int slot = static_cast<int>(notify->GetWParam());
            // A click queued before the button was disabled does not act any more.
            const CBmpButton* button = Button(slot);
            // The panel must be enabled as well, so disabling the whole strip silences every slot.
            if (button && button->isEnabled() && isEnabled()) OnSlot(slot);
        }
        // Every notify event is consumed here, MSG_SLOT or not, so none reaches QWidget::event.
        return true;
    }
    return QWidget::event(event);
}

void COperationWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Only the background is filled with the palette's window colour.
    painter.fillRect(rect(), palette().window());
}
