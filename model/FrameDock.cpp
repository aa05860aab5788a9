// Candidate docks of a console: collected from the chosen containers, thinned around the
// adaptation's frame connector, then dropped when occupied or colliding.
#include "FrameDock.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "QvQuader.h"
#include "SysGeom3D.h"

namespace {
TBaseColor AuxCuboidColor;

using TContainerStage = std::pair<TGetQvContainer, TKonsolenProfile::TStufe>;

// The fix-build settings of an adaptation placed at fixed coordinates; null otherwise.
const TFixBuild* FixedCoords(TQvCustomAdaptation& Adaptation) {
    const auto* a = dynamic_cast<TQvAdaptation*>(&Adaptation);
    if (!a || !a->AdaObj() || a->AdaObj()->FixBuild.Mode() != TFixBuild::fixCoord) {
        return nullptr;
    }
    return &a->AdaObj()->FixBuild;
}

// The dock of List nearest to P, or null for an empty list.
TQvDock* Nearest(const TQvDockList& List, const TVector3D& P) {
    TQvElement::TListX l;
    l.assign(List.begin(), List.end());
    return static_cast<TQvDock*>(l.FindNearest(P));
}

// Frees every dock of List for which Drop holds, keeping the order of the others.
template <class F> void FreeWhere(TQvDockList& List, F Drop) {
    TQvDockList kept;
    for (TQvDock* d : List) {
        if (Drop(*d)) {
            delete d;
        } else {
            kept.push_back(d);
        }
    }
    List.swap(kept);
    kept.clear();
}

// The tags the part kinds read while they make their docks, removed again on every path.
class TTempDockTags {
public:
    TTempDockTags(TQvElement& E, TKonsolenModusSet Modes, int RefId) : FE(E) {
        using H = TKonsolenModusSetHelper;
        if (H::Contains(Modes, kmForceGrid1) || H::Contains(Modes, kmForceGrid2) ||
            H::Contains(Modes, kmForceGrid3)) {
            E.SetTag(tgTemp1);
        }
        if (H::Contains(Modes, kmAnKonsoleMirrored) && E.Tagged(tgKonsole)) {
            E.SetTag(tgTemp3);
            const std::string own = TBaseModel::TAdaptation::SectionNameOf(RefId);
            if (E.Parent() && E.Parent()->Name().rfind(own, 0) == 0) {
                E.SetTag(tgTemp2);
            }
        }
    }
    ~TTempDockTags() {
        FE.ClrTag(tgTemp1);
        FE.ClrTag(tgTemp2);
        FE.ClrTag(tgTemp3);
    }
    TTempDockTags(const TTempDockTags&) = delete;
    TTempDockTags& operator=(const TTempDockTags&) = delete;

private:
    TQvElement& FE;
};

// The box around everything of an element that a collision test reads: its first volume
// item, which the contact test of an element without volume uses, and all its volume items.
struct TLeafBox {
    TQvElement* E = nullptr;
    TVector3D Lo{}, Hi{};
};

TLeafBox BoxOf(TQvElement& E) {
    E.MakeValid();
    TLeafBox b{&E, E.MinVector(), E.MaxVector()};
    for (const auto& item : E.VolumeList()) {
        const TVector3D lo{item->CX(), item->CY(), item->CZ()};
        const TVector3D hi{item->DX(), item->DY(), item->DZ()};
        for (int k = 0; k < 3; ++k) {
            b.Lo[k] = std::min(b.Lo[k], lo[k]);
            b.Hi[k] = std::max(b.Hi[k], hi[k]);
        }
    }
    return b;
}

// The collision leaves below one root in the order of the collision list, each with its box:
// collected once for all docks, so that a dock is tested only against leaves near it.
class TRootLeaves {
public:
    explicit TRootLeaves(TQvElement& Root) {
        const auto leaves = TQvElement::TListX::PrepareCollisionList(Root);
        for (TQvElement* e : *leaves) {
            FLeaves.push_back(BoxOf(*e));
        }
    }

    // What a collision list of the dock against the root holds, in its order.
    template <class Fn> void ForCollisions(TQvDock& D, Fn&& Hit) const {
        const TLeafBox d = BoxOf(D);
        // Far beyond any tolerance of the box, contact and volume tests.
        const double m = 1 + 2 * EpsOrientation;
        for (const TLeafBox& l : FLeaves) {
            bool near = true;
            for (int k = 0; k < 3 && near; ++k) {
                near = l.Lo[k] <= d.Hi[k] + m && d.Lo[k] <= l.Hi[k] + m;
            }
            if (near && l.E != &D && D.Collision(l.E) && !Hit(*l.E)) {
                return;
            }
        }
    }

private:
    std::vector<TLeafBox> FLeaves;
};

std::vector<TRootLeaves> LeavesOf(TQvListe& Roots) {
    std::vector<TRootLeaves> res;
    res.reserve(static_cast<std::size_t>(Roots.Count()));
    for (int i = 0; i < Roots.Count(); ++i) {
        res.emplace_back(*Roots.GetElement(i));
    }
    return res;
}

class TFrameDockSearch {
public:
    TFrameDockSearch(TModelCustom& Model, TQvElement* Base, const TKonsolenProfile& KProfile,
                     TKonsolenModusSet Modes, TQvCustomAdaptation& Adaptation)
        : FModel(Model), FBase(Base), FKProfile(KProfile), FModes(Modes), FAda(Adaptation),
          FFix(FixedCoords(Adaptation)) {}

    std::unique_ptr<TQvDockList> Execute() {
        auto res = std::make_unique<TQvDockList>();
        if (FFix && FFix->Dir() != dirUndefined) {
            MakeFixedDock(*res);
            return res;
        }
        TQvDockList candidates;
        CollectCandidates(candidates);
        Filter(candidates, *res);
        if (FFix) {
            KeepNearest(*res, FFix->Coords());
        }
        return res;
    }

private:
    void CollectCandidates(TQvDockList& Candidates) {
        if (FBase) {
            CollectFrom({FBase}, FBase->Profil(), Candidates);
            return;
        }
        const TBaseModel* design = FModel.BaseModel();
        QV_ASSERT_MSG(design && design->System != sysUndefined,
                      "CreateFrameDocks: the design has no base system");
        QV_ASSERT_MSG(design->System != sysRobot,
                      "CreateFrameDocks: no frame docks on the robot system");
        using S = TKonsolenProfile;
        std::vector<TContainerStage> order = {{gacRahmen, S::kpAbRahmen},
                                              {gacFussplatten, S::kpAbRahmen},
                                              {gacExtern, S::kpAbRahmen}};
        if (TKonsolenModusSetHelper::Contains(FModes, kmAnKonsoleMirrored)) {
            order.push_back({gacKonsolen, S::kpZwischen});
        } else if (TKonsolenModusSetHelper::Contains(FModes, kmAnKonsole)) {
            order.push_back({gacKonsolen, S::kpZwischen});
            order.push_back({gacFuesse, S::kpAbRahmen});
            order.push_back({gacAdaptionen, S::kpZwischen});
        }
        TModelCustom* m = &FModel;
        for (const TContainerStage& cs : order) {
            if (m->MasterGestuft() && m->Master()) {
                m = m->Master();
            }
            std::unique_ptr<TQvListe> l = m->CreateElementList(cs.first, TQvElement::StaticClass());
            std::vector<TQvElement*> elements;
            for (int i = 0; i < l->Count(); ++i) {
                elements.push_back(l->GetElement(i));
            }
            CollectFrom(elements, FKProfile.GetByStufe(cs.second), Candidates);
        }
    }

    void CollectFrom(const std::vector<TQvElement*>& Elements, TQvProfile P,
                     TQvDockList& Candidates) {
        for (TQvElement* e : Elements) {
            if (e == &FAda || e->Tagged(tgUnsichtbar)) {
                continue;
            }
            TQvDockList offered;
            {
                TTempDockTags tags(*e, FModes, FAda.RefId());
                e->MakeFrameDests(offered, P);
            }
            if (!FFix) {
                ThinAroundConnector(offered);
            }
            Candidates.insert(Candidates.end(), offered.begin(), offered.end());
            offered.clear();
        }
    }

    // Only docks within two profile widths of the one nearest to the frame connector stay.
    void ThinAroundConnector(TQvDockList& Offered) {
        TQvFrameConnector* fc = FAda.GetFirstFrameConnector();
        QV_ASSERT_MSG(fc != nullptr, "CreateFrameDocks: the adaptation has no frame connector");
        TQvDock* nearest = Nearest(Offered, fc->Center());
        if (!nearest) {
            return;
        }
        const double w = nearest->Profilweite();
        QV_ASSERT_MSG(w > 0, "CreateFrameDocks: a dock without profile width");
        const TVector3D c = nearest->Center();
        FreeWhere(Offered, [&](TQvDock& D) { return Distance3D(D.Center(), c) > 2 * w; });
    }

    void Filter(TQvDockList& Candidates, TQvDockList& Res) {
        const std::unique_ptr<TQvListe> f =
            FModel.CreateContainerList(TGetQvContainerSet{gacRahmen, gacFussplatten});
        const std::unique_ptr<TQvListe> k =
            FModel.CreateContainerList(TGetQvContainerSet{gacKonsolen, gacAdaptionen});
        const std::unique_ptr<TQvListe> a =
            FModel.CreateElementList(gacAdaptionen, TQvAdaptation::StaticClass());
        if (Candidates.empty()) {
            return;
        }
        const std::vector<TRootLeaves> fl = LeavesOf(*f), kl = LeavesOf(*k), al = LeavesOf(*a);
        // Each dock leaves the candidates before it is judged, so an error frees none twice.
        for (TQvDock*& slot : Candidates) {
            std::unique_ptr<TQvDock> d(std::exchange(slot, nullptr));
            if (Acceptable(*d, fl, kl, al)) {
                Res.Add(std::move(d));
            }
        }
        Candidates.clear();
    }

    static bool Acceptable(TQvDock& D, const std::vector<TRootLeaves>& F,
                           const std::vector<TRootLeaves>& K, const std::vector<TRootLeaves>& A) {
        TQvElement* master = D.MasterQv();
        if (master && master->Tagged(tgIsOccupied)) {
            return false;
        }
        for (const TRootLeaves& r : F) {
            bool hit = false;
            r.ForCollisions(D, [&](TQvElement&) { return !(hit = true); });
            if (hit) {
                return false;
            }
        }
        return OnlyMasterCollides(D, K) && OnlyMasterCollides(D, A);
    }

    // A dock touches nothing but its own master below the roots of the list.
    static bool OnlyMasterCollides(TQvDock& D, const std::vector<TRootLeaves>& Roots) {
        bool other = false;
        for (const TRootLeaves& r : Roots) {
            r.ForCollisions(D, [&](TQvElement& E) { return !(other = &E != D.MasterQv()); });
            if (other) {
                return false;
            }
        }
        return true;
    }

    static void KeepNearest(TQvDockList& List, const TVector3D& P) {
        TQvDock* keep = Nearest(List, P);
        FreeWhere(List, [&](TQvDock& D) { return &D != keep; });
    }

    void MakeFixedDock(TQvDockList& Res) {
        const TQvAlign d = TQvAlignHelper::FromDir(FFix->Dir());
        TQvAlign b1 = alNone, b2 = alNone;
        TQvAlignHelper::OtherAxes(d, b1, b2);
        TProfil fp = FFix->Profil();
        if (fp == pfUndefined && FModel.BaseModel()) {
            fp = FModel.BaseModel()->Profile;
        }
        const TQvProfile p = ProfilToQvProfile(fp);
        const double w = TQvProfileHelper::Profilweite(p);
        const std::string& name = FFix->PropertyName();

        auto dock = std::make_unique<TQvDock>(name + QvAlignToStr(d), p, d, nullptr, false, false);
        dock->Move(FFix->Coords());
        dock->LocalMove(-w / 2, -w / 2, 0);

        std::unique_ptr<TQvQuader> q =
            TQvQuader::CreateQuaderFromProfile(name, p, w, b1, qcmVarLength);
        q->Connect(*dock, TQvAlignHelper::Negated(d), cnStumpf);
        q->Connect(*dock, b1, cnMitte);
        q->Connect(*dock, b2, cnMitte);
        q->SetTag(tgNoWrite);
        q->SetColorValue(AuxCuboidColor);
        dock->SetMasterQv(FModel.Adaptionen().Add(std::move(q)));
        Res.Add(std::move(dock));
    }

    TModelCustom& FModel;
    TQvElement* FBase;
    const TKonsolenProfile& FKProfile;
    TKonsolenModusSet FModes;
    TQvCustomAdaptation& FAda;
    const TFixBuild* FFix;
};
} // namespace

std::unique_ptr<TQvDockList> CreateFrameDocks(TModelCustom& Model, TQvElement* Base,
                                              const TKonsolenProfile& KProfile,
                                              TKonsolenModusSet Modes,
                                              TQvCustomAdaptation& Adaptation) {
    return TFrameDockSearch(Model, Base, KProfile, Modes, Adaptation).Execute();
}

void FrameDockInitialize() {
    AuxCuboidColor = TBaseColor::Add(16777215, 1);
}

void FrameDockFinalize() {}
