// Stateless geometry utilities: radii of curves and faces, iso curves, extended surfaces, wire
// repair, offsets, projections onto planes and surface intersections.
#include <algorithm>
#include <cmath>
#include <limits>

#include "SysBase.h"
#include "ocd.Adaptor3d.h"
#include "ocd.BRep.h"
#include "ocd.BRepAlgo.h"
#include "ocd.BRepOffsetAPI.h"
#include "ocd.CurveLength.h"
#include "ocd.GeomAPI.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.GeomLib.h"
#include "ocd.ProjLib.h"
#include "ocd.ShapeFix.h"
#include "ocd.TopExp.h"
#include "ocd.exception.h"
#include "ocd.gp.h"
#include "occ.helper.h"
#include "occ.tools.adaptors.h"
#include "occ.tools.topobuilder.h"
#include "occ.utils.rk.h"

namespace {
// Stands for the radius of a straight or flat place; a search that still holds it at the end has
// found nothing curved.
constexpr double Infinite = std::numeric_limits<double>::infinity();
// Slack at both ends of a parameter range, also used for the relative 0..1 values.
constexpr double ParamEps = 1e-6;
// Edges up to this length get no places and do not count towards the total.
constexpr double MinEdgeLength = 0.01;
// The small deduction lets a total of 0.1 pass despite rounding.
constexpr double MinTotalLength = 0.1 - 1e-6;
// Curvatures within ±1e-6, widened by 1e-6, count as straight or flat.
constexpr double FlatCurvature = 2e-6;
constexpr double OnSurfaceTolerance = 1e-6;
constexpr double FaceTolerance = 1e-5;
constexpr double IntersectionTolerance = 0.01;
constexpr double FixMaxTolerance = 0.01;
constexpr double FixPrecision = 0.001;
constexpr double OffsetTolerance = 1e-7;
constexpr double ProjectionTolerance = 1e-6;
// The kernel stands in for unbounded parameter ranges with values of this size.
constexpr double UnboundedParam = 1e100;

void AssertUnplaced(const Tgp_Trsf& Trsf, const char* Message) {
    QV_ASSERT_MSG(Trsf.Form() == gp_Identity, Message);
}

void AssertWireOrCompound(const TTopoDS_Shape& Shape, const char* Message) {
    const TTopAbs_ShapeEnum kind = Shape.ShapeType();
    QV_ASSERT_MSG(kind == TopAbs_WIRE || kind == TopAbs_COMPOUND, Message);
}

double CurveRadius(const TOccCurveProps::TRes& Res) {
    // With this limit, radii of 500000 and more count as straight: a curvature of 0.004 gives 250,
    // one of 0.000001 gives Infinite.
    return std::fabs(Res.FCurvature) <= FlatCurvature ? Infinite : std::fabs(1 / Res.FCurvature);
}

// The radius of the minimum curvature. The properties give a radius only where that
// curvature is positive, so convex places take it from the curvature itself.
double SurfaceRadius(const TOccSurfaceProps::TRes& Res) {
    // Only the minimum curvature is looked at. A value of -0.1 gives radius 10, while a minimum of
    // 0 gives Infinite whatever the maximum curvature is.
    return std::fabs(Res.FCurvMin) <= FlatCurvature ? Infinite : std::fabs(1 / Res.FCurvMin);
}

// The places spread by length over the edges of a wire or compound. A joint shared with the
// previous edge is visited once.
template <class TVisit>
void ForEachCurvePlace(const TTopoDS_Shape& Shape, int NU, const char* Caller, TVisit&& Visit) {
    AssertWireOrCompound(Shape, Caller);
    struct TEdgeLen {
        std::unique_ptr<TOccCurveAda> Ada;
        double Length;
    };
    std::vector<TEdgeLen> edges;
    double total = 0;
    for (TTopoDS_Edge& e : EnumerateEdges(Shape)) {
        auto ada = std::make_unique<TOccCurveAda>(&e);
        AssertUnplaced(ada->Ada().Trsf(), Caller);
        // The stored curve lacks the edge's placement, but the assertion above has ruled one out,
        // so it matches the adaptor's curve.
        auto curve = TOccUtilsRK::CreateCurveFromEdgeTopoDS(e);
        const double len = CalcCurveLength(curve.get());
        if (len > MinEdgeLength) {
            total += len;
        }
        edges.push_back({std::move(ada), len});
    }
    // Leaving here means Visit is not called at all, so the callers return empty lists for very
    // short shapes.
    if (total < MinTotalLength) {
        return;
    }
    const double step = total / NU;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (edges[i].Length <= MinEdgeLength) {
            continue;
        }
        TOccCurveAda& ada = *edges[i].Ada;
        // Each edge gets its share of NU by length: lengths 6 and 4 with NU = 5 give a step of 2
        // and counts of 3 and 2. Rounding is done per edge, so the counts need not add up to NU;
        // three equal edges with NU = 4 get 1 each. An edge shorter than half a step gets 0.
        const int count = static_cast<int>(std::round(edges[i].Length / step));
        const std::vector<double> params = ada.CreateEqualSpacedCrvParamsByCount(count, true);
        // Edges after the first leave out their first parameter, taking it for the end of the edge
        // before. This relies on the edges being listed in running order.
        for (size_t k = (i > 0 ? 1 : 0); k < params.size(); ++k) {
            Visit(ada, params[k]);
        }
    }
}

// The surface's own bounds; where they are unbounded, the face's.
void GridBounds(const TOccSurfaceAda& Ada, double& U1, double& U2, double& V1, double& V2) {
    // These bounds belong to the untrimmed surface, so the grid can reach past the face;
    // FaceMinRadius sorts out such points. Each bound is replaced on its own: a cylinder keeps its
    // 0..2π in u and takes the face's range in v.
    Ada.Handle()->Surface().Bounds(U1, U2, V1, V2);
    auto pick = [](double own, double face) {
        return std::fabs(own) >= UnboundedParam ? face : own;
    };
    U1 = pick(U1, Ada.UMin());
    U2 = pick(U2, Ada.UMax());
    V1 = pick(V1, Ada.VMin());
    V2 = pick(V2, Ada.VMax());
}

double Spread(double First, double Last, int Step, int Steps) {
    // Step 0 gives First and Step = Steps gives Last; Spread(0, 10, 1, 4) is 2.5. Without steps
    // the result is First, which matches the callers' loops that still run once for a count of
    // zero or less.
    return Steps > 0 ? First + (Last - First) * Step / Steps : First;
}

std::unique_ptr<TTopoDS_Edge> EdgeOn(const THandle_Geom_Curve& HC) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(HC);
    return maker->Edge().Create_Copy();
}

// Shared by both CurveSurfaceNormal forms, Point lying on the curve already.
bool NormalAtPoint(const Tgp_Pnt& Point, const THandle_Geom_Surface& HS, bool Reversed,
                   TVector3D& P, TVector3D& N) {
    auto project = TGeomAPI_ProjectPointOnSurf::Create(Point, HS, Extrema_ExtAlgo_Grad);
    // The distance test turns away curve points that merely pass near the surface. It also needs
    // at least one foot, so the count comes first.
    if (project->NbPoints() == 0 || project->LowerDistance() > OnSurfaceTolerance) {
        return false;
    }
    double u = 0, v = 0;
    project->LowerDistanceParameters(u, v);
    auto sp = Tgp_Pnt::Create();
    auto du = Tgp_Vec::Create();
    auto dv = Tgp_Vec::Create();
    HS.Surface().D1(u, v, *sp, *du, *dv);
    auto cross = du->Create_Crossed(*dv);
    // The cross product of the two derivatives is normal to the surface, but its length depends on
    // the parametrization, so it is divided out below. It vanishes where the derivatives are
    // parallel or one of them is zero.
    const double len = cross->Magnitude();
    if (len <= std::numeric_limits<double>::min()) {
        return false; // a singular place has no normal
    }
    const double sign = Reversed ? -1.0 : 1.0;
    // The outputs are written only after the last check, so a false result leaves them untouched.
    // P is the given curve point, not its foot on the surface, which may be up to 1e-6 away.
    P = VectorFromPnt(Point);
    N = {sign * cross->X() / len, sign * cross->Y() / len, sign * cross->Z() / len};
    return true;
}
} // namespace

std::vector<TVertex3D> TOccUtilsRK::CurveVertices(const TTopoDS_Shape& Shape, int NU) {
    std::vector<TVertex3D> result;
    ForEachCurvePlace(Shape, NU, "TOccUtilsRK.CurveVertices: unplaced wire or compound expected",
                      [&](TOccCurveAda& Ada, double U) { result.push_back(Ada.Vertex(U)); });
    return result;
}

std::unique_ptr<TObjectList> TOccUtilsRK::CurveRadiusAtPos(const TTopoDS_Shape& Shape, int NU) {
    auto result = std::make_unique<TObjectList>(true);
    ForEachCurvePlace(Shape, NU, "TOccUtilsRK.CurveRadiusAtPos: unplaced wire or compound expected",
                      [&](TOccCurveAda& Ada, double U) {
                          const TOccCurveProps::TRes res = Ada.Props(U);
                          // Places without a radius add no entry, so the list can be shorter than
                          // that of CurveVertices and the indices need not correspond.
                          if (res.FKind == TOccCurveProps::cpRadius) {
                              result->Add(new TOccCurvePropsObj(res));
                          }
                      });
    return result;
}

std::unique_ptr<TOccCurvePropsObj> TOccUtilsRK::CurveMinRadius(const TTopoDS_Shape& Shape,
                                                               int USteps) {
    const char* const caller = "TOccUtilsRK.CurveMinRadius: unplaced wire or compound expected";
    AssertWireOrCompound(Shape, caller);
    std::vector<std::unique_ptr<TOccCurveAda>> edges;
    double best = Infinite;
    size_t bestEdge = 0;
    double bestU = 0;
    for (TTopoDS_Edge& e : EnumerateEdges(Shape)) {
        auto ada = std::make_unique<TOccCurveAda>(&e);
        AssertUnplaced(ada->Ada().Trsf(), caller);
        // The loop includes both ends, so USteps = 4 tests five parameters per edge; zero or a
        // negative number tests only the start.
        for (int i = 0; i <= std::max(USteps, 0); ++i) {
            const double u = Spread(ada->UMin(), ada->UMax(), i, USteps);
            const double radius = CurveRadius(ada->Props(u));
            // The strict comparison keeps the first of several equal radii, and a straight place
            // can never win against the initial Infinite.
            if (radius < best) {
                best = radius;
                // The adaptor is appended after this loop, so the current size is the index it
                // will get.
                bestEdge = edges.size();
                bestU = u;
            }
        }
        edges.push_back(std::move(ada));
    }
    if (std::isinf(best)) {
        return nullptr;
    }
    TOccCurveAda again(edges[bestEdge]->Edge());
    const TOccCurveProps::TRes res = again.Props(bestU);
    // The search judged by curvature alone; the properties must also report a radius before they
    // are handed out.
    if (res.FKind != TOccCurveProps::cpRadius) {
        return nullptr;
    }
    return std::make_unique<TOccCurvePropsObj>(res);
}

std::unique_ptr<TOccSurfacePropsObj> TOccUtilsRK::FaceMinRadius(const TTopoDS_Shape& Shape,
                                                                int USteps, int VSteps) {
    QV_ASSERT_MSG(Shape.ShapeType() == TopAbs_SHELL, "TOccUtilsRK.FaceMinRadius: shell expected");
    std::vector<std::unique_ptr<TOccSurfaceAda>> faces;
    double best = Infinite;
    size_t bestFace = 0;
    double bestU = 0, bestV = 0;
    for (TTopoDS_Face& f : EnumerateFaces(Shape)) {
        auto ada = std::make_unique<TOccSurfaceAda>(&f);
        double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
        GridBounds(*ada, u1, u2, v1, v2);
        for (int i = 0; i <= std::max(USteps, 0); ++i) {
            for (int j = 0; j <= std::max(VSteps, 0); ++j) {
                // The grid has (USteps + 1) × (VSteps + 1) points per face, 12 for 2 and 3 steps,
                // and each is evaluated before it is known to lie inside.
                const TOccSurfaceProps::TRes res =
                    ada->Props(Spread(u1, u2, i, USteps), Spread(v1, v2, j, VSteps));
                double u = 0, v = 0;
                std::unique_ptr<Tgp_Pnt> inFace;
                // Points in holes or beyond the face's border are skipped. A face that no grid
                // point hits adds no candidate, so small faces on large surfaces need more steps.
                if (!TOccTools::PointInFace(res.P(), *ada->Face(), FaceTolerance, u, v, inFace)) {
                    continue;
                }
                const double radius = SurfaceRadius(res);
                if (radius < best) {
                    best = radius;
                    bestFace = faces.size();
                    // The place is remembered with the parameters the inside test returned, not
                    // with those of the grid, and is evaluated again from them after the search.
                    bestU = u;
                    bestV = v;
                }
            }
        }
        faces.push_back(std::move(ada));
    }
    if (std::isinf(best)) {
        return nullptr;
    }
    const TOccSurfaceProps::TRes res = faces[bestFace]->Props(bestU, bestV);
    // Validity is checked only for the winning place.
    if (!res.IsValid()) {
        return nullptr;
    }
    auto obj = std::make_unique<TOccSurfacePropsObj>();
    obj->Assign(res);
    return obj;
}

std::unique_ptr<TTopoDS_Compound> TOccUtilsRK::CreateSurIsoParams(const THandle_Geom_Surface& HS,
                                                                  int N) {
    const TGeom_Surface& s = HS.Surface();
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    // The bounds are used as they are, so the surface must be bounded in both directions;
    // GridBounds' fallback to a face is not available here.
    s.Bounds(u1, u2, v1, v2);
    TOccCompoundBuilder builder;
    // The compound receives 2 · (N + 1) edges: N = 4 over u = 0..1 gives u-iso curves at 0, 0.25,
    // 0.5, 0.75 and 1. On a closed surface the first and last curve of that direction coincide,
    // and both are added. N = 0 gives one curve each way at the lower bounds.
    for (int e = 0; e <= N; ++e) {
        builder.AddShape(*EdgeOn(*s.UIso_Create(Spread(u1, u2, e, N))));
        builder.AddShape(*EdgeOn(*s.VIso_Create(Spread(v1, v2, e, N))));
    }
    return builder.Shape().Create_Copy();
}

std::unique_ptr<TTopoDS_Edge> TOccUtilsRK::CreateIsoCurve(const THandle_Geom_Surface& HS, int _Dir,
                                                          double _Val) {
    const TGeom_Surface& s = HS.Surface();
    // Clamping makes any value above 1 act as 1 and any negative one as 0. A u-iso curve holds u
    // fixed and runs along v.
    return EdgeOn(std::clamp(_Dir, 0, 1) == 1 ? *s.UIso_Create(_Val) : *s.VIso_Create(_Val));
}

std::unique_ptr<THandle_Geom_BoundedSurface>
TOccUtilsRK::CreateExtrapolatedSur(const THandle_Geom_Surface& HS, TSide Side, double L, int G) {
    QV_ASSERT_MSG(G >= 1 && G <= 3, "TOccUtilsRK.CreateExtrapolatedSur: continuity 1..3 expected");
    // The kernel class decides here, not the parameter range: planes, cylinders and also spheres
    // are not bounded surfaces and end in null, while B-spline, Bezier and trimmed surfaces pass.
    auto bounded = THandle_Geom_BoundedSurface::CreateAsClass(HS);
    if (bounded->IsNull()) {
        return nullptr;
    }
    // The side is split into direction and end for the kernel: sMinV, for instance, becomes inU =
    // false and after = false.
    const bool inU = Side == TOccTools::sMinU || Side == TOccTools::sMaxU;
    const bool after = Side == TOccTools::sMaxU || Side == TOccTools::sMaxV;
    // The kernel puts the lengthened copy into this new handle's cell.
    TGeomLib::ExtendSurfByLength(*bounded, L, G, inU, after);
    return bounded;
}

std::unique_ptr<THandle_Geom_BoundedSurface>
TOccUtilsRK::CreateExtrapolatedSur(const THandle_Geom_Surface& HS, double L, int G) {
    auto result = CreateExtrapolatedSur(HS, TOccTools::sMaxU, L, G);
    for (TSide side : {TOccTools::sMinU, TOccTools::sMaxV, TOccTools::sMinV}) {
        if (!result) {
            break;
        }
        // Each pass lengthens the result of the one before, so the v extensions also cover the
        // strips added in u and the corners are filled. A flat 10 × 20 surface with L = 2 becomes
        // 14 × 24. The first null ends the chain and is returned.
        result = CreateExtrapolatedSur(*result, side, L, G);
    }
    return result;
}

void TOccUtilsRK::ShapeFix(const THandle_Geom_Surface& HS, const TTopLoc_Location& Loc,
                           const TTopoDS_Wire& Wire) {
    auto fix = TShapeFix_Wire::Create();
    fix->Load(Wire);
    fix->SetSurface(HS, Loc);
    fix->Perform();
    fix->FixReorder();
    // The limit is set after Perform and therefore governs only the two calls below. These look at
    // gaps between neighbouring edges and between the last and first edge, with the finer
    // precision.
    fix->SetMaxTolerance(FixMaxTolerance);
    fix->FixConnected(FixPrecision);
    fix->FixClosed(FixPrecision);
}

void TOccUtilsRK::ShapeFix(const TBRepAdaptor_Surface& Ada, const TTopoDS_Wire& Wire) {
    // The adaptor's surface comes without its transformation, so that is passed along as the
    // location.
    ShapeFix(Ada.Surface().Surface(), *TTopLoc_Location::Create(Ada.Trsf()), Wire);
}

void TOccUtilsRK::ShapeFix(const TTopoDS_Face& Face) {
    auto surface = StoredFaceSurface(Face);
    for (TTopoDS_Wire& w : EnumerateWires(Face)) {
        // The stored surface and the face's location belong together; using one without the other
        // would misplace the surface against the wire.
        ShapeFix(*surface, Face.Location(), w);
    }
}

std::unique_ptr<TTopoDS_Face> TOccUtilsRK::MakeFaceOffsetTopoDS(const TTopoDS_Face& F,
                                                                double Offset) {
    try {
        auto maker = TBRepOffsetAPI_MakeOffsetShape::Create();
        // Skin mode offsets the surface without building a solid. The false flags switch off the
        // intersection and self-intersection handling and the removal of internal edges.
        maker->PerformByJoin(F, Offset, OffsetTolerance, BRepOffset_Skin, false, false, GeomAbs_Arc,
                             false);
        if (!maker->IsDone()) {
            return nullptr;
        }
        // Only the first face of the offset shape is returned; a shape without faces falls through
        // to the null at the end, as does a kernel exception.
        for (TTopoDS_Face& f : EnumerateFaces(maker->Shape())) {
            return f.Create_Copy();
        }
    } catch (const EExternal&) {
    }
    return nullptr;
}

std::unique_ptr<TTopoDS_Compound> TOccUtilsRK::CurvePlaneProjection(const TBRepAdaptor_Curve& _AdaC,
                                                                    const TTopoDS_Wire& _PlnWire) {
    try {
        // The flag restricts the maker to planar faces, so a wire that is not planar ends in the
        // null below.
        auto face = TBRepBuilderAPI_MakeFace::Create(_PlnWire, true);
        if (!face->IsDone()) {
            return nullptr;
        }
        auto edge =
            TOccTools::Create_SubCurve(_AdaC, _AdaC.FirstParameter(), _AdaC.LastParameter());
        auto projection = TBRepAlgo_NormalProjection::Create(face->Face());
        projection->Add(*edge);
        projection->Build();
        if (!projection->IsDone()) {
            return nullptr;
        }
        return TTopoDS::Compound(projection->Projection()).Create_Copy();
    } catch (const EExternal&) {
        return nullptr;
    }
}

std::unique_ptr<THandle_Geom_Curve>
TOccUtilsRK::CurvePlaneProjection(double U, double V, double W, double D,
                                  const THandle_Geom_Curve& HC) {
    std::unique_ptr<Tgp_Ax3> axis;
    // The coefficients follow the plane equation, so 0, 0, 1, -5 means the plane z = 5. The axis
    // is a by-product that is not needed here.
    auto plane = TOccTools::CreatePlaneSurface(U, V, W, D, axis);
    return CurvePlaneProjection(HC, *plane);
}

std::unique_ptr<THandle_Geom_Curve>
TOccUtilsRK::CurvePlaneProjection(const THandle_Geom_Curve& HC, const THandle_Geom_Plane& HP) {
    try {
        const TGeom_Curve& c = HC.Curve();
        const double first = c.FirstParameter(), last = c.LastParameter();
        const Tgp_Ax3& axis = HP.Plane().Position();
        // Using the plane's own normal as the direction makes the projection perpendicular.
        auto projector = TProjLib_ProjectOnPlane::Create(axis, axis.Direction());
        auto holder = TGeomAdaptor_HCurve::Create(HC, first, last);
        auto source = THandle_Adaptor3d_HCurve::Create(*holder);
        // The last argument keeps the source's parametrization. The trimming below depends on it,
        // since it applies the source's first and last parameter to the projected curve.
        projector->Load(*source, ProjectionTolerance, true);
        const THandle_Geom_Curve& projected = projector->GetResult().HCurve().GetCurve().Curve();
        if (projected.IsNull()) {
            return nullptr;
        }
        // The projected curve may be a full line or circle, so it is cut to the source's range
        // before the conversion. That range must be finite for a B-spline.
        auto trimmed = TGeom_TrimmedCurve::Create(projected, first, last, true, true);
        auto bounded = THandle_Geom_TrimmedCurve::Create(*trimmed);
        return TGeomConvert::CurveToBSplineCurve_Create(*bounded, Convert_TgtThetaOver2);
    } catch (const EExternal&) {
        return nullptr;
    }
}

bool TOccUtilsRK::CurveSurfaceNormal(const THandle_Geom_Curve& HC, const THandle_Geom_Surface& HS,
                                     double UVal, TVector3D& P, TVector3D& N) {
    const TGeom_Curve& c = HC.Curve();
    // A value within the slack is evaluated as it is, not clamped: over 0..1, 1.0000005 is
    // accepted and 1.001 is refused.
    if (UVal < c.FirstParameter() - ParamEps || UVal > c.LastParameter() + ParamEps) {
        return false;
    }
    // A bare surface has no orientation, so the normal keeps the direction of the u derivative
    // crossed with the v derivative.
    return NormalAtPoint(*c.Create_Value(UVal), HS, false, P, N);
}

bool TOccUtilsRK::CurveSurfaceNormal(const TBRepAdaptor_Curve& AdaC,
                                     const TBRepAdaptor_Surface& AdaS, double UVal, TVector3D& P,
                                     TVector3D& N) {
    // The curve point would include a placement while the surface used below does not, so both
    // adaptors must be unplaced for the distance to mean anything.
    AssertUnplaced(AdaC.Trsf(), "TOccUtilsRK.CurveSurfaceNormal: unplaced curve adaptor expected");
    AssertUnplaced(AdaS.Trsf(),
                   "TOccUtilsRK.CurveSurfaceNormal: unplaced surface adaptor expected");
    if (UVal < AdaC.FirstParameter() - ParamEps || UVal > AdaC.LastParameter() + ParamEps) {
        return false;
    }
    return NormalAtPoint(*AdaC.Create_Value(UVal), AdaS.Surface().Surface(),
                         IsReversedFace(AdaS.Face()), P, N);
}

std::unique_ptr<TTopoDS_Compound> TOccUtilsRK::SurSurIntersecEdges(const TTopoDS_Face& Face1,
                                                                   const TTopoDS_Face& Face2) {
    const char* const unplaced = "TOccUtilsRK.SurSurIntersecEdges: unplaced faces expected";
    // The stored surfaces lack the faces' locations, so a placed face would be intersected in the
    // wrong position.
    QV_ASSERT_MSG(Face1.Location().IsIdentity() && Face2.Location().IsIdentity(), unplaced);
    try {
        // The whole surfaces are intersected, not the trimmed faces, so an edge can run beyond the
        // borders of either face.
        auto intersection = TGeomAPI_IntSS::Create(
            *StoredFaceSurface(Face1), *StoredFaceSurface(Face2), IntersectionTolerance);
        if (!intersection->IsDone() || intersection->NbLines() == 0) {
            return nullptr;
        }
        TOccCompoundBuilder builder;
        // The kernel numbers its lines from 1.
        for (int i = 1; i <= intersection->NbLines(); ++i) {
            builder.AddCurve(intersection->Line(i));
        }
        return builder.Shape().Create_Copy();
    } catch (const EExternal&) {
        return nullptr;
    }
}

bool TOccUtilsRK::FaceDirVecAtRelativeUV(const TTopoDS_Face& Face, double FU, double FV,
                                         TOccSurfaceProps::TRes& Res) {
    const bool inRange =
        FU >= -ParamEps && FU <= 1 + ParamEps && FV >= -ParamEps && FV <= 1 + ParamEps;
    QV_ASSERT_MSG(inRange, "TOccUtilsRK.FaceDirVecAtRelativeUV: FU and FV must lie in 0..1");
    auto ada = TBRepAdaptor_Surface::Create(Face, true);
    const double u1 = ada->FirstUParameter(), u2 = ada->LastUParameter();
    const double v1 = ada->FirstVParameter(), v2 = ada->LastVParameter();
    // The range check lets values slightly outside 0..1 through, and clamping brings them back
    // onto the face's bounds. For u from 2 to 6, FU = 0.25 gives 3, and FU = 1.0000005 gives
    // 6.000002, cut to 6.
    const double u = std::clamp(u1 + (u2 - u1) * FU, u1, u2);
    const double v = std::clamp(v1 + (v2 - v1) * FV, v1, v2);
    TOccSurfaceProps props;
    props.Execute(Face, u, v, Res);
    return Res.IsValid();
}
