/*
 * Paints the table's artwork by number: CTableArt::Paint maps each number to one painter routine,
 * and each routine draws in the painter's current coordinates, sized from the given QSize or from
 * fixed pixel offsets. Cloth comes from Felt, which paints a lit gradient into an off-screen
 * image, grains it and blits it; Mat reuses Felt clipped inside a wooden rim, and the 174 surface
 * puts a mat on felt. Dice, point sticks, call bursts and plates are drawn as vector shapes.
 * Routines that change the transform or clip wrap the change in save and restore, but Plate, the
 * dice and Pips leave pen and brush changed.
 */
#include "TableArt.h"

#include "ArtKit.h"
#include "ResFonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Felt: green cloth with fine grain and a soft darkening towards the edges.
void Felt(QPainter& p, const QRectF& rect, const QColor& cloth, uint64_t seed) {
    // Rounding outwards to whole pixels keeps the image covering the rect; for Mat's fractional
    // cloth rect the image starts up to a pixel early, and Mat's clip trims that overspill.
    const QRect r = rect.toAlignedRect();
    QImage felt = CArtKit::NewImage(r.width(), r.height());
    {
        QPainter f(&felt);
        CArtKit::Prepare(f);
        // The light sits a little above the middle and its radius is three quarters of the longer
        // side, so on a 100 by 100 felt the bottom corners lie about 74 px from the centre, almost
        // at the darkest stop.
        QRadialGradient light(QPointF(r.width() * 0.5, r.height() * 0.45),
                              std::max(r.width(), r.height()) * 0.75);
        light.setColorAt(0, cloth.lighter(118));
        light.setColorAt(0.7, cloth);
        light.setColorAt(1, cloth.darker(135));
        f.fillRect(felt.rect(), light);
    }
    // The grain goes on after the gradient so it overlays the lighting; each caller passes its own
    // seed (2 for the table, 173 and 1740 for mats, 174 for the surround).
    CArtKit::AddNoise(felt, seed, 6);
    p.drawImage(r.topLeft(), felt);
}

void Table(QPainter& p, const QSize& size) {
    Felt(p, QRectF(0, 0, size.width(), size.height()), CArtKit::kFelt, 2);
    // A stitched seam a little inside the edge, as on a table cloth.
    p.save();
    p.setPen(QPen(QColor(255, 255, 255, 26), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The half-pixel origin puts the 1 px dashed line on pixel centres, and subtracting 17 keeps
    // the same 8.5 px inset on the right and bottom.
    p.drawRoundedRect(QRectF(8.5, 8.5, size.width() - 17, size.height() - 17), 14, 14);
    p.restore();
}

// The flat table's mat: slightly brighter cloth inside a wooden rim with a gold inlay.
void Mat(QPainter& p, const QSize& size, uint64_t seed) {
    // Inset by half a pixel so the 1 px rim outline falls on pixel centres inside the image.
    const QRectF outer(0.5, 0.5, size.width() - 1, size.height() - 1);
    QPainterPath rim;
    rim.addRoundedRect(outer, 18, 18);
    p.save();
    QLinearGradient wood(0, 0, size.width(), size.height());
    wood.setColorAt(0, QColor(120, 72, 40));
    wood.setColorAt(0.5, QColor(92, 52, 28));
    wood.setColorAt(1, QColor(70, 38, 20));
    p.setPen(QPen(QColor(40, 20, 10), 1));
    p.setBrush(wood);
    p.drawPath(rim);
    // A 9 px wooden band remains around the cloth; the gold line drawn later at 4.5 px runs along
    // the middle of that band.
    const QRectF cloth = outer.adjusted(9, 9, -9, -9);
    QPainterPath inner;
    inner.addRoundedRect(cloth, 11, 11);
    // Clipping to the rounded cloth stops the square felt image from covering the rim's inner
    // corners; clipping is switched off again so the 2 px shadow stroke is drawn on both sides of
    // the edge.
    p.setClipPath(inner);
    Felt(p, cloth, CArtKit::kFelt.lighter(108), seed);
    p.setClipping(false);
    p.setPen(QPen(QColor(0, 0, 0, 70), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(inner);
    p.setPen(QPen(CArtKit::kGold, 1));
    p.drawRoundedRect(outer.adjusted(4.5, 4.5, -4.5, -4.5), 14, 14);
    p.restore();
}

// Pip offsets in units of the pip step, one row per face value; row 0 and the unused tail of each
// row stay at the origin, since Pips reads only the first value entries of a row.
constexpr std::array<std::array<QPointF, 6>, 7> kPips = {{
    {},
    {QPointF(0, 0)},
    {QPointF(-1, -1), QPointF(1, 1)},
    {QPointF(-1, -1), QPointF(0, 0), QPointF(1, 1)},
    {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)},
    {QPointF(-1, -1), QPointF(1, -1), QPointF(0, 0), QPointF(-1, 1), QPointF(1, 1)},
    {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 0), QPointF(1, 0), QPointF(-1, 1), QPointF(1, 1)},
}};

// Expects a value from 1 to 6, which Paint's ranges supply. For FlatDie's 16 px face the step is
// 4.32 px, so corner pips sit 4.32 px from the centre on each axis.
void Pips(QPainter& p, const QRectF& face, int value) {
    const QPointF c = face.center();
    const double step = face.width() * 0.27;
    p.setPen(Qt::NoPen);
    // The one is a large red pip on Japanese dice, the four is red as well.
    p.setBrush(value == 1 || value == 4 ? QColor(204, 24, 36) : QColor(30, 30, 44));
    // The single pip is about twice as large: 3.2 px radius on a 16 px face against 1.52 px for
    // the others.
    const double r = value == 1 ? face.width() * 0.2 : face.width() * 0.095;
    for (int i = 0; i < value; ++i) {
        const QPointF at = kPips[static_cast<size_t>(value)][static_cast<size_t>(i)];
        p.drawEllipse(QPointF(c.x() + at.x() * step, c.y() + at.y() * step), r, r);
    }
}

void FlatDie(QPainter& p, int value) {
    const QRectF face(1, 1, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(face.translated(0.8, 0.8), 3.5, 3.5);
    QLinearGradient ivory(face.topLeft(), face.bottomRight());
    ivory.setColorAt(0, Qt::white);
    ivory.setColorAt(1, QColor(226, 222, 210));
    p.setPen(QPen(QColor(120, 112, 100), 0.6));
    p.setBrush(ivory);
    p.drawRoundedRect(face, 3.5, 3.5);
    Pips(p, face, value);
}

// The side is painted first and the top covers all but its lowest 5 px (top ends at 18, side at
// 23), which reads as the die's depth.
void SolidDie(QPainter& p, int value) {
    // The top face, and below it the side that faces the viewer.
    const QRectF side(1, 5, 20, 18);
    p.setPen(QPen(QColor(110, 100, 90), 0.6));
    p.setBrush(QColor(200, 194, 180));
    p.drawRoundedRect(side, 4, 4);
    const QRectF top(1, 1, 20, 17);
    QLinearGradient ivory(top.topLeft(), top.bottomRight());
    ivory.setColorAt(0, Qt::white);
    ivory.setColorAt(1, QColor(232, 228, 216));
    p.setBrush(ivory);
    p.drawRoundedRect(top, 4, 4);
    // The inset keeps the pips off the top face's edge; the 17 px wide pip area gives a step of
    // about 4.6 px.
    Pips(p, top.adjusted(1.5, 0.5, -1.5, -0.5), value);
}

void Stick(QPainter& p, const QSize& size) {
    // A tall size is drawn as a lying stick turned a quarter turn: after translating by the width
    // and rotating 90 degrees, the stick's length runs down the height and its thickness fills the
    // width.
    const bool across = size.width() > size.height();
    p.save();
    if (!across) {
        p.translate(size.width(), 0);
        p.rotate(90);
    }
    const double length = across ? size.width() : size.height();
    const double thickness = across ? size.height() : size.width();
    const QRectF body(0.5, 0.8, length - 1, thickness - 1.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // A corner radius of half the thickness makes both ends fully round; the shadow is the same
    // shape nudged down and right.
    p.drawRoundedRect(body.translated(0.6, 0.8), thickness / 2, thickness / 2);
    QLinearGradient ivory(body.topLeft(), body.bottomLeft());
    ivory.setColorAt(0, Qt::white);
    ivory.setColorAt(1, QColor(214, 210, 198));
    p.setPen(QPen(QColor(120, 112, 100), 0.5));
    p.setBrush(ivory);
    p.drawRoundedRect(body, thickness / 2, thickness / 2);
    // The thousand-point stick's single red dot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(206, 24, 36));
    p.drawEllipse(body.center(), thickness * 0.3, thickness * 0.3);
    p.restore();
}

struct SCall {
    QString text;
    QColor color;
};

// A call shouted across the table: bold white letters on a burst in the call's colour.
void Announcement(QPainter& p, const QSize& size, const SCall& call) {
    // The burst is 37 vertices a twentieth of a half-turn apart, alternating between 86% and 100%
    // of the ellipse's half-axes, giving 18 points; the last vertex repeats the first, closing the
    // outline.
    const QRectF area(2, 2, size.width() - 4, size.height() - 4);
    QPainterPath burst;
    const QPointF c = area.center();
    const int points = 18;
    for (int i = 0; i <= points * 2; ++i) {
        const double a = i * std::numbers::pi / points;
        const double k = i % 2 ? 1.0 : 0.86;
        const QPointF at(c.x() + std::cos(a) * area.width() / 2 * k,
                         c.y() + std::sin(a) * area.height() / 2 * k);
        if (i == 0) {
            burst.moveTo(at);
        } else {
            burst.lineTo(at);
        }
    }
    p.save();
    QRadialGradient fill(c, area.width() / 2);
    fill.setColorAt(0, call.color.lighter(135));
    fill.setColorAt(1, call.color.darker(115));
    p.setPen(QPen(QColor(255, 246, 214), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(burst);
    const QPainterPath text =
        CArtKit::FittedText(call.text, CResFonts::Gothic(40, true), area.adjusted(14, 7, -14, -7));
    CArtKit::OutlinedText(p, text, Qt::white, call.color.darker(220), 3.2);
    p.restore();
}

// A dark lacquer plate with a gold rim.
void Plate(QPainter& p, const QRectF& rect, double radius) {
    QLinearGradient ground(rect.topLeft(), rect.bottomLeft());
    ground.setColorAt(0, QColor(44, 40, 52));
    ground.setColorAt(1, QColor(20, 18, 26));
    p.setPen(QPen(CArtKit::kGold, 1.2));
    p.setBrush(ground);
    p.drawRoundedRect(rect, radius, radius);
}

// The wells and sticks use fixed pixel positions, not scaled by size, spanning x 4 to 124 and y 4
// to 64.
void CentreDisplay(QPainter& p, const QSize& size) {
    Plate(p, QRectF(0.6, 0.6, size.width() - 1.2, size.height() - 1.2), 6);
    // Wells for what the table writes: round plate, tiles left, counters and riichi sticks.
    const QColor well(8, 8, 12, 170);
    p.setPen(Qt::NoPen);
    p.setBrush(well);
    p.drawRoundedRect(QRectF(4, 4, 86, 30), 3, 3);
    p.drawRoundedRect(QRectF(92, 4, 32, 30), 3, 3);
    p.drawRoundedRect(QRectF(4, 36, 120, 28), 3, 3);
    // The hundred-point counter stick (eight dots) and the thousand-point riichi stick.
    const auto stick = [&p](const QRectF& r, bool riichi) {
        p.setPen(QPen(QColor(150, 144, 130), 0.5));
        p.setBrush(QColor(246, 244, 236));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(Qt::NoPen);
        p.setBrush(riichi ? QColor(206, 24, 36) : QColor(30, 30, 40));
        if (riichi) {
            p.drawEllipse(r.center(), 1.8, 1.8);
        } else {
            // Four columns of two dots give the counter stick its eight dots.
            for (int i = 0; i < 4; ++i) {
                const double x = r.left() + r.width() * (0.2 + i * 0.2);
                p.drawEllipse(QPointF(x, r.center().y() - 0.9), 0.7, 0.7);
                p.drawEllipse(QPointF(x, r.center().y() + 0.9), 0.7, 0.7);
            }
        }
    };
    stick(QRectF(8, 47, 28, 6), false);
    stick(QRectF(60, 47, 30, 6), true);
}

void RoundPlate(QPainter& p, const QSize& size, int index) {
    static const std::array<QString, 4> winds = {QStringLiteral("東"), QStringLiteral("南"),
                                                 QStringLiteral("西"), QStringLiteral("北")};
    static const std::array<QString, 4> hands = {QStringLiteral("一"), QStringLiteral("二"),
                                                 QStringLiteral("三"), QStringLiteral("四")};
    // The index counts hands within winds: number 265 gives index 5, so the plate reads 南 and 二局.
    const int wind = index / 4;
    const int hand = index % 4;
    Plate(p, QRectF(0.6, 0.6, size.width() - 1.2, size.height() - 1.2), 4);
    const QFont serif = CResFonts::Serif(24);
    const QPainterPath windText = CArtKit::FittedText(winds[static_cast<size_t>(wind)], serif,
                                                      QRectF(7, 4, 22, 20), QStringLiteral("東"));
    const QPainterPath handText = CArtKit::FittedText(hands[static_cast<size_t>(hand)] + QStringLiteral("局"),
                                                      serif, QRectF(32, 5, 46, 18), QStringLiteral("一局"));
    p.fillPath(windText, QColor(240, 200, 96));
    p.fillPath(handText, QColor(246, 240, 226));
}

void CountdownBox(QPainter& p, const QSize& size) {
    const QRectF box(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient ground(box.topLeft(), box.bottomLeft());
    ground.setColorAt(0, QColor(10, 12, 20));
    ground.setColorAt(1, QColor(36, 40, 56));
    p.setPen(QPen(QColor(150, 156, 176), 1));
    p.setBrush(ground);
    p.drawRoundedRect(box, 4, 4);
}

}  // namespace

// Exact numbers are tried first; the die and plate ranges are checked only after the switch, and
// any other number paints nothing.
void CTableArt::Paint(QPainter& p, int number, const QSize& size) {
    switch (number) {
        case 2:
            Table(p, size);
            return;
        case 173:
            Mat(p, size, 173);
            return;
        case 174: {
            // The surround is whole-size felt, then a mat inset 10 px on every side in a
            // translated frame that restore undoes.
            Felt(p, QRectF(0, 0, size.width(), size.height()), CArtKit::kFelt, 174);
            p.save();
            p.translate(10, 10);
            Mat(p, QSize(size.width() - 20, size.height() - 20), 1740);
            p.restore();
            return;
        }
        case 175:
            CountdownBox(p, size);
            return;
        case 222:
        // Both numbers paint the same stick; its orientation comes only from whether the size is
        // wider than tall.
        case 223:
            Stick(p, size);
            return;
        case 231:
            Announcement(p, size, {QStringLiteral("ポン"), QColor(222, 120, 20)});
            return;
        case 232:
            Announcement(p, size, {QStringLiteral("チー"), QColor(30, 146, 72)});
            return;
        case 233:
            Announcement(p, size, {QStringLiteral("カン"), QColor(124, 62, 172)});
            return;
        case 234:
            Announcement(p, size, {QStringLiteral("リーチ"), QColor(214, 36, 44)});
            return;
        case 235:
            Announcement(p, size, {QStringLiteral("ロン"), QColor(190, 20, 70)});
            return;
        case 236:
            Announcement(p, size, {QStringLiteral("ツモ"), QColor(30, 100, 206)});
            return;
        case 237:
            CentreDisplay(p, size);
            return;
        default:
            break;
    }
    // Numbers 210 to 215 become die faces 1 to 6, 216 to 221 the same faces on the solid die, and
    // 260 to 275 the sixteen round plates.
    if (number >= 210 && number <= 215) {
        FlatDie(p, number - 209);
    } else if (number >= 216 && number <= 221) {
        SolidDie(p, number - 215);
    } else if (number >= 260 && number <= 275) {
        RoundPlate(p, size, number - 260);
    }
}
