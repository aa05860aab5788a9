// The nodes of the structure tree and what a selected node stands for.
#include "QvModelTree.h"

#include "QvAdaptation.h"
#include "SysKernel.h"
#include "RtlStrings.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
// Hidden, but drawn all the same: a part a fault names (its console failed and is hidden).
bool IsDrawn(const TQvElement& E) {
    return !E.Tagged(tgUnsichtbar) || E.Tagged(tgHasError);
}

// Looks through nested containers to the first drawn part. The flags of a nested container itself
// are not consulted here, and a container with a library entry counts as visible even without
// children.
bool HasVisibleContent(const TQvElement& C) {
    if (C.LibEntry()) {
        return true;
    }
    for (int i = 0; i < C.ChildCount(); ++i) {
        const TQvElement* c = C.Child(i);
        if (!c) {
            continue;
        }
        if (c->IsContainer() ? HasVisibleContent(*c) : IsDrawn(*c)) {
            return true;
        }
    }
    return false;
}

// The star marks a hidden element. Among children it appears only on parts with an error, because
// AddChildren has already dropped the other hidden ones.
std::string TreeText(TQvElement& E) {
    return (E.Tagged(tgUnsichtbar) ? "*" : "") + E.TreeInfo();
}

// Declared ahead because AddContainer and AddChildren call each other on the way down.
void AddContainer(TQvElement& C, TModelTreeNode& Below, bool OwnNode);

void AddChildren(TQvElement& C, TModelTreeNode& Node) {
    for (int i = 0; i < C.ChildCount(); ++i) {
        TQvElement* c = C.Child(i);
        if (!c || !IsDrawn(*c)) {
            continue;
        }
        // These parts get no node of their own: their children move up into Node. The test comes
        // first, so tgNoSubtree wins over tgMolecule when both are set.
        if (c->Tagged(tgNoSubtree) || (c->IsContainer() && c->Tagged(tgWriteExplode))) {
            // A part that fails to list itself leaves the rest of the tree standing.
            try {
                // Children added before the exception stay in Node; only the remainder of this
                // part is lost.
                AddContainer(*c, Node, false);
            } catch (const std::exception&) {
            }
        } else if (c->Tagged(tgMolecule)) {
            // A molecule is a leaf even when it is a container, so its children are not listed.
            Node.Add(TreeText(*c), c);
        } else if (c->IsContainer()) {
            AddContainer(*c, Node, true);
        } else {
            Node.Add(TreeText(*c), c);
        }
    }
}

void AddContainer(TQvElement& C, TModelTreeNode& Below, bool OwnNode) {
    // Checked before the node is added, otherwise containers without visible content would leave
    // empty nodes behind.
    if (!HasVisibleContent(C)) {
        return;
    }
    AddChildren(C, OwnNode ? Below.Add(TreeText(C), &C) : Below);
}

void AddProperties(TModelQv& M, TModelTreeNode& Node) {
    std::unique_ptr<TStringList> sl = M.PListe().CreateSL();
    if (sl->Count() == 0) {
        return;
    }
    TModelTreeNode& props = Node.Add(TranslateText("Eigenschaften"), nullptr);
    for (int i = 0; i < sl->Count(); ++i) {
        // The cast relies on CreateSL storing only TQvProperties objects. The string list dies
        // with this function while the nodes keep the record pointers, so the records must outlive
        // the tree.
        auto* p = static_cast<TQvProperties*>(sl->Objects(i));
        std::string text = Trim(p->TreeInfo());
        props.Add(text.empty() ? p->ClassName() : text, p);
    }
}

void AddModel(TModelQv& M, bool TopContainers, const std::string& MainFolder,
              TModelTreeNode::TList& Nodes) {
    auto node = std::make_unique<TModelTreeNode>();
    // Sub-models are named relative to the main model's folder, not to their own.
    node->Text = ExtractRelativePathTo(M.OrigFileName(), MainFolder);
    node->Data = &M;
    // Moving the unique_ptr into Nodes does not move the node itself, so this reference stays
    // valid.
    TModelTreeNode& n = *node;
    Nodes.push_back(std::move(node));
    if (TopContainers) {
        AddContainer(M.Adaptionen(), n, true);
        AddContainer(M.Extern(), n, true);
    } else {
        // The list gets no node of its own, as the model node already stands for it:
        // GetTreeNodeObjects answers a model with its QvListe.
        AddContainer(M.QvListe(), n, false);
    }
    if (!M.FreeStyleMode()) {
        AddProperties(M, n);
    }
}

void Flatten(const TModelTreeNode::TList& Nodes, std::vector<const TModelTreeNode*>& Res) {
    for (const auto& n : Nodes) {
        Res.push_back(n.get());
        Flatten(n->Children, Res);
    }
}
} // namespace

TModelTreeNode& TModelTreeNode::Add(std::string Text, TObject* Data) {
    auto n = std::make_unique<TModelTreeNode>();
    n->Text = std::move(Text);
    n->Data = Data;
    Children.push_back(std::move(n));
    // The reference survives later additions because the vector holds pointers to separately
    // allocated nodes.
    return *Children.back();
}

TModelTreeNode::TList BuildModelTree(TModelQv& Model, bool TopContainers) {
    TModelTreeNode::TList res;
    const std::string folder = ExtractFilePath(Model.OrigFileName());
    for (TModelQv* m : Model.CreateModelList()) {
        AddModel(*m, TopContainers, folder, res);
    }
    return res;
}

bool ExpandsTreeNode(const TObject* Data) {
    if (!Data || dynamic_cast<const TQvAssembly*>(Data)) {
        return false;
    }
    // Tested before the general group check, so an adaptation group expands even where it also
    // passes as a TQvGroup.
    if (dynamic_cast<const TQvAdaptationGroup*>(Data)) {
        return true;
    }
    return !dynamic_cast<const TQvCustomAdaptation*>(Data) && !dynamic_cast<const TQvGroup*>(Data);
}

bool GetTreeNodeObjects(const std::vector<TObject*>& DataPath, TModelQv*& Model,
                        TQvElement*& Element, TQvProperties*& Properties) {
    Model = nullptr;
    Element = nullptr;
    Properties = nullptr;
    // No selection and a node without data, such as "Eigenschaften", both succeed with all three
    // results null.
    if (DataPath.empty() || !DataPath.front()) {
        return true;
    }
    TObject* data = DataPath.front();
    if (auto* m = dynamic_cast<TModelQv*>(data)) {
        Model = m;
        Element = &m->QvListe();
        return true;
    }
    if (auto* e = dynamic_cast<TQvElement*>(data)) {
        Element = e;
    } else if (auto* p = dynamic_cast<TQvProperties*>(data)) {
        Properties = p;
    } else {
        return false;
    }
    // Climbs to the nearest model above the node. For a property record the path is record, null,
    // model: dynamic_cast turns the null into null and the loop goes on. Without a model in the
    // path the result is still true and Model stays null.
    for (std::size_t i = 1; i < DataPath.size() && !Model; ++i) {
        Model = dynamic_cast<TModelQv*>(DataPath[i]);
    }
    return true;
}

std::vector<const TModelTreeNode*> FlattenTree(const TModelTreeNode::TList& Nodes) {
    std::vector<const TModelTreeNode*> res;
    Flatten(Nodes, res);
    return res;
}
