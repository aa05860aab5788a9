// Picking on tessellations: ray tests over the triangles and feet through the perpendicular
// draw context.
#include "occ.tess.pick.h"

#include <algorithm>
#include <cmath>

#include "SysGeom3D.h"
#include "SysMath.h"
#include "occ.drawcontext.perpendic.h"

QV_RTTI_NESTED_CLASS(occ.tess.pick, TOccTesselation::TFacePicker, "TOccTesselation.TFacePicker") {}
QV_RTTI_NESTED_CLASS(occ.tess.pick, TOccTesselation::TFacePicker::TItem,
                     "TOccTesselation.TFacePicker.TItem") {}

namespace {
constexpr double kEps = 1e-6;
// Sine of the angle between ray and triangle plane below which the ray counts as parallel.
constexpr double kParallelEps = 1e-12;

bool InUnitRangeEps(double X) {
    return X >= -kEps && X <= 1 + kEps;
}

// Streams an item into a fresh perpendicular context; its result and foot.
template <class F>
bool RunPerpendic(TObject* Sender, const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res,
                  const F& Draw) {
    Res = ZeroVertex3D;
    TOccDrawContextPerpendic dc;
    dc.SetViewDir(ViewDir);
    dc.SetTM(TM);
    dc.DrawOpen(Sender, nullptr);
    try {
        Draw(dc);
    } catch (...) {
        dc.DrawClose();
        throw;
    }
    dc.DrawClose();
    if (dc.Success()) {
        Res = dc.ResVertex3D();
    }
    return dc.Success();
}
} // namespace

bool TOccTesselation::TryFindTessItem(const TVertex3D& V3, TOccTessItem*& Item) {
    Item = nullptr;
    double best = 0;
    const TVector3D& d = V3.N;
    if (IsZeroVector3D(d, kEps)) {
        return false;
    }
    for (const auto& face : FFaceList) {
        TOccTessPointGroup* group = face->PointGroup();
        if (!group) {
            continue;
        }
        for (int i = 0; i < face->TriaFanList().Count(); ++i) {
            face->TriaFanList()[i].ForEachTriangle([&](int a, int b, int c) {
                const TVector3D& pa = group->GetItems(a + 1).P;
                const TVector3D u = SubtractVector3D(group->GetItems(b + 1).P, pa);
                const TVector3D v = SubtractVector3D(group->GetItems(c + 1).P, pa);
                if (IsZeroVector3D(u, kEps) || IsZeroVector3D(v, kEps)) {
                    return;
                }
                // A ray parallel to the triangle leaves the system singular (the solver's best
                // answer would count as a hit at w = 0): no hit.
                const TVector3D n = CrossProduct3D(u, v);
                if (std::abs(DotProduct3D(n, d)) <=
                    kParallelEps * VectorLength3D(n) * VectorLength3D(d)) {
                    return;
                }
                TVector3D x;
                if (!SolveOffsetSystem3D(V3.P, pa, u, v, d, x)) {
                    return;
                }
                if (!InUnitRangeEps(x[0]) || !InUnitRangeEps(x[1]) ||
                    !InUnitRangeEps(x[0] + x[1])) {
                    return;
                }
                if (!Item || x[2] < best) {
                    best = x[2];
                    Item = face.get();
                }
            });
        }
    }
    return Item != nullptr;
}

bool TOccTessFace::TryPerpendicIntern(const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res) {
    return RunPerpendic(this, ViewDir, TM, Res, [this](TOccDrawContextPerpendic& Dc) {
        if (!PointGroup()) {
            return;
        }
        const TGetVertex3D get = PointGroup()->VertexGetter();
        for (int i = 0; i < FTriaFanList.Count(); ++i) {
            FTriaFanList[i].Draw(
                get, [&] { Dc.DrawFaceBegin(); },
                [&](const TVertex3D& V, TObject* Props) { Dc.DrawVertex(V, Props); },
                [&] { Dc.DrawEnd(); });
        }
    });
}

bool TOccTessEdge::TryPerpendicIntern(const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res) {
    return RunPerpendic(this, ViewDir, TM, Res, [this](TOccDrawContextPerpendic& Dc) {
        if (!PointGroup()) {
            return;
        }
        FEdgePoly->Draw(
            PointGroup()->VertexGetter(), [&] { Dc.DrawEdgeBegin(); },
            [&](const TVertex3D& V, TObject* Props) { Dc.DrawVertex(V, Props); },
            [&] { Dc.DrawEnd(); });
    });
}

bool TOccTesselation::TFacePicker::Execute(const TVertex3D& Vertex) {
    FVertex = Vertex;
    FList.clear();
    for (const auto& face : FOwner->FaceList()) {
        TVertex3D res;
        if (face->TryPerpendic(Vertex, IdentityMatrix, res)) {
            auto item = std::make_unique<TItem>();
            item->Face = face.get();
            item->Vertex = res;
            item->Dist = Distance3D(Vertex.P, res.P);
            FList.push_back(std::move(item));
        }
    }
    std::stable_sort(FList.begin(), FList.end(),
                     [](const auto& A, const auto& B) { return A->Dist < B->Dist; });
    return Count() > 0;
}
