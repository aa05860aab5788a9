// Tests of the plane geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "SysGeom2D.h"
#include "SysMathConst.h"

namespace {}

// A line is held as a, b, c with a unit normal (a, b) pointing to the left of the direction. a * x
// + b * y + c is then the signed distance, positive on the left.
TEST(Geom2D, LinesFromPoints) {
    TLine2D l = LineFromPoints2D({0, 0}, {1, 0}, 1e-8);
    EXPECT_EQ(l, (TLine2D{0, 1, 0}));
    EXPECT_EQ(LineDistance2D(l, {0, 1}, 1e-8), 1);
    EXPECT_EQ(LineDistance2D(l, {0, -1}, 1e-8), -1);
    EXPECT_EQ(LineFromPoints2D({0, 0}, {0, 1}, 1e-8), (TLine2D{-1, 0, 0}));
    // Equal points have no direction and give the zero line.
    EXPECT_EQ(LineFromPoints2D({2, 3}, {2, 3}, 1e-8), (TLine2D{0, 0, 0}));
    TLine2D diag = LineFromPoints2D({0, 0}, {1, 1}, 1e-8);
    EXPECT_NEAR(LineDistance2D(diag, {0, 1}, 1e-8), std::sqrt(0.5), 1e-15); // left side
    TVector2D foot;
    // The diagonal is y = x, and the point (0, 2) drops onto it at (1, 1).
    FootOfPerpendicular2D(diag, {0, 2}, foot);
    EXPECT_NEAR(foot[0], 1, 1e-15);
    EXPECT_NEAR(foot[1], 1, 1e-15);
    // Preset to a value that can't be a result, to show that the parallel case below clears the
    // point instead of leaving it alone.
    TVector2D x{7, 7};
    EXPECT_FALSE(IntersectLines2D(l, LineFromPoints2D({0, 1}, {5, 1}, 1e-8), x));
    EXPECT_EQ(x, Vector2D(0, 0));
    EXPECT_TRUE(IntersectLines2D(l, LineFromPoints2D({3, -1}, {3, 1}, 1e-8), x));
    EXPECT_EQ(x, Vector2D(3, 0));
}

TEST(Geom2D, AnglesAndDecomposition) {
    // These angles are signed, from the first vector to the second, and clockwise is negative.
    // Opposite vectors give +Pi, and a zero vector gives 0.
    const std::tuple<TVector2D, TVector2D, double> between[] = {{{1, 0}, {0, -1}, -Pi / 2},
                                                                {{1, 0}, {-1, 0}, Pi},
                                                                {{1, 0}, {1, 1}, Pi / 4},
                                                                {{0, 0}, {1, 1}, 0}};
    for (const auto& [a, b, r] : between) {
        EXPECT_NEAR(AngleBetween2D(a, b), r, 1e-15);
    }
    // Here the angle runs upwards from 0, so straight down is 1.5 Pi and not -Pi / 2. The zero
    // vector gives Pi / 2. The 1e-9 in the last row is treated as 0, as the tolerance of 1e-12
    // wouldn't cover it.
    const std::pair<TVector2D, double> angles[] = {
        {{0, -1}, 1.5 * Pi}, {{0, 0}, Pi / 2}, {{-1, 0}, Pi}, {{1, 1e-9}, 0}};
    for (const auto& [v, r] : angles) {
        EXPECT_NEAR(VectorAngle2D(v), r, 1e-12);
    }
    EXPECT_EQ(Orientation2D({0, 0}, {1, 0}, {0, 1}), 1);
    EXPECT_EQ(Orientation2D({0, 0}, {1, 0}, {2, 1e-7}), 0);
    TVector2D lambda;
    // (3, 4) = (1, 1) + 1 * (2, 0) + 1 * (0, 3). Parallel vectors, as in the next call, can't span
    // the plane and clear lambda.
    EXPECT_TRUE(DecomposePoint2D({3, 4}, {1, 1}, {2, 0}, {0, 3}, lambda, 1e-8));
    EXPECT_EQ(lambda, Vector2D(1, 1));
    EXPECT_FALSE(DecomposePoint2D({3, 4}, {1, 1}, {2, 0}, {4, 0}, lambda, 1e-8));
    EXPECT_EQ(lambda, Vector2D(0, 0));
    // The vector is shorter than the tolerance 1e-8, so it becomes zero rather than being blown up
    // to length 5.
    EXPECT_EQ(ScaledToLength2D({1e-9, 0}, 5, 1e-8), Vector2D(0, 0));
}

TEST(Geom2D, QuadraticsAndCircles) {
    double x1, x2;
    // A double root counts once but fills both results, so x2 can be read as well.
    EXPECT_EQ(SolveQuadratic(1, -2, 1, x1, x2), 1);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(x2, 1);
    EXPECT_EQ(SolveQuadratic(1, 0, 1, x1, x2), 0);
    // With two roots the larger one comes first.
    EXPECT_EQ(SolveQuadratic(1, 0, -4, x1, x2), 2);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, -2);
    // With a = 0 the equation is linear: 2 * x - 4 = 0. If b is 0 as well, there is no root to
    // report.
    EXPECT_EQ(SolveQuadratic(0, 2, -4, x1, x2), 1);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(SolveQuadratic(0, 0, 1, x1, x2), 0);
    TVector2D p1, p2;
    // Both centres are 1 away from x = 0.5, so y is plus or minus sqrt(1 - 0.25). Which point
    // comes first is left open, hence the absolute value below.
    EXPECT_EQ(IntersectCircles2D({{0, 0}, 1}, {{1, 0}, 1}, p1, p2, 1e-9), 2);
    EXPECT_NEAR(p1[0], 0.5, 1e-15);
    EXPECT_NEAR(p2[0], 0.5, 1e-15);
    EXPECT_NEAR(std::fabs(p1[1]), std::sqrt(0.75), 1e-15);
    EXPECT_NEAR(p1[1], -p2[1], 1e-15);
    // Touching circles count one point, at x = 1 between the centres.
    EXPECT_EQ(IntersectCircles2D({{0, 0}, 1}, {{2, 0}, 1}, p1, p2, 1e-9), 1);
    EXPECT_NEAR(p1[0], 1, 1e-12);
    // Concentric circles have no radical line: no points, and nothing not-a-number.
    EXPECT_EQ(IntersectCircles2D({{1, 1}, 1}, {{1, 1}, 2}, p1, p2, 1e-9), 0);
    EXPECT_TRUE(std::isfinite(p1[0]) && std::isfinite(p2[1]));
    EXPECT_EQ(
        IntersectLineCircle2D({{0, 0}, 1}, LineFromPoints2D({5, -1}, {5, 1}, 1e-8), p1, p2, 1e-9),
        0);
    TVector2D q = PointOnCircle2D({{1, 1}, 2}, Pi / 2);
    EXPECT_NEAR(q[0], 1, 1e-15);
    EXPECT_EQ(q[1], 3);
}

TEST(Geom2D, SegmentsWithMargins) {
    TVector2D x;
    // The segments meet at (1, 0), the very end of the first. A negative margin lengthens the
    // segments, so this counts; a positive one keeps the hit away from the ends, so the next call
    // fails. A margin of 0 accepts the end itself.
    EXPECT_TRUE(SegmentsIntersect2D({0, 0}, {1, 0}, {1, -1}, {1, 1}, x, -0.0001, false));
    EXPECT_FALSE(SegmentsIntersect2D({0, 0}, {1, 0}, {1, -1}, {1, 1}, x, 1e-8, false));
    EXPECT_TRUE(SegmentsIntersect2D({0, 0}, {2, 0}, {1, -1}, {1, 1}, x, 1e-8, false));
    EXPECT_EQ(x, Vector2D(1, 0));
    EXPECT_TRUE(SegmentsIntersect2D({0, 0}, {1, 0}, {1, -1}, {1, 1}, x, 0, false));
    // The hit lies 0.0005 beyond the end, more than 0.0001 as a length. With the last argument
    // true the margin is a share of the segment: 0.0005 / 10 = 0.00005 is within it.
    EXPECT_TRUE(
        SegmentsIntersect2D({0, 0}, {10, 0}, {10.0005, -1}, {10.0005, 1}, x, -0.0001, true));
    EXPECT_FALSE(SegmentsIntersect2D({0, 0}, {1, 0}, {0, 1}, {1, 1}, x, -0.0001, false));
    // In order: the foot inside the segment, the foot beyond its end, a point on it, and a segment
    // of length 0, which is measured as a point.
    const std::tuple<TVector2D, TVector2D, TVector2D, double> dist[] = {
        {{0.5, 1}, {0, 0}, {1, 0}, 1},
        {{2, 0}, {0, 0}, {1, 0}, 1},
        {{0.5, 0}, {0, 0}, {1, 0}, 0},
        {{3, 4}, {0, 0}, {0, 0}, 5}};
    for (const auto& [p, s, e, d] : dist) {
        EXPECT_NEAR(DistancePointSegment2D(p, s, e), d, 1e-15);
    }
}

TEST(Geom2D, ObjectsInsideDistanceNearest) {
    TObject2D tri = TObject2D::CreateTriangleABC({0, 0}, {1, 0}, {0, 1});
    TObject2D square = TObject2D::CreateRectangle({0, 0}, {1, 1});
    EXPECT_TRUE(tri.Inside({0.25, 0.25}, 0));
    // 0.6 + 0.6 is beyond the slanted side x + y = 1, but within the square.
    EXPECT_FALSE(tri.Inside({0.6, 0.6}, 0));
    EXPECT_TRUE(square.Inside({0.6, 0.6}, 0));
    EXPECT_NEAR(tri.Distance({2, 2}), DistancePointSegment2D({2, 2}, {1, 0}, {0, 1}), 1e-15);
    EXPECT_EQ(tri.Distance({-1, 0.5}), 1);
    EXPECT_EQ(tri.Distance({0.2, 0.2}), 0);
    EXPECT_EQ(square.C(), Vector2D(1, 1));
    EXPECT_EQ(square.Nearest({0.9, 0.8}), Vector2D(1, 1));
    EXPECT_EQ(tri.Nearest({0.5, 0.5}), Vector2D(0, 0)); // equal distances: the first corner
    EXPECT_EQ(tri.Nearest({0.6, 0.5}), Vector2D(1, 0));
    // The third point given becomes D, and C is completed as B + (D - A) = (3, 1).
    TObject2D rh = TObject2D::CreateRhomboidABC({0, 0}, {2, 0}, {1, 1});
    EXPECT_EQ(rh.C(), Vector2D(3, 1));
    EXPECT_EQ(rh.D(), Vector2D(1, 1));
    TObject2D line = TObject2D::CreateLineAB({0, 0}, {2, 0});
    // A line has no interior, so even a point on it isn't inside, whatever the tolerance here.
    EXPECT_FALSE(line.Inside({1, 0}, 1e-3));
    EXPECT_EQ(line.Distance({1, 3}), 3);
    EXPECT_EQ(line.C(), Vector2D(2, 0));
    tri.InitLineAB({5, 5}, {6, 5}); // keeps V, so the line can be "inside"
    EXPECT_EQ(tri.Mode(), m2dLine);
    EXPECT_EQ(tri.V(), Vector2D(0, 1));
    EXPECT_EQ(tri.ClassName(), "TObject2D");
}

TEST(Geom2D, TriangleGeometry) {
    // Sides are named after the opposite corner: ALen runs from B to C and is 5. MaxLenIndex
    // counts from 1 for A. BC is the midpoint of that side, not the vector along it.
    TTriangleGeometry2D t({0, 0}, {3, 0}, {0, 4});
    EXPECT_EQ(t.ALen, 5);
    EXPECT_EQ(t.BLen, 4);
    EXPECT_EQ(t.CLen, 3);
    EXPECT_EQ(t.MaxLenIndex, 1);
    EXPECT_EQ(t.Area, 6);
    EXPECT_EQ(t.BC, Vector2D(1.5, 2));
    TTriangleGeometry2D point({1, 1}, {1, 1}, {1, 1});
    EXPECT_EQ(point.MaxLen, 0);
    // Index 0 means that no side is longest, because all have length 0.
    EXPECT_EQ(point.MaxLenIndex, 0);
    EXPECT_EQ(point.Area, 0);
    // The sides are 2, 3 and 1, and the longest is exactly the sum of the others. Rounding there
    // can push a root below zero, hence the check for not-a-number.
    TTriangleGeometry2D flat({0, 0}, {1, 0}, {3, 0});
    EXPECT_FALSE(std::isnan(flat.Area));
    EXPECT_EQ(flat.MaxLenIndex, 2);
}
