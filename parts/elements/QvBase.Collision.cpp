// Collision tests of elements: their own volume items, the contact test without volume, the
// expansion into containers, the deep triangle test and the search for the first collision.
#include "QvBase.h"

namespace {
using TItem = TQvVolumeItem;

// E2 lies across E1's two other axes and touches or meets E1 along the axis E1 faces.
bool ContactWithoutVolume(TQvElement& E1, TQvElement& E2) {
    // The test runs from E1's side. E2 must reach at least orCover on both axes E1 does not face.
    // On the facing axis a mere boundary is enough as well: orLeftbound for a negative alignment,
    // orRightBound for a positive one.
    const TQvAlign a = E1.Align();
    if (!TQvAlignHelper::IsNegative(a) && !TQvAlignHelper::IsPositive(a)) {
        return false; // a turned element faces no axis
    }
    TQvAlign a1, a2;
    TQvAlignHelper::OtherAxes(TQvAlignHelper::Positive(a), a1, a2);
    if (E1.Orientation(E2, a1) < orCover || E1.Orientation(E2, a2) < orCover) {
        return false;
    }
    const TOrientation o3 = E1.Orientation(E2, TQvAlignHelper::Positive(a));
    return o3 >= orCover || (TQvAlignHelper::IsNegative(a) && o3 == orLeftbound) ||
           (TQvAlignHelper::IsPositive(a) && o3 == orRightBound);
}

bool ItemsCollide(const TItem& A, const TItem& B) {
    TItem::TCollResult r = TItem::CheckCollision(A, B);
    // These two results are not an answer yet, so the triangle test decides and its result
    // replaces r. Should one of them still reach the switch, it is asserted and counted as no
    // collision.
    if (r == TItem::collNonOrthoBox || r == TItem::collCyclinderApprox) {
        r = TItem::CheckTriangleCollision(A, B);
    }
    switch (r) {
    case TItem::collNone:
        return false;
    case TItem::collOrthoBox:
    case TItem::collCyclinderFit:
    case TItem::collTriangle:
        return true;
    default:
        QV_ASSERT_MSG(false, "TQvElement.VolumeCollisionIn: " + TEnum<TItem::TCollResult>::Name(r));
        return false;
    }
}

// Every descendant of a container that takes part, else the element alone.
std::vector<TQvElement*> CollisionCandidates(TQvElement& E) {
    std::vector<TQvElement*> res;
    // A single element is returned without a look at its tags; tgNoCollision filters just the
    // descendants of a container.
    if (!E.IsContainer()) {
        res.push_back(&E);
        return res;
    }
    TQvList<TQvElement> all;
    all.AddFrom(E, true);
    for (TQvElement* e : all) {
        if (!e->IsDummy() && !e->Tagged(tgNoCollision)) {
            res.push_back(e);
        }
    }
    return res;
}

void AddDeepVolumes(TQvElement& E, std::vector<TItem*>& List, bool MakeValid) {
    // tgNoCollision on a container does not cut off its children here, since each leaf is asked
    // for its own tag.
    if (E.IsDummy() || (!E.IsContainer() && E.Tagged(tgNoCollision))) {
        return;
    }
    if (E.IsContainer()) {
        for (int i = 0; i < E.ChildCount(); ++i) {
            if (TQvElement* c = E.Child(i)) {
                AddDeepVolumes(*c, List, MakeValid);
            }
        }
        return;
    }
    if (MakeValid) {
        E.MakeValid();
    }
    for (const auto& item : E.VolumeList()) {
        // The pointers are borrowed from the elements' volume lists, so the result must not
        // outlive those items.
        List.push_back(item.get());
    }
}

const TQvTagSet NoCollisionTags{tgNoCollision, tgTempNoCollision};

// Searches the tree E; Into decides which containers are entered.
bool FirstCollisionIn(TQvElement& Self, TQvElement* E, TQvElement*& CE, bool IntoMolecules) {
    // A tag on a container rules out its whole subtree, and an empty child slot ends here as well.
    if (!E || E->Tagged(NoCollisionTags)) {
        return false;
    }
    // The search goes depth first in child order. Without IntoMolecules a molecule is tested as
    // one body and CE names the molecule; with it, CE names the part that was hit.
    if (E->IsContainer() && (IntoMolecules || !E->Tagged(tgMolecule))) {
        for (int i = 0; i < E->ChildCount(); ++i) {
            if (FirstCollisionIn(Self, E->Child(i), CE, IntoMolecules)) {
                return true;
            }
        }
        return false;
    }
    if (Self.Collision(E)) {
        CE = E;
        return true;
    }
    return false;
}
} // namespace

bool TQvElement::VolumeCollisionIn(TQvElement& E1, TQvElement& E2) {
    if (&E1 == &E2) {
        return false;
    }
    // This comes before the visibility check, so an invisible E1 without volume still gets the
    // contact test. E1's tag alone selects it, which makes the order of the arguments matter.
    if (E1.Tagged(tgNoVolume)) {
        return ContactWithoutVolume(E1, E2);
    }
    if (E1.Tagged(tgUnsichtbar) || E2.Tagged(tgUnsichtbar)) {
        return false;
    }
    for (const auto& a : E1.VolumeList()) {
        for (const auto& b : E2.VolumeList()) {
            if (ItemsCollide(*a, *b)) {
                return true;
            }
        }
    }
    return false;
}

bool TQvElement::VolumeCollisionEx(TQvElement& E1, TQvElement& E2) {
    // Visibility is checked before the expansion, so a hidden container takes its children out of
    // the test whatever their own tags say.
    if (E1.Tagged(tgUnsichtbar) || E2.Tagged(tgUnsichtbar)) {
        return false;
    }
    const std::vector<TQvElement*> c1 = CollisionCandidates(E1);
    const std::vector<TQvElement*> c2 = CollisionCandidates(E2);
    for (TQvElement* a : c1) {
        for (TQvElement* b : c2) {
            if (VolumeCollision(a, b)) {
                return true;
            }
        }
    }
    return false;
}

bool TQvElement::VolumeCollision(TQvElement* E1, TQvElement* E2) {
    if (!E1 || !E2) {
        return false;
    }
    // Both volume lists are read next and must be up to date by then.
    E1->MakeValid();
    E2->MakeValid();
    // A container's own volume is one box around its children, so this is a cheap first rejection.
    // Two groups of 10 parts cost one pair of items here, against up to 100 pairs of parts in
    // VolumeCollisionEx.
    if (!VolumeCollisionIn(*E1, *E2)) {
        return false;
    }
    if (E1->IsContainer() || E2->IsContainer()) {
        return VolumeCollisionEx(*E1, *E2);
    }
    return true;
}

bool TQvElement::DeepVolumeCollision(TQvElement* E1, TQvElement* E2) {
    if (!E1 || !E2 || E1 == E2) {
        return false;
    }
    const auto l1 = E1->CreateDeepVolumeList(true);
    const auto l2 = E2->CreateDeepVolumeList(true);
    bool hit = false;
    for (TItem* a : *l1) {
        for (TItem* b : *l2) {
            const TItem::TCollResult r = TItem::CheckTriangleCollision(*a, *b);
            QV_ASSERT_MSG(r == TItem::collNone || r == TItem::collTriangle,
                          "TQvElement.DeepVolumeCollision: " + TEnum<TItem::TCollResult>::Name(r));
            // The loop goes on after a hit, so each pair passes the assertion: lists of 4 and 5
            // items take 20 triangle tests.
            hit = hit || r == TItem::collTriangle;
        }
    }
    return hit;
}

bool TQvElement::FirstCollision(TQvElement* E, TQvElement*& CE) {
    // Cleared first, so the caller finds null when nothing is hit.
    CE = nullptr;
    return FirstCollisionIn(*this, E, CE, false);
}

bool TQvElement::FirstCollisionDetailed(TQvElement* E, TQvElement*& CE) {
    CE = nullptr;
    return FirstCollisionIn(*this, E, CE, true);
}

std::unique_ptr<std::vector<TQvVolumeItem*>> TQvElement::CreateDeepVolumeList(bool MakeValid) {
    // With false the volume lists are taken as they stand, so the caller must have brought the
    // tree up to date.
    if (MakeValid) {
        this->MakeValid();
    }
    auto list = std::make_unique<std::vector<TItem*>>();
    AddDeepVolumes(*this, *list, MakeValid);
    return list;
}
