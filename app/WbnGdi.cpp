/*
 * Keeps fixed tables of palette colours and font specs and answers range-checked lookups from
 * them. It also builds the gothic fonts, whose family is looked up once and cached, and shrinks or
 * elides text to fit a width.
 */
#include "WbnGdi.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QRgb, CWbnGdi::COLOR_COUNT> kPalette = {
    qRgb(240, 240, 240), qRgb(220, 220, 220), qRgb(1, 62, 25),     qRgb(206, 130, 33),  qRgb(0, 0, 240),
    qRgb(240, 0, 0),     qRgb(255, 255, 32),  qRgb(128, 129, 128), qRgb(248, 248, 248), qRgb(16, 16, 16),
    qRgb(128, 255, 255), qRgb(247, 228, 207), qRgb(6, 6, 140),     qRgb(224, 224, 0),   qRgb(216, 216, 216),
    qRgb(240, 240, 224), qRgb(240, 240, 160),
};

struct SFontEntry {
    int pixelSize;
    bool bold;
};
constexpr std::array<SFontEntry, CWbnGdi::FONT_COUNT> kFonts = {
    {{14, false}, {12, false}, {16, true}, {10, false}}};

}  // namespace

QColor CWbnGdi::Color(int index) {
    if (index < 0 || index >= COLOR_COUNT) return {};
    return QColor::fromRgb(kPalette[static_cast<size_t>(index)]);
}

QBrush CWbnGdi::Brush(int index) {
    if (index < 0 || index >= BRUSH_COUNT) return QBrush(Qt::NoBrush);
    // Brushes 0..9 use the palette colour of the same number, brush 10 has a colour of its own,
    // and 11..13 are shifted down by one: Brush(12) is Color(11).
    if (index <= 9) return QBrush(Color(index));
    if (index == 10) return QBrush(QColor(255, 255, 128));
    return QBrush(Color(index - 1));  // 11..13 are palette colours 10..12
}

std::optional<QFont> CWbnGdi::Font(int index) {
    if (index < 0 || index >= FONT_COUNT) return std::nullopt;
    const SFontEntry& entry = kFonts[static_cast<size_t>(index)];
    return Gothic(entry.pixelSize, entry.bold);
}

QString CWbnGdi::GothicFamily() {
    // The font database needs a running GUI application; the answer never changes afterwards.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        // The candidates are tried in this order and the first one installed wins. Only when none
        // is present is the system's fixed-width family used.
        for (const char* candidate : {"IPAGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP"}) {
            if (families.contains(QString::fromLatin1(candidate))) return QString::fromLatin1(candidate);
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

QFont CWbnGdi::Gothic(int pixelSize, bool bold) {
    QFont font(GothicFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::TypeWriter);
    // Small Japanese text stays sharp only when glyphs are snapped to the pixel grid.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QString CWbnGdi::FitText(QFont& font, const QString& text, int width, int minPixel) {
    if (width <= 0) return {};
    // Ink can reach a pixel past the advance (bold glyphs, antialiasing): a pixel is kept free.
    const int room = std::max(1, width - 1);
    auto fits = [&](const QFont& f) { return QFontMetrics(f).horizontalAdvance(text) <= room; };
    // The font shrinks one pixel at a time. For example, with width 100 (room 99) and text 120 px
    // wide at 14 px, it tries 13, 12, and so on. It stops at the first size that fits, or at
    // minPixel; if the text is still too wide there, its middle is elided to 99 px.
    while (font.pixelSize() > minPixel && !fits(font))
        font.setPixelSize(font.pixelSize() - 1);
    if (fits(font)) return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideMiddle, room);
}
