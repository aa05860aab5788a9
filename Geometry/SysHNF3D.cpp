// Planes in Hesse normal form, the plane frame and triangle areas.
#include "SysHNF3D.h"

#include <cmath>

#include "SysLinearEquation.h"
#include "SysMath.h"
#include "SysRtti.h"

// Builds planes as a unit normal plus offset, measures, projects and intersects with them, and
// computes triangle areas. The free functions that build a plane end in TryPlaneFromPointNormal,
// which normalises once, so distances and projections need only a dot product. THNFSystem3D adds
// an origin and two spanning vectors and converts points to frame coordinates and back. Plane
// intersections and frame coordinates go through the thread's 3x3 linear solver; the areas rest on
// Heron's product.
QV_RTTI_CLASS(SysHNF3D, THNFSystem3D) {}

namespace {

TVector3D Normal(const TVector4D& H) {
    return {H[0], H[1], H[2]};
}

// Q is the target and P the start, so L satisfies Q = P + L0 U + L1 V + L2 N; exchanging the first
// two arguments would negate L.
bool SolveLambda(const THNFSystem3D& S, const TVector3D& Q, TVector3D& L) {
    return SolveOffsetSystem3D(Q, S.P(), S.U(), S.V(), S.N(), L);
}

// Gives the squared area: sides 3, 4, 5 have s = 6 and 6 * 3 * 2 * 1 = 36, hence area 6.
double HeronProduct(double A, double B, double C) {
    double s = (A + B + C) / 2;
    return s * (s - A) * (s - B) * (s - C);
}

} // namespace

bool TryPlaneFromPointNormal(const TVector3D& P, const TVector3D& N, TVector4D& H) {
    double l = VectorLength3D(N);
    if (IsNearZero(l, 1e-8)) {
        H = ZeroVector4D;
        return false;
    }
    // Dividing the offset by the same length keeps it a true distance: P = (0, 0, 5) and N = (0,
    // 0, 2) give (0, 0, 1, -5).
    H = {N[0] / l, N[1] / l, N[2] / l, -DotProduct3D(P, N) / l};
    return true;
}
TVector4D PlaneFromPointNormal(const TVector3D& P, const TVector3D& N) {
    TVector4D h;
    // The flag can be dropped because h is written on both paths.
    TryPlaneFromPointNormal(P, N, h);
    return h;
}
bool TryPlaneFromPointDirs(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                           TVector4D& H) {
    return TryPlaneFromPointNormal(P, CrossProduct3D(U, V), H);
}
TVector4D PlaneFromPointDirs(const TVector3D& P, const TVector3D& U, const TVector3D& V) {
    TVector4D h;
    TryPlaneFromPointDirs(P, U, V, h);
    return h;
}
// The corner order decides where the normal points; exchanging B and C flips it.
TVector4D PlaneFrom3Points(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return PlaneFromPointDirs(A, SubtractVector3D(B, A), SubtractVector3D(C, A));
}
// Written out without the plane's distance: the model exports call it for every facet.
TVector3D PlaneNormal3P(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    const double ux = B[0] - A[0], uy = B[1] - A[1], uz = B[2] - A[2];
    const double vx = C[0] - A[0], vy = C[1] - A[1], vz = C[2] - A[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double l = std::sqrt(nx * nx + ny * ny + nz * nz);
    // l is twice the triangle's area; the limit equals the one in TryPlaneFromPointNormal, so
    // PlaneFrom3Points refuses the same slivers.
    if (IsNearZero(l, 1e-8)) {
        return ZeroVector3D;
    }
    return {nx / l, ny / l, nz / l};
}
double PlaneDistance(const TVector4D& H, const TVector3D& Q) {
    return DotProduct4D(H, {Q[0], Q[1], Q[2], 1});
}
double PlaneDistanceSnapped(const TVector4D& H, const TVector3D& Q) {
    double d = DotProduct3D(Normal(H), Q) + H[3];
    return std::fabs(d) < 1e-5 ? 0 : d;
}
void ProjectPointOnPlaneDist(const TVector4D& H, const TVector3D& Q, TVector3D& Foot,
                             double& Dist) {
    Dist = PlaneDistance(H, Q);
    // Stepping back by the signed distance reaches the plane from either side, provided the normal
    // has length 1.
    Foot = PointPlusVector3D(Q, -Dist, Normal(H));
}
TVector3D ProjectPointOnPlane(const TVector4D& H, const TVector3D& Q) {
    TVector3D f;
    double d;
    ProjectPointOnPlaneDist(H, Q, f, d);
    return f;
}
TVector3D PlaneOrigin(const TVector4D& H) {
    return ScaleVector3D(Normal(H), -H[3]);
}
TVector3D PlaneNormal(const TVector4D& H) {
    return Normal(H);
}
TVertex3D PlaneToVertex(const TVector4D& H) {
    return {PlaneOrigin(H), Normal(H)};
}
TMatrix PlaneToMatrix(const TVector4D& H) {
    return MatrixFromPosDir(PlaneOrigin(H), Normal(H));
}
TVector4D TransformPlane(const TVector4D& H, const TMatrix& M) {
    // The offset is rebuilt from a transformed point of the plane, since d alone cannot follow a
    // translation.
    return PlaneFromPointNormal(TransformPoint3D(PlaneOrigin(H), M),
                                TransformDirectionNormalized3D(Normal(H), M));
}
TVector4D BisectorPlane(const TVector3D& A, const TVector3D& B) {
    // The normal is half of B - A, so B lies on the positive side: A = (0, 0, 0) and B = (0, 0, 4)
    // give (0, 0, 1, -2).
    return PlaneFromPointNormal(Combine2Vectors3D(0.5, A, 0.5, B),
                                Combine2Vectors3D(0.5, B, -0.5, A));
}
bool IntersectThreePlanes(const TVector4D& H1, const TVector4D& H2, const TVector4D& H3,
                          TVector3D& Q) {
    thread_local TLinEquationCell cell;
    TLinEquation& e = GetThreadLinEquation(3, cell);
    const TVector4D* planes[] = {&H1, &H2, &H3};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            e.A()[i][j] = (*planes[i])[j];
        }
        // The plane n . Q + d = 0 becomes the row n . Q = -d.
        e.B()[i] = -(*planes[i])[3];
    }
    if (e.SolveBest(5e-4, 100000)) {
        Q = {e.Res()[0], e.Res()[1], e.Res()[2]};
        return true;
    }
    Q = ZeroVector3D;
    return false;
}
bool TriangleCircumcenter3D(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                            TVector3D& Centre, TVector3D& Normal) {
    TVector4D plane = PlaneFrom3Points(A, B, C);
    Normal = PlaneNormal(plane);
    // Two bisectors suffice: a point equally far from B and C and from C and A is equally far from
    // A and B. The triangle's own plane then fixes the position along their common line.
    return IntersectThreePlanes(plane, BisectorPlane(B, C), BisectorPlane(C, A), Centre);
}

// ---- THNFSystem3D ----

THNFSystem3D THNFSystem3D::CreatePUV(const TVector3D& _P, const TVector3D& _U,
                                     const TVector3D& _V) {
    THNFSystem3D s;
    s.FP = _P;
    s.FU = _U;
    s.FV = _V;
    TVector3D n = CrossProduct3D(_U, _V);
    double l = VectorLength3D(n);
    // With parallel U and V the plane stays zero, and N() with it. U and V keep their lengths, so
    // frame coordinates count multiples of them.
    if (l != 0) {
        s.FH = {n[0] / l, n[1] / l, n[2] / l, -DotProduct3D(_P, n) / l};
    }
    return s;
}
THNFSystem3D THNFSystem3D::Create3P(const TVector3D& _P1, const TVector3D& _P2,
                                    const TVector3D& _P3) {
    return CreatePUV(_P1, SubtractVector3D(_P2, _P1), SubtractVector3D(_P3, _P1));
}
double THNFSystem3D::Distance(const TVector3D& Q) const {
    return PlaneDistance(FH, Q);
}
bool THNFSystem3D::CutLine(const TVector3D& P1, const TVector3D& P2, TVector3D& Res) const {
    TVector3D d = SubtractVector3D(P2, P1);
    // The line is replaced by two planes that contain it, one also holding U, the other V. For a
    // line parallel to this plane all the normals line up and no single point exists.
    return IntersectThreePlanes(FH, PlaneFromPointDirs(P1, FU, d), PlaneFromPointDirs(P1, FV, d),
                                Res);
}
TVector3D THNFSystem3D::Lambda(const TVector3D& Q) const {
    TVector3D l;
    bool ok = SolveLambda(*this, Q, l);
    QV_ASSERT_MSG(ok, "THNFSystem3D.Lambda: degenerate frame");
    return l;
}
TVector3D THNFSystem3D::ApplyLambda(const TVector2D& L) const {
    return PointPlus2Vectors3D(FP, L[0], FU, L[1], FV);
}
TVector3D THNFSystem3D::ApplyLambda(const TVector3D& L) const {
    return PointPlus3Vectors3D(FP, L[0], FU, L[1], FV, L[2], N());
}
bool THNFSystem3D::CheckLambda() const {
    TVector3D l;
    // Calls SolveLambda directly so that a degenerate frame answers false instead of failing
    // Lambda's assertion.
    return SolveLambda(*this, ApplyLambda(TVector2D{0.5, 0.5}), l) &&
           IsNearZero(l[0] - l[1], 0.001);
}

// ---- Triangles ----

// A flat triangle can give a slightly negative product by rounding: its area is 0, not NaN.
double TriangleAreaFromSides(double A, double B, double C) {
    return std::sqrt(std::max(0.0, HeronProduct(A, B, C)));
}
double TriangleAreaSquared3P(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return HeronProduct(Distance3D(B, C), Distance3D(C, A), Distance3D(A, B));
}
double TriangleArea3P(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return std::sqrt(std::max(0.0, TriangleAreaSquared3P(A, B, C)));
}
