// The undo manager's panels, fields and items.
#include "SysUndo.h"

#include <algorithm>

#include "SysTicket.h"
#include "SysUiHook.h"

namespace {

// Records changes to the controls of a form and takes them back or forward. Entering a control
// opens a capture, FItem, with the value from before; leaving it moves the capture into the
// panel's FItems at FItemIndex if the value differs. Entries below FItemIndex can be undone, those
// from it on redone, and ApplyItem swaps an entry with the current value so that it serves both
// ways. The manager owns the panels and keeps the active one plus the last active one, which the
// buttons act on. Each panel has one open capture at most.
std::string BoolText(bool V) {
    return V ? "True" : "False";
}

// The siblings of a control of the same kind (and, for speed buttons, the same group).
std::vector<TUndoControl*> Siblings(TUndoControl& C) {
    std::vector<TUndoControl*> res;
    if (TUndoControl* parent = C.Parent()) {
        for (TUndoControl* s : parent->Children()) {
            if (s->Kind() == C.Kind() &&
                (C.Kind() != TUndoControlKind::SpeedButton || s->GroupIndex() == C.GroupIndex())) {
                res.push_back(s);
            }
        }
    }
    return res;
}

TUndoControl* FirstChecked(TUndoControl& C) {
    for (TUndoControl* s : Siblings(C)) {
        if (s->Checked()) {
            return s;
        }
    }
    return nullptr;
}

class TUndoItemEdit : public TUndoItem {
public:
    using TUndoItem::TUndoItem;
    std::string ClassName() const override { return "TUndoItemEdit"; }
    // Moving the caret or the selection alone is no change.
    bool ValueChanged() const override { return Control().Text() != FText; }
    void PrepareUndo() override {
        FText = Control().Text();
        FStart = Control().SelStart();
        FLength = Control().SelLength();
    }
    TUndoControl* Undo() override {
        Control().SetText(FText);
        Control().SetSelection(FStart, FLength);
        Control().OwnExit();
        return &Control();
    }

private:
    int FStart = 0, FLength = 0;
};

class TUndoItemCheckBox : public TUndoItem {
public:
    using TUndoItem::TUndoItem;
    std::string ClassName() const override { return "TUndoItemCheckBox"; }
    bool ValueChanged() const override { return Control().Checked() != FChecked; }
    void PrepareUndo() override {
        FChecked = Control().Checked();
        FText = BoolText(FChecked);
    }
    TUndoControl* Undo() override {
        Control().SetChecked(FChecked);
        return &Control();
    }

protected:
    bool FChecked = false;
};

// Radio buttons and speed buttons of one group: the button that was selected comes back.
class TUndoItemGroup : public TUndoItemCheckBox {
public:
    // Keeps the pointer, not a copy: Name has to outlive the entry, as the literals in AddChildren
    // do.
    TUndoItemGroup(TUndoField& Field, const char* Name) : TUndoItemCheckBox(Field), FName(Name) {}
    std::string ClassName() const override { return FName; }
    void PrepareUndo() override {
        TUndoItemCheckBox::PrepareUndo();
        // With A selected and B about to be clicked, the entry for B stores FChecked false and
        // FSelected A.
        FSelected = FirstChecked(Control());
    }
    TUndoControl* Undo() override {
        // The other buttons are released before the stored one is pressed; with FSelected null the
        // group ends with none selected.
        for (TUndoControl* s : Siblings(Control())) {
            if (s != FSelected && s->Checked()) {
                s->SetChecked(false);
            }
        }
        if (FSelected) {
            FSelected->SetChecked(true);
        }
        return &Control();
    }

private:
    const char* FName;
    TUndoControl* FSelected = nullptr;
};

// Works by position: the index is stored and restored, so the list must hold the same choices in
// the same order at undo time.
class TUndoItemComboBox : public TUndoItem {
public:
    using TUndoItem::TUndoItem;
    std::string ClassName() const override { return "TUndoItemComboBox"; }
    bool ValueChanged() const override { return Control().ItemIndex() != FIndex; }
    void PrepareUndo() override {
        FIndex = Control().ItemIndex();
        FText = std::to_string(FIndex);
    }
    TUndoControl* Undo() override {
        Control().SetItemIndex(FIndex);
        Control().OwnChange();
        return &Control();
    }

private:
    int FIndex = -1;
};

class TUndoItemStringGrid : public TUndoItem {
public:
    using TUndoItem::TUndoItem;
    std::string ClassName() const override { return "TUndoItemStringGrid"; }
    bool ValueChanged() const override { return Control().GridText() != FText; }
    void PrepareUndo() override { FText = Control().GridText(); }
    TUndoControl* Undo() override {
        Control().SetGridText(FText);
        return &Control();
    }
};

// The fields one command set: put back together, the lists first, since a list's own change
// handler fills the fields that belong to its choice.
class TUndoItemCommand : public TUndoItem {
public:
    // Items must not be empty, as front() is read. The base class is initialized before FItems
    // takes over the vector, so front() still sees the unmoved list.
    explicit TUndoItemCommand(std::vector<std::unique_ptr<TUndoItem>> Items)
        : TUndoItem(Items.front()->UndoField()), FItems(std::move(Items)) {
        // A stable partition, so lists keep their order among themselves and so do the other
        // fields.
        std::stable_partition(FItems.begin(), FItems.end(), [](const auto& I) {
            return I->Control().Kind() == TUndoControlKind::ComboBox;
        });
        for (const auto& i : FItems) {
            FText += (FText.empty() ? "" : " ") + i->Control().Name();
        }
    }
    std::string ClassName() const override { return "TUndoItemCommand"; }
    bool ValueChanged() const override {
        return std::any_of(FItems.begin(), FItems.end(),
                           [](const auto& I) { return I->ValueChanged(); });
    }
    void PrepareUndo() override {
        for (const auto& i : FItems) {
            i->PrepareUndo();
        }
    }
    TUndoControl* Undo() override {
        // Each part runs its field's handler at once, so what a list's handler fills in is
        // overwritten by the stored values that follow.
        for (const auto& i : FItems) {
            i->Undo();
            i->UndoField().OnValueChanged();
        }
        return &FItems.front()->Control();
    }
    // The inherited Capture would make one item for one field; a command needs the current value
    // of every part to be able to redo them together.
    std::unique_ptr<TUndoItem> Capture() const override {
        std::vector<std::unique_ptr<TUndoItem>> now;
        for (const auto& i : FItems) {
            now.push_back(i->Capture());
        }
        return std::make_unique<TUndoItemCommand>(std::move(now));
    }

private:
    std::vector<std::unique_ptr<TUndoItem>> FItems;
};

template <class T> std::unique_ptr<TUndoItem> Make(TUndoField& F) {
    return std::make_unique<T>(F);
}

} // namespace

// ---- items and fields ---------------------------------------------------------------------------

TUndoItem::TUndoItem(TUndoField& Field) : FField(Field) {}

TUndoControl& TUndoItem::Control() const {
    return FField.Control();
}

std::unique_ptr<TUndoItem> TUndoItem::Capture() const {
    std::unique_ptr<TUndoItem> now = FField.NewItem();
    now->PrepareUndo();
    return now;
}

TUndoField::TUndoField(TUndoControl& Control, TNotify Notify,
                       std::function<std::unique_ptr<TUndoItem>(TUndoField&)> MakeItem)
    : FControl(Control), FNotify(Notify), FMakeItem(std::move(MakeItem)) {}

// Runs the handler that the user's own edit would have ended with: exit for edits, click for the
// other kinds.
void TUndoField::OnValueChanged() {
    if (FNotify == TNotify::OnExit) {
        FControl.OwnExit();
    } else {
        FControl.OwnClick();
    }
}

// ---- panel --------------------------------------------------------------------------------------

TUndoPanel::TUndoPanel(TUndoControl& Panel, TUndoManager& Manager)
    : FPanel(Panel), FParent(Manager) {
    AddChildren(Panel);
}

TUndoPanel::~TUndoPanel() {
    // The timer's callback holds this panel's address, so it must not fire after the destruction.
    if (FClickTimer != 0 && FParent.StopClickTimer) {
        FParent.StopClickTimer(FClickTimer);
    }
}

void TUndoPanel::AddChildren(TUndoControl& Parent) {
    using K = TUndoControlKind;
    using N = TUndoField::TNotify;
    for (TUndoControl* c : Parent.Children()) {
        switch (c->Kind()) {
        case K::Edit:
            FFields.push_back(std::make_unique<TUndoField>(*c, N::OnExit, Make<TUndoItemEdit>));
            break;
        case K::CheckBox:
            FFields.push_back(
                std::make_unique<TUndoField>(*c, N::OnClick, Make<TUndoItemCheckBox>));
            break;
        case K::RadioButton:
            FFields.push_back(std::make_unique<TUndoField>(*c, N::OnClick, [](TUndoField& F) {
                return std::make_unique<TUndoItemGroup>(F, "TUndoItemRadioButton");
            }));
            break;
        case K::SpeedButton:
            // A button with its own click handler gets no field, so FindField makes the event
            // methods skip it.
            if (!c->HasOwnClick()) {
                FFields.push_back(std::make_unique<TUndoField>(*c, N::OnClick, [](TUndoField& F) {
                    return std::make_unique<TUndoItemGroup>(F, "TUndoItemSpeedButton");
                }));
            }
            break;
        case K::ComboBox:
            FFields.push_back(
                std::make_unique<TUndoField>(*c, N::OnClick, Make<TUndoItemComboBox>));
            break;
        case K::StringGrid:
            FFields.push_back(
                std::make_unique<TUndoField>(*c, N::OnClick, Make<TUndoItemStringGrid>));
            break;
        case K::Container:
            AddChildren(*c);
            break;
        case K::Other:
            break;
        }
    }
}

// Null marks a control the panel does not track; the event methods use that as their filter.
TUndoField* TUndoPanel::FindField(const TUndoControl* Control) const {
    for (const auto& f : FFields) {
        if (&f->Control() == Control) {
            return f.get();
        }
    }
    return nullptr;
}

void TUndoPanel::Info(const std::string& Text) const {
    FParent.SendInfo(Text);
}

void TUndoPanel::SetStatus(TUndoStatus Status) {
    FUndoStatus = Status;
    if (Status == usReady) {
        FParent.SetActivePanel(this);
        UpdateButtons();
    } else if (Status == usIdle) {
        FParent.UpdateButtons(nullptr);
        FParent.SetActivePanel(nullptr);
    }
}

// An open capture with a change counts as undoable before it is recorded, because Undo records it
// first and then takes it back.
bool TUndoPanel::UndoEnabled() const {
    return FItemIndex > 0 || (FUndoDirChanged && FLastUndoDirection == udFore) ||
           (FItem && FItem->HasChanged);
}

bool TUndoPanel::RedoEnabled() const {
    return FItemIndex < ItemCount() - 1 || (FUndoDirChanged && FLastUndoDirection == udBack);
}

void TUndoPanel::UpdateButtons() {
    FParent.UpdateButtons(this);
}

void TUndoPanel::DoEnter(TUndoControl& Control) {
    // FocusBack moves the focus under usBusy, so the enter and exit events this raises are
    // ignored.
    if (FUndoStatus == usBusy) {
        return;
    }
    TUndoField* field = FindField(&Control);
    if (!field) {
        return;
    }
    QV_ASSERT_MSG(FUndoStatus == usIdle && !FItem, "TUndoPanel.DoEnter: " + Control.Name());
    UpdateButtons();
    FItem = field->NewItem();
    FItem->PrepareUndo();
    SetStatus(usReady);
    Info("Enter " + Control.Name());
}

void TUndoPanel::DoChange(TUndoControl& Control) {
    if (FItem && &FItem->Control() == &Control && FItem->ValueChanged()) {
        // HasChanged steers the buttons; whether an entry is made is decided by ValueChanged in
        // Record.
        FItem->HasChanged = true;
        UpdateButtons();
        if (OnFieldChanged) {
            OnFieldChanged(&Control);
        }
    }
}

void TUndoPanel::Record() {
    const std::string name = FItem->Control().Name();
    if (FItem->ValueChanged()) {
        // Inserts at the index, not at the end, and keeps the entries after it: with three entries
        // and index 1, the new one takes place 1, the index becomes 2 and two entries remain to
        // redo.
        FItems.insert(FItems.begin() + FItemIndex, std::move(FItem));
        ++FItemIndex;
        Info("Insert " + name);
        if (FParent.Diagnostics) {
            FParent.SendPanel(*this);
        }
    } else {
        Info("Ignore " + name);
    }
    FItem.reset();
}

// Ends the capture without an exit event. Idle status also deactivates the panel, so callers that
// need the active panel read it beforehand.
bool TUndoPanel::CloseCapture() {
    if (!FItem) {
        return false;
    }
    Record();
    SetStatus(usIdle);
    return true;
}

void TUndoPanel::DoExit(TUndoControl& Control) {
    if (FUndoStatus == usBusy || !FindField(&Control)) {
        return;
    }
    QV_ASSERT_MSG(FUndoStatus == usReady && FItem && &FItem->Control() == &Control, Control.Name());
    // Asked before Record, which empties FItem.
    const bool changed = FItem->ValueChanged();
    Record();
    SetStatus(usIdle);
    if (changed && OnFieldChanged) {
        OnFieldChanged(&Control);
    }
}

void TUndoPanel::DoClick(TUndoControl& Control) {
    if (!FindField(&Control)) {
        return;
    }
    if (Control.Kind() == TUndoControlKind::SpeedButton) {
        if (FUndoStatus == usIdle) {
            return;
        }
        if (FClickTimer != 0 && FParent.StopClickTimer) {
            FParent.StopClickTimer(FClickTimer);
        }
        FClickTimer = 0;
        if (FItem && FItem->ValueChanged()) {
            FItem->HasChanged = true;
            UpdateButtons();
            if (OnFieldChanged) {
                OnFieldChanged(&Control);
            }
        }
        ClickTimerDone();
        return;
    }
    Info("Click " + Control.Name());
    if (!FItem || &FItem->Control() != &Control) {
        return;
    }
    if (FItem->ValueChanged()) {
        FItem->HasChanged = true;
        UpdateButtons();
        if (OnFieldChanged) {
            OnFieldChanged(&Control);
        }
    } else if (FItem->HasChanged) {
        // clicked back to the value it had when entered
        Undo(udBack);
        UpdateButtons();
    }
}

void TUndoPanel::DoSelectCell(TUndoControl& Control) {
    // Closing and reopening gives each visited cell its own entry if it was edited.
    DoExit(Control);
    DoEnter(Control);
}

void TUndoPanel::DoMouseDown(TUndoControl& Control) {
    TUndoField* field = FindField(&Control);
    if (!field) {
        return;
    }
    Info("MouseDown " + Control.Name());
    if (FItem) {
        // Remembers which control had the open capture, so ClickTimerDone can reopen it after the
        // click. The active panel is read before CloseCapture clears it.
        BeforeClickControl = &FItem->Control();
        BeforeClickPanel = FParent.ActivePanel();
        CloseCapture();
    } else {
        BeforeClickControl = nullptr;
        BeforeClickPanel = nullptr;
    }
    FItem = field->NewItem();
    FItem->PrepareUndo();
    SetStatus(usReady);
}

void TUndoPanel::DoMouseUp(TUndoControl& Control) {
    if (FUndoStatus == usIdle || !FindField(&Control)) {
        return;
    }
    QV_ASSERT_MSG(FUndoStatus == usReady, "TUndoPanel.DoMouseUp: " + Control.Name());
    FClickButton = &Control;
    const auto start = FParent.StartClickTimer;
    // The click arrives after the mouse button is released. DoClick or the timer, whichever comes
    // first, ends the capture; the timer also covers a release that brings no click.
    FClickTimer = start ? start([this] { ClickTimerDone(); }) : 0;
}

void TUndoPanel::ClickTimerDone() {
    if (FClickTimer != 0 && FParent.StopClickTimer) {
        FParent.StopClickTimer(FClickTimer);
    }
    FClickTimer = 0;
    FClickButton = nullptr;
    if (FItem) {
        Record();
    }
    SetStatus(usIdle);
    QV_ASSERT_MSG(!FItem && FUndoStatus == usIdle, "TUndoPanel.ClickTimerDone");
    // Copied and cleared before DoEnter opens the next capture, so that the memory serves one
    // click.
    TUndoPanel* panel = BeforeClickPanel;
    TUndoControl* control = BeforeClickControl;
    BeforeClickPanel = nullptr;
    BeforeClickControl = nullptr;
    if (panel && control) {
        panel->DoEnter(*control);
        FParent.SetActivePanel(panel);
    }
}

// Opens a new capture on the control that Undo or xReset interrupted; the start value is read
// afresh, after their changes.
void TUndoPanel::ReEnter() {
    TUndoPanel* panel = FRememberedPanel;
    TUndoControl* control = FRememberedControl;
    FRememberedPanel = nullptr;
    FRememberedControl = nullptr;
    if (panel && control) {
        panel->DoEnter(*control);
        FParent.SetActivePanel(panel);
    }
}

void TUndoPanel::ApplyItem() {
    QV_ASSERT_MSG(FUndoStatus == usIdle, "TUndoPanel.ApplyItem");
    std::unique_ptr<TUndoItem>& slot = FItems[FItemIndex];
    // Has to come before Undo, which overwrites the value. After "a" became "b" the entry holds
    // "a"; undoing writes "a" and leaves "b" in the entry for redo.
    std::unique_ptr<TUndoItem> fresh = slot->Capture();
    SetFocusControl = slot->Undo();
    // the entry now holds the value just replaced: the same entry serves undo and redo
    slot = std::move(fresh);
}

void TUndoPanel::FocusBack(TUndoControl* Control) {
    if (!Control) {
        ReEnter();
        return;
    }
    FRememberedPanel = nullptr;
    FRememberedControl = nullptr;
    if (Control->Kind() == TUndoControlKind::SpeedButton) {
        return;
    }
    if (!Control->Focused()) {
        SetStatus(usBusy);
        Control->SetFocus();
        // Set directly: SetStatus would also deactivate the panel, and DoEnter needs usIdle.
        FUndoStatus = usIdle;
    }
    DoEnter(*Control);
    FParent.SetActivePanel(this);
}

void TUndoPanel::Undo(TUndoDirection Direction) {
    FUndoDirChanged = Direction != FLastUndoDirection;
    FLastUndoDirection = Direction;
    // Noted before CloseCapture, which drops the capture and the active panel.
    FRememberedControl = FItem ? &FItem->Control() : nullptr;
    FRememberedPanel = FParent.ActivePanel();
    if (FItem) {
        FItem->HasChanged = false;
        // Records the pending edit, so with two entries at index 2 an edited open field becomes
        // entry 2 and is the first to be undone.
        CloseCapture();
    }
    TUndoControl* applied = nullptr;
    if (Direction == udBack && !FItems.empty() && FItemIndex > 0) {
        // Going back lowers the index before applying, going forward raises it afterwards, so it
        // stays the number of entries in effect.
        --FItemIndex;
        applied = &FItems[FItemIndex]->Control();
        // Fetched before ApplyItem replaces the entry; the field itself lives in FFields and
        // outlasts it.
        TUndoField& field = FItems[FItemIndex]->UndoField();
        ApplyItem();
        FocusBack(SetFocusControl);
        field.OnValueChanged();
    } else if (Direction == udFore && FItemIndex < ItemCount()) {
        applied = &FItems[FItemIndex]->Control();
        TUndoField& field = FItems[FItemIndex]->UndoField();
        ApplyItem();
        field.OnValueChanged();
        FocusBack(SetFocusControl);
        ++FItemIndex;
    } else {
        ReEnter();
    }
    if (FParent.Diagnostics) {
        FParent.SendPanel(*this);
    }
    if (applied && OnFieldChanged) {
        OnFieldChanged(applied);
    }
}

void TUndoPanel::RecordCommand(const std::function<void()>& Command) {
    TUndoControl* open = FItem ? &FItem->Control() : nullptr;
    // A pending edit becomes an entry of its own ahead of the command's.
    CloseCapture();
    std::vector<std::unique_ptr<TUndoItem>> before;
    // Which fields a command will set is unknown, so each field is captured first and the
    // unchanged ones are dropped afterwards. Two changed fields out of six make one entry.
    for (const auto& f : FFields) {
        before.push_back(f->NewItem());
        before.back()->PrepareUndo();
    }
    Command();
    std::erase_if(before, [](const auto& I) { return !I->ValueChanged(); });
    if (!before.empty()) {
        FItems.insert(FItems.begin() + FItemIndex,
                      std::make_unique<TUndoItemCommand>(std::move(before)));
        ++FItemIndex;
        Info("Insert " + FItems[FItemIndex - 1]->Text());
    }
    // the entries serve this panel though none of its fields has the keys
    FParent.FLastActivePanel = this;
    // The command may have opened a capture itself; then that one stays.
    if (open && !FItem) {
        DoEnter(*open);
    } else {
        UpdateButtons();
    }
}

void TUndoPanel::xReset(TUndoControl* Control) {
    FRememberedControl = FItem ? &FItem->Control() : nullptr;
    FRememberedPanel = FRememberedControl ? FParent.ActivePanel() : nullptr;
    CloseCapture();
    if (Control) {
        // Backwards, so erasing does not shift entries still to be checked. With entries 0 and 3
        // matching and index 2, erasing 3 leaves the index and erasing 0 makes it 1.
        for (int i = ItemCount() - 1; i >= 0; --i) {
            if (&FItems[i]->Control() != Control) {
                continue;
            }
            Info("Reset [" + FPanel.Name() + " " + Control->ClassName() + "." + Control->Name() +
                 "]");
            FItems.erase(FItems.begin() + i);
            if (i < FItemIndex) {
                --FItemIndex;
            }
        }
    } else {
        if (!FItems.empty()) {
            Info("Reset " + FPanel.Name() + " all");
        }
        FItems.clear();
        FItemIndex = 0;
    }
    ReEnter();
    FParent.UpdateButtons(FParent.ActivePanel());
}

void TUndoPanel::CheckChanged() {
    if (FUndoStatus != usReady || !FItem) {
        return;
    }
    TUndoControl* control = &FItem->Control();
    TUndoPanel* active = FParent.ActivePanel();
    // Turns a pending edit into an entry while the user stays in the field: the capture is closed
    // and reopened with the current value.
    CloseCapture();
    DoEnter(*control);
    if (active) {
        FParent.SetActivePanel(active);
    }
}

void TUndoPanel::Remove() {
    // The manager destroys this panel, so no member may be touched after the call.
    FParent.Delete(this);
}

// ---- manager ------------------------------------------------------------------------------------

TUndoManager::TUndoManager(TObject* Form) : FForm(Form) {
    // Gives a click 100 ms to follow the release before the capture is closed without it.
    StartClickTimer = [](std::function<void()> OnTimer) {
        return UiHook().StartTimer(100, std::move(OnTimer));
    };
    StopClickTimer = [](int Id) { UiHook().StopTimer(Id); };
}

TUndoManager::~TUndoManager() {
    FActivePanel = FLastActivePanel = nullptr;
    // Destroyed here, while StopClickTimer still exists, because a panel with a running timer
    // calls it in its destructor.
    FPanels.clear();
}

TUndoPanel& TUndoManager::Add(TUndoControl& Panel) {
    FPanels.push_back(std::make_unique<TUndoPanel>(Panel, *this));
    return *FPanels.back();
}

void TUndoManager::Delete(TUndoPanel* Panel) {
    // a deleted panel is neither active nor the one the buttons act on any longer
    if (FActivePanel == Panel) {
        FActivePanel = nullptr;
    }
    if (FLastActivePanel == Panel) {
        // Cleared before UpdateButtons, which could otherwise ask the panel being deleted.
        FLastActivePanel = nullptr;
        UpdateButtons(nullptr);
    }
    for (auto it = FPanels.begin(); it != FPanels.end(); ++it) {
        if (it->get() == Panel) {
            FPanels.erase(it);
            return;
        }
    }
}

void TUndoManager::SetActivePanel(TUndoPanel* Panel) {
    if (FActivePanel == Panel) {
        return;
    }
    if (FActivePanel) {
        SendInfo("Deactivate " + FActivePanel->Panel().Name());
    }
    FActivePanel = Panel;
    // Null leaves FLastActivePanel as it is, so the buttons can still act after the focus has
    // gone.
    if (Panel) {
        FLastActivePanel = Panel;
        SendInfo("Activate " + Panel->Panel().Name());
    }
}

void TUndoManager::Undo() {
    if (FActivePanel) {
        SendInfo("ExtUndo");
        FActivePanel->Undo(udBack);
    }
}

void TUndoManager::Redo() {
    if (FActivePanel) {
        SendInfo("ExtRedo");
        FActivePanel->Undo(udFore);
    }
}

void TUndoManager::Reset(TUndoControl* Control) {
    if (!Control) {
        for (const auto& p : FPanels) {
            p->xReset(nullptr);
        }
        return;
    }
    // The owner panel is not looked up: each panel drops its entries for the control, then the
    // children follow, which reaches the fields inside a container.
    for (const auto& p : FPanels) {
        p->xReset(Control);
    }
    for (TUndoControl* child : Control->Children()) {
        Reset(child);
    }
}

void TUndoManager::CheckChanged() {
    SendInfo("CheckChanged");
    if (FActivePanel) {
        FActivePanel->CheckChanged();
    }
}

// Records the pending edits of the panels and, unlike CheckChanged, reopens none.
void TUndoManager::ForceIdle() {
    for (const auto& p : FPanels) {
        p->CloseCapture();
    }
}

bool TUndoManager::HasChanged() const {
    for (const auto& p : FPanels) {
        if (p->HasChanged()) {
            return true;
        }
    }
    return false;
}

bool TUndoManager::ShortCut(int Key, bool Alt, bool Shift) {
    // Alt+Backspace undoes, with Shift it redoes. The key is consumed even when there is no entry
    // to apply; without an active panel it goes to the previous handler.
    if (FActivePanel && Key == KeyBackspace && Alt) {
        SendInfo(Shift ? "KeyRedo" : "KeyUndo", true);
        FActivePanel->Undo(Shift ? udFore : udBack);
        return true;
    }
    return PreviousShortCut ? PreviousShortCut(Key, Alt, Shift) : false;
}

void TUndoManager::SetUndoButton(TUndoButton* Button) {
    FUndoButton = Button;
    UpdateButtons(nullptr);
}

void TUndoManager::SetRedoButton(TUndoButton* Button) {
    FRedoButton = Button;
    UpdateButtons(nullptr);
}

void TUndoManager::UpdateButtons(TUndoPanel* Panel) {
    // A null panel stands for the last active one if ButtonsFollowLastPanel is set; otherwise both
    // buttons are disabled.
    if (!Panel && ButtonsFollowLastPanel) {
        Panel = FLastActivePanel;
    }
    const bool undo = Panel && Panel->UndoEnabled();
    const bool redo = Panel && Panel->RedoEnabled();
    if (FUndoButton) {
        FUndoButton->SetEnabled(undo);
        // The handler looks up the panel when clicked instead of keeping Panel, which may have
        // been deleted by then.
        FUndoButton->OnClick = undo ? std::function<void()>([this] {
            if (FLastActivePanel) {
                FLastActivePanel->Undo(udBack);
            }
        })
                                    : nullptr;
    }
    if (FRedoButton) {
        FRedoButton->SetEnabled(redo);
        FRedoButton->OnClick = redo ? std::function<void()>([this] {
            if (FLastActivePanel) {
                FLastActivePanel->Undo(udFore);
            }
        })
                                    : nullptr;
    }
}

void TUndoManager::SendInfo(const std::string& Text, bool Always) const {
    if (Always || Diagnostics) {
        TSysTicket::SendAndFree(
            std::make_unique<TSysStringTicket>("cmd.SysUndoInfo", Text, nullptr));
    }
}

void TUndoManager::SendPanel(TUndoPanel& Panel) const {
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>("cmd.SysUndoInfo", std::string(), &Panel));
}
