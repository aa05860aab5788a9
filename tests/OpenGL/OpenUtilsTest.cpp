// Base colours, passes and the basic drawables.
#include <gtest/gtest.h>

#include <cmath>

#include "GlxTestSupport.h"
#include "OpenBasics.h"
#include "OpenUtils.h"
#include "SysTMS.h"

namespace {
// Checks how base colours are limited, packed and selected, how the passes switch faces and edges,
// how matrices are rebuilt, and which GL calls the basic drawables produce. Pure value tests stand
// alone; the others use a fixture and compare GL calls or recorded bytes. Selecting a colour
// depends on the shared current base colour, as a repeated selection is left out, so two tests
// clear it before recording.
TEST(TBaseColor, LimitsAndIntegerForm) {
    TBaseColor c;
    c.Assign(20, 150, 300);
    // Values beyond the range are limited and not refused: 150 becomes 100 and 300 becomes 255.
    EXPECT_EQ(c.FVariator, 100);
    EXPECT_EQ(c.FCatia, 255);
    TBaseColor a;
    a.Assign(16, 80, 0);
    TBaseColor r;
    // Adds to the variator of the given colour under the same limit: 80 + 50 = 130 ends at 100.
    r.AssignRel(a, 50);
    EXPECT_EQ(r.FVariator, 100);
    TBaseColor x;
    x.Assign(17, -10, 5);
    // The packed value is index + 256 * Catia + 65536 * variator: 17 + 1280 - 655360 = -654063. A
    // negative variator makes the whole number negative, so unpacking has to respect the sign.
    EXPECT_EQ(x.ToInt(), -654063);
    TBaseColor back;
    back.AssignFromInt(-654063);
    EXPECT_EQ(back.FIndex, 17);
    EXPECT_EQ(back.FCatia, 5);
    EXPECT_EQ(back.FVariator, -10);
}

using TBaseColors = TGlxTest;

TEST_F(TBaseColors, StartEntries) {
    EXPECT_EQ(StandardColor().FIndex, 16);
    EXPECT_EQ(DefaultElementColor().FIndex, 17);
    EXPECT_EQ(DefaultElementColor().GetWinColor(), 0x408000u);
    EXPECT_EQ(TBaseColor::Add(0xFF, 0).FIndex, 21);
    // Base colours start at index 16, so count + 16 is the next index. The loop fills the table up
    // to its last entry, and the Add after it must fail.
    while (BaseColorCount() + 16 < GlxColorTableSize) {
        TBaseColor::Add(0, 0);
    }
    EXPECT_THROW(TBaseColor::Add(0, 0), TBaseColor::eMinor) << "entry 64 does not exist";
}

TEST_F(TBaseColors, AppliedTwiceSelectsOnce) {
    EXPECT_EQ(RecordedHex([] {
                  glxSetBaseColor(StandardColor(), 0);
                  glxSetBaseColor(StandardColor(), 0);
              }),
              "11 10 12 00");
    TBaseColor free1, free2;
    free1.FromWinColor(0x0000FF);
    free2.FromWinColor(0x00FF00);
    // Without a known current colour the first selection below cannot be skipped as a repetition.
    CurrentBaseColor().Clear();
    // Free colours share one table entry, so comparing the index alone would miss the change from
    // free1 to free2. Three calls must give two selections.
    EXPECT_EQ(RecordedHex([&] {
                  glxSetBaseColor(free1, 0);
                  glxSetBaseColor(free2, 0);
                  glxSetBaseColor(free2, 0);
              }),
              "10 01 01 00 00 11 01 10 01 00 01 00 11 01 12 00");
}

TEST_F(TBaseColors, WinColorsOfABaseColour) {
    // Window colours are written as 0xBBGGRR, so 0x00FFFF is yellow and 0xFF0000 is blue. Text is
    // black on the bright face and white on the dark one.
    TBaseColor yellow = TBaseColor::Add(0x00FFFF, 0);
    TBaseColor blue = TBaseColor::Add(0xFF0000, 0);
    TColor face, grey, text;
    BaseColorToWinColors(yellow, 0, face, grey, text);
    EXPECT_EQ(text, 0u);
    EXPECT_EQ(face, 0x00FFFFu);
    BaseColorToWinColors(blue, 0, face, grey, text);
    EXPECT_EQ(text, 0xFFFFFFu);
}

// A free colour is shown through the one shared table entry, which holds the free colour drawn
// last: its face colour is its own, whatever was drawn before (the exports colour parts by it).
TEST_F(TBaseColors, FreeColourFacesAreTheirOwnWhateverWasDrawnLast) {
    TBaseColor yellow, pink;
    yellow.FromWinColor(0x00FFFF);
    pink.FromWinColor(0xFF80FF);
    // Puts a different colour into the shared entry first; reading the face of yellow from that
    // entry would return pink.
    glxSetBaseColor(pink, 0);
    TColor face, grey, text;
    BaseColorToWinColors(yellow, 0, face, grey, text);
    EXPECT_EQ(face, 0x00FFFFu);
    EXPECT_EQ(text, 0u);
    yellow.FVariator = -8;
    BaseColorToWinColors(yellow, 0, face, grey, text);
    EXPECT_EQ(face, 0x00ECECu) << "darkened as the shown colour is";
}

TEST_F(TBaseColors, Passes) {
    K.SetDrawEdges(ecBlackWhite);
    K.SetDetails(dcLight);
    // A refused pass does not mean an unchanged state: colour is off after this one and on again
    // after the refused edges pass below.
    EXPECT_FALSE(glxBeginFacesPass(fZero));
    EXPECT_FALSE(GlxColorEnabled());
    K.SetDrawEdges(ecOff);
    EXPECT_FALSE(glxBeginEdgesPass());
    EXPECT_TRUE(GlxColorEnabled());
    EXPECT_EQ(K.FaceMode(), fPlus);
}

TEST(TOpenUtils, MatrixMirrored) {
    TMatrix m = IdentityMatrix;
    m[0] = -1;
    EXPECT_TRUE(IsMatrixMirrored(m));
    EXPECT_FALSE(IsMatrixMirrored(IdentityMatrix));
    // The matrix is now singular and is reported as not mirrored, although its first entry is
    // still -1.
    m[15] = 0;
    EXPECT_FALSE(IsMatrixMirrored(m));
    const double v[] = {1.5, 2, -0.25};
    EXPECT_EQ(DoublesToText(v), "1.5 2 -0.25");
}

// Allows 1e-9 per entry, because rebuilding a matrix from its parts rounds, and names the first
// entry that is off.
testing::AssertionResult MatricesNear(const TMatrix& A, const TMatrix& B) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(A[i] - B[i]) > 1e-9) {
            return testing::AssertionFailure()
                   << "entry " << i << ": " << A[i] << " vs " << B[i] << " (" << MatrixToTMSText(A)
                   << " vs " << MatrixToTMSText(B) << ")";
        }
    }
    return testing::AssertionSuccess();
}

TEST(TOpenUtils, MatrixRebuiltAroundItsRotation) {
    const TMatrix m = TMSTextToMatrix("SX2 RX30 RZ45 X1 Y2 Z3");
    struct TCase {
        const char* Why;
        TMatrix Got;
        const char* Expected;
    };
    // Each function replaces one part and keeps the others. Rotations do not commute, so the
    // expected text also fixes the order of the angles: 10, 20, 30 for X, Y, Z must be written as
    // RZ30 RY20 RX10.
    const TCase cases[] = {
        {"moved to the origin keeps scale and rotation", MatrixWithTranslation(m, 0, 0, 0),
         "SX2 RX30 RZ45"},
        {"moved elsewhere", MatrixWithTranslation(m, -4, 0, 5), "SX2 RX30 RZ45 X-4 Z5"},
        {"rotation replaced by a text", MatrixWithRotationText(m, "RY90"), "SX2 RY90 X1 Y2 Z3"},
        {"rotation replaced by angles, Z first", MatrixWithRotationAngles(m, 10, 20, 30),
         "SX2 RZ30 RY20 RX10 X1 Y2 Z3"},
    };
    for (const TCase& c : cases) {
        EXPECT_TRUE(MatricesNear(c.Got, TMSTextToMatrix(c.Expected))) << c.Why;
    }
    EXPECT_TRUE(MatricesNear(MatrixWithTranslation(ZeroMatrix, 1, 2, 3), ZeroMatrix))
        << "a matrix that does not decompose stays as it is";
}

using TOpenGLObjects = TGlxTest;

// Logs its name on each draw, so the log shows which objects were drawn and in what order. The
// using declaration makes AddChild callable from the tests.
class TTestDrawable : public TOpenGLObject {
public:
    TTestDrawable(std::vector<std::string>& Log, const std::string& N) {
        SetName(N);
        // The log is captured by reference and must outlive the object; the name is copied.
        SetOnDraw([&Log, N](TFaceDrawMode) { Log.push_back(N); });
    }
    using TOpenGLObject::AddChild;
};

TEST_F(TOpenGLObjects, ChildrenErrorsAndFilter) {
    std::vector<std::string> log;
    TTestDrawable root(log, "root");
    root.CreateChildList(false);
    root.AddChild(std::make_unique<TTestDrawable>(log, "a"));
    auto bad = std::make_unique<TTestDrawable>(log, "bad");
    // A child with an error is skipped while the siblings after it are still drawn.
    bad->SetError(true);
    root.AddChild(std::move(bad));
    root.AddChild(std::make_unique<TTestDrawable>(log, "b"));
    root.Draw();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "a", "b"}));
    log.clear();
    // The filter is shared by the whole program, so it is reset before the checks. It refuses
    // everything, yet root still appears: it applies to the children and not to the object on
    // which Draw is called.
    OpenGLDrawFilter() = [](TOpenGLObject*) { return false; };
    root.Draw();
    OpenGLDrawFilter() = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"root"}));
}

TEST_F(TOpenGLObjects, DrawModeInheritsAndColourBrackets) {
    std::vector<std::string> log;
    TTestDrawable root(log, "root");
    auto child = std::make_unique<TTestDrawable>(log, "c");
    // Only the parent link is set, without adding the child to a list; that is enough to inherit
    // the draw mode.
    child->SetParent(&root);
    EXPECT_EQ(child->DrawMode(), dmoStandard);
    root.SetDrawMode(dmoMesh);
    EXPECT_EQ(child->DrawMode(), dmoMesh);
    root.SetColor(StandardColor());
    CurrentBaseColor().Clear();
    auto rec = RecordCalls([&] { root.Draw(); });
    EXPECT_EQ(HexBytes(rec->Data()), "11 10 11 00") << "own colour, then the one before";
}

TEST_F(TOpenGLObjects, QuadsAndPolygons) {
    {
        TOpenGLDrawQuads q(false, false);
        // Each call supplies two points, at z = 0 and z = 1. Two calls make one quad, walked up
        // the first side and down the second, with a normal opposite to the right-hand rule for
        // that order.
        q.ZVector(0, 0, 0, 1);
        q.ZVector(1, 0, 0, 1);
    }
    EXPECT_EQ(K.Text(), "glBegin(9)\nglNormal3f(0,-1,0)\nglVertex3f(0,0,0)\nglVertex3f(0,0,1)\n"
                        "glVertex3f(1,0,1)\nglVertex3f(1,0,0)\nglEnd()");
    K.Clear();
    // In line mode four points yield a single line from the first to the third; the second and
    // fourth do not appear.
    TOpenGLDrawQuads line(true, false);
    line.Vector(0, 0, 0);
    line.Vector(1, 0, 0);
    line.Vector(2, 0, 0);
    line.Vector(3, 0, 0);
    EXPECT_EQ(K.Text(), "glBegin(1)\nglVertex3f(0,0,0)\nglVertex3f(2,0,0)\nglEnd()");

    TOGLValueArray va(32, 2147483647);
    va.Add(1, 2);
    // Mixing pairs and triples leaves no common tuple size: NTupel becomes -1 and GetTupel returns
    // zeros.
    va.Add(1, 2, 3);
    EXPECT_EQ(va.NTupel(), -1);
    double x, y, z;
    va.GetTupel(0, x, y, z);
    EXPECT_EQ(x + y + z, 0);

    K.Clear();
    {
        TOpenGLDrawPoly p(false, GLPrim::Polygon);
        p.Vector(0, 0, 0);
        p.Vector(0, 0, 0);
        p.Vector(1, 0, 0);
        p.Vector(1, 1, 0);
    }
    EXPECT_EQ(K.Count("glVertex3f"), 3) << "the repeated first point is kept once";
    EXPECT_EQ(K.Lines[1], "glNormal3f(0,0,-1)") << "counter-clockwise seen from +Z, inner side";
}

TEST_F(TOpenGLObjects, CyclicPersistentQuads) {
    TOpenGLPersistentQuads q(false);
    for (int i = 0; i <= 4; ++i) {
        // The modulo makes the fifth pair exactly equal to the first. With the angle 2 * pi,
        // rounding in the sine would leave a tiny gap.
        double a = i % 4 * M_PI / 2;
        q.ZVector(std::cos(a), std::sin(a), 0, 1);
    }
    q.DrawFaces();
    EXPECT_TRUE(q.Cyclic());
    // Each ZVector stores two vertices, so 8 and 9 are the closing pair and must get the normals
    // of 0 and 1 for a seamless joint.
    EXPECT_EQ(q.Normal(8), q.Normal(0));
    EXPECT_EQ(q.Normal(9), q.Normal(1));
    // Five pairs enclose four quads.
    EXPECT_EQ(K.Count("glBegin(9)"), 4);
}
} // namespace
