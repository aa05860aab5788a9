// The curve and surface adaptors, their holders and handles over the real bridges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "OcdGeomFixtures.h"
#include "ocd.Adaptor3d.h"
#include "ocd.GeomAdaptor.h"

namespace {
class OcdGeomAdaptor : public OcdGeomFixture {};

TEST_F(OcdGeomAdaptor, CurveAdaptorRangesAndItsViewOfTheCurveHandle) {
    auto segment = Segment(*Pnt(0, 0, 0), *Pnt(10, 0, 0));
    auto circle = Circle(2.0);
    auto whole = TGeomAdaptor_Curve::Create(*segment);
    EXPECT_DOUBLE_EQ(0.0, whole->FirstParameter());
    EXPECT_DOUBLE_EQ(10.0, whole->LastParameter());
    auto part = TGeomAdaptor_Curve::Create(*segment, 2.0, 3.0);
    EXPECT_DOUBLE_EQ(2.0, part->FirstParameter());
    EXPECT_DOUBLE_EQ(3.0, part->LastParameter());
    EXPECT_EQ(GeomAbs_Line, whole->GetType());

    // One view per adaptor, bound to the handle inside it: it follows Load without a new call.
    THandle_Geom_Curve& view = whole->Curve();
    EXPECT_EQ(&view, &whole->Curve());
    EXPECT_TRUE(PointIs(*view.Curve().Create_Value(10.0), 10, 0, 0));
    whole->Load(*circle);
    EXPECT_TRUE(PointIs(*view.Curve().Create_Value(0.0), 2, 0, 0));
    EXPECT_EQ(GeomAbs_Circle, whole->GetType());
    EXPECT_NEAR(2.0, whole->Create_Circle()->Radius(), 1e-12);

    // A copy is an adaptor of its own over the same curve and range.
    auto copy = part->Create_Copy();
    EXPECT_DOUBLE_EQ(2.0, copy->FirstParameter());
    copy.reset();
    EXPECT_TRUE(PointIs(*part->Create_Value(2.5), 2.5, 0, 0));
}

TEST_F(OcdGeomAdaptor, KindOfTheCurveAmongTheNineTypes) {
    // The kernel counts offset curves as a kind of their own, before the other curves.
    auto offset = TGeom_OffsetCurve::Create(*Circle(1.0), 0.5, *Tgp_Dir::Create(0, 0, 1), false);
    auto adaptor = TGeomAdaptor_Curve::Create(*THandle_Geom_Curve::Create(*offset));
    EXPECT_EQ(GeomAbs_OffsetCurve, adaptor->GetType());
    auto described = adaptor->OffsetCurve_Create();
    EXPECT_NEAR(0.5, described->OffsetCurve().Offset(), 1e-12);
    // Reached through the base class's export, the kernel answers for the same adaptor.
    const TAdaptor3d_Curve& base = *adaptor;
    EXPECT_EQ(GeomAbs_OffsetCurve, base.GetType());
    EXPECT_TRUE(PointIs(*base.Create_Value(0.0), 1.5, 0, 0));
}

TEST_F(OcdGeomAdaptor, TrimmedAdaptorIsANewHandleOfTheGeometryAdaptorClass) {
    auto adaptor = TGeomAdaptor_Curve::Create(*Segment(*Pnt(0, 0, 0), *Pnt(10, 0, 0)));
    auto trimmed = adaptor->Trim_Create(2.0, 5.0, 1e-7);
    ASSERT_FALSE(trimmed->IsNull());
    EXPECT_DOUBLE_EQ(2.0, trimmed->HCurve().FirstParameter());
    EXPECT_DOUBLE_EQ(5.0, trimmed->HCurve().LastParameter());
    EXPECT_DOUBLE_EQ(0.0, adaptor->FirstParameter());
    EXPECT_DOUBLE_EQ(10.0, adaptor->LastParameter());

    std::unique_ptr<THandle_GeomAdaptor_HCurve> specific;
    ASSERT_TRUE(THandle_GeomAdaptor_HCurve::TryCreateAsClass(*trimmed, specific));
    ASSERT_TRUE(specific);
    EXPECT_DOUBLE_EQ(2.0, specific->HCurve().ChangeCurve().FirstParameter());
    // Both getters of one handle view the same adaptor through two wrappers.
    EXPECT_NE(static_cast<void*>(&specific->HCurve()), static_cast<void*>(&specific->GHCurve()));
    EXPECT_EQ(specific->HCurve().CppPtr(), specific->GHCurve().CppPtr());
    EXPECT_TRUE(THandle_GeomAdaptor_HSurface::CreateAsClass(*trimmed)->IsNull());
    std::unique_ptr<THandle_GeomAdaptor_HSurface> none;
    EXPECT_FALSE(THandle_GeomAdaptor_HSurface::TryCreateAsClass(*trimmed, none));
    EXPECT_FALSE(none);
    // Releasing the cast leaves the first handle valid.
    specific.reset();
    EXPECT_DOUBLE_EQ(5.0, trimmed->HCurve().LastParameter());
}

TEST_F(OcdGeomAdaptor, HolderViewsAreDistinctWrappersOnOneAdaptor) {
    auto curve = TGeomAdaptor_Curve::Create(*Circle(3.0));
    auto holder = TGeomAdaptor_HCurve::Create(*curve);
    TAdaptor3d_Curve& c = holder->Curve();
    TAdaptor3d_Curve& g = holder->GetCurve();
    EXPECT_NE(&c, &g);
    EXPECT_EQ(&c, &holder->Curve());
    EXPECT_DOUBLE_EQ(c.LastParameter(), g.LastParameter());
    EXPECT_DOUBLE_EQ(2 * std::numbers::pi, holder->LastParameter());
    // The holder holds a copy: a later Load of the source adaptor does not reach it.
    curve->Load(*Segment(*Pnt(0, 0, 0), *Pnt(1, 0, 0)));
    EXPECT_EQ(GeomAbs_Circle, holder->GetType());

    // Handing the holder to a handle moves its ownership: the handle keeps it alive.
    auto handle = THandle_GeomAdaptor_HCurve::Create(*holder);
    holder.reset();
    EXPECT_EQ(GeomAbs_Circle, handle->HCurve().GetType());
}

TEST_F(OcdGeomAdaptor, IntervalsFillTheCallersArrayInIncreasingOrder) {
    auto trimmed = TGeom_TrimmedCurve::Create(*Circle(1.0), 0.5, 5.5, true, true);
    auto adaptor = TGeomAdaptor_Curve::Create(*THandle_Geom_Curve::Create(*trimmed));
    const int32_t n = adaptor->NbIntervals(GeomAbs_C2);
    ASSERT_GE(n, 1);
    auto t = TNCollection_Array1_Std<double>::Create(1, n + 1);
    adaptor->Intervals(*t, GeomAbs_C2);
    EXPECT_DOUBLE_EQ(adaptor->FirstParameter(), t->Value(1));
    EXPECT_DOUBLE_EQ(adaptor->LastParameter(), t->Value(n + 1));
    for (int32_t i = 1; i <= n; ++i) {
        EXPECT_LT(t->Value(i), t->Value(i + 1)) << "bound " << i;
    }
}

TEST_F(OcdGeomAdaptor, SurfaceAdaptorD3FillsAllTenWrappers) {
    auto sphere_like = PlaneZ(4.0);
    auto adaptor = TGeomAdaptor_Surface::Create(*sphere_like, -1.0, 2.0, -3.0, 4.0, 1e-7, 1e-7);
    EXPECT_DOUBLE_EQ(-1.0, adaptor->FirstUParameter());
    EXPECT_DOUBLE_EQ(4.0, adaptor->LastVParameter());
    EXPECT_EQ(GeomAbs_Plane, adaptor->GetType());

    // Start every vector away from its value, so that each one must be written.
    auto p = Pnt(9, 9, 9);
    std::unique_ptr<Tgp_Vec> v[10];
    for (auto& x : v) {
        x = Tgp_Vec::Create(7.0, 7.0, 7.0);
    }
    adaptor->D3(1.0, 2.0, *p, *v[0], *v[1], *v[2], *v[3], *v[4], *v[5], *v[6], *v[7], *v[8]);
    EXPECT_TRUE(PointIs(*p, 1, 2, 4));
    EXPECT_TRUE(PointIs(*p, *adaptor->Create_Value(1.0, 2.0)));
    const double expected[9][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                   {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(expected[i][0], v[i]->X(), 1e-12) << "vector " << i;
        EXPECT_NEAR(expected[i][1], v[i]->Y(), 1e-12) << "vector " << i;
        EXPECT_NEAR(expected[i][2], v[i]->Z(), 1e-12) << "vector " << i;
    }
    // The last vector was not handed to D3 and keeps its value.
    EXPECT_DOUBLE_EQ(7.0, v[9]->X());

    auto trimmed = adaptor->UTrim_Create(0.0, 1.0, 1e-7);
    EXPECT_DOUBLE_EQ(1.0, trimmed->HSurface().LastUParameter());
    EXPECT_DOUBLE_EQ(2.0, adaptor->LastUParameter());
    // The surface view follows a Load like the curve view.
    THandle_Geom_Surface& view = adaptor->Surface();
    adaptor->Load(*PlaneX(6.0));
    EXPECT_TRUE(PointIs(*view.Surface().Create_Value(0.0, 0.0), 6, 0, 0));
}

TEST_F(OcdGeomAdaptor, SurfaceDescriptionByKind) {
    auto adaptor = TGeomAdaptor_Surface::Create(*THandle_Geom_Surface::CreateAsClass(*Wave()));
    ASSERT_EQ(GeomAbs_BezierSurface, adaptor->GetType());
    EXPECT_EQ(3, adaptor->UDegree());
    auto bezier = adaptor->Bezier_Create();
    EXPECT_EQ(4, bezier->BezierSurface().NbUPoles());
    // Reached through the holder's own exports, the answers are the same.
    auto holder = TGeomAdaptor_HSurface::Create(*adaptor);
    EXPECT_EQ(GeomAbs_BezierSurface, holder->GetType());
    EXPECT_EQ(2, holder->Bezier_Create()->BezierSurface().NbVPoles());
}

TEST_F(OcdGeomAdaptor, CurveOnSurfaceViewsFollowLoad) {
    auto cos = TAdaptor3d_CurveOnSurface::Create();
    THandle_Adaptor2d_HCurve2d& curve = cos->GetCurve();
    THandle_Adaptor3d_HSurface& surface = cos->GetSurface();
    EXPECT_TRUE(curve.IsNull());
    EXPECT_TRUE(surface.IsNull());
    EXPECT_NE(static_cast<void*>(&surface), static_cast<void*>(&cos->ChangeSurface()));

    auto plane = TGeomAdaptor_Surface::Create(*PlaneZ(1.0));
    auto held = plane->UTrim_Create(0.0, 5.0, 1e-7);
    cos->Load(*held);
    held.reset(); // the adaptor keeps its own reference
    EXPECT_FALSE(surface.IsNull());
    EXPECT_DOUBLE_EQ(5.0, surface.HSurface().LastUParameter());
    EXPECT_TRUE(curve.IsNull());

    auto copy = cos->Create_Copy();
    EXPECT_FALSE(copy->GetSurface().IsNull());
    copy.reset();
    EXPECT_DOUBLE_EQ(5.0, surface.HSurface().LastUParameter());
}
} // namespace
