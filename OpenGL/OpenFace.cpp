// Planar faces and open polygons: outline model, Boolean combination, cleaning and storage.
#include "OpenFace.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "OpenKontur.h"
#include "SysGeom2D.h"
#include "SysGeom3D.h"
#include "SysRtti.h"
#include "SysStream.h"

// Keeps planar regions as loops of vertices and combines them through GLU-based kernels. TOpenFace
// gathers loops in FOutlineList, with a null entry between two loops, and leaves them pending
// under FOutlineStatus until CombinePending feeds them to a kernel. The kernel's callbacks then
// create crossing vertices and write the resulting loops back. Queries, tessellation and saving
// therefore combine first. TOpenPolygon sends its own points through similar kernels, then works
// out from markers and tags where it began and where separate loops join. FVertexList owns the
// vertices, while the outline and the kernel results merely point to them.
QV_RTTI_CLASS(OpenFace, TOpenPolygon) {}
QV_RTTI_CLASS(OpenFace, TOpenFaceVertex) {}
QV_RTTI_CLASS(OpenFace, TOpenFace) {}

namespace {
// GLU sweeps in the order of x: the fixed rotation keeps axis-parallel edges off that order.
// Scaled by 5 it is exact for stored singles (unless one coordinate is some 1e8 times the
// other): rounded, it moves points of one line off that line, and edges that overlap along it
// then cross over and over, on which GLU's sweep reads freed memory.
TVector2D RotatedForKernel(const TVector2D& P) {
    // (1, 0) becomes (4, -3) and (0, 1) becomes (3, 4): still perpendicular, both of length 5, and
    // turning the same way, so loop orientation survives. Nothing has to be rotated back, because
    // new points are computed from the parents' own coordinates and the kernel's weights.
    return {4 * P[0] + 3 * P[1], -3 * P[0] + 4 * P[1]};
}

// The weights are used as they come, without dividing by their sum. Callers put a zero vector
// where a parent is absent, so that entry adds nothing.
TVector2D Weighted(const TEdgeWeight4& W, const std::array<TVector2D, 4>& P, int N) {
    TVector2D r{0, 0};
    for (int i = 0; i < N; ++i) {
        r[0] += W[i] * P[i][0];
        r[1] += W[i] * P[i][1];
    }
    return r;
}

// With no point R itself; with two the first unless it is strictly farther from R.
TVector2D Nearest(const TVector2D& R, int N, const TVector2D& P1, const TVector2D& P2) {
    if (N <= 0) {
        return R;
    }
    if (N == 1 || Distance2D(P1, R) <= Distance2D(P2, R)) {
        return P1;
    }
    return P2;
}
} // namespace

// ---- TOpenPolygon ----

void TOpenPolygon::Normalize(const TVector3D& DirVector) {
    // The kernel reports finished loops to RebuildFromResult and asks NewPolyPoint for a point
    // where edges cross or points merge. DirVector sets the side from which orientation is judged.
    if (Count() == 0) {
        return;
    }
    TOpenPolygonNormalizer k([this](auto& R) { RebuildFromResult(R); }, nullptr,
                             [this](const TEdgeIndex4& E, const TEdgeWeight4& W, TObject*& NV) {
                                 NewPolyPoint(E, W, NV);
                             });
    k.SetNormal(DirVector);
    ProcessWithKernel(k);
}

// Same path as Normalize but with the calculator kernel and without a prescribed normal.
void TOpenPolygon::DeleteLoops() {
    if (Count() == 0) {
        return;
    }
    TOpenPolygonCalculator k([this](auto& R) { RebuildFromResult(R); }, nullptr,
                             [this](const TEdgeIndex4& E, const TEdgeWeight4& W, TObject*& NV) {
                                 NewPolyPoint(E, W, NV);
                             });
    ProcessWithKernel(k);
}

// Runs the polygon through Kernel and restores its start and end afterwards. Count() is the number
// of objects, so there are Count() + 1 points and index Count() is valid here.
void TOpenPolygon::ProcessWithKernel(TOpenTesselatorKernel& Kernel) {
    QV_ASSERT(Count() > 0);
    // Marks the two ends before the kernel shuffles the points. NewPolyPoint blends the marks into
    // points it creates, so the ends can be found again even if the original end points vanish
    // from the result.
    GetPoints(0)->SetBValue(1.0);
    GetPoints(Count())->SetEValue(1.0);
    for (int i = 0; i <= Count(); ++i) {
        TPolyPoint2D* p = GetPoints(i);
        Kernel.Add(RotatedForKernel(p->P()), p);
    }
    // The kernel still holds pointers to the points added above and reads them in Execute, so this
    // call must leave the points themselves alive. The objects have to go first because
    // RebuildFromResult appends to this same polygon.
    Clear(true);
    FSplitted = false;
    Kernel.Execute();
    if (Count() == 0) {
        return;
    }
    // The strongest mark wins, and the first point on a tie. An index stays -1 if no point carries
    // any of that mark.
    int s = -1, e = -1;
    double bMax = 0, eMax = 0;
    for (int i = 0; i <= Count(); ++i) {
        const TPolyPoint2D* p = GetPoints(i);
        if (p->BValue() > bMax) {
            bMax = p->BValue();
            s = i;
        }
        if (p->EValue() > eMax) {
            eMax = p->EValue();
            e = i;
        }
    }
    const int n = Count();
    // Without both marks there is nothing to cut, and if they sit at the two ends the list already
    // runs from one to the other.
    if (s < 0 || e < 0 || (s == 0 && e == n) || (e == 0 && s == n)) {
        return;
    }
    // Only the longer stretch between the marked first and last points stays.
    if (s < e) {
        // Length is counted in objects, not in distance. With n = 10, s = 2, e = 5 the direct
        // stretch has 3 objects and the way round has 7, so 5..9 followed by 0..1 stays. With s =
        // 1, e = 8 the direct stretch 1..7 stays. A second range of 0 to -1 is empty.
        if (e - s < s + n - e) {
            Rearrange(e, n - 1, 0, s - 1);
        } else {
            Rearrange(s, e - 1, 0, -1);
        }
    } else if (e + n - s < s - e) {
        Rearrange(e, s - 1, 0, -1);
    } else {
        // Also taken when s equals e: the whole loop stays and merely starts at s.
        Rearrange(s, n - 1, 0, e - 1);
    }
}

// Called once for each loop the kernel finds, and appends it to what is already there. The tags
// let CreatePolyList2D take the loops apart again: 1 on a loop's first object, 2 on its closing
// object, 3 on the link from the previous loop.
void TOpenPolygon::RebuildFromResult(std::unique_ptr<TOpenTessResult>& Result) {
    const int n = Result->Count();
    if (n == 0) {
        return;
    }
    auto point = [&](int I) { return static_cast<TPolyPoint2D*>(Result->GetItems(I)); };
    Open();
    // An object comes back here if an earlier loop left a current point to connect from. That link
    // is no real edge, and its existence is what makes the polygon count as split.
    if (TPolyObject2D* link = AddEdgeArc(point(0))) {
        link->SplitTag = 3;
        FSplitted = true;
    }
    for (int i = 1; i < n; ++i) {
        TPolyObject2D* o = AddEdgeArc(point(i));
        if (i == 1 && o) {
            o->SplitTag = 1;
        }
    }
    if (TPolyObject2D* closing = AddEdgeArc(point(0))) {
        closing->SplitTag = 2;
    }
    Close();
}

// Builds the point for a crossing or merger as the weighted mean of up to four parents; absent
// parents are null. The end marks are blended alike: halfway between the marked first point and an
// unmarked neighbour, BValue becomes 0.5.
void TOpenPolygon::NewPolyPoint(const TEdgeIndex4& Edges, const TEdgeWeight4& Weight,
                                TObject*& NewVertex) {
    TVector2D pos{0, 0};
    double b = 0, e = 0;
    for (int i = 0; i < 4; ++i) {
        if (const auto* p = static_cast<const TPolyPoint2D*>(Edges[i])) {
            pos[0] += Weight[i] * p->X();
            pos[1] += Weight[i] * p->Y();
            b += Weight[i] * p->BValue();
            e += Weight[i] * p->EValue();
        }
    }
    TPolyPoint2D* np = CreateNewPoint(ScaleVector2D(pos, 1 / CreatePointSize()), false);
    np->SetBValue(b);
    np->SetEValue(e);
    const auto* p0 = static_cast<const TPolyPoint2D*>(Edges[0]);
    const auto* p1 = static_cast<const TPolyPoint2D*>(Edges[1]);
    TCircle2D c{};
    double w1 = 0, w2 = 0;
    // The circle goes along so that AddEdgeArc can still recognise the pieces of a divided arc.
    // The pair 0 and 1 is examined here, the first of the two crossing edges.
    if (p0 && p1 && p0->GetArcDir(*p1, c, w1, w2) != arcNone) {
        np->AddC(c);
    }
    NewVertex = np;
}

// A radius near zero or an empty polygon leaves everything unchanged. The construction must be
// closed before Clear, because it is fed with this polygon's own points.
void TOpenPolygon::Offset(double Radius) {
    if (IsNearZero(Radius) || Count() == 0) {
        return;
    }
    TKonturKonstruktion k;
    k.Open(GetPoints(0), Radius);
    for (int i = 1; i <= Count(); ++i) {
        k.Add(GetPoints(i));
    }
    k.Close(Cyclic());
    Clear(false);
    CopyFrom(k.Kontur(), false, 0);
}

// Copies the objects From..To, both included, to the end of Dest; To < From adds nothing. Circles
// are copied with the points because arcs are rebuilt from the circles their end points share.
void TOpenPolygon::AppendObjectsTo(TOpenPolygon& Dest, int From, int To) const {
    auto copy = [&](const TPolyPoint2D& P) {
        TPolyPoint2D* np = Dest.CreateNewPoint(ScaleVector2D(P.P(), 1 / CreatePointSize()), false);
        for (int c = 0; c < P.CCount(); ++c) {
            np->AddC(P.GetC(c));
        }
        np->SetBValue(P.BValue());
        np->SetEValue(P.EValue());
        return np;
    };
    Dest.Open();
    for (int i = From; i <= To; ++i) {
        const TPolyObject2D* o = GetObjects(i);
        // The second range goes on where the first ended: no link of length 0 between them.
        if (!Dest.CurrPoint() || Distance2D(Dest.CurrPoint()->P(), o->P1()->P()) > 1e-9) {
            Dest.AddEdgeArc(copy(*o->P1()));
        }
        Dest.AddEdgeArc(copy(*o->P2()));
    }
    Dest.Close();
}

// Returns the separate loops as new polygons. f is the first object of the piece being collected,
// or -1 while none is open; t is the last object of a loop that was already running when the list
// began.
std::vector<std::unique_ptr<TOpenPolygon>> TOpenPolygon::CreatePolyList2D() const {
    std::vector<std::unique_ptr<TOpenPolygon>> list;
    int f = 0, t = -1;
    if (FSplitted) {
        f = -1;
        // Tags 0 2 3 1 0 2 3 1 give t = 1 at index 1, skip the link at 2, copy 3..5 as a piece,
        // skip the link at 6 and leave f = 7. Objects 7..7 and 0..1 then form the last piece.
        for (int i = 0; i < Count(); ++i) {
            switch (GetObjects(i)->SplitTag) {
            case 1:
                f = i;
                break;
            case 2:
                if (f >= 0) {
                    list.push_back(std::make_unique<TOpenPolygon>());
                    AppendObjectsTo(*list.back(), f, i);
                } else {
                    t = i;
                }
                f = i + 1;
                break;
            case 3:
                f = i + 1;
                break;
            default:
                break;
            }
        }
    }
    // ProcessWithKernel may have rotated the list so that it starts inside a loop; the tail and
    // the head belong together and are joined here. For an unsplit polygon f = 0 and t = -1, which
    // copies the whole. The last piece can be empty, and AppendPolygon ignores empty polygons.
    if (f >= 0) {
        list.push_back(std::make_unique<TOpenPolygon>());
        AppendObjectsTo(*list.back(), f, Count() - 1);
        AppendObjectsTo(*list.back(), 0, t);
    }
    return list;
}

// ---- TOpenFaceVertex ----

TOpenFaceVertex::TOpenFaceVertex(const TVector2D& Virt, const TVector2D& Real, TObject* Data)
    : FVVirt(Virt), FReal(Real, 1), FData(Data),
      FCalcExternOnNew(!IsNearZero(Distance2D(Virt, Real))) {}

// Circle centres go through MapCentre but radii are kept, so arcs stay valid only under maps that
// preserve lengths. The point is rebuilt beside the old one because the circles are still being
// read from FReal.
void TOpenFaceVertex::Move(const TVector2D& Virt, const TVector2D& Real,
                           const std::function<TVector2D(const TVector2D&)>& MapCentre) {
    TPolyPoint2D moved(Real, 1);
    for (int i = 0; i < FReal.CCount(); ++i) {
        const TCircle2D& c = FReal.GetC(i);
        moved.AddC({MapCentre(c.M), c.R});
    }
    FVVirt = Virt;
    FReal = moved;
}

// ---- TOpenFace: life cycle ----

TOpenFace::TOpenFace() {
    // The lambdas hold this face's address, so a face must not change its place in memory while
    // its kernels exist. FTesselator delivers into FTessResultList, the other three kernels into
    // FOutlineList, and all four get new vertices from DoNewVertex.
    auto onNew = [this](const TEdgeIndex4& E, const TEdgeWeight4& W, TObject*& NV) {
        DoNewVertex(E, W, NV);
    };
    auto onOutline = [this](std::unique_ptr<TOpenTessResult>& R) { DoOutlineResult(R); };
    auto position = [](TObject* O) { return static_cast<TOpenFaceVertex*>(O)->V(); };
    FTesselator = std::make_unique<TOpenTesselator>(
        [this](std::unique_ptr<TOpenTessResult>& R) { DoTessResult(R); }, onNew);
    FCalculator = std::make_unique<TOpenPolygonCalculator>(onOutline, position, onNew);
    FIntersector = std::make_unique<TOpenPolygonIntersector>(onOutline, position, onNew);
    FNormalizer = std::make_unique<TOpenPolygonNormalizer>(onOutline, nullptr, onNew);
}

TOpenFace::~TOpenFace() = default;

// Outline and results go before FVertexList, which owns the vertices they point to. The frame set
// by SetBase, SetDirX and SetDirY survives; ClearDim resets it.
void TOpenFace::Clear() {
    FLoadedBytes.clear();
    FLoadedValues.clear();
    FOutlineList.clear();
    FTessResultList.clear();
    FVertexList.clear();
    FPendingAppends = 0;
    FOutlineStatus = osNone;
    FLastKernel = nullptr;
    FDimX.reset();
    FDimY.reset();
}

// Vertices stay allocated until Clear, even after they drop out of the outline. Kernels and copied
// outlines can therefore keep raw pointers across a combination, and growth of the vector does not
// move the vertices.
TOpenFaceVertex* TOpenFace::NewVertex(const TVector2D& Virt, const TVector2D& Real) {
    FVertexList.push_back(std::make_unique<TOpenFaceVertex>(Virt, Real));
    return FVertexList.back().get();
}

// Puts the null separator before a following loop. An empty outline gets none, so the list does
// not begin with a separator.
void TOpenFace::Separate() {
    if (!FOutlineList.empty()) {
        FOutlineList.push_back(nullptr);
    }
}

// Gives each loop as a pair of first and last index, both included. The outline a b c null d e f
// yields (0, 2) and (4, 6). The extra step at i == n closes the last loop, and stretches without
// vertices are skipped.
std::vector<std::pair<int, int>> TOpenFace::Loops() const {
    std::vector<std::pair<int, int>> loops;
    const int n = static_cast<int>(FOutlineList.size());
    int first = 0;
    for (int i = 0; i <= n; ++i) {
        if (i == n || !FOutlineList[static_cast<std::size_t>(i)]) {
            if (i > first) {
                loops.emplace_back(first, i - 1);
            }
            first = i + 1;
        }
    }
    return loops;
}

// ---- outline operations ----

void TOpenFace::Add(const TPolygon2D& P) {
    // Add, Sub and Intersect pass the polygon through FNormalizer, so its direction and
    // self-crossings are settled first. The Direct variants enter the loop as given and rely on
    // the caller for its direction.
    AppendPolygon(P, osAdd);
}
void TOpenFace::Sub(const TPolygon2D& P) {
    AppendPolygon(P, osSub);
}
void TOpenFace::Intersect(const TPolygon2D& P) {
    AppendPolygon(P, osIntersect);
}
void TOpenFace::AddDirect(const TPolygon2D& P) {
    AppendPolygon(P, osAddDirect);
}
void TOpenFace::SubDirect(const TPolygon2D& P) {
    AppendPolygon(P, osSubDirect);
}
// Faces are appended by the direct operations, because the loops of a combined face already have
// their orientation.
void TOpenFace::AddFace(TOpenFace& F) {
    AppendFace(F, {1, 1}, {0, 0}, osAddDirect);
}
void TOpenFace::SubFace(TOpenFace& F) {
    AppendFace(F, {1, 1}, {0, 0}, osSubDirect);
}
void TOpenFace::IntersectFace(TOpenFace& F) {
    AppendFace(F, {1, 1}, {0, 0}, osIntersectDirect);
}
void TOpenFace::AddFace(TOpenFace& F, const TVector2D& Scale, const TVector2D& Move) {
    AppendFace(F, Scale, Move, osAddDirect);
}
void TOpenFace::SubFace(TOpenFace& F, const TVector2D& Scale) {
    AppendFace(F, Scale, {0, 0}, osSubDirect);
}
void TOpenFace::IntersectFace(TOpenFace& F, const TVector2D& Scale) {
    AppendFace(F, Scale, {0, 0}, osIntersectDirect);
}

// Must run before anything is appended. It drops the cached extents, decides whether the pending
// loops have to be combined first, and readies FNormalizer for the new operation.
void TOpenFace::PrepareOutline(TOpenFaceOutlineStatus Status) {
    FDimX.reset();
    FDimY.reset();
    if (FOutlineStatus != osNone) {
        // Limits how much one kernel run has to take. The first append is not counted, so the
        // count reaches 16 with the seventeenth, and the eighteenth triggers the combination.
        if (FPendingAppends >= 16) {
            // A different operation needs the result of the earlier one, and the direct add and
            // subtract combine before every further append. Repeats of one of the other operations
            // merely gather for a common run.
            CombinePending();
        } else if (Status != FOutlineStatus || Status == osAddDirect || Status == osSubDirect) {
            QV_ASSERT_MSG(FExecStatus == esNormal,
                          "nach BeginCheck keine gemischten Add/Sub/Intersect erlaubt");
            CombinePending();
        } else {
            ++FPendingAppends;
        }
    }
    FNormalizer->Clear();
    switch (Status) {
    case osAdd:
    case osIntersect:
        FNormalizer->SetNormal({0, 0, 1});
        break;
    case osSub:
        // The opposite normal makes the normalized loops run the other way round, so that they
        // take winding away when CombinePending runs them together with the outline.
        FNormalizer->SetNormal({0, 0, -1});
        break;
    case osAddDirect:
    case osSubDirect:
    case osIntersectDirect:
        break;
    default:
        QV_ASSERT_MSG(false, "TOpenFace: unbekannte Outline-Operation");
    }
}

// Polygons without objects change nothing. Otherwise n objects give n + 1 vertices: the start of
// the first object and the end of each one.
void TOpenFace::AppendPolygon(const TPolygon2D& P, TOpenFaceOutlineStatus Status) {
    if (P.Count() == 0) {
        return;
    }
    PrepareOutline(Status);
    std::vector<TOpenFaceVertex*> loop;
    loop.push_back(NewVertex(P.GetVectors(0), P.GetVectors(0)));
    for (int i = 0; i < P.Count(); ++i) {
        const TVector2D& q = P.GetObjects(i)->P2()->P();
        loop.push_back(NewVertex(q, q));
        if (const auto* arc = dynamic_cast<const TPolyArc2D*>(P.GetObjects(i))) {
            // The circle is stored at both ends of the arc, since GetArcDir works out an arc from
            // two neighbouring vertices. A vertex between two arcs thus carries two circles.
            loop[loop.size() - 2]->AddC(arc->C());
            loop.back()->AddC(arc->C());
        }
    }
    switch (Status) {
    case osAddDirect:
        Separate();
        FOutlineList.insert(FOutlineList.end(), loop.begin(), loop.end());
        break;
    case osSubDirect:
        Separate();
        // Reversed, so that a counter-clockwise polygon enters as a clockwise hole.
        FOutlineList.insert(FOutlineList.end(), loop.rbegin(), loop.rend());
        break;
    default:
        // Unrotated: one polygon on its own gives GLU no sweep order to trip over.
        for (TOpenFaceVertex* v : loop) {
            FNormalizer->Add(v->V(), v);
        }
        // Execute brings the normalized loops into FOutlineList through DoOutlineResult. The
        // status is set afterwards and marks them as pending.
        FNormalizer->Execute();
        break;
    }
    FOutlineStatus = Status;
}

// Appends scaled and moved copies of F's loops. Pending work in F is combined first, unless F is
// this face or is in the middle of a check.
void TOpenFace::AppendFace(TOpenFace& F, const TVector2D& Scale, const TVector2D& Move,
                           TOpenFaceOutlineStatus Status) {
    if (&F != this && F.FOutlineStatus != osNone && F.FExecStatus == esNormal) {
        F.CombinePending();
    }
    if (F.FOutlineList.empty()) {
        return;
    }
    // A copy: the face may be appended to itself.
    const std::vector<TOpenFaceVertex*> source = F.FOutlineList;
    PrepareOutline(Status);
    Separate();
    auto map = [&](const TVector2D& P) {
        return TVector2D{P[0] * Scale[0] + Move[0], P[1] * Scale[1] + Move[1]};
    };
    auto mapReal = [&](const TVector2D& P) {
        TVector2D r{P[0] * Scale[0], P[1] * Scale[1]};
        for (int a = 0; a < 2; ++a) {
            // On a mirrored axis a coordinate near 0 is set to -1e-6 before the move. With Scale
            // {-1, 1} and no move, a real point at x = 0 lands at x = -1e-6, while its virtual
            // position keeps the plain mapping.
            if (Scale[a] < 0 && IsNearZero(r[a])) {
                r[a] = -1e-6;
            }
            r[a] += Move[a];
        }
        return r;
    };
    std::vector<TOpenFaceVertex*> copied;
    copied.reserve(source.size());
    for (const TOpenFaceVertex* v : source) {
        if (!v) {
            copied.push_back(nullptr);
            continue;
        }
        TOpenFaceVertex* c = NewVertex(map(v->VVirt()), mapReal(v->V()));
        for (int i = 0; i < v->CCount(); ++i) {
            // The radius is taken over unscaled, so faces with arcs need scale factors of 1 or -1.
            c->AddC({map(v->GetC(i).M), v->GetC(i).R});
        }
        copied.push_back(c);
    }
    const bool mirrored = Scale[0] * Scale[1] < 0;
    const bool sub = Status == osSub || Status == osSubDirect;
    // Mirroring turns counter-clockwise loops clockwise, and subtraction wants them clockwise.
    // Either one alone calls for a reversal, both together cancel. Scale {-1, 1} mirrors; {-1, -1}
    // is a half turn and does not. Reversing the whole list keeps the separators between the
    // loops.
    if (mirrored != sub) {
        std::reverse(copied.begin(), copied.end());
    }
    FOutlineList.insert(FOutlineList.end(), copied.begin(), copied.end());
    FOutlineStatus = Status;
}

// Real and Virt must have the same length, and Real must run clockwise to count as a hole. The
// loop is entered without PrepareOutline, so several holes in a row gather for the next
// combination.
void TOpenFace::AppendHoleLoop(const std::vector<TVector2D>& Real,
                               const std::vector<TVector2D>& Virt) {
    Separate();
    for (std::size_t i = 0; i < Real.size(); ++i) {
        FOutlineList.push_back(NewVertex(Virt[i], Real[i]));
    }
    FOutlineStatus = osSubDirect;
}

// Cuts a clockwise square of side 2e-10 whose four corners share the virtual position V.
void TOpenFace::SubPoint(const TVector2D& V) {
    const double d = 1e-10;
    const double x = V[0], y = V[1];
    AppendHoleLoop({{x - d, y + d}, {x + d, y + d}, {x + d, y - d}, {x - d, y - d}}, {V, V, V, V});
}

// Cuts a rectangle 2 * D wide that reaches D beyond both ends. For (0, 0) to (10, 0) with D = 1
// the corners are (-1, 1), (11, 1), (11, -1), (-1, -1), which is clockwise. Their virtual
// positions are the end points of the line itself.
void TOpenFace::SubLine(const TVector2D& V1, const TVector2D& V2, double D) {
    const TVector2D n = ScaledToLength2D(SubtractVector2D(V2, V1), D, 1e-8);
    const TVector2D p = RotateLeft2D(n);
    AppendHoleLoop({AddVector2D(SubtractVector2D(V1, n), p), AddVectors2D(V2, n, p),
                    SubtractVector2D(AddVector2D(V2, n), p),
                    SubtractVector2D(SubtractVector2D(V1, n), p)},
                   {V1, V2, V2, V1});
}

// Cuts a band along the path, with the third coordinate of each point as half the width there.
// Fewer than two points do nothing.
void TOpenFace::SubLine(const std::vector<TVector3D>& Poly) {
    const int n = static_cast<int>(Poly.size());
    if (n < 2) {
        return;
    }
    auto pos = [&](int I) { return TVector2D{Poly[I][0], Poly[I][1]}; };
    std::vector<TVector2D> fwd, bwd, virt;
    for (int i = 0; i < n; ++i) {
        // The direction at an inner point runs from its predecessor to its successor, at the ends
        // along the single adjoining edge. A path that returns to the same place two points later
        // has no direction there and fails the assertion below.
        const TVector2D a = pos(i == 0 ? 0 : i - 1);
        const TVector2D b = pos(i == n - 1 ? n - 1 : i + 1);
        const TVector2D d = ScaledToLength2D(SubtractVector2D(b, a), 0.1, 1e-8);
        // The ends are pushed outward by the length of d, 0.1; inner points stay. A path (0, 0) to
        // (10, 0) with third coordinate 0.5 gives (-0.1, 0.5), (10.1, 0.5), (10.1, -0.5), (-0.1,
        // -0.5).
        const double s = i == 0 ? -1 : (i == n - 1 ? 1 : 0);
        const TVector2D q = ScaledToLength2D(RotateLeft2D(d), Poly[i][2], 1e-8);
        QV_ASSERT_MSG(VectorLength2D(d) > 0 && VectorLength2D(q) > 0,
                      "SubLine: Richtung oder Breite ist 0");
        const TVector2D at = Combine2Vectors2D(1, pos(i), s, d);
        fwd.push_back(AddVector2D(at, q));
        bwd.push_back(SubtractVector2D(at, q));
        virt.push_back(pos(i));
    }
    // Out along the left side and back along the right makes the loop clockwise, as a hole must
    // be. The virtual positions follow the same order.
    std::vector<TVector2D> real = fwd;
    real.insert(real.end(), bwd.rbegin(), bwd.rend());
    std::vector<TVector2D> virts = virt;
    virts.insert(virts.end(), virt.rbegin(), virt.rend());
    AppendHoleLoop(real, virts);
}

// Inserts (U, V) into the nearest edge, the first one on a tie. The point is not projected onto
// the edge, so the outline bends to it if it lies off. Arcs are measured by their chords. Without
// any loop nothing happens.
void TOpenFace::SplitOutlineAt(double U, double V) {
    const TVector2D p{U, V};
    double best = std::numeric_limits<double>::infinity();
    int insertAt = -1;
    for (const auto& [first, last] : Loops()) {
        for (int i = first; i <= last; ++i) {
            const int j = i == last ? first : i + 1;
            const double d = DistancePointSegment2D(p, FOutlineList[i]->V(), FOutlineList[j]->V());
            if (d < best) {
                best = d;
                // On the closing edge the new vertex goes behind the last one, ahead of the
                // separator, so that it stays in its own loop.
                insertAt = i == last ? last + 1 : j;
            }
        }
    }
    if (insertAt < 0) {
        return;
    }
    FOutlineList.insert(FOutlineList.begin() + insertAt, NewVertex(p, p));
    FOutlineStatus = osAddDirect;
}

// ---- combination ----

void TOpenFace::FeedOutline(TOpenTesselatorKernel& Kernel) const {
    for (TOpenFaceVertex* v : FOutlineList) {
        if (v) {
            Kernel.Add(RotatedForKernel(v->V()), v);
        } else {
            Kernel.Next();
        }
    }
}

// Runs the pending loops through the intersector or the calculator, whose results come back
// through DoOutlineResult. With nothing pending it just resets the counter, so callers may call it
// freely.
void TOpenFace::CombinePending() {
    if (FOutlineStatus == osNone) {
        FPendingAppends = 0;
        return;
    }
    TOpenTesselatorKernel* kernel =
        FOutlineStatus == osIntersect || FOutlineStatus == osIntersectDirect
            ? static_cast<TOpenTesselatorKernel*>(FIntersector.get())
            : FCalculator.get();
    kernel->Clear();
    // Outer loops run counter-clockwise: left to itself GLU would turn the plane over whenever
    // the holes outweigh the outline, and keep a subtracted loop as the region.
    kernel->SetNormal({0, 0, 1});
    FeedOutline(*kernel);
    // Cleared after feeding and before Execute, because the results are appended to this same
    // list. During a check the list has to stay, since ExecuteCheck cuts it back to its former
    // length.
    if (FExecStatus == esNormal) {
        FOutlineList.clear();
    }
    kernel->Execute();
    FOutlineStatus = osNone;
    FLastKernel = kernel;
    FPendingAppends = 0;
}

void TOpenFace::DoTessResult(std::unique_ptr<TOpenTessResult>& Result) {
    FTessResultList.push_back(std::move(Result));
}

// Takes over the vertex pointers, not the result object. Empty loops are dropped before Separate,
// so they leave no stray separator. During a check the results are discarded and the outline keeps
// its state.
void TOpenFace::DoOutlineResult(std::unique_ptr<TOpenTessResult>& Result) {
    if (FExecStatus == esOnCheck || Result->Count() == 0) {
        return;
    }
    Separate();
    for (TObject* o : Result->Items) {
        FOutlineList.push_back(static_cast<TOpenFaceVertex*>(o));
    }
}

// Four parents mean that edge 0-1 crosses edge 2-3; fewer mean that vertices are being merged. The
// real position is the weighted mean, unless arcs call for a better one.
void TOpenFace::DoNewVertex(const TEdgeIndex4& Edges, const TEdgeWeight4& Weight,
                            TObject*& NewVertexOut) {
    std::array<const TOpenFaceVertex*, 4> v{};
    std::array<TVector2D, 4> real{};
    int given = 0;
    bool extern_ = false;
    for (int i = 0; i < 4; ++i) {
        v[i] = static_cast<const TOpenFaceVertex*>(Edges[i]);
        if (v[i]) {
            ++given;
            real[i] = v[i]->V();
            extern_ = extern_ || v[i]->CalcExternOnNew();
        } else {
            real[i] = {0, 0};
        }
    }
    const TVector2D r = Weighted(Weight, real, 4);
    TVector2D virt = r;
    // Where a parent's real and virtual positions differ, the virtual crossing is that of the
    // lines through the virtual positions. If those lines have no crossing, the real position
    // serves for both.
    if (extern_ && given == 4) {
        TVector2D x{0, 0};
        double t1 = 0, t2 = 0;
        if (IntersectSegmentLines2D(v[0]->VVirt(), v[1]->VVirt(), v[2]->VVirt(), v[3]->VVirt(), x,
                                    t1, t2)) {
            virt = x;
        }
    }
    TOpenFaceVertex* nv = nullptr;
    if (given == 4) {
        TCircle2D c01{}, c23{};
        double w1 = 0, w2 = 0;
        const bool arc01 = v[0]->GetArcDir(*v[1], c01, w1, w2) != arcNone;
        const bool arc23 = v[2]->GetArcDir(*v[3], c23, w1, w2) != arcNone;
        TVector2D p1{0, 0}, p2{0, 0};
        if (arc01 && arc23) {
            // The kernel crosses straight chords, so r lies beside the true crossing of the two
            // arcs. The intersection of the circles nearest to r replaces it; without an
            // intersection r stays. Both circles go along so that the pieces are still recognised
            // as arcs.
            const int n = IntersectCircles2D(c01, c23, p1, p2, 1e-8);
            const TVector2D q = Nearest(r, n, p1, p2);
            nv = NewVertex(q, q);
            nv->AddC(c01);
            nv->AddC(c23);
        } else if (arc01 || arc23) {
            const TCircle2D& c = arc01 ? c01 : c23;
            const TLine2D l = arc01 ? LineFromPoints2D(real[2], real[3], 1e-8)
                                    : LineFromPoints2D(real[0], real[1], 1e-8);
            // One edge is an arc, the other straight: the line through the straight edge's real
            // points is cut with the circle, again nearest to r.
            const int n = IntersectLineCircle2D(c, l, p1, p2, 1e-8);
            const TVector2D q = Nearest(r, n, p1, p2);
            nv = NewVertex(q, q);
            nv->AddC(c);
        } else {
            nv = NewVertex(virt, r);
        }
    } else {
        nv = NewVertex(r, r);
        // Two vertices at the same place become one, which takes the first circle of each, so that
        // the arcs arriving and leaving there both keep theirs.
        if (v[0] && v[1] && Distance2D(real[0], real[1]) <= 1e-6) {
            for (int i = 0; i < 2; ++i) {
                if (v[i]->CCount() > 0 && nv->CCount() < 2) {
                    nv->AddC(v[i]->GetC(0));
                }
            }
        }
    }
    NewVertexOut = nv;
}

// ---- finishing and queries ----

void TOpenFace::Outline() {
    QV_ASSERT(FExecStatus == esNormal);
    CombinePending();
    FTesselator->Clear();
}

// Earlier results are dropped just before Execute, because DoTessResult appends. References
// obtained from GetRes become invalid with this call.
bool TOpenFace::Tesselate() {
    QV_ASSERT(FExecStatus == esNormal);
    CombinePending();
    FTesselator->Clear();
    FeedOutline(*FTesselator);
    FTessResultList.clear();
    return FTesselator->Execute();
}

const TOpenTessResult& TOpenFace::GetRes(int I) const {
    QV_ASSERT(I >= 0 && I < GetResCount());
    return *FTessResultList[static_cast<std::size_t>(I)];
}

const TVector2D& TOpenFace::GetVector(int I, int J) const {
    const TOpenTessResult& r = GetRes(I);
    QV_ASSERT(J >= 0 && J < r.Count());
    return static_cast<const TOpenFaceVertex*>(r.GetItems(J))->V();
}

// Starts a trial: loops appended from here on lie behind FOutlineIndex and are removed again by
// ExecuteCheck. Pending work is combined first so that it counts as part of the face.
void TOpenFace::BeginCheck() {
    QV_ASSERT(FExecStatus == esNormal);
    CombinePending();
    FOutlineIndex = static_cast<int>(FOutlineList.size());
    FExecStatus = esBeforeCheck;
}

// Combines the face with the trial loops but throws the resulting loops away; the answer is
// whether LenIn and LenOut agree within Eps.
bool TOpenFace::ExecuteCheck(double Eps) {
    QV_ASSERT(FExecStatus == esBeforeCheck);
    FExecStatus = esOnCheck;
    bool result = false;
    try {
        CombinePending();
        result = IsNearZero(LenIn() - LenOut(), Eps);
    } catch (...) {
        FExecStatus = esNormal;
        throw;
    }
    // Cuts off the trial loops together with the separator Separate put before them. The minimum
    // keeps resize from padding the list with nulls.
    FOutlineList.resize(std::min<std::size_t>(FOutlineList.size(), FOutlineIndex));
    FExecStatus = esNormal;
    return result;
}

// Counts loops as separators plus one, which relies on separators standing singly between loops.
void TOpenFace::GetOutlineInfo(int& NOutlines, int& NOutlinePoints) const {
    NOutlinePoints = 0;
    int separators = 0;
    for (const TOpenFaceVertex* v : FOutlineList) {
        if (v) {
            ++NOutlinePoints;
        } else {
            ++separators;
        }
    }
    NOutlines = FOutlineList.empty() ? 0 : separators + 1;
}

// Turns each loop within its own range, so the order of the loops and the separators stay put.
void TOpenFace::Reverse() {
    for (const auto& [first, last] : Loops()) {
        std::reverse(FOutlineList.begin() + first, FOutlineList.begin() + last + 1);
    }
}

// Judges the whole face by its longest loop, measured along the chords. The turning angles of a
// simple loop add up to one full turn: four left turns of 90 degrees give +360 for a
// counter-clockwise square, -360 for a clockwise one. An empty outline counts as normalized.
bool TOpenFace::Normalized() const {
    double bestLen = -1, bestTurn = 0;
    for (const auto& [first, last] : Loops()) {
        const int n = last - first + 1;
        if (n < 2) {
            break;
        }
        const int start = first; // a lambda may not capture a structured binding here
        auto at = [&](int K) { return FOutlineList[start + (K % n)]->V(); };
        double len = 0, turn = 0;
        for (int k = 0; k < n; ++k) {
            const TVector2D e1 = SubtractVector2D(at(k + 1), at(k));
            const TVector2D e2 = SubtractVector2D(at(k + 2), at(k + 1));
            len += VectorLength2D(e1);
            turn += AngleBetween2D(e1, e2);
        }
        if (len > bestLen) {
            bestLen = len;
            bestTurn = turn;
        }
    }
    return bestLen < 0 || bestTurn >= 0;
}

// Turns every loop or none, so holes stay opposite to their outline.
void TOpenFace::Normalize() {
    if (!Normalized()) {
        Reverse();
    }
}

// Pending loops are combined before the map, and the third coordinate of the mapped points is
// dropped. Since Move keeps radii, a face with arcs needs a matrix that preserves lengths in the
// plane.
void TOpenFace::Transform(const TMatrix& TM) {
    CombinePending();
    auto map = [&](const TVector2D& P) {
        const TVector3D q = TransformPoint2D3D(P, TM);
        return TVector2D{q[0], q[1]};
    };
    // A vertex where two loops touch stands in the outline twice; it moves once.
    std::unordered_set<TOpenFaceVertex*> moved;
    for (TOpenFaceVertex* v : FOutlineList) {
        if (v && moved.insert(v).second) {
            v->Move(map(v->VVirt()), map(v->V()), map);
        }
    }
    FDimX.reset();
    FDimY.reset();
    // A mirroring matrix leaves the outer loop clockwise; this restores the orientation that
    // CombinePending relies on.
    Normalize();
}

// Gives one polygon for each loop, with an arc wherever neighbouring vertices yield one and a
// straight edge elsewhere.
std::vector<std::unique_ptr<TOpenPolygon>> TOpenFace::CreatePolyList2D() const {
    std::vector<std::unique_ptr<TOpenPolygon>> list;
    for (const auto& [first, last] : Loops()) {
        auto poly = std::make_unique<TOpenPolygon>();
        poly->Start(FOutlineList[first]->V(), 0);
        auto step = [&](const TOpenFaceVertex& From, const TOpenFaceVertex& To) {
            TCircle2D c{};
            double w1 = 0, w2 = 0;
            const TArcDir dir = From.GetArcDir(To, c, w1, w2);
            if (dir != arcNone) {
                poly->AddArc(c.M, To.V(), dir, 0);
            } else {
                poly->AddEdge(To.V());
            }
        };
        for (int i = first + 1; i <= last; ++i) {
            step(*FOutlineList[i - 1], *FOutlineList[i]);
        }
        // A directly added polygon may repeat its first point at the end and is then closed
        // already; another step would add an edge of length 0.
        if (!poly->Cyclic()) {
            step(*FOutlineList[last], *FOutlineList[first]);
        }
        list.push_back(std::move(poly));
    }
    return list;
}

// Offsets each loop on its own and combines them anew. The polygons have to be taken out before
// Clear, which frees the vertices.
void TOpenFace::Offset(double D) {
    auto polys = CreatePolyList2D();
    Clear();
    for (auto& poly : polys) {
        poly->Offset(D);
        poly->DeleteLoops();
        std::vector<std::unique_ptr<TOpenPolygon>> pieces;
        // The offset may make a loop overlap itself, and DeleteLoops can then leave several loops.
        // These are added one by one, as the links between them are no real edges.
        if (poly->Splitted()) {
            pieces = poly->CreatePolyList2D();
        } else {
            pieces.push_back(std::move(poly));
        }
        for (auto& piece : pieces) {
            piece->Merge(0.01);
            AddDirect(*piece);
        }
    }
    // The piece added last is still pending at this point.
    Outline();
}

// ---- extents ----

void TOpenFace::CalcDim() {
    // Gathers the extents over the vertices; an arc counts with its end points, not with its
    // bulge. Coordinates are taken along FDirX and FDirY if these span a frame, otherwise as plain
    // x and y.
    CombinePending();
    FDimX = std::make_unique<TStatistics>();
    FDimY = std::make_unique<TStatistics>();
    TVector2D lambda{0, 0};
    // Decomposing the base point itself merely tests whether the two directions can be used; the
    // value of lambda is not needed here.
    const bool framed = CalcLambda(FBase, lambda);
    for (const TOpenFaceVertex* v : FOutlineList) {
        if (!v) {
            continue;
        }
        if (framed && CalcLambda(v->V(), lambda)) {
            FDimX->Add(lambda[0]);
            FDimY->Add(lambda[1]);
        } else {
            FDimX->Add(v->V()[0]);
            FDimY->Add(v->V()[1]);
        }
    }
}

// Computed at the first request and kept until the outline or the frame changes. CalcDim fills
// both directions at once.
const TStatistics& TOpenFace::DimX() {
    if (!FDimX) {
        CalcDim();
    }
    return *FDimX;
}

const TStatistics& TOpenFace::DimY() {
    if (!FDimY) {
        CalcDim();
    }
    return *FDimY;
}

// Zero directions span no frame, so the extents return to plain x and y.
void TOpenFace::ClearDim() {
    FBase = FDirX = FDirY = {0, 0};
    FDimX.reset();
    FDimY.reset();
}

bool TOpenFace::CalcLambda(const TVector2D& V, TVector2D& Lambda) const {
    return DecomposePoint2D(V, FBase, FDirX, FDirY, Lambda, 1e-8);
}

// In an oblique frame each coordinate depends on the base and on both directions, so a change to
// any of them drops both extents.
void TOpenFace::SetBase(const TVector2D& V) {
    FBase = V;
    FDimX.reset();
    FDimY.reset();
}
void TOpenFace::SetDirX(const TVector2D& V) {
    FDirX = V;
    FDimX.reset();
    FDimY.reset();
}
void TOpenFace::SetDirY(const TVector2D& V) {
    FDirY = V;
    FDimX.reset();
    FDimY.reset();
}

// ---- storage ----

double TOpenFace::SeparatorNaN() {
    // A quiet NaN with fixed bits, so that separators come out the same in every file.
    // LoadVersion1 recognises them by isnan.
    return std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});
}

namespace {
// The values of a vertex as the loader reads them back: from the compact grid, or exact.
class TStoredValues {
public:
    // Writes the value and reads it back with the very routines of the stream, so rounding here
    // cannot drift from what the loader will see. The stream object is reused, hence the Clear.
    float Grid(double V) {
        FProbe.Clear();
        WriteCompactSingle(FProbe, DoubleToSingle(V));
        FProbe.SetPosition(0);
        return ReadCompactSingle(FProbe);
    }
    static float Exact(double V) { return DoubleToSingle(V); }
    template <class F>
    static std::unique_ptr<TOpenFaceVertex> Vertex(const TOpenFaceVertex& V, F Value) {
        const TVector2D p{Value(V.V()[0]), Value(V.V()[1])};
        auto r = std::make_unique<TOpenFaceVertex>(p, p);
        for (int i = 0; i < V.CCount(); ++i) {
            const TCircle2D& c = V.GetC(i);
            r->AddC({{Value(c.M[0]), Value(c.M[1])}, Value(c.R)});
        }
        return r;
    }

private:
    TMemoryStream FProbe;
};

// The arc from A to B as the loader would meet it from the stored A2 and B2: accepted, and the
// same way round as here.
bool StoredArcHolds(const TOpenFaceVertex& A, const TOpenFaceVertex& B, const TOpenFaceVertex& A2,
                    const TOpenFaceVertex& B2) {
    // If the present vertices make no valid arc themselves, there is no direction to compare, and
    // it is enough that the loader accepts the stored ones.
    TArcDir d = arcNone, d2 = arcNone;
    TCircle2D c{};
    double w1 = 0, w2 = 0;
    const bool ok = A.TryGetArcDir(B, d, c, w1, w2);
    return A2.TryGetArcDir(B2, d2, c, w1, w2) && (!ok || d == d2);
}
} // namespace

// Near a half turn the 1/1024 grid can move the ends of an arc across the diameter: a short arc
// turns the other way round, and a long one through exactly half a turn makes no arc, so that the
// loader refuses the stream. The vertices of such arcs are written as exact singles.
std::vector<bool> TOpenFace::ExactlyStoredVertices() const {
    // Starts with every vertex on the grid and switches pairs to exact singles until each edge
    // holds. The result has one flag per outline entry; separators stay false.
    const std::size_t n = FOutlineList.size();
    std::vector<bool> exact(n, false);
    std::vector<std::unique_ptr<TOpenFaceVertex>> grid(n), single(n);
    TStoredValues values;
    for (std::size_t i = 0; i < n; ++i) {
        if (const TOpenFaceVertex* v = FOutlineList[i]) {
            grid[i] = TStoredValues::Vertex(*v, [&](double x) { return values.Grid(x); });
            single[i] = TStoredValues::Vertex(*v, TStoredValues::Exact);
        }
    }
    auto stored = [&](int i) -> const TOpenFaceVertex& { return exact[i] ? *single[i] : *grid[i]; };
    const std::vector<std::pair<int, int>> loops = Loops();
    // A vertex made exact changes the arc on its other side as well.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [first, last] : loops) {
            for (int i = first; i <= last; ++i) {
                const int j = i == last ? first : i + 1;
                if ((exact[i] && exact[j]) ||
                    StoredArcHolds(*FOutlineList[i], *FOutlineList[j], stored(i), stored(j))) {
                    continue;
                }
                exact[i] = exact[j] = true;
                changed = true;
            }
        }
    }
    for (const auto& [first, last] : loops) {
        for (int i = first; i <= last; ++i) {
            const int j = i == last ? first : i + 1;
            TArcDir d = arcNone;
            TCircle2D c{};
            double w1 = 0, w2 = 0;
            // Even exact singles may not give an arc. Saving then fails before a byte is written,
            // instead of leaving a stream LoadFromStream would refuse.
            if (!stored(i).TryGetArcDir(stored(j), d, c, w1, w2)) {
                throw eMinor("TOpenFace.SaveToStream: Kreis ergibt keinen Bogen");
            }
        }
    }
    return exact;
}

// Flattens what version 2 stores, for comparison with the state after loading. A separator is -1
// and a vertex starts with its circle count of 0 or more, so the two cannot be confused.
std::vector<double> TOpenFace::StoredValues() const {
    std::vector<double> r;
    for (const TOpenFaceVertex* v : FOutlineList) {
        if (!v) {
            r.push_back(-1);
            continue;
        }
        r.insert(r.end(), {static_cast<double>(v->CCount()), v->V()[0], v->V()[1]});
        for (int i = 0; i < v->CCount(); ++i) {
            const TCircle2D& c = v->GetC(i);
            r.insert(r.end(), {c.M[0], c.M[1], c.R});
        }
    }
    return r;
}

void TOpenFace::SaveToStream(TStream& S) {
    Outline();
    // A face unchanged since loading returns the very bytes it came from, without rounding or
    // encoding anything again.
    if (!FLoadedBytes.empty() && StoredValues() == FLoadedValues) {
        S.WriteBuffer(FLoadedBytes.data(), static_cast<std::int64_t>(FLoadedBytes.size()));
        return;
    }
    const std::vector<bool> exact = ExactlyStoredVertices();
    WriteWord(S, 2);
    WriteCompactInt(S, static_cast<std::int32_t>(FOutlineList.size()));
    for (std::size_t k = 0; k < FOutlineList.size(); ++k) {
        const TOpenFaceVertex* v = FOutlineList[k];
        if (!v) {
            WriteCompactInt(S, -1);
            continue;
        }
        // Both forms are read back with ReadCompactSingle, so the stream needs no flag saying
        // which one was used. One choice holds for the whole vertex, including its circles.
        auto put = [&S, ex = exact[k]](double X) {
            (ex ? WriteExactSingle : WriteCompactSingle)(S, DoubleToSingle(X));
        };
        WriteCompactInt(S, v->CCount());
        put(v->V()[0]);
        put(v->V()[1]);
        for (int i = 0; i < v->CCount(); ++i) {
            const TCircle2D& c = v->GetC(i);
            put(c.M[0]);
            put(c.M[1]);
            put(c.R);
        }
    }
}

// This format holds positions alone: circles are left out, so arcs turn into their chords. The
// count is a 16-bit word, hence the limit, which is checked before anything is written.
void TOpenFace::SaveToStreamVersion1(TStream& S) {
    Outline();
    if (FOutlineList.size() > 65535) {
        throw eMinor(SafeFormat("TOpenFace.SaveToStreamVersion1: %d Einträge, höchstens 65535",
                                {static_cast<int>(FOutlineList.size())}));
    }
    WriteWord(S, 1);
    WriteWord(S, static_cast<std::uint16_t>(FOutlineList.size()));
    for (const TOpenFaceVertex* v : FOutlineList) {
        WriteDouble(S, v ? v->V()[0] : SeparatorNaN());
        WriteDouble(S, v ? v->V()[1] : SeparatorNaN());
    }
}

namespace {
[[noreturn]] void BadEntry(std::string_view What) {
    throw TOpenFace::eMinor("TOpenFace.LoadFromStream: " + std::string(What));
}
// Beyond this no stream version could store the value again.
double CheckedValue(double V) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(std::fabs(V) <= 1e9)) {
        BadEntry("Koordinate ist keine Zahl oder liegt jenseits von 1e9");
    }
    return V;
}
} // namespace

// Replaces the face by the stored one. Errors from the stream are passed on as this class's own,
// and a face whose entries are refused is left empty, not half loaded.
void TOpenFace::LoadFromStream(TStream& S) {
    Clear();
    const std::int64_t start = S.Position();
    std::uint16_t version = 0;
    try {
        version = ReadWord(S);
        if (version == 1) {
            LoadVersion1(S);
        } else if (version == 2) {
            LoadVersion2(S);
        } else {
            throw eMinor(SafeFormat("TOpenFace.LoadFromStream: Version %d nicht unterstützt",
                                    {static_cast<int>(version)}));
        }
    } catch (const TSysStream::eMinor& e) {
        Clear();
        throw eMinor("TOpenFace.LoadFromStream: " + e.Message());
    } catch (...) {
        Clear();
        throw;
    }
    // Separators only between loops, one at a time.
    while (!FOutlineList.empty() && !FOutlineList.back()) {
        FOutlineList.pop_back();
    }
    // Circles that make no arc between neighbours would fail every later walk.
    for (const auto& [first, last] : Loops()) {
        for (int i = first; i <= last; ++i) {
            TArcDir dir = arcNone;
            TCircle2D c{};
            double w1 = 0, w2 = 0;
            if (!FOutlineList[i]->TryGetArcDir(*FOutlineList[i == last ? first : i + 1], dir, c, w1,
                                               w2)) {
                Clear();
                BadEntry("Kreis ergibt keinen Bogen");
            }
        }
    }
    // The stored loops count as already combined, so they are not run through a kernel again.
    FOutlineStatus = osNone;
    // Keeps the raw bytes and the values they gave, so that SaveToStream can write an unchanged
    // face back as it was. Version 1 is left out because SaveToStream writes version 2.
    if (version == 2) {
        const std::int64_t end = S.Position();
        std::string bytes(static_cast<std::size_t>(end - start), '\0');
        S.SetPosition(start);
        S.ReadBuffer(bytes.data(), end - start);
        FLoadedBytes = std::move(bytes);
        FLoadedValues = StoredValues();
    }
}

void TOpenFace::LoadVersion1(TStream& S) {
    const int n = ReadWord(S);
    // Each entry is two doubles, 16 bytes, so 100 entries need 1600. Testing this first refuses a
    // false count before any vertex is created.
    if (static_cast<std::int64_t>(n) * 16 > S.Size() - S.Position()) {
        BadEntry("Anzahl der Einträge größer als die Daten");
    }
    for (int i = 0; i < n; ++i) {
        const double x = ReadDouble(S);
        const double y = ReadDouble(S);
        // Testing x is enough to find a separator; a NaN in y alone is refused by CheckedValue.
        if (std::isnan(x)) {
            if (!FOutlineList.empty() && FOutlineList.back()) {
                FOutlineList.push_back(nullptr);
            }
            continue;
        }
        const TVector2D p{CheckedValue(x), CheckedValue(y)};
        FOutlineList.push_back(NewVertex(p, p));
    }
}

void TOpenFace::LoadVersion2(TStream& S) {
    const std::int32_t n = ReadCompactInt(S);
    // Every entry takes at least one byte.
    if (n < 0 || n > S.Size() - S.Position()) {
        BadEntry("Anzahl der Einträge größer als die Daten");
    }
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t k = ReadCompactInt(S);
        if (k == -1) {
            if (!FOutlineList.empty() && FOutlineList.back()) {
                FOutlineList.push_back(nullptr);
            }
            continue;
        }
        // At most two circles, one for the arc on either side of the vertex.
        if (k < 0 || k > 2) {
            BadEntry("ungültige Anzahl von Kreisen");
        }
        const double x = CheckedValue(ReadCompactSingle(S));
        const double y = CheckedValue(ReadCompactSingle(S));
        TOpenFaceVertex* v = NewVertex({x, y}, {x, y});
        for (int j = 0; j < k; ++j) {
            const double mx = CheckedValue(ReadCompactSingle(S));
            const double my = CheckedValue(ReadCompactSingle(S));
            const double r = CheckedValue(ReadCompactSingle(S));
            v->AddC({{mx, my}, r});
        }
        FOutlineList.push_back(v);
    }
}

void TOpenFace::LoadFromFile(const std::string& FN) {
    // Other programs may keep the file open or open it while it is being read.
    TFileStream s(FN, fmOpenRead | fmShareDenyNone);
    LoadFromStream(s);
}

// The stream is completed in memory first, so an error while saving the outline leaves an existing
// file untouched.
void TOpenFace::SaveToFile(const std::string& FN) {
    TMemoryStream s;
    SaveToStream(s);
    SaveFileBytesAtomic(FN, s.DataString());
}
