// Bitmaps kept as JPEG when streamed, screen capture, gradients and picture helpers.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QWidget>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysColors.h"

// The program's plain bitmap: a 24-bit picture with TColor pixel access.
class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height);
    virtual ~TBitmap() = default;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    void SetSize(int width, int height);
    bool Empty() const { return FImage.isNull(); }
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    void Fill(TColor color);
    QImage& Image() { return FImage; }
    const QImage& Image() const { return FImage; }
    void Assign(const QImage& image);

    // Three-colour vertical gradient: Top to Middle over the upper two thirds, then Middle to
    // Bottom.
    void FillGradient3(TColor top, TColor middle, TColor bottom, int width, int height);
    // Every pixel of the bottom-left pixel's colour gets NewColor (for icons).
    void ReplaceCornerColor(TColor newColor);

protected:
    QImage FImage;
};

// A bitmap that streams as JPEG (quality 100) while Compressed, else as BMP.
class TBitmapJPEG : public TBitmap {
public:
    QV_EXCEPTIONS(TBitmapJPEG);
    using TBitmap::TBitmap;

    bool Compressed() const { return FCompressed; }
    void SetCompressed(bool value) { FCompressed = value; }

    // Reads a JPEG picture at Pos, or a BMP picture when that fails (Pos set back first);
    // Pos ends behind the picture read. Data that is neither raises eMinor.
    void LoadFromData(const QByteArray& data, qsizetype& pos);
    void LoadFromData(const QByteArray& data);
    QByteArray SaveToData() const;
    QByteArray SaveBitmapToData() const;
    // The same on streams: loading leaves the stream behind the picture read.
    void LoadFromStream(TStream& s);
    void SaveToStream(TStream& s) const;
    void SaveBitmapToStream(TStream& s) const;
    // Bytes SaveToData would write; the AsJpeg form measures with Compressed set to AsJpeg.
    qsizetype Size() const;
    qsizetype Size(bool asJpeg);
    // The bitmap becomes a copy of a rectangle of another bitmap.
    void CopyRectFrom(const TBitmap& bitmap, const QRect& rect);

private:
    bool FCompressed = true;
};

// A screenshot of a desktop rectangle (screen coordinates), scaled by Scale. Lets pending
// repaints run for about 100 ms first. Needs a platform that can grab the screen.
TBitmapJPEG CaptureScreenRect(const QRect& rect, float scale);

// Half-tone (smooth) stretching of a source rectangle into a destination rectangle.
void StretchDrawHalftone(QImage& dest, const QRect& destRect, const QImage& source,
                         const QRect& sourceRect);

// A picture control: paints its picture at the top-left corner, unscaled.
class TImage : public QWidget {
public:
    explicit TImage(QWidget* parent = nullptr);
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& picture);
    // Stretches the whole bitmap into the client rectangle.
    void DrawStretched(const TBitmap& bitmap);
    void ClearPicture();
    // Loads a JPEG or BMP file and draws it stretched; load errors pass on.
    void LoadStretched(const std::string& fileName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
};

// TColor and Qt colours.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
