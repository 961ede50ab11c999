/*
 * Turns face numbers into small portrait pictures and into palettised BMP files. For each portrait
 * number, LookOf derives a fixed SLook from the number through Pick. Portrait then paints that
 * look in layers from back to front on a 64 by 80 design grid: background, back hair, clothes,
 * head, facial features and front hair. Number kOwnPicture gets a plain grey figure and kEmptySeat
 * a dashed outline with a label. Render paints every picture kOversample times larger and scales
 * it down, Image keeps the results in a cache, and Bitmap dithers a cached image into an 8-bit BMP
 * using FacePalette.
 */
#include "FaceArt.h"

#include "ArtKit.h"
#include "ImageCache.h"
#include "ResFonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

// IsFace accepts only 1 to 66, kOwnPicture and kEmptySeat. FileName sizes its name table as
// kEmptySeat + 1, so kEmptySeat must stay the largest accepted number.
constexpr int kFirstPortrait = 1;
constexpr int kLastPortrait = 66;
constexpr int kOwnPicture = 99;
constexpr int kEmptySeat = 128;
// With 4, Render paints at four times the final width and height and smooth-scales the result
// down, so the thin strokes and small shapes come out antialiased.
constexpr int kOversample = 4;

// LookOf takes hair styles modulo kHairStyles, so kHairStyles must stay last and equal the count
// of styles (14). Inserting or reordering a style changes which faces get which style.
enum EHair {
    kShort,
    kSidePart,
    kSpiky,
    kBob,
    kLong,
    kPonytail,
    kBun,
    kBald,
    kTwinTails,
    kCurly,
    kWavy,
    kCap,
    kHeadband,
    kHime,
    kHairStyles
};
// LookOf draws a value in 0..6 modulo kClothesStyles, so kClothesStyles must stay last.
enum EClothes { kTee, kShirt, kSuit, kKimono, kHoodie, kSailor, kTurtleneck, kClothesStyles };

// Filled only by LookOf. The int fields select cases in the drawing functions: pattern 0–3, eyes
// 0–4, brows 0–3, nose 0–2 and mouth 0–5. For glasses and beard, 0 means none and 1–3 picks a
// variant.
struct SLook {
    QColor background;
    int pattern = 0;
    QColor skin;
    QColor hair;
    int hairStyle = kShort;
    int eyes = 0;
    QColor iris;
    int brows = 0;
    int nose = 0;
    int mouth = 0;
    bool blush = false;
    int glasses = 0;
    int beard = 0;
    bool freckles = false;
    bool elder = false;
    bool earrings = false;
    int clothes = kTee;
    QColor cloth;
    QColor accent;
};

// The colour tables are indexed by Pick modulo their size, so reordering or resizing one changes
// the colour that existing face numbers get.
const std::array<QColor, 6> kSkins = {QColor(255, 226, 200), QColor(250, 212, 178), QColor(238, 192, 152),
                                      QColor(218, 166, 124), QColor(184, 130, 92),  QColor(146, 100, 70)};
const std::array<QColor, 9> kHairs = {QColor(34, 30, 36),  QColor(72, 46, 32),    QColor(118, 76, 44),
                                      QColor(152, 74, 40), QColor(214, 176, 104), QColor(40, 44, 84),
                                      QColor(132, 52, 40), QColor(196, 108, 140), QColor(36, 110, 120)};
const std::array<QColor, 6> kIrises = {QColor(92, 58, 30),  QColor(50, 34, 24),    QColor(54, 110, 190),
                                       QColor(60, 130, 80), QColor(110, 116, 128), QColor(170, 120, 40)};
const std::array<QColor, 12> kCloths = {QColor(40, 70, 150),   QColor(180, 50, 60),  QColor(50, 130, 90),
                                        QColor(230, 160, 40),  QColor(110, 60, 140), QColor(40, 40, 48),
                                        QColor(230, 230, 225), QColor(90, 150, 200), QColor(200, 90, 130),
                                        QColor(120, 90, 60),   QColor(70, 140, 140), QColor(160, 40, 40)};

// The attribute number keeps draws for one face apart, so each feature gets its own value. The
// result is Mix's value reduced to 0..count-1, and count must not be zero because it is the
// divisor. Changing an attribute number reshuffles that feature across every face.
uint64_t Pick(int face, int attribute, uint64_t count) {
    return CArtKit::Mix(static_cast<uint64_t>(face) * 0x100000001B3ULL +
                        static_cast<uint64_t>(attribute) * 7919) %
           count;
}

SLook LookOf(int face) {
    SLook look;
    // Background hues walk round the colour wheel by the golden angle, so neighbours differ.
    const double hue = std::fmod(face * 0.6180339887 + 0.11, 1.0);
    look.background = QColor::fromHsvF(static_cast<float>(hue),
                                       0.30f + 0.12f * static_cast<float>(Pick(face, 1, 3)), 0.93f);
    look.pattern = static_cast<int>(Pick(face, 2, 4));
    look.skin = kSkins[Pick(face, 3, kSkins.size())];
    // A face is elder when its draw out of 7 is 0. Elder decides the hair colour and restricts the
    // hair styles below.
    look.elder = Pick(face, 4, 7) == 0;
    // Stepping the style by 5 per face and adding a small draw spreads styles across neighbouring
    // faces. Example: face 3 gives 15 + 0..2, which is 15..17 mod 14, so 1..3: kSidePart, kSpiky
    // or kBob.
    look.hairStyle = static_cast<int>((face * 5 + Pick(face, 5, 3)) % kHairStyles);
    if (look.elder) {
        look.hair = Pick(face, 6, 2) ? QColor(168, 168, 172) : QColor(232, 230, 226);
        // Elders never keep twin tails or spiky hair; those styles become kBald.
        if (look.hairStyle == kTwinTails || look.hairStyle == kSpiky) look.hairStyle = kBald;
    } else {
        // Mostly natural colours, now and then a dyed one.
        const uint64_t natural = Pick(face, 6, 10);
        // Draws 0..7 map to natural % 7, so both 0 and 7 give index 0, and only draws 8 and 9
        // reach the dyed entries 7 and 8.
        look.hair = kHairs[natural < 8 ? natural % 7 : 7 + natural % 2];
    }
    look.eyes = static_cast<int>(Pick(face, 7, 5));
    look.iris = kIrises[Pick(face, 8, kIrises.size())];
    look.brows = static_cast<int>(Pick(face, 9, 4));
    look.nose = static_cast<int>(Pick(face, 10, 3));
    look.mouth = static_cast<int>(Pick(face, 11, 6));
    look.blush = Pick(face, 12, 3) == 0;
    // When the first draw is 0, a second draw picks glasses style 1 (round), 2 (clear rectangular)
    // or 3 (dark). Otherwise glasses stay 0.
    look.glasses = Pick(face, 13, 5) == 0 ? 1 + static_cast<int>(Pick(face, 14, 3)) : 0;
    // This test runs after the elder substitution, so an elder turned bald counts as short-haired.
    // Beards need short hair and earrings need long hair, so no face gets both.
    const bool shortHair = look.hairStyle == kShort || look.hairStyle == kSidePart ||
                           look.hairStyle == kSpiky || look.hairStyle == kBald || look.hairStyle == kCap ||
                           look.hairStyle == kHeadband || look.hairStyle == kCurly;
    // A beard value of 1 draws a moustache, 2 a full beard, and 3 a moustache with a chin tuft.
    look.beard = shortHair && Pick(face, 15, 4) == 0 ? 1 + static_cast<int>(Pick(face, 16, 3)) : 0;
    look.freckles = Pick(face, 17, 8) == 0;
    look.earrings = !shortHair && Pick(face, 18, 3) == 0;
    // Clothes are picked after the beard because the sailor fallback that follows reads both
    // look.beard and look.elder.
    look.clothes = static_cast<int>(Pick(face, 19, kClothesStyles));
    // School uniforms suit the young.
    if (look.clothes == kSailor && (look.elder || look.beard)) look.clothes = kKimono;
    look.cloth = kCloths[Pick(face, 20, kCloths.size())];
    look.accent = kCloths[Pick(face, 21, kCloths.size())];
    // If both draws land on the same table entry, the accent becomes a lighter version of the
    // cloth colour so that ties, hair bands and caps stay visible.
    if (look.accent == look.cloth) look.accent = look.cloth.lighter(150);
    return look;
}

// QColor::darker divides the brightness by percent/100, so Shade(c, 150) gives two thirds of c's
// value. All outline pens in this file use it.
QColor Shade(const QColor& color, int percent) {
    return color.darker(percent);
}

// Called before Portrait applies its scale, so it fills the whole 64×80 grid. The save/restore
// pair keeps the pattern's pen and brush from leaking into the figure.
void Background(QPainter& p, const SLook& look) {
    QRadialGradient ground(QPointF(32, 28), 56);
    ground.setColorAt(0, look.background.lighter(115));
    ground.setColorAt(1, look.background.darker(112));
    p.fillRect(QRectF(0, 0, 64, 80), ground);
    p.save();
    // The pattern colour is the background moved 45% toward white, then drawn at partial alpha (90
    // for fills, 70 for stripes) so it stays faint.
    const QColor mark = CArtKit::Blend(look.background, Qt::white, 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(mark.red(), mark.green(), mark.blue(), 90));
    switch (look.pattern) {
        case 1:  // polka dots
            // Rows sit at y = 4, 14, …, 74. (y / 10) % 2 alternates 0 and 1, so odd rows start at
            // x = 9 instead of 4 and the dots stagger by half a step.
            for (int y = 4; y < 80; y += 10) {
                for (int x = (y / 10) % 2 ? 9 : 4; x < 64; x += 10)
                    p.drawEllipse(QPointF(x, y), 1.6, 1.6);
            }
            break;
        case 2:  // diagonal stripes
            p.setPen(QPen(QColor(mark.red(), mark.green(), mark.blue(), 70), 3));
            // Each line rises 80 across 80, a 45° slope. Starting at x = -80 lets lines whose
            // bottom end lies left of the frame still cross its upper part.
            for (int x = -80; x < 64; x += 9)
                p.drawLine(QPointF(x, 80), QPointF(x + 80, 0));
            break;
        case 3:  // a soft sunburst behind the head
            // There are twelve rays, 30° apart and 0.24 rad wide, from (32, 34). Their length of
            // 70 exceeds the farthest corner distance, about 56 to (0, 80), so every ray runs off
            // the frame.
            for (int i = 0; i < 12; ++i) {
                QPainterPath ray;
                const double a = i * std::numbers::pi / 6;
                ray.moveTo(32, 34);
                ray.lineTo(32 + 70 * std::cos(a - 0.12), 34 + 70 * std::sin(a - 0.12));
                ray.lineTo(32 + 70 * std::cos(a + 0.12), 34 + 70 * std::sin(a + 0.12));
                ray.closeSubpath();
                p.drawPath(ray);
            }
            break;
        default:
            break;
    }
    p.restore();
}

// The arc takes the upper half of the 27-wide ellipse from (18.5, 36) over to (45.5, 36). The two
// cubics then close the outline through the chin at (32, 53.5).
QPainterPath HeadPath() {
    QPainterPath head;
    head.moveTo(18.5, 36);
    head.arcTo(QRectF(18.5, 18.5, 27, 35), 180, -180);
    head.cubicTo(45.5, 46, 39, 53.5, 32, 53.5);
    head.cubicTo(25, 53.5, 18.5, 46, 18.5, 36);
    head.closeSubpath();
    return head;
}

// Painted before Clothes and Head so that they cover it. Only long, hime, wavy, bob, twin-tail and
// ponytail styles draw anything here; all other styles fall through to default.
void HairBack(QPainter& p, const SLook& look) {
    p.save();
    p.setPen(QPen(Shade(look.hair, 140), 0.6));
    p.setBrush(look.hair);
    switch (look.hairStyle) {
        case kLong:
        case kHime: {
            QPainterPath back;
            back.moveTo(16, 32);
            back.cubicTo(13, 48, 11, 64, 12, 78);
            back.lineTo(52, 78);
            back.cubicTo(53, 64, 51, 48, 48, 32);
            back.closeSubpath();
            back.addEllipse(QPointF(32, 33), 17, 18);
            // The fill rule of QPainterPath defaults to odd-even, so the overlap of the panel and
            // the ellipse would be left unfilled. simplified() merges them into one outline.
            p.drawPath(back.simplified());
            break;
        }
        case kWavy: {
            QPainterPath back;
            back.addEllipse(QPointF(32, 33), 18, 19);
            for (int i = 0; i < 6; ++i) {
                // The curls run down both sides from y = 38 to 73 in steps of 7, shifting x by one
                // on odd rows so the edge looks wavy. simplified() below merges the overlaps.
                back.addEllipse(QPointF(14 - (i % 2), 38 + i * 7), 5.5, 5);
                back.addEllipse(QPointF(50 + (i % 2), 38 + i * 7), 5.5, 5);
            }
            back.addRect(QRectF(14, 36, 36, 38));
            p.drawPath(back.simplified());
            break;
        }
        case kBob:
        case kTwinTails: {
            QPainterPath back;
            back.addRoundedRect(QRectF(14.5, 17, 35, 37), 14, 14);
            p.drawPath(back);
            if (look.hairStyle == kTwinTails) {
                // The tails hang at x = 10 and 54, tilted 8° in opposite directions. Each is drawn
                // as its own ellipse, so no merge is needed.
                for (const double x : {10.0, 54.0}) {
                    p.save();
                    p.translate(x, 54);
                    p.rotate(x < 32 ? 8 : -8);
                    p.drawEllipse(QPointF(0, 0), 6, 17);
                    p.restore();
                }
                p.setBrush(look.accent);
                p.setPen(Qt::NoPen);
                p.drawEllipse(QPointF(13, 38), 2.6, 2.6);
                p.drawEllipse(QPointF(51, 38), 2.6, 2.6);
            }
            break;
        }
        // The ponytail is an ellipse rotated -14° behind the right side of the head, with an
        // accent-coloured tie at the point where it leaves the head.
        case kPonytail: {
            p.save();
            p.translate(51, 46);
            p.rotate(-14);
            p.drawEllipse(QPointF(0, 0), 6.5, 15);
            p.restore();
            p.setBrush(look.accent);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(47.5, 33), 2.6, 2.6);
            break;
        }
        default:
            break;
    }
    p.restore();
}

void Clothes(QPainter& p, const SLook& look) {
    // Neck first, so that necklines can leave it showing.
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(look.skin.darker(106));
    p.drawRect(QRectF(26.5, 46, 11, 22));
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QPointF(32, 52), 7, 4);

    QPainterPath body;
    body.moveTo(0, 80);
    body.lineTo(0, 75);
    body.cubicTo(2, 66, 13, 61, 25, 59);
    // Tee, shirt and suit get a curved neckline; the other styles get a straight edge at y = 59.
    // The quad curve's lowest point is (59 + 2·(depth+1) + 59)/4: 62.5 for a tee and 65.5 for a
    // shirt or suit.
    const bool open = look.clothes == kTee || look.clothes == kShirt || look.clothes == kSuit;
    if (open) {
        const double depth = look.clothes == kTee ? 65 : 71;
        body.quadTo(32, depth + 1, 39, 59);
    } else {
        body.lineTo(39, 59);
    }
    body.cubicTo(51, 61, 62, 66, 64, 75);
    body.lineTo(64, 80);
    body.closeSubpath();
    // A vertical gradient from shoulder to frame bottom, lighter above and darker below, shades
    // the garment.
    QLinearGradient cloth(0, 58, 0, 80);
    cloth.setColorAt(0, look.cloth.lighter(112));
    cloth.setColorAt(1, look.cloth.darker(118));
    p.setPen(QPen(Shade(look.cloth, 150), 0.6));
    p.setBrush(cloth);
    p.drawPath(body);

    const QColor white(246, 246, 242);
    // A tee gets no extra detail and falls to default.
    switch (look.clothes) {
        case kShirt:
        case kSuit: {
            if (look.clothes == kSuit) {
                // Shirt front and tie inside the jacket's opening.
                QPainterPath front;
                front.moveTo(26, 59);
                front.lineTo(32, 80);
                front.lineTo(38, 59);
                front.closeSubpath();
                p.setBrush(white);
                p.setPen(Qt::NoPen);
                p.drawPath(front);
                QPainterPath tie;
                tie.moveTo(30.6, 63);
                tie.lineTo(33.4, 63);
                tie.lineTo(34.5, 76);
                tie.lineTo(32, 80);
                tie.lineTo(29.5, 76);
                tie.closeSubpath();
                p.setBrush(look.accent);
                p.drawPath(tie);
                p.setBrush(look.cloth.darker(125));
                QPainterPath lapel;
                lapel.moveTo(24, 59.5);
                lapel.lineTo(31, 78);
                lapel.lineTo(26, 66);
                lapel.lineTo(21, 63);
                lapel.closeSubpath();
                p.drawPath(lapel);
                // The transform maps x to 64 − x and mirrors the shape about the centre line x =
                // 32. Example: lapel point (24, 59.5) becomes (40, 59.5).
                p.drawPath(QTransform().translate(64, 0).scale(-1, 1).map(lapel));
            }
            // The collar points.
            p.setBrush(white);
            p.setPen(QPen(QColor(180, 180, 176), 0.5));
            QPainterPath collar;
            collar.moveTo(25.5, 58.5);
            collar.lineTo(31.5, 66);
            collar.lineTo(27, 67);
            collar.closeSubpath();
            p.drawPath(collar);
            p.drawPath(QTransform().translate(64, 0).scale(-1, 1).map(collar));
            break;
        }
        case kKimono: {
            // Crossed collar, the wearer's left over the right: two pale bands meeting low.
            p.setPen(QPen(QColor(170, 170, 164), 0.5));
            p.setBrush(white);
            QPainterPath under;
            under.moveTo(24, 58.6);
            under.lineTo(28.6, 58.6);
            under.lineTo(34.5, 71);
            under.lineTo(31.4, 73.5);
            under.closeSubpath();
            p.drawPath(under);
            p.setBrush(look.accent.lighter(150));
            QPainterPath over;
            over.moveTo(40, 58.6);
            over.lineTo(35.4, 58.6);
            over.lineTo(25, 80);
            over.lineTo(30.2, 80);
            over.closeSubpath();
            p.drawPath(over);
            break;
        }
        // The hood's rim is a lens shape across the neckline, with two white drawstrings hanging
        // from it.
        case kHoodie: {
            p.setPen(QPen(Shade(look.cloth, 140), 0.6));
            p.setBrush(look.cloth.lighter(108));
            QPainterPath hood;
            hood.moveTo(19, 60);
            hood.cubicTo(20, 54, 44, 54, 45, 60);
            hood.cubicTo(40, 66, 24, 66, 19, 60);
            p.drawPath(hood);
            p.setPen(QPen(white, 1, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(29, 64), QPointF(28.5, 74));
            p.drawLine(QPointF(35, 64), QPointF(35.5, 74));
            break;
        }
        // A navy collar with white trim lines and a red knot. LookOf never gives this style to
        // elders or bearded faces.
        case kSailor: {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 40, 90));
            QPainterPath collar;
            collar.moveTo(14, 63);
            collar.lineTo(25, 59);
            collar.lineTo(32, 72);
            collar.lineTo(39, 59);
            collar.lineTo(50, 63);
            collar.lineTo(46, 70);
            collar.lineTo(32, 80);
            collar.lineTo(18, 70);
            collar.closeSubpath();
            p.drawPath(collar);
            p.setPen(QPen(white, 0.8));
            p.drawLine(QPointF(17, 64.5), QPointF(31, 77));
            p.drawLine(QPointF(47, 64.5), QPointF(33, 77));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(206, 40, 50));
            QPainterPath scarf;
            scarf.moveTo(29, 70);
            scarf.lineTo(35, 70);
            scarf.lineTo(32, 75);
            scarf.closeSubpath();
            p.drawPath(scarf);
            p.drawEllipse(QPointF(32, 70.5), 2.2, 1.8);
            break;
        }
        // The rolled collar is drawn over the neck painted at the start of Clothes, with two fold
        // lines across it.
        case kTurtleneck: {
            p.setPen(QPen(Shade(look.cloth, 150), 0.6));
            p.setBrush(look.cloth.lighter(106));
            p.drawRoundedRect(QRectF(25.5, 52, 13, 9), 3, 3);
            p.setPen(QPen(Shade(look.cloth, 130), 0.5));
            p.drawLine(QPointF(26.5, 55), QPointF(37.5, 55));
            p.drawLine(QPointF(26.5, 58), QPointF(37.5, 58));
            break;
        }
        default:
            break;
    }
    p.restore();
}

// The ears come first so that the face outline covers their inner halves. The radial gradient puts
// the lighter skin toward the upper left.
void Head(QPainter& p, const SLook& look) {
    p.save();
    const QColor edge = look.skin.darker(135);
    p.setPen(QPen(edge, 0.6));
    p.setBrush(look.skin);
    p.drawEllipse(QPointF(18.6, 38.5), 2.8, 4.2);
    p.drawEllipse(QPointF(45.4, 38.5), 2.8, 4.2);
    QRadialGradient skin(QPointF(30, 32), 24);
    skin.setColorAt(0, look.skin.lighter(104));
    skin.setColorAt(1, look.skin.darker(108));
    p.setBrush(skin);
    p.drawPath(HeadPath());
    // Earrings hang at the ear lobes. LookOf sets this flag only for long-haired faces.
    if (look.earrings) {
        p.setPen(QPen(QColor(200, 160, 60), 0.8));
        p.setBrush(QColor(240, 200, 90));
        p.drawEllipse(QPointF(18.2, 43.6), 1.2, 1.2);
        p.drawEllipse(QPointF(45.8, 43.6), 1.2, 1.2);
    }
    p.restore();
}

// cx and cy give the eye centre. The left flag flips the outward strokes, the lash flick and the
// elder lines, so that they point away from the nose on both sides. Pen and brush changes are left
// for the caller to reset.
void Eye(QPainter& p, const SLook& look, double cx, double cy, bool left) {
    const QColor ink(40, 30, 30);
    switch (look.eyes) {
        case 0:
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(cx, cy), 1.6, 2.0);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(cx - 0.5, cy - 0.7), 0.5, 0.5);
            break;
        case 1:
            p.setPen(QPen(QColor(90, 70, 60), 0.4));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(cx, cy), 3.1, 2.2);
            p.setPen(Qt::NoPen);
            p.setBrush(look.iris);
            p.drawEllipse(QPointF(cx, cy + 0.1), 1.8, 1.9);
            p.setBrush(ink);
            p.drawEllipse(QPointF(cx, cy + 0.1), 0.85, 0.9);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(cx - 0.6, cy - 0.6), 0.55, 0.55);
            p.setPen(QPen(ink, 0.8, Qt::SolidLine, Qt::RoundCap));
            // QPainter arc angles are in sixteenths of a degree, so this draws a 140° lid line
            // starting at 20°.
            p.drawArc(QRectF(cx - 3.2, cy - 2.3, 6.4, 4.6), 20 * 16, 140 * 16);
            break;
        case 2: {
            p.setPen(QPen(ink, 0.9, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath arc;
            arc.moveTo(cx - 2.6, cy + 0.8);
            arc.quadTo(cx, cy - 2.4, cx + 2.6, cy + 0.8);
            p.drawPath(arc);
            break;
        }
        case 3: {
            p.setPen(QPen(ink, 0.9, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            QPainterPath line;
            line.moveTo(cx - 2.6, cy);
            line.quadTo(cx, cy - 0.9, cx + 2.6, cy + 0.2);
            p.drawPath(line);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawEllipse(QPointF(cx, cy + 0.2), 1.0, 0.7);
            break;
        }
        // This branch serves style 4: a large white eye with a gradient iris, two highlights and a
        // heavy lid with a flick.
        default: {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(cx, cy), 3.5, 3.3);
            QRadialGradient iris(QPointF(cx, cy + 0.8), 3);
            iris.setColorAt(0, look.iris.lighter(150));
            iris.setColorAt(1, look.iris.darker(130));
            p.setBrush(iris);
            p.drawEllipse(QPointF(cx, cy + 0.3), 2.6, 2.9);
            p.setBrush(ink);
            p.drawEllipse(QPointF(cx, cy + 0.4), 1.2, 1.4);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(cx - 0.9, cy - 0.9), 0.9, 0.9);
            p.drawEllipse(QPointF(cx + 0.9, cy + 1.3), 0.4, 0.4);
            p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap));
            QPainterPath lid;
            lid.moveTo(cx - 3.6, cy - 0.4);
            lid.quadTo(cx, cy - 4.3, cx + 3.6, cy - 0.6);
            p.setBrush(Qt::NoBrush);
            p.drawPath(lid);
            // The left eye sits at x = 25.8, so flick -1 sends the stroke toward the left edge of
            // the frame; the right eye's stroke goes right.
            const double flick = left ? -1 : 1;
            p.drawLine(QPointF(cx + 3.4 * flick, cy - 0.8), QPointF(cx + 4.4 * flick, cy - 1.8));
            break;
        }
    }
    // Elder faces get two short creases at the outer corner of each eye.
    if (look.elder) {
        p.setPen(QPen(look.skin.darker(140), 0.4));
        const double side = left ? -1 : 1;
        p.drawLine(QPointF(cx + 4 * side, cy - 0.5), QPointF(cx + 5.4 * side, cy - 1.2));
        p.drawLine(QPointF(cx + 4 * side, cy + 0.6), QPointF(cx + 5.4 * side, cy + 1.2));
    }
}

// Blush and freckles come first so that the eyes, brows, mouth, beard and glasses paint over them.
// The save at the start and the restore at the end undo every pen and brush change, including
// those made by Eye.
void Features(QPainter& p, const SLook& look) {
    p.save();
    if (look.blush) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 110, 120, 80));
        p.drawEllipse(QPointF(23.5, 44.5), 3.2, 1.7);
        p.drawEllipse(QPointF(40.5, 44.5), 3.2, 1.7);
    }
    if (look.freckles) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.skin.darker(150));
        for (const auto& dot : {QPointF(22.5, 43), QPointF(24.5, 44.2), QPointF(23, 45.3), QPointF(41.5, 43),
                                QPointF(39.5, 44.2), QPointF(41, 45.3)}) {
            p.drawEllipse(dot, 0.35, 0.35);
        }
    }
    // The eyes sit at 32 ± 6.2, matching the brow centres and the lens centres below.
    Eye(p, look, 25.8, 38.5, true);
    Eye(p, look, 38.2, 38.5, false);

    // Brows, a shade darker than the hair.
    const QColor brow = look.hair.lightness() > 150 ? look.hair.darker(150) : look.hair.darker(110);
    // Brow style 1 only thickens the pen; its shape is the same default arc used by style 0.
    p.setPen(QPen(brow, look.brows == 1 ? 1.5 : 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (const double side : {-1.0, 1.0}) {
        const double cx = 32 + side * 6.2;
        QPainterPath b;
        switch (look.brows) {
            // For side = -1, cx = 25.8: the stroke starts at 28.6, near the nose, at y 33.6, and
            // rises to 23.0 at y 32.2, so the inner ends sit low.
            case 2:  // set, inner ends low
                b.moveTo(cx - side * 2.8, 33.6);
                b.lineTo(cx + side * 2.8, 32.2);
                break;
            case 3:  // raised
                b.moveTo(cx - 2.8, 32.4);
                b.quadTo(cx, 30, cx + 2.8, 32.4);
                break;
            default:
                b.moveTo(cx - 2.8, 33.2);
                b.quadTo(cx, 31.6, cx + 2.8, 33.2);
                break;
        }
        p.drawPath(b);
    }

    // Nose.
    const QColor shadow = look.skin.darker(130);
    p.setPen(QPen(shadow, 0.7, Qt::SolidLine, Qt::RoundCap));
    // Style 0 is a small angled line, 1 two nostril dots, and 2 a curved tip.
    switch (look.nose) {
        case 1:
            p.setPen(Qt::NoPen);
            p.setBrush(shadow);
            p.drawEllipse(QPointF(31, 44.2), 0.45, 0.35);
            p.drawEllipse(QPointF(33, 44.2), 0.45, 0.35);
            break;
        case 2: {
            QPainterPath n;
            n.moveTo(31.2, 41);
            n.quadTo(30.2, 44, 32, 44.6);
            n.quadTo(33.4, 44.8, 33.6, 43.8);
            p.drawPath(n);
            break;
        }
        default: {
            QPainterPath n;
            n.moveTo(32.6, 40.5);
            n.lineTo(31.4, 43.8);
            n.lineTo(32.8, 44.1);
            p.drawPath(n);
            break;
        }
    }

    // Mouth.
    const QColor lip(176, 70, 70);
    // Nose style 1 leaves the shadow brush set, so the brush is cleared here before the open mouth
    // outlines are stroked.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(lip, 0.9, Qt::SolidLine, Qt::RoundCap));
    // Style 1 paints an open mouth in layers: the dark cavity, then a tongue ellipse, then a strip
    // of teeth across the top edge.
    switch (look.mouth) {
        case 1: {
            QPainterPath m;
            m.moveTo(28.4, 47.6);
            m.quadTo(32, 54, 35.6, 47.6);
            m.closeSubpath();
            p.setPen(QPen(lip.darker(130), 0.5));
            p.setBrush(QColor(120, 30, 40));
            p.drawPath(m);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(230, 110, 110));
            p.drawEllipse(QPointF(32, 50.6), 2.1, 1.1);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(29.4, 47.7, 5.2, 1.0));
            break;
        }
        case 2:
            p.drawLine(QPointF(29.6, 49), QPointF(34.4, 49));
            break;
        case 3:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(140, 50, 60));
            p.drawEllipse(QPointF(32, 49.2), 1.4, 1.7);
            break;
        case 4:
            p.setPen(QPen(lip.darker(130), 0.5));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(28.6, 47.4, 6.8, 3), 1.4, 1.4);
            p.drawLine(QPointF(28.8, 48.9), QPointF(35.2, 48.9));
            break;
        case 5: {
            QPainterPath m;
            m.moveTo(29, 49);
            m.quadTo(32.5, 50.2, 35.4, 47.4);
            p.drawPath(m);
            break;
        }
        default: {
            QPainterPath m;
            m.moveTo(28.6, 47.8);
            m.quadTo(32, 51.2, 35.4, 47.8);
            p.drawPath(m);
            break;
        }
    }

    // Facial hair.
    if (look.beard) {
        p.setPen(Qt::NoPen);
        p.setBrush(look.hair);
        // Beard styles 1 and 3 share the moustache; style 3 adds a chin tuft below. Everything is
        // filled in the hair colour with no outline.
        if (look.beard == 1 || look.beard == 3) {
            QPainterPath moustache;
            moustache.moveTo(32, 45.4);
            moustache.cubicTo(29, 44.6, 27, 46, 27.4, 47.6);
            moustache.cubicTo(29, 46.6, 31, 47, 32, 46.6);
            moustache.cubicTo(33, 47, 35, 46.6, 36.6, 47.6);
            moustache.cubicTo(37, 46, 35, 44.6, 32, 45.4);
            p.drawPath(moustache);
        }
        if (look.beard == 2) {
            QPainterPath beard;
            beard.moveTo(19, 40);
            beard.cubicTo(19.5, 47, 25, 55.5, 32, 55.5);
            beard.cubicTo(39, 55.5, 44.5, 47, 45, 40);
            beard.cubicTo(43, 46, 40, 47.5, 32, 51.5);
            beard.cubicTo(24, 47.5, 21, 46, 19, 40);
            p.drawPath(beard);
        }
        if (look.beard == 3) {
            p.drawEllipse(QPointF(32, 53), 2.6, 2.2);
        }
    }

    // Glasses.
    if (look.glasses) {
        // Style 3 uses a near-black frame and almost opaque lenses. Styles 1 and 2 use pale,
        // mostly transparent lenses so the eyes drawn earlier show through.
        const QColor frame = look.glasses == 3 ? QColor(30, 30, 34) : QColor(60, 50, 50);
        p.setPen(QPen(frame, 0.8));
        p.setBrush(look.glasses == 3 ? QColor(20, 20, 28, 220) : QColor(200, 230, 255, 40));
        for (const double cx : {25.8, 38.2}) {
            if (look.glasses == 1) {
                p.drawEllipse(QPointF(cx, 38.6), 4.3, 4.0);
            } else {
                p.drawRoundedRect(QRectF(cx - 4.6, 35.4, 9.2, 6.4), 1.6, 1.6);
            }
        }
        // The bridge joins the two lenses, and two short arms run from the outer lens edges back
        // toward the ears.
        p.drawLine(QPointF(30.2, 38), QPointF(33.8, 38));
        p.drawLine(QPointF(21.3, 37.6), QPointF(18.8, 36.8));
        p.drawLine(QPointF(42.7, 37.6), QPointF(45.2, 36.8));
    }
    p.restore();
}

// The hair that frames the face; styles differ mostly in the fringe's edge.
void HairFront(QPainter& p, const SLook& look) {
    p.save();
    const QColor hair = look.hair;
    QLinearGradient sheen(20, 14, 44, 34);
    sheen.setColorAt(0, hair.lighter(135));
    sheen.setColorAt(1, hair.darker(110));
    p.setPen(QPen(Shade(hair, 150), 0.6));
    p.setBrush(sheen);
    QPainterPath cap;
    switch (look.hairStyle) {
        case kShort:
        case kHeadband:
        case kCap: {
            cap.moveTo(17.8, 39);
            cap.cubicTo(15.5, 22, 23, 15, 32, 15);
            cap.cubicTo(41, 15, 48.5, 22, 46.2, 39);
            cap.lineTo(45, 31);
            // The fringe edge zigzags from right to left in 3.2-wide scallops while x > 20.
            // Example: x = 44, 40.8, …, 21.6 gives eight scallops whose ends alternate between y
            // 28.6 and 25.6, and then a line closes the edge at (19, 31).
            double x = 44;
            bool down = true;
            while (x > 20) {
                cap.quadTo(x - 1.5, down ? 30 : 25, x - 3.2, down ? 28.6 : 25.6);
                x -= 3.2;
                down = !down;
            }
            cap.lineTo(19, 31);
            cap.closeSubpath();
            break;
        }
        case kSidePart: {
            cap.moveTo(17.8, 40);
            cap.cubicTo(15.5, 21, 23, 14.5, 32, 14.5);
            cap.cubicTo(41, 14.5, 48.5, 21, 46.2, 40);
            cap.cubicTo(45, 32, 42, 26, 36, 24.5);
            cap.cubicTo(30, 27, 24, 30.5, 19, 34);
            cap.closeSubpath();
            break;
        }
        case kSpiky: {
            cap.moveTo(17.8, 38);
            cap.lineTo(13.5, 27);
            cap.lineTo(18.5, 26);
            cap.lineTo(16.5, 17);
            cap.lineTo(23, 20);
            cap.lineTo(24, 11);
            cap.lineTo(29, 17);
            cap.lineTo(33, 9.5);
            cap.lineTo(36, 17);
            cap.lineTo(42, 12);
            cap.lineTo(41.5, 20);
            cap.lineTo(48, 18);
            cap.lineTo(45.5, 26);
            cap.lineTo(50.5, 28);
            cap.lineTo(46.2, 38);
            cap.lineTo(43, 29);
            cap.lineTo(38, 27);
            cap.lineTo(35, 30);
            cap.lineTo(31, 26.5);
            cap.lineTo(27, 30);
            cap.lineTo(24, 27);
            cap.lineTo(20, 30);
            cap.closeSubpath();
            break;
        }
        case kBob:
        case kTwinTails:
        case kHime: {
            cap.moveTo(17, 46);
            cap.cubicTo(14.5, 22, 22, 15, 32, 15);
            cap.cubicTo(42, 15, 49.5, 22, 47, 46);
            cap.lineTo(44.5, 46);
            cap.lineTo(44.5, 30);
            cap.lineTo(19.5, 30);
            cap.lineTo(19.5, 46);
            cap.closeSubpath();
            // Hime adds straight side locks beside the cheeks to the bob shape.
            if (look.hairStyle == kHime) {
                cap.addRect(QRectF(17.5, 30, 3.6, 20));
                cap.addRect(QRectF(42.9, 30, 3.6, 20));
            }
            break;
        }
        case kLong:
        case kWavy: {
            cap.moveTo(17.2, 44);
            cap.cubicTo(14.5, 22, 22, 15, 32, 15);
            cap.cubicTo(42, 15, 49.5, 22, 46.8, 44);
            cap.cubicTo(45.5, 32, 41, 23, 32.5, 21);
            cap.lineTo(31.5, 21);
            cap.cubicTo(23, 23, 18.5, 32, 17.2, 44);
            cap.closeSubpath();
            break;
        }
        case kPonytail:
        case kBun: {
            cap.moveTo(17.8, 38);
            cap.cubicTo(15.5, 21, 23, 15, 32, 15);
            cap.cubicTo(41, 15, 48.5, 21, 46.2, 38);
            cap.cubicTo(45, 28, 40, 23.5, 32, 23.5);
            cap.cubicTo(24, 23.5, 19, 28, 17.8, 38);
            cap.closeSubpath();
            // The bun is added on top of the crown as an extra ellipse in the same path.
            if (look.hairStyle == kBun) cap.addEllipse(QPointF(32, 13.5), 6.5, 5.5);
            break;
        }
        // A bald head keeps only two tufts above the ears, and a white highlight is added after
        // the path is drawn.
        case kBald: {
            cap.addEllipse(QPointF(18.6, 33.5), 2.8, 6);
            cap.addEllipse(QPointF(45.4, 33.5), 2.8, 6);
            break;
        }
        case kCurly: {
            // Nine curls sit on a radius-16 arc around (32, 31), from 1.05π to 1.95π, which is the
            // upper half in screen coordinates. simplified() merges them with the crown so the
            // overlaps fill.
            cap.addEllipse(QPointF(32, 24), 15, 9);
            for (int i = 0; i <= 8; ++i) {
                const double a = std::numbers::pi * (1.05 + i * 0.1125);
                cap.addEllipse(QPointF(32 + 16 * std::cos(a), 31 + 16 * std::sin(a)), 5.2, 5.2);
            }
            cap = cap.simplified();
            break;
        }
        default:
            break;
    }
    // Every style is filled with the same sheen gradient in one call. Headband and cap styles
    // reuse the short cut and are decorated over it below.
    p.drawPath(cap);
    if (look.hairStyle == kBald) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawEllipse(QPointF(27, 23), 4, 2);
    }
    if (look.hairStyle == kHeadband) {
        p.setPen(QPen(QColor(200, 200, 196), 0.4));
        p.setBrush(QColor(248, 248, 244));
        QPainterPath band;
        band.moveTo(17.6, 27);
        band.quadTo(32, 20.5, 46.4, 27);
        band.lineTo(46.6, 31);
        band.quadTo(32, 24.5, 17.4, 31);
        band.closeSubpath();
        p.drawPath(band);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 30, 40));
        p.drawEllipse(QPointF(32, 25.3), 1.9, 1.9);
    }
    // The cap's crown and brim cover the top of the short-hair shape drawn above.
    if (look.hairStyle == kCap) {
        p.setPen(QPen(look.accent.darker(150), 0.6));
        p.setBrush(look.accent);
        QPainterPath crown;
        crown.moveTo(16.5, 28);
        crown.cubicTo(16, 14, 24, 10.5, 32, 10.5);
        crown.cubicTo(40, 10.5, 48, 14, 47.5, 28);
        crown.closeSubpath();
        p.drawPath(crown);
        p.setBrush(look.accent.darker(120));
        p.drawEllipse(QRectF(13, 24.5, 38, 6.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 18), 2.2, 2.2);
    }
    p.restore();
}

// The background is painted before the scale, so only the figure is enlarged. Scaling about (32,
// 70) keeps that point fixed and moves (0, 0) to (-3.84, -8.4).
void Portrait(QPainter& p, int face) {
    const SLook look = LookOf(face);
    Background(p, look);
    // The figure is drawn on a slightly larger scale than its design grid so the face fills
    // the frame the way a portrait photo would.
    p.translate(32, 70);
    p.scale(1.12, 1.12);
    p.translate(-32, -70);
    // Painting order sets what covers what: back hair, then clothes and neck, then head and ears,
    // then features, with front hair last over the forehead.
    HairBack(p, look);
    Clothes(p, look);
    Head(p, look);
    Features(p, look);
    HairFront(p, look);
}

// The head ellipse and the body curve are joined with united() into one outline, so the dashed
// stroke in EmptySeat has no inner seams.
QPainterPath Silhouette() {
    QPainterPath shape;
    shape.addEllipse(QPointF(32, 33), 13, 15);
    QPainterPath body;
    body.moveTo(4, 80);
    body.cubicTo(5, 62, 18, 56, 32, 56);
    body.cubicTo(46, 56, 59, 62, 60, 80);
    body.closeSubpath();
    return shape.united(body);
}

// The picture for kOwnPicture is a neutral grey figure on a light gradient.
void OwnPicture(QPainter& p) {
    QLinearGradient ground(0, 0, 0, 80);
    ground.setColorAt(0, QColor(232, 236, 242));
    ground.setColorAt(1, QColor(200, 206, 216));
    p.fillRect(QRectF(0, 0, 64, 80), ground);
    QLinearGradient figure(0, 18, 0, 80);
    figure.setColorAt(0, QColor(150, 158, 172));
    figure.setColorAt(1, QColor(118, 126, 142));
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    p.drawPath(Silhouette());
}

// The picture for kEmptySeat has a dark ground, a dashed figure outline and a translucent band at
// the bottom that holds the label.
void EmptySeat(QPainter& p) {
    QLinearGradient ground(0, 0, 0, 80);
    ground.setColorAt(0, QColor(78, 88, 106));
    ground.setColorAt(1, QColor(52, 60, 76));
    p.fillRect(QRectF(0, 0, 64, 80), ground);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(160, 172, 192), 1.2, Qt::DashLine));
    p.drawPath(Silhouette());
    // The label path from FittedText is filled inside the box from x 16 to 48 and y 64 to 77, over
    // the darker band.
    p.fillRect(QRectF(0, 62, 64, 18), QColor(30, 34, 46, 170));
    const QPainterPath text =
        CArtKit::FittedText(QStringLiteral("空席"), CResFonts::Gothic(30), QRectF(16, 64, 32, 13));
    p.fillPath(text, QColor(226, 232, 244));
}

// All drawing functions use grid units. The scale by kOversample maps them onto the enlarged
// image, and the clip keeps shapes that overrun the grid out of the image.
QImage Render(int face) {
    QImage big = CArtKit::NewImage(CFaceArt::kWidth * kOversample, CFaceArt::kHeight * kOversample);
    {
        // The painter lives in its own scope so that painting ends before big is scaled and
        // converted.
        QPainter p(&big);
        CArtKit::Prepare(p);
        p.scale(kOversample, kOversample);
        p.setClipRect(QRectF(0, 0, CFaceArt::kWidth, CFaceArt::kHeight));
        if (face == kOwnPicture) {
            OwnPicture(p);
        } else if (face == kEmptySeat) {
            EmptySeat(p);
        } else {
            Portrait(p, face);
        }
    }
    // Smooth scaling averages each 4×4 block of the enlarged image, which gives the antialiasing;
    // the result is then converted to premultiplied ARGB32.
    return big.scaled(CFaceArt::kWidth, CFaceArt::kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Writes value little-endian into two bytes of out, which must already be long enough. Example:
// 2835 = 0x0B13 is stored as 0x13, 0x0B.
void Put16(QByteArray& out, int offset, int value) {
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Writes the low half and then the high half, giving four little-endian bytes. Example: 2835
// becomes 0x13, 0x0B, 0x00, 0x00.
void Put32(QByteArray& out, int offset, int value) {
    Put16(out, offset, value & 0xFFFF);
    Put16(out, offset + 2, (value >> 16) & 0xFFFF);
}

// 216 colours of a 6-level cube and 20 greys between its steps: 236 entries, the palette size
// the face files have always had.
QList<QRgb> FacePalette() {
    QList<QRgb> table;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b)
                table.append(qRgb(r * 51, g * 51, b * 51));
        }
    }
    // The greys start at i = 1 so black is not added a second time; it already comes from the
    // cube. They run from 12 to 240.
    for (int i = 1; i <= 20; ++i)
        table.append(qRgb(i * 12, i * 12, i * 12));
    return table;
}

}  // namespace

// Only 1 to 66, kOwnPicture and kEmptySeat are faces. Image, FileName and Bitmap all reject any
// other number.
bool CFaceArt::IsFace(int face) {
    return (face >= kFirstPortrait && face <= kLastPortrait) || face == kOwnPicture || face == kEmptySeat;
}

// Invalid numbers give a null QImage. A single function-static cache is keyed by face number and
// is handed a lambda that calls Render.
QImage CFaceArt::Image(int face) {
    if (!IsFace(face)) return {};
    static CImageCache cache;
    return cache.Get(static_cast<uint64_t>(face), [face] { return Render(face); });
}

// The names are built once into a table indexed by face number, and entries for non-faces stay
// empty. Example: 7 gives "FACE007.bmp" and 128 gives "FACE128.bmp". The returned pointer refers
// to static strings that live until program exit.
const char* CFaceArt::FileName(int face) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all(kEmptySeat + 1);
        char name[32];
        for (int i = 0; i <= kEmptySeat; ++i) {
            if (!IsFace(i)) continue;
            std::snprintf(name, sizeof(name), "FACE%03d.bmp", i);
            all[static_cast<size_t>(i)] = name;
        }
        return all;
    }();
    if (!IsFace(face)) return "";
    return names[static_cast<size_t>(face)].c_str();
}

// Encodes the cached image as an uncompressed 8-bit BMP. A null image yields an empty array.
QByteArray CFaceArt::Bitmap(int face) {
    const QImage image = Image(face);
    if (image.isNull()) return {};
    const QList<QRgb> palette = FacePalette();
    // Converting to RGB32 first drops alpha, so the indexed conversion matches opaque colours
    // against the palette, using diffuse dithering.
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, palette, Qt::DiffuseDither);
    // 14 bytes of BMP file header and 40 bytes of info header come before the palette.
    constexpr int kHeaderSize = 14 + 40;
    const int paletteSize = static_cast<int>(palette.size()) * 4;
    // Pixel data starts after the headers and palette: 54 + 236·4 = 998.
    const int offset = kHeaderSize + paletteSize;
    // The buffer starts zeroed, so fields never written stay zero: reserved bytes, compression at
    // offset 30 (uncompressed), and each palette entry's fourth byte.
    QByteArray out(kBitmapSize, '\0');
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, kBitmapSize);
    Put32(out, 10, offset);
    Put32(out, 14, 40);
    Put32(out, 18, kWidth);
    Put32(out, 22, kHeight);  // positive: rows run bottom-up
    Put16(out, 26, 1);
    Put16(out, 28, 8);
    Put32(out, 34, kWidth * kHeight);
    // These are the horizontal and vertical resolution fields, in pixels per metre.
    Put32(out, 38, 2835);
    Put32(out, 42, 2835);
    Put32(out, 46, static_cast<int>(palette.size()));
    Put32(out, 50, static_cast<int>(palette.size()));
    // BMP palette entries are stored as blue, green, red, then an unused byte.
    for (int i = 0; i < palette.size(); ++i) {
        const int at = kHeaderSize + i * 4;
        out[at] = static_cast<char>(qBlue(palette[i]));
        out[at + 1] = static_cast<char>(qGreen(palette[i]));
        out[at + 2] = static_cast<char>(qRed(palette[i]));
    }
    // Image row 0 goes to the last stored row, as the positive height requires. Each row is copied
    // as kWidth bytes with nothing between rows.
    for (int y = 0; y < kHeight; ++y) {
        std::memcpy(out.data() + offset + (kHeight - 1 - y) * kWidth, indexed.constScanLine(y), kWidth);
    }
    return out;
}
