// Candidate docks of a console: collected from the chosen containers, thinned around the
// adaptation's frame connector, then dropped when occupied or colliding.
#include "FrameDock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "QvQuader.h"
#include "SysGeom3D.h"

bool FrameDocksCached = true;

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

// Everything a profile cuboid's dock making reads, bit for bit: equal keys make equal docks.
struct TOfferKey {
    std::string Name;
    TMatrix TM{};
    std::uint64_t Tags = 0;
    TQvProfile Profil = apNone, Target = apNone;
    int NRaster = 0;
    TQvAlign Align = alNone;
    double L = 0, W = 0, H = 0;

    bool SameBesidesName(const TOfferKey& K) const {
        return SameBits(TM, K.TM) && Tags == K.Tags && Profil == K.Profil && Target == K.Target &&
               NRaster == K.NRaster && Align == K.Align && SameBits(L, K.L) && SameBits(W, K.W) &&
               SameBits(H, K.H);
    }
    // A zero's sign may change later arithmetic, so equal values are not enough.
    template <class T> static bool SameBits(const T& A, const T& B) {
        return std::memcmp(&A, &B, sizeof(T)) == 0;
    }
};

// The docks one cuboid offered, kept until it changes, with the centres the thinning reads and
// the boxes the collision tests read.
struct TOffer {
    TOfferKey Key;
    std::vector<std::unique_ptr<TQvDock>> Docks;
    std::vector<TVector3D> Centers;
    std::vector<TLeafBox> Boxes;
    std::uint64_t LastUse = 0;
    bool Made = false;
};

// The offers of the cuboids asked lately. A cuboid's docks are made again for every adaptation
// otherwise, and a frame rail of a long design has thousands of them. Entries are found by
// address and proved by their key: an entry of a deleted cuboid is used only for one at the same
// address with the same key, whose docks are the same, its own address as their master included.
class TOfferCache {
public:
    // Null for an element whose docks are not kept: it makes them itself.
    const TOffer* Find(TQvElement& E, TQvProfile Target) {
        auto* q = dynamic_cast<TQvQuaderQv*>(&E);
        if (!FrameDocksCached || !q || typeid(*q) != typeid(TQvQuaderQv) ||
            q->Tagged(tgTempLocked)) {
            return nullptr;
        }
        const bool longSides = !q->Tagged(tgTemp2);
        if (!longSides && q->Tagged(tgTemp3)) {
            return nullptr;
        }
        // The grid is looked for where the cuboid's own dock making would look; bored lines
        // make their docks themselves.
        if (longSides && q->ZukFrameDestGrid()) {
            return nullptr;
        }
        // The name is compared in place and copied only when the docks are made again.
        TOfferKey k{{},           q->TM(),    q->Tags().Bits, q->Profil(), Target,
                    q->NRaster(), q->Align(), q->Len(),       q->Wid(),    q->Hei()};
        TOffer& o = FOffers[{&E, Target}];
        o.LastUse = FUse;
        if (!o.Made || !o.Key.SameBesidesName(k) || o.Key.Name != q->Name()) {
            k.Name = q->Name();
            o.Made = false; // until made, should the making throw
            o.Docks.clear();
            o.Centers.clear();
            o.Boxes.clear();
            TQvDockList made;
            q->MakeFrameDests(made, Target);
            for (TQvDock* d : made) {
                o.Docks.emplace_back(d);
            }
            made.clear();
            for (const auto& d : o.Docks) {
                o.Centers.push_back(d->Center());
                o.Boxes.push_back(BoxOf(*d));
            }
            o.Key = std::move(k);
            o.Made = true;
        }
        return &o;
    }

    // Forgets the entries not asked for in the last searches.
    void EndSearch() {
        constexpr std::uint64_t keep = 16;
        if (++FUse % keep != 0) {
            return;
        }
        for (auto it = FOffers.begin(); it != FOffers.end();) {
            it = it->second.LastUse + keep < FUse ? FOffers.erase(it) : std::next(it);
        }
    }

    void Clear() { FOffers.clear(); }

    std::mutex Lock;

private:
    std::map<std::pair<const TQvElement*, TQvProfile>, TOffer> FOffers;
    std::uint64_t FUse = 0;
};

TOfferCache& Offers() {
    static auto* cache = new TOfferCache; // cleared by FrameDockFinalize, never destroyed
    return *cache;
}

// The collision leaves below the roots of a list, in the order of their collision lists, each
// with its box: collected once for all docks, and sorted by their lower X so that a dock is tested
// only against the leaves near it. A design grows along its rails, and every dock of a search
// would otherwise look at every leaf of the design.
class TLeaves {
public:
    explicit TLeaves(TQvListe& Roots) {
        for (int i = 0; i < Roots.Count(); ++i) {
            const auto leaves = TQvElement::TListX::PrepareCollisionList(*Roots.GetElement(i));
            for (TQvElement* e : *leaves) {
                FLeaves.push_back(BoxOf(*e));
            }
        }
        for (std::size_t i = 0; i < FLeaves.size(); ++i) {
            const TLeafBox& l = FLeaves[i];
            const double lo = l.Lo[0], ext = l.Hi[0] - l.Lo[0];
            // Long or odd boxes are always looked at.
            if (std::isfinite(lo) && std::isfinite(ext) && ext <= Short) {
                FByX.push_back({lo, i});
            } else {
                FAlways.push_back(i);
            }
        }
        std::sort(FByX.begin(), FByX.end());
    }

    // What a collision list of the dock, whose box is Box, against the roots holds, in its
    // order, until Hit returns false.
    template <class Fn> void ForCollisions(TQvDock& D, const TLeafBox& Box, Fn&& Hit) const {
        // Far beyond any tolerance of the box, contact and volume tests.
        const double m = 1 + 2 * EpsOrientation;
        thread_local std::vector<std::size_t> near;
        near.clear();
        auto test = [&](std::size_t I) {
            const TLeafBox& l = FLeaves[I];
            for (int k = 0; k < 3; ++k) {
                if (!(l.Lo[k] <= Box.Hi[k] + m && Box.Lo[k] <= l.Hi[k] + m)) {
                    return;
                }
            }
            near.push_back(I);
        };
        for (std::size_t i : FAlways) {
            test(i);
        }
        // A short leaf ends at most Short after its start: one starting further left is not
        // near, a millimetre spare for the rounding of the sums.
        const double from = Box.Lo[0] - m - Short - 1;
        auto it =
            std::lower_bound(FByX.begin(), FByX.end(), std::pair<double, std::size_t>{from, 0});
        for (; it != FByX.end() && it->first <= Box.Hi[0] + m; ++it) {
            test(it->second);
        }
        std::sort(near.begin(), near.end());
        for (std::size_t i : near) {
            TQvElement* e = FLeaves[i].E;
            if (e != &D && D.Collision(e) && !Hit(*e)) {
                return;
            }
        }
    }

private:
    static constexpr double Short = 500;
    std::vector<TLeafBox> FLeaves;
    std::vector<std::pair<double, std::size_t>> FByX;
    std::vector<std::size_t> FAlways;
};

// A dock that may stand in the list: made for this search, or kept from an earlier one with its
// box. A kept dock is tested where it is and copied only when it stays; so is a made one while
// docks are kept, that all docks of the list are made in the order of the candidates.
struct TCandidate {
    TQvDock* Dock = nullptr;
    const TLeafBox* Box = nullptr;
    std::unique_ptr<TQvDock> Own;
};
using TCandidates = std::vector<TCandidate>;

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
        TCandidates candidates;
        CollectCandidates(candidates);
        Filter(candidates, *res);
        if (FFix) {
            KeepNearest(*res, FFix->Coords());
        }
        return res;
    }

private:
    void CollectCandidates(TCandidates& Candidates) {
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
                     TCandidates& Candidates) {
        for (TQvElement* e : Elements) {
            if (e == &FAda || e->Tagged(tgUnsichtbar)) {
                continue;
            }
            TQvDockList offered;
            const TOffer* kept = nullptr;
            {
                TTempDockTags tags(*e, FModes, FAda.RefId());
                kept = Offers().Find(*e, P);
                if (!kept) {
                    e->MakeFrameDests(offered, P);
                }
            }
            if (kept) {
                TakeOffer(*kept, Candidates);
                continue;
            }
            if (!FFix) {
                ThinAroundConnector(offered);
            }
            for (TQvDock*& d : offered) {
                Candidates.push_back(
                    {d, nullptr, std::unique_ptr<TQvDock>(std::exchange(d, nullptr))});
            }
            offered.clear();
        }
    }

    // Only docks within two profile widths of the one nearest to the frame connector stay.
    void ThinAroundConnector(TQvDockList& Offered) {
        TQvDock* nearest = Nearest(Offered, ConnectorCenter());
        if (!nearest) {
            return;
        }
        const double w = ProfileWidth(*nearest);
        const TVector3D c = nearest->Center();
        FreeWhere(Offered, [&](TQvDock& D) { return Distance3D(D.Center(), c) > 2 * w; });
    }

    // The thinning above on a kept offer.
    void TakeOffer(const TOffer& O, TCandidates& Candidates) {
        std::vector<bool> take(O.Docks.size(), true);
        if (!FFix) {
            const TVector3D p = ConnectorCenter();
            std::size_t nearest = O.Docks.size();
            double best = 0;
            for (std::size_t i = 0; i < O.Docks.size(); ++i) {
                const double d = Distance3D(O.Centers[i], p);
                if (nearest == O.Docks.size() || d < best) {
                    nearest = i;
                    best = d;
                }
            }
            if (nearest == O.Docks.size()) {
                return;
            }
            const double w = ProfileWidth(*O.Docks[nearest]);
            const TVector3D c = O.Centers[nearest];
            for (std::size_t i = 0; i < O.Docks.size(); ++i) {
                take[i] = !(Distance3D(O.Centers[i], c) > 2 * w);
            }
        }
        for (std::size_t i = 0; i < O.Docks.size(); ++i) {
            if (take[i]) {
                Candidates.push_back({O.Docks[i].get(), &O.Boxes[i], nullptr});
            }
        }
    }

    TVector3D ConnectorCenter() {
        TQvFrameConnector* fc = FAda.GetFirstFrameConnector();
        QV_ASSERT_MSG(fc != nullptr, "CreateFrameDocks: the adaptation has no frame connector");
        return fc->Center();
    }

    static double ProfileWidth(const TQvDock& D) {
        const double w = D.Profilweite();
        QV_ASSERT_MSG(w > 0, "CreateFrameDocks: a dock without profile width");
        return w;
    }

    void Filter(TCandidates& Candidates, TQvDockList& Res) {
        const std::unique_ptr<TQvListe> f =
            FModel.CreateContainerList(TGetQvContainerSet{gacRahmen, gacFussplatten});
        const std::unique_ptr<TQvListe> k =
            FModel.CreateContainerList(TGetQvContainerSet{gacKonsolen, gacAdaptionen});
        const std::unique_ptr<TQvListe> a =
            FModel.CreateElementList(gacAdaptionen, TQvAdaptation::StaticClass());
        if (Candidates.empty()) {
            return;
        }
        const TLeaves fl(*f), kl(*k), al(*a);
        for (TCandidate& c : Candidates) {
            if (!Acceptable(*c.Dock, c.Box, fl, kl, al)) {
                c.Own.reset();
            } else if (c.Own && !FrameDocksCached) {
                Res.Add(std::move(c.Own));
            } else {
                std::unique_ptr<TQvElement> e = TQvElement::Clone(*c.Dock);
                std::unique_ptr<TQvDock> d(static_cast<TQvDock*>(e.release()));
                d->Center(); // placed, as the dock it copies
                Res.Add(std::move(d));
                c.Own.reset();
            }
        }
        Candidates.clear();
    }

    static bool Acceptable(TQvDock& D, const TLeafBox* Box, const TLeaves& F, const TLeaves& K,
                           const TLeaves& A) {
        TQvElement* master = D.MasterQv();
        if (master && master->Tagged(tgIsOccupied)) {
            return false;
        }
        // The collision tests leave the dock where it is: its box is taken once.
        const TLeafBox box = Box ? *Box : BoxOf(D);
        bool hit = false;
        F.ForCollisions(D, box, [&](TQvElement&) { return !(hit = true); });
        return !hit && OnlyMasterCollides(D, box, K) && OnlyMasterCollides(D, box, A);
    }

    // A dock touches nothing but its own master below the roots of the list.
    static bool OnlyMasterCollides(TQvDock& D, const TLeafBox& Box, const TLeaves& Roots) {
        bool other = false;
        Roots.ForCollisions(D, Box, [&](TQvElement& E) { return !(other = &E != D.MasterQv()); });
        return !other;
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
    std::lock_guard<std::mutex> lock(Offers().Lock);
    auto res = TFrameDockSearch(Model, Base, KProfile, Modes, Adaptation).Execute();
    Offers().EndSearch();
    return res;
}

void FrameDockInitialize() {
    AuxCuboidColor = TBaseColor::Add(16777215, 1);
}

void FrameDockFinalize() {
    Offers().Clear();
}
