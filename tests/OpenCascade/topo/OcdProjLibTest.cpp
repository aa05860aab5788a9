// A circle projected onto a plane through the real GeoBridge6, with the tool layer's settings.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "OcdShapeKernel.h"
#include "ocd.Adaptor3d.h"
#include "ocd.Geom.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.ProjLib.h"
#include "ocd.gp.h"

namespace {
// Projects a circle raised above the XY plane onto that plane and checks that the result is still
// a circle with the same radius and parameters. One projector is loaded once, then read directly,
// through its base class and finally through a copy that outlives it.
class OcdProjLib : public OcdShapeTest {};

TEST_F(OcdProjLib, RaisedCircleProjectsOntoThePlaneKeepingItsParameters) {
    auto circle = TGeom_Circle::Create(
        *Tgp_Ax2::Create(*Tgp_Pnt::Create(1, 0, 5), *Tgp_Dir::Create(0, 0, 1)), 2.0);
    auto holder = TGeomAdaptor_HCurve::Create(*THandle_Geom_Curve::Create(*circle));
    auto curve = THandle_Adaptor3d_HCurve::Create(*holder);
    // From here on the curve handle alone keeps the adaptor in use, so the projection below also
    // shows that the handle holds its own share.
    holder.reset();

    auto plane = Tgp_Ax3::Create();
    auto proj = TProjLib_ProjectOnPlane::Create(*plane);
    proj->Load(*curve, 1e-6, true);
    EXPECT_EQ(&proj->GetPlane(), &proj->GetPlane()) << "one cached wrapper";
    EXPECT_NEAR(0.0, proj->GetPlane().Location().Z(), 1e-12);

    ASSERT_EQ(GeomAbs_Circle, proj->GetType());
    EXPECT_NEAR(2.0, proj->Create_Circle()->Radius(), 1e-9);
    EXPECT_EQ(GeomAbs_Circle, proj->GetResult().HCurve().GetType());
    auto p = proj->Create_Value(std::numbers::pi / 2);
    // The loaded circle has centre (1, 0, 5) and radius 2, so at pi/2 it stands at (1 + 2*0, 0 +
    // 2*1, 5). The projection drops only Z, giving (1, 2, 0).
    EXPECT_NEAR(1.0, p->X(), 1e-9);
    EXPECT_NEAR(2.0, p->Y(), 1e-9) << "the parametrisation of the loaded circle";
    EXPECT_NEAR(0.0, p->Z(), 1e-9);

    // The parent's exports reach the projector through the kernel's own dispatch.
    TAdaptor3d_Curve& base = *proj;
    EXPECT_EQ(GeomAbs_Circle, base.GetType());
    EXPECT_DOUBLE_EQ(proj->LastParameter(), base.LastParameter());
    auto q = base.Create_Value(std::numbers::pi / 2);
    EXPECT_NEAR(0.0, q->Distance(*p), 1e-12);

    // The copy owns its kernel projector.
    auto copy = proj->Create_Copy();
    // The source must go before the copy is read; otherwise a copy leaning on the source's
    // projector would still pass.
    proj.reset();
    EXPECT_EQ(GeomAbs_Circle, copy->GetType());
    EXPECT_NEAR(0.0, copy->Create_Value(std::numbers::pi / 2)->Distance(*p), 1e-12);
}
} // namespace
