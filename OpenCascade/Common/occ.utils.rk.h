// Stateless geometry utilities on kernel edges, curves and faces and on part objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysWin.Tools.h"
#include "SysWin.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.Geom.h"
#include "ocd.TopoDS.h"
#include "occ.classes.h"
#include "occ.tools.kernel.h"

class TOccUtilsRK {
public:
    using TSide = TOccTools::TSide;

    // True without error; otherwise the reason is shown and the result is false.
    static bool FaceOk(const TBRepBuilderAPI_MakeFace& Face);
    // Why FaceOk says no face could be made, translated.
    static std::string FaceErrorReason(TBRepBuilderAPI_FaceError Error);

    // The curve trimmed to [max(U1, first), min(U2, last)].
    static std::unique_ptr<THandle_Geom_Curve> CreateSplitCurve(const THandle_Geom_Curve& HC,
                                                                double U1, double U2);
    // Null unless U lies on the curve; sMinU keeps [first, U], sMaxU [U, last], the V sides
    // give a handle without curve.
    static std::unique_ptr<THandle_Geom_Curve> SplitCurve(const THandle_Geom_Curve& HC, TSide Side,
                                                          double U);
    // The edge's stored curve (without its placement) over the edge's range.
    static std::unique_ptr<THandle_Geom_Curve> CreateCurveFromEdgeTopoDS(const TTopoDS_Edge& Edge);
    // The piece between the feet of P1 and P2 on the edge; null unless both lie within 0.01.
    static std::unique_ptr<TTopoDS_Edge> CreateSplitEdge(const TTopoDS_Edge& Edge,
                                                         const TVector3D& P1, const TVector3D& P2);
    static std::unique_ptr<TTopoDS_Edge> CreateSplitEdge(const TTopoDS_Edge& Edge, double U1,
                                                         double U2);
    // The edge's curve over its range laid onto the face's surface.
    static std::unique_ptr<TTopoDS_Edge> CreateEdgeOnSurface(const TTopoDS_Edge& Edge,
                                                             const TTopoDS_Face& Face);
    // Lengthened by L at its end (sMaxU) or its start (any other side); G is not used.
    static std::unique_ptr<TTopoDS_Edge> ExtrapolateEdgeSide(const TTopoDS_Edge& Edge, TSide Side,
                                                             double L, int G);
    static void ExtendEdge(const TTopoDS_Edge& _Edge, double _S, double _E,
                           std::unique_ptr<TOccObject>& _WireOcc);
    // The part of the edge inside the face, extended; false when nothing of it is inside.
    static bool TrimToFaceAndExtendEdge(const TTopoDS_Edge& _Edge, const TOccObject& _Face,
                                        double _S, double _E,
                                        std::unique_ptr<TOccObject>& _WireOcc);
    // Points with their first derivatives spread by length over a wire or compound.
    static std::vector<TVertex3D> CurveVertices(const TTopoDS_Shape& Shape, int NU);

    // Not implemented: an empty list and null.
    static std::unique_ptr<TObjectList> FaceRadiusAtPos(const TTopoDS_Shape& Shape, int NU, int NV);
    static std::unique_ptr<THandle_Geom_Curve> CreateCurveEdgeTrimmed(const TTopoDS_Edge& _E);

    // ---- look-ups in structure and tessellation, point tests, wires and sections ----

    // The faces' areas of the object's tessellation in square metres; 0 for null.
    static double GetTotalAreaQM(TOccObject* OccObj);
    // The first wire of the structure whose short name is S; null if none.
    static TOccWire* FindWireByName(const std::string& S, TOccObject& OccObj);
    // The tessellation item that shows the structure node; null if none.
    static TOccTessFace* GetTessFace(TOccObject& FTS, const TOccFace* Face);
    static TOccTessVertex* GetTessVertex(TOccObject& FTS, const TOccVertex* Vertex);
    static TOccTessEdge* GetTessEdge(TOccObject& FTS, const TOccEdge* Edge);
    // W bounds F from outside: it is F's first wire.
    static bool IsOuterWire(const TOccWire& W, const TOccFace& F);
    // W is the first wire of one of its faces.
    static bool IsOuterWire(const TOccWire& W);
    // Inside the parallelogram of the wire's first three vertices (consecutive corners),
    // widened by _Eps; with CheckZ also on its plane.
    static bool IsInnerPnt(TOccObject& OccWireObj, const TVector3D& CheckP, bool CheckZ,
                           double _Eps);
    // A foot of P on the edge closer than 0.01.
    static bool IsPntOnEdge(const TTopoDS_Edge& Edge, const TVector3D& P);
    // Both points have a foot on the edge, however far.
    static bool IsPntPairOnEdge(const TTopoDS_Edge& Edge, const TVector3D& P1, const TVector3D& P2);
    // False for the status of an edge order that could not be found, after telling the user.
    static bool WireOrderOk(int8_t Status);
    // The source structure's edges ordered and joined into wires, one compound in Dest; List
    // (one entry per edge) is reordered alike. False when the order cannot be found or a
    // wire cannot be built; the source's edges are never changed.
    static bool SortedWire(TOccObject& Source, TOccObject& Dest, int8_t& Status,
                           TObjectList* List = nullptr);
    // The section edges of the shape's faces by the plane a·x + b·y + c·z + d = 0; an edge
    // found twice (on a face border) is dropped with its twin. FaceRefList receives a copy of
    // the cut face per edge.
    static bool ShapePlaneCut(TOccObject& Dest, const TTopoDS_Shape& Shape, const TVector4D& HNF1,
                              TObjectList* FaceRefList = nullptr);
};
