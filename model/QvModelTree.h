// The structure tree of a built fixture beside the 3D view: one node per model, below it the
// containers and elements and the property records; a selected node resolves to what it shows.
// The nodes are built here free of Qt; the tree view mirrors them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelQv.h"
#include "QvProperties.h"

// One node: its text and the object it stands for (a model, an element, a property record, or
// none for the node "Eigenschaften").
struct TModelTreeNode {
    using TList = std::vector<std::unique_ptr<TModelTreeNode>>;
    std::string Text;
    TObject* Data = nullptr;
    TList Children;
    TModelTreeNode& Add(std::string Text, TObject* Data);
};

// The top-level nodes of Model and its sub-models. TopContainers shows only the containers
// "Adaptionen" and "Extern" (the freestyle builder).
TModelTreeNode::TList BuildModelTree(TModelQv& Model, bool TopContainers);

// Assemblies, adaptation elements and groups other than adaptation groups stay collapsed, as
// does a node without data.
bool ExpandsTreeNode(const TObject* Data);

// DataPath holds the node's data and then that of each node above it; empty for no node.
// False when the node stands for an object of another class.
bool GetTreeNodeObjects(const std::vector<TObject*>& DataPath, TModelQv*& Model,
                        TQvElement*& Element, TQvProperties*& Properties);

// The nodes in display order (each before its children), as the absolute index counts them.
std::vector<const TModelTreeNode*> FlattenTree(const TModelTreeNode::TList& Nodes);
