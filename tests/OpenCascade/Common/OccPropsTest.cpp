// The records of local curve and surface properties: reversal, derived values and texts.
#include <gtest/gtest.h>

#include <cmath>

#include "OccToolsTestSupport.h"
#include "OcdWrapperTestSupport.h"
#include "SysGeom3D.h"
#include "occ.helper.h"
#include "occ.tools.kernel.h"
#include "occ.tools.props.h"

namespace {
// These tests cover the result records of TOccCurveProps and TOccSurfaceProps, first filled by
// hand and then produced by Execute on kernel geometry. CurvedPlace supplies the hand-made surface
// record: a curved place at (1, 2, 3) with axes along X, Y and Z, the minimum curvature along X
// and the maximum along Y, so that a test changes only the fields it is about. Negative curvature
// means convex, as the secant cases show. The evaluation tests also rely on a props object keeping
// the curve it was last given.
TOccSurfaceProps::TRes CurvedPlace(double cMin, double cMax) {
    TOccSurfaceProps::TRes r;
    r.FKind = TOccSurfaceProps::spCurved;
    r.FCoord = TCoordSystem3D::Create({1, 2, 3}, UnitX3D, UnitY3D, UnitZ3D);
    r.FCurvMin = cMin;
    r.FCurvMax = cMax;
    r.FCurvMinDir = UnitX3D;
    r.FCurvMaxDir = UnitY3D;
    return r;
}
} // namespace

TEST(OccProps, ReverseTurnsThePlaceOverAndStaysRightHanded) {
    // The two curvatures differ in amount, so negating them without swapping, or swapping without
    // negating, would give other numbers.
    TOccSurfaceProps::TRes r = CurvedPlace(-0.5, 0.25);
    r.FRadius = 7;
    r.FSphereCenter = {9, 9, 9};
    r.Reverse();
    EXPECT_DOUBLE_EQ(-0.25, r.FCurvMin);
    EXPECT_DOUBLE_EQ(0.5, r.FCurvMax);
    // U and V change places while W is negated. Y cross X is -Z, so the frame stays right-handed;
    // negating W alone would have made it left-handed.
    EXPECT_EQ(UnitY3D, r.U());
    EXPECT_EQ(UnitX3D, r.V());
    EXPECT_EQ(UnitNegZ3D, r.W());
    // The directions move along with their curvatures and also change sign: the old maximum
    // direction Y becomes the new minimum direction -Y.
    EXPECT_EQ(UnitNegY3D, r.FCurvMinDir);
    EXPECT_EQ(UnitNegX3D, r.FCurvMaxDir);
    EXPECT_EQ(7, r.FRadius) << "radius and centre stay those of the unreversed side";
    EXPECT_EQ((TVector3D{9, 9, 9}), r.FSphereCenter);
    // The vertex pairs the point with W as its normal, so it follows the turn while the point
    // stays.
    EXPECT_EQ((TVertex3D{{1, 2, 3}, UnitNegZ3D}), r.Vertex());
}

TEST(OccProps, ConvexSecantHeight) {
    // The height of the arc over a chord is r - sqrt(r² - (chord / 2)²) with r = -1 / CurvMin. For
    // -0.5 and chord 2 that is 2 - sqrt(4 - 1) = 0.268. The nearly flat row would give about 5e-8,
    // well above the tolerance of 1e-12, so its 0 does prove a threshold.
    struct {
        const char* Name;
        TOccSurfaceProps::TKind Kind;
        double CurvMin;
        double Chord;
        double Height;
    } const cases[] = {
        {"convex radius 1, chord 2: half circle", TOccSurfaceProps::spSphere, -1, 2, 1},
        {"convex radius 2, chord 2", TOccSurfaceProps::spCurved, -0.5, 2, 2 - std::sqrt(3.0)},
        {"concave", TOccSurfaceProps::spCurved, 1, 2, 0},
        {"flat", TOccSurfaceProps::spPlanar, 0, 2, 0},
        {"nearly flat stays below the threshold", TOccSurfaceProps::spCurved, -1e-7, 2, 0},
        {"convex but undefined kind", TOccSurfaceProps::spUndefined, -1, 2, 0},
    };
    for (const auto& c : cases) {
        TOccSurfaceProps::TRes r = CurvedPlace(c.CurvMin, 0);
        r.FKind = c.Kind;
        EXPECT_NEAR(c.Height, r.ConvexSecantHeight(c.Chord), 1e-12) << c.Name;
    }
    // With r = 1 and chord 3 the root is taken of 1 - 2.25, so the result is NaN and no exception.
    // Callers have to keep the chord within 2r or test for NaN.
    EXPECT_TRUE(std::isnan(CurvedPlace(-1, 0).ConvexSecantHeight(3))) << "chord beyond 2r";
}

TEST(OccProps, CurvatureDeviationAndRoundingOfEqualCurvatures) {
    // A difference of 1e-4 already yields 0.5, so the deviation is a scaled measure and not the
    // plain difference of the curvatures.
    EXPECT_NEAR(0.5, CurvedPlace(0.2, 0.2 + 1e-4).CurvatureDeviation(), 1e-12);
    EXPECT_DOUBLE_EQ(0, CurvedPlace(0.2, 0.2).CurvatureDeviation());
    // (-0.5 + 1) / 2 = 0.25; the signs count, so opposite curvatures partly cancel.
    EXPECT_DOUBLE_EQ(0.25, CurvedPlace(-0.5, 1).MeanCurvature());
    // The kernel may give the maximum a rounding below the minimum at an umbilic place.
    EXPECT_DOUBLE_EQ(0, CurvedPlace(0.1 + 1e-17, 0.1).CurvatureDeviation());
    EXPECT_DOUBLE_EQ(0, CurvedPlace(1.0 / 3, 1.0 / 3 - 1e-17).CurvatureDeviation());
    // The next two checks bracket the tolerance: a maximum 5e-10 too low still counts as equal,
    // while 2e-9 too low raises.
    EXPECT_DOUBLE_EQ(0, CurvedPlace(0.2, 0.2 - 5e-10).CurvatureDeviation());
    EXPECT_TRUE(
        RaisesKind<EAssertionFailed>([] { CurvedPlace(0.2, 0.2 - 2e-9).CurvatureDeviation(); }));
    EXPECT_TRUE(RaisesKind<EAssertionFailed>([] { CurvedPlace(0.2, 0.1).CurvatureDeviation(); }));
}

// Vector texts are the program's signed ones, zero shown as "±0".
TEST(OccProps, CurveRecordTexts) {
    TOccCurveProps::TRes r;
    EXPECT_EQ("kind=cpNone", r.ToString());
    r.FKind = TOccCurveProps::cpUndefined;
    // The point is set but must not appear in the text, because the kind decides what is printed
    // and not whether a field has a value.
    r.FCoord.FP = {1, 2, 3};
    EXPECT_EQ("kind=cpUndefined", r.ToString()) << "no frame without a tangent";

    r.FKind = TOccCurveProps::cpLinear;
    // The arguments are the point and then U, V and W. V along -Z and W along +Y give each axis
    // its own text, so a mix-up of axes would show.
    r.FCoord = TCoordSystem3D::Create({1, 0, 0}, UnitX3D, UnitNegZ3D, UnitY3D);
    EXPECT_EQ("kind=cpLinear pX+1 pY±0 pZ±0 uX+1 uY±0 uZ±0 vX±0 vY±0 vZ-1 wX±0 wY+1 wZ±0",
              r.ToString());

    r.FKind = TOccCurveProps::cpRadius;
    r.FRadius = 3;
    r.FCurvature = 1.0 / 3;
    // The centre fits the other values: the point (1, 0, 0) moved by the radius 3 along W = +Y.
    r.FCurvCenter = {1, 3, 0};
    EXPECT_EQ("kind=cpRadius pX+1 pY±0 pZ±0 uX+1 uY±0 uZ±0 vX±0 vY±0 vZ-1 wX±0 wY+1 wZ±0 r=3 "
              "c=0.333 cX+1 cY+3 cZ±0",
              r.ToString());
    r.Clear();
    EXPECT_EQ(TOccCurveProps::TRes(), r);
}

TEST(OccProps, SurfaceRecordTexts) {
    TOccSurfaceProps::TRes r;
    EXPECT_EQ("kind=spNone", r.ToString());
    EXPECT_FALSE(r.IsValid());
    // The record keeps all its values while only the kind changes below. A curved place prints
    // everything, a sphere stops after its centre, a plane after its frame, and an error shows the
    // kind alone.
    r = CurvedPlace(-0.25, 0.5);
    r.FRadius = 4;
    r.FSphereCenter = {0, 0, -1.5};
    const std::string frame = " pX+1 pY+2 pZ+3 uX+1 uY±0 uZ±0 vX±0 vY+1 vZ±0 wX±0 wY±0 wZ+1";
    EXPECT_EQ("kind=spCurved" + frame +
                  " r=4 cX±0 cY±0 cZ-1.5 cMin=-0.25 cMax=0.5 cMinX+1 cMinY±0 cMinZ±0 cMaxX±0 "
                  "cMaxY+1 cMaxZ±0",
              r.ToString());
    r.FKind = TOccSurfaceProps::spSphere;
    EXPECT_EQ("kind=spSphere" + frame + " r=4 cX±0 cY±0 cZ-1.5", r.ToString());
    r.FKind = TOccSurfaceProps::spPlanar;
    EXPECT_EQ("kind=spPlanar" + frame, r.ToString());
    EXPECT_TRUE(r.IsValid());
    r.FKind = TOccSurfaceProps::spError;
    EXPECT_EQ("kind=spError", r.ToString());
}

TEST(OccProps, RecordObjectsHoldACopy) {
    TOccCurveProps::TRes c;
    c.FKind = TOccCurveProps::cpLinear;
    TOccCurvePropsObj co(c);
    // Clearing the source after the object was built shows that the object does not refer to it.
    c.Clear();
    EXPECT_EQ(TOccCurveProps::cpLinear, co.Res().FKind);
    TOccSurfacePropsObj so;
    EXPECT_EQ(TOccSurfaceProps::spNone, so.Val().FKind);
    // The temporary is gone once this statement ends, so the next line can only read a value the
    // object holds itself.
    so.Assign(CurvedPlace(1, 2));
    EXPECT_EQ(2, so.Val().FCurvMax);
}

// ---- Evaluation on kernel curves and surfaces ----

using OccPropsEval = OccShapesFixture;

TEST_F(OccPropsEval, CurveKinds) {
    TOccCurveProps props;
    TOccCurveProps::TRes r;
    // Calling without a curve is reported through the returned kind and does not raise.
    EXPECT_EQ(TOccCurveProps::cpError, props.Execute(0.5, r)) << "no curve set yet";

    auto p = Tgp_Pnt::Create(0, 0, 0);
    auto d = Tgp_Dir::Create(1, 1, 0);
    auto line = TGeom_Line::Create(*p, *d);
    auto hLine = THandle_Geom_Curve::Create(*line);
    ASSERT_EQ(TOccCurveProps::cpLinear, props.Execute(*hLine, 2, r));
    // A line has no curvature and therefore no preferred normal, so the test asks only that W is
    // perpendicular to U and that V = W x U, not for a certain direction.
    EXPECT_NEAR(0, DotProduct3D(r.U(), r.W()), 1e-12);
    EXPECT_TRUE(NearVector(NormalizedCross3D(r.W(), r.U()), r.V()));
    // For a line, radius 0 and a centre at the origin mean "none". Check the kind before using
    // either value.
    EXPECT_EQ(0, r.FRadius);
    EXPECT_EQ(ZeroVector3D, r.FCurvCenter);
    EXPECT_EQ(TOccCurveProps::cpLinear, props.Execute(5).FKind) << "the curve stays set";

    auto circle = TOccTools::CreateCircle({1, 2, 3}, UnitZ3D, 4);
    auto hCircle = THandle_Geom_Curve::Create(*circle);
    r = props.Execute(*hCircle, 1.0);
    ASSERT_EQ(TOccCurveProps::cpRadius, r.FKind);
    // Curvature is the reciprocal of the radius, 1 / 4 = 0.25.
    EXPECT_DOUBLE_EQ(0.25, r.FCurvature);
    EXPECT_DOUBLE_EQ(4, r.FRadius);
    EXPECT_TRUE(NearVector({1, 2, 3}, r.FCurvCenter));
    EXPECT_TRUE(NearVector(Normalized3D(SubtractVector3D(r.FCurvCenter, r.P())), r.W()))
        << "the principal normal points to the centre";
}

TEST_F(OccPropsEval, SurfaceKindsAndReversedFaces) {
    using P = TOccSurfaceProps;
    P props;
    EXPECT_EQ(P::spError, props.Execute(0, 0, false).FKind) << "no surface set yet";

    auto plane = TOccTools::CreatePlaneSurface({0, 0, 1}, UnitZ3D);
    auto hPlane = THandle_Geom_Surface::CreateAsClass(*plane);
    P::TRes flat = props.Execute(*hPlane, 1, 2, false);
    EXPECT_EQ(P::spPlanar, flat.FKind);
    // The parameters 1 and 2 are distances along the plane's axes from its origin (0, 0, 1), which
    // gives (1, 2, 1).
    EXPECT_TRUE(NearVector({1, 2, 1}, flat.P()));
    EXPECT_TRUE(NearVector(UnitZ3D, flat.W()));

    TTopoDS_Solid& sphere = Sphere(2);
    auto sphereFace = Part(sphere, TopAbs_FACE);
    P::TRes round = props.Execute(TTopoDS::Face(*sphereFace), 0.5, 0.3);
    EXPECT_EQ(P::spSphere, round.FKind);
    // On a sphere of radius 2 the amount is 1 / 2. The sign depends on the side the face shows, so
    // only the amount is compared.
    EXPECT_NEAR(0.5, std::fabs(round.FCurvMin), 1e-9);

    TTopoDS_Solid& cylinder = Cylinder(5, 10);
    std::unique_ptr<TTopoDS_Face> lateral;
    P::TRes side;
    for (TTopoDS_Face& f : EnumerateFaces(cylinder)) {
        P::TRes r = props.Execute(f, 1, 2);
        // The two end caps are planar, so this picks the lateral face alone. The face is copied
        // because it is needed after the loop.
        if (r.FKind == P::spCurved) {
            lateral = f.Create_Copy();
            side = r;
        }
    }
    ASSERT_NE(nullptr, lateral) << "the lateral face is curved";
    // Around the axis the curvature is 1 / 5 = 0.2 and along it 0. Which one is the minimum
    // depends on the sign, so the test compares amounts.
    EXPECT_NEAR(0.2, std::max(std::fabs(side.FCurvMin), std::fabs(side.FCurvMax)), 1e-9);
    EXPECT_NEAR(0, std::min(std::fabs(side.FCurvMin), std::fabs(side.FCurvMax)), 1e-9);

    auto turnedShape = lateral->Create_Reversed();
    // The same parameters on the reversed face reach the same place, so both records can be
    // compared field by field. Execute applies the reversal itself, following the rules of the
    // hand-made record: curvatures of -0.2 and 0, for example, would come back as 0 and 0.2.
    P::TRes back = props.Execute(TTopoDS::Face(*turnedShape), 1, 2);
    EXPECT_TRUE(NearVector(side.U(), back.V()));
    EXPECT_TRUE(NearVector(side.V(), back.U()));
    EXPECT_TRUE(NearVector(NegateVector3D(side.W()), back.W()));
    EXPECT_NEAR(-side.FCurvMax, back.FCurvMin, 1e-12);
    EXPECT_NEAR(-side.FCurvMin, back.FCurvMax, 1e-12);
    EXPECT_EQ(side.FRadius, back.FRadius);
    EXPECT_EQ(side.FSphereCenter, back.FSphereCenter);
}
