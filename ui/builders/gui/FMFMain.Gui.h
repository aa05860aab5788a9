// The multi-frame builder's window: the builder view around the core TMFMF (FMFMain.h) with the
// model tree in its right panel, the value rows, step buttons and "Rahmen verschmelzen" on the
// 3D panel, and the context menu items.
#pragma once

#include <map>

#include "BuilderDockPanel.Gui.h"
#include "FMFMain.h"
#include "FViewer.Gui.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFaceDataFormGui;

class TMFMFGui : public TViewerFormGui {
public:
    explicit TMFMFGui(std::unique_ptr<TMFModelPort> Port = nullptr, QWidget* Parent = nullptr);
    ~TMFMFGui() override;
    TMFMF& MF() { return static_cast<TMFMF&>(Core()); }

    QTreeWidget* TreeView;
    QLineEdit* edTransform;
    QLabel* RowLabels[6];
    QPushButton* BtnMerge;
    // The workpiece-face window that docks its pages here while the view shows; set by the
    // shell with the core's FaceDataForm.
    TFaceDataFormGui* FaceDataWindow = nullptr;

protected:
    void changeEvent(QEvent* Event) override;

private:
    void FormCreate();
    QWidget* MakeRows(const char* const Letters[3], int FirstTag, bool Values, const char* Step,
                      int StepKind);
    void FillTree();
    void RefreshRows();
    std::map<const TModelTreeNode*, QTreeWidgetItem*> FItems;
    std::map<const QTreeWidgetItem*, const TModelTreeNode*> FNodes;
    bool FMuted = false;
};
