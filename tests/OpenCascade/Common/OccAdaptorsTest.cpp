// Curve and surface adaptors on edges and faces: raw derivatives, orientation and location.
#include <gtest/gtest.h>

#include <cmath>

#include "OccToolsTestSupport.h"
#include "SysGeom3D.h"
#include "occ.helper.h"
#include "occ.tools.adaptors.h"
#include "occ.tools.kernel.h"
#include "ocd.GCPnts.h"

using OccAdaptors = OccShapesFixture;

// N of a curve vertex holds the first derivative at its true length, not a unit tangent. A circle
// is parametrised by angle, so the length equals the radius, 2; a line is parametrised by length,
// so it is 1.
TEST_F(OccAdaptors, CurveVertexIsTheRawDerivative) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 2);
    TOccCurveAda onCircle(circle.get());
    ASSERT_NE(nullptr, onCircle.Edge());
    EXPECT_NEAR(2, VectorLength3D(onCircle.Vertex(0.3).N), 1e-12) << "a circle of radius 2";
    EXPECT_NEAR(2, VectorLength3D(onCircle.Vector(1.0)), 1e-12);

    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({0, 5, 0});
    auto line = MakeEdgeBetween(*a, *b);
    TOccCurveAda onLine(line.get());
    EXPECT_NEAR(1, VectorLength3D(onLine.Vertex(onLine.UMin()).N), 1e-12)
        << "parametrised by length";
    ASSERT_NE(nullptr, onLine.Handle());
    EXPECT_FALSE(onLine.Handle()->IsNull());
    // The cast gives the null pointer a type, so that the constructor for edges is chosen.
    EXPECT_TRUE(
        RaisesKind<EAssertionFailed>([] { TOccCurveAda(static_cast<TTopoDS_Edge*>(nullptr)); }));
}

TEST_F(OccAdaptors, ReversedEdgeSwapsItsEndsOnly) {
    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({3, 0, 0});
    auto edge = MakeEdgeBetween(*a, *b);
    // Reversing returns a plain shape, which has to be turned back into an edge before an adaptor
    // can take it.
    auto turnedShape = edge->Create_Reversed();
    auto turned = TTopoDS::Create_Edge(*turnedShape);
    TOccCurveAda fwd(edge.get());
    TOccCurveAda rev(turned.get());
    EXPECT_FALSE(fwd.Reversed());
    EXPECT_TRUE(rev.Reversed());
    // UMin and UMax keep their numeric order, while UFirst and ULast follow the orientation: on
    // the turned edge from 0 to 3 the first parameter is 3.
    EXPECT_EQ(fwd.UMin(), fwd.UFirst());
    EXPECT_EQ(rev.UMax(), rev.UFirst());
    EXPECT_EQ(rev.UMin(), rev.ULast());
    EXPECT_TRUE(NearVector(fwd.Vertex(1).N, rev.Vertex(1).N)) << "the derivative is not turned";
}

TEST_F(OccAdaptors, SurfaceVertexFollowsTheFaceAndItsLocation) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    TMatrix up = IdentityMatrix;
    // Element 14 is the shift along Z, so the box spans z from 100 to 130 and its centre is at (5,
    // 10, 115).
    up[14] = 100;
    auto movedBox = box.Create_Moved(*LocationFromMatrix(up));
    for (TTopoDS_Face& f : EnumerateFaces(*movedBox)) {
        TOccSurfaceAda ada(&f);
        const double u = (ada.UMin() + ada.UMax()) / 2;
        const double v = (ada.VMin() + ada.VMax()) / 2;
        TVertex3D vx = ada.Vertex(u, v);
        // Outward normals of a solid's faces: from the box's centre towards the face.
        const TVector3D centre{5, 10, 115};
        const TVector3D out = SubtractVector3D(vx.P, centre);
        // Only the sign matters: a normal pointing into the box would give a negative product.
        EXPECT_GT(DotProduct3D(out, vx.N), 0) << "face normal in the face's orientation";
        EXPECT_TRUE(NearVector(vx.P, ada.Vector(u, v)));
        EXPECT_GE(vx.P[2], 100 - 1e-9) << "location applied";

        // Turning the face must flip the normal but leave the parameters as they are, so the same
        // u and v can be compared.
        auto turnedShape = f.Create_Reversed();
        auto turned = TTopoDS::Create_Face(*turnedShape);
        TOccSurfaceAda back(turned.get());
        EXPECT_TRUE(NearVector(NegateVector3D(vx.N), back.Vertex(u, v).N));
        EXPECT_TRUE(NearVector(vx.N, TOccSurfaceAda::Vertex3DFromSurface(f, u, v).N));
    }
}

namespace {
// Rounds to six decimals so that whole parameter lists can be compared with ==, without a
// tolerance for each element.
std::vector<double> Rounded(std::vector<double> v) {
    for (double& x : v) {
        x = std::round(x * 1e6) / 1e6;
    }
    return v;
}
} // namespace

TEST_F(OccAdaptors, ParametersByCountLengthAndDeflection) {
    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({4, 0, 0});
    auto edge = MakeEdgeBetween(*a, *b);
    using V = std::vector<double>;
    struct {
        const char* Why;
        int Count;
        V Expected;
    } const cases[] = {
        {"three points: start, middle, end", 3, {0, 2, 4}},
        {"two: the ends", 2, {0, 4}},
        {"one: the ends all the same", 1, {0, 4}},
        {"none: the ends all the same", 0, {0, 4}},
        {"five", 5, {0, 1, 2, 3, 4}},
    };
    // The count is of points, not of intervals, and never falls below the two ends: 0 and 1 both
    // give {0, 4}.
    for (const auto& c : cases) {
        EXPECT_EQ(c.Expected,
                  Rounded(TOccCurveAda::CreateEqualSpacedCrvParamsByCount(*edge, c.Count, false)))
            << c.Why;
    }
    auto turnedShape = edge->Create_Reversed();
    auto turned = TTopoDS::Create_Edge(*turnedShape);
    // The last argument asks for the edge's orientation to be followed. With true the turned edge
    // runs 4, 2, 0; with false the order stays ascending.
    EXPECT_EQ((V{4, 2, 0}),
              Rounded(TOccCurveAda::CreateEqualSpacedCrvParamsByCount(*turned, 3, true)));
    EXPECT_EQ((V{0, 2, 4}),
              Rounded(TOccCurveAda::CreateEqualSpacedCrvParamsByCount(*turned, 3, false)));

    auto far = MakeVertex({0, 25, 0});
    auto longEdge = MakeEdgeBetween(*a, *far);
    TOccCurveAda onLong(longEdge.get());
    EXPECT_NEAR(25, onLong.Length(), 1e-9);
    // The length is a maximum step: 25 by 10 needs 3 intervals and so 4 points. A step of 0 has no
    // interval count and raises.
    EXPECT_EQ(4u, onLong.CreateEqualSpacedCrvParamsByLength(10, false).size()) << "ceil(2.5) + 1";
    EXPECT_TRUE(
        RaisesKind<EAssertionFailed>([&] { onLong.CreateEqualSpacedCrvParamsByLength(0, false); }));

    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 2);
    auto hc = THandle_Geom_Curve::Create(*circle);
    // The maker is a temporary that ends with this statement, so the edge is copied out of it.
    auto tiny = TBRepBuilderAPI_MakeEdge::Create(*hc, 1, 1 + 1e-7)->Edge().Create_Copy();
    EXPECT_EQ(1u, TOccCurveAda::CreateEqualSpacedCrvParamsByCount(*tiny, 7, false).size())
        << "a range below 1e-6 gives its first parameter alone";
    // On the bare curve the whole circle is divided, and both ends count although they are the
    // same point: 9 parameters, and 4 intervals plus one for steps of pi.
    EXPECT_EQ(9u, TOccCurveAda::CreateEqualSpacedCrvParamsByCount(*hc, 9).size());
    EXPECT_EQ(5u, TOccCurveAda::CreateEqualSpacedCrvParamsByLength(*hc, M_PI).size())
        << "4 pi long in steps of pi";

    // The deflection is taken in degrees: 5 degrees ask the kernel for 0.0872664626.
    auto arc = TBRepBuilderAPI_MakeEdge::Create(*hc, 0, M_PI)->Edge().Create_Copy();
    TOccCurveAda onArc(arc.get());
    // Runs the kernel's own algorithm with 5 * pi / 180 as the reference for the number of points.
    auto direct = TGCPnts_UniformDeflection::Create(onArc.Ada(), 0.0872664626, true);
    ASSERT_TRUE(direct->IsDone());
    const auto byDegrees = TOccCurveAda::CreateEqualDeflectionParams(*arc, 5, false);
    EXPECT_EQ(static_cast<size_t>(direct->NbPoints()), byDegrees.size());
    // Makes sure the arc really was subdivided, so that the equal counts above mean something.
    EXPECT_GT(byDegrees.size(), 3u);
}

// Props must report the kind of geometry along with its values: a radius of 2 for the circle,
// planar for a box face. W changes sign with the face's orientation, as the surface normal does.
TEST_F(OccAdaptors, PropsOfTheHeldCurveAndFace) {
    auto circle = TOccTools::CreateCircle({0, 0, 0}, UnitZ3D, 2);
    TOccCurveAda ada(circle.get());
    TOccCurveProps::TRes r = ada.Props(0.4);
    EXPECT_EQ(TOccCurveProps::cpRadius, r.FKind);
    EXPECT_DOUBLE_EQ(2, r.FRadius);

    TTopoDS_Solid& box = Box(1, 1, 1);
    auto face = Part(box, TopAbs_FACE);
    auto turnedShape = face->Create_Reversed();
    TOccSurfaceAda fwd(&TTopoDS::Face(*face));
    TOccSurfaceAda rev(TTopoDS::Create_Face(*turnedShape).get());
    TOccSurfaceProps::TRes f = fwd.Props(0.5, 0.5);
    TOccSurfaceProps::TRes b = rev.Props(0.5, 0.5);
    EXPECT_EQ(TOccSurfaceProps::spPlanar, f.FKind);
    EXPECT_TRUE(NearVector(NegateVector3D(f.W()), b.W())) << "in the face's orientation";
}
