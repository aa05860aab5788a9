// Structured faces: the variants' masks and the intersection rule, preparation with walls,
// caps and borders, drawing through the trace kernel, the light records, points, captions,
// exploded faces, clones, destinator points and the stream with its writer.
#include <gtest/gtest.h>

#include <cmath>

#include "GeomTestSupport.h"
#include "OpenBasics.h"
#include "OpenBinary.h"
#include "OpenStrucFace.h"
#include "RtlClasses.h"
#include "SolidsTestSupport.h"
#include "SysStream.h"

namespace {
const TVector3D P0{0, 0, 0}, EX{1, 0, 0}, EY{0, 1, 0};

// The corners run counterclockwise if X1 < X2 and Y1 < Y2, and the first one isn't repeated. H is
// the height or depth vector, which matters for bores and studs; a negative Z sinks them below the
// face.
std::unique_ptr<TFaceContour> Rect(TFaceObjectClass M, double X1, double Y1, double X2, double Y2,
                                   const TVector3D& H = {0, 0, 1}) {
    auto c = std::make_unique<TFaceContour>(M, H);
    c->Add(X1, Y1);
    c->Add(X2, Y1);
    c->Add(X2, Y2);
    c->Add(X1, Y2);
    return c;
}
// The area of 100 is the base for the expected areas below. With no classes given, the face
// belongs to every draw class.
std::unique_ptr<TStrucFace> Square10(TDrawClassSet DC = {}) {
    auto f = std::make_unique<TStrucFace>(P0, EX, EY, DC);
    f->Add(Rect(focOutline, 0, 0, 10, 10));
    return f;
}
// The null check comes first because a face has no variants until it is prepared. The tolerance of
// 1e-6 absorbs rounding from the polygon operations.
testing::AssertionResult HasArea(TOpenFace* F, double A) {
    if (!F) {
        return testing::AssertionFailure() << "no face";
    }
    if (std::abs(F->Area() - A) > 1e-6) {
        return testing::AssertionFailure() << "area " << F->Area() << ", expected " << A;
    }
    return testing::AssertionSuccess();
}
// Reading starts from the first fan again on each call and stops at the first empty corner list,
// which is the end mark and isn't returned.
std::vector<std::vector<TVector3D>> Fans(TOpenBinaryConvexFaces& OB) {
    std::vector<std::vector<TVector3D>> res;
    OB.FirstFan();
    TVector3D n{};
    std::vector<TVector3D> a;
    for (OB.ReadFan(n, a); !a.empty(); OB.ReadFan(n, a)) {
        res.push_back(a);
    }
    return res;
}
// Twice the signed area of the triangle's first three corners seen along Z: positive when
// counterclockwise. Z is ignored, so a mirror in Z changes the sign only if the corner order is
// changed as well.
double SignedAreaXY(const std::vector<TVector3D>& T) {
    return (T[1][0] - T[0][0]) * (T[2][1] - T[0][1]) - (T[1][1] - T[0][1]) * (T[2][0] - T[0][0]);
}
} // namespace

TEST(OpenStrucFace, TheThreeMasksTakeTheirClasses) {
    auto f = Square10();
    f->Add(Rect(focCut, 1, 1, 3, 3));                // 4 off normal and detailed
    f->Add(Rect(focDetailedCut, 5, 5, 6, 6));        // 1 off detailed only
    f->Add(Rect(focSubDirect, 8, 8, 10, 10));        // 4 off every variant
    f->Add(Rect(focDetailedOutline, 10, 0, 12, 10)); // 20 onto detailed only
    f->SetPrepared(true);
    // The light face takes only focSubDirect: 100 - 4 = 96. The normal one also loses the cut of
    // 4, which leaves 92. The detailed one loses 1 more and gains 20, which makes 111.
    EXPECT_TRUE(HasArea(f->FaceLight(), 96));
    EXPECT_TRUE(HasArea(f->FaceNormal(), 92));
    EXPECT_TRUE(HasArea(f->FaceDetail(), 111));
    EXPECT_EQ(StrucFaceMaskLight,
              (1 << focOutline) | (1 << focAddDirect) | (1 << focSubDirect) | (1 << focIntersect));
    // The normal variant differs from the light one by focCut alone, so a class added to the light
    // mask would enter both.
    EXPECT_EQ(StrucFaceMaskNormal, StrucFaceMaskLight | (1 << focCut));
}

TEST(OpenStrucFace, OnlyTheFirstOfConsecutiveIntersectionsActs) {
    struct TCase {
        const char* Why;
        std::vector<TFaceObjectClass> Between;
        double Area;
    };
    const TCase cases[] = {
        {"two in a row: the second is skipped", {}, 50},
        {"a stud between counts as the previous contour", {focClosedNap}, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto f = Square10();
        f->Add(Rect(focIntersect, 0, 0, 5, 10));
        for (TFaceObjectClass m : c.Between) {
            // The stud lies outside the square and adds no area. Its only effect is to separate
            // the two intersections.
            f->Add(Rect(m, 20, 20, 21, 21));
        }
        f->Add(Rect(focIntersect, 0, 0, 10, 2));
        f->SetPrepared(true);
        // The first intersection leaves 5 x 10 = 50. If the second one acts too, only the strip of
        // 5 x 2 = 10 remains.
        EXPECT_TRUE(HasArea(f->FaceDetail(), c.Between.empty() ? 50 : 10));
    }
}

TEST(OpenStrucFace, PreparationBuildsWallsCapsAndBordersByClass) {
    auto f = Square10();
    auto& open = f->Add(Rect(focOpenBoring, 1, 1, 2, 2, {0, 0, -3}));
    auto& closed = f->Add(Rect(focClosedNap, 4, 4, 5, 5, {0, 0, 2}));
    // This cut reaches over the outline's corner on two sides, so its border has to be clipped by
    // the face.
    auto& detail = f->Add(Rect(focDetailedCut, 8, -1, 11, 2));
    auto& flat = f->Add(Rect(focClosedBoring, 6, 6, 7, 7, {0, 0, 0}));
    EXPECT_FALSE(f->Prepared());
    // The query itself prepares the face, as the checks before and after it show.
    EXPECT_TRUE(f->HasDrawClass(dcLight)); // an empty set holds every class
    EXPECT_TRUE(f->Prepared());
    // An open bore gets a wall but no cap, a closed stud gets both, and a detailed cut gets a
    // border only.
    EXPECT_TRUE(open.Wall() && !open.Cap() && !open.Border());
    EXPECT_EQ(open.Wall()->Count(), 10); // 5 points of the closed loop, two each
    EXPECT_TRUE(closed.Wall() && closed.Cap());
    EXPECT_TRUE(detail.Border() && !detail.Wall());
    // The border follows the normal face: the part of the cut inside the outline.
    EXPECT_EQ(detail.Border()->Count(), 1);
    ExpectNearVector(flat.Height(), {0, 0, 1}, 0); // depth 0 shows a wall of 1
    f->SetPrepared(false);
    // Unpreparing drops everything that was derived, the walls, caps and borders as well as the
    // face variants. Pointers to them must not be kept across this call.
    EXPECT_FALSE(open.Wall() || closed.Cap() || detail.Border() || f->FaceLight());
    f->SetPrepared(true);
    open.Add(3, 3); // a point after preparation unprepares only its contour
    EXPECT_FALSE(open.Prepared());
    EXPECT_TRUE(f->Prepared() && closed.Prepared());

    TStrucFace only({0, 0, 0}, EX, EY, {dcNormal});
    EXPECT_FALSE(only.HasDrawClass(dcLight));
    EXPECT_TRUE(only.HasDrawClass(dcNormal));
    EXPECT_EQ(only.TextCount(), 0);
    // The cast picks the overload that takes a plain object; a null there is asserted. An index
    // into an empty face raises the list error instead.
    EXPECT_THROW(only.Add(static_cast<TObject*>(nullptr)), EAssertionFailed);
    EXPECT_THROW(only.Contour(0), EListError);
}

class OpenStrucFaceDraw : public TSolidsDrawTest {};

TEST_F(OpenStrucFaceDraw, EachVariantDrawsItsFaceAndTheDetailedOneItsWalls) {
    auto f = Square10();
    f->Add(Rect(focCut, 1, 1, 3, 3));
    f->Add(Rect(focClosedBoring, 5, 5, 6, 6, {0, 0, -2}));
    // The calls are cleared before each drawing so that the counts belong to that drawing alone.
    K.Clear();
    f->MakeFacesNormal(IdentityMatrix);
    EXPECT_EQ(K.Count("glPushMatrix"), 0) << "the identity is not pushed";
    EXPECT_GT(K.Count("glBegin"), 0);
    K.Clear();
    f->MakeFacesDetailed(TranslationMatrixXYZ(0, 0, 7));
    // Unlike the identity, a real transformation reaches the kernel, and does so once for the
    // whole face.
    EXPECT_EQ(K.Count("glMultMatrix"), 1);
    EXPECT_EQ(K.Count("glBegin(9)"), 4) << "the bore's wall, one quad a side";
    // The cap is moved by the bore's height vector, so a depth of -2 puts it 2 below the face.
    EXPECT_EQ(K.Count("glTranslatef(0,0,-2)"), 1) << "the cap at the bottom";
    K.Clear();
    f->MakeEdgesNormal(IdentityMatrix);
    EXPECT_EQ(K.Count("glBegin(2)"), 2) << "the outline and the cut; bores are detailed only";
    K.Clear();
    f->MakeLinesNormal(IdentityMatrix);
    EXPECT_EQ(K.Count("glBegin(3)"), 1) << "the bore's top line";

    // A face without contours and texts must pass through every kind of drawing without issuing a
    // primitive.
    TStrucFace empty(P0, EX, EY, {});
    K.Clear();
    empty.MakeFacesDetailed(IdentityMatrix);
    empty.MakeEdgesDetailed(IdentityMatrix);
    empty.MakeCaption(IdentityMatrix);
    EXPECT_EQ(K.Count("glBegin"), 0);
    EXPECT_EQ(K.Count("glVertex"), 0);
}

TEST(OpenStrucFace, LightRecordsMirrorTheCornerOrderUnderAMirroringMatrix) {
    auto f = Square10();
    // focSubDirect also acts on the light variant, so the face written here has a hole and needs
    // more than two triangles.
    f->Add(Rect(focSubDirect, 2, 2, 4, 4));
    TOpenBinaryConvexFaces plain, mirrored;
    f->MakeFacesLight(plain, IdentityMatrix);
    // Scaling Z by -1 turns the handedness round but keeps X and Y. The writer has to reverse the
    // corners so that they still run the right way round the transformed normal.
    f->MakeFacesLight(mirrored, ScaleMatrixXYZ(1, 1, -1));
    const auto a = Fans(plain), b = Fans(mirrored);
    ASSERT_EQ(static_cast<int>(a.size()), f->FaceLight()->TriangleCount());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_GT(SignedAreaXY(a[i]), 0);
        ExpectNearVector(b[i][0], a[i][2], 1e-9); // reversed corners
        EXPECT_LT(SignedAreaXY(b[i]), 0);
    }
    // A zero-area loop tessellates into flat triangles, none of which is written.
    TStrucFace flat(P0, EX, EY, {});
    auto& c = flat.Add(std::make_unique<TFaceContour>(focOutline, TVector3D{0, 0, 1}));
    // The loop goes from 0 to 10 and back through 5 on the line y = 0, so its corners are
    // collinear and enclose nothing.
    for (double x : {0.0, 5.0, 10.0, 5.0}) {
        c.Add(x, 0);
    }
    TOpenBinaryConvexFaces none;
    flat.MakeFacesLight(none, IdentityMatrix);
    EXPECT_TRUE(Fans(none).empty());

    TOpenBinaryEdges edges;
    f->MakeEdgesLight(edges, TranslationMatrixXYZ(0, 0, 1));
    // Four edges of the outline and four of the hole.
    EXPECT_EQ(edges.Count(), 8);
    TVector3D p{}, q{};
    edges.GetEdges(0, p, q);
    // The matrix is applied while writing, so the recorded edges already lie at z = 1.
    EXPECT_DOUBLE_EQ(p[2], 1);
}

TEST(OpenStrucFace, PointsOfTheOutlineAndAtBoresAndStuds) {
    TStrucFace f({0, 0, 5}, EX, EY, {});
    f.Add(Rect(focOutline, 0, 0, 10, 10));
    f.Add(Rect(focOpenBoring, 1, 1, 3, 3, {0, 0, -2}));
    f.Add(Rect(focClosedNap, 6, 6, 8, 8, {0, 0, 4}));
    TOpenBinaryPoints std, add;
    f.MakePointsStandard(std, IdentityMatrix);
    // The standard points are the four corners of the outline; the bore and the stud contribute
    // only to the additional ones.
    EXPECT_EQ(std.Count(), 4);
    // Sine 1 and cosine 0 make a quarter turn, which takes (x, y) to (-y, x). The stud's centre
    // (7, 7) goes to (-7, 7) and its height is 5 + 4 = 9, while the bore's point stays in the face
    // at 5.
    f.MakePointsAdditional(add, RotationMatrixZSinCos(1, 0));
    ASSERT_EQ(add.Count(), 2);
    TVector3D p{}, n{};
    add.GetPoint(0, p, n);
    ExpectNearVector(p, {-2, 2, 5}, 1e-9); // the bore's centre, turned
    ExpectNearVector(n, {0, 0, 1}, 1e-9);  // against the bore's depth
    add.GetPoint(1, p, n);
    ExpectNearVector(p, {-7, 7, 9}, 1e-9); // the stud's top
    ExpectNearVector(n, {0, 0, 1}, 1e-9);
}

TEST_F(OpenStrucFaceDraw, TextsSitInTheFaceFrameAndDrawAsCaptions) {
    TStrucFace f({0, 0, 5}, EX, EY, {});
    TFaceText& t = f.Add(std::make_unique<TFaceText>(10, 20, "A1", 2, 90, &f));
    // The text sits 1 above its face: the face lies at z = 5, the text at 6. At 90 degrees and
    // height 2, one unit along the text becomes 2 along Y, from 20 to 22.
    ExpectNearVector(TransformPoint3D({0, 0, 0}, t.TM()), {10, 20, 6}, 1e-9);
    ExpectNearVector(TransformPoint3D({1, 0, 0}, t.TM()), {10, 22, 6}, 1e-9);
    // Without an owner the position is taken in the global frame, with the same lift of 1.
    TFaceText plain(1, 2, "x", 1, 0, nullptr);
    ExpectNearVector(TransformPoint3D({0, 0, 0}, plain.TM()), {1, 2, 1}, 1e-9);
    // A height of 0 would make the text's matrix singular, so the constructor asserts it.
    EXPECT_THROW(TFaceText(0, 0, "x", 0, 0, nullptr), EAssertionFailed);
    EXPECT_EQ(f.TextCount(), 1);
    K.Clear();
    f.MakeCaption(IdentityMatrix);
    EXPECT_EQ(K.Count("glMultMatrix"), 2) << "the owner's matrix and the text's";
    EXPECT_GT(K.Count("glVertex"), 0) << "the stroke font";
}

TEST(OpenStrucFace, ExplodedFacesByCutsAndDetails) {
    struct TCase {
        const char* Why;
        bool Cut, Detail;
        std::vector<TDrawClassSet> Classes; // one per wall set
        std::size_t Walls;
    };
    // A notch across one side turns that edge into five, so a square of 4 edges becomes one of 8,
    // and with a notch on either side one of 12. Variants with the same shape share one set of
    // walls, and each set names the draw classes it stands for.
    const TCase cases[] = {
        {"neither: the light face for all classes", false, false, {{}}, 4},
        {"details only", false, true, {{dcLight, dcNormal}, {dcDetailed}}, 4 + 8},
        {"cuts only", true, false, {{dcLight}, {dcNormal, dcDetailed}}, 4 + 8},
        // a notch on either side: the detailed face has 12 edges
        {"both", true, true, {{dcLight}, {dcNormal}, {dcDetailed}}, 4 + 8 + 12},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto f = Square10();
        if (c.Cut) {
            f->Add(Rect(focCut, -1, 4, 1, 6)); // a notch: two more edges in the normal face
        }
        if (c.Detail) {
            f->Add(Rect(focDetailedCut, 9, 4, 11, 6));
        }
        TStrucFace::TList walls;
        f->AddExplodedFaces(walls, 3);
        std::vector<TDrawClassSet> sets;
        for (const auto& w : walls) {
            // Only a change of classes starts a new entry, so this also checks that the walls of
            // one set follow each other without a gap.
            if (sets.empty() || !(sets.back() == w->DrawClasses())) {
                sets.push_back(w->DrawClasses());
            }
            ASSERT_EQ(w->Count(), 1);
            EXPECT_EQ(w->Contour(0).Mode(), focOutline);
        }
        EXPECT_EQ(sets, c.Classes);
        EXPECT_EQ(walls.size(), c.Walls);
    }
    auto f = Square10();
    TStrucFace::TList walls;
    f->AddExplodedFaces(walls, 0);
    EXPECT_TRUE(walls.empty()) << "height 0: no wall";
    // The list is extended, not replaced; it is still empty here only because height 0 added
    // nothing.
    f->AddExplodedFaces(walls, 3);
    ASSERT_EQ(walls.size(), 4u);
    TStrucFace& w = *walls[0];
    w.SetPrepared(true);
    // A wall is an outline of edge length by height: 10 x 3 = 30.
    EXPECT_TRUE(HasArea(w.FaceLight(), 30));
    // The wall's frame starts at the edge's start, X along the edge, Y up.
    TVector2D a{0, 0}, b{0, 0};
    // The first wall stems from the first edge of the light face, so a and b are the ends of its
    // lower side. Its matrix must take (10, 3, 0) to a point 3 above b.
    ASSERT_TRUE(f->FaceLight()->FirstEdge2D(a, b));
    ExpectNearVector(TransformPoint3D({0, 0, 0}, w.ExplodeTM()), {a[0], a[1], 0}, 1e-9);
    ExpectNearVector(TransformPoint3D({10, 3, 0}, w.ExplodeTM()), {b[0], b[1], 3}, 1e-9);
    TStrucFace bare(P0, EX, EY, {});
    bare.Add(Rect(focCut, 0, 0, 1, 1));
    bare.AddExplodedFaces(walls, 3);
    EXPECT_EQ(walls.size(), 4u) << "no outline: nothing";
}

TEST(OpenStrucFace, CloneCopiesFrameContoursTextsAndPoints) {
    TStrucFace f({1, 2, 3}, EX, {0, 0, 1}, {dcLight});
    f.Add(Rect(focOutline, 0, 0, 10, 10));
    f.Add(Rect(focCut, 1, 1, 2, 2));
    f.Add(std::make_unique<TFaceText>(1, 1, "T", 3, 0, &f));
    f.AddDestinatorPoint(4, 4, 1);
    f.SetPrepared(true);
    auto c = TStrucFace::Clone(f);
    EXPECT_FALSE(c->Prepared());
    // The source is prepared and limited to dcLight, but the clone takes over neither: it starts
    // unprepared and open to every class.
    EXPECT_TRUE(c->DrawClasses().Empty());
    ExpectNearVector(c->N(), f.N(), 0);
    EXPECT_EQ(c->Count(), 2);
    EXPECT_EQ(c->Contour(1).Mode(), focCut);
    // A tolerance of 0 requires the very same matrix in the copy.
    ExpectNearMatrix(c->Text(0).TM(), f.Text(0).TM(), 0);
    ASSERT_EQ(c->DestinatorPoints().Count(), 1);
    c->SetPrepared(true);
    // The outline of 100 less the cut of 1 shows that both contours arrived with their classes.
    EXPECT_TRUE(HasArea(c->FaceNormal(), 99));
}

TEST(OpenStrucFace, DestinatorPointsAreKeyedAndUnique) {
    TStrucFace f(P0, EX, EY, {});
    f.AddDestinatorPoint(12.5, -3, 4);
    TFaceDestinatorPoint d(12.5, -3, 4);
    // The key joins X, Y and the third value as sortable texts with blanks between them, so
    // comparing keys as text orders the points by number.
    EXPECT_EQ(d.SortStr(), FloatToSortText(12.5, 5, 3) + " " + FloatToSortText(-3, 5, 3) + " " +
                               FloatToSortText(4, 5, 3));
    // The arguments shift X and Y before the key is made: 12.5 + 1 = 13.5 and -3 + 2 = -1. The
    // point itself isn't changed.
    EXPECT_EQ(d.SortStr(1, 2), TFaceDestinatorPoint(13.5, -1, 4).SortStr());
    // A second point with the same key is refused, and the list keeps the first one.
    EXPECT_THROW(f.AddDestinatorPoint(12.5, -3, 4), EListError);
    EXPECT_EQ(f.DestinatorPoints().Count(), 1);
    f.AddDestinatorPoint(0, 0, 4);
    EXPECT_DOUBLE_EQ(f.DestinatorPoint(0).X, 0) << "sorted by key";
    f.ClearDestinatorPoints();
    EXPECT_EQ(f.DestinatorPoints().Count(), 0);
}

namespace {
// Writes each number as 16 bits with the low byte first, the order in which the stream's version
// and record words are read.
std::string Words(std::initializer_list<int> W) {
    std::string s;
    for (int w : W) {
        s += static_cast<char>(w & 0xFF);
        s += static_cast<char>(w >> 8 & 0xFF);
    }
    return s;
}
} // namespace

TEST(OpenStrucFace, TheStreamReadsRecordsUpToTheEnd) {
    struct TCase {
        const char* Why;
        std::string Bytes;
        const char* Error; // empty: read
        int Contours, Texts, Points;
    };
    TMemoryStream outline;
    {
        // The contour's data is written by the polygon's own writer, so the cases below need no
        // bytes made by hand. The same data is reused behind several record heads.
        TOpenFace sq;
        auto r = TPolygon2D::CreateRectangle(0, 0, 4, 4);
        sq.Add(*r);
        sq.SaveToStream(outline);
    }
    std::string point;
    {
        TMemoryStream s;
        // The point's data is three compact numbers: X, Y and the third value of the key.
        for (float v : {1.0f, 2.0f, 0.5f}) {
            WriteCompactSingle(s, v);
        }
        point = s.DataString();
    }
    // A face starts with the version word. Each record follows with a class word, a second word
    // and the data of its class; class 0 or the end of the stream finishes the face.
    const TCase cases[] = {
        {"only the version word", Words({502}), "", 0, 0, 0},
        {"a contour", Words({502, focOutline, 0}) + outline.DataString(), "", 1, 0, 0},
        {"the high byte of the class is ignored",
         Words({502, 0x0100 | focCut, 7}) + outline.DataString(), "", 1, 0, 0},
        {"class 0 ends the face", Words({502, 0, 0, focOutline, 0}) + outline.DataString(), "", 0,
         0, 0},
        {"a destinator point", Words({502, focDestinatorPoint, 0}) + point, "", 0, 0, 1},
        {"an empty stream counts as version 0", "", "illg. face data version", 0, 0, 0},
        {"version 501", Words({501, focOutline, 0}), "illg. face data version", 0, 0, 0},
        {"a class beyond 13", Words({502, 14, 0}) + outline.DataString(), "Klasse 14", 0, 0, 0},
        {"a text record cut short", Words({502, focText, 0}) + std::string(8, '\0'), "ReadCompact",
         0, 0, 0},
        {"a text of height 0",
         Words({502, focText, 0}) + std::string(16, '\0') + "\x80" + std::string(2, '\0'),
         "Texthöhe", 0, 0, 0},
        {"the same point twice",
         Words({502, focDestinatorPoint, 0}) + point + Words({focDestinatorPoint, 0}) + point,
         "doppelter Zielpunkt", 0, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TMemoryStream s(c.Bytes);
        TStrucFace f(P0, EX, EY, {});
        if (*c.Error) {
            try {
                f.LoadFromStream(s);
                // Reached only if no error was raised, so a stream that is wrongly accepted fails
                // the case.
                ADD_FAILURE() << "read";
            } catch (const EMinorBase& e) {
                EXPECT_NE(e.Message().find(c.Error), std::string::npos) << e.Message();
            }
        } else {
            EXPECT_NO_THROW(f.LoadFromStream(s));
        }
        // The counts are checked after an error too: records read before the bad one stay in the
        // face, as with the repeated point, where the first remains.
        EXPECT_EQ(f.Count(), c.Contours);
        EXPECT_EQ(f.TextCount(), c.Texts);
        EXPECT_EQ(f.DestinatorPoints().Count(), c.Points);
    }
}

TEST(OpenStrucFace, TheWriterRoundTrips) {
    auto f = Square10();
    f->Add(Rect(focCut, 1, 1, 3, 3));
    f->Add(Rect(focClosedBoring, 5, 5, 6, 6, {0, 0, -2}));
    f->Add(std::make_unique<TFaceText>(2, 3, "Wand", 2.5, 30, f.get()));
    f->AddDestinatorPoint(7, 8, 1.5);
    TMemoryStream s;
    f->SaveToStream(s);
    // Writing leaves the position at the end, so the stream has to be rewound before it can be
    // read.
    s.SetPosition(0);
    auto g = TStrucFace::CreateFromStream(s);
    ASSERT_EQ(g->Count(), 3);
    EXPECT_EQ(g->Contour(1).Mode(), focCut);
    EXPECT_EQ(g->Contour(2).Mode(), focClosedBoring);
    ASSERT_EQ(g->TextCount(), 1);
    EXPECT_EQ(g->Text(0).Text(), "Wand");
    // The tolerance allows for the precision lost on the way through the stream.
    ExpectNearMatrix(g->Text(0).TM(), f->Text(0).TM(), 1e-6);
    EXPECT_EQ(g->DestinatorPoint(0).SortStr(), f->DestinatorPoint(0).SortStr());
    g->SetPrepared(true);
    EXPECT_TRUE(HasArea(g->FaceNormal(), f->FaceNormal()->Area()));
    EXPECT_TRUE(HasArea(g->FaceDetail(), f->FaceDetail()->Area()));
    TMemoryStream again;
    g->SaveToStream(again);
    // What was read back must be written again byte for byte, so rounding happens at most once and
    // repeated saving doesn't drift.
    EXPECT_EQ(again.DataString(), s.DataString());
}
