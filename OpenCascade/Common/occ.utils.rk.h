// Stateless geometry utilities on kernel edges, curves and faces and on part objects.
#pragma once

#include <memory>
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
};
