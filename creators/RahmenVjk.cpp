// The lever-plate system bases.
#include "RahmenVjk.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "BaseModelObjects.h"
#include "QvAdaptation.h"
#include "QvAdapter.h"
#include "QvDocks.h"
#include "QvQuader.h"
#include "QvUtils.h"
#include "QvVJK.h"
#include "RahmenSysteme.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Builds the base plate of the two lever-plate systems and fills its upper and lower side with
// adapter plates that carry the consoles. MkRahmenVjk adds the plate and hooks two callbacks into
// the model: one generates the adapter plates, the other adds lever guards to a single plate. For
// each side a TSearch takes a grid of docks, keeps those nearest to standing console parts, and
// first sets plates where they lie under the consoles' connectors, chosen by TCoverSearch. The
// docks still marked then go through a fixed list of neighbour patterns. Both passes build their
// candidates with CheckPlatePosition, and a placed plate replaces the docks in its window of the
// grid, so later candidates see those cells as taken.
QV_RTTI_CLASS(RahmenVjk, TCheckResult) {}

// A function-local static handed out by reference: one flag for the whole program, false until a
// caller writes through the reference, and not reset between builds here.
bool& VjkPlatesExclusive() {
    static bool v = false;
    return v;
}

bool& VjkPlatesRotated() {
    static bool v = false;
    return v;
}

// The limit Served applies on each of the two cross axes separately, one raster of the connector's
// profile.
double AdapterPlateReach(TQvProfile P) {
    return QvProfileRastermass(P);
}

TCheckResult::TCheckResult() = default;
TCheckResult::~TCheckResult() = default;

// A missing base model gives sysUndefined and so fails the assertion like any other foreign
// system. The two systems differ here in plate class and name; size, profile and callbacks are the
// same.
void MkRahmenVjk(double X, double Y, double Z, TModelQv& Model) {
    const TSystem sys = Model.BaseModel() ? Model.BaseModel()->System : sysUndefined;
    QV_ASSERT(sys == sysXQJ || sys == sysVJQ);
    // A height of zero means three rasters of the base profile: with a raster of 40 the plate
    // becomes 120 high.
    const double h = Z != 0 ? Z : 3 * QvProfileRastermass(Model.Basisprofil());
    std::unique_ptr<TQvGrundplatteVjk> p;
    if (sys == sysXQJ) {
        p = std::make_unique<TQvGrundplatteXqj>();
        p->Init("P-XQJ", Model.Plattenprofil(), X, Y, h);
    } else {
        p = std::make_unique<TQvGrundplatteVjq>();
        p->Init("P-VJQ", Model.Plattenprofil(), X, Y, h);
    }
    Model.Rahmen().Add(std::move(p));
    Model.xAdapterGenerierung = VjkAdapterGenerierung;
    Model.xRahmenKorrekturNachKonsolen = VjkRahmenKorrekturNK;
}

namespace {
// The search over one side's position array. The array owns none of its cells, so the search
// frees the docks it releases and, at its end, those still left; placed plates belong to the
// frame.
class TSearch {
public:
    // Takes over the array and notes every dock in it, since the array does not free its cells.
    // Plate and Adas are held by reference and must outlive the search.
    TSearch(TModelQv& M, TQvGrundplatteVjk& Plate, std::vector<TQvAdaptation*>& Adas,
            std::unique_ptr<TQvVjkAdaArray> Array)
        : FModel(M), FPlate(Plate), FAdas(Adas), FArray(std::move(Array)) {
        for (TQvElement* e : *FArray) {
            if (auto* d = dynamic_cast<TQvDock*>(e)) {
                FDocks.insert(d);
            }
        }
    }
    ~TSearch() {
        for (TQvDock* d : FDocks) {
            delete d;
        }
    }
    TQvVjkAdaArray& Array() { return *FArray; }
    // The dock a standing element marked, with the connector of the element's adaptation.
    void Mark(TQvDock& D, TQvElement* Target) {
        // The entry is made even when Target is null. Such a dock has an empty list, which
        // PlaceUnderTargets does not count as served, so it stays for the pattern tries.
        std::vector<TQvElement*>& t = FMarks[&D];
        if (Target && std::find(t.begin(), t.end(), Target) == t.end()) {
            t.push_back(Target);
        }
        // The order of first mention matters: the position in FTargets is the connector's bit
        // number in the masks of the cover search.
        if (Target && std::find(FTargets.begin(), FTargets.end(), Target) == FTargets.end()) {
            FTargets.push_back(Target);
        }
    }
    // Frees the released docks, then empties their cells.
    void CleanUp() {
        for (auto it = FDocks.begin(); it != FDocks.end();) {
            if ((*it)->Tagged(tgFreigeben)) {
                TQvDock* d = *it;
                it = FDocks.erase(it);
                // The cell and the mark go before the dock is deleted, so that neither the array
                // nor FMarks keeps a pointer to freed memory.
                Forget(d);
                delete d;
            } else {
                ++it;
            }
        }
        FArray->CleanUp();
    }
    void PlaceUnderTargets();
    void FindPlatePositions();

private:
    // Null for an empty cell and also for one holding a plate. FindPlatePositions asks for
    // neighbours beyond the array's edge too, so this relies on GetItems answering such indices.
    TQvDock* Dock(int I, int J) const { return dynamic_cast<TQvDock*>(FArray->GetItems(I, J)); }
    // Makes (I, J) the cell the candidates are placed from.
    bool AtCell(int I, int J);
    std::unique_ptr<TCheckResult> TryPlatePositions(TQvDock* const* S, int A, int B,
                                                    const std::string& Names);
    std::unique_ptr<TCheckResult> CheckPlatePosition(const std::string& Name);
    // The sort key of a candidate within its try: orientations A and C first, then the
    // smaller overlap.
    static std::string Key(const TCheckResult& C);
    // The connectors not served yet that a dock of the candidate lies under, within what a
    // fitting piece shifts them by; Shift sums how far each is from its dock.
    std::vector<TQvElement*> Served(TQvVjkAdapterPlatte& AP, double& Shift) const;
    void Place(TCheckResult& C);
    void Occupy(TCheckResult& C, TQvElement* Plate);
    // The cell of D reads empty from now on.
    void Forget(TQvDock* D) {
        // Neither deletes D nor takes it out of FDocks; both callers do that themselves, or the
        // destructor would free it a second time.
        FMarks.erase(D);
        for (auto& cell : *FArray) {
            if (cell == D) {
                cell = nullptr;
            }
        }
    }

    TModelQv& FModel;
    TQvGrundplatteVjk& FPlate;
    std::vector<TQvAdaptation*>& FAdas;
    std::unique_ptr<TQvVjkAdaArray> FArray;
    // The docks the search still has to free. Whoever deletes one must erase it here first.
    std::set<TQvDock*> FDocks;
    std::map<TQvDock*, std::vector<TQvElement*>> FMarks;
    std::vector<TQvElement*> FTargets;
    // Connectors that already have a plate; Served leaves them out, so a later candidate gets no
    // credit for them.
    std::set<TQvElement*> FServed;
    // The current cell, set by AtCell and read by CheckPlatePosition and Served: its indices, its
    // dock, and the profile and raster of the plate to try.
    int FI = 0, FJ = 0;
    TQvDock* FS0 = nullptr;
    TQvProfile FP0 = apNone;
    double FW = 0;
};

// The names of every plate position around a cell.
constexpr const char* AllPositions = "D1 A3 C1 B2 A2 C2 B3 D2 A1 B1 C3 D3";

// On false, FP0 and FW still hold the values of an earlier cell, so callers must skip the cell.
bool TSearch::AtCell(int I, int J) {
    FI = I;
    FJ = J;
    FS0 = Dock(I, J);
    if (!FS0) {
        return false;
    }
    FP0 = FS0->Profil();
    FW = QvProfileRastermass(FP0);
    return true;
}

namespace {
// A plate position that lies under some of the consoles' connectors.
struct TCover {
    // Owns the candidate and, until it is placed, its plate. Bit k of Serves stands for
    // FTargets[k].
    std::unique_ptr<TCheckResult> C;
    std::uint64_t Serves = 0;
    std::string Key;
};

// The bounds are inclusive, so windows sharing a single cell overlap: rows 0 to 2 and rows 2 to 4
// meet in row 2, if their columns meet as well.
bool Overlaps(const TCheckResult& A, const TCheckResult& B) {
    return A.I1 <= B.I2 && B.I1 <= A.I2 && A.J1 <= B.J2 && B.J1 <= A.J2;
}

// The plates that lie under the most connectors, then the fewest plates, then the least shift
// of the connectors onto their docks, then the positions the pattern tries prefer; the search
// gives up refining after a bound on its steps, keeping the best found.
class TCoverSearch {
public:
    // Keeps a reference to Covers, and Execute returns indices into it, so the list must not be
    // reordered between the search and the use of its result.
    TCoverSearch(const std::vector<TCover>& Covers, int NTargets) : FCovers(Covers), FN(NTargets) {}
    std::vector<std::size_t> Execute() {
        Step(0);
        return FBest;
    }

private:
    struct TScore {
        int Served = 0, Plates = 0;
        double Shift = 0;
        std::string Keys;
        // Less means better, hence the reversed comparison for Served. Shifts within 1e-6 count as
        // equal, so rounding does not override the preference given by the keys.
        bool operator<(const TScore& R) const {
            if (Served != R.Served) {
                return Served > R.Served;
            }
            if (Plates != R.Plates) {
                return Plates < R.Plates;
            }
            if (std::fabs(Shift - R.Shift) > 1e-6) {
                return Shift < R.Shift;
            }
            return CompareText(Keys, R.Keys) < 0;
        }
    };

    // Depth-first search: finds the first unserved connector from From on, tries each cover that
    // serves it, and finally leaves it without a plate. Each level moves on by at least one
    // connector, so with at most 64 of them the first complete choice is reached after at most 65
    // calls, well before the step bound.
    void Step(int From) {
        if (++FSteps > MaxSteps) {
            return;
        }
        int t = From;
        while (t < FN && (FServed >> t & 1) != 0) {
            ++t;
        }
        if (t >= FN) {
            TScore s{std::popcount(FServed), static_cast<int>(FChosen.size()), 0, ""};
            for (std::size_t i : FChosen) {
                s.Shift += FCovers[i].C->Shift;
                s.Keys += FCovers[i].Key + ";";
            }
            if (!FHasBest || s < FBestScore) {
                FHasBest = true;
                FBestScore = s;
                FBest = FChosen;
            }
            return;
        }
        // what is left cannot raise the count above the best
        const int open = FN - t - std::popcount(FServed >> t);
        if (FHasBest && std::popcount(FServed) + open < FBestScore.Served) {
            return;
        }
        for (std::size_t i = 0; i < FCovers.size(); ++i) {
            const TCover& c = FCovers[i];
            if ((c.Serves >> t & 1) == 0 ||
                std::any_of(FChosen.begin(), FChosen.end(),
                            [&](std::size_t K) { return Overlaps(*FCovers[K].C, *c.C); })) {
                continue;
            }
            // Masks may share bits, so the old value is restored rather than the cover's bits
            // cleared: with 011 served, adding 110 gives 111, and clearing 110 would leave 001.
            const std::uint64_t before = FServed;
            FServed |= c.Serves;
            FChosen.push_back(i);
            Step(t + 1);
            FChosen.pop_back();
            FServed = before;
        }
        // no plate under this connector
        Step(t + 1);
    }

    // Counts calls over the whole recursion, not its depth. Once it is passed every further call
    // returns at once and the best choice so far stands.
    static constexpr int MaxSteps = 20000;
    const std::vector<TCover>& FCovers;
    const int FN;
    std::uint64_t FServed = 0;
    std::vector<std::size_t> FChosen, FBest;
    TScore FBestScore;
    bool FHasBest = false;
    int FSteps = 0;
};
} // namespace

// Works in three stages: collects every position that serves a connector, lets TCoverSearch choose
// among them, then places the chosen plates. It has to run before CleanUp, because the released
// docks are still needed as cells to place from.
void TSearch::PlaceUnderTargets() {
    // A plate's docks leave gaps at its lever holes and end at its edges: the plates are set
    // where they lie under the consoles' connectors, each within what its fitting piece takes
    // up. Any lever cell may carry them, the cells no console marked counting as free.
    TQvProfile profile = apNone;
    // The first marked dock with a known connector sets the profile for all plates of this pass.
    // Empty cells cast to null, which is no key in FMarks.
    for (TQvElement* e : *FArray) {
        const auto m = FMarks.find(dynamic_cast<TQvDock*>(e));
        if (m != FMarks.end() && !m->second.empty()) {
            profile = m->first->Profil();
            break;
        }
    }
    if (profile == apNone || FTargets.empty()) {
        return;
    }
    // the connectors beyond the first 64 are left to the pattern tries
    const int n = static_cast<int>(std::min<std::size_t>(FTargets.size(), 64));
    std::vector<TCover> covers;
    for (int i = 0; i < FArray->NCount(); ++i) {
        for (int j = 0; j < FArray->MCount(); ++j) {
            if (!AtCell(i, j)) {
                continue;
            }
            // Replaces what AtCell read from the dock: an unmarked dock was not given a console's
            // profile, so its own says nothing about the plate needed.
            FP0 = profile;
            FW = QvProfileRastermass(FP0);
            const std::string names = AllPositions;
            // Each name is two characters and a blank, so the steps of 3 start at 0, 3 and so on
            // up to 33, giving twelve names.
            for (std::size_t from = 0; from < names.size(); from += 3) {
                std::unique_ptr<TCheckResult> c = CheckPlatePosition(names.substr(from, 2));
                std::uint64_t mask = 0;
                for (TQvElement* e : c ? c->Serves : std::vector<TQvElement*>{}) {
                    const auto k =
                        std::find(FTargets.begin(), FTargets.end(), e) - FTargets.begin();
                    if (k < n) {
                        mask |= std::uint64_t{1} << k;
                    }
                }
                // A position that serves none of the first 64 connectors is dropped, and its plate
                // goes with it.
                if (mask != 0) {
                    std::string key = Key(*c);
                    covers.push_back({std::move(c), mask, std::move(key)});
                }
            }
        }
    }
    // the best positions first, so that the bound on the steps keeps a good cover
    std::stable_sort(covers.begin(), covers.end(), [](const TCover& L, const TCover& R) {
        const int l = std::popcount(L.Serves), r = std::popcount(R.Serves);
        return l != r ? l > r : L.C->Shift < R.C->Shift;
    });
    for (std::size_t i : TCoverSearch(covers, n).Execute()) {
        TCheckResult& c = *covers[i].C;
        // its window is free: the chosen positions do not overlap
        c.Serves.clear();
        for (int k = 0; k < n; ++k) {
            if ((covers[i].Serves >> k & 1) != 0) {
                c.Serves.push_back(FTargets[static_cast<std::size_t>(k)]);
            }
        }
        Place(c);
    }
    // A marked cell whose connectors have their plates needs none of its own.
    for (auto it = FMarks.begin(); it != FMarks.end();) {
        const std::vector<TQvElement*>& t = it->second;
        // A dock is dropped when all its connectors are served, even by a plate whose window lies
        // elsewhere; one still open keeps it for the pattern tries.
        const bool done = !t.empty() && std::all_of(t.begin(), t.end(), [&](TQvElement* E) {
            return FServed.count(E) != 0;
        });
        TQvDock* d = it->first;
        // Advanced before Forget, which erases this entry from FMarks and would invalidate the
        // iterator.
        ++it;
        if (done) {
            FDocks.erase(d);
            Forget(d);
            delete d;
        }
    }
}

// Expects CleanUp to have run, so that each dock left needs a plate. A placed plate overwrites the
// docks in its window, and the loop then skips those cells. A dock for which nothing fits gets a
// message and stays in the array, where the destructor frees it.
void TSearch::FindPlatePositions() {
    // A and B index the array s below and name neighbours that must hold a dock of the same
    // profile; -1 asks for none.
    struct TTry {
        int A, B;
        const char* Names;
    };
    // Tries run from two required neighbours down to none, and the first with a result wins even
    // if a later one would overlap less. The names fit the pattern: B1 covers rows i to i+1 and
    // columns j to j+2, which takes in the cells (i, j+2) and (i+1, j+1) of its entry.
    static const TTry tries[] = {
        {1, 2, "B1"},           {2, 3, "C3"},           {3, 4, "A1"},
        {2, 4, "D2"},           {1, -1, "D3 B1"},       {3, -1, "C3 A1"},
        {4, -1, "C2 B3 A1 D2"}, {2, -1, "A2 D2 B1 C3"}, {-1, -1, AllPositions}};
    for (int i = 0; i < FArray->NCount(); ++i) {
        for (int j = 0; j < FArray->MCount(); ++j) {
            if (!AtCell(i, j)) {
                continue;
            }
            TQvDock* s[5] = {FS0, Dock(i, j + 2), Dock(i + 1, j + 1), Dock(i + 2, j),
                             Dock(i + 1, j - 1)};
            std::unique_ptr<TCheckResult> best;
            for (const TTry& t : tries) {
                if ((best = TryPlatePositions(s, t.A, t.B, t.Names))) {
                    break;
                }
            }
            if (best) {
                Place(*best);
            } else {
                BuilderMessages().Add(TranslateText("keine passende Platten-Position gefunden"));
            }
        }
    }
}

std::string TSearch::Key(const TCheckResult& C) {
    const double o = std::clamp(C.Overlap, -1e10, 1e10);
    return std::string(C.Sol == 'A' || C.Sol == 'C' ? "1" : "2") + " " + FloatToSortText(o, 10, 3);
}

// Returns the candidate with the lowest key, or null when a required neighbour is missing, has
// another profile, or no position is possible.
std::unique_ptr<TCheckResult> TSearch::TryPlatePositions(TQvDock* const* S, int A, int B,
                                                         const std::string& Names) {
    for (int k : {A, B}) {
        if (k >= 0 && (!S[k] || S[k]->Profil() != FP0)) {
            return nullptr;
        }
    }
    std::vector<std::pair<std::string, std::unique_ptr<TCheckResult>>> list;
    std::size_t from = 0;
    while (from < Names.size()) {
        std::size_t to = Names.find(' ', from);
        if (to == std::string::npos) {
            to = Names.size();
        }
        const std::string name = Names.substr(from, to - from);
        from = to + 1;
        if (name.empty()) {
            continue;
        }
        if (std::unique_ptr<TCheckResult> c = CheckPlatePosition(name)) {
            std::string key = Key(*c);
            list.emplace_back(std::move(key), std::move(c));
        }
    }
    if (list.empty()) {
        return nullptr;
    }
    // Stable, so among equal keys the order of Names decides.
    std::stable_sort(list.begin(), list.end(), [](const auto& X, const auto& Y) {
        return CompareText(X.first, Y.first) < 0;
    });
    return std::move(list.front().second);
}

// Moves the plate into the frame, which owns it from then on; C.AP must not be used afterwards,
// while the window and Serves remain readable.
void TSearch::Place(TCheckResult& C) {
    FServed.insert(C.Serves.begin(), C.Serves.end());
    TQvElement* plate = FModel.Rahmen().Add(std::move(C.AP));
    Occupy(C, plate);
}

// Each dock leaves FDocks and FMarks before it is deleted, and its cell then points to the plate.
// FS0 can be among them, so it must not be read again before the next AtCell.
void TSearch::Occupy(TCheckResult& C, TQvElement* Plate) {
    for (int i = C.I1; i <= C.I2; ++i) {
        for (int j = C.J1; j <= C.J2; ++j) {
            if (auto* d = dynamic_cast<TQvDock*>(FArray->GetItems(i, j))) {
                FDocks.erase(d);
                FMarks.erase(d);
                delete d;
            }
            FArray->SetItems(i, j, Plate);
        }
    }
}

// AP must already stand in its final place, as its docks are compared with the connectors' real
// centres.
std::vector<TQvElement*> TSearch::Served(TQvVjkAdapterPlatte& AP, double& Shift) const {
    std::vector<TQvElement*> res;
    Shift = 0;
    // across the way the side's docks face
    const TQvAlign up = FS0->BestAlign() != alNone ? FS0->BestAlign() : alZ;
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(TQvAlignHelper::Positive(up), a1, a2);
    const int k1 = TQvAlignHelper::AxisIndex(a1), k2 = TQvAlignHelper::AxisIndex(a2);
    // The plate's docks depend on the connector's profile, so they are made once per profile and
    // reused for further connectors of it.
    std::map<TQvProfile, TQvDockList> docks;
    for (TQvElement* t : FTargets) {
        if (FServed.count(t) != 0) {
            continue;
        }
        auto [it, fresh] = docks.try_emplace(t->Profil());
        if (fresh) {
            AP.MakeFrameDests(it->second, t->Profil());
        }
        // With a raster of 40, a dock 38 and 12 away on the two axes is in reach and counts 50;
        // one 41 away on either axis is not. A second dock at 10 and 15 would win with 25.
        const double reach = AdapterPlateReach(t->Profil()) + 1e-6;
        const TVector3D c = t->Center();
        double nearest = -1;
        for (TQvDock* d : it->second) {
            const TVector3D p = d->Center();
            const double d1 = std::fabs(p[k1] - c[k1]), d2 = std::fabs(p[k2] - c[k2]);
            if (d1 <= reach && d2 <= reach && (nearest < 0 || d1 + d2 < nearest)) {
                nearest = d1 + d2;
            }
        }
        if (nearest >= 0) {
            res.push_back(t);
            Shift += nearest;
        }
    }
    return res;
}

// Builds the plate called Name at the current cell: the letter gives its turn, the digit its
// offset. Returns null when there is no plate for the raster, or the window leaves the grid or
// meets a taken cell. It changes neither grid nor frame, so candidates can be dropped freely.
std::unique_ptr<TCheckResult> TSearch::CheckPlatePosition(const std::string& Name) {
    QV_ASSERT(Name.size() >= 2);
    const TRttiClass* cls = nullptr;
    const char* base = "";
    if (FW == 25) {
        cls = TQvVjkAdapterPlatte25::StaticClass();
        base = "AP25";
    } else if (FW == 40) {
        cls = TQvVjkAdapterPlatte40::StaticClass();
        base = "AP40";
    } else if (FW == 50) {
        cls = TQvVjkAdapterPlatte50::StaticClass();
        base = "AP50";
    } else {
        return nullptr;
    }
    auto c = std::make_unique<TCheckResult>();
    c->AP = TQvVjkAdapterPlatte::CreateHT(cls, base, FPlate.HebelTyp());
    TQvVjkAdapterPlatte& ap = *c->AP;
    // Starts as three by three cells around the current one; the orientation then cuts one row or
    // column. At (4, 5) orientation A leaves rows 3 to 5 and columns 5 to 6.
    c->I1 = FI - 1;
    c->I2 = FI + 1;
    c->J1 = FJ - 1;
    c->J2 = FJ + 1;
    c->Sol = Name[0];
    switch (c->Sol) {
    case 'A':
        c->J1 = FJ;
        break;
    case 'B':
        ap.RZ90();
        c->I2 = FI;
        break;
    case 'C':
        ap.RZ180();
        c->J2 = FJ;
        break;
    case 'D':
        ap.RZ270();
        c->I1 = FI;
        break;
    default:
        QV_ASSERT(false);
        return nullptr;
    }
    ap.Move(TVector3D{50, 50, 0});
    c->Overlap = 0;
    double dx = 0, dy = 0;
    int di = 0, dj = 0;
    // Plate and window must shift together, 100 in length for one cell. A1 from (4, 5) therefore
    // ends at rows 4 to 6 and columns 4 to 5, still containing the current cell.
    if (Name == "A1" || Name == "B3") {
        dx = 100, dy = -100, di = 1, dj = -1;
    } else if (Name == "B1" || Name == "C3") {
        dx = 100, dy = 100, di = 1, dj = 1;
    } else if (Name == "C1" || Name == "D3") {
        dx = -100, dy = 100, di = -1, dj = 1;
    } else if (Name == "D1" || Name == "A3") {
        dx = -100, dy = -100, di = -1, dj = -1;
    } else {
        // The unshifted positions, those with digit 2, start with a handicap of one raster
        // squared, 1600 for a raster of 40. A shifted one of the same orientation group wins
        // unless it overlaps the adaptations by more than that.
        c->Overlap += FW * FW;
    }
    if (dx != 0 || dy != 0) {
        ap.Move(TVector3D{dx, dy, 0});
    }
    c->I1 += di;
    c->I2 += di;
    c->J1 += dj;
    c->J2 += dj;
    // The turns and moves above are in the dock's own coordinates, so its matrix comes last, yet
    // before Served and the overlap, which measure positions in the model.
    ap.Transform(FS0->TM());
    std::string t;
    for (int i = c->I1; i <= c->I2; ++i) {
        for (int j = c->J1; j <= c->J2; ++j) {
            if (i < 0 || i >= FArray->NCount() || j < 0 || j >= FArray->MCount()) {
                return nullptr;
            }
            TQvElement* e = FArray->GetItems(i, j);
            if (!e || e->Tagged(tgFreigeben)) {
                continue;
            }
            // a placed plate's cell is taken, whatever its profile
            if (!(i == FI && j == FJ) && (e->Profil() != FP0 || !dynamic_cast<TQvDock*>(e))) {
                return nullptr;
            }
            t += " " + TokenRest(e->Name(), ' ');
        }
    }
    c->Serves = Served(ap, c->Shift);
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(ap.Align(), a1, a2);
    for (TQvAdaptation* a : FAdas) {
        // Each factor is cut off at zero before multiplying: distances of -10 and -20 would
        // otherwise give an overlap of 200.
        c->Overlap +=
            std::max(a->InnerDistance(ap, a1), 0.0) * std::max(a->InnerDistance(ap, a2), 0.0);
    }
    const int m = FArray->MCount();
    // The name gives the window's corners, with letters counted from the far end of the columns.
    // In a grid of 8 columns, rows 3 to 5 and columns 5 to 6 read "B4c6", followed by the
    // collected dock name parts in brackets.
    ap.SetName(ap.Name() + " " + std::string(1, static_cast<char>('A' + (m - 1 - c->J2))) +
               std::to_string(c->I1 + 1) +
               std::string(1, static_cast<char>('a' + (m - 1 - c->J1))) +
               std::to_string(c->I2 + 1) + " [" + TrimBlanks(t) + "]");
    return c;
}

// The frame connector of the adaptation whose console E is a part of.
TQvElement* TargetOf(TQvElement& E) {
    // The innermost reference group decides: if it has no adaptation the result is null, and outer
    // groups are not asked.
    for (TQvElement* p = E.Parent(); p; p = p->Parent()) {
        if (auto* g = dynamic_cast<TQvAdaReferenceGroup*>(p)) {
            return g->RefAda() ? g->RefAda()->GetFirstFrameConnector() : nullptr;
        }
    }
    return nullptr;
}

// Handles one side of the plate: marks the docks nearest to the console parts standing there and
// lets the search place plates for them. The docks start out all released, and a console part
// clears the tag of its nearest one.
void PlaceAdapterPlates(TModelQv& M, TQvGrundplatteVjk& Plate, std::vector<TQvAdaptation*>& Adas,
                        bool Oben) {
    TSearch search(M, Plate, Adas, Plate.CreatePosFields(Oben));
    const TQvAlign pa = Plate.Align();
    const bool minus = pa == alZMinus || pa == alYMinus || pa == alXMinus || pa == alNone;
    // With a plate facing alZ, the upper side takes the parts that are orRightBound and the lower
    // side those that are orLeftbound; for the minus directions and alNone it is the other way
    // round.
    const TOrientation side = (minus == Oben) ? orLeftbound : orRightBound;
    std::vector<TQvElement*> standing;
    TQvList<TQvQuader> quader;
    quader.AddFrom(M.Konsolen(), true);
    TQvList<TQvQAdapter> adapters;
    adapters.AddFrom(M.Konsolen(), true);
    for (TQvElement* e : quader) {
        standing.push_back(e);
    }
    for (TQvElement* e : adapters) {
        standing.push_back(e);
    }
    std::vector<TQvElement*> kept;
    for (TQvElement* e : standing) {
        if (Plate.Orientation(*e, pa) == side) {
            e->SetSortKey(e->Name());
            kept.push_back(e);
        }
    }
    TQvVjkAdaArray& arr = search.Array();
    for (TQvElement* e : arr) {
        if (e) {
            e->SetTag(tgFreigeben);
        }
    }
    for (TQvElement* e : kept) {
        TQvElement* nearest = nullptr;
        double best = 0;
        const TVector3D c = e->Center();
        for (TQvElement* d : arr) {
            if (!d) {
                continue;
            }
            const double dist = Distance3D(d->Center(), c);
            if (!nearest || dist < best) {
                nearest = d;
                best = dist;
            }
        }
        if (!nearest) {
            continue;
        }
        nearest->ClrTag(tgFreigeben);
        // The cast relies on the fresh array holding nothing but docks; plates enter it from
        // PlaceUnderTargets on.
        search.Mark(*static_cast<TQvDock*>(nearest), TargetOf(*e));
        auto* qa = dynamic_cast<TQvQAdapter*>(e);
        // An adapter with bores hands on their profile instead of its own. When several parts
        // share a dock, the last one sets its profile, while Mark collects the connectors of all.
        nearest->InitProfil(qa && qa->Bohrungen() ? qa->Bohrungen()->Profil() : e->Profil());
    }
    search.PlaceUnderTargets();
    search.CleanUp();
    search.FindPlatePositions();
}
} // namespace

// Uses the first lever plate found directly in the frame; without one it leaves a message and
// changes nothing. Each side gets its own search, and the plate is flagged as having adapters
// after both are done.
void VjkAdapterGenerierung(TObject& Modell) {
    auto& m = dynamic_cast<TModelQv&>(Modell);
    TQvGrundplatteVjk* plate = nullptr;
    for (int i = 0; i < m.Rahmen().Count() && !plate; ++i) {
        plate = dynamic_cast<TQvGrundplatteVjk*>(m.Rahmen().GetElement(i));
    }
    TQvList<TQvAdaptation> list;
    list.AddFrom(m.Adaptionen(), true);
    std::vector<TQvAdaptation*> adas(list.begin(), list.end());
    if (!plate) {
        BuilderMessages().Add(TranslateText("VJQ-Grundplatte nicht gefunden"));
        return;
    }
    PlaceAdapterPlates(m, *plate, adas, true);
    PlaceAdapterPlates(m, *plate, adas, false);
    plate->SetHasAdaptors(true);
}

// Acts on a single frame element and ignores those that are not adapter plates or already have
// their guards.
void VjkRahmenKorrekturNK(TObject& Modell, TQvElement* E) {
    auto& m = dynamic_cast<TModelQv&>(Modell);
    auto* ap = dynamic_cast<TQvVjkAdapterPlatte*>(E);
    if (!ap || ap->HebelschutzCreated()) {
        return;
    }
    std::unique_ptr<TStringList> guards = ap->CreateHebelschutz();
    int added = 0;
    for (int i = 0; i < guards->Count(); ++i) {
        // Extracting takes the guard out of the list, so one that collides or is surplus is freed
        // at the end of this pass.
        std::unique_ptr<TQvElement> g(dynamic_cast<TQvElement*>(guards->ExtractObject(i)));
        if (!g) {
            continue;
        }
        TQvElement* hit = nullptr;
        // At most two guards are added, the first in list order that collide with nothing in the
        // model; the rest are not tested once two stand.
        if (added < 2 && !g->FirstCollision(&m.QvListe(), hit)) {
            m.Rahmen().Add(std::move(g));
            ++added;
        }
    }
}
