// Lines, circles, offset and trimmed curves and planes over the real GeoBridge2.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "OcdGeomTestSupport.h"

namespace {
// Checks 3D curves and planes against points worked out by hand, and checks who keeps the kernel
// objects alive. A recurring pattern is to take an expected point, free the source handle, then
// evaluate the curve built on it, which must hold its own reference to the basis. Reversal is
// tested both as a new curve and in place, since only the second may change the original.
class OcdGeomCurves : public OcdGeomFixture {
protected:
    static std::unique_ptr<TGeom_Line> XLine(double y = 0.0) {
        return TGeom_Line::Create(*Tgp_Pnt::Create(0.0, y, 0.0), *Tgp_Dir::Create(1.0, 0.0, 0.0));
    }
};

std::unique_ptr<Tgp_Pnt> P(double x, double y, double z) {
    return Tgp_Pnt::Create(x, y, z);
}

TEST_F(OcdGeomCurves, PlaneCoefficients) {
    struct TCase {
        const char* what;
        // A plain function pointer, so the table owns no planes and each one is made inside the
        // loop.
        std::unique_ptr<TGeom_Plane> (*make)();
        double a, b, c, d;
    };
    // The coefficients satisfy ax + by + cz + d = 0. With normal (0, 1, 0) through (0, 3, 0) this
    // gives 3 + d = 0, so d is -3.
    const TCase cases[] = {
        {"from the equation", [] { return TGeom_Plane::Create(0.0, 0.0, 1.0, -5.0); }, 0, 0, 1, -5},
        {"through a point with a normal",
         [] { return TGeom_Plane::Create(*P(0.0, 3.0, 0.0), *Tgp_Dir::Create(0.0, 1.0, 0.0)); }, 0,
         1, 0, -3},
        {"the default axes", [] { return TGeom_Plane::Create(*Tgp_Ax3::Create()); }, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        auto plane = c.make();
        // No case expects 9, so a coefficient that Coefficients leaves unwritten fails its check.
        double a = 9, b = 9, cc = 9, d = 9;
        plane->Coefficients(a, b, cc, d);
        EXPECT_NEAR(c.a, a, 1e-12) << c.what;
        EXPECT_NEAR(c.b, b, 1e-12) << c.what;
        EXPECT_NEAR(c.c, cc, 1e-12) << c.what;
        EXPECT_NEAR(c.d, d, 1e-12) << c.what;
    }
    // Through its handle the plane is an elementary surface of the same points.
    auto h = THandle_Geom_Plane::Create(*TGeom_Plane::Create(0.0, 0.0, 1.0, -5.0));
    auto surface = THandle_Geom_Surface::CreateAsClass(*h);
    EXPECT_TRUE(
        PointIs(*h->Plane().Create_Value(1.0, 2.0), *surface->Surface().Create_Value(1.0, 2.0)));
    // The plane z - 5 = 0 lies at height 5, and here the parameters 1 and 2 are x and y.
    EXPECT_TRUE(PointIs(*P(1.0, 2.0, 5.0), *surface->Surface().Create_Value(1.0, 2.0)));
}

TEST_F(OcdGeomCurves, TrimmedCurveKeepsItsBasisAfterTheCallersHandle) {
    auto line = THandle_Geom_Line::Create(*XLine(1.0));
    // The point (5, 1, 0), computed while the line's own handle still exists.
    auto expected = line->Line().Create_Value(5.0);
    auto trimmed = TGeom_TrimmedCurve::Create(*line, 0.0, 10.0, true, true);
    line.reset();
    auto p = Tgp_Pnt::Create();
    trimmed->D0(5.0, *p);
    EXPECT_TRUE(PointIs(*expected, *p));
    EXPECT_TRUE(PointIs(*P(0.0, 1.0, 0.0), *trimmed->Create_StartPoint()));
    EXPECT_TRUE(PointIs(*P(10.0, 1.0, 0.0), *trimmed->Create_EndPoint()));
    // The basis comes back as a new curve handle on the line the trimmed curve holds.
    auto basis = trimmed->BasisCurve_Create();
    // The basis is returned as a general curve handle, yet the kernel object behind it is still a
    // line.
    EXPECT_TRUE(THandle_Geom_Line::IsClass(*basis));
    EXPECT_TRUE(PointIs(*expected, *basis->Curve().Create_Value(5.0)));
}

TEST_F(OcdGeomCurves, LineHandedToItsHandle) {
    auto line = XLine();
    auto h = THandle_Geom_Line::Create(*line);
    // Making the handle turns the wrapper from owner into a mere view, so the wrapper no longer
    // frees the kernel line.
    EXPECT_EQ(TOpenCascadeReference::hAssigned, line->State());
    EXPECT_EQ(line->CppPtr(), h->Line().CppPtr());
    // Both freed: the kernel line goes once, with the handle (the sanitizer run checks it).
    h.reset();
    line.reset();
}

TEST_F(OcdGeomCurves, LinePositionFollowsTheLine) {
    auto line = XLine(2.0);
    Tgp_Ax1& axis = line->Position();
    EXPECT_EQ(&axis, &line->Position());
    line->SetDirection(*Tgp_Dir::Create(0.0, 0.0, 1.0));
    // The axis wrapper was fetched before SetDirection and is not fetched again, so it must view
    // the line's own axis and not a copy. The location stays at (0, 2, 0).
    EXPECT_NEAR(1.0, axis.Direction().Z(), 1e-12);
    EXPECT_TRUE(PointIs(*P(0.0, 2.0, 0.0), axis.Location()));
}

TEST_F(OcdGeomCurves, ReversedCopiesAndValues) {
    auto circle = TGeom_Circle::Create(*Tgp_Ax2::Create(), 2.0);
    const double quarter = std::numbers::pi / 2;
    auto before = circle->Create_Value(quarter);
    auto p = Tgp_Pnt::Create();
    circle->D0(quarter, *p);
    EXPECT_TRUE(PointIs(*before, *p)) << "Create_Value and D0 agree";

    auto h = THandle_Geom_Curve::Create(*circle);
    auto reversed = h->Curve().Reversed_Create();
    EXPECT_TRUE(PointIs(*before, *h->Curve().Create_Value(quarter)));
    // Reversal maps parameter u to 2π - u, so π/2 reads the old point at 3π/2, which is (0, -2, 0)
    // for radius 2.
    EXPECT_TRUE(PointIs(*P(0.0, -2.0, 0.0), *reversed->Curve().Create_Value(quarter)));
    // Reverses in place, unlike Reversed_Create above, which left the curve at its old point.
    circle->Reverse();
    EXPECT_TRUE(PointIs(*P(0.0, -2.0, 0.0), *circle->Create_Value(quarter)));
    EXPECT_DOUBLE_EQ(2.0, circle->Radius());
}

TEST_F(OcdGeomCurves, OffsetCurveBesideACircle) {
    auto circle = THandle_Geom_Curve::Create(*TGeom_Circle::Create(*Tgp_Ax2::Create(), 1.0));
    auto offset = TGeom_OffsetCurve::Create(*circle, 0.5, *Tgp_Dir::Create(0.0, 0.0, 1.0), false);
    circle.reset();
    EXPECT_DOUBLE_EQ(0.5, offset->Offset());
    // At parameter 0 the positive offset points outward: radius 1 + 0.5 = 1.5.
    EXPECT_TRUE(PointIs(*P(1.5, 0.0, 0.0), *offset->Create_Value(0.0)));
    EXPECT_NEAR(1.0, offset->Create_Direction()->Z(), 1e-12);
    auto basis = offset->BasisCurve_Create();
    EXPECT_TRUE(PointIs(*P(1.0, 0.0, 0.0), *basis->Curve().Create_Value(0.0)));
    // A negative value moves the curve to the inner side, 1 - 0.25 = 0.75, without building a new
    // one.
    offset->SetOffsetValue(-0.25);
    EXPECT_TRUE(PointIs(*P(0.75, 0.0, 0.0), *offset->Create_Value(0.0)));
}

} // namespace
