// The drawing interface's window side: memo texts measured and written with Qt fonts.
#pragma once

#include "DrawKernelTypes.h"

// Text lines measured with QFontMetrics and written with QPainter, the font made from the
// font text.
class TQtTextRaster : public TTextRaster {
public:
    TPixelPoint TextExtent(const TSysFontParams& Font, const std::string& Text) const override;
    void TextOut(TBitmap24& Bitmap, int X, int Y, const TSysFontParams& Font,
                 const std::string& Text) const override;
};

// GUI start: the Qt text raster replaces the core's; the end restores the core's.
void DrawKernelGuiInitialize();
void DrawKernelGuiFinalize();
