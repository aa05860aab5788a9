// Perpendicular feet on a face and on the edges of a shape, and the meeting points of an axis
// with a shape: each keeps its best hit with distance and parameters.
#pragma once

#include <memory>

#include "SysRtti.Base.h"
#include "SysWin.h"
#include "occ.tools.adaptors.h"
#include "occ.tools.props.h"
#include "ocd.TopoDS.h"

class TOccPerpendicOnFace : public TObject {
    QV_CLASS(TOccPerpendicOnFace, TObject)
public:
    TOccPerpendicOnFace();
    ~TOccPerpendicOnFace() override;

    const TTopoDS_Face* Face() const { return FFace.get(); }
    // The same face again keeps the adaptor.
    void SetFace(const TTopoDS_Face& _Face);

    // The foot on the face's unbounded surface (the face's location not applied); asserts a
    // face.
    bool Execute(const TVector3D& _Point);
    bool Execute(const TTopoDS_Face& _Face, const TVector3D& _Point);
    static bool Exec(const TTopoDS_Face& _Face, const TVector3D& _Point, TVector3D& Res);
    static bool Exec(const TTopoDS_Face& _Face, const TVector3D& _Point, TVertex3D& Res);
    static bool Exec(const TTopoDS_Face& _Face, const TVector3D& _Point,
                     TOccSurfaceProps::TRes& Res);

    double Dist() const { return FDist; }
    double UVal() const { return FUVal; }
    double VVal() const { return FVVal; }
    const TVector3D& Point() const { return FPoint; }
    // With the face's location and orientation.
    TVertex3D Vertex() const;
    // Asserts a place with defined tangents and normal.
    TOccSurfaceProps::TRes Props();

private:
    std::unique_ptr<TOccSurfaceProps> FSFP;
    std::unique_ptr<TTopoDS_Face> FFace;
    std::unique_ptr<TOccSurfaceAda> FSurfaceAda;
    double FDist = 0;
    double FUVal = 0;
    double FVVal = 0;
    TVector3D FPoint = ZeroVector3D;
};

class TOccPerpendicOnShapeEdges : public TObject {
    QV_CLASS(TOccPerpendicOnShapeEdges, TObject)
public:
    TOccPerpendicOnShapeEdges();
    ~TOccPerpendicOnShapeEdges() override;

    // Borrowed: the caller keeps the shape alive.
    void SetShape(const TTopoDS_Shape& _Shape) { FShape = &_Shape; }
    const TTopoDS_Shape* Shape() const { return FShape; }

    // The nearest foot on the stored curves of the shape's edges; the first of equal ones
    // stays. Asserts a shape.
    bool Execute(const TVector3D& _Point);
    static bool Exec(const TTopoDS_Shape& _Shape, const TVector3D& _Point, TVector3D& Res);
    static bool Exec(const TTopoDS_Shape& _Shape, const TVector3D& _Point, TVertex3D& Res);
    static bool Exec(const TTopoDS_Shape& _Shape, const TVector3D& _Point,
                     TOccCurveProps::TRes& Res);

    double Dist() const { return FDist; }
    const TTopoDS_Edge* Edge() const { return FEdge.get(); }
    double UVal() const { return FUVal; }
    const TVector3D& Point() const { return FPoint; }
    // The foot with the unit tangent, negated for a reversed edge.
    TVertex3D Vertex() const;
    TOccCurveProps::TRes Props();

private:
    std::unique_ptr<TOccCurveProps> FCVP;
    const TTopoDS_Shape* FShape = nullptr;
    double FDist = 0;
    std::unique_ptr<TTopoDS_Edge> FEdge;
    double FUVal = 0;
    TVector3D FPoint = ZeroVector3D;
};

class TOccShapeAxisIntersector : public TObject {
    QV_CLASS(TOccShapeAxisIntersector, TObject)
public:
    TOccShapeAxisIntersector();
    ~TOccShapeAxisIntersector() override;

    // Borrowed: the caller keeps the shape alive.
    void SetShape(const TTopoDS_Shape& _Shape) { FShape = &_Shape; }
    const TTopoDS_Shape* Shape() const { return FShape; }

    // The first or last meeting of the axis's infinite line with the shape in the order along
    // the axis, points behind its origin included; asserts a shape.
    bool Execute(const TVertex3D& _Axis, bool _First);
    // The same for a face through the kernel's curve-surface intersection of shapes.
    bool Execute1(const TVertex3D& _Axis, bool _First);
    static bool Exec(const TTopoDS_Shape& _Shape, const TVertex3D& _Axis, bool _First,
                     TVector3D& Res);
    static bool Exec(const TTopoDS_Shape& _Shape, const TVertex3D& _Axis, bool _First,
                     TVertex3D& Res);
    static bool Exec(const TTopoDS_Shape& _Shape, const TVertex3D& _Axis, bool _First,
                     TOccSurfaceProps::TRes& Res);

    // From the axis origin, also for a hit behind it.
    double Dist() const { return FDist; }
    const TTopoDS_Face* Face() const { return FFace.get(); }
    double UVal() const { return FUVal; }
    double VVal() const { return FVVal; }
    const TVector3D& Point() const { return FPoint; }
    TVertex3D Vertex() const;
    TOccSurfaceProps::TRes Props();

private:
    std::unique_ptr<TOccSurfaceProps> FSFP;
    const TTopoDS_Shape* FShape = nullptr;
    double FDist = 0;
    std::unique_ptr<TTopoDS_Face> FFace;
    double FUVal = 0;
    double FVVal = 0;
    TVector3D FPoint = ZeroVector3D;
};
