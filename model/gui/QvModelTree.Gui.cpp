// The structure tree's view over the Qt-free nodes.
#include "QvModelTree.Gui.h"

#include <algorithm>
#include <vector>

#include "SysHelper.Gui.h"

namespace {
// Holds the node's object address as an integer; the item does not own the object, so a tree must
// be refilled before its objects go away.
constexpr int DataRole = Qt::UserRole;

TObject* DataOf(const QTreeWidgetItem* Item) {
    return reinterpret_cast<TObject*>(Item->data(0, DataRole).value<quintptr>());
}

// Appends each node before its children, so a position in Flat is the absolute index: root A with
// child B, then root C, gives A 0, B 1, C 2.
void AddItems(const TModelTreeNode::TList& Nodes, QTreeWidget& Tree, QTreeWidgetItem* Parent,
              std::vector<QTreeWidgetItem*>& Flat) {
    for (const auto& n : Nodes) {
        auto* item = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(&Tree);
        item->setText(0, QString::fromStdString(n->Text));
        item->setData(0, DataRole, QVariant::fromValue(reinterpret_cast<quintptr>(n->Data)));
        Flat.push_back(item);
        AddItems(n->Children, Tree, item, Flat);
    }
}
} // namespace

void FillModelTree(QTreeWidget& TreeView, TModelQv& Model, bool TopContainers) {
    const TModelTreeNode::TList nodes = BuildModelTree(Model, TopContainers);
    TEventMute<TNotifyEvent> mute(OnChange(&TreeView));
    // Read before clear() drops the selection; a negative index becomes 0.
    const int index = std::max(SelectedAbsoluteIndex(&TreeView), 0);
    std::vector<QTreeWidgetItem*> flat;
    TreeView.setUpdatesEnabled(false);
    TreeView.clear();
    AddItems(nodes, TreeView, nullptr, flat);
    TreeView.setUpdatesEnabled(true);
    if (!flat.empty()) {
        // An index past the end of a shorter tree falls back to the first node.
        TreeView.setCurrentItem(index < static_cast<int>(flat.size()) ? flat[index] : flat[0]);
    }
    for (QTreeWidgetItem* item : flat) {
        item->setExpanded(ExpandsTreeNode(DataOf(item)));
    }
    TreeView.update();
}

// Collects the objects from Node up to its root, Node first; a null Node gives an empty path.
bool GetTreeNodeObjects(const QTreeWidgetItem* Node, TModelQv*& Model, TQvElement*& Element,
                        TQvProperties*& Properties) {
    std::vector<TObject*> path;
    for (const QTreeWidgetItem* i = Node; i; i = i->parent()) {
        path.push_back(DataOf(i));
    }
    return GetTreeNodeObjects(path, Model, Element, Properties);
}
