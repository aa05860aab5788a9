// The freestyle builder without its widgets: one ordered list of elements, each placed by a
// stack reference to an earlier one, edited by the commands of the individual-base editor and
// by hand (steps about a reference, dimensions, variators, the solver and a console built to the
// adaptation), every change reported back to the main window as text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FICMain.h"
#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "IAComm.h"
#include "ModelQv.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvUtils.h"

class TStringList;

// What the builder asks of the solver, the console creator and the builder model. TFSBuildQvPort
// drives the real ones; tests answer.
class TFSBuildPort {
public:
    virtual ~TFSBuildPort() = default;
    // The built fixture's freestyle list.
    virtual std::unique_ptr<TStringList> CreateTemplateList() = 0;
    // Reason: 0 when the variators did not suffice, else the solver's count.
    virtual bool PreAdjust(TQvTreeContainer& List, TQvFrameConnector& FC, TQvVariatorList& V,
                           const TIterationCallBack& CallBack, int& Reason) = 0;
    virtual bool PostAdjust(TQvFrameConnector& FC, TQvFrameDestinator& FD,
                            const TIterationCallBack& CallBack, int& Reason) = 0;
    // The console's elements for the block; null when none could be built.
    virtual std::unique_ptr<TQvElement::TObjectListX>
    CreateKonsole(TModelCustom& Model, TFreeStyleAdaptationBlock& Block) = 0;
};

class TFSBuildQvPort : public TFSBuildPort {
public:
    std::unique_ptr<TStringList> CreateTemplateList() override;
    bool PreAdjust(TQvTreeContainer& List, TQvFrameConnector& FC, TQvVariatorList& V,
                   const TIterationCallBack& CallBack, int& Reason) override;
    bool PostAdjust(TQvFrameConnector& FC, TQvFrameDestinator& FD,
                    const TIterationCallBack& CallBack, int& Reason) override;
    std::unique_ptr<TQvElement::TObjectListX>
    CreateKonsole(TModelCustom& Model, TFreeStyleAdaptationBlock& Block) override;
};

namespace FFSMain {
constexpr int AdaptationGroupKind = 991;
constexpr int ConsolesGroupKind = 983;

// One row of the variator table. Tags of its controls: "-" 1, "+" 2, step 3, value 4, check
// box 5, name 6, "0" 7.
// The individual-console builder's row with the name label of this builder.
class TVariatorPanel : public ::TVariatorPanel {
public:
    explicit TVariatorPanel(TQvVariator& V);
    void RefreshValue();
};

// "Schwenk: RZ": the first word of the top tree element's name, ": " and the variator's name.
std::string VariatorRowName(TQvVariator& V);
// The drag-and-drop value: the dragged index in the low 16 bits, the target in the high.
int DragDropValue(int From, int To);
} // namespace FFSMain

class TFSMF : public TQvViewerForm, public TQvBuilder {
public:
    QV_EXCEPTIONS(TFSMF);
    TFSMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount, TJobScheduler& Scheduler,
          std::unique_ptr<TFSBuildPort> Port);
    ~TFSMF() override;
    static TFSMF* Instance();

    // ---- The builder host and the main window ----
    void Initialize(TSendFSCommandToGestalter Callback) { FSendFSCommandToGestalter = Callback; }
    void StartExecute(TObject* DockPanel) override;
    using TQvBuilder::Execute;
    void Execute(TFSBuilderCommand Cmd, const std::string& Text, int Value);
    void StopExecute() override;
    bool PrepareExport(const std::string& FN, bool CalcVB) override;
    void ReturnToSelectMode() override { SetViewerEditMode(vemSelect); }
    void SetCommentForm(TObject* Form) override { CommentForm = Form; }
    bool Docked() const { return FDocked; }
    // The tripod of selected elements at their placement while the window is active.
    void FSFormActivate();
    void FSFormDeactivate();
    // A change of the face-cut radius edit also recreates the cut lines of the list.
    void OptionChanged(TQvViewerOption Option) override;

    // ---- Commands ----
    void ExecuteCommand(TFSBuilderCommand Cmd, int Value, const std::string& Text);
    void LoadFreeStyle(int Index, const std::string& Text);
    void MakeTemplate(int Index);
    void SendList(TFSGestalterCommand Cmd, int Index);
    void SendListAndSelect(int Index);
    void SendItemChanged();
    void SendElement(TFSGestalterCommand Cmd, TQvElement& E);
    TQvTreeContainer* CurrFreeStyle() const { return FCurrFreeStyle.get(); }
    int IndexOf(const TQvElement* E) const;
    TFSBuilderCommand LastCommand() const { return FLastCommand; }
    int CurrAdaptIndex() const { return FCurrAdaptIndex; }
    TFreeStyleModel& Model() { return FModel; }
    TFreeStyleAdaptationBlock* CurrAdaBlock() const { return FCurrAdaBlock.get(); }

    // ---- Editing ----
    void TransformStep(TTransType Kind, double Value);
    // The move and turn buttons, tags 1 to 6, with the sign of "-" or "+".
    void MoveTurnClick(int Tag, int Sign);
    void ResetTransformClick();
    void BuildRefSeq(TQvElement* E, bool NextRef);
    void NextRefPointClick();
    void ChangeSelectedDimension(int I, double Value);
    // The size buttons, tags 7 to 12, and the panels.
    void SizeClick(int Tag, int Sign);
    void SizePanelClick(int Tag);
    // 0 translate, 1 rotate, 2 size.
    void StepDialog(int Kind);
    void SetLayerOfSelected(int Layer);
    double TxyzInc() const { return FTxyzInc; }
    double RxyzInc() const { return FRxyzInc; }
    double SxyzInc() const { return FSxyzInc; }
    TValueItems& CurrDimensions() { return FCurrDimensions; }
    // The six size panels' texts; empty for a missing dimension.
    std::string DimensionText(int I) const;

    // ---- Variator rows ----
    void CreateVariatorPanels();
    void ClearVariatorPanels();
    const std::vector<std::unique_ptr<FFSMain::TVariatorPanel>>& VariatorPanels() const {
        return FRows;
    }
    TQvVariatorList* CurrVariators() const { return FCurrVariators.get(); }
    void StepVariator(FFSMain::TVariatorPanel& Row, int Sign);
    void ZeroClick(FFSMain::TVariatorPanel& Row, bool Shift);
    void ValueClick(FFSMain::TVariatorPanel& Row);
    void StepClick(FFSMain::TVariatorPanel& Row);
    void CheckClick(FFSMain::TVariatorPanel& Row, bool NowChecked, bool Shift);
    void NameClick(FFSMain::TVariatorPanel& Row);

    // ---- Adaptation block ----
    void AlignClick();
    void ConnectClick();
    void BuildKonsole();
    void NurRahmenClick(bool Checked);
    void StumpfClick(bool Checked);
    // Buttons and check boxes of the block.
    bool AlignEnabled = false, ConnectEnabled = false, ResetTMEnabled = false,
         KonsoleEnabled = false, NNEnabled = false, FlagsEnabled = false;
    // 0 unchecked, 1 checked, 2 grey.
    int NurRahmenState = 2, StumpfState = 2;
    const std::string& TransformText() const { return FTransformText; }

    void ChangeGitter(TGrid& Gitter, char Axis, double Spacing) override;
    void IterationEnd(bool Ok, const std::string& Msg) override;
    void ViewDblClick();

    // ---- What the shell provides ----
    std::function<void(TObject* Panel)> OnDock;
    std::function<std::string()> WorkFileName;
    // The value editor: prompt, value, decimals; false on cancel.
    std::function<bool(const std::string& Prompt, double& Value, int Decimals)> OnEditValue;
    std::function<void(bool Visible)> OnPanelsVisible;
    std::function<void()> OnRowsChanged;

protected:
    void OnDraw() override;
    // Shown and hidden: also activated and deactivated, since a docked window hears no
    // activation of its own.
    void BuilderFormShow() override;
    void BuilderFormHide() override;
    void EditModeChanged(TViewerEditMode Mode, bool On) override;
    void CurrTransformSeqChanged() override;
    TQvElement* FindElementById(int Id) override;
    TQvElement* RepresentativeElement(TQvElement* Element) override;
    void AfterElementSelected() override;
    void BeforeElementDeselected(TQvElement* NewElement, bool Quiet) override;
    void ApplyCurrTransformSeq() override;

private:
    enum TInsertMode { imSibling, imChild, imChildEx };
    void Send(TFSGestalterCommand Cmd, int Param, const std::string& Value);
    void Delete(int I);
    void Insert(TInsertMode Mode, int I, const std::vector<TQvElement*>& News);
    void Move(int From, int To, TInsertMode Mode);
    void AddAdaption(const TStringList& Lines, int Current);
    std::vector<TQvElement*> TakeElements(TQvContainer& From);
    void SelectIndex(int I);
    void RefreshSizePanels();
    void RunSolver(bool Post);
    // The cut lines of every reference point of the list with the face-cut radius.
    void CreateCutLines();
    std::string WorkName() const;

    std::unique_ptr<TFSBuildPort> FPort;
    double FTxyzInc = 25, FRxyzInc = 90, FSxyzInc = 25;
    std::unique_ptr<TQvTreeContainer> FCurrFreeStyle;
    TValueItems FCurrDimensions;
    std::unique_ptr<TQvVariatorList> FCurrVariators;
    std::vector<std::unique_ptr<FFSMain::TVariatorPanel>> FRows;
    TOldTripodMode FOldSK;
    TFSBuilderCommand FLastCommand = fsbUnload;
    int FCurrAdaptIndex = -1;
    double FCurrTFDRadius = 0;
    std::unique_ptr<TFreeStyleAdaptationBlock> FCurrAdaBlock;
    TFreeStyleModel FModel;
    TSendFSCommandToGestalter FSendFSCommandToGestalter;
    bool FDocked = false;
    std::string FTransformText;
};
