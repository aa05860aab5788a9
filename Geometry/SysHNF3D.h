// Planes in Hesse normal form (a, b, c, d): unit normal n and d = -(P . n), so that
// H . (Q, 1) is the signed distance of Q; the zero vector stands for no plane.
#pragma once

#include "RtlClasses.h"
#include "SysGeom3D.h"

// False and the zero plane for a normal shorter than 1e-8.
bool TryPlaneFromPointNormal(const TVector3D& P, const TVector3D& N, TVector4D& H);
TVector4D PlaneFromPointNormal(const TVector3D& P, const TVector3D& N);
bool TryPlaneFromPointDirs(const TVector3D& P, const TVector3D& U, const TVector3D& V,
                           TVector4D& H);
TVector4D PlaneFromPointDirs(const TVector3D& P, const TVector3D& U, const TVector3D& V);
TVector4D PlaneFrom3Points(const TVector3D& A, const TVector3D& B, const TVector3D& C);
TVector3D PlaneNormal3P(const TVector3D& A, const TVector3D& B, const TVector3D& C);
double PlaneDistance(const TVector4D& H, const TVector3D& Q);
// 0 below 1e-5.
double PlaneDistanceSnapped(const TVector4D& H, const TVector3D& Q);
void ProjectPointOnPlaneDist(const TVector4D& H, const TVector3D& Q, TVector3D& Foot, double& Dist);
TVector3D ProjectPointOnPlane(const TVector4D& H, const TVector3D& Q);
// The point of the plane nearest to the world origin.
TVector3D PlaneOrigin(const TVector4D& H);
TVector3D PlaneNormal(const TVector4D& H);
TVertex3D PlaneToVertex(const TVector4D& H);
// A placement whose Z axis is the normal.
TMatrix PlaneToMatrix(const TVector4D& H);
TVector4D TransformPlane(const TVector4D& H, const TMatrix& M);
// The points equidistant from A and B.
TVector4D BisectorPlane(const TVector3D& A, const TVector3D& B);
// Coordinates below 5e-4 become 0; false and (0, 0, 0) for (nearly) parallel planes or a point
// beyond 100000.
bool IntersectThreePlanes(const TVector4D& H1, const TVector4D& H2, const TVector4D& H3,
                          TVector3D& Q);
bool TriangleCircumcenter3D(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                            TVector3D& Centre, TVector3D& Normal);

// A plane with an origin and two spanning vectors.
class THNFSystem3D : public TObject {
    QV_CLASS(THNFSystem3D, TObject)
public:
    THNFSystem3D() = default;
    static THNFSystem3D CreatePUV(const TVector3D& _P, const TVector3D& _U, const TVector3D& _V);
    static THNFSystem3D Create3P(const TVector3D& _P1, const TVector3D& _P2, const TVector3D& _P3);

    const TVector3D& P() const { return FP; }
    const TVector3D& U() const { return FU; }
    const TVector3D& V() const { return FV; }
    const TVector4D& H() const { return FH; }
    TVector3D N() const { return {FH[0], FH[1], FH[2]}; }

    double Distance(const TVector3D& Q) const;
    // Where the line through P1 and P2 meets the plane.
    bool CutLine(const TVector3D& P1, const TVector3D& P2, TVector3D& Res) const;
    // (l1, l2, l3) with Q = P + l1 U + l2 V + l3 N; a degenerate frame fails an assertion.
    TVector3D Lambda(const TVector3D& Q) const;
    TVector3D ApplyLambda(const TVector2D& L) const;
    TVector3D ApplyLambda(const TVector3D& L) const;
    // Self-test of the frame.
    bool CheckLambda() const;

private:
    TVector4D FH = ZeroVector4D;
    TVector3D FP = ZeroVector3D;
    TVector3D FU = ZeroVector3D;
    TVector3D FV = ZeroVector3D;
};

// Heron's formula.
double TriangleAreaFromSides(double A, double B, double C);
double TriangleAreaSquared3P(const TVector3D& A, const TVector3D& B, const TVector3D& C);
double TriangleArea3P(const TVector3D& A, const TVector3D& B, const TVector3D& C);
