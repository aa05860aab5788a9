// The closing check of a build: the consoles of the active adaptations, against the workpiece
// faces and against every part that is not their own.
#include "KonsolenPruefung.h"

#include <algorithm>
#include <memory>

#include "Aufbau.h"
#include "CollisionChecker.h"
#include "FaceCollisionChecker.h"
#include "FaceData.h"
#include "IAComm.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "QvParts2.h"
#include "QvUtils.h"
#include "SysWin.Messages.h"

namespace {
// How far a rest's ball may sit in the workpiece: the tolerance of a contact point.
constexpr double BallAllowance = 0.1;

struct TSolid {
    TQvElement* E = nullptr;
    TVector3D Lo{}, Hi{};
};
using TSolids = std::vector<TSolid>;

bool Takes(const TQvElement& E) {
    return !E.IsContainer() && !E.IsDummy() &&
           !E.Tagged(TQvTagSet{tgNoVolume, tgUnsichtbar, tgNoCollision, tgTempNoCollision});
}

void AddSolids(TQvElement& Root, TSolids& Res) {
    TQvList<TQvElement> all;
    all.AddFrom(Root, true);
    for (TQvElement* e : all) {
        if (Takes(*e)) {
            e->MakeValid();
            Res.push_back({e, e->MinVector(), e->MaxVector()});
        }
    }
}

bool BoxesOverlap(const TSolid& A, const TSolid& B) {
    for (int k = 0; k < 3; ++k) {
        if (A.Lo[k] > B.Hi[k] || B.Lo[k] > A.Hi[k]) {
            return false;
        }
    }
    return true;
}

class TCheck {
public:
    explicit TCheck(TModelQv& Model) : FModel(Model) {}

    std::vector<TKonsolenMangel> Execute() {
        LoadWorkpiece();
        TQvList<TQvAdaptation> adas;
        adas.AddFrom(FModel.Adaptionen(), true);
        for (TQvAdaptation* a : adas) {
            if (TBaseModel::TAdaptation::AktivOf(a->AdaObj()) && !a->OnlyAda()) {
                CheckAdaptation(*a);
            }
        }
        return std::move(FFaults);
    }

private:
    void LoadWorkpiece() {
        TBaseModel* b = FModel.BaseModel();
        for (int i = 0; b && i < b->FacePropList.Count(); ++i) {
            // A file that cannot be read is the face data window's to report.
            if (TFaceData* fd = FFaces.FindOrCreate(&b->FacePropList.Items(i))) {
                fd->Obj().TryValidateTess();
            }
        }
    }

    // The console groups built for A: one per frame connector.
    std::vector<TQvElement*> ConsoleGroups(TQvAdaptation& A) const {
        std::vector<TQvElement*> res;
        TQvContainer& kons = FModel.Konsolen();
        for (int i = 0; i < kons.Count(); ++i) {
            TQvElement* g = kons.GetElement(i);
            auto* ref = dynamic_cast<TQvAdaReferenceGroup*>(g);
            if (g && ((ref && ref->RefAda() == &A) || g->Name() == A.Name())) {
                res.push_back(g);
            }
        }
        return res;
    }

    void CheckAdaptation(TQvAdaptation& A) {
        // The console creator left it short and said so; the build's status follows it.
        if (A.Status() == astErrorExternal || A.Status() == astErrorInternal) {
            FFaults.push_back(
                {A.Name(), TranslateFormat("Adaption %s: keine Konsole", {A.Name()})});
            return;
        }
        const std::vector<TQvElement*> groups = ConsoleGroups(A);
        TSolids own;
        for (TQvElement* g : groups) {
            AddSolids(*g, own);
        }
        if (own.empty()) {
            // A console of no length stands the adaptation on the dock it touches.
            if (!StandsOnADock(groups)) {
                Fault(A, TranslateFormat("Adaption %s: keine Konsole", {A.Name()}));
            }
            return;
        }
        TQvElement* hit = WorkpieceHit(own);
        if (!hit) {
            hit = BallHit(A);
        }
        if (hit) {
            // a rest made from its parameters has no name of its own
            const std::string name = hit->Name().empty() ? hit->ArtNrOrDimStr() : hit->Name();
            Fault(A, TranslateFormat("Adaption %s: Konsole kollidiert mit dem Werkstück (%s)",
                                     {A.Name(), name}));
        }
        if (TQvElement* other = PartHit(A, groups, own)) {
            Fault(A, TranslateFormat("Adaption %s: Konsole kollidiert mit %s",
                                     {A.Name(), Info(*other)}));
        }
    }

    static bool StandsOnADock(const std::vector<TQvElement*>& Groups) {
        for (TQvElement* g : Groups) {
            TQvList<TQvFrameDestinator> fd;
            fd.AddFrom(*g, true);
            if (!fd.empty()) {
                return true;
            }
        }
        return false;
    }

    TQvElement* WorkpieceHit(const TSolids& Own) {
        TFaceCollisionChecker checker;
        for (const TSolid& s : Own) {
            for (TFaceData* fd : FFaces) {
                checker.Check(*s.E, *fd);
            }
            if (s.E->Tagged(tgHasCollision)) {
                return s.E;
            }
        }
        return nullptr;
    }

    // The rest touches the workpiece by design and is not among the console's solids; a ball
    // tip's ball must still not run into it (an upright tip under an oblique face does).
    TQvElement* BallHit(TQvAdaptation& A) const {
        TQvList<TQvKugelspitze> tips;
        tips.AddFrom(A, true);
        for (TQvKugelspitze* t : tips) {
            const TQvAnlageKugel k = t->AnlageKugel();
            for (TFaceData* fd : FFaces) {
                if (TFaceCollisionChecker::BallMeets(k.Center, k.Radius, *fd, BallAllowance)) {
                    t->SetTag(tgHasCollision);
                    return t;
                }
            }
        }
        return nullptr;
    }

    // The first solid of the fixture, outside A and its console, that one of Own runs into.
    TQvElement* PartHit(TQvAdaptation& A, const std::vector<TQvElement*>& Groups,
                        const TSolids& Own) const {
        TSolids others;
        // Struts are fastened onto the consoles they brace: their volumes meet by design.
        auto mine = [&](TQvElement* E) {
            for (TQvElement* p = E; p; p = p->Parent()) {
                if (p == &A || p == &FModel.StrebenStd() || p == &FModel.StrebenUni() ||
                    std::find(Groups.begin(), Groups.end(), p) != Groups.end()) {
                    return true;
                }
            }
            return false;
        };
        for (TQvContainer* root : {&FModel.Aufbau(), &FModel.Adaptionen()}) {
            TSolids all;
            AddSolids(*root, all);
            for (const TSolid& s : all) {
                if (!mine(s.E)) {
                    others.push_back(s);
                }
            }
        }
        const TEpsOrientationScope eps(TCollisionChecker::CheckEps);
        for (const TSolid& s : Own) {
            for (const TSolid& o : others) {
                if (BoxesOverlap(s, o) && s.E->Collision(o.E)) {
                    s.E->SetTag(tgHasCollision);
                    o.E->SetTag(tgHasCollision);
                    return o.E;
                }
            }
        }
        return nullptr;
    }

    static std::string Info(TQvElement& E) {
        TQvElement* p = E.Parent();
        return p && !p->Name().empty() ? SafeFormat("%s (%s)", {E.Name(), p->Name()}) : E.Name();
    }

    void Fault(TQvAdaptation& A, const std::string& Text) {
        BuilderMessages().Add(Text);
        TBuilderLogTicket::CreateAndSend(lcError, Text);
        A.SetStatus(astErrorExternal);
        FFaults.push_back({A.Name(), Text});
    }

    TModelQv& FModel;
    TFaceDataList FFaces{true};
    std::vector<TKonsolenMangel> FFaults;
};
} // namespace

std::vector<TKonsolenMangel> TKonsolenPruefung::Execute(TModelQv& Model) {
    const TAufbauSwitches& sw = AufbauSwitches();
    if (sw.FrameOnly || sw.KeineKonsolen) {
        return {};
    }
    std::vector<TKonsolenMangel> res;
    for (TModelQv* m : Model.CreateModelList()) {
        std::vector<TKonsolenMangel> f = TCheck(*m).Execute();
        res.insert(res.end(), f.begin(), f.end());
    }
    return res;
}
