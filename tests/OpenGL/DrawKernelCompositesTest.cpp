// Composite primitives, colour rules and memo bitmaps of the drawing interface, checked on the
// calls they make through a trace kernel.
#include <gtest/gtest.h>

#include "SysBase.h"
#include "TraceDrawKernel.h"

// Runs the composite drawing calls on a trace kernel, which records the calls that reach it as
// lines of text, and compares those lines, their counts and the resulting colours with expected
// values. Clear empties the recording between two parts of a test, so counts after it concern only
// the new calls. The memo tests look at real pixels as well, drawn through a text raster that is
// shared by the process. The last test checks the byte layout of the bitmap that the memo code
// draws into.
TEST(DrawKernelComposites, SliceClassBoundaries) {
    TTraceDrawKernel k;
    SetViewScale(k, 1);
    k.SetCircleResolution(1);
    struct TCase {
        double X;
        int Class;
        const char* Why;
    };
    // A positive size falls into a class by its v, and the tested limits 5, 50 and 250 themselves
    // stay in the lower class. A negative size gives the class directly: its magnitude is rounded
    // and raised to at least 1, so -3.4 gives 3, -3.5 gives 4 and -0.2 gives 1.
    const TCase cases[] = {
        {250, 5, "v = 250 is not above 250"},
        {250.001, 6, "just above"},
        {50, 4, "v = 50"},
        {50.5, 5, "above 50"},
        {20.5, 4, "above 20"},
        {5, 2, "v = 5"},
        {5.5, 3, "above 5"},
        {0, 2, "zero radius"},
        {-3.4, 3, "negative names the class"},
        {-0.2, 1, "at least class 1"},
        {-3.5, 4, "rounded half away"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(k.SliceClass(c.X), c.Class) << c.Why;
    }
    // The view scale and the circle resolution both scale v.
    SetViewScale(k, 2);
    k.SetCircleResolution(5);
    // v = 25 * 2 * 5 = 250, so this lands on the same limit as the first case of the table and
    // stays in class 5.
    EXPECT_EQ(k.SliceClass(25), 5);
}

TEST(DrawKernelComposites, SphereSlicesFromTheRadius) {
    TTraceDrawKernel k;
    k.glxSphere(-3.4);
    k.glxSphere(-0.2);
    // Four slices per class: -3.4 is class 3 and gets 12, -0.2 is raised to class 1 and gets 4.
    EXPECT_EQ(k.Text(), "glxSphere(-3.4,12)\nglxSphere(-0.2,4)");
}

TEST(DrawKernelComposites, SphereGrid) {
    TTraceDrawKernel k;
    k.glxSphereGrid(2, 4);
    // h = 2: one latitude circle of 5 points, four meridians of 3 points.
    EXPECT_EQ(k.Lines.front(), "glPushMatrix()");
    EXPECT_EQ(k.Lines[1], "glScalef(2,2,2)");
    EXPECT_EQ(k.Count("glBegin(3)"), 5);
    // The circle has 4 slices but 5 points, because the strip must come back to its start to
    // close.
    EXPECT_EQ(k.Count("glVertex3f"), 5 + 4 * 3);
    EXPECT_EQ(k.Lines[3], "glVertex3f(1,0,0)") << "equator starts on the x axis";
    EXPECT_EQ(k.Lines.back(), "glPopMatrix()");
    k.Clear();
    k.glxSphereGrid(2, 0);
    // With no slices even the push, scale and pop are left out.
    EXPECT_TRUE(k.Lines.empty());
}

TEST(DrawKernelComposites, TubeIsOneQuadStripWithOutwardNormals) {
    TTraceDrawKernel k;
    k.glxTube(1, 1, 2, 4);
    // Each slice sends one radial normal for two vertices, at z = 0 and then at z = 2. The first
    // pair comes again at the end, so 4 slices need 5 pairs to close the wall.
    const std::vector<std::string> expected = {
        "glxTube(1,1,2,4)",   "glBegin(8)",         "glNormal3f(1,0,0)",
        "glVertex3f(1,0,0)",  "glVertex3f(1,0,2)",  "glNormal3f(0,1,0)",
        "glVertex3f(0,1,0)",  "glVertex3f(0,1,2)",  "glNormal3f(-1,0,0)",
        "glVertex3f(-1,0,0)", "glVertex3f(-1,0,2)", "glNormal3f(0,-1,0)",
        "glVertex3f(0,-1,0)", "glVertex3f(0,-1,2)", "glNormal3f(1,0,0)",
        "glVertex3f(1,0,0)",  "glVertex3f(1,0,2)",  "glEnd()",
    };
    EXPECT_EQ(k.Lines, expected);
    // A cone leans its normals towards the tip.
    k.Clear();
    k.glxTube(1, 0, 1, 4);
    // The radius shrinks by 1 over a height of 1, so the normal is (1, 0, 1) divided by the square
    // root of 2, about 0.70711.
    EXPECT_EQ(k.Lines[2], "glNormal3f(0.70711,0,0.70711)");
    k.Clear();
    k.glxTube(1, 1, 1, 0);
    // Only the call itself is recorded; without slices no primitive is begun.
    EXPECT_EQ(k.Text(), "glxTube(1,1,1,0)");
}

TEST(DrawKernelComposites, TubeGridCirclesAndGenerators) {
    TTraceDrawKernel k;
    k.glxTubeGrid(1, 2, 3, 6);
    EXPECT_EQ(k.Count("glBegin(2)"), 2);
    EXPECT_EQ(k.Count("glBegin(1)"), 0) << "generators only in black and white";
    k.Clear();
    k.SetDrawEdges(ecBlackWhite);
    k.glxTubeGrid(1, 2, 3, 6);
    const auto gen = k.From("glBegin(1)");
    // The generator joins the two circles at angle 0: radius 1 at height 0 to radius 2 at height
    // 3.
    EXPECT_EQ(gen, (std::vector<std::string>{"glBegin(1)", "glVertex3f(1,0,0)", "glVertex3f(2,0,3)",
                                             "glEnd()"}))
        << "6 slices: one generator, at slice 0";
    k.Clear();
    k.glxTubeGrid(0, 2, 3, 8);
    EXPECT_EQ(k.Count("glBegin(2)"), 1) << "no circle of radius 0";
    // Both generators start at the same point because the lower radius is 0; 8 slices give two of
    // them where 6 gave one.
    EXPECT_EQ(k.Count("glVertex3f(0,0,0)"), 2) << "two generators from the apex";
}

TEST(DrawKernelComposites, TubeSequences) {
    TTraceDrawKernel k;
    k.glxTubeSequence("M-1R2H0");
    EXPECT_TRUE(k.Lines.empty()) << "one point draws nothing";
    // Three points make two segments. The first keeps radius 2 from height 0 to 5; the second goes
    // from radius 2 at height 5 down to radius 1 at height 3, so its height is 3 - 5 = -2.
    k.glxTubeSequence("M-1R2H0;R2H5;R1H3");
    EXPECT_EQ(k.Count("glxTube("), 2);
    EXPECT_EQ(k.Count("glPushMatrix()"), 2);
    EXPECT_EQ(k.From("glTranslatef").front(), "glTranslatef(0,0,0)");
    EXPECT_EQ(k.Count("glxTube(2,2,5,4)"), 1) << "slices from the base radius class";
    EXPECT_EQ(k.Count("glxTube(2,1,-2,4)"), 1) << "solid segments keep their order";
    k.Clear();
    k.glxTubeSequenceGrid("M-1R2H0;R2H5;R1H3");
    EXPECT_EQ(k.Count("glxTubeGrid("), 2);
    // The falling segment is turned round: it starts at height 3 with radius 1 and rises by 2 to
    // radius 2, which is why the radii are swapped and the translation is 3.
    EXPECT_EQ(k.Count("glxTubeGrid(1,2,2,4)"), 1) << "grid segments ordered upwards";
    EXPECT_EQ(k.Count("glTranslatef(0,0,3)"), 1);
}

TEST(DrawKernelComposites, CubicSphereIsSixFans) {
    TTraceDrawKernel k;
    k.glxCubicSphere(2);
    EXPECT_EQ(k.Count("glBegin(6)"), 6);
    // Six faces with four corners each.
    EXPECT_EQ(k.Count("glVertex3f"), 24);
    EXPECT_EQ(k.Lines[2], "glScalef(2,2,2)");
    EXPECT_EQ(k.Lines[3], "glBegin(6)");
    EXPECT_EQ(k.Lines[4], "glNormal3f(0,0,-1)");
    EXPECT_EQ(k.Lines[5], "glVertex3f(-1,-1,-1)");
    const std::vector<std::string> normals = {"glNormal3f(0,0,-1)", "glNormal3f(0,0,1)",
                                              "glNormal3f(0,-1,0)", "glNormal3f(0,1,0)",
                                              "glNormal3f(-1,0,0)", "glNormal3f(1,0,0)"};
    std::vector<std::string> seen;
    for (const std::string& l : k.Lines) {
        if (l.starts_with("glNormal3f")) {
            seen.push_back(l);
        }
    }
    EXPECT_EQ(seen, normals);
    EXPECT_EQ(k.Lines.back(), "glPopMatrix()");
    EXPECT_THROW(k.glxCubicSphereGrid(1), EAssertionFailed);
}

TEST(DrawKernelComposites, ColourRules) {
    TTraceDrawKernel k;
    // The three-component setter takes its alpha from here: 51 / 255 = 0.2.
    k.GlobalOpaque = 51;
    k.glxSetColor3(0.1f, 0.2f, 0.3f);
    EXPECT_FLOAT_EQ(k.ColorA(), 0.2f);
    k.glxSetColor5(0.5f, 0.5f, 0.5f, 100, 0);
    EXPECT_FLOAT_EQ(k.ColorR(), 1.0f) << "F = 100 doubles";
    EXPECT_FLOAT_EQ(k.ColorA(), 0.2f) << "keeps the alpha";
    k.glxSetColor6(0.8f, 0.8f, 0.8f, 0.5f, 0, 0);
    k.SetFadeColor(0.5f);
    k.glxSetColor6(0.8f, 0.2f, 0.6f, 0.5f, 0, 0);
    // The fade factor of 0.5 scales each channel: 0.8 becomes 0.4 and 0.2 becomes 0.1.
    EXPECT_FLOAT_EQ(k.ColorR(), 0.4f);
    EXPECT_FLOAT_EQ(k.ColorG(), 0.1f);
    k.glxSetColor6(0.3f, 0.3f, 0.3f, 0.7f, 0, 1);
    // A last argument of 1 forces white and -1 forces black, whatever colour is passed. The fade
    // of 0.5 is still set but does not dim the white, and the alpha stays as given.
    EXPECT_EQ(k.Lines.back(), "glxSetColor4(1,1,1,0.7)");
    k.glxSetColor6(0.3f, 0.3f, 0.3f, 0.7f, 0, -1);
    EXPECT_EQ(k.Lines.back(), "glxSetColor4(0,0,0,0.7)");
    k.glxSetAdditionalAlpha(0.5f);
    // The additional alpha multiplies the current one: 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(k.ColorA(), 0.35f);

    // Fading is switched off first, so that the next values show the gray conversion alone.
    k.SetFadeColor(1);
    k.SetGrayColor(true);
    k.glxSetColor6(1, 0, 0, 1, 0, 0);
    // Gray mode is not neutral: pure red comes out with equal red and blue and a stronger green.
    EXPECT_NEAR(k.ColorR(), 0.13616, 1e-5);
    EXPECT_NEAR(k.ColorG(), 0.23718, 1e-5);
    EXPECT_NEAR(k.ColorB(), 0.13616, 1e-5);
    float r, g, b;
    k.glxGetColor(r, g, b);
    // Reading the colour back gives the converted value that was stored, not the (1, 0, 0) that
    // was passed in.
    EXPECT_EQ(g, k.ColorG());
}

TEST(DrawKernelComposites, MemoBitmapsInTheCoreRaster) {
    TTestPanel panel(40, 30);
    TTraceDrawKernel k(&panel);
    k.glxMemoBitmapInit(5, 20, 0x00FF00, "\"Arial\" /Size=10 /Color=$FF");
    EXPECT_EQ(k.MemoFont().Size, 1) << "size times a view scale of 0, at least 1";
    k.glxMemoBitmapDraw(1, 2, 3);
    EXPECT_EQ(k.Lines.back(), "glxPutBitmap(1,2,3,4x4)") << "an empty memo is 4 x 4";

    SetViewScale(k, 5);
    k.glxMemoBitmapInit(5, 20, 0x00FF00, "\"Arial\" /Size=10 /Color=$FF");
    EXPECT_EQ(k.MemoFont().Size, 10);
    EXPECT_EQ(k.MemoFont().Color, 0xFFu);
    k.glxMemoBitmapAdd("abc");
    k.glxMemoBitmapAdd("abcdefg");
    const TPixelPoint line = TextRaster().TextExtent(k.MemoFont(), "abcdefg");
    // The memo is as wide as its longest line and as high as all its lines together.
    EXPECT_EQ(k.glxMemoBitmapSize(), (TPixelPoint{line.X, 2 * line.Y}));
    k.glxMemoBitmapDraw(0, 0, 0);
    const TBitmap24& bm = k.MemoBitmap();
    // The bitmap may be wider than the text, since its width is a multiple of 4 pixels. At 3 bytes
    // a pixel such rows need no padding.
    EXPECT_EQ(bm.Width() % 4, 0);
    EXPECT_GE(bm.Width(), line.X);
    EXPECT_EQ(bm.Pixel(0, 0), 0x00FF00u) << "filled with the back colour";

    // Turned a quarter counter-clockwise: the memo's height becomes the width.
    const int w = bm.Width(), h = bm.Height();
    const int puts = k.Count("glxPutBitmap");
    auto copy = k.glxMemoBitmapDrawEx(0, 0, 0, false, true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Width(), h);
    EXPECT_EQ(copy->Height(), w);
    EXPECT_TRUE(copy->Transparent);
    EXPECT_EQ(k.Count("glxPutBitmap"), puts) << "not put without DrawDirect";
    // With these flags the memo is put unturned and no copy is handed out, so a caller must expect
    // null.
    EXPECT_EQ(k.glxMemoBitmapDrawEx(0, 0, 0, true, false, true), nullptr);
    EXPECT_EQ(k.Lines.back(),
              "glxPutBitmap(0,0,0," + std::to_string(w) + "x" + std::to_string(h) + ")");
}

namespace {
// Marks the top-left pixel of each line in the font colour, so that turns can be followed.
class TMarkerRaster : public TTextRaster {
public:
    TPixelPoint TextExtent(const TSysFontParams&, const std::string& Text) const override {
        // Fixed metrics keep the expected sizes independent of fonts: "abc" is 9 x 5.
        return {static_cast<int>(Text.size()) * 3, 5};
    }
    void TextOut(TBitmap24& Bitmap, int X, int Y, const TSysFontParams& Font,
                 const std::string&) const override {
        Bitmap.SetPixel(X, Y, Font.Color);
    }
};
} // namespace

TEST(DrawKernelComposites, Rotate90TurnsTheMemoCounterClockwise) {
    InstallTextRaster(std::make_unique<TMarkerRaster>());
    TTraceDrawKernel k;
    k.glxMemoBitmapInit(0, 0, 0x000000, "\"Arial\" /Color=$123456");
    k.glxMemoBitmapAdd("abc"); // 9 x 5, drawn 12 x 5
    k.glxMemoBitmapAdd("ab");  // marker at (0, 5)
    auto turned = k.glxMemoBitmapDrawEx(0, 0, 0, false, true, false);
    // The marker is taken out before the first ASSERT, because a failing ASSERT leaves the test
    // and later tests would then draw with it.
    InstallTextRaster(nullptr);
    // Two lines of height 5 make the width 10; the text width 9, widened to 12, makes the height.
    ASSERT_EQ(turned->Width(), 10);
    ASSERT_EQ(turned->Height(), 12);
    // Memo pixel (x, y) lands at (y, 11 - x): the left edge becomes the bottom edge.
    EXPECT_EQ(turned->Pixel(0, 11), 0x123456u);
    // The second line's marker at (0, 5) lands at (5, 11 - 0).
    EXPECT_EQ(turned->Pixel(5, 11), 0x123456u);
    EXPECT_EQ(turned->Pixel(0, 0), 0u);
    EXPECT_FALSE(turned->TransparentAuto);
    EXPECT_EQ(turned->TransparentColor, 0x123456u) << "the memo's top-left pixel";
}

TEST(DrawKernelComposites, WholeWindowBitmapUsesThePanelSize) {
    TTestPanel panel(12, 7);
    TTraceDrawKernel k(&panel);
    TBitmap24 res;
    k.glxGetBitmap(res);
    EXPECT_EQ(k.Text(), "glxGetBitmap(0 0 12 7)");
}

TEST(Bitmap24, LayoutIsWhatGLTakesAsRGB) {
    TBitmap24 bm(3, 2);
    EXPECT_EQ(bm.RowStride(), 12) << "9 bytes padded to 4";
    EXPECT_EQ(bm.ByteCount(), 24u);
    // The lowest byte of a colour is red, so 0x332211 is stored as 0x11, 0x22, 0x33.
    bm.SetPixel(0, 1, 0x332211); // bottom-left: red 0x11
    bm.SetPixel(2, 0, 0x665544); // top-right
    EXPECT_EQ(bm.Bits()[0], 0x11);
    EXPECT_EQ(bm.Bits()[1], 0x22);
    EXPECT_EQ(bm.Bits()[2], 0x33);
    // 12 skips the first stored row, and 6 skips two pixels of 3 bytes.
    EXPECT_EQ(bm.Bits()[12 + 6], 0x44) << "second stored row is the top row";
    EXPECT_EQ(bm.Pixel(2, 0), 0x665544u);
    bm.SetSize(4, 3);
    EXPECT_EQ(bm.Pixel(2, 0), 0x665544u) << "kept from the top left";
    EXPECT_EQ(bm.Pixel(0, 1), 0x332211u);
    EXPECT_EQ(bm.Pixel(3, 2), 0u);
    // After growing, the bottom-left pixel is (0, 2), a new one that holds 0, and no longer the
    // coloured (0, 1).
    EXPECT_EQ(bm.EffectiveTransparentColor(), 0u) << "bottom-left pixel";
    EXPECT_THROW(bm.Pixel(4, 0), EAssertionFailed);
}
