/*
 * A child widget with a fixed geometry that paints an optional background picture. SetBackground
 * stores the picture, offset and mode and repaints; paintEvent hands a text-antialiased painter to
 * the virtual Draw.
 */
#include "WndArea.h"

#include "WbnRes.h"

#include <QPainter>

CWndArea::CWndArea(QWidget* page, int x, int y, int width, int height) : QWidget(page) {
    setGeometry(x, y, width, height);
}

void CWndArea::SetBackground(int picture, int x, int y, int mode) {
    m_picture = picture;
    m_pictureX = x;
    m_pictureY = y;
    m_mode = mode;
    update();
}

void CWndArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Draw(painter);
}

void CWndArea::Draw(QPainter& painter) {
    // -1 means no picture. The picture's source starts at (0, 0) and is drawn at the stored
    // offset, over the area's full size.
    if (m_picture >= 0)
        WbnResDrawEx(&painter, m_picture, m_pictureX, m_pictureY, 0, 0, width(), height(), m_mode);
}
