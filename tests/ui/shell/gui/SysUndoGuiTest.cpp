// The undo manager on real widgets, offscreen: typing and leaving an edit, Alt+Backspace and
// Alt+Shift+Backspace, a key the manager does not take, the check box and the tool buttons of
// a group through their signals, the buttons' enabling and the diagnostic window's grid; a
// choice from a combo's list, the platform's keys, and buttons that keep what can be undone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "FSysUndo.Gui.h"
#include "SysUndo.Gui.h"

namespace {

// Builds a form with one panel of input widgets, an undo and a redo button outside that panel, and
// a manager that is given all three. The tests move the focus, type and click, then read the
// recorded steps from Core().Panels(0), the one panel added here. Manager is declared last and so
// is destroyed first, while the form and its widgets still exist.
struct TTestForm {
    TTestForm() {
        Form.setObjectName("Form");
        auto* layout = new QVBoxLayout(&Form);
        Panel = new QWidget(&Form);
        Panel->setObjectName("Panel");
        auto* inner = new QVBoxLayout(Panel);
        const auto add = [&](QWidget* W, const char* Name) {
            W->setObjectName(Name);
            inner->addWidget(W);
        };
        add(Edit = new QLineEdit(Panel), "Edit1");
        add(Edit2 = new QLineEdit(Panel), "Edit2");
        add(Check = new QCheckBox("c", Panel), "Check");
        add(Radio1 = new QRadioButton("1", Panel), "Radio1");
        add(Radio2 = new QRadioButton("2", Panel), "Radio2");
        add(Speed = new QToolButton(Panel), "Speed");
        // A QToolButton is not checkable by default; without this a click would leave no state to
        // record.
        Speed->setCheckable(true);
        add(Combo = new QComboBox(Panel), "Combo");
        Combo->addItems({"a", "b", "c"});
        add(Grid = new QTableWidget(2, 2, Panel), "SG1");
        // Set before the manager exists, so the choice of Radio1 is the starting state an undo
        // goes back to and not a step of its own.
        Radio1->setChecked(true);
        layout->addWidget(Panel);
        layout->addWidget(UndoB = new QPushButton("Undo", &Form));
        layout->addWidget(RedoB = new QPushButton("Redo", &Form));
        Manager = std::make_unique<TUndoManagerGui>(&Form);
        Manager->Add(Panel);
        Manager->SetUndoButton(UndoB);
        Manager->SetRedoButton(RedoB);
        Form.show();
        Form.activateWindow();
        // ASSERT_TRUE cannot stand in a constructor because it returns from the function, so a
        // window that does not become active is recorded as a failure and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Form));
    }
    // Moving the focus also ends an entry: the tests count steps after the focus has gone to
    // another widget. Events posted by the change run before the next action.
    void FocusOn(QWidget* W) {
        W->setFocus();
        QApplication::processEvents();
    }
    QWidget Form;
    QWidget* Panel;
    QLineEdit *Edit, *Edit2;
    QCheckBox* Check;
    QRadioButton *Radio1, *Radio2;
    QToolButton* Speed;
    QComboBox* Combo;
    QTableWidget* Grid;
    QPushButton *UndoB, *RedoB;
    std::unique_ptr<TUndoManagerGui> Manager;
};

TEST(SysUndoGui, TypingLeavingAndTheKeys) {
    TTestForm F;
    int OwnExits = 0;
    QObject::connect(F.Edit, &QLineEdit::editingFinished, [&] { ++OwnExits; });
    F.FocusOn(F.Edit);
    QTest::keyClicks(F.Edit, "ab");
    EXPECT_TRUE(F.UndoB->isEnabled());
    F.FocusOn(F.Edit2);
    TUndoPanel& P = F.Manager->Core().Panels(0);
    ASSERT_EQ(P.ItemCount(), 1);
    // Leaving the edit for Edit2 has already raised the signal, so the count starts again and
    // covers just what the undo key causes.
    OwnExits = 0;
    F.FocusOn(F.Edit);
    // "ab" was typed as two keys but counts as one step, so a single undo gives "" and not "a".
    QTest::keyClick(F.Edit, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(F.Edit->text(), "");
    EXPECT_GE(OwnExits, 1) << "the edit's own exit handler ran";
    QTest::keyClick(F.Edit, Qt::Key_Backspace, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(F.Edit->text(), "ab");
    QTest::keyClick(F.Edit, Qt::Key_Backspace);
    EXPECT_EQ(F.Edit->text(), "a") << "other keys go on to the edit";
}

TEST(SysUndoGui, ButtonsCheckBoxAndGroups) {
    TTestForm F;
    F.FocusOn(F.Combo);
    F.Combo->setCurrentIndex(2);
    F.FocusOn(F.Check);
    F.Check->click();
    EXPECT_TRUE(F.Check->isChecked());
    F.FocusOn(F.Radio2);
    F.Radio2->click();
    EXPECT_TRUE(F.Radio2->isChecked());
    F.FocusOn(F.Edit);
    TUndoPanel& P = F.Manager->Core().Panels(0);
    // One step each for the combo, the check box and the radio group; the change from Radio1 to
    // Radio2 counts once although two buttons change.
    EXPECT_EQ(P.ItemCount(), 3);
    EXPECT_TRUE(F.UndoB->isEnabled()) << "three items to undo";
    P.Undo(udBack);
    EXPECT_TRUE(F.Radio1->isChecked());
    EXPECT_FALSE(F.Radio2->isChecked());
    EXPECT_TRUE(F.RedoB->isEnabled());
    // The redo puts the radio step back, so three undo calls follow: radio group, check box, then
    // the combo from 2 to 0.
    F.RedoB->click();
    EXPECT_TRUE(F.Radio2->isChecked());
    P.Undo(udBack);
    P.Undo(udBack);
    EXPECT_FALSE(F.Check->isChecked());
    P.Undo(udBack);
    EXPECT_EQ(F.Combo->currentIndex(), 0);
}

// A combo's list takes the focus while it shows: the choice is one step all the same, put back
// by Ctrl+Z with the combo's own choice signal, and done again by Ctrl+Y. Buttons that follow
// the last panel stay enabled when the focus leaves the fields.
TEST(SysUndoGui, AListsChoiceThePlatformKeysAndButtonsThatFollow) {
    TTestForm F;
    F.Manager->Core().ButtonsFollowLastPanel = true;
    std::vector<int> Chosen;
    // Qt emits activated for a user's choice and not for setCurrentIndex, so an index recorded
    // after an undo shows that the undo raises the signal itself.
    QObject::connect(F.Combo, &QComboBox::activated, [&](int I) { Chosen.push_back(I); });
    F.FocusOn(F.Combo);
    F.Combo->showPopup();
    QApplication::processEvents();
    QWidget* List = F.Combo->view();
    ASSERT_TRUE(List->isVisible());
    // Two steps down lead from index 0 to 2, and Return takes the entry and closes the list.
    QTest::keyClick(List, Qt::Key_Down);
    QTest::keyClick(List, Qt::Key_Down);
    QTest::keyClick(List, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(F.Combo->currentIndex(), 2);
    F.FocusOn(F.Edit);
    TUndoPanel& P = F.Manager->Core().Panels(0);
    EXPECT_EQ(P.ItemCount(), 1) << "the list's choice is a step";
    Chosen.clear();
    QTest::keyClick(F.Edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(F.Combo->currentIndex(), 0);
    EXPECT_EQ(Chosen, std::vector<int>{0}) << "the combo's handlers hear of it";
    // Sent to whichever widget has the focus now, so the check does not depend on where the undo
    // left it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(F.Combo->currentIndex(), 2);
    F.FocusOn(F.RedoB);
    EXPECT_TRUE(F.UndoB->isEnabled()) << "the focus outside the fields keeps the step";
    F.UndoB->click();
    EXPECT_EQ(F.Combo->currentIndex(), 0);
}

TEST(SysUndoGui, DiagnosticWindowAfterSysUndoInfo) {
    TTestForm F;
    TSysUndoForm Diag;
    F.Manager->Core().Diagnostics = true;
    F.FocusOn(F.Edit);
    QTest::keyClicks(F.Edit, "xy");
    F.FocusOn(F.Edit2);
    EXPECT_EQ(Diag.windowTitle(), "Panel");
    ASSERT_EQ(Diag.SG->rowCount(), 2);
    EXPECT_EQ(Diag.SG->horizontalHeaderItem(1)->text(), "UndoItem.ClassName");
    // Row 0 describes the entry in the first edit: the class of the step, the class of the widget
    // and the object name given in TTestForm.
    EXPECT_EQ(Diag.SG->item(0, 1)->text(), "TUndoItemEdit");
    EXPECT_EQ(Diag.SG->item(0, 2)->text(), "QLineEdit");
    EXPECT_EQ(Diag.SG->item(0, 3)->text(), "Edit1");
    EXPECT_EQ(Diag.SG->item(0, 4)->text(), "");
    EXPECT_TRUE(Diag.Memo->toPlainText().contains("Insert Edit1"));
}

} // namespace
