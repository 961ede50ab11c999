#pragma once

#include <QByteArray>
#include <QImage>

// The 64 x 80 faces: generated portraits for faces 1-66 (hair, skin, eyes, mouth, clothes and
// background all follow from the face number, so a face looks the same everywhere), the
// silhouette that stands for a user's own picture (99) and the empty seat (128).
class CFaceArt {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 80;
    // Size of a face picture file: 8-bit Windows bitmap with a 236-colour palette.
    static constexpr int kBitmapSize = 6118;

    static bool IsFace(int face);
    // The face, cached; a null image for an unknown face.
    static QImage Image(int face);
    // The file name under which the engine keeps the face ("FACE023.bmp"); empty when unknown.
    static const char* FileName(int face);
    // The face as a 6118-byte bitmap file; empty for an unknown face.
    static QByteArray Bitmap(int face);
};
