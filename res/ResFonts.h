#pragma once

#include <QFont>
#include <QString>

// The fonts of the artwork, chosen once from what is installed: a Japanese gothic for labels
// (Noto Sans CJK JP, whose bold is a real bold, else IPAGothic) and a Japanese serif for the
// characters on the tiles (Noto Serif CJK JP, else IPA Mincho, else the gothic). Needs a
// running QGuiApplication.
class CResFonts {
public:
    static QString GothicFamily();
    static QString SerifFamily();
    // A font of the given pixel height.
    static QFont Gothic(double pixelSize, bool bold = true);
    static QFont Serif(double pixelSize, bool bold = true);
};
