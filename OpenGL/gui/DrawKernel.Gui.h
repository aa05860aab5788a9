// The drawing interface's window side: memo texts measured and written with Qt fonts.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "DrawKernelTypes.h"
#include "SysObj.Gui.h"

// Text lines measured with QFontMetrics and written with QPainter, the font made from the
// font text.
class TQtTextRaster : public TTextRaster {
public:
    TPixelPoint TextExtent(const TSysFontParams& Font, const std::string& Text) const override;
    void TextOut(TBitmap24& Bitmap, int X, int Y, const TSysFontParams& Font,
                 const std::string& Text) const override;
};

// A kernel's picture as a Qt image (top row first) and back; the bitmap takes the image's size.
QImage Bitmap24ToImage(const TBitmap24& Bitmap);
void ImageToBitmap24(const QImage& Image, TBitmap24& Bitmap);

// A widget as the panel a kernel draws into; a widget gone reads as an empty panel.
class TWidgetDrawPanel : public TDrawPanel {
public:
    explicit TWidgetDrawPanel(QWidget* Widget) : FWidget(Widget) {}
    int ClientWidth() const override { return FWidget ? FWidget->width() : 0; }
    int ClientHeight() const override { return FWidget ? FWidget->height() : 0; }
    // The device pixels per logical pixel of the screen that shows the widget.
    double ScaleFactor() const override;
    QWidget* Widget() const { return FWidget; }

private:
    QPointer<QWidget> FWidget;
};

// The framework's font as a kernel's label font.
class TSysFontDrawFont : public TDrawFont {
public:
    TSysFontDrawFont() = default;
    explicit TSysFontDrawFont(const TSysFont& Font) : Font(Font) {}
    std::string FontText() const override { return Font.Text(); }
    TSysFont Font;
};

// GUI start: the Qt text raster replaces the core's and widget panels get Qt rendering
// contexts; the end restores the core's.
void DrawKernelGuiInitialize();
void DrawKernelGuiFinalize();
