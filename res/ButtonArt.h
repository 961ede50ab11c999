#pragma once

#include <QSize>

class QPainter;

// Buttons: the picture buttons of the pages and panels as four stacked state bands (normal,
// mouse over, pressed, disabled) with their Japanese labels or icons, the table's command
// buttons (one picture per state), the result sheet's buttons, the selection markers and the
// scroll-bar parts.
class CButtonArt {
public:
    static void Paint(QPainter& painter, int number, const QSize& size);
};
