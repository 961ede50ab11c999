/*
 * Keeps the catalogue of numbered pictures and turns each into an image on request. Find bisects
 * the sorted table, and Size reads it without drawing. Image checks that a GUI application runs,
 * then hands Render for the entry to a function-local image cache keyed by the picture number.
 * Render draws at the entry's oversample factor, shrinks the result to the logical size and drops
 * the alpha channel when every pixel is opaque. Draw cuts a clipped source rectangle out of that
 * image and, in mode 0, lays window grey under pictures that kept transparency.
 */
#include "PictureBook.h"

#include "ArtKit.h"
#include "ButtonArt.h"
#include "IconArt.h"
#include "ImageCache.h"
#include "PanelArt.h"
#include "TableArt.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

using Entry = CPictureBook::SEntry;

// Every picture the program asks for. Band buttons are four bands of the button's height.
constexpr auto kEntries = std::to_array<Entry>({
    {0, 1000, 715, &CPanelArt::Paint, 1},  {2, 718, 660, &CTableArt::Paint, 1},
    {3, 400, 350, &CPanelArt::Paint, 1},   {4, 332, 167, &CPanelArt::Paint, 1},
    {5, 432, 308, &CPanelArt::Paint, 1},   {6, 400, 350, &CPanelArt::Paint, 1},
    {7, 720, 660, &CPanelArt::Paint, 1},   {8, 720, 370, &CPanelArt::Paint, 1},
    {9, 155, 201, &CPanelArt::Paint, 1},   {10, 155, 499, &CPanelArt::Paint, 1},
    {12, 155, 65, &CPanelArt::Paint, 1},   {13, 167, 65, &CPanelArt::Paint, 1},
    {15, 420, 136, &CPanelArt::Paint, 1},  {16, 128, 224, &CButtonArt::Paint, 1},
    {17, 210, 630, &CPanelArt::Paint, 1},  {18, 414, 320, &CPanelArt::Paint, 1},
    {19, 206, 456, &CPanelArt::Paint, 1},  {20, 570, 179, &CPanelArt::Paint, 1},
    {21, 320, 549, &CPanelArt::Paint, 1},  {23, 200, 406, &CPanelArt::Paint, 1},
    {24, 330, 310, &CPanelArt::Paint, 1},  {25, 160, 265, &CPanelArt::Paint, 1},
    {26, 160, 550, &CPanelArt::Paint, 1},  {27, 842, 402, &CPanelArt::Paint, 1},
    {28, 665, 289, &CPanelArt::Paint, 1},  {29, 665, 683, &CPanelArt::Paint, 1},
    {35, 117, 192, &CButtonArt::Paint, 1}, {36, 117, 192, &CButtonArt::Paint, 1},
    {37, 117, 192, &CButtonArt::Paint, 1}, {38, 117, 192, &CButtonArt::Paint, 1},
    {39, 117, 192, &CButtonArt::Paint, 1}, {40, 117, 192, &CButtonArt::Paint, 1},
    {41, 117, 192, &CButtonArt::Paint, 1}, {42, 117, 192, &CButtonArt::Paint, 1},
    {43, 117, 192, &CButtonArt::Paint, 1}, {44, 117, 192, &CButtonArt::Paint, 1},
    {45, 117, 192, &CButtonArt::Paint, 1}, {46, 117, 192, &CButtonArt::Paint, 1},
    {47, 60, 96, &CButtonArt::Paint, 1},   {48, 60, 96, &CButtonArt::Paint, 1},
    {49, 100, 144, &CButtonArt::Paint, 1}, {50, 100, 144, &CButtonArt::Paint, 1},
    {51, 110, 136, &CButtonArt::Paint, 1}, {52, 110, 136, &CButtonArt::Paint, 1},
    {56, 96, 112, &CButtonArt::Paint, 1},  {57, 57, 120, &CButtonArt::Paint, 1},
    {58, 57, 120, &CButtonArt::Paint, 1},  {59, 54, 120, &CButtonArt::Paint, 1},
    {60, 54, 120, &CButtonArt::Paint, 1},  {62, 84, 96, &CButtonArt::Paint, 1},
    {63, 84, 96, &CButtonArt::Paint, 1},   {64, 84, 96, &CButtonArt::Paint, 1},
    {65, 96, 112, &CButtonArt::Paint, 1},  {66, 32, 128, &CButtonArt::Paint, 1},
    {67, 32, 128, &CButtonArt::Paint, 1},  {68, 32, 128, &CButtonArt::Paint, 1},
    {69, 32, 128, &CButtonArt::Paint, 1},  {70, 32, 128, &CButtonArt::Paint, 1},
    {71, 32, 128, &CButtonArt::Paint, 1},  {72, 32, 128, &CButtonArt::Paint, 1},
    {75, 32, 128, &CButtonArt::Paint, 1},  {76, 32, 128, &CButtonArt::Paint, 1},
    {77, 32, 128, &CButtonArt::Paint, 1},  {78, 32, 128, &CButtonArt::Paint, 1},
    {79, 32, 128, &CButtonArt::Paint, 1},  {80, 32, 128, &CButtonArt::Paint, 1},
    {81, 32, 128, &CButtonArt::Paint, 1},  {82, 32, 128, &CButtonArt::Paint, 1},
    {83, 32, 128, &CButtonArt::Paint, 1},  {84, 32, 128, &CButtonArt::Paint, 1},
    {85, 31, 220, &CButtonArt::Paint, 1},  {86, 21, 220, &CButtonArt::Paint, 1},
    {87, 24, 88, &CButtonArt::Paint, 1},   {88, 24, 88, &CButtonArt::Paint, 1},
    {133, 24, 24, &CIconArt::Paint, 4},    {158, 16, 16, &CIconArt::Paint, 4},
    {159, 16, 16, &CIconArt::Paint, 4},    {160, 16, 16, &CIconArt::Paint, 4},
    {161, 16, 16, &CIconArt::Paint, 4},    {162, 16, 16, &CIconArt::Paint, 4},
    {163, 16, 16, &CIconArt::Paint, 4},    {164, 16, 16, &CIconArt::Paint, 4},
    {165, 16, 16, &CIconArt::Paint, 4},    {166, 16, 16, &CIconArt::Paint, 4},
    {167, 16, 16, &CIconArt::Paint, 4},    {169, 16, 16, &CIconArt::Paint, 4},
    {170, 16, 16, &CIconArt::Paint, 4},    {171, 16, 16, &CIconArt::Paint, 4},
    {172, 16, 16, &CIconArt::Paint, 4},    {173, 672, 616, &CTableArt::Paint, 1},
    {174, 625, 491, &CTableArt::Paint, 1}, {175, 28, 22, &CTableArt::Paint, 2},
    {177, 40, 30, &CButtonArt::Paint, 1},  {178, 40, 30, &CButtonArt::Paint, 1},
    {179, 40, 30, &CButtonArt::Paint, 1},  {180, 40, 30, &CButtonArt::Paint, 1},
    {181, 40, 30, &CButtonArt::Paint, 1},  {182, 40, 30, &CButtonArt::Paint, 1},
    {183, 40, 30, &CButtonArt::Paint, 1},  {184, 40, 30, &CButtonArt::Paint, 1},
    {185, 40, 30, &CButtonArt::Paint, 1},  {186, 40, 30, &CButtonArt::Paint, 1},
    {187, 40, 30, &CButtonArt::Paint, 1},  {188, 40, 30, &CButtonArt::Paint, 1},
    {189, 40, 30, &CButtonArt::Paint, 1},  {190, 40, 30, &CButtonArt::Paint, 1},
    {191, 40, 30, &CButtonArt::Paint, 1},  {192, 40, 30, &CButtonArt::Paint, 1},
    {193, 40, 30, &CButtonArt::Paint, 1},  {210, 18, 18, &CTableArt::Paint, 4},
    {211, 18, 18, &CTableArt::Paint, 4},   {212, 18, 18, &CTableArt::Paint, 4},
    {213, 18, 18, &CTableArt::Paint, 4},   {214, 18, 18, &CTableArt::Paint, 4},
    {215, 18, 18, &CTableArt::Paint, 4},   {216, 22, 24, &CTableArt::Paint, 4},
    {217, 22, 24, &CTableArt::Paint, 4},   {218, 22, 24, &CTableArt::Paint, 4},
    {219, 22, 24, &CTableArt::Paint, 4},   {220, 22, 24, &CTableArt::Paint, 4},
    {221, 22, 24, &CTableArt::Paint, 4},   {222, 96, 8, &CTableArt::Paint, 4},
    {223, 8, 96, &CTableArt::Paint, 4},    {224, 44, 22, &CButtonArt::Paint, 1},
    {225, 44, 22, &CButtonArt::Paint, 1},  {226, 44, 22, &CButtonArt::Paint, 1},
    {227, 44, 22, &CButtonArt::Paint, 1},  {228, 72, 16, &CButtonArt::Paint, 1},
    {229, 72, 16, &CButtonArt::Paint, 1},  {230, 72, 16, &CButtonArt::Paint, 1},
    {231, 100, 44, &CTableArt::Paint, 2},  {232, 100, 44, &CTableArt::Paint, 2},
    {233, 100, 44, &CTableArt::Paint, 2},  {234, 100, 44, &CTableArt::Paint, 2},
    {235, 100, 44, &CTableArt::Paint, 2},  {236, 100, 44, &CTableArt::Paint, 2},
    {237, 128, 68, &CTableArt::Paint, 1},  {240, 16, 64, &CButtonArt::Paint, 2},
    {241, 16, 64, &CButtonArt::Paint, 2},  {242, 16, 128, &CButtonArt::Paint, 2},
    {243, 16, 64, &CButtonArt::Paint, 1},  {246, 16, 16, &CIconArt::Paint, 4},
    {247, 16, 16, &CIconArt::Paint, 4},    {248, 16, 16, &CIconArt::Paint, 4},
    {249, 16, 16, &CIconArt::Paint, 4},    {250, 16, 16, &CIconArt::Paint, 4},
    {251, 16, 16, &CIconArt::Paint, 4},    {256, 575, 403, &CPanelArt::Paint, 1},
    {257, 130, 16, &CIconArt::Paint, 2},   {260, 84, 28, &CTableArt::Paint, 1},
    {261, 84, 28, &CTableArt::Paint, 1},   {262, 84, 28, &CTableArt::Paint, 1},
    {263, 84, 28, &CTableArt::Paint, 1},   {264, 84, 28, &CTableArt::Paint, 1},
    {265, 84, 28, &CTableArt::Paint, 1},   {266, 84, 28, &CTableArt::Paint, 1},
    {267, 84, 28, &CTableArt::Paint, 1},   {268, 84, 28, &CTableArt::Paint, 1},
    {269, 84, 28, &CTableArt::Paint, 1},   {270, 84, 28, &CTableArt::Paint, 1},
    {271, 84, 28, &CTableArt::Paint, 1},   {272, 84, 28, &CTableArt::Paint, 1},
    {273, 84, 28, &CTableArt::Paint, 1},   {274, 84, 28, &CTableArt::Paint, 1},
    {275, 84, 28, &CTableArt::Paint, 1},
});

// Find relies on lower_bound, which misses numbers in an unsorted table; checking at compile time
// stops the build when an entry is placed out of order. Equal numbers pass this check, and
// lower_bound then finds the first of them.
static_assert(std::is_sorted(kEntries.begin(), kEntries.end(),
                             [](const Entry& a, const Entry& b) { return a.number < b.number; }),
              "the catalogue is searched by bisection");

// The grey of an empty window: what a background with transparent parts is laid on.
const QColor kWindowGrey(240, 240, 240);

// The painter is scaled so each paint function works in logical pixels whatever the oversample,
// and clipped to the logical rectangle. Example: entry 133 is 24 by 24 with oversample 4, so it is
// drawn on a 96 by 96 image and smoothly shrunk back to 24 by 24.
QImage Render(const Entry& entry) {
    // An oversample of 0 or below is drawn at scale 1 rather than giving an empty image.
    const int scale = std::max(1, entry.oversample);
    QImage image = CArtKit::NewImage(entry.width * scale, entry.height * scale);
    {
        // The painter lives in its own block so painting has ended before the image is scaled or
        // scanned.
        QPainter painter(&image);
        CArtKit::Prepare(painter);
        painter.scale(scale, scale);
        painter.setClipRect(QRect(0, 0, entry.width, entry.height));
        entry.paint(painter, entry.number, QSize(entry.width, entry.height));
    }
    if (scale != 1) {
        // Scaling can return another pixel format, so the result goes back to premultiplied 32-bit
        // ARGB, which the scan below reads as one QRgb per pixel.
        image = image.scaled(entry.width, entry.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // Pictures without a transparent pixel are kept without alpha: they draw faster and a
    // window background needs no ground under them.
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The first pixel that is not fully opaque ends the scan and keeps the alpha channel;
            // only an image opaque everywhere reaches the conversion below.
            if (qAlpha(line[x]) != 255) return image;
        }
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

bool CanRender() {
    // Fonts and painting on images need a GUI application; without one nothing is drawn.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

// lower_bound gives the first entry not below number, so a gap such as 1, lying between 0 and 2,
// lands on entry 2 and the equality check turns it into null; a number above 275 lands on end.
const CPictureBook::SEntry* CPictureBook::Find(int number) {
    const auto found = std::lower_bound(kEntries.begin(), kEntries.end(), number,
                                        [](const Entry& entry, int value) { return entry.number < value; });
    if (found == kEntries.end() || found->number != number) return nullptr;
    return &*found;
}

QSize CPictureBook::Size(int number) {
    const SEntry* entry = Find(number);
    // An unknown number gives a default QSize, which is invalid (-1 by -1), not zero.
    return entry ? QSize(entry->width, entry->height) : QSize();
}

QImage CPictureBook::Image(int number) {
    const SEntry* entry = Find(number);
    // Both checks come before the cache, so nothing is asked of it for an unknown number or
    // without a GUI application; the caller then gets a null image.
    if (!entry || !CanRender()) return {};
    // One cache for the whole program, built on the first call; the key is the picture number
    // widened to 64 bits.
    static CImageCache cache;
    return cache.Get(static_cast<uint64_t>(number), [entry] { return Render(*entry); });
}

bool CPictureBook::Draw(QPainter* painter, int number, int x, int y, int sx, int sy, int width, int height,
                        int mode) {
    // Only modes 0 and 1 are accepted: 0 lays window grey under transparent pictures, 1 draws them
    // over what the painter already holds.
    if (!painter || !painter->isActive() || (mode != 0 && mode != 1)) return false;
    const SEntry* entry = Find(number);
    if (!entry || sx < 0 || sy < 0 || width < 0 || height < 0) return false;
    // A width or height of 0 means up to the picture's edge from the source origin. Example: entry
    // 16 is 128 by 224, four bands of 56; sx 0, sy 112, width 0, height 56 gives the source
    // rectangle (0, 112, 128, 56), the third band.
    if (width == 0) width = entry->width - sx;
    if (height == 0) height = entry->height - sy;
    // The request is clipped to the picture, so an oversized width or height draws only what
    // exists; a rectangle wholly outside gives an empty source and false.
    const QRect source = QRect(sx, sy, width, height).intersected(QRect(0, 0, entry->width, entry->height));
    if (source.isEmpty()) return false;
    const QImage image = Image(number);
    if (image.isNull()) return false;
    // save and restore leave the caller's composition mode as it was.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (mode == 0 && image.hasAlphaChannel()) {
        // The grey covers only the clipped source size at the destination, not the whole picture.
        painter->fillRect(QRect(QPoint(x, y), source.size()), kWindowGrey);
    }
    painter->drawImage(QPoint(x, y), image, source);
    painter->restore();
    return true;
}

int CPictureBook::Count() {
    return static_cast<int>(kEntries.size());
}

int CPictureBook::NumberAt(int index) {
    // Indexes outside 0 to Count() - 1 give -1, which no entry uses as its number.
    if (index < 0 || index >= Count()) return -1;
    return kEntries[static_cast<size_t>(index)].number;
}
