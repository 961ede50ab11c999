#pragma once

#include <QImage>
#include <QSize>

class QPainter;

// The numbered pictures: their sizes, which painter makes each one, and the rendered images,
// made once on first use.
class CPictureBook {
public:
    // Paints picture number into an area of size (logical pixels; the book scales for
    // oversampled pictures).
    using PaintFn = void (*)(QPainter& painter, int number, const QSize& size);

    struct SEntry {
        int number;
        int width;
        int height;
        PaintFn paint;
        int oversample;  // 1 for pictures with text, more for small shapes that want smooth edges
    };

    // The entry of a picture; null when the number is unknown.
    static const SEntry* Find(int number);
    // The size of a picture; empty when unknown.
    static QSize Size(int number);
    // The rendered picture; null when unknown.
    static QImage Image(int number);
    // Draws part of a picture (see WbnResDrawEx) and reports whether anything was drawn.
    static bool Draw(QPainter* painter, int number, int x, int y, int sx, int sy, int width, int height,
                     int mode);
    // All known numbers in ascending order, for tools that show every picture.
    static int Count();
    static int NumberAt(int index);
};
