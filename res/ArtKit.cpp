/*
 * Implements the shared drawing helpers: colour constants, a deterministic hash and noise source,
 * text fitting and labelling, and painters for paper, frames, insets, headings and wave patterns.
 * Every method that takes a QPainter, except Prepare, wraps its work in save and restore, so the
 * caller's pen, brush, font and clip come back unchanged. Mix feeds Unit, AddNoise and Paper, so
 * every texture is fixed by its seed. Paper renders into an off-screen image from NewImage and
 * Prepare, adds grain, then draws it. Heading builds on Label, and Blend tints Paper's gradient.
 */
#include "ArtKit.h"

#include "ResFonts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

// Plain opaque RGB bases; painters derive further shades from them with lighter, darker and Blend.
const QColor CArtKit::kIvory(250, 246, 232);
const QColor CArtKit::kIndigo(30, 42, 92);
const QColor CArtKit::kGold(214, 176, 92);
const QColor CArtKit::kPaper(247, 236, 214);
const QColor CArtKit::kInk(32, 30, 40);
const QColor CArtKit::kFelt(22, 104, 70);
const QColor CArtKit::kVermilion(206, 48, 36);

// Each side is raised to at least 1, so zero or negative sizes still give a usable image rather
// than a null one. The fill is needed because a new QImage's pixels are uninitialised.
// Premultiplied ARGB32 is the format AddNoise works in, so it needs no conversion there.
QImage CArtKit::NewImage(int width, int height) {
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Turns on smoothing for shapes, text and scaled images; Paper calls it right after opening its
// off-screen painter.
void CArtKit::Prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Each step adds a fixed constant, then folds high bits into low bits with xor-shifts and
// multiplies. Neighbouring inputs such as state and state + 1 therefore give unrelated outputs,
// which Paper relies on when it draws four values from state to state + 3.
uint64_t CArtKit::Mix(uint64_t value) {
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

double CArtKit::Unit(uint64_t value) {
    // The shift keeps the top 53 bits, which a double holds exactly, and dividing by 2^53 maps
    // them onto [0, 1) with 1 itself unreachable.
    return static_cast<double>(Mix(value) >> 11) / 9007199254740992.0;
}

void CArtKit::AddNoise(QImage& image, uint64_t seed, int strength) {
    // The scan lines are read as 32-bit QRgb words below, so any other format is converted first;
    // the converted copy replaces the caller's image.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // The seed is hashed once so that nearby seeds start from unrelated states. The state advances
    // only on visible pixels, so fully transparent pixels consume no randomness.
    uint64_t state = Mix(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0) continue;
            state = Mix(state);
            // delta is uniform over [-strength, strength]: strength 5 gives modulus 11 and values
            // from -5 to 5.
            const int delta = static_cast<int>(state % static_cast<uint64_t>(2 * strength + 1)) - strength;
            // Scaled by the pixel's own alpha so premultiplied values stay valid.
            const int d = delta * alpha / 255;
            // Each channel is clamped to alpha, not 255, because a premultiplied channel may not
            // exceed its alpha. With alpha 128 and delta 5, d is 640 / 255 = 2, so a red of 127
            // becomes 129 and is clamped to 128.
            line[x] =
                qRgba(std::clamp(qRed(line[x]) + d, 0, alpha), std::clamp(qGreen(line[x]) + d, 0, alpha),
                      std::clamp(qBlue(line[x]) + d, 0, alpha), alpha);
        }
    }
}

QPainterPath CArtKit::FittedText(const QString& text, const QFont& font, const QRectF& box,
                                 const QString& reference) {
    QPainterPath path;
    // Laying the text out at the origin gives its natural bounds, whose centre the transform below
    // moves to the box centre.
    path.addText(0, 0, font, text);
    const QRectF bounds = path.boundingRect();
    // Text that yields no outline, or an empty box, returns an empty path; this also keeps the
    // divisions below off zero widths.
    if (bounds.isEmpty() || box.isEmpty()) return {};
    // Taking the smaller ratio keeps the aspect ratio: text 10 wide and 20 high in a 40 by 40 box
    // gets min(4, 2) = 2.
    double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
    if (!reference.isEmpty()) {
        QPainterPath ref;
        ref.addText(0, 0, font, reference);
        const QRectF extent = ref.boundingRect();
        if (!extent.isEmpty()) {
            // The reference can only lower the scale. With a reference 30 by 20, the same box
            // allows 40 / 30 ≈ 1.33, so the text is drawn at 1.33 rather than 2.
            scale = std::min(scale, std::min(box.width() / extent.width(), box.height() / extent.height()));
        }
    }
    // When mapping, Qt applies these steps in reverse. Each point is first shifted so the bounds
    // centre sits at the origin, then scaled, then moved to the box centre.
    QTransform transform;
    transform.translate(box.center().x(), box.center().y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

void CArtKit::Label(QPainter& painter, const QRectF& box, const QString& text, QFont font,
                    const QColor& color, int flags) {
    // Shrinks the font until the text fits the box; labels are short, so a few steps do.
    for (int step = 0; step < 24; ++step) {
        // Each pass measures at the current size. The loop stops when both width and height fit
        // (height with 2 px slack), when the size reaches 6, or after 24 shrinks, so a very long
        // text can still exceed the box.
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height() + 2) break;
        if (font.pixelSize() <= 6) break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, flags, text);
    painter.restore();
}

void CArtKit::OutlinedText(QPainter& painter, const QPainterPath& path, const QColor& fill,
                           const QColor& outline, double outlineWidth) {
    painter.save();
    // The stroke goes down first and the fill over it. Only the outer half of the round-joined pen
    // shows, the glyph keeps its full shape, and the visible outline is about half of
    // outlineWidth.
    QPen pen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.strokePath(path, pen);
    painter.fillPath(path, fill);
    painter.restore();
}

void CArtKit::Paper(QPainter& painter, const QRectF& rect, uint64_t seed) {
    painter.save();
    // The rect is widened to whole pixels so the texture lines up with the device grid; its
    // top-left is where the image is drawn later.
    const QRect r = rect.toAlignedRect();
    QImage paper = NewImage(r.width(), r.height());
    {
        // The block ends this painter before AddNoise changes the image's pixels.
        QPainter p(&paper);
        Prepare(p);
        QLinearGradient ground(0, 0, 0, r.height());
        ground.setColorAt(0, kPaper.lighter(103));
        // Blend with t of 0.35 pulls kPaper about a third of the way toward a darker tan; red
        // becomes 247 + (214 − 247) × 0.35 ≈ 235.
        ground.setColorAt(1, Blend(kPaper, QColor(214, 196, 164), 0.35));
        p.fillRect(paper.rect(), ground);
        // A few long faint fibres, the way washi shows them.
        uint64_t state = Mix(seed ^ 0xF1B7E5ULL);
        // One fibre per 900 square pixels: a 300 by 200 sheet gets 66.
        for (int i = 0; i < r.width() * r.height() / 900; ++i) {
            state = Mix(state);
            const double x = Unit(state) * r.width();
            const double y = Unit(state + 1) * r.height();
            // 6.283 is about a full turn in radians, so fibres point any way; lengths run from 6
            // to 24 px.
            const double angle = Unit(state + 2) * 6.283;
            const double length = 6 + Unit(state + 3) * 18;
            p.setPen(QPen(QColor(150, 120, 80, 22), 0.8));
            p.drawLine(QPointF(x, y), QPointF(x + std::cos(angle) * length, y + std::sin(angle) * length));
        }
    }
    AddNoise(paper, seed, 5);
    painter.drawImage(r.topLeft(), paper);
    // A soft rim so the sheet reads as an object, not a hole.
    QPen rim(QColor(120, 92, 56, 90), 2);
    painter.setPen(rim);
    painter.setBrush(Qt::NoBrush);
    // Inset by 1 so the 2 px rim pen, centred on its path, lands inside rect.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.restore();
}

void CArtKit::LacquerFrame(QPainter& painter, const QRectF& rect, double width) {
    painter.save();
    QPen outer(kIndigo.darker(130), width);
    outer.setJoinStyle(Qt::MiterJoin);
    painter.setPen(outer);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so pulling the rect in by half the width keeps the whole
    // border inside rect: width 6 puts the path 3 px in and covers 0 to 6.
    const double half = width / 2;
    painter.drawRect(rect.adjusted(half, half, -half, -half));
    painter.setPen(QPen(kGold, 1));
    // The gold line starts just inside the border; the extra 0.5 puts the 1 px pen on pixel
    // centres so it stays sharp under antialiasing.
    painter.drawRect(rect.adjusted(width + 0.5, width + 0.5, -width - 0.5, -width - 0.5));
    painter.restore();
}

void CArtKit::Inset(QPainter& painter, const QRectF& rect, const QColor& fill) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRect(rect);
    // Three shadow lines run along the top and left edges with alpha 60, 42 and 24, so the shadow
    // fades away from the rim.
    for (int i = 0; i < 3; ++i) {
        painter.setPen(QPen(QColor(60, 40, 20, 60 - i * 18), 1));
        painter.drawLine(QPointF(rect.left() + 0.5, rect.top() + 0.5 + i),
                         QPointF(rect.right() - 0.5, rect.top() + 0.5 + i));
        painter.drawLine(QPointF(rect.left() + 0.5 + i, rect.top() + 0.5),
                         QPointF(rect.left() + 0.5 + i, rect.bottom() - 0.5));
    }
    // The light line sits just outside the bottom and right edges, giving a highlight opposite the
    // shadow.
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.drawLine(QPointF(rect.left(), rect.bottom() + 0.5), QPointF(rect.right(), rect.bottom() + 0.5));
    painter.drawLine(QPointF(rect.right() + 0.5, rect.top()), QPointF(rect.right() + 0.5, rect.bottom()));
    painter.restore();
}

void CArtKit::Heading(QPainter& painter, const QRectF& rect, const QString& text) {
    painter.save();
    QLinearGradient band(rect.topLeft(), rect.bottomLeft());
    band.setColorAt(0, kIndigo.lighter(125));
    band.setColorAt(1, kIndigo);
    painter.setPen(Qt::NoPen);
    painter.setBrush(band);
    painter.drawRoundedRect(rect, 3, 3);
    painter.setPen(QPen(kGold, 1));
    painter.drawLine(QPointF(rect.left() + 4, rect.bottom() - 1.5),
                     QPointF(rect.right() - 4, rect.bottom() - 1.5));
    // The font is requested at 60% of the band height, and Label shrinks it if the string is too
    // wide; the 8 px side margins keep the text off the rounded corners.
    Label(painter, rect.adjusted(8, 0, -8, -1), text, CResFonts::Gothic(rect.height() * 0.6),
          QColor(250, 242, 220), Qt::AlignLeft | Qt::AlignVCenter);
    painter.restore();
}

void CArtKit::Waves(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    painter.save();
    painter.setClipRect(rect);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 1));
    // Rows of overlapping half circles, each row half a step lower and offset: seigaiha.
    const double stepX = radius * 2;
    const double stepY = radius / 2;
    int row = 0;
    // Rows run a radius past the bottom and columns a full step past each side, so arcs centred
    // outside rect still draw their visible parts; the clip trims the rest.
    for (double y = rect.top(); y < rect.bottom() + radius; y += stepY, ++row) {
        const double offset = (row % 2) ? radius : 0;
        for (double x = rect.left() - stepX + offset; x < rect.right() + stepX; x += stepX) {
            for (int ring = 1; ring <= 3; ++ring) {
                const double r = radius * ring / 3.0;
                // Angles are in sixteenths of a degree, so 0 to 180 × 16 is the upper half circle;
                // it is drawn at a third, two thirds and the full radius.
                painter.drawArc(QRectF(x - r, y - r, 2 * r, 2 * r), 0, 180 * 16);
            }
        }
    }
    painter.restore();
}

QColor CArtKit::Blend(const QColor& color, const QColor& other, double t) {
    // t is clamped so out-of-range values give one of the two colours rather than an extrapolated
    // one; all four channels, alpha included, are mixed linearly.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(color.redF() + (other.redF() - color.redF()) * t),
                            static_cast<float>(color.greenF() + (other.greenF() - color.greenF()) * t),
                            static_cast<float>(color.blueF() + (other.blueF() - color.blueF()) * t),
                            static_cast<float>(color.alphaF() + (other.alphaF() - color.alphaF()) * t));
}
