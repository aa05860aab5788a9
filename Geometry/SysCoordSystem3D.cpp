// Coordinate systems (an origin and three axes) with their placement matrices and local
// coordinates.
#include "SysCoordSystem3D.h"

#include <cmath>

#include "SysHNF3D.h"
#include "SysLogger.h"
#include "SysMath.h"
#include "SysXML.Base.h"
#include "SysMathConst.h"

// Describes a placement as an origin and three axes and converts it to and from matrices and local
// coordinates. The involved part is ToMatrix: DoCoordSystemToMatrix composes scale, shear and two
// rotations and checks where the unit axes land. A failed check raises eMinor, which ToMatrix
// answers by converting a transformed system and undoing the transformation. Matrix products here
// apply the left factor first. Axes may differ in length, and the lengths stand for scales.
const TCoordSystem3D NullCoordSystem3D{};
const TCoordSystem3D WorldCoordSystem3D{ZeroVector3D, UnitX3D, UnitY3D, UnitZ3D};

namespace {

[[noreturn]] void Fail(const char* Code) {
    throw TCoordSystem3D::eMinor(Code);
}

// Compares directions, not lengths. Opposite vectors give -1 and fail; 1e-6 on the cosine allows
// about 0.08 degrees.
bool Along(const TVector3D& A, const TVector3D& B) {
    return IsNearOne(CosAngle3D(A, B), 1e-6);
}

// The rotation and scale part of the placement of CS; eMinor for each failed step.
TMatrix DoCoordSystemToMatrix(const TCoordSystem3D& CS, bool IgnoreOrtho) {
    if (IsZeroVector3D(CS.FU, 1e-6) || IsZeroVector3D(CS.FV, 1e-6) || IsZeroVector3D(CS.FW, 1e-6)) {
        Fail("**1**");
    }
    TCoordSystem3D c = CS;
    // Normalize changes the copy and returns the old lengths: axes of length 2, 3 and 1 give that
    // scale and leave unit vectors in c. CS keeps the original axes for the checks at the end.
    TMatrix s = ScaleMatrixV(c.Normalize());
    TVector3D axis;
    double angle;
    RotationAxisAngleFullRad(c.FU, c.FV, c.FW, axis, angle);
    // The angle between U and V goes into a shear, because rotations alone would keep X and Y
    // perpendicular.
    TMatrix h = ShearMatrixXYAngle(angle);
    // The flag skips only this test; the last check below still requires Z to land on W.
    if (!IgnoreOrtho) {
        QV_ASSERT_MSG(IsNearOne(CosAngle3D(NormalizedCross3D(c.FU, c.FV), c.FW), 1e-6),
                      "TCoordSystem3D: W is not along U x V");
    }
    RotationAxisAngleFullRad(UnitX3D, c.FU, c.FW, axis, angle);
    TMatrix r1 = RotationMatrixRad(axis, angle);
    // r1 has brought X onto U, but Y may still stand off the U-V plane. Its foot point f on that
    // plane shows how far to turn about U; with no distance r2 stays the identity.
    TVector3D y1 = TransformPoint3D(UnitY3D, r1);
    TVector3D f;
    double dist;
    ProjectPointOnPlaneDist(PlaneFromPointDirs(ZeroVector3D, c.FU, c.FV), y1, f, dist);
    TMatrix r2 = IdentityMatrix;
    if (!IsNearZero(dist, 1e-6)) {
        if (!RotationAxisAngleFullRad(y1, f, c.FU, axis, angle)) {
            Fail("**3**");
        }
        // The axis must lie along the image of X, in either sense, otherwise r2 would move X off U
        // again.
        if (!IsNearOne(std::fabs(CosAngle3D(axis, TransformPoint3D(UnitX3D, r1))), 1e-8)) {
            Fail("**4**");
        }
        r2 = RotationMatrixRad(axis, angle);
    }
    TMatrix m = MultiplyMatrix(
        MultiplyMatrix(MultiplyMatrix(MultiplyMatrix(IdentityMatrix, s), h), r1), r2);
    if (!Along(TransformPoint3D(UnitX3D, m), CS.FU)) {
        Fail("**5**");
    }
    if (!Along(TransformPoint3D(UnitY3D, m), CS.FV)) {
        // Y can lie in the plane yet point away from V. A half turn about U flips it and keeps X,
        // so both are checked again; it also flips Z, which the last check covers.
        m = MultiplyMatrix(m, RotationAboutLine(ZeroVector3D, CS.FU, Pi));
        if (!Along(TransformPoint3D(UnitY3D, m), CS.FV)) {
            Fail("**6**");
        }
        if (!Along(TransformPoint3D(UnitX3D, m), CS.FU)) {
            Fail("**7**");
        }
    }
    if (!Along(TransformPoint3D(UnitZ3D, m), CS.FW)) {
        Fail("**8**");
    }
    return m;
}

} // namespace

void TCoordSystem3D::Init(const TVector3D& _P, const TVector3D& _U, const TVector3D& _V,
                          const TVector3D& _W) {
    FP = _P;
    FU = _U;
    FV = _V;
    FW = _W;
}
TCoordSystem3D TCoordSystem3D::Create(const TVector3D& _P, const TVector3D& _U, const TVector3D& _V,
                                      const TVector3D& _W) {
    return {_P, _U, _V, _W};
}
TVector3D TCoordSystem3D::Normalize() {
    return {NormalizeDoubles(FU), NormalizeDoubles(FV), NormalizeDoubles(FW)};
}
void TCoordSystem3D::Swap() {
    std::swap(FU, FV);
    FW = NegateVector3D(FW);
}
// Reverses the handedness: (-U) x (-V) is still U x V, while W is negated.
void TCoordSystem3D::Turn() {
    FU = NegateVector3D(FU);
    FV = NegateVector3D(FV);
    FW = NegateVector3D(FW);
}
bool TCoordSystem3D::IsEqual(const TCoordSystem3D& _CS, double Eps) const {
    return IsEqual(*this, _CS, Eps);
}
bool TCoordSystem3D::IsEqual(const TCoordSystem3D& CS1, const TCoordSystem3D& CS2, double Eps) {
    return SameVector3D(CS1.FP, CS2.FP, Eps) && SameVector3D(CS1.FU, CS2.FU, Eps) &&
           SameVector3D(CS1.FV, CS2.FV, Eps) && SameVector3D(CS1.FW, CS2.FW, Eps);
}
bool TCoordSystem3D::AxesValid() const {
    return !IsZeroVector3D(FU, 1e-6) && !IsZeroVector3D(FV, 1e-6) && !IsZeroVector3D(FW, 1e-6);
}
TVertex3D TCoordSystem3D::GetVertex() const {
    return Vertex3D(FP, FW, false);
}
TCoordSystem3D TCoordSystem3D::CreateTransformed(const TMatrix& TM) const {
    return {TransformPoint3D(FP, TM), TransformDirection3D(FU, TM), TransformDirection3D(FV, TM),
            TransformDirection3D(FW, TM)};
}
TCoordSystem3D TCoordSystem3D::CreateTransformed(const TVertex3D& Q) const {
    TVector3D axis;
    double angle;
    RotationAxisAngleRad(FW, Q.N, axis, angle);
    TMatrix r = RotationMatrixRad(axis, angle);
    // W is taken from Q.N itself and so has that vector's length; U and V are only rotated and
    // keep theirs.
    return {Q.P, TransformDirection3D(FU, r), TransformDirection3D(FV, r), Q.N};
}
// U and V keep their lengths and angle, only W is a unit vector: A (0,0,0), B (2,0,0), C (1,3,0)
// give U (2,0,0), V (1,3,0), W (0,0,1).
TCoordSystem3D TCoordSystem3D::Create3PNorm(const TVector3D& _A3, const TVector3D& _B3,
                                            const TVector3D& _C3) {
    TVector3D u = SubtractVector3D(_B3, _A3);
    TVector3D v = SubtractVector3D(_C3, _A3);
    return {_A3, u, v, NormalizedCross3D(u, v)};
}
// All axes are unit vectors. A (0,0,0), B (2,0,0), C (1,3,0) give U (1,0,0), W (0,0,1) and V
// (0,-1,0), which points away from C.
TCoordSystem3D TCoordSystem3D::Create3PRectangular(const TVector3D& _A3, const TVector3D& _B3,
                                                   const TVector3D& _C3) {
    TVector3D u = Direction3D(_A3, _B3);
    TVector3D w = NormalizedCross3D(u, Direction3D(_A3, _C3));
    return {_A3, u, NormalizedCross3D(u, w), w};
}
void TCoordSystem3D::IncCS(TCoordSystem3D& A3, const TCoordSystem3D& B3) {
    IncVector3D(A3.FP, B3.FP);
    IncVector3D(A3.FU, B3.FU);
    IncVector3D(A3.FV, B3.FV);
    IncVector3D(A3.FW, B3.FW);
}
// Scales the origin too, so IncCS followed by a factor of 0.5 gives the mean of two systems.
void TCoordSystem3D::ScaleCS(TCoordSystem3D& A3, double Scale) {
    for (TVector3D* v : {&A3.FP, &A3.FU, &A3.FV, &A3.FW}) {
        ScaleDoubles(*v, Scale);
    }
}

TMatrix TCoordSystem3D::ToMatrix(const TCoordSystem3D& _CS, bool _IgnoreOrtho) {
    TMatrix t = TranslationMatrixV(_CS.FP);
    TMatrix r;
    try {
        r = DoCoordSystemToMatrix(_CS, _IgnoreOrtho);
    } catch (const eMinor& e) {
        GlobalLogger().Add(e);
        try {
            r = MultiplyMatrix(
                DoCoordSystemToMatrix(_CS.CreateTransformed(TCreateMatrix::TXYZ(1, 1, 1)),
                                      _IgnoreOrtho),
                TCreateMatrix::TXYZ(-1, -1, -1));
        } catch (const eMinor& e2) {
            GlobalLogger().Add(e2);
            // A system whose Y axis falls onto the U-V normal converts once it is turned.
            TVector3D diagonal{1, 1, 1};
            try {
                // Turns the system by 90 degrees about the diagonal, converts it, and appends the
                // opposite turn so that the result fits the original axes.
                r = MultiplyMatrix(
                    DoCoordSystemToMatrix(
                        _CS.CreateTransformed(RotationMatrixRad(diagonal, Pi / 2)), _IgnoreOrtho),
                    RotationMatrixRad(diagonal, -Pi / 2));
            } catch (const Exception& e3) {
                GlobalLogger().Add("DoCoordSystemToMatrix finaly failed", {}, e3);
                throw eSevere("DoCoordSystemToMatrix finaly failed");
            }
        }
    }
    // The translation comes last, so the origin is neither scaled nor rotated.
    return MultiplyMatrix(r, t);
}

void TCoordSystem3D::SaveToXML(TSysXMLDocument& Doc) const {
    Doc.SetItem("P", FP);
    Doc.SetItem("U", FU);
    Doc.SetItem("V", FV);
    Doc.SetItem("W", FW);
}
void TCoordSystem3D::LoadFromXML(TSysXMLDocument& Doc) {
    Doc.GetItem("P", FP);
    Doc.GetItem("U", FU);
    Doc.GetItem("V", FV);
    Doc.GetItem("W", FW);
}

// ---- Local coordinates and conversions ----

bool LocalCoordsInCS(const TVector3D& P, const TCoordSystem3D& CS, TVector3D& L) {
    return SolveVectorSystem3D(CS.FU, CS.FV, CS.FW, SubtractVector3D(CS.FP, P), L, 0, 0);
}
bool LocalCoordsInCSTol(const TVector3D& P, const TCoordSystem3D& CS, TVector3D& L, double MinValue,
                        double MaxValue) {
    QV_ASSERT_MSG(MinValue == 0 && MaxValue == 0, "LocalCoordsInCSTol: limits must be 0");
    return LocalCoordsInCS(P, CS, L);
}
void LocalCoordsXYZ(const TCoordSystem3D& CS, const TVector3D& P, double& X, double& Y, double& Z) {
    TVector3D l = LocalCoordsVector(CS, P);
    X = l[0];
    Y = l[1];
    Z = l[2];
}
// Drops the success flag; a caller that must tell dependent axes from a point at the origin needs
// LocalCoordsInCS.
TVector3D LocalCoordsVector(const TCoordSystem3D& CS, const TVector3D& P) {
    TVector3D l;
    LocalCoordsInCS(P, CS, l);
    return l;
}
TVector3D LocalToGlobalCS(const TCoordSystem3D& CS, double X, double Y, double Z) {
    return PointPlus3Vectors3D(CS.FP, X, CS.FU, Y, CS.FV, Z, CS.FW);
}
void MatrixToCoordSystem(const TMatrix& M, TCoordSystem3D& CS) {
    CS = {TransformPoint3D(ZeroVector3D, M), TransformDirection3D(UnitX3D, M),
          TransformDirection3D(UnitY3D, M), TransformDirection3D(UnitZ3D, M)};
}
TCoordSystem3D CoordSystemFromMatrix(const TMatrix& M) {
    TCoordSystem3D cs;
    MatrixToCoordSystem(M, cs);
    return cs;
}
// U and W are normalised but not made perpendicular to each other; V is perpendicular to both.
// With N (0,0,1) and Dir (1,0,0), V is (0,1,0).
TCoordSystem3D CoordSystemFromVertexDir(const TVertex3D& Vertex, const TVector3D& Dir) {
    TVector3D u = Normalized3D(Dir);
    TVector3D w = Normalized3D(Vertex.N);
    return {Vertex.P, u, NormalizedCross3D(w, u), w};
}
