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

std::string& TOccTools::LastError() {
    thread_local std::string text;
    return text;
}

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
    auto plane = TGeom_Plane::Create(U, V, W, D);
    auto res = THandle_Geom_Plane::Create(*plane);
    AxisRef = res->Plane().Position().Create_Copy();
    return res;
}

std::unique_ptr<Tgp_Dir> TOccTools::CreateNormalDir(const Tgp_Vec& V1, const Tgp_Vec& V2) {
    auto d1 = Tgp_Dir::Create(V1);
    auto d2 = Tgp_Dir::Create(V2);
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
    auto d = Tgp_Dir2d::Create(U2 - U1, V2 - V1);
    auto line = TGeom2d_Line::Create(*p, *d);
    auto basis = THandle_Geom2d_Curve::Create(*line);
    // The line runs by length, so the segment ends at the second point at its distance.
    const double length = std::hypot(U2 - U1, V2 - V1);
    auto trimmed = TGeom2d_TrimmedCurve::Create(*basis, 0, length, true, true);
    return THandle_Geom2d_TrimmedCurve::Create(*trimmed);
}

std::unique_ptr<THandle_Geom2d_TrimmedCurve> TOccTools::CreateGeom2DEdge(const TVector2D& P,
                                                                         const TVector2D& Q) {
    return CreateGeom2DEdge(P[0], P[1], Q[0], Q[1]);
}

std::unique_ptr<TTopoDS_Edge> TOccTools::CreateEdgeFromCurve(const THandle_Geom_Curve& HC) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(HC);
    return maker->IsDone() ? maker->Edge().Create_Copy() : nullptr;
}

std::unique_ptr<TTopoDS_Edge> TOccTools::CreateEdgeFromCurve(TGeom_Curve& C) {
    auto handle = THandle_Geom_Curve::Create(C);
    return CreateEdgeFromCurve(*handle);
}

namespace {
TVertex3D Turned(TVertex3D V, bool Reverse) {
    if (Reverse) {
        V.N = NegateVector3D(V.N);
    }
    return V;
}
} // namespace

TVector3D TOccTools::GetEdgeMidPoint(const TTopoDS_Edge& E) {
    auto ada = CreateCurveAdaptor(E);
    return PointAt(*ada, (ada->FirstParameter() + ada->LastParameter()) / 2);
}

void TOccTools::GetEdgeEndPoints(const TTopoDS_Edge& E, TVector3D& ResP1, TVector3D& ResP2) {
    auto ada = CreateCurveAdaptor(E);
    ResP1 = PointAt(*ada, ada->FirstParameter());
    ResP2 = PointAt(*ada, ada->LastParameter());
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
    ResV1 = Turned(VertexAt(*ada, ada->FirstParameter()), reversed);
    ResV2 = Turned(VertexAt(*ada, ada->LastParameter()), reversed);
    if (reversed) {
        std::swap(ResV1, ResV2);
    }
}

bool TOccTools::PointInFace(const TVector3D& P3, const TTopoDS_Face& F, double Deflection,
                            double& U, double& V, std::unique_ptr<Tgp_Pnt>& PP) {
    auto vertex = MakeVertex(P3);
    auto dist = TBRepExtrema_DistShapeShape::Create(*vertex, F, Deflection, Extrema_ExtFlag_MINMAX,
                                                    Extrema_ExtAlgo_Grad);
    if (!dist->IsDone() || dist->NbSolution() < 1 ||
        dist->SupportTypeShape2(1) != BRepExtrema_IsInFace) {
        return false;
    }
    PP = PointOnShape2Copy(*dist, 1);
    dist->ParOnFaceS2(1, U, V);
    return true;
}

TVertex3D TOccTools::Vertex3DFromCurve(const TGeom_Curve& CV, double U, bool Reverse) {
    auto p = Tgp_Pnt::Create();
    auto v = Tgp_Vec::Create();
    CV.D1(U, *p, *v);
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
    auto n = du->Create_Crossed(*dv);
    auto d = Tgp_Dir::Create(*n);
    TVector3D w = Vector3D(*d);
    return {Vector3D(*p), Reverse ? NegateVector3D(w) : w};
}
