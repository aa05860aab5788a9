// Curve length, extrema, projection, intersection and local properties over the real bridges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>

#include "OcdGeomFixtures.h"
#include "SysWin.h"
#include "ocd.CurveLength.h"
#include "ocd.Extrema.h"
#include "ocd.GeomAPI.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.GeomLProp.h"

namespace {
// Checks the measuring wrappers against shapes whose answers can be worked out by hand: lengths,
// nearest and farthest points, intersections, projections, a fitted curve and curvature. Beside
// the numbers, the tests pin down object identity. Some getters refill one cached wrapper, so a
// reference taken earlier shows the newer result, while the Create_ calls give the caller a new
// object each time. The order of calls and reads inside a test therefore matters.
class OcdGeomMeasure : public OcdGeomFixture {};

// Without a curve the routine neither needs nor reaches the kernel.
TEST(OcdCurveLength, NilIsZeroWithoutTheKernel) {
    EXPECT_EQ(0.0, CalcCurveLength(nullptr));
}

// The margin widens 1e-6..1000000 to 0..1000000.000001, and both ends count as inside. NaN needs
// its own case because every ordered comparison with it is false, so a test written as "not below
// and not above" would let it in.
TEST(OcdCurveLength, AcceptedRangeOfLengths) {
    const struct {
        double a;
        bool in;
        const char* why;
    } cases[] = {
        {0.0, true, "the lower bound 1e-6 - 1e-6 is exactly 0"},
        {1000000.000001, true, "the upper bound with its margin"},
        {-1e-9, false, "below 0"},
        {std::numeric_limits<double>::quiet_NaN(), false, "not a number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.in, IsInRangeEps(c.a, 1e-6, 1000000, 1e-6)) << c.why;
    }
}

// A curve longer than the accepted range yields 0 rather than its length, as does one without
// ends. Those rows have tolerance 0.0, so the result must be exactly 0; 2,000,000 lies beyond the
// limit, while 1,000,000 is still measured.
TEST_F(OcdGeomMeasure, CalcCurveLength) {
    const struct {
        const char* curve;
        // Lambdas without captures convert to this plain function pointer, and each curve is built
        // when its row is run.
        std::unique_ptr<THandle_Geom_Curve> (*make)();
        double length;
        double tol;
    } cases[] = {
        {"segment of 100", [] { return Segment(*Pnt(0, 0, 0), *Pnt(100, 0, 0)); }, 100.0, 1e-6},
        {"segment of 2,000,000", [] { return Segment(*Pnt(0, 0, 0), *Pnt(2e6, 0, 0)); }, 0.0, 0.0},
        {"segment of 1,000,000", [] { return Segment(*Pnt(0, 0, 0), *Pnt(1e6, 0, 0)); }, 1e6, 1e-6},
        {"full circle of radius 10", [] { return Circle(10.0); }, 20 * std::numbers::pi, 1e-6},
        {"unbounded line", [] { return Line(*Pnt(0, 0, 0), *Tgp_Dir::Create(1, 0, 0)); }, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        // The handle returned by make() is a temporary that lives to the end of this full
        // expression, so the raw pointer stays valid during the call.
        EXPECT_NEAR(c.length, CalcCurveLength(c.make().get()), c.tol) << c.curve;
    }
}

TEST_F(OcdGeomMeasure, CalcCurveLengthPassesTheKernelsRefusalOn) {
    // A handle without a curve: the adaptor refuses it, and nothing is left behind.
    const auto empty = THandle_Geom_Curve::Create(nullptr);
    EXPECT_THROW(CalcCurveLength(empty.get()), Exception);
}

TEST_F(OcdGeomMeasure, PointOnCurveKeepsOneRecordForEverySolution) {
    // From (5,0,0) a circle of radius 10 has its nearest point at 0 and its farthest at pi.
    auto circle = TGeomAdaptor_Curve::Create(*Circle(10.0));
    auto ext = TExtrema_ExtPC::Create(*Pnt(5, 0, 0), *circle, 1e-9);
    ASSERT_TRUE(ext->IsDone());
    ASSERT_EQ(2, ext->NbExt());
    // The order of the two solutions is not assumed. The indices are 1 and 2, so 3 - nearest is
    // the other one.
    const int32_t nearest = ext->IsMin(1) ? 1 : 2;
    const int32_t farthest = 3 - nearest;
    TExtrema_POnCurv& first = ext->Point(nearest);
    // Read this before asking for the other solution, because the next Point call overwrites the
    // same record.
    EXPECT_NEAR(0.0, first.Parameter(), 1e-9);
    TExtrema_POnCurv& second = ext->Point(farthest);
    EXPECT_EQ(&first, &second);
    // The reference taken for the nearest point now shows the farthest one: parameter pi, which is
    // (-10, 0, 0) on the circle.
    EXPECT_NEAR(std::numbers::pi, first.Parameter(), 1e-9);
    EXPECT_TRUE(PointIs(first.Value(), -10, 0, 0));
    EXPECT_EQ(&first.Value(), &first.Value());
}

// The first segment runs along x at z = 0, the second along y at x = 5 and z = 3. They come
// closest at (5, 0, 0) and (5, 0, 3), hence distance 3 and parameter 5 on the first. Separate
// records are passed in for the two curves, so both points can be compared after one call.
TEST_F(OcdGeomMeasure, CurveCurveSolutionsAreCopiedIntoTheCallersRecords) {
    auto a = TGeomAdaptor_Curve::Create(*Segment(*Pnt(0, 0, 0), *Pnt(10, 0, 0)));
    auto b = TGeomAdaptor_Curve::Create(*Segment(*Pnt(5, -5, 3), *Pnt(5, 5, 3)));
    auto ext = TExtrema_ExtCC::Create(*a, *b, 1e-9, 1e-9);
    ASSERT_TRUE(ext->IsDone());
    ASSERT_FALSE(ext->IsParallel());
    ASSERT_GE(ext->NbExt(), 1);
    auto p1 = TExtrema_POnCurv::Create();
    auto p2 = TExtrema_POnCurv::Create();
    ext->Points(1, *p1, *p2);
    // The kernel reports the squared distance, so 9 has to become 3 before it is compared with the
    // points.
    EXPECT_NEAR(std::sqrt(ext->SquareDistance(1)), p1->Value().Distance(p2->Value()), 1e-9);
    EXPECT_NEAR(3.0, p1->Value().Distance(p2->Value()), 1e-9);
    EXPECT_NEAR(5.0, p1->Parameter(), 1e-9);

    auto record = TExtrema_POnCurv::Create(2.5, *Pnt(1, 2, 3));
    EXPECT_DOUBLE_EQ(2.5, record->Parameter());
    EXPECT_TRUE(PointIs(record->Value(), 1, 2, 3));
}

TEST_F(OcdGeomMeasure, IntersectionPointsAreReadThroughTheList) {
    // The first line lies in z = 0 along x, parallel to this plane, so the algorithm succeeds with
    // no points. Done and empty are separate answers.
    auto plane = PlaneZ(1.0);
    auto missing = TGeomAPI_IntCS::Create(*Line(*Pnt(0, 0, 0), *Tgp_Dir::Create(1, 0, 0)), *plane);
    ASSERT_TRUE(missing->IsDone());
    EXPECT_EQ(0, missing->NbPoints());
    EXPECT_TRUE(missing->PointList().Empty());
    try {
        missing->Point(1);
        ADD_FAILURE() << "no error for a missing point";
    } catch (const eOpenCascadeIndex& e) {
        // An empty list prints its valid range as 1..0, since indices start at 1 and the count is
        // 0.
        EXPECT_EQ(std::string("TGeomAPI_IntCS.TPointList: no item at index 1 (1..0)"), e.what());
    }

    auto hit = TGeomAPI_IntCS::Create(*Line(*Pnt(2, 3, 0), *Tgp_Dir::Create(0, 0, 1)), *plane);
    ASSERT_EQ(1, hit->NbPoints());
    Tgp_Pnt& p = hit->Point(1);
    EXPECT_EQ(&p, &hit->PointList().GetItems(1));
    EXPECT_TRUE(PointIs(p, 2, 3, 1));
    // A new Perform shows in the same item wrapper at its next access.
    hit->Perform(*Line(*Pnt(7, 8, 0), *Tgp_Dir::Create(0, 0, 1)), *PlaneZ(4.0));
    // This access comes before p is read again, as it is what brings the new result into the
    // wrapper.
    EXPECT_EQ(&p, &hit->Point(1));
    EXPECT_TRUE(PointIs(p, 7, 8, 4));
}

TEST_F(OcdGeomMeasure, IntersectionCurvesAreEnumeratedInOrder) {
    auto crossing = TGeomAPI_IntSS::Create(*PlaneZ(1.0), *PlaneX(2.0), 1e-7);
    ASSERT_TRUE(crossing->IsDone());
    int count = 0;
    for (THandle_Geom_Curve& line : crossing->LineList()) {
        ++count;
        // The count is raised first because Line takes indices from 1.
        EXPECT_EQ(&line, &crossing->Line(count));
        auto p = Tgp_Pnt::Create();
        line.Curve().D0(0.0, *p);
        // The planes z = 1 and x = 2 meet in a line along y. Where parameter 0 falls on it is left
        // open, so Y is not checked.
        EXPECT_NEAR(2.0, p->X(), 1e-9);
        EXPECT_NEAR(1.0, p->Z(), 1e-9);
    }
    EXPECT_EQ(crossing->NbLines(), count);
    EXPECT_EQ(1, count);

    // The patch comes as a Bezier handle and is cast to the general surface handle for the
    // intersection.
    auto wave = THandle_Geom_Surface::CreateAsClass(*Wave());
    auto three = TGeomAPI_IntSS::Create(*wave, *PlaneZ(0.0), 1e-7);
    ASSERT_TRUE(three->IsDone());
    ASSERT_EQ(3, three->NbLines());
    count = 0;
    for (THandle_Geom_Curve& line : three->LineList()) {
        ++count;
        EXPECT_EQ(&line, &three->LineList().GetItems(count));
        EXPECT_FALSE(line.IsNull()) << "curve " << count;
    }
    EXPECT_EQ(3, count);
    auto parallel = TGeomAPI_IntSS::Create(*PlaneZ(1.0), *PlaneZ(2.0), 1e-7);
    EXPECT_TRUE(parallel->LineList().Empty());
}

TEST_F(OcdGeomMeasure, ProjectionGivesNewNearestPoints) {
    // The foot of (3, 4, 0) on the x axis is (3, 0, 0): distance 4, and parameter 3 because the
    // segment starts at the origin.
    auto proj = TGeomAPI_ProjectPointOnCurve::Create(*Pnt(3, 4, 0),
                                                     *Segment(*Pnt(0, 0, 0), *Pnt(10, 0, 0)));
    ASSERT_EQ(1, proj->NbPoints());
    auto a = proj->Create_NearestPoint();
    auto b = proj->Create_NearestPoint();
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(PointIs(*a, 3, 0, 0));
    EXPECT_TRUE(PointIs(*b, *a));
    EXPECT_NEAR(4.0, proj->LowerDistance(), 1e-9);
    EXPECT_NEAR(3.0, proj->LowerDistanceParameter(), 1e-9);

    auto onSurface =
        TGeomAPI_ProjectPointOnSurf::Create(*Pnt(1, 2, 9), *PlaneZ(1.0), Extrema_ExtAlgo_Grad);
    ASSERT_TRUE(onSurface->IsDone());
    ASSERT_GE(onSurface->NbPoints(), 1);
    EXPECT_TRUE(PointIs(*onSurface->Create_NearestPoint(), 1, 2, 1));
    EXPECT_NEAR(8.0, onSurface->LowerDistance(), 1e-9);
}

TEST_F(OcdGeomMeasure, ApproximatedCurveIsTheAlgorithmsOwnResult) {
    auto points = TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, 5);
    for (int32_t i = 1; i <= 5; ++i) {
        points->SetValue(i, *Pnt(i, 0.1 * i * i, 0));
    }
    auto fit = TGeomAPI_PointsToBSpline::Create(*points, 3, 8, GeomAbs_C2, 1e-6);
    ASSERT_TRUE(fit->IsDone());
    // This reference belongs to the algorithm and must not be used after fit is reset; the end
    // points are those of the input, i = 1 giving (1, 0.1) and i = 5 giving (5, 2.5).
    THandle_Geom_BSplineCurve& curve = fit->Curve();
    EXPECT_EQ(&curve, &fit->Curve());
    EXPECT_TRUE(PointIs(*curve.BSplineCurve().Create_StartPoint(), 1, 0.1, 0, 1e-6));
    EXPECT_TRUE(PointIs(*curve.BSplineCurve().Create_EndPoint(), 5, 2.5, 0, 1e-6));
    // A handle of its own keeps the curve beyond the algorithm.
    auto kept = THandle_Geom_Curve::CreateAsClass(curve);
    fit.reset();
    EXPECT_TRUE(
        PointIs(*kept->Curve().Create_Value(kept->Curve().LastParameter()), 5, 2.5, 0, 1e-6));
}

TEST_F(OcdGeomMeasure, LocalPropertiesMoveAlongTheCurve) {
    // Order 2 is needed because curvature is computed from the second derivative.
    auto props = TGeomLProp_CLProps::Create(*Circle(10.0), 2, 1e-9);
    props->SetParameter(0.0);
    Tgp_Pnt& value = props->Value();
    EXPECT_TRUE(PointIs(value, 10, 0, 0));
    props->SetParameter(std::numbers::pi / 2);
    // Calling Value again after SetParameter makes the earlier reference show the point at pi / 2.
    EXPECT_EQ(&value, &props->Value());
    EXPECT_TRUE(PointIs(value, 0, 10, 0));
    ASSERT_TRUE(props->IsTangentDefined());
    // Curvature is 1 / radius, here 1 / 10.
    EXPECT_NEAR(0.1, props->Curvature(), 1e-12);
    // Starts away from the expected origin, so a call that wrote nothing would fail the check.
    auto centre = Tgp_Pnt::Create(5, 5, 5);
    props->CentreOfCurvature(*centre);
    EXPECT_TRUE(PointIs(*centre, 0, 0, 0));
}
} // namespace
