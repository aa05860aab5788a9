// Plane geometry: 2D vectors, lines in coefficient form, circles, segments and 2D objects.
#include "SysGeom2D.h"

#include <cmath>

#include "SysRtti.h"
#include "SysMathConst.h"

// Supplies plane geometry as free functions without shared state, and two classes built on them.
// LineFromPoints2D yields normalised lines, which the distance and foot functions depend on.
// Circle intersections run from the radical line through the line-circle case to SolveQuadratic,
// while segment tests intersect the carrier lines and then check the parameters from
// WithinSegment2D. TObject2D keeps a corner and two edge vectors and answers containment through
// DecomposePoint2D and distances through its outline segments. TTriangleGeometry2D derives its
// values once in the constructor, so later changes to its corners are not followed.
QV_RTTI_CLASS(SysGeom2D, TObject2D) {}
QV_RTTI_CLASS(SysGeom2D, TTriangleGeometry2D) {}

namespace {

// A negative Margin widens the accepted range and a positive one narrows it: -0.0001 takes T from
// -0.0001 to 1.0001, while 1e-8 shuts out both end points.
bool InUnitRange(double T, double Margin, double D, bool ScaledByLength) {
    if (ScaledByLength) {
        return T * D >= D * Margin && T * D <= D - D * Margin;
    }
    return T >= Margin && T <= 1 - Margin;
}

} // namespace

// ---- Vectors ----

double VectorLength2D(const TVector2D& V) {
    return std::sqrt(V[0] * V[0] + V[1] * V[1]);
}
TVector2D AddVector2D(const TVector2D& A, const TVector2D& B) {
    return {A[0] + B[0], A[1] + B[1]};
}
TVector2D AddVectors2D(const TVector2D& A, const TVector2D& B, const TVector2D& C) {
    return {A[0] + B[0] + C[0], A[1] + B[1] + C[1]};
}
TVector2D SubtractVector2D(const TVector2D& A, const TVector2D& B) {
    return {A[0] - B[0], A[1] - B[1]};
}
TVector2D ScaleVector2D(const TVector2D& V, double Factor) {
    return {V[0] * Factor, V[1] * Factor};
}
TVector2D MultiplyComponents2D(const TVector2D& A, const TVector2D& B) {
    return {A[0] * B[0], A[1] * B[1]};
}
TVector2D Combine2Vectors2D(double A, const TVector2D& VA, double B, const TVector2D& VB) {
    return {A * VA[0] + B * VB[0], A * VA[1] + B * VB[1]};
}
TVector2D Combine3Vectors2D(double A, const TVector2D& VA, double B, const TVector2D& VB, double C,
                            const TVector2D& VC) {
    return {A * VA[0] + B * VB[0] + C * VC[0], A * VA[1] + B * VB[1] + C * VC[1]};
}
double DotProduct2D(const TVector2D& A, const TVector2D& B) {
    return A[0] * B[0] + A[1] * B[1];
}
double CrossProduct2D(const TVector2D& A, const TVector2D& B) {
    return A[0] * B[1] - A[1] * B[0];
}
double Distance2D(const TVector2D& A, const TVector2D& B) {
    return VectorLength2D(SubtractVector2D(A, B));
}
TVector2D RotateLeft2D(const TVector2D& V) {
    return {-V[1], V[0]};
}
TVector2D RotateRight2D(const TVector2D& V) {
    return {V[1], -V[0]};
}
TVector2D ScaledToLength2D(const TVector2D& V, double Len, double Eps) {
    double l = VectorLength2D(V);
    if (l > Eps) {
        return ScaleVector2D(V, Len / l);
    }
    return {0, 0};
}
// The cross product is twice the signed area of the triangle, so the tolerance is measured against
// an area, not a distance. O (0,0), A (1,0), B (0,1) gives 1 and so +1.
int Orientation2D(const TVector2D& O, const TVector2D& A, const TVector2D& B) {
    return SignEps(CrossProduct2D(SubtractVector2D(A, O), SubtractVector2D(B, O)), 1e-6);
}
// A zero vector yields sine and cosine both 0, which AngleBetween2D turns into the angle 0.
void SinCosBetween2D(const TVector2D& A, const TVector2D& B, double& Sin, double& Cos) {
    double l = VectorLength2D(A) * VectorLength2D(B);
    if (l > 0) {
        Sin = CrossProduct2D(A, B) / l;
        Cos = DotProduct2D(A, B) / l;
    } else {
        Sin = 0;
        Cos = 0;
    }
}
double AngleBetween2D(const TVector2D& A, const TVector2D& B) {
    double s, c;
    SinCosBetween2D(A, B, s, c);
    // The arcsine covers only 0 to pi/2 here, so a negative cosine mirrors the angle and the sine
    // gives the sign: from (1,0) to (-1,1) it is pi/4, then 3pi/4. The cap at 1 keeps a rounding
    // excess from making asin return NaN.
    double a = std::asin(std::min(1.0, std::fabs(s)));
    if (c < 0) {
        a = Pi - a;
    }
    return s < 0 ? -a : a;
}
double VectorAngle2D(const TVector2D& V) {
    TVector2D u = ScaledToLength2D(V, 1, 1e-8);
    double a = std::acos(ClampDouble(u[0], -1, 1));
    // acos covers the upper half plane; below the axis the angle is mirrored, so (0,-1) goes from
    // pi/2 to 3pi/2. The tolerance keeps a direction just under the positive x axis near 0 instead
    // of near 2 pi.
    return SignEps(u[1], 1e-6) < 0 ? 2 * Pi - a : a;
}
double PolarOffset2D(const TVector2D& P, const TVector2D& Q, double& Len, double& Angle) {
    TVector2D d = SubtractVector2D(Q, P);
    Len = VectorLength2D(d);
    // Equal points give Len 0 together with the angle pi/2, so Len has to be tested before the
    // angle is used.
    Angle = VectorAngle2D(d);
    return Angle;
}
bool DecomposePoint2D(const TVector2D& N, const TVector2D& P, const TVector2D& U,
                      const TVector2D& V, TVector2D& Lambda, double Eps) {
    double det = U[0] * V[1] - U[1] * V[0];
    if (std::fabs(det) <= Eps) {
        Lambda = {0, 0};
        return false;
    }
    TVector2D w = SubtractVector2D(N, P);
    // Cramer's rule. With P (1,1), U (2,0), V (0,1) and N (2,1.5), w is (1,0.5) and det 2, so both
    // factors are 1/2.
    Lambda = {CrossProduct2D(w, V) / det, CrossProduct2D(U, w) / det};
    return true;
}

// ---- Lines and circles ----

void NormalizeLine2D(TLine2D& L, double Eps) {
    double len = std::sqrt(L.A * L.A + L.B * L.B);
    // The negative factor reverses the normal. A length under Eps gives the factor 0, which turns
    // A, B and, further down, C into 0 instead of dividing by almost nothing.
    double f = Eps > len ? 0 : -1 / len;
    L.A *= f;
    L.B *= f;
    if (IsNearOne(L.A, Eps)) {
        L.A = 1;
        L.B = 0;
    } else if (IsNearOne(L.B, Eps)) {
        L.A = 0;
        L.B = SnapToUnit(L.B, Eps);
    }
    L.C = SnapToZero(L.C * f, Eps);
}
TLine2D LineFromPoints2D(const TVector2D& P1, const TVector2D& P2, double Eps) {
    // From (0,1) to (2,1) the raw values are 0, -2, 2; normalising multiplies by -1/2 and gives y
    // - 1 = 0, so the point (0,3) to the left lies at +2.
    TLine2D l{P2[1] - P1[1], P1[0] - P2[0], P2[0] * P1[1] - P1[0] * P2[1]};
    NormalizeLine2D(l, Eps);
    return l;
}
double LineDistance2D(const TLine2D& L, const TVector2D& P, double Eps) {
    // Values within Eps come back as exactly 0, which lets DistancePointSegment2D compare with ==.
    // The result is a true distance only for a normalised L.
    return SnapToZero(L.A * P[0] + L.B * P[1] + L.C, Eps);
}
TLine2D PerpendicularLine2D(const TLine2D& L, const TVector2D& P) {
    // The normal is turned by 90 degrees and C is chosen so that P fulfils the equation; a
    // normalised L gives a normalised result.
    return {-L.B, L.A, L.B * P[0] - L.A * P[1]};
}
TLine2D FootOfPerpendicular2D(const TLine2D& L, const TVector2D& P, TVector2D& F) {
    TLine2D k = PerpendicularLine2D(L, P);
    // This is the intersection of L and k without the division by the determinant, which is A^2 +
    // B^2 and so 1 for a normalised L. With any other L the foot would come out scaled.
    F = {L.B * k.C - k.B * L.C, -(L.A * k.C - k.A * L.C)};
    return k;
}
bool IntersectLines2D(const TLine2D& L1, const TLine2D& L2, TVector2D& X) {
    // For normalised lines det is the sine of the angle between them. A degenerate line (0,0,0)
    // has det 0 and is reported as parallel.
    double det = L1.A * L2.B - L2.A * L1.B;
    if (std::fabs(det) >= 1e-8) {
        X = {(L1.B * L2.C - L2.B * L1.C) / det, -(L1.A * L2.C - L2.A * L1.C) / det};
        return true;
    }
    X = {0, 0};
    return false;
}
TVector2D PointOnCircle2D(const TCircle2D& C, double Theta) {
    return {C.M[0] + C.R * std::cos(Theta), C.M[1] + C.R * std::sin(Theta)};
}
TLine2D RadicalLine2D(const TCircle2D& C1, const TCircle2D& C2) {
    double x1 = C1.M[0], y1 = C1.M[1], x2 = C2.M[0], y2 = C2.M[1];
    // Subtracting one circle equation from the other removes the squares and leaves a line.
    // Snapping the centre differences makes nearly concentric circles end as (0,0,0).
    TLine2D l{2 * SnapToZero(x1 - x2, 1e-6), 2 * SnapToZero(y1 - y2, 1e-6),
              x2 * x2 - x1 * x1 - y1 * y1 + y2 * y2 + C1.R * C1.R - C2.R * C2.R};
    NormalizeLine2D(l, 1e-8);
    return l;
}
int SolveQuadratic(double A, double B, double C, double& X1, double& X2) {
    if (A == 0) {
        X1 = X2 = B != 0 ? -C / B : 0;
        return B != 0 ? 1 : 0;
    }
    double p = B / A;
    // Both results start at -p/2, which the caller gets for a double root but also when there is
    // no real root, so only the count tells the cases apart. For 1, -3, 2 the start is 1.5 and d
    // is 0.25, giving X1 = 2 and X2 = 1.
    X1 = X2 = -p / 2;
    double d = p * p / 4 - C / A;
    if (std::fabs(d) <= 1e-6) {
        return 1;
    }
    if (d < 0) {
        return 0;
    }
    double r = std::sqrt(d);
    X1 += r;
    X2 -= r;
    return 2;
}
int IntersectLineCircle2D(const TCircle2D& C, const TLine2D& L, TVector2D& P1, TVector2D& P2,
                          double Eps) {
    P1 = P2 = {0, 0};
    if (L.A == 0 && L.B == 0) {
        return 0; // no line (concentric circles): no NaN points
    }
    // Dividing by the larger coefficient keeps h between -1 and 1 and cannot divide by 0, as both
    // being 0 was ruled out above.
    bool solveX = std::fabs(L.B) > std::fabs(L.A);
    // The free variable t and the expressed one: expressed = h*t + k.
    double h = solveX ? -L.A / L.B : -L.B / L.A;
    double k = solveX ? -L.C / L.B : -L.C / L.A;
    double f = solveX ? C.M[1] : C.M[0];
    double e = solveX ? C.M[0] : C.M[1];
    double t1, t2;
    int n = SolveQuadratic(h * h + 1, -2 * e - 2 * h * f + 2 * h * k,
                           f * f + e * e - C.R * C.R + k * k - 2 * k * f, t1, t2);
    auto point = [&](double t) -> TVector2D {
        double other = h * t + k;
        return solveX ? TVector2D{t, other} : TVector2D{other, t};
    };
    // When n is 0 both points hold the spot on the line closest to the centre, not a point of the
    // circle, so callers must look at the count.
    P1 = point(t1);
    P2 = point(t2);
    if (Eps > 0) {
        for (TVector2D* p : {&P1, &P2}) {
            (*p)[0] = SnapToZero((*p)[0], Eps);
            (*p)[1] = SnapToZero((*p)[1], Eps);
        }
    }
    return n;
}
int IntersectCircles2D(const TCircle2D& C1, const TCircle2D& C2, TVector2D& P1, TVector2D& P2,
                       double Eps) {
    // Circles of radius 5 around (0,0) and (6,0) have the radical line x = 3, which meets the
    // first one at (3,4) and (3,-4). Identical circles give 0 points.
    return IntersectLineCircle2D(C1, RadicalLine2D(C1, C2), P1, P2, Eps);
}

// ---- Segments ----

double WithinSegment2D(const TVector2D& S, const TVector2D& E, const TVector2D& X) {
    // Using the larger difference avoids a zero divisor for horizontal and vertical segments. If S
    // equals E the result is NaN or infinite, which fails the 0..1 tests of the callers.
    if (std::fabs(E[0] - S[0]) > std::fabs(E[1] - S[1])) {
        return (X[0] - S[0]) / (E[0] - S[0]);
    }
    return (X[1] - S[1]) / (E[1] - S[1]);
}
bool IntersectSegmentLines2D(const TVector2D& P1, const TVector2D& P2, const TVector2D& Q1,
                             const TVector2D& Q2, TVector2D& X, double& T1, double& T2) {
    // Parallel lines return false even where the segments overlap on one line, and so does a
    // segment of zero length.
    if (!IntersectLines2D(LineFromPoints2D(P1, P2, 1e-8), LineFromPoints2D(Q1, Q2, 1e-8), X)) {
        T1 = T2 = 0;
        return false;
    }
    T1 = WithinSegment2D(P1, P2, X);
    T2 = WithinSegment2D(Q1, Q2, X);
    return true;
}
bool SegmentsIntersect2D(const TVector2D& P1, const TVector2D& P2, const TVector2D& Q1,
                         const TVector2D& Q2, TVector2D& X, double Margin, bool ScaledByLength) {
    double t1, t2;
    if (!IntersectSegmentLines2D(P1, P2, Q1, Q2, X, t1, t2)) {
        return false;
    }
    // X already holds the crossing of the carrier lines and keeps it even when the range tests
    // fail.
    if (Margin == 0) {
        return t1 >= 0 && t1 <= 1 && t2 >= 0 && t2 <= 1;
    }
    return InUnitRange(t1, Margin, Distance2D(P1, P2), ScaledByLength) &&
           InUnitRange(t2, Margin, Distance2D(Q1, Q2), ScaledByLength);
}
double DistancePointSegment2D(const TVector2D& P, const TVector2D& S, const TVector2D& E) {
    TLine2D l = LineFromPoints2D(S, E, 1e-8);
    if (LineDistance2D(l, P, 1e-8) == 0) {
        double t = WithinSegment2D(S, E, P);
        if (t >= 0 && t <= 1) {
            return 0;
        }
    }
    double d = std::min(Distance2D(P, S), Distance2D(P, E));
    TVector2D f;
    // The foot counts only if it falls on the segment. For (0,0)-(4,0) the point (1,2) has its
    // foot at t = 0.25 and the distance 2; for (6,2) t is 1.5 and the nearer end point decides.
    FootOfPerpendicular2D(l, P, f);
    double t = WithinSegment2D(S, E, f);
    if (t >= 0 && t <= 1) {
        d = std::min(d, Distance2D(P, f));
    }
    return d;
}

// ---- TObject2D ----

namespace {

TObject2D MakeObject2D(TObject2DMode Mode, const TVector2D& PP, const TVector2D& UU,
                       const TVector2D& VV) {
    // The fields are protected, so a local derived type fills them. It adds no data, and the
    // conversion to TObject2D on return loses nothing.
    struct TAccess : TObject2D {
        TAccess(TObject2DMode Mode, const TVector2D& PP, const TVector2D& UU, const TVector2D& VV) {
            FMode = Mode;
            FP = PP;
            FU = UU;
            FV = VV;
        }
    };
    return TAccess(Mode, PP, UU, VV);
}

} // namespace

TObject2D TObject2D::CreateLinePU(const TVector2D& PP, const TVector2D& UU) {
    return MakeObject2D(m2dLine, PP, UU, {0, 0});
}
TObject2D TObject2D::CreateLineAB(const TVector2D& AA, const TVector2D& BB) {
    TObject2D o;
    o.InitLineAB(AA, BB);
    return o;
}
TObject2D TObject2D::CreateTrianglePUV(const TVector2D& PP, const TVector2D& UU,
                                       const TVector2D& VV) {
    return MakeObject2D(m2dTriangle, PP, UU, VV);
}
TObject2D TObject2D::CreateTriangleABC(const TVector2D& AA, const TVector2D& BB,
                                       const TVector2D& CC) {
    return MakeObject2D(m2dTriangle, AA, SubtractVector2D(BB, AA), SubtractVector2D(CC, AA));
}
TObject2D TObject2D::CreateRhomboidPUV(const TVector2D& PP, const TVector2D& UU,
                                       const TVector2D& VV) {
    return MakeObject2D(m2dRhomboid, PP, UU, VV);
}
TObject2D TObject2D::CreateRhomboidABC(const TVector2D& AA, const TVector2D& BB,
                                       const TVector2D& CC) {
    return MakeObject2D(m2dRhomboid, AA, SubtractVector2D(BB, AA), SubtractVector2D(CC, AA));
}
TObject2D TObject2D::CreateRectangle(const TVector2D& Point, const TVector2D& Size) {
    return CreateRhomboidPUV(Point, {Size[0], 0}, {0, Size[1]});
}
// FV stays as it was; the corner methods ignore it for a line, but Location still decomposes along
// it.
void TObject2D::InitLineAB(const TVector2D& AA, const TVector2D& BB) {
    FP = AA;
    FU = SubtractVector2D(BB, AA);
    FMode = m2dLine;
}
TVector2D TObject2D::B() const {
    return AddVector2D(FP, FU);
}
TVector2D TObject2D::C() const {
    switch (FMode) {
    case m2dLine:
        return AddVector2D(FP, FU);
    case m2dTriangle:
        return AddVector2D(FP, FV);
    case m2dRhomboid:
        break;
    }
    return AddVectors2D(FP, FU, FV);
}
// For a triangle D equals C, and for a line both equal B, so each mode can answer for all four
// corners.
TVector2D TObject2D::D() const {
    return FMode == m2dLine ? AddVector2D(FP, FU) : AddVector2D(FP, FV);
}
bool TObject2D::Location(const TVector2D& N, TVector2D& Lambda) const {
    return DecomposePoint2D(N, FP, FU, FV, Lambda, 1e-8);
}
bool TObject2D::Inside(const TVector2D& N, double Eps) const {
    TVector2D l;
    return Inside(N, Eps, l);
}
// The factors along U and V must lie in 0..1, widened by Eps, and outside rhomboid mode their sum
// too: (0.6, 0.6) is inside a parallelogram, but its sum 1.2 is outside the triangle. A line whose
// V is zero contains no point.
bool TObject2D::Inside(const TVector2D& N, double Eps, TVector2D& Lambda) const {
    if (!Location(N, Lambda)) {
        return false;
    }
    auto inRange = [Eps](double v) { return v >= -Eps && v <= 1 + Eps; };
    return inRange(Lambda[0]) && inRange(Lambda[1]) &&
           (FMode == m2dRhomboid || inRange(Lambda[0] + Lambda[1]));
}
double TObject2D::Distance(const TVector2D& N) const {
    // The negative tolerance leaves points on the border to the segment distances below, which
    // give 0 for them as well.
    if (Inside(N, -1e-8)) {
        return 0;
    }
    double d = DistancePointSegment2D(N, A(), B());
    if (FMode == m2dTriangle) {
        d = std::min({d, DistancePointSegment2D(N, B(), C()), DistancePointSegment2D(N, C(), A())});
    } else if (FMode == m2dRhomboid) {
        d = std::min({d, DistancePointSegment2D(N, B(), C()), DistancePointSegment2D(N, C(), D()),
                      DistancePointSegment2D(N, D(), A())});
    }
    return d;
}
TVector2D TObject2D::Nearest(const TVector2D& N) const {
    TVector2D corners[] = {A(), B(), C(), D()};
    // The count leaves out the corners that C and D merely repeat for lines and triangles.
    int count = FMode == m2dLine ? 2 : FMode == m2dTriangle ? 3 : 4;
    TVector2D best = corners[0];
    double bestDist = Distance2D(N, best);
    for (int i = 1; i < count; ++i) {
        double d = Distance2D(N, corners[i]);
        if (d < bestDist) {
            best = corners[i];
            bestDist = d;
        }
    }
    return best;
}

// ---- TTriangleGeometry2D ----

TTriangleGeometry2D::TTriangleGeometry2D(const TVector2D& _A, const TVector2D& _B,
                                         const TVector2D& _C)
    : A(_A), B(_B), C(_C) {
    M = ScaleVector2D(AddVectors2D(A, B, C), 0.3333333333333333);
    AB = ScaleVector2D(AddVector2D(A, B), 0.5);
    BC = ScaleVector2D(AddVector2D(B, C), 0.5);
    CA = ScaleVector2D(AddVector2D(C, A), 0.5);
    ALen = Distance2D(B, C);
    BLen = Distance2D(C, A);
    CLen = Distance2D(A, B);
    const double lens[] = {ALen, BLen, CLen};
    for (int i = 0; i < 3; ++i) {
        // The strict comparison keeps the first of equally long sides.
        if (lens[i] > MaxLen) {
            MaxLen = lens[i];
            MaxLenIndex = i + 1;
        }
    }
    double s = (ALen + BLen + CLen) / 2;
    // Heron's formula: sides 3, 4, 5 give s = 6 and the root of 36, so 6. For nearly collinear
    // corners rounding can make the product negative and the root NaN, which becomes 0 below.
    Area = std::sqrt(s * (s - ALen) * (s - BLen) * (s - CLen));
    if (std::isnan(Area)) {
        Area = 0;
    }
}
