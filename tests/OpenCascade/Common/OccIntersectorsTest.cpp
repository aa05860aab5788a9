// Perpendicular feet on faces and on the edges of shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "OccToolsTestSupport.h"
#include "SysGeom3D.h"
#include "occ.helper.h"
#include "occ.tools.intersectors.h"
#include "ocd.BRep.h"

using OccIntersectors = OccShapesFixture;

namespace {
// Finds the foot of a perpendicular on a face or on the nearest edge of a shape, and the points
// where an axis meets a shape. Each finder needs its shape or face before Execute with a point or
// axis alone, or it raises; its results then stay readable until the next Execute. The static Exec
// calls do the same in one step and write to an output record. FaceWithNormal supplies known
// faces: it tests the normal at the lowest U and V, which is enough for plane faces, and returns a
// copy, or null if none fits.
std::unique_ptr<TTopoDS_Face> FaceWithNormal(const TTopoDS_Shape& s, const TVector3D& n) {
    for (TTopoDS_Face& f : EnumerateFaces(s)) {
        TOccSurfaceAda ada(&f);
        if (NearVector(n, ada.Vertex(ada.UMin(), ada.VMin()).N)) {
            return f.Create_Copy();
        }
    }
    return nullptr;
}
} // namespace

TEST_F(OccIntersectors, FootOnAPlaneOutsideItsFace) {
    auto bottom = FaceWithNormal(Box(10, 20, 30), UnitNegZ3D);
    ASSERT_NE(nullptr, bottom);
    TOccPerpendicOnFace q;
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { q.Execute(TVector3D{1, 1, 1}); }));
    // The face covers only 10 x 20, so the foot at (50, 60) lies far outside it. The plane is at z
    // = 0, which makes the distance 7.
    ASSERT_TRUE(q.Execute(*bottom, {50, 60, 7}));
    EXPECT_TRUE(NearVector({50, 60, 0}, q.Point())) << "on the unbounded plane";
    EXPECT_NEAR(7, q.Dist(), 1e-9);
    EXPECT_TRUE(NearVector(UnitNegZ3D, q.Vertex().N)) << "the face's own orientation";
    EXPECT_EQ(TOccSurfaceProps::spPlanar, q.Props().FKind);

    TVertex3D v;
    ASSERT_TRUE(TOccPerpendicOnFace::Exec(*bottom, {1, 2, -3}, v));
    EXPECT_TRUE(NearVector({1, 2, 0}, v.P));
    TOccSurfaceProps::TRes r;
    EXPECT_TRUE(TOccPerpendicOnFace::Exec(*bottom, {1, 2, -3}, r));
    EXPECT_TRUE(NearVector({1, 2, 0}, r.P()));
}

TEST_F(OccIntersectors, NearestFootOnEdges) {
    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({4, 0, 0});
    auto c = MakeVertex({0, 2, 0});
    auto d = MakeVertex({4, 2, 0});
    auto first = MakeEdgeBetween(*a, *b);
    auto second = MakeEdgeBetween(*c, *d);
    TTopoDS_Compound& pair = Compound({first.get(), second.get()});

    TOccPerpendicOnShapeEdges q;
    q.SetShape(pair);
    // The edges run at y = 0 and y = 2, so from y = 1 both are sqrt(1 + 25) away.
    ASSERT_TRUE(q.Execute({3, 1, 5}));
    ASSERT_NE(nullptr, q.Edge());
    EXPECT_TRUE(q.Edge()->IsSame(*first)) << "of equal distances the first visited stays";
    EXPECT_NEAR(std::sqrt(26.0), q.Dist(), 1e-9);
    EXPECT_TRUE(NearVector({3, 0, 0}, q.Point()));
    EXPECT_NEAR(3, q.UVal(), 1e-9);
    // On an edge, N is the direction of the curve and not a normal.
    EXPECT_TRUE(NearVector(UnitX3D, q.Vertex().N));
    EXPECT_EQ(TOccCurveProps::cpLinear, q.Props().FKind);

    // Now the distances are 1.5 and 0.5, so the second edge wins.
    ASSERT_TRUE(q.Execute({3, 1.5, 0}));
    EXPECT_TRUE(q.Edge()->IsSame(*second));

    // The sphere's poles are degenerated edges: never a foot.
    TVector3D foot;
    // The foot is the end of the seam, which runs from pole to pole.
    ASSERT_TRUE(TOccPerpendicOnShapeEdges::Exec(Sphere(2), {0, 0, 5}, foot));
    EXPECT_TRUE(NearVector({0, 0, 2}, foot, 1e-7));
}

TEST_F(OccIntersectors, NothingToFindGivesZeroResults) {
    TTopoDS_Compound& empty = Compound({});
    TOccPerpendicOnShapeEdges q;
    q.SetShape(empty);
    EXPECT_FALSE(q.Execute({1, 2, 3}));
    EXPECT_TRUE(std::isinf(q.Dist()));
    EXPECT_EQ(ZeroVector3D, q.Point());
    // Filled beforehand to show that a failed Exec clears the output instead of leaving old values
    // in it.
    TVertex3D v{{1, 1, 1}, {1, 1, 1}};
    EXPECT_FALSE(TOccPerpendicOnShapeEdges::Exec(empty, {1, 2, 3}, v));
    EXPECT_EQ(ZeroVertex3D, v);
    TOccCurveProps::TRes r;
    r.FKind = TOccCurveProps::cpLinear;
    EXPECT_FALSE(TOccPerpendicOnShapeEdges::Exec(empty, {1, 2, 3}, r));
    EXPECT_EQ(TOccCurveProps::cpNone, r.FKind);
    TOccPerpendicOnShapeEdges unset;
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { unset.Execute({0, 0, 0}); }));
}

TEST_F(OccIntersectors, AxisThroughABox) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    // The direction has length 4 on purpose: the distances below are 10 and 20, real lengths and
    // not multiples of the direction.
    const TVertex3D axis{{2, 3, 10}, {0, 0, 4}};
    TOccShapeAxisIntersector q;
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { q.Execute(axis, true); }));
    q.SetShape(box);
    ASSERT_TRUE(q.Execute(axis, true));
    EXPECT_TRUE(NearVector({2, 3, 0}, q.Point())) << "the lowest along the axis, behind it";
    EXPECT_NEAR(10, q.Dist(), 1e-9);
    ASSERT_NE(nullptr, q.Face());
    EXPECT_TRUE(NearVector(UnitNegZ3D, q.Vertex().N));
    EXPECT_EQ(TOccSurfaceProps::spPlanar, q.Props().FKind);
    // With false the highest hit along the axis is taken, from z = 10 up to z = 30.
    ASSERT_TRUE(q.Execute(axis, false));
    EXPECT_TRUE(NearVector({2, 3, 30}, q.Point()));
    EXPECT_NEAR(20, q.Dist(), 1e-9);

    TOccSurfaceProps::TRes r;
    r.FKind = TOccSurfaceProps::spCurved;
    EXPECT_FALSE(TOccShapeAxisIntersector::Exec(box, {{50, 50, 0}, UnitZ3D}, true, r));
    EXPECT_EQ(TOccSurfaceProps::spNone, r.FKind) << "a miss gives the cleared record";

    auto top = FaceWithNormal(box, UnitZ3D);
    ASSERT_NE(nullptr, top);
    TOccShapeAxisIntersector onFace;
    onFace.SetShape(*top);
    ASSERT_TRUE(onFace.Execute1(axis, true));
    EXPECT_TRUE(NearVector({2, 3, 30}, onFace.Point()));
    onFace.SetShape(box);
    // Execute1 works on a single face, so a solid is refused even though Execute accepts it.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { onFace.Execute1(axis, true); }));
}
