/*
 * Makes a held button repeat its click: pressing starts a timer at the first delay, and each
 * timeout switches it to the repeat rate and clicks while still pressed.
 */
#include "ContinButton.h"

CContinButton::CContinButton(QWidget* parent, int message, int id, int x, int y)
    : CBmpButton(parent, message, id, x, y) {
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_timer.setInterval(REPEAT_MS);
        if (IsPressed()) Click();
    });
}

void CContinButton::OnPressed() {
    m_timer.setInterval(FIRST_DELAY_MS);
    m_timer.start();
}

void CContinButton::OnReleased(bool) {
    m_timer.stop();
}
