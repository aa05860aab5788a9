// Picking on tessellations: the perpendicular foot on a face or edge and the faces met at a
// pick point, nearest first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "occ.tess.base.h"
#include "occ.tools.intersectors.h"

class TOccTesselation::TFacePicker : public TObject {
    QV_CLASS(TFacePicker, TObject)
public:
    class TItem : public TObject {
        QV_CLASS(TItem, TObject)
    public:
        TOccTessFace* Face = nullptr;
        TVertex3D Vertex = ZeroVertex3D; // the foot point found
        double Dist = 0;                 // from the pick point
        bool OnFace = false;             // refined on the kernel face
    };

    explicit TFacePicker(TOccTesselation* Owner) : FOwner(Owner) {}
    // True when at least one face holds a foot of the pick ray.
    bool Execute(const TVertex3D& Vertex);
    int Count() const { return static_cast<int>(FList.size()); }
    TItem& Items(int I) const { return *FList.at(I); }
    TItem& First() const { return *FList.front(); }
    TItem& Last() const { return *FList.back(); }
    const TVertex3D& Vertex() const { return FVertex; }

private:
    TOccTesselation* FOwner;
    TVertex3D FVertex = ZeroVertex3D;
    std::vector<std::unique_ptr<TItem>> FList;
};

// What a pick on the exact kernel shape met: a face or edge, or an edge or vertex caught near
// the hit, with the local properties there. Reused: every Execute starts cleared.
class TOccPickResult : public TObject {
    QV_CLASS(TOccPickResult, TObject)
public:
    QV_EXCEPTIONS(TOccPickResult);
    QV_NESTED_ENUM(TOccPickResult, TRes, resNone, resFace, resEdge, resVertex, resEdgeOnFace,
                   resVertexOnFace, resVertexOnEdge)

    TOccPickResult();
    ~TOccPickResult() override;

    // False for a zero direction and a vertex shape; other kinds than face and edge raise
    // eSevere.
    bool Execute(TObject* Item, const TTopoDS_Shape& Shape, const TVertex3D& Vertex,
                 double CheckSecondaryDist);
    void Clear() { ClearFor(nullptr); }
    void Dump(std::vector<std::string>& SL) const;

    double CheckSecondaryDist() const { return FCheckSecondaryDist; }
    TObject* Source() const { return FSource; }
    TRes Res() const { return FRes; }
    const TVertex3D& PosDir() const { return FPosDir; }
    const TVector3D& Pos() const { return FPosDir.P; }
    const TVector3D& Dir() const { return FPosDir.N; }
    double DistPrimary() const { return FDistPrimary; }
    double DistSecondary() const { return FDistSecondary; }
    const TOccSurfaceProps::TRes& SurfacePropsPrimary() const { return FSurfacePropsPrimary; }
    const TOccCurveProps::TRes& CurvePropsPrimary() const { return FCurvePropsPrimary; }
    const TOccSurfaceProps::TRes& SurfacePropsSecondary() const { return FSurfacePropsSecondary; }
    const TOccCurveProps::TRes& CurvePropsSecondary() const { return FCurvePropsSecondary; }
    const TOccCurveProps::TRes& CurvePropsSecondary2() const { return FCurvePropsSecondary2; }

private:
    void ClearFor(TObject* Item);
    bool PickFace(const TTopoDS_Shape& F, const TVertex3D& Vertex);
    bool PickEdge(const TTopoDS_Shape& E, const TVertex3D& Vertex);
    bool SecondaryEdgeOnFace(const TTopoDS_Face& F, const TVector3D& P);
    void SecondaryVertexOnFace(const TTopoDS_Face& F, const TVector3D& P);
    void SecondaryVertexOnEdge(const TTopoDS_Shape& E, const TVector3D& P);
    // The nearest vertex of the shape strictly within 2 x CheckSecondaryDist.
    bool NearVertex(const TTopoDS_Shape& Shape, const TVector3D& P, TVector3D& Res) const;

    double FCheckSecondaryDist = 0;
    TObject* FSource = nullptr;
    TRes FRes = resNone;
    TVertex3D FPosDir = ZeroVertex3D;
    double FDistPrimary = 0;
    double FDistSecondary = 0;
    TOccSurfaceProps::TRes FSurfacePropsPrimary;
    TOccCurveProps::TRes FCurvePropsPrimary;
    TOccSurfaceProps::TRes FSurfacePropsSecondary;
    TOccCurveProps::TRes FCurvePropsSecondary;
    TOccCurveProps::TRes FCurvePropsSecondary2;
    std::unique_ptr<TOccShapeAxisIntersector> FFaceIntersectorP;
    std::unique_ptr<TOccPerpendicOnFace> FPerpendicOnSurface;
    std::unique_ptr<TOccPerpendicOnShapeEdges> FPerpendicOnEdge;
};
