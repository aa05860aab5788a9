// Memo texts written with real fonts through the Qt text raster.
#include <QWidget>
#include <gtest/gtest.h>

#include "DrawKernel.Gui.h"
#include "TraceDrawKernel.h"

// Runs memo texts through the tracing kernel with real fonts and checks the measured size and the
// pixels drawn. A memo is started with glxMemoBitmapInit, filled with glxMemoBitmapAdd, and then
// measured or drawn. The last test covers the adapters that turn a QWidget into a panel and a
// QFont into a font text.
TEST(DrawKernelGui, MemoLineInDejaVuSans) {
    TTraceDrawKernel k;
    SetViewScale(k, 5);
    k.glxMemoBitmapInit(1, 40, 0xFFFFFF, "\"DejaVu Sans\" /Size=12 /Color=$0");
    k.glxMemoBitmapAdd("Spannpratze 40");
    const TPixelPoint size = k.glxMemoBitmapSize();
    EXPECT_GT(size.X, 40);
    EXPECT_GT(size.Y, 8);
    k.glxMemoBitmapDraw(0, 0, 0);
    const TBitmap24& bm = k.MemoBitmap();
    // The bitmap width is the text width rounded up to a multiple of 4: a text 41 wide gives 44,
    // one 44 wide stays 44.
    EXPECT_EQ(bm.Width() % 4, 0);
    EXPECT_GE(bm.Width(), size.X);
    EXPECT_LT(bm.Width(), size.X + 4);
    EXPECT_EQ(bm.Height(), size.Y);
    // Black letters on white: some pixels dark, the right margin still white.
    int dark = 0;
    for (int y = 0; y < bm.Height(); ++y) {
        for (int x = 0; x < bm.Width(); ++x) {
            dark += (bm.Pixel(x, y) & 0xFF) < 0x80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(bm.Pixel(bm.Width() - 1, 0), 0xFFFFFFu);
}

TEST(DrawKernelGui, LargerFontsMeasureWider) {
    TTraceDrawKernel k;
    SetViewScale(k, 5);
    k.glxMemoBitmapInit(1, 40, 0xFFFFFF, "\"DejaVu Sans\" /Size=10");
    k.glxMemoBitmapAdd("Bohrung");
    const TPixelPoint small = k.glxMemoBitmapSize();
    k.glxMemoBitmapInit(1, 40, 0xFFFFFF, "\"DejaVu Sans\" /Size=20");
    k.glxMemoBitmapAdd("Bohrung");
    const TPixelPoint large = k.glxMemoBitmapSize();
    // Twice the font size should nearly double the width; asking for half as much again leaves
    // room for rounding and hinting.
    EXPECT_GT(large.X, small.X * 3 / 2);
    EXPECT_GT(large.Y, small.Y);
}

TEST(DrawKernelGui, WidgetPanelAndFontAdapters) {
    auto* w = new QWidget;
    w->resize(64, 48);
    TWidgetDrawPanel panel(w);
    EXPECT_EQ(panel.ClientWidth(), 64);
    EXPECT_EQ(panel.ClientHeight(), 48);
    EXPECT_GE(panel.ScaleFactor(), 1.0);
    TTraceDrawKernel k(&panel);
    TBitmap24 image;
    k.glxGetBitmap(image);
    EXPECT_EQ(k.Text(), "glxGetBitmap(0 0 64 48)");
    // The panel does not own the widget and must notice its deletion instead of reading a dead
    // pointer.
    delete w;
    EXPECT_EQ(panel.ClientWidth(), 0) << "a widget gone is an empty panel";

    TSysFontDrawFont font(TSysFont(QFont("DejaVu Sans", 11), 0xFF));
    EXPECT_EQ(font.FontText(), "\"DejaVu Sans\" /Size=11 /Color=$FF /Style=");
}
