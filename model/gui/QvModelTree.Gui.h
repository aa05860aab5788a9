// The structure tree in a tree view: filled from the nodes of the model and its sub-models,
// the selection kept by position, and a selected node resolved to what it stands for.
#pragma once

#include <QTreeWidget>

#include "QvModelTree.h"

// The view's change event stays off while it is filled and is not fired for the restored
// selection.
void FillModelTree(QTreeWidget& TreeView, TModelQv& Model, bool TopContainers);
// False when the node stands for an object of another class; true for no node.
bool GetTreeNodeObjects(const QTreeWidgetItem* Node, TModelQv*& Model, TQvElement*& Element,
                        TQvProperties*& Properties);
