// A placement matrix as a value with products, inverses, parts, texts and Euler angles.
#pragma once

#include <string>
#include <string_view>

#include "SysCoordSystem3D.h"
#include "SysGeom3D.h"
#include "SysVarRec.h"

struct TMatrix4D {
    TMatrix FTM = IdentityMatrix;

    TMatrix4D() = default;
    TMatrix4D(const TMatrix& TM) : FTM(TM) {}
    // From a transformation-sequence text ("RZ90 X10").
    TMatrix4D(std::string_view TMS);
    TMatrix4D(const char* TMS) : TMatrix4D(std::string_view(TMS)) {}
    TMatrix4D(const std::string& TMS) : TMatrix4D(std::string_view(TMS)) {}
    TMatrix4D(const TCoordSystem3D& CS);

    static TMatrix4D Create(const TMatrix& TM) { return TMatrix4D(TM); }
    static TMatrix4D Create(std::string_view TMS) { return TMatrix4D(TMS); }
    static TMatrix4D Identity() { return TMatrix4D(); }

    void Assign(const TMatrix4D& _TM) { FTM = _TM.FTM; }
    void Assign(const TMatrix& _TM) { FTM = _TM; }
    void Assign(std::string_view _TMSeq);
    void Assign(const std::string& _TMSeq) { Assign(std::string_view(_TMSeq)); }
    void Assign(const char* _TMSeq) { Assign(std::string_view(_TMSeq)); }
    void Assign(std::string_view _TMSeq, TVarRecs _Args);
    // Non-orthogonal systems are converted as they are.
    void Assign(const TCoordSystem3D& _CS);
    // Origin _V3.P, Z axis _V3.N, X axis _D3.
    void Assign(const TVertex3D& _V3, const TVector3D& _D3);
    // The FreeCAD form transforms column vectors: its transpose.
    void AssignFromFreecad(const TMatrix& _TM);
    void Clear() { FTM = ZeroMatrix; }
    void Reset() { FTM = IdentityMatrix; }

    // First this, then B.
    TMatrix4D operator*(const TMatrix4D& B) const;
    TMatrix4D Inverse() const;
    void Invert();
    TMatrix GetInverseTM() const;
    // _TM in the frame of this one: _TM = LocalTM * this.
    TMatrix4D LocalTM(const TMatrix4D& _TM) const;
    TMatrix4D LocalTM(const TMatrix& _TM) const;
    static TMatrix4D CreateLocalTM(const TMatrix4D& _From, const TMatrix4D& _To);
    // Weighted mean of two placements (scales are not carried over).
    static TMatrix4D Combine(double F1, const TMatrix4D& TM1, double F2, const TMatrix4D& TM2);

    TVector3D GetPosition() const;
    TVector3D GetXDir() const;
    TVector3D GetYDir() const;
    TVector3D GetZDir() const;
    TCoordSystem3D GetCoordSystem() const;
    TVertex3D GetVertex() const;
    void Decompose(TVector3D& P, TVector3D& N) const;
    // Without translation.
    TMatrix4D ExtractDirTM() const;
    std::string GetTMSeq() const;
    void SetTMSeq(std::string_view Text) { Assign(Text); }
    bool IsIdentity() const;
    // (rx, ry, rz) with the rotation part equal to RX(rx) * RY(ry) * RZ(rz).
    TVector3D GetEulerXYZRad() const;
    TVector3D GetEulerXYZDeg() const;

    TVector3D Transform(double X3, double Y3, double Z3) const;
    TVector3D Transform(const TVector3D& P3) const;
    TVertex3D Transform(const TVertex3D& V3) const;
    TVector3D DirTransform(const TVector3D& N3) const;
    void Move(const TVector3D& _Dir);
    void MoveTo(const TVector3D& Value);

    bool operator==(const TMatrix4D&) const = default;
};
