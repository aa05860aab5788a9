// Tests of the open polygons: normalising, loop removal, offset and splitting.
#include <gtest/gtest.h>

#include <cmath>

#include "OpenFace.h"

namespace {
// A closed chain has to repeat its first point at the end; nothing is closed here. An empty list
// leaves the polygon unstarted.
std::unique_ptr<TOpenPolygon> Chain(std::initializer_list<TVector2D> Points) {
    auto p = std::make_unique<TOpenPolygon>();
    bool first = true;
    for (const TVector2D& q : Points) {
        if (first) {
            p->Start(q, 0);
            first = false;
        } else {
            p->AddEdge(q);
        }
    }
    return p;
}

// Twice the signed area of the chain closed back to its first point.
double SignedArea2(const TPolygon2D& P) {
    // Sums the cross products of neighbouring points, positive for a counterclockwise chain. Only
    // the points count, so an arc would enter as its chord.
    double a = 0;
    for (int i = 0; i < P.Count(); ++i) {
        const TVector2D& p = P.GetVectors(i);
        const TVector2D& q = P.GetVectors(i + 1);
        a += p[0] * q[1] - q[0] * p[1];
    }
    // The closing term from the last point to the first. It is 0 if the chain already repeats its
    // first point.
    const TVector2D& l = P.GetVectors(P.Count());
    const TVector2D& f = P.GetVectors(0);
    return a + l[0] * f[1] - f[0] * l[1];
}

testing::AssertionResult At(const TVector2D& P, const TVector2D& Q) {
    if (Distance2D(P, Q) <= 1e-9) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << P[0] << ", " << P[1] << ") instead of (" << Q[0] << ", " << Q[1] << ")";
}
} // namespace

TEST(OpenPolygon, NormalizeTurnsAClockwiseSquareAroundFromItsFirstCorner) {
    auto p = Chain({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
    // The normal points to +Z, so the result must run counterclockwise. The 10 by 10 square then
    // has twice the area +200, where the chain as given has -200. The start corner must not
    // change.
    p->Normalize({0, 0, 1});
    EXPECT_FALSE(p->Splitted());
    ASSERT_EQ(p->Count(), 4);
    EXPECT_TRUE(At(p->GetVectors(0), {0, 0}));
    EXPECT_TRUE(At(p->GetVectors(4), {0, 0}));
    EXPECT_NEAR(SignedArea2(*p), 200, 1e-9);
}

TEST(OpenPolygon, FigureEightIsSplitIntoOnePolygonPerLoop) {
    // The two diagonals cross at (5, 5). That leaves two triangles with base 10 and height 5, each
    // of area 25, hence 50 for twice the area.
    auto p = Chain({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}});
    p->Normalize({0, 0, 1});
    EXPECT_TRUE(p->Splitted());
    const auto pieces = p->CreatePolyList2D();
    int loops = 0;
    for (const auto& piece : pieces) {
        // The list may hold pieces without edges, which are not loops and must not be counted.
        if (piece->Count() == 0) {
            continue;
        }
        ++loops;
        EXPECT_TRUE(piece->Cyclic());
        EXPECT_NEAR(std::fabs(SignedArea2(*piece)), 50, 1e-6);
        for (int i = 0; i < piece->Count(); ++i) {
            EXPECT_NE(piece->GetObjects(i)->SplitTag, 3) << "no link between loops";
        }
    }
    EXPECT_EQ(loops, 2);
}

TEST(OpenPolygon, DeleteLoopsKeepsAnOpenPolylineFromItsFirstToItsLastPoint) {
    auto p = Chain({{0, 0}, {10, 0}, {10, 10}});
    // There is no loop to remove, and the open ends must not be joined, so both edges and all
    // three points remain.
    p->DeleteLoops();
    ASSERT_EQ(p->Count(), 2);
    EXPECT_TRUE(At(p->GetVectors(0), {0, 0}));
    EXPECT_TRUE(At(p->GetVectors(1), {10, 0}));
    EXPECT_TRUE(At(p->GetVectors(2), {10, 10}));
}

TEST(OpenPolygon, DeleteLoopsRemovesTheCornerLoopsOfAnInwardOffset) {
    auto p = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    p->Offset(1);
    EXPECT_GT(p->Count(), 4); // the inner corners leave small loops
    p->DeleteLoops();
    // Offsetting inwards by 1 on all sides leaves an 8 by 8 square, so twice the area is 128. A
    // corner loop left behind would change the sum.
    EXPECT_NEAR(SignedArea2(*p), 2 * 64, 1e-6);
}

TEST(OpenPolygon, OffsetBelowTheToleranceChangesNothing) {
    auto p = Chain({{0, 0}, {10, 0}, {10, 10}});
    p->Offset(1e-7);
    ASSERT_EQ(p->Count(), 2);
    EXPECT_TRUE(At(p->GetVectors(1), {10, 0}));
    // The polygon can still be offset after the ignored call. A negative distance moves it to the
    // right of its direction, so (0, 0) goes to (0, -1).
    p->Offset(-1);
    ASSERT_GE(p->Count(), 2);
    EXPECT_TRUE(At(p->GetVectors(0), {0, -1}));
}

TEST(OpenPolygon, EmptyPolygonIsLeftAlone) {
    TOpenPolygon p;
    p.Normalize({0, 0, 1});
    p.DeleteLoops();
    p.Offset(1);
    EXPECT_EQ(p.Count(), 0);
    // Even an empty polygon yields one piece, so callers have to expect pieces without edges.
    EXPECT_EQ(p.CreatePolyList2D().size(), 1u);
}
