#pragma once

#include "ContinButton.h"

// An arrow of a scrolling list's scroll bar: an auto-repeating button that posts one line up
// (-1) or down (+1) to its list.
class CVScrollButton : public CContinButton {
    Q_OBJECT

public:
    CVScrollButton(QWidget* list, int message, int direction, int picture);
};
