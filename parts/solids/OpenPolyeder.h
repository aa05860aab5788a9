// Convex polyhedra as intersections of named half-spaces: vertices from plane triples, facets
// ordered in each plane's frame and drawn through its structured face, curves drawn onto a
// plane, distances, the plane file and the text dump.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "OpenStrucFace.h"
#include "SysGeom3D.h"

class TPolyPoint;

class TPolyPlane : public TObject {
    QV_CLASS(TPolyPlane, TObject)
public:
    // The plane through P spanned by A and B.
    TPolyPlane(const std::string& Name, const TVector3D& P, const TVector3D& A, const TVector3D& B);
    // The plane through P with normal N; the in-plane directions get N's length.
    TPolyPlane(const std::string& Name, const TVector3D& P, const TVector3D& N);
    ~TPolyPlane() override;
    // Without vertices; the face cloned.
    static std::unique_ptr<TPolyPlane> Clone(TPolyPlane& PP);

    const std::string& Name() const { return FName; }
    const TVector3D& P() const { return FP; }
    const TVector3D& A() const { return FA; }
    const TVector3D& B() const { return FB; }
    TVector3D N() const { return {FHNF[0], FHNF[1], FHNF[2]}; }
    TVector3D PA() const { return AddVector3D(FP, FA); }
    TVector3D PB() const { return AddVector3D(FP, FB); }
    const TVector3D& Q() const { return FQ; }
    const TVector3D& U() const { return FU; }
    const TVector3D& V() const { return FV; }
    const TVector4D& HNF() const { return FHNF; }
    TStrucFace& Face() const { return *FFace; }
    int Count() const { return static_cast<int>(FPointList.size()); }
    TPolyPoint& Points(int I) const;

    // (l, m, n) with Q = P + l A + m B + n N.
    TVector3D Lambda(const TVector3D& Q) const;
    void AddCurveOrigin(const TVector3D& Q) { FQ = Q; }
    void AddCurveDirection(const TVector3D& U);
    void AddCurveDirection(const TVector3D& U, const TVector3D& V) {
        FU = U;
        FV = V;
    }
    void AddCurveBegin(TFaceObjectClass Mode, double Z);
    void AddCurvePoint(double U, double V);
    void AddCurveEnd() {}
    void Transform(const TMatrix& TM);
    void DrawPlane() const;

private:
    friend class TPolyeder;
    void Init(const std::string& Name, const TVector3D& P, const TVector3D& A, const TVector3D& B,
              const TVector3D& Height);
    void SetName(const std::string& Value) { FName = Value; }
    void AddPoint(TPolyPoint& Point);
    void ClearPoints();

    std::string FName;
    TVector3D FP{}, FA{}, FB{}, FQ{}, FU{}, FV{};
    std::unique_ptr<TStrucFace> FFace;
    std::vector<TPolyPoint*> FPointList;
    TVector4D FHNF{};
};

class TPolyPoint : public TObject {
    QV_CLASS(TPolyPoint, TObject)
public:
    TPolyPoint(const std::string& Name, const TVector3D& P) : FName(Name), FP(P) {}
    const std::string& Name() const { return FName; }
    const TVector3D& P() const { return FP; }
    double X() const { return FP[0]; }
    double Y() const { return FP[1]; }
    double Z() const { return FP[2]; }
    void SetX(double V) { FP[0] = V; }
    void SetY(double V) { FP[1] = V; }
    void SetZ(double V) { FP[2] = V; }
    bool HasPlane(const TPolyPlane* H) const { return H1 == H || H2 == H || H3 == H; }
    void Transform(const TMatrix& TM) { FP = TransformPoint3D(FP, TM); }
    void DrawPoint() const;
    // The plane whose addition made the vertex first.
    TPolyPlane* H1 = nullptr;
    TPolyPlane* H2 = nullptr;
    TPolyPlane* H3 = nullptr;

private:
    std::string FName;
    TVector3D FP;
};

class TPolyeder : public TObject {
    QV_CLASS(TPolyeder, TObject)
public:
    TPolyeder();
    ~TPolyeder() override;
    TPolyeder(const TPolyeder&) = delete;
    TPolyeder& operator=(const TPolyeder&) = delete;

    // Takes the plane; a plane equal to one held only extends that one's name.
    void Add(std::unique_ptr<TPolyPlane> Plane);
    bool CheckOuterPoint(const TPolyPoint& Point) const;
    bool CheckOuterPlane(const TPolyPlane& Plane) const;
    void ValidateFacet(TPolyPlane& Plane);
    void ValidateFacets();
    void Clone(TPolyeder& P);
    void Clear();
    // False when reading failed or a plane is unusable (no normal, a flat frame, numbers beyond
    // 1e6); the planes read before stay.
    bool LoadFromFile(const std::string& FName);
    void DumpToFile(const std::string& FileName) const;
    double Distance(const TVector3D& V, bool Exact) const;
    // Facets follow at the next drawing.
    void Transform(const TMatrix& TM);

    int Count() const { return FCount; }
    bool ValidDrawFacet() const { return FValidDrawFacet; }
    int PlanesCount() const { return static_cast<int>(FPlaneList.size()); }
    int PointsCount() const { return static_cast<int>(FPointList.size()); }
    TPolyPlane& Planes(int I) const;
    TPolyPoint& Points(int I) const;
    TPolyPlane* FindPlane(const std::string& Name) const;

    void MakeFacesLight(TOpenBinaryConvexFaces& OB, const TMatrix& TM);
    void MakeFacesNormal(const TMatrix& TM);
    void MakeLinesNormal(const TMatrix& TM);
    void MakeFacesDetailed(const TMatrix& TM);
    void MakeEdgesLight(TOpenBinaryEdges& OB, const TMatrix& TM);
    void MakeEdgesNormal(const TMatrix& TM);
    void MakeEdgesDetailed(const TMatrix& TM);
    void MakePointsStandard(TOpenBinaryPoints& OB, const TMatrix& TM);
    void MakePointsAdditional(TOpenBinaryPoints& OB, const TMatrix& TM);
    void MakeCaption(const TMatrix& TM);

private:
    template <class Fn> void ForFaces(Fn&& Draw);
    std::vector<std::unique_ptr<TPolyPoint>> FPointList;
    std::vector<std::unique_ptr<TPolyPlane>> FPlaneList;
    int FCount = 0;
    bool FValidDrawFacet = false;
};

void OpenPolyederInitialize();
void OpenPolyederFinalize();
