// Stateless geometry utilities on kernel edges, curves and faces and on part objects.
#include "occ.utils.rk.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SysBase.h"
#include "SysWin.Messages.h"
#include "ocd.BRep.h"
#include "ocd.BRepAdaptor.h"
#include "ocd.GeomAPI.h"
#include "ocd.TopExp.h"
#include "ocd.gp.h"
#include "occ.utils.boolops.h"

namespace {
// A foot exactly this far from the point still counts, because FootOnEdge rejects only greater
// distances.
constexpr double OnEdgeTolerance = 0.01;

// Both flags matter on periodic curves such as circles: the piece runs in the curve's own
// direction and the bounds are shifted into its period. On other curves the kernel raises an error
// for bounds outside the curve's range, so callers pass bounds that fit.
std::unique_ptr<THandle_Geom_Curve> TrimmedCopy(const THandle_Geom_Curve& HC, double U1,
                                                double U2) {
    auto trimmed = TGeom_TrimmedCurve::Create(HC, U1, U2, true, true);
    return THandle_Geom_TrimmedCurve::Create(*trimmed);
}

// An edge on the curve, placed like Placement.
std::unique_ptr<TTopoDS_Edge> PlacedEdge(const THandle_Geom_Curve& HC,
                                         const TTopoDS_Edge& Placement) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(HC);
    auto edge = maker->Edge().Create_Copy();
    // HC is in the edge's local coordinates, so the new edge starts unplaced and is moved here.
    // Only the location is taken over from Placement, not its orientation or tolerances.
    edge->Move(Placement.Location());
    return edge;
}

// The parameter of P's foot on the edge, when one lies within the tolerance.
bool FootOnEdge(const TTopoDS_Edge& Edge, const TVector3D& P, double& U) {
    double first = 0, last = 0;
    // This form of the call returns the curve with the edge's placement applied, so P is compared
    // in placed coordinates. The parameter found also fits the stored curve, which is how
    // CreateSplitEdge uses it.
    auto curve = TBRep_Tool::Curve_Create(Edge, first, last);
    auto project = TGeomAPI_ProjectPointOnCurve::Create(*Tgp_Pnt::Create(P[0], P[1], P[2]), *curve,
                                                        first, last);
    // The count is tested first because there is no lowest distance without a foot. Ends do not
    // count as feet: for a straight edge from x = 0 to 10, a point at x = -0.005 on the same line
    // has none and is refused, although it is only 0.005 away.
    if (project->NbPoints() == 0 || project->LowerDistance() > OnEdgeTolerance) {
        return false;
    }
    U = project->LowerDistanceParameter();
    return true;
}
} // namespace

// The texts are subordinate clauses because FaceOk puts them behind "weil". Every error without
// its own case gets the unknown-error text.
std::string TOccUtilsRK::FaceErrorReason(TBRepBuilderAPI_FaceError Error) {
    std::string reason;
    switch (Error) {
    case BRepBuilderAPI_CurveProjectionFailed:
        reason = "die Projektion des Kantenzuges auf die Fläche fehlgeschlagen ist!";
        break;
    case BRepBuilderAPI_ParametersOutOfRange:
        reason = "der Kantenzug teilweise außerhalb derBasisfläche verläuft!";
        break;
    default:
        reason = "ein unbekannter Fehler aufgetreten ist!";
        break;
    }
    return TranslateText(reason);
}

bool TOccUtilsRK::FaceOk(const TBRepBuilderAPI_MakeFace& Face) {
    const TBRepBuilderAPI_FaceError error = Face.Error();
    if (error == BRepBuilderAPI_FaceDone) {
        return true;
    }
    ShowErrorFmt("Es konnte keine Face erzeugt werden, weil %s", {FaceErrorReason(error)});
    return false;
}

std::unique_ptr<THandle_Geom_Curve> TOccUtilsRK::CreateSplitCurve(const THandle_Geom_Curve& HC,
                                                                  double U1, double U2) {
    const TGeom_Curve& c = HC.Curve();
    // Clamping keeps the bounds inside the curve: for a curve over 0..5, a request of -1..7 gives
    // 0..5. The request must overlap the curve's range, otherwise the clamped bounds come out
    // reversed.
    return TrimmedCopy(HC, std::max(U1, c.FirstParameter()), std::min(U2, c.LastParameter()));
}

std::unique_ptr<THandle_Geom_Curve> TOccUtilsRK::SplitCurve(const THandle_Geom_Curve& HC,
                                                            TSide Side, double U) {
    return TOccTools::CreateTrimmedCurve(HC, Side, U);
}

std::unique_ptr<THandle_Geom_Curve>
TOccUtilsRK::CreateCurveFromEdgeTopoDS(const TTopoDS_Edge& Edge) {
    auto loc = TTopLoc_Location::Create();
    double first = 0, last = 0;
    // The placement goes into loc and is dropped, so the result is in the edge's local
    // coordinates. A caller needing the real position applies the location again, as PlacedEdge
    // does.
    const THandle_Geom_Curve& curve = TBRep_Tool::Curve(Edge, *loc, first, last);
    return TrimmedCopy(curve, first, last);
}

std::unique_ptr<TTopoDS_Edge>
TOccUtilsRK::CreateSplitEdge(const TTopoDS_Edge& Edge, const TVector3D& P1, const TVector3D& P2) {
    double u1 = 0, u2 = 0;
    if (!FootOnEdge(Edge, P1, u1) || !FootOnEdge(Edge, P2, u2)) {
        return nullptr;
    }
    return CreateSplitEdge(Edge, u1, u2);
}

std::unique_ptr<TTopoDS_Edge> TOccUtilsRK::CreateSplitEdge(const TTopoDS_Edge& Edge, double U1,
                                                           double U2) {
    // The order of the two parameters, and so of P1 and P2 in the form above, does not matter.
    if (U1 > U2) {
        std::swap(U1, U2);
    }
    auto loc = TTopLoc_Location::Create();
    double first = 0, last = 0;
    const THandle_Geom_Curve& curve = TBRep_Tool::Curve(Edge, *loc, first, last);
    auto piece = TOccTools::CreateTrimmedCurve(curve, U1, U2);
    return PlacedEdge(*piece, Edge);
}

std::unique_ptr<TTopoDS_Edge> TOccUtilsRK::CreateEdgeOnSurface(const TTopoDS_Edge& Edge,
                                                               const TTopoDS_Face& Face) {
    // The adaptor already applies the edge's placement, so the new edge lies in its final position
    // and must not go through PlacedEdge.
    auto curve = TBRepAdaptor_Curve::Create(Edge);
    auto surface = TBRepAdaptor_Surface::Create(Face, true);
    auto onSurface = TOccTools::CreateCurveOnSurface(*surface, *curve, curve->FirstParameter(),
                                                     curve->LastParameter());
    // An approximation the kernel could not finish leaves no curve to make an edge of.
    if (!onSurface) {
        return nullptr;
    }
    auto maker = TBRepBuilderAPI_MakeEdge::Create(*onSurface);
    return maker->Edge().Create_Copy();
}

std::unique_ptr<TTopoDS_Edge> TOccUtilsRK::ExtrapolateEdgeSide(const TTopoDS_Edge& Edge, TSide Side,
                                                               double L, [[maybe_unused]] int G) {
    auto curve = CreateCurveFromEdgeTopoDS(Edge);
    // Start and end follow the curve's parameter direction, not the edge's orientation flag.
    auto longer = TOccTools::CreateExtrapolateCrvByLength(*curve, Side == TOccTools::sMaxU, L);
    return PlacedEdge(*longer, Edge);
}

void TOccUtilsRK::ExtendEdge(const TTopoDS_Edge& _Edge, double _S, double _E,
                             std::unique_ptr<TOccObject>& _WireOcc) {
    auto atStart = ExtrapolateEdgeSide(_Edge, TOccTools::sMinU, _S, 0);
    // The second call works on the result of the first, so both extensions add up: an edge of
    // length 10 with _S = 2 and _E = 3 becomes 15 long.
    auto both = ExtrapolateEdgeSide(*atStart, TOccTools::sMaxU, _E, 0);
    _WireOcc = std::make_unique<TOccObject>();
    _WireOcc->AssignShape(*both);
}

bool TOccUtilsRK::TrimToFaceAndExtendEdge(const TTopoDS_Edge& _Edge, const TOccObject& _Face,
                                          double _S, double _E,
                                          std::unique_ptr<TOccObject>& _WireOcc) {
    // Clearing the output first means that each false return leaves it null.
    _WireOcc.reset();
    TOccObject edge;
    edge.AssignShape(_Edge);
    std::unique_ptr<TOccObject> common;
    if (!TOccBoolOps::Common(_Face, edge, common)) {
        return false;
    }
    // A common part that only touches in a vertex holds no edge and gives false. When the face
    // cuts the edge into several pieces, only the first one found is extended.
    auto ex = TTopExp_Explorer::Create(*common->Shape(), TopAbs_EDGE, TopAbs_SHAPE);
    if (!ex->More()) {
        return false;
    }
    ExtendEdge(TTopoDS::Edge(ex->Current()), _S, _E, _WireOcc);
    return true;
}

std::unique_ptr<TObjectList>
TOccUtilsRK::FaceRadiusAtPos([[maybe_unused]] const TTopoDS_Shape& Shape, [[maybe_unused]] int NU,
                             [[maybe_unused]] int NV) {
    return std::make_unique<TObjectList>(true);
}

std::unique_ptr<THandle_Geom_Curve>
TOccUtilsRK::CreateCurveEdgeTrimmed([[maybe_unused]] const TTopoDS_Edge& _E) {
    return nullptr;
}
