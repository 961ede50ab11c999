#include "TileArt.h"

#include "ArtKit.h"
#include "ImageCache.h"
#include "TileFace.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {

// Tiles are painted at four times their size and scaled down, which gives clean edges and
// legible engravings at the small sizes the table needs.
constexpr int kOversample = 4;

constexpr int kFlatW = 25;
constexpr int kFlatH = 33;
constexpr int kSmallW = 20;
constexpr int kSmallH = 28;

constexpr int kSolidW = 32;      // the tile's width
constexpr int kSolidFace = 43;   // the face's height
constexpr int kSolidSide = 8;    // the body seen below a lying tile
constexpr int kSolidTop = 10;    // the top edge seen above a standing tile
constexpr int kSolidSideW = 44;  // a side seat's standing tile, across
constexpr int kSolidSideH = 42;

const QColor kOutline(74, 64, 52);
const QColor kIvoryShade(226, 218, 194);

CImageCache& Cache() {
    static CImageCache cache;
    return cache;
}

uint64_t Key(int style, int code, int shade, int view, int tileSet, bool faceDown, bool lying) {
    return (static_cast<uint64_t>(style) << 40) | (static_cast<uint64_t>(code) << 24) |
           (static_cast<uint64_t>(shade) << 20) | (static_cast<uint64_t>(view) << 16) |
           (static_cast<uint64_t>(tileSet) << 8) | (faceDown ? 2u : 0u) | (lying ? 1u : 0u);
}

QLinearGradient IvoryGround(const QRectF& rect) {
    QLinearGradient ground(rect.topLeft(), rect.bottomRight());
    ground.setColorAt(0, QColor(255, 253, 246));
    ground.setColorAt(1, CArtKit::kIvory.darker(104));
    return ground;
}

QLinearGradient BackGround(const QRectF& rect, const QColor& back) {
    QLinearGradient ground(rect.topLeft(), rect.bottomRight());
    ground.setColorAt(0, back.lighter(125));
    ground.setColorAt(1, back.darker(110));
    return ground;
}

// The face of a tile (ivory with its engraving), or its back when face down, in rect.
void Top(QPainter& p, const QRectF& rect, int code, bool faceDown, const QColor& back, double radius,
         int quarterTurns) {
    p.save();
    p.setPen(QPen(kOutline, 0.7));
    if (faceDown) {
        p.setBrush(BackGround(rect, back));
        p.drawRoundedRect(rect, radius, radius);
        // A faint inner border, the way moulded backs catch the light.
        p.setPen(QPen(back.lighter(150), 0.6));
        p.setBrush(Qt::NoBrush);
        const double inset = std::min(rect.width(), rect.height()) * 0.16;
        p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius * 0.6, radius * 0.6);
    } else {
        p.setBrush(IvoryGround(rect));
        p.drawRoundedRect(rect, radius, radius);
        // The engraving is drawn upright in a frame turned with the tile.
        const bool across = quarterTurns % 2 != 0;
        const QSizeF upright = across ? QSizeF(rect.height(), rect.width()) : rect.size();
        const double margin = std::min(upright.width(), upright.height()) * 0.075;
        p.translate(rect.center());
        p.rotate(90.0 * quarterTurns);
        CTileFace::Paint(p,
                         QRectF(-upright.width() / 2 + margin, -upright.height() / 2 + margin,
                                upright.width() - 2 * margin, upright.height() - 2 * margin),
                         code);
    }
    p.restore();
}

// A band of the tile's body: the ivory layer and the coloured back layer side by side along
// the band's length, split at the given fraction (0 all back, 1 all ivory).
void Body(QPainter& p, const QRectF& rect, bool horizontalSplit, double ivoryFirst, bool ivoryLeads,
          const QColor& back) {
    p.save();
    p.setPen(Qt::NoPen);
    QRectF ivory = rect;
    QRectF coloured = rect;
    if (horizontalSplit) {
        const double cut = rect.top() + rect.height() * (ivoryLeads ? ivoryFirst : 1 - ivoryFirst);
        (ivoryLeads ? ivory : coloured).setBottom(cut);
        (ivoryLeads ? coloured : ivory).setTop(cut);
    } else {
        const double cut = rect.left() + rect.width() * (ivoryLeads ? ivoryFirst : 1 - ivoryFirst);
        (ivoryLeads ? ivory : coloured).setRight(cut);
        (ivoryLeads ? coloured : ivory).setLeft(cut);
    }
    p.fillRect(ivory, kIvoryShade);
    p.fillRect(coloured, back.darker(118));
    p.restore();
}

// Tints a finished tile for its shade, on its own pixels only.
void ApplyShade(QImage& image, int shade) {
    if (shade == 0) return;
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    if (shade & 1) p.fillRect(image.rect(), QColor(20, 20, 30, 96));    // called away: dimmed
    if (shade & 2) p.fillRect(image.rect(), QColor(40, 110, 255, 52));  // from the hand: blue cast
    if (shade == 4) p.fillRect(image.rect(), QColor(255, 196, 0, 86));  // newest or chosen: lit
}

QImage Finish(const QImage& big, int width, int height, int shade) {
    QImage image = big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ApplyShade(image, shade);
    return image;
}

// A flat tile seen from the bottom seat: face (or back) with a strip of its body below when
// it lies, above when it stands.
QImage RenderFlat(int code, int shade, int view, int tileSet, bool faceDown, bool lying) {
    const bool small = tileSet % 2 != 0;
    const int w = small ? kSmallW : kFlatW;
    const int h = small ? kSmallH : kFlatH;
    const QColor back = CTileArt::BackColor(tileSet);
    QImage big = CArtKit::NewImage(w * kOversample, h * kOversample);
    {
        QPainter p(&big);
        CArtKit::Prepare(p);
        p.scale(kOversample, kOversample);
        const double strip = h * 0.12;
        const QRectF whole(0.35, 0.35, w - 0.7, h - 0.7);
        QPainterPath outline;
        outline.addRoundedRect(whole, 2.6, 2.6);
        p.setPen(Qt::NoPen);
        p.setBrush(faceDown ? kIvoryShade : back.darker(112));
        p.drawPath(outline);
        const QRectF top =
            lying ? QRectF(whole.left(), whole.top(), whole.width(), whole.height() - strip)
                  : QRectF(whole.left(), whole.top() + strip, whole.width(), whole.height() - strip);
        p.setClipPath(outline);
        Top(p, top, code, faceDown, back, 2.4, 0);
        p.setClipping(false);
        p.setPen(QPen(kOutline, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }
    if (view != 0) big = big.transformed(QTransform().rotate(-90.0 * view));
    const bool across = view % 2 != 0;
    return Finish(big, across ? h : w, across ? w : h, shade);
}

// A solid tile lying on the table: its top (face turned to the seat) with the body below.
QImage RenderSolidLying(int code, int shade, int view, bool faceDown) {
    const QColor back = CTileArt::SolidBackColor();
    const bool across = view % 2 != 0;
    const QSizeF topSize = across ? QSizeF(kSolidFace, kSolidW) : QSizeF(kSolidW, kSolidFace);
    const int w = static_cast<int>(topSize.width());
    const int h = static_cast<int>(topSize.height()) + kSolidSide;
    QImage big = CArtKit::NewImage(w * kOversample, h * kOversample);
    {
        QPainter p(&big);
        CArtKit::Prepare(p);
        p.scale(kOversample, kOversample);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0.35, 0.35, w - 0.7, h - 0.7), 3, 3);
        p.setClipPath(outline);
        // The side facing the viewer: face layer above the back layer when face up.
        const QRectF side(0, topSize.height() - 2, w, kSolidSide + 2);
        Body(p, side, true, faceDown ? 0.45 : 0.4, !faceDown, back);
        p.setPen(QPen(QColor(0, 0, 0, 40), 0.6));
        p.drawLine(QPointF(0, topSize.height() + 0.4), QPointF(w, topSize.height() + 0.4));
        Top(p, QRectF(0.35, 0.35, w - 0.7, topSize.height() - 0.7), code, faceDown, back, 3, -view);
        p.setClipping(false);
        p.setPen(QPen(kOutline, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }
    return Finish(big, w, h, shade);
}

// A solid tile standing in a hand. The bottom and opposite seats show the top edge above the
// face (or back); the side seats show the top edge towards the table's centre, the face or back
// leaning towards the viewer, and the narrow side below.
QImage RenderSolidStanding(int code, int shade, int view, bool faceDown) {
    const QColor back = CTileArt::SolidBackColor();
    const bool across = view % 2 != 0;
    const int w = across ? kSolidSideW : kSolidW;
    const int h = across ? kSolidSideH : kSolidTop + kSolidFace;
    QImage big = CArtKit::NewImage(w * kOversample, h * kOversample);
    {
        QPainter p(&big);
        CArtKit::Prepare(p);
        p.scale(kOversample, kOversample);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0.35, 0.35, w - 0.7, h - 0.7), 3, 3);
        p.setClipPath(outline);
        if (!across) {
            // Top edge: the layer next to what the front shows (face or back) is the near one.
            Body(p, QRectF(0, 0, w, kSolidTop + 1), true, 0.5, faceDown, back.lighter(115));
            p.setPen(QPen(QColor(0, 0, 0, 50), 0.6));
            p.drawLine(QPointF(0, kSolidTop + 0.3), QPointF(w, kSolidTop + 0.3));
            Top(p, QRectF(0.35, kSolidTop, w - 0.7, kSolidFace - 0.35), code, faceDown, back, 3,
                view == 2 ? 2 : 0);
        } else {
            const double edge = 10;
            const double front = w - edge;
            const double side = h - kSolidW;
            const bool edgeRight = view == 3;
            const QRectF edgeRect(edgeRight ? front : 0, 0, edge, kSolidW);
            const QRectF frontRect(edgeRight ? 0 : edge, 0, front, kSolidW);
            // The narrow side below, then the top edge and the leaning face.
            Body(p, QRectF(0, kSolidW - 1, w, side + 1), false, edge / w, !edgeRight, back.darker(115));
            Body(p, edgeRect, false, 0.5, edgeRight != faceDown, back.lighter(115));
            p.setPen(QPen(QColor(0, 0, 0, 50), 0.6));
            p.drawLine(QPointF(0, kSolidW + 0.3), QPointF(w, kSolidW + 0.3));
            Top(p, frontRect.adjusted(edgeRight ? 0.35 : 0, 0.35, edgeRight ? 0 : -0.35, 0), code, faceDown,
                back, 2.4, view == 3 ? 1 : -1);
        }
        p.setClipping(false);
        p.setPen(QPen(kOutline, 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }
    return Finish(big, w, h, shade);
}

}  // namespace

std::optional<CTileArt::STile> CTileArt::Parse(int tile, bool faceDown) {
    if (tile < 0) return std::nullopt;
    const int code = tile & 255;
    const int shade = tile >> 8;
    if (shade > 4) return std::nullopt;
    if (!CTileFace::IsTile(code) && !(faceDown && code == 0)) return std::nullopt;
    return STile{code, shade};
}

QSize CTileArt::FlatSize(int view, int tileSet) {
    if (view < 0 || view > 3 || tileSet < 0 || tileSet > 3) return {};
    const bool small = tileSet % 2 != 0;
    const int w = small ? kSmallW : kFlatW;
    const int h = small ? kSmallH : kFlatH;
    return view % 2 ? QSize(h, w) : QSize(w, h);
}

QSize CTileArt::SolidSize(int view, bool lying) {
    if (view < 0 || view > 3) return {};
    const bool across = view % 2 != 0;
    if (lying)
        return across ? QSize(kSolidFace, kSolidW + kSolidSide) : QSize(kSolidW, kSolidFace + kSolidSide);
    return across ? QSize(kSolidSideW, kSolidSideH) : QSize(kSolidW, kSolidTop + kSolidFace);
}

QImage CTileArt::Flat(int tile, int view, int tileSet, bool faceDown, bool lying) {
    const auto parsed = Parse(tile, faceDown);
    if (!parsed || FlatSize(view, tileSet).isEmpty()) return {};
    // A back shows nothing of the tile, so every face-down tile of a form shares one picture.
    const int code = faceDown ? 0 : parsed->code;
    return Cache().Get(Key(0, code, parsed->shade, view, tileSet, faceDown, lying),
                       [&] { return RenderFlat(code, parsed->shade, view, tileSet, faceDown, lying); });
}

QImage CTileArt::Solid(int tile, int view, bool faceDown, bool lying) {
    const auto parsed = Parse(tile, faceDown);
    if (!parsed || SolidSize(view, lying).isEmpty()) return {};
    const int code = faceDown ? 0 : parsed->code;
    return Cache().Get(Key(1, code, parsed->shade, view, 0, faceDown, lying), [&] {
        return lying ? RenderSolidLying(code, parsed->shade, view, faceDown)
                     : RenderSolidStanding(code, parsed->shade, view, faceDown);
    });
}

QColor CTileArt::BackColor(int tileSet) {
    return tileSet >= 2 ? QColor(226, 128, 32) : QColor(34, 86, 172);
}

QColor CTileArt::SolidBackColor() {
    return QColor(28, 120, 150);
}
