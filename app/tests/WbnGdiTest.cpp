/*
 * Checks the fixed drawing palette: colors by index, brushes by index, and the pixel sizes and
 * boldness of the four numbered fonts. It also checks that the gothic family resolves to an
 * installed font with Japanese glyphs.
 */
#include "WbnGdi.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

namespace {

TEST(WbnGdi, PaletteBrushesAndFonts) {
    EXPECT_EQ(CWbnGdi::Color(0), QColor(240, 240, 240));
    EXPECT_EQ(CWbnGdi::Color(2), QColor(1, 62, 25));
    EXPECT_EQ(CWbnGdi::Color(12), QColor(6, 6, 140));
    EXPECT_EQ(CWbnGdi::Color(16), QColor(240, 240, 160));
    // An out-of-range index returns a default QColor, which isValid rejects.
    EXPECT_FALSE(CWbnGdi::Color(17).isValid());
    EXPECT_FALSE(CWbnGdi::Color(-1).isValid());

    struct SBrush {
        int index;
        QColor color;
    };
    const SBrush brushes[] = {{0, QColor(240, 240, 240)},  {8, QColor(248, 248, 248)},
                              {9, QColor(16, 16, 16)},     {10, QColor(255, 255, 128)},
                              {11, QColor(128, 255, 255)}, {12, QColor(247, 228, 207)},
                              {13, QColor(6, 6, 140)}};
    for (const SBrush& b : brushes)
        EXPECT_EQ(CWbnGdi::Brush(b.index).color(), b.color) << b.index;
    // Index 14 yields a brush with no fill instead of a color.
    EXPECT_EQ(CWbnGdi::Brush(14).style(), Qt::NoBrush);

    // Sizes are listed in index order. Only font 2 is bold, and index 4 has no font.
    const int sizes[] = {14, 12, 16, 10};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(CWbnGdi::Font(i).has_value());
        EXPECT_EQ(CWbnGdi::Font(i)->pixelSize(), sizes[i]);
        EXPECT_EQ(CWbnGdi::Font(i)->bold(), i == 2);
    }
    EXPECT_FALSE(CWbnGdi::Font(4).has_value());
}

TEST(WbnGdi, GothicFamilyIsAnInstalledJapaneseFont) {
    const QFont font = CWbnGdi::Gothic(14);
    const QFontInfo info(font);
    // QFontInfo reports the family actually matched, so a silent fallback to another font fails
    // here.
    EXPECT_EQ(info.family(), CWbnGdi::GothicFamily()) << "the chosen family is really used";
    EXPECT_TRUE(QFontMetrics(font).inFont(QChar(0x9EBB))) << "麻 has a glyph";
}

}  // namespace
