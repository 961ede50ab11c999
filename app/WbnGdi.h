#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// The shared palette, brushes and fonts of every window. Numbers are the ones the windows use
// when they ask for a colour: 17 palette colours, 14 brushes and four gothic fonts.
class CWbnGdi {
public:
    static constexpr int COLOR_COUNT = 17;
    static constexpr int BRUSH_COUNT = 14;
    static constexpr int FONT_COUNT = 4;

    // Palette colour 0..16; an invalid QColor for any other index.
    static QColor Color(int index);
    // Brush 0..13; a Qt::NoBrush brush for any other index.
    static QBrush Brush(int index);
    // Font 0..3 (14 px, 12 px, 16 px bold, 10 px); nothing for any other index.
    static std::optional<QFont> Font(int index);

    // The Japanese gothic family every window writes with, chosen once: IPAGothic when it is
    // installed, else Noto Sans CJK JP, else whatever monospace family the system offers.
    static QString GothicFamily();
    // A gothic font of the given pixel height.
    static QFont Gothic(int pixelSize, bool bold = false);
    // Makes text fit a box width in font: the font is set smaller, down to minPixel, and what
    // still does not fit loses its middle to an ellipsis. Answers the text to draw; font is
    // changed. A name read whole at a smaller size beats one cut off at the edge of its box,
    // and names that share a long beginning are still told apart by their ends.
    static QString FitText(QFont& font, const QString& text, int width, int minPixel = 10);
};
