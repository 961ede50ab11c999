/*
 * Implements the tab strip. Items sit in fixed slots of m_itemWidth pixels from the left, and
 * paintEvent draws one rounded tab per slot. A left click maps its x to a slot through ItemAt,
 * selects that slot and posts the item's value to the parent. Each change to items, selection or
 * colours calls update() so the strip repaints.
 */
#include "TabButton.h"

#include "NotifyEvent.h"
#include "WbnGdi.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// The item width is raised to at least 1, so ItemAt never divides by zero.
CTabButton::CTabButton(QWidget* parent, int message, int id, int x, int y, int width, int height,
                       int itemWidth)
    : QWidget(parent),
      m_message(message),
      m_id(id),
      m_itemWidth(std::max(1, itemWidth)),
      m_selectedColor(CWbnGdi::Color(2)),
      m_otherColor(CWbnGdi::Color(7)) {
    setGeometry(x, y, width, height);
    setCursor(Qt::PointingHandCursor);
}

void CTabButton::SetColors(const QColor& selected, const QColor& other) {
    m_selectedColor = selected;
    m_otherColor = other;
    update();
}

void CTabButton::AddItem(const QString& text, qint32 value) {
    m_items.push_back({text, value});
    update();
}

void CTabButton::Clear() {
    m_items.clear();
    m_selected = -1;
    update();
}

const CTabButton::SItem* CTabButton::GetItem(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_items[static_cast<size_t>(index)];
}

void CTabButton::SetSelected(int index) {
    m_selected = index >= 0 && index < GetCount() ? index : -1;
    update();
}

// With an item width of 60, x 130 gives slot 2. That is -1 when fewer than three items exist, and
// an x past the last item always answers -1.
int CTabButton::ItemAt(int x) const {
    if (x < 0) return -1;
    const int index = x / m_itemWidth;
    return index < GetCount() ? index : -1;
}

void CTabButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(CWbnGdi::Gothic(std::max(8, height() - 12), true));
    for (int i = 0; i < GetCount(); ++i) {
        const bool selected = i == m_selected;
        // The selected tab starts 3 px higher, so it stands above the others. The half-pixel
        // offsets put the 1 px outline on pixel centres.
        const QRectF box(i * m_itemWidth + 1.5, selected ? 0.5 : 3.5, m_itemWidth - 3,
                         height() - (selected ? 0.5 : 3.5));
        QPainterPath path;
        // The path runs 6 px below the box and the clip cuts that part off, so only the top
        // corners show rounded.
        path.addRoundedRect(box.adjusted(0, 0, 0, 6), 5, 5);
        painter.save();
        painter.setClipRect(QRectF(box.left(), box.top(), box.width(), box.height()));
        painter.fillPath(path, selected ? m_selectedColor : m_otherColor);
        painter.setPen(QPen(CWbnGdi::Color(9), 1));
        painter.drawPath(path);
        painter.restore();
        painter.setPen(CWbnGdi::Color(8));
        painter.drawText(box, Qt::AlignCenter, m_items[static_cast<size_t>(i)].text);
    }
}

void CTabButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = ItemAt(event->position().toPoint().x());
    if (index < 0) return;
    // The selection changes before the notification is posted, so a receiver that asks GetSelected
    // sees the clicked item.
    SetSelected(index);
    CNotifyEvent::Post(parentWidget(), m_message, m_id, m_items[static_cast<size_t>(index)].value);
}
