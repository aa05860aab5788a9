// Freestyle adaptation blocks.
#include "QvFreeStyleUtils.h"

#include <algorithm>

#include "SysRtti.h"

QV_RTTI_CLASS(QvFreeStyleUtils, TFreeStyleAdaptationBlock) {}

namespace {
// Compares names up the parent chain, starting with the element's own class, so descendants of the
// named class match too. Renaming that class breaks the match without a compile error.
bool InheritsFromNamed(const TQvElement& E, std::string_view Name) {
    for (const TRttiClass* c = E.ClassType(); c; c = c->ClassParent()) {
        if (c->Name() == Name) {
            return true;
        }
    }
    return false;
}

// Returns the first match in list order, or null when the container has none.
TQvElement* FirstFittingPiece(const TQvContainer& C) {
    TQvList<TQvElement> l;
    l.AddFrom(C, TQvList<TQvElement>::TCondition([](TQvElement* e) {
                  return InheritsFromNamed(*e, "TQvCustomPassstueck");
              }),
              true);
    return l.empty() ? nullptr : l.front();
}

// Starts at the element below E, so E does not count as stacked on itself. The step limit ends a
// chain that closes on itself.
bool StackedOn(const TQvElement* E, const TQvElement* On) {
    int steps = 0;
    for (const TQvElement* r = E->StackRef(); r && steps < 100000; r = r->StackRef(), ++steps) {
        if (r == On) {
            return true;
        }
    }
    return false;
}
} // namespace

TFreeStyleAdaptationBlock::TFreeStyleAdaptationBlock(const std::string& SortKey, int BaseModelIndex)
    : FSortKey(SortKey), FBaseModelIndex(BaseModelIndex),
      FAdaTmp(std::make_unique<TQvContainer>("", apNone, true)),
      FKonsoleTmp(std::make_unique<TQvContainer>("", apNone, true)) {}

TFreeStyleAdaptationBlock::~TFreeStyleAdaptationBlock() {
    DropAdaptation();
}

// Deletes the adaptation only if this block made it; one passed to InitFromAdaptation is merely
// forgotten. Both fields are cleared, so a second call does nothing.
void TFreeStyleAdaptationBlock::DropAdaptation() {
    if (FAdaptationMaster) {
        delete FAdaptation;
    }
    FAdaptation = nullptr;
    FAdaptationMaster = false;
}

TQvFreeStyleGroup* TFreeStyleAdaptationBlock::FindFreeStyleGroup(TQvElement* Element) {
    // A chain read from a file may close on itself: it is followed only so far.
    int steps = 0;
    // The search starts with the element itself, so a selected group finds itself.
    for (TQvElement* e = Element; e && steps < 100000; e = e->StackRef(), ++steps) {
        if (auto* g = dynamic_cast<TQvFreeStyleGroup*>(e)) {
            return g;
        }
    }
    return nullptr;
}

bool TFreeStyleAdaptationBlock::TryFindFreeStyleGroup(const TQvContainer& Container, int GroupType,
                                                      TQvFreeStyleGroup*& Group, int& Index) {
    // Looks only at the container's own elements. The first group of the type wins, and a miss
    // gives null and -1.
    for (int i = 0; i < Container.Count(); ++i) {
        auto* g = dynamic_cast<TQvFreeStyleGroup*>(Container.GetElement(i));
        if (g && g->GroupType() == GroupType) {
            Group = g;
            Index = i;
            return true;
        }
    }
    Group = nullptr;
    Index = -1;
    return false;
}

void TFreeStyleAdaptationBlock::InitFromSelected(TQvTreeContainer& IC, TQvElement& Element) {
    const int i = IC.IndexOf(&Element);
    QV_ASSERT_MSG(i >= 0, "TFreeStyleAdaptationBlock.InitFromSelected: kein Kind");
    // The nearest group decides: if it is not a TQvFreeStyleGroupAda, the search goes no further
    // and the block is invalid. The other fields then keep their old values, so FValid has to be
    // tested first.
    auto* g = dynamic_cast<TQvFreeStyleGroupAda*>(FindFreeStyleGroup(&Element));
    FValid = g != nullptr;
    if (!FValid) {
        return;
    }
    FFSG = g;
    const int c = IC.IndexOf(g);
    // The members follow their group directly: a group at index 4 with 3 members covers 5 to 7.
    FFrom = c + 1;
    FLen = g->GroupCount();
    FValid = FLen > 0;
    if (!FValid) {
        return;
    }
    FFC = nullptr;
    // Cut at the end of the container, in case the group counts more members than are there.
    const int last = std::min(c + FLen, IC.Count() - 1);
    // Starts at the selected element, not at the first member, and takes the first connector
    // stacked on it, directly or through others.
    for (int k = i; k <= last && !FFC; ++k) {
        auto* fc = dynamic_cast<TQvFrameConnector*>(IC.GetElement(k));
        if (fc && StackedOn(fc, &Element)) {
            FFC = fc;
        }
    }
    FFD = FFC ? FFC->Dest() : nullptr;
    FName = g->Name();
    // Comes last, because it builds the adaptation from the group and connector found above.
    RefreshAdaptationParams();
}

void TFreeStyleAdaptationBlock::InitFromAdaptation(TQvCustomAdaptation* Ada,
                                                   TQvFrameConnector* FC) {
    QV_ASSERT_MSG(Ada != nullptr, "TFreeStyleAdaptationBlock.InitFromAdaptation: keine Adaption");
    QV_ASSERT_MSG(!FC || FC->Parent() == Ada,
                  "TFreeStyleAdaptationBlock.InitFromAdaptation: Verknüpfer nicht in der Adaption");
    // Has to run before FAdaptation is overwritten, or an adaptation made by this block would
    // leak. It also clears the ownership flag, so Ada stays with the caller and must outlive its
    // use here.
    DropAdaptation();
    FFSG = nullptr;
    FFrom = 0;
    FLen = Ada->Count();
    FFC = FC;
    FFD = FC ? FC->Dest() : nullptr;
    FName = Ada->Name();
    FAdaptation = Ada;
    FContourBlock = FirstFittingPiece(*Ada);
    if (auto* a = dynamic_cast<TQvAdaptation*>(Ada)) {
        FAdaObj = a->AdaObj();
        // Points into the AdaObj, so it is valid only as long as that object lives.
        FFixBuild = FAdaObj ? &FAdaObj->FixBuild : nullptr;
    }
    FValid = true;
}

void TFreeStyleAdaptationBlock::RefreshAdaptationParams() {
    DropAdaptation();
    // Without a connector there is no profile to build from, and the block stays without an
    // adaptation.
    if (!FFC) {
        return;
    }
    auto a = std::make_unique<TQvFreestyleAdaptation>(FFSG);
    a->KProfile().Assign(FFC->Profil());
    a->KProfile().SetByStufe(TKonsolenProfile::kpAbAdaption, FFC->Profil());
    a->InitProfil(FFC->Profil());
    // Ownership passes to the raw pointer only after the setup, so an exception before this frees
    // the object. The flag below makes DropAdaptation delete it.
    FAdaptation = a.release();
    FAdaptationMaster = true;
}

void QvFreeStyleUtilsInitialize() {
    RegisterRttiTypes<TFreeStyleAdaptationBlock>();
}

void QvFreeStyleUtilsFinalize() {}
