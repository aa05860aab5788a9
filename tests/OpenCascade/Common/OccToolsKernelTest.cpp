// The toolbox's conversions, constructions and evaluations on kernel geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "OccToolsTestSupport.h"
#include "SysGeom3D.h"
#include "occ.helper.h"
#include "occ.tools.adaptors.h"
#include "occ.tools.kernel.h"

using OccTools = OccShapesFixture;

// Checks the toolbox's geometry functions on shapes whose answers can be worked out by hand, such
// as boxes, circles, planes and straight edges. Most tests use the shapes fixture and compare
// through NearVector or a small numeric tolerance. RaisesKind separates errors from the kernel,
// EExternal, from the toolbox's own refusals, EAssertionFailed. The tests go from conversions and
// constructions through edge and face queries to projections and intersections.
TEST(OccToolsValues, InfiniteValueOnlyAtTheLargestFiniteAndBeyond) {
    const double big = std::numeric_limits<double>::max();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double Value;
        bool Infinite;
    } const cases[] = {
        {0, false},  {1e100, false}, {2e100, false}, // the kernel's stand-in for unbounded
        {big, true}, {-big, true},   {inf, true},    {-inf, true},
    };
    for (const auto& c : cases) {
        // The sign does not matter. The kernel's 2e100 is far below the largest double, about
        // 1.8e308, and so counts as finite here.
        EXPECT_EQ(c.Infinite, TOccTools::InfiniteValue(c.Value)) << c.Value;
    }
}

TEST_F(OccTools, NormalDirIsSecondCrossFirst) {
    auto x = Tgp_Vec::Create(3, 0, 0);
    auto y = Tgp_Vec::Create(0, 2, 0);
    // Second cross first is (0,2,0) x (3,0,0) = (0,0,-6), which normalises to -Z; the usual order
    // would give +Z.
    EXPECT_TRUE(NearVector({0, 0, -1}, TOccTools::Vector3D(*TOccTools::CreateNormalDir(*x, *y))));
    auto zero = Tgp_Vec::Create();
    // With a zero vector the cross product has no direction, and the kernel raises.
    EXPECT_TRUE(RaisesKind<EExternal>([&] { TOccTools::CreateNormalDir(*x, *zero); }));
}

TEST_F(OccTools, Geom2DEdgeRunsFromTheFirstToTheSecondPoint) {
    auto edge = TOccTools::CreateGeom2DEdge(0, 0, 3, 4);
    TGeom2d_TrimmedCurve& c = edge->TrimmedCurve();
    auto start = c.Create_StartPoint();
    auto end = c.Create_EndPoint();
    EXPECT_NEAR(0, start->X(), 1e-12);
    EXPECT_NEAR(0, start->Y(), 1e-12);
    EXPECT_NEAR(3, end->X(), 1e-12) << "not a segment of length 1";
    EXPECT_NEAR(4, end->Y(), 1e-12);
    // The parameter runs with the length: from (0,0) to (3,4) it covers sqrt(9 + 16) = 5.
    EXPECT_NEAR(5, c.LastParameter() - c.FirstParameter(), 1e-12);
    auto back = TOccTools::CreateGeom2DEdge(TVector2D{1, 1}, TVector2D{1, -1});
    EXPECT_NEAR(-1, back->TrimmedCurve().Create_EndPoint()->Y(), 1e-12);
}

TEST_F(OccTools, PlanesFromPointAndNormalOrCoefficients) {
    auto plane = TOccTools::CreatePlaneSurface({0, 0, 5}, {0, 0, 2});
    double a, b, c, d;
    plane->Plane().Coefficients(a, b, c, d);
    // The normal was given with length 2, but the coefficients come back for the unit normal: z -
    // 5 = 0.
    EXPECT_NEAR(1, c, 1e-12);
    EXPECT_NEAR(-5, d, 1e-12);

    std::unique_ptr<Tgp_Ax3> axis;
    // The coefficients mean y - 2 = 0, so the placement lies at (0,2,0) and looks along +Y.
    auto byCoefficients = TOccTools::CreatePlaneSurface(0, 1, 0, -2, axis);
    ASSERT_NE(nullptr, axis);
    EXPECT_TRUE(NearVector({0, 2, 0}, TOccTools::Vector3D(axis->Location())));
    EXPECT_TRUE(NearVector(UnitY3D, TOccTools::Vector3D(axis->Direction())));
    byCoefficients.reset();
    EXPECT_TRUE(NearVector({0, 2, 0}, TOccTools::Vector3D(axis->Location())))
        << "the placement is a copy of its own";
    EXPECT_TRUE(RaisesKind<EExternal>([] { TOccTools::CreatePlaneSurface({0, 0, 0}, {0, 0, 0}); }));
}

TEST_F(OccTools, CurveAndSurfaceVertices) {
    auto circle = TOccTools::CreateCircle({1, 2, 3}, {0, 0, 1}, 2);
    EXPECT_DOUBLE_EQ(2, circle->Radius());
    for (bool reverse : {false, true}) {
        // The parameter of a circle is the angle in radians. Reversing must turn only the tangent;
        // the point stays the same.
        TVertex3D v = TOccTools::Vertex3DFromCurve(*circle, M_PI / 2, reverse);
        // A quarter turn from the kernel's X axis: the point and a unit tangent across it.
        EXPECT_NEAR(2, std::hypot(v.P[0] - 1, v.P[1] - 2), 1e-12);
        EXPECT_NEAR(3, v.P[2], 1e-12);
        EXPECT_NEAR(1, std::hypot(v.N[0], v.N[1]), 1e-12);
        // The dot product of radius and tangent, which is 0 when the tangent is at a right angle
        // to the radius.
        const double radial = (v.P[0] - 1) * v.N[0] + (v.P[1] - 2) * v.N[1];
        EXPECT_NEAR(0, radial, 1e-12);
        TVertex3D fwd = TOccTools::Vertex3DFromCurve(*circle, M_PI / 2, false);
        EXPECT_TRUE(NearVector(reverse ? NegateVector3D(fwd.N) : fwd.N, v.N));
    }

    auto plane = TOccTools::CreatePlaneSurface({0, 0, 5}, {0, 0, 1});
    // On this plane u and v run along X and Y from the location (0,0,5), so (1,2) gives the point
    // (1,2,5).
    TVertex3D s = TOccTools::Vertex3DFromSurface(plane->Plane(), 1, 2, false);
    EXPECT_TRUE(NearVector({1, 2, 5}, s.P));
    EXPECT_TRUE(NearVector(UnitZ3D, s.N));
    EXPECT_TRUE(
        NearVector(UnitNegZ3D, TOccTools::Vertex3DFromSurface(plane->Plane(), 1, 2, true).N));
}

TEST(OccToolsValues, LastErrorIsPerThread) {
    TOccTools::LastError() = "main";
    std::string other = "unset";
    // The thread is joined before its result is read, so there is no race on the string.
    std::thread([&] { other = TOccTools::LastError(); }).join();
    EXPECT_EQ("", other);
    EXPECT_EQ("main", TOccTools::LastError());
    // The text would otherwise stay on this thread and be seen by later tests.
    TOccTools::LastError().clear();
}

TEST_F(OccTools, VertexPointsCarryTheirLocation) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    TMatrix up = IdentityMatrix;
    // Element 14 of the matrix is the shift along Z.
    up[14] = 100;
    auto moved = box.Create_Moved(*LocationFromMatrix(up));
    TVector3D lowest{1e9, 1e9, 1e9};
    for (TTopoDS_Vertex& v : EnumerateVertices(*moved)) {
        TVector3D p = TOccTools::Vector3D(v);
        // A vertex replaces the current one only if no coordinate is larger. The box corner that
        // is smallest in all three always passes, so the result does not depend on the order of
        // enumeration.
        if (p[2] <= lowest[2] && p[0] <= lowest[0] && p[1] <= lowest[1]) {
            lowest = p;
        }
    }
    EXPECT_TRUE(NearVector({0, 0, 100}, lowest));
    EXPECT_TRUE(NearVector({0, 0, 100}, TOccTools::Vector3D(*TOccTools::CreatePoint(lowest))));
    auto edge = Part(box, TopAbs_EDGE);
    // The argument is a general shape, so the wrong kind is found only at run time. An edge and a
    // shape without content are both refused.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { TOccTools::Vector3D(*edge); }));
    TTopoDS_Shape unbound;
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { TOccTools::CreatePoint(unbound); }));
}

TEST_F(OccTools, EdgeEndsFollowTheEdgesOrientation) {
    auto from = MakeVertex({0, 0, 0});
    auto to = MakeVertex({4, 0, 0});
    auto edge = MakeEdgeBetween(*from, *to);
    auto reversedShape = edge->Create_Reversed();
    // Reversing gives a general shape, which has to be turned back into an edge for the calls
    // below.
    auto reversed = TTopoDS::Create_Edge(*reversedShape);
    struct {
        const char* Name;
        const TTopoDS_Edge* Edge;
        TVector3D Start, End, Dir;
    } const cases[] = {
        {"forward", edge.get(), {0, 0, 0}, {4, 0, 0}, UnitX3D},
        {"reversed", reversed.get(), {4, 0, 0}, {0, 0, 0}, UnitNegX3D},
    };
    for (const auto& c : cases) {
        TVector3D p1, p2;
        TOccTools::GetEdgeEndPoints(*c.Edge, p1, p2);
        EXPECT_TRUE(NearVector(c.Start, p1)) << c.Name;
        EXPECT_TRUE(NearVector(c.End, p2)) << c.Name;
        TVertex3D v1, v2;
        TOccTools::GetEdgeEndVertices(*c.Edge, v1, v2);
        EXPECT_TRUE(NearVector(c.Start, v1.P)) << c.Name;
        EXPECT_TRUE(NearVector(c.End, v2.P)) << c.Name;
        // Both end tangents point from the start to the end as the orientation sees them: +X
        // forward and -X reversed, each time at both ends.
        EXPECT_TRUE(NearVector(c.Dir, v1.N)) << c.Name << ": tangents along the edge";
        EXPECT_TRUE(NearVector(c.Dir, v2.N)) << c.Name;
        EXPECT_TRUE(NearVector({2, 0, 0}, TOccTools::GetEdgeMidPoint(*c.Edge))) << c.Name;
        TVertex3D mid = TOccTools::GetEdgeMidVertex(*c.Edge);
        // The middle point is the same for both orientations; only its tangent turns round.
        EXPECT_TRUE(NearVector(c.Dir, mid.N)) << c.Name;
    }
    EXPECT_TRUE(RaisesKind<EExternal>([&] {
        MakeEdgeBetween(*from, *MakeVertex({0, 0, 0}));
    })) << "coincident vertices are the kernel's error";
}

TEST_F(OccTools, EdgeFromCurve) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 3);
    auto edge = TOccTools::CreateEdgeFromCurve(*circle);
    ASSERT_NE(nullptr, edge);
    TVector3D p1, p2;
    TOccTools::GetEdgeEndPoints(*edge, p1, p2);
    EXPECT_TRUE(NearVector(p1, p2)) << "a closed edge over the whole circle";
    // Where the circle starts is left to the kernel, so only the distance from the centre is
    // checked.
    EXPECT_NEAR(3, std::hypot(p1[0], p1[1]), 1e-9);
    circle.reset();
    EXPECT_NEAR(
        3, std::hypot(TOccTools::GetEdgeMidPoint(*edge)[0], TOccTools::GetEdgeMidPoint(*edge)[1]),
        1e-9)
        << "the edge keeps the kernel curve alive";
}

TEST_F(OccTools, PointInFaceOnlyInsideTheFace) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    std::unique_ptr<TTopoDS_Face> bottom;
    for (TTopoDS_Face& f : EnumerateFaces(box)) {
        TOccSurfaceAda ada(&f);
        // The bottom is found by its outward normal at one corner of the parameter range, which is
        // enough on a flat face.
        if (NearVector(UnitNegZ3D, ada.Vertex(ada.UMin(), ada.VMin()).N)) {
            // A copy, because the face has to be used after the loop over the enumeration has
            // ended.
            bottom = f.Create_Copy();
        }
    }
    ASSERT_NE(nullptr, bottom);
    std::unique_ptr<Tgp_Pnt> pp;
    double u = -1, v = -1;
    // The point lies 7 below the face and is still found, so the tolerance 1e-3 does not limit the
    // distance. What counts is that the foot (3,4,0) lies inside the face.
    ASSERT_TRUE(TOccTools::PointInFace({3, 4, -7}, *bottom, 1e-3, u, v, pp));
    ASSERT_NE(nullptr, pp);
    EXPECT_TRUE(NearVector({3, 4, 0}, TOccTools::Vector3D(*pp), 1e-7));
    // The returned u and v must lead to the same point when the face is evaluated there.
    EXPECT_TRUE(NearVector({3, 4, 0}, TOccSurfaceAda(bottom.get()).Vector(u, v), 1e-7));

    // Beyond the face's boundary the nearest place is an edge or a vertex.
    Tgp_Pnt* kept = pp.get();
    const double keptU = u;
    EXPECT_FALSE(TOccTools::PointInFace({-5, 4, -7}, *bottom, 1e-3, u, v, pp));
    // A failed call leaves the earlier point and parameters untouched, so callers have to go by
    // the return value and not by the outputs.
    EXPECT_EQ(kept, pp.get());
    EXPECT_EQ(keptU, u);
}

namespace {
// An edge over the range U1..U2 of the curve.
std::unique_ptr<TTopoDS_Edge> EdgeOn(const THandle_Geom_Curve& c, double u1, double u2) {
    // The builder is a temporary that ends with this statement, so the edge is copied out of it.
    return TBRepBuilderAPI_MakeEdge::Create(c, u1, u2)->Edge().Create_Copy();
}
std::unique_ptr<THandle_Geom_Curve> LineThrough(const TVector3D& p, const TVector3D& d) {
    // The kernel normalises the direction, so the line's parameter is the distance from p.
    auto line = TGeom_Line::Create(*PntFromVector(p), *DirFromVector(d));
    return THandle_Geom_Curve::Create(*line);
}
} // namespace

TEST_F(OccTools, EdgeLengthMeasuresTheEdgesOwnRange) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 2);
    auto hc = THandle_Geom_Curve::Create(*circle);
    // A quarter of the circumference for radius 2: 2 * pi * 2 / 4 = pi.
    EXPECT_NEAR(M_PI, TOccTools::EdgeLength(*EdgeOn(*hc, 0, M_PI / 2)), 1e-6)
        << "a quarter arc is a quarter circumference";
    auto unbounded =
        TBRepBuilderAPI_MakeEdge::Create(*LineThrough({0, 0, 0}, UnitX3D))->Edge().Create_Copy();
    // An edge without ends has no length to measure; the answer is 0 and not an error.
    EXPECT_EQ(0, TOccTools::EdgeLength(*unbounded));
    TMatrix up = IdentityMatrix;
    up[14] = 1;
    auto movedShape = EdgeOn(*hc, 0, 1)->Create_Moved(*LocationFromMatrix(up));
    // An edge that carries a location is refused, even though a mere shift would not change its
    // length.
    EXPECT_TRUE(RaisesKind<EAssertionFailed>(
        [&] { TOccTools::EdgeLength(*TTopoDS::Create_Edge(*movedShape)); }));
}

TEST_F(OccTools, CurveMaxCurvature) {
    EXPECT_EQ(0, TOccTools::CurveMaxCurvature(Box(10, 20, 30))) << "straight edges only";
    // The curvature of a circle is 1 / radius, so the cylinder gives 1 / 5 and the sphere below 1
    // / 2; straight edges add 0.
    EXPECT_NEAR(0.2, TOccTools::CurveMaxCurvature(Cylinder(5, 10)), 1e-9);
    EXPECT_NEAR(0.5, TOccTools::CurveMaxCurvature(Sphere(2)), 1e-9) << "the poles have no curve";
}

TEST_F(OccTools, IsoCurveStatistics) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 5);
    auto plane = TOccTools::CreatePlaneSurface({0, 0, 0}, UnitZ3D);
    auto hs = THandle_Geom_Surface::CreateAsClass(*plane);
    TStatRec u = TOccTools::CalcSurfaceIsoUStat(*hs, 4);
    // Four steps have five iso lines, since both ends of the range are included.
    EXPECT_EQ(5, u.FN);
    EXPECT_EQ(0, u.FMax) << "unbounded iso lines count 0";

    TStatRec us, vs;
    // An old value in the record, which shows that the call empties it even when it returns false.
    us.Add(9);
    EXPECT_FALSE(TOccTools::TryCalcSurfaceIsoStat(*hs, 0, 3, us, vs)) << "N = 0 has no steps";
    EXPECT_EQ(0, us.FN);
    EXPECT_EQ(0, vs.FN);
    EXPECT_TRUE(TOccTools::TryCalcSurfaceIsoStat(*hs, 2, 3, us, vs));
    EXPECT_EQ(3, us.FN);
    EXPECT_EQ(4, vs.FN);
    EXPECT_TRUE(RaisesKind<EExternal>([&] {
        TOccTools::CreateBoundedSurfaceFromFace(TTopoDS::Face(*Part(Box(1, 1, 1), TopAbs_FACE)));
    })) << "a plane is no B-spline surface";
}

TEST_F(OccTools, PerpendicularsOnEdgesAndCurves) {
    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({4, 0, 0});
    auto edge = MakeEdgeBetween(*a, *b);
    TVector3D q;
    double u = -1, d = -1;
    // The foot is sought on the edge's whole line: the edge ends at x = 4, yet (6,3,0) has its
    // foot at (6,0,0). The parameter is the distance from the first vertex, hence 6.
    ASSERT_TRUE(TOccTools::xPerpendicOnEdge({6, 3, 0}, *edge, q, u, d));
    EXPECT_TRUE(NearVector({6, 0, 0}, q)) << "the foot on the line beyond the edge's end";
    EXPECT_NEAR(3, d, 1e-9);
    EXPECT_NEAR(6, u, 1e-9);

    // A segment 0..4 along X: a point before its start has no foot on it.
    auto trimmed = TGeom_TrimmedCurve::Create(*LineThrough({0, 0, 0}, UnitX3D), 0, 4, true, true);
    auto segment = THandle_Geom_Curve::Create(*trimmed);
    TOccTools::TPPOCRes r;
    // False means that there is no inner foot, but the result is filled all the same, with the
    // nearer end. From (-3,1,0) to the start that is sqrt(9 + 1).
    EXPECT_FALSE(TOccTools::PerpendicPointOnCurve(*segment, TVector3D{-3, 1, 0}, r));
    EXPECT_EQ(TOccTools::TPPOCRes::sOuter, r.FState);
    EXPECT_DOUBLE_EQ(0, r.FUVal) << "the nearer end";
    EXPECT_NEAR(std::sqrt(10.0), r.FDist, 1e-12);
    EXPECT_TRUE(NearVector(UnitX3D, r.FVecDeriv.N));
    EXPECT_TRUE(TOccTools::PerpendicPointOnCurve(*segment, TVector3D{3, 1, 0}, r));
    EXPECT_EQ(TOccTools::TPPOCRes::sInner, r.FState);
    EXPECT_NEAR(3, r.FUVal, 1e-9);
    EXPECT_NEAR(1, r.FDist, 1e-9);
}

TEST_F(OccTools, ProjectionsAndPicks) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    auto face = Part(box, TopAbs_FACE);
    auto vertex = MakeVertex({-4, 5, 6});
    double u = 0, v = 0, d = 0;
    // The order of the box's faces matters here: the first one lies in x = 0, and the vertex at x
    // = -4 is 4 away from it.
    ASSERT_TRUE(TOccTools::ProjectPointOnSurface(TTopoDS::Face(*face), *vertex, u, v, d));
    EXPECT_NEAR(4, d, 1e-9) << "onto the plane x = 0 of the first face";

    auto tilted = TOccTools::CreatePlaneSurface({0, 0, 1}, {0, 1, 1});
    auto hs = THandle_Geom_Surface::CreateAsClass(*tilted);
    TVertex3D hit;
    // The plane is y + z = 1, and the ray along Z meets it at z = 1, below its own point at z = 5.
    // The whole line counts, and the direction need not have length 1.
    ASSERT_TRUE(TOccTools::PickPointFromSurface(*hs, {{0, 0, 5}, {0, 0, 3}}, hit));
    EXPECT_TRUE(NearVector({0, 0, 1}, hit.P)) << "behind the ray's point counts too";
    EXPECT_EQ(UnitZ3D, hit.N) << "whatever the surface's normal";
    // A zero direction gives no line, and the kernel raises.
    EXPECT_TRUE(RaisesKind<EExternal>([&] {
        TOccTools::PickPointFromSurface(*hs, {{0, 0, 5}, ZeroVector3D}, hit);
    }));

    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({4, 0, 0});
    auto edge = MakeEdgeBetween(*a, *b);
    TVector3D near;
    double uv = 0, dist = -1;
    for (bool first : {true, false}) {
        // The line of sight runs parallel to Z through x = 2, y = 3, so it passes the edge at
        // (2,0,0) with the distance 3. The height 5 of its starting point plays no part.
        ASSERT_TRUE(
            TOccTools::PickEdgeNearest(*edge, {{2, 3, 5}, {0, 0, -1}}, first, near, uv, dist));
        EXPECT_TRUE(NearVector({2, 0, 0}, near)) << "one extremum, first or last alike";
        EXPECT_NEAR(2, uv, 1e-9);
        EXPECT_NEAR(3, dist, 1e-9);
    }
}

TEST_F(OccTools, CurveIntersections) {
    auto x = LineThrough({0, 0, 0}, UnitX3D);
    auto y = LineThrough({3, 0, 0.5}, UnitY3D);
    std::unique_ptr<Tgp_Pnt> p;
    // The 7 shows whether the call appends to the list or replaces it.
    std::vector<double> list{7};
    TOccTools::CrvCrvIntersec(*x, *y, p, list, 0.1);
    EXPECT_EQ(std::vector<double>{7}, list) << "0.5 apart is beyond the tolerance";
    EXPECT_EQ(nullptr, p);
    TOccTools::CrvCrvIntersec(*x, *y, p, list, 1);
    ASSERT_EQ(2u, list.size()) << "appended, not cleared";
    // The parameter belongs to the second line, which has its 0 at (3,0,0.5); on the first line
    // the place would be 3.
    EXPECT_NEAR(0, list[1], 1e-9);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(NearVector({3, 0, 0.5}, TOccTools::Vector3D(*p))) << "on the second curve";

    auto e1 = EdgeOn(*x, -5, 5);
    auto e2 = EdgeOn(*y, -5, 5);
    auto a1 = CreateCurveAdaptor(*e1);
    auto a2 = CreateCurveAdaptor(*e2);
    // This form returns one record for each hit, with the parameters on both curves and the
    // distance between them.
    auto records = TOccTools::CrvCrvIntersec(*a1, *a2, 1);
    ASSERT_EQ(1u, records.size());
    EXPECT_NEAR(3, records[0].FUVal1, 1e-9);
    EXPECT_NEAR(0, records[0].FUVal2, 1e-9);
    EXPECT_NEAR(0.5, records[0].FDist, 1e-9);
    EXPECT_TRUE(TOccTools::CrvCrvIntersec(*a1, *a2, 0.1).empty());

    // A circle above a plane: the kernel lists the far extremum (5) before the near one (1).
    auto circle = TOccTools::CreateCircle({0, 0, 3}, UnitY3D, 2);
    auto hc = THandle_Geom_Curve::Create(*circle);
    auto plane = TOccTools::CreatePlaneSurface({0, 0, 0}, UnitZ3D);
    auto hs = THandle_Geom_Surface::CreateAsClass(*plane);
    std::unique_ptr<Tgp_Pnt> q;
    std::vector<double> ulist;
    // The tolerance 2 admits the near extremum at distance 1 but not the far one at 5, so the list
    // gets one parameter.
    TOccTools::CrvSurIntersec(*hc, *hs, q, ulist, 2);
    ASSERT_EQ(1u, ulist.size());
    EXPECT_NEAR(1, PointAt(*circle, ulist[0])[2], 1e-9);
    EXPECT_EQ(nullptr, q) << "only the very first extremum gives the point";
    // With the tolerance 5 the far extremum, the first in the kernel's list, is accepted too, and
    // so the point is set at z = 5.
    TOccTools::CrvSurIntersec(*hc, *hs, q, ulist, 5);
    ASSERT_NE(nullptr, q) << "the first extremum counts now";
    EXPECT_NEAR(5, TOccTools::Vector3D(*q)[2], 1e-9);
}
