// Curve and surface adaptors on edges and faces: raw derivatives, orientation and location.
#include <gtest/gtest.h>

#include <cmath>

#include "OccToolsTestSupport.h"
#include "SysGeom3D.h"
#include "occ.helper.h"
#include "occ.tools.adaptors.h"
#include "occ.tools.kernel.h"

using OccAdaptors = OccShapesFixture;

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
    EXPECT_TRUE(
        RaisesKind<EAssertionFailed>([] { TOccCurveAda(static_cast<TTopoDS_Edge*>(nullptr)); }));
}

TEST_F(OccAdaptors, ReversedEdgeSwapsItsEndsOnly) {
    auto a = MakeVertex({0, 0, 0});
    auto b = MakeVertex({3, 0, 0});
    auto edge = MakeEdgeBetween(*a, *b);
    auto turnedShape = edge->Create_Reversed();
    auto turned = TTopoDS::Create_Edge(*turnedShape);
    TOccCurveAda fwd(edge.get());
    TOccCurveAda rev(turned.get());
    EXPECT_FALSE(fwd.Reversed());
    EXPECT_TRUE(rev.Reversed());
    EXPECT_EQ(fwd.UMin(), fwd.UFirst());
    EXPECT_EQ(rev.UMax(), rev.UFirst());
    EXPECT_EQ(rev.UMin(), rev.ULast());
    EXPECT_TRUE(NearVector(fwd.Vertex(1).N, rev.Vertex(1).N)) << "the derivative is not turned";
}

TEST_F(OccAdaptors, SurfaceVertexFollowsTheFaceAndItsLocation) {
    TTopoDS_Solid& box = Box(10, 20, 30);
    TMatrix up = IdentityMatrix;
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
        EXPECT_GT(DotProduct3D(out, vx.N), 0) << "face normal in the face's orientation";
        EXPECT_TRUE(NearVector(vx.P, ada.Vector(u, v)));
        EXPECT_GE(vx.P[2], 100 - 1e-9) << "location applied";

        auto turnedShape = f.Create_Reversed();
        auto turned = TTopoDS::Create_Face(*turnedShape);
        TOccSurfaceAda back(turned.get());
        EXPECT_TRUE(NearVector(NegateVector3D(vx.N), back.Vertex(u, v).N));
        EXPECT_TRUE(NearVector(vx.N, TOccSurfaceAda::Vertex3DFromSurface(f, u, v).N));
    }
}
