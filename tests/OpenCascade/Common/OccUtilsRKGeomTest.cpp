// The geometry utilities on curves and surfaces: smallest radii, iso curves, extended
// surfaces, projections onto planes, normals, intersections and relative face places.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "OccToolsTestSupport.h"
#include "OccWireTestSupport.h"
#include "ocd.BRep.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.gp.h"
#include "occ.helper.h"
#include "occ.tools.profiles.h"
#include "occ.utils.maker.h"
#include "occ.utils.rk.h"

namespace {
// Tests the geometry utilities on small shapes whose radii, normals and crossings can be worked
// out by hand. The fixture supplies straight edges and curves, a curved patch with finite bounds
// and a flat square that can be reversed, and each test compares the results with those known
// values. Many tests also cover the refusals, which appear as an empty pointer, a false result or
// an EAssertionFailed. Several inputs are given a location on purpose, because some functions
// accept only geometry that lies where it is stored.
class OccUtilsRKGeom : public OcdShapeTest {
protected:
    static std::unique_ptr<TTopoDS_Edge> Line(const TVector3D& A, const TVector3D& B) {
        return MakeEdgeBetween(*MakeVertex(A), *MakeVertex(B));
    }
    static std::unique_ptr<THandle_Geom_Curve> Segment(const TVector3D& A, const TVector3D& B) {
        return TOccUtilsRK::CreateCurveFromEdgeTopoDS(*Line(A, B));
    }
    // A gently curved patch over 0..30 x 0..30.
    static std::unique_ptr<THandle_Geom_Surface> Patch() {
        std::vector<std::vector<TVector3D>> grid(4);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Row i lies at y = 10i and column j at x = 10j, with the height growing as 0.1ij.
                // The borders x = 0 and y = 0 stay at z = 0, and the far corner is (30, 30, 0.9).
                grid[i].push_back({10.0 * j, 10.0 * i, 0.1 * i * j});
            }
        }
        TOccTools::TApproxParams params;
        params.Init(0.1);
        return TOccTools::CreateSurfaceFromPointsEx(grid, params);
    }
    // The face on z = 0 over -20..20 in x and y, turned over when asked.
    static std::unique_ptr<TTopoDS_Face> Square(bool Reversed = false) {
        std::unique_ptr<TOccObject> rect;
        EXPECT_TRUE(TOccMaker::MakeRect({0, 0, 0}, {0, 0, 1}, -20, 20, -20, 20, rect));
        // The face is copied so that Reverse below and later casts elsewhere do not disturb each
        // other through the shared wrapper.
        auto face = CopyFace(TTopoDS::Face(*rect->Shape()));
        if (Reversed) {
            face->Reverse();
        }
        return face;
    }
    // Returns the bounds in the order u1, u2, v1, v2, which the tests rely on when they index the
    // result.
    static std::vector<double> Bounds(const THandle_Geom_Surface& S) {
        double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
        S.Surface().Bounds(u1, u2, v1, v2);
        return {u1, u2, v1, v2};
    }
};

TEST_F(OccUtilsRKGeom, CurveMinRadiusFindsTheArcOfAWire) {
    auto wire = TBRepBuilderAPI_MakeWire::Create();
    AddLine(*wire, 5, -10, 5, 0, 0);
    // A quarter circle about the origin from (5, 0) to (0, 5). It meets both lines along their
    // direction, so the wire has no corner and its one curved part has radius 5.
    AddArc(*wire, 0, 0, 5, 0, std::numbers::pi / 2, 0);
    AddLine(*wire, 0, 5, -10, 5, 0);
    auto found = TOccUtilsRK::CurveMinRadius(wire->Wire(), 8);
    ASSERT_TRUE(found);
    EXPECT_EQ(TOccCurveProps::cpRadius, found->Res().FKind);
    // The absolute value is taken because the test leaves the sign of the radius open.
    EXPECT_NEAR(5, std::fabs(found->Res().FRadius), 1e-6);
    EXPECT_TRUE(NearVector({0, 0, 0}, found->Res().FCurvCenter, 1e-6));

    // Only the arc's places carry a radius; the joints shared with the lines occur once.
    auto places = TOccUtilsRK::CurveRadiusAtPos(wire->Wire(), 10);
    ASSERT_GT(places->Count(), 0);
    for (int i = 0; i < places->Count(); ++i) {
        const auto& res = static_cast<TOccCurvePropsObj*>(places->Items(i))->Res();
        EXPECT_NEAR(5, std::fabs(res.FRadius), 1e-6) << "place " << i;
    }

    auto straight = TBRepBuilderAPI_MakeWire::Create();
    AddLine(*straight, 0, 0, 10, 0, 0);
    AddLine(*straight, 10, 0, 10, 10, 0);
    // With nothing curved, the minimum is an empty pointer, while the list of places is a real
    // list with no items.
    EXPECT_FALSE(TOccUtilsRK::CurveMinRadius(straight->Wire(), 8));
    EXPECT_EQ(0, TOccUtilsRK::CurveRadiusAtPos(straight->Wire(), 4)->Count());

    auto box = OcdShapeKernel::Box(0, 0, 0, 1, 1, 1);
    // A solid is refused with an assertion, which keeps a wrong kind of shape apart from a wire
    // without radius.
    EXPECT_THROW(TOccUtilsRK::CurveMinRadius(*box, 8), EAssertionFailed);
    EXPECT_THROW(TOccUtilsRK::CurveRadiusAtPos(*box, 8), EAssertionFailed);
}

TEST_F(OccUtilsRKGeom, FaceMinRadiusOfAShell) {
    // The cylinder's surface has no bounds along its axis: the grid keeps to the face there.
    auto cylinder = OcdShapeKernel::Sub(*OcdShapeKernel::Cylinder(5, 20), TopAbs_SHELL);
    auto found = TOccUtilsRK::FaceMinRadius(*cylinder, 6, 6);
    ASSERT_TRUE(found);
    const TOccSurfaceProps::TRes& res = found->Val();
    EXPECT_EQ(TOccSurfaceProps::spCurved, res.FKind);
    // The distance from the z axis shows that the reported point lies on the mantle and not inside
    // a cap.
    EXPECT_NEAR(5, std::hypot(res.P()[0], res.P()[1]), 1e-6) << "a point of the mantle";
    // Curvature is the reciprocal of the radius: 1 / 5 = 0.2.
    EXPECT_NEAR(0.2, std::fabs(res.FCurvMin), 1e-9);

    // Both faces convex: the mantle of radius 5 wins over the sphere of radius 10 before it.
    auto builder = TBRep_Builder::Create();
    auto pair = TTopoDS_Shell::Create();
    builder->MakeShell(*pair);
    // The sphere goes in first with curvature 1 / 10 = 0.1. A search that kept its first find
    // would return that instead of 0.2.
    builder->Add(*pair, *TBRepPrimAPI_MakeSphere::Create(10)->Face().Create_Copy());
    builder->Add(*pair, *TBRepPrimAPI_MakeCylinder::Create(5, 20)->Face().Create_Copy());
    auto smaller = TOccUtilsRK::FaceMinRadius(*pair, 6, 6);
    ASSERT_TRUE(smaller);
    EXPECT_NEAR(0.2, std::fabs(smaller->Val().FCurvMin), 1e-9);

    EXPECT_FALSE(TOccUtilsRK::FaceMinRadius(*OcdShapeKernel::BoxShell(10, 10, 10), 4, 4))
        << "flat everywhere";
    // The same cylinder as a solid raises; the function wants the shell taken out of it, as at the
    // top of this test.
    EXPECT_THROW(TOccUtilsRK::FaceMinRadius(*OcdShapeKernel::Cylinder(5, 20), 4, 4),
                 EAssertionFailed);
}

TEST_F(OccUtilsRKGeom, IsoCurvesCoverTheSurfaceBounds) {
    auto patch = Patch();
    ASSERT_TRUE(patch);
    for (int n : {1, 4}) {
        auto isos = TOccUtilsRK::CreateSurIsoParams(*patch, n);
        // n divisions need n + 1 curves in each of the two directions, both borders included: 4
        // edges for n = 1 and 10 for n = 4.
        EXPECT_EQ(2 * (n + 1), OcdShapeKernel::Count(*isos, TopAbs_EDGE)) << "N = " << n;
    }
    const std::vector<double> b = Bounds(*patch);
    struct TCase {
        int Dir;
        const char* Why;
        bool UIso;
    };
    // Directions outside 0..1 are brought to the nearer limit, so 5 acts as 1 and -3 as 0.
    const TCase cases[] = {{1, "u-iso", true},
                           {0, "v-iso", false},
                           {5, "clamped to 1", true},
                           {-3, "clamped to 0", false}};
    for (const auto& c : cases) {
        // The fixed parameter is the upper bound of its own direction, so the curve is a border of
        // the patch. The u-iso is the row y = 30 and the v-iso the column x = 30, and both end in
        // the raised corner.
        const double at = c.UIso ? b[1] : b[3];
        auto edge = TOccUtilsRK::CreateIsoCurve(*patch, c.Dir, at);
        // The patch's u runs along its rows (y), v along its columns (x).
        EXPECT_TRUE(HasVertex(*edge, c.UIso ? 0 : 30, c.UIso ? 30 : 0, 0)) << c.Why;
        EXPECT_TRUE(HasVertex(*edge, 30, 30, 0.9)) << c.Why;
    }
}

TEST_F(OccUtilsRKGeom, ExtrapolationLengthensTheChosenBounds) {
    auto patch = Patch();
    ASSERT_TRUE(patch);
    const std::vector<double> before = Bounds(*patch);
    struct TCase {
        TOccTools::TSide Side;
        int Index; // the bound that moves: u1, u2, v1, v2
        double Sign;
    };
    // Sign points outwards: a lower bound must fall and an upper bound must rise.
    const TCase cases[] = {{TOccTools::sMinU, 0, -1},
                           {TOccTools::sMaxU, 1, 1},
                           {TOccTools::sMinV, 2, -1},
                           {TOccTools::sMaxV, 3, 1}};
    for (const auto& c : cases) {
        auto longer = TOccUtilsRK::CreateExtrapolatedSur(*patch, c.Side, 5, 2);
        ASSERT_TRUE(longer);
        const std::vector<double> after = Bounds(*longer);
        for (int k = 0; k < 4; ++k) {
            if (k == c.Index) {
                // Multiplying by Sign lets one test serve both cases. For a lower bound the change
                // is negative, and times -1 it becomes positive.
                EXPECT_GT(c.Sign * (after[k] - before[k]), 0) << c.Side << " bound " << k;
            } else {
                // The other three bounds must keep their values, so lengthening one side does not
                // shift the parameters of the rest.
                EXPECT_NEAR(before[k], after[k], 1e-9) << c.Side << " bound " << k;
            }
        }
    }
    // Without a side, the same call lengthens all four borders at once.
    auto all = TOccUtilsRK::CreateExtrapolatedSur(*patch, 5, 1);
    ASSERT_TRUE(all);
    const std::vector<double> grown = Bounds(*all);
    EXPECT_LT(grown[0], before[0]);
    EXPECT_GT(grown[1], before[1]);
    EXPECT_LT(grown[2], before[2]);
    EXPECT_GT(grown[3], before[3]);
    // Compared exactly, after five extensions of the same patch, so even a slight change to the
    // source would show.
    EXPECT_EQ(before, Bounds(*patch)) << "the caller's surface stays as it was";

    // The last argument has limits: 1 and 2 work above, while 0 and 4 raise.
    EXPECT_THROW(TOccUtilsRK::CreateExtrapolatedSur(*patch, TOccTools::sMaxU, 5, 0),
                 EAssertionFailed);
    EXPECT_THROW(TOccUtilsRK::CreateExtrapolatedSur(*patch, 5, 4), EAssertionFailed);
    EXPECT_FALSE(TOccUtilsRK::CreateExtrapolatedSur(*StoredFaceSurface(*Square()), 5, 2))
        << "a plane has no bounds to lengthen";
}

TEST_F(OccUtilsRKGeom, ProjectionOntoZeroKeepsTheParameters) {
    auto raised = Segment({1, 2, 3}, {11, 7, 8});
    // The four numbers describe the plane z = 0, so projecting simply drops the height.
    auto flat = TOccUtilsRK::CurvePlaneProjection(0, 0, 1, 0, *raised);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(THandle_Geom_BSplineCurve::IsClass(*flat));
    const TGeom_Curve& r = raised->Curve();
    const TGeom_Curve& f = flat->Curve();
    EXPECT_NEAR(r.FirstParameter(), f.FirstParameter(), 1e-9);
    EXPECT_NEAR(r.LastParameter(), f.LastParameter(), 1e-9);
    for (double t : {0.0, 0.3, 1.0}) {
        // Both curves are evaluated at the same parameter. Equal points there show that the
        // parameters still match along the curve, not merely that the two cover the same line.
        const double u = r.FirstParameter() + t * (r.LastParameter() - r.FirstParameter());
        auto p = r.Create_Value(u);
        auto q = f.Create_Value(u);
        EXPECT_TRUE(NearVector({p->X(), p->Y(), 0}, VectorFromPnt(*q), 1e-6)) << "t = " << t;
    }

    // The edge form projects onto the face of a planar wire.
    auto edge = Line({-5, 1, 4}, {5, 1, 4});
    auto ada = TBRepAdaptor_Curve::Create(*edge);
    // The edge floats at z = 4 and must come down to z = 0 with x and y unchanged.
    auto laid = TOccUtilsRK::CurvePlaneProjection(*ada, *RectangleProfile(20, 20));
    ASSERT_TRUE(laid);
    EXPECT_EQ(1, OcdShapeKernel::Count(*laid, TopAbs_EDGE));
    EXPECT_TRUE(HasVertex(*laid, -5, 1, 0));
    EXPECT_TRUE(HasVertex(*laid, 5, 1, 0));
}

TEST_F(OccUtilsRKGeom, CurveSurfaceNormalOnAPlane) {
    auto plane = StoredFaceSurface(*Square());
    auto inPlane = Segment({0, 0, 0}, {10, 0, 0});
    const double last = inPlane->Curve().LastParameter();
    // The outputs start with values that no correct result here contains, so a call that leaves
    // them alone can be recognised.
    TVector3D p{7, 7, 7}, n{7, 7, 7};
    // Half of the last parameter lies at x = 5, the middle of the segment.
    ASSERT_TRUE(TOccUtilsRK::CurveSurfaceNormal(*inPlane, *plane, last / 2, p, n));
    EXPECT_TRUE(NearVector({5, 0, 0}, p, 1e-9));
    EXPECT_TRUE(NearVector({0, 0, 1}, n, 1e-9));

    p = n = {7, 7, 7};
    // A parameter 1e-4 past the end is refused, and so is a curve 1e-4 above the plane in the next
    // call. Both return false and must leave p and n as they were.
    EXPECT_FALSE(TOccUtilsRK::CurveSurfaceNormal(*inPlane, *plane, last + 1e-4, p, n))
        << "beyond the curve";
    EXPECT_FALSE(
        TOccUtilsRK::CurveSurfaceNormal(*Segment({0, 0, 1e-4}, {10, 0, 1e-4}), *plane, 1, p, n))
        << "off the plane";
    EXPECT_TRUE(NearVector({7, 7, 7}, p) && NearVector({7, 7, 7}, n)) << "untouched";

    // The adaptor form follows the face's orientation.
    auto edge = Line({0, 0, 0}, {10, 0, 0});
    auto curve = TBRepAdaptor_Curve::Create(*edge);
    for (bool reversed : {false, true}) {
        auto face = Square(reversed);
        auto surface = TBRepAdaptor_Surface::Create(*face, true);
        ASSERT_TRUE(TOccUtilsRK::CurveSurfaceNormal(*curve, *surface, 4, p, n));
        EXPECT_TRUE(NearVector({4, 0, 0}, p, 1e-9));
        // Reversing the face turns the normal to (0, 0, -1) while the point stays the same.
        EXPECT_TRUE(NearVector({0, 0, reversed ? -1.0 : 1.0}, n, 1e-9)) << reversed;
    }
    auto trsf = Tgp_Trsf::Create();
    trsf->SetTranslation(*Tgp_Vec::Create(0, 0, 1));
    // The moved edge differs from the one used above by its location alone, so the assertion below
    // is caused by that.
    auto moved = edge->Create_Moved(*TTopLoc_Location::Create(*trsf));
    auto placed = TBRepAdaptor_Curve::Create(TTopoDS::Edge(*moved));
    auto surface = TBRepAdaptor_Surface::Create(*Square(), true);
    EXPECT_THROW(TOccUtilsRK::CurveSurfaceNormal(*placed, *surface, 4, p, n), EAssertionFailed);
}

TEST_F(OccUtilsRKGeom, CrossingPlanesMeetInOneEdge) {
    std::unique_ptr<TOccObject> upright;
    // This face stands on x = 3 and the square on z = 0, so they meet in the line x = 3, z = 0,
    // which runs along y.
    ASSERT_TRUE(TOccMaker::MakeRect({3, 0, 0}, {1, 0, 0}, -5, 5, -5, 5, upright));
    // Copies: the cast's wrapper is re-pointed by the next cast.
    auto uprightFace = CopyFace(TTopoDS::Face(*upright->Shape()));
    auto edges = TOccUtilsRK::SurSurIntersecEdges(*Square(), *uprightFace);
    ASSERT_TRUE(edges);
    ASSERT_EQ(1, OcdShapeKernel::Count(*edges, TopAbs_EDGE));
    auto line =
        TBRepAdaptor_Curve::Create(TTopoDS::Edge(*OcdShapeKernel::Sub(*edges, TopAbs_EDGE)));
    EXPECT_EQ(GeomAbs_Line, line->GetType());
    auto a = line->Create_Value(0);
    auto b = line->Create_Value(1);
    EXPECT_NEAR(3, a->X(), 1e-9);
    EXPECT_NEAR(0, a->Z(), 1e-9);
    // Two parameters one apart are one unit apart on a line. If y changes by a full 1, nothing is
    // left for x or z, whichever way the line runs.
    EXPECT_NEAR(1, std::fabs(b->Y() - a->Y()), 1e-9) << "along y";

    std::unique_ptr<TOccObject> above;
    ASSERT_TRUE(TOccMaker::MakeRect({0, 0, 4}, {0, 0, 1}, -5, 5, -5, 5, above));
    auto aboveFace = CopyFace(TTopoDS::Face(*above->Shape()));
    // Planes without a crossing give an empty pointer, not an empty compound.
    EXPECT_FALSE(TOccUtilsRK::SurSurIntersecEdges(*Square(), *aboveFace)) << "parallel planes";

    auto trsf = Tgp_Trsf::Create();
    trsf->SetTranslation(*Tgp_Vec::Create(0, 0, 1));
    auto moved = uprightFace->Create_Moved(*TTopLoc_Location::Create(*trsf));
    auto movedFace = CopyFace(TTopoDS::Face(*moved));
    // A face that carries a location raises, although its plane would still cut the square.
    EXPECT_THROW(TOccUtilsRK::SurSurIntersecEdges(*Square(), *movedFace), EAssertionFailed);
}

TEST_F(OccUtilsRKGeom, RelativePlacesFollowTheFaceOrientation) {
    TOccSurfaceProps::TRes res;
    for (bool reversed : {false, true}) {
        auto face = Square(reversed);
        // The places are fractions of the face's range: u = -20 + 0.25 * 40 = -10, and v = 1 gives
        // the upper bound 20.
        ASSERT_TRUE(TOccUtilsRK::FaceDirVecAtRelativeUV(*face, 0.25, 1, res));
        EXPECT_EQ(TOccSurfaceProps::spPlanar, res.FKind);
        EXPECT_TRUE(NearVector({-10, 20, 0}, res.P(), 1e-9)) << reversed;
        EXPECT_TRUE(NearVector({0, 0, reversed ? -1.0 : 1.0}, res.W(), 1e-9)) << reversed;
    }
    // An excess of 1e-7 is pulled back to 1 and 0, which is the corner (20, -20). An excess of
    // 0.01 is no longer taken as rounding and raises.
    EXPECT_TRUE(TOccUtilsRK::FaceDirVecAtRelativeUV(*Square(), 1 + 1e-7, -1e-7, res));
    EXPECT_TRUE(NearVector({20, -20, 0}, res.P(), 1e-9)) << "clamped to the bounds";
    EXPECT_THROW(TOccUtilsRK::FaceDirVecAtRelativeUV(*Square(), 1.01, 0, res), EAssertionFailed);
    EXPECT_THROW(TOccUtilsRK::FaceDirVecAtRelativeUV(*Square(), 0, -0.01, res), EAssertionFailed);
}

TEST_F(OccUtilsRKGeom, OffsetFaceAndRepairedWires) {
    auto face = Square();
    // The offset follows the normal of the unreversed square, so the corners rise from z = 0 to z
    // = 2.
    auto offset = TOccUtilsRK::MakeFaceOffsetTopoDS(*face, 2);
    ASSERT_TRUE(offset);
    EXPECT_TRUE(HasVertex(*offset, 20, 20, 2));
    EXPECT_TRUE(HasVertex(*offset, -20, -20, 2));

    // A sound face comes out of the repair as it went in.
    TOccUtilsRK::ShapeFix(*face);
    auto ada = TBRepAdaptor_Surface::Create(*face, true);
    TOccUtilsRK::ShapeFix(*ada, TTopoDS::Wire(*OcdShapeKernel::Sub(*face, TopAbs_WIRE)));
    // The face has been through both forms of the repair by now, and it must still have its four
    // edges and its corner.
    EXPECT_EQ(4, OcdShapeKernel::Count(*face, TopAbs_EDGE));
    EXPECT_TRUE(HasVertex(*face, 20, 20, 0));
}
} // namespace
