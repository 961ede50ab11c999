/*
 * Draws the button artwork chosen by a resource number onto a painter sized to the image. Most
 * buttons are four stacked state bands (normal, hover, pressed and disabled, in EState order),
 * which BandButton lays out and Band paints. The label comes as a Content callback that Band
 * invokes twice: first as a shadow or emboss copy, then in the state's foreground colour. Text,
 * VerticalText and Playback build such callbacks as closures, while SidePanel, Send and Phrases
 * are passed as plain functions. Table commands, pills and scroll-bar parts have their own
 * painters, and numbers Paint does not list draw nothing.
 */
#include "ButtonArt.h"

#include "ArtKit.h"
#include "ResFonts.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

// The values count from zero, so each is also a band's index from the top in BandButton and
// Scroll, and Band's switch compares against them.
enum EState { kNormal, kHover, kPressed, kDisabled };

using Content = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// Accent colours; Band, CommandButton and Pill derive gradient, rim and text shades from them.
const QColor kIndigoButton(44, 60, 128);
const QColor kMaroon(128, 38, 44);
const QColor kGreenButton(30, 118, 74);
const QColor kTeal(22, 104, 124);
const QColor kSlate(64, 76, 100);
const QColor kUmber(104, 92, 78);
const QColor kPon(212, 112, 24);
const QColor kChi(36, 138, 70);
const QColor kKan(122, 62, 164);
const QColor kRiichi(196, 36, 48);
const QColor kRon(176, 22, 64);
const QColor kTsumo(32, 96, 196);

// One state band of a picture button: a rounded lacquer body in the accent colour, lit when
// the mouse is over it, sunk when pressed, grey when disabled.
void Band(QPainter& p, const QRectF& band, int state, const QColor& accent, const Content& content) {
    p.save();
    // The corner radius is 6 or a fifth of the shorter side, whichever is smaller: a 100 by 30
    // band gets 6, a 40 by 20 band gets 4.
    const double radius = std::min(6.0, std::min(band.width(), band.height()) * 0.2);
    // The half-pixel inset puts the 1 px border on pixel centres so it stays crisp.
    const QRectF body = band.adjusted(0.5, 0.5, -0.5, -0.5);
    QColor top;
    QColor bottom;
    QColor border;
    QColor fg;
    // Any state value other than hover, pressed or disabled takes the normal look through default.
    switch (state) {
        case kHover:
            top = accent.lighter(165);
            bottom = accent.lighter(105);
            border = CArtKit::kGold;
            fg = Qt::white;
            break;
        case kPressed:
            top = accent.darker(150);
            bottom = accent.darker(105);
            border = accent.darker(200);
            fg = QColor(236, 228, 206);
            break;
        case kDisabled:
            top = QColor(196, 196, 200);
            bottom = QColor(166, 166, 172);
            border = QColor(128, 128, 134);
            fg = QColor(122, 122, 128);
            break;
        default:
            top = accent.lighter(135);
            bottom = accent.darker(112);
            border = accent.darker(180);
            fg = QColor(252, 246, 230);
            break;
    }
    QLinearGradient ground(body.topLeft(), body.bottomLeft());
    ground.setColorAt(0, top);
    ground.setColorAt(1, bottom);
    // Hover thickens the gold border so the lit button stands out.
    p.setPen(QPen(border, state == kHover ? 1.6 : 1.0));
    p.setBrush(ground);
    p.drawRoundedRect(body, radius, radius);
    if (state == kPressed) {
        // A shadow along the top edge: the button sits lower than its frame.
        p.setPen(QPen(QColor(0, 0, 0, 90), 1.4));
        p.drawLine(QPointF(body.left() + radius, body.top() + 1.4),
                   QPointF(body.right() - radius, body.top() + 1.4));
    } else if (state != kDisabled) {
        p.setPen(QPen(QColor(255, 255, 255, state == kHover ? 130 : 80), 1));
        p.drawLine(QPointF(body.left() + radius, body.top() + 1.5),
                   QPointF(body.right() - radius, body.top() + 1.5));
    }
    // inner is inset 2 px horizontally and 1 px vertically; pressed moves it 1 px down and right
    // so the label travels with the sunken body.
    QRectF inner = body.adjusted(2, 1, -2, -1);
    if (state == kPressed) inner.translate(1, 1);
    if (state == kDisabled) {
        // Embossed: a light copy one pixel lower, so the grey label still reads.
        content(p, inner.translated(0.8, 0.8), QColor(236, 236, 240));
    } else {
        // Enabled states cast a translucent dark copy just below and right of the label before the
        // real one is drawn on top.
        content(p, inner.translated(0.8, 0.9), QColor(0, 0, 0, 110));
    }
    // Drawn last so it covers the shadow or emboss copy.
    content(p, inner, fg);
    p.restore();
}

Content Text(const QString& text, double pixelSize) {
    // The closure captures the text and size by value, so it stays valid after the call that built
    // it returns.
    return [text, pixelSize](QPainter& p, const QRectF& r, const QColor& color) {
        CArtKit::Label(p, r, text, CResFonts::Gothic(pixelSize), color);
    };
}

// Characters written top to bottom, for the narrow upright leave button.
Content VerticalText(const QString& text, double pixelSize) {
    return [text, pixelSize](QPainter& p, const QRectF& r, const QColor& color) {
        // Each character gets a cell 5% taller than the font size, and the column is centred: two
        // characters at 13 give cells 13.65 high, the first starting 13.65 above the centre.
        const double step = pixelSize * 1.05;
        double y = r.center().y() - step * text.size() / 2;
        for (const QChar c : text) {
            // Labelling each character separately lets each glyph shrink on its own if the button
            // is narrower than the font.
            CArtKit::Label(p, QRectF(r.left(), y, r.width(), step), QString(c), CResFonts::Gothic(pixelSize),
                           color);
            y += step;
        }
    };
}

void Triangle(QPainter& p, const QPointF& centre, double size, double angle, const QColor& color) {
    // The triangle points along +x, its tip 0.6 × size ahead of the centre and its base 0.45 ×
    // size behind. Rotation sets the direction: 0 is right, 180 left, 90 down and −90 up, since
    // screen y grows downward.
    QPainterPath t;
    t.moveTo(size * 0.6, 0);
    t.lineTo(-size * 0.45, -size * 0.55);
    t.lineTo(-size * 0.45, size * 0.55);
    t.closeSubpath();
    // save and restore undo the translate and rotate, so callers keep their transform.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(t);
    p.restore();
}

// The playback icons: triangles and bars in the conventions every player knows.
Content Playback(int number) {
    return [number](QPainter& p, const QRectF& r, const QColor& color) {
        const QPointF c = r.center();
        // s is 42% of the rect's shorter side; every icon is sized from it and centred on c.
        const double s = std::min(r.width(), r.height()) * 0.42;
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // bar draws an upright stop bar 0.24 s wide and 1.1 s tall, centred on x.
        const auto bar = [&](double x) {
            p.drawRect(QRectF(x - s * 0.12, c.y() - s * 0.55, s * 0.24, s * 1.1));
        };
        switch (number) {
            case 78:  // stop
                p.drawRect(QRectF(c.x() - s * 0.5, c.y() - s * 0.5, s, s));
                break;
            case 79:  // previous hand
                // The previous-hand and next-hand icons mirror each other, with the bar at ∓0.85 s
                // and two triangles 0.7 s apart.
                bar(c.x() - s * 0.85);
                Triangle(p, QPointF(c.x() - s * 0.25, c.y()), s * 0.9, 180, color);
                Triangle(p, QPointF(c.x() + s * 0.45, c.y()), s * 0.9, 180, color);
                break;
            case 80:  // one step back
                bar(c.x() - s * 0.55);
                Triangle(p, QPointF(c.x() + s * 0.15, c.y()), s * 1.1, 180, color);
                break;
            case 81:  // play
                Triangle(p, QPointF(c.x() + s * 0.1, c.y()), s * 1.5, 0, color);
                break;
            case 82:  // pause
                p.drawRect(QRectF(c.x() - s * 0.5, c.y() - s * 0.55, s * 0.34, s * 1.1));
                p.drawRect(QRectF(c.x() + s * 0.16, c.y() - s * 0.55, s * 0.34, s * 1.1));
                break;
            case 83:  // one step
                Triangle(p, QPointF(c.x() - s * 0.15, c.y()), s * 1.1, 0, color);
                bar(c.x() + s * 0.55);
                break;
            case 84:  // next hand
                Triangle(p, QPointF(c.x() - s * 0.45, c.y()), s * 0.9, 0, color);
                Triangle(p, QPointF(c.x() + s * 0.25, c.y()), s * 0.9, 0, color);
                bar(c.x() + s * 0.85);
                break;
            case 77: {  // open hands: an eye
                QPainterPath eye;
                eye.moveTo(c.x() - s, c.y());
                eye.quadTo(c.x(), c.y() - s * 1.1, c.x() + s, c.y());
                eye.quadTo(c.x(), c.y() + s * 1.1, c.x() - s, c.y());
                p.setPen(QPen(color, s * 0.16));
                p.setBrush(Qt::NoBrush);
                p.drawPath(eye);
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawEllipse(c, s * 0.34, s * 0.34);
                break;
            }
            case 75:    // watch the seat to the right: a clockwise arrow
            case 76: {  // to the left: the same arrow mirrored
                // Translating by 2·c.x and scaling x by −1 maps x to 2·c.x − x, a flip about the
                // vertical line through the centre. The outer save and restore drop this transform
                // afterwards.
                if (number == 76) {
                    p.translate(c.x() * 2, 0);
                    p.scale(-1, 1);
                }
                p.setPen(QPen(color, s * 0.2, Qt::SolidLine, Qt::FlatCap));
                p.setBrush(Qt::NoBrush);
                const QRectF arc(c.x() - s * 0.7, c.y() - s * 0.7, s * 1.4, s * 1.4);
                // Clockwise from the upper right round to the upper left, where the head points
                // on along the circle: up and to the right.
                p.drawArc(arc, 60 * 16, -270 * 16);
                // The clockwise sweep from 60° by −270° ends at 150°. foot is that point on the
                // circle, with the sine subtracted because screen y grows downward.
                const double end = 150 * std::numbers::pi / 180;
                const QPointF foot(c.x() + s * 0.7 * std::cos(end), c.y() - s * 0.7 * std::sin(end));
                // The head stands on the arc's end and points on along it.
                QPainterPath head;
                head.moveTo(s * 0.62, 0);
                head.lineTo(-s * 0.05, -s * 0.34);
                head.lineTo(-s * 0.05, s * 0.34);
                head.closeSubpath();
                p.translate(foot);
                // Going clockwise, the tangent at 150° points 60° above the horizontal;
                // rotate(−60) turns the head's +x axis that way on screen, so its tip continues
                // the arc.
                p.rotate(-60);
                p.setPen(Qt::NoPen);
                p.setBrush(color);
                p.drawPath(head);
                break;
            }
            // A number with no icon here leaves the band without a label.
            default:
                break;
        }
        p.restore();
    };
}

// Left above right arrows: the side panel comes and goes.
void SidePanel(QPainter& p, const QRectF& r, const QColor& color) {
    // s is 85% of the width; the two triangles sit 0.7 s above and below the centre, the upper one
    // pointing left and the lower one right.
    const double s = r.width() * 0.85;
    Triangle(p, QPointF(r.center().x(), r.center().y() - s * 0.7), s, 180, color);
    Triangle(p, QPointF(r.center().x(), r.center().y() + s * 0.7), s, 0, color);
}

void Send(QPainter& p, const QRectF& r, const QColor& color) {
    // A paper plane.
    QPainterPath plane;
    const QPointF c = r.center();
    // Four points sized from 45% of the shorter side make one closed dart whose tip is at the
    // upper right.
    const double s = std::min(r.width(), r.height()) * 0.45;
    plane.moveTo(c.x() + s, c.y() - s * 0.7);
    plane.lineTo(c.x() - s, c.y() - s * 0.05);
    plane.lineTo(c.x() - s * 0.25, c.y() + s * 0.2);
    plane.lineTo(c.x() - s * 0.05, c.y() + s * 0.85);
    plane.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(plane);
    p.restore();
}

void Phrases(QPainter& p, const QRectF& r, const QColor& color) {
    // Three lines of a list with a small triangle: the phrase list opens upwards.
    p.save();
    p.setPen(QPen(color, 1.4, Qt::SolidLine, Qt::RoundCap));
    // Lines run from 18% to 62% of the width at 30%, 50% and 70% of the height; the triangle at
    // 82% is rotated −90 and so points up.
    const double left = r.left() + r.width() * 0.18;
    const double right = r.left() + r.width() * 0.62;
    for (int i = 0; i < 3; ++i) {
        const double y = r.top() + r.height() * (0.3 + i * 0.2);
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
    Triangle(p, QPointF(r.left() + r.width() * 0.82, r.center().y()), r.height() * 0.4, -90, color);
    p.restore();
}

void BandButton(QPainter& p, const QSize& size, const QColor& accent, const Content& content) {
    // Each band is a quarter of the image height, so a 120 px image gets bands at 0, 30, 60 and
    // 90, in EState order.
    const double h = size.height() / 4.0;
    for (int state = 0; state < 4; ++state)
        Band(p, QRectF(0, state * h, size.width(), h), state, accent, content);
}

// The table's command buttons: off (grey), offered (lit in the command's colour) and chosen
// (bright with a glowing rim).
void CommandButton(QPainter& p, const QSize& size, const QString& text, const QColor& accent, int state) {
    p.save();
    // State 0 is off and 1 is offered; any other value takes the chosen look.
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient ground(body.topLeft(), body.bottomLeft());
    QColor fg;
    QColor border;
    if (state == 0) {
        ground.setColorAt(0, QColor(92, 94, 102));
        ground.setColorAt(1, QColor(58, 60, 68));
        fg = QColor(150, 152, 160);
        border = QColor(40, 40, 46);
    } else if (state == 1) {
        ground.setColorAt(0, accent.lighter(140));
        ground.setColorAt(1, accent.darker(110));
        fg = Qt::white;
        border = CArtKit::kGold;
    } else {
        ground.setColorAt(0, accent.lighter(190));
        ground.setColorAt(1, accent.lighter(120));
        fg = QColor(255, 252, 200);
        border = QColor(255, 236, 80);
    }
    p.setPen(QPen(border, state == 2 ? 2.2 : 1.0));
    p.setBrush(ground);
    // The chosen state's 2.2 px border is pulled in 0.6 px so the thicker stroke is not cut off at
    // the image edge.
    p.drawRoundedRect(body.adjusted(state == 2 ? 0.6 : 0, state == 2 ? 0.6 : 0, state == 2 ? -0.6 : 0,
                                    state == 2 ? -0.6 : 0),
                      5, 5);
    if (state != 0) {
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        // The gloss line runs 5 px in from each side, matching the 5 px corner radius.
        p.drawLine(QPointF(5, 2.5), QPointF(size.width() - 5, 2.5));
    }
    const QRectF label = body.adjusted(2, 1, -2, -1);
    // The shadow copy is fainter in the grey off state, with alpha 60 against 120.
    CArtKit::Label(p, label.translated(0.8, 0.9), text, CResFonts::Gothic(15),
                   QColor(0, 0, 0, state ? 120 : 60));
    CArtKit::Label(p, label, text, CResFonts::Gothic(15), fg);
    p.restore();
}

void Pill(QPainter& p, const QSize& size, const QString& text, const QColor& accent) {
    p.save();
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    QLinearGradient ground(body.topLeft(), body.bottomLeft());
    ground.setColorAt(0, accent.lighter(140));
    ground.setColorAt(1, accent.darker(115));
    p.setPen(QPen(QColor(255, 255, 255, 200), 1));
    p.setBrush(ground);
    // A radius of half the height makes both ends full semicircles.
    p.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    CArtKit::Label(p, body.translated(0.7, 0.8), text, CResFonts::Gothic(13), QColor(0, 0, 0, 110));
    CArtKit::Label(p, body, text, CResFonts::Gothic(13), Qt::white);
    p.restore();
}

void Scroll(QPainter& p, int number, const QSize& size) {
    const QColor face(232, 226, 210);
    // 243 is the track and returns early. 242 is the thumb, and the other numbers are arrow
    // buttons; the thumb and arrows are drawn as four state bands.
    if (number == 243) {
        // The track: a sunken channel, drawn stretched by the scroll bar.
        QLinearGradient channel(0, 0, size.width(), 0);
        channel.setColorAt(0, QColor(176, 168, 150));
        channel.setColorAt(0.5, QColor(206, 198, 180));
        channel.setColorAt(1, QColor(186, 178, 160));
        p.fillRect(QRect(QPoint(0, 0), size), channel);
        return;
    }
    // Thumb bands are 32 px tall and arrow bands 16 px, so a 64 px tall image holds the four arrow
    // states.
    const double h = number == 242 ? 32 : 16;
    for (int state = 0; state < 4; ++state) {
        const QRectF r(0.5, state * h + 0.5, size.width() - 1, h - 1);
        // This gradient runs left to right, unlike Band's top-to-bottom ground.
        QLinearGradient ground(r.topLeft(), r.topRight());
        const QColor base = state == kDisabled  ? QColor(206, 206, 206)
                            : state == kHover   ? face.lighter(106)
                            : state == kPressed ? face.darker(112)
                                                : face;
        ground.setColorAt(0, base.lighter(104));
        ground.setColorAt(1, base.darker(108));
        p.setPen(QPen(state == kHover ? CArtKit::kGold.darker(120) : QColor(140, 128, 108), 1));
        p.setBrush(ground);
        p.drawRoundedRect(r, 3, 3);
        const QColor ink = state == kDisabled ? QColor(160, 160, 160) : CArtKit::kIndigo;
        if (number == 242) {
            p.setPen(QPen(ink, 1));
            for (int i = -1; i <= 1; ++i) {
                const double y = r.center().y() + i * 3;
                p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
            }
        } else {
            // Pressed nudges the arrow half a pixel down and right; 240 points up and every other
            // arrow number points down.
            Triangle(p, r.center() + QPointF(state == kPressed ? 0.5 : 0, state == kPressed ? 0.5 : 0), 8,
                     number == 240 ? -90 : 90, ink);
        }
    }
}

}  // namespace

// size is the whole image: band buttons divide it into four states, while command buttons, pills
// and the single bands fill it with one state. Unknown numbers return without drawing.
void CButtonArt::Paint(QPainter& p, int number, const QSize& size) {
    switch (number) {
        case 16:
            BandButton(p, size, kRiichi.darker(115), Text(QStringLiteral("ログイン"), 20));
            return;
        case 35:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("一人で対局"), 17));
            return;
        case 36:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("牌譜再生"), 17));
            return;
        case 37:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("成績"), 17));
            return;
        case 38:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("大会"), 17));
            return;
        case 39:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("設定"), 17));
            return;
        case 40:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("バージョン"), 17));
            return;
        case 41:
            BandButton(p, size, kMaroon, Text(QStringLiteral("閉じる"), 17));
            return;
        case 42:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("チャット"), 17));
            return;
        case 43:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("新卓開設"), 17));
            return;
        case 44:
            BandButton(p, size, kGreenButton, Text(QStringLiteral("参加"), 17));
            return;
        case 45:
            BandButton(p, size, kTeal, Text(QStringLiteral("観戦"), 17));
            return;
        case 46:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("卓情報"), 17));
            return;
        case 47:
            BandButton(p, size, kSlate, Text(QStringLiteral("ＨＰ"), 12));
            return;
        case 48:
            BandButton(p, size, kSlate, Text(QStringLiteral("ヘルプ"), 12));
            return;
        // Two numbers share one picture here, and two more share the cancel picture below.
        case 49:
        case 51:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("ＯＫ"), 15));
            return;
        case 50:
        case 52:
            BandButton(p, size, kUmber, Text(QStringLiteral("キャンセル"), 14));
            return;
        case 56:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("顔を選ぶ"), 13));
            return;
        case 57:
            BandButton(p, size, kSlate, Text(QStringLiteral("◀前へ"), 13));
            return;
        case 58:
            BandButton(p, size, kSlate, Text(QStringLiteral("次へ▶"), 13));
            return;
        case 59:
            BandButton(p, size, kSlate, Text(QStringLiteral("◀前"), 13));
            return;
        case 60:
            BandButton(p, size, kSlate, Text(QStringLiteral("次▶"), 13));
            return;
        case 62:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("追加"), 13));
            return;
        case 63:
            BandButton(p, size, kMaroon, Text(QStringLiteral("削除"), 13));
            return;
        case 64:
            BandButton(p, size, kIndigoButton, Text(QStringLiteral("編集"), 13));
            return;
        case 65:
            BandButton(p, size, kSlate, Text(QStringLiteral("初期設定"), 13));
            return;
        case 66:
            BandButton(p, size, kPon, Text(QStringLiteral("ポン"), 12));
            return;
        case 67:
            BandButton(p, size, kChi, Text(QStringLiteral("チー"), 12));
            return;
        case 68:
            BandButton(p, size, kKan, Text(QStringLiteral("カン"), 12));
            return;
        case 69:
            BandButton(p, size, kRiichi, Text(QStringLiteral("リーチ"), 11));
            return;
        case 70:
            BandButton(p, size, kRon, Text(QStringLiteral("ロン"), 12));
            return;
        case 71:
            BandButton(p, size, kTsumo, Text(QStringLiteral("ツモ"), 12));
            return;
        case 72:
            BandButton(p, size, kSlate, Text(QStringLiteral("長考"), 12));
            return;
        case 75:
        case 76:
        case 77:
        case 78:
        case 79:
        case 80:
        case 81:
        case 82:
        case 83:
        case 84:
            // All ten icon numbers are passed on so that Playback can pick the icon.
            BandButton(p, size, kSlate, Playback(number));
            return;
        case 85:
            BandButton(p, size, kMaroon, VerticalText(QStringLiteral("退出"), 13));
            return;
        case 86:
            BandButton(p, size, kSlate, &SidePanel);
            return;
        case 87:
            BandButton(p, size, kIndigoButton, &Send);
            return;
        case 88:
            BandButton(p, size, kSlate, &Phrases);
            return;
        // Each table command takes consecutive numbers, one per state: off, offered and chosen.
        // 189 and 190 supply only the offered and chosen states.
        case 177:
            CommandButton(p, size, QStringLiteral("チー"), kChi, 0);
            return;
        case 178:
            CommandButton(p, size, QStringLiteral("チー"), kChi, 1);
            return;
        case 179:
            CommandButton(p, size, QStringLiteral("チー"), kChi, 2);
            return;
        case 180:
            CommandButton(p, size, QStringLiteral("ポン"), kPon, 0);
            return;
        case 181:
            CommandButton(p, size, QStringLiteral("ポン"), kPon, 1);
            return;
        case 182:
            CommandButton(p, size, QStringLiteral("ポン"), kPon, 2);
            return;
        case 183:
            CommandButton(p, size, QStringLiteral("カン"), kKan, 0);
            return;
        case 184:
            CommandButton(p, size, QStringLiteral("カン"), kKan, 1);
            return;
        case 185:
            CommandButton(p, size, QStringLiteral("カン"), kKan, 2);
            return;
        case 186:
            CommandButton(p, size, QStringLiteral("和了"), kRon, 0);
            return;
        case 187:
            CommandButton(p, size, QStringLiteral("ロン"), kRon, 1);
            return;
        case 188:
            CommandButton(p, size, QStringLiteral("ロン"), kRon, 2);
            return;
        case 189:
            CommandButton(p, size, QStringLiteral("ツモ"), kTsumo, 1);
            return;
        case 190:
            CommandButton(p, size, QStringLiteral("ツモ"), kTsumo, 2);
            return;
        case 191:
            CommandButton(p, size, QStringLiteral("リーチ"), kRiichi, 0);
            return;
        case 192:
            CommandButton(p, size, QStringLiteral("リーチ"), kRiichi, 1);
            return;
        case 193:
            CommandButton(p, size, QStringLiteral("リーチ"), kRiichi, 2);
            return;
        case 224:
            Pill(p, size, QStringLiteral("チー"), kChi);
            return;
        case 225:
            Pill(p, size, QStringLiteral("ポン"), kPon);
            return;
        case 226:
            Pill(p, size, QStringLiteral("カン"), kKan);
            return;
        case 227:
            Pill(p, size, QStringLiteral("不可"), kRiichi);
            return;
        // These draw a single normal-state band over the whole size, with no hover, pressed or
        // disabled variants.
        case 228:
            Band(p, QRectF(0, 0, size.width(), size.height()), kNormal, kIndigoButton,
                 Text(QStringLiteral("次へ"), 12));
            return;
        case 229:
            Band(p, QRectF(0, 0, size.width(), size.height()), kNormal, kTeal,
                 Text(QStringLiteral("卓を見る"), 12));
            return;
        case 230:
            Band(p, QRectF(0, 0, size.width(), size.height()), kNormal, kMaroon,
                 Text(QStringLiteral("閉じる"), 12));
            return;
        // Scroll tells the track, thumb and arrows apart by number.
        case 240:
        case 241:
        case 242:
        case 243:
            Scroll(p, number, size);
            return;
        default:
            return;
    }
}
