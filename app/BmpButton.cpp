/*
 * Implements the four-state picture button. Its size and each state's image come from one resource
 * picture whose height holds four equal bands, and paintEvent copies the band that GetState
 * selects. Mouse handlers keep the pressed and hover flags. A left release that follows a press
 * which stayed inside the button posts the button's message and id through Click, and so does
 * Return or Enter. Leaving the button while it is held, or being disabled, cancels the press and
 * tells subclasses through OnReleased(false).
 */
#include "BmpButton.h"

#include "NotifyEvent.h"
#include "WbnRes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

CBmpButton::CBmpButton(QWidget* parent, int message, int id, int x, int y,
                       std::optional<Qt::CursorShape> cursor)
    : QWidget(parent), m_message(message), m_id(id) {
    move(x, y);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    if (cursor) setCursor(*cursor);
}

QSize CBmpButton::SizeOfPicture(int picture) {
    int width = 0;
    int height = 0;
    if (!WbnResGetSize(picture, &width, &height)) return {0, 0};
    // A failed size lookup gives an empty button; otherwise a 100x120 picture makes a 100x30
    // button.
    return {width, height / 4};
}

void CBmpButton::SetPicture(int picture, int drawMode) {
    m_picture = picture;
    m_drawMode = drawMode;
    setFixedSize(SizeOfPicture(picture));
    update();
}

int CBmpButton::GetState() const {
    if (!isEnabled()) return STATE_DISABLED;
    if (m_pressed) return STATE_PRESSED;
    // Disabled outranks pressed, and pressed outranks hover or focus, because the checks run in
    // that order.
    if (m_hover || hasFocus()) return STATE_FOCUS;
    return STATE_NORMAL;
}

void CBmpButton::Click() {
    if (!isEnabled()) return;
    // A target that has been deleted leaves the QPointer null, so the click falls back to the
    // parent.
    CNotifyEvent::Post(m_target ? m_target.data() : parentWidget(), m_message, m_id, 0);
}

void CBmpButton::paintEvent(QPaintEvent*) {
    // Drawn through an off-screen bitmap of the button's size, so a state change never
    // shows half a picture.
    const qreal ratio = devicePixelRatioF();
    QPixmap buffer(size() * ratio);
    if (buffer.isNull()) {
        QPainter painter(this);
        // The state picks the vertical band: the source y is the state times the button's height,
        // so a disabled 30-pixel button reads from y 90.
        WbnResDrawEx(&painter, m_picture, 0, 0, 0, GetState() * height(), width(), height(), m_drawMode);
        return;
    }
    buffer.setDevicePixelRatio(ratio);
    // Filled transparent, so any part of the picture left undrawn stays see-through when the
    // buffer is copied.
    buffer.fill(Qt::transparent);
    {
        QPainter painter(&buffer);
        WbnResDrawEx(&painter, m_picture, 0, 0, 0, GetState() * height(), width(), height(), m_drawMode);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

void CBmpButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    OnPressed();
}

void CBmpButton::mouseMoveEvent(QMouseEvent* event) {
    // Leaving the button while it is held gives up the press: no click on release.
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        CancelPress();
        OnReleased(false);
    }
}

void CBmpButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press behind it, such as one after the press was cancelled, does nothing
    // and posts no click.
    if (event->button() != Qt::LeftButton || !m_pressed) return;
    m_pressed = false;
    update();
    OnReleased(true);
    Click();
}

void CBmpButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CBmpButton::enterEvent(QEnterEvent*) {
    m_hover = true;
    update();
}

void CBmpButton::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void CBmpButton::focusInEvent(QFocusEvent*) {
    update();
}

void CBmpButton::focusOutEvent(QFocusEvent*) {
    update();
}

void CBmpButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Disabling the button mid-press cancels the press, so the later release cannot click.
        if (!isEnabled() && m_pressed) {
            CancelPress();
            OnReleased(false);
        }
        update();
    }
    QWidget::changeEvent(event);
}

void CBmpButton::CancelPress() {
    if (!m_pressed) return;
    m_pressed = false;
    update();
}
