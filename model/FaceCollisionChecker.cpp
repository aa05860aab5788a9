#include "FaceCollisionChecker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <shared_mutex>
#include <unordered_map>

#include "CollisionChecker.h"
#include "QvUtils.h"
#include "QvVolume.h"
#include "SysGeom3D.h"
#include "SysParallel.h"
#include "SysThread.h"
#include "occ.tools.kernel.h"

QV_RTTI_CLASS(FaceCollisionChecker, TFaceCollisionChecker) {}

namespace {
// Registers a pool thread with the thread registry for one iteration.
class TThreadRegistration {
public:
    TThreadRegistration() : FRegistered(TSysThread::RegisterIfThisThreadIsUnknown()) {}
    ~TThreadRegistration() {
        if (FRegistered) {
            TSysThread::UnregisterThisThread();
        }
    }
    TThreadRegistration(const TThreadRegistration&) = delete;
    TThreadRegistration& operator=(const TThreadRegistration&) = delete;

private:
    bool FRegistered;
};

bool TriangleHitsQuads(const TQvVolumeItem::TTria& Tria, const TQvVolumeItem::TQuadList& Quads) {
    for (const TQvVolumeItem::TQuad& q : Quads) {
        if (Tria.CheckQuad(q)) {
            return true;
        }
    }
    return false;
}
// The point of the triangle ABC nearest to P: P's projection, or the nearest point of an edge
// or a corner where the projection falls outside.
TVector3D NearestOnTriangle(const TVector3D& P, const TVector3D& A, const TVector3D& B,
                            const TVector3D& C) {
    const TVector3D ab = SubtractVector3D(B, A), ac = SubtractVector3D(C, A);
    const TVector3D ap = SubtractVector3D(P, A);
    const double d1 = DotProduct3D(ab, ap), d2 = DotProduct3D(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return A;
    }
    const TVector3D bp = SubtractVector3D(P, B);
    const double d3 = DotProduct3D(ab, bp), d4 = DotProduct3D(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return B;
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return AddVector3D(A, ScaleVector3D(ab, d1 / (d1 - d3)));
    }
    const TVector3D cp = SubtractVector3D(P, C);
    const double d5 = DotProduct3D(ab, cp), d6 = DotProduct3D(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return C;
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return AddVector3D(A, ScaleVector3D(ac, d2 / (d2 - d6)));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        return AddVector3D(B,
                           ScaleVector3D(SubtractVector3D(C, B), (d4 - d3) / (d4 - d3 + d5 - d6)));
    }
    const double sum = va + vb + vc;
    if (!(sum > 0)) {
        return A; // a triangle of no area
    }
    return AddVectors3D(A, ScaleVector3D(ab, vb / sum), ScaleVector3D(ac, vc / sum));
}
// A box that a triangle must meet to be tested: on a dense surface's tessellation the test
// proper of every triangle costs what the surface's size costs, the box's only what lies near.
struct TNear {
    TVector3D Lo{{-1e300, -1e300, -1e300}}, Hi{{1e300, 1e300, 1e300}};
    void Grow(const TVector3D& P) {
        for (int k = 0; k < 3; ++k) {
            Lo[k] = std::min(Lo[k], P[k]);
            Hi[k] = std::max(Hi[k], P[k]);
        }
    }
    void Widen(double By) {
        for (int k = 0; k < 3; ++k) {
            Lo[k] -= By;
            Hi[k] += By;
        }
    }
    bool Misses(const double (&BoxLo)[3], const double (&BoxHi)[3]) const {
        for (int k = 0; k < 3; ++k) {
            if (BoxLo[k] > Hi[k] || BoxHi[k] < Lo[k]) {
                return true;
            }
        }
        return false;
    }
    bool Misses(const TVector3D& A, const TVector3D& B, const TVector3D& C) const {
        for (int k = 0; k < 3; ++k) {
            if (std::min({A[k], B[k], C[k]}) > Hi[k] || std::max({A[k], B[k], C[k]}) < Lo[k]) {
                return true;
            }
        }
        return false;
    }
};

// Whether the ray from P along Dir passes through the triangle ABC.
bool RayCrosses(const TVector3D& P, const TVector3D& Dir, const TVector3D& A, const TVector3D& B,
                const TVector3D& C) {
    const TVector3D e1 = SubtractVector3D(B, A), e2 = SubtractVector3D(C, A);
    const TVector3D h = CrossProduct3D(Dir, e2);
    const double det = DotProduct3D(e1, h);
    if (std::abs(det) < 1e-12) {
        return false;
    }
    const TVector3D s = SubtractVector3D(P, A);
    const double u = DotProduct3D(s, h) / det;
    if (u < 0 || u > 1) {
        return false;
    }
    const TVector3D q = CrossProduct3D(s, e1);
    const double v = DotProduct3D(Dir, q) / det;
    if (v < 0 || u + v > 1) {
        return false;
    }
    return DotProduct3D(e2, q) / det > 0;
}

// Rays in three directions that no face of a fixture lies along; one that grazes an edge of the
// tessellation and counts it twice is outvoted.
const TVector3D EnclosureRays[] = {
    {{0.5773, 0.5774, 0.5774}}, {{-0.6247, 0.4851, 0.6119}}, {{0.3152, -0.7071, -0.6329}}};
constexpr int RayCount = 3;

bool IsFinite(const TVector3D& V) {
    return std::isfinite(V[0]) && std::isfinite(V[1]) && std::isfinite(V[2]);
}

// The triangles of a face data in a tree of boxes. A box query visits the triangles of the
// nodes whose boxes meet it and tests each as the scan of every triangle does, so it finds the
// same ones. A ray passes only the nodes its line may cross, their boxes widened far beyond the
// rounding of RayCrosses; a triangle the ray runs nearly along (or with a point not finite) is
// tested by every query of that ray, as the scan tests it.
class TTriangleIndex {
public:
    struct TTri {
        TVector3D A, B, C;
    };

    explicit TTriangleIndex(const TFaceData& FaceData) {
        for (const auto& face : FaceData.TessFaces()) {
            for (const auto& fan : face->TriaFanList()) {
                TFaceData::ForEachTriangle(
                    *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                        FTris.push_back({A, B, C});
                    });
            }
        }
        std::vector<int> tree;
        for (int i = 0; i < static_cast<int>(FTris.size()); ++i) {
            const TTri& t = FTris[static_cast<size_t>(i)];
            if (!IsFinite(t.A) || !IsFinite(t.B) || !IsFinite(t.C)) {
                FUnboxed.push_back(i);
                for (auto& always : FAlongRay) {
                    always.push_back(i);
                }
                continue;
            }
            tree.push_back(i);
            const TVector3D n =
                CrossProduct3D(SubtractVector3D(t.B, t.A), SubtractVector3D(t.C, t.A));
            const double area = VectorLength3D(n);
            for (int r = 0; r < RayCount; ++r) {
                // the ray's slope to the plane: below a thousandth, RayCrosses' rounding may
                // take it a long way off the triangle
                if (!(std::abs(DotProduct3D(n, EnclosureRays[r])) >
                      1e-3 * area * VectorLength3D(EnclosureRays[r]))) {
                    FAlongRay[static_cast<size_t>(r)].push_back(i);
                }
            }
        }
        FOrder = std::move(tree);
        if (!FOrder.empty()) {
            FNodes.resize(1);
            Build(0, 0, static_cast<int>(FOrder.size()));
        }
    }

    // Whether Test holds for a triangle that Near does not miss.
    template <class TTest> bool AnyNear(const TNear& Near, TTest&& Test) const {
        for (int i : FUnboxed) {
            const TTri& t = FTris[static_cast<size_t>(i)];
            if (!Near.Misses(t.A, t.B, t.C) && Test(t.A, t.B, t.C)) {
                return true;
            }
        }
        if (FNodes.empty()) {
            return false;
        }
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const TNode& node = FNodes[static_cast<size_t>(stack.back())];
            stack.pop_back();
            // a box the node's box misses is missed by each of its triangles' boxes
            if (Near.Misses(node.Lo, node.Hi)) {
                continue;
            }
            if (node.Count == 0) {
                stack.push_back(node.First);
                stack.push_back(node.First + 1);
                continue;
            }
            for (int k = node.First; k < node.First + node.Count; ++k) {
                const TTri& t = FTris[static_cast<size_t>(FOrder[static_cast<size_t>(k)])];
                if (!Near.Misses(t.A, t.B, t.C) && Test(t.A, t.B, t.C)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The triangles RayCrosses takes for the ray from P along EnclosureRays[Ray].
    int Crossings(const TVector3D& P, int Ray) const {
        const TVector3D& dir = EnclosureRays[Ray];
        const auto& along = FAlongRay[static_cast<size_t>(Ray)];
        int n = 0;
        for (int i : along) {
            const TTri& t = FTris[static_cast<size_t>(i)];
            n += RayCrosses(P, dir, t.A, t.B, t.C) ? 1 : 0;
        }
        if (FNodes.empty()) {
            return n;
        }
        // those tested already are not counted twice
        const auto isAlong = [&](int I) {
            return std::binary_search(along.begin(), along.end(), I);
        };
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const TNode& node = FNodes[static_cast<size_t>(stack.back())];
            stack.pop_back();
            if (!RayMeetsBox(P, dir, node)) {
                continue;
            }
            if (node.Count > 0) {
                for (int k = node.First; k < node.First + node.Count; ++k) {
                    const int i = FOrder[static_cast<size_t>(k)];
                    const TTri& t = FTris[static_cast<size_t>(i)];
                    if (!isAlong(i) && RayCrosses(P, dir, t.A, t.B, t.C)) {
                        ++n;
                    }
                }
            } else {
                stack.push_back(node.First);
                stack.push_back(node.First + 1);
            }
        }
        return n;
    }

private:
    struct TNode {
        double Lo[3], Hi[3];
        // a leaf: its triangles FOrder[First .. First + Count); else its children First and
        // First + 1
        int First = 0, Count = 0;
    };
    static constexpr int LeafSize = 8;

    void Bound(TNode& Node, int From, int To) const {
        for (int k = 0; k < 3; ++k) {
            Node.Lo[k] = std::numeric_limits<double>::infinity();
            Node.Hi[k] = -std::numeric_limits<double>::infinity();
        }
        for (int j = From; j < To; ++j) {
            const TTri& t = FTris[static_cast<size_t>(FOrder[static_cast<size_t>(j)])];
            for (const TVector3D* v : {&t.A, &t.B, &t.C}) {
                for (int k = 0; k < 3; ++k) {
                    Node.Lo[k] = std::min(Node.Lo[k], (*v)[k]);
                    Node.Hi[k] = std::max(Node.Hi[k], (*v)[k]);
                }
            }
        }
    }

    // The node in Slot over FOrder[From .. To), with its subtree; its children side by side.
    void Build(int Slot, int From, int To) {
        TNode node;
        Bound(node, From, To);
        if (To - From <= LeafSize) {
            node.First = From;
            node.Count = To - From;
            FNodes[static_cast<size_t>(Slot)] = node;
            return;
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k) {
            if (node.Hi[k] - node.Lo[k] > node.Hi[axis] - node.Lo[axis]) {
                axis = k;
            }
        }
        const auto centre = [&](int I) {
            const TTri& t = FTris[static_cast<size_t>(I)];
            return t.A[axis] + t.B[axis] + t.C[axis];
        };
        const int mid = From + (To - From) / 2;
        std::nth_element(FOrder.begin() + From, FOrder.begin() + mid, FOrder.begin() + To,
                         [&](int L, int R) { return centre(L) < centre(R); });
        node.First = static_cast<int>(FNodes.size());
        node.Count = 0;
        FNodes[static_cast<size_t>(Slot)] = node;
        FNodes.resize(FNodes.size() + 2);
        Build(node.First, From, mid);
        Build(node.First + 1, mid, To);
    }

    static bool RayMeetsBox(const TVector3D& P, const TVector3D& Dir, const TNode& Node) {
        double enter = -1, leave = std::numeric_limits<double>::infinity();
        for (int k = 0; k < 3; ++k) {
            const double widen =
                1e-6 * (1 + std::max(std::abs(Node.Lo[k]), std::abs(Node.Hi[k])) + std::abs(P[k]));
            const double lo = Node.Lo[k] - widen, hi = Node.Hi[k] + widen;
            if (Dir[k] == 0) {
                if (P[k] < lo || P[k] > hi) {
                    return false;
                }
                continue;
            }
            double t1 = (lo - P[k]) / Dir[k], t2 = (hi - P[k]) / Dir[k];
            if (t1 > t2) {
                std::swap(t1, t2);
            }
            enter = std::max(enter, t1);
            leave = std::min(leave, t2);
        }
        return enter <= leave && leave >= -1;
    }

    std::vector<TTri> FTris;
    std::vector<int> FOrder, FUnboxed;
    std::array<std::vector<int>, RayCount> FAlongRay;
    std::vector<TNode> FNodes;
};

// The indexes of the face data whose scopes live.
struct TIndexRegistry {
    std::shared_mutex Lock;
    std::unordered_map<const TFaceData*, std::pair<int, std::shared_ptr<const TTriangleIndex>>>
        Indexes;
};
TIndexRegistry& Registry() {
    static TIndexRegistry registry;
    return registry;
}
std::shared_ptr<const TTriangleIndex> IndexOf(const TFaceData& FaceData,
                                              TFaceCollisionChecker::TTriangles Which) {
    if (Which != TFaceCollisionChecker::TTriangles::Near) {
        return nullptr;
    }
    TIndexRegistry& r = Registry();
    std::shared_lock lock(r.Lock);
    const auto it = r.Indexes.find(&FaceData);
    return it == r.Indexes.end() ? nullptr : it->second.second;
}

// The box of the quads' corners, widened well beyond the tolerance of the triangles' test: a
// triangle outside it meets none of them.
TNear NearQuads(const TQvVolumeItem::TQuadList& Quads, TFaceCollisionChecker::TTriangles Which) {
    TNear res;
    if (Which == TFaceCollisionChecker::TTriangles::Every) {
        return res;
    }
    res.Lo = {{1e300, 1e300, 1e300}};
    res.Hi = {{-1e300, -1e300, -1e300}};
    for (const TQvVolumeItem::TQuad& q : Quads) {
        for (const TVector3D* p : {&q.a3, &q.b3, &q.c3, &q.d3}) {
            res.Grow(*p);
        }
    }
    res.Widen(1 + 2 * std::abs(EpsOrientation));
    return res;
}

bool QuadsMeetFaces(const TQvVolumeItem::TQuadList& Quads, const TFaceData& FaceData,
                    TFaceCollisionChecker::TTriangles Which) {
    if (Quads.empty()) {
        return false;
    }
    const TNear near = NearQuads(Quads, Which);
    if (const auto index = IndexOf(FaceData, Which)) {
        return index->AnyNear(
            near, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                return TriangleHitsQuads(TQvVolumeItem::TTria::Create(A, B, C), Quads);
            });
    }
    for (const auto& face : FaceData.TessFaces()) {
        bool hit = false;
        for (const auto& fan : face->TriaFanList()) {
            TFaceData::ForEachTriangle(
                *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                    if (!hit && !near.Misses(A, B, C) &&
                        TriangleHitsQuads(TQvVolumeItem::TTria::Create(A, B, C), Quads)) {
                        hit = true;
                    }
                });
            if (hit) {
                return true;
            }
        }
    }
    return false;
}

// The surface of Item drawn in by By on every side (a box's faces, a cylinder's mantle and
// caps), so that what only touches it within By stays clear; a dimension thinner than twice
// By shrinks to its middle. The facets stay those of the full radius. With a Plane, a
// cylinder keeps only what lies more than By before it.
void AddDrawnIn(const TQvVolumeItem& Item, double By, const TFaceCollisionChecker::TPlane* Plane,
                TQvVolumeItem::TQuadList& Quads) {
    const auto drawIn = [By](double& Lo, double& Hi) {
        const double d = std::min(By, (Hi - Lo) / 2);
        Lo += d;
        Hi -= d;
    };
    switch (Item.Kind()) {
    case TQvVolumeItem::kConeWithCylApprox:
    case TQvVolumeItem::kCylFit: {
        TQvVolumeItem::TLocalCylinder c = Item.LocalCylinder();
        const double length = VectorLength3D(c.FD3);
        double lo = 0, hi = length;
        if (Plane) {
            // the axis's ends' distances before the plane, along which they change linearly
            const auto before = [&](const TVector3D& Local) {
                return DotProduct3D(SubtractVector3D(Plane->At, TransformPoint3D(Local, Item.TM())),
                                    Plane->Normal) -
                       By;
            };
            const double b0 = before(c.FP3), b1 = before(AddVector3D(c.FP3, c.FD3));
            if (b0 <= 0 && b1 <= 0) {
                return;
            }
            if (b0 < 0) {
                lo = length * b0 / (b0 - b1);
            } else if (b1 < 0) {
                hi = length * b0 / (b0 - b1);
            }
        }
        drawIn(lo, hi);
        const TVector3D axis = ScaleVector3D(c.FD3, 1 / length);
        c.FP3 = AddVector3D(c.FP3, ScaleVector3D(axis, lo));
        c.FD3 = ScaleVector3D(axis, std::max(hi - lo, 1e-6));
        c.FRadius1 = std::max(c.FRadius1 - By, 0.0);
        c.FRadius2 = std::max(c.FRadius2 - By, 0.0);
        c.AddFacesTo(Quads, Item.TM());
        return;
    }
    case TQvVolumeItem::kNone:
        // the first item of a plain element collides as its box
        if (!Item.LocalBox().FInitialized) {
            return;
        }
        [[fallthrough]];
    case TQvVolumeItem::kBox:
    case TQvVolumeItem::kBoxWithCylApprox: {
        TQvVolumeItem::TLocalBox b = Item.LocalBox();
        drawIn(b.HCX, b.HDX);
        drawIn(b.HCY, b.HDY);
        drawIn(b.HCZ, b.HDZ);
        b.AddFacesTo(Quads, Item.TM());
        return;
    }
    }
}

} // namespace

bool TFaceCollisionChecker::BallMeets(const TVector3D& Centre, double Radius,
                                      const TFaceData& FaceData, double Allowance,
                                      const TTopoDS_Shape* Exact, TTriangles Triangles) {
    const double reach = Radius - Allowance;
    if (!(reach > 0)) {
        return false;
    }
    // a triangle whose box lies farther than the reach lies farther itself
    TNear near;
    if (Triangles == TTriangles::Near) {
        near.Lo = near.Hi = Centre;
        near.Widen(reach);
    }
    const auto meets = [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
        return !near.Misses(A, B, C) &&
               Distance3D(Centre, NearestOnTriangle(Centre, A, B, C)) < reach;
    };
    bool hit = false;
    if (const auto index = IndexOf(FaceData, Triangles)) {
        hit = index->AnyNear(near, meets);
    } else {
        for (const auto& face : FaceData.TessFaces()) {
            for (const auto& fan : face->TriaFanList()) {
                TFaceData::ForEachTriangle(
                    *face, *fan, [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                        hit = hit || meets(A, B, C);
                    });
                if (hit) {
                    break;
                }
            }
        }
    }
    // The chords of a face curved towards the ball dip into it by up to the tessellation's
    // deflection: the exact faces decide, where the kernel can tell.
    double exact = 0;
    return hit && (!Exact || !TOccTools::TryPointDistance(Centre, *Exact, exact) || exact < reach);
}

void TFaceCollisionChecker::Execute(bool UseMultiThreading) {
    // Workers only read: tessellations and placed volumes are completed here first.
    for (TFaceData* fd : FFaceDataList) {
        fd->Obj().TryValidateTess();
    }
    for (TQvElement* e : FSourceList) {
        e->MakeValid();
    }
    // This check never reports edges, also when the calling thread collects them meanwhile.
    TQvVolumeItem::TPlainCheckScope plain;
    if (UseMultiThreading) {
        SysParallel::ParallelFor(static_cast<int>(FSourceList.size()), [this](int I) {
            CheckElement(*FSourceList[static_cast<std::size_t>(I)]);
        });
    } else {
        for (TQvElement* e : FSourceList) {
            CheckElement(*e);
        }
    }
}

void TFaceCollisionChecker::CheckElement(TQvElement& E) {
    TThreadRegistration registration;
    E.ClrTag(tgHasCollision);
    for (TFaceData* fd : FFaceDataList) {
        Check(E, *fd);
    }
}

void TFaceCollisionChecker::Check(TQvElement& E, const TFaceData& FaceData) {
    if (QuadsMeetFaces(TCollisionChecker::CollectQuads(E), FaceData, TTriangles::Near)) {
        E.SetTag(tgHasCollision);
    }
}

bool TFaceCollisionChecker::Meets(TQvElement& E, const TFaceData& FaceData, double Allowance,
                                  const TPlane* Before, TTriangles Triangles) {
    E.MakeValid();
    TQvVolumeItem::TQuadList quads;
    for (const auto& item : E.VolumeList()) {
        AddDrawnIn(*item, Allowance, Before, quads);
    }
    return QuadsMeetFaces(quads, FaceData, Triangles);
}

bool TFaceCollisionChecker::Encloses(const TFaceData& FaceData, const TVector3D& P,
                                     TTriangles Triangles) {
    const auto index = IsFinite(P) ? IndexOf(FaceData, Triangles) : nullptr;
    int inside = 0;
    for (int r = 0; r < RayCount; ++r) {
        const TVector3D& ray = EnclosureRays[r];
        int crossings = 0;
        if (index) {
            crossings = index->Crossings(P, r);
        } else {
            for (const auto& face : FaceData.TessFaces()) {
                for (const auto& fan : face->TriaFanList()) {
                    TFaceData::ForEachTriangle(
                        *face, *fan,
                        [&](const TVector3D& A, const TVector3D& B, const TVector3D& C) {
                            if (RayCrosses(P, ray, A, B, C)) {
                                ++crossings;
                            }
                        });
                }
            }
        }
        inside += crossings % 2;
    }
    return inside >= 2;
}

TFaceCollisionChecker::TIndexScope::TIndexScope(const TFaceData& FaceData) : FFaceData(FaceData) {
    TIndexRegistry& r = Registry();
    {
        std::unique_lock lock(r.Lock);
        if (const auto it = r.Indexes.find(&FaceData); it != r.Indexes.end()) {
            ++it->second.first;
            return;
        }
    }
    // built outside the lock: the other checks go on meanwhile
    auto index = std::make_shared<const TTriangleIndex>(FaceData);
    std::unique_lock lock(r.Lock);
    ++r.Indexes.try_emplace(&FaceData, 0, std::move(index)).first->second.first;
}

TFaceCollisionChecker::TIndexScope::~TIndexScope() {
    TIndexRegistry& r = Registry();
    std::unique_lock lock(r.Lock);
    const auto it = r.Indexes.find(&FFaceData);
    if (it != r.Indexes.end() && --it->second.first == 0) {
        r.Indexes.erase(it);
    }
}
