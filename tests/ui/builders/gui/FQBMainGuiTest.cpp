// The standard builder's window on the offscreen platform: which option pages the parameter
// panel shows, the developer tab while a received file sets one of its switches, the boxes
// feeding the options, and the structure tree between the tree view and the view's selection.
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "BuildersTestSupport.h"
#include "FQBMain.Gui.h"
#include "FViewer.Form.Gui.h"
#include "ModelQv.h"
#include "QBTestPort.h"

namespace {

class StandardBuilderGui : public testing::Test {
protected:
    void SetUp() override {
        Model.Initialize(nullptr, &Base, nullptr);
        R1 = Model.Rahmen().Add(std::make_unique<TQvElement>("r1", apNone, true));
        R2 = Model.Rahmen().Add(std::make_unique<TQvElement>("r2", apNone, true));
    }
    // The tab's visibility in the parameter panel, -1 when the page is not there.
    int TabShown(const char* Caption) {
        QTabWidget* tabs = QB.Form().pcViewer;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == QString::fromUtf8(Caption)) {
                return tabs->isTabVisible(i) ? 1 : 0;
            }
        }
        return -1;
    }
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Base;
    TModelQv Model;
    TQvElement *R1 = nullptr, *R2 = nullptr;
    TQBMFGui QB{*Sched, [this] { return std::make_unique<TShownModelPort>(Model); }};
};

} // namespace

TEST_F(StandardBuilderGui, OptionPagesAndTheDeveloperTab) {
    EXPECT_EQ(TabShown("DEA"), 1);
    EXPECT_EQ(TabShown("VJQ/XQJ"), 1);
    EXPECT_EQ(TabShown("Rerovazo"), -1) << "tag 1 stays behind";
    EXPECT_EQ(TabShown("Kollisionsprüfung"), 0);
    EXPECT_EQ(TabShown("Qv-Entwicklungsparameter"), 0);

    QB.QB().Options().Boxes[obNoMerging] = TQBBuilderOptions::Checked;
    QB.ShowBuilderOptions();
    EXPECT_EQ(TabShown("Qv-Entwicklungsparameter"), 1) << "a set switch stays in sight";
    EXPECT_TRUE(QB.Boxes[obNoMerging]->isChecked());
    QB.Boxes[obNoMerging]->setChecked(false);
    EXPECT_EQ(QB.QB().Options().Boxes[obNoMerging], TQBBuilderOptions::Unchecked);
    QB.rbDeaPriorCluster->setChecked(true);
    EXPECT_EQ(QB.QB().Options().DeaCluster, deaGruppePrioritaet);
}

TEST_F(StandardBuilderGui, TheTreeViewSelectsAndFollows) {
    QB.QB().ModellRebuild(mrNone, &Base);
    ASSERT_GT(QB.tvStructure->topLevelItemCount(), 0);
    const auto itemOf = [&](const TObject* Data) -> QTreeWidgetItem* {
        for (const TModelTreeNode* n : FlattenTree(QB.QB().TreeNodes())) {
            if (n->Data == Data) {
                return QB.ItemOf(n);
            }
        }
        return nullptr;
    };
    QTreeWidgetItem* i1 = itemOf(R1);
    ASSERT_NE(i1, nullptr);
    EXPECT_EQ(i1->text(0).toStdString(), R1->TreeInfo());
    QB.tvStructure->setCurrentItem(i1);
    EXPECT_EQ(QB.QB().CurrSelectedQvE(), R1) << "a click in the tree selects in the view";
    EXPECT_EQ(QB.QB().CurrSelectedModel(), &Model);

    QB.QB().SelectElement(R2, false);
    EXPECT_EQ(QB.tvStructure->currentItem(), itemOf(R2)) << "the tree follows the view";
    EXPECT_EQ(QB.QB().CurrSelectedQvE(), R2);
}
