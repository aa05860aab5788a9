// The perpendicular context.
#include "occ.drawcontext.perpendic.h"

#include <cmath>

#include "SysGeom3D.h"
#include "SysHNF3D.h"
#include "SysMath.h"
#include "SysTMS.h"

// Finds where a view ray meets streamed geometry. DoVertex moves each point by FTM and runs a
// small state machine that rebuilds segments from strips and triangles from fans; SegmentTest and
// TriangleTest then keep the best hit in FResVertex3D. DoOpen clears the success flag and the
// result point, and the matrix and view direction must be set before vertices arrive.
QV_RTTI_CLASS(occ.drawcontext.perpendic, TOccDrawContextPerpendic) {}

namespace {
// Applies to parameters from 0 to 1, not to lengths: on a segment 1000 long it allows 0.001 beyond
// each end.
constexpr double Tol = 1e-6;

bool InUnitRange(double V) {
    return V >= -Tol && V <= 1 + Tol;
}
} // namespace

TOccDrawContextPerpendic::TOccDrawContextPerpendic() {
    SetTM(IdentityMatrix);
}

void TOccDrawContextPerpendic::SetTS(const std::string& Value) {
    FTS = Value;
    FTM = TMSTextToMatrix(Value);
}

void TOccDrawContextPerpendic::SetTM(const TMatrix& Value) {
    FTM = Value;
    FTS = MatrixToTMSText(Value);
}

void TOccDrawContextPerpendic::DoOpen(TObject* _Sender, const TSysVisuSettings* _VisuSettings) {
    FState = sNone;
    FSuccess = false;
    FBestZ = 0;
    FResVertex3D = ZeroVertex3D;
}

void TOccDrawContextPerpendic::DoVertex(const TVertex3D& _Vertex, TObject* _Props) {
    const TVector3D q = TransformPoint3D(_Vertex.P, FTM);
    switch (FState) {
    case sLine1:
        FV1 = q;
        FState = sLine2;
        break;
    case sLine2:
        SegmentTest(FV1, q);
        FV1 = q;
        break;
    case sTria1:
        FV1 = q;
        FState = sTria2;
        break;
    case sTria2:
        FV2 = q;
        FState = sTria3;
        break;
    case sTria3:
        TriangleTest(FV1, FV2, q);
        // FV1 stays as the centre of the fan: vertices 0, 1, 2, 3 give the triangles 0 1 2 and 0 2
        // 3.
        FV2 = q;
        break;
    default:
        break;
    }
}

void TOccDrawContextPerpendic::SegmentTest(const TVector3D& A, const TVector3D& B) {
    const TVector3D ab = SubtractVector3D(B, A);
    const double len2 = DotProduct3D(ab, ab);
    if (len2 <= 0) {
        return; // a point has no line of its own
    }
    TVector3D q1, q2;
    LineLineClosestPoints(FViewDir.P, FViewDir.N, A, ab, q1, q2);
    // For A = (0,0,0), B = (10,0,0) and a ray along z through (4,3,0), t is 40 / 100 = 0.4 and the
    // distance 3. A foot beyond the ends is dropped, not moved to the end point.
    const double t = DotProduct3D(SubtractVector3D(q1, A), ab) / len2;
    if (!InUnitRange(t)) {
        return;
    }
    const TVector3D f = AddVector3D(A, ScaleVector3D(ab, t));
    const double d = Distance3D(q1, f);
    if (!FSuccess || d < FBestDist) {
        FBestDist = d;
        FSuccess = true;
        FResVertex3D = {f, ZeroVector3D};
    }
}

void TOccDrawContextPerpendic::TriangleTest(const TVector3D& A, const TVector3D& B,
                                            const TVector3D& C) {
    const TVector3D& vp = FViewDir.P;
    const TVector3D& vn = FViewDir.N;
    const TVector3D u = SubtractVector3D(B, A);
    const TVector3D v = SubtractVector3D(C, A);
    TVector4D h1, h2, h3;
    TVector3D h;
    if (!TryPlaneFromPointDirs(A, u, v, h1) || !TryPlaneFromPointDirs(vp, u, vn, h2) ||
        !TryPlaneFromPointDirs(vp, v, vn, h3) || !IntersectThreePlanes(h1, h2, h3, h)) {
        return;
    }
    TVector3D x;
    // h - A lies in the triangle's plane and h - vp along the ray, so one solve of their sum
    // yields both: the weights of u and v, and the position along vn. With A = (0,0,0), u =
    // (4,0,0), v = (0,4,0), vp = (1,1,-5) and vn = (0,0,1), h is (1,1,0) and x is (0.25, 0.25, 5).
    const TVector3D rhs = AddVector3D(SubtractVector3D(h, A), SubtractVector3D(h, vp));
    QV_ASSERT_MSG(SolveOffsetSystem3D(rhs, ZeroVector3D, u, v, vn, x),
                  "TOccDrawContextPerpendic: singular triangle system");
    if (!InUnitRange(x[0]) || !InUnitRange(x[1]) || !InUnitRange(1 - (x[0] + x[1]))) {
        return;
    }
    TVector3D n = NormalizedCross3D(u, v);
    if (DotProduct3D(n, vn) < 0) {
        n = NegateVector3D(n);
    }
    // Of several triangles hit, the one furthest along vn wins.
    if (!FSuccess || x[2] > FBestZ) {
        FBestZ = x[2];
        FSuccess = true;
        FResVertex3D = {h, n};
    }
}
