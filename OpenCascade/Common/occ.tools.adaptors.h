// Adaptors on one edge or face that keep their kernel scratch objects, for code that
// evaluates many parameters: points, vertices, bounds and the orientation of the shape.
#pragma once

#include <memory>
#include <vector>

#include "SysRtti.Base.h"
#include "SysWin.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.Geom.h"
#include "ocd.TopoDS.h"
#include "occ.tools.props.h"
#include "ocd.gp.h"

class TOccSurfaceAda : public TObject {
    QV_CLASS(TOccSurfaceAda, TObject)
public:
    explicit TOccSurfaceAda(const TTopoDS_Face* _Face = nullptr);
    ~TOccSurfaceAda() override;

    // With null no face is held and the adaptor keeps its previous surface.
    void Init(const TTopoDS_Face* _Face);

    const TTopoDS_Face* Face() const { return FFace.get(); }
    const TBRepAdaptor_Surface& Ada() const { return *FAda; }
    // The face's surface as stored in the face, without its location; null without a face.
    const THandle_Geom_Surface* Handle() const { return FHandle.get(); }
    bool Reversed() const { return FReversed; }
    double UMin() const { return FAda->FirstUParameter(); }
    double UMax() const { return FAda->LastUParameter(); }
    double VMin() const { return FAda->FirstVParameter(); }
    double VMax() const { return FAda->LastVParameter(); }

    // With the face's location applied.
    TVector3D Vector(double U, double V) const;
    // The normal of the face in its orientation.
    TVertex3D Vertex(double U, double V) const;
    static TVertex3D Vertex3DFromSurface(const TTopoDS_Face& Face, double U, double V);
    // Of Handle, in the face's orientation, the location not applied. The evaluator is bound
    // to the surface held at the first call.
    TOccSurfaceProps::TRes Props(double _UVal, double _VVal);

private:
    std::unique_ptr<TTopoDS_Face> FFace;
    std::unique_ptr<TBRepAdaptor_Surface> FAda;
    std::unique_ptr<THandle_Geom_Surface> FHandle;
    bool FReversed = false;
    std::unique_ptr<Tgp_Pnt> FPP;
    std::unique_ptr<Tgp_Vec> FDU;
    std::unique_ptr<Tgp_Vec> FDV;
    std::unique_ptr<TOccSurfaceProps> FSurfaceProps;
};

class TOccCurveAda : public TObject {
    QV_CLASS(TOccCurveAda, TObject)
public:
    TOccCurveAda();
    // Asserts an assigned edge.
    explicit TOccCurveAda(const TTopoDS_Edge* _Edge);
    // An edge over the whole curve; asserts an assigned curve. The curve wrapper hands its
    // kernel curve to the edge.
    explicit TOccCurveAda(TGeom_Curve* _Curve);
    ~TOccCurveAda() override;

    // With null no edge is held and the adaptor is left as it was.
    void Init(const TTopoDS_Edge* _Edge);
    void Init(TGeom_Curve* _Curve);

    const TTopoDS_Edge* Edge() const { return FEdge.get(); }
    const TBRepAdaptor_Curve& Ada() const { return *FAda; }
    // The edge's 3D curve as stored in the edge, without its location; null without an edge.
    const THandle_Geom_Curve* Handle() const { return FHandle.get(); }
    bool Reversed() const { return FReversed; }
    double UMin() const { return FAda->FirstParameter(); }
    double UMax() const { return FAda->LastParameter(); }
    // In the edge's orientation.
    double UFirst() const { return FReversed ? UMax() : UMin(); }
    double ULast() const { return FReversed ? UMin() : UMax(); }

    TVector3D Vector(double U) const;
    // The first derivative as it is: neither of unit length nor turned for a reversed edge.
    TVertex3D Vertex(double U) const;
    static TVertex3D Vertex3DFromCurve(const TTopoDS_Edge& _Edge, double _UVal);
    // Of Handle, the location not applied; bound to the curve held at the first call.
    TOccCurveProps::TRes Props(double _UVal);
    // The arc length from UMin to UMax; asserts that it lies within 0..1e6.
    double Length() const;

    // Reversed lists (for a reversed edge) when _ApplyReversed.
    std::vector<double> CreateEqualSpacedCrvParamsByCount(int _Count, bool _ApplyReversed) const;
    std::vector<double> CreateEqualSpacedCrvParamsByLength(double _Length,
                                                           bool _ApplyReversed) const;
    // The deflection is converted from degrees.
    std::vector<double> CreateEqualDeflectionParams(double _DeflectionDeg,
                                                    bool _ApplyReversed) const;
    static std::vector<double> CreateEqualSpacedCrvParamsByCount(TGeom_Curve& _Curve, int _Count);
    static std::vector<double> CreateEqualSpacedCrvParamsByCount(const THandle_Geom_Curve& _HCurve,
                                                                 int _Count);
    static std::vector<double> CreateEqualSpacedCrvParamsByCount(const TTopoDS_Edge& _Edge,
                                                                 int _Count, bool _ApplyReversed);
    static std::vector<double> CreateEqualSpacedCrvParamsByLength(const TTopoDS_Edge& _Edge,
                                                                  double _Length,
                                                                  bool _ApplyReversed);
    static std::vector<double> CreateEqualSpacedCrvParamsByLength(TGeom_Curve& _Curve,
                                                                  double _Length);
    static std::vector<double> CreateEqualSpacedCrvParamsByLength(const THandle_Geom_Curve& _HCurve,
                                                                  double _Length);
    static std::vector<double> CreateEqualDeflectionParams(const TTopoDS_Edge& _Edge,
                                                           double _DeflectionDeg,
                                                           bool _ApplyReversed);

private:
    void Setup();
    std::unique_ptr<TTopoDS_Edge> FEdge;
    std::unique_ptr<TBRepAdaptor_Curve> FAda;
    std::unique_ptr<THandle_Geom_Curve> FHandle;
    bool FReversed = false;
    std::unique_ptr<Tgp_Pnt> FPP;
    std::unique_ptr<Tgp_Vec> FDU;
    std::unique_ptr<TOccCurveProps> FCurveProps;
    void ApplyReversed(std::vector<double>& List, bool _ApplyReversed) const;
};
