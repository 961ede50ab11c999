#include "VSliderButton.h"

#include "WbnGdi.h"
#include "WbnRes.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CVSliderButton::CVSliderButton(QWidget* list, int picture) : QWidget(list), m_picture(picture) {
    setAttribute(Qt::WA_Hover);
}

void CVSliderButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int pictureWidth = 0;
    int pictureHeight = 0;
    if (!WbnResGetSize(m_picture, &pictureWidth, &pictureHeight) || pictureHeight < 4) {
        painter.fillRect(rect().adjusted(1, 0, -1, 0), CWbnGdi::Color(7));
        return;
    }
    // Four state bands like a picture button; the band's top and bottom caps stay whole and
    // its middle is repeated to the slider's length.
    const int band = pictureHeight / 4;
    const int state = !isEnabled() ? 3 : m_dragging ? 2 : underMouse() ? 1 : 0;
    const int top = state * band;
    const int cap = std::min(band / 3, height() / 2);
    const int middle = std::max(1, band - 2 * cap);
    WbnResDrawEx(&painter, m_picture, 0, 0, 0, top, width(), cap, 1);
    for (int y = cap; y < height() - cap; y += middle)
        WbnResDrawEx(&painter, m_picture, 0, y, 0, top + cap, width(), std::min(middle, height() - cap - y),
                     1);
    WbnResDrawEx(&painter, m_picture, 0, height() - cap, 0, top + band - cap, width(), cap, 1);
    // The grip lines sit in the middle of the band; draw them once at the slider's centre.
    if (height() > band) {
        const int gripTop = (band - 8) / 2;
        WbnResDrawEx(&painter, m_picture, 0, (height() - 8) / 2, 0, top + gripTop, width(), 8, 1);
    }
}

void CVSliderButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    m_grabOffset = event->position().toPoint().y();
    update();
}

void CVSliderButton::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !m_onDrag) return;
    m_onDrag(mapToParent(event->position().toPoint()).y() - m_grabOffset);
}

void CVSliderButton::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}
