// Picking on tessellations: ray tests over the triangles and feet through the perpendicular
// draw context.
#include "occ.tess.pick.h"

#include <algorithm>
#include <cmath>

#include "SysBase.h"
#include "SysGeom3D.h"
#include "SysMath.h"
#include "SysRtti.h"
#include "SysWin.h"
#include "occ.drawcontext.perpendic.h"
#include "occ.helper.h"
#include "occ.structure.base.h"
#include "occ.tools.kernel.h"
#include "ocd.TopoDS.h"

// Finds what a pick ray meets, first on tessellated faces and then on the exact kernel shape.
// TryFindTessItem solves ray against triangle directly, while the two TryPerpendicIntern methods
// stream their fans or polyline through RunPerpendic into a perpendicular draw context.
// TFacePicker gathers such feet over the tessellation's faces, refines them against the kernel
// shape of each face's parent and sorts by distance. TOccPickResult works on a kernel face or edge
// alone: it records the primary hit, then may replace the result by an edge or vertex close to it.
// Its helper queries are reused between runs, so their values are copied out before the next
// query.
QV_RTTI_NESTED_CLASS(occ.tess.pick, TOccTesselation::TFacePicker, "TOccTesselation.TFacePicker") {}
QV_RTTI_NESTED_CLASS(occ.tess.pick, TOccTesselation::TFacePicker::TItem,
                     "TOccTesselation.TFacePicker.TItem") {}
QV_RTTI_CLASS(occ.tess.pick, TOccPickResult) {}

namespace {
constexpr double kEps = 1e-6;
// Sine of the angle between ray and triangle plane below which the ray counts as parallel.
constexpr double kParallelEps = 1e-12;

// The tolerance lets a ray through a shared triangle border count for both neighbours instead of
// slipping between them.
bool InUnitRangeEps(double X) {
    return X >= -kEps && X <= 1 + kEps;
}

// Streams an item into a fresh perpendicular context; its result and foot.
template <class F>
bool RunPerpendic(TObject* Sender, const TVertex3D& ViewDir, const TMatrix& TM, TVertex3D& Res,
                  const F& Draw) {
    // Res is zeroed first, so a miss never leaves an earlier foot behind.
    Res = ZeroVertex3D;
    TOccDrawContextPerpendic dc;
    dc.SetViewDir(ViewDir);
    dc.SetTM(TM);
    dc.DrawOpen(Sender, nullptr);
    try {
        Draw(dc);
    } catch (...) {
        // A throwing Draw still gets its DrawClose; the exception then travels on to the caller.
        dc.DrawClose();
        throw;
    }
    dc.DrawClose();
    // The result is read only after DrawClose and only on success.
    if (dc.Success()) {
        Res = dc.ResVertex3D();
    }
    return dc.Success();
}
} // namespace

bool TOccTesselation::TryFindTessItem(const TVertex3D& V3, TOccTessItem*& Item) {
    // Item ends up pointing at a face still owned by FFaceList, or null when no triangle is hit.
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
                // Triangle corners count from 0 and group items from 1, so corner 0 reads item 1.
                const TVector3D& pa = group->GetItems(a + 1).P;
                const TVector3D u = SubtractVector3D(group->GetItems(b + 1).P, pa);
                const TVector3D v = SubtractVector3D(group->GetItems(c + 1).P, pa);
                if (IsZeroVector3D(u, kEps) || IsZeroVector3D(v, kEps)) {
                    return;
                }
                // A ray parallel to the triangle leaves the system singular (the solver's best
                // answer would count as a hit at w = 0): no hit.
                const TVector3D n = CrossProduct3D(u, v);
                // Both lengths scale the limit, which makes it a bound on the sine whatever the
                // triangle size: lengths 2 and 3 give 6e-12. The equality matters too, because
                // collinear sides make n zero and 0 <= 0 drops the triangle.
                if (std::abs(DotProduct3D(n, d)) <=
                    kParallelEps * VectorLength3D(n) * VectorLength3D(d)) {
                    return;
                }
                TVector3D x;
                // The solution holds the weights along u and v in x[0] and x[1], and the
                // coefficient along d in x[2].
                if (!SolveOffsetSystem3D(V3.P, pa, u, v, d, x)) {
                    return;
                }
                // The sum test cuts the parallelogram of u and v down to the triangle: weights 0.6
                // and 0.6 pass singly, but their sum 1.2 is rejected.
                if (!InUnitRangeEps(x[0]) || !InUnitRangeEps(x[1]) ||
                    !InUnitRangeEps(x[0] + x[1])) {
                    return;
                }
                // The smallest coefficient along d wins. On a tie the strict comparison keeps the
                // face found earlier.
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
        // Without a point group there are no coordinates to stream, so the context is opened and
        // closed empty.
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
        // The polyline takes the same route as the face fans, but opens as an edge, so the context
        // receives segments rather than triangles.
        FEdgePoly->Draw(
            PointGroup()->VertexGetter(), [&] { Dc.DrawEdgeBegin(); },
            [&](const TVertex3D& V, TObject* Props) { Dc.DrawVertex(V, Props); },
            [&] { Dc.DrawEnd(); });
    });
}

bool TOccTesselation::TFacePicker::Execute(const TVertex3D& Vertex) {
    FVertex = Vertex;
    // Clearing destroys the items of the previous run; references obtained through Items, First or
    // Last end here.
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
    for (const auto& item : FList) {
        // A face without a parent has no kernel shape to refine on and keeps its tessellated foot,
        // with OnFace still false.
        TOccItem* parent = item->Face->GetParent();
        if (!parent) {
            continue;
        }
        TVertex3D hit;
        // The axis starts at the tessellated foot and runs along the pick direction. Passing false
        // selects the last meeting in the intersector's order. A miss leaves the item as it was.
        if (TOccShapeAxisIntersector::Exec(parent->Shape(), TVertex3D{item->Vertex.P, Vertex.N},
                                           false, hit)) {
            item->Vertex = hit;
            item->Dist = Distance3D(Vertex.P, hit.P);
            item->OnFace = true;
        }
    }
    // Sorting has to follow the refinement, which changes Dist. Items at equal distance stay in
    // face list order.
    std::stable_sort(FList.begin(), FList.end(),
                     [](const auto& A, const auto& B) { return A->Dist < B->Dist; });
    return Count() > 0;
}

TOccPickResult::TOccPickResult()
    : FFaceIntersectorP(std::make_unique<TOccShapeAxisIntersector>()),
      FPerpendicOnSurface(std::make_unique<TOccPerpendicOnFace>()),
      FPerpendicOnEdge(std::make_unique<TOccPerpendicOnShapeEdges>()) {}

TOccPickResult::~TOccPickResult() = default;

// FCheckSecondaryDist is not reset here: Execute assigns it right afterwards, and a plain Clear
// keeps the last value.
void TOccPickResult::ClearFor(TObject* Item) {
    FSource = Item;
    FRes = resNone;
    FPosDir = ZeroVertex3D;
    FDistPrimary = 0;
    FDistSecondary = 0;
    FSurfacePropsPrimary.Clear();
    FCurvePropsPrimary.Clear();
    FSurfacePropsSecondary.Clear();
    FCurvePropsSecondary.Clear();
    FCurvePropsSecondary2.Clear();
}

bool TOccPickResult::Execute(TObject* Item, const TTopoDS_Shape& Shape, const TVertex3D& Vertex,
                             double CheckSecondaryDist) {
    // Clearing comes before every check, so a refused pick reads as resNone with the new source.
    ClearFor(Item);
    FCheckSecondaryDist = CheckSecondaryDist;
    if (std::abs(VectorLength3D(Vertex.N)) <= kEps) {
        return false;
    }
    switch (Shape.ShapeType()) {
    case TopAbs_FACE:
        return PickFace(Shape, Vertex);
    case TopAbs_EDGE:
        return PickEdge(Shape, Vertex);
    case TopAbs_VERTEX:
        return false;
    default:
        throw eSevere(TEnum<TTopAbs_ShapeEnum>::Name(Shape.ShapeType()) + " not allowed");
    }
}

bool TOccPickResult::PickFace(const TTopoDS_Shape& F, const TVertex3D& Vertex) {
    // The intersector borrows the shape only for this run.
    FFaceIntersectorP->SetShape(F);
    // Passing true asks for the first meeting along the axis.
    const bool hit = FFaceIntersectorP->Execute(Vertex, true);
    if (hit) {
        FRes = resFace;
        FDistPrimary = FFaceIntersectorP->Dist();
        FPosDir = FFaceIntersectorP->Vertex();
        FSurfacePropsPrimary = FFaceIntersectorP->Props();
        if (FCheckSecondaryDist > 0) {
            const auto face = TTopoDS::Face(F).Create_Copy();
            // A copy is needed because SecondaryEdgeOnFace overwrites FPosDir, while the vertex
            // search must still start from the primary hit.
            const TVector3D p = FPosDir.P;
            // A vertex is considered only once an edge was near enough. With a check distance of
            // 5, a hit 4 from an edge and 8 from a vertex becomes resVertexOnFace; a hit 6 from
            // the nearest edge stays resFace.
            if (SecondaryEdgeOnFace(*face, p)) {
                SecondaryVertexOnFace(*face, p);
            }
        }
    }
    return hit;
}

bool TOccPickResult::SecondaryEdgeOnFace(const TTopoDS_Face& F, const TVector3D& P) {
    FPerpendicOnEdge->SetShape(F);
    // The limit is strict: an edge exactly at the check distance is not taken.
    if (!FPerpendicOnEdge->Execute(P) || !(FCheckSecondaryDist > FPerpendicOnEdge->Dist())) {
        return false;
    }
    FRes = resEdgeOnFace;
    FCurvePropsSecondary = FPerpendicOnEdge->Props();
    const TVector3D foot = FPerpendicOnEdge->Point();
    // The edge foot is projected back onto the face to obtain surface properties there. The
    // primary distance and properties keep describing the original hit.
    FPerpendicOnSurface->SetFace(F);
    QV_ASSERT(FPerpendicOnSurface->Execute(foot));
    FSurfacePropsSecondary = FPerpendicOnSurface->Props();
    QV_ASSERT(Distance3D(FCurvePropsSecondary.FCoord.FP, FSurfacePropsSecondary.FCoord.FP) <= 1);
    FPosDir = TVertex3D{FSurfacePropsSecondary.FCoord.FP, FSurfacePropsSecondary.FCoord.FW};
    return true;
}

bool TOccPickResult::NearVertex(const TTopoDS_Shape& Shape, const TVector3D& P,
                                TVector3D& Res) const {
    bool found = false;
    // Starting at the limit makes one comparison serve both as range check and as nearest search.
    // Res stays untouched when nothing lies below it.
    double best = 2 * FCheckSecondaryDist;
    for (const TTopoDS_Vertex& v : EnumerateVertices(Shape)) {
        const TVector3D q = TOccTools::Vector3D(v);
        const double d = Distance3D(P, q);
        if (d < best) {
            best = d;
            Res = q;
            found = true;
        }
    }
    return found;
}

void TOccPickResult::SecondaryVertexOnFace(const TTopoDS_Face& F, const TVector3D& P) {
    TVector3D v;
    if (!NearVertex(F, P, v)) {
        return;
    }
    // This overrides the edge result just stored: the surface properties and position move to the
    // vertex, while FCurvePropsSecondary still belongs to the edge foot.
    FRes = resVertexOnFace;
    FPerpendicOnSurface->SetFace(F);
    QV_ASSERT(FPerpendicOnSurface->Execute(v));
    FSurfacePropsSecondary = FPerpendicOnSurface->Props();
    FPosDir = TVertex3D{FSurfacePropsSecondary.FCoord.FP, FSurfacePropsSecondary.FCoord.FW};
}

bool TOccPickResult::PickEdge(const TTopoDS_Shape& E, const TVertex3D& Vertex) {
    FPerpendicOnEdge->SetShape(E);
    // Only the position of the pick vertex enters the search; its direction merely had to be
    // non-zero in Execute.
    const bool ok = FPerpendicOnEdge->Execute(Vertex.P);
    if (ok) {
        FRes = resEdge;
        FDistPrimary = FPerpendicOnEdge->Dist();
        FPosDir = FPerpendicOnEdge->Vertex();
        FCurvePropsPrimary = FPerpendicOnEdge->Props();
        if (FCheckSecondaryDist > 0) {
            SecondaryVertexOnEdge(E, FPerpendicOnEdge->Point());
        }
    }
    return ok;
}

void TOccPickResult::SecondaryVertexOnEdge(const TTopoDS_Shape& E, const TVector3D& P) {
    TVector3D v;
    if (!NearVertex(E, P, v)) {
        return;
    }
    FRes = resVertexOnEdge;
    FPerpendicOnEdge->SetShape(E);
    // Running the query again at the vertex replaces its state, which is possible because PickEdge
    // has already copied the primary values.
    QV_ASSERT(FPerpendicOnEdge->Execute(v));
    FCurvePropsSecondary = FPerpendicOnEdge->Props();
    QV_ASSERT(Distance3D(FCurvePropsSecondary.FCoord.FP, v) <= 1);
    FPosDir = TVertex3D{FCurvePropsSecondary.FCoord.FP, FCurvePropsSecondary.FCoord.FU};
}

namespace {
std::string Num(double X) {
    return FloatToStrTrim(X, 3);
}
std::string Coords(const TVector3D& V) {
    static const char* const kLetters[] = {"pX", "pY", "pZ"};
    std::string s;
    for (int i = 0; i < 3; ++i) {
        s += (i ? " " : "") + std::string(kLetters[i]) + FormatFloatAligned(V[i], 0, 3, true, true);
    }
    return s;
}
} // namespace

// Lines are appended to SL without clearing it. The kind of result decides the sections: resNone
// gives three lines, resFace five, counting the closing rule.
void TOccPickResult::Dump(std::vector<std::string>& SL) const {
    SL.push_back("source=" + (FSource ? FSource->ClassName() : std::string("nil")) +
                 " CheckSecondaryDist=" + Num(FCheckSecondaryDist));
    SL.push_back("res=" + TEnum<TRes>::Name(FRes));
    if (FRes != resNone) {
        // An edge or vertex on a face sets both flags; a vertex on an edge sets only secondary,
        // which leaves out the surface sections.
        const bool onFace = FRes == resEdgeOnFace || FRes == resVertexOnFace;
        const bool secondary = onFace || FRes == resVertexOnEdge;
        SL.push_back("Dist=" + Num(FDistPrimary) + " Pos=" + Coords(FPosDir.P) +
                     " Dir=" + Coords(FPosDir.N));
        if (FRes == resFace || onFace) {
            SL.push_back("SurfacePropsPrimary " + FSurfacePropsPrimary.ToString());
        }
        if (FRes == resEdge || secondary) {
            SL.push_back("CurvePropsPrimary " + FCurvePropsPrimary.ToString());
        }
        if (secondary) {
            SL.push_back("dd=" + Num(FDistSecondary));
        }
        if (onFace) {
            SL.push_back("SurfacePropsSecondary " + FSurfacePropsSecondary.ToString());
        }
        if (secondary) {
            SL.push_back("CurvePropsSecondary " + FCurvePropsSecondary.ToString());
        }
        if (FRes == resVertexOnFace) {
            SL.push_back("CurvePropsSecondary2 " + FCurvePropsSecondary2.ToString());
        }
    }
    SL.push_back(std::string(80, '-'));
}
