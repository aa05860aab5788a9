// The measuring-machine column bases.
#include "RahmenDea.h"

#include <algorithm>
#include <vector>

#include "DeaParts.h"
#include "QvAdaptation.h"
#include "QvDocks.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvKinParams.h"
#include "SysGeom3D.h"
#include "SysWin.Messages.h"
#include "SysWin.h"
#include "QvUtils.h"
#include "RahmenSysteme.h"

// Builds a measuring-machine base from a plate and columns, then fits the columns to the docking
// connectors of the adaptations. MkRahmenDea creates the parts and stores DeaRahmenKorrekturVK in
// the model as the correction to run later. That correction wraps each connector in a cluster of
// its own, merges clusters by group or by distance, and hands them columns in order of height.
// Each column is then placed on a plate dock, its stroke is set and faults are collected. The
// steps share the cluster list, whose column pointers must be set before frames are moved or
// columns placed, and the dock list, which shrinks with each placement.
QV_RTTI_CLASS(RahmenDea, TDeaCluster) {}

namespace {
// One row per column type. The row order matters: the index into this table is also the index into
// the model's DeaS counts.
struct TColumnType {
    const char* Name;
    double Hub, GrundHoehe, Durchmesser, MinAbstand;
};
constexpr TColumnType kColumnTypes[9] = {
    {"KSA1", 55, 320, 180, 70},  {"KSA2", 100, 365, 180, 70}, {"KSA3", 200, 465, 180, 70},
    {"KSA4", 400, 665, 180, 70}, {"KSA5", 513, 778, 180, 70}, {"KSB1", 250, 585, 145, 5},
    {"KSB2", 200, 640, 200, 50}, {"KSB3", 500, 965, 200, 50}, {"KSB4", 500, 1198, 200, 50},
};
} // namespace

// Returns a reference to one program-wide setting, so a caller can change it by assignment. 2
// merges by group; 0 merges by distance in the plate's plane; any other value, including the
// initial 1, merges by distance in space.
unsigned char& DeaClusterMode() {
    static unsigned char mode = 1;
    return mode;
}

void MkRahmenDea(double X, double Y, double, TModelQv& Model) {
    TDeaGrundplatte& plate = *Model.Rahmen().Add(
        std::make_unique<TDeaGrundplatte>("GPDEA", Model.Plattenprofil(), X, Y));
    for (int t = 0; t < 9; ++t) {
        const TColumnType& c = kColumnTypes[t];
        // DeaS[t] is the number of columns wanted of type t, and zero creates none. A count of 2
        // for the third row gives KSA3-1 and KSA3-2.
        for (int i = 1; i <= Model.DeaS[t]; ++i) {
            auto b = std::make_unique<TDeaBasis>();
            // Init takes the base height before the stroke, the reverse of the table's field
            // order.
            b->Init(std::string(c.Name) + "-" + std::to_string(i), Model.Basisprofil(),
                    Model.DeaAdapterTyp, c.GrundHoehe, c.Hub, c.Durchmesser, c.MinAbstand);
            b->SetRotationZ(Model.DeaX ? 0 : 90);
            b->Connect(plate, alX, cnInnen);
            b->Connect(plate, alY, cnInnen);
            b->Connect(plate, alZ, cnStumpf);
            Model.Rahmen().Add(std::move(b));
        }
    }
    Model.xRahmenKorrekturVorKonsolen = DeaRahmenKorrekturVK;
}

TDeaCluster::TDeaCluster() : ADListe(std::make_unique<TQvContainer>("ADListe", apNone)) {}

TDeaCluster::~TDeaCluster() = default;

// Takes ownership of the block. A negative Group leaves the cluster's group as it is, which Merge
// relies on when it moves blocks across.
void TDeaCluster::Add(std::unique_ptr<TQvElement> Andock, bool DoFixCenter, int Group) {
    TQvElement& a = *ADListe->Add(std::move(Andock));
    if (Group >= 0) {
        FGroup = Group;
    }
    // The first fixed centre wins: a later block that also demands one is still added, but only
    // produces a message. The group number shown is halved and counted from 1, so groups 2 and 3
    // both appear as 2.
    if (DoFixCenter && HasFixedCenter) {
        BuilderMessages2().Add(TranslateText("Gruppe") + " " + std::to_string(FGroup / 2 + 1) +
                               ": " + TranslateText("mehr als eine Adaption \"Muss an Rahmen\""));
    } else if (DoFixCenter) {
        HasFixedCenter = true;
        FixedCenter = a.Center();
    }
}

// A fixed centre takes precedence over the middle of the blocks. The coordinate along A is set to
// zero, so distances between two such centres ignore that axis: with alZ, (100, 50, 300) becomes
// (100, 50, 0). alNone keeps all three coordinates.
TVector3D TDeaCluster::Center(TQvAlign A) const {
    TVector3D c = HasFixedCenter ? FixedCenter : ADListe->Center();
    const int i = A == alNone ? -1 : TQvAlignHelper::AxisIndex(A);
    if (i >= 0 && i < 3) {
        c[i] = 0;
    }
    return c;
}

namespace {
TQvDock* DataDock(TQvElement& Block) {
    return dynamic_cast<TQvDock*>(Block.DataObj());
}

// The adaptation whose own connector a docking block stands for; null when none.
TQvElement* AdaptationOf(TQvElement& Block) {
    // Goes from the block to its connector copy, from there through the master link to the
    // adaptation's own connector, and then to that connector's parent. A missing link anywhere
    // gives null.
    TQvDock* d = DataDock(Block);
    auto* own = d ? dynamic_cast<TQvDock*>(d->MasterQv()) : nullptr;
    return own ? own->Parent() : nullptr;
}

// The adaptations a cluster's column serves, as the messages name them.
std::vector<std::string> Served(const TModelQv& M, const TDeaCluster& C) {
    // Blocks without an adaptation are left out, so positions in the result need not match
    // positions in ADListe.
    std::vector<std::string> res;
    for (int i = 0; i < C.ADListe->Count(); ++i) {
        if (TQvElement* a = AdaptationOf(*C.ADListe->GetElement(i))) {
            res.push_back(AdaptationInFrame(M, a->Name()));
        }
    }
    return res;
}
} // namespace

// The common alignment of the blocks, or alNone as soon as two differ. An empty cluster gives
// alNone, and a block without a dock counts as alNone.
TQvAlign TDeaCluster::AnlageRichtung() const {
    TQvAlign res = alNone;
    for (int i = 0; i < ADListe->Count(); ++i) {
        TQvDock* d = DataDock(*ADListe->GetElement(i));
        const TQvAlign a = d ? d->Align() : alNone;
        if (i == 0) {
            res = a;
        } else if (a != res) {
            return alNone;
        }
    }
    return res;
}

namespace {
using TClusters = std::vector<std::unique_ptr<TDeaCluster>>;

std::string MissingColumnsText() {
    return TranslateText("nicht genügend freie DEA-Säulen") + "\r" +
           TranslateText("Adaptions-Attribut \"Muss an Rahmen\" überprüfen");
}

// A plain element of the connector's extents on the connector; its data object is a copy of
// the connector whose master is the adaptation's own connector.
std::unique_ptr<TQvElement> DockingBlock(TQvFrameConnector& FC) {
    auto b = std::make_unique<TQvElement>(FC.Name(), apNone, true);
    const double l = FC.Length(alX), w = FC.Length(alY), h = FC.Length(alZ);
    b->SetLWH(l, w, h);
    b->AddLocalBox(0, 0, 0, l, w, h);
    b->MoveTo(FC);
    std::unique_ptr<TQvElement> copy = TQvElement::Clone(FC);
    auto* dc = dynamic_cast<TQvDock*>(copy.get());
    QV_ASSERT(dc != nullptr);
    // The master is the connector itself, not the copy. Column assignment and block laying later
    // reach the adaptation's connector through this link and redirect it, so FC must stay alive as
    // long as the block is used.
    dc->SetMasterQv(&FC);
    b->SetDataObj(copy.release());
    return b;
}

// c's blocks move into a, which keeps its own fixed centre.
void Merge(TClusters& L, std::size_t A, std::size_t C) {
    TDeaCluster& a = *L[A];
    TDeaCluster& c = *L[C];
    while (c.ADListe->Count() > 0) {
        std::unique_ptr<TQvElement> b(c.ADListe->Extract(0));
        // Passing -1 keeps a's group. If c has a fixed centre and a has none, a takes over the
        // centre of the first block moved.
        a.Add(std::move(b), c.HasFixedCenter, -1);
    }
    // Erasing shifts the indices behind C, so callers must search again after each merge.
    L.erase(L.begin() + static_cast<std::ptrdiff_t>(C));
}

void ClusterByGroup(TClusters& L, std::size_t Columns) {
    // Starts over after every merge because the indices have changed, and ends when a full pass
    // finds no pair. Clusters in groups 0 and 1 are never merged here.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < L.size() && !merged; ++i) {
            for (std::size_t j = i + 1; j < L.size() && !merged; ++j) {
                if (L[i]->FGroup == L[j]->FGroup && L[i]->FGroup > 1) {
                    Merge(L, i, j);
                    merged = true;
                }
            }
        }
    }
    // Only a message: the surplus clusters stay in the list without a column, and placement skips
    // them.
    if (L.size() > Columns) {
        BuilderMessages().Add(MissingColumnsText());
    }
}

// The two clusters nearest to each other by their centres along A, not both with a fixed
// centre; false when there are none.
bool NearestPair(const TClusters& L, TQvAlign A, std::size_t& I, std::size_t& J, double& D) {
    return NearestFreePair(
        L, [A](TDeaCluster& X, TDeaCluster& Y) { return Distance3D(X.Center(A), Y.Center(A)); }, I,
        J, D);
}

// The nearest clusters merge while there are more than Columns. Where the columns stand under
// their clusters (Plane the plate's alignment; alNone where they stand on the plate's raster,
// which keeps them apart), clusters closer than Apart in the plate's plane share a column as
// well: a column standing in another is no fixture.
void ClusterByDistance(TClusters& L, std::size_t Columns, TQvAlign P, TQvAlign Plane,
                       double Apart) {
    // Each round either returns or merges two clusters, so the loop ends. While there are too many
    // clusters the nearest pair merges however far apart it is; after that only pairs closer than
    // Apart do. With Apart at 250, clusters 200 apart in the plane merge and clusters exactly 250
    // apart do not.
    for (;;) {
        std::size_t bi = 0, bj = 0;
        double best = 0;
        const bool more = L.size() > Columns;
        if (!more && (Plane == alNone || !NearestPair(L, Plane, bi, bj, best) || best >= Apart)) {
            return;
        }
        if (more && !NearestPair(L, P, bi, bj, best)) {
            BuilderMessages().Add(MissingColumnsText());
            return;
        }
        QV_ASSERT(!(L[bi]->HasFixedCenter && L[bj]->HasFixedCenter));
        // The cluster with the fixed centre must be the receiving one, so that its centre stays
        // the merged cluster's centre.
        if (L[bj]->HasFixedCenter) {
            Merge(L, bj, bi);
        } else {
            Merge(L, bi, bj);
        }
    }
}

// 0: no resting direction; 1: the old adapter resting across its Y axis; 2: any other.
std::string OutsideText(TDeaBasis& Column) {
    return SafeFormat(TranslateText("Säule %s außerhalb der Grundplatte"), {Column.Name()});
}

// Turns the direction opposite to R into the column's own coordinates and looks at which axis it
// follows. For the old adapter, own minus Y needs no turn and own plus Y needs 180 degrees,
// returned in ExtraAngle; for every other result ExtraAngle is 0.
int ContactKind(TQvAlign R, const TMatrix& ColumnTM, bool Alt, double& ExtraAngle) {
    ExtraAngle = 0;
    if (R == alNone) {
        return 0;
    }
    TMatrix inv = ColumnTM;
    InvertMatrixInPlace(inv);
    const TQvAlign l = TQvAlignHelper::FromVector(TransformDirectionNormalized3D(
        TQvAlignHelper::UnitVector(TQvAlignHelper::Negated(R)), inv));
    if (!Alt) {
        return 2;
    }
    if (l == alYMinus || l == alY) {
        ExtraAngle = l == alY ? 180 : 0;
        return 1;
    }
    return 2;
}

// A - B + C.
TVector3D Shift(const TVector3D& A, const TVector3D& B, const TVector3D& C) {
    return {A[0] - B[0] + C[0], A[1] - B[1] + C[1], A[2] - B[2] + C[2]};
}

double Component(const TVector3D& V, TQvAlign A) {
    return V[TQvAlignHelper::AxisIndex(A)];
}

void PlaceCluster(TModelQv& M, TDeaCluster& C, TDeaGrundplatte& Plate, TQvDockList& Docks,
                  double DMax, TBaseFaults& Faults) {
    // A cluster has no column when there were more clusters than columns.
    TDeaBasis* col = C.DeaBasis;
    if (!col) {
        return;
    }
    TQvDock* dock = NearestDock(Docks, C.Center(alNone));
    if (!dock) {
        BuilderMessages2().Add(TranslateText("kein Platz auf der Grundplatte"));
        return;
    }
    // Copied by value because the dock itself can be deleted at the end of this function, where
    // the centre is still needed.
    const TVector3D dc = dock->Center();
    const TQvAlign b = col->Align();
    TQvAlign b1 = alNone, b2 = alNone;
    TQvAlignHelper::OtherAxes(b, b1, b2);
    const TQvAlign r = C.AnlageRichtung();
    double angle = 0;
    const int kind = ContactKind(r, col->TM(), col->AdapterTyp() == deaAlt, angle);
    const double w = col->Profilweite();
    double extra = 0;
    TVector3D offset{0, 0, 0};
    if (kind == 1) {
        col->SetRotationZ(col->RotationZ() + angle);
        extra = w;
        offset = TQvAlignHelper::ScaledVector(r, w / 2);
    } else if (kind == 2) {
        offset = TQvAlignHelper::ScaledVector(r, w / 2);
    }
    // This turn and the one above must come before the shift is computed, since the shift starts
    // from the adapter's centre as it then stands.
    if (kind != 1 && col->RotationZ() == 0 && b == alZ && dc[1] <= 0) {
        col->SetRotationZ(180);
    }
    TVector3D mv = Shift(dc, col->Adapter()->Center(), offset);
    // The column moves only within the plate's plane; the height is left to the stroke. In the
    // plane, a dock at 400, an adapter centre at 380 and an offset of 20 give a move of 40.
    mv[TQvAlignHelper::AxisIndex(b)] = 0;
    col->Move(mv);
    col->ClrTag(tgPropertiesApplied);
    col->SetGerastert(M.DeaGerastert);
    // The gap below is measured with the stroke at zero, so the measured distance is itself the
    // stroke needed.
    col->SetHub(0);
    double g = col->QDistance(*C.ADListe, b) + extra;
    // Several adaptations stand on a plate over the column, each on a block of its own: the
    // column stays that much below the lowest of them.
    const double low = C.ADListe->NMinus(alZ) - col->Adapter()->NPlus(alZ) -
                       TBaseCarrier::Allowance(col->Profil());
    const bool carries = C.ADListe->Count() > 1 && b == alZ && low >= 0;
    if (carries) {
        g = low;
    }
    // On the raster the column stays at its dock and only the stroke changes. Otherwise the stroke
    // is limited and the column moves from the dock to its cluster.
    if (M.DeaGerastert) {
        col->SetHub(col->Hub() + g);
    } else {
        const double free = col->MaxHub() - col->Hub();
        const double step = col->DeaRasterMass();
        // A step of zero would keep the loop below from ending.
        QV_ASSERT(step > 0);
        // Past a limit that is itself below zero the stroke would be driven negative.
        while (g > free && g > 0) {
            g -= step;
        }
        col->SetHub(std::max(0.0, col->Hub() + g));
        // Computed once for both axes: each move changes only its own axis, so the other component
        // stays valid.
        const TVector3D v = Shift(C.Center(alNone), col->Adapter()->Center(), offset);
        for (TQvAlign a : {b1, b2}) {
            col->Move(Component(v, a), a);
            if (IsOutsideOrientation(col->Adapter()->Orientation(Plate, a))) {
                Faults.Add(*col->Adapter(), OutsideText(*col));
                for (const std::string& n : Served(M, C)) {
                    Faults.Add(*col->Adapter(),
                               TranslateFormat("Adaption %s: der Punkt liegt außerhalb der "
                                               "Grundplatte (Säule %s)",
                                               {n, col->Name()}));
                }
            }
        }
    }
    if (carries) {
        std::vector<std::string> names;
        // Filled with one entry per block, null where there is no connector, so that own[i],
        // names[i] and laid[i] belong together. Skipping an entry would link consoles to the wrong
        // block.
        std::vector<TQvDock*> own;
        for (int i = 0; i < C.ADListe->Count(); ++i) {
            TQvDock* d = DataDock(*C.ADListe->GetElement(i));
            own.push_back(d ? dynamic_cast<TQvDock*>(d->MasterQv()) : nullptr);
            TQvElement* a = AdaptationOf(*C.ADListe->GetElement(i));
            names.push_back(a ? a->Name() : std::string());
        }
        // each adaptation's console stands on its block, no longer on the column
        const std::vector<TQvElement*> laid =
            TBaseCarrier::Lay(M, col->Name(), *col->Adapter(), col->Profil(), *C.ADListe, names);
        for (std::size_t i = 0; i < laid.size(); ++i) {
            if (own[i]) {
                own[i]->SetMasterQv(laid[i]);
            }
        }
    }
    // Takes away the docks too close for another column, including the one just used. The list
    // holds raw pointers, so each dock is deleted before its entry is erased. Running backwards
    // keeps the remaining indices valid; a dock exactly DMax away stays.
    for (std::size_t i = Docks.size(); i-- > 0;) {
        if (Distance3D(Docks[i]->Center(), dc) < DMax) {
            delete Docks[i];
            Docks.erase(Docks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Moves the whole frame along the column axis by the smallest gap between a column and its
// cluster, less one console raster. Gaps of 340 and 300 with a raster of 25 give 275, which is
// then rounded to the raster. The axis of the first column found serves for all, and without any
// assigned column nothing moves.
void MoveFrame(TModelQv& M, TClusters& L) {
    bool any = false;
    double m = 0;
    TQvAlign a = alNone;
    for (auto& c : L) {
        if (!c->DeaBasis) {
            continue;
        }
        const double d = c->DeaBasis->QDistance(*c->ADListe, c->DeaBasis->Align());
        if (!any) {
            a = c->DeaBasis->Align();
            m = d;
            any = true;
        } else {
            m = std::min(m, d);
        }
    }
    if (!any) {
        return;
    }
    const double raster = M.RastermassKonsolen();
    m -= raster;
    if (raster > 0) {
        m = RoundToGrid(m, raster, 0, TQvAlignHelper::IsPositive(a) ? -1 : 1);
    }
    M.Rahmen().Move(m, a);
}

void FinalCheck(const TModelQv& M, TClusters& L, TDeaGrundplatte& Plate, TBaseFaults& Faults) {
    const TQvAlign p = Plate.Align();
    TQvAlign p1 = alNone, p2 = alNone;
    TQvAlignHelper::OtherAxes(p, p1, p2);
    auto covers = [](TOrientation O) {
        return O == orCover || O == orLeftPartialCover || O == orRightPartialCover ||
               O == orPartialCover;
    };
    for (auto& c : L) {
        if (!c->DeaBasis || !c->DeaBasis->Saeule()) {
            continue;
        }
        TDeaSaeule& s = *c->DeaBasis->Saeule();
        // The column must meet the plate along the plate's axis and be covered by it, at least
        // partly, along both other axes.
        const bool ok = Plate.Orientation(s, p) == orRightBound &&
                        covers(Plate.Orientation(s, p1)) && covers(Plate.Orientation(s, p2));
        s.ClrTag(tgHasError);
        if (!ok) {
            Faults.Add(s, OutsideText(*c->DeaBasis));
        }
    }
    // The placement keeps the docks apart, but each column then moves under its cluster.
    for (std::size_t i = 0; i < L.size(); ++i) {
        TDeaBasis* a = L[i]->DeaBasis;
        // Starting at i + 1 tests each pair once and never a column against itself.
        for (std::size_t j = i + 1; a && a->Saeule() && j < L.size(); ++j) {
            TDeaBasis* b = L[j]->DeaBasis;
            if (b && b->Saeule() && a->Saeule()->Collision(b->Saeule())) {
                Faults.Add(*a->Saeule(), TranslateFormat("Säule %s kollidiert mit Säule %s",
                                                         {a->Name(), b->Name()}));
                Faults.Meeting(*a->Saeule(), TranslateText("Säule"), a->Name(), Served(M, *L[i]),
                               b->Name(), Served(M, *L[j]));
            }
        }
    }
}
} // namespace

// Model must be a TModelQv, otherwise the reference cast throws. Without a plate or without
// columns it ends with a message, before any clusters are formed.
void DeaRahmenKorrekturVK(TObject& Model, TStringList& AndockListe) {
    auto& m = dynamic_cast<TModelQv&>(Model);
    TDeaGrundplatte* plate = nullptr;
    std::vector<std::pair<std::string, TDeaBasis*>> bases;
    double dmax = 0;
    for (int i = 0; i < m.Rahmen().Count(); ++i) {
        TQvElement* e = m.Rahmen().GetElement(i);
        if (auto* p = dynamic_cast<TDeaGrundplatte*>(e)) {
            plate = p;
        } else if (auto* b = dynamic_cast<TDeaBasis*>(e)) {
            // All columns start hidden with zero stroke, and only those given a cluster are shown
            // again further down. Unused columns therefore stay hidden.
            b->SetTag(tgUnsichtbar);
            b->SetHub(0);
            // The largest space any column needs. It serves both as the merging distance and as
            // the radius in which docks are removed.
            dmax = std::max(dmax, b->BasisDurchmesser() + b->MinAbstand());
            // The sort key is base height, then name, compared as text: at equal height KSA1-10
            // comes before KSA1-2.
            bases.emplace_back(FloatToSortText(b->GrundHoehe(), 8, 0) + " " + b->Name(), b);
        }
    }
    std::stable_sort(bases.begin(), bases.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    if (!plate) {
        BuilderMessages().Add(TranslateText("Grundplatte fehlt"));
        return;
    }
    if (bases.empty()) {
        BuilderMessages().Add(TranslateText("Keine DizUrir-Säulen definiert"));
        return;
    }
    SpreadConnectors(AndockListe);
    TClusters clusters;
    for (int i = 0; i < AndockListe.Count(); ++i) {
        auto* blk = dynamic_cast<TFreeStyleAdaptationBlock*>(AndockListe.Objects(i));
        auto* ada = blk ? dynamic_cast<TQvAdaptation*>(blk->Adaptation()) : nullptr;
        if (!blk || !blk->FC() || !ada) {
            continue;
        }
        auto c = std::make_unique<TDeaCluster>();
        c->Add(DockingBlock(*blk->FC()), ada->MussAnRahmen(), ada->DeaGroup());
        clusters.push_back(std::move(c));
    }
    const unsigned char mode = DeaClusterMode();
    if (mode == 2) {
        ClusterByGroup(clusters, bases.size());
    } else {
        ClusterByDistance(clusters, bases.size(), mode == 0 ? plate->Align() : alNone,
                          m.DeaGerastert ? alNone : plate->Align(), dmax);
    }
    const TQvAlign a = bases.front().second->Align();
    // Holds plain pointers into clusters, so no cluster may be merged or removed from here on.
    std::vector<std::pair<std::string, TDeaCluster*>> sorted;
    for (auto& c : clusters) {
        sorted.emplace_back(FloatToSortText(c->ADListe->NMitte(a), 10, 3), c.get());
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::size_t next = 0;
    // Pairs the two sorted lists one to one, so clusters early along the column axis get the
    // columns with the smallest base height. Clusters left over once the columns run out keep a
    // null column.
    for (auto& [key, c] : sorted) {
        if (next >= bases.size()) {
            break;
        }
        TDeaBasis* col = bases[next++].second;
        col->SetTag(tgRahmen);
        col->ClrTag(tgUnsichtbar);
        if (col->Adapter()) {
            col->Adapter()->ClrTag(tgIsOccupied);
            col->Adapter()->SetTagRecursive(tgMarkOnOccupy);
        }
        c->DeaBasis = col;
        for (int i = 0; i < c->ADListe->Count(); ++i) {
            if (TQvDock* d = DataDock(*c->ADListe->GetElement(i))) {
                if (auto* own = dynamic_cast<TQvDock*>(d->MasterQv())) {
                    // From here the adaptation's connector refers to the column. Placement
                    // replaces this link with a laid block when the column carries several
                    // adaptations.
                    own->SetMasterQv(col);
                }
            }
        }
    }
    // Must follow the assignment, because the gaps are measured from the assigned columns, and
    // precede the making of the docks, so that these are taken from the plate in its final
    // position.
    if (m.RahmenPosCalc()) {
        MoveFrame(m, clusters);
    }
    TQvDockList docks;
    plate->MakeFrameDests(docks, plate->Profil());
    TBaseFaults faults;
    // Placement follows the sorted order, so earlier clusters have first choice of the docks.
    for (auto& [key, c] : sorted) {
        PlaceCluster(m, *c, *plate, docks, dmax, faults);
    }
    FinalCheck(m, clusters, *plate, faults);
}
