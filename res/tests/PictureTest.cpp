#include "GuiEnvironment.h"
#include "PictureBook.h"
#include "WbnRes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>

using ResTest::Canvas;
using ResTest::TouchedPixels;

namespace {

QImage Render(int picture, int mode = 1, int width = -1, int height = -1) {
    int w = 0;
    int h = 0;
    WbnResGetSize(picture, &w, &h);
    QImage canvas = Canvas(width > 0 ? width : std::max(w, 8), height > 0 ? height : std::max(h, 8));
    QPainter painter(&canvas);
    WbnResDraw(&painter, picture, 0, 0, mode);
    painter.end();
    return canvas;
}

struct SSize {
    int picture;
    int width;
    int height;
};

// Sizes the windows are laid out around: backgrounds that fill a window or panel exactly,
// and picture buttons whose button size is the picture's width and a quarter of its height.
const SSize kCallerSizes[] = {
    {0, 1000, 715}, {2, 718, 660},   {173, 672, 616}, {174, 625, 491}, {3, 400, 350},  {6, 400, 350},
    {4, 332, 167},  {5, 432, 308},   {9, 155, 201},   {10, 155, 499},  {12, 155, 65},  {15, 420, 136},
    {20, 570, 179}, {21, 320, 549},  {23, 200, 406},  {25, 160, 265},  {26, 160, 550}, {28, 665, 289},
    {29, 665, 683}, {256, 575, 403}, {175, 28, 22},   {177, 40, 30},   {186, 40, 30},  {193, 40, 30},
    {35, 117, 192}, {41, 117, 192},  {66, 32, 128},   {72, 32, 128},   {75, 32, 128},  {84, 32, 128},
    {85, 31, 220},  {86, 21, 220},   {222, 96, 8},    {223, 8, 96},    {237, 128, 68},
};

TEST(PictureSizes, MatchWhatTheWindowsAreBuiltAround) {
    for (const SSize& expected : kCallerSizes) {
        int w = -1;
        int h = -1;
        EXPECT_TRUE(WbnResGetSize(expected.picture, &w, &h)) << expected.picture;
        EXPECT_EQ(expected.width, w) << expected.picture;
        EXPECT_EQ(expected.height, h) << expected.picture;
    }
}

// Every picture button (a band per state) must split into four whole bands that fit where
// the pages put them: the menu column is 72 px a step, the operation panel 32 px.
TEST(PictureSizes, ButtonsSplitIntoFourBands) {
    const int buttons[] = {16, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,  48,  49, 50, 51,
                           52, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67, 68, 69,  70,  71, 72, 75,
                           76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 240, 241, 242};
    for (const int picture : buttons) {
        int w = 0;
        int h = 0;
        ASSERT_TRUE(WbnResGetSize(picture, &w, &h)) << picture;
        EXPECT_EQ(0, h % 4) << picture;
        if (picture >= 35 && picture <= 46) {
            EXPECT_LE(h / 4, 72) << picture;
        }
        if (picture >= 66 && picture <= 84) {
            EXPECT_EQ(32, h / 4) << picture;
        }
    }
}

TEST(PictureDrawing, EveryKnownPictureFillsItsArea) {
    for (int i = 0; i < CPictureBook::Count(); ++i) {
        const int picture = CPictureBook::NumberAt(i);
        int w = 0;
        int h = 0;
        ASSERT_TRUE(WbnResGetSize(picture, &w, &h));
        // Drawn one pixel in from a larger canvas: nothing may land outside the picture's area.
        QImage canvas = Canvas(w + 2, h + 2);
        QPainter painter(&canvas);
        WbnResDraw(&painter, picture, 1, 1, 1);
        painter.end();
        const QImage inside = canvas.copy(1, 1, w, h);
        EXPECT_EQ(TouchedPixels(canvas), TouchedPixels(inside)) << picture << " drew outside its size";
        // A painter wired to the wrong number draws nothing at all; demand a real picture.
        EXPECT_GT(TouchedPixels(inside), w * h / 10) << picture;
    }
}

TEST(PictureDrawing, UnknownNumbersDrawNothingAndHaveNoSize) {
    const int unknown[] = {-1,  1,   11,  14,  22,  30,   53,      73,     89,
                           176, 208, 238, 258, 276, 1000, INT_MIN, INT_MAX};
    for (const int picture : unknown) {
        int w = 7;
        int h = 7;
        EXPECT_FALSE(WbnResGetSize(picture, &w, &h)) << picture;
        EXPECT_EQ(0, w);
        EXPECT_EQ(0, h);
        for (const int mode : {0, 1})
            EXPECT_EQ(0, TouchedPixels(Render(picture, mode, 64, 64))) << picture;
    }
    WbnResDraw(nullptr, 2, 0, 0, 0);                  // no painter: nothing to draw on, and no crash
    EXPECT_TRUE(WbnResGetSize(2, nullptr, nullptr));  // the size may be asked without out-parameters
}

TEST(PictureDrawing, UnknownModesAndEmptyPartsDrawNothing) {
    EXPECT_EQ(0, TouchedPixels(Render(2, 2, 64, 64)));
    EXPECT_EQ(0, TouchedPixels(Render(2, -1, 64, 64)));
    struct SPart {
        int sx, sy, width, height;
    };
    const SPart empty[] = {
        {718, 0, 0, 0}, {0, 660, 0, 0}, {-1, 0, 10, 10}, {0, 0, -5, 10}, {800, 800, 10, 10}};
    for (const SPart& part : empty) {
        QImage canvas = Canvas(64, 64);
        QPainter painter(&canvas);
        WbnResDrawEx(&painter, 2, 0, 0, part.sx, part.sy, part.width, part.height, 0);
        painter.end();
        EXPECT_EQ(0, TouchedPixels(canvas))
            << part.sx << "," << part.sy << " " << part.width << "x" << part.height;
    }
}

TEST(PictureDrawing, PartialDrawingCopiesTheRequestedBand) {
    // A button draws one state band: the band of state 2 of picture 35 is rows 96..143.
    const QImage whole = Render(35);
    QImage band = Canvas(117, 48);
    QPainter painter(&band);
    WbnResDrawEx(&painter, 35, 0, 0, 0, 96, 117, 48, 1);
    painter.end();
    EXPECT_TRUE(ResTest::SameImage(whole.copy(0, 96, 117, 48), band));
    // Zero width and height mean the rest of the picture from the source corner.
    QImage rest = Canvas(117, 192);
    QPainter restPainter(&rest);
    WbnResDrawEx(&restPainter, 35, 0, 0, 0, 144, 0, 0, 1);
    restPainter.end();
    EXPECT_TRUE(ResTest::SameImage(whole.copy(0, 144, 117, 48), rest.copy(0, 0, 117, 48)));
    EXPECT_EQ(0, TouchedPixels(rest.copy(0, 48, 117, 144)));
}

TEST(PictureDrawing, ButtonBandsShowFourDifferentStates) {
    const QImage button = Render(44);
    const QImage bands[4] = {button.copy(0, 0, 117, 48), button.copy(0, 48, 117, 48),
                             button.copy(0, 96, 117, 48), button.copy(0, 144, 117, 48)};
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(ResTest::SameImage(bands[a], bands[b])) << a << " " << b;
    }
}

TEST(PictureDrawing, BackgroundModeCoversTransparentParts) {
    // The announcements are shaped, with transparent corners.
    const QImage over = Render(231, 1);
    const QImage background = Render(231, 0);
    EXPECT_EQ(over.pixel(0, 0), ResTest::kSentinel.rgba());
    EXPECT_NE(background.pixel(0, 0), ResTest::kSentinel.rgba());
    EXPECT_EQ(100 * 44, TouchedPixels(background));
}

TEST(PictureNumbers, RoundPicturesAndScrollBarPicturesExist) {
    EXPECT_EQ(260, WbnResRoundPicture(0, 1));
    EXPECT_EQ(275, WbnResRoundPicture(3, 4));
    EXPECT_EQ(-1, WbnResRoundPicture(4, 1));
    EXPECT_EQ(-1, WbnResRoundPicture(0, 0));
    EXPECT_EQ(-1, WbnResRoundPicture(0, 5));
    for (int wind = 0; wind < 4; ++wind) {
        for (int hand = 1; hand <= 4; ++hand)
            EXPECT_TRUE(WbnResGetSize(WbnResRoundPicture(wind, hand), nullptr, nullptr));
    }
    EXPECT_NE(nullptr, WbnResGetHandle());
    for (int index = 0; index < 4; ++index) {
        EXPECT_TRUE(WbnResGetSize(WbnResGetResID(index), nullptr, nullptr)) << index;
    }
    EXPECT_EQ(-1, WbnResGetResID(-1));
    EXPECT_EQ(-1, WbnResGetResID(4));
}

}  // namespace
