// Bitmaps kept as JPEG when streamed, screen capture, gradients and picture helpers.
#include "SysBitmap.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <QBuffer>
#include <QFile>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "SysGuiApp.Gui.h"
#include "SysUiHook.Gui.h"

// Holds pictures as 24-bit RGB images and carries them between byte arrays, streams, the screen
// and a painting widget. SetSize and Assign both produce RGB888. Loading tries JPEG, then BMP, and
// records in FCompressed which one fitted; SaveToData follows that flag, so a picture is written
// back in the format it came in unless the flag is changed. Screen capture and TImage share
// StretchDrawHalftone for scaling, and TImage keeps the scaled result so that painting is a plain
// copy.
QColor ToQColor(TColor color) {
    int r, g, b;
    ColorToRGBInts(color, r, g, b);
    return QColor(r, g, b);
}

TColor FromQColor(const QColor& color) {
    return RGBToColor(color.red(), color.green(), color.blue());
}

TBitmap::TBitmap(int width, int height) {
    SetSize(width, height);
}

// Keeps the old picture at the top-left corner, cut off or extended with white. Going from 10 x 10
// to 20 x 5 keeps the upper five rows and leaves the right half white. A width or height of zero
// or less empties the bitmap.
void TBitmap::SetSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        FImage = QImage();
        return;
    }
    QImage img(width, height, QImage::Format_RGB888);
    img.fill(Qt::white);
    if (!FImage.isNull()) {
        // The inner block ends the painter before the image is assigned to FImage below.
        QPainter p(&img);
        p.drawImage(0, 0, FImage);
    }
    FImage = img;
}

TColor TBitmap::Pixel(int x, int y) const {
    return FromQColor(FImage.pixelColor(x, y));
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    FImage.setPixelColor(x, y, ToQColor(color));
}

void TBitmap::Fill(TColor color) {
    FImage.fill(ToQColor(color));
}

void TBitmap::Assign(const QImage& image) {
    FImage = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB888);
}

void TBitmap::FillGradient3(TColor top, TColor middle, TColor bottom, int width, int height) {
    // Dropping the old picture first spares SetSize from copying content that the gradient covers
    // anyway.
    FImage = QImage();
    SetSize(width, height);
    if (FImage.isNull()) {
        return;
    }
    QPainter p(&FImage);
    for (int y = 0; y < height; ++y) {
        p.fillRect(0, y, width, 1, ToQColor(Gradient3RowColor(top, middle, bottom, height, y)));
    }
}

void TBitmap::ReplaceCornerColor(TColor newColor) {
    if (FImage.isNull()) {
        return;
    }
    // Read before the loop, because the loop recolours this very pixel and the rest of the bottom
    // row must still be compared with the old colour. Matches anywhere in the picture are
    // replaced, not just those connected to the corner.
    const QRgb background = FImage.pixel(0, FImage.height() - 1);
    const QColor replacement = ToQColor(newColor);
    for (int y = 0; y < FImage.height(); ++y) {
        for (int x = 0; x < FImage.width(); ++x) {
            if (FImage.pixel(x, y) == background) {
                FImage.setPixelColor(x, y, replacement);
            }
        }
    }
}

namespace {

QByteArray Encode(const QImage& image, const char* format, int quality) {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, format);
    w.setQuality(quality);
    if (!w.write(image.isNull() ? QImage(0, 0, QImage::Format_RGB888) : image)) {
        throw TBitmapJPEG::eSevere("TBitmapJPEG: " + StdStr(w.errorString()));
    }
    return out;
}

// Reads one picture of the given format at pos; on success pos moves behind it.
bool Decode(const QByteArray& data, qsizetype& pos, const char* format, QImage& image) {
    // The reader works on a copy starting at pos, so its end position is the distance to add to
    // pos. On failure neither image nor pos is touched.
    QByteArray tail = data.mid(pos);
    QBuffer buf(&tail);
    buf.open(QIODevice::ReadOnly);
    QImageReader r(&buf, format);
    r.setDecideFormatFromContent(false);
    QImage img;
    if (!r.read(&img) || img.isNull()) {
        return false;
    }
    image = img;
    pos += buf.pos();
    return true;
}

} // namespace

// The bitmap and its flag change only after a successful decode; when both formats fail, they stay
// as they were and pos is back at its start.
void TBitmapJPEG::LoadFromData(const QByteArray& data, qsizetype& pos) {
    const qsizetype start = pos;
    QImage img;
    if (Decode(data, pos, "jpeg", img)) {
        Assign(img);
        FCompressed = true;
        return;
    }
    pos = start;
    if (Decode(data, pos, "bmp", img)) {
        Assign(img);
        FCompressed = false;
        return;
    }
    pos = start;
    throw eMinor("Bitmap ist ungültig");
}

void TBitmapJPEG::LoadFromData(const QByteArray& data) {
    qsizetype pos = 0;
    LoadFromData(data, pos);
}

QByteArray TBitmapJPEG::SaveToData() const {
    return FCompressed ? Encode(FImage, "jpeg", 100) : SaveBitmapToData();
}

QByteArray TBitmapJPEG::SaveBitmapToData() const {
    // Quality -1 leaves the choice to Qt's writer. The flag plays no part here.
    return Encode(FImage, "bmp", -1);
}

void TBitmapJPEG::LoadFromStream(TStream& s) {
    const int64_t start = s.Position();
    // The picture's length is not known beforehand, so the whole rest is read and the position
    // corrected afterwards: a 2000 byte picture at 100 leaves the stream at 2100. On an error it
    // returns to 100.
    const std::string rest = s.ReadRest();
    const QByteArray data(rest.data(), static_cast<qsizetype>(rest.size()));
    qsizetype pos = 0;
    try {
        LoadFromData(data, pos);
    } catch (...) {
        s.SetPosition(start);
        throw;
    }
    s.SetPosition(start + pos);
}

void TBitmapJPEG::SaveToStream(TStream& s) const {
    const QByteArray data = SaveToData();
    s.WriteBuffer(data.constData(), data.size());
}

void TBitmapJPEG::SaveBitmapToStream(TStream& s) const {
    const QByteArray data = SaveBitmapToData();
    s.WriteBuffer(data.constData(), data.size());
}

qsizetype TBitmapJPEG::Size() const {
    // Encodes the whole picture just to count its bytes, so the result is worth keeping when
    // needed repeatedly.
    return SaveToData().size();
}

qsizetype TBitmapJPEG::Size(bool asJpeg) {
    // The flag is switched only for the measurement and put back on the error path too.
    const bool saved = FCompressed;
    FCompressed = asJpeg;
    qsizetype n = 0;
    try {
        n = Size();
    } catch (...) {
        FCompressed = saved;
        throw;
    }
    FCompressed = saved;
    return n;
}

void TBitmapJPEG::CopyRectFrom(const TBitmap& bitmap, const QRect& rect) {
    // The own picture is dropped before the source is read, so the source must be a different
    // bitmap.
    FImage = QImage();
    Assign(bitmap.Image().copy(rect));
}

void StretchDrawHalftone(QImage& dest, const QRect& destRect, const QImage& source,
                         const QRect& sourceRect) {
    QPainter p(&dest);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(destRect, source, sourceRect);
}

TBitmapJPEG CaptureScreenRect(const QRect& rect, float scale) {
    // Windows closed or moved just before get the chance to repaint.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ProcessRunEvents();
    }
    TBitmapJPEG result;
    // Rounded to the nearest pixel: a width of 101 at scale 0.5 becomes 51. A scale that rounds a
    // side to 0 gives an empty result.
    const int w = static_cast<int>(std::lround(rect.width() * static_cast<double>(scale)));
    const int h = static_cast<int>(std::lround(rect.height() * static_cast<double>(scale)));
    result.SetSize(w, h);
    // The screen under the rectangle's centre is used, or the primary one when the centre lies on
    // none. With no screen at all the result stays white.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen || result.Empty()) {
        return result;
    }
    const QRect geo = screen->geometry();
    QPixmap shot =
        screen->grabWindow(0, rect.x() - geo.x(), rect.y() - geo.y(), rect.width(), rect.height());
    QImage img = shot.toImage();
    // The source is the grabbed image's full size, which on a high-density screen exceeds the
    // rectangle's, so the scaling covers that as well.
    StretchDrawHalftone(result.Image(), QRect(0, 0, w, h), img, img.rect());
    return result;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetPicture(const QImage& picture) {
    FPicture = picture;
    update();
}

void TImage::DrawStretched(const TBitmap& bitmap) {
    // At least 1 x 1, since an image without area would be null. The stretch uses the control's
    // size at this moment; a later resize does not repeat it.
    QImage pic(std::max(1, width()), std::max(1, height()), QImage::Format_RGB888);
    pic.fill(Qt::white);
    StretchDrawHalftone(pic, pic.rect(), bitmap.Image(), bitmap.Image().rect());
    SetPicture(pic);
}

void TImage::ClearPicture() {
    SetPicture(QImage());
}

void TImage::LoadStretched(const std::string& fileName) {
    QFile f(QStr(fileName));
    if (!f.open(QIODevice::ReadOnly)) {
        throw TBitmapJPEG::eMinor("Datei kann nicht gelesen werden: " + fileName);
    }
    TBitmapJPEG bmp;
    // Data that cannot be read raises before anything is drawn, so the picture shown so far
    // remains.
    bmp.LoadFromData(f.readAll());
    DrawStretched(bmp);
}

void TImage::paintEvent(QPaintEvent*) {
    if (FPicture.isNull()) {
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
}
