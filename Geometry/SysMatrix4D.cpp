// A placement matrix as a value with products, inverses, parts, texts and Euler angles.
#include "SysMatrix4D.h"

#include <cmath>

#include "SysTMS.h"
#include "SysMathConst.h"

namespace {}

TMatrix4D::TMatrix4D(std::string_view TMS) : FTM(TMSTextToMatrix(TMS)) {}
TMatrix4D::TMatrix4D(const TCoordSystem3D& CS) {
    Assign(CS);
}

void TMatrix4D::Assign(std::string_view _TMSeq) {
    FTM = TMSTextToMatrix(_TMSeq);
}
void TMatrix4D::Assign(std::string_view _TMSeq, TVarRecs _Args) {
    // The arguments are merged into the text first, so they may supply any part of the sequence
    // that is then parsed.
    Assign(SafeFormat(_TMSeq, _Args));
}
void TMatrix4D::Assign(const TCoordSystem3D& _CS) {
    FTM = TCoordSystem3D::ToMatrix(_CS, true);
}
void TMatrix4D::Assign(const TVertex3D& _V3, const TVector3D& _D3) {
    Assign(CoordSystemFromVertexDir(_V3, _D3));
}
void TMatrix4D::AssignFromFreecad(const TMatrix& _TM) {
    FTM = _TM;
    // Brings the translation from the last column into elements 12 to 14, where MoveTo and
    // ExtractDirTM work on it.
    TransposeMatrixInPlace(FTM);
}

TMatrix4D TMatrix4D::operator*(const TMatrix4D& B) const {
    return MultiplyMatrix(FTM, B.FTM);
}
TMatrix4D TMatrix4D::Inverse() const {
    return InvertMatrix(FTM);
}
void TMatrix4D::Invert() {
    InvertMatrixInPlace(FTM);
}
TMatrix TMatrix4D::GetInverseTM() const {
    return InvertMatrix(FTM);
}
TMatrix4D TMatrix4D::LocalTM(const TMatrix4D& _TM) const {
    return LocalTM(_TM.FTM);
}
TMatrix4D TMatrix4D::LocalTM(const TMatrix& _TM) const {
    // Solves _TM = L * this for L as _TM times the inverse, so this placement must be invertible.
    // With pure shifts of 10 along x here and 15 in _TM, L is a shift of 5.
    return MultiplyByInverse(_TM, FTM);
}
TMatrix4D TMatrix4D::CreateLocalTM(const TMatrix4D& _From, const TMatrix4D& _To) {
    return MultiplyByInverse(_To.FTM, _From.FTM);
}
// The weights are not normalized: they must sum to 1 for the position to be a mean. With 0.25 and
// 0.75, x positions 0 and 8 give 6. Each axis is blended and normalized on its own, so the result
// need not be orthogonal, and opposite axes of equal weight cancel out.
TMatrix4D TMatrix4D::Combine(double F1, const TMatrix4D& TM1, double F2, const TMatrix4D& TM2) {
    TCoordSystem3D cs{
        Combine2Vectors3D(F1, TM1.GetPosition(), F2, TM2.GetPosition()),
        Normalized3D(Combine2Vectors3D(F1, TM1.GetXDir(), F2, TM2.GetXDir())),
        Normalized3D(Combine2Vectors3D(F1, TM1.GetYDir(), F2, TM2.GetYDir())),
        Normalized3D(Combine2Vectors3D(F1, TM1.GetZDir(), F2, TM2.GetZDir())),
    };
    return TMatrix4D(cs);
}

TVector3D TMatrix4D::GetPosition() const {
    return TransformPoint3D(ZeroVector3D, FTM);
}
TVector3D TMatrix4D::GetXDir() const {
    return TransformDirection3D(UnitX3D, FTM);
}
TVector3D TMatrix4D::GetYDir() const {
    return TransformDirection3D(UnitY3D, FTM);
}
TVector3D TMatrix4D::GetZDir() const {
    return TransformDirection3D(UnitZ3D, FTM);
}
TCoordSystem3D TMatrix4D::GetCoordSystem() const {
    return {GetPosition(), GetXDir(), GetYDir(), GetZDir()};
}
// The rotation about the z axis is lost; rebuilding the placement through Assign also needs the x
// direction.
TVertex3D TMatrix4D::GetVertex() const {
    return {GetPosition(), GetZDir()};
}
void TMatrix4D::Decompose(TVector3D& P, TVector3D& N) const {
    MatrixPosAndDir(FTM, P, N);
}
TMatrix4D TMatrix4D::ExtractDirTM() const {
    TMatrix m = FTM;
    // Elements 0 to 11 stay as they are, so any scale is kept along with the rotation.
    m[12] = m[13] = m[14] = 0;
    return m;
}
std::string TMatrix4D::GetTMSeq() const {
    return MatrixToTMSText(FTM);
}
bool TMatrix4D::IsIdentity() const {
    return IsIdentityMatrix(FTM);
}
// Expects orthogonal unit axes. Entry (0, 2) is -sin(ry), which yields ry directly; the other two
// angles come from entry pairs sharing the factor cos(ry), which atan2 cancels.
TVector3D TMatrix4D::GetEulerXYZRad() const {
    double m02 = MEntry(FTM, 0, 2);
    // At ry = 90 degrees cos(ry) vanishes and only the difference rx - rz is defined, so rx is set
    // to 0 and rz takes all of it.
    if (IsNearEqual(m02, -1, 1e-6)) {
        return {0, Pi / 2, -std::atan2(MEntry(FTM, 1, 0), MEntry(FTM, 2, 0))};
    }
    // At ry = -90 degrees only the sum rx + rz is defined; rx is again 0.
    if (IsNearEqual(m02, 1, 1e-6)) {
        return {0, -Pi / 2, std::atan2(-MEntry(FTM, 1, 0), -MEntry(FTM, 2, 0))};
    }
    return {std::atan2(MEntry(FTM, 1, 2), MEntry(FTM, 2, 2)), -std::asin(m02),
            std::atan2(MEntry(FTM, 0, 1), MEntry(FTM, 0, 0))};
}
TVector3D TMatrix4D::GetEulerXYZDeg() const {
    return ScaleVector3D(GetEulerXYZRad(), RadToDegFactor);
}

TVector3D TMatrix4D::Transform(double X3, double Y3, double Z3) const {
    return TransformPoint3D({X3, Y3, Z3}, FTM);
}
TVector3D TMatrix4D::Transform(const TVector3D& P3) const {
    return TransformPoint3D(P3, FTM);
}
TVertex3D TMatrix4D::Transform(const TVertex3D& V3) const {
    return TransformVertex3D(V3, FTM);
}
TVector3D TMatrix4D::DirTransform(const TVector3D& N3) const {
    return TransformDirection3D(N3, FTM);
}
void TMatrix4D::Move(const TVector3D& _Dir) {
    MoveMatrix(FTM, _Dir);
}
void TMatrix4D::MoveTo(const TVector3D& Value) {
    FTM[12] = Value[0];
    FTM[13] = Value[1];
    FTM[14] = Value[2];
    // Keeps the matrix usable for points even after Clear, which leaves this element 0.
    FTM[15] = 1;
}
