#pragma once

#include "WndArea.h"

#include <array>

class CBmpButton;

// The start page's main menu: a strip 155 px wide down the right edge (700 px high, 548 in the
// small layout) with the menu buttons. Its buttons post their command to the page.
class CMenuPanel : public CWndArea {
    Q_OBJECT

public:
    static constexpr int WIDTH = 155;
    static constexpr int BUTTON_COUNT = 7;

    CMenuPanel(QWidget* page, bool small, int message);

    // The button of a command 1..7; none for another number.
    CBmpButton* GetButton(int command) const;

protected:
    void Draw(QPainter& painter) override;

private:
    bool m_small;
    std::array<CBmpButton*, BUTTON_COUNT> m_buttons{};
};
