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
#include "occ.tools.props.h"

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
    // The edge's curve over its range laid onto the face's surface; null when the kernel
    // cannot approximate it.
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

    // ---- radii, iso curves, extension, repair, projection and intersection ----
    // TOccCurvePropsObj at the places CurveVertices spreads, where the curve is circular.
    static std::unique_ptr<TObjectList> CurveRadiusAtPos(const TTopoDS_Shape& Shape, int NU);
    // The properties at the place of smallest radius over USteps + 1 even parameters of every
    // edge of a wire or compound; null when the shape is straight everywhere.
    static std::unique_ptr<TOccCurvePropsObj> CurveMinRadius(const TTopoDS_Shape& Shape,
                                                             int USteps);
    // The same over a grid on every face of a shell, counting grid points inside the face.
    static std::unique_ptr<TOccSurfacePropsObj> FaceMinRadius(const TTopoDS_Shape& Shape,
                                                              int USteps, int VSteps);
    // N + 1 iso curves in u and as many in v over the surface's bounds, as edges.
    static std::unique_ptr<TTopoDS_Compound> CreateSurIsoParams(const THandle_Geom_Surface& HS,
                                                                int N);
    // _Dir 1: the u-iso curve at _Val, else the v-iso curve.
    static std::unique_ptr<TTopoDS_Edge> CreateIsoCurve(const THandle_Geom_Surface& HS, int _Dir,
                                                        double _Val);
    // A new handle on the surface lengthened by L with continuity G (1..3) at one side; the
    // caller's surface stays as it is. Null for a surface without bounds.
    static std::unique_ptr<THandle_Geom_BoundedSurface>
    CreateExtrapolatedSur(const THandle_Geom_Surface& HS, TSide Side, double L, int G);
    // At all four sides.
    static std::unique_ptr<THandle_Geom_BoundedSurface>
    CreateExtrapolatedSur(const THandle_Geom_Surface& HS, double L, int G);
    // Wire repair against the surface: edge order, connections and closure, in place.
    static void ShapeFix(const THandle_Geom_Surface& HS, const TTopLoc_Location& Loc,
                         const TTopoDS_Wire& Wire);
    static void ShapeFix(const TBRepAdaptor_Surface& Ada, const TTopoDS_Wire& Wire);
    static void ShapeFix(const TTopoDS_Face& Face);
    // The face offset along its normal with arc joins; null when the kernel fails.
    static std::unique_ptr<TTopoDS_Face> MakeFaceOffsetTopoDS(const TTopoDS_Face& F, double Offset);
    // The adaptor's edge projected normally onto the face of a planar wire; null on failure.
    static std::unique_ptr<TTopoDS_Compound> CurvePlaneProjection(const TBRepAdaptor_Curve& _AdaC,
                                                                  const TTopoDS_Wire& _PlnWire);
    // Onto U x + V y + W z + D = 0 along the plane's normal, parameters kept, as a B-spline
    // over the curve's range; null on failure.
    static std::unique_ptr<THandle_Geom_Curve>
    CurvePlaneProjection(double U, double V, double W, double D, const THandle_Geom_Curve& HC);
    static std::unique_ptr<THandle_Geom_Curve> CurvePlaneProjection(const THandle_Geom_Curve& HC,
                                                                    const THandle_Geom_Plane& HP);
    // P the curve point at UVal and N the surface's unit normal there, when UVal lies on the
    // curve and the point on the surface (within 1e-6); else false and P, N untouched.
    static bool CurveSurfaceNormal(const THandle_Geom_Curve& HC, const THandle_Geom_Surface& HS,
                                   double UVal, TVector3D& P, TVector3D& N);
    // Unplaced adaptors; N follows the face's orientation.
    static bool CurveSurfaceNormal(const TBRepAdaptor_Curve& AdaC, const TBRepAdaptor_Surface& AdaS,
                                   double UVal, TVector3D& P, TVector3D& N);
    // One edge per intersection line of the unplaced faces' surfaces; null without a line.
    static std::unique_ptr<TTopoDS_Compound> SurSurIntersecEdges(const TTopoDS_Face& Face1,
                                                                 const TTopoDS_Face& Face2);
    // The surface properties at the relative place (FU, FV) of the face's UV bounds, in the
    // face's orientation; true when they are valid.
    static bool FaceDirVecAtRelativeUV(const TTopoDS_Face& Face, double FU, double FV,
                                       TOccSurfaceProps::TRes& Res);
};
