#pragma once

#include <QColor>
#include <QImage>

// Test helpers: every test of the resource library runs inside one QGuiApplication (offscreen
// unless the environment chooses a platform), created before the first test.
namespace ResTest {

// A canvas filled with a colour no picture uses, to see exactly which pixels a drawing touched.
QImage Canvas(int width, int height);
inline const QColor kSentinel(1, 254, 3, 255);
// Number of pixels that differ from the sentinel.
int TouchedPixels(const QImage& canvas);
// True when the two images have the same size and pixels.
bool SameImage(const QImage& a, const QImage& b);

}  // namespace ResTest
