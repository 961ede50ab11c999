#pragma once

#include <QImage>
#include <QSize>

#include <optional>

// Whole tiles for the two table styles, built around the engravings of CTileFace and cached
// per form. The flat table draws a tile as seen from above with a thin strip of its body
// showing; its four views are quarter turns of each other. The solid table always shows the
// side that faces the viewer below the top, so its views are drawn, not turned.
class CTileArt {
public:
    // A tile argument split into its parts; nothing when it names no drawable tile.
    struct STile {
        int code = 0;   // tile code with the red bit; 0 only for a face-down tile
        int shade = 0;  // 0..4
    };
    static std::optional<STile> Parse(int tile, bool faceDown);

    // Sizes of the forms; an empty size for an unknown view or set.
    static QSize FlatSize(int view, int tileSet);
    static QSize SolidSize(int view, bool lying);

    // The rendered tile; a null image when the arguments name nothing drawable.
    static QImage Flat(int tile, int view, int tileSet, bool faceDown, bool lying);
    static QImage Solid(int tile, int view, bool faceDown, bool lying);

    // The back colours of the two flat sets (0/1 and 2/3) and of the solid table.
    static QColor BackColor(int tileSet);
    static QColor SolidBackColor();
};
