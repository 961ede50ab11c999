/*
 * Supplies the common base of the full-window pages. Each page is sized from its layout mode
 * through the page controller, paints through the virtual Draw into an off-screen pixmap, and
 * turns posted notification events into OnNotify calls. Activate and SetLayoutMode store the new
 * value before calling the matching hook, so overrides can read it back. Static helpers draw the
 * framed notice and the panel box that derived pages lay over their background.
 */
#include "BasePage.h"

#include "NotifyEvent.h"
#include "PageCtrl.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

CBasePage::CBasePage(QWidget* view, CPageCtrl* ctrl, int index, int layoutMode)
    : QWidget(view), m_ctrl(ctrl), m_index(index), m_layoutMode(layoutMode) {
    move(0, 0);
    setFixedSize(CPageCtrl::ModeSize(layoutMode));
}

bool CBasePage::IsSmall() const {
    return CPageCtrl::IsSmallMode(m_layoutMode);
}

void CBasePage::Activate(int value) {
    m_activation = value;
    OnActivate(value);
}

void CBasePage::SetLayoutMode(int mode) {
    // Returns early on an unchanged mode, so there is no resize, hook call or repaint.
    if (mode == m_layoutMode) return;
    m_layoutMode = mode;
    setFixedSize(CPageCtrl::ModeSize(mode));
    OnLayoutChanged();
    update();
}

void CBasePage::Draw(QPainter& painter) {
    DrawBackground(painter);
}

void CBasePage::DrawBackground(QPainter& painter) const {
    // In small layouts a window-sized piece of picture 0 is cut from 118, 20; otherwise the whole
    // picture is drawn at the origin.
    if (IsSmall())
        WbnResDrawEx(&painter, 0, 0, 0, 118, 20, width(), height(), 0);
    else
        WbnResDraw(&painter, 0, 0, 0, 0);
}

void CBasePage::DrawRightStrip(QPainter& painter, bool withPicture13) const {
    // Only the emblem at the top of the strip's picture: the buttons of these pages sit where
    // the start page has its log-in panel.
    WbnResDrawEx(&painter, 9, width() - 155, 0, 0, 0, 155, 70, 1);
    WbnResDraw(&painter, 12, width() - 155, height() - 65, 1);
    // Picture 13 sits at a fixed x of 678, not measured from the right edge like the strip's other
    // two pictures.
    if (withPicture13) WbnResDraw(&painter, 13, 678, height() - 65, 1);
}

void CBasePage::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels and then tagged with the ratio, so Draw works in
    // logical coordinates and stays sharp on dense screens; at a ratio of 2, a 1024x768 page gets
    // a 2048x1536 bitmap.
    QPixmap buffer(size() * ratio);
    if (buffer.isNull()) {
        // No memory for the off-screen bitmap: draw straight onto the window instead.
        QPainter painter(this);
        Draw(painter);
        return;
    }
    buffer.setDevicePixelRatio(ratio);
    buffer.fill(Qt::black);
    {
        QPainter painter(&buffer);
        painter.setRenderHint(QPainter::TextAntialiasing);
        Draw(painter);
    }
    // The inner scope ends the buffer's painter before the pixmap is copied onto the widget.
    QPainter(this).drawPixmap(0, 0, buffer);
}

bool CBasePage::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        OnNotify(notify->GetMessage(), notify->GetWParam(), notify->GetLParam());
        // Every notification is consumed here, whatever its message, and never reaches
        // QWidget::event.
        return true;
    }
    return QWidget::event(event);
}

void CBasePage::DrawNotice(QPainter& painter, const QRect& rect, const QString& title, const QString& text) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QColor fill = CWbnGdi::Color(12);
    fill.setAlpha(215);
    painter.fillPath(path, fill);
    painter.setPen(QPen(CWbnGdi::Color(3), 2));
    painter.drawPath(path);
    painter.setPen(CWbnGdi::Color(6));
    painter.setFont(*CWbnGdi::Font(2));
    painter.drawText(rect.adjusted(16, 14, -16, 0), Qt::AlignHCenter | Qt::AlignTop, title);
    painter.setPen(CWbnGdi::Color(8));
    painter.setFont(*CWbnGdi::Font(0));
    // The title starts 14 pixels below the top; the body starts at 44, wraps inside 16-pixel side
    // margins and stops 12 pixels above the bottom.
    painter.drawText(rect.adjusted(16, 44, -16, -12), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     text);
    painter.restore();
}

void CBasePage::DrawPanelBox(QPainter& painter, const QRect& rect, const QString& caption) {
    painter.save();
    painter.fillRect(rect, CWbnGdi::Color(8));
    painter.setPen(CWbnGdi::Color(7));
    // Shrunk by one pixel so the one-pixel frame lies within rect instead of one pixel past its
    // right and bottom edges.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (!caption.isEmpty()) {
        painter.setPen(CWbnGdi::Color(7));
        painter.setFont(*CWbnGdi::Font(1));
        painter.drawText(rect.adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
    painter.restore();
}
