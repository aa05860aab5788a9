// The standard builder's window: the builder view with the structure tree in its right panel
// and the option pages "DEA", "VJQ/XQJ", "Qv-Entwicklungsparameter" and "Kollisionsprüfung"
// in its parameter panel, bound to the core TQBMF (FQBMain.h).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>

#include "BuilderDockPanel.Gui.h"
#include "FQBMain.h"
#include "FQvViewer.Gui.h"

class QCheckBox;
class QMenu;
class QLabel;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TQBMFGui : public TQvViewerFormGui {
public:
    using TPortFactory = std::function<std::unique_ptr<TQBModelPort>()>;
    // MakePort: the builder model's port; the program-wide model's when empty.
    TQBMFGui(TJobScheduler& Scheduler, TPortFactory MakePort = nullptr, QWidget* Parent = nullptr);
    TQBMF& QB() { return static_cast<TQBMF&>(Core()); }

    // The core's builder options into the controls; the developer tab shows while one of its
    // boxes is set.
    void ShowBuilderOptions();
    QTreeWidgetItem* ItemOf(const TModelTreeNode* Node) const;

    QTreeWidget* tvStructure;
    QTabWidget* pcOptions;
    QWidget *tsDEA, *tsIndicons, *tsVJK, *tsQvDevelop, *tsCollision;
    QRadioButton *rbDeaXYCluster, *rbDeaXYZCluster, *rbDeaPriorCluster;
    QCheckBox *cbIkvSimpleCluster, *cbIkvSort, *cbIkvWeightedCluster;
    QCheckBox* cbKeineOptQuaderUebergaenge;
    // The persisted boxes by TQBOptionBox.
    std::array<QCheckBox*, TQBBuilderOptions::BoxCount> Boxes{};
    std::array<QLabel*, 4> CollisionLabels{};
    // The progress window of rebuilds, multi-page prints, the CNC project and the STL export;
    // its Cancel breaks the build or ends the run before its next page.
    TIterationProgressGui* RebuildProgress;

    // The context menu's items in the view's menu, the tree's menu and the strut menu.
    QMenu* pmStructure = nullptr;
    QMenu* pmStrutContext = nullptr;
    std::array<QWidget*, 2> CollisionPanels{};
    // The pages as one PDF of four views each; false when it was cancelled or not written.
    bool PrintPages(const TQBPageList& Pages);
    void PrintScreenViews();

private:
    void FormCreate();
    void BuildToolMenus();
    void BuildContextItems(QMenu* Menu);
    void BuildStrutMenu();
    void WireTreeMenu();
    void ShowCollisionSlots();
    QMenu* FViewContext = nullptr;
    QWidget* MakeDeaPage();
    QWidget* MakeIndiconsPage();
    QWidget* MakeVjkPage();
    QWidget* MakeDevelopPage();
    QWidget* MakeCollisionPage();
    void WireOptions();
    void FillTree();
    void SetTabShown(QWidget* Page, bool Shown);
    TJobScheduler& FScheduler;
    std::map<const TModelTreeNode*, QTreeWidgetItem*> FItems;
    std::map<const QTreeWidgetItem*, const TModelTreeNode*> FNodes;
    bool FMuted = false;
};
