// The undo manager over a model of controls: the capture cycle of edits, check boxes, radio
// and speed buttons, combo boxes and grids, undo and redo swapping one entry, the insert
// position after an undo, resets, keys and the enabling of the buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "SysUndo.h"

namespace {

// Holds its state in plain members. A test changes them directly, as a user's input would, and
// then reports the event to the panel itself; the counters and the log show which of the control's
// own handlers were run.
class TFake : public TUndoControl {
public:
    TFake(TUndoControlKind K, std::string N, TFake* P = nullptr, int Group = 0,
          bool OwnClick = false)
        : FKind(K), FName(std::move(N)), FParent(P), FGroup(Group), FOwnClick(OwnClick) {
        if (P) {
            // A child enters itself in its parent's list and never takes itself out, so parents
            // must be built first and the list is good only while the children live.
            P->FChildren.push_back(this);
        }
    }
    TUndoControlKind Kind() const override { return FKind; }
    std::string Name() const override { return FName; }
    std::string ClassName() const override { return "TFake"; }
    TUndoControl* Parent() const override { return FParent; }
    std::vector<TUndoControl*> Children() const override { return FChildren; }
    bool Focused() const override { return Focus && *Focus == this; }
    void SetFocus() override {
        // Moves the shared pointer only and raises no enter or exit. A panel that sets the focus
        // during an undo has to open its capture by itself.
        if (Focus) {
            *Focus = this;
        }
    }
    std::string Text() const override { return Value; }
    // Sets the value without running OwnChange, so a change counted in a test was asked for by the
    // undo code.
    void SetText(const std::string& T) override { Value = T; }
    bool Checked() const override { return On; }
    void SetChecked(bool V) override { On = V; }
    int GroupIndex() const override { return FGroup; }
    bool HasOwnClick() const override { return FOwnClick; }
    int ItemIndex() const override { return Index; }
    void SetItemIndex(int I) override { Index = I; }
    std::string GridText() const override { return Value; }
    void SetGridText(const std::string& T) override { Value = T; }
    void OwnExit() override {
        ++Exits;
        Note("exit ");
    }
    void OwnClick() override { ++Clicks; }
    void OwnChange() override {
        ++Changes;
        Note("change ");
    }
    void Note(const std::string& What) const {
        if (Log) {
            Log->push_back(What + FName);
        }
    }

    std::string Value;
    bool On = false;
    int Index = 0, Exits = 0, Clicks = 0, Changes = 0;
    TFake** Focus = nullptr;
    // the own handlers run, in their order
    std::vector<std::string>* Log = nullptr;

private:
    TUndoControlKind FKind;
    std::string FName;
    TFake* FParent;
    int FGroup;
    bool FOwnClick;
    std::vector<TUndoControl*> FChildren;
};

class TButton : public TUndoButton {
public:
    void SetEnabled(bool E) override { Enabled = E; }
    bool Click() {
        if (!OnClick) {
            return false;
        }
        // A copy is called, so the handler may replace OnClick while it runs.
        auto C = OnClick;
        C();
        return true;
    }
    bool Enabled = false;
};

using K = TUndoControlKind;

class SysUndo : public testing::Test {
protected:
    SysUndo() {
        for (TFake* C :
             {&Edit, &Edit2, &Check, &Radio1, &Radio2, &Speed1, &Speed2, &Command, &Combo, &Grid}) {
            // All inputs share one focus pointer, so giving it to one takes it from the others.
            C->Focus = &Focused;
        }
        Radio1.On = true;
        // The timer's function is only kept, never run by itself. Stopping clears it, so an empty
        // Timer shows that the manager has cancelled the wait.
        Manager.StartClickTimer = [this](std::function<void()> F) {
            Timer = std::move(F);
            return 7;
        };
        Manager.StopClickTimer = [this](int) { Timer = nullptr; };
        Manager.SetUndoButton(&UndoB);
        Manager.SetRedoButton(&RedoB);
    }
    // Focus moves: the old control is left, the new one entered.
    void FocusOn(TFake* C) {
        // The exit must come first: entering a control while the capture of another is open
        // throws.
        if (Focused) {
            Panel.DoExit(*Focused);
        }
        Focused = C;
        if (C) {
            Panel.DoEnter(*C);
        }
    }
    void Type(TFake& E, const std::string& T) {
        // The value is already new when the change is reported, as with a real edit field. The old
        // value can therefore come only from the capture made on entering.
        E.Value = T;
        Panel.DoChange(E);
    }
    void ClickCheck(TFake& C) {
        C.On = !C.On;
        Panel.DoClick(C);
    }

    TFake Form{K::Container, "Form"};
    TFake Box{K::Container, "Box", &Form};
    TFake Edit{K::Edit, "Edit1", &Box};
    TFake Edit2{K::Edit, "Edit2", &Box};
    TFake Check{K::CheckBox, "Check", &Box};
    TFake Inner{K::Container, "Inner", &Box};
    TFake Radio1{K::RadioButton, "Radio1", &Inner};
    TFake Radio2{K::RadioButton, "Radio2", &Inner};
    // The two speed buttons share group 1, so pressing one releases the other and an undo has to
    // restore both.
    TFake Speed1{K::SpeedButton, "Speed1", &Inner, 1};
    TFake Speed2{K::SpeedButton, "Speed2", &Inner, 1};
    TFake Command{K::SpeedButton, "Command", &Inner, 2, true};
    TFake Combo{K::ComboBox, "Combo", &Box};
    TFake Grid{K::StringGrid, "Grid", &Box};
    TFake Label{K::Other, "Label", &Box};
    TFake* Focused = nullptr;
    TButton UndoB, RedoB;
    std::function<void()> Timer;
    // Declared after the controls and buttons it refers to, so it is destroyed before them.
    TUndoManager Manager;
    // This initialiser runs before the constructor's body but after all the controls above are
    // built, so the panel finds the complete tree below Box. A control declared after it would be
    // missed.
    TUndoPanel& Panel = Manager.Add(Box);
};

TEST_F(SysUndo, FieldsOfTheWatchedKinds) {
    // Two edits, the check box, two radio buttons, two speed buttons, the combo box and the grid.
    // Command is left out because it has a click handler of its own.
    EXPECT_EQ(Panel.FieldCount(), 9) << "every input below the panel, nested ones too";
    EXPECT_NE(Panel.FindField(&Radio2), nullptr);
    EXPECT_EQ(Panel.FindField(&Label), nullptr);
    EXPECT_EQ(Panel.FindField(&Inner), nullptr);
}

TEST_F(SysUndo, TypingLeavingUndoRedo) {
    FocusOn(&Edit);
    Type(Edit, "a");
    Type(Edit, "ab");
    EXPECT_TRUE(UndoB.Enabled) << "a changed capture can be undone";
    FocusOn(nullptr);
    ASSERT_EQ(Panel.ItemCount(), 1);
    // The index is the position between the items: 1 means behind the only one, so it is the next
    // to undo and there is nothing to redo.
    EXPECT_EQ(Panel.ItemIndex(), 1);
    EXPECT_FALSE(UndoB.Enabled) << "idle: both disabled";
    EXPECT_EQ(Manager.ActivePanel(), nullptr);
    EXPECT_EQ(Manager.LastActivePanel(), &Panel);
    const int exits = Edit.Exits;
    ASSERT_TRUE(Panel.UndoEnabled());
    Panel.Undo(udBack);
    EXPECT_EQ(Edit.Value, "");
    EXPECT_EQ(Edit.Exits, exits + 2) << "the item's and the field's own exit";
    EXPECT_EQ(Focused, &Edit) << "the focus goes back to the control";
    EXPECT_EQ(Manager.ActivePanel(), &Panel);
    EXPECT_TRUE(RedoB.Enabled);
    EXPECT_TRUE(RedoB.Click());
    // On undo the item takes the value it replaces, "ab", and gives it back on redo, so the count
    // stays at 1.
    EXPECT_EQ(Edit.Value, "ab") << "the same entry serves the redo";
    Panel.Undo(udBack);
    EXPECT_EQ(Edit.Value, "");
    Panel.Undo(udBack);
    EXPECT_EQ(Edit.Value, "") << "a second undo does nothing";
    EXPECT_EQ(Panel.ItemCount(), 1);
}

TEST_F(SysUndo, EnterAndLeaveWithoutChangeRecordsNothing) {
    FocusOn(&Edit);
    // Moves from one capture straight to the next; neither saw a change, so both are dropped on
    // leaving.
    FocusOn(&Combo);
    FocusOn(nullptr);
    EXPECT_EQ(Panel.ItemCount(), 0);
    EXPECT_FALSE(Manager.HasChanged());
}

TEST_F(SysUndo, CheckBoxClickedTwiceUndoesOneStep) {
    FocusOn(&Edit);
    Type(Edit, "x");
    FocusOn(&Check);
    ASSERT_EQ(Panel.ItemIndex(), 1);
    ClickCheck(Check);
    EXPECT_TRUE(Check.On);
    // The second click brings the box back to the state captured on entering, so it has nothing of
    // its own to undo. The step before it, the typing in Edit, is undone instead.
    ClickCheck(Check);
    EXPECT_FALSE(Check.On);
    EXPECT_EQ(Edit.Value, "") << "back to its first state: one step of the panel undone";
    EXPECT_EQ(Panel.ItemIndex(), 0);
}

TEST_F(SysUndo, ChangeAfterUndoIsInsertedBeforeTheRedo) {
    FocusOn(&Edit);
    Type(Edit, "ab");
    FocusOn(nullptr);
    Panel.Undo(udBack);
    // Edit has the focus again from the undo, so this leaves Edit first and then enters Edit2.
    // Leaving it unchanged adds no item.
    FocusOn(&Edit2);
    Type(Edit2, "x");
    FocusOn(nullptr);
    ASSERT_EQ(Panel.ItemCount(), 2);
    EXPECT_EQ(&Panel.Items()[0]->Control(), &Edit2) << "before the item still to redo";
    EXPECT_EQ(Panel.ItemIndex(), 1);
    // The list is now Edit2, Edit with the position between them, so going forward redoes the
    // typing in Edit and leaves Edit2 alone.
    Panel.Undo(udFore);
    EXPECT_EQ(Edit.Value, "ab");
    EXPECT_EQ(Edit2.Value, "x");
}

TEST_F(SysUndo, GroupsComboAndGrid) {
    // Entered while Radio1 is still selected: the capture has to see the group before the click
    // changes it.
    FocusOn(&Radio2);
    Radio1.On = false;
    Radio2.On = true;
    Panel.DoClick(Radio2);
    FocusOn(&Combo);
    Combo.Index = 3;
    Panel.DoChange(Combo);
    FocusOn(&Grid);
    Grid.Value = "a\tb";
    Panel.DoSelectCell(Grid);
    // The third item is there before the grid is left, since selecting a cell closes the capture
    // of the text up to then.
    EXPECT_EQ(Panel.ItemCount(), 3) << "a cell selection closes one capture";
    FocusOn(nullptr);
    Panel.Undo(udBack);
    EXPECT_EQ(Grid.Value, "");
    Panel.Undo(udBack);
    EXPECT_EQ(Combo.Index, 0);
    EXPECT_GE(Combo.Changes, 1) << "the combo box's change handler after the set";
    Panel.Undo(udBack);
    EXPECT_TRUE(Radio1.On) << "the sibling selected before comes back";
    EXPECT_FALSE(Radio2.On);
}

// A point taken over from another window sets several fields at once: one step, undone and
// done again whole, whether a field was being typed in or none had the keys.
TEST_F(SysUndo, ACommandOverSeveralFieldsIsOneStep) {
    // Writes the values without telling the panel, so RecordCommand has to find the changed fields
    // itself by comparing before and after.
    const auto TakeOver = [this] {
        Edit.Value = "10";
        Combo.Index = 2;
    };
    for (const bool Typing : {false, true}) {
        SCOPED_TRACE(Typing ? "typing in Edit2" : "no field has the keys");
        TUndoManager M;
        // Without a field entered the buttons would be disabled as idle. This setting lets them
        // serve the last panel, which the round without typing relies on.
        M.ButtonsFollowLastPanel = true;
        TButton U, R;
        M.SetUndoButton(&U);
        M.SetRedoButton(&R);
        TUndoPanel& P = M.Add(Box);
        Edit.Value = "1";
        Combo.Index = 0;
        Edit2.Value = "";
        if (Typing) {
            P.DoEnter(Edit2);
            Edit2.Value = "typed";
            P.DoChange(Edit2);
        }
        P.RecordCommand(TakeOver);
        // An open capture is closed first as a step of its own and the command follows as a second
        // one, so undoing the command keeps what was typed.
        ASSERT_EQ(P.ItemCount(), Typing ? 2 : 1) << "the typing before is a step of its own";
        EXPECT_EQ(P.CaptureControl(), Typing ? &Edit2 : nullptr)
            << "the field typed in takes the keys on";
        EXPECT_TRUE(U.Enabled) << "the undo entry serves the panel no field of which is entered";
        std::vector<std::string> Log;
        Edit.Log = Combo.Log = &Log;
        ASSERT_TRUE(U.Click());
        EXPECT_EQ(Edit.Value, "1");
        EXPECT_EQ(Combo.Index, 0);
        EXPECT_EQ(Edit2.Value, Typing ? "typed" : "") << "only the command's fields";
        ASSERT_GE(Log.size(), 2u);
        // Edit stands before Combo among the children, so this order is not that of the tree. The
        // list's handler may fill other fields, and their own values must be set after it to last.
        EXPECT_EQ(Log.front(), "change Combo")
            << "the list before the fields its own handler fills";
        EXPECT_TRUE(R.Enabled);
        ASSERT_TRUE(R.Click());
        EXPECT_EQ(Edit.Value, "10");
        EXPECT_EQ(Combo.Index, 2);
        // Log is a local of this round, so the controls must not keep pointing to it.
        Edit.Log = Combo.Log = nullptr;
        // Closes a capture left open by the typing or the undo before M and its panel go away.
        if (TUndoControl* C = P.CaptureControl()) {
            P.DoExit(*C);
        }
    }
    Panel.RecordCommand([] {});
    EXPECT_EQ(Panel.ItemCount(), 0) << "a command that changed nothing is no step";
}

TEST_F(SysUndo, SpeedButtonsOfAGroupAndCommands) {
    Speed1.On = true;
    FocusOn(&Edit);
    // Pressing the mouse captures the group while Speed1 is still down; by the time of the click
    // the states have changed.
    Panel.DoMouseDown(Speed2);
    EXPECT_EQ(Manager.ActivePanel(), &Panel);
    // Releasing the button does not close the capture yet, because the click comes after it. A
    // timer is started to close it in case no click follows.
    Panel.DoMouseUp(Speed2);
    ASSERT_TRUE(Timer);
    Speed1.On = false;
    Speed2.On = true;
    Panel.DoClick(Speed2);
    EXPECT_FALSE(Timer) << "the click closes at once";
    ASSERT_EQ(Panel.ItemCount(), 1);
    EXPECT_EQ(Panel.Items()[0]->ClassName(), "TUndoItemSpeedButton");
    // The press interrupted the capture of Edit, so the panel takes it up again once the button's
    // item is in the list.
    EXPECT_EQ(Panel.Status(), usReady) << "the edit entered again";
    Panel.Undo(udBack);
    EXPECT_TRUE(Speed1.On);
    EXPECT_FALSE(Speed2.On);
    EXPECT_EQ(Panel.FindField(&Command), nullptr) << "a button with its own click is a command";
}

TEST_F(SysUndo, ResetOfOneControlKeepsThePosition) {
    // Gives three items in the order Edit, Edit2, Edit, so one item of Edit lies on each side of
    // that of Edit2.
    for (TFake* E : {&Edit, &Edit2, &Edit}) {
        FocusOn(E);
        Type(*E, E->Value + "x");
    }
    FocusOn(nullptr);
    Panel.Undo(udBack);
    // The undo put the focus back into Edit; leaving it closes that capture before the reset.
    FocusOn(nullptr);
    ASSERT_EQ(Panel.ItemIndex(), 2);
    Manager.Reset(&Edit);
    ASSERT_EQ(Panel.ItemCount(), 1);
    EXPECT_EQ(&Panel.Items()[0]->Control(), &Edit2);
    // Of the two Edit items removed, only the first lay before the position, so the position goes
    // from 2 to 1.
    EXPECT_EQ(Panel.ItemIndex(), 1) << "still after the Edit2 item";
    Manager.Reset(nullptr);
    EXPECT_EQ(Panel.ItemCount(), 0);
    EXPECT_EQ(Panel.ItemIndex(), 0);
}

TEST_F(SysUndo, KeysAndThePreviousHandler) {
    std::vector<int> Previous;
    // Returns false as a handler that has no use for the key, so the result of ShortCut in the
    // cases below is the manager's own.
    Manager.PreviousShortCut = [&](int Key, bool, bool) {
        Previous.push_back(Key);
        return false;
    };
    const int BS = TUndoManager::KeyBackspace;
    EXPECT_FALSE(Manager.ShortCut(BS, true, false)) << "no active panel";
    FocusOn(&Edit);
    Type(Edit, "ab");
    // The typing is still an open capture here; the key undoes it without the field being left
    // first. With the second flag set the same key does a redo.
    EXPECT_TRUE(Manager.ShortCut(BS, true, false));
    EXPECT_EQ(Edit.Value, "");
    EXPECT_TRUE(Manager.ShortCut(BS, true, true));
    EXPECT_EQ(Edit.Value, "ab");
    EXPECT_FALSE(Manager.ShortCut('A', true, false));
    EXPECT_FALSE(Manager.ShortCut(BS, false, false)) << "Backspace alone edits the text";
    // The two keys that led to an undo or redo are missing: the earlier handler gets only what the
    // manager did not use itself.
    EXPECT_EQ(Previous, (std::vector<int>{BS, 'A', BS}));
}

TEST_F(SysUndo, EnteringWithACaptureOpenIsABrokenState) {
    FocusOn(&Edit);
    // The Edit capture is still open. A wrong order of events is reported by an exception and not
    // repaired silently, which is why FocusOn leaves before it enters.
    EXPECT_ANY_THROW(Panel.DoEnter(Edit2));
    EXPECT_ANY_THROW(Panel.DoExit(Combo)) << "leaving another control than the captured one";
}

} // namespace

#include "FSysUndo.h"

namespace {

TEST_F(SysUndo, DiagnosticWindowShowsThePanelAndTheMessages) {
    // Hides the fixture's container of the same name. It has to exist before the first event,
    // since its memo is expected to hold the messages from the first enter on.
    TSysUndoFormParams Form;
    Manager.Diagnostics = true;
    FocusOn(&Edit);
    Type(Edit, "ab");
    FocusOn(&Check);
    ClickCheck(Check);
    FocusOn(nullptr);
    EXPECT_EQ(Form.Caption(), "Box");
    ASSERT_EQ(Form.Rows().size(), 3u) << "two items and the empty last row";
    EXPECT_EQ(Form.Rows()[0],
              (std::vector<std::string>{"0", "TUndoItemEdit", "TFake", "Edit1", ""}))
        << "an item holds the value to go back to";
    // The box was switched on, so the value to go back to is the unchecked state.
    EXPECT_EQ(Form.Rows()[1][4], "False");
    // The selected row follows the undo position: behind both items, which is the empty last row.
    EXPECT_EQ(Form.SelectedRow(), 2);
    const auto& M = Form.Memo();
    for (const char* Line : {"Enter Edit1", "Insert Edit1", "Activate Box", "Deactivate Box"}) {
        EXPECT_NE(std::find(M.begin(), M.end(), Line), M.end()) << Line;
    }
    Form.TestButton("OnMouseDown", "3", true);
    EXPECT_EQ(Form.Memo().back(), "OnMouseDown 3 1");
}

TEST_F(SysUndo, KeyTicketsAreSentOutsideDeveloperMode) {
    TSysUndoFormParams Form;
    FocusOn(&Edit);
    Type(Edit, "ab");
    Manager.ShortCut(TUndoManager::KeyBackspace, true, false);
    // Diagnostics is left off here, so the enter and insert messages are absent and only the key's
    // message arrives.
    EXPECT_EQ(Form.Memo(), std::vector<std::string>{"KeyUndo"});
}

} // namespace
