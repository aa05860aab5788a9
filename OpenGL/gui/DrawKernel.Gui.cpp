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
    const QFontMetrics fm(FontOf(Font));
    return {fm.horizontalAdvance(QStr(Text)), fm.height()};
}

void TQtTextRaster::TextOut(TBitmap24& Bitmap, int X, int Y, const TSysFontParams& Font,
                            const std::string& Text) const {
    if (Bitmap.Empty() || Text.empty()) {
        return;
    }
    const int w = Bitmap.Width(), h = Bitmap.Height();
    const auto rowBytes = static_cast<std::size_t>(w) * 3;
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        std::memcpy(img.scanLine(y), Bitmap.ScanLine(y), rowBytes);
    }
    {
        QPainter p(&img);
        p.setFont(FontOf(Font));
        p.setPen(ToQColor(Font.Color));
        const QFontMetrics fm(p.font());
        p.drawText(X, Y + fm.ascent(), QStr(Text));
    }
    for (int y = 0; y < h; ++y) {
        std::memcpy(Bitmap.ScanLine(y), img.constScanLine(y), rowBytes);
    }
}

double TWidgetDrawPanel::ScaleFactor() const {
    return FWidget ? ::ScaleFactor(FWidget.data()) : 1.0;
}

void DrawKernelGuiInitialize() {
    InstallTextRaster(std::make_unique<TQtTextRaster>());
    OpenGLContextGuiInitialize();
}

void DrawKernelGuiFinalize() {
    OpenGLContextGuiFinalize();
    InstallTextRaster(nullptr);
}
