// The standard builder without its widgets: the commands of the builder host, the rebuild and
// reload sequences with the build switches, the grid over the model and the reference list.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FProgress.h"
#include "FQBMain.Options.h"
#include "FQBMain.Tools.h"
#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "IAComm.h"
#include "QvModelTree.h"
#include "SysPrintPage.h"

class TBaseModel;
class TModelQv;
class TQvAddOnVisu;
class TQvProperties;
class TQvStrutFactory;
class TQvStrutUniBase;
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
    // What the build left short, one text per fault naming its adaptation; none by default.
    virtual std::vector<std::string> CheckConsoles() { return {}; }
    // What the information list says of the consoles built, one text a line; none by default.
    virtual std::vector<std::string> ConsoleNotes() { return {}; }
    virtual void SaveForReload() = 0;
    virtual void ReleaseTempFixedAdaptations() = 0;
    virtual void PrepareDraw() = 0;
    virtual void MakeFlaechenschnitte(double Radius) = 0;
    virtual int FootPlateCount() = 0;
    // The box over all build groups and containers; false for an empty model.
    virtual bool ModelExtent(TVector3D& Min, TVector3D& Max) = 0;
    // The tree is emptied before the model changes and filled after it. The builder draws its
    // own tree from Model(), so a port that keeps no tree of its own does nothing here.
    virtual void ClearTree() {}
    virtual void RefreshTree() {}
    // The model the structure tree shows; none for a model-less port.
    virtual TModelQv* Model() { return nullptr; }
    // The part list of every container of the model and its sub-models, after the groups.
    virtual void MakeGroups() {}
    virtual void WritePartList(const std::string& FN, bool CalcVB) {}
    // What the editing tools store of one model; the model's own by default.
    virtual void SaveModelForReload(TModelQv& M);
    virtual void WriteProperties(TModelQv& M);
    virtual void WriteComments(TModelQv& M);
    virtual void SaveStrutParams(TModelQv& M);
    // The connector creator's strut run, before the standard struts are first shown.
    virtual void CreateMultiStruts(TModelQv& M);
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
    std::vector<std::string> CheckConsoles() override;
    std::vector<std::string> ConsoleNotes() override;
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

// The names of the strut dialog's modes in "cmd.StrutDialog": "vemSelect", "vemStrutStd",
// "vemStrutUni1", "vemStrutUni2"; false for any other name.
bool TryStrutModeOf(const std::string& Name, TViewerEditMode& Mode);
std::string StrutModeName(TViewerEditMode Mode);

// One line per pick item of the elements of the reference groups, with their descendants.
void AddReferenceList(TModelQv& Model, TStringList& List);

// A part the face collision check found on the workpiece: the adaptation, console or frame
// part it belongs to, its own name, and whether it is an adaptation's rest, pin or clamp.
struct TFaceCollisionHit {
    std::string Owner, Part;
    bool Contact = false;
};
// What the collision check tells of Checked parts against Faces workpiece faces; Warn when a
// part other than an adaptation's contact touches the workpiece.
std::string FaceCollisionReport(int Checked, int Faces, const std::vector<TFaceCollisionHit>& Hits,
                                bool& Warn);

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
    void ProjectRenamed() override;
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
    void SetParameterPagesVisible(bool Visible) override {
        if (OnParameterPagesVisible) {
            OnParameterPagesVisible(Visible);
        }
    }
    std::function<void(bool Visible)> OnParameterPagesVisible;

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
    // The progress window of a rebuild or reload, stepped by the builder log, and of the
    // multi-page prints and the CNC project, one step per page; headless when null. Its Cancel
    // calls CancelRebuild.
    TProgressView* RebuildProgressView = nullptr;
    void CancelRebuild();
    bool RunGoing() const override { return IsBusy() || FPageProgress; }
    void BreakRun() override { CancelRebuild(); }
    TProgress* RebuildProgress() const { return FProgress.get(); }
    // The progress of the multi-page run under way; null when none is.
    TProgress* PageProgress() const { return FPageProgress; }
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

    // ---- Editing tools (FQBMain.Tools.cpp, FQBMain.Struts.cpp) ----
    TQBPropertyState PropertyStateOf(TQvElement* E);
    // The context menu for the view's selected element.
    TQBContextMenu ContextMenu();
    void ContextSettingsInfo();
    void ContextEditAdaptation();
    void ContextCopyName();
    void ContextToggleAktiv();
    // Tags 1..5 are the profile overrides poClassic .. poQOB.
    void ContextProfileOverride(int Tag);
    void ContextDelete();
    // The structure tree's menu for a node; every action re-reads nothing of the node.
    TQBTreeMenu TreeMenu(const TModelTreeNode* Node);
    void DeleteElement(TQvElement* E, bool WholeContent);
    // The adaptations whose connector plates stand on the foot plate become ready.
    void MarkAdaptationsOnFootplate(TQvElement& Footplate);
    // The record is dropped from its model, which is rewritten; the project is modified.
    void DeleteProperties(TModelQv& M, TQvProperties* Record);
    void EditProperties(TQvElement* E);
    // Applies the difference of two transformation texts to the selected element or to every
    // child of its group.
    void ApplyTransformDiff(const std::string& OldTMS, const std::string& NewTMS);
    void ShowCollision(TQvElement* E1, TQvElement* E2);
    const TQBCollisionSlot& CollisionSlot(int I) const { return FCollision[I]; }
    // "cmd.ExecCollisionCheck"; tells what it found.
    void ExecFaceCollisionCheck();
    void ReportFaceCollisions(const std::vector<TQvElement*>& Checked, int Faces);
    // "cmd.ExportItems", "cmd.ImportItems", "cmd.cmdFrameOnly".
    void ExportItems();
    void ImportItems();
    void FrameOnly();
    // "CNC-Projekt erzeugen": false when it stopped early. A cancelled project leaves no pages,
    // pictures, measuring positions or part list in its folder.
    bool CreateCncProject();
    // The page lists of the print entries (FQBMain.Print.cpp).
    TQBPageList OverviewPages();
    TQBPageList AllReferencePages();
    // False with the error shown when no adaptation holds the selection.
    bool SingleReferencePage(TQBPageList& Pages);
    TQBPage ReferencePage(TQvAdaptation& A, bool PView);
    // Writes one PDF of the pages, stepping Progress once per page; false when cancelled or not
    // written.
    using TPagePrinter = std::function<bool(const std::vector<const TSysPrintPageParams*>& Pages,
                                            const TGetPrintBitmaps& Bitmaps, TProgress& Progress)>;
    // A print entry's pages with the view's pictures; the view state is kept. False when it was
    // cancelled, not written, or another run shows the progress window.
    bool PrintPages(const TQBPageList& Pages, const TPagePrinter& Print);
    // The collision display changed.
    std::function<void()> OnCollisionShown;

    // Strut editing.
    bool SetStrutMode(TViewerEditMode Mode);
    void StrutDiscard();
    // "übernehmen": the proposal becomes a universal strut, or replaces the edited one.
    void StrutAccept();
    // A universal strut of the active mode's kind is edited: its two ends picked again.
    bool StartStrutEdit(TQvStrutUniBase& Strut);
    TQvStrutFactory& StrutFactory() { return *FStrutFactory; }
    void ShowStdStrutControls(bool Show);

    // The settings-info text of the selected element; empty when it has no adaptation.
    std::string SettingsInfoText(TQvElement* E);
    // A save dialog on a proposed name and its filter; false when cancelled.
    std::function<bool(std::string& FileName, const std::string& Filter)> OnSaveDialog;
    std::function<bool(std::string& FileName, const std::string& Filter)> OnOpenDialog;
    // The strut menu instead of the view's context menu while a strut mode is on.
    std::function<void(bool StrutMenu)> OnStrutMenu;
    // The four pictures of a CNC project page; the view's print pictures while unset.
    std::function<void(TGetPrintBitmapsParams* Params, const std::string& P, const std::string& X,
                       const std::string& Y, const std::string& Z)>
        CncPictureProc;
    // The project file; the main project's when unset.
    std::function<std::string()> ProjectFileName;
    // The property window calls it on every change while EditProperties runs.
    std::function<void()> OnPropertiesChanged;
    // The CNC window in batch mode on the project file and the part list.
    std::function<void(const std::string& ProjectFile, const std::string& PartList)>
        OnCncSimulationBatch;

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

public:
    // A pick in a universal strut mode (Shift forces the first end).
    void StrutDialogElementAdded(TQvElement* Element) override;

private:
    // A multi-page run: the view state kept and the progress window shown for its time. It
    // does not start while another run shows the window.
    class TPageRun {
    public:
        TPageRun(TQBMF& QB, const std::string& Title, std::size_t Pages);
        ~TPageRun();
        TPageRun(const TPageRun&) = delete;
        TPageRun& operator=(const TPageRun&) = delete;
        bool Started() const { return FProgress != nullptr; }
        TProgress& Progress() { return *FProgress; }

    private:
        TQBMF& FQB;
        std::unique_ptr<TProgress> FProgress;
    };
    // The tickets of the tree and the selection; false for another command.
    bool HandleTreeTicket(TSysTicket& Ticket);
    // The toolbox's tickets for the collision check, the item exchange and the frame view.
    bool HandleToolTicket(TSysTicket& Ticket);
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
    // The steps of the last rebuild of each kind: the next one's total.
    std::map<TModellRebuildMode, int> FRebuildSteps;
    TProgress* FPageProgress = nullptr;
    TQBCollisionSlot FCollision[2];
    std::unique_ptr<TQvStrutFactory> FStrutFactory;
};
