// Tests of the 2D polygons: building, queries, editing, shapes, the walk and the outputs.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>

#include "DrawTestSupport.h"
#include "QvTestSupport.h"
#include "RtlClasses.h"
#include "SysBase.h"
#include "SysDXF.h"
#include "SysDraw2D.h"
#include "SysPoly2D.h"
#include "SysStream.h"
#include "SysMathConst.h"

namespace {

// Allows Eps for each coordinate on its own, not for the distance. Returning an AssertionResult
// puts both points into the failure message.
testing::AssertionResult Near(const TVector2D& A, const TVector2D& B, double Eps = 1e-9) {
    if (std::fabs(A[0] - B[0]) <= Eps && std::fabs(A[1] - B[1]) <= Eps) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << A[0] << ", " << A[1] << ") is not (" << B[0] << ", " << B[1] << ")";
}

// Lists the direction per segment. A chord gives arcNone, and so does an arc without a direction,
// so tests that care tell the two apart with a cast.
std::vector<TArcDir> ArcDirs(const TPolygon2D& P) {
    std::vector<TArcDir> r;
    for (int i = 0; i < P.Count(); ++i) {
        auto* a = dynamic_cast<TPolyArc2D*>(P.GetObjects(i));
        r.push_back(a ? a->ArcDir() : arcNone);
    }
    return r;
}

// Returns the message of the assertion for a text search. Without an assertion it returns a text
// that matches none of the searches and explains the failure.
std::string AssertText(const std::function<void()>& F) {
    try {
        F();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return "(no assertion)";
}
} // namespace

TEST(Poly2D, AddEdgeDistances) {
    // Edge and Point are separate because a step can add a point and still return no edge.
    struct TRow {
        const char* Why;
        double MinDistance, Step;
        bool Edge, Point;
    };
    const TRow rows[] = {
        {"closer than MinDistance: nothing", 0.001, 0.0005, false, false},
        {"exactly MinDistance: a point and an edge", 0.001, 0.001, true, true},
        {"closer than 0.0001 but allowed: a point without an edge", 0, 0.00005, false, true},
        {"an ordinary step", 0.001, 2, true, true},
    };
    for (const TRow& r : rows) {
        TPolygon2D p;
        p.Start(0, 0, r.MinDistance);
        TPolyObject2D* e = p.AddEdge(r.Step, 0);
        EXPECT_EQ(e != nullptr, r.Edge) << r.Why;
        EXPECT_EQ(p.PointCount(), r.Point ? 2 : 1) << r.Why;
        // A refused step must leave the current point where it was.
        EXPECT_EQ(p.CurrPoint()->X(), r.Point ? r.Step : 0) << r.Why;
    }
    TPolygon2D empty;
    EXPECT_EQ(empty.AddEdge(3, 4), nullptr); // only starts the polygon
    EXPECT_TRUE(empty.Started());
    EXPECT_EQ(empty.PointCount(), 1);
    EXPECT_EQ(empty.MinDistance(), 0);
}

TEST(Poly2D, ArcsSplitAndSweep) {
    // A half turn in pieces of at most 1 rad: 4 pieces, radii running from 10 to 20.
    TPolygon2D half;
    // A half turn of 3.14 rad needs 4 pieces of at most 1 rad. The start is 10 from the centre and
    // the end 20, so the radius grows evenly with the angle: 12.5, 15 and 17.5 at the inner
    // points.
    half.Start(10, 0, 0);
    half.AddArc({0, 0}, {-20, 0}, arcLeft, 1);
    ASSERT_EQ(half.Count(), 4);
    for (int k = 1; k <= 3; ++k) {
        const double r = 10 + 10 * k / 4.0;
        EXPECT_TRUE(Near(half.GetVectors(k), {r * std::cos(k * Pi / 4), r * std::sin(k * Pi / 4)}))
            << "point " << k;
    }
    EXPECT_EQ(ArcDirs(half), std::vector<TArcDir>(4, arcLeft));

    // Equal start and end split a full turn, in the asked direction.
    for (TArcDir dir : {arcLeft, arcRight}) {
        TPolygon2D full;
        full.Start(10, 0, 0);
        // 2 pi in pieces of at most 1 rad makes 7. Direction matters here, since the two ends
        // alone would describe no turn at all.
        full.AddArc({0, 0}, {10, 0}, dir, 1);
        EXPECT_EQ(full.Count(), 7);
        EXPECT_TRUE(full.Cyclic());
        EXPECT_NEAR(full.AngleSum(), dir == arcLeft ? 2 * Pi : -2 * Pi, 1e-9);
    }

    // Counter-clockwise where the short way is clockwise: 3 pi / 2.
    TPolygon2D longWay;
    longWay.Start(10, 0, 0);
    // The limit 0 means that the arc is not split, so the returned object covers the whole sweep.
    auto* a = longWay.AddArc({0, 0}, {0, -10}, arcLeft, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->ArcLength(), 3 * Pi / 2, 1e-12);
    EXPECT_NEAR(a->GetLength(), 15 * Pi, 1e-9); // radius times the swept angle
    TPolygon2D longSplit;
    longSplit.Start(10, 0, 0);
    // 4.71 rad make 5 pieces. The length must not depend on the splitting.
    longSplit.AddArc({0, 0}, {0, -10}, arcLeft, 1);
    EXPECT_EQ(longSplit.Count(), 5);
    EXPECT_NEAR(longSplit.Length(), 15 * Pi, 1e-9);

    // Relative and destination angles.
    TPolygon2D rel;
    rel.Start(10, 0, 0);
    // Without a direction the angle is relative to the current point, and its sign gives the
    // direction: -90 degrees lead to (0, -10).
    rel.AddArc(0, 0, -Pi / 2);
    EXPECT_TRUE(Near(rel.GetVectors(1), {0, -10}, 1e-12));
    EXPECT_EQ(ArcDirs(rel), std::vector<TArcDir>{arcRight});
    // With a direction the angle is the destination seen from the centre, so Pi means (-10, 0),
    // reached by 270 degrees to the left.
    rel.AddArc(0, 0, Pi, arcLeft);
    EXPECT_TRUE(Near(rel.GetVectors(2), {-10, 0}, 1e-12));
    // A relative full turn would end where it starts, so it is refused with an assertion.
    EXPECT_THAT(AssertText([&] { rel.AddArc(0, 0, 2 * Pi); }),
                testing::HasSubstr("Vollkreise nicht möglich"));
}

TEST(Poly2D, ArcDirectionFromSharedCircles) {
    // Points carry the circles they lie on. GetArcDir looks for one that both points share and
    // derives the direction and both angles from it.
    TPolyPoint2D s(10, 0), e(-10, 0), q(0, -10), lone(5, 5);
    s.AddC({{0, 0}, 10});
    e.AddC({{0.0005, 0}, 10}); // centres within 0.001 match
    TCircle2D c;
    double w1, w2;
    EXPECT_EQ(s.GetArcDir(e, c, w1, w2), arcLeft); // a half turn of a plain circle
    EXPECT_NEAR(w2 - w1, Pi, 1e-9);
    // This point carries no circle, so nothing is shared and the link is a straight one.
    EXPECT_EQ(s.GetArcDir(lone, c, w1, w2), arcNone);

    TPolyPoint2D ls(10, 0), lq(0, -10), lt(0, 10);
    // The negative radius marks the arc that takes the long way round. From 0 to -90 degrees that
    // is +270, so left, and to +90 it is -270, so right.
    ls.AddC({{0, 0}, -10}); // longer than a half turn
    lq.AddC({{0, 0}, -10});
    lt.AddC({{0, 0}, -10});
    EXPECT_EQ(ls.GetArcDir(lq, c, w1, w2), arcLeft);
    EXPECT_NEAR(w2 - w1, 3 * Pi / 2, 1e-9);
    EXPECT_EQ(ls.GetArcDir(lt, c, w1, w2), arcRight);
    EXPECT_NEAR(w2 - w1, -3 * Pi / 2, 1e-9);
    // The same two positions as in the long case, but the positive radius picks the short way of
    // 90 degrees.
    q.AddC({{0, 0}, 10});
    EXPECT_EQ(s.GetArcDir(q, c, w1, w2), arcRight); // the short way is clockwise
    EXPECT_NEAR(w2 - w1, -Pi / 2, 1e-9);
    // A point has room for two circles, one for each neighbouring segment, and the equal one takes
    // the second place.
    q.AddC({{0, 0}, 10});
    EXPECT_THROW(q.AddC({{0, 0}, 10}), EAssertionFailed); // a third circle
}

TEST(Poly2D, LengthWindingAndBounds) {
    TPolygon2D p;
    p.Start(0, 0, 0.001);
    p.AddEdge(2, 0);
    // A quarter circle of radius 10 from (2, 0) to (12, 10), 5 pi long. It stays within the box of
    // its ends, so the size is (12, 10).
    p.AddArc({2, 10}, {12, 10}, arcLeft, 0);
    EXPECT_NEAR(p.Length(), 2 + 5 * Pi, 1e-9);
    EXPECT_FALSE(p.Cyclic());
    EXPECT_EQ(p.GetMin(), Vector2D(0, 0));
    EXPECT_EQ(p.GetSizeXY(), Vector2D(12, 10));

    auto ccw = TPolygon2D::CreateRectangle(0, 0, 10, 5);
    EXPECT_EQ(ccw->Count(), 4);
    EXPECT_TRUE(ccw->Cyclic());
    // The turns at the corners add up to one full turn, positive when counter-clockwise.
    // CyclicCount gives the same in whole turns.
    EXPECT_NEAR(ccw->AngleSum(), 2 * Pi, 1e-12);
    EXPECT_NEAR(ccw->CyclicCount(), 1, 1e-12);
    // The negative width runs the corners in the other order, which makes the rectangle clockwise.
    auto cw = TPolygon2D::CreateRectangle(0, 0, -10, 5);
    EXPECT_NEAR(cw->AngleSum(), -2 * Pi, 1e-12);
    TPolygon2D none;
    // A polygon without points counts as closed, with no turning.
    EXPECT_TRUE(none.Cyclic());
    EXPECT_EQ(none.AngleSum(), 0);
}

TEST(Poly2D, EdgeCutOnArcs) {
    // The shapes start with MinDistance 0; the refined cut must still succeed.
    auto circle = TPolygon2D::CreateCircle(0, 0, 10, 4);
    TVector2D q;
    int index = -1;
    // The line leaves the centre at 45 degrees and meets the first quarter at (7.07, 7.07). The
    // cut with an arc is refined in steps, hence the tolerance of 1e-5.
    ASSERT_TRUE(circle->EdgeCut({0, 0}, {20, 20}, q, index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(Near(q, {10 / std::sqrt(2.0), 10 / std::sqrt(2.0)}, 1e-5));
    EXPECT_TRUE(circle->Valid());
    auto rect = TPolygon2D::CreateRectangle(0, 0, 10, 5);
    // Crosses the bottom side, y = 0, halfway along.
    ASSERT_TRUE(rect->EdgeCut({5, -1}, {5, 1}, q, index));
    EXPECT_TRUE(Near(q, {5, 0}));
    EXPECT_FALSE(rect->EdgeCut({20, 20}, {30, 30}, q, index));
    // A miss sets the index to -1, so the index of the earlier hit does not remain.
    EXPECT_EQ(index, -1);
}

TEST(Poly2D, MergeAndCopies) {
    TPolygon2D line;
    line.Start(0, 0, 0.001);
    for (double x : {1.0, 2.0, 3.0}) {
        line.AddEdge(x, 0);
    }
    // This end is 0.0001 off the line, well within the 0.01 that Merge allows.
    line.AddEdge(4, 0.0001);
    // Protects (2, 0) from the next merge. Without the flag the chain would shrink to one segment
    // at once.
    line.GetPoints(2)->SetNoMerge(true);
    line.Merge(0.01);
    ASSERT_EQ(line.Count(), 2); // the flagged point survives
    EXPECT_EQ(line.GetVectors(1), Vector2D(2, 0));
    // The flag does not survive the merge, so the second pass removes the point too.
    line.Merge(0.01);
    EXPECT_EQ(line.Count(), 1);
    line.Merge(0.01); // one segment: unchanged
    EXPECT_EQ(line.Count(), 1);

    // Merging keeps the positions of a polygon made with another point size.
    TPolygon2D sized;
    sized.SetCreatePointSize(10);
    sized.Start(0, 0, 0.001);
    sized.AddEdge(1, 0);
    sized.AddEdge(2, 0);
    // The point size 10 has already turned x = 2 into 20. Rebuilding the chain must not apply it
    // again, which would give 200.
    sized.Merge(0.01);
    ASSERT_EQ(sized.Count(), 1);
    EXPECT_EQ(sized.GetVectors(1), Vector2D(20, 0));

    auto circle = TPolygon2D::CreateCircle(0, 0, 10, 4);
    TPolygon2D fwd, rev, chords;
    fwd.CopyFrom(*circle, false, 0);
    rev.CopyFrom(*circle, true, 0);
    EXPECT_EQ(ArcDirs(fwd), std::vector<TArcDir>(4, arcLeft));
    EXPECT_EQ(ArcDirs(rev), std::vector<TArcDir>(4, arcRight));
    // The reversed copy turns about the same centre, though its arcs run the other way.
    EXPECT_TRUE(Near(static_cast<TPolyArc2D*>(rev.GetObjects(0))->M(), {0, 0}, 1e-9));
    EXPECT_TRUE(rev.GetPoints(0)->NoMerge());
    EXPECT_FALSE(rev.GetPoints(1)->NoMerge());
    // Takes over the points alone, so the quarter circles become four straight edges.
    chords.CopyEdgesFrom(*circle, false);
    EXPECT_EQ(ArcDirs(chords), std::vector<TArcDir>(4, arcNone));
    fwd.Merge(0.001); // arcs become chords
    EXPECT_EQ(ArcDirs(fwd), std::vector<TArcDir>(4, arcNone));

    auto rect = TPolygon2D::CreateRectangle(0, 0, 10, 5);
    TPolygon2D turned;
    // The last argument turns the copy by quarter turns: (10, 0) goes to (0, 10).
    turned.CopyFrom(*rect, false, 1);
    EXPECT_EQ(turned.GetVectors(1), Vector2D(0, 10));
    // Only straight polygons can be copied turned, and a turn count of 4 is refused as well.
    EXPECT_THROW(turned.CopyFrom(*circle, false, 1), EAssertionFailed); // circles, turned
    EXPECT_THROW(TPolygon2D().CopyFrom(*rect, false, 4), EAssertionFailed);
}

TEST(Poly2D, Editing) {
    auto rect = TPolygon2D::CreateRectangle(0, 0, 10, 5);
    // Splits segment 1, from (10, 0) to (10, 5), at (10, 2). The new point gets index 2 and the
    // later points move up by one.
    rect->InsertEdge(1, 10, 2);
    EXPECT_EQ(rect->Count(), 5);
    EXPECT_EQ(rect->GetVectors(2), Vector2D(10, 2));
    EXPECT_EQ(rect->GetVectors(3), Vector2D(10, 5));
    // Puts segments 3 to 4 in front of 0 to 2. The closed outline keeps its shape but now starts
    // at the former point 3.
    rect->Rearrange(3, 4, 0, 2);
    EXPECT_EQ(rect->GetVectors(0), Vector2D(10, 5));
    // Scales by 2 as seen from the origin.
    rect->Project({0, 0}, 2);
    EXPECT_EQ(rect->GetVectors(0), Vector2D(20, 10));
    TMatrix m = IdentityMatrix;
    // Element 12 is the shift in x, so 20 becomes 25 and y stays.
    m[12] = 5;
    rect->Transform(m);
    EXPECT_EQ(rect->GetVectors(0), Vector2D(25, 10));

    TPolygon2D open;
    open.Start(0, 0, 0.001);
    open.AddEdge(10, 0);
    open.AddEdge(10, 10);
    open.ForceCylic(100);
    EXPECT_EQ(open.Count(), 3);
    EXPECT_TRUE(open.Cyclic());
    // The last created point still ends segment 1 after the closing edge goes.
    open.Sub();
    EXPECT_EQ(open.Count(), 2);
    EXPECT_EQ(open.CurrPoint()->P(), Vector2D(10, 10));
    // The chain must accept new edges after Sub, starting from the point that is now the last one.
    EXPECT_NE(open.AddEdge(0, 10), nullptr);
    open.ForceCylic(0); // added even when closed already
    open.ForceCylic(0);
    // Two edges were left after Sub, one was added, and each of the two closing calls adds
    // another.
    EXPECT_EQ(open.Count(), 5);

    TPolygon2D empty;
    EXPECT_THAT(AssertText([&] { empty.InsertEdge(0, 1, 1); }),
                testing::HasSubstr("kann nicht in leeren Polygonzug einfügen"));
    // There is no segment to take away, so the list itself raises the error.
    EXPECT_THROW(empty.Sub(), EListError);
    empty.SetCreatePointSize(2);
    // The point size applies to the starting point as well: (1, 1) is stored as (2, 2). From then
    // on it is fixed, since the stored points would no longer agree with a new size.
    empty.Start(1, 1, 0);
    EXPECT_EQ(empty.GetVectors(0), Vector2D(2, 2));
    EXPECT_THAT(AssertText([&] { empty.SetCreatePointSize(3); }),
                testing::HasSubstr("CreatePointSize kann nachträglich nicht geändert werden"));
    EXPECT_THROW(empty.Start(0, 0, 0), EAssertionFailed);
}

TEST(Poly2D, Shapes) {
    auto circle = TPolygon2D::CreateCircle(1, 2, 3, 4);
    EXPECT_EQ(ArcDirs(*circle), std::vector<TArcDir>(4, arcLeft));
    EXPECT_TRUE(circle->Cyclic());
    // The segments are true arcs, so the length is that of the circle, 2 * pi * 3, and not that of
    // its chords.
    EXPECT_NEAR(circle->Length(), 6 * Pi, 1e-6);
    // One segment cannot form a circle; the polygon comes back empty.
    EXPECT_EQ(TPolygon2D::CreateCircle(0, 0, 3, 1)->Count(), 0);

    // Two straight sides of 10 and two half circles of radius 2 make 20 + 4 pi. Each half circle
    // consists of two arcs.
    auto hole = TPolygon2D::CreateLongHole({0, 0}, {10, 0}, 2, 3);
    EXPECT_EQ(ArcDirs(*hole),
              (std::vector<TArcDir>{arcNone, arcLeft, arcLeft, arcNone, arcLeft, arcLeft}));
    EXPECT_TRUE(hole->Cyclic());
    EXPECT_NEAR(hole->Length(), 20 + 4 * Pi, 1e-6);
    // With both centres in one place there are no straight sides, and the arcs close to a circle.
    EXPECT_EQ(TPolygon2D::CreateLongHole({1, 1}, {1, 1}, 2, 4)->Count(), 4); // a circle

    auto quad = TPolygon2D::CreateQuad({0, 0}, {10, 0}, {10, 10}, {0, 10}, 1);
    EXPECT_EQ(quad->Count(), 7); // four arcs, three sides: not closed
    // The outline begins where the rounding of the first corner begins, one radius away from (0,
    // 0).
    EXPECT_TRUE(Near(quad->GetVectors(0), {0, 1}));
    // Adds the missing fourth side. Rounding takes 1 off both ends of each side, which leaves 4 *
    // 8 = 32, and the corners together make one circle of radius 1.
    quad->ForceCylic(0);
    EXPECT_TRUE(quad->Cyclic());
    EXPECT_NEAR(quad->Length(), 32 + 2 * Pi, 1e-6);

    // Corners of 30..150 degrees are rounded when each tangent point leaves 60 % of its side.
    auto square = TPolygon2D::CreateRectangle(0, 0, 10, 10);
    EXPECT_EQ(
        ArcDirs(*TPolygon2D::CreatePoly(*square, 1)),
        (std::vector<TArcDir>{arcLeft, arcNone, arcLeft, arcNone, arcLeft, arcNone, arcLeft}));
    // The radius 5 puts the tangent points at the middle of a side of 10, leaving 50 %. At radius
    // 1 they left 90 %. The sharp result has three sides and stays open.
    EXPECT_EQ(TPolygon2D::CreatePoly(*square, 5)->Count(), 3); // tangents too far: sharp
    // The corner at (100, 0) measures about 5.7 degrees and stays sharp, so two edges meet there.
    // The other two, of 90 and about 84 degrees, are rounded.
    auto sharp = TPolygon2D::CreateTriangle({0, 0}, {100, 0}, {0, 10});
    EXPECT_EQ(ArcDirs(*TPolygon2D::CreatePoly(*sharp, 1)),
              (std::vector<TArcDir>{arcLeft, arcNone, arcNone, arcLeft}));
    // In a clockwise outline the rounding has to turn right, or it would bulge the wrong way.
    auto cwSquare = TPolygon2D::CreateRectangle(0, 0, -10, 10);
    EXPECT_EQ(ArcDirs(*TPolygon2D::CreatePoly(*cwSquare, 1))[0], arcRight);
    EXPECT_EQ(TPolygon2D::CreatePoly(*square, 0)->Count(), 4); // a plain copy

    TVector2D c;
    double r;
    // The circle passes through the corners, so its radius is half the diagonal, the root of 50.
    EXPECT_TRUE(square->FindCircle(c, r));
    EXPECT_EQ(c, Vector2D(5, 5));
    EXPECT_NEAR(r, std::sqrt(50.0), 1e-12);
    EXPECT_FALSE(TPolygon2D().FindCircle(c, r));
    EXPECT_EQ(r, 0);
}

namespace {
// One call of the walk's callback: the length walked so far, the point there and its normal.
struct TStation {
    double L;
    TVector2D P, N;
};

// Runs a walk from 0 and records its stations. Setting StepOffset to 0 ends the walk, which
// happens at the station StopAt or after MaxCalls stations. MaxCalls also ends a walk that would
// otherwise go on for ever. The default StopAt of -1 matches no station, as lengths start at 0.
std::vector<TStation> Walk(const TPolygon2D& P, TSysPolygon2DWalkAlongMode Mode, double Step,
                           double Eps, double& Result, double StopAt = -1, int MaxCalls = 100) {
    std::vector<TStation> out;
    Result = P.WalkAlongEdges(
        Mode, 0, Step, Eps,
        [&](TObject*, const TSysPolygon2DWalkAlongParams& Par, double& StepOffset) {
            out.push_back({Par.L, Par.P, Par.N});
            if (Par.L == StopAt || static_cast<int>(out.size()) >= MaxCalls) {
                StepOffset = 0;
            }
        },
        nullptr);
    return out;
}

std::vector<double> Stations(const std::vector<TStation>& S) {
    std::vector<double> r;
    for (const TStation& s : S) {
        r.push_back(s.L);
    }
    return r;
}
} // namespace

TEST(Poly2D, WalkAlongEdges) {
    TPolygon2D line;
    line.Start(0, 0, 0);
    line.AddEdge(4, 0);
    line.AddEdge(10, 0);
    double result = -1;
    // The end at 10 is not a multiple of the step and gets no station. The return value is still
    // the full length.
    EXPECT_EQ(Stations(Walk(line, waToEnd, 3, 0, result)), (std::vector<double>{0, 3, 6, 9}));
    EXPECT_EQ(result, 10);
    // Three stations 3 apart cover 6 of the 10 units. The remaining 4 are shared between both
    // ends, so the first is at 2.
    auto centred = Walk(line, waCenteredToEnd, 3, 0, result);
    EXPECT_EQ(Stations(centred), (std::vector<double>{2, 5, 8}));
    EXPECT_TRUE(Near(centred[1].P, {5, 0}));
    // When the callback stops the walk, the result is the length reached and not the total.
    EXPECT_EQ(Stations(Walk(line, waToEnd, 3, 0, result, 6)), (std::vector<double>{0, 3, 6}));
    EXPECT_EQ(result, 6);
    // Refusals: no step, a negative step, no callback.
    for (double step : {0.0, 5e-7, -1.0}) {
        EXPECT_TRUE(Walk(line, waCenteredToEnd, step, 0, result).empty()) << step;
        EXPECT_EQ(result, 0) << step;
    }
    // A walk without a callback does nothing and returns 0.
    EXPECT_EQ(line.WalkAlongEdges(waToEnd, 0, 1, 0, nullptr, nullptr), 0);

    // With Eps a station near a vertex snaps onto it with the vertex normal.
    TPolygon2D u;
    u.Start(0, 0, 0);
    u.AddEdge(4, 0);
    u.AddEdge(4, 6);
    u.AddEdge(0, 6);
    // The station at 3.9 is 0.1 from the vertex at 4, within the Eps of 0.2. The normal there is
    // the mean of the neighbours' (0, -1) and (1, 0), so it does not have length 1.
    auto snapped = Walk(u, waToEnd, 3.9, 0.2, result);
    ASSERT_GE(snapped.size(), 3u);
    EXPECT_EQ(snapped[1].P, Vector2D(4, 0));
    EXPECT_TRUE(Near(snapped[1].N, {0.5, -0.5}));
    EXPECT_TRUE(Near(snapped[2].N, {1, 0}));         // on a chord: the chord's normal
    EXPECT_EQ(line.VertexNormal(1), Vector2D(0, 0)); // two segments only

    // Cyclic: passes repeat until the callback stops; the offset tells where a pass began.
    auto rect = TPolygon2D::CreateRectangle(0, 0, 10, 5);
    // Records the offset of the pass, or -1 while the first pass lasts. One pass round the
    // rectangle is 30 long.
    std::vector<double> offsets;
    rect->WalkAlongEdges(
        waCyclic, 0, 7, 0,
        [&](TObject*, const TSysPolygon2DWalkAlongParams& Par, double& StepOffset) {
            offsets.push_back(Par.CyclicRestarted ? Par.CyclicOffset : -1);
            // The stations are multiples of 7, so the first one at or past 60 is 63. Without this
            // stop a cyclic walk would not end.
            if (Par.L >= 60) {
                StepOffset = 0;
            }
        },
        nullptr);
    EXPECT_EQ(offsets.size(), 10u); // 0, 7, ... 56, 63
    EXPECT_EQ(offsets[4], -1);      // 28 still on the first pass
    EXPECT_EQ(offsets[5], 30);      // 35 on the second
}

TEST(Poly2D, StreamBytes) {
    TPolygon2D edge;
    edge.Start(0, 0, 0.001);
    edge.AddEdge(1, 0);
    TMemoryStream s;
    edge.xSaveToStream(s);
    const std::string bytes = s.DataString();
    // 4 bytes for the count, 16 each for the start and end point and 3 for the kind. Saved data
    // depends on this layout, so a change here means that older streams no longer load.
    ASSERT_EQ(bytes.size(), 39u);
    // The count is written with its lowest byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(36), std::string("\x74\x01\x45", 3));

    // Arcs keep their direction through the sign of the radius.
    TPolygon2D arcs;
    arcs.Start(10, 0, 0.001);
    arcs.AddArc({0, 0}, {0, 10}, arcLeft, 0);
    arcs.AddArc({0, 20}, {-10, 20}, arcRight, 0);
    TMemoryStream a;
    arcs.xSaveToStream(a);
    // Writing leaves the position at the end, so it must be set back before loading.
    a.SetPosition(0);
    TPolygon2D back;
    back.xLoadFromStream(a);
    EXPECT_EQ(ArcDirs(back), (std::vector<TArcDir>{arcLeft, arcRight}));
    EXPECT_NEAR(back.Length(), arcs.Length(), 1e-9);

    TMemoryStream edges;
    arcs.SaveEdgesToStream(edges);
    // This form stores the count and one point of 16 bytes for each segment, without kinds,
    // centres or radii.
    EXPECT_EQ(edges.Size(), 4 + 2 * 16);
}

TEST(Poly2D, StreamFromOutside) {
    // Writes what each record begins with, the end point and the kind. For an arc the centre and
    // the radius must follow.
    auto record = [](TStream& S, TVector2D P, const std::string& Kind) {
        WriteVector2D(S, P);
        WriteCompactString(S, Kind);
    };
    // A radius near 0 comes back without a direction; an unknown kind is skipped.
    TMemoryStream s;
    WriteInt32(s, 3);
    WriteVector2D(s, {10, 0});
    record(s, {0, 10}, "A");
    WriteVector2D(s, {0, 0});
    // The sign of the radius carries the direction, and a value this close to 0 gives none. The
    // segment is still an arc object, as the cast below shows.
    WriteDouble(s, 1e-7);
    record(s, {5, 5}, "X");
    record(s, {0, 20}, "E");
    s.SetPosition(0);
    TPolygon2D p;
    p.xLoadFromStream(s);
    // Of three records two remain. The one of unknown kind leaves no segment, and reading goes on
    // behind it.
    EXPECT_EQ(ArcDirs(p), (std::vector<TArcDir>{arcNone, arcNone}));
    EXPECT_NE(dynamic_cast<TPolyArc2D*>(p.GetObjects(0)), nullptr);

    // A huge count ends with the stream.
    TMemoryStream huge;
    WriteInt32(huge, 0x7FFFFFFF);
    WriteVector2D(huge, {0, 0});
    record(huge, {1, 0}, "E");
    huge.SetPosition(0);
    TPolygon2D h;
    h.xLoadFromStream(huge);
    // The one record that exists is kept, and running out of data between records is no error.
    EXPECT_EQ(h.Count(), 1);
    // Cut inside a record: the kind cannot be read.
    TMemoryStream cut(huge.DataString().substr(0, 30));
    TPolygon2D c;
    // The end point fills bytes 20 to 36, so 30 bytes end within its second coordinate. Unlike an
    // end between records, this is an error.
    EXPECT_THROW(c.xLoadFromStream(cut), TSysStream::eMinor);
    // Coordinates that are no numbers or lie far away are refused; what came before stays.
    for (double bad : {std::nan(""), 1e300}) {
        TMemoryStream b;
        WriteInt32(b, 2);
        WriteVector2D(b, {0, 0});
        record(b, {1, 0}, "E");
        // The good record comes first, so the count of 1 shows that loading keeps what it had read
        // before the refusal.
        record(b, {bad, 0}, "E");
        b.SetPosition(0);
        TPolygon2D q;
        EXPECT_THROW(q.xLoadFromStream(b), TPolygon2D::eMinor) << bad;
        EXPECT_EQ(q.Count(), 1) << bad;
    }
    // Nothing or a negative count: nothing.
    TMemoryStream neg;
    WriteInt32(neg, -5);
    neg.SetPosition(0);
    TPolygon2D n;
    n.xLoadFromStream(neg);
    // The polygon is not even started, although no error is raised.
    EXPECT_FALSE(n.Started());
}

TEST(Poly2D, StreamRoundTripAtTheLimit) {
    // What a polygon keeps lies within the stream's limit, so every saved polygon loads again.
    TPolygon2D edge;
    // The limit itself still counts as inside; the next edge goes just past it and is refused.
    edge.Start(-1e9, -1e9, 0.001);
    edge.AddEdge(1e9, 1e9);
    EXPECT_THROW(edge.AddEdge(1e9, 1.0000001e9), TPolygon2D::eMinor);
    EXPECT_EQ(edge.Count(), 1) << "the refused point is not added";
    TMemoryStream e;
    edge.xSaveToStream(e);
    e.SetPosition(0);
    TPolygon2D edgeBack;
    edgeBack.xLoadFromStream(e);
    EXPECT_EQ(edgeBack.GetVectors(1), (TVector2D{1e9, 1e9}));

    // Both ends and the given centre lie within; the centre kept from the ends does not.
    TPolygon2D arc;
    arc.Start(-1e9, 0, 0.001);
    // The start is 1e9 from the given centre but the end about 2.24e9, so no circle round it meets
    // both. The centre has to be found again from the ends, and that one falls outside the limit.
    EXPECT_THROW(arc.AddArc({-1e9, 1e9}, {1e9, 0}, arcRight, 0), TPolygon2D::eMinor);
    EXPECT_EQ(arc.Count(), 0);
    EXPECT_EQ(arc.GetVectors(0), (TVector2D{-1e9, 0})) << "the end point is not added";

    // The same arc from a stream is refused while reading, and what was read saves and loads.
    TMemoryStream s;
    WriteInt32(s, 1);
    WriteVector2D(s, {-1e9, 0});
    WriteVector2D(s, {1e9, 0});
    WriteCompactString(s, "A");
    WriteVector2D(s, {-1e9, 1e9});
    // The negative radius stands for a clockwise arc, as in the polygon above.
    WriteDouble(s, -1);
    s.SetPosition(0);
    TPolygon2D read;
    EXPECT_THROW(read.xLoadFromStream(s), TPolygon2D::eMinor);
    TMemoryStream out;
    // After the refused load the polygon must still be in a state that can be saved.
    read.xSaveToStream(out);
    out.SetPosition(0);
    TPolygon2D back;
    EXPECT_NO_THROW(back.xLoadFromStream(out));
}

TEST(Poly2D, FlatArcReversedKeepsItsCentre) {
    // 20 mm of a circle of 1e9: the centre hangs on the last bit of the ends. A reversed copy has
    // the centre the arc was checked with, so an arc kept near the limit is not refused in a copy.
    for (double y : {-1e8, -999999999.9}) {
        TPolygon2D arc;
        arc.Start(10, 1.5e-4, 0.001);
        // The chord is 20 long and the centre extremely far off, so tiny differences in the ends
        // shift it a lot. The second y lies just inside the limit of 1e9.
        ASSERT_NE(arc.AddArc({7629.4, y}, {-10, 0}, arcRight, 0), nullptr) << y;
        const TVector2D m = static_cast<TPolyArc2D*>(arc.GetObjects(0))->M();
        TPolygon2D rev;
        ASSERT_NO_THROW(rev.CopyFrom(arc, true, 0)) << y;
        ASSERT_EQ(rev.Count(), 1) << y;
        // Compares exactly. A centre calculated anew from the exchanged ends could differ and,
        // near the limit, be refused.
        EXPECT_EQ(static_cast<TPolyArc2D*>(rev.GetObjects(0))->M(), m) << y;
    }
}

TEST(Poly2D, DXFAndISO) {
    TPolygon2D cw;
    cw.Start(0, 10, 0.001);
    // This arc runs clockwise from 90 to 0 degrees. DXF arcs run counter-clockwise, so the output
    // has to exchange the angles: start 0 and end 90.
    cw.AddArc({0, 0}, {10, 0}, arcRight, 0);
    cw.AddEdge(0, 0);
    TDXFStream d;
    cw.WriteDXF(d);
    EXPECT_THAT(
        d.DataString(),
        testing::StartsWith("  0\r\nARC\r\n  8\r\nWHITE\r\n  6\r\nCONTINUOUS\r\n 10\r\n0\r\n"
                            " 20\r\n0\r\n 40\r\n10\r\n 50\r\n0\r\n 51\r\n90\r\n  0\r\nLINE"));

    TPolygon2D quarter;
    quarter.Start(10, 0, 0.001);
    quarter.AddArc({0, 0}, {0, 10}, arcLeft, 0);
    quarter.AddEdge(0, 12.5);
    TISOStream fwd, rev;
    // The first line moves to the start, so two segments make three lines. The number in brackets
    // is the distance of the point from the origin.
    quarter.WriteISO(fwd, false);
    // Written backwards, the chain starts at its last point, and the arc changes from G3 to G2.
    quarter.WriteISO(rev, true);
    EXPECT_EQ(fwd.DataString(), "N00010 G1 X10 Y0 ( R=10 )\r\n"
                                "N00020 G3 X0 Y10 I0 J10\r\n"
                                "N00030 G1 X0 Y12.5 ( R=12.5 )\r\n");
    EXPECT_EQ(rev.DataString(), "N00010 G1 X0 Y12.5 ( R=12.5 )\r\n"
                                "N00020 G1 X0 Y10 ( R=10 )\r\n"
                                "N00030 G2 X10 Y0 I10 J0\r\n");
    TISOStream none;
    TPolygon2D().WriteISO(none, false);
    // Without points there is not even a move to a start.
    EXPECT_EQ(none.Size(), 0);
}

TEST(Poly2D, DumpToFile) {
    TTempFolder dir;
    const std::string fn = dir / "dump.txt";
    auto tri = TPolygon2D::CreateTriangle({0, 0}, {1.5, 0}, {0, 2.25});
    // The tag of segment 1 appears in row 1; a tag that is not set leaves its column empty. The
    // closed triangle has N=3 but four rows, since the last one repeats the start.
    tri->GetObjects(1)->SplitTag = 7;
    tri->DumpToFile(fn, "Dreieck");
    EXPECT_EQ(LoadFileBytes(fn), "Dreieck\r\nN=3\r\n0\t 0\t 0\t \r\n1\t 1.5\t 0\t Tag=7\r\n"
                                 "2\t 0\t 2.25\t \r\n3\t 0\t 0\t \r\n");
}

TEST(Poly2D, DrawingDependsOnTheScale) {
    TPolygon2D p;
    p.Start(0, 0, 0.001);
    p.AddEdge(2, 0);
    // A half circle of radius 1 about (2, 1), so the chain has one edge and one arc and stays
    // open.
    p.AddArc({2, 1}, {2, 2}, arcLeft, 0);
    struct TRow {
        // The expected numbers grow with the scale: arrows appear from the row for 2, spots from
        // 20 and text at 100. Each of the two segments has an arrow, hence 1 + 2 * 2 = 5 lines.
        double Scale;
        size_t Lines, Spots, Texts;
    };
    // Lines: the edge, then two per arrow; spots: segment starts and the arc centre.
    for (const TRow& r :
         {TRow{1, 1, 0, 0}, TRow{2, 5, 0, 0}, TRow{20, 5, 3, 0}, TRow{100, 5, 3, 1}}) {
        TRecordingPaintBox box(400, 400);
        TDrawStructure ds(box, false);
        // The 400 pixels of the box show 400 / Scale units, so a unit is Scale pixels wide.
        ds.Clip(0, 0, 400 / r.Scale, 400 / r.Scale);
        p.Draw2D(ds, nullptr, true);
        const TRecordingCanvas& c = box.RCanvas;
        EXPECT_EQ(c.Named("LineTo").size(), r.Lines) << r.Scale;
        EXPECT_EQ(c.Named("Arc").size(), 1u) << r.Scale;
        // Two more ellipses mark the ends of the open chain.
        EXPECT_EQ(c.Named("Ellipse").size(), r.Spots + 2) << r.Scale;
        EXPECT_EQ(c.Named("Text").size(), r.Texts) << r.Scale;
    }
}
