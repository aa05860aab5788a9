// The geometric toolbox of the kernel tool layer.
#include "occ.tools.kernel.h"

#include <cmath>
#include <limits>
#include <utility>

#include "SysGeom3D.h"
#include "occ.helper.h"
#include "ocd.BRep.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepExtrema.h"
#include "ocd.CurveLength.h"
#include "ocd.Extrema.h"
#include "ocd.GCPnts.h"
#include "ocd.GeomAPI.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.GeomLProp.h"

// Converts between the application's vectors and kernel objects, builds simple geometry, and
// measures, projects and intersects edges, curves and surfaces. Queries on edges mostly go through
// a curve adaptor or the stored curve, evaluate at a parameter and then account for reversed
// orientation. Projections and intersections hand the work to a kernel algorithm, check that it is
// done and has solutions, and only then read them, counting from 1. Failure is mostly reported by
// a false or null result. The one shared state is this error text, held separately for each
// thread, so a text must be read on the thread that produced it.
std::string& TOccTools::LastError() {
    thread_local std::string text;
    return text;
}

// Either sign counts, but only from the largest double upwards; NaN compares false and so is not
// reported as infinite.
bool TOccTools::InfiniteValue(double Value) {
    return std::fabs(Value) >= std::numeric_limits<double>::max();
}

TVector3D TOccTools::Vector3D(const Tgp_Pnt& V) {
    return VectorFromPnt(V);
}
TVector3D TOccTools::Vector3D(const Tgp_XYZ& V) {
    return {V.X(), V.Y(), V.Z()};
}
TVector3D TOccTools::Vector3D(const Tgp_Dir& V) {
    return VectorFromDir(V);
}
TVector3D TOccTools::Vector3D(const Tgp_Vec& V) {
    return VectorFromVec(V);
}

TVector3D TOccTools::Vector3D(const TTopoDS_Shape& V) {
    // The shape is cast to a vertex on the next line, so a null shape or another shape type must
    // be stopped here.
    QV_ASSERT(!IsNullShape(&V) && V.ShapeType() == TopAbs_VERTEX);
    return VectorFromPnt(*TBRep_Tool::Create_Pnt(TTopoDS::Vertex(V)));
}

std::unique_ptr<Tgp_XYZ> TOccTools::CreatePoint(const TVector3D& P3) {
    return XYZFromVector(P3);
}
std::unique_ptr<Tgp_XYZ> TOccTools::CreatePoint(const TTopoDS_Shape& Shape) {
    return XYZFromVector(Vector3D(Shape));
}

std::unique_ptr<THandle_Geom_Plane> TOccTools::CreatePlaneSurface(const TVector3D& P3,
                                                                  const TVector3D& N3) {
    auto p = PntFromVector(P3);
    auto n = DirFromVector(N3);
    auto plane = TGeom_Plane::Create(*p, *n);
    return THandle_Geom_Plane::Create(*plane);
}

std::unique_ptr<THandle_Geom_Plane>
TOccTools::CreatePlaneSurface(double U, double V, double W, double D,
                              std::unique_ptr<Tgp_Ax3>& AxisRef) {
    // The coefficients stand for U*x + V*y + W*z + D = 0, so (0, 0, 1, -5) is the plane z = 5.
    auto plane = TGeom_Plane::Create(U, V, W, D);
    auto res = THandle_Geom_Plane::Create(*plane);
    // The axis is read back from the finished plane, since the kernel chooses its origin and X
    // direction, and is copied so that the caller owns it independently of the surface.
    AxisRef = res->Plane().Position().Create_Copy();
    return res;
}

std::unique_ptr<Tgp_Dir> TOccTools::CreateNormalDir(const Tgp_Vec& V1, const Tgp_Vec& V2) {
    auto d1 = Tgp_Dir::Create(V1);
    auto d2 = Tgp_Dir::Create(V2);
    // The product is V2 x V1, so the X axis followed by the Y axis gives -Z. Swapping the
    // arguments flips the result; parallel vectors have no normal and make the kernel raise.
    return d2->Create_Crossed(*d1);
}

std::unique_ptr<TGeom_Circle> TOccTools::CreateCircle(const TVector3D& _Center,
                                                      const TVector3D& _Dir, double _Radius) {
    auto ax = Ax2FromVectors(_Center, _Dir);
    return TGeom_Circle::Create(*ax, _Radius);
}

std::unique_ptr<THandle_Geom2d_TrimmedCurve> TOccTools::CreateGeom2DEdge(double U1, double V1,
                                                                         double U2, double V2) {
    auto p = Tgp_Pnt2d::Create(U1, V1);
    // A direction is always of unit length, and two equal points give none: the kernel raises for
    // a zero vector.
    auto d = Tgp_Dir2d::Create(U2 - U1, V2 - V1);
    auto line = TGeom2d_Line::Create(*p, *d);
    auto basis = THandle_Geom2d_Curve::Create(*line);
    // The line runs by length, so the segment ends at the second point at its distance.
    const double length = std::hypot(U2 - U1, V2 - V1);
    // From (1, 1) to (4, 5) the direction is (0.6, 0.8) and the range 0 to 5; at 5 the line
    // reaches 1 + 3 and 1 + 4.
    auto trimmed = TGeom2d_TrimmedCurve::Create(*basis, 0, length, true, true);
    return THandle_Geom2d_TrimmedCurve::Create(*trimmed);
}

std::unique_ptr<THandle_Geom2d_TrimmedCurve> TOccTools::CreateGeom2DEdge(const TVector2D& P,
                                                                         const TVector2D& Q) {
    return CreateGeom2DEdge(P[0], P[1], Q[0], Q[1]);
}

std::unique_ptr<TTopoDS_Edge> TOccTools::CreateEdgeFromCurve(const THandle_Geom_Curve& HC) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(HC);
    // The edge belongs to the maker, which ends with this function, so a copy is handed out; null
    // tells that the kernel could not build an edge.
    return maker->IsDone() ? maker->Edge().Create_Copy() : nullptr;
}

std::unique_ptr<TTopoDS_Edge> TOccTools::CreateEdgeFromCurve(TGeom_Curve& C) {
    auto handle = THandle_Geom_Curve::Create(C);
    return CreateEdgeFromCurve(*handle);
}

namespace {
TVertex3D Turned(TVertex3D V, bool Reverse) {
    // Only the direction flips; the position is the same whichever way the edge runs.
    if (Reverse) {
        V.N = NegateVector3D(V.N);
    }
    return V;
}
} // namespace

TVector3D TOccTools::GetEdgeMidPoint(const TTopoDS_Edge& E) {
    auto ada = CreateCurveAdaptor(E);
    // The middle of the parameter range, which is the middle by length only where the curve runs
    // at even speed. Orientation does not matter here, as both directions share this parameter.
    return PointAt(*ada, (ada->FirstParameter() + ada->LastParameter()) / 2);
}

void TOccTools::GetEdgeEndPoints(const TTopoDS_Edge& E, TVector3D& ResP1, TVector3D& ResP2) {
    auto ada = CreateCurveAdaptor(E);
    ResP1 = PointAt(*ada, ada->FirstParameter());
    ResP2 = PointAt(*ada, ada->LastParameter());
    // The adaptor's parameters follow the curve, not the edge's orientation, so a reversed edge
    // needs its ends exchanged to be returned from start to end.
    if (IsReversed(*ada)) {
        std::swap(ResP1, ResP2);
    }
}

TVertex3D TOccTools::GetEdgeMidVertex(const TTopoDS_Edge& E) {
    auto ada = CreateCurveAdaptor(E);
    return Turned(VertexAt(*ada, (ada->FirstParameter() + ada->LastParameter()) / 2),
                  IsReversed(*ada));
}

void TOccTools::GetEdgeEndVertices(const TTopoDS_Edge& E, TVertex3D& ResV1, TVertex3D& ResV2) {
    auto ada = CreateCurveAdaptor(E);
    const bool reversed = IsReversed(*ada);
    // A reversed edge needs both steps, turned tangents and exchanged ends: on a line from x = 0
    // to x = 10, the first vertex becomes x = 10 pointing to -X.
    ResV1 = Turned(VertexAt(*ada, ada->FirstParameter()), reversed);
    ResV2 = Turned(VertexAt(*ada, ada->LastParameter()), reversed);
    if (reversed) {
        std::swap(ResV1, ResV2);
    }
}

// Succeeds when the first nearest solution lies in the interior of the face, not on its edges or
// vertices. The distance is not tested, so a point off the face can succeed as well, with PP as
// its foot.
bool TOccTools::PointInFace(const TVector3D& P3, const TTopoDS_Face& F, double Deflection,
                            double& U, double& V, std::unique_ptr<Tgp_Pnt>& PP) {
    auto vertex = MakeVertex(P3);
    auto dist = TBRepExtrema_DistShapeShape::Create(*vertex, F, Deflection, Extrema_ExtFlag_MINMAX,
                                                    Extrema_ExtAlgo_Grad);
    // The order matters: the support type of solution 1 may be asked only once a solution is known
    // to exist.
    if (!dist->IsDone() || dist->NbSolution() < 1 ||
        dist->SupportTypeShape2(1) != BRepExtrema_IsInFace) {
        return false;
    }
    PP = PointOnShape2Copy(*dist, 1);
    // Surface parameters exist only for a solution supported by a face, which the check above has
    // ensured.
    dist->ParOnFaceS2(1, U, V);
    return true;
}

bool TOccTools::TryPointDistance(const TVector3D& P, const TTopoDS_Shape& S, double& Dist) {
    auto dist = TBRepExtrema_DistShapeShape::Create(*MakeVertex(P), S, Extrema_ExtFlag_MIN,
                                                    Extrema_ExtAlgo_Grad);
    // On failure Dist keeps the caller's value, so it may be read only after true.
    if (!dist->IsDone()) {
        return false;
    }
    Dist = dist->Value();
    return true;
}

namespace {
// The ray becomes a line without ends, so hits behind Ray.P count too. Ray.N may have any length
// but zero, as it is made a unit direction.
std::unique_ptr<THandle_Geom_Curve> RayLine(const TVertex3D& Ray) {
    auto p = PntFromVector(Ray.P);
    auto d = DirFromVector(Ray.N);
    auto line = TGeom_Line::Create(*p, *d);
    return THandle_Geom_Curve::Create(*line);
}
bool Within(double Dist, double Eps) {
    // The slack keeps a tolerance of 0 usable, since computed distances between touching curves
    // are rarely exactly 0.
    return Dist <= Eps + 1e-6;
}
} // namespace

double TOccTools::EdgeLength(const TTopoDS_Edge& Edge) {
    // The length is taken on the stored curve, so an edge whose location would have to be applied
    // is not accepted.
    QV_ASSERT(!CurveHasLocation(*CreateCurveAdaptor(Edge)));
    double first = 0;
    double last = 0;
    auto curve = StoredEdgeCurve(Edge, first, last);
    // An edge without a 3D curve counts as having no length.
    if (curve->IsNull()) {
        return 0;
    }
    auto ada = TGeomAdaptor_Curve::Create(*curve, first, last);
    const double len = TGCPnts_AbscissaPoint::Length(*ada, first, last, 1e-6);
    // Results outside 0 to about 1e6 are returned as 0, so 0 can also mean an unusable length: an
    // edge of 2000000 gives 0. NaN fails the comparisons and ends as 0 too.
    return len >= 0 && len <= 1e6 + 1e-6 ? len : 0;
}

double TOccTools::CurveMaxCurvature(const TTopoDS_Shape& Shape) {
    double res = 0;
    for (TTopoDS_Edge& e : EnumerateEdges(Shape)) {
        QV_ASSERT(!CurveHasLocation(*CreateCurveAdaptor(e)));
        double first = 0;
        double last = 0;
        auto curve = StoredEdgeCurve(e, first, last);
        // Degenerated edges (the poles of a sphere) have no 3D curve to sample.
        if (curve->IsNull()) {
            continue;
        }
        auto props = TGeomLProp_CLProps::Create(*curve, 3, 0.001);
        const double u1 = curve->Curve().FirstParameter();
        const double u2 = curve->Curve().LastParameter();
        for (int i = 0; i <= 100; ++i) {
            props->SetParameter(u1 + i * (u2 - u1) / 100);
            const double c = props->Curvature();
            if (c != 0 && c > res) {
                res = c;
            }
        }
    }
    return res;
}

namespace {
TStatRec IsoStat(const THandle_Geom_Surface& HS, int N, bool UIso) {
    // N is the divisor of the steps below, so 0 is ruled out.
    QV_ASSERT(N >= 1);
    TStatRec res;
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    HS.Surface().Bounds(u1, u2, v1, v2);
    // N counts intervals: N = 4 measures five curves, at 0, 1/4, 1/2, 3/4 and the end of the
    // range, borders included.
    for (int i = 0; i <= N; ++i) {
        auto iso = UIso ? HS.Surface().UIso_Create(u1 + i * (u2 - u1) / N)
                        : HS.Surface().VIso_Create(v1 + i * (v2 - v1) / N);
        res.Add(CalcCurveLength(iso.get()));
    }
    return res;
}
} // namespace

TStatRec TOccTools::CalcSurfaceIsoUStat(const THandle_Geom_Surface& HS, int N) {
    return IsoStat(HS, N, true);
}
TStatRec TOccTools::CalcSurfaceIsoVStat(const THandle_Geom_Surface& HS, int N) {
    return IsoStat(HS, N, false);
}

bool TOccTools::TryCalcSurfaceIsoStat(const THandle_Geom_Surface& HS, int N, int M, TStatRec& UStat,
                                      TStatRec& VStat) {
    // Both results are emptied first, so nothing from an earlier call survives a failure.
    UStat.Clear();
    VStat.Clear();
    try {
        UStat = CalcSurfaceIsoUStat(HS, N);
    } catch (const std::exception&) {
        UStat.Clear();
        return false;
    }
    try {
        VStat = CalcSurfaceIsoVStat(HS, M);
    } catch (const std::exception&) {
        // Only the V figures are dropped here; UStat keeps its complete values although the
        // function returns false.
        VStat.Clear();
        return false;
    }
    return true;
}

std::unique_ptr<THandle_Geom_BSplineSurface>
TOccTools::CreateBoundedSurfaceFromFace(const TTopoDS_Face& Face) {
    auto ada = TGeomAdaptor_Surface::Create(*StoredFaceSurface(Face));
    // The kernel hands out a B-spline only if the surface is of that type, and raises for others
    // such as planes or cylinders.
    return ada->BSpline_Create();
}

bool TOccTools::xPerpendicOnEdge(const TVector3D& _P, const TTopoDS_Edge& _Edge, TVector3D& Q3,
                                 double& U, double& Dist) {
    // Zeroed first, so the early exits leave defined values behind.
    Q3 = ZeroVector3D;
    U = 0;
    Dist = 0;
    double first = 0;
    double last = 0;
    auto curve = StoredEdgeCurve(_Edge, first, last);
    if (InfiniteValue(first) || InfiniteValue(last)) {
        return false;
    }
    try {
        auto p = PntFromVector(_P);
        // Projects onto the whole stored curve; the edge's range is not passed on, so the foot may
        // lie beyond the ends of the edge.
        auto proj = TGeomAPI_ProjectPointOnCurve::Create(*p, *curve);
        if (proj->NbPoints() < 1) {
            return false;
        }
        Q3 = VectorFromPnt(*proj->Create_NearestPoint());
        Dist = Distance3D(_P, Q3);
        U = proj->LowerDistanceParameter();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Has three outcomes: true with sInner for a true perpendicular foot, false with sOuter and the
// nearer curve end, and false with a cleared result when the projection raised. Callers that
// accept an end point must look at the state, not just at the return value.
bool TOccTools::PerpendicPointOnCurve(const THandle_Geom_Curve& _HCurve, const Tgp_Pnt& _Point,
                                      TPPOCRes& Res) {
    Res.Clear();
    std::unique_ptr<TGeomAPI_ProjectPointOnCurve> proj;
    try {
        proj = TGeomAPI_ProjectPointOnCurve::Create(_Point, _HCurve);
    } catch (const Exception&) {
        return false;
    }
    const TGeom_Curve& curve = _HCurve.Curve();
    if (proj->NbPoints() > 0) {
        Res.FState = TPPOCRes::sInner;
        Res.FUVal = proj->LowerDistanceParameter();
        Res.FDist = proj->LowerDistance();
        Res.FVecDeriv = VertexAt(curve, Res.FUVal);
        return true;
    }
    const TVector3D p = VectorFromPnt(_Point);
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    const double d1 = Distance3D(p, PointAt(curve, first));
    const double d2 = Distance3D(p, PointAt(curve, last));
    Res.FState = TPPOCRes::sOuter;
    // For a segment from (0, 0, 0) to (10, 0, 0) and the point (12, 3, 0), d1 is about 12.4 and d2
    // about 3.6, so the last parameter and 3.6 are taken. Equal distances also choose the last
    // end.
    Res.FUVal = d2 > d1 ? first : last;
    Res.FDist = d2 > d1 ? d1 : d2;
    Res.FVecDeriv = VertexAt(curve, Res.FUVal);
    return false;
}

bool TOccTools::PerpendicPointOnCurve(const THandle_Geom_Curve& hCurve, const TVector3D& _Point,
                                      TPPOCRes& Res) {
    return PerpendicPointOnCurve(hCurve, *PntFromVector(_Point), Res);
}

bool TOccTools::ProjectPointOnSurface(const TTopoDS_Face& Face, const TTopoDS_Vertex& Vertex,
                                      double& U, double& V, double& Dist) {
    U = 0;
    V = 0;
    Dist = 0;
    auto surface = StoredFaceSurface(Face);
    auto p = TBRep_Tool::Create_Pnt(Vertex);
    // The surface is projected onto without the face's boundary, so the foot may lie outside the
    // trimmed face.
    auto proj = TGeomAPI_ProjectPointOnSurf::Create(*p, *surface, Extrema_ExtAlgo_Grad);
    // Done without any point would leave nothing to read: no success either.
    if (!proj->IsDone() || proj->NbPoints() < 1) {
        return false;
    }
    proj->LowerDistanceParameters(U, V);
    Dist = proj->LowerDistance();
    return true;
}

bool TOccTools::PickPointFromSurface(const THandle_Geom_Surface& hSF, const TVertex3D& ViewVertex,
                                     TVertex3D& Res) {
    Res = ZeroVertex3D;
    auto inter = TGeomAPI_IntCS::Create(*RayLine(ViewVertex), hSF);
    // A line lying in the surface meets it along a stretch rather than in points, and therefore
    // counts as no hit.
    if (!inter->IsDone() || inter->NbPoints() < 1) {
        return false;
    }
    Res.P = VectorFromPnt(inter->Point(1));
    Res.N = UnitZ3D;
    return true;
}

bool TOccTools::PickEdgeNearest(const TTopoDS_Edge& _Shape, const TVertex3D& ViewVertex,
                                bool _First, TVector3D& Res, double& UVal, double& Dist) {
    // Only Res is reset; UVal and Dist keep the caller's values when false is returned.
    Res = ZeroVector3D;
    double first = 0;
    double last = 0;
    auto curve = StoredEdgeCurve(_Shape, first, last);
    auto ext = TGeomAPI_ExtremaCurveCurve::Create(*RayLine(ViewVertex), *curve);
    const int n = ext->NbExtrema();
    if (n < 1) {
        return false;
    }
    // Extrema are numbered from 1 to n by the kernel, and the choice goes by that number without
    // comparing distances.
    const int i = _First ? 1 : n;
    auto onLine = Tgp_Pnt::Create();
    auto onCurve = Tgp_Pnt::Create();
    ext->Points(i, *onLine, *onCurve);
    double u1 = 0;
    // The first parameter belongs to the ray and is dropped; UVal is the one on the edge's curve.
    ext->Parameters(i, u1, UVal);
    Res = VectorFromPnt(*onCurve);
    Dist = ext->Distance(i);
    return true;
}

// Appends to _UList without clearing it, so a caller reusing the list must empty it first. The
// parameters are those of the second curve; without a hit, ResP stays as it was.
void TOccTools::CrvCrvIntersec(const THandle_Geom_Curve& _HC1, const THandle_Geom_Curve& _HC2,
                               std::unique_ptr<Tgp_Pnt>& ResP, std::vector<double>& _UList,
                               double _Eps) {
    auto c1 = TGeomAdaptor_Curve::Create(_HC1);
    auto c2 = TGeomAdaptor_Curve::Create(_HC2);
    auto ext = TExtrema_ExtCC::Create(*c1, *c2, _Eps, _Eps);
    // Parallel curves have a distance but no points.
    if (!ext->IsDone() || ext->IsParallel()) {
        return;
    }
    auto p1 = TExtrema_POnCurv::Create();
    auto p2 = TExtrema_POnCurv::Create();
    bool found = false;
    for (int i = 1; i <= ext->NbExt(); ++i) {
        // Extrema include places where the curves merely pass each other, even the farthest ones;
        // only those closer than the tolerance are meetings.
        if (!Within(Distance(*ext, i), _Eps)) {
            continue;
        }
        ext->Points(i, *p1, *p2);
        _UList.push_back(p2->Parameter());
        // The flag follows accepted hits, not the index: if extremum 1 is too far apart and 2
        // fits, the point comes from 2.
        if (!found) {
            ResP = p2->Value().Create_Copy();
            found = true;
        }
    }
}

TOccTools::TCrvCrvIntersecResult::TList TOccTools::CrvCrvIntersec(const TBRepAdaptor_Curve& _HC1,
                                                                  const TBRepAdaptor_Curve& _HC2,
                                                                  double _Eps) {
    TCrvCrvIntersecResult::TList res;
    // Works on the edges behind the adaptors, and the result carries the parameters on both of
    // them with the remaining gap.
    auto ext = TBRepExtrema_ExtCC::Create(_HC1.Edge(), _HC2.Edge());
    if (!ext->IsDone() || ext->IsParallel()) {
        return res;
    }
    for (int i = 1; i <= ext->NbExt(); ++i) {
        // The kernel gives the square: a gap of 0.05 has the square 0.0025 and would wrongly pass
        // a tolerance of 0.01 if compared without the root.
        const double d = std::sqrt(ext->SquareDistance(i));
        if (Within(d, _Eps)) {
            TCrvCrvIntersecResult r;
            r.Init(ext->ParameterOnE1(i), ext->ParameterOnE2(i), d);
            res.push_back(r);
        }
    }
    return res;
}

void TOccTools::CrvSurIntersec(const THandle_Geom_Curve& HC, const THandle_Geom_Surface& HS,
                               std::unique_ptr<Tgp_Pnt>& ResP, std::vector<double>& UList,
                               double E) {
    auto c = TGeomAdaptor_Curve::Create(HC);
    auto s = TGeomAdaptor_Surface::Create(HS);
    auto ext = TExtrema_ExtCS::Create(*c, *s, E, 1e-6);
    if (!ext->IsDone() || ext->IsParallel()) {
        return;
    }
    auto onCurve = TExtrema_POnCurv::Create();
    auto onSurface = TExtrema_POnSurf::Create();
    for (int i = 1; i <= ext->NbExt(); ++i) {
        if (!Within(std::sqrt(ext->SquareDistance(i)), E)) {
            continue;
        }
        ext->Points(i, *onCurve, *onSurface);
        // Parameters on the curve, not on the surface, are appended; earlier entries of the list
        // remain.
        UList.push_back(onCurve->Parameter());
        if (i == 1) {
            ResP = onCurve->Value().Create_Copy();
        }
    }
}

TVertex3D TOccTools::Vertex3DFromCurve(const TGeom_Curve& CV, double U, bool Reverse) {
    auto p = Tgp_Pnt::Create();
    auto v = Tgp_Vec::Create();
    CV.D1(U, *p, *v);
    // Making a direction scales the derivative to unit length. Where the derivative vanishes there
    // is no tangent, and the kernel raises.
    auto d = Tgp_Dir::Create(*v);
    TVector3D n = Vector3D(*d);
    return {Vector3D(*p), Reverse ? NegateVector3D(n) : n};
}

TVertex3D TOccTools::Vertex3DFromSurface(const TGeom_Surface& SF, double U, double V,
                                         bool Reverse) {
    auto p = Tgp_Pnt::Create();
    auto du = Tgp_Vec::Create();
    auto dv = Tgp_Vec::Create();
    SF.D1(U, V, *p, *du, *dv);
    // The order du x dv fixes the side: with U along X and V along Y the normal is +Z, and Reverse
    // gives -Z. Where the two tangents are parallel or one vanishes, the product is zero and no
    // direction can be made.
    auto n = du->Create_Crossed(*dv);
    auto d = Tgp_Dir::Create(*n);
    TVector3D w = Vector3D(*d);
    return {Vector3D(*p), Reverse ? NegateVector3D(w) : w};
}
