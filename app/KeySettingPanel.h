#pragma once

#include "WndArea.h"

class QComboBox;

// The key-operation panel of the settings page (570 x 179): how many key presses discard a
// tile and which key stands for which hand slot. Keyboard play is not offered, so the panel
// stays disabled and only shows the key table.
class CKeySettingPanel : public CWndArea {
    Q_OBJECT

public:
    static constexpr int WIDTH = 570;
    static constexpr int HEIGHT = 179;
    static constexpr int SLOT_COUNT = 14;

    CKeySettingPanel(QWidget* page, int x, int y);

    // The key label of a hand slot 0..13.
    static QString KeyLabel(int slot);

protected:
    void Draw(QPainter& painter) override;

private:
    QComboBox* m_presses;
};
