// The individual-console builder without its widgets: one adaptation's console loaded from its
// part list, aligned and placed on the frame raster, edited by commands of the main window and
// by hand, drawn beside a greyed context, and reported back as element lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "BaseModelObjects.h"
#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "IAComm.h"
#include "QvIndicons.h"
#include "QvIndiconsUtils.h"
#include "QvObj.h"
#include "QvOccElement.h"
#include "QvUtils.h"
#include "SysWin.h"

class TFaceData;
class TJobItem;
class TModelQv;
class TPassBoolItem;
class TQvOccStep;
class TStringList;

// The steps of a load and of the editing controls that reach the solver, the creators and the
// builder model. TICBuildQvPort drives the real ones; tests record and answer.
class TICBuildPort {
public:
    virtual ~TICBuildPort() = default;
    // Part files in the folder given, cut lines of the reference points, the stack rebuilt
    // and the fitting piece in draft view.
    virtual void PrepareTree(TQvTreeContainer& Tree, const std::string& Folder,
                             double CutRadius) = 0;
    // The destinator onto the raster position nearest the connector; false without a model.
    virtual void InitAndMoveFrameDest(TQvFrameDestinator& FD, TBaseModel::TAdaptation& Ada,
                                      TQvFrameConnector& FC) = 0;
    virtual bool PreAdjust(TQvTreeContainer& Tree, TQvFrameConnector& FC, TQvVariatorList& V,
                           const TIterationCallBack& CallBack, int& Count, int MaxIter) = 0;
    virtual void PlaceOnRaster(TQvTreeContainer& Tree, TQvFrameConnector& FC,
                               TQvFrameDestinator& FD) = 0;
    virtual bool PostAdjust(TQvFrameConnector& FC, TQvFrameDestinator& FD,
                            const TIterationCallBack& CallBack, int& Count, int MaxIter) = 0;
    // The raster corrections of the last post-adjustment.
    virtual int RasterCorrections() = 0;
    virtual void SpannDruck(TQvTreeContainer& Tree, TQvVariatorList& V, TxBool Mode) = 0;
    // The fitting-piece creator's run: its final state, and the face-cut status of a run that
    // got through.
    virtual TInitState BuildFittingPiece(TBaseModel::TAdaptation* Ada, TQvTreeContainer& Tree,
                                         int Mode, TPassBoolItem* StopItem,
                                         TFaceCutStatus& Status) = 0;
    // The result of one boolean step on its own, placed like the fitting piece; null when the
    // creator finds no piece or the step gives nothing.
    virtual std::unique_ptr<TQvOccStep> BuildStepView(TBaseModel::TAdaptation* Ada,
                                                      TQvTreeContainer& Tree, TPassBoolItem& Item) {
        return nullptr;
    }
    // The builder model whose groups the context is taken from; null when there is none.
    virtual TModelQv* Model() = 0;
    // The solid of the last complete fitting-piece build and whether the creator has already
    // cut it with the face cut; null when there is none.
    virtual TQvOccElement* FittingPieceSolid(bool& FaceCutDone) {
        FaceCutDone = false;
        return nullptr;
    }
};

class TICBuildQvPort : public TICBuildPort {
public:
    void PrepareTree(TQvTreeContainer& Tree, const std::string& Folder, double CutRadius) override;
    void InitAndMoveFrameDest(TQvFrameDestinator& FD, TBaseModel::TAdaptation& Ada,
                              TQvFrameConnector& FC) override;
    bool PreAdjust(TQvTreeContainer& Tree, TQvFrameConnector& FC, TQvVariatorList& V,
                   const TIterationCallBack& CallBack, int& Count, int MaxIter) override;
    void PlaceOnRaster(TQvTreeContainer& Tree, TQvFrameConnector& FC,
                       TQvFrameDestinator& FD) override;
    bool PostAdjust(TQvFrameConnector& FC, TQvFrameDestinator& FD,
                    const TIterationCallBack& CallBack, int& Count, int MaxIter) override;
    int RasterCorrections() override;
    void SpannDruck(TQvTreeContainer& Tree, TQvVariatorList& V, TxBool Mode) override;
    TInitState BuildFittingPiece(TBaseModel::TAdaptation* Ada, TQvTreeContainer& Tree, int Mode,
                                 TPassBoolItem* StopItem, TFaceCutStatus& Status) override;
    std::unique_ptr<TQvOccStep> BuildStepView(TBaseModel::TAdaptation* Ada, TQvTreeContainer& Tree,
                                              TPassBoolItem& Item) override;
    TModelQv* Model() override;
    TQvOccElement* FittingPieceSolid(bool& FaceCutDone) override;

private:
    TQvOccElement* FSolid = nullptr;
    bool FSolidFaceCutDone = false;
};

// The option page "Adaptionsbearbeitung". Check states: 0 unchecked, 1 checked, 2 greyed.
struct TICOptions {
    bool AutoAlign = false, AutoPlace = false, AutoSolid = false, AutoSpannerFix = false;
    int AutoSolidMode = 0;
    int RahmenIC = 1, KonsolenIC = 1, AdaptionenIC = 1;
    // Whether the option page is the visible page: a hidden page's options count as on.
    bool PageVisible = false;

    bool Align() const { return AutoAlign || !PageVisible; }
    bool Place() const { return AutoPlace || !PageVisible; }
    bool Solid() const { return AutoSolid || !PageVisible; }
    bool SpannerFix() const { return AutoSpannerFix || !PageVisible; }

    // Section "View-IC"; missing keys keep the current values.
    void Load(const TSysRegistry& Reg, const std::string& Section);
    void Save(TSysRegistry& Reg, const std::string& Section) const;
};

// One row of controls for one variator: its fix state and texts. The buttons carry the tags
// 1 "-", 2 "+", 3 step, 4 value, 5 check box, 6 name, 7 "0".
class TVariatorPanel {
public:
    explicit TVariatorPanel(TQvVariator& V);
    TQvVariator& Variator() const { return FVariator; }
    int Fixed() const { return FFixed; }
    // A negative value fixes as its magnitude and disables the check box.
    void SetFixed(int V);
    void RefreshValue();

    std::string ValueText, StepText, NameText;
    bool ButtonsEnabled = true, Checked = true, CheckEnabled = true, Highlighted = false;

private:
    TQvVariator& FVariator;
    int FFixed = 0;
};

// "Schwenk:RZ": the first word of the outermost molecule's name and the variator's own.
std::string VariatorPanelName(TQvVariator& V);
// The step as a button shows it: up to three decimals, trailing zeros cut.
std::string StepText(double Step);

// The stack offset sequence of a destinator tied to point Index of P's points: the parts from
// the first "|" on are replaced. Index -1 (no earlier point) starts at point 0.
std::string RefSeqText(const std::string& Seq, const TStringList& Points, bool NextRef);

class TICMF : public TQvViewerForm, public TQvBuilder {
public:
    QV_EXCEPTIONS(TICMF);

    // The context drawn around the console: the frame, the consoles and the adaptations
    // before and after the loaded one. Holds the builder model's elements without owning them.
    class TModelView {
    public:
        TModelView();
        ~TModelView();
        int State() const { return FState; }
        TQvListe& Frame() { return *FFrame; }
        TQvListe& KonsBeforeCurrAda() { return *FKonsBeforeCurrAda; }
        TQvListe& KonsAfterCurrAda() { return *FKonsAfterCurrAda; }
        TQvListe& AdaBeforeCurrAda() { return *FAdaBeforeCurrAda; }
        TQvListe& AdaAfterCurrAda() { return *FAdaAfterCurrAda; }
        void Clear();
        void FillFrom(TModelQv& Model, const TBaseModel::TAdaptation& CurrAda);
        // The steps of FillFrom on the model's parts: the frame's containers, the build group
        // of the consoles and the top container of the adaptations.
        void FillFromParts(const std::vector<TQvElement*>& FrameParts, TQvContainer* Konsolen,
                           TQvContainer* Adaptionen, const std::string& SectionName);

    private:
        int FState = 0;
        std::unique_ptr<TQvListe> FFrame, FKonsBeforeCurrAda, FKonsAfterCurrAda, FAdaBeforeCurrAda,
            FAdaAfterCurrAda;
    };

    TICMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler,
          std::unique_ptr<TICBuildPort> Port);
    ~TICMF() override;
    // The one individual-console builder while it exists.
    static TICMF* Instance();

    // ---- The builder host ----
    void StartExecute(TObject* DockPanel) override;
    void StopExecute() override;
    void SetDoLoadViewParams() override { DoLoadViewParams = true; }
    void SaveBuilderViewParams(const std::string& FN) override;
    // The console, its context lists and the adaptation go: the view's timer may draw again
    // while the next design loads.
    void ForgetDesign() override;
    // The main window's "cmd.ExecICLoadAda".
    void ExecuteLoadTicket(TSysTicket& Ticket);
    bool Docked() const { return FDocked; }
    bool DoLoadViewParams = false;

    // ---- Loading and commands ----
    void LoadAdaptation(TICLoadMode Mode, TBaseModel::TAdaptation* Ada);
    void ExecuteCommand(TICBuilderCommand Cmd, int Idx, const TStringList* Lines);
    void SetChangedStatus(TICGestalterCommand Value);
    void SendResult();
    void AfterEdit(TICGestalterCommand Status);
    // The adaptation's "Config.ini".
    void SaveDynamicSettings();
    void HandleTicket(TSysTicket& Ticket) override;
    void RefreshView() override;
    void FitViewToModel() override;
    void IterationEnd(bool Ok, const std::string& Msg) override;
    void ElementPicked(TQvElement* Element, std::unique_ptr<TPickObjectResult>& PickData,
                       bool Click) override;

    TICGestalterCommand ChangedStatus() const { return FChangedStatus; }
    TICBuilderCommand LastCommand() const { return FLastCommand; }
    bool IsReadOnly() const { return FIsReadOnly; }
    int CurrAdaId() const { return FCurrAdaId; }
    TBaseModel::TAdaptation* CurrAdaptation() const { return FCurrAdaptation; }
    TQvTreeContainer* CurrIndicons() const { return FCurrIndicons.get(); }
    TQvFrameConnector* CurrFC() const { return FCurrFC; }
    TQvFrameDestinator* CurrFD() const { return FCurrFD.get(); }
    TQvVariatorList* CurrVariators() const { return FCurrVariators.get(); }
    TModelView& ModelView() { return *FModelView; }
    TICOptions& ICOptions() { return FICOptions; }
    TICBuildPort& Port() { return *FPort; }
    // The index of the tree child the element is or lies in; -1 outside the console.
    int TreeIndexOf(const TQvElement* E) const;

    // The window became active: the selection marks the end of the element's stack.
    void ICFormActivate();
    void ICFormDeactivate();

    // ---- Editing controls ----
    double TxyzInc() const { return FTxyzInc; }
    double RxyzInc() const { return FRxyzInc; }
    double SxyzInc() const { return FSxyzInc; }
    void SetTxyzInc(double V) { FTxyzInc = V; }
    void SetRxyzInc(double V) { FRxyzInc = V; }
    void SetSxyzInc(double V) { FSxyzInc = V; }
    TValueItems& CurrDimensions() { return FCurrDimensions; }
    const std::vector<std::unique_ptr<TVariatorPanel>>& VariatorPanels() const { return FRows; }
    void CreateVariatorPanels();
    void FreeVariatorPanels();
    // Sign -1, +1 one step, 0 back to 0.
    void StepVariator(TVariatorPanel& Row, int Sign);
    // The "0" button: only with Shift.
    void ZeroClick(TVariatorPanel& Row, bool Shift);
    void CheckClick(TVariatorPanel& Row, bool NowChecked, bool Shift);
    void StepClick(TVariatorPanel& Row);
    void ValueClick(TVariatorPanel& Row);
    // A held "-" or "+": one step now, then every 100 ms until ReleaseStep.
    void PressStep(TVariatorPanel& Row, int Sign);
    void ReleaseStep();
    // The move and turn buttons, tags 1 to 6, and the size buttons, tags 7 to 12.
    void MoveTurnClick(int Tag, int Sign);
    void SizeClick(int Tag, int Sign);
    void SizePanelClick(int I);
    // 0 translate, 1 rotate, 2 size.
    void StepDialog(int Kind);
    void ChangeDimension(int I, double Value);
    void BuildRefSeq(TQvElement* E, bool NextRef);
    void AlignOrPlaceIndicons(TObject* Sender, bool Place);
    void SpannerFixNow();
    void SetLayerOfSelected(int Layer);
    void CopyNameOfSelected();
    void AddReferenceList(TStringList& List);
    // The alignment buttons on the 3D panel report at once; the option page's wait.
    TObject* btnAlignIndi() { return &FBtnAlignIndi; }
    TObject* btnPlaceIndi() { return &FBtnPlaceIndi; }
    TObject* btnSolidNow() { return &FBtnSolidNow; }

    // ---- Fitting piece and face cut ----
    // The mode of a build: the combo box while its page is visible, else mAll; the button's
    // keys decide over both.
    int SolidMode(TObject* Sender, bool Shift, bool Ctrl) const;
    TInitState BuildSolidNow(TObject* Sender, bool Shift = false, bool Ctrl = false);
    TInitState BuildSolid(int Mode, TPassBoolItem* StopItem);
    // The step view of one boolean step; nil removes it. Face-cut and chamfer steps show none.
    void ShowSolidBuilderVisu(TPassBoolItem* Item);
    TQvOccStep* SolidBuilderVisu() const { return FSolidBuilderVisu.get(); }
    // The question before a first face cut: "Ja" builds it, "Nein" never asks again, "Abbruch"
    // waits an hour. True when the face cut file exists afterwards.
    bool AskForFaceCut();
    std::string FaceCutFileName() const;
    // The workpiece face files' total size; the shell counts the STEP face files.
    std::function<std::int64_t()> FaceFilesSize;
    // (Re)creates "FaceCut.stp" into a file beside it, from the STEP faces of the face window
    // unless OnBuildFaceCut is set; the old cut stays when the build fails.
    void CreateNewFaceCut();
    // Cuts the element's shape with the face cut and saves it as its solid; false without a
    // face cut or when the cut shapes nothing.
    bool BuildFaceCutSolid(TQvOccElement& Solid);
    // The face-cut solids of the console's kernel-shaped parts outside the fitting piece.
    void RebuildFaceCutSolids();
    // Writes the face cut for the reference point's position and direction, diameter.
    std::function<void(const std::string& FileName, const TVector3D& Pos, const TVector3D& Dir,
                       double Diameter)>
        OnBuildFaceCut;
    // The face-cut window's commands; true when the ticket was for this window.
    bool HandleFaceCutTicket(TFaceCutTicket& Ticket);
    // The workpiece face nearest the vertex along its direction; false without a hit.
    bool GetFaceVertex(TCalcVertex& V);
    // The wall clock of the ".later" marker's age.
    std::function<TDateTime()> Now;

    // ---- What the shell provides ----
    // Docks the view into the panel; undocks it for nil.
    std::function<void(TObject* Panel)> OnDock;
    // The status bar: an error with its detail, or an information.
    std::function<void(bool Error, const std::string& Text, const std::string& Detail)> OnStatusBar;
    // Panels on the 3D panel shown or hidden; rows rebuilt.
    std::function<void(bool Visible)> OnPanelsVisible;
    std::function<void()> OnRowsChanged;
    // The value editor: prompt, value, decimals; false on cancel.
    std::function<bool(const std::string& Prompt, double& Value, int Decimals)> OnEditValue;
    // Text onto the clipboard ("cmd.CoordsToClipBoard").
    std::function<void(const std::string& Text)> OnClipboard;
    // The project's work design file.
    std::function<std::string()> WorkFileName;

    static constexpr int RepeatMSec = 100;

protected:
    void ApplyCurrTransformSeq() override;
    void AfterElementSelected() override;
    void BeforeElementDeselected(TQvElement* NewElement, bool Quiet) override;
    void OnDraw() override;
    // The view parameters from the design file once after the host asked for it, and the
    // option page's settings. Shown and hidden also activate and deactivate, since a docked
    // window hears no activation of its own.
    void BuilderFormShow() override;
    void BuilderFormHide() override;

private:
    // select(i), remember() and the tree operations of ExecuteCommand.
    struct TRemembered {
        TQvElement* S = nullptr;
        int I = -1;
    };
    bool SelectChild(int I);
    TRemembered Remember() const;
    void DeleteRemembered(TRemembered& R);
    void InsertAsParent(TRemembered& R, TQvTreeContainer& New);
    void InsertAsSibbling(TRemembered& R, TQvTreeContainer& New);
    void ClearForRebuild();
    void RebuildVariators(TQvElement* S, TICGestalterCommand Status);
    void BuildIndiconsTree();
    bool IsCommandApplicable(TICBuilderCommand Cmd, int Idx) const;
    void ReportStatus(bool AlignOk, bool PlaceOk, bool SolidError);
    void ShowPanels(bool Visible);
    void HighlightRows();
    void RowsChanged();
    void DrawConsoleAndContext();
    void ReplaceSelectedByDims(const std::string& DBPart, const std::string& OtherPart);
    void RepeatStep(TJobItem* Job);
    std::string WorkName() const;
    std::vector<TFaceData*> StepFaceData() const;
    std::int64_t StepFaceFilesSize() const;
    std::vector<std::unique_ptr<TOccObject>> CreateFaceListForSolidBuilder() const;

    std::unique_ptr<TICBuildPort> FPort;
    // Only while the face-cut window builds all solids.
    TStringList* FCurrSolidList = nullptr;
    double FCurrCutDistance = 0;
    TJobScheduler& FScheduler;
    bool FDocked = false;
    TICGestalterCommand FChangedStatus = icsNone;
    double FTxyzInc = 12.5, FRxyzInc = 90, FSxyzInc = 25;
    TValueItems FCurrDimensions;
    std::vector<std::unique_ptr<TVariatorPanel>> FRows;
    bool FIsReadOnly = true;
    TICBuilderCommand FLastCommand = icbNone;
    int FCurrAdaId = 0;
    bool FAskingForFaceCut = false;
    TBaseModel::TAdaptation* FCurrAdaptation = nullptr;
    std::unique_ptr<TModelView> FModelView;
    std::unique_ptr<TQvTreeContainer> FCurrIndicons;
    TQvFrameConnector* FCurrFC = nullptr;
    std::unique_ptr<TQvFrameDestinator> FCurrFD;
    std::unique_ptr<TQvVariatorList> FCurrVariators;
    std::unique_ptr<TQvOccStep> FSolidBuilderVisu;
    TICOptions FICOptions;
    TVariatorPanel* FRepeatRow = nullptr;
    int FRepeatSign = 0;
    TJobItem* FRepeatJob = nullptr;
    TObject FBtnAlignIndi, FBtnPlaceIndi, FBtnSolidNow;
    TOldTripodMode FOldSK;
};
