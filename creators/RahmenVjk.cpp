// The lever-plate system bases.
#include "RahmenVjk.h"

#include <algorithm>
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

QV_RTTI_CLASS(RahmenVjk, TCheckResult) {}

bool& VjkPlatesExclusive() {
    static bool v = false;
    return v;
}

bool& VjkPlatesRotated() {
    static bool v = false;
    return v;
}

TCheckResult::TCheckResult() = default;
TCheckResult::~TCheckResult() = default;

void MkRahmenVjk(double X, double Y, double Z, TModelQv& Model) {
    const TSystem sys = Model.BaseModel() ? Model.BaseModel()->System : sysUndefined;
    QV_ASSERT(sys == sysXQJ || sys == sysVJQ);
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
    // Frees the released docks, then empties their cells.
    void CleanUp() {
        for (auto it = FDocks.begin(); it != FDocks.end();) {
            if ((*it)->Tagged(tgFreigeben)) {
                TQvDock* d = *it;
                it = FDocks.erase(it);
                for (auto& cell : *FArray) {
                    if (cell == d) {
                        cell = nullptr;
                    }
                }
                delete d;
            } else {
                ++it;
            }
        }
        FArray->CleanUp();
    }
    void FindPlatePositions();

private:
    TQvDock* Dock(int I, int J) const { return dynamic_cast<TQvDock*>(FArray->GetItems(I, J)); }
    bool TryPlatePositions(TQvDock* const* S, int A, int B, const std::string& Names);
    std::unique_ptr<TCheckResult> CheckPlatePosition(const std::string& Name);
    void Occupy(TCheckResult& C, TQvElement* Plate);

    TModelQv& FModel;
    TQvGrundplatteVjk& FPlate;
    std::vector<TQvAdaptation*>& FAdas;
    std::unique_ptr<TQvVjkAdaArray> FArray;
    std::set<TQvDock*> FDocks;
    int FI = 0, FJ = 0;
    TQvDock* FS0 = nullptr;
    TQvProfile FP0 = apNone;
    double FW = 0;
};

void TSearch::FindPlatePositions() {
    struct TTry {
        int A, B;
        const char* Names;
    };
    static const TTry tries[] = {{1, 2, "B1"},
                                 {2, 3, "C3"},
                                 {3, 4, "A1"},
                                 {2, 4, "D2"},
                                 {1, -1, "D3 B1"},
                                 {3, -1, "C3 A1"},
                                 {4, -1, "C2 B3 A1 D2"},
                                 {2, -1, "A2 D2 B1 C3"},
                                 {-1, -1, "D1 A3 C1 B2 A2 C2 B3 D2 A1 B1 C3 D3"}};
    for (FI = 0; FI < FArray->NCount(); ++FI) {
        for (FJ = 0; FJ < FArray->MCount(); ++FJ) {
            TQvDock* s[5] = {Dock(FI, FJ), Dock(FI, FJ + 2), Dock(FI + 1, FJ + 1), Dock(FI + 2, FJ),
                             Dock(FI + 1, FJ - 1)};
            if (!s[0]) {
                continue;
            }
            FS0 = s[0];
            FP0 = s[0]->Profil();
            FW = QvProfileRastermass(FP0);
            bool placed = false;
            for (const TTry& t : tries) {
                if (TryPlatePositions(s, t.A, t.B, t.Names)) {
                    placed = true;
                    break;
                }
            }
            if (!placed) {
                BuilderMessages().Add(TranslateText("keine passende Platten-Position gefunden"));
            }
        }
    }
}

bool TSearch::TryPlatePositions(TQvDock* const* S, int A, int B, const std::string& Names) {
    for (int k : {A, B}) {
        if (k >= 0 && (!S[k] || S[k]->Profil() != FP0)) {
            return false;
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
            const double o = std::clamp(c->Overlap, -1e10, 1e10);
            std::string key = std::string(c->Sol == 'A' || c->Sol == 'C' ? "1" : "2") + " " +
                              FloatToSortText(o, 10, 3);
            list.emplace_back(std::move(key), std::move(c));
        }
    }
    if (list.empty()) {
        return false;
    }
    std::stable_sort(list.begin(), list.end(), [](const auto& X, const auto& Y) {
        return CompareText(X.first, Y.first) < 0;
    });
    TCheckResult& best = *list.front().second;
    TQvElement* plate = FModel.Rahmen().Add(std::move(best.AP));
    Occupy(best, plate);
    return true;
}

void TSearch::Occupy(TCheckResult& C, TQvElement* Plate) {
    for (int i = C.I1; i <= C.I2; ++i) {
        for (int j = C.J1; j <= C.J2; ++j) {
            if (auto* d = dynamic_cast<TQvDock*>(FArray->GetItems(i, j))) {
                FDocks.erase(d);
                delete d;
            }
            FArray->SetItems(i, j, Plate);
        }
    }
}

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
    if (Name == "A1" || Name == "B3") {
        dx = 100, dy = -100, di = 1, dj = -1;
    } else if (Name == "B1" || Name == "C3") {
        dx = 100, dy = 100, di = 1, dj = 1;
    } else if (Name == "C1" || Name == "D3") {
        dx = -100, dy = 100, di = -1, dj = 1;
    } else if (Name == "D1" || Name == "A3") {
        dx = -100, dy = -100, di = -1, dj = -1;
    } else {
        c->Overlap += FW * FW;
    }
    if (dx != 0 || dy != 0) {
        ap.Move(TVector3D{dx, dy, 0});
    }
    c->I1 += di;
    c->I2 += di;
    c->J1 += dj;
    c->J2 += dj;
    ap.Transform(FS0->TM());
    std::string t;
    for (int i = c->I1; i <= c->I2; ++i) {
        for (int j = c->J1; j <= c->J2; ++j) {
            if (i < 0 || i >= FArray->NCount() || j < 0 || j >= FArray->MCount()) {
                return nullptr;
            }
            TQvElement* e = FArray->GetItems(i, j);
            if (!e) {
                continue;
            }
            if (!(i == FI && j == FJ) && e->Profil() != FP0) {
                return nullptr;
            }
            t += " " + TokenRest(e->Name(), ' ');
        }
    }
    TQvAlign a1 = alNone, a2 = alNone;
    TQvAlignHelper::OtherAxes(ap.Align(), a1, a2);
    for (TQvAdaptation* a : FAdas) {
        c->Overlap +=
            std::max(a->InnerDistance(ap, a1), 0.0) * std::max(a->InnerDistance(ap, a2), 0.0);
    }
    const int m = FArray->MCount();
    ap.SetName(ap.Name() + " " + std::string(1, static_cast<char>('A' + (m - 1 - c->J2))) +
               std::to_string(c->I1 + 1) +
               std::string(1, static_cast<char>('a' + (m - 1 - c->J1))) +
               std::to_string(c->I2 + 1) + " [" + TrimBlanks(t) + "]");
    return c;
}

void PlaceAdapterPlates(TModelQv& M, TQvGrundplatteVjk& Plate, std::vector<TQvAdaptation*>& Adas,
                        bool Oben) {
    TSearch search(M, Plate, Adas, Plate.CreatePosFields(Oben));
    const TQvAlign pa = Plate.Align();
    const bool minus = pa == alZMinus || pa == alYMinus || pa == alXMinus || pa == alNone;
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
        auto* qa = dynamic_cast<TQvQAdapter*>(e);
        nearest->InitProfil(qa && qa->Bohrungen() ? qa->Bohrungen()->Profil() : e->Profil());
    }
    search.CleanUp();
    search.FindPlatePositions();
}
} // namespace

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

void VjkRahmenKorrekturNK(TObject& Modell, TQvElement* E) {
    auto& m = dynamic_cast<TModelQv&>(Modell);
    auto* ap = dynamic_cast<TQvVjkAdapterPlatte*>(E);
    if (!ap || ap->HebelschutzCreated()) {
        return;
    }
    std::unique_ptr<TStringList> guards = ap->CreateHebelschutz();
    int added = 0;
    for (int i = 0; i < guards->Count(); ++i) {
        std::unique_ptr<TQvElement> g(dynamic_cast<TQvElement*>(guards->ExtractObject(i)));
        if (!g) {
            continue;
        }
        TQvElement* hit = nullptr;
        if (added < 2 && !g->FirstCollision(&m.QvListe(), hit)) {
            m.Rahmen().Add(std::move(g));
            ++added;
        }
    }
}
