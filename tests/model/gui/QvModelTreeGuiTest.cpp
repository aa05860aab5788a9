// The structure tree in a tree view on the offscreen platform: the selection kept by absolute
// index across a rebuild, no change event while filling, the expand rules on the items, and
// the objects of a selected item.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "QvAdaptation.h"
#include "QvModelTree.Gui.h"
#include "SysHelper.Gui.h"

namespace {
// Fills a tree widget from a small model and checks what holds after each fill. Nodes are
// addressed by absolute index, counted from 0 over the whole tree, and the fixture counts change
// events with a handler set before the first fill. One test follows selection and counter through
// rebuilds, the other maps nodes back to model objects and checks their expansion.
class QvModelTreeGui : public testing::Test {
protected:
    void SetUp() override {
        M.Initialize(nullptr, &Base, nullptr);
        for (const char* n : {"r1", "r2", "r3"}) {
            M.Rahmen().Add(std::make_unique<TQvElement>(n, apNone, true));
        }
        TQvProperties* rec = nullptr;
        M.PListe().TryFindOrCreate("Rec", rec);
        OnChange(&Tree) = [this](QObject*) { ++Changes; };
    }
    // The iterator visits a parent before its children, collapsed ones included. Returns null when
    // the index lies past the last node.
    QTreeWidgetItem* At(int AbsoluteIndex) {
        int i = 0;
        for (QTreeWidgetItemIterator it(&Tree); *it; ++it, ++i) {
            if (i == AbsoluteIndex) {
                return *it;
            }
        }
        return nullptr;
    }
    TBaseModel Base;
    // Declared after Base, whose address it receives in SetUp, and so destroyed before it.
    TModelQv M;
    QTreeWidget Tree;
    int Changes = 0;
};

TEST_F(QvModelTreeGui, TheSelectionIsKeptByAbsoluteIndex) {
    FillModelTree(Tree, M, false);
    // model, Aufbau, Rahmen, r1, r2, r3, Eigenschaften, Rec
    ASSERT_NE(At(7), nullptr);
    EXPECT_EQ(SelectedAbsoluteIndex(&Tree), 0) << "nothing was selected: the first node";
    Tree.setCurrentItem(At(4));
    EXPECT_EQ(Changes, 1);
    FillModelTree(Tree, M, false);
    EXPECT_EQ(SelectedAbsoluteIndex(&Tree), 4);
    // Ties index 4 to the second Rahmen element, r2, since GetElement counts from 0.
    EXPECT_EQ(Tree.currentItem()->text(0).toStdString(), M.Rahmen().GetElement(1)->TreeInfo());
    EXPECT_EQ(Changes, 1) << "no change event while filling";

    Tree.setCurrentItem(At(7));
    // Removes Rec, the node at index 7, so the remembered index no longer exists at the next fill.
    M.PListe().Clear();
    FillModelTree(Tree, M, false);
    EXPECT_EQ(SelectedAbsoluteIndex(&Tree), 0) << "the tree shrank below it";
    OnChange (&Tree)(&Tree);
    // One event from selecting node 4, one from node 7 and one from the direct call make 3; the
    // fills added none.
    EXPECT_EQ(Changes, 3) << "the change event is back";
}

TEST_F(QvModelTreeGui, ExpandRulesAndSelectedObjects) {
    auto* ada = M.AdaOrig().Add(std::make_unique<TQvAdaptation>());
    ada->InitAdaObj(&Base.Adaptations().CreateNew(), false, sm_Undefined);
    ada->Add(std::make_unique<TQvElement>("c", apNone, true));
    auto* group = M.Rahmen().Add(std::make_unique<TQvGroup>("g", apNone));
    group->Add(std::make_unique<TQvElement>("g1", apNone, true));
    FillModelTree(Tree, M, false);
    int checked = 0;
    for (QTreeWidgetItemIterator it(&Tree); *it; ++it) {
        TModelQv* m = nullptr;
        TQvElement* e = nullptr;
        TQvProperties* p = nullptr;
        ASSERT_TRUE(GetTreeNodeObjects(*it, m, e, p));
        // A node without children has nothing to expand, so its flag tells nothing.
        if ((*it)->childCount() == 0) {
            continue;
        }
        const TObject* data = e ? static_cast<TObject*>(e) : p;
        // The model node also yields an element, its QvListe. The rule has to be asked about the
        // model itself there.
        if (m && e == &M.QvListe()) {
            data = m;
        }
        EXPECT_EQ((*it)->isExpanded(), ExpandsTreeNode(data)) << (*it)->text(0).toStdString();
        ++checked;
    }
    // Keeps the loop from passing with hardly a node compared.
    EXPECT_GE(checked, 6);
    const QTreeWidgetItem* top = Tree.topLevelItem(0);
    EXPECT_TRUE(top->isExpanded()) << "a model";
    TModelQv* m = nullptr;
    TQvElement* e = nullptr;
    TQvProperties* p = nullptr;
    for (QTreeWidgetItemIterator it(&Tree); *it; ++it) {
        GetTreeNodeObjects(*it, m, e, p);
        if (e == ada) {
            EXPECT_FALSE((*it)->isExpanded()) << "an adaptation stays collapsed";
            EXPECT_EQ(m, &M) << "the model node above";
        } else if (e == group) {
            EXPECT_FALSE((*it)->isExpanded()) << "a group stays collapsed";
        } else if (e == &M.AdaOrig()) {
            EXPECT_TRUE((*it)->isExpanded()) << "an adaptation group expands";
        }
    }
    // A null item still counts as success, but must reset the pointers left over from the loop.
    EXPECT_TRUE(GetTreeNodeObjects(nullptr, m, e, p));
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(e, nullptr);
}
} // namespace
