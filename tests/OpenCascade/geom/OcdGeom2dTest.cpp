// 2D curves and their handles over the real GeoBridge2.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OcdGeomTestSupport.h"

namespace {
// Checks 2D curve wrappers for casts, trimming, copying, reversal and pole lists. Most tests start
// from LineHandle, whose point at parameter t is (1 + t, 2), so expected points can be worked out
// by hand. Wrappers are often freed midway, to show that a handle or a dependent curve keeps the
// kernel object it needs.
class OcdGeom2d : public OcdGeomFixture {
protected:
    // The line through (1, 2) along x, in a curve handle; the line wrapper is gone.
    static std::unique_ptr<THandle_Geom2d_Curve> LineHandle() {
        // The handle takes over the kernel line, so this local wrapper can go at the return
        // without ending the line.
        auto line =
            TGeom2d_Line::Create(*Tgp_Pnt2d::Create(1.0, 2.0), *Tgp_Dir2d::Create(1.0, 0.0));
        return THandle_Geom2d_Curve::Create(*line);
    }
};

TEST_F(OcdGeom2d, LineHandleCasts) {
    auto h = LineHandle();
    EXPECT_TRUE(THandle_Geom2d_Curve::IsClass(*h));
    EXPECT_TRUE(THandle_Geom2d_Geometry::IsClass(*h));
    EXPECT_FALSE(THandle_Geom2d_BoundedCurve::IsClass(*h));
    EXPECT_FALSE(THandle_Geom_Curve::IsClass(*h)) << "a 2D curve is no 3D curve";
    // Begins as a wrapper and not as a null pointer, so the null check below shows that the failed
    // cast cleared it. CreateAsClass reports the same mismatch with an empty handle instead.
    std::unique_ptr<THandle_Geom2d_BoundedCurve> bounded =
        THandle_Geom2d_BoundedCurve::Create(nullptr);
    EXPECT_FALSE(THandle_Geom2d_BoundedCurve::TryCreateAsClass(*h, bounded));
    EXPECT_EQ(nullptr, bounded);
    EXPECT_TRUE(THandle_Geom2d_BoundedCurve::CreateAsClass(*h)->IsNull());
    // The freed line wrapper left the kernel line to the handle.
    EXPECT_LT(h->Curve().FirstParameter(), -1e99);
}

TEST_F(OcdGeom2d, TrimmedLineForAnEdge) {
    auto line = LineHandle();
    auto trimmed = TGeom2d_TrimmedCurve::Create(*line, 0.0, 1.0, true, true);
    // Taken before the line's handle is released, so the comparison below does not depend on that
    // handle.
    auto start = line->Curve().Create_Value(0.0);
    line.reset();
    EXPECT_EQ(0.0, trimmed->FirstParameter());
    EXPECT_EQ(1.0, trimmed->LastParameter());
    EXPECT_TRUE(PointIs(*trimmed->Create_StartPoint(), *start));
    EXPECT_TRUE(PointIs(*trimmed->Create_EndPoint(), 2.0, 2.0));
    std::unique_ptr<THandle_Geom2d_Curve> basis = trimmed->BasisCurve_Create();
    // The basis is the untrimmed line: parameter 3 lies outside 0..1 and still gives (1 + 3, 2).
    EXPECT_TRUE(PointIs(*basis->Curve().Create_Value(3.0), 4.0, 2.0));

    // One child per getter, of the getter's class whatever the curve is.
    auto h = THandle_Geom2d_Curve::Create(*trimmed);
    TGeom2d_Curve& c = h->Curve();
    EXPECT_EQ(&c, &h->Curve());
    EXPECT_EQ("TGeom2d_Curve", c.ClassName());
}

TEST_F(OcdGeom2d, CopiesReversalAndValues) {
    auto h = LineHandle();
    TGeom2d_Curve& line = h->Curve();
    auto p = Tgp_Pnt2d::Create();
    line.D0(3.0, *p);
    EXPECT_TRUE(PointIs(*line.Create_Value(3.0), *p)) << "Create_Value and D0 agree";

    auto reversed = line.Reversed_Create();
    EXPECT_TRUE(PointIs(*line.Create_Value(3.0), 4.0, 2.0));
    // The reversed line keeps its origin and runs along -x, so parameter 3 gives 1 - 3 = -2.
    EXPECT_TRUE(PointIs(*reversed->Curve().Create_Value(3.0), -2.0, 2.0));
    auto copy = line.Copy_Create();
    // Moves the copy only; the original still answers (4, 2) on the next line.
    copy->Geometry().Translate(*Tgp_Vec2d::Create(0.0, 5.0));
    EXPECT_TRUE(PointIs(*line.Create_Value(3.0), 4.0, 2.0));
    line.Reverse();
    EXPECT_TRUE(PointIs(*line.Create_Value(3.0), -2.0, 2.0));
}

TEST_F(OcdGeom2d, PoleListsOfThePlaneCurves) {
    auto poles = TNCollection_Array1_Obj<Tgp_Pnt2d>::Create(1, 3);
    for (int32_t i = 1; i <= 3; ++i) {
        poles->SetValue(i, *Tgp_Pnt2d::Create(i, 0.0));
    }
    auto bezier = TGeom2d_BezierCurve::Create(*poles);
    EXPECT_EQ(3, bezier->PoleList().Count());
    EXPECT_EQ(&bezier->Pole(3), &bezier->PoleList().Last());
    try {
        bezier->Pole(4);
        ADD_FAILURE() << "no error";
    } catch (const eOpenCascadeIndex& e) {
        EXPECT_STREQ("TGeom2d_BezierCurve.TPoleList: no item at index 4 (1..3)", e.what());
    }
    // Appends behind the last pole, and the list's Last must then give the new pole.
    bezier->InsertPoleAfter(3, *Tgp_Pnt2d::Create(4.0, 1.0), 1.0);
    EXPECT_TRUE(PointIs(bezier->PoleList().Last(), 4.0, 1.0));

    // Two knots of multiplicity 3 make 6, which must equal poles + degree + 1 = 3 + 2 + 1.
    auto spline = TGeom2d_BSplineCurve::Create(*poles, *NumberArray({0.0, 1.0}),
                                               *NumberArray({3, 3}), 2, false);
    EXPECT_EQ(3, spline->PoleList().Count());
    EXPECT_TRUE(PointIs(spline->Pole(2), 2.0, 0.0));
    EXPECT_EQ(spline->NbPoles(), spline->Poles().Length());
}

} // namespace
