// 3D vector and 4x4 matrix arithmetic with the program's snapping rules, and a matrix stack.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RtlClasses.h"
#include "SysWin.h"

// Entry (Row, Col) of a matrix.
inline double& MEntry(TMatrix& M, int Row, int Col) {
    return M[Row * 4 + Col];
}
inline double MEntry(const TMatrix& M, int Row, int Col) {
    return M[Row * 4 + Col];
}

constexpr double DegToRadFactor = 0.017453292519943295;
constexpr double RadToDegFactor = 57.29577951308232;

// ---- Vectors ----

// Limited to [-1, 1]; NaN passes unchanged.
double ClampToUnitRange(double X);
double CosAngle3D(const TVector3D& A, const TVector3D& B);
double AngleRad3D(const TVector3D& A, const TVector3D& B);
double AngleDeg3D(const TVector3D& A, const TVector3D& B);
// A zero vector comes back unchanged.
TVector3D Normalized3D(const TVector3D& V);
TVector3D NormalizedXYZ(double X, double Y, double Z);
TVector3D ScaledToLength3D(const TVector3D& V, double Len);
TVertex3D VertexFromPointDir3D(const TVector3D& P, const TVector3D& D);
TVector3D CrossProduct3D(const TVector3D& A, const TVector3D& B);
TVector3D NormalizedCross3D(const TVector3D& A, const TVector3D& B);
double DotProduct3D(const TVector3D& A, const TVector3D& B);
double DotProduct4D(const TVector4D& A, const TVector4D& B);
TVector3D AddVector3D(const TVector3D& A, const TVector3D& B);
TVector3D AddVectors3D(const TVector3D& A, const TVector3D& B, const TVector3D& C);
TVector3D Add4Vectors3D(const TVector3D& A, const TVector3D& B, const TVector3D& C,
                        const TVector3D& D);
TVector3D SubtractVector3D(const TVector3D& A, const TVector3D& B);
TVector3D NegateVector3D(const TVector3D& V);
TVector3D ScaleVector3D(const TVector3D& V, double F);
TVector3D ScaleVectorF3D(double F, const TVector3D& V);
TVector3D Midpoint3D(const TVector3D& A, const TVector3D& B);
// V without its part along the unit vector N.
TVector3D PerpendicularPart3D(const TVector3D& V, const TVector3D& N);
double VectorLength3D(const TVector3D& V);
double VectorLengthXY(const TVector3D& V);
double SquaredDistance3D(const TVector3D& A, const TVector3D& B);
double Distance3D(const TVector3D& A, const TVector3D& B);
double DistanceXY(const TVector3D& A, const TVector3D& B);
double Distance4D(const TVector4D& A, const TVector4D& B);
// True when the points lie more than 1e-6 apart.
bool TryDirection3D(const TVector3D& A, const TVector3D& B, TVector3D& Dir, double& Dist);
TVector3D Direction3D(const TVector3D& A, const TVector3D& B);
bool PointsDiffer3D(const TVector3D& A, const TVector3D& B);
bool TryNormalized3D(const TVector3D& V, TVector3D& U, double& Len);
bool TryDirection2D(const TVector2D& A, const TVector2D& B, TVector2D& Dir, double& Dist);
TVector2D Direction2D(const TVector2D& A, const TVector2D& B);
TVector2D PointPlusVector2D(const TVector2D& P, double F, const TVector2D& V);
TVector3D RotateAroundAxis3D(const TVector3D& P, const TVector3D& Axis, double AngleRad);

// ---- Linear combinations ----

TVector3D Combine2Vectors3D(double A, const TVector3D& VA, double B, const TVector3D& VB);
TVector3D Combine3Vectors3D(double A, const TVector3D& VA, double B, const TVector3D& VB, double C,
                            const TVector3D& VC);
TVector3D Combine4Vectors3D(double A, const TVector3D& VA, double B, const TVector3D& VB, double C,
                            const TVector3D& VC, double D, const TVector3D& VD);
TVector3D PointPlusVector3D(const TVector3D& P, double A, const TVector3D& VA);
TVector3D PointPlus2Vectors3D(const TVector3D& P, double A, const TVector3D& VA, double B,
                              const TVector3D& VB);
TVector3D PointPlus3Vectors3D(const TVector3D& P, double A, const TVector3D& VA, double B,
                              const TVector3D& VB, double C, const TVector3D& VC);

// ---- Point and line (A = B gives NaN) ----

void DistancePointLine3D(const TVector3D& P, const TVector3D& A, const TVector3D& B, double& T,
                         double& Dist);
void FootPointOnLine3D(const TVector3D& P, const TVector3D& A, const TVector3D& B, double& T,
                       double& Dist, TVector3D& Foot);
TVector3D ProjectPointOnLine3D(const TVector3D& A, const TVector3D& D, const TVector3D& P);
TVector3D ProjectPointOnLine3D(const TVector3D& A, const TVector3D& D, const TVector3D& P,
                               double& T);

// ---- Matrix construction ----

TMatrix TranslationMatrixV(const TVector3D& V);
TMatrix TranslationMatrixXYZ(double X, double Y, double Z);
TMatrix ScaleMatrixV(const TVector3D& V);
TMatrix ScaleMatrixXYZ(double X, double Y, double Z);
TMatrix RotationMatrixXSinCos(double S, double C);
TMatrix RotationMatrixYSinCos(double S, double C);
TMatrix RotationMatrixZSinCos(double S, double C);
// Axis 0, 1, 2 for X, Y, Z; the identity for |AngleRad| <= 1e-6 or another axis.
TMatrix AxisRotationMatrix(int Axis, double AngleRad);
TMatrix RotationMatrixSinCos(const TVector3D& Axis, double S, double C);
TMatrix RotationMatrixRad(const TVector3D& Axis, double AngleRad);
TMatrix RotationAboutLine(const TVector3D& P, const TVector3D& Axis, double AngleRad);
TMatrix ShearMatrixYX(double V);
TMatrix ShearMatrixZX(double V);
TMatrix ShearMatrixZY(double V);
TMatrix ShearMatrixXYAngle(double A);

class TCreateMatrix {
public:
    static TMatrix RX90();
    static TMatrix RX180();
    static TMatrix RX270();
    static TMatrix RY90();
    static TMatrix RY180();
    static TMatrix RY270();
    static TMatrix RZ90();
    static TMatrix RZ180();
    static TMatrix RZ270();
    static TMatrix RXRad(double AngleRad);
    static TMatrix RYRad(double AngleRad);
    static TMatrix RZRad(double AngleRad);
    static TMatrix RXDeg(double AngleDeg);
    static TMatrix RYDeg(double AngleDeg);
    static TMatrix RZDeg(double AngleDeg);
    static TMatrix TX(double Value);
    static TMatrix TY(double Value);
    static TMatrix TZ(double Value);
    static TMatrix TXYZ(double X, double Y, double Z);
    static TMatrix TXYZ(const TVector3D& Value);
    static TMatrix SXYZ(double X, double Y, double Z);
    static TMatrix RotAxisRad(const TVector3D& Axis, double AngleRad);
    static TMatrix RotAxisDeg(const TVector3D& Axis, double AngleDeg);
};

// ---- Matrix operations ----

// A * B (first A, then B), snapped.
TMatrix MultiplyMatrix(const TMatrix& A, const TMatrix& B);
// Rounding noise removed: translations below Eps become 0; other entries below
// Eps*pi/180 become 0 and entries within its square of +-1 become +-1.
void SnapMatrix(TMatrix& M, double Eps = DefaultEps);
double DeterminantMatrix(const TMatrix& M);
void AdjugateMatrix(TMatrix& M);
void ScaleMatrixEntries(TMatrix& M, double F);
void TransposeMatrixInPlace(TMatrix& M);
// A near-singular matrix (|determinant| < 1e-100) becomes the identity.
void InvertMatrixInPlace(TMatrix& M);
TMatrix InvertMatrix(const TMatrix& M);
// A relative to B.
TMatrix MultiplyByInverse(const TMatrix& A, const TMatrix& B);
void MoveMatrix(TMatrix& M, const TVector3D& V);
bool IsIdentityMatrix(const TMatrix& M);
bool IsValidMatrix(const TMatrix& M);

// ---- Transformations ----

TVector3D TransformPoint3D(const TVector3D& P, const TMatrix& M);
TVector3D TransformDirection3D(const TVector3D& V, const TMatrix& M);
TVector3D TransformDirectionNormalized3D(const TVector3D& V, const TMatrix& M);
TVector3D TransformPoint2D3D(const TVector2D& P, const TMatrix& M);
TVector4D TransformVector4D(const TVector4D& V, const TMatrix& M);
TVertex3D TransformVertex3D(const TVertex3D& Vertex, const TMatrix& M);
void MatrixPosAndDir(const TMatrix& M, TVector3D& Pos, TVector3D& Dir);
TVertex3D MatrixToVertex3D(const TMatrix& M);

// ---- Angles and placements ----

double ArcTan2YX(double Y, double X);
// In [0, 2 pi).
double ArcTan2Positive(double Y, double X);
// Tilt 0 for +Z, -pi/2 in the XY plane, -pi for -Z; false for a zero direction.
bool DirToAnglesRad(const TVector3D& Dir, double& Azimuth, double& Tilt);
bool DirToAnglesDeg(const TVector3D& Dir, double& Azimuth, double& Tilt);
bool DirToAzimuthElevationDeg(const TVector3D& Dir, double& Azimuth, double& Elevation);
TMatrix AnglesToMatrixRad(double Azimuth, double Tilt, double Roll);
TMatrix AnglesToMatrixDeg(double Azimuth, double Tilt, double Roll);
TVector3D AnglesToDirRad(double Azimuth, double Tilt, double Roll);
TVector3D AnglesToDirDeg(double Azimuth, double Tilt, double Roll);
// The Z unit vector turned about X, then Y, then Z by the angles in degrees.
TVector3D DirectionFromAnglesDeg(double AX, double AY, double AZ);
// A placement whose Z axis points along Dir, with its origin at Pos.
TMatrix MatrixFromPosDir(const TVector3D& Pos, const TVector3D& Dir);
TMatrix MatrixFromDirRef(const TVector3D& Dir, const TVector3D& Ref);
TMatrix MatrixFromPosDirRef(const TVector3D& Pos, const TVector3D& A, const TVector3D& B);
bool RotationAxisCos3D(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Cos);
bool RotationAxisAngleRad(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Angle);
bool RotationAxisAngleDeg(const TVector3D& A, const TVector3D& B, TVector3D& Axis, double& Angle);
// The angle from A to B about Ref's side of the axis, in [0, 2 pi).
bool RotationAxisAngleFullRad(const TVector3D& A, const TVector3D& B, const TVector3D& Ref,
                              TVector3D& Axis, double& Angle);
// The same in [-pi, pi].
bool RotationAxisAngleSignedRad(const TVector3D& A, const TVector3D& B, const TVector3D& Ref,
                                TVector3D& Axis, double& Angle);
bool RotationAxisAngleSignedDeg(const TVector3D& A, const TVector3D& B, const TVector3D& Ref,
                                TVector3D& Axis, double& Angle);
// Two unit vectors with U x V along Dir; fixed pairs near the axes. False for a zero Dir.
bool PerpendicularDirs3D(const TVector3D& Dir, TVector3D& U, TVector3D& V);
TVector3D PerpendicularDir3D(const TVector3D& Dir);
// +-1, +-2, +-3 for the axis X, Y, Z that dominates V; 0 when it is near zero.
int DominantAxis3D(const TVector3D& V);
// Rounds the two point coordinates across the normal's dominant axis to the grid; true when
// one of them moved by 1e-4 or more.
bool SnapVertexToGrid(const TVertex3D& Vertex, double Step, TVertex3D& Result);

class TVectorAngle {
public:
    enum TGroup { agNone, agSameDir, agReversedDir, agRectangular, agAny };
    static TGroup Group(const TVector3D& Dir1, const TVector3D& Dir2);
};

// ---- Text ----

// "X1.235 Y0 Z-2" with each coordinate on the grid Step (0 keeps it), three decimals.
std::string VectorToText3D(const TVector3D& V, std::string_view Prefix, bool WithSign, int IntWidth,
                           double Step);

// The option-text values Name + "X", "Y", "Z" ("." as decimal separator), 0 for a missing one.
TVector3D ReadVector3D(const std::string& Params, const std::string& Name);

// ---- Matrix stack ----

class TMatrixStack : public TObject {
    QV_CLASS(TMatrixStack, TObject)
public:
    TMatrixStack() = default;
    virtual ~TMatrixStack() = default;

    void Push();
    // Nothing happens on an empty stack.
    void Pop();
    void Clear();
    TMatrix Value();
    void SetValue(const TMatrix& M);
    int Count() const { return FCount; }
    bool Valid() const { return FValid; }
    void Validate();
    void Invalidate() { FValid = false; }

protected:
    // Brings FValue up to date in a derived stack.
    virtual void Recalculate() {}

    bool FValid = false;
    TMatrix FValue = IdentityMatrix;
    int FCount = 0;
    std::vector<TMatrix> FArr;
};

// A point snapped by the 3D viewer while it picks.
struct TPickSnapPoint {
    TObject* Owner = nullptr; // the viewer's pick result, not owned
    std::uint8_t Mode = 0;
    TVertex3D Vertex = ZeroVertex3D;
    bool Found = false;

    void Init(TObject* AOwner, std::uint8_t AMode);
    void SetVertex(const TVertex3D& AVertex, bool AFound);
};
