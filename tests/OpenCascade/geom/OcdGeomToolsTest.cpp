// GeomLib, arcs, discretisation and bounding boxes over the real bridges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "OcdGeomFixtures.h"
#include "ocd.Bnd.h"
#include "ocd.GC.h"
#include "ocd.GCPnts.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.GeomLib.h"
#include "ocd.IntCurveSurface.h"

namespace {
// Runs geometry algorithms through the wrappers and checks their results together with the
// ownership rules of the returned objects. Algorithms that change a curve or surface must do so
// inside the caller's handle wrapper, and must refuse an empty one. Accessors without a Create
// prefix are expected to return the same wrapper again, while Create_ methods must give a new,
// independent object on each call. The numeric cases use lines, circles and boxes whose results
// can be worked out by hand.
class OcdGeomTools : public OcdGeomFixture {};

TEST_F(OcdGeomTools, ExtendCurveToPointChangesTheCurveInTheCallersHandle) {
    auto curve = BoundedSegment(*Pnt(0, 0, 0), *Pnt(10, 0, 0));
    // The wrapper's own address is noted, because the extension may replace the curve behind the
    // handle but not the wrapper the caller holds.
    THandle_Geom_BoundedCurve* const before = curve.get();
    // The last argument picks the end that grows: with true the end moves from x = 10 to x = 15
    // and the start stays at the origin.
    TGeomLib::ExtendCurveToPoint(*curve, *Pnt(15, 0, 0), 2, true);
    EXPECT_EQ(before, curve.get());
    EXPECT_TRUE(PointIs(*curve->BoundedCurve().Create_EndPoint(), 15, 0, 0, 1e-7));
    EXPECT_TRUE(PointIs(*curve->BoundedCurve().Create_StartPoint(), 0, 0, 0, 1e-7));
}

TEST_F(OcdGeomTools, ExtendSurfByLengthOnAllFourSidesOfOneHandle) {
    auto surface = THandle_Geom_BoundedSurface::CreateAsClass(*Wave());
    THandle_Geom_BoundedSurface* const before = surface.get();
    double u1, u2, v1, v2;
    // The parameter range must be read before the loop, as the extensions change the surface
    // behind this same handle.
    surface->BoundedSurface().Bounds(u1, u2, v1, v2);
    const struct {
        bool inU, after;
    } sides[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& side : sides) {
        // Each pass extends the result of the one before. The pairs stand for the upper U, lower
        // U, upper V and lower V side, so all four bounds must have moved outwards at the end.
        TGeomLib::ExtendSurfByLength(*surface, 0.5, 1, side.inU, side.after);
    }
    EXPECT_EQ(before, surface.get());
    double e1, e2, f1, f2;
    surface->BoundedSurface().Bounds(e1, e2, f1, f2);
    // Only the direction is checked: 0.5 is a length on the surface, and the parameter range need
    // not grow by the same number.
    EXPECT_LT(e1, u1);
    EXPECT_GT(e2, u2);
    EXPECT_LT(f1, v1);
    EXPECT_GT(f2, v2);
}

TEST_F(OcdGeomTools, InAndOutMembersRefuseAnEmptyHandleBeforeTheKernel) {
    // These wrappers do have a handle, but it refers to no curve or surface. The unbound wrapper
    // further down lacks even the handle.
    auto emptyCurve = THandle_Geom_BoundedCurve::Create(nullptr);
    auto emptySurface = THandle_Geom_BoundedSurface::Create(nullptr);
    auto p = Pnt(1, 0, 0);
    auto v = Tgp_Vec::Create(1, 0, 0);
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>(
        [&] { TGeomLib::ExtendCurveToPoint(*emptyCurve, *p, 2, true); }));
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>(
        [&] { TGeomLib::AdjustExtremity(*emptyCurve, *p, *p, *v, *v); }));
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>(
        [&] { TGeomLib::ExtendSurfByLength(*emptySurface, 1.0, 1, true, true); }));
    auto emptySpline = THandle_Geom_BSplineSurface::Create(nullptr);
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>(
        [&] { TGeomLib::CancelDenominatorDerivative(*emptySpline, true, true); }));
    // A wrapper without any cell is refused the same way.
    THandle_Geom_BoundedCurve unbound;
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>(
        [&] { TGeomLib::ExtendCurveToPoint(unbound, *p, 2, true); }));
    // The variants without a curve to work on give an empty handle.
    EXPECT_TRUE(TGeomLib::ExtendCurveToPoint_Create(*p, 2, true)->IsNull());
    EXPECT_TRUE(TGeomLib::ExtendSurfByLength_Create(1.0, 1, true, true)->IsNull());
    EXPECT_TRUE(TGeomLib::AdjustExtremity_Create(*p, *p, *v, *v)->IsNull());
    EXPECT_TRUE(TGeomLib::CancelDenominatorDerivative_Create(true, true)->IsNull());
}

TEST_F(OcdGeomTools, ArcMakerStatus) {
    // Three points on the x axis define no circle. Construction itself does not raise; the failure
    // shows only in IsDone and Status, so callers must ask before using Value.
    auto collinear = TGC_MakeArcOfCircle::Create(*Pnt(0, 0, 0), *Pnt(1, 0, 0), *Pnt(2, 0, 0));
    EXPECT_FALSE(collinear->IsDone());
    EXPECT_EQ(gce_ColinearPoints, collinear->Status());

    auto circ = Tgp_Circ::Create(*Tgp_Ax2::Create(), 5.0);
    // A quarter of the circle with radius 5, from angle 0 to pi/2, runs from (5, 0, 0) to (0, 5,
    // 0).
    auto arc = TGC_MakeArcOfCircle::Create(*circ, 0.0, std::numbers::pi / 2, true);
    ASSERT_TRUE(arc->IsDone());
    EXPECT_EQ(gce_Done, arc->Status());
    // Value returns a reference to one wrapper, so a second call must give the same address.
    THandle_Geom_TrimmedCurve& value = arc->Value();
    EXPECT_EQ(&value, &arc->Value());
    EXPECT_TRUE(PointIs(*value.TrimmedCurve().Create_StartPoint(), 5, 0, 0));
    EXPECT_TRUE(PointIs(*value.TrimmedCurve().Create_EndPoint(), 0, 5, 0));
}

TEST_F(OcdGeomTools, IntersectionPointRecordGivesBackWhatItHolds) {
    auto record = TIntCurveSurface_IntersectionPoint::Create(*Pnt(1, 2, 3), 0.25, 0.5, 7.0,
                                                             IntCurveSurface_Out);
    // The output variables start with values that differ from the record's, so a value that is not
    // written back is noticed.
    auto p = Pnt(0, 0, 0);
    double u = 0, v = 0, w = 0;
    auto transition = IntCurveSurface_Tangent;
    record->Values(*p, u, v, w, transition);
    EXPECT_TRUE(PointIs(*p, 1, 2, 3));
    EXPECT_EQ(IntCurveSurface_Out, transition);
    EXPECT_EQ(0.25, u);
    EXPECT_EQ(0.5, v);
    EXPECT_EQ(7.0, w);
    EXPECT_EQ(0.25, record->U());
    EXPECT_EQ(7.0, record->W());
    EXPECT_EQ(IntCurveSurface_Out, record->Transition());
    EXPECT_EQ(&record->Pnt(), &record->Pnt());
    auto copy = record->Create_Copy();
    // The original goes before the copy is read, which shows that the copy does not lean on the
    // record's memory.
    record.reset();
    EXPECT_TRUE(PointIs(copy->Pnt(), 1, 2, 3));
}

TEST_F(OcdGeomTools, LengthAndUniformPointsWithoutAndWithAnObject) {
    auto circle = TGeomAdaptor_Curve::Create(*Circle(2.0));
    // Half a circle of radius 2 has the length 2 * pi.
    EXPECT_NEAR(2 * std::numbers::pi,
                TGCPnts_AbscissaPoint::Length(*circle, 0.0, std::numbers::pi, 1e-9), 1e-9);
    // Going the length pi along radius 2 from parameter 0 covers the angle pi / 2.
    auto at = TGCPnts_AbscissaPoint::Create(*circle, std::numbers::pi, 0.0);
    ASSERT_TRUE(at->IsDone());
    EXPECT_NEAR(std::numbers::pi / 2, at->Parameter(), 1e-9);

    auto segment = TGeomAdaptor_Curve::Create(*Segment(*Pnt(0, 0, 0), *Pnt(10, 0, 0)));
    auto uniform = TGCPnts_UniformAbscissa::Create(*segment, 5, 1e-9);
    ASSERT_TRUE(uniform->IsDone());
    ASSERT_EQ(5, uniform->NbPoints());
    for (int32_t i = 1; i <= 5; ++i) {
        // Five points divide the length 10 into four steps of 2.5, giving the parameters 0, 2.5,
        // 5, 7.5 and 10. Points are counted from 1.
        EXPECT_NEAR(2.5 * (i - 1), uniform->Parameter(i), 1e-9) << "point " << i;
    }
    auto deflection = TGCPnts_UniformDeflection::Create(*circle, 0.01, true);
    ASSERT_TRUE(deflection->IsDone());
    ASSERT_GT(deflection->NbPoints(), 2);
    auto p = deflection->Create_Value(1);
    // The first point is still held by p here, so two equal addresses could only mean a shared
    // object.
    EXPECT_NE(p.get(), deflection->Create_Value(1).get());
    EXPECT_NEAR(2.0, p->Distance(*Pnt(0, 0, 0)), 1e-9);
}

TEST_F(OcdGeomTools, BoxCornersAndTransformedCopiesAreNewObjects) {
    auto box = TBnd_Box::Create();
    EXPECT_TRUE(box->IsVoid());
    box->Update(1, 2, 3, 4, 5, 6);
    // The gap widens the box on every side when corners are read; with 0 the corners are exactly
    // the values given to Update.
    box->SetGap(0.0);
    auto a = box->Create_CornerMin();
    auto b = box->Create_CornerMin();
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(PointIs(*a, 1, 2, 3));
    // Freeing one corner must leave the box and later corner calls unaffected.
    a.reset();
    EXPECT_TRUE(PointIs(*box->Create_CornerMax(), 4, 5, 6));

    auto shift = Tgp_Trsf::Create();
    shift->SetTranslation(*Tgp_Vec::Create(10, 0, 0));
    auto moved = box->Create_Transformed(*shift);
    double x0, y0, z0, x1, y1, z1;
    moved->Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(11.0, x0, 1e-9);
    // Reading the source box into the same variables shows that only the copy moved: its lower x
    // is 1 + 10 = 11, the source still has 1.
    box->Get(x0, y0, z0, x1, y1, z1);
    EXPECT_NEAR(1.0, x0, 1e-9);
    EXPECT_TRUE(box->IsOut(*Pnt(0, 0, 0)));
    EXPECT_FALSE(box->IsOut(*Pnt(2, 3, 4)));
}
} // namespace
