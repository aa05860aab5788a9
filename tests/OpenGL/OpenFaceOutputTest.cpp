// Tests of the planar-face walks, drawing and exports.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "DrawTestSupport.h"
#include "GlxTestSupport.h"
#include "OpenBasics.h"
#include "OpenFace.h"
#include "QvTestSupport.h"
#include "SysDXF.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

// Tessellation results of a chosen kind, which GLU cannot be made to emit.
class TOpenFaceTestPeer {
public:
    // Appends a result straight to the face's own list, as if tessellation had produced it. The
    // vertices come from the face's NewVertex, and neither an outline nor Tesselate is needed.
    static void AddResult(TOpenFace& F, unsigned Type, const std::vector<TVector2D>& Points) {
        auto r = std::make_unique<TOpenTessResult>();
        r->ResType = static_cast<std::uint8_t>(Type);
        for (const TVector2D& p : Points) {
            r->Items.push_back(F.NewVertex(p, p));
        }
        F.FTessResultList.push_back(std::move(r));
    }
};

namespace {
// The arguments of one callback, kept in call order so that corners and mode can be compared
// afterwards.
struct TTriangle {
    TVector2D A, B, C;
    TOpenFaceCBTMode Mode;
};

std::vector<TTriangle> Triangles(const TOpenFace& F) {
    std::vector<TTriangle> t;
    // The callback returns true to go on, and the walk returns true only if it was not stopped, so
    // the list is known to be complete.
    EXPECT_TRUE(F.ForAllTriangles(nullptr, [&](TObject*, const TVector2D& A, const TVector2D& B,
                                               const TVector2D& C, TOpenFaceCBTMode M) {
        t.push_back({A, B, C, M});
        return true;
    }));
    return t;
}

// Points (i, i * i) are all different and no three are collinear, so a wrong corner shows up in
// the comparison and no triangle is flat.
std::vector<TVector2D> Q(int N) {
    std::vector<TVector2D> q;
    for (int i = 0; i < N; ++i) {
        q.push_back({double(i), double(i * i)});
    }
    return q;
}

// Two disjoint squares as two loops.
void TwoSquares(TOpenFace& F) {
    F.AddDirect(*TPolygon2D::CreateRectangle(0, 0, 10, 10));
    F.AddDirect(*TPolygon2D::CreateRectangle(20, 0, 30, 10));
    // Outline runs after both loops are in. The squares are 10 apart, so they stay two loops.
    F.Outline();
}

int CountOf(const std::string& Text, const std::string& What) {
    int n = 0;
    // The search goes on one character behind the last hit, so overlapping hits would count as
    // well.
    for (std::size_t p = Text.find(What); p != std::string::npos; p = Text.find(What, p + 1)) {
        ++n;
    }
    return n;
}
} // namespace

TEST(OpenFaceOutput, ResultsDecomposeIntoTrianglesByTheirMode) {
    const auto q = Q(6);
    struct {
        const char* Why;
        unsigned Type;
        int N;
        std::vector<std::array<int, 3>> Corners;
        std::vector<TOpenFaceCBTMode> Modes;
    } rows[] = {
        {"strip of 5: the held pair moves on, orientation not flipped",
         GL_TRIANGLE_STRIP,
         5,
         {{0, 1, 2}, {1, 2, 3}, {2, 3, 4}},
         {cbtStripFirst, cbtStripNext, cbtStripNext}},
        {"fan of 5: the first vertex stays",
         GL_TRIANGLE_FAN,
         5,
         {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}},
         {cbtFanFirst, cbtFanNext, cbtFanNext}},
        {"triangles: every three vertices on their own",
         GL_TRIANGLES,
         6,
         {{0, 1, 2}, {3, 4, 5}},
         {cbtSingle, cbtSingle}},
        {"other types give nothing", GL_LINES, 4, {}, {}},
    };
    for (const auto& row : rows) {
        TOpenFace f;
        TOpenFaceTestPeer::AddResult(f, row.Type,
                                     std::vector<TVector2D>(q.begin(), q.begin() + row.N));
        const auto t = Triangles(f);
        ASSERT_EQ(t.size(), row.Corners.size()) << row.Why;
        // The count must agree with the walk. GL_LINES is no triangle mode, so both give 0.
        EXPECT_EQ(f.TriangleCount(), row.Type == GL_LINES ? 0 : int(row.Corners.size())) << row.Why;
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_EQ(t[i].A, q[row.Corners[i][0]]) << row.Why << " " << i;
            EXPECT_EQ(t[i].B, q[row.Corners[i][1]]) << row.Why << " " << i;
            EXPECT_EQ(t[i].C, q[row.Corners[i][2]]) << row.Why << " " << i;
            EXPECT_EQ(t[i].Mode, row.Modes[i]) << row.Why << " " << i;
        }
    }
}

TEST(OpenFaceOutput, WalkStopsWhenTheCallbackSaysSo) {
    TOpenFace f;
    TOpenFaceTestPeer::AddResult(f, GL_TRIANGLE_STRIP, Q(5));
    int calls = 0;
    // The strip of five vertices holds three triangles. The callback says true once and then
    // false, so the walk ends after the second call and passes the false on.
    EXPECT_FALSE(f.ForAllTriangles(nullptr, [&](TObject*, const TVector2D&, const TVector2D&,
                                                const TVector2D&,
                                                TOpenFaceCBTMode) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

TEST(OpenFaceOutput, WithoutTessellationThereIsNoAreaAndNoInside) {
    TOpenFace f;
    // Area and inside test work on the tessellation result and not on the outline, so the square
    // counts as empty until Tesselate has run.
    f.Add(*TPolygon2D::CreateRectangle(0, 0, 10, 10));
    EXPECT_TRUE(Triangles(f).empty());
    EXPECT_EQ(f.TriangleCount(), 0);
    EXPECT_EQ(f.Area(), 0);
    EXPECT_FALSE(f.CheckInside(5, 5));

    ASSERT_TRUE(f.Tesselate());
    EXPECT_NEAR(f.Area(), 100, 1e-9);
    EXPECT_TRUE(f.CheckInside(5, 5));
    EXPECT_TRUE(f.CheckInside(10, 10)); // on the outline
    EXPECT_FALSE(f.CheckInside(10.1, 5));
}

TEST(OpenFaceOutput, OutlineWalksVisitEveryLoop) {
    TOpenFace f;
    TwoSquares(f);
    int fans = 0;
    f.ForAllTrianglesInOutlineAsTriangleFan(
        nullptr,
        [&](TObject*, const TVector2D&, const TVector2D&, const TVector2D&, TOpenFaceCBTMode M) {
            // The mode cbtFanFirst comes once for each loop, so adding up the comparison counts
            // the loops.
            fans += M == cbtFanFirst;
            return true;
        });
    EXPECT_EQ(fans, 2);

    std::vector<std::pair<TVector2D, TVector2D>> edges, iterated;
    f.ForAllEdges(nullptr, [&](TObject*, const TVector2D& P, const TVector2D& Q) {
        edges.emplace_back(P, Q);
        return true;
    });
    TVector2D a{0, 0}, b{0, 0};
    // FirstEdge2D and NextEdge2D hand out one edge per call until they return false. They must
    // give the same edges in the same order as the callback walk.
    for (bool ok = f.FirstEdge2D(a, b); ok; ok = f.NextEdge2D(a, b)) {
        iterated.emplace_back(a, b);
    }
    EXPECT_EQ(iterated, edges);
    int n = 0, points = 0;
    f.GetOutlineInfo(n, points);
    // A closed loop has as many edges as points, which also holds for the sum over both loops.
    EXPECT_EQ(static_cast<int>(edges.size()), points);

    int walked = 0;
    // The condition is true on every call; it only counts the points without stopping the walk.
    f.ForAllPoints(nullptr, [&](TObject*, const TVector2D&) { return ++walked > 0; });
    int iteratedPoints = 0;
    for (bool ok = f.FirstPoint2D(a); ok; ok = f.NextPoint2D(a)) {
        ++iteratedPoints;
    }
    EXPECT_EQ(walked, points);
    EXPECT_EQ(iteratedPoints, points);
}

TEST(OpenFaceOutput, OneVertexLoopGivesAnEdgeToItself) {
    TMemoryStream s;
    WriteWord(s, 1);
    WriteWord(s, 2);
    // The pair of NaN is the mark that ends a loop, which leaves (3,4) as its only vertex. Its
    // successor is then itself, so the edge has length zero, and no second edge follows.
    for (double v : {3.0, 4.0, std::nan(""), std::nan("")}) {
        WriteDouble(s, v);
    }
    s.SetPosition(0);
    TOpenFace f;
    f.LoadFromStream(s);
    TVector2D a{0, 0}, b{0, 0};
    ASSERT_TRUE(f.FirstEdge2D(a, b));
    EXPECT_EQ(a, (TVector2D{3, 4}));
    EXPECT_EQ(b, (TVector2D{3, 4}));
    EXPECT_FALSE(f.NextEdge2D(a, b));
}

TEST(OpenFaceOutput, SquareAddedDirectlyGivesFourEdgeLines) {
    TOpenFace f;
    f.AddDirect(*TPolygon2D::CreateRectangle(0, 0, 10, 10));
    const auto list = f.CreateQvStringlistFromOutline(false);
    ASSERT_EQ(list->Count(), 4);
    // A straight edge is written as 0 and the x and y of its two ends. An arc has its radius in
    // the first place.
    EXPECT_EQ((*list)[0], "0 0 0 10 0");
    EXPECT_EQ((*list)[1], "0 10 0 10 10");
    EXPECT_EQ((*list)[2], "0 10 10 0 10");
    EXPECT_EQ((*list)[3], "0 0 10 0 0");
    // An empty face gives an empty list here, not a null pointer as the stream exports do.
    EXPECT_EQ(TOpenFace().CreateQvStringlistFromOutline(true)->Count(), 0);
}

TEST(OpenFaceOutput, CircleExportsAsOneDXFCircleAndFourISOArcs) {
    TOpenFace f;
    f.AddDirect(*TPolygon2D::CreateCircle(0, 0, 5, 4));
    const auto dxf = f.CreateDXFStreamFromOutline();
    ASSERT_NE(dxf, nullptr);
    const std::string text = dxf->Text();
    // The circle is stored as four arcs, and the DXF export joins them into one entity, so no ARC
    // may appear.
    EXPECT_EQ(CountOf(text, "CIRCLE"), 1) << text;
    EXPECT_EQ(CountOf(text, "ARC"), 0) << text;
    // Group code 40 carries the radius in DXF.
    EXPECT_NE(text.find(" 40\r\n5\r\n"), std::string::npos) << text;

    TISOStream iso;
    // The contour has to be open while the face writes its moves, and it is closed before the text
    // is read.
    iso.OpenContour(false);
    f.SaveToISOStream(iso);
    iso.CloseContour();
    const std::string g = iso.Text();
    // G2 and G3 are the two arc directions, and either is accepted; the ISO output keeps the four
    // arcs apart.
    EXPECT_EQ(CountOf(g, "G3 ") + CountOf(g, "G2 "), 4) << g;

    const auto merged = f.CreateQvStringlistFromOutline(true);
    ASSERT_EQ(merged->Count(), 1);
    // With merging, the full circle is radius, centre and -1 -1 in place of the angles. Without it
    // the first quarter runs from 0 to 1.570796, half of pi.
    EXPECT_EQ((*merged)[0], "5 0 0 -1 -1");
    const auto arcs = f.CreateQvStringlistFromOutline(false);
    ASSERT_EQ(arcs->Count(), 4);
    EXPECT_EQ((*arcs)[0], "5 0 0 0 1.570796");

    EXPECT_EQ(TOpenFace().CreateDXFStreamFromOutline(), nullptr);
}

TEST(OpenFaceOutput, PolygonListsAndTheBinaryStreamHoldEveryLoop) {
    TOpenFace f;
    TwoSquares(f);
    TMatrix move = IdentityMatrix;
    // Element 12 is the x shift of a matrix in OpenGL order. The squares start at x = 0, so after
    // the move no x is below 100.
    move[12] = 100;
    const auto polys = f.CreatePolyList3D(move);
    ASSERT_EQ(polys.size(), 2u);
    for (const auto& p : polys) {
        EXPECT_TRUE(p->Cyclic());
        EXPECT_GE(p->GetVectors(0)[0], 100);
        // 40 is the full perimeter of a 10 by 10 square, so the closing edge is included.
        EXPECT_NEAR(p->Length(), 40, 1e-9);
    }
    const auto own = f.CreatePolyList2D();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NEAR(own[1]->Length(), 40, 1e-9);

    const auto bin = f.CreateBinaryStreamFromOutline();
    ASSERT_NE(bin, nullptr);
    // An entry is two doubles, 16 bytes. The outline complexity counts the loop separators along
    // with the points.
    EXPECT_EQ(bin->Size(), 16 * f.GetOutlineComplextity());
    // The position is left at the end, so a reader has to rewind first.
    EXPECT_EQ(bin->Position(), bin->Size());
    int separators = 0;
    for (int i = 0; i < f.GetOutlineComplextity(); ++i) {
        std::uint64_t bits = 0;
        // A NaN is not equal even to itself, so the separator is recognised by its bits. One
        // stands between the two loops and none behind the last.
        std::memcpy(&bits, bin->Memory() + 16 * i, 8);
        separators += bits == 0x7FF8000000000000;
    }
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(TOpenFace().CreateBinaryStreamFromOutline(), nullptr);
}

TEST(OpenFaceOutput, DrawingOnTheSurface) {
    TOpenFace f;
    f.AddDirect(*TPolygon2D::CreateCircle(0, 0, 5, 4));
    f.AddDirect(*TPolygon2D::CreateRectangle(20, 0, 30, 10));
    ASSERT_TRUE(f.Tesselate());
    TRecordingPaintBox box(400, 400);
    TDrawStructure ds(box, false);
    f.DrawOutline2D(ds);
    EXPECT_EQ(box.RCanvas.Named("Arc").size(), 4u);
    // The recorded calls are cleared between the drawings, so each count belongs to one method: an
    // arc per circle segment, a polygon per triangle and an ellipse per vertex.
    box.RCanvas.Calls.clear();
    f.DrawFace2D(ds);
    EXPECT_EQ(box.RCanvas.Named("Polygon").size(), std::size_t(f.TriangleCount()));
    box.RCanvas.Calls.clear();
    f.DrawSpots(ds);
    EXPECT_EQ(box.RCanvas.Named("Ellipse").size(), std::size_t(f.VertexCount()));
}

class OpenFaceOutput3D : public TGlxTest {};

TEST_F(OpenFaceOutput3D, OutlineAndFaceGoThroughTheGlxCalls) {
    TOpenFace f;
    TwoSquares(f);
    f.DrawOutline3D({0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // Mode 2 is GL_LINE_LOOP, begun once per loop. The normal is sent once for both, and the
    // separator between the loops is not a vertex, hence the 1 taken off the complexity.
    EXPECT_EQ(K.Count("glBegin(2)"), 2);
    EXPECT_EQ(K.Count("glEnd"), 2);
    EXPECT_EQ(K.Count("glNormal3f"), 1);
    EXPECT_EQ(K.Count("glVertex3f"), f.GetOutlineComplextity() - 1);

    K.Clear();
    f.DrawFace3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(K.Count("glBegin"), 0); // not tessellated
    ASSERT_TRUE(f.Tesselate());
    f.DrawFace3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // A tessellation result becomes one glBegin with one normal of its own.
    EXPECT_EQ(K.Count("glBegin"), f.GetResCount());
    EXPECT_EQ(K.Count("glNormal3f"), f.GetResCount());

    K.Clear();
    TOpenFace().DrawOutline3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // An empty face still sends a begin, a normal and an end, without vertices between them.
    EXPECT_EQ(K.Lines, (std::vector<std::string>{"glBegin(2)", "glNormal3f(0,0,1)", "glEnd()"}));

    const auto list = f.CreateOutlineList3D({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(list->Count(), 2);
}

TEST(OpenFaceOutput, DumpWritesOneLinePerLoop) {
    TTempFolder tmp;
    // The folder must be set before Init, and Init must run before Dump, which writes below the
    // temporary folder. The file is read before Release, while that path is still set up.
    TSysWinDirs::SetBinDir(tmp.Path());
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
    TOpenFace f;
    TwoSquares(f);
    f.Dump();
    const std::string text = ReadTextFile(CombinePath(AppTempDir(), "OpenFace.txt"));
    TSysWinDirs::Release();
    EXPECT_EQ(CountOf(text, "I="), 2) << text;
    // Loops are numbered from 0, so I=1 is the second square. L is the length of the loop with two
    // decimals.
    EXPECT_NE(text.find("I=1  N="), std::string::npos) << text;
    EXPECT_NE(text.find("L=40.00"), std::string::npos) << text;
}
