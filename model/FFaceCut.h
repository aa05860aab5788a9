// The face-cut window's core ("Adaptions-Flächenschnitt"): the working copy of an adaptation's
// fitting-piece steps with its editor, the previews asked of the solid builder, the face cut
// and the height cuts by layers through face-cut tickets, FreeCAD and help. The window side
// (FFaceCut.Gui.h) shows it; the chamfer/fillet dialog sits on its page "Runden/Fasen".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdaptationObjects.h"
#include "BaseModelObjects.h"
#include "IAComm.h"

class TQvOccElement;
class TJobItem;

class TFaceCutForm : public TObject {
    QV_CLASS(TFaceCutForm, TObject)
public:
    QV_EXCEPTIONS(TFaceCutForm);
    QV_NESTED_ENUM(TFaceCutForm, TPage, tsFaceCutPrepare, tsFaceCutMain, tsFaceCutLayers,
                   tsBoolCmds, tsChamFill)

    // The debounce of the preview and of the parameter text.
    static constexpr int TimerMSec = 1000;

    // One entry of a list: its text, its tick and its object.
    struct TEntry {
        std::string Text;
        bool Checked = false;
        TObject* Object = nullptr;
    };
    // An entry of the command or object list: text and ordinal.
    struct TValueItem {
        std::string Text;
        int Ord = 0;
    };

    TFaceCutForm();
    ~TFaceCutForm() override;
    TFaceCutForm(const TFaceCutForm&) = delete;
    TFaceCutForm& operator=(const TFaceCutForm&) = delete;

    // ---- Rules of the editor ----
    static bool IsStepComplete(TPassStdBoolObj Obj, const std::string& Text);
    static std::string ObjHint(TPassStdBoolObj Obj);
    // The keys that "Dim" offers.
    static std::string DimKeys(TPassStdBoolObj Obj);
    static std::string ObjText(TPassStdBoolObj Obj);
    static std::vector<TValueItem> ObjectsFor(TPassBoolCmd Cmd);
    // The ordinal of entry I (0 outside the list) and the entry of an ordinal (-1 when absent).
    static int OrdOf(const std::vector<TValueItem>& Items, int I);
    static int IndexOfOrd(const std::vector<TValueItem>& Items, int Ord);

    // ---- Life of the window ----
    void Initialize(TBaseModel::TAdaptation* Ada);
    // False when nobody took the pseudo-modal state: the window is not shown then.
    bool Show();
    void Hide();
    // True when the window may close (and has then closed).
    bool CloseQuery();
    bool Shown() const { return FShown; }

    // ---- Pages ----
    TPage Page() const { return FPage; }
    // The page change with its events; false when the page may not be left.
    bool TryChangePage(TPage To);
    bool ChamFillPageVisible() const { return FChamFillVisible; }
    // The page object that hosts the chamfer/fillet dialog's panel.
    TObject* ChamFillPage() { return &FChamFillPage; }

    // ---- Step list and editor ----
    TPassBoolItem::TObjectList& WorkingCopy() { return FCurrPassBoolList; }
    const std::vector<TEntry>& Steps() const { return FSteps; }
    int ItemIndex() const { return FItemIndex; }
    TPassBoolItem* SelectedStep() const;
    const std::vector<TValueItem>& CmdItems() const { return FCmdItems; }
    const std::vector<TValueItem>& ObjItems() const { return FObjItems; }
    int CmdIndex() const { return FCmdIndex; }
    int ObjIndex() const { return FObjIndex; }
    const std::string& ParamsText() const { return FParamsText; }
    const std::string& ObjHintText() const { return FObjHintText; }
    const std::string& StatusText() const { return FStatusText; }
    const std::vector<std::string>& CopyBuffer() const { return FCopySL; }
    // The hint of the entry under the mouse, and that of the parameter text.
    std::string StepHint(int I) const;
    std::string ParamsHint() const;

    void RefreshStepList();
    void ShowStep(TPassBoolItem* Step, bool RefillObjects);
    // A mouse release on entry I; -1 beside the entries.
    void SelectStep(int I);
    void ClickCmdType(int I);
    void ClickBoolObj(int I);
    // The parameter text changed; its timer restarts.
    void ChangeParams(const std::string& Text);
    void ApplyParams();
    void TickStep(int I, bool Checked);
    void DragStart();
    // The entry under the mouse, or the count below the last one.
    void DragOver(int Target);
    void DragDrop();
    int DragFromIndex() const { return FDragFromIndex; }
    int DragToIndex() const { return FDragToIndex; }
    void ClickInsert();
    void ClickAdd();
    void ClickDelete();
    void ClickCopySel();
    void ClickCopyAll();
    void ClickPaste();
    void AppendFileName(const std::string& FileName);
    void ClickDim();
    // The value dialog of the builder windows: edits the text with the keys.
    std::function<bool(const std::string& Keys, std::string& Text)> OpenValueDialog;
    std::string FileDialogFolder() const;

    void PreviewStep(int I);
    void ClickApply();
    void ClickDiscard();
    void ClickOk();
    void EndEditing();

    // ---- Solids, face cut and layers ----
    bool LoadSolids(TFaceCutTicketCmd Cmd, double Value);
    bool EnsureSolids();
    void ClickStartFaceCut();
    void ClickFreeCad();
    const std::vector<TQvOccElement*>& SolidList() const { return FSolidList; }
    TQvOccElement* CurrSolid() const { return FCurrSolid; }
    TQvOccElement* CurrPassSolid() const { return FCurrPassSolid; }
    const std::string& OccFileNameText() const { return FOccFileNameText; }
    bool StartFaceCutEnabled() const { return FStartFaceCutEnabled; }
    bool HeightCutEnabled() const { return FHeightCutEnabled; }
    std::vector<TEntry>& CutFiles() { return FCutFiles; }
    std::vector<TEntry>& Layers() { return FLayers; }
    void ClickLayer(int I);
    void ClickHeightCut();
    void ClickClearHeightCut();
    void ClickHelp();

    void TicketHandler(TSysTicket* Ticket);

    // Called when the controls changed and must be shown anew.
    std::function<void()> OnChanged;
    // Called when the window asks to be closed.
    std::function<void()> OnClose;

private:
    void ReloadWorkingCopy();
    bool WorkingCopyChanged() const;
    void ApplyWorkingCopy();
    void ClearEditor();
    void RestartPreview();
    void SendUpdateSolidBuilder(const std::string& Params, TObject* Data);
    void SetPassSolidAlpha(double Alpha);
    void ForgetSolids();
    void ResetSolids();
    void FillCutFilesFromDesign();
    void SendFaceCut(TFaceCutTicketCmd Cmd, TObject* Data, double Value = 0);
    void ShowLayerPage();
    void Changed();
    TJobItem* PeriodicJob(TJobItem*& Job, std::function<void()> Run);

    int FDragFromIndex = -1;
    int FDragToIndex = -1;
    TBaseModel::TAdaptation* FCurrAda = nullptr;
    std::vector<TQvOccElement*> FSolidList;
    std::vector<std::string> FSolidFiles;
    TQvOccElement* FCurrSolid = nullptr;
    TQvOccElement* FCurrPassSolid = nullptr;
    TPassBoolItem::TObjectList FCurrPassBoolList;
    std::vector<std::string> FCopySL;
    TJobItem* FBoolCmdsTimer = nullptr;
    TJobItem* FBoolParamsTimer = nullptr;

    bool FShown = false;
    TPage FPage = tsBoolCmds;
    bool FChamFillVisible = false;
    TObject FChamFillPage;
    std::vector<TEntry> FSteps;
    int FItemIndex = -1;
    std::vector<TValueItem> FCmdItems;
    std::vector<TValueItem> FObjItems;
    int FCmdIndex = -1;
    int FObjIndex = -1;
    std::string FParamsText;
    std::string FObjHintText;
    std::string FStatusText;
    std::string FOccFileNameText;
    bool FStartFaceCutEnabled = true;
    bool FHeightCutEnabled = true;
    std::vector<TEntry> FCutFiles;
    std::vector<TEntry> FLayers;
};

// The program's one window core; exists between the design model's start and end.
TFaceCutForm& FaceCutForm();
void FFaceCutInitialize();
void FFaceCutFinalize();
