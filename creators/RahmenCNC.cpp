// The CNC base system: base plate, sliders with home bushings and cables, and the correction
// that puts a slider under every cluster of docking blocks.
#include "RahmenCNC.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "CncParts.h"
#include "FCncOptimierung.h"
#include "QvAdaptation.h"
#include "QvDocks.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvKinParams.h"
#include "QvUtils.h"
#include "RahmenSysteme.h"
#include "SysGeom3D.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

QV_RTTI_CLASS(RahmenCNC, TCncCluster) {}

// ---- the frame ----

namespace {
TQvAlign FirstOther(TQvAlign A) {
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(A, a1, a2);
    return a1;
}
TQvAlign SecondOther(TQvAlign A) {
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(A, a1, a2);
    return a2;
}

// The home bushing is cloned only after CNCBasisAusrichtung has run, so the copy starts from the
// aligned state, and the cable then joins this copy to the base's own bushing. The raw pointer h
// stays usable after the move into Rahmen, because moving a unique_ptr does not move the object.
void AddHomeAndCable(TModelQv& Model, TCncBasis& B, TCncGrundplatte& Plate) {
    B.CNCBasisAusrichtung(Plate);
    std::unique_ptr<TQvElement> home = TQvElement::Clone(*B.Buchse(), B.Name() + "-Home");
    auto* h = dynamic_cast<TCncBuchse*>(home.get());
    QV_ASSERT(h != nullptr);
    Model.Rahmen().Add(std::move(home));
    TCncKabel* k = Model.Rahmen().Add(std::make_unique<TCncKabel>(B.Name(), h, B.Buchse()));
    B.SetKabel(k);
}
} // namespace

// Builds one base per usable entry of CncListe, then the plate, then homes and cables. The
// numbering follows the list index: if the second of three entries is no TCncEntry, the bases are
// CNC1 and CNC3.
void MkRahmenCnc(double X, double Y, double, TModelQv& Model) {
    TQvContainer& r = Model.Rahmen();
    std::vector<TCncBasis*> bases;
    TStringList& entries = Model.CncListe();
    for (int i = 0; i < entries.Count(); ++i) {
        auto* e = dynamic_cast<TCncEntry*>(entries.Objects(i));
        if (!e) {
            continue;
        }
        auto b = std::make_unique<TCncBasis>();
        b->Init("CNC" + std::to_string(i + 1), Model.Basisprofil(), e->Size(), e->Z(), e->Align(),
                e->X(), e->Y(), i + 1);
        b->Move(b->Home());
        bases.push_back(r.Add(std::move(b)));
    }
    // X and Y size the plate unless RahmenDimCalc is set; then the extent of Rahmen decides. It is
    // measured here, before homes, cables and the plate itself join the container, so none of
    // these can enlarge the plate.
    double l = X, w = Y, cx = 0, cy = 0;
    if (Model.RahmenDimCalc()) {
        l = r.Length(alX);
        w = r.Length(alY);
        cx = r.NMinus(alX);
        cy = r.NMinus(alY);
    }
    auto plate =
        std::make_unique<TCncGrundplatte>("GP-CNC", Model.Plattenprofil(), l, w, Model.CncSize);
    plate->Move(TVector3D{cx, cy, -plate->Length(alZ)});
    for (TCncBasis* b : bases) {
        AddHomeAndCable(Model, *b, *plate);
    }
    // The plate goes in front of the bases already in the container. Its address does not change
    // on release, so what AddHomeAndCable was given still refers to the same object.
    r.Insert(0, plate.release());
    // Only hooks the correction in: it needs the docking blocks, which are passed to it when it is
    // called.
    Model.xRahmenKorrekturVorKonsolen = CncRahmenKorrekturVK;
    Model.xUseHiddenDistanceCompensators = true;
}

// ---- clusters ----

TCncCluster::TCncCluster(int XId)
    : DestTableId(XId), ADListe(std::make_unique<TQvContainer>("ADListe", apNone)),
      AufbauListe(std::make_unique<TQvListe>("Aufbau", apNone)) {}

TCncCluster::~TCncCluster() = default;

// Block and adaptation are added in step, so index i means the same pair in ADListe and
// AufbauListe; MergeInto relies on this. The first adaptation with MussAnRahmen pins the centre to
// its own block, and later blocks leave it there: a pinned block at x = 100 followed by one at x =
// 300 still gives 100.
void TCncCluster::Add(std::unique_ptr<TQvElement> Andock, TQvAdaptation* Aufbau,
                      TQvFrameConnector* FC) {
    TQvElement& a = *ADListe->Add(std::move(Andock));
    AufbauListe->Add(Aufbau);
    // Kept only while the cluster has a single block. A second block resets it, so AlignAlong then
    // centres the adapter under the whole cluster instead of shifting it to one connector's side.
    FirstFC = ADListe->Count() == 1 ? FC : nullptr;
    if (Aufbau && Aufbau->MussAnRahmen() && !HasFixedCenter) {
        HasFixedCenter = true;
        FixedCenter = a.Center();
    }
}

TVector3D TCncCluster::Center() {
    return HasFixedCenter ? FixedCenter : ADListe->Center();
}

TVector3D TCncCluster::Length() {
    return AufbauListe->LengthVector();
}

// Change the slide only through this method, because it also tells the adaptations of the cluster
// about the new base and its plate. A null Value passes null for both.
void TCncCluster::SetCncBasis(TCncBasis* Value) {
    FCncBasis = Value;
    for (int i = 0; i < AufbauListe->Count(); ++i) {
        if (auto* a = dynamic_cast<TQvAdaptation*>(AufbauListe->GetElement(i))) {
            a->InitCNC(Value, Value ? Value->Grundplatte() : nullptr);
        }
    }
}

// ---- assignment ----

namespace {
// Up to this many bases the permutation search is quick enough; beyond it grows factorially.
constexpr std::size_t kPermutationLimit = 8;

// Depth-first search with a bound. P is an order of the bases, and cluster c gets base P[c], at
// cost D[P[c]][c]; entries from K on are bases left over. The bound is valid only for costs that
// are not negative, as distances are.
struct TPermutationSearch {
    const std::vector<std::vector<double>>& D;
    std::size_t K;
    std::vector<int> P, Best;
    double BestCost = std::numeric_limits<double>::max();

    void Search(std::size_t Depth, double Cost) {
        // Cuts a branch as soon as it cannot beat the best sum, so on equal sums the first one
        // found stays. With D = {{1,5},{2,1}} and K = 2 the order 0,1 costs 1 + 1 = 2; the order
        // 1,0 already costs 2 after one step and is dropped.
        if (!(Cost < BestCost)) {
            return;
        }
        if (Depth < K) {
            Search(Depth + 1, Cost + D[P[Depth]][Depth]);
            for (std::size_t k = Depth + 1; k < P.size(); ++k) {
                std::swap(P[Depth], P[k]);
                Search(Depth + 1, Cost + D[P[Depth]][Depth]);
                // Undoes the swap so that the next k starts from the same order; without it the
                // loop would repeat some bases and miss others.
                std::swap(P[Depth], P[k]);
            }
        } else {
            BestCost = Cost;
            Best = P;
        }
    }
};

// The Hungarian method with potentials: rows are clusters, columns bases, rows <= columns.
std::vector<int> Hungarian(const std::vector<std::vector<double>>& D, std::size_t N) {
    // D is indexed column first, D[base][cluster], so its outer size is the number of columns.
    const std::size_t m = D.size();
    const double inf = std::numeric_limits<double>::infinity();
    // Rows and columns count from 1 here, and 0 means none. p[j] is the row held by column j,
    // way[j] the column before j on the search path, u and v are the potentials of rows and
    // columns. Column 0 is an artificial start that holds the row being placed.
    std::vector<double> u(N + 1, 0), v(m + 1, 0);
    std::vector<std::size_t> p(m + 1, 0), way(m + 1, 0);
    for (std::size_t i = 1; i <= N; ++i) {
        p[0] = i;
        std::size_t j0 = 0;
        std::vector<double> minv(m + 1, inf);
        std::vector<bool> used(m + 1, false);
        do {
            used[j0] = true;
            const std::size_t i0 = p[j0];
            double delta = inf;
            std::size_t j1 = 0;
            for (std::size_t j = 1; j <= m; ++j) {
                if (used[j]) {
                    continue;
                }
                // The reduced cost of the pair, the cost less both potentials. minv[j] keeps the
                // smallest one by which column j can be reached from the columns already visited.
                const double cur = D[j - 1][i0 - 1] - u[i0] - v[j];
                if (cur < minv[j]) {
                    minv[j] = cur;
                    way[j] = j0;
                }
                if (minv[j] < delta) {
                    delta = minv[j];
                    j1 = j;
                }
            }
            // Shifting the potentials by delta keeps reduced costs from going negative and those
            // of matched pairs at zero, while it brings column j1 within reach at zero. The open
            // minv values shrink by the same amount, which saves computing them again.
            for (std::size_t j = 0; j <= m; ++j) {
                if (used[j]) {
                    u[p[j]] += delta;
                    v[j] -= delta;
                } else {
                    minv[j] -= delta;
                }
            }
            j0 = j1;
        } while (p[j0] != 0);
        // A free column was reached: walking back along way, each column takes over the row of the
        // column before it, until column 0 has passed on the new row. Rows placed earlier may
        // change column here but never lose theirs.
        do {
            const std::size_t j1 = way[j0];
            p[j0] = p[j1];
            j0 = j1;
        } while (j0 != 0);
    }
    std::vector<int> res(N, -1);
    for (std::size_t j = 1; j <= m; ++j) {
        if (p[j] != 0) {
            res[p[j] - 1] = static_cast<int>(j - 1);
        }
    }
    return res;
}
} // namespace

// Returns for each cluster the index of its base, with the smallest sum of costs. Cost is indexed
// [base][cluster], and there must be at least as many bases as clusters; a negative count is taken
// as zero. Eight bases still use the search, with at most 8! = 40320 orders, nine go to Hungarian.
std::vector<int> RahmenCNC::LeastDistanceAssignment(const std::vector<std::vector<double>>& Cost,
                                                    int Clusters) {
    const std::size_t k = static_cast<std::size_t>(std::max(0, Clusters));
    QV_ASSERT(k <= Cost.size());
    if (k == 0) {
        return {};
    }
    if (Cost.size() > kPermutationLimit) {
        return Hungarian(Cost, k);
    }
    TPermutationSearch s{Cost, k, {}, {}};
    s.P.resize(Cost.size());
    std::iota(s.P.begin(), s.P.end(), 0);
    s.Search(0, 0);
    // Best holds an order of all the bases; the entries behind the first k belong to no cluster.
    s.Best.resize(k);
    return s.Best;
}

// Seven fields parted by tabs: table id, destination index, requested table id, then home and
// slider position on the two axes across the alignment. The optimisation receives these lines as
// text, so the order of the fields is part of the interface. A base without cable or home writes 0
// for the home position.
std::string RahmenCNC::CableLine(TCncBasis& B, std::size_t Dest, int Fixed) {
    const TQvAlign a = B.Align();
    const TQvAlign a1 = FirstOther(a), a2 = SecondOther(a);
    TQvElement* home = B.Kabel() ? B.Kabel()->BGrundplatte() : nullptr;
    TQvElement& slider = *B.Schlitten();
    const double hx = home ? home->NMitte(a1) : 0, hy = home ? home->NMitte(a2) : 0;
    std::string s;
    for (double v : {static_cast<double>(B.TableId()), static_cast<double>(Dest),
                     static_cast<double>(Fixed), hx, hy, slider.NMitte(a1), slider.NMitte(a2)}) {
        s += (s.empty() ? "" : "\t") + FloatToStrDec3(v);
    }
    return s;
}

// ---- the correction ----

namespace {
using TCncClusters = std::vector<std::unique_ptr<TCncCluster>>;

// The state of one correction run. Bases shrinks in AssignByTableId, so later steps reach slides
// through their clusters. Docks shrinks with each placed cluster, and removing a dock there
// deletes it.
struct TCorrection {
    TModelQv& M;
    TCncGrundplatte* Plate = nullptr;
    std::vector<TCncBasis*> Bases;
    TCncClusters Clusters;
    TQvDockList Docks;
    TBaseFaults Faults;

    bool Scan();
    void InitialClusters(TStringList& AndockListe);
    void MergeClusters();
    bool PlatesMeet(TCncCluster& X, TCncCluster& Y) const;
    void AssignByTableId();
    void AssignByDistance();
    void NameUnserved();
    void MinimizeHeight();
    void Place(TCncCluster& C);
    void AlignAlong(TCncCluster& C, TQvAlign B);
    void AddSpacers(TCncBasis& B, double S, double H, int N, TQvAlign A, TQvAlign A1, TQvAlign A2);
    void FreeDestinationsNear(const TVector3D& P, double Limit);
    void CheckAdapterCollisions(TCncBasis& B);
    void OptimiseCables();
    void CheckCollisions();
    // the adaptations a cluster or a slide serves, as the messages name them
    std::vector<std::string> Served(const TCncCluster& C) const;
    std::vector<std::string> Served(const TCncBasis& B) const;
};

std::unique_ptr<TQvElement> DockingBlock(const std::string& Name, TQvFrameConnector& FC) {
    auto b = std::make_unique<TQvElement>(Name, apNone, true);
    const double l = FC.Length(alX), w = FC.Length(alY), h = FC.Length(alZ);
    b->SetLWH(l, w, h);
    b->AddLocalBox(0, 0, 0, l, w, h);
    b->MoveTo(FC);
    return b;
}

// Collects plate and slides from Rahmen; later steps use Plate and Bases.front() unchecked and
// rely on the true result. If there are several plates, the last one counts.
bool TCorrection::Scan() {
    TQvContainer& r = M.Rahmen();
    for (int i = 0; i < r.Count(); ++i) {
        TQvElement* e = r.GetElement(i);
        if (auto* p = dynamic_cast<TCncGrundplatte*>(e)) {
            Plate = p;
        } else if (auto* b = dynamic_cast<TCncBasis*>(e)) {
            b->SetTag(tgRahmen);
            Bases.push_back(b);
        }
    }
    if (!Plate) {
        BuilderMessages().Add(TranslateText("Grundplatte fehlt"));
        return false;
    }
    if (Bases.empty()) {
        BuilderMessages().Add(TranslateText("Keine Cnc-Planarläufer definiert"));
        return false;
    }
    return true;
}

// Makes one cluster per adaptation, in the text order of the list. Only indices are sorted, so
// AndockListe itself keeps its order, and equal texts stay in their sequence.
void TCorrection::InitialClusters(TStringList& AndockListe) {
    std::vector<int> order(static_cast<std::size_t>(AndockListe.Count()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        return AndockListe.CompareStrings(AndockListe[A], AndockListe[B]) < 0;
    });
    for (std::size_t n = 0; n < order.size(); ++n) {
        auto* blk = dynamic_cast<TFreeStyleAdaptationBlock*>(AndockListe.Objects(order[n]));
        TQvFrameConnector* fc = blk ? blk->FC() : nullptr;
        auto* ada = fc ? dynamic_cast<TQvAdaptation*>(fc->Parent()) : nullptr;
        if (!ada) {
            continue;
        }
        const int p = ada->PrioritaetKonsole();
        // A priority doubles as the requested table id, and 0 means no wish. Priority 7 gives the
        // key 7, while an entry without one in sorted place 3 gives 1003, so wishes below 1000
        // come first.
        const double key = p != 0 ? p : static_cast<double>(n) + 1000;
        auto c = std::make_unique<TCncCluster>(p);
        c->Add(DockingBlock(FloatToSortText(key, 5, 0), *fc), ada, fc);
        Clusters.push_back(std::move(c));
    }
}

// c's blocks and adaptations move into a, which keeps its own fixed centre.
void MergeInto(TCncCluster& A, TCncCluster& C) {
    while (C.ADListe->Count() > 0) {
        TQvElement* first = C.ADListe->GetElement(0);
        auto* ada = dynamic_cast<TQvAdaptation*>(C.AufbauListe->GetElement(0));
        // The block is cloned because Delete then removes the original from c. The adaptation goes
        // over as the same object, so it is taken out with Extract.
        A.Add(TQvElement::Clone(*first), ada, nullptr);
        C.ADListe->Delete(0);
        C.AufbauListe->Extract(0);
    }
    QV_ASSERT(C.AufbauListe->Count() == 0);
}

// Whether a plate one of the two carries would cover what the other stands on: what a cluster
// covers across the slides' alignment is its docking blocks and the adapter centred under them,
// whichever slide it gets. Two single adaptations whose slides meet are named as they are.
bool TCorrection::PlatesMeet(TCncCluster& X, TCncCluster& Y) const {
    if (X.ADListe->Count() < 2 && Y.ADListe->Count() < 2) {
        return false;
    }
    const TQvAlign a = Bases.front()->Align();
    for (const TQvAlign b : {FirstOther(a), SecondOther(a)}) {
        // It is not yet known which slide a cluster will get, so the longest adapter of all bases
        // is assumed.
        double half = 0;
        for (TCncBasis* base : Bases) {
            if (TCncAdapter* ad = base->Adapter()) {
                half = std::max(half, ad->Length(b) / 2);
            }
        }
        // With blocks from 0 to 100 and a half adapter of 80 the range is -30 to 130, as the
        // adapter is centred at 50.
        const auto lo = [&](TCncCluster& C) {
            return std::min(C.ADListe->NMinus(b), C.ADListe->NMitte(b) - half);
        };
        const auto hi = [&](TCncCluster& C) {
            return std::max(C.ADListe->NPlus(b), C.ADListe->NMitte(b) + half);
        };
        // The ranges must overlap on both axes; a gap on one axis, or mere touching there, is
        // enough to keep the clusters apart.
        if (std::min(hi(X), hi(Y)) - std::max(lo(X), lo(Y)) <= 0) {
            return false;
        }
    }
    return true;
}

void TCorrection::MergeClusters() {
    // Where the slides move under their clusters, two clusters whose slides would stand in each
    // other share one as well, as on the measuring machine: the plate's least distance is the
    // largest slide's size, the distance the larger of the two across the slides' alignment.
    const TQvAlign a = Bases.front()->Align();
    // On a raster the limit is 0, so then only clusters whose plates meet (distance -1) are still
    // joined on account of nearness. This method has to run before AssignByTableId, which takes
    // slides out of Bases and may leave no front element.
    const double apart = M.CncGerastert ? 0 : Plate->MinAbstand();
    const auto across = [&](TCncCluster& X, TCncCluster& Y) {
        // each asks for a slide of its own
        if (X.DestTableId != 0 && Y.DestTableId != 0 && X.DestTableId != Y.DestTableId) {
            return apart;
        }
        // clusters that reach into each other would lay their plates one in the other's
        // cuboids: they stand on one plate
        if (a == alZ && PlatesMeet(X, Y)) {
            return -1.0;
        }
        // The larger of the two offsets, not the straight distance: square slides clear each other
        // once one axis alone has room. Offsets of 300 and 40 count as 300.
        const TVector3D d = SubtractVector3D(X.Center(), Y.Center());
        return std::max(std::abs(d[TQvAlignHelper::AxisIndex(FirstOther(a))]),
                        std::abs(d[TQvAlignHelper::AxisIndex(SecondOther(a))]));
    };
    // Joins one pair per pass until nothing is left to join. While there are more clusters than
    // slides, the nearest pair is joined whatever its distance; after that only pairs closer than
    // apart are.
    for (;;) {
        std::size_t bi = 0, bj = 0;
        double best = 0;
        if (Clusters.size() > Bases.size()) {
            if (!NearestFreePair(
                    Clusters,
                    [](TCncCluster& X, TCncCluster& Y) {
                        return Distance3D(X.Center(), Y.Center());
                    },
                    bi, bj, best)) {
                BuilderMessages2().Add(TranslateText("nicht genügend freie Planar-Schlitten"));
                return;
            }
        } else if (!NearestFreePair(Clusters, across, bi, bj, best) || best >= apart) {
            return;
        }
        // The cluster with a pinned centre survives, so that its slide stays under the adaptation
        // that demanded it.
        const std::size_t keep = Clusters[bj]->HasFixedCenter ? bj : bi;
        const std::size_t gone = keep == bj ? bi : bj;
        MergeInto(*Clusters[keep], *Clusters[gone]);
        Clusters.erase(Clusters.begin() + static_cast<std::ptrdiff_t>(gone));
    }
}

void TCorrection::AssignByTableId() {
    // Runs backwards because matched slides are erased on the way. What remains in Bases is free
    // for AssignByDistance, which therefore cannot hand out a slide that was asked for by id.
    for (std::size_t i = Bases.size(); i-- > 0;) {
        TCncBasis* b = Bases[i];
        auto c = std::find_if(Clusters.begin(), Clusters.end(),
                              [&](const auto& C) { return C->DestTableId == b->TableId(); });
        if (c != Clusters.end()) {
            (*c)->SetCncBasis(b);
            Bases.erase(Bases.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void TCorrection::AssignByDistance() {
    std::vector<TCncCluster*> free;
    for (auto& c : Clusters) {
        if (!c->CncBasis()) {
            free.push_back(c.get());
        }
    }
    // With more free clusters than slides, the ones at the end of the list get none and are left
    // to NameUnserved. With k = 0 nothing is assigned.
    const std::size_t k = std::min(free.size(), Bases.size());
    std::vector<std::vector<double>> d(Bases.size(), std::vector<double>(k, 0));
    for (std::size_t b = 0; b < Bases.size(); ++b) {
        const TQvAlign a = Bases[b]->Align();
        const TQvAlign a1 = FirstOther(a), a2 = SecondOther(a);
        for (std::size_t c = 0; c < k; ++c) {
            const double d1 = free[c]->ADListe->NMitte(a1) - Bases[b]->NMitte(a1);
            const double d2 = free[c]->ADListe->NMitte(a2) - Bases[b]->NMitte(a2);
            d[b][c] = std::sqrt(d1 * d1 + d2 * d2);
        }
    }
    const std::vector<int> best = RahmenCNC::LeastDistanceAssignment(d, static_cast<int>(k));
    for (std::size_t c = 0; c < k; ++c) {
        free[c]->SetCncBasis(Bases[static_cast<std::size_t>(best[c])]);
    }
}

// A cluster left without a slide (every cluster fixed by "Konsole muss an Rahmen") is named with
// the nearest slide it could share.
void TCorrection::NameUnserved() {
    for (auto& c : Clusters) {
        if (c->CncBasis() || c->AufbauListe->Count() == 0) {
            continue;
        }
        TCncCluster* near = nullptr;
        double best = 0;
        for (auto& o : Clusters) {
            // The 0 for a cluster without a slide is only a placeholder; the next condition
            // excludes such clusters before d is compared.
            const double d = o->CncBasis() ? Distance3D(o->Center(), c->Center()) : 0;
            if (o->CncBasis() && (!near || d < best)) {
                near = o.get();
                best = d;
            }
        }
        const std::string text = TranslateText("nicht genügend freie Planar-Schlitten");
        Faults.Add(*c->AufbauListe->GetElement(0),
                   near ? TranslateFormat("Adaption %s: %s, sie kann sich Schlitten %s mit "
                                          "Adaption %s teilen ('Konsole muss an Rahmen' abwählen)",
                                          {JoinNames(Served(*c)), text, near->CncBasis()->Name(),
                                           JoinNames(Served(*near))})
                        : TranslateFormat("Adaption %s: %s", {JoinNames(Served(*c)), text}));
    }
}

// Moves the whole frame by the smallest adapter distance, rounded to the frame raster: distances
// of 130, 80 and 200 give a move based on 80, since a larger one would drive the tightest adapter
// past its blocks. It needs the slides assigned, and must come before the docks are made from the
// plate that moves here.
void TCorrection::MinimizeHeight() {
    bool any = false;
    double m = 0;
    TQvAlign a = alNone;
    for (auto& c : Clusters) {
        TCncBasis* b = c->CncBasis();
        if (!b || !b->Adapter()) {
            continue;
        }
        TCncAdapter& ad = *b->Adapter();
        const double d = ad.EdgeDistance(*c->ADListe, ad.Align());
        if (!any) {
            a = b->Align();
            m = d;
            any = true;
        } else {
            m = std::min(m, d);
        }
    }
    if (any) {
        M.Rahmen().Move(RoundToGrid(m, M.RastermassRahmen(), 0, -1), a);
    }
}

// The centre of the first reference point among the adaptations, at any depth.
bool FirstRefPoint(TQvContainer& Aufbau, TVector3D& P) {
    for (int i = 0; i < Aufbau.Count(); ++i) {
        TQvElement* a = Aufbau.GetElement(i);
        if (!a) {
            continue;
        }
        if (auto* r = dynamic_cast<TQvRefPunkt*>(a)) {
            P = r->Center();
            return true;
        }
        // Searches below this element before going on to the next one, so the order of the
        // adaptations decides which point is found. P is left unchanged when there is none.
        auto l = TQvList<TQvRefPunkt>::CreateFrom(*a, true);
        if (!l->empty()) {
            P = l->front()->Center();
            return true;
        }
    }
    return false;
}

// Centres the adapter under the blocks on axis B. For a single block whose connector faces along
// B, it moves half an adapter length further, so that the adapter's edge meets the middle of the
// block: with an adapter of 80 and a middle at 500 its centre goes to 540, or to 460 for the
// opposite direction.
void TCorrection::AlignAlong(TCncCluster& C, TQvAlign B) {
    TCncBasis& b = *C.CncBasis();
    TCncAdapter& ad = *b.Adapter();
    double off = 0;
    if (C.FirstFC) {
        const TQvAlign best = C.FirstFC->BestAlign();
        if (best == B) {
            off = ad.Length(B) / 2;
        } else if (best == TQvAlignHelper::Negated(B)) {
            off = -ad.Length(B) / 2;
        }
    }
    b.Move(C.ADListe->NMitte(B) - ad.NMitte(B) + off, B);
    if (IsOutsideOrientation(b.Schlitten()->Orientation(*Plate, B))) {
        Faults.Add(*b.Schlitten(),
                   TranslateFormat("Schlitten %s außerhalb Grundplatte", {b.Name()}));
        // the designer moves the point, not the slide: the adaptation is named with the cause
        const double at = C.Center()[TQvAlignHelper::AxisIndex(B)];
        // Distinguishes a point that lies off the plate from one that is on it but so near the
        // edge that the slide reaches over.
        const bool beyond = at < Plate->NMinus(B) || at > Plate->NPlus(B);
        for (const std::string& a : Served(C)) {
            Faults.Add(*b.Schlitten(),
                       TranslateFormat(beyond ? "Adaption %s: der Punkt liegt außerhalb der "
                                                "Grundplatte (Schlitten %s)"
                                              : "Adaption %s: der Punkt liegt zu nahe am Rand "
                                                "der Grundplatte (Schlitten %s)",
                                       {a, b.Name()}));
        }
    }
}

std::vector<std::string> TCorrection::Served(const TCncCluster& C) const {
    std::vector<std::string> res;
    for (int i = 0; i < C.AufbauListe->Count(); ++i) {
        if (TQvElement* a = C.AufbauListe->GetElement(i)) {
            res.push_back(AdaptationInFrame(M, a->Name()));
        }
    }
    return res;
}

// Empty for a slide that no cluster uses.
std::vector<std::string> TCorrection::Served(const TCncBasis& B) const {
    for (const auto& c : Clusters) {
        if (c->CncBasis() == &B) {
            return Served(*c);
        }
    }
    return {};
}

// Puts the cluster's slide on the nearest free dock, then closes the height up to the blocks with
// spacers and the hub. Clusters are placed one after another, and each takes docks away from the
// later ones. A cluster without a slide is skipped, as NameUnserved has reported it.
void TCorrection::Place(TCncCluster& C) {
    TCncBasis* base = C.CncBasis();
    if (!base) {
        return;
    }
    TCncBasis& b = *base;
    TQvDock* dock = NearestDock(Docks, C.Center());
    if (!dock) {
        BuilderMessages2().Add(TranslateText("kein Platz auf der Grundplatte"));
        return;
    }
    TCncAdapter& ad = *b.Adapter();
    const TQvAlign a = ad.Align();
    const TQvAlign a1 = FirstOther(a), a2 = SecondOther(a);
    b.SetInUse(true);
    // A copy, because the dock itself is deleted by FreeDestinationsNear below; its owner is read
    // before that call for the same reason.
    const TVector3D dc = dock->Center();
    b.Move(SubtractVector3D(dc, b.Schlitten()->Center()));
    b.Connect(*Plate, a, cnStumpf);
    b.ClrTag(tgPropertiesApplied);
    // The hub goes to zero first so that the distance to the blocks is measured from the retracted
    // adapter; the stroke really needed is set once the spacers are known.
    b.SetHub(0);
    b.StackRebuild();
    const double r = QvProfileRastermass(ad.Profil());
    // On a raster the slide stays exactly on its dock; otherwise the dock is only the starting
    // point and the slide moves under its cluster.
    if (!M.CncGerastert) {
        AlignAlong(C, a1);
        AlignAlong(C, a2);
    }
    TVector3D ref{0, 0, 0};
    if (!FirstRefPoint(*C.AufbauListe, ref)) {
        // A cluster without a reference point still gets a slider; its height is taken from
        // the middle of its adaptations.
        ref = C.AufbauListe->Center();
        GlobalLogger().Add("CncRahmenKorrekturVK: " + b.Name() + " ohne Referenzpunkt");
    }
    b.SetAufbauRefP(ref);
    double d = ad.EdgeDistance(*C.ADListe, a);
    // Several adaptations stand on a plate over the slider, each on a cuboid of its own: the
    // slider stays that much below the lowest of them.
    const double low =
        C.ADListe->NMinus(alZ) - ad.NPlus(alZ) - TBaseCarrier::Allowance(ad.Profil());
    const bool carries = C.ADListe->Count() > 1 && a == alZ && low >= 0;
    if (carries) {
        d = low;
    }
    // h is the stroke in whole raster steps. If rounding leaves nothing, four raster steps are
    // used, 100 for a raster of 25. It must be positive, as d is divided by it.
    double h = RoundToGrid(b.MaxHub(), r, 0, -1);
    if (h == 0) {
        h = 4 * r;
    }
    QV_ASSERT(h > 0);
    // Whole strokes go into spacers, the rest into the hub: with h = 100 a distance of 250 gives s
    // = 200, and a spacer of that length leaves 50 for the hub. At 60 there is no spacer and the
    // hub does it all.
    const double s = d < h ? 0 : std::floor(d / h) * h;
    int n = 0;
    std::vector<std::unique_ptr<TQvElement>> spacers;
    while (d > h) {
        std::unique_ptr<TQvElement> q = TQvQuader::CreateQuader(
            TQvQuaderQv::StaticClass(), b.Name() + "-" + std::to_string(++n), ad.Profil(), s, alZ,
            qcmVarMassiv);
        // MergeCuboids leaves tagged cuboids alone. Without the tag it could join a spacer with
        // its neighbours and free it.
        q->SetTag(tgNoMerge);
        d -= q->Length(alZ);
        spacers.push_back(std::move(q));
    }
    b.SetHub(d);
    // The carrier plate lies on the uppermost part, which is the adapter itself when no spacer was
    // needed.
    TQvElement* top = &ad;
    for (std::size_t k = 0; k < spacers.size(); ++k) {
        TQvElement& q = *spacers[k];
        q.SetColorValue(QvColorGreen.BColor(static_cast<int>(k) * 10));
        q.Transform(b.TM());
        q.Connect(ad, TQvAlignHelper::Negated(a1), cnInnen);
        q.Connect(ad, TQvAlignHelper::Negated(a2), cnInnen);
        q.Move(static_cast<double>(k) * h, a);
        top = M.Konsolen().Add(std::move(spacers[k]));
    }
    if (carries) {
        std::vector<std::string> names;
        for (int i = 0; i < C.AufbauListe->Count(); ++i) {
            names.push_back(C.AufbauListe->GetElement(i)->Name());
        }
        TBaseCarrier::Lay(M, b.Name(), *top, ad.Profil(), *C.ADListe, names);
    }
    auto* owner = dynamic_cast<TCncGrundplatte*>(dock->MasterQv());
    // Clears the taken dock and those around it, so that the next slide cannot be put too close to
    // this one.
    FreeDestinationsNear(dc, (owner ? owner->MinAbstand() : 0) + 17);
    CheckAdapterCollisions(b);
}

// The region is a cube, not a sphere: with a limit of 117 a dock 100 away on both x and y goes
// too, although it is 141 away in a straight line. The loop runs backwards because it erases.
void TCorrection::FreeDestinationsNear(const TVector3D& P, double Limit) {
    for (std::size_t i = Docks.size(); i-- > 0;) {
        const TVector3D c = Docks[i]->Center();
        if (std::fabs(c[0] - P[0]) < Limit && std::fabs(c[1] - P[1]) < Limit &&
            std::fabs(c[2] - P[2]) < Limit) {
            std::unique_ptr<TQvDock> gone(Docks[i]);
            Docks.erase(Docks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Reports at most one hit per part, the first found among the adaptations. It is called at the end
// of Place, when the hub has its final height.
void TCorrection::CheckAdapterCollisions(TCncBasis& B) {
    struct TPart {
        TQvElement* E;
        const char* Fmt;
    };
    const TPart parts[] = {{B.Adapter(), "Schlitten %s: Adapter kollidiert mit %s"},
                           {B.HubStator(), "Schlitten %s: Hubstator kollidiert mit %s"}};
    for (const TPart& p : parts) {
        TQvElement* hit = nullptr;
        if (p.E && p.E->FirstCollisionDetailed(&M.Adaptionen(), hit) && hit) {
            Faults.Add(*p.E, TranslateFormat(p.Fmt, {B.Name(), hit->ClassInfo()}));
        }
    }
}

// Lets the optimisation exchange slides between clusters so that the cables suit better. Line k
// belongs to served[k]; the object found on that line afterwards is the slide the cluster is to
// have.
void TCorrection::OptimiseCables() {
    TStringList lines;
    std::vector<TCncCluster*> served;
    for (std::size_t i = 0; i < Clusters.size(); ++i) {
        TCncCluster& c = *Clusters[i];
        if (TCncBasis* b = c.CncBasis()) {
            lines.AddObject(RahmenCNC::CableLine(*b, i, c.DestTableId), b);
            served.push_back(&c);
        }
    }
    ExecCncOptimierung(lines);
    struct TTake {
        TVector3D Offset;
        double Hub;
        TVector3D RefP;
    };
    // Position, hub and reference point are recorded for all clusters before any slide moves. If A
    // at x = 0 and B at x = 10 change places, the offsets are -10 for B and +10 for A; computed
    // after B had moved, the one for A would be 0.
    std::vector<TTake> takes;
    for (std::size_t k = 0; k < served.size(); ++k) {
        TCncBasis& cur = *served[k]->CncBasis();
        auto& next = dynamic_cast<TCncBasis&>(*lines.Objects(static_cast<int>(k)));
        takes.push_back({SubtractVector3D(cur.Schlitten()->Center(), next.Schlitten()->Center()),
                         cur.Hub(), cur.AufbauRefP()});
    }
    for (std::size_t k = 0; k < served.size(); ++k) {
        auto& next = dynamic_cast<TCncBasis&>(*lines.Objects(static_cast<int>(k)));
        if (&next == served[k]->CncBasis()) {
            continue;
        }
        // Goes through SetCncBasis so that the adaptations learn of their new slide as well.
        served[k]->SetCncBasis(&next);
        next.Move(takes[k].Offset);
        next.SetHub(takes[k].Hub);

        // the reference point belongs to the cluster, not to the slider that served it first
        next.SetAufbauRefP(takes[k].RefP);
    }
}

void TCorrection::CheckCollisions() {
    // Collected afresh from Rahmen, because Bases no longer holds the slides assigned by table id.
    auto all = TQvList<TCncBasis>::CreateFrom(M.Rahmen(), true);
    for (std::size_t i = 0; i < all->size(); ++i) {
        TCncBasis& bi = *(*all)[i];
        for (std::size_t j = i + 1; j < all->size(); ++j) {
            TCncBasis* bj = (*all)[j];
            if (bi.Schlitten() && bi.Schlitten()->Collision(bj)) {
                Faults.Add(*bi.Schlitten(),
                           TranslateFormat("Schlitten %s kollidiert", {bi.Name()}));
                Faults.Meeting(*bi.Schlitten(), TranslateText("Schlitten"), bi.Name(), Served(bi),
                               bj->Name(), Served(*bj));
            }
            if (bi.Kabel() && bi.Kabel()->Collision(bj)) {
                bi.Kabel()->SetTag(tgHasError);
            }
        }
    }
}
} // namespace

// Runs the steps in an order they depend on: the merge needs the full list of slides, wishes by
// table id come before the choice by distance, and cables and collisions are judged only when
// every cluster has been placed. Without a plate or slides it ends after the message from Scan.
void CncRahmenKorrekturVK(TObject& Model, TStringList& AndockListe) {
    // Initialised by position, so the values must follow the order of the members in TCorrection.
    TCorrection c{dynamic_cast<TModelQv&>(Model), nullptr, {}, {}, {}, {}};
    if (!c.Scan()) {
        return;
    }
    // Comes before the clusters are made, because the docking blocks copy size and place of the
    // connectors and would not follow a later shift.
    SpreadConnectors(AndockListe);
    c.InitialClusters(AndockListe);
    c.MergeClusters();
    c.AssignByTableId();
    c.AssignByDistance();
    c.NameUnserved();
    if (c.M.CncMinimizeHeight) {
        c.MinimizeHeight();
    }
    // The docks are derived from the plate's position, so they can be made only after
    // MinimizeHeight may have moved it.
    c.Plate->MakeFrameDests(c.Docks, c.Plate->Profil());
    for (auto& cl : c.Clusters) {
        c.Place(*cl);
    }
    c.OptimiseCables();
    c.CheckCollisions();
}
