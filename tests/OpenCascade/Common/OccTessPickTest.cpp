// Picking on tessellations: the ray test over all triangles, the perpendicular feet on faces and
// edges, and the faces met at a pick point sorted by distance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OccTessTestSupport.h"
#include "OccToolsTestSupport.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "occ.structure.h"
#include "occ.tess.pick.h"
#include "occ.tools.kernel.h"

namespace {

// Works on hand-made square faces without a kernel shape behind them, so the expected feet and
// distances can be worked out by hand.
class OccTessPick : public testing::Test {
protected:
    // A unit square at height Z from x = X0, as one fan of two triangles.
    TOccTessFace* Square(double Z, double X0 = 0) {
        TOccTessFace* f = Tess.CreateFace(nullptr);
        FillQuadFace(Tess, *f, {{{X0, 0, Z}, {X0 + 1, 0, Z}, {X0 + 1, 1, Z}, {X0, 1, Z}}});
        return f;
    }
    TOccTessItem* Find(const TVertex3D& Ray) {
        // Starts with a pointer that is neither null nor valid and is never dereferenced. A miss
        // must therefore set it to null itself, or the comparison below fails.
        TOccTessItem* item = reinterpret_cast<TOccTessItem*>(1);
        const bool found = Tess.TryFindTessItem(Ray, item);
        EXPECT_EQ(found, item != nullptr);
        return item;
    }
    TOccTesselation Tess;
};

TEST_F(OccTessPick, RayFindsTheFaceWithTheSmallestRayParameter) {
    TOccTessFace* low = Square(0);
    TOccTessFace* high = Square(5);
    // P - A = u U + v V + w D: pointing down from z = 10, w is -10 on the lower face and -5 on
    // the upper one; pointing up, 10 and 5. The smaller w wins, whatever its sign.
    EXPECT_EQ(low, Find({{0.3, 0.6, 10}, {0, 0, -1}}));
    // Both squares lie behind the starting point here and are still found: the ray counts as an
    // endless line in both directions.
    EXPECT_EQ(high, Find({{0.3, 0.6, 10}, {0, 0, 1}}));
    // Outside both squares.
    EXPECT_EQ(nullptr, Find({{3, 0.5, 10}, {0, 0, -1}}));
}

TEST_F(OccTessPick, RayOnASharedBorderTakesTheFirstFace) {
    // The created order decides. Both squares lie in one plane and give the same ray parameter, so
    // a later face replaces an earlier one only if its value is really smaller.
    TOccTessFace* left = Square(0, 0);
    Square(0, 1);
    // x = 1 is the border of both squares, and the point also lies on the left one's diagonal.
    EXPECT_EQ(left, Find({{1, 0, 3}, {0, 0, -1}}));
}

// A direction within or parallel to the plane, and likewise a zero direction, gives no single
// point of intersection. Even a ray that runs through the triangle in its own plane counts as a
// miss.
TEST_F(OccTessPick, ParallelRayAndZeroDirectionHitNothing) {
    Square(0);
    struct TCase {
        const char* Why;
        TVertex3D Ray;
    } cases[] = {
        {"in the triangle's plane", {{0.2, 0.2, 0}, {1, 0, 0}}},
        {"parallel above the plane", {{0.2, 0.2, 1}, {0, 1, 0}}},
        {"zero direction", {{0.2, 0.2, 1}, {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nullptr, Find(c.Ray)) << c.Why;
    }
}

TEST_F(OccTessPick, PerpendicularFootOnAFaceAndAnEdge) {
    TOccTessFace* f = Square(2);
    TVertex3D res;
    // The view direction is vertical, so the foot keeps x and y and takes z = 2 from the square.
    ASSERT_TRUE(f->TryPerpendic({{0.25, 0.5, 9}, {0, 0, -1}}, IdentityMatrix, res));
    EXPECT_EQ((TVector3D{0.25, 0.5, 2}), res.P);
    EXPECT_EQ((TVector3D{0, 0, -1}), res.N) << "the normal turned along the view ray";
    // The matrix moves the streamed points first.
    ASSERT_TRUE(f->TryPerpendic({{0.25, 0.5, 9}, {0, 0, -1}}, TranslationMatrixXYZ(0, 0, 3), res));
    EXPECT_EQ((TVector3D{0.25, 0.5, 5}), res.P);
    const TVertex3D miss{{4, 4, 9}, {0, 0, -1}};
    EXPECT_FALSE(f->TryPerpendic(miss, IdentityMatrix, res));
    // After a miss the result is the input vertex, not the foot left over from the call before.
    EXPECT_EQ(miss, res);

    TOccTessEdge* e = Tess.CreateEdge(nullptr);
    e->Open(f->PointGroup(), TOccItem::TAttr(), 0);
    // An L of two segments, from 0,0 to 1,0 and on to 1,1, at z = 2. The first pick below falls on
    // the first segment; the second, at x = 2, lies beyond its end and lands on the other one at x
    // = 1.
    e->SetEdgePoly(std::make_unique<TOccTessItemBase::TPoly>(TOccTessItemBase::TPoly{1, 2, 3}));
    e->Close();
    ASSERT_TRUE(e->TryPerpendic({{0.4, -1, 7}, {0, 0, -1}}, IdentityMatrix, res));
    EXPECT_EQ((TVector3D{0.4, 0, 2}), res.P);
    ASSERT_TRUE(e->TryPerpendic({{2, 0.75, 7}, {0, 0, -1}}, IdentityMatrix, res));
    EXPECT_EQ((TVector3D{1, 0.75, 2}), res.P) << "the second segment";
}

TEST_F(OccTessPick, FacePickerSortsTheFeetByDistance) {
    TOccTessFace* low = Square(0);
    TOccTessFace* high = Square(4);
    Square(0, 5); // not under the pick point
    TOccTesselation::TFacePicker picker(&Tess);
    // The pick point at z = 1 lies between the squares. The lower one is 1 away and the upper one
    // 3, and the distance carries no sign, so the face behind the direction comes first.
    ASSERT_TRUE(picker.Execute({{0.5, 0.25, 1}, {0, 0, 1}}));
    ASSERT_EQ(2, picker.Count());
    EXPECT_EQ(low, picker.First().Face);
    EXPECT_DOUBLE_EQ(1, picker.First().Dist);
    EXPECT_EQ(high, picker.Last().Face);
    EXPECT_DOUBLE_EQ(3, picker.Last().Dist);
    EXPECT_EQ((TVector3D{0.5, 0.25, 4}), picker.Last().Vertex.P);
    EXPECT_FALSE(picker.First().OnFace) << "faces without structure node stay unrefined";

    TOccTesselation empty;
    TOccTesselation::TFacePicker none(&empty);
    // Without a foot Execute returns false and the list stays empty, so First and Last should be
    // used only after a successful call.
    EXPECT_FALSE(none.Execute({{0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(0, none.Count());
}

} // namespace

namespace {

using OccPickResult = OccShapesFixture;
constexpr TVector3D kDown{0, 0, -1};

// The top face of a 10 mm cube, found as the last meeting of a vertical axis.
std::unique_ptr<TTopoDS_Face> TopFace(const TTopoDS_Shape& Box) {
    // The axis through the middle of the cube meets the bottom at z = 0 and the top at z = 10. The
    // intersector is local, so the face is returned as a copy of its own; without a meeting the
    // result is null, which callers check.
    TOccShapeAxisIntersector q;
    q.SetShape(Box);
    EXPECT_TRUE(q.Execute({{5, 5, 0}, {0, 0, 1}}, false));
    return q.Face() ? q.Face()->Create_Copy() : nullptr;
}

// The face is hit first; then, if the check distance is above zero, a nearby edge or vertex may
// take over. At 5,1.5 the edge is 1.5 away and within 2, but the nearest corner is about 5.2 away
// and beyond 4, so the edge wins.
TEST_F(OccPickResult, FaceHitCatchesAnEdgeOrAVertexWithinTheSecondaryDistance) {
    auto top = TopFace(Box(10, 10, 10));
    ASSERT_NE(nullptr, top);
    TOccPickResult pick;
    struct TCase {
        const char* Why;
        TVector3D From;
        double Check;
        TOccPickResult::TRes Res;
        TVector3D Pos;
    } cases[] = {
        {"no secondary search",
         {std::sqrt(10.0), 1.5, 20},
         0,
         TOccPickResult::resFace,
         {std::sqrt(10.0), 1.5, 10}},
        // 1.5 from the edge y = 0 and 3.5 from its end vertex at the origin, within 2 x 2.
        {"vertex caught",
         {std::sqrt(10.0), 1.5, 20},
         2,
         TOccPickResult::resVertexOnFace,
         {0, 0, 10}},
        {"edge caught, vertices far", {5, 1.5, 20}, 2, TOccPickResult::resEdgeOnFace, {5, 0, 10}},
        {"2.5 from every edge", {5, 2.5, 20}, 2, TOccPickResult::resFace, {5, 2.5, 10}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(pick.Execute(nullptr, *top, {c.From, kDown}, c.Check)) << c.Why;
        EXPECT_EQ(c.Res, pick.Res()) << c.Why;
        EXPECT_TRUE(NearVector(c.Pos, pick.Pos())) << c.Why;
        // Catching an edge or vertex moves only the position. The direction remains the face
        // normal, and the primary distance remains the 10 from z = 20 down to the face.
        EXPECT_TRUE(NearVector({0, 0, 1}, pick.Dir())) << c.Why;
        EXPECT_NEAR(10, pick.DistPrimary(), 1e-9) << c.Why;
    }
    // A miss leaves the cleared state.
    EXPECT_FALSE(pick.Execute(nullptr, *top, {{50, 50, 20}, kDown}, 2));
    EXPECT_EQ(TOccPickResult::resNone, pick.Res());
    EXPECT_EQ(ZeroVertex3D, pick.PosDir());
}

TEST_F(OccPickResult, EdgePickAndItsVertex) {
    TTopoDS_Solid& box = Box(10, 10, 10);
    auto edge = Part(box, TopAbs_EDGE);
    TVertex3D v1, v2;
    TOccTools::GetEdgeEndVertices(TTopoDS::Edge(*edge), v1, v2);
    // A tenth of the way along a 10 mm edge, so 1 mm from its first vertex: close enough to be
    // caught with a check distance of 1, while 0 turns the search off.
    const TVector3D nearV1 = AddVector3D(v1.P, ScaleVector3D(SubtractVector3D(v2.P, v1.P), 0.1));
    TOccPickResult pick;
    ASSERT_TRUE(pick.Execute(nullptr, *edge, {nearV1, kDown}, 0));
    EXPECT_EQ(TOccPickResult::resEdge, pick.Res()) << "no secondary search at 0";
    EXPECT_TRUE(NearVector(nearV1, pick.Pos()));
    EXPECT_NEAR(0, pick.DistPrimary(), 1e-9);
    ASSERT_TRUE(pick.Execute(nullptr, *edge, {nearV1, kDown}, 1));
    EXPECT_EQ(TOccPickResult::resVertexOnEdge, pick.Res());
    EXPECT_TRUE(NearVector(v1.P, pick.Pos()));
    // Only the length is checked, because the direction along the curve depends on which edge of
    // the box was found.
    EXPECT_NEAR(1, VectorLength3D(pick.Dir()), 1e-9) << "the curve direction";
}

// Two kinds of refusal: a vertex or a zero direction simply returns false, while a shape type that
// cannot be a target, such as a solid, raises eSevere with the type's name.
TEST_F(OccPickResult, UnpickableShapesAndDirections) {
    TTopoDS_Solid& box = Box(10, 10, 10);
    TOccPickResult pick;
    auto vertex = Part(box, TopAbs_VERTEX);
    EXPECT_FALSE(pick.Execute(nullptr, *vertex, {{0, 0, 20}, kDown}, 2));
    auto top = TopFace(box);
    ASSERT_NE(nullptr, top);
    EXPECT_FALSE(pick.Execute(nullptr, *top, {{5, 5, 20}, ZeroVector3D}, 2)) << "zero direction";
    try {
        pick.Execute(nullptr, box, {{5, 5, 20}, kDown}, 2);
        ADD_FAILURE() << "a solid is no pick target";
    } catch (const TOccPickResult::eSevere& e) {
        EXPECT_EQ("TopAbs_SOLID not allowed", std::string(e.what()));
    }
}

TEST_F(OccPickResult, DumpShowsTheRecordsOfTheResult) {
    auto top = TopFace(Box(10, 10, 10));
    ASSERT_NE(nullptr, top);
    TOccTesselation tess;
    TOccPickResult pick;
    std::vector<std::string> sl;
    pick.Dump(sl);
    // Without a result the dump has three lines: source, result and a rule of dashes. A face hit
    // adds one line for distance, position and direction and one for the surface properties.
    ASSERT_EQ(3u, sl.size());
    EXPECT_EQ("source=nil CheckSecondaryDist=0", sl[0]);
    EXPECT_EQ("res=resNone", sl[1]);
    EXPECT_EQ(std::string(80, '-'), sl[2]);

    // The distance is 20.25 - 10 = 10.25. The fractions used are exact in binary, so the printed
    // text can be compared literally.
    ASSERT_TRUE(pick.Execute(&tess, *top, {{2.5, 5, 20.25}, kDown}, 0.125));
    sl.clear();
    pick.Dump(sl);
    ASSERT_EQ(5u, sl.size());
    EXPECT_EQ("source=" + tess.ClassName() + " CheckSecondaryDist=0.125", sl[0]);
    EXPECT_EQ("res=resFace", sl[1]);
    EXPECT_EQ("Dist=10.25 Pos=pX+2.5 pY+5 pZ+10 Dir=pX±0 pY±0 pZ+1", sl[2]);
    EXPECT_EQ("SurfacePropsPrimary " + pick.SurfacePropsPrimary().ToString(), sl[3]);
}

TEST_F(OccPickResult, FacePickerRefinesTheFootOnTheKernelFace) {
    auto top = TopFace(Box(10, 10, 10));
    ASSERT_NE(nullptr, top);
    TOccStructure structure;
    structure.Init(*top);
    TOccItem* node = nullptr;
    // Looks up the structure item of the face, which is linked to the tessellated face further
    // down.
    ASSERT_TRUE(structure.FindItemForShape(*top, node));
    // A coarse mesh 0.1 below the exact face.
    TOccTesselation tess;
    TOccTessPointGroup* g = tess.CreatePointGroup(nullptr);
    for (const TVector3D& p :
         std::vector<TVector3D>{{0, 0, 9.9}, {10, 0, 9.9}, {10, 10, 9.9}, {0, 10, 9.9}}) {
        g->Add({p, {0, 0, 1}});
    }
    TOccTessFace* f = tess.CreateFace(nullptr);
    f->Init(g, TOccItem::TAttr());
    f->Open();
    f->AddTriangleNormal(1, 2, 3);
    f->AddTriangleNormal(1, 3, 4);
    f->Close();
    // This link to the structure is what allows the refinement; the squares without it in the
    // earlier picker test report OnFace as false.
    f->SetParent(node);

    TOccTesselation::TFacePicker picker(&tess);
    ASSERT_TRUE(picker.Execute({{4, 6, 20}, kDown}));
    ASSERT_EQ(1, picker.Count());
    EXPECT_TRUE(picker.First().OnFace);
    EXPECT_TRUE(NearVector({4, 6, 10}, picker.First().Vertex.P));
    EXPECT_TRUE(NearVector({0, 0, 1}, picker.First().Vertex.N)) << "the kernel face's normal";
    // Measured to the refined foot, 20 - 10 = 10; the foot on the mesh at z = 9.9 would give 10.1.
    EXPECT_NEAR(10, picker.First().Dist, 1e-9);
}

} // namespace
