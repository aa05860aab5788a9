// The standard builder's structure tree: filled from the builder model, a selected node applied
// to the view, the tree following the view's picks, and the tickets that select or reset.
#include <algorithm>

#include "CollisionChecker.h"
#include "FQBMain.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvAddOn.h"
#include "QvStruts.h"
#include "QvUtils.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysTicket.h"

namespace {
// A failed console is hidden (its parts stood where the search gave up): its pick shows the
// adaptation it was to carry, where that stands on the workpiece; its marked part, which the
// view draws, is picked itself.
TQvElement* WhereItStands(TQvElement* E) {
    // Only a container, or a hidden part without the error mark, goes on to the climb. Null, a
    // visible part and a hidden part tagged tgHasError come back unchanged.
    if (!E || (!E->IsContainer() && (!E->Tagged(tgUnsichtbar) || E->Tagged(tgHasError))))
        return E;
    for (TQvElement* P = E; P; P = P->Parent()) {
        if (auto* G = dynamic_cast<TQvAdaReferenceGroup*>(P)) {
            TQvAdaptation* A = G->RefAda();
            if (A && A->Failed())
                return A;
            // The nearest reference group decides alone: if its adaptation is missing or has not
            // failed, groups further up are not asked and E itself is returned.
            break;
        }
    }
    return E;
}

// The data of Node and of each node above it, Node first; empty when Node is not in Nodes.
bool PathTo(const TModelTreeNode::TList& Nodes, const TModelTreeNode* Node,
            std::vector<TObject*>& Path) {
    for (const auto& N : Nodes) {
        // Data is appended as the recursion unwinds, so for a node C under a root R the path
        // becomes C, R. Node is only compared by address, and Path stays untouched when it is not
        // found.
        if (N.get() == Node || PathTo(N->Children, Node, Path)) {
            Path.push_back(N->Data);
            return true;
        }
    }
    return false;
}

const TModelTreeNode* FindNode(const TModelTreeNode::TList& Nodes,
                               const std::function<bool(const TModelTreeNode&)>& Match) {
    for (const auto& N : Nodes) {
        // A node is tested before its children, so the first match in display order wins and a
        // parent beats its descendants.
        if (Match(*N))
            return N.get();
        if (const TModelTreeNode* C = FindNode(N->Children, Match))
            return C;
    }
    return nullptr;
}

// Depth first in child order, containers searched through.
TQvElement* FindByName(TQvElement& Below, const std::string& Name) {
    for (int I = 0; I < Below.ChildCount(); ++I) {
        TQvElement* C = Below.Child(I);
        if (!C)
            continue;
        // The comparison ignores case, and Below itself is never tested, only what lies under it.
        if (SameText(C->Name(), Name))
            return C;
        if (TQvElement* D = FindByName(*C, Name))
            return D;
    }
    return nullptr;
}
} // namespace

void TQBMF::ClearStructureTree() {
    FPort->ClearTree();
    FTree.clear();
    // Clearing FTree leaves this pointer dangling, so it must be null before OnTreeFilled lets
    // listeners look at the tree.
    FSelectedNode = nullptr;
    if (OnTreeFilled)
        OnTreeFilled();
    NodeSelect(nullptr);
}

void TQBMF::RefreshTreeView() {
    FPort->RefreshTree();
    // A rebuild replaces the node objects, so the selection is carried over by its position in the
    // flattened tree. That position must be taken before FTree is cleared.
    const auto Old = FlattenTree(FTree);
    const auto At = std::find(Old.begin(), Old.end(), FSelectedNode);
    const std::size_t Index = At == Old.end() ? 0 : static_cast<std::size_t>(At - Old.begin());
    FSelectedNode = nullptr;
    FTree.clear();
    if (TModelQv* M = FPort->Model())
        FTree = BuildModelTree(*M, false);
    const auto New = FlattenTree(FTree);
    // With position 5 selected, a new tree of 8 nodes selects its sixth, while one of 4 falls back
    // to the first. With no earlier selection the index is 0, also the first. Only the pointer is
    // restored here; NodeSelect is not run.
    if (!New.empty())
        FSelectedNode = Index < New.size() ? New[Index] : New.front();
    if (OnTreeFilled)
        OnTreeFilled();
}

// The change comes from the tree itself, so OnTreeNodeSelected is not raised, unlike in
// SelectTreeNode.
void TQBMF::TreeSelectionChanged(const TModelTreeNode* Node) {
    FSelectedNode = Node;
    NodeSelect(Node);
    RefreshView();
}

void TQBMF::NodeSelect(const TModelTreeNode* Node) {
    std::vector<TObject*> Path;
    // A null Node continues with an empty path, whereas a node that is not in FTree leaves the
    // current selection as it was.
    if (Node && !PathTo(FTree, Node, Path))
        return;
    TModelQv* Model = nullptr;
    TQvElement* Element = nullptr;
    TQvProperties* Props = nullptr;
    if (!GetTreeNodeObjects(Path, Model, Element, Props))
        return;
    // The old element is dropped first because a record whose name matches no element selects
    // nothing below, and the old pick would otherwise remain.
    if (CurrSelectedQvE())
        SelectElement(nullptr, false);
    FCurrSelectedQvP = nullptr;
    if (Props) {
        FCurrSelectedQvP = Props;
        if (Model) {
            if (TQvElement* Named = FindByName(Model->QvListe(), Props->Name()))
                SelectElement(Named, true);
        }
        // After the selection, so that the status bar keeps the record's texts.
        ShowStatusInfo(Props->TreeInfo(), Props->StatusInfo());
    } else if (Element) {
        SelectElement(WhereItStands(Element), false);
    }
    FCurrSelectedModel = Model;
}

// An element without a node of its own is represented by its closest ancestor that has one; null,
// or no listed ancestor, gives null.
const TModelTreeNode* TQBMF::NodeOfElement(const TQvElement* Element) const {
    for (const TQvElement* E = Element; E; E = E->Parent()) {
        if (const TModelTreeNode* N =
                FindNode(FTree, [E](const TModelTreeNode& N) { return N.Data == E; }))
            return N;
    }
    return nullptr;
}

// Tells the tree first and then applies the node to the view, without refreshing the view; callers
// that need a redraw do it themselves.
void TQBMF::SelectTreeNode(const TModelTreeNode* Node) {
    FSelectedNode = Node;
    if (OnTreeNodeSelected)
        OnTreeNodeSelected(Node);
    NodeSelect(Node);
}

void TQBMF::Select(const std::string& FN) {
    if (!Docked())
        return;
    GlobalLogger().Info("Select QB (%s)", {FN});
    // The text must match exactly, including case; of several nodes with the same text the first
    // in tree order is taken.
    if (const TModelTreeNode* N =
            FindNode(FTree, [&FN](const TModelTreeNode& N) { return N.Text == FN; }))
        SelectTreeNode(N);
}

void TQBMF::SelectQvE(TQvElement* Element) {
    const TModelTreeNode* N = NodeOfElement(Element);
    if (!N)
        return;
    SelectTreeNode(N);
    if (OnFocusTree)
        OnFocusTree();
}

void TQBMF::AfterElementSelected() {
    // The tree only follows; its change would select again.
    if (const TModelTreeNode* N = NodeOfElement(CurrSelectedQvE())) {
        // Kept in step so that RefreshTreeView can later restore this position. When no node is
        // found, the tree keeps its former selection.
        FSelectedNode = N;
        if (OnTreeNodeSelected)
            OnTreeNodeSelected(N);
        if (OnFocusTree)
            OnFocusTree();
    }
}

void TQBMF::TreeDoubleClick(const TModelTreeNode* Node) {
    if (!Node)
        return;
    if (auto* Props = dynamic_cast<TQvProperties*>(Node->Data)) {
        // The model is written and saved only when the handler returns true; without a handler, or
        // on false, nothing is stored.
        if (OnEditProperties && OnEditProperties(*Props)) {
            if (TModelQv* M = FPort->Model()) {
                M->WriteProperties();
                M->SaveForReload();
            }
        }
    } else if (dynamic_cast<TQvElement*>(Node->Data)) {
        SetViewToSelectedObject();
        RefreshView();
    }
}

TQvElement* TQBMF::FindElementById(int Id) {
    TModelQv* M = FPort->Model();
    return M ? M->FindQvElement(Id) : nullptr;
}

TQvElement* TQBMF::RepresentativeElement(TQvElement* Element) {
    if (!Element)
        return nullptr;
    TQvElement* Outer = Element->FirstTreeParent();
    QV_ASSERT_MSG(Outer == Element || !Outer->Tagged(tgAssembly),
                  "TQBMF.RepresentativeElement: a molecule that is an assembly");
    // A strut control stands for itself even when only an ancestor is listed in the tree.
    if (dynamic_cast<TQvStrutControl*>(Element))
        return Element;
    for (TQvElement* E = Element; E; E = E->Parent()) {
        if (FindNode(FTree, [E](const TModelTreeNode& N) { return N.Data == E; }))
            return E;
    }
    // Unlike NodeOfElement, a search without a hit falls back to the element itself, so a non-null
    // argument never yields null.
    return Element;
}

// Returns true when the command is known, even if it then had nothing to do, such as a reset for
// another base model. False means an unknown command or a selection whose data is neither an
// element nor a collision pair.
bool TQBMF::HandleTreeTicket(TSysTicket& Ticket) {
    TModelQv* M = FPort->Model();
    if (SameText(Ticket.Command(), "cmd.Select")) {
        if (auto* E = dynamic_cast<TQvElement*>(Ticket.Data())) {
            SelectElement(E, false);
        } else if (auto* P = dynamic_cast<TCollisionChecker::TPair*>(Ticket.Data())) {
            ShowCollisionPair(P->QvE1(), P->QvE2());
        } else {
            return false;
        }
        RefreshView();
    } else if (SameText(Ticket.Command(), "cmd.Reset")) {
        if (M && Ticket.Data() &&
            static_cast<const void*>(Ticket.Data()) == static_cast<const void*>(M->BaseModel())) {
            // The reset frees the elements the tree, the view and the collision display hold.
            FCE1 = FCE2 = nullptr;
            // Must run before Reset, since the nodes keep plain pointers to the elements in their
            // Data.
            ClearStructureTree();
            M->Reset(false);
        }
    } else if (SameText(Ticket.Command(), "cmd.CoordsToClipBoard")) {
        if (M && OnClipboardText)
            OnClipboardText(M->GetCoordsToClipBoardString(Ticket.Params()));
    } else if (SameText(Ticket.Command(), "cmd.AddOnChanged")) {
        // The parameters are the edited definition line itself.
        FAddOnVisu->InitOrUpdateItem("", Ticket.Params());
        // The item is fetched after the update, which may have created it, and is coloured again
        // on each change.
        if (TQvElement* Item = FAddOnVisu->Item())
            Item->SetColorValue(QvColorYellow);
        RefreshView();
    } else {
        return false;
    }
    return true;
}
