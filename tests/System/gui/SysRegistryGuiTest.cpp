// Tests of window positions and control values kept in the settings store.
#include <QApplication>
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysHelper.Gui.h"
#include "SysRegistry.Gui.h"
#include "SysWin.Gui.h"

namespace {
// Writes window positions and control values to a settings store and reads them back into the same
// or fresh widgets. The store is an ini file in a temporary folder, so the fixture declares the
// folder first. The read mode decides what happens to a form: nothing, its size, its position or
// both. A last test checks the names of shift states and mouse buttons.
class TSettings : public ::testing::Test {
protected:
    TTempFolder Tmp;
    TSysRegistry Reg{"\\Software\\Halvor\\Qv-Tessaro", rkIniFile, Tmp / "Registry.ini"};
};
} // namespace

TEST_F(TSettings, SilentReadReturnsTheStoredRectangleAndChangesNothing) {
    Reg.WriteFormRect("Editor", TFormRect{40, 50, 300, 200}, false);
    QWidget form;
    form.setGeometry(10, 20, 100, 80);
    const TFormRect r = ReadFormPosition(Reg, &form, "Editor", fmSilent);
    EXPECT_EQ(r, (TFormRect{40, 50, 300, 200}));
    EXPECT_EQ(form.geometry(), QRect(10, 20, 100, 80));

    ReadFormPosition(Reg, &form, "Editor", fmSize);
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    // The full path, starting with the store's own root, leads to the same section as the short
    // name. This mode moves the form and leaves its size alone.
    ReadFormPosition(Reg, &form, "\\Software\\Halvor\\Qv-Tessaro\\Editor", fmPos);
    EXPECT_EQ(form.pos(), QPoint(40, 50));
}

TEST_F(TSettings, WrittenPositionReadsBackUnderTheClassNameSection) {
    QWidget form;
    form.setGeometry(15, 25, 210, 110);
    WriteFormPosition(Reg, &form, "");
    EXPECT_EQ(Reg.ReadInteger("QWidget", "Width", 0), 210);
    // The default passed is true, so false shows that the entry was really written.
    EXPECT_FALSE(Reg.ReadBool("QWidget", "Maximized", true));
    QWidget other;
    ReadFormPosition(Reg, &other, "", fmPosSize);
    EXPECT_EQ(other.pos(), QPoint(15, 25));
    EXPECT_EQ(other.size(), QSize(210, 110));
}

TEST_F(TSettings, CheckBoxesAndEditsWithoutFiringTheirHandlers) {
    QWidget form;
    auto* box = new QCheckBox(&form);
    box->setObjectName("cbExpert");
    box->setChecked(true);
    auto* edit = new QLineEdit("alt", &form);
    edit->setObjectName("edName");
    int fired = 0;
    OnClick(box) = [&](QObject*) { ++fired; };
    OnChange(edit) = [&](QObject*) { ++fired; };
    ReadCheckBox(Reg, "Dlg", box); // nothing stored: stays checked
    EXPECT_TRUE(box->isChecked());
    ReadCustomEdit(Reg, "Dlg", edit); // nothing stored: emptied
    EXPECT_EQ(edit->text(), "");
    Reg.WriteInteger("Dlg", "Grau", 2);
    // This overload takes the key by name instead of using the object name; the value 2 stands for
    // partially checked.
    ReadCheckBox(Reg, "Dlg", "Grau", box);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    // The reads changed both the text and the check state, yet neither handler ran.
    EXPECT_EQ(fired, 0);
    WriteCheckBox(Reg, "Dlg", box);
    edit->setText("neu");
    WriteCustomEdit(Reg, "Dlg", edit);
    EXPECT_EQ(Reg.ReadInteger("Dlg", "cbExpert", -1), 2);
    EXPECT_EQ(Reg.ReadString("Dlg", "edName", ""), "neu");
}

TEST(ShiftState, NamesOfTheMembers) {
    // The names come out in a fixed order, separated by a comma and a space.
    EXPECT_EQ(ShiftStateToStr(ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier, {})),
              "_ssShift, _ssCtrl");
    EXPECT_EQ(ShiftStateToStr(0), "");
    EXPECT_EQ(ShiftStateToStr(ShiftStateOf({}, Qt::LeftButton, true)), "_ssLeft, _ssDouble");
    EXPECT_EQ(MouseButtonToStr(mbMiddle), "mbMiddle");
}
