// Coordinate systems (an origin and three axes) with their placement matrices and local
// coordinates.
#pragma once

#include <string>

#include "SysGeom3D.h"

class TSysXMLDocument;

struct TCoordSystem3D {
    QV_EXCEPTIONS(TCoordSystem3D);

    TVector3D FP = ZeroVector3D; // origin
    TVector3D FU = ZeroVector3D; // X axis
    TVector3D FV = ZeroVector3D; // Y axis
    TVector3D FW = ZeroVector3D; // Z axis

    void Init(const TVector3D& _P, const TVector3D& _U, const TVector3D& _V, const TVector3D& _W);
    static TCoordSystem3D Create(const TVector3D& _P, const TVector3D& _U, const TVector3D& _V,
                                 const TVector3D& _W);
    void Assign(const TCoordSystem3D& _CS) { *this = _CS; }
    void Clear() { *this = TCoordSystem3D(); }
    void MoveTo(const TVector3D& _P) { FP = _P; }
    // Unit axes (a zero axis stays zero); returns their former lengths.
    TVector3D Normalize();
    // U and V exchanged and W negated: stays right-handed.
    void Swap();
    void Turn();
    bool IsEqual(const TCoordSystem3D& _CS, double Eps = DefaultEps) const;
    static bool IsEqual(const TCoordSystem3D& CS1, const TCoordSystem3D& CS2,
                        double Eps = DefaultEps);
    bool AxesValid() const;
    // (P, W); asserts that W is of length near 1 or near 0.
    TVertex3D GetVertex() const;
    TCoordSystem3D CreateTransformed(const TMatrix& TM) const;
    // Origin Q.P and W = Q.N, U and V turned with W.
    TCoordSystem3D CreateTransformed(const TVertex3D& Q) const;
    static TCoordSystem3D Create3PNorm(const TVector3D& _A3, const TVector3D& _B3,
                                       const TVector3D& _C3);
    // U x V is -W.
    static TCoordSystem3D Create3PRectangular(const TVector3D& _A3, const TVector3D& _B3,
                                              const TVector3D& _C3);
    static void IncCS(TCoordSystem3D& A3, const TCoordSystem3D& B3);
    static void ScaleCS(TCoordSystem3D& A3, double Scale);
    // The placement mapping X, Y, Z onto U, V, W (their lengths as scales) and the origin onto
    // P. Failed conversions are logged and retried; raises eSevere when all fail.
    static TMatrix ToMatrix(const TCoordSystem3D& _CS, bool _IgnoreOrtho);
    // Items "P", "U", "V", "W" (each with the suffixes X, Y, Z) of the current group; a missing
    // item raises the document's own failure.
    void SaveToXML(TSysXMLDocument& Doc) const;
    void LoadFromXML(TSysXMLDocument& Doc);

    bool operator==(const TCoordSystem3D&) const = default;
};

// The null system and the world system.
extern const TCoordSystem3D NullCoordSystem3D;
extern const TCoordSystem3D WorldCoordSystem3D;

// P - CS.P = x U + y V + z W; false and zero for dependent axes.
bool LocalCoordsInCS(const TVector3D& P, const TCoordSystem3D& CS, TVector3D& L);
bool LocalCoordsInCSTol(const TVector3D& P, const TCoordSystem3D& CS, TVector3D& L, double MinValue,
                        double MaxValue);
void LocalCoordsXYZ(const TCoordSystem3D& CS, const TVector3D& P, double& X, double& Y, double& Z);
TVector3D LocalCoordsVector(const TCoordSystem3D& CS, const TVector3D& P);
TVector3D LocalToGlobalCS(const TCoordSystem3D& CS, double X, double Y, double Z);
void MatrixToCoordSystem(const TMatrix& M, TCoordSystem3D& CS);
TCoordSystem3D CoordSystemFromMatrix(const TMatrix& M);
// Origin Vertex.P, U along Dir, W along Vertex.N, V = W x U.
TCoordSystem3D CoordSystemFromVertexDir(const TVertex3D& Vertex, const TVector3D& Dir);
