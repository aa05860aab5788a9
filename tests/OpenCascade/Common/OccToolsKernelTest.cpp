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
        EXPECT_EQ(c.Infinite, TOccTools::InfiniteValue(c.Value)) << c.Value;
    }
}

TEST_F(OccTools, NormalDirIsSecondCrossFirst) {
    auto x = Tgp_Vec::Create(3, 0, 0);
    auto y = Tgp_Vec::Create(0, 2, 0);
    EXPECT_TRUE(NearVector({0, 0, -1}, TOccTools::Vector3D(*TOccTools::CreateNormalDir(*x, *y))));
    auto zero = Tgp_Vec::Create();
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
    EXPECT_NEAR(5, c.LastParameter() - c.FirstParameter(), 1e-12);
    auto back = TOccTools::CreateGeom2DEdge(TVector2D{1, 1}, TVector2D{1, -1});
    EXPECT_NEAR(-1, back->TrimmedCurve().Create_EndPoint()->Y(), 1e-12);
}

TEST_F(OccTools, PlanesFromPointAndNormalOrCoefficients) {
    auto plane = TOccTools::CreatePlaneSurface({0, 0, 5}, {0, 0, 2});
    double a, b, c, d;
    plane->Plane().Coefficients(a, b, c, d);
    EXPECT_NEAR(1, c, 1e-12);
    EXPECT_NEAR(-5, d, 1e-12);

    std::unique_ptr<Tgp_Ax3> axis;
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
        TVertex3D v = TOccTools::Vertex3DFromCurve(*circle, M_PI / 2, reverse);
        // A quarter turn from the kernel's X axis: the point and a unit tangent across it.
        EXPECT_NEAR(2, std::hypot(v.P[0] - 1, v.P[1] - 2), 1e-12);
        EXPECT_NEAR(3, v.P[2], 1e-12);
        EXPECT_NEAR(1, std::hypot(v.N[0], v.N[1]), 1e-12);
        const double radial = (v.P[0] - 1) * v.N[0] + (v.P[1] - 2) * v.N[1];
        EXPECT_NEAR(0, radial, 1e-12);
        TVertex3D fwd = TOccTools::Vertex3DFromCurve(*circle, M_PI / 2, false);
        EXPECT_TRUE(NearVector(reverse ? NegateVector3D(fwd.N) : fwd.N, v.N));
    }

    auto plane = TOccTools::CreatePlaneSurface({0, 0, 5}, {0, 0, 1});
    TVertex3D s = TOccTools::Vertex3DFromSurface(plane->Plane(), 1, 2, false);
    EXPECT_TRUE(NearVector({1, 2, 5}, s.P));
    EXPECT_TRUE(NearVector(UnitZ3D, s.N));
    EXPECT_TRUE(
        NearVector(UnitNegZ3D, TOccTools::Vertex3DFromSurface(plane->Plane(), 1, 2, true).N));
}

TEST(OccToolsValues, LastErrorIsPerThread) {
    TOccTools::LastError() = "main";
    std::string other = "unset";
    std::thread([&] { other = TOccTools::LastError(); }).join();
    EXPECT_EQ("", other);
    EXPECT_EQ("main", TOccTools::LastError());
    TOccTools::LastError().clear();
}

TEST_F(OccTools, VertexPointsCarryTheirLocation) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    TMatrix up = IdentityMatrix;
    up[14] = 100;
    auto moved = box.Create_Moved(*LocationFromMatrix(up));
    TVector3D lowest{1e9, 1e9, 1e9};
    for (TTopoDS_Vertex& v : EnumerateVertices(*moved)) {
        TVector3D p = TOccTools::Vector3D(v);
        if (p[2] <= lowest[2] && p[0] <= lowest[0] && p[1] <= lowest[1]) {
            lowest = p;
        }
    }
    EXPECT_TRUE(NearVector({0, 0, 100}, lowest));
    EXPECT_TRUE(NearVector({0, 0, 100}, TOccTools::Vector3D(*TOccTools::CreatePoint(lowest))));
    auto edge = Part(box, TopAbs_EDGE);
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { TOccTools::Vector3D(*edge); }));
    TTopoDS_Shape unbound;
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([&] { TOccTools::CreatePoint(unbound); }));
}

TEST_F(OccTools, EdgeEndsFollowTheEdgesOrientation) {
    auto from = MakeVertex({0, 0, 0});
    auto to = MakeVertex({4, 0, 0});
    auto edge = MakeEdgeBetween(*from, *to);
    auto reversedShape = edge->Create_Reversed();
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
        EXPECT_TRUE(NearVector(c.Dir, v1.N)) << c.Name << ": tangents along the edge";
        EXPECT_TRUE(NearVector(c.Dir, v2.N)) << c.Name;
        EXPECT_TRUE(NearVector({2, 0, 0}, TOccTools::GetEdgeMidPoint(*c.Edge))) << c.Name;
        TVertex3D mid = TOccTools::GetEdgeMidVertex(*c.Edge);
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
        if (NearVector(UnitNegZ3D, ada.Vertex(ada.UMin(), ada.VMin()).N)) {
            bottom = f.Create_Copy();
        }
    }
    ASSERT_NE(nullptr, bottom);
    std::unique_ptr<Tgp_Pnt> pp;
    double u = -1, v = -1;
    ASSERT_TRUE(TOccTools::PointInFace({3, 4, -7}, *bottom, 1e-3, u, v, pp));
    ASSERT_NE(nullptr, pp);
    EXPECT_TRUE(NearVector({3, 4, 0}, TOccTools::Vector3D(*pp), 1e-7));
    EXPECT_TRUE(NearVector({3, 4, 0}, TOccSurfaceAda(bottom.get()).Vector(u, v), 1e-7));

    // Beyond the face's boundary the nearest place is an edge or a vertex.
    Tgp_Pnt* kept = pp.get();
    const double keptU = u;
    EXPECT_FALSE(TOccTools::PointInFace({-5, 4, -7}, *bottom, 1e-3, u, v, pp));
    EXPECT_EQ(kept, pp.get());
    EXPECT_EQ(keptU, u);
}
