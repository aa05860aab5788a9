// 3D vector and 4x4 matrix arithmetic with the program's snapping rules, and a matrix stack.
#include "SysGeom3D.h"

#include <cmath>

#include "SysRtti.h"
#include "SysWin.Scan.h"
#include "SysMathConst.h"

// Does the 3D vector and matrix work on one convention: points are row vectors on the left of the
// matrix, translation sits in entries 12 to 14, and MultiplyMatrix(A, B) applies A first. Products
// pass through SnapMatrix, so rounding noise around 0 and +-1 does not pile up. DirToAnglesRad
// turns a direction into azimuth and tilt, and AnglesToMatrixRad turns these into a matrix that
// carries the z axis onto that direction; the placement functions build on this pair. TMatrixStack
// saves and restores a current matrix and recalculates only when it is read while not valid.
QV_RTTI_CLASS(SysGeom3D, TMatrixStack) {}

namespace {

// The sine goes into row a, column b because vectors stand on the left. About Z, a is 0 and b is
// 1, so S = 1 and C = 0 make row 0 (0, 1, 0) and x turns to y. About Y the modulo gives a = 2 and
// b = 0.
TMatrix ElementaryRotation(int Axis, double S, double C) {
    TMatrix m = IdentityMatrix;
    int a = (Axis + 1) % 3; // the two axes the rotation turns, in right-handed order
    int b = (Axis + 2) % 3;
    MEntry(m, a, a) = C;
    MEntry(m, a, b) = S;
    MEntry(m, b, a) = -S;
    MEntry(m, b, b) = C;
    return m;
}

TMatrix AxisTranslation(int Axis, double Value) {
    TMatrix m = IdentityMatrix;
    MEntry(m, 3, Axis) = Value;
    return m;
}

// Coordinate Row, times V, is added to coordinate Col. Row 1, column 0 and V = 0.5 move the point
// (0,2,0) to (1,2,0).
TMatrix ShearAt(int Row, int Col, double V) {
    TMatrix m = IdentityMatrix;
    MEntry(m, Row, Col) = V;
    return m;
}

// Determinant of the 3x3 minor without row R and column C, by the rule of Sarrus.
double Minor3(const TMatrix& M, int R, int C) {
    int rows[3];
    int cols[3];
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i != R) {
            rows[k++] = i;
        }
    }
    for (int i = 0, k = 0; i < 4; ++i) {
        if (i != C) {
            cols[k++] = i;
        }
    }
    auto e = [&](int i, int j) { return MEntry(M, rows[i], cols[j]); };
    return e(0, 0) * e(1, 1) * e(2, 2) + e(0, 1) * e(1, 2) * e(2, 0) + e(0, 2) * e(1, 0) * e(2, 1) -
           e(0, 2) * e(1, 1) * e(2, 0) - e(0, 0) * e(1, 2) * e(2, 1) - e(0, 1) * e(1, 0) * e(2, 2);
}

// If either vector is zero the cosine is 0, so Angle becomes pi/2 beside a zero axis; only the
// result false shows that it means nothing.
bool AxisAngleFromCos(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Angle) {
    double c;
    bool r = RotationAxisCos3D(A, B, Axis, c);
    Angle = std::acos(c);
    return r;
}

} // namespace

// ---- Vectors ----

double ClampToUnitRange(double X) {
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return
    // NaN. A NaN passes through unchanged, as it fails both comparisons.
    if (X < -1) {
        return -1;
    }
    return X > 1 ? 1 : X;
}
// Both vectors must have a length above 0; otherwise 0/0 gives NaN. RotationAxisCos3D checks this
// before it calls here.
double CosAngle3D(const TVector3D& A, const TVector3D& B) {
    return ClampToUnitRange(DotProduct3D(A, B) / (VectorLength3D(A) * VectorLength3D(B)));
}
double AngleRad3D(const TVector3D& A, const TVector3D& B) {
    return std::acos(CosAngle3D(A, B));
}
double AngleDeg3D(const TVector3D& A, const TVector3D& B) {
    return AngleRad3D(A, B) * RadToDegFactor;
}
TVector3D Normalized3D(const TVector3D& V) {
    TVector3D r = V;
    NormalizeDoubles(r);
    return r;
}
TVector3D NormalizedXYZ(double X, double Y, double Z) {
    return Normalized3D({X, Y, Z});
}
TVector3D ScaledToLength3D(const TVector3D& V, double Len) {
    return ScaleVector3D(Normalized3D(V), Len);
}
TVertex3D VertexFromPointDir3D(const TVector3D& P, const TVector3D& D) {
    return {P, Normalized3D(D)};
}
TVector3D CrossProduct3D(const TVector3D& A, const TVector3D& B) {
    return {A[1] * B[2] - A[2] * B[1], A[2] * B[0] - A[0] * B[2], A[0] * B[1] - A[1] * B[0]};
}
TVector3D NormalizedCross3D(const TVector3D& A, const TVector3D& B) {
    return Normalized3D(CrossProduct3D(A, B));
}
double DotProduct3D(const TVector3D& A, const TVector3D& B) {
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
}
double DotProduct4D(const TVector4D& A, const TVector4D& B) {
    return A[0] * B[0] + A[1] * B[1] + A[2] * B[2] + A[3] * B[3];
}
TVector3D AddVector3D(const TVector3D& A, const TVector3D& B) {
    return {A[0] + B[0], A[1] + B[1], A[2] + B[2]};
}
TVector3D AddVectors3D(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return {A[0] + B[0] + C[0], A[1] + B[1] + C[1], A[2] + B[2] + C[2]};
}
TVector3D Add4Vectors3D(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                        const TVector3D& D) {
    return {A[0] + B[0] + C[0] + D[0], A[1] + B[1] + C[1] + D[1], A[2] + B[2] + C[2] + D[2]};
}
TVector3D SubtractVector3D(const TVector3D& A, const TVector3D& B) {
    return {A[0] - B[0], A[1] - B[1], A[2] - B[2]};
}
TVector3D NegateVector3D(const TVector3D& V) {
    TVector3D r = V;
    NegateDoubles(r);
    return r;
}
TVector3D ScaleVector3D(const TVector3D& V, double F) {
    return {V[0] * F, V[1] * F, V[2] * F};
}
TVector3D ScaleVectorF3D(double F, const TVector3D& V) {
    return ScaleVector3D(V, F);
}
TVector3D Midpoint3D(const TVector3D& A, const TVector3D& B) {
    return ScaleVector3D(AddVector3D(A, B), 0.5);
}
// N must have unit length, as there is no division by N*N. V (1,2,3) with N (0,0,1) leaves
// (1,2,0).
TVector3D PerpendicularPart3D(const TVector3D& V, const TVector3D& N) {
    return SubtractVector3D(V, ScaleVector3D(N, DotProduct3D(V, N)));
}
double VectorLength3D(const TVector3D& V) {
    return std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
}
double VectorLengthXY(const TVector3D& V) {
    return std::sqrt(V[0] * V[0] + V[1] * V[1]);
}
double SquaredDistance3D(const TVector3D& A, const TVector3D& B) {
    TVector3D d = SubtractVector3D(A, B);
    return DotProduct3D(d, d);
}
double Distance3D(const TVector3D& A, const TVector3D& B) {
    return std::sqrt(SquaredDistance3D(A, B));
}
double DistanceXY(const TVector3D& A, const TVector3D& B) {
    return VectorLengthXY(SubtractVector3D(A, B));
}
double Distance4D(const TVector4D& A, const TVector4D& B) {
    TVector4D d{A[0] - B[0], A[1] - B[1], A[2] - B[2], A[3] - B[3]};
    return std::sqrt(DotProduct4D(d, d));
}
bool TryDirection3D(const TVector3D& A, const TVector3D& B, TVector3D& Dir, double& Dist) {
    return TryNormalized3D(SubtractVector3D(B, A), Dir, Dist);
}
TVector3D Direction3D(const TVector3D& A, const TVector3D& B) {
    TVector3D d;
    double l;
    TryDirection3D(A, B, d, l);
    return d;
}
// Points up to 1e-6 apart count as equal, the limit set in TryNormalized3D.
bool PointsDiffer3D(const TVector3D& A, const TVector3D& B) {
    TVector3D d;
    double l;
    return TryDirection3D(A, B, d, l);
}
bool TryNormalized3D(const TVector3D& V, TVector3D& U, double& Len) {
    U = V;
    Len = NormalizeDoubles(U);
    // U and Len are filled in either case; false means the length is too small for U to be used as
    // a direction.
    return Len > 1e-6;
}
bool TryDirection2D(const TVector2D& A, const TVector2D& B, TVector2D& Dir, double& Dist) {
    Dir = {B[0] - A[0], B[1] - A[1]};
    Dist = NormalizeDoubles(Dir);
    return Dist > 1e-6;
}
TVector2D Direction2D(const TVector2D& A, const TVector2D& B) {
    TVector2D d;
    double l;
    TryDirection2D(A, B, d, l);
    return d;
}
TVector2D PointPlusVector2D(const TVector2D& P, double F, const TVector2D& V) {
    return {P[0] + F * V[0], P[1] + F * V[1]};
}
// The axis runs through the origin; RotationAboutLine serves an axis through any other point.
TVector3D RotateAroundAxis3D(const TVector3D& P, const TVector3D& Axis, double AngleRad) {
    return TransformPoint3D(P, RotationMatrixRad(Axis, AngleRad));
}

// ---- Linear combinations ----

TVector3D Combine2Vectors3D(double A, const TVector3D& VA, double B, const TVector3D& VB) {
    TVector3D r;
    for (int i = 0; i < 3; ++i) {
        r[i] = A * VA[i] + B * VB[i];
    }
    return r;
}
TVector3D Combine3Vectors3D(double A, const TVector3D& VA, double B, const TVector3D& VB, double C,
                            const TVector3D& VC) {
    TVector3D r;
    for (int i = 0; i < 3; ++i) {
        r[i] = A * VA[i] + B * VB[i] + C * VC[i];
    }
    return r;
}
TVector3D Combine4Vectors3D(double A, const TVector3D& VA, double B, const TVector3D& VB, double C,
                            const TVector3D& VC, double D, const TVector3D& VD) {
    TVector3D r;
    for (int i = 0; i < 3; ++i) {
        r[i] = A * VA[i] + B * VB[i] + C * VC[i] + D * VD[i];
    }
    return r;
}
TVector3D PointPlusVector3D(const TVector3D& P, double A, const TVector3D& VA) {
    return Combine2Vectors3D(1, P, A, VA);
}
TVector3D PointPlus2Vectors3D(const TVector3D& P, double A, const TVector3D& VA, double B,
                              const TVector3D& VB) {
    return Combine3Vectors3D(1, P, A, VA, B, VB);
}
TVector3D PointPlus3Vectors3D(const TVector3D& P, double A, const TVector3D& VA, double B,
                              const TVector3D& VB, double C, const TVector3D& VC) {
    return Combine4Vectors3D(1, P, A, VA, B, VB, C, VC);
}

// ---- Point and line ----

void DistancePointLine3D(const TVector3D& P, const TVector3D& A, const TVector3D& B, double& T,
                         double& Dist) {
    TVector3D d = SubtractVector3D(B, A);
    TVector3D w = SubtractVector3D(P, A);
    // T is 0 at A and 1 at B and may lie outside that range, since the line is endless. A (0,0,0),
    // B (4,0,0) and P (1,2,0) give T = 4/16 = 0.25 and Dist 2. A and B must differ, or T is NaN.
    T = DotProduct3D(d, w) / DotProduct3D(d, d);
    Dist = VectorLength3D(SubtractVector3D(w, ScaleVector3D(d, T)));
}
void FootPointOnLine3D(const TVector3D& P, const TVector3D& A, const TVector3D& B, double& T,
                       double& Dist, TVector3D& Foot) {
    DistancePointLine3D(P, A, B, T, Dist);
    Foot = Combine2Vectors3D(1 - T, A, T, B);
}
TVector3D ProjectPointOnLine3D(const TVector3D& A, const TVector3D& D, const TVector3D& P) {
    double t;
    return ProjectPointOnLine3D(A, D, P, t);
}
TVector3D ProjectPointOnLine3D(const TVector3D& A, const TVector3D& D, const TVector3D& P,
                               double& T) {
    // Dividing by D*D allows a D of any length except 0; T then counts in multiples of D.
    T = DotProduct3D(D, SubtractVector3D(P, A)) / DotProduct3D(D, D);
    return PointPlusVector3D(A, T, D);
}

// ---- Matrix construction ----

TMatrix TranslationMatrixV(const TVector3D& V) {
    return TranslationMatrixXYZ(V[0], V[1], V[2]);
}
TMatrix TranslationMatrixXYZ(double X, double Y, double Z) {
    TMatrix m = IdentityMatrix;
    m[12] = X;
    m[13] = Y;
    m[14] = Z;
    return m;
}
TMatrix ScaleMatrixV(const TVector3D& V) {
    return ScaleMatrixXYZ(V[0], V[1], V[2]);
}
TMatrix ScaleMatrixXYZ(double X, double Y, double Z) {
    TMatrix m = ZeroMatrix;
    m[0] = X;
    m[5] = Y;
    m[10] = Z;
    m[15] = 1;
    return m;
}
// Taking sine and cosine as they are allows exact quarter turns from 0 and 1, where std::cos of a
// rounded pi/2 would leave a tiny remainder. Nothing checks that the two belong to one angle.
TMatrix RotationMatrixXSinCos(double S, double C) {
    return ElementaryRotation(0, S, C);
}
TMatrix RotationMatrixYSinCos(double S, double C) {
    // About Y the right-handed order of the turned axes is Z, X.
    return ElementaryRotation(1, S, C);
}
TMatrix RotationMatrixZSinCos(double S, double C) {
    return ElementaryRotation(2, S, C);
}
TMatrix AxisRotationMatrix(int Axis, double AngleRad) {
    // A negligible angle or an axis outside 0..2 gives the identity, so an invalid axis number
    // never reaches the matrix entries.
    if (std::fabs(AngleRad) <= 1e-6 || Axis < 0 || Axis > 2) {
        return IdentityMatrix;
    }
    return ElementaryRotation(Axis, std::sin(AngleRad), std::cos(AngleRad));
}
TMatrix RotationMatrixSinCos(const TVector3D& Axis, double S, double C) {
    // Rodrigues' formula written out for row vectors. The axis is normalised first, so its length
    // does not matter; with the axis (0,0,1) the entries become those of RotationMatrixZSinCos.
    TVector3D n = Normalized3D(Axis);
    double x = n[0], y = n[1], z = n[2];
    double k = 1 - C;
    return {x * x + (1 - x * x) * C,
            x * y * k + z * S,
            x * z * k - y * S,
            0,
            x * y * k - z * S,
            y * y + (1 - y * y) * C,
            y * z * k + x * S,
            0,
            x * z * k + y * S,
            y * z * k - x * S,
            z * z + (1 - z * z) * C,
            0,
            0,
            0,
            0,
            1};
}
TMatrix RotationMatrixRad(const TVector3D& Axis, double AngleRad) {
    return RotationMatrixSinCos(Axis, std::sin(AngleRad), std::cos(AngleRad));
}
TMatrix RotationAboutLine(const TVector3D& P, const TVector3D& Axis, double AngleRad) {
    // Moves P to the origin, rotates and moves back, in reading order. With P (1,0,0), axis z and
    // 90 degrees, (2,0,0) goes to (1,0,0), (0,1,0) and at last (1,1,0).
    return MultiplyMatrix(
        MultiplyMatrix(TranslationMatrixV(NegateVector3D(P)), RotationMatrixRad(Axis, AngleRad)),
        TranslationMatrixV(P));
}
TMatrix ShearMatrixYX(double V) {
    return ShearAt(1, 0, V);
}
TMatrix ShearMatrixZX(double V) {
    return ShearAt(2, 0, V);
}
TMatrix ShearMatrixZY(double V) {
    return ShearAt(2, 1, V);
}
TMatrix ShearMatrixXYAngle(double A) {
    TMatrix m = IdentityMatrix;
    // The y axis is mapped to (cos A, sin A), so A is its new angle to the x axis: pi/2 leaves it
    // alone and pi/6 gives (0.866, 0.5). At A = 0 the y axis falls onto x, and the snap below
    // makes that entry exactly 0.
    m[4] = -std::sin(A - Pi / 2);
    m[5] = std::cos(A - Pi / 2);
    if (std::fabs(m[5]) <= 1e-10) {
        m[5] = 0;
    }
    return m;
}

// ---- TCreateMatrix ----

TMatrix TCreateMatrix::RX90() {
    // The argument pairs of the fixed turns are sine and cosine: (1, 0) for 90 degrees, (0, -1)
    // for 180 and (-1, 0) for 270.
    return RotationMatrixXSinCos(1, 0);
}
TMatrix TCreateMatrix::RX180() {
    return RotationMatrixXSinCos(0, -1);
}
TMatrix TCreateMatrix::RX270() {
    return RotationMatrixXSinCos(-1, 0);
}
TMatrix TCreateMatrix::RY90() {
    return RotationMatrixYSinCos(1, 0);
}
TMatrix TCreateMatrix::RY180() {
    return RotationMatrixYSinCos(0, -1);
}
TMatrix TCreateMatrix::RY270() {
    return RotationMatrixYSinCos(-1, 0);
}
TMatrix TCreateMatrix::RZ90() {
    return RotationMatrixZSinCos(1, 0);
}
TMatrix TCreateMatrix::RZ180() {
    return RotationMatrixZSinCos(0, -1);
}
TMatrix TCreateMatrix::RZ270() {
    return RotationMatrixZSinCos(-1, 0);
}
TMatrix TCreateMatrix::RXRad(double AngleRad) {
    return RotationMatrixXSinCos(std::sin(AngleRad), std::cos(AngleRad));
}
TMatrix TCreateMatrix::RYRad(double AngleRad) {
    return RotationMatrixYSinCos(std::sin(AngleRad), std::cos(AngleRad));
}
TMatrix TCreateMatrix::RZRad(double AngleRad) {
    return RotationMatrixZSinCos(std::sin(AngleRad), std::cos(AngleRad));
}
TMatrix TCreateMatrix::RXDeg(double AngleDeg) {
    return RXRad(AngleDeg * DegToRadFactor);
}
TMatrix TCreateMatrix::RYDeg(double AngleDeg) {
    return RYRad(AngleDeg * DegToRadFactor);
}
TMatrix TCreateMatrix::RZDeg(double AngleDeg) {
    return RZRad(AngleDeg * DegToRadFactor);
}
TMatrix TCreateMatrix::TX(double Value) {
    return AxisTranslation(0, Value);
}
TMatrix TCreateMatrix::TY(double Value) {
    return AxisTranslation(1, Value);
}
TMatrix TCreateMatrix::TZ(double Value) {
    return AxisTranslation(2, Value);
}
TMatrix TCreateMatrix::TXYZ(double X, double Y, double Z) {
    return TranslationMatrixXYZ(X, Y, Z);
}
TMatrix TCreateMatrix::TXYZ(const TVector3D& Value) {
    return TranslationMatrixV(Value);
}
TMatrix TCreateMatrix::SXYZ(double X, double Y, double Z) {
    return ScaleMatrixXYZ(X, Y, Z);
}
TMatrix TCreateMatrix::RotAxisRad(const TVector3D& Axis, double AngleRad) {
    return RotationMatrixRad(Axis, AngleRad);
}
TMatrix TCreateMatrix::RotAxisDeg(const TVector3D& Axis, double AngleDeg) {
    return RotationMatrixRad(Axis, AngleDeg * DegToRadFactor);
}

// ---- Matrix operations ----

TMatrix MultiplyMatrix(const TMatrix& A, const TMatrix& B) {
    TMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Row i of A times column j of B: a row vector multiplied by r goes through A first
            // and then through B. The result is built apart, so the caller may assign it to A or
            // B.
            r[i * 4 + j] = A[i * 4] * B[j] + A[i * 4 + 1] * B[4 + j] + A[i * 4 + 2] * B[8 + j] +
                           A[i * 4 + 3] * B[12 + j];
        }
    }
    // Snapping also wipes out real values: a scale factor below about 1.7e-8 becomes 0.
    SnapMatrix(r, 1e-6);
    return r;
}

void SnapMatrix(TMatrix& M, double Eps) {
    // Eps is a length for the translation entries and an angle in degrees for the others. A small
    // angle a changes a sine by about a but a cosine only by about a*a/2, so entries near +-1 get
    // the squared tolerance.
    double a = Eps * DegToRadFactor;
    double a2 = a * a;
    for (int i = 0; i < 16; ++i) {
        double& v = M[i];
        if (i >= 12 && i <= 14) {
            if (std::fabs(v) < Eps) {
                v = 0;
            }
        } else if (std::fabs(v) < a) {
            v = 0;
        } else if (std::fabs(v - 1) < a2) {
            v = 1;
        } else if (std::fabs(v + 1) < a2) {
            v = -1;
        }
    }
}

double DeterminantMatrix(const TMatrix& M) {
    // Expansion along the first row, with signs alternating by column.
    return M[0] * Minor3(M, 0, 0) - M[1] * Minor3(M, 0, 1) + M[2] * Minor3(M, 0, 2) -
           M[3] * Minor3(M, 0, 3);
}

void AdjugateMatrix(TMatrix& M) {
    TMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double cofactor = Minor3(M, i, j);
            // The swapped indices store the cofactors transposed. They go into r because Minor3
            // still reads the old entries of M for the remaining cells.
            r[j * 4 + i] = (i + j) % 2 == 0 ? cofactor : -cofactor;
        }
    }
    M = r;
}

void ScaleMatrixEntries(TMatrix& M, double F) {
    ScaleDoubles(M, F);
}

void TransposeMatrixInPlace(TMatrix& M) {
    for (int i = 0; i < 4; ++i) {
        // Starting above the diagonal swaps each pair once; a full loop would swap it back.
        for (int j = i + 1; j < 4; ++j) {
            std::swap(M[i * 4 + j], M[j * 4 + i]);
        }
    }
}

void InvertMatrixInPlace(TMatrix& M) {
    double d = DeterminantMatrix(M);
    // The limit is this low because small scales are still invertible: a factor of 1e-10 on three
    // axes has the determinant 1e-30. Below it the caller gets the identity without any other sign
    // of failure.
    if (std::fabs(d) < 1e-100) {
        M = IdentityMatrix;
        return;
    }
    // The determinant had to be taken first, since this overwrites M. For a uniform scale of 2, d
    // is 8 and the adjugate diagonal 4, 4, 4, 8, which gives 0.5, 0.5, 0.5, 1.
    AdjugateMatrix(M);
    ScaleMatrixEntries(M, 1 / d);
}

TMatrix InvertMatrix(const TMatrix& M) {
    TMatrix r = M;
    InvertMatrixInPlace(r);
    return r;
}

TMatrix MultiplyByInverse(const TMatrix& A, const TMatrix& B) {
    // A singular B counts as the identity here, so A comes back apart from snapping.
    return MultiplyMatrix(A, InvertMatrix(B));
}

void MoveMatrix(TMatrix& M, const TVector3D& V) {
    // Same effect as multiplying by a translation afterwards, as long as the fourth column is 0,
    // 0, 0, 1, but without the snapping of MultiplyMatrix.
    M[12] += V[0];
    M[13] += V[1];
    M[14] += V[2];
}

bool IsIdentityMatrix(const TMatrix& M) {
    for (int i = 0; i < 16; ++i) {
        if (!IsNearZero(M[i] - IdentityMatrix[i], 1e-6)) {
            return false;
        }
    }
    return true;
}

bool IsValidMatrix(const TMatrix& M) {
    if (!IsNearOne(M[15], 1e-6)) {
        return false;
    }
    // Each row and column of the 3x3 part needs an entry other than 0, so a scale of 0 on one axis
    // fails. This is no determinant test: two equal rows pass.
    for (int i = 0; i < 3; ++i) {
        bool rowZero = true;
        bool colZero = true;
        for (int k = 0; k < 3; ++k) {
            rowZero = rowZero && IsNearZero(MEntry(M, i, k), 1e-6);
            colZero = colZero && IsNearZero(MEntry(M, k, i), 1e-6);
        }
        if (rowZero || colZero || !IsNearZero(MEntry(M, i, 3), 1e-6) ||
            std::isnan(MEntry(M, 3, i))) {
            return false;
        }
    }
    return true;
}

// ---- Transformations ----

TVector3D TransformPoint3D(const TVector3D& P, const TMatrix& M) {
    TVector3D r;
    for (int j = 0; j < 3; ++j) {
        // The point counts as having a fourth component of 1, which brings in the translation. The
        // fourth result is not computed, so there is no perspective division.
        r[j] = P[0] * M[j] + P[1] * M[4 + j] + P[2] * M[8 + j] + M[12 + j];
    }
    return r;
}
TVector3D TransformDirection3D(const TVector3D& V, const TMatrix& M) {
    TVector3D r;
    for (int j = 0; j < 3; ++j) {
        // Leaves out entries 12 to 14: moving an object does not change its directions.
        r[j] = V[0] * M[j] + V[1] * M[4 + j] + V[2] * M[8 + j];
    }
    return r;
}
TVector3D TransformDirectionNormalized3D(const TVector3D& V, const TMatrix& M) {
    return Normalized3D(TransformDirection3D(V, M));
}
TVector3D TransformPoint2D3D(const TVector2D& P, const TMatrix& M) {
    return TransformPoint3D({P[0], P[1], 0}, M);
}
TVector4D TransformVector4D(const TVector4D& V, const TMatrix& M) {
    TVector4D r;
    for (int j = 0; j < 4; ++j) {
        r[j] = V[0] * M[j] + V[1] * M[4 + j] + V[2] * M[8 + j] + V[3] * M[12 + j];
    }
    return r;
}
TVertex3D TransformVertex3D(const TVertex3D& Vertex, const TMatrix& M) {
    // N is not normalised again, so a matrix with a scale also changes its length.
    return {TransformPoint3D(Vertex.P, M), TransformDirection3D(Vertex.N, M)};
}
void MatrixPosAndDir(const TMatrix& M, TVector3D& Pos, TVector3D& Dir) {
    Pos = {M[12], M[13], M[14]};
    // Entries 8 to 10 are the image of the z axis, the same axis that AnglesToMatrixRad carries
    // onto a direction.
    Dir = Normalized3D({M[8], M[9], M[10]});
}
TVertex3D MatrixToVertex3D(const TMatrix& M) {
    TVertex3D v;
    MatrixPosAndDir(M, v.P, v.N);
    return v;
}

// ---- Angles and placements ----

double ArcTan2YX(double Y, double X) {
    return std::atan2(Y, X);
}
double ArcTan2Positive(double Y, double X) {
    double a = std::atan2(Y, X);
    // atan2 returns -pi..pi; adding a turn to negative values makes -pi/2 into 3pi/2.
    return a < 0 ? a + 2 * Pi : a;
}
bool DirToAnglesRad(const TVector3D& Dir, double& Azimuth, double& Tilt) {
    TVector3D d = Dir;
    double l = NormalizeDoubles(d);
    // Clearing tiny components gives a nearly vertical direction the azimuth 0; otherwise noise
    // such as (-1e-9, 1e-9, 1) would decide the angle.
    for (double& c : d) {
        if (std::fabs(c) < 1e-6) {
            c = 0;
        }
    }
    if (l > 1e-6) {
        // Tilt is measured down from the z axis and is never positive: 0 straight up, -pi/2
        // horizontal, -pi straight down.
        Tilt = std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1])) - Pi / 2;
        Azimuth = std::atan2(d[1], d[0]);
        return true;
    }
    Azimuth = 0;
    Tilt = 0;
    return false;
}
bool DirToAnglesDeg(const TVector3D& Dir, double& Azimuth, double& Tilt) {
    bool r = DirToAnglesRad(Dir, Azimuth, Tilt);
    Azimuth *= RadToDegFactor;
    Tilt *= RadToDegFactor;
    return r;
}
bool DirToAzimuthElevationDeg(const TVector3D& Dir, double& Azimuth, double& Elevation) {
    bool r = DirToAnglesDeg(Dir, Azimuth, Elevation);
    // Shifts the tilt to a height above the horizon: 0 horizontal, 90 straight up. A direction
    // that is too short also gives 90, with the result false.
    Elevation += 90;
    return r;
}
TMatrix AnglesToMatrixRad(double Azimuth, double Tilt, double Roll) {
    TMatrix m = IdentityMatrix;
    // Roll comes first and turns about z, so it changes where x and y end up but not z. Then -Tilt
    // about y and Azimuth about z bring z onto the direction: tilt -pi/2 with azimuth 0 takes z to
    // x.
    if (Roll != 0) {
        m = MultiplyMatrix(m, TCreateMatrix::RZRad(Roll));
    }
    m = MultiplyMatrix(m, TCreateMatrix::RYRad(-Tilt));
    m = MultiplyMatrix(m, TCreateMatrix::RZRad(Azimuth));
    SnapMatrix(m, 1e-6);
    return m;
}
TMatrix AnglesToMatrixDeg(double Azimuth, double Tilt, double Roll) {
    return AnglesToMatrixRad(Azimuth * DegToRadFactor, Tilt * DegToRadFactor,
                             Roll * DegToRadFactor);
}
TVector3D AnglesToDirRad(double Azimuth, double Tilt, double Roll) {
    // The matrix has no translation, so transforming the point (0,0,1) yields a direction. Roll
    // has no influence on it.
    return TransformPoint3D(UnitZ3D, AnglesToMatrixRad(Azimuth, Tilt, Roll));
}
TVector3D AnglesToDirDeg(double Azimuth, double Tilt, double Roll) {
    return TransformPoint3D(UnitZ3D, AnglesToMatrixDeg(Azimuth, Tilt, Roll));
}
TVector3D DirectionFromAnglesDeg(double AX, double AY, double AZ) {
    // Turns about the fixed axes X, Y and Z in that order. AX = 90 takes z to -y, and AZ = 90 then
    // takes -y to x.
    const TMatrix m =
        MultiplyMatrix(MultiplyMatrix(TCreateMatrix::RXDeg(AX), TCreateMatrix::RYDeg(AY)),
                       TCreateMatrix::RZDeg(AZ));
    return TransformPoint3D(UnitZ3D, m);
}
TMatrix MatrixFromPosDir(const TVector3D& Pos, const TVector3D& Dir) {
    double az, tilt;
    DirToAnglesDeg(Dir, az, tilt);
    // The rotation must come before the translation, or Pos would be turned as well. A Dir that is
    // too short gives a plain translation.
    return MultiplyMatrix(AnglesToMatrixDeg(az, tilt, 0), TranslationMatrixV(Pos));
}
TMatrix MatrixFromDirRef(const TVector3D& Dir, const TVector3D& Ref) {
    double az, tilt;
    DirToAnglesRad(Dir, az, tilt);
    TMatrix m0 = AnglesToMatrixRad(az, tilt, 0);
    TVector3D w = Normalized3D(TransformPoint3D(Ref, m0));
    // The roll is applied before tilt and azimuth, so it only turns the result around Dir and z
    // still lands on Dir.
    return AnglesToMatrixRad(az, tilt, ArcTan2Positive(w[1], w[0]));
}
TMatrix MatrixFromPosDirRef(const TVector3D& Pos, const TVector3D& A, const TVector3D& B) {
    return MultiplyMatrix(MatrixFromDirRef(NormalizedCross3D(A, B), A), TranslationMatrixV(Pos));
}
bool RotationAxisCos3D(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Cos) {
    if (IsZeroVector3D(A, 1e-6) || IsZeroVector3D(B, 1e-6)) {
        Axis = ZeroVector3D;
        Cos = 0;
        return false;
    }
    Axis = NormalizedCross3D(A, B);
    // A zero axis means A and B are parallel or opposed, where each perpendicular axis will do.
    // For opposed vectors Cos is -1, and half a turn about that axis takes A to B.
    if (SumOfSquares(Axis) == 0) {
        Axis = PerpendicularDir3D(A);
    }
    Cos = CosAngle3D(A, B);
    return true;
}
bool RotationAxisAngleRad(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Angle) {
    return AxisAngleFromCos(A, B, Axis, Angle);
}
bool RotationAxisAngleDeg(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Angle) {
    bool r = AxisAngleFromCos(A, B, Axis, Angle);
    Angle *= RadToDegFactor;
    return r;
}
bool RotationAxisAngleFullRad(const TVector3D& A, const TVector3D& B, const TVector3D& Ref,
                              TVector3D& Axis, double& Angle) {
    bool r = AxisAngleFromCos(A, B, Axis, Angle);
    // Turning about the reversed axis needs the rest of the full turn: x to y about -z is 3pi/2
    // instead of pi/2. Angle 0 stays 0 rather than becoming 2 pi. After a failure the axis is
    // zero, the cosine NaN, and nothing is changed.
    if (CosAngle3D(Axis, Ref) < 0) {
        Axis = NegateVector3D(Axis);
        if (!IsNearZero(Angle, 1e-6)) {
            Angle = 2 * Pi - Angle;
        }
    }
    return r;
}
bool RotationAxisAngleSignedRad(const TVector3D& A, const TVector3D& B, const TVector3D& Ref,
                                TVector3D& Axis, double& Angle) {
    bool r = AxisAngleFromCos(A, B, Axis, Angle);
    // Unlike the full version this keeps the amount and flips the sign, so x to y about -z is
    // -pi/2.
    if (CosAngle3D(Axis, Ref) < 0) {
        Axis = NegateVector3D(Axis);
        Angle = -Angle;
    }
    return r;
}
bool RotationAxisAngleSignedDeg(const TVector3D& A, const TVector3D& B, const TVector3D& Ref,
                                TVector3D& Axis, double& Angle) {
    bool r = RotationAxisAngleSignedRad(A, B, Ref, Axis, Angle);
    Angle *= RadToDegFactor;
    return r;
}

bool PerpendicularDirs3D(const TVector3D& Dir, TVector3D& U, TVector3D& V) {
    TVector3D d = Dir;
    if (NormalizeDoubles(d) == 0) {
        U = ZeroVector3D;
        V = ZeroVector3D;
        return false;
    }
    struct TPair {
        const TVector3D& D;
        const TVector3D& U;
        const TVector3D& V;
    };
    // In each row D x U = V, the same handedness as the general case below. The two z rows are
    // required, because there the projection of z would leave no usable U.
    const TPair fixed[] = {
        {UnitX3D, UnitY3D, UnitZ3D}, {UnitNegX3D, UnitNegZ3D, UnitNegY3D},
        {UnitY3D, UnitZ3D, UnitX3D}, {UnitNegY3D, UnitNegX3D, UnitNegZ3D},
        {UnitZ3D, UnitX3D, UnitY3D}, {UnitNegZ3D, UnitNegY3D, UnitNegX3D},
    };
    for (const TPair& p : fixed) {
        // The tolerance applies to the squared distance, so directions up to about 0.001 from an
        // axis get the exact axis vectors.
        if (IsNearZero(SquaredDistance3D(d, p.D), 1e-6)) {
            U = p.U;
            V = p.V;
            return true;
        }
    }
    // U is the part of z perpendicular to d, so it points upwards as far as possible. For d (0.6,
    // 0, 0.8) U is (-0.8, 0, 0.6) and V is (0, -1, 0).
    U = Normalized3D(PerpendicularPart3D(UnitZ3D, d));
    V = NormalizedCross3D(d, U);
    return true;
}
TVector3D PerpendicularDir3D(const TVector3D& Dir) {
    TVector3D u, v;
    PerpendicularDirs3D(Dir, u, v);
    return u;
}
int DominantAxis3D(const TVector3D& V) {
    TVector3D n = Normalized3D(V);
    double x = std::fabs(n[0]), y = std::fabs(n[1]), z = std::fabs(n[2]);
    // Ties go to the later axis: (1,1,0) gives 2 and (1,1,1) gives 3. The sign of the component is
    // added below, so (0,-5,1) gives -2.
    int k = (x > y && x > z) ? 1 : (y > z ? 2 : 3);
    double c = n[k - 1];
    if (c > 1e-6) {
        return k;
    }
    return c < -1e-6 ? -k : 0;
}
bool SnapVertexToGrid(const TVertex3D& Vertex, double Step, TVertex3D& Result) {
    Result = Vertex;
    int k = std::abs(DominantAxis3D(Vertex.N));
    if (k == 0) {
        return false;
    }
    bool moved = false;
    // Picks the two coordinates other than the dominant one: k = 1 gives indexes 1 and 2, k = 3
    // gives 0 and 1. The point thus keeps its coordinate along the main direction of N.
    for (int i : {k % 3, (k + 1) % 3}) {
        double before = Result.P[i];
        Result.P[i] = RoundToGrid(before, Step, 0, 0);
        // Smaller shifts are still written to Result but not reported as a move.
        moved = moved || std::fabs(Result.P[i] - before) >= 1e-4;
    }
    return moved;
}

TVectorAngle::TGroup TVectorAngle::Group(const TVector3D& Dir1, const TVector3D& Dir2) {
    double c = CosAngle3D(Dir1, Dir2);
    if (IsNearZero(c, 1e-6)) {
        return agRectangular;
    }
    // Near 0 degrees the cosine differs from 1 by only half the squared angle, so 1e-12 stands for
    // about 1.4e-6 radians, close to the right-angle tolerance above.
    if (std::fabs(c - 1) < 1e-12) {
        return agSameDir;
    }
    if (std::fabs(c + 1) < 1e-12) {
        return agReversedDir;
    }
    return agAny;
}

// ---- Text ----

std::string VectorToText3D(const TVector3D& V, std::string_view Prefix, bool WithSign, int IntWidth,
                           double Step) {
    static const char Labels[] = "XYZ";
    std::string r;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            r += ' ';
        }
        // The prefix is repeated for each coordinate, so "P" produces labels PX, PY and PZ.
        r += Prefix;
        r += Labels[i];
        r += FormatFloatAligned(RoundToGrid(V[i], Step, 0, 0), IntWidth, 3, WithSign, true);
    }
    return r;
}

TVector3D ReadVector3D(const std::string& Params, const std::string& Name) {
    // Uses the same naming as VectorToText3D: the name "P" looks up PX, PY and PZ.
    return {ScanFloat(Name + "X", Params, 0), ScanFloat(Name + "Y", Params, 0),
            ScanFloat(Name + "Z", Params, 0)};
}

// ---- TMatrixStack ----

void TMatrixStack::Push() {
    // FCount marks the top, not the array size: Pop leaves its slot in place, and the next Push
    // overwrites it without growing the array.
    if (static_cast<int>(FArr.size()) <= FCount) {
        FArr.resize(static_cast<std::size_t>(FCount) + 1);
    }
    FArr[static_cast<std::size_t>(FCount++)] = FValue;
}
void TMatrixStack::Pop() {
    // A Pop without a matching Push leaves the current value alone.
    if (FCount > 0) {
        FValue = FArr[static_cast<std::size_t>(--FCount)];
        Invalidate();
    }
}
void TMatrixStack::Clear() {
    FValue = IdentityMatrix;
    FCount = 0;
    FArr.clear();
}
TMatrix TMatrixStack::Value() {
    Validate();
    return FValue;
}
void TMatrixStack::SetValue(const TMatrix& M) {
    FValue = M;
    Invalidate();
}
void TMatrixStack::Validate() {
    if (!FValid) {
        Recalculate();
    }
    // Set only after Recalculate has returned, so an exception there does not mark the value as
    // valid.
    FValid = true;
}

void TPickSnapPoint::Init(TObject* AOwner, std::uint8_t AMode) {
    Owner = AOwner;
    Mode = AMode;
    Vertex = ZeroVertex3D;
    Found = false;
}
void TPickSnapPoint::SetVertex(const TVertex3D& AVertex, bool AFound) {
    // The vertex is stored even when AFound is false, so Found must be checked before it is used.
    Vertex = AVertex;
    Found = AFound;
}
