// Element lists beside the tree (clean-up, sort, collision candidates, the nearest element)
// and the small element utilities: deleting from the owner, logging an error, relative
// placements and the texts of tag sets.
#include "IAComm.h"
#include "QvBase.h"
#include "SysRtti.h"
#include "SysTMS.h"

namespace {
const TQvTagSet ListNoCollisionTags{tgNoCollision, tgTempNoCollision};

// The walk from Root down, depth first in child order: Skip hides an element and, for a
// container, its subtree; Take receives the leaves.
template <class Fn>
void ForCollisionLeaves(TQvElement& Root, const Fn& Skip,
                        const std::function<void(TQvElement&)>& Take) {
    if (Skip(Root)) {
        return;
    }
    if (!Root.IsContainer()) {
        Take(Root);
        return;
    }
    for (int i = 0; i < Root.ChildCount(); ++i) {
        if (TQvElement* c = Root.Child(i)) {
            ForCollisionLeaves(*c, Skip, Take);
        }
    }
}
} // namespace

// ---- TListX ----

void TQvElement::TListX::CleanUp() {
    for (std::size_t i = size(); i-- > 0;) {
        TQvElement* e = (*this)[i];
        if (e && e->Tagged(tgFreigeben)) {
            erase(begin() + static_cast<std::ptrdiff_t>(i));
            if (FOwnsObjects) {
                delete e;
            }
        }
    }
}

void TQvElement::TListX::Sort() {
    std::stable_sort(begin(), end(),
                     [](TQvElement* A, TQvElement* B) { return QvSortKeyLess(A, B); });
}

std::unique_ptr<TQvElement::TListX> TQvElement::TListX::CreateCollisionList(TQvElement& Source,
                                                                            TQvElement& Root) {
    auto list = std::make_unique<TListX>();
    ForCollisionLeaves(
        Root, [&](TQvElement& E) { return &E == &Source || E.Tagged(ListNoCollisionTags); },
        [&](TQvElement& E) {
            if (Source.Collision(&E)) {
                list->push_back(&E);
            }
        });
    return list;
}

std::unique_ptr<TQvElement::TListX> TQvElement::TListX::PrepareCollisionList(TQvElement& Root) {
    auto list = std::make_unique<TListX>();
    ForCollisionLeaves(
        Root, [](TQvElement& E) { return E.Tagged(ListNoCollisionTags); },
        [&](TQvElement& E) { list->push_back(&E); });
    return list;
}

TQvElement* TQvElement::TListX::FindNearest(const TVector3D& P) const {
    TQvElement* best = nullptr;
    double bestDist = 0;
    for (TQvElement* e : *this) {
        const double d = Distance3D(e->Center(), P);
        if (!best || d < bestDist) {
            best = e;
            bestDist = d;
        }
    }
    return best;
}

// ---- Element utilities ----

TQvContainer* TQvElement::ParentContainer() const {
    if (!FParent) {
        return nullptr;
    }
    auto* c = dynamic_cast<TQvContainer*>(FParent);
    if (!c) {
        throw EInvalidCast("Ungültige Typumwandlung: " + FParent->ClassName() + " als " +
                           TQvContainer::StaticClass()->Name());
    }
    return c;
}

int TQvElement::DeleteFromOwner() {
    TQvContainer* owner = ParentContainer();
    const int idx = owner ? owner->IndexOf(this) : -1;
    if (idx >= 0) {
        owner->Delete(idx); // frees this element when the container owns it
    }
    return idx;
}

void TQvElement::SetAndLogError(const std::string& Msg) {
    SetTag(tgHasError);
    TBuilderLogTicket::CreateAndSendSectionMessage(lcError, GetInfo(), Msg);
}

std::string TQvElement::CreateDiffSeq(const TQvElement& FromElement, const TQvElement& ToElement) {
    return MatrixToTMSText(MultiplyByInverse(FromElement.TM(), ToElement.TM()));
}

// ---- Tag texts ----

std::string TagSetToStr(TQvTagSet Tags) {
    return Tags.ToText();
}

std::string TagToStr(TQvTag Tag) {
    return TEnum<TQvTag>::Name(Tag);
}

bool TryStrToTag(const std::string& Name, TQvTag& Tag) {
    return TEnum<TQvTag>::TryGetValue(Name, Tag) && TQvTagSet::IsTag(Tag);
}
