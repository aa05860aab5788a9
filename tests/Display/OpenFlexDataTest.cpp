// Flex parts on small STL pieces written by the tests: kinds, welding, side filters, the draw
// layouts against the trace kernel and the transform tracker, and the ".flexbin" cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DrawKernel.h"
#include "OpenBinGL.Direct.h"
#include "OpenBufferedObject.h"
#include "OpenFlexData.h"
#include "OpenTmx.h"
#include "RtlDateTime.h"
#include "SysLogger.h"
#include "SysStream.h"
#include "SysWin.Files.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"

namespace {
using TMode = TSysCompilableGraphicObject::TMode;

// Writes what it is asked to draw into the trace kernel's log: "<piece> x<count>".
class TRecCGO : public TSysCompilableGraphicObject {
public:
    // The object keeps a reference to the kernel, so the kernel has to outlive its last draw.
    explicit TRecCGO(TTraceDrawKernel& K) : FK(K) {}
    std::string Name;
    std::vector<TVertex3D> Vertices;
    int Triangles = 0;
    int Lines = 0;
    // When set, every draw also notes where the transform tracker puts the piece.
    inline static std::vector<std::string>* Placed = nullptr;

protected:
    void OnDraw() override {
        // The entry goes into the same log as the kernel's own gl calls, so a test sees the pieces
        // and the moves between them in their true order. Drawing in edges mode adds " edges" to
        // the name.
        FK.Lines.push_back(Name + (FMode == cgoEdges ? " edges" : "") + " x" +
                           std::to_string(FCurrDupCount));
        if (Placed) {
            Placed->push_back(Name + " " + Where());
        }
    }
    void OnPick() override {}
    // The vertices are kept whole because tests compare their positions. Lines and triangles are
    // merely counted, so their indices are not checked through this class.
    void OnAddVertex(const TVertex3D& V, TObject*) override { Vertices.push_back(V); }
    void OnAddLine(std::int32_t, std::int32_t) override { ++Lines; }
    void OnAddTriangle(std::int32_t, std::int32_t, std::int32_t) override { ++Triangles; }
    void OnPrepare() override {}

private:
    // "(x,y) <angle of the X axis> [s<x scale>,<y scale>] x<count>" under the tracker's
    // current matrix; the scale only when it is not 1.
    std::string Where() const {
        const TMatrix4D& m = CurrentDrawTransform().Current;
        // The transformed origin gives the place of the piece, and the transformed unit axes give
        // its direction and scale. DirTransform is used for the axes so that the translation does
        // not enter them.
        const TVector3D o = m.Transform(0, 0, 0);
        const TVector3D x = m.DirTransform({1, 0, 0});
        const TVector3D y = m.DirTransform({0, 1, 0});
        // After a quarter turn the X axis points to (0,1), and atan2(1, 0) gives 90 degrees.
        const double deg = std::atan2(x[1], x[0]) * 180 / M_PI;
        // Values within 1e-9 of zero are written as 0, so that rounding in the matrix products
        // cannot put a stray "-0" into the expected text.
        auto num = [](double V) { return FloatToStrTrim(std::abs(V) < 1e-9 ? 0 : V, 3); };
        const double sx = VectorLength3D(x), sy = VectorLength3D(y);
        // The scale is left out when both axes have length 1, which keeps the expected lines
        // short. At half the raster it reads " s0.5,0.5".
        const std::string scale = std::abs(sx - 1) > 1e-9 || std::abs(sy - 1) > 1e-9
                                      ? " s" + num(sx) + "," + num(sy)
                                      : "";
        // Negative angles are shifted into the range up to 360, so -90 is written as 270. The
        // small tolerance keeps a rounded zero such as -1e-15 from turning into 360.
        return "(" + num(o[0]) + "," + num(o[1]) + ") " + num(deg < -1e-9 ? deg + 360 : deg) +
               scale + " x" + std::to_string(FCurrDupCount);
    }
    TTraceDrawKernel& FK;
};

struct TFacet {
    TVector3D N, A, B, C;
};

// Used for the STL coordinates as well as for heights placed in parameter strings, so both are
// written in the same form.
std::string Num(double V) {
    return FloatToStrTrim(V, 6);
}

// The normal is written as given and is not derived from the corners. Tests can therefore store
// one that is not of unit length or that faces away from its neighbour's.
void WriteStl(const std::string& FileName, const std::vector<TFacet>& Facets) {
    std::string text = "solid test\n";
    auto vec = [](const TVector3D& V) { return Num(V[0]) + " " + Num(V[1]) + " " + Num(V[2]); };
    for (const TFacet& f : Facets) {
        text += "facet normal " + vec(f.N) + "\nouter loop\nvertex " + vec(f.A) + "\nvertex " +
                vec(f.B) + "\nvertex " + vec(f.C) + "\nendloop\nendfacet\n";
    }
    WriteTextFile(FileName, text + "endsolid test\n");
}

// The box [0, X] x [0, Y] x [0, Z], two facets per side, normals outwards.
std::vector<TFacet> Box(double X, double Y, double Z) {
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top, with corner i + 4 straight
    // above corner i.
    const TVector3D p[8] = {{0, 0, 0}, {X, 0, 0}, {X, Y, 0}, {0, Y, 0},
                            {0, 0, Z}, {X, 0, Z}, {X, Y, Z}, {0, Y, Z}};
    // The corners of each side run anticlockwise seen from outside, so the winding agrees with the
    // normal N. The top, for example, goes (0,0), (X,0), (X,Y), (0,Y).
    struct TQuad {
        TVector3D N;
        int A, B, C, D;
    } quads[6] = {{{0, 0, -1}, 0, 3, 2, 1}, {{0, 0, 1}, 4, 5, 6, 7},  {{0, -1, 0}, 0, 1, 5, 4},
                  {{0, 1, 0}, 3, 7, 6, 2},  {{-1, 0, 0}, 0, 4, 7, 3}, {{1, 0, 0}, 1, 2, 6, 5}};
    std::vector<TFacet> res;
    for (const TQuad& q : quads) {
        // Both facets lie on the diagonal from A to C and share its two ends. The side is flat, so
        // the diagonal counts as an inner edge, and a closed box shows 24 border lines but no
        // diagonals.
        res.push_back({q.N, p[q.A], p[q.B], p[q.C]});
        res.push_back({q.N, p[q.A], p[q.C], p[q.D]});
    }
    return res;
}

class TOpenFlexTest : public testing::Test {
protected:
    void SetUp() override {
        // Finalizing before initializing starts the test with an empty part cache, whatever ran
        // before it. KindSelectsTheClassWithoutRegardToCase depends on this when it expects
        // exactly one cached part.
        OpenFlexDataFinalize();
        OpenFlexDataInitialize();
        // Transform sequences entered by one test would otherwise apply to a piece of the same
        // name in a later one.
        GetTmxDict().Clear();
        ForceFolderPath(Res("Flex"));
        TDrawKernel::ActivateKernel(&K);
        // Plate tests compare the tracker's matrix with a default one after drawing, so it has to
        // start from its reset state.
        CurrentDrawTransform().Reset();
        // The previous handler is put back in TearDown, because the new one captures this fixture
        // and must not be called after the fixture is gone.
        FOldLog = GlobalLogger().OnAddItem();
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Logged += I.Msg() + "\n"; });
    }
    void TearDown() override {
        GlobalLogger().SetOnAddItem(FOldLog);
        TDrawKernel::DeactivateKernel();
        OpenFlexDataFinalize();
        OpenFlexDataInitialize();
    }
    static std::string Res(const std::string& Name) { return TTestAppFolders::Res(Name); }
    static std::string Piece(const std::string& Name) { return Res("Flex/" + Name + ".stl"); }
    // The cache in the application data folder takes the name of the piece with the ending
    // ".flexbin", as "tri.stl" gives "flexbin/tri.flexbin".
    static std::string AppCache(const std::string& Name) {
        return TTestAppFolders::Data("flexbin/" + Name + ".flexbin");
    }

    // A part through the cache, validated with recording objects named after their piece.
    TOpenFlexBase* Make(const std::string& Flex, const std::string& Params) {
        // The key is new on each call, so a second Make with the same Flex and Params builds
        // another part instead of returning the first. The cache tests need this, as the two parts
        // then have just the files on disk in common.
        TOpenFlexBase* part =
            TOpenFlexBase::FindOrCreate("key" + std::to_string(++FKeys), Flex, Params);
        // A part whose setup failed is handed back as it is, because Validate raises an assertion
        // on it. The caller checks the state.
        if (part->State() != TOpenFlexBase::sfxPrepared) {
            return part;
        }
        // The factory supplies recording objects for the faces as well as the edges, which is what
        // makes the casts in Faces and Edges valid.
        part->Validate([this] { return new TRecCGO(K); });
        for (const auto& item : part->Group()) {
            const std::string name = ChangeFileExt(ExtractFileName(item->FileName()), "");
            // Cuts the name after its first "-", so "col-bottom" becomes "bottom". Without a "-"
            // find returns npos, and npos + 1 wraps round to 0, which keeps the whole name, as
            // with "post".
            Faces(*item).Name = name.substr(name.find('-') + 1);
            static_cast<TRecCGO*>(item->EdgesObj())->Name = Faces(*item).Name;
        }
        return part;
    }
    // A column part of boxes Side wide, one piece per suffix and height, asserted valid.
    TOpenFlexBase* MakeColumn(const std::string& Prefix,
                              std::initializer_list<std::pair<const char*, double>> Pieces,
                              const std::string& Params, double Side = 2) {
        // The pieces have to be on disk before Make looks for them. Suffixes are appended
        // directly, so the prefix brings its own "-", as "col-" and "bottom" give
        // "col-bottom.stl".
        for (const auto& [suffix, height] : Pieces) {
            WriteStl(Piece(Prefix + suffix), Box(Side, Side, height));
        }
        TOpenFlexBase* part = Make(Prefix + "%s", Params);
        // An EXPECT is used since the ASSERT macros return without a value and cannot stand in a
        // function that returns one. Callers that go on to use the part assert its state again.
        EXPECT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
        return part;
    }
    // Holds just for parts validated through Make, whose factory creates TRecCGO objects. The cast
    // itself checks nothing.
    static TRecCGO& Faces(const TOpenFlexBase::TItem& Item) {
        return *static_cast<TRecCGO*>(Item.FacesObj());
    }
    static TRecCGO& Edges(const TOpenFlexBase::TItem& Item) {
        return *static_cast<TRecCGO*>(Item.EdgesObj());
    }
    // The kernel log of drawing the faces, joined by blanks.
    std::string Drawn(TOpenFlexBase* Part, const std::string& Params) {
        // Whatever an earlier draw left in the log is dropped first, so the result covers this
        // single call.
        K.Clear();
        Part->DrawFaces(Params, &Settings);
        std::string res;
        for (const std::string& l : K.Lines) {
            res += (res.empty() ? "" : " ") + l;
        }
        return res;
    }
    // Only the pieces drawn.
    std::string Pieces(TOpenFlexBase* Part, const std::string& Params) {
        K.Clear();
        Part->DrawFaces(Params, &Settings);
        std::string res;
        for (const std::string& l : K.Lines) {
            // Searching backwards from position 0 can match at the very start alone, so this is a
            // prefix test. It drops the kernel's calls and leaves the entries of TRecCGO, which
            // begin with the name of a piece.
            if (l.rfind("gl", 0) != 0) {
                res += (res.empty() ? "" : " ") + l;
            }
        }
        return res;
    }

    // Declared first and therefore destroyed last, after the kernel and the settings below.
    TTestAppFolders Folders{"Qv-Tessaro-Flex"};
    TTraceDrawKernel K;
    TSysVisuSettings Settings{"Test", clWhite};
    std::string Logged;
    int FKeys = 0;
    TSysLogger::TOnAddItem FOldLog;
};

// ---- Kinds ----

TEST_F(TOpenFlexTest, KindSelectsTheClassWithoutRegardToCase) {
    struct TCase {
        const char* Kind;
        const char* Class;
    } cases[] = {
        {"stack3", "TOpenFlexStack3"},   {"STACK5", "TOpenFlexStack5"},
        {"pattern", "TOpenFlexPattern"}, {"Rect", "TOpenFlexRectDreprecated"},
        {"rect1", "TOpenFlexRect1"},     {"Rect2", "TOpenFlexRect2"},
        {"Kolbrin", "TOpenFlexKolbrin"}, {"Stack4", "TOpenFlexData"}, // unlisted: Std
        {"", "TOpenFlexData"},
    };
    // The names in the table mix upper and lower case on purpose. A kind that is not listed and an
    // empty one both end in the standard class instead of an error.
    for (const TCase& c : cases) {
        EXPECT_EQ(TOpenFlexBase::CreateKind(c.Kind)->ClassType()->Name(), c.Class) << c.Kind;
    }
    WriteStl(Piece("col-%s"), Box(1, 1, 1));
    TOpenFlexBase* a = TOpenFlexBase::FindOrCreate("k", "col-%s", "Kind=stack3");
    EXPECT_EQ(a->ClassType()->Name(), "TOpenFlexStack3");
    // The second call differs in Flex and Params but has the same key, and it gets the first part
    // back. A key must therefore stand for one combination of both.
    EXPECT_EQ(TOpenFlexBase::FindOrCreate("k", "other", ""), a) << "cached by key";
    EXPECT_EQ(OpenFlexCacheCount(), 1);
}

TEST_F(TOpenFlexTest, StdScalesWithRasterOverBaseAndStretchesToTheHeight) {
    WriteStl(Piece("post"), Box(10, 10, 20));
    // The piece is written as "post" and asked for as "POST", which also covers the search without
    // regard to case.
    TOpenFlexBase* part = Make("POST", "Base=50");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid);
    ASSERT_EQ(part->Group().size(), 1u);
    EXPECT_EQ(part->ZHeight(), 20);
    // Raster / Base = 25 / 50 gives 0.5 across, and the height (40 - 0) / 20 gives 2 upwards.
    EXPECT_EQ(Drawn(part, "Raster=25 Bottom=0 Top=40"),
              "glPushMatrix() glScalef(0.5,0.5,2) post x1 glPopMatrix()");
    // Without a Raster the piece keeps its width, and (20 - 10) / 20 = 0.5 squeezes its height.
    EXPECT_EQ(Drawn(part, "Bottom=10 Top=20"),
              "glPushMatrix() glScalef(1,1,0.5) post x1 glPopMatrix()");
    EXPECT_EQ(part->Group()[0]->InfoStr(),
              "Class=TOpenFlexData Name=post.stl XLen=10 YLen=10 ZLen=20 Params=\"Base=50\"");
}

TEST_F(TOpenFlexTest, Stack3CountsItsMiddlePiecesAndRunsThemByDupMax) {
    TOpenFlexBase* part = MakeColumn("col-", {{"bottom", 5}, {"mid", 10}, {"top", 5}, {"one", 8}},
                                     "Kind=Stack3 Base=10");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid);
    // Setup adds DupMax and DupTM to the middle piece. The step Z10 is its own height of 10, and
    // DupMax=40 limits how many copies one draw call may repeat.
    EXPECT_EQ(part->Group()[1]->Params(), "Kind=Stack3 Base=10 DupMax=40 DupTM=Z10");
    // Bottom and top take 5 each and the pitch is 10. For a height of 40 this leaves 40 - 10 = 30,
    // so three middle pieces, and the move after them is 3 * 10 = 30.
    struct TCase {
        double Top;
        const char* Drawn;
    } cases[] = {
        {40, "glPushMatrix() glScalef(1,1,1) bottom x1 glTranslatef(0,0,5) mid x3 "
             "glTranslatef(0,0,30) top x1 glTranslatef(0,0,5) glPopMatrix()"},
        // Short of bottom + top by less than half a pitch: no middle piece, not "one".
        {6, "glPushMatrix() glScalef(1,1,1) bottom x1 glTranslatef(0,0,5) top x1 "
            "glTranslatef(0,0,5) glPopMatrix()"},
        // Short by half a pitch: the single piece.
        {5, "glPushMatrix() glScalef(1,1,1) one x1 glPopMatrix()"},
        // 45 middle pieces: a run of 40 and one of 5.
        {460, "glPushMatrix() glScalef(1,1,1) bottom x1 glTranslatef(0,0,5) mid x40 "
              "glTranslatef(0,0,400) mid x5 glTranslatef(0,0,50) top x1 glTranslatef(0,0,5) "
              "glPopMatrix()"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Drawn(part, "Bottom=0 Top=" + Num(c.Top)), c.Drawn) << c.Top;
    }
    // Raster / Base = 20 / 10 scales everything by 2, upwards too. The height of 80 is then 40 in
    // units of the piece, so the count is again (40 - 10) / 10 = 3.
    EXPECT_EQ(Drawn(part, "Raster=20 Bottom=0 Top=80"),
              "glPushMatrix() glScalef(2,2,2) bottom x1 glTranslatef(0,0,5) mid x3 "
              "glTranslatef(0,0,30) top x1 glTranslatef(0,0,5) glPopMatrix()")
        << "the height counts in the scaled piece";
}

TEST_F(TOpenFlexTest, Stack5ChoosesItsPiecesByTheNumberOfPitches) {
    TOpenFlexBase* part = MakeColumn("s5-",
                                     {{"bottom", 10},
                                      {"midbot", 10},
                                      {"mid", 10},
                                      {"midtop", 10},
                                      {"top", 10},
                                      {"one", 10},
                                      {"three", 10}},
                                     "Kind=Stack5 Base=10");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid);
    // All pieces are 10 high and the raster is 10, so Top / 10 is the number of pitches. 4 is
    // under half a pitch and draws nothing, one and three pitches have pieces of their own, and
    // from six pitches the four end pieces leave 6 - 4 = 2 for "mid".
    struct TCase {
        double Top;
        const char* Pieces;
    } cases[] = {
        {4, ""},
        {10, "one x1"},
        {20, "bottom x1 top x1"},
        {30, "three x1"},
        {60, "bottom x1 midbot x1 mid x2 midtop x1 top x1"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Pieces(part, "Raster=10 Bottom=0 Top=" + Num(c.Top)), c.Pieces) << c.Top;
    }
}

// Without compiled objects (a run without a GL context, the records the exports read) the part
// draws the meshes it keeps in memory: the same pieces and moves, live and recorded.
TEST_F(TOpenFlexTest, WithoutCompiledObjectsThePiecesMeshesAreDrawnLiveAndIntoARecording) {
    for (const char* suffix : {"bottom", "midbot", "mid", "midtop", "top", "one", "three"}) {
        WriteStl(Piece(std::string("m5-") + suffix), Box(2, 2, 10));
    }
    // Calls FindOrCreate directly, because Make would go on to Validate and create the compiled
    // objects this test has to do without.
    TOpenFlexBase* part = TOpenFlexBase::FindOrCreate("key-mesh", "m5-%s", "Kind=Stack5 Base=10");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxPrepared) << Logged;
    EXPECT_FALSE(part->MeshesReady());
    // BuildMeshes fills the meshes but leaves the state at sfxPrepared, so a part can be ready to
    // draw here without being sfxValid.
    ASSERT_TRUE(part->BuildMeshes()) << Logged;
    EXPECT_TRUE(part->MeshesReady());
    EXPECT_EQ(part->State(), TOpenFlexBase::sfxPrepared) << "no compiled object was made";
    // Reduces the log to the number of vertices and the remaining calls in order. Normals are
    // dropped, so the comparison of live and recorded drawing does not cover them.
    const auto drawnLines = [this] {
        std::string res;
        int vertices = 0;
        for (const std::string& l : K.Lines) {
            if (l.rfind("glVertex3f", 0) == 0) {
                ++vertices;
            } else if (l.rfind("glNormal3f", 0) != 0) {
                res += (res.empty() ? "" : " ") + l;
            }
        }
        return std::to_string(vertices) + " vertices: " + res;
    };
    const std::string params = "Raster=10 Bottom=0 Top=60";
    K.Clear();
    part->DrawFaces(params, &Settings);
    const std::string live = drawnLines();
    // A box of 12 triangles loses the 2 of each joint face: bottom and top 10, the four
    // middle pieces (mid twice) 8 each.
    EXPECT_EQ(live.substr(0, live.find(':')), std::to_string((10 + 8 * 4 + 10) * 3) + " vertices");
    // Two "mid" pieces of height 10 are drawn as one run, followed by a single move of 20.
    EXPECT_NE(live.find("glTranslatef(0,0,20)"), std::string::npos) << live << " (the mid run)";
    TOpenBinaryDirect record;
    // Between CompileBegin and CompileEnd the same drawing goes into the record. The kernel log is
    // cleared after that, so what it holds at the end comes from Execute alone.
    record.CompileBegin();
    part->DrawFaces(params, &Settings);
    record.CompileEnd();
    K.Clear();
    record.Execute();
    EXPECT_EQ(drawnLines(), live);
}

TEST_F(TOpenFlexTest, PatternDrawsRunsOfItsCharacters) {
    TOpenFlexBase* part = MakeColumn("pt-", {{"bottom", 5}, {"mid1", 5}, {"mid2", 5}, {"top", 5}},
                                     "Kind=Pattern Base=5");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid);
    // The characters stand for pieces: b for bottom, o for mid1, - for mid2 and t for top. The two
    // b are drawn as two calls of x1, not as one run of x2.
    EXPECT_EQ(Drawn(part, "Pattern=bbo-t"),
              "glPushMatrix() glScalef(1,1,1) bottom x1 glTranslatef(0,0,5) bottom x1 "
              "glTranslatef(0,0,5) mid1 x1 glTranslatef(0,0,5) mid2 x1 glTranslatef(0,0,5) top x1 "
              "glTranslatef(0,0,5) glPopMatrix()");
    // Fourteen o exceed the limit of 12 for one run and are split into 12 and 2. The x has no
    // piece and leaves no trace in the log.
    EXPECT_EQ(Pieces(part, "Pattern=b" + std::string(14, 'o') + "xt"),
              "bottom x1 mid1 x12 mid1 x2 top x1")
        << "runs split by DupMax, other characters draw nothing";
}

TEST_F(TOpenFlexTest, KolbrinEndsExactlyAtTheHeight) {
    TOpenFlexBase* part = MakeColumn("kb-", {{"bottom", 5}, {"mid1", 20}, {"mid2", 7}, {"top", 5}},
                                     "Kind=Kolbrin Base=10");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid);
    // Bottom, mid2 and top need 5 + 7 + 5 = 17, and the remaining 43 hold two mid1 of 20. That
    // leaves 60 - 5 - 40 - 7 = 8 for the top piece of height 5, which is stretched by 8 / 5 = 1.6
    // to end exactly at 60.
    EXPECT_EQ(Drawn(part, "Bottom=0 Top=60"),
              "glPushMatrix() bottom x1 glTranslatef(0,0,5) mid1 x2 glTranslatef(0,0,40) mid2 x1 "
              "glTranslatef(0,0,7) glPushMatrix() glScalef(1,1,1.6) "
              "top x1 glPopMatrix() glPopMatrix()");
    // 12 is less than the 17 needed for bottom, mid2 and top. Bottom and top alone are 10 high, so
    // both are scaled by 12 / 10 = 1.2.
    EXPECT_EQ(Drawn(part, "Bottom=0 Top=12"),
              "glPushMatrix() glScalef(1,1,1.2) bottom x1 glTranslatef(0,0,5) top x1 glPopMatrix()")
        << "too low for bottom, mid2 and top: bottom and top squeezed";
}

// ---- Plates through the transform tracker ----

TEST_F(TOpenFlexTest, RectDrawsItsBorderAndFillAndRestoresTheTracker) {
    for (const char* s : {"corner", "edge", "mid"}) {
        WriteStl(Piece(std::string("pl-") + s), Box(10, 10, 2));
    }
    TOpenFlexBase* part = Make("pl-%s", "Kind=Rect Base=10");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
    // Taken before drawing, since the plate moves the tracker from piece to piece and has to hand
    // it back unchanged.
    const TMatrix4D before = CurrentDrawTransform().Current;
    // nx = 4, ny = 3: edges 2, 1, 2, 1 and one fill row of 2.
    EXPECT_EQ(Pieces(part, "Raster=10 XLen=40 YWid=30"),
              "corner x1 edge x2 corner x1 edge x1 corner x1 edge x2 corner x1 edge x1 mid x2");
    EXPECT_EQ(K.Count("glMultMatrix"), 1 + 4 * 4 + 1 + 1) << K.Text();
    EXPECT_EQ(CurrentDrawTransform().Current.FTM, before.FTM);
    EXPECT_EQ(K.Count("glPushMatrix"), K.Count("glPopMatrix"));
    // A length of zero leaves no cell to draw and is refused with an assertion instead of being
    // drawn as an empty plate.
    EXPECT_THROW(Drawn(part, "Raster=10 XLen=0 YWid=30"), EAssertionFailed);
}

TEST_F(TOpenFlexTest, Rect1PicksRowsAndColumnsByTheCellCounts) {
    // Writes the 25 pieces A1 to E5, the letter naming the row and the digit the column.
    for (char row = 'A'; row <= 'E'; ++row) {
        for (int col = 1; col <= 5; ++col) {
            WriteStl(Piece(std::string("r1-") + row + std::to_string(col)), Box(5, 5, 1));
        }
    }
    TOpenFlexBase* part = Make("r1-%s", "Kind=Rect1 Base=5");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
    // 30 / 5 = 6 columns and 25 / 5 = 5 rows. The outer two columns on either side use pieces 1,
    // 2, 4 and 5, and the two left in the centre are drawn as one run of piece 3.
    EXPECT_EQ(Pieces(part, "Raster=5 XLen=30 YWid=25"),
              "A1 x1 A2 x1 A3 x2 A4 x1 A5 x1 B1 x1 B2 x1 B3 x2 B4 x1 B5 x1 C1 x1 C2 x1 C3 x2 C4 x1 "
              "C5 x1 D1 x1 D2 x1 D3 x2 D4 x1 D5 x1 E1 x1 E2 x1 E3 x2 E4 x1 E5 x1");
    // With 15 / 5 = 3 columns the pieces 1, 2 and 5 remain, and with 10 / 5 = 2 rows just the
    // first row A and the last row E.
    EXPECT_EQ(Pieces(part, "Raster=5 XLen=15 YWid=10"), "A1 x1 A2 x1 A5 x1 E1 x1 E2 x1 E5 x1");
    // After a row the tracker is one pitch up and back at x = 0.
    K.Clear();
    Pieces(part, "Raster=5 XLen=15 YWid=5");
    // The moves along the rows must all be undone by the end of the plate, otherwise whatever is
    // drawn next would be shifted.
    EXPECT_EQ(CurrentDrawTransform().Current.FTM, TMatrix4D().FTM);
}

TEST_F(TOpenFlexTest, Rect2DrawsTheFrameThenTheGridRows) {
    // The prefix ends in an underscore, so only the turned variants contain a "-". Make therefore
    // names both "r2_corner-RZ90" and "r2_edge-RZ90" simply "RZ90", and the expected list tells
    // them apart by position.
    for (const char* s : {"corner", "corner-RZ90", "corner-RZ180", "corner-RZ270", "edge",
                          "edge-RZ90", "edge-RZ180", "edge-RZ270", "hole", "bar", "rect"}) {
        WriteStl(Piece(std::string("r2_") + s), Box(1, 1, 1));
    }
    TOpenFlexBase* part = Make("r2_%s", "Kind=Rect2 BR=1 BB=1 BD=1 BA=4");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
    // The names keep their suffix after the last "-" only; the order is what counts.
    EXPECT_EQ(Pieces(part, "XLen=20 YWid=10 ZHei=1 XOffs=3 YOffs=3 NX=2 NY=2"),
              "r2_corner x1 r2_edge x1 RZ90 x1 RZ90 x1 RZ180 x1 RZ180 x1 RZ270 x1 RZ270 x1 "
              "r2_hole x2 r2_bar x1 r2_rect x1 r2_hole x2 r2_bar x1");
    EXPECT_EQ(CurrentDrawTransform().Current.FTM, TMatrix4D().FTM);

    // The pieces are all present from the part above and only BR has changed to 0, so the error
    // has to come from the check of the parameters.
    TOpenFlexBase* bad = Make("r2_%s", "Kind=Rect2 BR=0 BB=1 BD=1 BA=4");
    EXPECT_EQ(bad->State(), TOpenFlexBase::sfxError);
    EXPECT_NE(Logged.find("BR, BB, BD and BA must be positive"), std::string::npos) << Logged;
}

// ---- Mended faults of the setup ----

TEST_F(TOpenFlexTest, AKindLackingAPieceFailsAtSetupAndIsNeverDrawn) {
    // Bottom, top and one are written but mid is not, so the message has to name exactly the
    // missing piece.
    WriteStl(Piece("miss-bottom"), Box(1, 1, 1));
    WriteStl(Piece("miss-top"), Box(1, 1, 1));
    WriteStl(Piece("miss-one"), Box(1, 1, 1));
    // Uses the fixed key "m" instead of Make, because the key appears in the logged message
    // compared below.
    TOpenFlexBase* part = TOpenFlexBase::FindOrCreate("m", "miss-%s", "Kind=Stack3 Base=1");
    EXPECT_EQ(part->State(), TOpenFlexBase::sfxError);
    EXPECT_NE(Logged.find("TOpenFlexStack3.FindOrCreate Key=\"m\" Params=\"Kind=Stack3 Base=1\" "
                          "TOpenFlexStack3.Init: missing pieces miss-mid.stl"),
              std::string::npos)
        << Logged;
    EXPECT_THROW(part->Validate([this] { return new TRecCGO(K); }), EAssertionFailed);
}

TEST_F(TOpenFlexTest, WithoutResourcesFolderThePartFindsNoPieceAndIsCachedWhole) {
    const std::string res = AppResDir();
    // Removes the whole resources folder, not just the pieces, so the search has no directory to
    // read.
    std::filesystem::remove_all(res);
    // Creates the folder again when the test is left, also when an ASSERT returns early.
    struct TBack {
        std::string Dir;
        ~TBack() { ForceFolderPath(Dir); }
    } back{res};
    TOpenFlexBase* part = nullptr;
    ASSERT_NO_THROW(part = TOpenFlexBase::FindOrCreate("nores", "col-%s", "Kind=Stack3"));
    EXPECT_EQ(part->State(), TOpenFlexBase::sfxError) << "its pieces are missing";
    // A part that failed its setup is cached like a good one, so asking again gives the same
    // pointer and does not repeat the search.
    EXPECT_EQ(TOpenFlexBase::FindOrCreate("nores", "col-%s", "Kind=Stack3"), part);
    EXPECT_EQ(part->State(), TOpenFlexBase::sfxError);
}

TEST_F(TOpenFlexTest, NamesThatCouldLeaveTheFolderFindNoPiece) {
    // These files really exist next to the Flex folder. Without them a name that led outside would
    // find nothing either, and the test would pass for the wrong reason.
    WriteStl(Res("outside.stl"), Box(1, 1, 1));
    WriteStl(Res("outside-bottom.stl"), Box(1, 1, 1));
    // Covers a leading "..", the same with a backslash, a ".." further inside the name and a drive
    // prefix.
    for (const char* flex : {"../outside", "..\\outside", "Flex/../../outside", "c:outside"}) {
        TOpenFlexBase* std = Make(flex, "");
        // A standard part without pieces counts as valid and draws nothing. A Stack3 part needs
        // its pieces, so the same kind of name gives it sfxError below.
        EXPECT_EQ(std->State(), TOpenFlexBase::sfxValid) << flex;
        EXPECT_TRUE(std->Group().empty()) << flex;
        EXPECT_EQ(Pieces(std, "Top=1"), "") << flex;
    }
    EXPECT_EQ(Make("../outside-%s", "Kind=Stack3")->State(), TOpenFlexBase::sfxError);
    EXPECT_FALSE(std::filesystem::exists(AppCache("outside")));
}

TEST_F(TOpenFlexTest, PieceNamesIgnoreCase) {
    WriteStl(Piece("KL-12C3"), Box(1, 2, 3));
    TOpenFlexBase* part = Make("kl-12c3", "");
    ASSERT_EQ(part->Group().size(), 1u);
    // The item keeps the file name as it is spelled on disk, not as it was asked for.
    EXPECT_EQ(part->Group()[0]->FileName(), Piece("KL-12C3"));
}

// ---- Welding and side filters ----

// Two facets sharing the edge (0,0,0)-(10,0,0), the second turned by Angle degrees about X.
std::vector<TFacet> Roof(double Angle) {
    // The outer corner of the second facet is turned about the shared edge along X. For 10 degrees
    // it lies at about (5, -9.85, 1.74) and the normal is (0, 0.17, 0.98). At 0 degrees both
    // facets would lie in one plane.
    const double a = Angle * M_PI / 180;
    return {{{0, 0, 1}, {0, 0, 0}, {10, 0, 0}, {5, 10, 0}},
            {{0, std::sin(a), std::cos(a)},
             {0, 0, 0},
             {5, -10 * std::cos(a), 10 * std::sin(a)},
             {10, 0, 0}}};
}

TEST_F(TOpenFlexTest, FacetsWithin15DegreesShareTheirPointsAndHideTheirEdge) {
    // Two triangles have six sides. At 10 degrees the two sides on the common edge drop out,
    // leaving four lines, and the two shared corners reduce six points to four. At 20 degrees
    // nothing is joined, so six of both remain.
    struct TCase {
        double Angle;
        int Points;
        int Lines;
    } cases[] = {
        {10, 4, 4}, // shared corners, the common edge used twice: not drawn
        {20, 6, 6}, // separate corners: the common edge drawn from both sides
    };
    const TOpenFlexBase::TItem* welded = nullptr;
    for (const TCase& c : cases) {
        const std::string name = "roof" + std::to_string(static_cast<int>(c.Angle));
        WriteStl(Piece(name), Roof(c.Angle));
        TOpenFlexBase* part = Make(name, "");
        ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
        const TOpenFlexBase::TItem& item = *part->Group()[0];
        EXPECT_EQ(item.PDictList().Count(), c.Points) << c.Angle;
        EXPECT_EQ(Edges(item).Lines, c.Lines) << c.Angle;
        EXPECT_EQ(Faces(item).Triangles, 2) << c.Angle;
        // Keeps the item of the first case, the 10 degree roof, for the check of its normals after
        // the loop.
        welded = welded ? welded : &item;
    }
    // Welded normals are the normalised mean.
    ASSERT_GT(welded->PDictList().Count(), 0);
    // Point 0 is the corner (0,0,0), which both facets use. Their normals stand at 0 and 10
    // degrees, so the mean points to 5 degrees.
    const TVector3D n = welded->PDictList()[0].FN3;
    EXPECT_NEAR(n[1], std::sin(5 * M_PI / 180), 1e-6);
    EXPECT_NEAR(n[2], std::cos(5 * M_PI / 180), 1e-6);
}

TEST_F(TOpenFlexTest, AFacetFacingTheOtherWayKeepsTheMeanNormal) {
    // Both facets have the same three corners in opposite winding. Adding the normals as they
    // stand would give about (0, 0.05, 0), which points along Y. The checks expect a normal near
    // +Z, as if the second one were reversed before adding.
    WriteStl(Piece("twosided"), {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                 {{0, 0.05, -1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}}});
    TOpenFlexBase* part = Make("twosided", "");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
    const TOpenFlexBase::TItem& item = *part->Group()[0];
    ASSERT_EQ(item.PDictList().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TVector3D n = item.PDictList()[i].FN3;
        // Two facets meet in each of the three points, so the counter shows that both were welded
        // into it and none was left out.
        EXPECT_EQ(item.PDictList()[i].FCount, 2);
        EXPECT_NEAR(VectorLength3D(n), 1, 1e-9) << i;
        EXPECT_GT(n[2], 0.99) << i;
    }
}

TEST_F(TOpenFlexTest, SideFiltersDropTrianglesAndEdgesInTheJoints) {
    TOpenFlexBase* part = MakeColumn("sf-", {{"bottom", 4}, {"mid", 4}, {"top", 4}, {"one", 4}},
                                     "Kind=Stack3 Base=4", 4);
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid);
    // A closed box has 12 triangles and 6 * 4 = 24 border lines, as each edge is drawn from both
    // adjoining sides. Leaving out one end removes 2 triangles and 8 lines, four of the end itself
    // and four of the walls that meet it. Without both ends 8 triangles and 8 lines remain.
    struct TCase {
        int Index;
        int Triangles;
        int Lines;
    } cases[] = {
        {0, 10, 16}, // bottom: no top side, nor the four edges round it
        {1, 8, 8},   // mid: open at both ends
        {2, 10, 16}, // top: no bottom side
        {3, 12, 24}, // one: closed, every side's border drawn
    };
    for (const TCase& c : cases) {
        // The group is in the order bottom, mid, top, one, which the Index column follows.
        const TOpenFlexBase::TItem& item = *part->Group()[c.Index];
        EXPECT_EQ(Faces(item).Triangles, c.Triangles) << c.Index;
        EXPECT_EQ(Edges(item).Lines, c.Lines) << c.Index;
    }
}

TEST_F(TOpenFlexTest, ApplyTmsAndNormalizeMoveThePoints) {
    WriteStl(Piece("moved"), Box(10, 2, 4));
    // The side file has the name of the piece and lies next to it. A quarter turn about Z swaps X
    // and Y, so 10 x 2 x 4 becomes 2 x 10 x 4.
    WriteTextFile(Res("Flex/moved.tmx"), "RZ90\r\n");
    const TOpenFlexBase::TItem& turned = *Make("moved", "ApplyTMS=True")->Group()[0];
    EXPECT_NEAR(turned.XLen(), 2, 1e-9);
    EXPECT_NEAR(turned.YWid(), 10, 1e-9);
    // Without a side file the dictionary names the sequence under the pattern's base name.
    WriteStl(Piece("listed"), Box(10, 2, 4));
    TOpenTmxItem* item = nullptr;
    GetTmxDict().FindOrCreateItem("listed", item);
    // A quarter turn about X swaps Y and Z, so 10 x 2 x 4 becomes 10 x 4 x 2.
    item->SetTMSeq("RX90");
    const TOpenFlexBase::TItem& listed = *Make("listed", "ApplyTMS=True")->Group()[0];
    EXPECT_NEAR(listed.YWid(), 4, 1e-9);
    EXPECT_NEAR(listed.ZHei(), 2, 1e-9);

    // The box is moved to X = 100 to 101, so that Normalize has an offset to take away.
    std::vector<TFacet> far = Box(1, 1, 1);
    for (TFacet& f : far) {
        for (TVector3D* p : {&f.A, &f.B, &f.C}) {
            (*p)[0] += 100;
        }
    }
    WriteStl(Piece("far"), far);
    const TOpenFlexBase::TItem& normal = *Make("far", "Normalize=True")->Group()[0];
    EXPECT_NEAR(normal.PointStat().MinVector()[0], 0, 1e-9);
    // The statistics alone are not enough, as the vertices handed to the graphic object must have
    // moved too. Without the shift the first one would have an X of at least 100.
    EXPECT_EQ(Faces(normal).Vertices.front().P[0] < 2, true);
}

// ---- The .flexbin cache ----

std::string FileBytes(const std::string& Name) {
    // Binary mode keeps line ends from being translated, so the bytes and the length are those on
    // disk.
    std::ifstream f(Name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
void SetFileBytes(const std::string& Name, const std::string& Bytes) {
    // Replaces the whole content, which also gives the file a new modification time. Tests that
    // want the cache still to count as current have to set the time again afterwards.
    std::ofstream(Name, std::ios::binary | std::ios::trunc) << Bytes;
}
// Moves a file's modification time by Days.
void Touch(const std::string& Name, double Days) {
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(FileDateTime(Name) + Days, y, mo, d, h, mi, s, ms);
    // Packs the date and time in the DOS layout: years since 1980 from bit 25, month from 21, day
    // from 16, hour from 11, minute from 5 and half seconds at the bottom. An odd second is lost,
    // as 31 / 2 = 15 stands for 30.
    const std::uint32_t age =
        (static_cast<std::uint32_t>(y - 1980) << 25) | (static_cast<std::uint32_t>(mo) << 21) |
        (static_cast<std::uint32_t>(d) << 16) | (static_cast<std::uint32_t>(h) << 11) |
        (static_cast<std::uint32_t>(mi) << 5) | static_cast<std::uint32_t>(s / 2);
    ASSERT_EQ(SetFileAge(Name, age), 0);
}

TEST_F(TOpenFlexTest, CacheFileHoldsTheDumpedListsByteForByte) {
    WriteStl(Piece("tri"), {{{0, 0, 1}, {0, 0, 0}, {2, 0, 0}, {0, 3, 0}}});
    Touch(Piece("tri"), -1); // an even second, as the file time is set in 2 s steps
    TOpenFlexBase* part = Make("tri", "");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
    const std::string cache = AppCache("tri");
    ASSERT_TRUE(FileExists(cache)) << Logged;

    // The expected file is put together by hand, so a change in the order or width of a field
    // shows up here. Existing caches could then no longer be read.
    TMemoryStream want;
    want.WriteString(".flexbin");
    // The header is the marker of 8 bytes, the time of the piece as a double, two 32-bit integers
    // and three doubles for the size of the piece, together 8 + 8 + 8 + 24 = 48 bytes.
    WriteDouble(want, FileDateTime(Piece("tri")));
    WriteInt32(want, 1);
    WriteInt32(want, 0);
    // The triangle measures 2 by 3 and is flat, hence the zero for its height.
    for (double v : {2.0, 3.0, 0.0}) {
        WriteDouble(want, v);
    }
    auto vertices = [&](std::initializer_list<TVector3D> Points) {
        // The length goes ahead of the list as a compact integer, which takes one byte for the
        // small counts used here.
        WriteCompactInt(want, static_cast<std::int32_t>(Points.size()));
        for (const TVector3D& p : Points) {
            // A vertex is its position followed by the normal (0,0,1), six doubles and so 48
            // bytes.
            for (double v : {p[0], p[1], p[2], 0.0, 0.0, 1.0}) {
                WriteDouble(want, v);
            }
        }
    };
    auto indices = [&](std::initializer_list<std::int32_t> List) {
        WriteCompactInt(want, static_cast<std::int32_t>(List.size()));
        for (std::int32_t i : List) {
            WriteInt32(want, i);
        }
    };
    // The vertices and triangles of the faces come first, then the vertices and line pairs of the
    // edges. Both index lists count from 0, and the closing side from point 2 back to 0 is stored
    // as the pair 0, 2.
    vertices({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    indices({0, 1, 2});
    vertices({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}});
    indices({0, 1, 1, 2, 0, 2});
    EXPECT_TRUE(FileBytes(cache) == want.DataString());
    // The sum is 376 bytes: the header, then four lists with one byte of length each, holding 144,
    // 12, 144 and 24 bytes.
    EXPECT_EQ(want.DataString().size(), 48u + 1 + 3 * 48 + 1 + 12 + 1 + 3 * 48 + 1 + 24);
    // The cache file carries the time of the piece, not the time at which it was written.
    EXPECT_TRUE(IsSameFileTime(FileDateTime(cache), FileDateTime(Piece("tri")), 0, false));

    // The next part of the piece loads the cache and gets the same objects.
    Logged.clear();
    // Make uses a new key, so this is a second part and not the one held in memory. The log entry
    // shows that its lists came from the file.
    TOpenFlexBase* again = Make("tri", "");
    EXPECT_NE(Logged.find("TItem.InitCGO.flexbin-load"), std::string::npos) << Logged;
    EXPECT_EQ(Faces(*again->Group()[0]).Vertices, Faces(*part->Group()[0]).Vertices);
    EXPECT_EQ(Edges(*again->Group()[0]).Lines, 3);
    EXPECT_EQ(again->Group()[0]->YWid(), 3);
}

TEST_F(TOpenFlexTest, CacheCurrencyFollowsThePieceFile) {
    WriteStl(Piece("blk"), Box(1, 1, 1));
    Touch(Piece("blk"), -1);
    Make("blk", "");
    const std::string cache = AppCache("blk");
    ASSERT_TRUE(FileExists(cache));

    TOpenFlexBase::TBinary bin;
    Touch(Piece("blk"), 1.0 / 24); // a daylight-saving change
    bin.Initialize(Piece("blk"));
    EXPECT_TRUE(bin.Valid()) << "one hour apart is still current";
    EXPECT_TRUE(bin.TryLoadFromStream());

    // The shift adds to the hour from before, so the piece is now 14 hours ahead of the time
    // stored in the cache.
    Touch(Piece("blk"), 1.0 / 24 + 0.5); // the piece was edited
    TOpenFlexBase::TBinary touched;
    touched.Initialize(Piece("blk"));
    EXPECT_FALSE(touched.Valid());
    EXPECT_FALSE(FileExists(cache)) << "the outdated cache is deleted";
    // Although the cache is no longer valid, the object still names the file, as the rebuild has
    // to know where to write.
    EXPECT_EQ(touched.BinaryFN(), cache) << "a rebuild writes here";
    Logged.clear();
    Make("blk", "");
    EXPECT_NE(Logged.find("TItem.InitCGO.dump"), std::string::npos) << Logged;
    EXPECT_TRUE(FileExists(cache));
}

TEST_F(TOpenFlexTest, ACurrentResourcesCacheWinsOverTheApplicationDataOne) {
    WriteStl(Piece("shipped"), Box(1, 1, 1));
    // Builds the cache in the application data folder, which is then copied to the resources so
    // that both places hold a current one.
    Make("shipped", "");
    const std::string shipped = Res("flexbin/shipped.flexbin");
    ForceFileFolderPath(shipped);
    ASSERT_TRUE(CopyFileTo(AppCache("shipped"), shipped));
    TOpenFlexBase::TBinary bin;
    bin.Initialize(Piece("shipped"));
    EXPECT_TRUE(bin.Valid());
    EXPECT_EQ(bin.BinaryFN(), shipped);
    // Initialize settles on the resources file and removes the other, so two copies for one piece
    // do not stay side by side.
    EXPECT_FALSE(FileExists(AppCache("shipped")));
}

TEST_F(TOpenFlexTest, ABrokenCacheIsRebuiltAndOnlyThatFileDeleted) {
    WriteStl(Piece("brk"), Box(1, 1, 1));
    Make("brk", "");
    const std::string cache = AppCache("brk");
    const std::string good = FileBytes(cache);
    const std::string neighbour = AppCache("neighbour");
    SetFileBytes(neighbour, "keep");

    // With one byte too many the lists still read correctly to their end. The fault is found by
    // comparing the size of the file with the position reached.
    SetFileBytes(cache, good + "x");
    // Writing has changed the file time. Unless it is set back to that of the piece, the cache
    // would be dropped as outdated and the check of its content would not be reached.
    std::filesystem::last_write_time(cache, std::filesystem::last_write_time(Piece("brk")));
    Logged.clear();
    TOpenFlexBase* part = Make("brk", "");
    EXPECT_EQ(part->State(), TOpenFlexBase::sfxValid);
    EXPECT_NE(
        Logged.find(SafeFormat("wrong size %d <> position %d",
                               {static_cast<int>(good.size() + 1), static_cast<int>(good.size())})),
        std::string::npos)
        << Logged;
    EXPECT_NE(Logged.find("TItem.InitCGO.dump"), std::string::npos) << "rebuilt in the same run";
    EXPECT_TRUE(FileBytes(cache) == good) << "rebuilt as before";
    EXPECT_EQ(FileBytes(neighbour), "keep");

    // A broken shipped cache stays; the rebuild goes to the application data.
    const std::string shipped = Res("flexbin/brk.flexbin");
    ForceFileFolderPath(shipped);
    // 60 bytes hold the complete header of 48, so the fault lies in the lists, where the data
    // breaks off inside the first vertex.
    SetFileBytes(shipped, good.substr(0, 60));
    std::filesystem::last_write_time(shipped, std::filesystem::last_write_time(Piece("brk")));
    Make("brk", "");
    EXPECT_TRUE(FileBytes(shipped) == good.substr(0, 60)) << "the shipped file is kept";
    EXPECT_TRUE(FileBytes(cache) == good);
}

TEST_F(TOpenFlexTest, CacheContentFaultsAreTheClassesOwnErrors) {
    WriteStl(Piece("cnt"), {{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
    Make("cnt", "");
    const std::string good = FileBytes(AppCache("cnt"));
    // Serves just to obtain the time of the piece, which ReadFrom compares with the one stored in
    // the header.
    TOpenFlexBase::TBinary probe;
    probe.Initialize(Piece("cnt"));
    // Overwrites bytes in a copy of the good file and keeps its length, so a case built this way
    // differs from a valid cache in one field alone.
    auto with = [&](std::size_t At, const std::string& Bytes) {
        std::string b = good;
        b.replace(At, Bytes.size(), Bytes);
        return b;
    };
    // The first triangle index lies behind the header, one byte of length, three vertices of 48
    // bytes and another byte of length, at 48 + 1 + 144 + 1 = 194.
    const std::size_t firstIndex = 48 + 1 + 3 * 48 + 1;
    // The offsets follow the header: marker at 0, date at 8, revision at 16. Integers are given
    // with an explicit length of 4, as a string made from the literal alone would end at its first
    // zero byte. In "count beyond the bytes" the list announces three vertices but the data ends
    // after two.
    struct TCase {
        const char* Why;
        std::string Bytes;
        const char* Message;
    } cases[] = {
        {"marker", with(0, ".FLEXBIN"), "wrong header \".FLEXBIN\""},
        {"date", with(8, std::string(8, '\0')), "out of date"},
        {"revision", with(16, std::string("\2\0\0\0", 4)), "out of revision"},
        {"short header", good.substr(0, 20), "wrong size 20 <> position 48"},
        {"truncated lists", good.substr(0, 48), ""},
        {"count beyond the bytes", good.substr(0, 48 + 1 + 2 * 48), "wrong count"},
        {"index beyond the vertices", with(firstIndex, std::string("\7\0\0\0", 4)),
         "wrong index 7"},
    };
    for (const TCase& c : cases) {
        TMemoryStream s(c.Bytes);
        TOpenFlexBase::TBinary bin;
        // Without the matching time the cases would fail as outdated, before reaching the fault
        // they are meant to show.
        bin.SetSourceDT(probe.SourceDT());
        try {
            bin.ReadFrom(s);
            // Reached only if ReadFrom accepts the broken data. An exception other than eMinor is
            // not caught here and fails the test as well.
            ADD_FAILURE() << c.Why;
        } catch (const TOpenFlexBase::TBinary::eMinor& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << c.Why << ": " << e.what();
        }
    }
}

// ---- Where the plates put their pieces ----

// The pieces of a plate with their place under the transform tracker, one per line.
std::string Placements(TOpenFlexBase* Part, const std::string& Params,
                       const TSysVisuSettings& Settings) {
    std::vector<std::string> placed;
    // Placed is shared by all recording objects and points to a local list here, so it has to be
    // cleared before this function returns.
    TRecCGO::Placed = &placed;
    Part->DrawFaces(Params, &Settings);
    TRecCGO::Placed = nullptr;
    std::string res;
    for (const std::string& p : placed) {
        res += p + "\n";
    }
    return res;
}

TEST_F(TOpenFlexTest, PlatesPlaceTheirPiecesThroughTheTracker) {
    for (const char* s : {"corner", "edge", "mid"}) {
        WriteStl(Piece(std::string("pp-") + s), Box(10, 10, 2));
    }
    for (const char* s : {"corner", "corner-RZ90", "corner-RZ180", "corner-RZ270", "edge",
                          "edge-RZ90", "edge-RZ180", "edge-RZ270", "hole", "bar", "rect"}) {
        WriteStl(Piece(std::string("pq_") + s), Box(1, 1, 1));
    }
    // A line such as "edge (40,10) 90 x1" gives the piece, its origin, its turn and its count. The
    // second side of the 40 x 30 plate starts at (40,0), and the corner takes one raster of 10, so
    // its edge starts at (40,10). At raster 5 the 30 x 20 plate has 6 x 4 cells, hence edges of 4
    // and 2 and two fill rows.
    struct TCase {
        const char* Why;
        const char* Flex;
        const char* Base;
        const char* Params;
        const char* Placed;
    } cases[] = {
        {"Rect: a 4 x 3 border turned at each corner, one fill row inside", "pp-%s",
         "Kind=Rect Base=10", "Raster=10 XLen=40 YWid=30",
         "corner (0,0) 0 x1\n"
         "edge (10,0) 0 x2\n"
         "corner (40,0) 90 x1\n"
         "edge (40,10) 90 x1\n"
         "corner (40,30) 180 x1\n"
         "edge (30,30) 180 x2\n"
         "corner (0,30) 270 x1\n"
         "edge (0,20) 270 x1\n"
         "mid (10,10) 0 x2\n"},
        {"Rect at half the raster: everything scaled by 0.5", "pp-%s", "Kind=Rect Base=10",
         "Raster=5 XLen=30 YWid=20",
         "corner (0,0) 0 s0.5,0.5 x1\n"
         "edge (5,0) 0 s0.5,0.5 x4\n"
         "corner (30,0) 90 s0.5,0.5 x1\n"
         "edge (30,5) 90 s0.5,0.5 x2\n"
         "corner (30,20) 180 s0.5,0.5 x1\n"
         "edge (25,20) 180 s0.5,0.5 x4\n"
         "corner (0,20) 270 s0.5,0.5 x1\n"
         "edge (0,15) 270 s0.5,0.5 x2\n"
         "mid (5,5) 0 s0.5,0.5 x4\n"
         "mid (5,10) 0 s0.5,0.5 x4\n"},
        // ox = oy = 2.5, frame scale 2.5, L = 8, W = 4, ex = 2, ey = 2/3; grid P = 4, bars
        // stretched by 1.5, the rect by 5/3 x 1.5.
        {"Rect2: the frame round the plate, then two grid rows", "pq_%s",
         "Kind=Rect2 BR=1 BB=1 BD=1 BA=4", "XLen=20 YWid=10 ZHei=1 XOffs=3 YOffs=3 NX=2 NY=2",
         "pq_corner (0,0) 0 s2.5,2.5 x1\n"
         "pq_edge (2.5,0) 0 s5,2.5 x1\n"
         "RZ90 (17.5,0) 0 s2.5,2.5 x1\n"
         "RZ90 (17.5,2.5) 0 s2.5,1.667 x1\n"
         "RZ180 (17.5,7.5) 0 s2.5,2.5 x1\n"
         "RZ180 (2.5,7.5) 0 s5,2.5 x1\n"
         "RZ270 (0,7.5) 0 s2.5,2.5 x1\n"
         "RZ270 (0,2.5) 0 s2.5,1.667 x1\n"
         "pq_hole (2.5,2.5) 0 x2\n"
         "pq_bar (3.5,2.5) 0 s1.5,1 x1\n"
         "pq_rect (2.5,3.5) 0 s1.667,1.5 x1\n"
         "pq_hole (2.5,6.5) 0 x2\n"
         "pq_bar (3.5,6.5) 0 s1.5,1 x1\n"},
    };
    for (const TCase& c : cases) {
        TOpenFlexBase* part = Make(c.Flex, c.Base);
        ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << c.Why << "\n" << Logged;
        EXPECT_EQ(Placements(part, c.Params, Settings), c.Placed) << c.Why;
        // Checked after each case, because the next plate would otherwise start from a shifted
        // matrix and its expected places would not fit.
        EXPECT_EQ(CurrentDrawTransform().Current.FTM, TMatrix4D().FTM) << c.Why;
    }
}

TEST_F(TOpenFlexTest, EdgesAreDrawnThroughTheEdgesObjects) {
    WriteStl(Piece("rod"), Box(1, 1, 4));
    TOpenFlexBase* part = Make("rod", "");
    ASSERT_EQ(part->State(), TOpenFlexBase::sfxValid) << Logged;
    K.Clear();
    part->DrawEdges("Bottom=0 Top=8", &Settings);
    // The height 8 over a piece of 4 gives the scale of 2. The suffix " edges" shows that the
    // objects were drawn in edges mode.
    EXPECT_EQ(K.Text(), "glPushMatrix()\nglScalef(1,1,2)\nrod edges x1\nglPopMatrix()");
    EXPECT_EQ(part->CurrVisuSettings(), nullptr) << "the settings are only held while drawing";
    // DrawCmp is meant for faces and edges here, and asking it for cgoLines raises an assertion
    // instead of drawing nothing.
    EXPECT_THROW(part->Group()[0]->DrawCmp(TSysCompilableGraphicObject::cgoLines, &Settings, 1),
                 EAssertionFailed);
}
} // namespace
