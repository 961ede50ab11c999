#pragma once

#include <QRectF>

class QPainter;

// The engraving on a tile's face: kanji numerals over 萬 for the characters, coin patterns for
// the circles, sticks (and the bird of the one) for the bamboo, the winds and the dragons; red
// fives in red. Drawn in a 60 x 80 design box fitted into the face's rectangle.
class CTileFace {
public:
    // True for the codes of real tiles: kinds 1-9, 11-19, 21-29, 31-37, and 128 only on a five.
    static bool IsTile(int code);
    // Draws the engraving of a valid tile code into face (the ivory area, without margins).
    static void Paint(QPainter& painter, const QRectF& face, int code);
};
