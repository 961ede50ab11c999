#pragma once

#include <QSize>

class QPainter;

// Small pictures: the player's badges and trophies, the table list's signs (spectator chat,
// relay, hidden or shown hands, keyword), the member ribbon and the sample-play icon.
class CIconArt {
public:
    static void Paint(QPainter& painter, int number, const QSize& size);
};
