/*
 * Draws the engraving of one mahjong tile face. Paint checks the code with IsTile, fits a 60 by 80
 * design box into the face rectangle with one uniform scale, centres it, and dispatches on the low
 * seven bits to the characters, circles, bamboo or honour drawer; bit 128 marks the red version.
 * Every drawer works in design units, so the coordinates below run 0..60 across and 0..80 down.
 * Paint saves and restores the painter around all of this, so pens, brushes and transforms set by
 * the drawers never reach the caller. Coin, BigCoin, Stick and Bird are the shared building blocks
 * of the suit drawers.
 */
#include "TileFace.h"

#include "ArtKit.h"
#include "ResFonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// The inks of a traditional Japanese set.
const QColor kBlack(24, 26, 36);
const QColor kRed(204, 28, 36);
const QColor kGreen(18, 128, 72);
const QColor kBlue(26, 76, 168);

// Paint scales by the smaller of width/60 and height/80 to keep the design's proportions; a 30 x
// 50 face gives min(0.5, 0.625) = 0.5, so the design fills 30 x 40 and is centred with 5 units
// free above and below.
constexpr double kDesignW = 60;
constexpr double kDesignH = 80;

const std::array<QString, 9> kNumerals = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                          QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                          QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};

// A coin of the circles suit: coloured ring, ivory band, coloured centre with a pale dot.
void Coin(QPainter& p, double cx, double cy, double r, const QColor& color) {
    // Four concentric discs painted largest first, each covering the middle of the last: colour at
    // r, ivory at 0.66r, colour at 0.44r, ivory dot at 0.14r. With r = 10 the ivory band lies
    // between radii 4.4 and 6.6. The ring's pen width scales with r so small coins keep the same
    // look.
    p.setPen(QPen(color.darker(150), r * 0.12));
    p.setBrush(color);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(CArtKit::kIvory);
    p.drawEllipse(QPointF(cx, cy), r * 0.66, r * 0.66);
    p.setBrush(color);
    p.drawEllipse(QPointF(cx, cy), r * 0.44, r * 0.44);
    p.setBrush(CArtKit::kIvory);
    p.drawEllipse(QPointF(cx, cy), r * 0.14, r * 0.14);
}

// The big ornate coin of the one of circles.
void BigCoin(QPainter& p, bool red) {
    // The centre of the design box; radius 26 leaves 4 units free at each side of the 60-wide box.
    const QPointF c(30, 40);
    const QColor outer = red ? kRed : kGreen;
    p.setPen(QPen(outer.darker(160), 1.2));
    p.setBrush(outer);
    p.drawEllipse(c, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(CArtKit::kIvory);
    p.drawEllipse(c, 21, 21);
    // A ring of petals between the outer ring and the centre.
    p.setBrush(red ? kRed.darker(115) : kBlue);
    // Twelve petals 30 degrees apart on a circle of radius 16; at radius 3.2 each spans 12.8..19.2
    // from the centre, inside the ivory disc of 21 and outside the heart of 11.
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        p.drawEllipse(QPointF(c.x() + std::cos(a) * 16, c.y() + std::sin(a) * 16), 3.2, 3.2);
    }
    // The gradient radius of 12 is a little larger than the heart's 11, so its edge never reaches
    // the gradient's last stop colour.
    QRadialGradient heart(c, 12);
    heart.setColorAt(0, kRed.lighter(130));
    heart.setColorAt(1, kRed.darker(110));
    p.setBrush(heart);
    p.drawEllipse(c, 11, 11);
    p.setBrush(CArtKit::kIvory);
    p.drawEllipse(c, 5, 5);
    p.setBrush(kRed);
    p.drawEllipse(c, 2.2, 2.2);
}

// A bamboo stick centred at (cx, cy), turned by angle degrees (clockwise).
void Stick(QPainter& p, double cx, double cy, double length, double width, const QColor& color,
           double angle = 0) {
    // Saved and restored because the translate and rotate would otherwise move everything drawn
    // after this stick; the body is centred on the origin so the rotation turns it about its own
    // centre, and a positive angle turns clockwise since y points down.
    p.save();
    p.translate(cx, cy);
    p.rotate(angle);
    const QRectF body(-width / 2, -length / 2, width, length);
    p.setPen(QPen(color.darker(170), width * 0.14));
    p.setBrush(color);
    p.drawRoundedRect(body, width * 0.45, width * 0.45);
    // Pale spine and the three joints of the culm.
    p.setPen(QPen(color.lighter(160), width * 0.16, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -length / 2 + width * 0.6), QPointF(0, length / 2 - width * 0.6));
    p.setPen(QPen(color.darker(190), width * 0.2, Qt::SolidLine, Qt::RoundCap));
    for (const double t : {-0.5, 0.0, 0.5}) {
        // The joints sit at the middle and at half of (length - 0.9 width) either side, which
        // keeps the outer ones clear of the rounded ends: length 35 and width 14 put them 11.2
        // from the centre, against an end at 17.5.
        const double y = t * (length - width * 0.9);
        p.drawLine(QPointF(-width * 0.42, y), QPointF(width * 0.42, y));
    }
    p.restore();
}

// The one of bamboo: a perched bird with a fanned tail, after the peacock of the old sets.
void Bird(QPainter& p, bool red) {
    const QColor body = red ? kRed : kGreen;
    // Tail feathers fanning up to the left.
    for (int i = 0; i < 5; ++i) {
        p.save();
        p.translate(27, 50);
        p.rotate(-70 + i * 17);
        QPainterPath feather;
        feather.moveTo(0, 0);
        feather.cubicTo(-4, -12, -5, -26, 0, -34);
        feather.cubicTo(5, -26, 4, -12, 0, 0);
        p.setPen(QPen(kBlue.darker(140), 0.8));
        p.setBrush(i % 2 ? kBlue : body);
        p.drawPath(feather);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(0, -27), 2.2, 3.2);
        p.restore();
    }
    // Legs on a branch.
    p.setPen(QPen(QColor(120, 80, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 74), QPointF(54, 70));
    p.setPen(QPen(kRed, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 60), QPointF(30, 72));
    p.drawLine(QPointF(38, 60), QPointF(39, 71));
    // Body, breast and wing.
    p.setPen(QPen(body.darker(160), 1));
    p.setBrush(body);
    p.drawEllipse(QPointF(36, 50), 12, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    QPainterPath breast;
    breast.moveTo(44, 42);
    breast.cubicTo(50, 48, 47, 58, 38, 60);
    breast.cubicTo(44, 54, 45, 48, 44, 42);
    p.drawPath(breast);
    p.setBrush(body.darker(135));
    QPainterPath wing;
    wing.moveTo(28, 46);
    wing.cubicTo(34, 42, 42, 48, 40, 56);
    wing.cubicTo(34, 58, 28, 54, 28, 46);
    p.drawPath(wing);
    // Head with crest, eye and beak.
    p.setPen(QPen(body.darker(160), 1));
    p.setBrush(body);
    p.drawEllipse(QPointF(46, 34), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    QPainterPath crest;
    crest.moveTo(43, 28);
    crest.cubicTo(42, 20, 46, 18, 47, 22);
    crest.cubicTo(49, 18, 53, 20, 49, 28);
    p.drawPath(crest);
    p.setBrush(QColor(232, 150, 30));
    QPainterPath beak;
    beak.moveTo(52, 32);
    beak.lineTo(59, 35);
    beak.lineTo(52, 37);
    beak.closeSubpath();
    p.drawPath(beak);
    p.setBrush(CArtKit::kIvory);
    p.drawEllipse(QPointF(48, 33), 2.2, 2.2);
    p.setBrush(kBlack);
    p.drawEllipse(QPointF(48.5, 33), 1.2, 1.2);
}

void Characters(QPainter& p, int number, bool red, bool small) {
    // Numeral in ink over a red 萬; a red five is red throughout. Small tiles take a heavy
    // gothic numeral, since the thin strokes of the brush style vanish at a dozen pixels.
    const QFont serif = CResFonts::Serif(48);
    // Small faces use the gothic font for the numeral only; the 萬 always uses the serif.
    const QFont numeralFont = small ? CResFonts::Gothic(48) : serif;
    const QPainterPath numeral = CArtKit::FittedText(kNumerals[static_cast<size_t>(number - 1)], numeralFont,
                                                     QRectF(5, 2, 50, 33), QStringLiteral("九"));
    const QColor ink = red ? kRed : kBlack;
    // On small faces the outline is stroked before the fill, which thickens every stroke by half
    // the 2.4-unit pen on each side.
    if (small) p.strokePath(numeral, QPen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(numeral, ink);
    const QPainterPath man = CArtKit::FittedText(QStringLiteral("萬"), serif, QRectF(2, 37, 56, 42));
    // The 萬 gets a much thinner outline than the numeral.
    if (small) p.strokePath(man, QPen(kRed, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(man, kRed);
}

void Circles(QPainter& p, int number, bool red) {
    // A red tile turns every coin red; coins already given kRed stay red either way. IsTile lets
    // red reach here only for the five.
    const auto pick = [red](const QColor& color) { return red ? kRed : color; };
    switch (number) {
        case 1:
            BigCoin(p, red);
            break;
        case 2:
            Coin(p, 30, 21, 15, pick(kGreen));
            Coin(p, 30, 59, 15, pick(kBlue));
            break;
        case 3:
            Coin(p, 14, 14, 11.5, pick(kBlue));
            Coin(p, 30, 40, 11.5, kRed);
            Coin(p, 46, 66, 11.5, pick(kGreen));
            break;
        case 4:
            Coin(p, 16, 21, 13, pick(kBlue));
            Coin(p, 44, 21, 13, pick(kGreen));
            Coin(p, 16, 59, 13, pick(kGreen));
            Coin(p, 44, 59, 13, pick(kBlue));
            break;
        case 5:
            Coin(p, 15, 16, 11.5, pick(kBlue));
            Coin(p, 45, 16, 11.5, pick(kGreen));
            Coin(p, 30, 40, 11.5, kRed);
            Coin(p, 15, 64, 11.5, pick(kGreen));
            Coin(p, 45, 64, 11.5, pick(kBlue));
            break;
        case 6:
            for (const double x : {16.0, 44.0}) {
                Coin(p, x, 14, 10.5, pick(kGreen));
                Coin(p, x, 45, 10.5, kRed);
                Coin(p, x, 67, 10.5, kRed);
            }
            break;
        case 7:
            Coin(p, 12, 10, 9, pick(kGreen));
            Coin(p, 30, 19, 9, pick(kGreen));
            Coin(p, 48, 28, 9, pick(kGreen));
            for (const double x : {18.0, 42.0}) {
                Coin(p, x, 50, 10, kRed);
                Coin(p, x, 70, 10, kRed);
            }
            break;
        case 8:
            for (const double x : {17.0, 43.0}) {
                // Four rows 19.3 units apart with radius 9.4, so the coins of a column almost
                // touch.
                for (const double y : {11.0, 30.3, 49.7, 69.0})
                    Coin(p, x, y, 9.4, pick(kBlue));
            }
            break;
        case 9:
            // A 3 x 3 grid, 19 units apart across and 27 down; only the middle row is red.
            for (const double x : {11.0, 30.0, 49.0}) {
                Coin(p, x, 13, 9.2, pick(kBlue));
                Coin(p, x, 40, 9.2, kRed);
                Coin(p, x, 67, 9.2, pick(kGreen));
            }
            break;
        default:
            break;
    }
}

void Bamboo(QPainter& p, int number, bool red) {
    const QColor green = red ? kRed : kGreen;
    const QColor blue = red ? kRed : kBlue;
    switch (number) {
        case 1:
            Bird(p, red);
            break;
        case 2:
            Stick(p, 30, 20, 35, 14, green);
            Stick(p, 30, 60, 35, 14, blue);
            break;
        case 3:
            Stick(p, 30, 20, 35, 13, blue);
            Stick(p, 15, 60, 35, 13, green);
            Stick(p, 45, 60, 35, 13, green);
            break;
        case 4:
            for (const double x : {16.0, 44.0}) {
                Stick(p, x, 20, 35, 13, green);
                Stick(p, x, 60, 35, 13, blue);
            }
            break;
        case 5:
            Stick(p, 11, 20, 35, 11.5, green);
            Stick(p, 49, 20, 35, 11.5, blue);
            Stick(p, 30, 40, 35, 11.5, kRed);
            Stick(p, 11, 60, 35, 11.5, blue);
            Stick(p, 49, 60, 35, 11.5, green);
            break;
        case 6:
            for (const double x : {10.0, 30.0, 50.0}) {
                Stick(p, x, 20, 35, 11, green);
                Stick(p, x, 60, 35, 11, blue);
            }
            break;
        case 7:
            // The seven's red stick is shorter (22) to leave room for two rows of six below it.
            Stick(p, 30, 12, 22, 10.5, kRed);
            for (const double x : {10.0, 30.0, 50.0}) {
                Stick(p, x, 41, 24, 10.5, green);
                Stick(p, x, 67, 24, 10.5, blue);
            }
            break;
        case 8: {
            // The M over the W of the classic eight.
            const std::array<double, 4> xs = {7, 22.5, 37.5, 53};
            const std::array<double, 4> top = {0, -22, 22, 0};
            for (size_t i = 0; i < 4; ++i)
                Stick(p, xs[i], 20, 35, 10, green, top[i]);
            for (size_t i = 0; i < 4; ++i)
                Stick(p, xs[i], 60, 35, 10, blue, -top[i]);
            break;
        }
        case 9:
            for (const double x : {10.0, 30.0, 50.0}) {
                const bool middle = x == 30.0;
                Stick(p, x, 13, 24, 10.5, middle ? kRed : green);
                Stick(p, x, 40, 24, 10.5, middle ? kRed : blue);
                Stick(p, x, 67, 24, 10.5, middle ? kRed : green);
            }
            break;
        default:
            break;
    }
}

void Honour(QPainter& p, int kind) {
    const QFont serif = CResFonts::Serif(60);
    const QRectF box(4, 8, 52, 64);
    switch (kind) {
        // Winds are kinds 31..34, indexed by kind - 31 into east, south, west, north.
        case 31:
        case 32:
        case 33:
        case 34: {
            static const std::array<QString, 4> winds = {QStringLiteral("東"), QStringLiteral("南"),
                                                         QStringLiteral("西"), QStringLiteral("北")};
            p.fillPath(CArtKit::FittedText(winds[static_cast<size_t>(kind - 31)], serif, box), kBlack);
            break;
        }
        // Kind 35 ignores the red bit, though IsTile accepts it, so a red white dragon looks the
        // same as a plain one.
        case 35:
            // The white dragon: a blank face inside a blue frame.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            p.drawRect(QRectF(10, 12, 40, 56));
            p.setPen(QPen(kBlue, 1.2));
            p.drawRect(QRectF(16, 18, 28, 44));
            break;
        case 36:
            p.fillPath(CArtKit::FittedText(QStringLiteral("發"), serif, box), kGreen);
            break;
        case 37:
            p.fillPath(CArtKit::FittedText(QStringLiteral("中"), serif, box), kRed);
            break;
        default:
            break;
    }
}

}  // namespace

// Codes outside 0..255 are refused, then the low seven bits give the kind. Kinds 10, 20 and 30
// fall in the gaps between suits and are refused. The red bit is allowed only when the kind ends
// in 5: 133 (128 + 5) is accepted, 129 (128 + 1) is not, and 163 (128 + 35) is accepted.
bool CTileFace::IsTile(int code) {
    if (code < 0 || code > 255) return false;
    const int kind = code & 127;
    const bool suited = (kind >= 1 && kind <= 9) || (kind >= 11 && kind <= 19) || (kind >= 21 && kind <= 29);
    if (!suited && !(kind >= 31 && kind <= 37)) return false;
    return (code & 128) == 0 || kind % 10 == 5;
}

void CTileFace::Paint(QPainter& painter, const QRectF& face, int code) {
    if (!IsTile(code)) return;
    const int kind = code & 127;
    const bool red = (code & 128) != 0;
    painter.save();
    CArtKit::Prepare(painter);
    const double scale = std::min(face.width() / kDesignW, face.height() / kDesignH);
    // The translate puts the top-left of the scaled design box so that its centre meets the face's
    // centre.
    painter.translate(face.center().x() - kDesignW * scale / 2, face.center().y() - kDesignH * scale / 2);
    painter.scale(scale, scale);
    if (kind <= 9) {
        // A face shorter than 34 units in the painter's current coordinates is treated as small
        // and gets the heavier numeral.
        Characters(painter, kind, red, face.height() < 34);
    } else if (kind <= 19) {
        // Subtracting 10 or 20 gives the number within the suit; IsTile has already ruled out 10
        // and 20 themselves.
        Circles(painter, kind - 10, red);
    } else if (kind <= 29) {
        Bamboo(painter, kind - 20, red);
    } else {
        Honour(painter, kind);
    }
    painter.restore();
}
