/*
 * Plain entry points that draw or measure pictures, portraits and tiles on a QPainter and play
 * sounds, handing each request to CPictureBook, CFaceArt, CTileArt, CSoundSynth or CSoundPlayer.
 * Drawing functions return quietly when the painter is null or inactive or no GUI application
 * runs. Size queries write through optional pointers, giving zeros and returning false when the
 * size is unknown.
 */
#include "WbnRes.h"

#include "FaceArt.h"
#include "PictureBook.h"
#include "SoundPlayer.h"
#include "SoundSynth.h"
#include "TileArt.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstring>

namespace {

// Scroll-bar pictures behind WbnResGetResID: up, down, slider, track.
constexpr int kScrollPictures[4] = {240, 241, 242, 243};

// Pictures are rendered with fonts and raster painting, which need a GUI application.
bool CanRender() {
    // qobject_cast gives null both for a plain QCoreApplication and when no application exists, so
    // either case means no rendering.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

bool Usable(QPainter* dc) {
    return dc && dc->isActive() && CanRender();
}

void DrawImage(QPainter* dc, int x, int y, const QImage& image) {
    if (image.isNull()) return;
    dc->save();
    // SourceOver is forced so a composition mode left by the caller can't replace the target's
    // pixels with the image; restore brings the caller's mode back.
    dc->setCompositionMode(QPainter::CompositionMode_SourceOver);
    dc->drawImage(QPoint(x, y), image);
    dc->restore();
}

bool ReportSize(const QSize& size, int* width, int* height) {
    const bool known = !size.isEmpty();
    if (width) *width = known ? size.width() : 0;
    if (height) *height = known ? size.height() : 0;
    return known;
}

}  // namespace

void WbnResDraw(QPainter* dc, int picture, int x, int y, int mode) {
    CPictureBook::Draw(dc, picture, x, y, 0, 0, 0, 0, mode);
}

void WbnResDrawEx(QPainter* dc, int picture, int x, int y, int sx, int sy, int width, int height, int mode) {
    CPictureBook::Draw(dc, picture, x, y, sx, sy, width, height, mode);
}

bool WbnResGetSize(int picture, int* width, int* height) {
    return ReportSize(CPictureBook::Size(picture), width, height);
}

void WbnResDrawFace(QPainter* dc, int face, int x, int y, bool frame) {
    if (!Usable(dc)) return;
    const QImage image = CFaceArt::Image(face);
    if (image.isNull()) return;
    DrawImage(dc, x, y, image);
    if (frame) {
        dc->save();
        dc->setRenderHint(QPainter::Antialiasing, false);
        dc->setPen(QPen(QColor(48, 44, 40), 1));
        dc->setBrush(Qt::NoBrush);
        // Width and height minus one put the one-pixel frame on the portrait's outermost pixels;
        // antialiasing is off so the line stays on whole pixels.
        dc->drawRect(QRect(x, y, CFaceArt::kWidth - 1, CFaceArt::kHeight - 1));
        dc->restore();
    }
}

const char* WbnResFaceFileName(int face) {
    return CFaceArt::FileName(face);
}

// Call with a null buffer to learn the size needed; a short buffer, no GUI application, or a
// bitmap of the wrong length all give 0 and copy nothing.
int WbnResFaceBitmap(int face, void* buffer, int size) {
    if (!CFaceArt::IsFace(face)) return 0;
    if (!buffer) return CFaceArt::kBitmapSize;
    if (size < CFaceArt::kBitmapSize || !CanRender()) return 0;
    const QByteArray bitmap = CFaceArt::Bitmap(face);
    if (bitmap.size() != CFaceArt::kBitmapSize) return 0;
    std::memcpy(buffer, bitmap.constData(), static_cast<size_t>(bitmap.size()));
    return CFaceArt::kBitmapSize;
}

void WbnResDrawPai(QPainter* dc, int x, int y, int tile, int view, int tileSet, bool flag1, bool flag2) {
    if (!Usable(dc)) return;
    DrawImage(dc, x, y, CTileArt::Flat(tile, view, tileSet, flag1, flag2));
}

void WbnResDrawPai_Solid(QPainter* dc, int x, int y, int tile, int view, bool flag1, bool flag2) {
    if (!Usable(dc)) return;
    DrawImage(dc, x, y, CTileArt::Solid(tile, view, flag1, flag2));
}

bool WbnResGetPaiSize(int tile, int view, int tileSet, bool flag1, bool flag2, int* width, int* height) {
    // flag1 is the face-down flag, so code 0 passes only for a face-down tile, as in drawing.
    const bool valid = CTileArt::Parse(tile, flag1).has_value();
    return ReportSize(valid ? CTileArt::FlatSize(view, tileSet) : QSize(), width, height);
}

bool WbnResGetPaiSize_Solid(int tile, int view, bool flag1, bool flag2, int* width, int* height) {
    const bool valid = CTileArt::Parse(tile, flag1).has_value();
    return ReportSize(valid ? CTileArt::SolidSize(view, flag2) : QSize(), width, height);
}

void WbnResPlayWave(int sound, int voice, bool wait) {
    if (!CSoundSynth::IsSound(sound) || !CSoundSynth::IsVoice(voice)) return;
    // The player is given a generator for the samples, not the samples themselves.
    CSoundPlayer::Instance().Play([sound, voice] { return CSoundSynth::Pcm(sound, voice); }, wait);
}

const char* WbnResSoundName(int voice) {
    return CSoundSynth::VoiceName(voice);
}

void* WbnResGetHandle() {
    // Pictures are found by number alone; the handle only has to be a stable non-null value.
    static int module = 0;
    return &module;
}

int WbnResGetResID(int index) {
    // Indices outside 0..3 give -1.
    if (index < 0 || index > 3) return -1;
    return kScrollPictures[index];
}
