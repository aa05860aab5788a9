// Tree containers: chains in which every child hangs on an earlier sibling, re-placed from
// their stack data by the stack rule or the group rule, with the bookkeeping of the reference
// indexes and the hooks of the variator adjustment.
#include "QvBase.h"

#include <algorithm>

#include "SysGeom3D.h"
#include "SysWin.Files.h"
#include "SysWin.Tools.h"

namespace {
// Group type whose followers PlaceChildren lays out in a nested run by the stack rule, even though
// any non-zero group type has just switched the surrounding run to the group rule.
constexpr std::int16_t GroupTypeNestedStack = 991;
} // namespace

TQvTreeContainer::TQvTreeContainer() = default;

TQvTreeContainer::TQvTreeContainer(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvContainer(Name, Profil, Persistent) {}

// An insertion shifts the positions behind it, so the stored reference indexes are marked stale;
// the next Rebuild, or the next clone taken from this container, works them out again.
void TQvTreeContainer::Insert(int I, TQvElement* E) {
    TQvContainer::Insert(I, E);
    FStackRefIndexOk = false;
}

void TQvTreeContainer::Reset() {
    BasicReset();
    for (int i = 0; i < Count(); ++i) {
        if (TQvElement* c = GetElement(i)) {
            c->Reset();
        }
    }
}

// ---- Rebuild ----

void TQvTreeContainer::Rebuild(bool Stack, bool FreezeResult) {
    if (FStackRebuildDisabled) {
        return;
    }
    // The hook runs before the indexes are refreshed, so a child it inserts is still covered by
    // InitStackRefIndex.
    BeforeStackRebuild();
    InitStackRefIndex();
    // Without FreezeResult the container's own placement is taken off for the run and put back at
    // the end.
    const TMatrix saved = TM();
    if (!FreezeResult) {
        Transform(InvertMatrix(saved));
    }
    SetStackPlus(ZeroVector3D);
    int index = 0;
    // Receives the matrix of the last child placed in the outer run, or the identity if there is
    // none.
    FStackTM = PlaceChildren(index, Count(), Stack);
    if (FreezeResult) {
        // Makes the last child's frame the container's origin before freezing. FStackTM itself
        // keeps the matrix from before this shift.
        Transform(InvertMatrix(FStackTM));
        Freeze();
    } else {
        Transform(saved);
    }
    AfterStackRebuild();
}

// Index is shared by reference: a nested run uses up its members, and the caller goes on behind
// them. References must already be placed, because their TM is read here; InitStackRefIndex checks
// that they stand earlier.
TMatrix TQvTreeContainer::PlaceChildren(int& Index, int EndIndex, bool Stack) {
    TMatrix r = IdentityMatrix;
    bool stackMode = Stack;
    while (Index < EndIndex) {
        TQvElement* e = GetElement(Index);
        ++Index;
        if (!e) {
            continue;
        }
        // The switch to the group rule holds for this element and the rest of this run. A nested
        // run has its own flag, so it neither inherits nor changes this one.
        if (e->GroupType() != 0) {
            stackMode = false;
        }
        // A nested stack must be laid out and frozen before it is placed here as one piece; other
        // elements start from a clean Reset.
        if (auto* sub = dynamic_cast<TQvStackContainer*>(e)) {
            sub->Rebuild(true, true);
        } else {
            e->Reset();
        }
        TQvElement* ref = e->StackRef();
        if (stackMode) {
            // Stack rule: the child's plus point lands on the reference's minus point. With
            // identity matrices, no offsets, a child StackPlus of z=200 and a reference at the
            // origin with StackMinus 0, the child ends at z=-200.
            e->Move(NegateVector3D(e->StackPlus()));
            e->Transform(e->StackTM());
            e->Transform(e->StackOffs());
            if (ref) {
                e->Move(ref->StackMinus());
                e->Transform(ref->TM());
                if (e->ClassType() == ref->ClassType()) {
                    e->SetColorValue(GetColor().BColor(-10));
                }
            }
        } else {
            // Group rule, the other way round: the child's origin goes to the plus point of the
            // reference. With identity matrices, a reference StackPlus of z=200 and StackMinus 0
            // put the child at z=200.
            e->Transform(e->StackOffs());
            if (ref) {
                e->Move(NegateVector3D(ref->StackMinus()));
                e->Transform(InvertMatrix(ref->StackTM()));
                e->Move(ref->StackPlus());
                e->Transform(ref->TM());
            }
        }
        // Applied last, so it acts on the finished placement. Children that refer to this one
        // inherit it through ref->TM().
        e->Transform(e->DynamicStackOffs());
        r = e->TM();
        if (e->GroupType() == GroupTypeNestedStack) {
            // The limit keeps a group count from running past the caller's range: Index 5, count 4
            // and end 7 stop at 7. The nested result is dropped, so r stays the placement of the
            // group's head.
            PlaceChildren(Index, std::min(EndIndex, Index + e->GroupCount()), true);
        }
    }
    return r;
}

// Turns each child's reference pointer into its position in the container, which survives cloning.
// A reference that does not stand before its user is reported.
void TQvTreeContainer::InitStackRefIndex() {
    if (FStackRefIndexOk) {
        return;
    }
    for (int a = Count() - 1; a >= 0; --a) {
        TQvElement* e = GetElement(a);
        if (!e) {
            continue;
        }
        TQvElement* ref = e->StackRef();
        if (!ref) {
            e->SetStackRefIndex(-1);
            continue;
        }
        int found = -1;
        for (int b = a - 1; b >= 0 && found < 0; --b) {
            if (GetElement(b) == ref) {
                found = b;
            }
        }
        if (found >= 0) {
            e->SetStackRefIndex(found);
            continue;
        }
        // Needed for the message alone: d is the position of a reference at or behind its user, or
        // -1 if it is not in this container, in which case its name is left out.
        int d = -1;
        for (int b = a; b < Count() && d < 0; ++b) {
            if (GetElement(b) == ref) {
                d = b;
            }
        }
        const std::string msg = SafeFormat(
            "Falsche Reihenfolge im Stack-Container \"%s.%s\" (Id=%d):\rElement \"%s\" [%d] "
            "benutzt \"%s\" [%d]",
            {ClassName(), Name(), IdCreate(), e->Name(), a, d >= 0 ? ref->Name() : "", d});
        if (IsDeveloperMode()) {
            Dump(AppTempFileFmt("%s.%s.InitStackRefIndex.dump.txt", {ClassName(), Name()}));
        }
        QV_ASSERT_MSG(false, msg);
    }
    FStackRefIndexOk = true;
}

// ---- Selection and adjustment hooks ----

void TQvTreeContainer::SetSubSelected(TQvElement* Root) {
    const int i = IndexOf(Root);
    if (i < 0) {
        return;
    }
    // Relies on the descendants of Root following it without a gap; the first child that is not
    // one ends the walk.
    for (int j = i + 1; j < Count(); ++j) {
        TQvElement* c = GetElement(j);
        if (!c || !Root->IsStackAncestorOf(c)) {
            break;
        }
        c->SetSelectedInt(2, false);
    }
}

void TQvTreeContainer::ClrSubSelected(TQvElement* Root) {
    const int i = IndexOf(Root);
    if (i < 0) {
        return;
    }
    // The end of the run is found by selection state here, not by ancestry as in SetSubSelected.
    for (int j = i + 1; j < Count(); ++j) {
        TQvElement* c = GetElement(j);
        if (!c || !c->Selected()) {
            break;
        }
        c->SetSelectedInt(0, false);
    }
}

// Visits direct children that are tree containers. The hooks below call themselves through it, so
// inner containers finish before the outer container's own On... hook runs.
template <class Fn> void TQvTreeContainer::ForTreeChildren(Fn&& Fn_) {
    for (int i = 0; i < Count(); ++i) {
        if (auto* t = dynamic_cast<TQvTreeContainer*>(GetElement(i))) {
            Fn_(*t);
        }
    }
}

void TQvTreeContainer::BeforePreAdjustment() {
    ForTreeChildren([](TQvTreeContainer& t) { t.BeforePreAdjustment(); });
    OnBeforePreAdjustment();
}

void TQvTreeContainer::AfterPreAdjustment() {
    ForTreeChildren([](TQvTreeContainer& t) { t.AfterPreAdjustment(); });
    OnAfterPreAdjustment();
}

void TQvTreeContainer::BeforePostAdjustment() {
    ForTreeChildren([](TQvTreeContainer& t) { t.BeforePostAdjustment(); });
    OnBeforePostAdjustment();
}

void TQvTreeContainer::AfterPostAdjustment() {
    ForTreeChildren([](TQvTreeContainer& t) { t.AfterPostAdjustment(); });
    OnAfterPostAdjustment();
}

// ---- Clone ----

void TQvTreeContainer::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    auto* src = const_cast<TQvTreeContainer*>(dynamic_cast<const TQvTreeContainer*>(&Base));
    QV_ASSERT_MSG(src != nullptr, "TQvTreeContainer.Clone: source is no tree container");
    if (!src) {
        return;
    }
    TCloneObject::AssignFrom(Base, NewName);
    AssignContainerData(*src);
    // The cloned children take over the index, not the pointer, so the source's indexes must be
    // current before they are copied.
    src->InitStackRefIndex();
    CloneChildrenOf(*src);
    LinkStackRefs();
}

// Points each cloned child at its sibling within this container, by position. An index of -1 or
// one past the end leaves the reference as it is.
void TQvTreeContainer::LinkStackRefs() {
    for (int i = 0; i < Count(); ++i) {
        TQvElement* c = GetElement(i);
        if (c && c->StackRefIndex() >= 0 && c->StackRefIndex() < Count()) {
            c->SetStackRef(GetElement(c->StackRefIndex()));
        }
    }
}
