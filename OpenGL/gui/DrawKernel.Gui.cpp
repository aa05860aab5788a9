// Memo texts measured and written with Qt fonts.
#include "DrawKernel.Gui.h"

#include <cstring>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "SysBitmap.h"
#include "SysGuiApp.Gui.h"
#include "SysHelper.Gui.h"
#include "SysObj.Gui.h"
#include "dglOpenGLContext.Gui.h"

namespace {
QFont FontOf(const TSysFontParams& Params) {
    TSysFont f;
    f.SetText(Params.Text());
    return f.Font;
}
} // namespace

TPixelPoint TQtTextRaster::TextExtent(const TSysFontParams& Font, const std::string& Text) const {
    // The height is that of a line in this font, whatever the text: an empty string measures 0
    // wide but a full line high.
    const QFontMetrics fm(FontOf(Font));
    return {fm.horizontalAdvance(QStr(Text)), fm.height()};
}

void TQtTextRaster::TextOut(TBitmap24& Bitmap, int X, int Y, const TSysFontParams& Font,
                            const std::string& Text) const {
    if (Bitmap.Empty() || Text.empty()) {
        return;
    }
    QImage img = Bitmap24ToImage(Bitmap);
    {
        // The inner block ends the painter before img is read back; a QImage should not be copied
        // from while a painter is still active on it.
        QPainter p(&img);
        p.setFont(FontOf(Font));
        p.setPen(ToQColor(Font.Color));
        const QFontMetrics fm(p.font());
        // drawText expects the baseline, while Y is the top of the line. With Y = 10 and an ascent
        // of 12 the baseline lies at 22.
        p.drawText(X, Y + fm.ascent(), QStr(Text));
    }
    ImageToBitmap24(img, Bitmap);
}

QImage Bitmap24ToImage(const TBitmap24& Bitmap) {
    const int w = Bitmap.Width(), h = Bitmap.Height();
    const auto rowBytes = static_cast<std::size_t>(w) * 3;
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        // Copied row by row because QImage pads its rows to 4 bytes: 5 pixels fill 15 bytes of a
        // 16-byte row.
        std::memcpy(img.scanLine(y), Bitmap.ScanLine(y), rowBytes);
    }
    return img;
}

void ImageToBitmap24(const QImage& Image, TBitmap24& Bitmap) {
    // Brings an image of another format to 3 bytes per pixel, which the row copy below relies on.
    const QImage img = Image.convertToFormat(QImage::Format_RGB888);
    Bitmap.SetSize(img.width(), img.height());
    const auto rowBytes = static_cast<std::size_t>(img.width()) * 3;
    for (int y = 0; y < img.height(); ++y) {
        std::memcpy(Bitmap.ScanLine(y), img.constScanLine(y), rowBytes);
    }
}

double TWidgetDrawPanel::ScaleFactor() const {
    // The leading :: selects the free function; without it the name would find this method.
    return FWidget ? ::ScaleFactor(FWidget.data()) : 1.0;
}

void DrawKernelGuiInitialize() {
    InstallTextRaster(std::make_unique<TQtTextRaster>());
    OpenGLContextGuiInitialize();
}

void DrawKernelGuiFinalize() {
    // Undone in the reverse order of the start.
    OpenGLContextGuiFinalize();
    InstallTextRaster(nullptr);
}
