// Field-level undo and redo for the input controls of chosen panels: a capture of a control's
// value when it is entered, recorded when it is left changed, put back on undo and redo. The
// core works on a small model of the controls (TUndoControl); the Qt side (SysUndo.Gui) wraps
// real widgets in it and feeds their events in through event filters and signals.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysKernel.h"

QV_ENUM(TUndoDirection, udNone, udBack, udFore)
QV_ENUM(TUndoStatus, usIdle, usReady, usBusy)

enum class TUndoControlKind {
    Edit,
    CheckBox,
    RadioButton,
    SpeedButton,
    ComboBox,
    StringGrid,
    Container,
    Other
};

// A control as the undo manager sees it: kind, name, tree, focus and value.
class TUndoControl {
public:
    virtual ~TUndoControl() = default;
    virtual TUndoControlKind Kind() const = 0;
    virtual std::string Name() const = 0;
    virtual std::string ClassName() const = 0;
    virtual TUndoControl* Parent() const = 0;
    // The values below belong to some kinds only; a control of another kind has none of them, so
    // it answers empty and ignores a set (the window's controls answer every one).
    virtual std::vector<TUndoControl*> Children() const { return {}; }
    virtual bool Focused() const { return false; }
    virtual void SetFocus() {}
    // Edits: text and selection.
    virtual std::string Text() const { return {}; }
    virtual void SetText(const std::string& Text) {}
    virtual int SelStart() const { return 0; }
    virtual int SelLength() const { return 0; }
    virtual void SetSelection(int Start, int Length) {}
    // Check boxes and radio buttons: Checked; speed buttons: Down.
    virtual bool Checked() const { return false; }
    virtual void SetChecked(bool Value) {}
    // Speed buttons: their group, and whether they have a click handler of their own (then
    // they are commands and not watched).
    virtual int GroupIndex() const { return 0; }
    virtual bool HasOwnClick() const { return false; }
    // Combo boxes.
    virtual int ItemIndex() const { return -1; }
    virtual void SetItemIndex(int Index) {}
    // String grids: the grid text form.
    virtual std::string GridText() const { return {}; }
    virtual void SetGridText(const std::string& Text) {}
    // The control's own exit, click and change handlers, run when its value was set from
    // outside.
    virtual void OwnExit() {}
    virtual void OwnClick() {}
    virtual void OwnChange() {}
};

class TUndoField;
class TUndoPanel;
class TUndoManager;

// One recorded value of a control.
class TUndoItem {
public:
    explicit TUndoItem(TUndoField& Field);
    virtual ~TUndoItem() = default;
    virtual std::string ClassName() const = 0;
    // The control's value differs from the capture.
    virtual bool ValueChanged() const = 0;
    virtual void PrepareUndo() = 0;
    // Puts the capture back; the control to focus.
    virtual TUndoControl* Undo() = 0;
    // A capture of the same fields as they are now: the entry that takes the other direction.
    virtual std::unique_ptr<TUndoItem> Capture() const;

    TUndoField& UndoField() const { return FField; }
    TUndoControl& Control() const;
    const std::string& Text() const { return FText; }
    bool HasChanged = false;

protected:
    TUndoField& FField;
    std::string FText;
};

class TUndoField {
public:
    enum class TNotify { OnExit, OnClick };
    TUndoField(TUndoControl& Control, TNotify Notify,
               std::function<std::unique_ptr<TUndoItem>(TUndoField&)> MakeItem);
    TUndoControl& Control() const { return FControl; }
    std::unique_ptr<TUndoItem> NewItem() { return FMakeItem(*this); }
    // The value was set from outside: the control's own exit or click handler.
    void OnValueChanged();

private:
    TUndoControl& FControl;
    TNotify FNotify;
    std::function<std::unique_ptr<TUndoItem>(TUndoField&)> FMakeItem;
};

class TUndoPanel : public TObject {
public:
    TUndoPanel(TUndoControl& Panel, TUndoManager& Manager);
    ~TUndoPanel() override;
    TUndoPanel(const TUndoPanel&) = delete;
    TUndoPanel& operator=(const TUndoPanel&) = delete;

    TUndoControl& Panel() const { return FPanel; }
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TUndoField* FindField(const TUndoControl* Control) const;
    const std::vector<std::unique_ptr<TUndoItem>>& Items() const { return FItems; }
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    int ItemIndex() const { return FItemIndex; }
    bool HasChanged() const { return FItemIndex > 0; }
    TUndoStatus Status() const { return FUndoStatus; }
    // The control whose capture is open; null while idle.
    TUndoControl* CaptureControl() const { return FItem ? &FItem->Control() : nullptr; }
    std::function<void(TUndoControl* Sender)> OnFieldChanged;

    // Events of the watched controls, fed in by the Qt side.
    void DoEnter(TUndoControl& Control);
    void DoExit(TUndoControl& Control);
    void DoChange(TUndoControl& Control);
    void DoClick(TUndoControl& Control);
    void DoSelectCell(TUndoControl& Control);
    void DoMouseDown(TUndoControl& Control);
    void DoMouseUp(TUndoControl& Control);
    // The end of the 100 ms click timer.
    void ClickTimerDone();
    bool ClickTimerRunning() const { return FClickTimer != 0; }

    void Undo(TUndoDirection Direction);
    // A command of the form that sets several fields at once (a value taken over from another
    // window) runs as one step: whatever fields it changed are undone and done again together.
    void RecordCommand(const std::function<void()>& Command);
    void xReset(TUndoControl* Control);
    void CheckChanged();
    void Remove();
    bool UndoEnabled() const;
    bool RedoEnabled() const;

private:
    friend class TUndoManager;
    void AddChildren(TUndoControl& Parent);
    void SetStatus(TUndoStatus Status);
    void UpdateButtons();
    // The open capture closed as on exit; true when a capture was open.
    bool CloseCapture();
    void Record();
    void ApplyItem();
    void FocusBack(TUndoControl* Control);
    void ReEnter();
    void Info(const std::string& Text) const;

    TUndoControl& FPanel;
    TUndoManager& FParent;
    TUndoPanel* FRememberedPanel = nullptr;
    TUndoControl* FRememberedControl = nullptr;
    std::vector<std::unique_ptr<TUndoItem>> FItems;
    int FItemIndex = 0;
    std::vector<std::unique_ptr<TUndoField>> FFields;
    int FClickTimer = 0;
    TUndoControl* FClickButton = nullptr;
    TUndoStatus FUndoStatus = usIdle;
    std::unique_ptr<TUndoItem> FItem;
    TUndoControl* SetFocusControl = nullptr;
    TUndoPanel* BeforeClickPanel = nullptr;
    TUndoControl* BeforeClickControl = nullptr;
    TUndoDirection FLastUndoDirection = udNone;
    bool FUndoDirChanged = false;
};

// A button the manager enables and wires.
class TUndoButton {
public:
    virtual ~TUndoButton() = default;
    virtual void SetEnabled(bool Enabled) = 0;
    // The click while enabled; none while disabled.
    std::function<void()> OnClick;
};

class TUndoManager {
public:
    QV_EXCEPTIONS(TUndoManager);
    // ShortCutOwner: where the form's short-cut handler is replaced; the previous one gets
    // the keys the manager does not take.
    using TShortCut = std::function<bool(int Key, bool Alt, bool Shift)>;
    explicit TUndoManager(TObject* Form = nullptr);
    ~TUndoManager();
    TUndoManager(const TUndoManager&) = delete;
    TUndoManager& operator=(const TUndoManager&) = delete;

    TUndoPanel& Add(TUndoControl& Panel);
    void Delete(TUndoPanel* Panel);
    void Undo();
    void Redo();
    void Reset(TUndoControl* Control);
    void CheckChanged();
    void ForceIdle();
    bool HasChanged() const;
    // The form's short-cut handler: Alt+Backspace undoes, Alt+Shift+Backspace redoes on the
    // active panel (true: handled); other keys go to the previous handler.
    bool ShortCut(int Key, bool Alt, bool Shift);
    TShortCut PreviousShortCut;
    static constexpr int KeyBackspace = 8;

    void SetUndoButton(TUndoButton* Button);
    void SetRedoButton(TUndoButton* Button);
    TUndoButton* UndoButton() const { return FUndoButton; }
    TUndoButton* RedoButton() const { return FRedoButton; }
    TObject* Form() const { return FForm; }
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TUndoPanel& Panels(int I) const { return *FPanels[I]; }
    TUndoPanel* ActivePanel() const { return FActivePanel; }
    TUndoPanel* LastActivePanel() const { return FLastActivePanel; }
    void SetActivePanel(TUndoPanel* Panel);
    // Developer diagnostics ("Enter ", "Insert ", ...) besides the always sent key tickets.
    bool Diagnostics = false;
    // The buttons follow the last active panel while none is active, so that buttons of
    // another window (a main window's menu reached from a tool window's fields) keep what
    // can be undone; otherwise an idle panel disables them.
    bool ButtonsFollowLastPanel = false;
    // The panel's click timer of 100 ms; the UI hook's window timer unless set.
    std::function<int(std::function<void()> OnTimer)> StartClickTimer;
    std::function<void(int Id)> StopClickTimer;

private:
    friend class TUndoPanel;
    void UpdateButtons(TUndoPanel* Panel);
    void SendInfo(const std::string& Text, bool Always = false) const;
    void SendPanel(TUndoPanel& Panel) const;

    TObject* FForm;
    std::vector<std::unique_ptr<TUndoPanel>> FPanels;
    TUndoPanel* FActivePanel = nullptr;
    TUndoPanel* FLastActivePanel = nullptr;
    TUndoButton* FUndoButton = nullptr;
    TUndoButton* FRedoButton = nullptr;
};
