// wbnres-sheet: renders contact sheets of the resource library's artwork to PNG files, so the
// tiles, faces and pictures can be looked at the way the program will draw them.
//
//   wbnres-sheet [directory]      (default /tmp/wbnres-sheets; QT_QPA_PLATFORM=offscreen works)
//
// Sheets: tiles in every flat set and view, the solid tiles, all faces, every numbered picture,
// a zoomed page of the small pictures, two table scenes (flat and solid) and the sounds as WAV
// files with their waveforms.

#include "PictureBook.h"
#include "SoundSynth.h"
#include "WbnRes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Builds the tile list once, on first use, and returns the same vector on every later call. It
// holds three suits of ranks 1 to 9 numbered suit*10+n (1-9, 11-19, 21-29), then 31 to 37, then
// 133, 143 and 153: 37 numbers, drawn in this order along every sheet row.
const std::vector<int>& AllTiles() {
    static const std::vector<int> tiles = [] {
        std::vector<int> all;
        for (int suit = 0; suit < 3; ++suit) {
            for (int n = 1; n <= 9; ++n)
                all.push_back(suit * 10 + n);
        }
        for (int k = 31; k <= 37; ++k)
            all.push_back(k);
        all.push_back(128 + 5);
        all.push_back(128 + 15);
        all.push_back(128 + 25);
        return all;
    }();
    return tiles;
}

// Every sheet starts as a premultiplied ARGB image filled with one ground colour, dark green
// unless the caller passes another.
QImage Sheet(int width, int height, const QColor& ground = QColor(22, 104, 70)) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    return image;
}

// The painter is saved and restored around the caption, so the white pen and 11-pixel font do not
// carry over into the caller's later drawing; y is the text's baseline, so callers pass a y below
// the top of the line.
void Caption(QPainter& p, int x, int y, const QString& text, const QColor& color = Qt::white) {
    p.save();
    p.setPen(color);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.drawText(x, y, text);
    p.restore();
}

// The image format follows the file name's suffix. One line per file goes to standard output, and
// the result is returned so main can fold it into the exit status.
bool Save(const QImage& image, const QString& dir, const QString& name) {
    const QString path = dir + QLatin1Char('/') + name;
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// Every tile of one flat set: four views, standing and lying, face up; backs and shades.
QImage FlatSheet(int tileSet) {
    // The width of tile 1 standing in view 1 sizes the whole sheet, so the canvas is fixed before
    // any row is measured.
    int w = 0;
    int h = 0;
    WbnResGetPaiSize(1, 1, tileSet, false, false, &w, &h);
    const int pitch = w + 4;
    QImage image = Sheet(40 * pitch + 120, 12 * (w + 16) + 80);
    QPainter p(&image);
    int y = 20;
    // Eight rows: each view standing, then lying. Each tile advances x by its own width plus 3,
    // and each row advances y by its tallest tile plus 8, because the views differ in size.
    for (int view = 0; view < 4; ++view) {
        for (int lying = 0; lying < 2; ++lying) {
            Caption(p, 4, y + 14, QStringLiteral("v%1 %2").arg(view).arg(lying ? "lying" : "stand"));
            int x = 80;
            int rowH = 0;
            for (const int tile : AllTiles()) {
                int tw = 0;
                int th = 0;
                WbnResGetPaiSize(tile, view, tileSet, false, lying != 0, &tw, &th);
                WbnResDrawPai(&p, x, y, tile, view, tileSet, false, lying != 0);
                x += tw + 3;
                rowH = std::max(rowH, th);
            }
            y += rowH + 8;
        }
    }
    // The backs share one row: tile 0 with the back flag, in all four views, standing then lying.
    Caption(p, 4, y + 14, QStringLiteral("backs"));
    int x = 80;
    for (int view = 0; view < 4; ++view) {
        for (int lying = 0; lying < 2; ++lying) {
            int tw = 0;
            int th = 0;
            WbnResGetPaiSize(0, view, tileSet, true, lying != 0, &tw, &th);
            WbnResDrawPai(&p, x, y, 0, view, tileSet, true, lying != 0);
            x += tw + 6;
        }
    }
    x += 20;
    // A shade is packed above the low byte as tile + 256*shade; for example, tile 22 at shade 3 is
    // 790. Each column pairs tile 22 lying in view 0 with tile 37 lying in view 1, 40 pixels
    // lower.
    Caption(p, x, y - 2, QStringLiteral("shades 0-4"));
    for (int shade = 0; shade <= 4; ++shade) {
        WbnResDrawPai(&p, x, y, 22 + 256 * shade, 0, tileSet, false, true);
        WbnResDrawPai(&p, x, y + 40, 37 + 256 * shade, 1, tileSet, false, true);
        x += 40;
    }
    return image;
}

// Lays out the solid tiles as FlatSheet lays out a flat set, but lying rows come before standing
// ones. The canvas is a fixed 2020 by 1100 rather than measured from a tile.
QImage SolidSheet() {
    QImage image = Sheet(40 * 48 + 100, 1100);
    QPainter p(&image);
    int y = 20;
    for (int lying = 1; lying >= 0; --lying) {
        for (int view = 0; view < 4; ++view) {
            Caption(p, 4, y + 14, QStringLiteral("v%1 %2").arg(view).arg(lying ? "lying" : "stand"));
            int x = 80;
            int rowH = 0;
            for (const int tile : AllTiles()) {
                int tw = 0;
                int th = 0;
                WbnResGetPaiSize_Solid(tile, view, false, lying != 0, &tw, &th);
                WbnResDrawPai_Solid(&p, x, y, tile, view, false, lying != 0);
                x += tw + 3;
                rowH = std::max(rowH, th);
            }
            y += rowH + 10;
        }
    }
    Caption(p, 4, y + 14, QStringLiteral("backs"));
    int x = 80;
    for (int lying = 1; lying >= 0; --lying) {
        for (int view = 0; view < 4; ++view) {
            int tw = 0;
            int th = 0;
            WbnResGetPaiSize_Solid(0, view, true, lying != 0, &tw, &th);
            WbnResDrawPai_Solid(&p, x, y, 0, view, true, lying != 0);
            x += tw + 8;
        }
    }
    x += 20;
    // Only tile 11 in view 0 shows the five shades here, 40 pixels apart on the backs row.
    for (int shade = 0; shade <= 4; ++shade) {
        WbnResDrawPai_Solid(&p, x, y, 11 + 256 * shade, 0, false, true);
        x += 40;
    }
    return image;
}

// Face numbers 0 to 130 are probed, and those whose file name is empty are skipped, so gaps in the
// numbering leave no empty cells.
QImage FaceSheet(int zoom) {
    std::vector<int> faces;
    for (int f = 0; f <= 130; ++f) {
        if (WbnResFaceFileName(f)[0] != '\0') faces.push_back(f);
    }
    const int columns = 12;
    const int cellW = 64 + 10;
    const int cellH = 80 + 22;
    // Rounds up: 25 faces in 12 columns give (25 + 11) / 12 = 3 rows. With no faces, this is 0
    // rows and a 10-pixel-high sheet.
    const int rows = static_cast<int>(faces.size() + columns - 1) / columns;
    QImage image = Sheet(columns * cellW + 10, rows * cellH + 10, QColor(60, 60, 66));
    QPainter p(&image);
    for (size_t i = 0; i < faces.size(); ++i) {
        const int x = 10 + static_cast<int>(i % columns) * cellW;
        const int y = 10 + static_cast<int>(i / columns) * cellH;
        WbnResDrawFace(&p, faces[i], x, y, true);
        Caption(p, x, y + 80 + 13, QString::number(faces[i]));
    }
    // Painting is ended before the image is scaled. Fast transformation enlarges each pixel into a
    // zoom-by-zoom block without smoothing.
    p.end();
    if (zoom > 1) return image.scaled(image.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
}

// Every picture number, laid out in rows, each under its number; big ones at half size.
QImage PictureSheet(bool large) {
    // The canvas has a fixed width of 1800 and height of 4000. Anything drawn below 4000 is
    // clipped, and the final copy trims the canvas to the height actually used.
    const int width = 1800;
    QImage canvas = Sheet(width, 4000, QColor(120, 120, 128));
    QPainter p(&canvas);
    int x = 10;
    int y = 20;
    int rowH = 0;
    for (int i = 0; i < CPictureBook::Count(); ++i) {
        const int number = CPictureBook::NumberAt(i);
        int w = 0;
        int h = 0;
        WbnResGetSize(number, &w, &h);
        // The split is by area: 300x200 (60000) counts as small and 301x200 as large. Each call
        // draws only one of the two groups, and the other sheet takes the rest.
        const bool isLarge = w * h > 60000;
        if (isLarge != large) continue;
        QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            // The inner painter ends when this block closes, so the picture is complete before it
            // is scaled or drawn onto the canvas.
            QPainter q(&picture);
            WbnResDraw(&q, number, 0, 0, 1);
        }
        if (large) picture = picture.scaled(w / 2, h / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // When a picture would pass 10 pixels from the right edge, a new row starts below the
        // tallest picture so far, plus 22 pixels for the next captions.
        if (x + picture.width() > width - 10) {
            x = 10;
            y += rowH + 22;
            rowH = 0;
        }
        Caption(p, x, y - 4, QStringLiteral("%1 (%2x%3)").arg(number).arg(w).arg(h));
        p.drawImage(x, y, picture);
        // The step is at least 70 pixels, so captions of narrow pictures do not run into each
        // other.
        x += std::max(picture.width(), 70) + 14;
        rowH = std::max(rowH, picture.height());
    }
    p.end();
    // y is the top of the last row, so adding its height and a 20-pixel margin gives the used part
    // of the canvas.
    return canvas.copy(0, 0, width, y + rowH + 20);
}

// A flat table as the program would lay it out, to judge the pieces together.
QImage FlatScene() {
    // The image is not filled before drawing; picture 2 is drawn first, at the origin.
    QImage image(718, 660, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    WbnResDraw(&p, 2, 0, 0, 0);
    WbnResDraw(&p, 173, 23, 22, 1);
    const int hand[] = {1, 2, 3, 133, 6, 14, 15, 16, 23, 24, 25, 35, 35};
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai(&p, 105 + 26 * i, 660 - 58, hand[i], 0, 0, false, false);
    WbnResDrawPai(&p, 105 + 26 * 13 + 8, 660 - 58 - 5, 37 + 4 * 256, 0, 0, false, false);
    // Opposite and side hands face down, with the wall around the centre.
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai(&p, 560 - 26 * i, 30, 5, 2, 0, true, false);
    // The left hand runs downward from y 100 in view 3. The right hand, in view 1, runs upward
    // from y 440.
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai(&p, 40, 100 + 26 * i, 5, 3, 0, true, false);
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai(&p, 645, 440 - 26 * i, 5, 1, 0, true, false);
    // Each of the four wall sides has 17 lying backs of tile 9, one per view. The top and bottom
    // sides step 25 pixels and the left and right sides step 22.
    for (int i = 0; i < 17; ++i) {
        WbnResDrawPai(&p, 150 + 25 * i, 520, 9, 0, 0, true, true);
        WbnResDrawPai(&p, 150 + 25 * i, 104, 9, 2, 0, true, true);
        WbnResDrawPai(&p, 110, 130 + 22 * i, 9, 3, 0, true, true);
        WbnResDrawPai(&p, 584, 130 + 22 * i, 9, 1, 0, true, true);
    }
    // A face-up tile 36 is drawn over the sixth tile of the top wall, at the same place.
    WbnResDrawPai(&p, 150 + 25 * 5, 104, 36, 2, 0, false, true);
    const int pond[] = {31, 19, 1, 29, 34, 8, 12, 27, 32, 21, 143};
    for (int i = 0; i < 11; ++i) {
        // Shades: i=10 gets 4, i=4 gets 1, other multiples of 3 (0, 3, 6, 9) get 2, and the rest
        // get 0.
        const int shade = i == 10 ? 4 : (i == 4 ? 1 : (i % 3 == 0 ? 2 : 0));
        const bool riichi = i == 7;
        // The eighth tile (i=7) is turned to view 1 and pushed 8 pixels right and 8 down. The
        // later tiles of its row (i=8 to 10) move 8 right too. For example, i=7 lands at x 260 +
        // 25 + 8 = 293.
        int x = 260 + 25 * (i % 6) + (riichi || (i > 7 && i / 6 == 1) ? 8 : 0);
        WbnResDrawPai(&p, x, 390 + 34 * (i / 6) + (riichi ? 8 : 0), pond[i] + 256 * shade, riichi ? 1 : 0, 0,
                      false, true);
    }
    // The opposite pond shows tiles 11 to 18 in view 2, laid right to left and upward, six to a
    // row.
    for (int i = 0; i < 8; ++i)
        WbnResDrawPai(&p, 420 - 25 * (i % 6), 195 - 34 * (i / 6), 11 + i, 2, 0, false, true);
    // A pon in the own melds, the called tile turned.
    WbnResDrawPai(&p, 718 - 95 - 25, 660 - 50, 32, 0, 0, false, true);
    // Two standing-view tiles sit at y 610. The third is turned to view 1 and set 8 pixels lower,
    // at y 618, 33 pixels left of the second.
    WbnResDrawPai(&p, 718 - 95 - 50, 660 - 50, 32, 0, 0, false, true);
    WbnResDrawPai(&p, 718 - 95 - 83, 660 - 42, 32, 1, 0, false, true);
    WbnResDraw(&p, 237, 304, 292, 1);
    // WbnResRoundPicture(1, 3) supplies the picture number drawn here, next to picture 237.
    WbnResDraw(&p, WbnResRoundPicture(1, 3), 309, 297, 1);
    WbnResDraw(&p, 213, 250, 470, 1);
    WbnResDraw(&p, 215, 272, 472, 1);
    WbnResDraw(&p, 222, 310, 375, 1);
    WbnResDraw(&p, 223, 238, 290, 1);
    WbnResDraw(&p, 234, 120, 470, 1);
    // Five pictures go 50 pixels apart along y 565. i%4 repeats the first number, so the series is
    // 178, 181, 184, 187, 178.
    for (int i = 0; i < 5; ++i)
        WbnResDraw(&p, 178 + 3 * (i % 4), 185 + 50 * i, 565, 1);
    WbnResDraw(&p, 175, 185 + 255, 569, 1);
    WbnResDraw(&p, 225, 185 + 255 + 32, 569, 1);
    return image;
}

// Lays out the same table as FlatScene with the solid tiles: a 32-pixel step along rows and a
// 43-pixel step between pond rows. The fifth hand tile stands 5 pixels higher than the rest.
QImage SolidScene() {
    QImage image(718, 660, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    WbnResDraw(&p, 2, 0, 0, 0);
    const int hand[] = {2, 3, 4, 133, 6, 12, 13, 14, 21, 22, 23, 31, 31};
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai_Solid(&p, 105 + 32 * i, 582 - (i == 4 ? 5 : 0), hand[i], 0, false, false);
    WbnResDrawPai_Solid(&p, 105 + 32 * 13 + 8, 582, 37, 0, false, false);
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai_Solid(&p, 613 - 32 * i, 25, 5, 2, true, false);
    for (int i = 0; i < 13; ++i)
        WbnResDrawPai_Solid(&p, 30, 58 + 32 * i, 5, 3, true, false);
    // The right hand is painted from its top tile (i=12, y 104) down to its bottom tile (i=0, y
    // 488). Tiles nearer the bottom are painted last, so they lie over those above them where they
    // meet.
    for (int i = 12; i >= 0; --i)
        WbnResDrawPai_Solid(&p, 718 - 30 - 44, 530 - 32 * i - 42, 5, 1, false, false);
    const int pond[] = {31, 19, 1, 29, 34, 8, 12, 27, 32, 21, 143};
    for (int i = 0; i < 11; ++i) {
        // Only the eleventh pond tile (143) is shaded here, with shade 4.
        const int shade = i == 10 ? 4 : 0;
        WbnResDrawPai_Solid(&p, 250 + 32 * (i % 6), 380 + 43 * (i / 6), pond[i] + 256 * shade, 0, false,
                            true);
    }
    for (int i = 0; i < 8; ++i) {
        WbnResDrawPai_Solid(&p, 420 - 32 * (i % 6), 190 - 43 * (i / 6), 21 + i, 2, false, true);
    }
    // The left pond is one column of tiles 11 to 16 in view 3, 32 pixels apart from y 160.
    for (int i = 0; i < 6; ++i)
        WbnResDrawPai_Solid(&p, 160 + 43 * (i / 3) * 0 + 0, 160 + 32 * i, 11 + i, 3, false, true);
    // Own melds from x 623 leftwards: a chi with its called tile turned, an added kan.
    WbnResDrawPai_Solid(&p, 623 - 32, 584, 24, 0, false, true);
    WbnResDrawPai_Solid(&p, 623 - 64, 584, 23, 0, false, true);
    WbnResDrawPai_Solid(&p, 623 - 64 - 43, 595, 22, 1, false, true);
    // The kan: two view-1 tiles stacked at x 470 (y 563 and 595), then two standing-view tiles at
    // x 438 and 406.
    WbnResDrawPai_Solid(&p, 513 - 43, 563, 36, 1, false, true);
    WbnResDrawPai_Solid(&p, 513 - 43, 595, 36, 1, false, true);
    WbnResDrawPai_Solid(&p, 513 - 75, 584, 36, 0, false, true);
    WbnResDrawPai_Solid(&p, 513 - 107, 584, 36, 0, false, true);
    WbnResDraw(&p, 237, 115, 496, 1);
    // The round picture comes from WbnResRoundPicture(0, 1), drawn over picture 237.
    WbnResDraw(&p, WbnResRoundPicture(0, 1), 120, 501, 1);
    WbnResDraw(&p, 219, 260, 520, 1);
    WbnResDraw(&p, 221, 286, 520, 1);
    WbnResDraw(&p, 232, 300, 470, 1);
    return image;
}

// Writes a 44-byte RIFF/WAVE header and then the samples: PCM format 1, one channel, 16 bits, a
// block of 2 bytes and a byte rate of twice the sample rate. For example, 1000 bytes of samples
// give a RIFF size of 1036. If the file cannot be opened, the function returns without writing
// anything.
void WriteWav(const QByteArray& pcm, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    const auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    const auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray header = "RIFF" + le32(36 + static_cast<quint32>(pcm.size())) + "WAVEfmt " + le32(16) +
                        le16(1) + le16(1) + le32(CSoundSynth::kSampleRate) +
                        le32(CSoundSynth::kSampleRate * 2) + le16(2) + le16(16) + "data" +
                        le32(static_cast<quint32>(pcm.size()));
    file.write(header);
    file.write(pcm);
}

// Each sound's waveform as a strip, with a spectrogram below it for the spoken calls.
QImage SoundSheet(const QString& dir) {
    const int stripW = 600;
    const int stripH = 90;
    // The sheet height is fixed from kSounds before any sound is made, in two columns of 110-pixel
    // strips.
    QImage image = Sheet(stripW * 2 + 30, (CSoundSynth::kSounds + 6 * 6) / 2 * (stripH + 20) + 40, Qt::black);
    QPainter p(&image);
    int index = 0;
    for (int sound = 0; sound < CSoundSynth::kSounds; ++sound) {
        for (int voice = 0; voice < CSoundSynth::kVoices; ++voice) {
            // Sounds 0 to 4 are made in voice 0 only, while every higher sound is made in every
            // voice. Each pair also becomes a WAV file in dir.
            if (sound <= 4 && voice > 0) continue;
            const QByteArray pcm = CSoundSynth::Pcm(sound, voice);
            WriteWav(pcm, QStringLiteral("%1/sound%2_voice%3.wav").arg(dir).arg(sound).arg(voice));
            // index counts only the strips drawn, so skipped voices leave no holes. Even indices
            // go in the left column and odd indices in the right.
            const int x = 10 + (index % 2) * (stripW + 10);
            const int y = 20 + (index / 2) * (stripH + 20);
            ++index;
            Caption(p, x, y - 4,
                    QStringLiteral("sound %1 voice %2 (%3 ms)")
                        .arg(sound)
                        .arg(voice)
                        .arg(CSoundSynth::DurationMs(pcm)));
            const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
            const qsizetype count = pcm.size() / 2;
            p.setPen(QColor(120, 220, 140));
            // Each of the 600 columns covers the samples from count*column/600 up to the next
            // column's start, at least one sample. A vertical line runs between their minimum and
            // maximum.
            for (int column = 0; column < stripW && count > 0; ++column) {
                const qsizetype from = count * column / stripW;
                const qsizetype to = std::max(from + 1, count * (column + 1) / stripW);
                // lo and hi start at 0, so every line includes the centre line and a silent column
                // shows as a dot there.
                int lo = 0;
                int hi = 0;
                for (qsizetype s = from; s < to && s < count; ++s) {
                    lo = std::min(lo, static_cast<int>(samples[s]));
                    hi = std::max(hi, static_cast<int>(samples[s]));
                }
                // Amplitude maps to half the strip height: 32767 gives 32767*90/2/32768 = 44
                // pixels above the centre at y+45.
                p.drawLine(x + column, y + stripH / 2 - hi * stripH / 2 / 32768, x + column,
                           y + stripH / 2 - lo * stripH / 2 / 32768);
            }
        }
    }
    return image;
}

// Spectrograms of the spoken calls in two voices: the formant bands should glide between
// the vowels' places (o low, i split wide, a high first formant).
QImage Spectrograms() {
    // The analysis window is 512 samples wide and moves 110 samples per frame.
    const int bins = 120;  // 0..6000 Hz in 50 Hz steps
    const int frame = 512;
    const int hop = 110;
    const int voices[] = {1, 5};
    QImage image = Sheet(6 * 220 + 20, 2 * (bins * 2 + 24) + 20, Qt::black);
    QPainter p(&image);
    for (int row = 0; row < 2; ++row) {
        for (int sound = 5; sound <= 10; ++sound) {
            const QByteArray pcm = CSoundSynth::Pcm(sound, voices[row]);
            const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
            const int count = static_cast<int>(pcm.size() / 2);
            // Gives one frame per hop that still fits a full window: 22000 samples give (22000 -
            // 512) / 110 = 195 frames.
            const int frames = std::max(1, (count - frame) / hop);
            QImage spectrum(frames, bins, QImage::Format_RGB32);
            for (int f = 0; f < frames; ++f) {
                for (int b = 0; b < bins; ++b) {
                    // Each bin is a single-frequency DFT of the Hann-windowed frame, summed
                    // directly rather than through an FFT.
                    const double freq = b * 50.0;
                    double re = 0;
                    double im = 0;
                    for (int n = 0; n < frame; ++n) {
                        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * n / frame);
                        const double v = samples[f * hop + n] * window;
                        const double a = 2 * M_PI * freq * n / CSoundSynth::kSampleRate;
                        re += v * std::cos(a);
                        im -= v * std::sin(a);
                    }
                    // Power goes to decibels, with 1 added so that silence gives 0 rather than
                    // minus infinity. (db - 70) * 5 maps 70 dB to black and 121 dB to full
                    // brightness; blue is raised by 40 for a tint.
                    const double db = 10 * std::log10(re * re + im * im + 1);
                    const int level = std::clamp(static_cast<int>((db - 70) * 5), 0, 255);
                    // The bin index is flipped, so low frequencies are at the bottom of the image.
                    spectrum.setPixel(f, bins - 1 - b, qRgb(level, level, std::min(255, level + 40)));
                }
            }
            const int x = 10 + (sound - 5) * 220;
            const int y = 20 + row * (bins * 2 + 24);
            Caption(p, x, y - 4, QStringLiteral("sound %1 voice %2").arg(sound).arg(voices[row]));
            // Each spectrum is stretched to 210 by 240 pixels, whatever its frame count, so sounds
            // of different lengths fill equal boxes.
            p.drawImage(QRect(x, y, 210, bins * 2), spectrum);
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The --picture mode needs exactly five arguments and --zoom exactly nine. With any other
    // count, argv[1], if given, is taken as the output directory.
    if (argc == 5 && QLatin1String(argv[1]) == QLatin1String("--picture")) {
        // --picture NUMBER FACTOR TARGET: one picture on grey, enlarged pixel for pixel.
        int w = 0;
        int h = 0;
        // An unknown picture number ends the program with status 1 and no output file.
        if (!WbnResGetSize(std::atoi(argv[2]), &w, &h)) return 1;
        QImage picture = Sheet(w, h, QColor(128, 128, 128));
        QPainter painter(&picture);
        WbnResDraw(&painter, std::atoi(argv[2]), 0, 0, 1);
        painter.end();
        const int factor = std::atoi(argv[3]);
        return picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .save(QString::fromLocal8Bit(argv[4]))
                   ? 0
                   : 1;
    }
    // The crop uses QImage::copy, so parts outside the source come out as blank pixels rather than
    // an error.
    if (argc == 9 && QLatin1String(argv[1]) == QLatin1String("--zoom")) {
        // --zoom SOURCE X Y WIDTH HEIGHT FACTOR TARGET: a crop enlarged pixel for pixel.
        const QImage source(QString::fromLocal8Bit(argv[2]));
        const int factor = std::atoi(argv[7]);
        const QImage crop =
            source.copy(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        return crop.scaled(crop.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .save(QString::fromLocal8Bit(argv[8]))
                   ? 0
                   : 1;
    }
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/wbnres-sheets");
    // mkpath also creates missing parent directories, and it does nothing if the directory already
    // exists.
    QDir().mkpath(dir);
    bool ok = true;
    // ok &= keeps going after a failed save, so every sheet is still attempted, and the exit
    // status is 1 if any save failed.
    for (int set = 0; set < 4; ++set)
        ok &= Save(FlatSheet(set), dir, QStringLiteral("tiles_flat_set%1.png").arg(set));
    ok &=
        Save(FlatSheet(0).copy(0, 0, 700, 330).scaled(2100, 990), dir, QStringLiteral("tiles_flat_zoom.png"));
    const QImage solid = SolidSheet();
    ok &= Save(solid, dir, QStringLiteral("tiles_solid.png"));
    // The same crop-and-enlarge applies at 2.5 times: 700x420 becomes 1750x1050.
    ok &= Save(solid.copy(0, 0, 700, 420).scaled(1750, 1050), dir, QStringLiteral("tiles_solid_zoom.png"));
    ok &= Save(FaceSheet(1), dir, QStringLiteral("faces.png"));
    // The faces are rendered at three times their size, and only the top-left 1400x950 is kept.
    ok &= Save(FaceSheet(3).copy(0, 0, 1400, 950), dir, QStringLiteral("faces_zoom.png"));
    ok &= Save(PictureSheet(true), dir, QStringLiteral("pictures_large.png"));
    const QImage small = PictureSheet(false);
    ok &= Save(small, dir, QStringLiteral("pictures_small.png"));
    ok &= Save(small.scaled(small.size() * 2), dir, QStringLiteral("pictures_small_zoom.png"));
    ok &= Save(FlatScene(), dir, QStringLiteral("scene_flat.png"));
    ok &= Save(SolidScene(), dir, QStringLiteral("scene_solid.png"));
    ok &= Save(SoundSheet(dir), dir, QStringLiteral("sounds.png"));
    ok &= Save(Spectrograms(), dir, QStringLiteral("spectrograms.png"));
    return ok ? 0 : 1;
}
