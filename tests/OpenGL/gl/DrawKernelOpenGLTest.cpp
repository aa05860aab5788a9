// The OpenGL kernel on an EGL context: projection, select-buffer decoding, line stipples,
// classic and colour picks, bitmaps and the pick log.
#include <GL/gl.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "GLTestSupport.h"
#include "OpenBufferedObject.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysWin.Files.h"
#include "SysWin.h"

namespace {
using DrawKernelOpenGL = TGLKernelTest;

// A square of half size H in the plane the camera looks at (screen right +y, up +z).
void Square(TDrawKernel& K, double H) {
    const auto h = static_cast<float>(H);
    K.glBegin(GLPrim::Quads);
    K.glNormal3f(1, 0, 0);
    // The corners run anticlockwise seen from +x, since +y cross +z is +x; the winding therefore
    // agrees with the normal.
    K.glVertex3f(0, -h, -h);
    K.glVertex3f(0, h, -h);
    K.glVertex3f(0, h, h);
    K.glVertex3f(0, -h, h);
    K.glEnd();
}

// Two triangles covering the same square, compiled into a buffered object.
void AddSquare(TOpenBufferedObject& O, double H) {
    const TVector3D n{1, 0, 0};
    O.AddVertex({{0, -H, -H}, n}, nullptr);
    O.AddVertex({{0, H, -H}, n}, nullptr);
    O.AddVertex({{0, H, H}, n}, nullptr);
    O.AddVertex({{0, -H, H}, n}, nullptr);
    // Both triangles share the diagonal from 0 to 2 and turn the same way as the normal. The
    // indices are absolute, so O has to be empty when this is called.
    O.AddTriangle(0, 1, 2);
    O.AddTriangle(0, 2, 3);
}

// Only the address of such an object matters: the picks must lead back to it.
struct TNamed : TObject {};
} // namespace

// At 10 pixels a unit the 400 x 200 panel shows 40 by 20 units. GL's clip range from -1 to 1 is 2
// wide, hence the scales 2 / 40 = 0.05 and 2 / 20 = 0.1.
TEST_F(DrawKernelOpenGL, ProjectionOfTheNeutralViewParams) {
    Kernel->Draw();
    const auto& p = Kernel->PMatrixD();
    // [row][column] of the GL matrix, stored column by column.
    EXPECT_NEAR(p[0 * 4 + 0], 0.05, 1e-7);
    EXPECT_NEAR(p[1 * 4 + 1], 0.1, 1e-7);
    EXPECT_NEAR(p[2 * 4 + 2], -0.01, 1e-7);
    EXPECT_NEAR(p[3 * 4 + 2], 0.0, 1e-7);
    const auto& vp = Kernel->VPVector();
    EXPECT_EQ(vp[2], 400);
    EXPECT_EQ(vp[3], 200);
    // Lines in front of faces, surfaces behind: only the depth offset differs.
    EXPECT_LT(Kernel->QMatrixD(fPlus)[14], p[14]);
    // Element 14 is column 3, row 2, the shift in depth. A smaller value lies nearer to the eye, a
    // larger one farther away.
    EXPECT_GT(Kernel->QMatrixD(fMinus)[14], p[14]);
    // Screen and scene coordinates are inverse to each other.
    const TVector3D s = Kernel->R3ToScreen({0, 5, -2});
    // The scene origin lies in the middle at (200, 100), so y = 5 gives 200 + 50 = 250 and z = -2
    // gives 100 - 20 = 80, counted from the bottom.
    EXPECT_NEAR(s[0], 250, 1e-6);
    EXPECT_NEAR(s[1], 80, 1e-6);
    const TVector3D back = Kernel->ScreenToR3(s);
    EXPECT_NEAR(back[1], 5, 1e-6);
    EXPECT_NEAR(back[2], -2, 1e-6);
}

TEST_F(DrawKernelOpenGL, DecodeSelectBufferResolvesNumbersOnlyThroughTheTable) {
    TNamed a, b;
    const std::uint64_t na = TPickableObjects::FindOrAdd(&a);
    const std::uint64_t nb = TPickableObjects::FindOrAdd(&b);
    // A GL selection name has 32 bits, so the 64-bit object number travels as two names, the high
    // half first.
    const std::uint32_t ha = TPickableObjects::High(na), la = TPickableObjects::Low(na);
    const std::uint32_t hb = TPickableObjects::High(nb), lb = TPickableObjects::Low(nb);
    const std::uint32_t edge5 = MakePickName(ngEdge, 5), appl = MakePickName(ngAppl, 0);
    const std::uint32_t object = MakePickName(ngObject, 0);
    struct TRow {
        const char* Why;
        std::vector<std::uint32_t> Buffer;
        std::int32_t Hits;
        TNameGroup Main;
        TObject* Addr;
        std::int32_t EdgeId;
    };
    // A record holds its name count, the smallest and largest depth, then the names from the
    // outermost inwards. In the first row the count 4 covers edge5, appl and the two halves of a's
    // number. With two hits the smallest depth decides: 0x80 beats 0x100, and a tie stays with the
    // first. A hit count of -1 is what GL reports when the buffer overflowed.
    const TRow rows[] = {
        {"edge, then the application object",
         {4, 0x10000000, 0x20000000, edge5, appl, ha, la},
         1,
         ngAppl,
         &a,
         5},
        {"a number nobody holds",
         {3, 0x10000000, 0x20000000, appl, 0xFFFF, 0xFFFF},
         1,
         ngAppl,
         nullptr,
         -1},
        {"equal depths keep the earlier hit",
         {3, 0x100, 0x200, appl, ha, la, 3, 0x100, 0x200, appl, hb, lb},
         2,
         ngAppl,
         &a,
         -1},
        {"a nearer later hit wins",
         {3, 0x100, 0x200, appl, ha, la, 3, 0x80, 0x200, appl, hb, lb},
         2,
         ngAppl,
         &b,
         -1},
        {"an object group keeps the first address",
         {6, 0x100, 0x200, object, ha, la, appl, hb, lb},
         1,
         ngObject,
         &a,
         -1},
        {"a record without names is skipped",
         {0, 0x10, 0x20, 1, 0x100, 0x200, edge5},
         2,
         ngEdge,
         nullptr,
         5},
        {"overflow gives no hit",
         {4, 0x10000000, 0x20000000, edge5, appl, ha, la},
         -1,
         ngNone,
         nullptr,
         -1},
        {"a name count beyond the buffer", {600, 1, 2, edge5}, 1, ngNone, nullptr, -1},
    };
    for (const TRow& row : rows) {
        Kernel->SelectBuffer = row.Buffer;
        // Padding with zeros gives the decoder a full buffer of 512 entries. The row that claims
        // 600 names still points beyond that end and must be rejected without reading there.
        Kernel->SelectBuffer.resize(row.Buffer.size() < 512 ? 512 : row.Buffer.size(), 0);
        const TPickResult r = Kernel->DecodeSelectBuffer(row.Hits);
        EXPECT_EQ(r.MainGroup, row.Main) << row.Why;
        EXPECT_EQ(r.Addr, row.Addr) << row.Why;
        EXPECT_EQ(r.Id[ngEdge], row.EdgeId) << row.Why;
    }
    // The table is shared beyond this test and would keep the addresses of two local objects. The
    // checks above are EXPECTs, which do not return early, so a failed row still gets here.
    TPickableObjects::Remove(&a);
    TPickableObjects::Remove(&b);
}

TEST_F(DrawKernelOpenGL, LineParamsSetWidthAndStipple) {
    // The GL state queries below need a current context; the Close at the end pairs with this
    // Open.
    Kernel->GLContext()->Open(TOpenGLContext::rmOther);
    Kernel->glxSetLineParams(0.5, lmDashed);
    GLfloat width = 0;
    GLint pattern = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern);
    // The requested 0.5 is expected to come back as 1, whereas 3 further down is kept as given.
    EXPECT_EQ(width, 1.0f);
    EXPECT_EQ(pattern, 0x0FF0);
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    Kernel->glxSetLineParams(3.0, lmSolid);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
    // Solid has to switch the stipple off again, or the dashes of the earlier call would carry
    // over into later lines.
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_THROW(Kernel->glxSetLineParams(1.0, static_cast<TLineMode>(8)), EAssertionFailed);
    Kernel->GLContext()->Close();
}

TEST_F(DrawKernelOpenGL, ClassicPickFindsTheNamedSquareAndLogsTheBuffer) {
    TNamed named;
    const std::uint64_t number = TPickableObjects::FindOrAdd(&named);
    Kernel->OnOwnerDraw = [&] {
        // The order matters to the decoder: the edge, then the application group, then the high
        // and low halves of the number that belongs to that group.
        Kernel->glPushName(MakePickName(ngEdge, 7));
        Kernel->glPushName(MakePickName(ngAppl, 0));
        Kernel->glPushName(TPickableObjects::High(number));
        Kernel->glPushName(TPickableObjects::Low(number));
        Square(*Kernel, 5);
        // One pop for each of the four pushes leaves the name stack as deep as it was before the
        // owner draw.
        for (int i = 0; i < 4; ++i) {
            Kernel->glPopName();
        }
    };
    // The middle of the panel is the scene origin. The square reaches 5 units, or 50 pixels, to
    // either side of it.
    Kernel->MouseX = 200;
    Kernel->MouseY = 100;
    TPickResult hit = Kernel->Pick();
    EXPECT_EQ(hit.MainGroup, ngAppl);
    EXPECT_EQ(hit.Addr, &named);
    EXPECT_EQ(hit.Id[ngEdge], 7);
    EXPECT_EQ(hit.MouseX, 200);

    const std::string log = ReadTextFile(AppTempFileFmt("picklog.txt", {}));
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the log.
    EXPECT_EQ(log.rfind("SelectBuffer.Count=512 ItemSize=4", 0), 0u) << log;
    EXPECT_NE(log.find("NHits=1"), std::string::npos);
    EXPECT_NE(log.find("ngEdge Idx=7"), std::string::npos);
    EXPECT_NE(log.find("ngAppl Idx=0"), std::string::npos) << log;
    EXPECT_NE(log.find(SafeFormat("$%s (", {IntToHex(number, 16)})), std::string::npos) << log;

    // Outside the square nothing is hit; a pick after the object left the table names none.
    Kernel->MouseX = 20;
    // Pixel 20 stands for y = (20 - 200) / 10 = -18, well outside the square's edge at -5.
    EXPECT_EQ(Kernel->Pick().Addr, nullptr);
    // The owner draw goes on pushing the old number, so the square is still hit and the group
    // still found. Only the lookup in the table fails, which leaves the address null.
    TPickableObjects::Remove(&named);
    Kernel->MouseX = 200;
    hit = Kernel->Pick();
    EXPECT_EQ(hit.MainGroup, ngAppl);
    EXPECT_EQ(hit.Addr, nullptr);
    EXPECT_NE(ReadTextFile(AppTempFileFmt("picklog.txt", {})).find("(nil)"), std::string::npos);
}

TEST_F(DrawKernelOpenGL, ColorPickFindsABufferedObjectByItsPickId) {
    TNamed target;
    const std::uint32_t id = PickIdDictInstance().FindOrCreate(&target);
    auto settings = OpaqueSettings(clRed);
    TOpenBufferedObject obj;
    obj.SetLocalPickId(static_cast<std::int32_t>(id));
    AddSquare(obj, 5);
    Kernel->OnOwnerDraw = [&] {
        obj.Draw(TSysCompilableGraphicObject::cgoFaces, settings.get(), 0);
    };

    Kernel->Draw();
    EXPECT_EQ(PixelAt(200, 100), clRed);
    Kernel->MouseX = 200;
    Kernel->MouseY = 100;
    const TPickResult hit = Kernel->ColorPick();
    EXPECT_EQ(hit.MainGroup, ngAppl);
    EXPECT_EQ(hit.Addr, &target);
    const TBitmap24& image = Kernel->ColorPickBitmap();
    // Bitmap rows count from the top and mouse positions from the bottom, so y = 100 is row 200 -
    // 1 - 100 = 99. The pick image holds the id itself as the colour of the pixel.
    EXPECT_EQ(image.Pixel(200, 99), static_cast<TColor>(id));
    // Beside the square lies the background.
    Kernel->MouseX = 20;
    EXPECT_EQ(Kernel->ColorPick().Addr, nullptr);
    // Gives the id back before target goes out of scope, so that the dictionary does not keep its
    // address.
    PickIdDictInstance().Release(&target);
}

TEST_F(DrawKernelOpenGL, PutBitmapThenGetBitmapKeepsTheTrueColour) {
    TBitmap24 bm(8, 4);
    // The three bytes differ, so a swap of red and blue on the way out or back would change the
    // value. The single odd corner pixel reveals rows in the wrong order.
    bm.Fill(0x123456);
    bm.SetPixel(0, 0, 0xABCDEF); // top left
    Kernel->OnOwnerDraw = [&] {
        Kernel->SetLightMode(lmOff);
        // Converting the window position back into scene coordinates makes the bitmap's lower left
        // corner land on pixel (10, 20) whatever the view is.
        const TVector3D p = Kernel->ScreenToR3({10, 20, 0.1});
        Kernel->glxPutBitmap(p[0], p[1], p[2], bm);
    };
    Kernel->Draw();
    TBitmap24 back;
    Kernel->GLContext()->Open(TOpenGLContext::rmOther);
    // The rectangle spans 18 - 10 = 8 by 24 - 20 = 4 pixels, exactly the area the bitmap was put
    // on.
    Kernel->glxGetBitmap({10, 20, 18, 24}, back);
    Kernel->GLContext()->Close();
    ASSERT_EQ(back.Width(), 8);
    ASSERT_EQ(back.Height(), 4);
    EXPECT_EQ(back.Pixel(3, 2), 0x123456u);
    EXPECT_EQ(back.Pixel(0, 0), 0xABCDEFu);
    EXPECT_THROW(Kernel->glxPutBitmap(0, 0, 0, TBitmap24()), EAssertionFailed);
}

TEST_F(DrawKernelOpenGL, BackgroundAndInvalidationFollowTheContext) {
    Kernel->SetBackgroundTopColor(0x404040);
    Kernel->SetBackgroundMiddleColor(0x808080);
    Kernel->SetBackgroundBottomColor(0xC0C0C0);
    Kernel->Draw();
    EXPECT_EQ(PixelAt(200, 100), Kernel->BackgroundBitmap().Pixel(200, 99));
    EXPECT_NE(PixelAt(200, 199), PixelAt(200, 0));
    Kernel->Invalidate();
    EXPECT_FALSE(Kernel->Valid());
    // Drawing an invalid kernel has to raise an error; only after Validate may Draw be called
    // again.
    EXPECT_THROW(Kernel->Draw(), EAssertionFailed);
    Kernel->Validate();
    Kernel->Draw();
    EXPECT_TRUE(Kernel->Valid());
}

TEST_F(DrawKernelOpenGL, TextLabelsLieOnTheBlendOfTheBackgroundColours) {
    Kernel->SetBackgroundTopColor(0x000040);
    Kernel->SetBackgroundBottomColor(0x0000C0);
    Kernel->OnOwnerDraw = [&] {
        const TVector3D p = Kernel->ScreenToR3({100, 50, 0.1});
        Kernel->glxDrawText2D(p[0], p[1], p[2], "Spannpratze");
        Kernel->glxDrawText2D(p[0], p[1], p[2], ""); // nothing, no failure
    };
    Kernel->Draw();
    // The label starts at (100, 50), so this pixel lies just inside its corner and the next one
    // just outside. The expected value is the mean of the two colours: (0x40 + 0xC0) / 2 = 0x80.
    EXPECT_EQ(PixelAt(101, 51), 0x000080u);
    EXPECT_EQ(PixelAt(99, 49), 0u);
}

TEST_F(DrawKernelOpenGL, ATubeOfNegativeHeightCoversTheTubeMovedDown) {
    auto coverage = [&](std::function<void()> Tube) {
        // The callback refers to the parameter Tube and is good only until coverage returns; the
        // next call installs a new one before it draws.
        Kernel->OnOwnerDraw = [&] {
            Kernel->SetLightMode(lmOff);
            Tube();
        };
        Kernel->Draw();
        const TBitmap24 bm = Image();
        std::vector<bool> covered;
        for (int y = 0; y < bm.Height(); ++y) {
            for (int x = 0; x < bm.Width(); ++x) {
                // A pixel counts as covered when it is not black, so the comparison concerns the
                // outline and not the shade.
                covered.push_back(bm.Pixel(x, y) != 0);
            }
        }
        return covered;
    };
    const auto down = coverage([&] { Kernel->glxTube(2, 1, -4, 16); });
    // Radius 2 at z = 0 narrowing to 1 at z = -4 is the same body as a tube that starts at -4 with
    // radius 1 and widens to 2 over a height of 4.
    const auto moved = coverage([&] {
        Kernel->glPushMatrix();
        Kernel->glTranslatef(0, 0, -4);
        Kernel->glxTube(1, 2, 4, 16);
        Kernel->glPopMatrix();
    });
    // Guards the comparison that follows: two blank images would be equal as well.
    EXPECT_EQ(std::count(down.begin(), down.end(), true) > 100, true);
    EXPECT_EQ(down, moved);
    // No slices draw nothing.
    const auto none = coverage([&] { Kernel->glxTube(2, 1, -4, 0); });
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
}
