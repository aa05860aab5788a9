// Candidate docks of a console: collected from the chosen containers, thinned around the
// adaptation's frame connector, then dropped when occupied or colliding.
#include "FrameDock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <limits>
#include <mutex>
#include <optional>
#include <queue>
#include <typeinfo>
#include <utility>
#include <vector>

#include "QvIndiconsUtils.h"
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
    // The span of the docks' placed boxes, which a connector distance reads; Odd where a box
    // is not finite and no bound holds.
    TVector3D Lo{}, Hi{};
    bool Odd = false;
    // The docks by their centres' X, where every centre is finite; a long rail has thousands.
    std::vector<std::pair<double, std::size_t>> ByX;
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
            o.Lo = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
            o.Hi = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            o.Odd = false;
            for (const auto& d : o.Docks) {
                o.Centers.push_back(d->Center());
                o.Boxes.push_back(BoxOf(*d));
                const TVector3D lo = d->MinVector(), hi = d->MaxVector();
                for (int k = 0; k < 3; ++k) {
                    o.Odd = o.Odd || !std::isfinite(lo[k]) || !std::isfinite(hi[k]);
                    o.Lo[k] = std::min(o.Lo[k], lo[k]);
                    o.Hi[k] = std::max(o.Hi[k], hi[k]);
                }
            }
            o.ByX.clear();
            bool finite = true;
            for (std::size_t i = 0; i < o.Centers.size(); ++i) {
                for (double x : o.Centers[i]) {
                    finite = finite && std::isfinite(x);
                }
                o.ByX.emplace_back(o.Centers[i][0], i);
            }
            if (finite) {
                std::sort(o.ByX.begin(), o.ByX.end());
            } else {
                o.ByX.clear();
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

// The docks one element offered: kept, or made for this search and thinned already.
struct TGroup {
    const TOffer* Kept = nullptr;
    TCandidates Made;
};

// A place in the order of a console search; Group and Index, the order the docks were offered
// in, make it total.
struct TOrderKey {
    long long D = 0, X = 0, Z = 0;
    std::size_t Group = 0, Index = 0;
    auto operator<=>(const TOrderKey&) const = default;
};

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
        std::vector<TGroup> groups;
        CollectGroups(groups);
        TCandidates candidates;
        for (TGroup& g : groups) {
            if (g.Kept) {
                for (std::size_t i : Thinned(*g.Kept)) {
                    candidates.push_back({g.Kept->Docks[i].get(), &g.Kept->Boxes[i], nullptr});
                }
            }
            for (TCandidate& c : g.Made) {
                candidates.push_back(std::move(c));
            }
        }
        groups.clear();
        Filter(candidates, *res);
        if (FFix) {
            KeepNearest(*res, FFix->Coords());
        }
        return res;
    }

    // The first Limit docks of Execute's in the search's order. A kept offer is thinned and its
    // docks keyed only once the least distance of its box could come first, and a dock is
    // tested for collisions only when every dock before it is known.
    std::unique_ptr<TQvDockList> ExecuteNearest(TQvElement* Connector, std::size_t Limit) {
        // Fixed coordinates give one dock at most.
        if (FFix) {
            return Execute();
        }
        auto res = std::make_unique<TQvDockList>();
        FConnector = Connector;
        std::vector<TGroup> groups;
        CollectGroups(groups);
        const TRoots roots = CollisionRoots();
        if (groups.empty() || Limit == 0) {
            return res;
        }
        // An entry is an offer still to be keyed (Cand < 0) or a dock of Pool.
        struct TEntry {
            TOrderKey Key;
            std::size_t Group = 0;
            std::ptrdiff_t Cand = -1;
            bool operator>(const TEntry& E) const { return Key > E.Key; }
        };
        std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> queue;
        TCandidates pool;
        auto push = [&](TCandidate C, std::size_t G, std::size_t I) {
            queue.push({KeyOf(*C.Dock, G, I), G, static_cast<std::ptrdiff_t>(pool.size())});
            pool.push_back(std::move(C));
        };
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (const TOffer* o = groups[g].Kept) {
                queue.push({{Bound(*o), std::numeric_limits<long long>::min(),
                             std::numeric_limits<long long>::min(), g, 0},
                            g,
                            -1});
            }
            for (std::size_t i = 0; i < groups[g].Made.size(); ++i) {
                push(std::move(groups[g].Made[i]), g, i);
            }
        }
        std::optional<TLeaves> fl, kl, al;
        std::vector<std::pair<TOrderKey, std::size_t>> taken;
        while (!queue.empty() && taken.size() < Limit) {
            const TEntry e = queue.top();
            queue.pop();
            if (e.Cand < 0) {
                const TOffer& o = *groups[e.Group].Kept;
                std::size_t n = 0;
                for (std::size_t i : Thinned(o)) {
                    push({o.Docks[i].get(), &o.Boxes[i], nullptr}, e.Group, n++);
                }
                continue;
            }
            if (!fl) {
                fl.emplace(*roots.Frame);
                kl.emplace(*roots.Consoles);
                al.emplace(*roots.Adaptations);
            }
            TCandidate& c = pool[static_cast<std::size_t>(e.Cand)];
            if (Acceptable(*c.Dock, c.Box, *fl, *kl, *al)) {
                taken.emplace_back(e.Key, static_cast<std::size_t>(e.Cand));
            }
        }
        // Copied in the order they were offered in, as the full list copies them: their
        // creation ids order docks of equal distance and place.
        std::vector<std::size_t> byOffer(taken.size());
        for (std::size_t i = 0; i < taken.size(); ++i) {
            byOffer[i] = i;
        }
        std::sort(byOffer.begin(), byOffer.end(), [&](std::size_t L, std::size_t R) {
            const TOrderKey &l = taken[L].first, &r = taken[R].first;
            return std::tie(l.Group, l.Index) < std::tie(r.Group, r.Index);
        });
        std::vector<std::unique_ptr<TQvDock>> made(taken.size());
        for (std::size_t i : byOffer) {
            made[i] = Copy(pool[taken[i].second]);
        }
        for (auto& d : made) {
            res->Add(std::move(d));
        }
        return res;
    }

private:
    void CollectGroups(std::vector<TGroup>& Groups) {
        if (FBase) {
            CollectFrom({FBase}, FBase->Profil(), Groups);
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
            CollectFrom(elements, FKProfile.GetByStufe(cs.second), Groups);
        }
    }

    void CollectFrom(const std::vector<TQvElement*>& Elements, TQvProfile P,
                     std::vector<TGroup>& Groups) {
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
                if (!FFix) {
                    ConnectorCenter(); // asserted where the thinning asks for it
                }
                if (!kept->Docks.empty()) {
                    Groups.push_back({kept, {}});
                }
                continue;
            }
            if (!FFix) {
                ThinAroundConnector(offered);
            }
            TGroup g;
            for (TQvDock*& d : offered) {
                g.Made.push_back({d, nullptr, std::unique_ptr<TQvDock>(std::exchange(d, nullptr))});
            }
            offered.clear();
            if (!g.Made.empty()) {
                Groups.push_back(std::move(g));
            }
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

    // The thinning above on a kept offer: the indices of the docks that stay, in order.
    std::vector<std::size_t> Thinned(const TOffer& O) {
        std::vector<std::size_t> res;
        if (FFix) {
            for (std::size_t i = 0; i < O.Docks.size(); ++i) {
                res.push_back(i);
            }
            return res;
        }
        const TVector3D p = ConnectorCenter();
        const std::size_t n = O.Docks.size();
        std::size_t nearest = n;
        double best = 0;
        auto consider = [&](std::size_t I) {
            const double d = Distance3D(O.Centers[I], p);
            if (nearest == n || d < best || (d == best && I < nearest)) {
                nearest = I;
                best = d;
            }
        };
        // A dock whose X alone lies farther than a distance is farther; the margin covers the
        // rounding of the distance's sum and root.
        auto beyond = [](double Dx, double D) { return std::fabs(Dx) > D * (1 + 1e-12) + 1e-9; };
        const bool indexed =
            !O.ByX.empty() && std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
        const auto from =
            std::lower_bound(O.ByX.begin(), O.ByX.end(), std::pair<double, std::size_t>{p[0], 0});
        if (indexed) {
            for (auto it = from; it != O.ByX.end(); ++it) {
                if (nearest != n && beyond(it->first - p[0], best)) {
                    break;
                }
                consider(it->second);
            }
            for (auto it = from; it != O.ByX.begin(); --it) {
                if (nearest != n && beyond(std::prev(it)->first - p[0], best)) {
                    break;
                }
                consider(std::prev(it)->second);
            }
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const double d = Distance3D(O.Centers[i], p);
                if (nearest == n || d < best) {
                    nearest = i;
                    best = d;
                }
            }
        }
        if (nearest == n) {
            return res;
        }
        const double w = ProfileWidth(*O.Docks[nearest]);
        const TVector3D c = O.Centers[nearest];
        auto stays = [&](std::size_t I) { return !(Distance3D(O.Centers[I], c) > 2 * w); };
        if (indexed && std::isfinite(w)) {
            const double r = 2 * w * (1 + 1e-12) + 1e-9;
            auto it = std::lower_bound(O.ByX.begin(), O.ByX.end(),
                                       std::pair<double, std::size_t>{c[0] - r, 0});
            for (; it != O.ByX.end() && it->first <= c[0] + r; ++it) {
                if (stays(it->second)) {
                    res.push_back(it->second);
                }
            }
            std::sort(res.begin(), res.end());
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                if (stays(i)) {
                    res.push_back(i);
                }
            }
        }
        return res;
    }

    TVector3D ConnectorCenter() {
        if (!FCenter) {
            TQvFrameConnector* fc = FAda.GetFirstFrameConnector();
            QV_ASSERT_MSG(fc != nullptr, "CreateFrameDocks: the adaptation has no frame connector");
            FCenter = fc->Center();
        }
        return *FCenter;
    }

    static double ProfileWidth(const TQvDock& D) {
        const double w = D.Profilweite();
        QV_ASSERT_MSG(w > 0, "CreateFrameDocks: a dock without profile width");
        return w;
    }

    TOrderKey KeyOf(TQvDock& D, std::size_t Group, std::size_t Index) {
        const double dist = FConnector ? ConnectorDockDistance(*FConnector, D) : 0;
        return {DockSortNumber(dist), DockSortNumber(D.NMinus(alX)), DockSortNumber(D.NMinus(alZ)),
                Group, Index};
    }

    // No dock of the offer is nearer to the connector: the distance's terms, each taken against
    // the span of the docks' boxes, are no larger than against any one box, and rounding keeps
    // that order.
    long long Bound(const TOffer& O) {
        if (!FConnector) {
            return DockSortNumber(0);
        }
        const TVector3D lo = FConnector->MinVector(), hi = FConnector->MaxVector();
        const double w = FConnector->Profilweite();
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            sum += std::max(std::max(lo[k] - O.Hi[k], O.Lo[k] - hi[k]), -w);
        }
        if (O.Odd || std::isnan(sum)) {
            return std::numeric_limits<long long>::min();
        }
        return DockSortNumber(sum);
    }

    // The dock a candidate stands for in the list: moved when made for this search and docks
    // are not kept, copied otherwise.
    static std::unique_ptr<TQvDock> Copy(TCandidate& C) {
        if (C.Own && !FrameDocksCached) {
            return std::move(C.Own);
        }
        std::unique_ptr<TQvElement> e = TQvElement::Clone(*C.Dock);
        std::unique_ptr<TQvDock> d(static_cast<TQvDock*>(e.release()));
        d->Center(); // placed, as the dock it copies
        C.Own.reset();
        return d;
    }

    void Filter(TCandidates& Candidates, TQvDockList& Res) {
        const TRoots roots = CollisionRoots();
        if (Candidates.empty()) {
            return;
        }
        const TLeaves fl(*roots.Frame), kl(*roots.Consoles), al(*roots.Adaptations);
        for (TCandidate& c : Candidates) {
            if (!Acceptable(*c.Dock, c.Box, fl, kl, al)) {
                c.Own.reset();
            } else {
                Res.Add(Copy(c));
            }
        }
        Candidates.clear();
    }

    // What a dock may not touch: frame and foot plates, consoles and adaptations but its master.
    struct TRoots {
        std::unique_ptr<TQvListe> Frame, Consoles, Adaptations;
    };
    TRoots CollisionRoots() {
        return {FModel.CreateContainerList(TGetQvContainerSet{gacRahmen, gacFussplatten}),
                FModel.CreateContainerList(TGetQvContainerSet{gacKonsolen, gacAdaptionen}),
                FModel.CreateElementList(gacAdaptionen, TQvAdaptation::StaticClass())};
    }

    bool Acceptable(TQvDock& D, const TLeafBox* Box, const TLeaves& F, const TLeaves& K,
                    const TLeaves& A) const {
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

    // A dock touches nothing but its own master below the roots of the list, and the parts of
    // the adaptation it is sought for: brought onto it, that one stands on it.
    bool OnlyMasterCollides(TQvDock& D, const TLeafBox& Box, const TLeaves& Roots) const {
        bool other = false;
        Roots.ForCollisions(D, Box, [&](TQvElement& E) {
            return !(other = &E != D.MasterQv() && !Within(E, FAda));
        });
        return !other;
    }

    static bool Within(const TQvElement& E, const TQvElement& Root) {
        for (const TQvElement* p = &E; p; p = p->Parent()) {
            if (p == &Root) {
                return true;
            }
        }
        return false;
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
    TQvElement* FConnector = nullptr;
    std::optional<TVector3D> FCenter;
};
} // namespace

long long DockSortNumber(double V) {
    if (std::isnan(V)) {
        return std::numeric_limits<long long>::min() + 50000000LL;
    }
    return static_cast<long long>(std::clamp(std::round(V), -49999999.0, 49999999.0)) + 50000000LL;
}

std::unique_ptr<TQvDockList> CreateFrameDocks(TModelCustom& Model, TQvElement* Base,
                                              const TKonsolenProfile& KProfile,
                                              TKonsolenModusSet Modes,
                                              TQvCustomAdaptation& Adaptation) {
    std::lock_guard<std::mutex> lock(Offers().Lock);
    auto res = TFrameDockSearch(Model, Base, KProfile, Modes, Adaptation).Execute();
    Offers().EndSearch();
    return res;
}

std::unique_ptr<TQvDockList> CreateNearestFrameDocks(TModelCustom& Model, TQvElement* Base,
                                                     const TKonsolenProfile& KProfile,
                                                     TKonsolenModusSet Modes,
                                                     TQvCustomAdaptation& Adaptation,
                                                     TQvElement* Connector, int Limit) {
    std::lock_guard<std::mutex> lock(Offers().Lock);
    auto res = TFrameDockSearch(Model, Base, KProfile, Modes, Adaptation)
                   .ExecuteNearest(Connector, static_cast<std::size_t>(std::max(Limit, 0)));
    Offers().EndSearch();
    return res;
}

void FrameDockInitialize() {
    AuxCuboidColor = TBaseColor::Add(16777215, 1);
}

void FrameDockFinalize() {
    Offers().Clear();
}
