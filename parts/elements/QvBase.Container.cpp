// Element containers: the child list with its ownership, enumeration and search, the element
// behaviour redefined for the children, drawing of the children, molecules drawn from one
// library entry, plain lists, dummies and the single-box base.
#include "QvBase.h"

#include <algorithm>
#include <unordered_map>

#include "OpenBinGL.h"
#include "OpenLibrary.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "RtlStrings.h"
#include "SysTMS.h"
#include "SysWin.Messages.h"

// Implements element containers: raw child pointers sit in one list created on demand, and a
// container that owns its children deletes them with it. TQvContainer's Insert and Delete
// invalidate the volume, and DoMakeValid rebuilds a single box from the children's items. Children
// let go while they still name the container as parent are noted in a shared map, which the
// destructor works off so that they forget it in time. Transforming, selecting, exporting and
// drawing are passed on to the children, except where a library entry or a tag makes the container
// act as one element.
QV_RTTI_CLASS(QvBase, TQvContainer) {}
QV_RTTI_CLASS(QvBase, TQvGroup) {}
QV_RTTI_CLASS(QvBase, TQvAssembly) {}
QV_RTTI_CLASS(QvBase, TQvMolecule) {}
QV_RTTI_CLASS(QvBase, TQvMoleculeWriteExplode) {}
QV_RTTI_CLASS(QvBase, TQvDiverseMol) {}
QV_RTTI_CLASS(QvBase, TQvListe) {}
QV_RTTI_CLASS(QvBase, TQvDummy) {}
QV_RTTI_CLASS(QvBase, TQvQElement) {}
QV_RTTI_CLASS(QvBase, TQvTreeContainer) {}
QV_RTTI_CLASS(QvBase, TQvStackContainer) {}
QV_RTTI_CLASS(QvBase, TLocalPickItem) {}
QV_RTTI_CLASS(QvBase, TLocalPickCorner) {}
QV_RTTI_CLASS(QvBase, TLocalPickPoint) {}
QV_RTTI_CLASS(QvBase, TLocalPickEdge) {}
QV_RTTI_CLASS(QvBase, TLocalPickFace) {}

void RegisterQvBaseContainers() {
    // Names the same 16 classes as the QV_RTTI_CLASS lines above; the two lists have to be kept in
    // step.
    RegisterRttiTypes<TQvContainer, TQvGroup, TQvAssembly, TQvMolecule, TQvMoleculeWriteExplode,
                      TQvDiverseMol, TQvListe, TQvDummy, TQvQElement, TQvTreeContainer,
                      TQvStackContainer, TLocalPickItem, TLocalPickCorner, TLocalPickPoint,
                      TLocalPickEdge, TLocalPickFace>();
}

// ---- Construction and ownership ----

TQvContainer::TQvContainer() = default;

TQvContainer::TQvContainer(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvElement(Name, Profil, Persistent) {}

namespace {
// Children let go that still name their container; never owned here.
std::unordered_map<const TQvElement*, TQvContainer*>& ReleasedChildren() {
    // The child is the key, so an element has at most one entry and a later container replaces an
    // earlier one.
    static std::unordered_map<const TQvElement*, TQvContainer*> Map;
    return Map;
}

void ForgetReleasedChildrenOf(TQvContainer* C) {
    auto& m = ReleasedChildren();
    for (auto it = m.begin(); it != m.end();) {
        if (it->second == C) {
            // The parent link is cleared before the erase, which invalidates the iterator. The
            // erase returns the next position, so the loop steps on by itself just in the other
            // branch.
            const_cast<TQvElement*>(it->first)->ForgetParent(C);
            it = m.erase(it);
        } else {
            ++it;
        }
    }
}
} // namespace

void QvForgetReleasedChild(const TQvElement* E) {
    // An element that dies has to leave the map, or the container's destructor would later call
    // ForgetParent through a dangling key. Erasing an element that is not listed does nothing.
    ReleasedChildren().erase(E);
}

TQvContainer::~TQvContainer() {
    // The order matters: a container that does not own its children puts them into the map here,
    // and the next call takes them out again and clears their parent link.
    ReleaseAll(true);
    ForgetReleasedChildrenOf(this);
}

void TQvContainer::ReleaseAll(bool Free) {
    if (!FList) {
        return;
    }
    std::vector<TQvElement*> items;
    // The list is emptied before the first child is deleted, so code reached from a child's
    // destructor finds no half-deleted entries in it.
    items.swap(*FList);
    for (TQvElement* e : items) {
        if (!e) {
            continue;
        }
        if (Free && FOwnsObjects) {
            e->ForgetParent(this);
            delete e;
        } else {
            LetGo(e);
        }
    }
}

void TQvContainer::LetGo(TQvElement* E) {
    // A plain list is nobody's parent, and a child that already names another container needs no
    // note.
    if (!FListOnly && E && E->Parent() == this) {
        ReleasedChildren()[E] = this;
    }
}

std::vector<TQvElement*>& TQvContainer::Elemente() {
    if (!FList) {
        FList = std::make_unique<std::vector<TQvElement*>>();
        // Creating the list switches ownership on, so a value given to this flag before the list
        // exists is overwritten here.
        FOwnsObjects = true;
    }
    return *FList;
}

TQvElement* TQvContainer::GetElement(int I) const {
    // Unlike Elemente, this does not create the list; a missing list counts as empty and each
    // index throws. A valid index can still return null, because ExtractStatic leaves empty slots.
    if (!FList || I < 0 || I >= Count()) {
        throw EListError(SafeFormat("List index out of bounds (%d)", {I}));
    }
    return (*FList)[static_cast<std::size_t>(I)];
}

void TQvContainer::SetElement(int Idx, TQvElement* Value) {
    TQvElement*& slot = Elemente().at(static_cast<std::size_t>(Idx));
    // The old pointer is overwritten without being freed, so an owned child must be extracted
    // first. Neither the new child's parent nor the volume is touched.
    QV_ASSERT_MSG(!(slot && FOwnsObjects),
                  "TQvContainer.SetElement: the slot holds an owned child");
    slot = Value;
}

void TQvContainer::ForgetStackRefsTo(const TQvElement* E) {
    bool changed = false;
    for (TQvElement* c : Elemente()) {
        if (c && c != E && c->StackRef() == E) {
            c->AssignStackRef(nullptr, -1);
            changed = true;
        }
    }
    // Reported once after the loop, however many references were cut.
    if (changed) {
        StackRefsChanged();
    }
}

void TQvContainer::Delete(int I) {
    TQvElement* e = GetElement(I);
    const bool owned = FOwnsObjects;
    if (e && owned) {
        // The tag is set while the child is still listed, before any of the steps that take it
        // apart.
        e->SetTag(tgDestroyed);
    }
    Elemente().erase(Elemente().begin() + I);
    if (e && owned) {
        // Siblings stacked on this child drop their reference while it is still alive; after the
        // delete they would hold a dangling pointer.
        ForgetStackRefsTo(e);
        e->ForgetParent(this);
        delete e;
    } else {
        LetGo(e);
    }
    InvalidateVolume();
}

void TQvContainer::Clear() {
    // The list object and its ownership flag survive, so the container can be filled again.
    // Children that were not owned pass through the map, and the next line makes them forget this
    // container.
    ReleaseAll(true);
    ForgetReleasedChildrenOf(this);
    InvalidateVolume();
}

int TQvContainer::Add(TQvElement* E) {
    const int i = Count();
    Insert(i, E);
    return i;
}

void TQvContainer::Insert(int I, TQvElement* E) {
    E->SetParent(this);
    // The element has a new parent now, so an earlier container must not clear that link when it
    // is destroyed.
    ReleasedChildren().erase(E);
    auto& l = Elemente();
    l.insert(l.begin() + I, E);
    InvalidateVolume();
}

void TQvContainer::Add(TQvListe& List) {
    for (int i = 0; i < List.Count(); ++i) {
        if (TQvElement* e = List[i]) {
            // The list keeps its pointers; the elements get this container as their parent.
            Insert(Count(), e);
        }
    }
}

TQvElement* TQvContainer::AddRef(TQvElement* E, int StackRefIdx) {
    // A negative index counts back from the end, before E is added: with 3 children, -1 gives 2,
    // the last one. With none it gives -1, and E is added without a stack reference.
    const int i = StackRefIdx < 0 ? Count() + StackRefIdx : StackRefIdx;
    if (i >= 0 && i < Count()) {
        E->AssignStackRef(GetElement(i), i);
    }
    Add(E);
    return E;
}

TQvElement* TQvContainer::AddRef(TQvElement* E, const TBaseColor& Color, int StackRefIdx) {
    E->SetColorValue(Color);
    return AddRef(E, StackRefIdx);
}

TQvElement* TQvContainer::InsertRef(int Idx, TQvElement* E) {
    // Fetched before the insertion, because afterwards E stands at this index. With Idx equal to
    // Count there is no such child and E is just appended.
    TQvElement* p = Idx >= 0 && Idx < Count() ? GetElement(Idx) : nullptr;
    Insert(Idx, E);
    if (p) {
        // E is linked in between p and what p stood on. Take A, B on A and C on B, and insert E at
        // 1: E now refers to A and B to E. B has moved from 1 to 2, so the update below changes
        // C's index from 1 to 2.
        E->AssignStackRef(p->StackRef(), p->StackRefIndex());
        p->AssignStackRef(E, Idx);
    }
    UpdateStackRefIndexes();
    return E;
}

TQvElement* TQvContainer::InsertRef(int Idx, TQvElement* E, const TBaseColor& Color) {
    E->SetColorValue(Color);
    return InsertRef(Idx, E);
}

int TQvContainer::Delete(TQvElement* E) {
    const int i = IndexOf(E);
    if (i >= 0) {
        Delete(i);
    }
    return i;
}

bool TQvContainer::DeleteAll(TClass Cls) {
    bool any = false;
    // Runs backwards, so a deletion does not shift the indexes still to be visited. Direct
    // children alone are checked, not those in nested containers.
    for (int i = Count() - 1; i >= 0; --i) {
        if (TQvElement* e = GetElement(i); e && e->InheritsFrom(Cls)) {
            Delete(i);
            any = true;
        }
    }
    return any;
}

bool TQvContainer::DeleteAll(TQvTag Tg) {
    bool any = false;
    for (int i = Count() - 1; i >= 0; --i) {
        if (TQvElement* e = GetElement(i); e && e->Tagged(Tg)) {
            Delete(i);
            any = true;
        }
    }
    return any;
}

TQvElement* TQvContainer::Extract(int I) {
    TQvElement* e = GetElement(I);
    Elemente().erase(Elemente().begin() + I);
    // The caller now holds the child, which still names this container as its parent. The note
    // makes sure that link is cleared if the container goes first.
    LetGo(e);
    InvalidateVolume();
    return e;
}

TQvElement* TQvContainer::Extract(TQvElement* E) {
    const int i = IndexOf(E);
    // An unknown or null element gives null here, where the variant with an index throws.
    if (i < 0) {
        return nullptr;
    }
    Elemente().erase(Elemente().begin() + i);
    LetGo(E);
    return E;
}

TQvElement* TQvContainer::ExtractStatic(int Idx) {
    TQvElement* e = GetElement(Idx);
    // The slot stays as null, so the other children keep their indexes. This is why loops over the
    // children have to test for null.
    Elemente()[static_cast<std::size_t>(Idx)] = nullptr;
    LetGo(e);
    InvalidateVolume();
    return e;
}

void TQvContainer::ExtractItemsTo(TQvContainer& Dest) {
    QV_ASSERT_MSG(OwnsObjects(), "TQvContainer.ExtractItemsTo: the container does not own");
    // For a while the children stand in both lists; with ownership off, this container would not
    // delete them. The copy keeps the loop independent of the list while Dest.Add runs.
    FOwnsObjects = false;
    std::vector<TQvElement*> items = Elemente();
    for (TQvElement* e : items) {
        if (e) {
            Dest.Add(e);
        }
    }
    // Clears the bare vector rather than calling Clear, since the children now belong to the
    // target and must be neither released nor noted.
    Elemente().clear();
    FOwnsObjects = true;
    // An empty target is let through because its list, and with it the ownership flag, may not
    // have been set up yet.
    QV_ASSERT_MSG(Dest.Count() == 0 || Dest.OwnsObjects(),
                  "TQvContainer.ExtractItemsTo: the target does not own");
}

int TQvContainer::IndexOf(const TQvElement* E) const {
    if (!FList) {
        return -1;
    }
    auto it = std::find(FList->begin(), FList->end(), E);
    // A null argument gives -1 even if the list has an empty slot that would match it.
    return it == FList->end() || !E ? -1 : static_cast<int>(it - FList->begin());
}

int TQvContainer::IndexOfFirst(TClass Cls) const {
    for (int i = 0; i < Count(); ++i) {
        if (TQvElement* e = GetElement(i); e && e->InheritsFrom(Cls)) {
            return i;
        }
    }
    return -1;
}

TQvElement* TQvContainer::FindFirst(TClass Cls) const {
    const int i = IndexOfFirst(Cls);
    return i < 0 ? nullptr : GetElement(i);
}

int TQvContainer::AncestorIndexOf(const TQvElement* E) const {
    for (int i = 0; i < Count(); ++i) {
        // Returns the index of the direct child through which E is reached. For an element deep
        // inside the third child that is 2, not its place in its own container.
        if (TQvElement* c = GetElement(i); c && (c == E || c->IsAncestorOf(E))) {
            return i;
        }
    }
    return -1;
}

void TQvContainer::ForEachElementDo(const TElementProcedure& Exec, bool Recursive) {
    auto en = GetEnumerator();
    while (en->MoveNext()) {
        TQvElement* c = en->Current();
        if (!c) {
            continue;
        }
        // A parent is handled before its children. With Recursive the element is used again after
        // the call, so Exec must not delete it.
        Exec(*c);
        if (Recursive) {
            if (auto* k = dynamic_cast<TQvContainer*>(c)) {
                k->ForEachElementDo(Exec, true);
            }
        }
    }
}

TQvElement* TQvContainer::FindElement(const TCondition& Condition) {
    for (int i = 0; i < Count(); ++i) {
        TQvElement* c = GetElement(i);
        if (!c) {
            continue;
        }
        // Depth first, a container before its contents: for the children G(x) and y the order is
        // G, x, y.
        if (Condition(*c)) {
            return c;
        }
        if (auto* k = dynamic_cast<TQvContainer*>(c)) {
            if (TQvElement* f = k->FindElement(Condition)) {
                return f;
            }
        }
    }
    return nullptr;
}

TQvElement* TQvContainer::FindElement(int Id) {
    return FindElement([Id](TQvElement& E) { return E.IdCreate() == Id; });
}

void TQvContainer::ClearAndReset() {
    // Clearing comes first, so Reset has no children left to transform.
    Clear();
    Reset();
}

void TQvContainer::FreeTaggedElements(TQvTag Tg) {
    for (int i = Count() - 1; i >= 0; --i) {
        TQvElement* c = GetElement(i);
        if (!c) {
            continue;
        }
        auto* k = dynamic_cast<TQvContainer*>(c);
        if (k) {
            k->FreeTaggedElements(Tg);
        }
        // The contents have been dealt with by now, so a tagged container goes when it is empty.
        // One that still holds an untagged child stays, despite its own tag.
        if (c->Tagged(Tg) && (!k || k->Count() == 0)) {
            Delete(i);
        }
    }
}

void TQvContainer::DeleteEmptyNonPersistentGroups() {
    int i = 0;
    while (i < Count()) {
        auto* k = dynamic_cast<TQvContainer*>(GetElement(i));
        if (k && !k->Tagged(tgPersistentGroup) && k->Count() == 0) {
            Delete(i);
            // The next child has moved to i, so i must not advance here.
            continue;
        }
        if (k) {
            k->DeleteEmptyNonPersistentGroups();
        }
        ++i;
    }
}

void TQvContainer::UpdateStackRefIndexes() {
    for (TQvElement* c : Elemente()) {
        if (!c) {
            continue;
        }
        // A reference to an element outside this list keeps its pointer but gets the index -1.
        const int i = c->StackRef() ? IndexOf(c->StackRef()) : -1;
        if (i != c->StackRefIndex()) {
            c->AssignStackRef(c->StackRef(), i);
        }
    }
}

void TQvContainer::Dump(TStringList& SL, int Offs) const {
    for (int i = 0; i < Count(); ++i) {
        const TQvElement* c = GetElement(i);
        if (!c) {
            continue;
        }
        SL.Add(SafeFormat("%sidx=%.2d class=\"%s\" name=\"%s\" StackRef=%.2d",
                          {std::string(static_cast<std::size_t>(Offs), ' '), i, c->ClassName(),
                           c->Name(), c->StackRefIndex()}));
        // Each level is indented by two more blanks. Empty slots print no line, yet the idx of
        // later children still counts them.
        if (auto* k = dynamic_cast<const TQvContainer*>(c)) {
            k->Dump(SL, Offs + 2);
        }
    }
}

void TQvContainer::Dump(const std::string& FileName) const {
    TStringList sl;
    Dump(sl, 0);
    // A diagnostic rewritten for every console of every build: waiting for the disk each time
    // cost more than the build.
    SaveFileBytesReplacing(FileName, sl.Text());
}

// ---- Element behaviour for the children ----

namespace {
template <class Fn> void ForChildren(const TQvContainer& C, Fn&& F) {
    // Goes by index and reads Count each time round, so a callback that changes the list leaves no
    // invalid iterator behind.
    for (int i = 0; i < C.Count(); ++i) {
        if (TQvElement* e = C.GetElement(i)) {
            F(*e);
        }
    }
}
} // namespace

void TQvContainer::AssignContainerData(const TQvElement& Source) {
    FTags = Source.FTags;
    InitProfil(Source.FProfil);
    // The source's pointer names an element in the source's surroundings, so just the index is
    // taken over.
    FStackRef = nullptr;
    FStackRefIndex = Source.FStackRefIndex;
    FStackPlus = Source.FStackPlus;
    FStackMinus = Source.FStackMinus;
    FStackOffsSeq = Source.FStackOffsSeq;
    // Lengths are rounded to three decimals, so 12.34567 becomes 12.346 in the copy.
    SetLWH(RoundToDecimals(Source.FLen, 3), RoundToDecimals(Source.FWid, 3),
           RoundToDecimals(Source.FHei, 3));
    FBaseArtNr = Source.FBaseArtNr;
    FWrlName = Source.FWrlName;
}

void TQvContainer::AssignFrom(const TCloneObject& Base, const std::string& NewName) {
    const auto* src = dynamic_cast<const TQvContainer*>(&Base);
    QV_ASSERT_MSG(src != nullptr, "TQvContainer.Clone: source is no container");
    // Should the assertion return, the object is left as it was.
    if (!src) {
        return;
    }
    TCloneObject::AssignFrom(Base, NewName);
    AssignContainerData(*src);
    CloneChildrenOf(*src);
}

void TQvContainer::CloneChildrenOf(const TQvContainer& Source) {
    for (int i = 0; i < Source.Count(); ++i) {
        if (TQvElement* c = Source.GetElement(i)) {
            // The released clone belongs to this container through Add. Empty slots are not
            // copied, so a child at 2 behind an empty slot at 1 moves to 1 in the copy.
            Add(TQvElement::Clone(*c, "").release());
        }
    }
}

void TQvContainer::DoMakeValid() {
    QV_ASSERT_MSG(!Valid(), "TQvContainer.DoMakeValid: already valid");
    TOpenObjectOcc::DoMakeValid();
    ResetFirstVolumeItem();
    std::vector<TQvVolumeItem*> items;
    ForChildren(*this, [&](TQvElement& c) {
        // Elements such as initialised dummies carry this tag and must not enlarge the box.
        if (c.Tagged(tgNoVolume)) {
            return;
        }
        c.MakeValid();
        for (const auto& v : c.VolumeList()) {
            items.push_back(v.get());
        }
    });
    QV_ASSERT_MSG(VolumeList().Count() == 1, "TQvContainer.DoMakeValid: not one volume item");
    TQvVolumeItem& own = FirstVolumeItem();
    for (TQvVolumeItem* v : items) {
        // A box that was never filled has no extent to add and would distort the union.
        if (v->LocalBox().FInitialized) {
            own.InitOrAddGlobalToLocalBox(*v);
        }
    }
    // The children's global boxes went straight into the local box, so no further placement may be
    // applied; hence the identity matrix.
    own.MakeValid(IdentityMatrix, false);
}

void TQvContainer::Reset() {
    // Taken before BasicReset changes the placement. The children carry global placements and are
    // moved back by the same amount: with the container at x = 100, a child at 130 ends at 30.
    const TMatrix inv = InvertMatrix(TM());
    ForChildren(*this, [&](TQvElement& c) { c.Transform(inv); });
    BasicReset();
}

void TQvContainer::Transform(const TMatrix& M) {
    // The tag holds the children in place too, not just the container.
    if (Tagged(tgNoTransform)) {
        return;
    }
    TOpenObjectOcc::Transform(M);
    InvalidateVolume();
    // Container and children get the same matrix, because a child's placement is global and not
    // relative to its container.
    ForChildren(*this, [&](TQvElement& c) { c.Transform(M); });
}

void TQvContainer::MoveTo(double X, double Y, double Z) {
    const TMatrix& m = TM();
    // Row 3 of the matrix holds the position, so the move is the difference: from x = 40 to x =
    // 100 it moves by 60.
    Move(X - MEntry(m, 3, 0), Y - MEntry(m, 3, 1), Z - MEntry(m, 3, 2));
}

void TQvContainer::FlipLocalX() {
    ForChildren(*this, [](TQvElement& c) { c.FlipLocalX(); });
}

void TQvContainer::SetShowMode(TShowMode Value) {
    TQvElement::SetShowMode(Value);
    ForChildren(*this, [Value](TQvElement& c) { c.SetShowMode(Value); });
}

void TQvContainer::SetxLayer(TLayer Value) {
    TQvElement::SetxLayer(Value);
    // Other containers change their own layer alone, so their children can lie on different
    // layers.
    if (IsMolecule()) {
        ForChildren(*this, [Value](TQvElement& c) { c.SetxLayer(Value); });
    }
}

void TQvContainer::InvalidateVolume() {
    Invalidate();
    TQvElement::InvalidateVolume();
}

void TQvContainer::WriteQVX(TSysIniFile& File, int& N) {
    if (Tagged(tgUnsichtbar)) {
        return;
    }
    // With this tag the container is written as one element; otherwise just the children are
    // written and the container itself leaves no entry.
    if (Tagged(tgNoWriteExpand)) {
        TQvElement::WriteQVX(File, N);
        return;
    }
    ClearLayerNumbers();
    ForChildren(*this, [&](TQvElement& c) { c.WriteQVX(File, N); });
}

void TQvContainer::SetSelectedInt(std::int16_t Value, bool Recursive) {
    TQvElement::SetSelectedInt(Value, Recursive);
    // Selecting a molecule or an assembly takes in its parts even when the call is not recursive.
    if (!Recursive && !Tagged(tgMolecule) && !Tagged(tgAssembly)) {
        return;
    }
    for (int i = 0; i < Count(); ++i) {
        if (TQvElement* c = GetElement(i)) {
            // Children get rising numbers above their container's: with Value 1 they become 2, 3,
            // 4. Zero or less clears them all to 0.
            c->SetSelectedInt(Value > 0 ? static_cast<std::int16_t>(Value + i + 1) : 0, true);
        }
    }
}

void TQvContainer::CompileToLibrary() {
    // A general container compiles no entry of its own here; TQvMolecule has a version that does.
    SetDrawMode(dmClassic);
}

std::string TQvContainer::GetRefNameIndexFor(const TOpenObject* Obj) const {
    const int i = IndexOf(dynamic_cast<const TQvElement*>(Obj));
    // Counts from 1, so the first child gives "01". An object that is no element or no direct
    // child gives an empty text.
    return i < 0 ? std::string() : SafeFormat("%.2d", {i + 1});
}

void TQvContainer::SaveOcc(const std::string& FilePath) {
    for (int i = 0; i < Count(); ++i) {
        if (TQvElement* c = GetElement(i)) {
            // The suffix counts from 0 and grows with each level: child 2 of "a" is saved as
            // "a_02", and its own first child as "a_02_00".
            c->SaveOcc(SafeFormat("%s_%.2d", {FilePath, i}));
        }
    }
}

void TQvContainer::OnCreateByParam() {
    Init("", apNone, true);
}

void TQvContainer::OnCreateByParamError() {
    TQvElement::OnCreateByParamError();
    Clear();
    // With the list gone as well, the next call to Elemente starts a new one with ownership on.
    FList.reset();
}

void TQvContainer::MakeStrebdocks(TObjectListX& List) {
    ForChildren(*this, [&](TQvElement& c) { c.MakeStrebdocks(List); });
}

void TQvContainer::MakeCorners(TLocalPickCorner::TList& SL) {
    // Without a library entry the container adds nothing of its own; the same holds for
    // MakePoints.
    if (LibEntry()) {
        TQvElement::MakeCorners(SL);
    }
}

void TQvContainer::MakePoints(TLocalPickPoint::TList& SL) {
    if (LibEntry()) {
        TQvElement::MakePoints(SL);
    }
}

void TQvContainer::MakeECPoints(TStringList& SL) {
    if (!IsMolecule()) {
        return;
    }
    // Both placements are global, so the inverse makes the child's relative: a molecule at x = 100
    // with a child at 130 writes an offset of 30, wherever the molecule stands.
    const TMatrix inv = InvertMatrix(TM());
    ForChildren(*this, [&](TQvElement& c) {
        auto l = c.ECPoints();
        // The child's placement relative to the molecule.
        const std::string diff = MatrixToTMSText(MultiplyMatrix(c.TM(), inv));
        for (int i = 0; i < l->Count(); ++i) {
            SL.Add(Trim((*l)[i]) + " " + diff);
        }
    });
}

// ---- Molecule fan-out of the library builders ----

template <class Fn> void TQvContainer::ForEachMoleculePart(Fn&& Fn_) {
    auto parts = TQvList<TQvElement>::CreateFrom(*this, true);
    for (TQvElement* e : *parts) {
        // The list already holds the nested parts, so a container inside it is skipped; passing it
        // on would reach its parts a second time.
        if (!e->IsContainer()) {
            Fn_(*e);
        }
    }
}

// A molecule hands the builder call to its leaf parts, which share the buffer passed in, if there
// is one. Any other container is built like a single element. Call is pasted after "e.", so it has
// to be a method call.
#define QV_MOLECULE_FANOUT(Call, ElementCall)                                                      \
    if (IsMolecule()) {                                                                            \
        ForEachMoleculePart([&](TQvElement& e) { e.Call; });                                       \
    } else {                                                                                       \
        ElementCall;                                                                               \
    }

void TQvContainer::MakeFacesLight(TOpenBinaryConvexFaces& OB) {
    QV_MOLECULE_FANOUT(MakeFacesLight(OB), TQvElement::MakeFacesLight(OB))
}
void TQvContainer::MakeFacesNormal() {
    QV_MOLECULE_FANOUT(MakeFacesNormal(), TQvElement::MakeFacesNormal())
}
void TQvContainer::MakeFacesDetailed() {
    QV_MOLECULE_FANOUT(MakeFacesDetailed(), TQvElement::MakeFacesDetailed())
}
void TQvContainer::MakeLinesNormal() {
    QV_MOLECULE_FANOUT(MakeLinesNormal(), TQvElement::MakeLinesNormal())
}
void TQvContainer::MakeEdgesLight(TOpenBinaryEdges& OB) {
    QV_MOLECULE_FANOUT(MakeEdgesLight(OB), TQvElement::MakeEdgesLight(OB))
}
void TQvContainer::MakeEdgesNormal() {
    QV_MOLECULE_FANOUT(MakeEdgesNormal(), TQvElement::MakeEdgesNormal())
}
void TQvContainer::MakeEdgesDetailed() {
    QV_MOLECULE_FANOUT(MakeEdgesDetailed(), TQvElement::MakeEdgesDetailed())
}
void TQvContainer::MakePointsStandard(TOpenBinaryPoints& OB) {
    QV_MOLECULE_FANOUT(MakePointsStandard(OB), TQvElement::MakePointsStandard(OB))
}
void TQvContainer::MakePointsAdditional(TOpenBinaryPoints& OB) {
    QV_MOLECULE_FANOUT(MakePointsAdditional(OB), TQvElement::MakePointsAdditional(OB))
}
void TQvContainer::MakeCaption() {
    QV_MOLECULE_FANOUT(MakeCaption(), TQvElement::MakeCaption())
}

#undef QV_MOLECULE_FANOUT

void TQvContainer::DoDrawToLibrary() {
    ForEachMoleculePart([](TQvElement& e) {
        // Each part is drawn at its own placement. TQvMolecule::CompileToLibrary has reset the
        // molecule before, so these placements are relative to its origin.
        PushTransform(e.TM());
        e.DoDraw();
        PopTransform();
    });
}

// ---- Exports ----

void TQvContainer::SaveToPointStat(TOpenPointStatHandler& PS) {
    // With a library entry the container is saved as one element, without one child by child;
    // DoCompileToQvV makes the same choice.
    if (LibEntry()) {
        TQvElement::SaveToPointStat(PS);
    } else if (!Tagged(tgUnsichtbar)) {
        ForChildren(*this, [&](TQvElement& c) { c.SaveToPointStat(PS); });
    }
}

void TQvContainer::DoCompileToQvV(TSysIniFile* Info) {
    if (LibEntry()) {
        TQvElement::DoCompileToQvV(Info);
        return;
    }
    ForChildren(*this, [&](TQvElement& c) { c.CompileToQvV(Info); });
}

// ---- Drawing the children ----

void TQvContainer::BeginDraw() {
    if (LibEntry()) {
        TQvElement::BeginDraw();
        return;
    }
    // Without a library entry the container has nothing to show here but the axis tripod, and that
    // just for selection level 1.
    if (SelectedLevel() != 1) {
        return;
    }
    switch (QvDrawState().SelectionMarkMode) {
    case skkNormal:
        glxAxisTripodOfMatrix(TM(), 100);
        break;
    case skkStack:
        glxAxisTripodOfMatrix(FinallyStackTM(), 100);
        break;
    default:
        break;
    }
}

void TQvContainer::EndDraw() {
    if (LibEntry()) {
        TQvElement::EndDraw();
        return;
    }
    if (Tagged(tgUnsichtbar)) {
        return;
    }
    // The same condition guards the pop below, so pushes and pops stay paired.
    if (IdCreate() >= 0) {
        PushObjectPickName();
    }
    const TQvDrawState& st = QvDrawState();
    auto en = GetEnumerator();
    while (en->MoveNext()) {
        TQvElement* c = en->Current();
        if (!c) {
            continue;
        }
        // Asked before each child, and a missing callback means to go on. The loop is left with
        // break and not return, so the pick name is still popped and the caption still drawn.
        if (st.OnContinueContainerDrawing && !st.OnContinueContainerDrawing(*this)) {
            break;
        }
        DrawChild(*c);
    }
    if (IdCreate() >= 0) {
        PopObjectPickName();
    }
    DrawFlexCaption();
}

void TQvContainer::DrawChild(TQvElement& Child) {
    // A child that fails is reported and its siblings are still drawn. Lack of memory is caught
    // apart because its message adds a hint about the graphics card. Exceptions of other types
    // pass through.
    try {
        Child.Draw();
    } catch (const std::bad_alloc& e) {
        ReportDrawingFailure(Child, e, true);
    } catch (const Exception& e) {
        ReportDrawingFailure(Child, e, false);
    }
}

void TQvContainer::ReportDrawingFailure(TQvElement& Child, const std::exception& E,
                                        bool OutOfMemory) {
    const std::string t1 = SafeFormat("ItemClassName=%s ItemName=\"%s\"", {ClassName(), Name()});
    const std::string t2 =
        SafeFormat("SubClassName=%s SubName=\"%s\"", {Child.ClassName(), Child.Name()});
    const std::string t3 =
        SafeFormat("Exception %s=\"%s\"", {ExceptionClassName(E), std::string(E.what())});
    // Only a lack of memory points at the graphics card; any other failure carries no guess.
    const std::string t4 =
        OutOfMemory ? TranslateText("Die eingesetzte Grafikkarte hat eventuell keinen eigenen "
                                    "Speicher\rund kann deshalb keine komplexeren Objekte "
                                    "darstellen.")
                    : std::string();
    TSysLogger& log = GlobalLogger();
    log.Info(t2);
    log.Info(t3);
    log.Error(t1 + " " + t2 + " " + t3);
    TQvDrawState& st = QvDrawState();
    // Each failure is logged, but the message box appears just when the count was 0, or a scene
    // with many broken parts would show one box after another. The flush puts the log out before
    // the box blocks.
    if (st.DrawingFailureCount++ == 0) {
        log.Flush();
        ShowError(TranslateFormat("Es ist ein unerwarteter Fehler beim Zeichnen eines Objekts "
                                  "aufgetreten:\r%s\r%s\r%s\r%s",
                                  {t1, t2, t3, t4}));
    }
}

// ---- Container kinds ----

TQvGroup::TQvGroup() {
    SetTag(tgGroup);
}
TQvGroup::TQvGroup(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvContainer(Name, Profil, Persistent) {
    SetTag(tgGroup);
}

TQvAssembly::TQvAssembly() {
    SetTag(tgAssembly);
}
TQvAssembly::TQvAssembly(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvContainer(Name, Profil, Persistent) {
    SetTag(tgAssembly);
}

TQvMolecule::TQvMolecule() {
    // Both constructors set the tag, because container code such as SetSelectedInt asks for the
    // tag and not for the class.
    SetTag(tgMolecule);
}
TQvMolecule::TQvMolecule(const std::string& Name, TQvProfile Profil, bool Persistent)
    : TQvContainer(Name, Profil, Persistent) {
    SetTag(tgMolecule);
}

void TQvMolecule::CompileToLibrary() {
    // Copied by value, since Reset changes the placement. The molecule is compiled around its own
    // origin and then put back together with its children, also when compiling throws.
    const TMatrix saved = TM();
    Reset();
    MakeValid();
    try {
        CompileLibEntry();
    } catch (...) {
        Transform(saved);
        throw;
    }
    Transform(saved);
}

void TQvMolecule::DoDrawToLibrary() {
    TQvContainer::DoDrawToLibrary();
}

void TQvMolecule::WriteQVX(TSysIniFile& File, int& N) {
    // Goes past the container's version, so a molecule is written as one element and not part by
    // part.
    TQvElement::WriteQVX(File, N);
}

void TQvMolecule::OnCreateByParam() {
    TQvContainer::OnCreateByParam();
    SetTag(tgMolecule);
    // The profile comes from a file: a missing one is none, an unknown one the file's fault.
    const std::string text = GetParamStr("Profil=");
    const TQvProfile p = text.empty() ? apNone : StrToQvProfile(text, apUnknown);
    if (p == apUnknown) {
        throw eMinor(SafeFormat("%s: unbekanntes Profil \"%s\"", {ClassName(), text}));
    }
    InitLWH("", p, 0, 0, 0);
}

TQvMoleculeWriteExplode::TQvMoleculeWriteExplode() {
    // This class derives from TQvContainer and is a molecule by its tag alone, so what TQvMolecule
    // redefines does not apply to it.
    SetTag(tgMolecule);
    SetTag(tgWriteExplode);
}
TQvMoleculeWriteExplode::TQvMoleculeWriteExplode(const std::string& Name, TQvProfile Profil,
                                                 bool Persistent)
    : TQvContainer(Name, Profil, Persistent) {
    SetTag(tgMolecule);
    SetTag(tgWriteExplode);
}

void TQvDiverseMol::Init(const std::string& Name, double RM) {
    TQvProfile p = apNone;
    // The outcome is not checked; p starts as apNone, so it has a defined value even if it is not
    // set here.
    TryClassicProfile(p, RM, 2, 2);
    TQvElement::Init(Name, p, true);
}

TQvListe::TQvListe() : TQvListe("", apNone) {}

TQvListe::TQvListe(const std::string& Name, TQvProfile Profil) : TQvContainer(Name, Profil, false) {
    ListOnly();
}

void TQvListe::Insert(int I, TQvElement* E) {
    auto& l = Elemente();
    // Neither parent, map nor volume is touched, so an element can stand in a list while it still
    // belongs to its container.
    l.insert(l.begin() + I, E);
}

// ---- Dummy and single-box base ----

namespace {
// The dummy's pink as a Windows colour: the colour table has no entry to spare for it.
TBaseColor DummyColor() {
    TBaseColor c;
    // The bytes are 255, 128 and 255, so red and blue are equal and their order makes no
    // difference.
    c.FromWinColor(0xFF80FF);
    return c;
}
} // namespace

TQvDummy::TQvDummy() {
    // The tags that hide a dummy come from InitDummy, so one built this way stays without them
    // until that is called.
    SetTag(tgNoVerbinder);
}

TQvDummy::TQvDummy(const std::string& Name, TQvProfile Profil, double L, double B, double H) {
    InitDummy(Name, Profil, L, B, H);
    SetTag(tgNoVerbinder);
}

void TQvDummy::InitDummy(const std::string& Name, TQvProfile Profil, double L, double B, double H) {
    InitLWH(Name, Profil, L, B, H);
    SetColorValue(DummyColor());
    // The three tags act in different places: the first keeps the dummy out of QVX output of
    // containers and of the volume pair test, the second out of its container's box, the third out
    // of the collision searches.
    SetTag(tgUnsichtbar);
    SetTag(tgNoVolume);
    SetTag(tgNoCollision);
}

TMatrix TQvQElement::GetMirrorTM() const {
    // The element is changed for a moment although the method is const: it is reset to measure its
    // centre in its own coordinates, then its placement and inverse are put back. Nothing else may
    // read it meanwhile.
    auto& self = const_cast<TQvQElement&>(*this);
    const TMatrix tm = TM();
    const TMatrix tmi = self.TMI();
    self.BasicReset();
    self.MakeValid();
    const TVector3D c = self.Center();
    self.SetTM(tm);
    self.SetTMI(tmi);
    // The volume was worked out at the reset position and no longer fits the restored placement.
    self.Invalidate();
    // Mirroring in y followed by half a turn about z amounts to mirroring in x, and the shifts put
    // the mirror plane through the centre. With c = (10, 5, 2) the point (13, 7, 2) goes to (13,
    // -7, 2), (3, -2, 0), (-3, 2, 0) and ends at (7, 7, 2): x is reflected at 10, y and z are
    // unchanged.
    TMatrix m = TCreateMatrix::SXYZ(1, -1, 1);
    m = MultiplyMatrix(m, TCreateMatrix::TXYZ(TVector3D{-c[0], c[1], -c[2]}));
    m = MultiplyMatrix(m, TCreateMatrix::RZDeg(180));
    m = MultiplyMatrix(m, TCreateMatrix::TXYZ(c));
    return m;
}
