// Curve and surface bases and their handles over the real GeoBridge2.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include "GeoBridge2.h"
#include "OcdGeomTestSupport.h"

namespace {
// Concrete curves and surfaces made through the bridge's own exports, called by name as the
// program's kernel calls are; the base wrappers under test are bound to them.
struct TMakers {
    TOcdEntry<Geom_Circle_02_CreateHandle_fn> Circle;
    TOcdEntry<Geom_TrimmedCurve_01_CreateHandle_fn> Trimmed;
    TOcdEntry<Geom_Plane_04_CreateHandle_fn> Plane;
};

class OcdGeom : public OcdGeomFixture {
protected:
    void SetUp() override {
        OcdGeomFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        TOcdBinder c(2, "TGeom_Circle");
        c.Bind(Make.Circle, "02_CreateHandle");
        TOcdBinder t(2, "TGeom_TrimmedCurve");
        t.Bind(Make.Trimmed, "01_CreateHandle");
        TOcdBinder p(2, "TGeom_Plane");
        p.Bind(Make.Plane, "04_CreateHandle");
    }
    // A new circle about the z axis through (Cx, 0, 0), owned by the returned wrapper.
    std::unique_ptr<TGeom_Curve> Circle(double radius, double cx = 0.0) {
        auto ax = Tgp_Ax2::Create();
        ax->SetLocation(*Tgp_Pnt::Create(cx, 0.0, 0.0));
        auto c = std::make_unique<TGeom_Curve>();
        c->CreateInstance(Make.Circle(*ax, radius), true);
        return c;
    }
    TMakers Make;
};

TEST_F(OcdGeom, SecondBinderRunChangesNoCell) {
    const auto cells = THandle_Geom_Curve::E;
    const auto d0 = TGeom_Curve::E.N13_D0.Proc;
    const size_t asked = TOpenCascadeDLL::GetInstance(2)->Requests().size();
    THandle_Geom_Curve::Bind();
    TGeom_Curve::Bind();
    EXPECT_EQ(asked, TOpenCascadeDLL::GetInstance(2)->Requests().size());
    EXPECT_EQ(cells.N00_Curve.Proc, THandle_Geom_Curve::E.N00_Curve.Proc);
    EXPECT_EQ(cells.N00_CreateHandle.Proc, THandle_Geom_Curve::E.N00_CreateHandle.Proc);
    EXPECT_EQ(d0, TGeom_Curve::E.N13_D0.Proc);
    TGeom_Curve::Unbind();
    THandle_Geom_Curve::Unbind();
}

TEST_F(OcdGeom, BindersAskForTheirExportsAndNoGap) {
    std::map<std::string, int> asked;
    std::set<std::string> exports;
    for (const auto& r : TOpenCascadeDLL::GetInstance(2)->Requests()) {
        ++asked[r.ClassName];
        exports.insert(r.Export);
    }
    struct TCase {
        const char* cls;
        int count;
        const char* gap; // an export number the bridge lacks
    };
    const TCase cases[] = {
        {"TGeom_Geometry", 18, nullptr},
        {"TGeom_Curve", 19, nullptr},
        {"TGeom_Surface", 27, nullptr},
        {"TGeom_BoundedSurface", 1, nullptr},
        {"TGeom_BezierCurve", 40, "_Geom_BezierCurve_36_"},
        {"TGeom_BSplineCurve", 72, "_Geom_BSplineCurve_67_"},
        {"TGeom_BezierSurface", 59, "_Geom_BezierSurface_47_"},
        {"TGeom_BSplineSurface", 110, "_Geom_BSplineSurface_91_"},
        {"TGeom2d_BezierCurve", 38, "_Geom2d_BezierCurve_34_"},
        {"TGeom2d_BSplineCurve", 73, "_Geom2d_BSplineCurve_69_"},
        {"THandle_Geom_Curve", 6, nullptr},
        {"THandle_Geom2d_TrimmedCurve", 6, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.count, asked[c.cls]) << c.cls;
        if (c.gap) {
            for (const auto& e : exports) {
                EXPECT_NE(0u, e.rfind(c.gap, 0)) << e;
            }
        }
    }
    EXPECT_EQ(0, asked["THandle_Geom_Circle"]) << "the circle travels in a curve handle";
}

TEST_F(OcdGeom, EmptyHandles) {
    auto null = THandle_Geom_Curve::Create(nullptr);
    EXPECT_TRUE(null->IsNull());
    EXPECT_FALSE(THandle_Geom_Curve::IsClass(*null));
    std::unique_ptr<THandle_Geom_Curve> res = THandle_Geom_Curve::Create(nullptr);
    EXPECT_FALSE(THandle_Geom_Curve::TryCreateAsClass(*null, res));
    EXPECT_EQ(nullptr, res);
    // The getter gives a child at address 0, whose calls are refused before the kernel.
    TGeom_Curve& child = null->Curve();
    EXPECT_EQ(0u, child.CppPtr());
    EXPECT_TRUE(RaisesKind<eOpenCascadeSevere>([&] { child.FirstParameter(); }));

    // A wrapper with no cell at all answers the same.
    THandle_Geom_Curve none;
    EXPECT_TRUE(none.IsNull());
    EXPECT_FALSE(THandle_Geom_Geometry::IsClass(none));
    EXPECT_FALSE(THandle_Geom_Curve::TryCreateAsClass(none, res));
    EXPECT_EQ(0u, none.Curve().CppPtr());
}

TEST_F(OcdGeom, HandleTakesOverAnOwnedCurve) {
    auto curve = Circle(2.0);
    const uintptr_t kernel = curve->CppPtr();
    auto h1 = THandle_Geom_Curve::Create(*curve);
    EXPECT_EQ(TOpenCascadeReference::hAssigned, curve->State());
    auto h2 = THandle_Geom_Curve::Create(*curve);
    EXPECT_EQ(kernel, h2->Curve().CppPtr());
    // Freeing the former owner and one handle leaves the curve to the other handle.
    curve.reset();
    h1.reset();
    EXPECT_DOUBLE_EQ(2 * std::numbers::pi, h2->Curve().LastParameter());
    EXPECT_TRUE(PointIs(*h2->Curve().Create_Value(0.0), 2.0, 0.0, 0.0));
    // The last handle deletes the curve (the sanitizer run sees a leak or a double free).
    h2.reset();
}

TEST_F(OcdGeom, CastsFollowTheKernelTree) {
    auto h = THandle_Geom_Curve::Create(*Circle(1.0));
    struct TCase {
        const char* what;
        bool (*isClass)(const TOpenCascadeHandleObject&);
        bool expected;
    };
    const TCase cases[] = {
        {"a circle is a geometry", &THandle_Geom_Geometry::IsClass, true},
        {"a circle is a curve", &THandle_Geom_Curve::IsClass, true},
        {"a circle is not bounded", &THandle_Geom_BoundedCurve::IsClass, false},
        {"a circle is no surface", &THandle_Geom_Surface::IsClass, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, c.isClass(*h)) << c.what;
    }
    std::unique_ptr<THandle_Geom_BoundedCurve> bounded;
    EXPECT_FALSE(THandle_Geom_BoundedCurve::TryCreateAsClass(*h, bounded));
    EXPECT_EQ(nullptr, bounded);
    EXPECT_TRUE(THandle_Geom_BoundedCurve::CreateAsClass(*h)->IsNull());

    // A cast that holds is one more reference: releasing it leaves the first handle.
    auto geometry = THandle_Geom_Geometry::CreateAsClass(*h);
    std::unique_ptr<THandle_Geom_Curve> back;
    ASSERT_TRUE(THandle_Geom_Curve::TryCreateAsClass(*geometry, back));
    EXPECT_EQ(h->Curve().CppPtr(), back->Curve().CppPtr());
    back.reset();
    geometry.reset();
    EXPECT_TRUE(PointIs(*h->Curve().Create_Value(0.0), 1.0, 0.0, 0.0));
}

TEST_F(OcdGeom, GettersHandOutOneChildPerField) {
    auto circle = THandle_Geom_Curve::Create(*Circle(1.0));
    TGeom_Curve& first = circle->Curve();
    EXPECT_EQ(&first, &circle->Curve());
    EXPECT_EQ(TOpenCascadeReference::hAssigned, first.State());

    // A trimmed circle is bounded; its handle has a child per getter, on one kernel object.
    auto trimmed = std::make_unique<TGeom_BoundedCurve>();
    trimmed->CreateInstance(Make.Trimmed(*circle, 0.0, std::numbers::pi / 2, true, true), true);
    auto h = THandle_Geom_BoundedCurve::Create(*trimmed);
    TGeom_Curve& asCurve = h->Curve();
    TGeom_BoundedCurve& asBounded = h->BoundedCurve();
    EXPECT_NE(static_cast<TGeom_Curve*>(&asBounded), &asCurve);
    EXPECT_EQ(asCurve.CppPtr(), asBounded.CppPtr());
    EXPECT_TRUE(PointIs(*asBounded.Create_StartPoint(), 1.0, 0.0, 0.0));
    EXPECT_TRUE(PointIs(*asBounded.Create_EndPoint(), 0.0, 1.0, 0.0));
    EXPECT_TRUE(THandle_Geom_BoundedCurve::IsClass(*h));
    // A bounded handle passes where a curve handle is asked for.
    const THandle_Geom_Curve& general = *h;
    EXPECT_TRUE(THandle_Geom_Curve::IsClass(general));
}

TEST_F(OcdGeom, TransformedCopiesLeaveTheOriginal) {
    auto curve = Circle(1.0);
    auto h = THandle_Geom_Curve::Create(*curve);
    auto copy = h->Curve().Copy_Create();
    copy->Geometry().Translate(*Tgp_Vec::Create(0.0, 0.0, 5.0));
    EXPECT_TRUE(PointIs(*h->Curve().Create_Value(0.0), 1.0, 0.0, 0.0));
    auto copied = THandle_Geom_Curve::CreateAsClass(*copy);
    EXPECT_TRUE(PointIs(*copied->Curve().Create_Value(0.0), 1.0, 0.0, 5.0));

    auto moved = h->Curve().Translated_Create(*Tgp_Vec::Create(1.0, 0.0, 0.0));
    EXPECT_TRUE(PointIs(*THandle_Geom_Curve::CreateAsClass(*moved)->Curve().Create_Value(0.0), 2.0,
                        0.0, 0.0));
    // In place: every wrapper of the object sees it.
    curve->Translate(*Tgp_Vec::Create(0.0, 3.0, 0.0));
    EXPECT_TRUE(PointIs(*h->Curve().Create_Value(0.0), 1.0, 3.0, 0.0));
}

TEST_F(OcdGeom, EvaluationWritesTheCallersValues) {
    auto h = THandle_Geom_Curve::Create(*Circle(2.0, 1.0));
    auto p = Tgp_Pnt::Create();
    auto v = Tgp_Vec::Create();
    h->Curve().D1(std::numbers::pi / 2, *p, *v);
    EXPECT_TRUE(PointIs(*p, 1.0, 2.0, 0.0));
    EXPECT_NEAR(-2.0, v->X(), 1e-9);
    EXPECT_TRUE(h->Curve().IsClosed());
    EXPECT_EQ(TGeomAbs_Shape::GeomAbs_CN, h->Curve().Continuity());

    // The conic's own coordinate system is a cached child that follows the conic.
    TGeom_Conic conic;
    conic.CreateInstance(h->Curve().CppPtr(), false);
    Tgp_Ax2& position = conic.Position();
    EXPECT_EQ(&position, &conic.Position());
    conic.SetLocation(*Tgp_Pnt::Create(4.0, 5.0, 6.0));
    EXPECT_TRUE(PointIs(position.Location(), 4.0, 5.0, 6.0));
}

TEST_F(OcdGeom, SurfacesThroughTheirBases) {
    auto plane = std::make_unique<TGeom_ElementarySurface>();
    plane->CreateInstance(Make.Plane(0.0, 0.0, 1.0, -2.0), true); // z = 2
    auto h = THandle_Geom_ElementarySurface::Create(*plane);
    TGeom_Surface& s = h->Surface();
    EXPECT_TRUE(PointIs(*s.Create_Value(1.0, 1.0), 1.0, 1.0, 2.0));
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    s.Bounds(u1, u2, v1, v2);
    EXPECT_LT(u1, -1e99);
    EXPECT_GT(v2, 1e99);
    auto iso = s.UIso_Create(3.0);
    EXPECT_TRUE(PointIs(*iso->Curve().Create_Value(4.0), 3.0, 4.0, 2.0));

    TGeom_ElementarySurface& e = h->ElementarySurface();
    Tgp_Ax3& position = e.Position();
    EXPECT_EQ(&position, &e.Position());
    e.SetLocation(*Tgp_Pnt::Create(0.0, 0.0, 7.0));
    EXPECT_TRUE(PointIs(position.Location(), 0.0, 0.0, 7.0));
    EXPECT_TRUE(PointIs(*s.Create_Value(0.0, 0.0), 0.0, 0.0, 7.0));
}

TEST_F(OcdGeom, GenericHandleReleasesItsCell) {
    auto h = THandle_Geom_Curve::Create(*Circle(1.0));
    {
        // A cell of the transient base, as the exchange readers hand out.
        TOpenCascadeHandleObject generic;
        generic.CreateInstance(THandle_Geom_Curve::E.N00_CreateHandle(h->Curve()), true);
        EXPECT_TRUE(THandle_Geom_Curve::IsClass(generic));
    }
    // Its reference is gone, the first handle's remains (the sanitizer run checks the count).
    EXPECT_TRUE(PointIs(*h->Curve().Create_Value(0.0), 1.0, 0.0, 0.0));
}

TEST_F(OcdGeom, KernelErrorsReachTheCaller) {
    auto h = THandle_Geom_Curve::Create(*Circle(1.0));
    // No derivative of order 0; nothing is made.
    std::unique_ptr<Tgp_Vec> dn;
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { dn = h->Curve().Create_DN(0.0, 0); }));
    EXPECT_EQ(nullptr, dn);
    EXPECT_TRUE(PointIs(*h->Curve().Create_Value(0.0), 1.0, 0.0, 0.0));
    // A negative radius is refused by the kernel's constructor.
    auto ax = Tgp_Ax2::Create();
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { Make.Circle(*ax, -1.0); }));
}

} // namespace
