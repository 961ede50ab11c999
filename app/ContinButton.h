#pragma once

#include "BmpButton.h"

#include <QTimer>

// An auto-repeating picture button: held down, it clicks once after 500 ms and then every
// 100 ms until it is released (which clicks once more) or the mouse leaves it.
class CContinButton : public CBmpButton {
    Q_OBJECT

public:
    static constexpr int FIRST_DELAY_MS = 500;
    static constexpr int REPEAT_MS = 100;

    CContinButton(QWidget* parent, int message, int id, int x, int y);

protected:
    void OnPressed() override;
    void OnReleased(bool inside) override;

private:
    QTimer m_timer;
};
