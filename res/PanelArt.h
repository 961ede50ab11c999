#pragma once

#include <QSize>

class QPainter;

// Window backgrounds and panels: the page ground, the lacquer strip of the start page with the
// title, the dialogs and panels on cream paper with the captions their windows do not write
// themselves (field names, statistics rows, yakuman names).
class CPanelArt {
public:
    static void Paint(QPainter& painter, int number, const QSize& size);
};
