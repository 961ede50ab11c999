#pragma once

#include <QSize>

class QPainter;

// The pictures of the table: felt and mats, dice, riichi sticks, the call announcements, the
// centre display with its round-and-hand plates and the countdown box.
class CTableArt {
public:
    static void Paint(QPainter& painter, int number, const QSize& size);
};
