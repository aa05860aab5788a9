// The multi-frame builder without its widgets: the models and sub-models of a design in a tree,
// their frames moved, sized and turned in steps, the frames alone rebuilt, the frames of stepped
// designs merged, the property records edited, and every change reported to the main window.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "FViewer.h"
#include "QvModelTree.h"
#include "SysTMS.h"

class TFaceDataForm;
class TModelQv;
class TQvProperties;

// What the builder does with the builder model beyond its own state. TMFModelQvPort drives the
// program-wide model, the standard builder and the pipeline; tests record.
class TMFModelPort {
public:
    virtual ~TMFModelPort() = default;
    virtual TModelQv* Model() = 0;
    // The standard builder rebuilds the model with the frames recalculated; it must exist.
    virtual void RecalcFrame(TBaseModel* BaseModel) = 0;
    // The build pipeline on the model, frames only.
    virtual void MkAufbauFrameOnly(TModelQv& M) = 0;
    virtual void SendSetSubModel(TModelQv& M) = 0;
    // "cmd.SetSubModel" and "cmd.DimPosChanged" when the model changed.
    virtual void ChangedDimPosToGestalter(TModelQv& M) = 0;
    // Colliding parts apart along Y, then X; then the frame and feet cuboids merged.
    virtual void MergeFrames(TModelQv& M) = 0;
    virtual void WriteProperties(TModelQv& M) = 0;
};

class TMFModelQvPort : public TMFModelPort {
public:
    TModelQv* Model() override;
    void RecalcFrame(TBaseModel* BaseModel) override;
    void MkAufbauFrameOnly(TModelQv& M) override;
    void SendSetSubModel(TModelQv& M) override;
    void ChangedDimPosToGestalter(TModelQv& M) override;
    void MergeFrames(TModelQv& M) override;
    void WriteProperties(TModelQv& M) override;
};

class TMFMF : public TViewerForm, public TQvBuilder {
public:
    QV_EXCEPTIONS(TMFMF);
    TMFMF(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount,
          std::unique_ptr<TMFModelPort> Port);
    ~TMFMF() override;
    static TMFMF* Instance();

    // ---- The builder host ----
    void Execute(TQvBuilderCommand Cmd, TObject* DockPanel, TBaseModel* BaseModel) override;
    void Select(const std::string& FN) override;
    void StopExecute() override;
    void SetDoLoadViewParams() override { DoLoadViewParams = true; }
    void SaveBuilderViewParams(const std::string& FN) override;
    void SaveX();
    bool Docked() const { return FDocked; }
    bool DoLoadViewParams = false;
    // The tripod of selected elements at their placement while the window is active.
    void MFFormActivate();
    void MFFormDeactivate();

    // ---- Tree and values ----
    void RebuildModel(TModelQv* M);
    // The tree view's change event.
    void SelectNode(const TModelTreeNode* Node);
    const TModelTreeNode::TList& TreeNodes() const { return FTree; }
    const TModelTreeNode* SelectedNode() const { return FSelectedNode; }
    // The first node whose text is Text; null when none.
    const TModelTreeNode* FindNode(const std::string& Text) const;
    void ShowValues(TModelQv* M);
    // The "-" and "+" of the rows, by tag 0..8.
    void WBPlusMinus(int Tag, int Sign);
    void Rebuild(bool Changed);
    // 0 translate, 1 size.
    void StepDialog(int Kind);
    void MergeClick();
    void PropertiesClick();
    void DeleteAllPropertiesClick();
    // The context menu's enabled items.
    bool PropertiesEnabled() const;
    bool DeleteAllPropertiesEnabled() const;
    void MaxSizeClick();

    TModelQv* CurrSelectedModel() const { return FCurrSelectedModel; }
    TQvElement* CurrSelectedQvE() const { return FCurrSelectedQvE; }
    void SetCurrSelectedQvE(TQvElement* E);
    TQvContainer& TempGroup() { return *FTempGroup; }
    TTransformSeq& CurrTransformSeq() { return FCurrTransformSeq; }
    bool LocalRebuildInvalid() const { return FLocalRebuildInvalid; }
    bool AnythingChanged() const { return FAnythingChanged; }
    double TxyzInc() const { return FTxyzInc; }
    double SxyzInc() const { return FSxyzInc; }
    double RxyzInc() const { return FRxyzInc; }
    void SetTxyzInc(double V) { FTxyzInc = V; }
    void SetSxyzInc(double V) { FSxyzInc = V; }

    // The rows: tags 0..2 X, Y, Z; 3..5 L, B, H.
    struct TRow {
        std::string Caption;
        bool Enabled = false;
    };
    const std::array<TRow, 6>& Rows() const { return FRows; }
    const std::string& TransformText() const { return FTransformText; }

    void ChangeGitter(TGrid& Gitter, char Axis, double Spacing) override;
    void FitViewToModel() override;

    // ---- What the shell provides ----
    std::function<void(TObject* Panel)> OnDock;
    std::function<std::string()> WorkFileName;
    std::function<void()> OnTreeFilled;
    std::function<void(const TModelTreeNode* Node)> OnTreeNodeSelected;
    std::function<void()> OnFocusTree;
    std::function<void()> OnRowsChanged;
    std::function<void(const std::string& Short, const std::string& Long)> OnStatusInfo;
    // The value editor: prompt, value, decimals; false on cancel.
    std::function<bool(const std::string& Prompt, double& Value, int Decimals)> OnEditValue;
    // The property window on a record; true when confirmed.
    std::function<bool(TQvProperties& Props)> OnEditProperties;
    // The measuring window's next pick.
    std::function<void(TQvElement* Element, TPickObjectResult& Data)> OnEnterMeasurePoint;
    // The workpiece-face window whose faces the view draws; set by the shell.
    TFaceDataForm* FaceDataForm = nullptr;
    // The workpiece-face window's pages into this view on show (true), back on hide.
    std::function<void(bool Dock)> OnDockFaceWindow;

protected:
    void OnDraw() override;
    // Hears its own "cmd.AfterShow" and "cmd.BeforeHide".
    void HandleTicket(TSysTicket& Ticket) override;
    void OnPickResult(const TPickResult& Res, bool Select) override;
    void PickElement(TQvElement* E, const TPickResult& Res, bool Select);

private:
    // Shown and hidden: also activated and deactivated, since a docked window hears no
    // activation of its own.
    void MFFormShow();
    void MFFormHide();
    void RefreshTree();
    void SelectElementOnly(TQvElement* E);
    void SetRow(int I, TModelQv* M);
    void SetTransformSeq();
    void CopyConsoleCuboids(TQvElement& From);
    std::string WorkName() const;

    double FTxyzInc = 0, FSxyzInc = 0, FRxyzInc = 0;
    TModelQv* FCurrSelectedModel = nullptr;
    TModelQv* FLastSelectedModel = nullptr;
    TQvElement* FCurrSelectedQvE = nullptr;
    bool FAnythingChanged = false;
    TModelQv* FModelQv = nullptr;
    std::unique_ptr<TQvContainer> FTempGroup;
    bool FRebuildActive = false;
    bool FLocalRebuildInvalid = false;
    TTransformSeq FCurrTransformSeq;
    std::unique_ptr<TMFModelPort> FPort;
    bool FDocked = false;
    TModelTreeNode::TList FTree;
    const TModelTreeNode* FSelectedNode = nullptr;
    std::array<TRow, 6> FRows;
    std::string FTransformText;
    TOldTripodMode FOldSK;
};
