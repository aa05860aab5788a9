// Plane geometry: 2D vectors, lines in coefficient form, circles, segments and 2D objects.
#pragma once

#include "RtlClasses.h"
#include "SysWin.h"

// The points with A*x + B*y + C = 0; normalised lines have A^2 + B^2 = 1, and then the value
// is the signed distance (positive to the left of the direction the line was made from).
struct TLine2D {
    double A = 0;
    double B = 0;
    double C = 0;
    bool operator==(const TLine2D&) const = default;
};

// ---- Vectors ----

double VectorLength2D(const TVector2D& V);
TVector2D AddVector2D(const TVector2D& A, const TVector2D& B);
TVector2D AddVectors2D(const TVector2D& A, const TVector2D& B, const TVector2D& C);
TVector2D SubtractVector2D(const TVector2D& A, const TVector2D& B);
TVector2D ScaleVector2D(const TVector2D& V, double Factor);
TVector2D MultiplyComponents2D(const TVector2D& A, const TVector2D& B);
TVector2D Combine2Vectors2D(double A, const TVector2D& VA, double B, const TVector2D& VB);
TVector2D Combine3Vectors2D(double A, const TVector2D& VA, double B, const TVector2D& VB, double C,
                            const TVector2D& VC);
double DotProduct2D(const TVector2D& A, const TVector2D& B);
double CrossProduct2D(const TVector2D& A, const TVector2D& B);
double Distance2D(const TVector2D& A, const TVector2D& B);
// Turned by +90 and -90 degrees.
TVector2D RotateLeft2D(const TVector2D& V);
TVector2D RotateRight2D(const TVector2D& V);
// (0, 0) when |V| <= Eps.
TVector2D ScaledToLength2D(const TVector2D& V, double Len, double Eps);
// +1 counter-clockwise (B left of O->A), -1 clockwise, 0 collinear (tolerance 1e-6).
int Orientation2D(const TVector2D& O, const TVector2D& A, const TVector2D& B);
void SinCosBetween2D(const TVector2D& A, const TVector2D& B, double& Sin, double& Cos);
// Signed angle from A to B in (-pi, pi].
double AngleBetween2D(const TVector2D& A, const TVector2D& B);
// Angle against the x axis in [0, 2 pi); pi/2 for the zero vector.
double VectorAngle2D(const TVector2D& V);
double PolarOffset2D(const TVector2D& P, const TVector2D& Q, double& Len, double& Angle);
// N = P + l1*U + l2*V; false and (0, 0) when U and V are parallel within Eps.
bool DecomposePoint2D(const TVector2D& N, const TVector2D& P, const TVector2D& U,
                      const TVector2D& V, TVector2D& Lambda, double Eps);

// ---- Lines and circles ----

// Normalised with the normal reversed; snaps A or B to +-1 and 0; two equal points give
// (0, 0, 0).
void NormalizeLine2D(TLine2D& L, double Eps);
TLine2D LineFromPoints2D(const TVector2D& P1, const TVector2D& P2, double Eps);
double LineDistance2D(const TLine2D& L, const TVector2D& P, double Eps);
TLine2D PerpendicularLine2D(const TLine2D& L, const TVector2D& P);
// For a normalised L: the perpendicular through P, and its foot F on L.
TLine2D FootOfPerpendicular2D(const TLine2D& L, const TVector2D& P, TVector2D& F);
bool IntersectLines2D(const TLine2D& L1, const TLine2D& L2, TVector2D& X);
TVector2D PointOnCircle2D(const TCircle2D& C, double Theta);
// The line through the common points of two circles; (0, 0, 0) for concentric circles.
TLine2D RadicalLine2D(const TCircle2D& C1, const TCircle2D& C2);
// Number of real roots (0, 1 or 2); a = 0 is solved as the linear equation.
int SolveQuadratic(double A, double B, double C, double& X1, double& X2);
// Number of common points (0, 1, 2); a line (0, 0, 0) meets nothing.
int IntersectLineCircle2D(const TCircle2D& C, const TLine2D& L, TVector2D& P1, TVector2D& P2,
                          double Eps);
int IntersectCircles2D(const TCircle2D& C1, const TCircle2D& C2, TVector2D& P1, TVector2D& P2,
                       double Eps);

// ---- Segments ----

// Parameter of X (on the line S-E) along the larger coordinate difference.
double WithinSegment2D(const TVector2D& S, const TVector2D& E, const TVector2D& X);
bool IntersectSegmentLines2D(const TVector2D& P1, const TVector2D& P2, const TVector2D& Q1,
                             const TVector2D& Q2, TVector2D& X, double& T1, double& T2);
// Margin -0.0001 lets end points touch, 1e-8 accepts proper crossings only.
bool SegmentsIntersect2D(const TVector2D& P1, const TVector2D& P2, const TVector2D& Q1,
                         const TVector2D& Q2, TVector2D& X, double Margin, bool ScaledByLength);
double DistancePointSegment2D(const TVector2D& P, const TVector2D& S, const TVector2D& E);

// ---- 2D objects ----

enum TObject2DMode { m2dLine, m2dTriangle, m2dRhomboid };

// A line, triangle or parallelogram given by a corner and two edge vectors.
class TObject2D : public TObject {
    QV_CLASS(TObject2D, TObject)
public:
    TObject2D() = default;

    static TObject2D CreateLinePU(const TVector2D& PP, const TVector2D& UU);
    static TObject2D CreateLineAB(const TVector2D& AA, const TVector2D& BB);
    static TObject2D CreateTrianglePUV(const TVector2D& PP, const TVector2D& UU,
                                       const TVector2D& VV);
    static TObject2D CreateTriangleABC(const TVector2D& AA, const TVector2D& BB,
                                       const TVector2D& CC);
    static TObject2D CreateRhomboidPUV(const TVector2D& PP, const TVector2D& UU,
                                       const TVector2D& VV);
    // CC becomes corner D; corner C is BB + CC - AA.
    static TObject2D CreateRhomboidABC(const TVector2D& AA, const TVector2D& BB,
                                       const TVector2D& CC);
    static TObject2D CreateRectangle(const TVector2D& Point, const TVector2D& Size);
    // Keeps V.
    void InitLineAB(const TVector2D& AA, const TVector2D& BB);

    const TVector2D& P() const { return FP; }
    const TVector2D& A() const { return FP; }
    const TVector2D& U() const { return FU; }
    const TVector2D& V() const { return FV; }
    TVector2D UV() const { return AddVector2D(FU, FV); }
    TVector2D B() const;
    TVector2D C() const;
    TVector2D D() const;
    TObject2DMode Mode() const { return FMode; }

    bool Location(const TVector2D& N, TVector2D& Lambda) const;
    bool Inside(const TVector2D& N, double Eps) const;
    bool Inside(const TVector2D& N, double Eps, TVector2D& Lambda) const;
    // 0 inside, else the distance from the outline.
    double Distance(const TVector2D& N) const;
    // The nearest corner; a later corner wins only when strictly nearer.
    TVector2D Nearest(const TVector2D& N) const;

protected:
    TVector2D FU{0, 0};
    TVector2D FV{0, 0};
    TObject2DMode FMode = m2dLine;
    TVector2D FP{0, 0};
};

// Derived data of a triangle: centroid, edge midpoints, side lengths, longest side, area.
class TTriangleGeometry2D : public TObject {
    QV_CLASS(TTriangleGeometry2D, TObject)
public:
    TTriangleGeometry2D(const TVector2D& _A, const TVector2D& _B, const TVector2D& _C);

    TVector2D A, B, C, M, AB, BC, CA;
    // Sides opposite A, B and C.
    double ALen = 0, BLen = 0, CLen = 0;
    double MaxLen = 0;
    // 1, 2 or 3 for ALen, BLen, CLen; 0 when every side is 0.
    int MaxLenIndex = 0;
    double Area = 0;
};
