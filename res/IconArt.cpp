/*
 * Draws small vector icons chosen by number in CIconArt::Paint, which hands each number to one
 * drawing helper. The helpers draw in fixed coordinates: most fit a 16-unit box, the speaker uses
 * 24, and only the ribbon follows the requested size. The gold, silver and bronze colours are
 * shared by the medals and the cups, so a metal looks the same in both. Each helper sets its own
 * pen and brush and does not save or restore the painter, so the caller's painter keeps whatever
 * was set last.
 */
#include "IconArt.h"

#include "ArtKit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

const QColor kGoldMetal(232, 186, 60);
const QColor kSilverMetal(196, 200, 210);
const QColor kBronzeMetal(196, 124, 70);

// Builds a closed star with points * 2 + 1 vertices, alternating outer and inner radius and
// starting straight up at -90°. The last vertex repeats the first. With 5 points the step is 36°,
// so vertex 1 lies on the inner radius at -54°.
QPainterPath StarPath(const QPointF& c, double outer, double inner, int points = 5) {
    QPainterPath star;
    for (int i = 0; i <= points * 2; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = i % 2 ? inner : outer;
        const QPointF at(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r);
        if (i == 0) {
            star.moveTo(at);
        } else {
            star.lineTo(at);
        }
    }
    star.closeSubpath();
    return star;
}

// Fills a disc with a radial highlight centred 0.35 r up and to the left, reaching 1.4 r, so the
// top-left looks lit. The outline is a thin pen three shades darker than the metal.
void Metal(QPainter& p, const QPointF& c, double r, const QColor& metal) {
    QRadialGradient shine(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    shine.setColorAt(0, metal.lighter(150));
    shine.setColorAt(1, metal.darker(125));
    p.setPen(QPen(metal.darker(170), 0.8));
    p.setBrush(shine);
    p.drawEllipse(c, r, r);
}

// A medal on a red and white ribbon.
void Medal(QPainter& p, const QColor& metal) {
    // The ribbon is drawn first and its tip ends at y 7. The disc is then drawn at centre 10.5
    // with radius 5, so it covers the tip from y 5.5.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40));
    QPainterPath ribbon;
    ribbon.moveTo(4, 0.5);
    ribbon.lineTo(8, 7);
    ribbon.lineTo(12, 0.5);
    ribbon.lineTo(9.5, 0.5);
    ribbon.lineTo(8, 3.5);
    ribbon.lineTo(6.5, 0.5);
    ribbon.closeSubpath();
    p.drawPath(ribbon);
    Metal(p, QPointF(8, 10.5), 5, metal);
    // Metal leaves its outline pen set, so the pen is cleared here to draw the star without an
    // edge.
    p.setPen(Qt::NoPen);
    p.setBrush(metal.lighter(170));
    p.drawPath(StarPath(QPointF(8, 10.6), 2.6, 1.1));
}

// A rosette in a colour, for the second row of badges.
void Rosette(QPainter& p, const QColor& color) {
    // The tails go first so the rosette body covers their upper ends. The 10-point star, with
    // inner radius close to the outer one (6.8 and 5.2), gives a scalloped edge rather than sharp
    // points.
    p.setPen(Qt::NoPen);
    p.setBrush(color.darker(120));
    QPainterPath tails;
    tails.moveTo(5, 9);
    tails.lineTo(3, 15.5);
    tails.lineTo(6, 14);
    tails.lineTo(8, 10);
    tails.lineTo(10, 14);
    tails.lineTo(13, 15.5);
    tails.lineTo(11, 9);
    tails.closeSubpath();
    p.drawPath(tails);
    p.setPen(QPen(color.darker(150), 0.6));
    p.setBrush(color);
    p.drawPath(StarPath(QPointF(8, 7), 6.8, 5.2, 10));
    p.setBrush(QColor(250, 246, 232));
    p.drawEllipse(QPointF(8, 7), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(8, 7), 1.4, 1.4);
}

// The green and yellow beginner's mark.
void Beginner(QPainter& p) {
    QPainterPath left;
    left.moveTo(8, 4);
    left.lineTo(2, 0.8);
    left.lineTo(2, 11);
    left.lineTo(8, 15.2);
    left.closeSubpath();
    // Mirrors the left half about x = 8 by mapping x to 16 - x, for example (2, 0.8) to (14, 0.8).
    // The shared middle edge stays in place and the two halves meet exactly.
    QPainterPath right = QTransform().translate(16, 0).scale(-1, 1).map(left);
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(QColor(250, 210, 20));
    p.drawPath(left);
    p.setBrush(QColor(20, 150, 70));
    p.drawPath(right);
}

void Cup(QPainter& p, const QColor& metal) {
    QLinearGradient shine(2, 0, 14, 0);
    shine.setColorAt(0, metal.lighter(150));
    shine.setColorAt(0.5, metal);
    shine.setColorAt(1, metal.darker(140));
    p.setPen(QPen(metal.darker(180), 0.7));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree. Starting at 90° and sweeping 180° gives the
    // left handle; starting at -90° gives the right one.
    p.drawArc(QRectF(0.8, 2.5, 5, 5), 90 * 16, 180 * 16);
    p.drawArc(QRectF(10.2, 2.5, 5, 5), -90 * 16, 180 * 16);
    p.setBrush(shine);
    QPainterPath bowl;
    bowl.moveTo(3, 1.5);
    bowl.lineTo(13, 1.5);
    // The bowl's sides are two cubic curves meeting at (8, 9.5), where the stem starts. The stem
    // and the base reuse the same horizontal shine and pen.
    bowl.cubicTo(13, 7, 10.5, 9.5, 8, 9.5);
    bowl.cubicTo(5.5, 9.5, 3, 7, 3, 1.5);
    p.drawPath(bowl);
    p.drawRect(QRectF(7, 9.5, 2, 3));
    p.drawRoundedRect(QRectF(4, 12.5, 8, 2.8), 0.8, 0.8);
}

void Crown(QPainter& p) {
    QPainterPath crown;
    crown.moveTo(1.5, 13);
    crown.lineTo(1, 4);
    crown.lineTo(5, 8);
    crown.lineTo(8, 2);
    crown.lineTo(11, 8);
    crown.lineTo(15, 4);
    crown.lineTo(14.5, 13);
    crown.closeSubpath();
    // The gradient is vertical, from the top of the points (y 2) to the base (y 13).
    QLinearGradient shine(0, 2, 0, 13);
    shine.setColorAt(0, kGoldMetal.lighter(140));
    shine.setColorAt(1, kGoldMetal.darker(120));
    p.setPen(QPen(kGoldMetal.darker(180), 0.7));
    p.setBrush(shine);
    p.drawPath(crown);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 50));
    p.drawEllipse(QPointF(8, 10), 1.4, 1.4);
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(QPointF(4.3, 10.5), 1, 1);
    p.drawEllipse(QPointF(11.7, 10.5), 1, 1);
}

void Eye(QPainter& p, const QRectF& r) {
    QPainterPath eye;
    eye.moveTo(r.left(), r.center().y());
    // Control points 30% of the height beyond the top and bottom edges give the almond outline.
    // The iris radius is 0.38 of the height: a height of 6 gives 2.28.
    eye.quadTo(r.center().x(), r.top() - r.height() * 0.3, r.right(), r.center().y());
    eye.quadTo(r.center().x(), r.bottom() + r.height() * 0.3, r.left(), r.center().y());
    p.setPen(QPen(QColor(40, 40, 60), 0.8));
    p.setBrush(Qt::white);
    p.drawPath(eye);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 160));
    p.drawEllipse(r.center(), r.height() * 0.38, r.height() * 0.38);
}

void Bubble(QPainter& p, const QRectF& r, const QColor& color) {
    p.setPen(QPen(color.darker(150), 0.7));
    p.setBrush(color);
    QPainterPath bubble;
    bubble.addRoundedRect(r, r.height() * 0.45, r.height() * 0.45);
    QPainterPath tail;
    // The tail starts 0.5 above the bubble's bottom so that it overlaps the body. The union then
    // makes one outline with no seam between tail and body.
    tail.moveTo(r.left() + r.width() * 0.25, r.bottom() - 0.5);
    tail.lineTo(r.left() + r.width() * 0.15, r.bottom() + 2.5);
    tail.lineTo(r.left() + r.width() * 0.5, r.bottom() - 0.5);
    p.drawPath(bubble.united(tail));
}

void SmallTile(QPainter& p, bool faceUp) {
    const QRectF tile(3.5, 1.5, 9, 13);
    p.setPen(QPen(QColor(70, 60, 50), 0.7));
    p.setBrush(faceUp ? QColor(252, 248, 236) : QColor(34, 86, 172));
    p.drawRoundedRect(tile, 1.6, 1.6);
    p.setPen(Qt::NoPen);
    if (faceUp) {
        p.setBrush(QColor(204, 28, 36));
        p.drawRect(QRectF(7.4, 4, 1.2, 8));
        p.drawRect(QRectF(5.5, 6, 5, 3));
        p.setBrush(QColor(252, 248, 236));
        p.drawRect(QRectF(6.5, 7, 3, 1));
    } else {
        // The back of the tile gets a translucent white inner rounded rectangle, inset 1.5 on each
        // side, as a sheen.
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(tile.adjusted(1.5, 1.5, -1.5, -1.5), 1, 1);
    }
}

void Key(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 20), 0.8));
    p.setBrush(kGoldMetal);
    p.drawEllipse(QPointF(5, 5.5), 3.8, 3.8);
    QPainterPath shaft;
    shaft.addRect(QRectF(7.5, 4.6, 7.5, 2));
    shaft.addRect(QRectF(12, 6.6, 1.6, 2.6));
    shaft.addRect(QRectF(9.5, 6.6, 1.6, 2));
    // The three rectangles overlap. Simplifying merges them into one outline, so the pen does not
    // draw their inner edges.
    p.drawPath(shaft.simplified());
    p.setBrush(QColor(60, 50, 30));
    p.drawEllipse(QPointF(4.4, 5.2), 1.2, 1.2);
}

void Antenna(QPainter& p) {
    p.setPen(QPen(QColor(60, 70, 90), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 7), QPointF(5, 15));
    p.drawLine(QPointF(8, 7), QPointF(11, 15));
    p.drawLine(QPointF(6, 12), QPointF(10, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 40, 40));
    p.drawEllipse(QPointF(8, 6), 1.8, 1.8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(214, 40, 40), 1, Qt::SolidLine, Qt::RoundCap));
    // Both arc boxes are centred on the ball at (8, 6), and both arcs open upward around 90°. The
    // wider one spans 40° to 140°.
    p.drawArc(QRectF(3.5, 1.5, 9, 9), 30 * 16, 120 * 16);
    p.drawArc(QRectF(1, -1, 14, 14), 40 * 16, 100 * 16);
}

void Speaker(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(44, 60, 128));
    p.drawEllipse(QRectF(0.5, 0.5, 23, 23));
    p.setBrush(Qt::white);
    QPainterPath speaker;
    speaker.moveTo(5, 9.5);
    speaker.lineTo(8, 9.5);
    speaker.lineTo(12, 6);
    speaker.lineTo(12, 18);
    speaker.lineTo(8, 14.5);
    speaker.lineTo(5, 14.5);
    speaker.closeSubpath();
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    // The two wave arcs span -50° to 50° on the right of the cone. Their boxes are centred at (13,
    // 12) and (14, 12).
    p.drawArc(QRectF(9, 8, 8, 8), -50 * 16, 100 * 16);
    p.drawArc(QRectF(8, 5, 12, 14), -50 * 16, 100 * 16);
}

// The only icon sized from size: both ends are notched 6 px inward at mid height. A faint
// highlight runs 8 px in from each end at y 3.
void Ribbon(QPainter& p, const QSize& size) {
    const double w = size.width();
    const double h = size.height();
    QPainterPath ribbon;
    ribbon.moveTo(0, 1);
    ribbon.lineTo(w, 1);
    ribbon.lineTo(w - 6, h / 2);
    ribbon.lineTo(w, h - 1);
    ribbon.lineTo(0, h - 1);
    ribbon.lineTo(6, h / 2);
    ribbon.closeSubpath();
    QLinearGradient gold(0, 0, 0, h);
    gold.setColorAt(0, QColor(255, 232, 150));
    gold.setColorAt(0.5, kGoldMetal);
    gold.setColorAt(1, QColor(176, 126, 30));
    p.setPen(QPen(QColor(140, 96, 20), 0.8));
    p.setBrush(gold);
    p.drawPath(ribbon);
    p.setPen(QPen(QColor(255, 255, 255, 120), 0.8));
    p.drawLine(QPointF(8, 3), QPointF(w - 8, 3));
}

}  // namespace

// Numbers with no case draw nothing and leave the painter untouched. Numbers 246 and 247 share the
// eye: 246 adds a second, smaller blue bubble, and 247 draws one taller bubble.
void CIconArt::Paint(QPainter& p, int number, const QSize& size) {
    switch (number) {
        case 133:
            Speaker(p);
            break;
        case 158:
            Rosette(p, QColor(206, 40, 50));
            break;
        case 159:
            Rosette(p, QColor(40, 96, 200));
            break;
        case 160:
            Rosette(p, QColor(40, 150, 80));
            break;
        case 161:
            Rosette(p, QColor(236, 140, 30));
            break;
        case 162:
            Rosette(p, QColor(130, 70, 180));
            break;
        case 163:
            Medal(p, kGoldMetal);
            break;
        case 164:
            Medal(p, kSilverMetal);
            break;
        case 165:
            Medal(p, kBronzeMetal);
            break;
        case 166:
            Beginner(p);
            break;
        case 167: {
            p.setPen(QPen(QColor(20, 60, 140), 0.8));
            p.setBrush(QColor(60, 130, 230));
            p.drawPath(StarPath(QPointF(8, 8.6), 7.6, 3.2));
            break;
        }
        case 169:
            Cup(p, kGoldMetal);
            break;
        case 170:
            Cup(p, kSilverMetal);
            break;
        case 171:
            Cup(p, kBronzeMetal);
            break;
        case 172:
            Crown(p);
            break;
        case 246:
            Eye(p, QRectF(0.5, 9, 9, 6));
            Bubble(p, QRectF(6, 0.8, 9.5, 5.5), QColor(255, 220, 120));
            Bubble(p, QRectF(9.5, 6.5, 6, 4), QColor(170, 220, 255));
            break;
        case 247:
            Eye(p, QRectF(0.5, 9, 9, 6));
            Bubble(p, QRectF(6, 1.5, 9.5, 6.5), QColor(255, 220, 120));
            break;
        case 248:
            Antenna(p);
            break;
        case 249:
            SmallTile(p, false);
            break;
        case 250:
            SmallTile(p, true);
            break;
        case 251:
            Key(p);
            break;
        case 257:
            Ribbon(p, size);
            break;
        default:
            break;
    }
}
