// The standard builder without its widgets: the commands of the builder host, the rebuild and
// reload sequences with the build switches, the grid over the model and the reference list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FProgress.h"
#include "FQBMain.Options.h"
#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "IAComm.h"
#include "QvModelTree.h"

class TBaseModel;
class TModelQv;
class TQvAddOnVisu;
class TQvProperties;
class TStringList;

// What a rebuild does with the builder model. TQBModelQvPort drives the program-wide model and
// the pipeline; tests record.
class TQBModelPort {
public:
    virtual ~TQBModelPort() = default;
    // Element ids, volume ids and tessellation handles start again; the message logs open.
    virtual void ResetCounters() = 0;
    virtual void Initialize(TBaseModel* BaseModel) = 0;
    virtual bool LoadFromQvxMainIni() = 0;
    virtual void LoadTFD() = 0;
    virtual void Reload() = 0;
    virtual void ActivateAdaptationsForRebuild(bool ChangedOnly) = 0;
    virtual void MkAufbau(bool FrameOnly, const TQBBuildSwitches& Switches) = 0;
    virtual void SaveForReload() = 0;
    virtual void ReleaseTempFixedAdaptations() = 0;
    virtual void PrepareDraw() = 0;
    virtual void MakeFlaechenschnitte(double Radius) = 0;
    virtual int FootPlateCount() = 0;
    // The box over all build groups and containers; false for an empty model.
    virtual bool ModelExtent(TVector3D& Min, TVector3D& Max) = 0;
    // The tree is emptied before the model changes and filled after it.
    virtual void ClearTree() {}
    virtual void RefreshTree() {}
    // The model the structure tree shows; none for a model-less port.
    virtual TModelQv* Model() { return nullptr; }
    // The part list of every container of the model and its sub-models, after the groups.
    virtual void MakeGroups() {}
    virtual void WritePartList(const std::string& FN, bool CalcVB) {}
};

class TQBModelQvPort : public TQBModelPort {
public:
    explicit TQBModelQvPort(TModelQv& Model) : FModel(Model) {}
    void ResetCounters() override;
    void Initialize(TBaseModel* BaseModel) override;
    bool LoadFromQvxMainIni() override;
    void LoadTFD() override {}
    void Reload() override;
    void ActivateAdaptationsForRebuild(bool ChangedOnly) override;
    void MkAufbau(bool FrameOnly, const TQBBuildSwitches& Switches) override;
    void SaveForReload() override;
    void ReleaseTempFixedAdaptations() override;
    void PrepareDraw() override;
    void MakeFlaechenschnitte(double Radius) override;
    int FootPlateCount() override;
    bool ModelExtent(TVector3D& Min, TVector3D& Max) override;
    TModelQv* Model() override { return &FModel; }
    void MakeGroups() override;
    void WritePartList(const std::string& FN, bool CalcVB) override;

private:
    TModelQv& FModel;
};

// The grid of one axis letter over a model box; Depth gives a point's view depth.
void ChangeGitterOver(TGrid& Gitter, char Axis, double Spacing, bool HasModel, const TVector3D& Min,
                      const TVector3D& Max, const std::function<double(const TVector3D&)>& Depth);

// One line per pick item of the elements of the reference groups, with their descendants.
void AddReferenceList(TModelQv& Model, TStringList& List);

class TQBMF : public TQvViewerForm, public TQvBuilder {
public:
    TQBMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler,
          std::unique_ptr<TQBModelPort> Port);
    ~TQBMF() override;
    // The one standard builder while it exists.
    static TQBMF* Instance();

    void Execute(TQvBuilderCommand Cmd, TObject* OpenGLControl, TBaseModel* BaseModel) override;
    void StopExecute() override;
    void LoadProject() override;
    void LoadFromFile(const std::string& FN);
    void ModellSaveParams() override;
    // The face properties of the base models, the sub-models' depth first, to the face-data
    // window.
    void LoadTFD() override;
    void SetDoLoadViewParams() override { DoLoadViewParams = true; }
    void SaveBuilderViewParams(const std::string& FN) override {
        if (FDocked && FileExists(FN))
            SaveViewParams(FN);
    }
    void ModellRebuild(TModellRebuildMode Mode, TBaseModel* BaseModel);
    bool ModellRebuildKernel(TModellRebuildMode Mode, TBaseModel* BaseModel);
    void Select(const std::string& FN) override;
    void ReturnToSelectMode() override { SetViewerEditMode(vemSelect); }
    // False when undocked or the writer failed (shown): the outputs must not read the file.
    bool PrepareExport(const std::string& FN, bool CalcVB) override;
    void SetCommentForm(TObject* Form) override { CommentForm = Form; }

    TQBBuilderOptions& Options() { return FOptions; }
    TQBModelPort& Port() { return *FPort; }
    bool Docked() const { return FDocked; }
    int NewFootPlateCount() const override { return FNewFootPlateCount; }
    TModellRebuildMode LastModellRebuildMode() const { return FLastModellRebuildMode; }
    bool DoLoadViewParams = false;
    // The developer tab shows while a switch is set there.
    bool DeveloperTabVisible() const { return FOptions.DeveloperTabVisible(); }

    // ---- What the shell provides ----
    // Docks the view into the panel and shows it; undocks it for nil.
    std::function<void(TObject* Panel)> OnDock;
    // The project's work design file; the main project item's when unset.
    std::function<std::string()> WorkFileName;
    // The screen cursor: the previous one back for false.
    std::function<void(bool Busy)> OnHourglass;
    // The progress window of a rebuild or reload, stepped by the builder log; headless when
    // null. Its Cancel calls CancelRebuild.
    TProgressView* RebuildProgressView = nullptr;
    void CancelRebuild();
    TProgress* RebuildProgress() const { return FProgress.get(); }
    // The build-break state is armed for the build, so Cancel reaches the pipeline's polls.
    static constexpr const char* BreakText = "Abbruch durch Benutzer";

    void ChangeGitter(TGrid& Gitter, char Axis, double Spacing) override;
    void HandleTicket(TSysTicket& Ticket) override;
    void ApplyCurrTransformSeq() override {}

    // ---- Structure tree and selection ----
    // The nodes of the port's model and its sub-models; the selected position is kept when it
    // still exists, else the first node is taken.
    void RefreshTreeView();
    void ClearStructureTree();
    const TModelTreeNode::TList& TreeNodes() const { return FTree; }
    const TModelTreeNode* SelectedNode() const { return FSelectedNode; }
    // The tree's own change: the node becomes the selection and is applied.
    void TreeSelectionChanged(const TModelTreeNode* Node);
    // Applies a tree selection to the view.
    virtual void NodeSelect(const TModelTreeNode* Node);
    // The node of Element or of its nearest ancestor shown, applied, and the tree focused.
    void SelectQvE(TQvElement* Element);
    // A double click: a property record goes to the property window, an element is shown at
    // full size.
    void TreeDoubleClick(const TModelTreeNode* Node);
    // The node of Element or of its nearest ancestor in the tree; null when none.
    const TModelTreeNode* NodeOfElement(const TQvElement* Element) const;
    TQvProperties* CurrSelectedQvP() const { return FCurrSelectedQvP; }
    TModelQv* CurrSelectedModel() const { return FCurrSelectedModel; }
    // The two elements the collision display shows.
    TQvElement* CE1() const { return FCE1; }
    TQvElement* CE2() const { return FCE2; }
    virtual void ShowCollisionPair(TQvElement* E1, TQvElement* E2);
    TQvAddOnVisu& AddOnVisu() { return *FAddOnVisu; }

    // The tree view mirrors the nodes after every fill and the selection after every change.
    std::function<void()> OnTreeFilled;
    std::function<void(const TModelTreeNode* Node)> OnTreeNodeSelected;
    // The tree takes the focus when it can.
    std::function<void()> OnFocusTree;
    // The property window on a record; true when confirmed.
    std::function<bool(TQvProperties& Props)> OnEditProperties;
    // After the builder options were read from a design file.
    std::function<void()> OnBuilderOptionsRead;
    // The clipboard's new text.
    std::function<void(const std::string& Text)> OnClipboardText;

protected:
    // The view parameters come from the design file once after a builder switch.
    void BuilderFormShow() override;
    void OnDraw() override;
    void FitViewToModel() override;
    TQvElement* FindElementById(int Id) override;
    TQvElement* RepresentativeElement(TQvElement* Element) override;
    void AfterElementSelected() override;

private:
    // The tickets of the tree and the selection; false for another command.
    bool HandleTreeTicket(TSysTicket& Ticket);
    // Selects the node in the tree view and applies it.
    void SelectTreeNode(const TModelTreeNode* Node);
    std::string WorkName() const;
    void BuilderLog(const std::string& Text);
    void RunKernelMode(TModellRebuildMode Mode);

    std::unique_ptr<TQBModelPort> FPort;
    TTickCount FClock;
    TQBBuilderOptions FOptions;
    bool FDocked = false;
    int FNewFootPlateCount = 0;
    TModellRebuildMode FLastModellRebuildMode = mrNone;
    TModelTreeNode::TList FTree;
    const TModelTreeNode* FSelectedNode = nullptr;
    TQvProperties* FCurrSelectedQvP = nullptr;
    TModelQv* FCurrSelectedModel = nullptr;
    TQvElement* FCE1 = nullptr;
    TQvElement* FCE2 = nullptr;
    std::unique_ptr<TQvAddOnVisu> FAddOnVisu;
    std::unique_ptr<TProgress> FProgress;
};
