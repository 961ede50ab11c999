/*
 * Checks the flat and solid tile functions together: each tile is drawn onto a sentinel canvas of
 * exactly the size the matching size function reports, so a size and its drawing are tested at
 * once. The tests then compare whole images for sameness or difference, count strongly red pixels,
 * or sample single pixels near an edge to tell the bluish back colour from the ivory face.
 */
#include "GuiEnvironment.h"
#include "WbnRes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using ResTest::Canvas;
using ResTest::SameImage;
using ResTest::TouchedPixels;

namespace {

// The 37 valid face codes: 27 suit tiles, 7 honours and 3 red fives.
std::vector<int> AllTiles() {
    std::vector<int> tiles;
    // Bases 0, 10 and 20 give 1-9, 11-19 and 21-29, skipping the codes 10 and 20 that lie between
    // suits.
    for (const int base : {0, 10, 20}) {
        for (int n = 1; n <= 9; ++n)
            tiles.push_back(base + n);
    }
    for (int kind = 31; kind <= 37; ++kind)
        tiles.push_back(kind);
    // Red fives are 128 plus a five: 133, 143 and 153.
    for (const int five : {5, 15, 25})
        tiles.push_back(128 + five);
    return tiles;
}

// A tile drawn alone at the origin of a canvas of exactly its reported size.
QImage Flat(int tile, int view, int tileSet, bool faceDown, bool lying) {
    int w = 0;
    int h = 0;
    // A refused size yields a null image, so tests that assert isNull see the refusal; anything
    // drawn beyond the reported size is clipped away here.
    if (!WbnResGetPaiSize(tile, view, tileSet, faceDown, lying, &w, &h)) return {};
    QImage canvas = Canvas(w, h);
    QPainter painter(&canvas);
    WbnResDrawPai(&painter, 0, 0, tile, view, tileSet, faceDown, lying);
    return canvas;
}

QImage Solid(int tile, int view, bool faceDown, bool lying) {
    int w = 0;
    int h = 0;
    if (!WbnResGetPaiSize_Solid(tile, view, faceDown, lying, &w, &h)) return {};
    QImage canvas = Canvas(w, h);
    QPainter painter(&canvas);
    WbnResDrawPai_Solid(&painter, 0, 0, tile, view, faceDown, lying);
    return canvas;
}

// Blue above red by more than 40: (40, 90, 200) counts, an ivory (240, 235, 220) does not. This
// tells the back layer from the face.
bool Bluish(QRgb pixel) {
    return qBlue(pixel) > qRed(pixel) + 40;
}

struct SSizeCase {
    bool solid;
    int tileSet;
    bool lying;
    int view;
    int width;
    int height;
};

TEST(TileSizes, FollowTheViewAndTheSet) {
    // Flat sets 0 and 2 are full size and 1 and 3 small; views 1 and 3 swap width and height. The
    // solid rows carry tileSet 0 only as filler, since Solid takes no set.
    const SSizeCase cases[] = {
        {false, 0, true, 0, 25, 33},  {false, 0, true, 1, 33, 25}, {false, 2, false, 2, 25, 33},
        {false, 2, false, 3, 33, 25}, {false, 1, true, 0, 20, 28}, {false, 3, true, 1, 28, 20},
        {true, 0, true, 0, 32, 51},   {true, 0, true, 1, 43, 40},  {true, 0, true, 2, 32, 51},
        {true, 0, true, 3, 43, 40},   {true, 0, false, 0, 32, 53}, {true, 0, false, 1, 44, 42},
        {true, 0, false, 2, 32, 53},  {true, 0, false, 3, 44, 42},
    };
    for (const SSizeCase& c : cases) {
        const QImage tile =
            c.solid ? Solid(12, c.view, false, c.lying) : Flat(12, c.view, c.tileSet, false, c.lying);
        EXPECT_EQ(QSize(c.width, c.height), tile.size())
            << (c.solid ? "solid" : "flat") << " set " << c.tileSet << " view " << c.view << " lying "
            << c.lying;
        // The whole reported area is the tile's, up to its rounded corners.
        EXPECT_GT(TouchedPixels(tile), c.width * c.height * 9 / 10);
    }
}

TEST(TileDrawing, UnknownCodesViewsAndSetsDrawNothing) {
    // Rejected face up: 0, the gaps 10, 20 and 30, 38 past the honours, 128 on a non-five or
    // alone, shade 5 (beyond 0..4), and a shade of 4096 from 1 << 20.
    const int codes[] = {0,        10,  20, 30,          38,      127,     128 + 1,
                         128 + 31, 128, -1, 5 + 256 * 5, 1 << 20, INT_MIN, INT_MAX};
    for (const int code : codes) {
        // Starting at 9 shows a failed query also zeroes the outputs.
        int w = 9;
        int h = 9;
        EXPECT_FALSE(WbnResGetPaiSize(code, 0, 0, false, true, &w, &h)) << code;
        EXPECT_EQ(0, w);
        EXPECT_EQ(0, h);
        QImage canvas = Canvas(60, 60);
        QPainter painter(&canvas);
        WbnResDrawPai(&painter, 4, 4, code, 0, 0, false, true);
        WbnResDrawPai_Solid(&painter, 4, 4, code, 0, false, false);
        painter.end();
        EXPECT_EQ(0, TouchedPixels(canvas)) << code;
    }
    QImage canvas = Canvas(60, 60);
    QPainter painter(&canvas);
    // Views outside 0..3 and sets outside 0..3 share one canvas, which must stay untouched.
    for (const int view : {-1, 4, 100}) {
        WbnResDrawPai(&painter, 4, 4, 1, view, 0, false, true);
        WbnResDrawPai_Solid(&painter, 4, 4, 1, view, false, true);
    }
    for (const int tileSet : {-1, 4})
        WbnResDrawPai(&painter, 4, 4, 1, 0, tileSet, false, true);
    painter.end();
    EXPECT_EQ(0, TouchedPixels(canvas));
    // A null painter must return without crashing.
    WbnResDrawPai(nullptr, 0, 0, 1, 0, 0, false, false);
    WbnResDrawPai_Solid(nullptr, 0, 0, 1, 0, false, false);
}

TEST(TileDrawing, EveryTileLooksDifferent) {
    const std::vector<int> tiles = AllTiles();
    for (const bool solid : {false, true}) {
        std::vector<QImage> images;
        for (const int tile : tiles)
            images.push_back(solid ? Solid(tile, 0, false, true) : Flat(tile, 0, 0, false, true));
        // Every pair is compared: 37 tiles give 666 pairs per table type.
        for (size_t a = 0; a < tiles.size(); ++a) {
            for (size_t b = a + 1; b < tiles.size(); ++b) {
                EXPECT_FALSE(SameImage(images[a], images[b]))
                    << (solid ? "solid " : "flat ") << tiles[a] << " and " << tiles[b];
            }
        }
    }
}

// A red five is drawn in red: it holds clearly more strongly red pixels than the plain five.
TEST(TileDrawing, RedFivesAreRed) {
    const auto redPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // Strongly red: red above 150 with green and blue below 110.
                count += qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110;
            }
        }
        return count;
    };
    for (const int five : {5, 15, 25}) {
        for (const bool solid : {false, true}) {
            const QImage plain = solid ? Solid(five, 0, false, false) : Flat(five, 0, 0, false, false);
            const QImage red =
                solid ? Solid(five + 128, 0, false, false) : Flat(five + 128, 0, 0, false, false);
            // Standing tiles are used; the red five needs at least 11 more such pixels than the
            // plain one.
            EXPECT_GT(redPixels(red), redPixels(plain) + 10) << five << (solid ? " solid" : " flat");
        }
    }
}

// The body strip of a lying flat tile (in the back's colour) lies towards the tile's own
// seat: below it for the bottom seat, right for the right seat, and so on round the table.
TEST(TileViews, FlatTilesTurnTowardsTheirSeat) {
    for (const int tileSet : {0, 1}) {
        const QImage bottom = Flat(21, 0, tileSet, false, true);
        const QImage right = Flat(21, 1, tileSet, false, true);
        const QImage top = Flat(21, 2, tileSet, false, true);
        const QImage left = Flat(21, 3, tileSet, false, true);
        // A turned view transposes the size, for example 25 x 33 becomes 33 x 25.
        EXPECT_EQ(bottom.size().transposed(), right.size());
        EXPECT_EQ(bottom.size(), top.size());
        EXPECT_EQ(bottom.size().transposed(), left.size());
        const int w = bottom.width();
        const int h = bottom.height();
        // Pixels two in from the far edge: for the bottom seat the lower edge, for the right seat
        // the right edge, mirrored for top and left.
        EXPECT_TRUE(Bluish(bottom.pixel(w / 2, h - 2)));
        EXPECT_FALSE(Bluish(bottom.pixel(w / 2, 2)));
        EXPECT_TRUE(Bluish(right.pixel(h - 2, w / 2)));
        EXPECT_FALSE(Bluish(right.pixel(1, w / 2)));
        EXPECT_TRUE(Bluish(top.pixel(w / 2, 1)));
        EXPECT_TRUE(Bluish(left.pixel(1, w / 2)));
        // A standing tile shows its body above its face instead.
        const QImage standing = Flat(21, 0, tileSet, false, false);
        // A standing tile flips this: body at the top edge, face at the bottom.
        EXPECT_TRUE(Bluish(standing.pixel(w / 2, 1)));
        EXPECT_FALSE(Bluish(standing.pixel(w / 2, h - 2)));
    }
}

// Solid tiles always show their thickness below them, whichever seat they face, and the side
// seats' lying tiles are the bottom seat's turned across.
TEST(TileViews, SolidTilesShowTheirThicknessBelow) {
    for (int view = 0; view < 4; ++view) {
        const QImage tile = Solid(31, view, false, true);
        ASSERT_FALSE(tile.isNull());
        // Odd views lie across, so they are wider than tall, 43 x 40 against 32 x 51.
        const bool across = view % 2 != 0;
        EXPECT_EQ(across, tile.width() > tile.height()) << view;
        // The lowest rows are the back layer's colour (teal), the rows above the ivory face.
        EXPECT_TRUE(Bluish(tile.pixel(tile.width() / 2, tile.height() - 3))) << view;
        EXPECT_FALSE(Bluish(tile.pixel(tile.width() / 2, 3))) << view;
    }
    // The turned tile's height is the upright width plus 8 px of thickness: 32 = 40 - 8.
    EXPECT_EQ(Solid(31, 0, false, true).width(), Solid(31, 1, false, true).height() - 8);
}

TEST(TileDrawing, BacksHideTheTileAndDifferBySet) {
    // Face down, every code shows the same back; code 0 is allowed for a tile nobody knows.
    const QImage back = Flat(0, 0, 0, true, false);
    ASSERT_FALSE(back.isNull());
    for (const int tile : AllTiles())
        EXPECT_TRUE(SameImage(back, Flat(tile, 0, 0, true, false))) << tile;
    EXPECT_FALSE(SameImage(back, Flat(1, 0, 0, false, false)));
    // Sets 0 and 2 differ only in their backs, so their back images must differ.
    EXPECT_FALSE(SameImage(back, Flat(0, 0, 2, true, false)));
    EXPECT_TRUE(SameImage(Solid(0, 2, true, false), Solid(37, 2, true, false)));
    EXPECT_FALSE(SameImage(Solid(37, 2, true, false), Solid(37, 2, false, false)));
}

TEST(TileDrawing, ShadesTintTheSameTile) {
    std::vector<QImage> shades;
    for (int shade = 0; shade <= 4; ++shade)
        shades.push_back(Flat(14 + 256 * shade, 0, 0, false, true));
    for (size_t a = 0; a < shades.size(); ++a) {
        // A shade tints the tile but never changes its size.
        EXPECT_EQ(shades[0].size(), shades[a].size());
        for (size_t b = a + 1; b < shades.size(); ++b)
            EXPECT_FALSE(SameImage(shades[a], shades[b])) << a << " " << b;
    }
    EXPECT_FALSE(SameImage(Solid(14, 0, false, true), Solid(14 + 4 * 256, 0, false, true)));
}

}  // namespace
