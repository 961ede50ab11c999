#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>

class QPainter;

// Small drawing helpers shared by the picture painters: the house colours, deterministic
// noise, fitted text and the recurring shapes (panels, lacquer frames, paper texture).
class CArtKit {
public:
    // The house colours: ivory tiles on green felt, indigo lacquer with gold trim, cream paper.
    static const QColor kIvory;
    static const QColor kIndigo;
    static const QColor kGold;
    static const QColor kPaper;
    static const QColor kInk;
    static const QColor kFelt;
    static const QColor kVermilion;

    // A transparent premultiplied image of the given size.
    static QImage NewImage(int width, int height);
    // A painter on image with antialiasing for shapes and text.
    static void Prepare(QPainter& painter);

    // A well-mixed 64-bit hash (splitmix64); every "random" choice of the artwork comes from
    // it, so each picture looks the same on every run and every machine.
    static uint64_t Mix(uint64_t value);
    // A number in [0, 1) from a hash.
    static double Unit(uint64_t value);

    // Adds grain of the given strength (0..255) to every opaque pixel of image.
    static void AddNoise(QImage& image, uint64_t seed, int strength);

    // The outline of text in font, scaled uniformly to fit box and centred in it. With
    // reference set, the scale comes from the reference text's extent instead, so that a
    // short glyph (一) keeps the stroke size of its neighbours.
    static QPainterPath FittedText(const QString& text, const QFont& font, const QRectF& box,
                                   const QString& reference = QString());
    // Draws text centred in box with a font that shrinks until the text fits.
    static void Label(QPainter& painter, const QRectF& box, const QString& text, QFont font,
                      const QColor& color, int flags = 0x84 /* Qt::AlignCenter */);
    // Draws text with a dark outline so that it reads on any ground.
    static void OutlinedText(QPainter& painter, const QPainterPath& path, const QColor& fill,
                             const QColor& outline, double outlineWidth);

    // Cream paper with grain and a soft darker rim: the ground of dialogs and panels.
    static void Paper(QPainter& painter, const QRectF& rect, uint64_t seed);
    // A lacquer frame: dark indigo border with a thin gold line inside.
    static void LacquerFrame(QPainter& painter, const QRectF& rect, double width);
    // A sunken field (where a window puts a list or text) with a soft inner shadow.
    static void Inset(QPainter& painter, const QRectF& rect, const QColor& fill);
    // A heading plate: a dark band with light text.
    static void Heading(QPainter& painter, const QRectF& rect, const QString& text);
    // A faint wave pattern (seigaiha) over rect in colour.
    static void Waves(QPainter& painter, const QRectF& rect, double radius, const QColor& color);

    // The colour mixed towards other by t (0..1).
    static QColor Blend(const QColor& color, const QColor& other, double t);
};
