// The adaptation groups of a build, the placement of frame and groups, the reference groups
// of consoles and connectors, and the temporary fixes around a rebuild.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "ModelQv.h"
#include "QvAdaptation.h"
#include "RtlStrings.h"
#include "SysGeom3D.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {
using H = TFrameSideModeHelper;

int AxisOf(TQvAlign A) {
    return TQvAlignHelper::AxisIndex(A);
}

// The raster class of a profile: 16, 25, 40 or 50 mm.
double RasterClass(TQvProfile P) {
    return TQvProfileHelper::Rastermass(P);
}
} // namespace

// Sorts the adaptations that are not fixed into the groups of the side mode. The two if-chains are
// independent, so one adaptation can join two groups: with left plus and right plus both set, one
// whose Spiegeln() is true goes into AdaOrig and AdaMirror, one where it is false into AdaOrig
// alone. In a mode with just right minus, an adaptation without Spiegeln() joins no group.
void TModelQv::FillAdaGroups() {
    QV_ASSERT(FBaseModel != nullptr);
    const TFrameSideMode m = FBaseModel->SideMode;
    TBaseModel::TAdaptationList& list = FBaseModel->Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        TBaseModel::TAdaptation& a = list.Items(i);
        if (a.Fixed()) {
            continue;
        }
        // A directly fixed adaptation leaves the loop here, so it joins the relative group alone,
        // whatever the side mode is.
        if (a.FixBuild.Mode() == TFixBuild::fixDirect) {
            AdaFixedDirect().AddAda(a, gtRelative, sm_Undefined);
            continue;
        }
        if (H::HasLeftPlus(m)) {
            AdaOrig().AddAda(a, gtLeftPlus, sm_LeftPlus);
        } else if (H::HasRightMinus(m) && a.Spiegeln()) {
            AdaShiftMirror().AddAda(a, gtRightMinus, sm_RightMinus);
        }
        if (H::HasRightPlus(m) && a.Spiegeln()) {
            AdaMirror().AddAda(a, gtRightPlus, sm_RightPlus);
        } else if (H::HasLeftMinus(m)) {
            AdaShift().AddAda(a, gtLeftMinus, sm_LeftMinus);
        }
        if (FBaseModel->AdaMainAlign != amaY && (H::HasLeftMinus(m) || H::HasRightMinus(m))) {
            BuilderMessages3().Add(TranslateText(
                "Außen-Anlage nur bei Y-Ausrichtung möglich, ggf. Anlagerichtung verändern"));
        }
    }
    // The main direction goes to groups 0 to 3, after they are filled. The placement below walks 0
    // to 4 but passes over a gtRelative group.
    for (int g = 0; g < 4; ++g) {
        GetAdaGroup(g).AssignMainDir(FBaseModel->AdaMainAlign);
    }
}

// Places the frame against the primary group first, then the other groups against the moved frame.
// kase tells the layouts apart: 1 and 2 have one side, with the frame on the positive or negative
// Y side of the group; 3 and 4 have two sides, where 3 lines the second group up by reference
// points and 4 by its outer bounds.
void TModelQv::MakeFrameAndGroupPlacement() {
    QV_ASSERT(FBaseModel != nullptr);
    PrimaryGroup = nullptr;
    int kase = 0;
    switch (FBaseModel->SideMode) {
    case sm_LeftPlus:
        kase = 1, PrimaryGroup = &AdaOrig(), GroupAlignPrim = alY, GroupAlignSec = alNone;
        break;
    case sm_LeftMinus:
        kase = 2, PrimaryGroup = &AdaShift(), GroupAlignPrim = alYMinus, GroupAlignSec = alNone;
        break;
    case sm_RightMinus:
        kase = 1, PrimaryGroup = &AdaShiftMirror(), GroupAlignPrim = alY, GroupAlignSec = alNone;
        break;
    case sm_RightPlus:
        kase = 2, PrimaryGroup = &AdaMirror(), GroupAlignPrim = alYMinus, GroupAlignSec = alNone;
        break;
    case sm_LeftPlus_RightPlus:
    case sm_LeftPlus_LeftMinus:
        kase = FBaseModel->SideMode == sm_LeftPlus_RightPlus ? 3 : 4;
        PrimaryGroup = &AdaOrig(), GroupAlignPrim = alY, GroupAlignSec = alY;
        break;
    case sm_RightMinus_RightPlus:
    case sm_RightMinus_LeftMinus:
        kase = FBaseModel->SideMode == sm_RightMinus_RightPlus ? 3 : 4;
        PrimaryGroup = &AdaShiftMirror(), GroupAlignPrim = alY, GroupAlignSec = alY;
        break;
    default:
        // The side mode comes from the design file, whose reader leaves sm_Undefined.
        throw eMinor(SafeFormat("TModelQv.MakeFrameAndGroupPlacement: Rahmenposition %s ungültig",
                                {TEnum<TFrameSideMode>::Name(FBaseModel->SideMode)}));
    }
    TQvContainer& frame = Rahmen();
    const double rk = FRastermassKonsolen;
    if (RahmenPosCalc() && kase != 0) {
        // The one-sided layouts dock the frame to the group even with OrgPosAda. The two-sided
        // ones then put it half its own length back from the origin instead, and the groups keep
        // their places.
        const bool docking = !FBaseModel->OrgPosAda || kase == 1 || kase == 2;
        double d = FRahmenabstand;
        if (FBaseModel->System == sysStdBase && FBaseModel->Frame() == frGP &&
            FBaseModel->GPSystem == gpsQvGrid) {
            // On a grid foot plate the configured frame distance gives way to the plate's raster:
            // none where the primary group docks in that same raster, otherwise one raster step.
            d = PrimaryGroup->AndockRastermass() == FRastermassGrundplatte ? 0
                                                                           : FRastermassGrundplatte;
        }
        TVector3D dock;
        PrimaryGroup->AndockMitte(dock);
        const TVector3D fc = frame.Center();
        TVector3D t;
        // Centres the frame on the group's docking middle on all three axes. The value on the
        // docking axis is replaced just below.
        for (int i = 0; i < 3; ++i) {
            t[i] = RoundAbsToGrid(dock[i] - fc[i], rk);
        }
        if (GroupAlignPrim != alNone) {
            const int ax = AxisOf(GroupAlignPrim);
            if (!docking) {
                t[ax] = -frame.Length(GroupAlignPrim) / 2;
            } else if (TQvAlignHelper::IsPositive(GroupAlignPrim)) {
                // The frame's lower side goes beyond the group's upper side by d. With the group's
                // NPlus at 120, the frame's NMinus at -400 and d 50, the value handed to the
                // rounding is 120 + 400 + 50 = 570. The last argument, 1 here and -1 in the other
                // branch, follows the side on which the frame lies.
                t[ax] = RoundToGrid(PrimaryGroup->NPlus(GroupAlignPrim) -
                                        frame.NMinus(GroupAlignPrim) + d,
                                    rk, 0, 1);
            } else {
                t[ax] = RoundToGrid(PrimaryGroup->NMinus(GroupAlignPrim) -
                                        frame.NPlus(GroupAlignPrim) - d,
                                    rk, 0, -1);
            }
        } else {
            t = ZeroVector3D;
        }
        SetTrans(t);
        SetChanged(true);
    }
    // Runs even when RahmenPosCalc() is false; FTrans then still holds what was set before. Frame
    // and feet take the same vector and so keep their places to each other. The move must come
    // before the loop below, which reads the frame's bounds in their new place.
    frame.Move(FTrans);
    Fuesse().Move(FTrans);
    if (FBaseModel->OrgPosAda || kase == 0) {
        return;
    }
    double d = FRahmenabstand;
    double raster = rk;
    TQvElement* ref = PrimaryGroup;
    // The second group is to lie as deep in the frame as the primary one, so d turns into the
    // negative inner distance of the primary's reference point, or of the whole group where it has
    // none. No raster is passed on, as the depth itself decides.
    if (kase == 3) {
        if (PrimaryGroup->RefAda() && PrimaryGroup->RefAda()->GetRefPunkt()) {
            ref = PrimaryGroup->RefAda()->GetRefPunkt();
        }
        d = -frame.InnerDistance(*ref, PrimaryGroup->Anlagerichtung());
        raster = 0;
    }
    const TQvAlign sec = GroupAlignSec;
    for (int g = 0; g < 5; ++g) {
        TQvAdaptationGroup& grp = GetAdaGroup(g);
        // The primary group already has its place, as the frame was put against it; relative and
        // empty groups are not moved here.
        if (grp.GTyp() == gtRelative || &grp == PrimaryGroup || grp.Count() == 0) {
            continue;
        }
        double lo = 0, hi = 0;
        if (kase == 3) {
            TVector3D p;
            if (grp.RefAda() && grp.RefAda()->GetRefPunkt()) {
                p = grp.RefAda()->GetRefPunkt()->VV();
            } else {
                grp.AndockMitte(p);
            }
            // One point stands for the group, so both bounds are equal. With the frame's NPlus at
            // 600, the point at 100 and an inner distance of 40, the move before rounding is 600 -
            // 100 - 40 = 460: the point lands at 560, which is 40 inside.
            lo = hi = sec == alNone ? 0 : p[AxisOf(sec)];
        } else if (sec != alNone) {
            lo = grp.NMinus(sec);
            hi = grp.NPlus(sec);
        }
        // In the one-sided layouts GroupAlignSec is alNone, so the move stays zero, yet it is
        // still recorded with SetFrameMove. That way no group walked here keeps the frame move of
        // an earlier placement.
        TVector3D mv = ZeroVector3D;
        if (sec != alNone) {
            const int ax = AxisOf(sec);
            mv[ax] = TQvAlignHelper::IsPositive(sec)
                         ? RoundToGrid(frame.NPlus(sec) - lo + d, raster, 0, 1)
                         : RoundToGrid(frame.NMinus(sec) - hi - d, raster, 0, -1);
        }
        grp.Move(mv);
        grp.SetFrameMove(mv);
    }
}

// Files Item under a reference group in Root that bears the name of the nearest named reference
// group at or above Parent. Without one, the name is that of the frame when Parent is tagged as
// part of it, else that of Sonstiges(), which also covers a null Parent. A group found by name is
// used again, so items with the same name gather in one.
void TModelQv::AddToRefGroup(TQvContainer& Root, TQvElement* Item, TQvElement* Parent) {
    std::string name;
    for (TQvElement* e = Parent; e && name.empty(); e = e->Parent()) {
        if (dynamic_cast<TQvAdaReferenceGroup*>(e)) {
            name = e->Name();
        }
    }
    if (name.empty()) {
        name = Parent && Parent->Tagged(tgRahmen) ? Rahmen().Name() : Sonstiges().Name();
    }
    TQvList<TQvAdaReferenceGroup> groups;
    groups.AddFrom(Root, true);
    TQvAdaReferenceGroup* g = nullptr;
    for (TQvAdaReferenceGroup* r : groups) {
        if (SameText(r->Name(), name)) {
            g = r;
            break;
        }
    }
    if (!g) {
        auto n = std::make_unique<TQvAdaReferenceGroup>();
        // The group gets a name here but no adaptation; ResolveAdaReferences finds that by the
        // name. The base class is named because the group's own Init takes an adaptation.
        n->TQvElement::Init(name, apNone, true);
        g = Root.Add(std::move(n));
    }
    g->Add(Item);
}

// Looks at the direct children of Group and ties each reference group to the first adaptation of
// the same name, ignoring case. A group without a match is left as it was.
void TModelQv::ResolveAdaReferences(TQvContainer& Group) {
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(Adaptionen(), true);
    for (int i = 0; i < Group.Count(); ++i) {
        auto* g = dynamic_cast<TQvAdaReferenceGroup*>(Group.GetElement(i));
        if (!g) {
            continue;
        }
        for (TQvAdaptation* a : adas) {
            if (SameText(a->Name(), g->Name())) {
                g->Init(a);
                break;
            }
        }
    }
}

void TModelQv::ReleaseAdaReferences(TBaseModel::TAdaptation* Ada) {
    // From the back: a nested group goes before the group that holds it.
    TQvList<TQvAdaReferenceGroup> groups;
    // The groups go before the adaptations: the test reads RefAda(), which must still point to a
    // living element.
    groups.AddFrom(QvListe(), true);
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        if (TQvAdaptation::AdaObjOf((*g)->RefAda()) == Ada) {
            (*g)->DeleteFromOwner();
        }
    }
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(QvListe(), true);
    for (auto a = adas.rbegin(); a != adas.rend(); ++a) {
        if ((*a)->AdaObj() == Ada) {
            (*a)->DeleteFromOwner();
        }
    }
    // Comes after both deletions, so that the released elements are gone from the model when it is
    // saved.
    if (FSource) {
        SaveForReload();
    }
}

// Sets up FD as a temporary counterpart to FC. Position and profile come from the first source
// that yields one: the element On, then the consoles Ada already has, then the nearest suitable
// destinator of another group, and last the design's own coordinates with the base profile. FD
// then faces against FC and is shifted towards it by raster.
void TModelQv::InitAndMoveFrameDestToNearestRaster(TQvFrameDestinator& FD,
                                                   TBaseModel::TAdaptation* Ada,
                                                   TQvFrameConnector& FC, const TQvElement* On) {
    auto belongs = [Ada](TQvAdaReferenceGroup* G) {
        return TQvAdaptation::AdaObjOf(G->RefAda()) == Ada;
    };
    bool found = false;
    TVector3D p = ZeroVector3D;
    TQvProfile f = apNone;
    TQvContainer& k = Konsolen();
    if (On) {
        p = On->Position();
        f = On->Profil();
        found = true;
    }
    for (int i = 0; i < k.Count() && !On; ++i) {
        auto* g = dynamic_cast<TQvAdaReferenceGroup*>(k.GetElement(i));
        if (!g || !belongs(g)) {
            continue;
        }
        for (int j = 0; j < g->Count(); ++j) {
            // The loops do not stop at a match, so the last element with a profile in Ada's groups
            // decides.
            if (g->GetElement(j) && g->GetElement(j)->Profil() != apNone) {
                p = g->GetElement(j)->Position();
                f = g->GetElement(j)->Profil();
                found = true;
            }
        }
    }
    if (!found && !(Ada && Ada->KanR)) {
        double best = std::numeric_limits<double>::max();
        const TVector3D fcc = FC.Center();
        for (int i = 0; i < k.Count(); ++i) {
            auto* g = dynamic_cast<TQvAdaReferenceGroup*>(k.GetElement(i));
            if (!g) {
                continue;
            }
            // Groups are taken in list order up to Ada's own; those behind it are not considered,
            // however near they are.
            if (belongs(g)) {
                break;
            }
            TQvFrameDestinator* fd = nullptr;
            // The order of the two tests matters: fd is still null when nothing was found. A
            // destinator of another raster class is passed over even if it is the nearest.
            if (!TryFindFirst(g, fd, false) ||
                RasterClass(fd->Profil()) != RasterClass(FC.Profil())) {
                continue;
            }
            const double dist = Distance3D(fd->Center(), fcc);
            if (dist < best) {
                best = dist;
                p = fd->Position();
                f = fd->Profil();
                found = true;
            }
        }
    }
    if (!found) {
        p = FBaseModel ? TVector3D{FBaseModel->XPos, FBaseModel->YPos, FBaseModel->ZPos}
                       : ZeroVector3D;
        f = FBasisprofil;
    }
    if (f == apNone) {
        f = apQv25D;
    }
    // The number has at least two digits: RefId 7 gives temp-FD07, and a null Ada gives temp-FD00.
    FD.Init(SafeFormat("temp-FD%.2d", {Ada ? Ada->RefId() : 0}), f,
            TQvAlignHelper::Negated(FC.BestAlign()));
    FD.MoveTo(p);
    // The raster belongs to the profile chosen above, so the source of the position also decides
    // the steps of this last shift. The centres are read after MoveTo, since the shift starts from
    // there.
    const double r = TQvProfileHelper::Rastermass(f);
    const TVector3D c = FC.Center(), d = FD.Center();
    FD.Move(TQvUtils::NearestRoundRaster(c[0], d[0], r),
            TQvUtils::NearestRoundRaster(c[1], d[1], r),
            TQvUtils::NearestRoundRaster(c[2], d[2], r));
}

void TModelQv::ForEachAdaptation(const std::function<void(TBaseModel::TAdaptation&)>& F) {
    // A multi-frame design's adaptations are its frames' designs'.
    for (TModelQv* m : CreateModelList()) {
        if (!m->FBaseModel) {
            continue;
        }
        TBaseModel::TAdaptationList& list = m->FBaseModel->Adaptations();
        for (int i = 0; i < list.Count(); ++i) {
            F(list.Items(i));
        }
    }
}

namespace {
// Each console group of one model with the adaptation it belongs to: a group refers to its
// adaptation or bears its name.
void ForEachConsoleGroupOf(
    TModelQv& M, const std::function<void(const TBaseModel::TAdaptation&, TQvElement&)>& F) {
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(M.Adaptionen(), true);
    TQvContainer& consoles = M.Konsolen();
    for (int i = 0; i < consoles.Count(); ++i) {
        TQvElement* g = consoles.GetElement(i);
        if (!g) {
            continue;
        }
        // A group with a reference is settled by it alone: if that adaptation has no design
        // object, the group is passed over and its name is not tried.
        if (auto* ref = dynamic_cast<TQvAdaReferenceGroup*>(g); ref && ref->RefAda()) {
            if (ref->RefAda()->AdaObj()) {
                F(*ref->RefAda()->AdaObj(), *g);
            }
            continue;
        }
        // The search goes on after a match. F may thus run several times for one group, and also
        // for one adaptation with several groups, so callers must gather results rather than
        // expect a single call.
        for (TQvAdaptation* a : adas) {
            if (a->Name() == g->Name() && a->AdaObj()) {
                F(*a->AdaObj(), *g);
            }
        }
    }
}

using TBox = TModelQv::TPartBoxes::TBox;
using TAda = TModelQv::TPartBoxes::TAda;
using TBoxes = std::map<TAda, std::vector<TBox>>;

// Boxes that touch meet (a rest carried on its neighbour's plate stands on it), or with Into
// only those that run into each other.
bool Meet(const TBox& A, const TBox& B, bool Into = false) {
    // The boxes are apart as soon as one axis shows a gap above eps. If A ends at 100 and B begins
    // at 100.005, they meet by default, as 100.005 is not above 100.01; with Into they do not, as
    // it is above 99.99. Into thus asks for an overlap of about 0.01 on all three axes.
    const double eps = Into ? -0.01 : 0.01;
    for (int k = 0; k < 3; ++k) {
        if (A.first[k] > B.second[k] + eps || B.first[k] > A.second[k] + eps) {
            return false;
        }
    }
    return true;
}

const std::vector<TBox>& BoxesOf(const TBoxes& M, TAda A) {
    // A shared empty list lets the function return a reference for an adaptation without boxes,
    // without adding an entry to the map. Such an adaptation then meets nothing.
    static const std::vector<TBox> none;
    const auto it = M.find(A);
    return it == M.end() ? none : it->second;
}

bool AnyMeet(const std::vector<TBox>& A, const std::vector<TBox>& B, bool Into = false) {
    return std::any_of(A.begin(), A.end(), [&](const TBox& P) {
        return std::any_of(B.begin(), B.end(), [&](const TBox& Q) { return Meet(P, Q, Into); });
    });
}

bool SameBoxes(const std::vector<TBox>& A, const std::vector<TBox>& B) {
    constexpr double eps = 1e-6;
    // The sizes are compared first because std::equal with three iterators would read past the end
    // of a shorter B. Boxes are compared pair by pair in list order, so the same boxes in another
    // order count as different; two empty lists are equal.
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](const TBox& P, const TBox& Q) {
               for (int k = 0; k < 3; ++k) {
                   if (std::fabs(P.first[k] - Q.first[k]) > eps ||
                       std::fabs(P.second[k] - Q.second[k]) > eps) {
                       return false;
                   }
               }
               return true;
           });
}

// Each part's own box: the group's would reach neighbours that its parts keep clear of.
void AddBoxesOf(TQvContainer& Root, std::vector<TBox>& To) {
    TQvList<TQvElement> all;
    all.AddFrom(Root, true);
    for (TQvElement* e : all) {
        // Containers are left out and their innermost parts stand for them.
        if (e->ChildCount() == 0) {
            To.push_back({e->MinVector(), e->MaxVector()});
        }
    }
}

void AddBoxes(TModelQv::TPartBoxes& To, const TModelQv::TPartBoxes& From) {
    for (const auto maps : {&TModelQv::TPartBoxes::Consoles, &TModelQv::TPartBoxes::Elements}) {
        for (const auto& [a, boxes] : From.*maps) {
            // Boxes of an adaptation that both sides know are appended, not replaced, so the
            // results of several models can be joined one after another.
            std::vector<TBox>& to = (To.*maps)[a];
            to.insert(to.end(), boxes.begin(), boxes.end());
        }
    }
    To.Carried.insert(From.Carried.begin(), From.Carried.end());
}

// The same console, on the same carrier. The element's parts stand where the console puts them;
// a kept one's lack the frame connector's docking that the search adds.
bool SameConsole(const TModelQv::TPartBoxes& A, const TModelQv::TPartBoxes& B, TAda Ada) {
    // Ada counts on either side of a pair, so a console that stays in place but gains or loses one
    // that it carries, or changes its own carrier, is no longer the same.
    const auto pairsOf = [&](const TModelQv::TPartBoxes& P) {
        std::set<std::pair<TAda, TAda>> res;
        for (const auto& p : P.Carried) {
            if (p.first == Ada || p.second == Ada) {
                res.insert(p);
            }
        }
        return res;
    };
    return SameBoxes(BoxesOf(A.Consoles, Ada), BoxesOf(B.Consoles, Ada)) &&
           pairsOf(A) == pairsOf(B);
}
} // namespace

void TModelQv::ForEachConsoleGroup(
    const std::function<void(const TBaseModel::TAdaptation&, TQvElement&)>& F) {
    for (TModelQv* m : CreateModelList()) {
        ForEachConsoleGroupOf(*m, F);
    }
}

std::set<const TBaseModel::TAdaptation*> TModelQv::AdaptationsWithConsole() {
    std::set<const TBaseModel::TAdaptation*> res;
    ForEachConsoleGroup([&](const TBaseModel::TAdaptation& A, TQvElement&) { res.insert(&A); });
    return res;
}

// Covers this model alone; for a design of several frames the callers join the results with
// AddBoxes. An adaptation whose groups have no children gets no entry under Consoles, and
// AddReachedAdaptations, which walks those entries, can then not reach it.
TModelQv::TPartBoxes TModelQv::PartBoxes() {
    TPartBoxes res;
    ForEachConsoleGroupOf(*this, [&](const TBaseModel::TAdaptation& A, TQvElement& G) {
        if (auto* c = dynamic_cast<TQvContainer*>(&G); c && c->ChildCount() > 0) {
            AddBoxesOf(*c, res.Consoles[&A]);
        }
    });
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(Adaptionen(), true);
    std::map<std::string, TAda> byName;
    for (TQvAdaptation* a : adas) {
        if (a->AdaObj()) {
            byName[a->Name()] = a->AdaObj();
            if (a->ChildCount() > 0) {
                AddBoxesOf(*a, res.Elements[a->AdaObj()]);
            }
        }
    }
    // A second pass, because a carrier may stand behind the adaptation it carries and byName must
    // be complete. The pair holds the carried adaptation first and its carrier second.
    for (TQvAdaptation* a : adas) {
        if (const auto it = byName.find(a->Carrier()); a->AdaObj() && it != byName.end()) {
            res.Carried.insert({a->AdaObj(), it->second});
        }
    }
    return res;
}

std::map<const TBaseModel::TAdaptation*, int> TModelQv::BuildOrder() {
    // The search takes the blocks by their adaptation's place in the design.
    std::map<TAda, int> res;
    // The size before the insertion is the place: the first adaptation gets 0, the next 1, and so
    // on across all models.
    ForEachAdaptation(
        [&](TBaseModel::TAdaptation& a) { res.emplace(&a, static_cast<int>(res.size())); });
    return res;
}

// Adds to Anew the adaptations whose consoles a source in From touches, and returns just the new
// ones. It goes one step: what is reached here is not itself a source until a caller passes it in
// From. Neither members of Anew nor consoles the designer fixed are added.
std::set<TAda> TModelQv::AddReachedAdaptations(std::set<TAda>& Anew, const std::set<TAda>& From,
                                               const TPartBoxes& Boxes,
                                               const std::map<TAda, int>& Order) {
    const auto place = [&](TAda A) {
        const auto it = Order.find(A);
        return it == Order.end() ? -1 : it->second;
    };
    std::set<TAda> added;
    for (const TAda s : From) {
        const std::vector<TBox>& elements = BoxesOf(Boxes.Elements, s);
        const std::vector<TBox>& console = BoxesOf(Boxes.Consoles, s);
        for (const auto& [k, boxes] : Boxes.Consoles) {
            // one the designer fixed stays as it is
            if (k == s || Anew.count(k) || (k->Fixed() && !k->TempFixed)) {
                continue;
            }
            // a console, or the fitting piece its take-up moved, that runs into another
            // element's parts is searched again with every console in place
            const bool later = place(k) > place(s);
            // A console searched after s may have chosen its place because of s, so mere contact
            // with its elements or console is enough. An earlier one must run into the elements.
            // With s at place 2 and a console just touching its element, a console of place 5 is
            // reached and one of place 1 is not. Carrying in either direction always counts.
            const bool reached = Boxes.Carried.count({s, k}) || Boxes.Carried.count({k, s}) ||
                                 AnyMeet(boxes, elements, !later) ||
                                 AnyMeet(BoxesOf(Boxes.Elements, k), elements, true) ||
                                 (later && AnyMeet(boxes, console));
            if (reached) {
                added.insert(k);
            }
        }
    }
    Anew.insert(added.begin(), added.end());
    return added;
}

// Prepares a build: adaptations to be searched become astReady, the others are held by TempFixed
// until ReleaseTempFixedAdaptations. The designer's fixed ones and those with an internal error
// are left alone. Without ChangedOnly, all the rest are searched.
void TModelQv::ActivateAdaptationsForRebuild(bool ChangedOnly) {
    QV_ASSERT(FBaseModel != nullptr);
    FSearchedAnew.clear();
    FChanged.clear();
    FKeptBoxes = {};
    FRestoreSearched = false;
    // The load before the build has emptied the model: the consoles come from the build file
    // as the last search left them, before the merging joined cuboids of neighbours. Where the
    // file holds none that go with its results (an old design's, read only roughly and with a
    // warning; one written before they were kept; results edited since), all are searched.
    // Adaptations marked built whose consoles are nowhere there are built again.
    if (std::string file; ChangedOnly && CheckUseBuildFile(file, false)) {
        // The revision is tested first, so an older file is not reloaded. If either test fails,
        // ChangedOnly turns false and the call goes on as a full search.
        ChangedOnly =
            FBaseModel->RevisionId() >= FirstCurrentResultsRevision && ReloadSearchedResults();
        FRestoreSearched = ChangedOnly;
    }
    // Must follow the reload, which brings back the consoles that are counted here.
    const std::set<const TBaseModel::TAdaptation*> built =
        ChangedOnly ? AdaptationsWithConsole() : std::set<const TBaseModel::TAdaptation*>();
    if (ChangedOnly) {
        ForEachAdaptation([&](TBaseModel::TAdaptation& a) {
            if (a.Fixed() || a.Status() == astErrorInternal) {
                return;
            }
            // An external error is kept without asking for a console; a good status counts only if
            // a console is really there.
            const bool kept =
                a.Status() == astErrorExternal || (a.Status() == astOk && built.count(&a));
            if (!kept) {
                FSearchedAnew.insert(&a);
            }
        });
        // Copied before neighbours are added: ActivateTouchedByRebuilt treats the changed ones as
        // moved in any case, but a neighbour only if its result differs.
        FChanged = FSearchedAnew;
        // The model holds the last search's results: the old parts of the changed adaptations.
        for (TModelQv* m : CreateModelList()) {
            AddBoxes(FKeptBoxes, m->PartBoxes());
        }
        AddReachedAdaptations(FSearchedAnew, FChanged, FKeptBoxes, BuildOrder());
        SearchAllWhenMostAreTouched();
    }
    ForEachAdaptation([&](TBaseModel::TAdaptation& a) {
        if (a.Fixed() || a.Status() == astErrorInternal) {
            return;
        }
        if (ChangedOnly && !FSearchedAnew.count(&a)) {
            a.TempFixed = true;
        } else {
            a.SetStatus(astReady);
        }
    });
}

// Where the change reaches nearly every console (a row whose cuboids the merging joined into
// one), the rest are searched too: the build then runs once, not once more for the few left.
void TModelQv::SearchAllWhenMostAreTouched() {
    std::set<const TBaseModel::TAdaptation*> all;
    ForEachAdaptation([&](TBaseModel::TAdaptation& a) {
        // Held adaptations count as well, since this also runs after a build, while TempFixed is
        // still set on the kept ones.
        if (!(a.Fixed() && !a.TempFixed) && a.Status() != astErrorInternal) {
            all.insert(&a);
        }
    });
    // Nine tenths in whole numbers: 9 of 10 gives 90 >= 90 and takes in the rest, 8 of 10 gives 80
    // and does not.
    if (10 * FSearchedAnew.size() >= 9 * all.size()) {
        FSearchedAnew.insert(all.begin(), all.end());
    }
}

// Called after a build of the changed part; true means that more consoles must be searched and
// another build is due. A true result has always enlarged FSearchedAnew, so repeated rounds come
// to an end once nothing further is reached.
bool TModelQv::ActivateTouchedByRebuilt() {
    if (FSearchedAnew.empty()) {
        return false;
    }
    // The new parts as the search left them: the merging may have joined kept consoles' cuboids
    // into theirs.
    TPartBoxes searched;
    for (TModelQv* m : CreateModelList()) {
        AddBoxes(searched, m->FSearchedBoxes);
    }
    // A console searched anew to the result it had reaches no further than before; one with
    // another result may free the place it stood in and take another.
    std::set<TAda> moved;
    for (const TAda a : FSearchedAnew) {
        if (FChanged.count(a) || !SameConsole(FKeptBoxes, searched, a)) {
            moved.insert(a);
        }
    }
    const std::map<TAda, int> order = BuildOrder();
    // The old boxes show who may gain from a freed place, the new ones who is now in the way. The
    // first result is kept apart because the second call no longer reports what the first has
    // already added.
    const bool added = !AddReachedAdaptations(FSearchedAnew, moved, FKeptBoxes, order).empty();
    if (!AddReachedAdaptations(FSearchedAnew, moved, searched, order).empty() || added) {
        SearchAllWhenMostAreTouched();
    } else {
        return false;
    }
    // Searched again together, in the order of a full build.
    ForEachAdaptation([&](TBaseModel::TAdaptation& a) {
        // This takes in the ones searched in the last round too, not just the newly reached.
        if (FSearchedAnew.count(&a)) {
            a.TempFixed = false;
            a.SetStatus(astReady);
        }
    });
    return true;
}

// Ends what ActivateAdaptationsForRebuild began. The holds must be gone before the next build is
// prepared, or the kept adaptations would be taken for fixed ones there.
void TModelQv::ReleaseTempFixedAdaptations() {
    FSearchedAnew.clear();
    FChanged.clear();
    FKeptBoxes = {};
    FRestoreSearched = false;
    ForEachAdaptation([](TBaseModel::TAdaptation& a) { a.TempFixed = false; });
}
