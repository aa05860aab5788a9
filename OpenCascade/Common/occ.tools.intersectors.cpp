// Perpendicular feet on faces and edges, and axis meetings with shapes.
#include "occ.tools.intersectors.h"

#include <cmath>
#include <limits>

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "occ.helper.h"
#include "occ.tools.kernel.h"
#include "ocd.BRep.h"
#include "ocd.BRepIntCurveSurface.h"
#include "ocd.GeomAPI.h"
#include "ocd.LocOpe.h"

// Answers three geometric queries: the foot of a point on a face's surface, the nearest foot on
// the edges of a shape, and the meeting of an axis with a shape. In each, a shape is set first,
// Execute searches and stores distance, point and parameters, and Vertex or Props evaluate at
// those parameters afterwards. They therefore need a preceding Execute that returned true. The
// static Exec forms run this sequence on a fresh query object and return only the wanted result.
QV_RTTI_CLASS(occ.tools.intersectors, TOccPerpendicOnFace) {}
QV_RTTI_CLASS(occ.tools.intersectors, TOccPerpendicOnShapeEdges) {}
QV_RTTI_CLASS(occ.tools.intersectors, TOccShapeAxisIntersector) {}

namespace {
// Serves as the starting distance, so that the first finite candidate is accepted.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The result forms of the Exec class operations: the zero value when nothing was found.
template <class Q, class R> bool ExecInto(Q& Query, bool Found, R& Res, R (*Take)(Q&)) {
    // Take must not run on a miss: Vertex and Props of the edge and axis queries dereference an
    // edge or face that is null then.
    Res = Found ? Take(Query) : R{};
    return Found;
}
} // namespace

// ---- TOccPerpendicOnFace ----

TOccPerpendicOnFace::TOccPerpendicOnFace() : FSFP(std::make_unique<TOccSurfaceProps>()) {}

TOccPerpendicOnFace::~TOccPerpendicOnFace() = default;

void TOccPerpendicOnFace::SetFace(const TTopoDS_Face& _Face) {
    // Picking the same face again keeps the adaptor. Kernel equality includes location and
    // orientation, so a reversed copy counts as another face and gets its own normal direction.
    if (FFace && FFace->IsEqual(_Face)) {
        return;
    }
    // The adaptor built on the old face goes before that face is replaced.
    FSurfaceAda.reset();
    FFace = _Face.Create_Copy();
    FSurfaceAda = std::make_unique<TOccSurfaceAda>(FFace.get());
}

bool TOccPerpendicOnFace::Execute(const TVector3D& _Point) {
    QV_ASSERT(FFace != nullptr);
    FDist = Infinity;
    FPoint = ZeroVector3D;
    std::unique_ptr<TGeomAPI_ProjectPointOnSurf> proj;
    try {
        auto p = PntFromVector(_Point);
        // The projection receives the surface alone, without the face's boundary, so a foot may
        // lie outside the trimmed region.
        proj =
            TGeomAPI_ProjectPointOnSurf::Create(*p, *FSurfaceAda->Handle(), Extrema_ExtAlgo_Grad);
    } catch (const Exception& e) {
        // Kernel exceptions are reported as an assertion carrying their message.
        QV_ASSERT_MSG(false, e.Message());
    }
    if (!proj->IsDone() || proj->NbPoints() < 1) {
        // On this way out FDist is still infinite and FPoint zero; the parameters are those of an
        // earlier run.
        return false;
    }
    const double d = proj->LowerDistance();
    if (d < FDist) {
        FDist = d;
        proj->LowerDistanceParameters(FUVal, FVVal);
        FPoint = VectorFromPnt(*proj->Create_NearestPoint());
    }
    return true;
}

bool TOccPerpendicOnFace::Execute(const TTopoDS_Face& _Face, const TVector3D& _Point) {
    SetFace(_Face);
    return Execute(_Point);
}

TVertex3D TOccPerpendicOnFace::Vertex() const {
    return FSurfaceAda->Vertex(FUVal, FVVal);
}

TOccSurfaceProps::TRes TOccPerpendicOnFace::Props() {
    TOccSurfaceProps::TRes res;
    const auto kind =
        FSFP->Execute(*FSurfaceAda->Handle(), FUVal, FVVal, FSurfaceAda->Reversed(), res);
    QV_ASSERT(kind != TOccSurfaceProps::spNone);
    return res;
}

bool TOccPerpendicOnFace::Exec(const TTopoDS_Face& _Face, const TVector3D& _Point, TVector3D& Res) {
    TOccPerpendicOnFace q;
    return ExecInto<TOccPerpendicOnFace, TVector3D>(
        q, q.Execute(_Face, _Point), Res, [](TOccPerpendicOnFace& x) { return x.Point(); });
}
bool TOccPerpendicOnFace::Exec(const TTopoDS_Face& _Face, const TVector3D& _Point, TVertex3D& Res) {
    TOccPerpendicOnFace q;
    return ExecInto<TOccPerpendicOnFace, TVertex3D>(
        q, q.Execute(_Face, _Point), Res, [](TOccPerpendicOnFace& x) { return x.Vertex(); });
}
bool TOccPerpendicOnFace::Exec(const TTopoDS_Face& _Face, const TVector3D& _Point,
                               TOccSurfaceProps::TRes& Res) {
    TOccPerpendicOnFace q;
    return ExecInto<TOccPerpendicOnFace, TOccSurfaceProps::TRes>(
        q, q.Execute(_Face, _Point), Res, [](TOccPerpendicOnFace& x) { return x.Props(); });
}

// ---- TOccPerpendicOnShapeEdges ----

TOccPerpendicOnShapeEdges::TOccPerpendicOnShapeEdges() : FCVP(std::make_unique<TOccCurveProps>()) {}

TOccPerpendicOnShapeEdges::~TOccPerpendicOnShapeEdges() = default;

bool TOccPerpendicOnShapeEdges::Execute(const TVector3D& _Point) {
    QV_ASSERT(FShape != nullptr);
    // Dropping the old edge first ensures that none is held after a search without result.
    FEdge.reset();
    FDist = Infinity;
    FPoint = ZeroVector3D;
    auto p = PntFromVector(_Point);
    bool found = false;
    for (TTopoDS_Edge& e : EnumerateEdges(*FShape)) {
        double first = 0;
        double last = 0;
        auto curve = StoredEdgeCurve(e, first, last);
        // Skipped are edges without a 3D curve, with an unbounded range, or with a range shorter
        // than 1e-6. The limits serve only this filter; the projection below gets just the curve.
        if (curve->IsNull() || TOccTools::InfiniteValue(first) || TOccTools::InfiniteValue(last) ||
            std::fabs(last - first) < 1e-6) {
            continue;
        }
        std::unique_ptr<TGeomAPI_ProjectPointOnCurve> proj;
        try {
            proj = TGeomAPI_ProjectPointOnCurve::Create(*p, *curve);
        } catch (const Exception&) {
            // One edge the kernel cannot project onto must not end the search over the others.
            continue;
        }
        // The strict comparison keeps the earlier edge when two are equally near, as at a common
        // corner.
        if (proj->NbPoints() < 1 || !(proj->LowerDistance() < FDist)) {
            continue;
        }
        // The loop's edge lasts for one pass only, while Vertex and Props need the winner later.
        FEdge = e.Create_Copy();
        FDist = proj->LowerDistance();
        FUVal = proj->LowerDistanceParameter();
        FPoint = VectorFromPnt(*proj->Create_NearestPoint());
        found = true;
    }
    return found;
}

TVertex3D TOccPerpendicOnShapeEdges::Vertex() const {
    auto curve = StoredEdgeCurve(*FEdge);
    // The orientation is passed along, since the stored curve itself runs the same way for a
    // forward and a reversed edge.
    return TOccTools::Vertex3DFromCurve(curve->Curve(), FUVal, IsReversedEdge(*FEdge));
}

TOccCurveProps::TRes TOccPerpendicOnShapeEdges::Props() {
    TOccCurveProps::TRes res;
    // The curve is fetched again from the held edge; unlike Vertex, no orientation is passed.
    const auto kind = FCVP->Execute(*StoredEdgeCurve(*FEdge), FUVal, res);
    QV_ASSERT(kind != TOccCurveProps::cpNone);
    return res;
}

bool TOccPerpendicOnShapeEdges::Exec(const TTopoDS_Shape& _Shape, const TVector3D& _Point,
                                     TVector3D& Res) {
    TOccPerpendicOnShapeEdges q;
    q.SetShape(_Shape);
    return ExecInto<TOccPerpendicOnShapeEdges, TVector3D>(
        q, q.Execute(_Point), Res, [](TOccPerpendicOnShapeEdges& x) { return x.Point(); });
}
bool TOccPerpendicOnShapeEdges::Exec(const TTopoDS_Shape& _Shape, const TVector3D& _Point,
                                     TVertex3D& Res) {
    TOccPerpendicOnShapeEdges q;
    q.SetShape(_Shape);
    return ExecInto<TOccPerpendicOnShapeEdges, TVertex3D>(
        q, q.Execute(_Point), Res, [](TOccPerpendicOnShapeEdges& x) { return x.Vertex(); });
}
bool TOccPerpendicOnShapeEdges::Exec(const TTopoDS_Shape& _Shape, const TVector3D& _Point,
                                     TOccCurveProps::TRes& Res) {
    TOccPerpendicOnShapeEdges q;
    q.SetShape(_Shape);
    return ExecInto<TOccPerpendicOnShapeEdges, TOccCurveProps::TRes>(
        q, q.Execute(_Point), Res, [](TOccPerpendicOnShapeEdges& x) { return x.Props(); });
}

// ---- TOccShapeAxisIntersector ----

TOccShapeAxisIntersector::TOccShapeAxisIntersector() : FSFP(std::make_unique<TOccSurfaceProps>()) {}

TOccShapeAxisIntersector::~TOccShapeAxisIntersector() = default;

bool TOccShapeAxisIntersector::Execute(const TVertex3D& _Axis, bool _First) {
    QV_ASSERT(FShape != nullptr);
    // After a miss no face is held, while point, distance and parameters keep earlier values, so
    // the returned flag has to be checked first.
    FFace.reset();
    auto p = PntFromVector(_Axis.P);
    auto d = DirFromVector(_Axis.N);
    auto axis = Tgp_Ax1::Create(*p, *d);
    auto inter = TLocOpe_CurveShapeIntersector::Create(*axis, *FShape);
    if (!inter->IsDone() || inter->NbPoints() < 1) {
        return false;
    }
    // Kernel points count from 1. With three meetings, _First takes point 1 and otherwise point 3
    // is taken.
    TLocOpe_PntFace& hit = inter->Point(_First ? 1 : inter->NbPoints());
    FPoint = VectorFromPnt(hit.Pnt());
    // The distance carries no sign, so it does not tell on which side of the axis origin the
    // meeting lies.
    FDist = Distance3D(_Axis.P, FPoint);
    // The parameters belong to the face that was hit, which may be one of many in the shape, so
    // that face is kept with them.
    FFace = hit.Face().Create_Copy();
    FUVal = hit.UParameter();
    FVVal = hit.VParameter();
    return true;
}

// Variant for a shape that is itself a face, using a different kernel intersector. The face is
// stored before the search, so here it is held even after a miss.
bool TOccShapeAxisIntersector::Execute1(const TVertex3D& _Axis, bool _First) {
    QV_ASSERT(FShape != nullptr && FShape->ShapeType() == TopAbs_FACE);
    FFace = TTopoDS::Face(*FShape).Create_Copy();
    auto p = PntFromVector(_Axis.P);
    auto d = DirFromVector(_Axis.N);
    auto line = Tgp_Lin::Create(*p, *d);
    auto inter = TBRepIntCurveSurface_Inter::Create();
    inter->Init(*FFace, *line, 1.0);
    bool found = false;
    for (; inter->More(); inter->Next()) {
        FPoint = VectorFromPnt(inter->Pnt());
        FDist = Distance3D(_Axis.P, FPoint);
        FUVal = inter->U();
        FVVal = inter->V();
        found = true;
        // Without _First each meeting overwrites the one before, leaving the last in the order the
        // kernel iterates.
        if (_First) {
            break;
        }
    }
    return found;
}

TVertex3D TOccShapeAxisIntersector::Vertex() const {
    // Evaluating on the hit face applies its location and turns the normal to its orientation.
    return TOccSurfaceAda::Vertex3DFromSurface(*FFace, FUVal, FVVal);
}

TOccSurfaceProps::TRes TOccShapeAxisIntersector::Props() {
    TOccSurfaceProps::TRes res;
    // Here the face itself goes to the evaluator, not a bare surface with a separate orientation
    // flag as in TOccPerpendicOnFace.
    const auto kind = FSFP->Execute(*FFace, FUVal, FVVal, res);
    QV_ASSERT(kind != TOccSurfaceProps::spNone);
    return res;
}

bool TOccShapeAxisIntersector::Exec(const TTopoDS_Shape& _Shape, const TVertex3D& _Axis,
                                    bool _First, TVector3D& Res) {
    TOccShapeAxisIntersector q;
    q.SetShape(_Shape);
    // The three Exec forms differ only in what they take from the query: the point, the point with
    // its normal, or the full surface properties.
    return ExecInto<TOccShapeAxisIntersector, TVector3D>(
        q, q.Execute(_Axis, _First), Res, [](TOccShapeAxisIntersector& x) { return x.Point(); });
}
bool TOccShapeAxisIntersector::Exec(const TTopoDS_Shape& _Shape, const TVertex3D& _Axis,
                                    bool _First, TVertex3D& Res) {
    TOccShapeAxisIntersector q;
    q.SetShape(_Shape);
    return ExecInto<TOccShapeAxisIntersector, TVertex3D>(
        q, q.Execute(_Axis, _First), Res, [](TOccShapeAxisIntersector& x) { return x.Vertex(); });
}
bool TOccShapeAxisIntersector::Exec(const TTopoDS_Shape& _Shape, const TVertex3D& _Axis,
                                    bool _First, TOccSurfaceProps::TRes& Res) {
    TOccShapeAxisIntersector q;
    q.SetShape(_Shape);
    return ExecInto<TOccShapeAxisIntersector, TOccSurfaceProps::TRes>(
        q, q.Execute(_Axis, _First), Res, [](TOccShapeAxisIntersector& x) { return x.Props(); });
}
