// Tests of the contour offset builder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OpenKontur.h"
#include "QvTestSupport.h"

namespace {
using TPoints = std::vector<TVector2D>;

// The path through the points as a polygon of edges.
std::unique_ptr<TPolygon2D> Path(const TPoints& Points) {
    auto p = std::make_unique<TPolygon2D>();
    // Points needs at least one element. The first one starts the polygon, so n points give n - 1
    // edges.
    p->Start(Points[0], 0);
    for (std::size_t i = 1; i < Points.size(); ++i) {
        p->AddEdge(Points[i]);
    }
    return p;
}

// Open takes the first point and the radius, Add the points after it, and Close ends the contour.
// The loop runs up to Count inclusive, because a polygon of Count edges has Count + 1 points. The
// result can be read only after Close.
void Offset(TKonturKonstruktion& K, const TPolygon2D& P, double R, bool Cyclic) {
    K.Open(P.GetPoints(0), R);
    for (int i = 1; i <= P.Count(); ++i) {
        K.Add(P.GetPoints(i));
    }
    K.Close(Cyclic);
}

testing::AssertionResult HasPoints(const TPolygon2D& P, const TPoints& Expected) {
    // The number of points is compared first, so the index into Expected stays in range below.
    if (P.Count() + 1 != static_cast<int>(Expected.size())) {
        return testing::AssertionFailure()
               << P.Count() + 1 << " points, expected " << Expected.size();
    }
    for (int i = 0; i <= P.Count(); ++i) {
        const TVector2D& q = P.GetVectors(i);
        if (Distance2D(q, Expected[static_cast<std::size_t>(i)]) > 1e-3) {
            return testing::AssertionFailure()
                   << "point " << i << " is (" << q[0] << ", " << q[1] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// The sine of 60 degrees. An edge of length 10 that leaves (10, 0) at 60 degrees ends at (15, 10 *
// S60).
const double S60 = std::sqrt(3.0) / 2;
} // namespace

TEST(OpenKontur, StraightPathOffsetToEitherSide) {
    struct {
        const char* Why;
        double R;
        TPoints Expected;
    } rows[] = {
        {"positive radius: left of the path", 1, {{0, 1}, {10, 1}}},
        {"negative radius: right of the path", -1, {{0, -1}, {10, -1}}},
    };
    for (const auto& row : rows) {
        auto p = Path({{0, 0}, {10, 0}});
        TKonturKonstruktion k;
        Offset(k, *p, row.R, false);
        EXPECT_TRUE(HasPoints(k.Kontur(), row.Expected)) << row.Why;
    }
}

// The end of each offset segment is in the result before its corner is known, so an extended
// corner keeps that end as a point on the extension.
TEST(OpenKontur, CornersJoinedChamferedOrConnectedStraight) {
    // With radius 1 an outer corner is extended by the tangent of half the turn. At 60 degrees
    // that is tan 30 = 0.577, so the corner is at (10.577, -1). At 120 degrees tan 60 = 1.732
    // exceeds the radius, and the extension stops at 1, at (11, -1). The next segment starts at
    // (10 + S60, 0.5) and is extended backwards by 1 to (10.5 + S60, 0.5 - S60); the chamfer joins
    // the two.
    struct {
        const char* Why;
        TPoints Path;
        double R;
        TPoints Expected;
    } rows[] = {
        {"outer 60 degree turn: extensions of tan 30 meet at the intersection",
         {{0, 0}, {10, 0}, {15, 10 * S60}},
         -1,
         {{0, -1}, {10, -1}, {10 + 1 / std::sqrt(3.0), -1}, {15 + S60, 10 * S60 - 0.5}}},
        {"outer 120 degree turn: each segment extended by the radius, then a chamfer",
         {{0, 0}, {10, 0}, {5, 10 * S60}},
         -1,
         {{0, -1}, {10, -1}, {11, -1}, {10.5 + S60, 0.5 - S60}, {5 + S60, 10 * S60 + 0.5}}},
        {"inner corner: end of one offset segment joined straight to the next",
         {{0, 0}, {10, 0}, {15, 10 * S60}},
         1,
         {{0, 1}, {10, 1}, {10 - S60, 0.5}, {15 - S60, 10 * S60 + 0.5}}},
    };
    for (const auto& row : rows) {
        auto p = Path(row.Path);
        TKonturKonstruktion k;
        Offset(k, *p, row.R, false);
        EXPECT_TRUE(HasPoints(k.Kontur(), row.Expected)) << row.Why;
    }
}

// The square runs counterclockwise, so radius 1 moves its sides inwards. Inner corners are joined
// and not trimmed: the first side ends at (10, 1) and the next starts at (9, 0). Four sides give 8
// points, and the closing edge repeats (0, 1) as the ninth.
TEST(OpenKontur, CyclicPathClosesWithAStraightEdgeToTheFirstOffsetPoint) {
    auto p = Path({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    TKonturKonstruktion k;
    Offset(k, *p, 1, true);
    const TPolygon2D& r = k.Kontur();
    EXPECT_TRUE(r.Cyclic());
    EXPECT_TRUE(
        HasPoints(r, {{0, 1}, {10, 1}, {9, 0}, {9, 10}, {10, 9}, {0, 9}, {1, 10}, {1, 0}, {0, 1}}));
}

TEST(OpenKontur, ArcAfterATangentEdgeGetsAConcentricOffsetArc) {
    TPolygon2D p;
    p.Start(-10, -5, 0);
    p.AddEdge(0, -5);
    // A quarter circle of radius 5 about the origin, from (0, -5) to (5, 0), starting in the
    // direction of the edge before it. With no turn between them, no corner is inserted. The
    // negative radius lies on the outer side, so the arc grows to 5 + 1 = 6 and ends at (6, 0).
    p.AddArc({0, 0}, {5, 0}, arcLeft, 0);
    TKonturKonstruktion k;
    Offset(k, p, -1, false);
    const TPolygon2D& r = k.Kontur();
    // Stops the test before GetObjects(1) if the arc is not there.
    ASSERT_EQ(r.Count(), 2);
    EXPECT_TRUE(HasPoints(r, {{-10, -6}, {0, -6}, {6, 0}}));
    const auto* arc = dynamic_cast<const TPolyArc2D*>(r.GetObjects(1));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->R(), 6, 1e-9);
    EXPECT_NEAR(Distance2D(arc->M(), {0, 0}), 0, 1e-9);
    EXPECT_EQ(arc->ArcDir(), arcLeft);
}

TEST(OpenKontur, UseOutsideOpenAndCloseFailsAnAssertion) {
    auto p = Path({{0, 0}, {10, 0}});
    TKonturKonstruktion k;
    // Add needs an Open before it, and below Kontur is refused while the contour is still open.
    EXPECT_THROW(k.Add(p->GetPoints(1)), EAssertionFailed);
    k.Open(p->GetPoints(0), 1);
    EXPECT_THROW((void)k.Kontur(), EAssertionFailed);
}

TEST(OpenKontur, WriteDXFWritesTheResultAsEntities) {
    auto p = Path({{0, 0}, {10, 0}});
    TKonturKonstruktion k;
    Offset(k, *p, 1, false);
    TTempFolder dir;
    // Needs the closed contour that Offset leaves. The checks look for the section and entity
    // names and do not compare coordinates.
    k.WriteDXF(dir / "k.dxf");
    const std::string text = ReadTextFile(dir / "k.dxf");
    EXPECT_NE(text.find("LINE"), std::string::npos) << text;
    EXPECT_NE(text.find("ENTITIES"), std::string::npos) << text;
}
