// The pair modes of the connector creator that need no positioning kit: block connectors in
// butt joints and the standard strut groups with their controls on the four sides of a joint.
#include "VBCreator.h"

#include <array>
#include <utility>

#include "QvBlockverbinder.h"
#include "QvQuader.h"
#include "QvStruts.h"
#include "SysWin.Scan.h"

namespace {

using TPlacing = TQvStrutControl::TPlacing;

bool IsQob(TQvProfile P) {
    return P >= apQOBMin && P <= apQOBMax;
}

// Index counts rasters across the side of the joint; AddStrutControl multiplies it by the raster
// to get the offset along Y.
struct TControlRow {
    TPlacing Placing;
    int Index;
};

// Layout comes from AddStrutGroup as 11, 22 or 33 for a side one, two or three rasters wide. The
// outer controls stand one step outside it: 22 gives -1, 0, 1, 2. Other layouts give no rows, and
// the group stays without controls.
std::vector<TControlRow> ControlsOf(int Layout) {
    using C = TQvStrutControl;
    switch (Layout) {
    case 11:
        return {{C::stcLL, -1}, {C::stcUM, 0}, {C::stcLR, 1}};
    case 22:
        return {{C::stcLL, -1}, {C::stcUL, 0}, {C::stcUR, 1}, {C::stcLR, 2}};
    case 33:
        return {{C::stcLL, -1}, {C::stcUL, 0}, {C::stcUM, 1}, {C::stcUR, 2}, {C::stcLR, 3}};
    default:
        return {};
    }
}

// Builds one control in the local frame, brings it into the world and keeps it if its first child
// touches a1 and its last one a2. Parameters are looked up under group name and placing, so stored
// settings are used again; new ones start steep.
void AddStrutControl(TVBCreator::TItem& Item, TQvStrutGroup& G, TQvStrutManager& SM,
                     TPlacing Placing, int Index, const TMatrix4D& M, double Half) {
    const std::string name =
        SafeFormat("%s-%s", {G.Name(), TEnum<TQvStrutControl::TPlacing>::ShortName(Placing)});
    TQvStrutControl::TParams* params = nullptr;
    std::unique_ptr<TQvStrutControl::TParams> fresh;
    if (auto it = SM.StdParams().find(name); it != SM.StdParams().end()) {
        params = it->second.get();
    } else {
        fresh = std::make_unique<TQvStrutControl::TParams>(name);
        fresh->FSteep = true;
        params = fresh.get();
    }
    TQvElement* a1 = Item.QvE1;
    TQvElement* a2 = Item.QvE2;
    const TQvProfile p = a2->Profil();
    const double rr = TQvProfileHelper::Rastermass(p);
    const double x =
        (Placing == TQvStrutControl::stcLL || Placing == TQvStrutControl::stcLR) ? -rr : 0;
    const double y = Index * rr;
    auto c = std::make_unique<TQvStrutControl>();
    c->Init(p, Placing);
    c->SetParams(params);
    const TQvAlign axis = TQvAlignHelper::Positive(Item.Align);
    // From here on a2 has to be the cuboid that runs along the joint's axis. If neither does,
    // nothing is added.
    if (TQvAlignHelper::Positive(a2->Align()) != axis) {
        if (TQvAlignHelper::Positive(a1->Align()) != axis) {
            return;
        }
        std::swap(a1, a2);
    }
    QV_ASSERT(TQvAlignHelper::Positive(a2->Align()) == axis);
    // At the far end of a2 the control is turned over about the middle of the side, so Y changes
    // its sign too. With raster 50 and a2 400 long, an outer control has x = -50 and is moved to
    // 450 along Z; at the near end it is moved to -50.
    if (a2->Align() == Item.Align) {
        TQvStrutControl& cc = *c;
        cc.LocalCenterTransform([&cc] { cc.RX180(); }, 0, Half, 0);
        cc.Move(x, -y, a2->Hei() - x);
    } else {
        c->Move(x, y, x);
    }
    // The order matters: M turns the control to its side in the local frame, and a2's matrix then
    // leads into the world.
    c->Transform(M);
    c->Transform(a2->TM());
    c->SetWrlName(SafeFormat("stc%s-Multi", {DoubleToText(rr)}));
    TQvAlign side1 = alNone, side2 = alNone;
    if (c->Count() > 0) {
        side1 = c->First()->ConnectionSide(*a1);
        side2 = c->Last()->ConnectionSide(*a2);
    }
    if (params->FSteep) {
        c->FlipSteepFlat();
    }
    // New parameters are stored only together with a control that stays. Otherwise both are
    // dropped, the control before the parameters it was given, as it was declared later.
    if (side1 != alNone && side2 != alNone) {
        G.Add(std::move(c));
        if (fresh) {
            SM.StdParams()[name] = std::move(fresh);
        }
    }
}
} // namespace

// ---- Block connectors ------------------------------------------------------------------------

void TVBCreator::ExecuteBlockverbinder() {
    const TCuboids l = ListOf(WorkingSet(), TQvQuader::StaticClass());
    TTempTagGuard guard(l);
    CheckNoTempTags(l);
    // A joint that got its connector in an earlier pass keeps that one only.
    for (TQvElement* b : ListOf(WorkingSet(), TQvBlockverbinder::StaticClass())) {
        FResList.push_back(b);
    }
    FindPairs(l);
    // "ForceAll" alone counts as given.
    const bool forceAll = ScanBool("ForceAll", FOptions, false);
    for (auto& item : FItemList) {
        AddBlockverbinder(*item, forceAll);
    }
}

// Joins a butt joint if one of the cuboids has a QOB profile, or if ForceAll is set and both
// belong to the frame. The block goes in front of the butting end of e2.
void TVBCreator::AddBlockverbinder(TItem& Item, bool ForceAll) {
    TQvElement& e1 = *Item.QvE1;
    TQvElement& e2 = *Item.QvE2;
    const bool frame = e1.Tagged(tgRahmen) || e2.Tagged(tgRahmen);
    const bool wanted = IsQob(e1.Profil()) || IsQob(e2.Profil()) ||
                        (ForceAll && e1.Tagged(tgRahmen) && e2.Tagged(tgRahmen));
    if (!wanted || Item.VTyp2 != vtStumpf) {
        return;
    }
    // Only a joint that wants a connector can be incompatible with one.
    if (!Connectable(e1.Profil(), e2.Profil())) {
        e2.SetAndLogError("Profile inkompatibel");
        return;
    }
    const TQvProfile p = e1.Profil();
    const double w = e2.Profilweite();
    auto g = std::make_unique<TQvGroup>(SafeFormat("BG-%s-%s", {e1.Name(), e2.Name()}), p);
    auto b = std::make_unique<TQvBlockverbinder>(SafeFormat("BV-%s-%s", {e1.Name(), e2.Name()}), p);
    if (frame) {
        b->SetTag(tgRahmen);
    }
    TQvElement* block = g->Add(std::move(b));
    QV_ASSERT(AxisOf(e2) == TQvAlignHelper::Positive(Item.Align));
    // Item.Align points from e2 to e1, so equal directions mean that e2 touches with its far end.
    // For e2 200 long and 50 wide the group moves to 200 in that case, otherwise to -50.
    g->TZ(e2.Align() == Item.Align ? e2.Hei() : -w);
    g->Transform(e2.TM());
    // The centre is compared in world position, hence after Transform. A hit drops the whole
    // group.
    if (InResList(block->Center())) {
        return;
    }
    // The plain pointer stays good because handing g over moves the ownership, not the block.
    FResList.push_back(block);
    if (frame) {
        FModelQv->Rahmen().Add(std::move(g));
    } else if (e1.Tagged(tgKonsole)) {
        FModelQv->AddToRefGroup(FModelQv->Konsolen(), g.release(), &e1);
    } else if (e2.Tagged(tgKonsole)) {
        FModelQv->AddToRefGroup(FModelQv->Konsolen(), g.release(), &e2);
    } else {
        FModelQv->Rahmen().Add(std::move(g));
    }
}

bool TVBCreator::InResList(const TVector3D& P) const {
    for (TQvElement* b : FResList) {
        if (b->IsInside(P)) {
            return true;
        }
    }
    return false;
}

// ---- Standard strut groups -------------------------------------------------------------------

void TVBCreator::ExecuteMultiStruts() {
    // The state must not be initialized on entry and is set at the end, so another run needs it
    // reset first.
    TQvStrutManager& sm = FModelQv->StrutManager();
    QV_ASSERT(sm.StdState() != sInitialized);
    FModelQv->StrebenStd().Clear();
    const TCuboids l = ListOf(WorkingSet(), TQvQuaderQv::StaticClass());
    {
        TTempTagGuard guard(l);
        CheckNoTempTags(l);
        FindPairs(l);
        for (auto& item : FItemList) {
            AddMultiStruts(*item);
        }
    }
    QV_ASSERT(sm.StdState() != sInitialized);
    sm.SetStdState(sInitialized);
}

void TVBCreator::AddMultiStruts(TItem& Item) {
    if (Item.VTyp2 != vtStumpf && Item.VTyp2 != vtExtended) {
        return;
    }
    for (int side = 1; side <= 4; ++side) {
        AddStrutGroup(Item, side);
    }
}

// The group enters the model before its controls are tried, so it stays there even when none of
// them fits.
void TVBCreator::AddStrutGroup(TItem& Item, int Side) {
    TQvElement& e2 = *Item.QvE2;
    const TQvProfile p = e2.Profil();
    auto group = std::make_unique<TQvStrutGroup>(
        SafeFormat("%s-%s-Q%d", {Item.QvE1->Name(), e2.Name(), Side}));
    group->InitProfil(p);
    TQvStrutGroup& g = *FModelQv->StrebenStd().Add(std::move(group));
    const double r = e2.RasterMass(), len = e2.Len(), wid = e2.Wid();
    static constexpr std::array<const char*, 4> kTexts = {"RZ0   X%s Y%s", "RZ90  X%s Y%s",
                                                          "RZ180 X%s Y%s", "RZ270 X%s Y%s"};
    // These shifts bring each turned side back onto the joint: for 100 by 50, side 2 becomes RZ90
    // X100 Y50.
    const std::array<std::pair<double, double>, 4> args = {
        std::pair{len, 0.0}, {len, wid}, {0.0, wid}, {0.0, 0.0}};
    const auto [ax, ay] = args[Side - 1];
    const TMatrix4D m(SafeFormat(kTexts[Side - 1], {DoubleToText(ax), DoubleToText(ay)}));
    const bool odd = Side % 2 == 1;
    const int n = odd ? TQvProfileHelper::NRasterHeight(p) : TQvProfileHelper::NRaster(p);
    const double half = n * r / 2;
    // A profile of 2 by 1 rasters gives 21 and shows one raster on the odd sides and two on the
    // even ones, hence 11 or 22. One of 3 by 2 gives 32 and so 22 or 33. Square profiles pass
    // unchanged.
    int s = TQvProfileHelper::NRaster(p) * 10 + TQvProfileHelper::NRasterHeight(p);
    if (s == 21) {
        s = odd ? 11 : 22;
    } else if (s == 32) {
        s = odd ? 22 : 33;
    }
    for (const TControlRow& row : ControlsOf(s)) {
        AddStrutControl(Item, g, FModelQv->StrutManager(), row.Placing, row.Index, m, half);
    }
    g.CheckAndActivateStruts(false);
}
