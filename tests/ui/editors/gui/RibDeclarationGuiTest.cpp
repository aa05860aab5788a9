// The rib declaration's windows on the offscreen platform: caption and tables on showing, the
// row editor taking an edit over, the clipboard menu and saving.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTableWidget>

#include "QvTestSupport.h"
#include "RibDeclaration.Gui.h"
#include "SysIniFile.h"
#include "SysUiHook.h"

namespace {
TEST(RibDeclarationGui, ShowEditCopyPasteAndSave) {
    TTempFolder tmp;
    TRecordingUiHook ui;
    TUiHookScope scope(ui);
    WriteTextFile(tmp / "Spanten/GestalterParams.txt",
                  "[Common]\nNRib=1\nQv=40\n[Rib1]\nTyp=S10\nPos=1 2 3\n");
    TRibForm form;
    form.Designation = [] { return std::string("K1 <<Spanten"); };
    form.MaskKind = [] { return std::string("mfD"); };
    form.Model().ShownProjectFileName = [&] { return tmp / "design.qvx"; };
    form.Model().ClipName = tmp / "RibClip.txt";
    int marks = 0;
    form.Model().MarkModified = [&] { ++marks; };
    form.show();
    form.Model().ClipName = tmp / "RibClip.txt";
    EXPECT_EQ(form.windowTitle().toStdString(), "Spanten-Deklaration mfD");
    QTableWidget* grid = form.RibGrid();
    EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "S10");
    EXPECT_EQ(grid->item(0, 5)->text().toStdString(), "Höhe");

    bool shownBeside = false;
    form.RunInput = [&](TRibInputForm& input) {
        shownBeside = !form.findChild<QPushButton*>("bSave")->isVisible();
        EXPECT_EQ(input.Values()[1], "1");
        input.Grid()->item(0, 4)->setText("12.5");
        return true;
    };
    form.EditRow(1);
    EXPECT_TRUE(shownBeside) << "Speichern is hidden while the row editor runs";
    EXPECT_TRUE(form.findChild<QPushButton*>("bSave")->isVisible());
    EXPECT_EQ(grid->item(1, 5)->text().toStdString(), "12.5");
    EXPECT_EQ(marks, 1);

    grid->setCurrentCell(1, 1);
    grid->selectRow(1);
    form.findChild<QAction*>("miCopy")->trigger();
    grid->clearSelection();
    grid->setCurrentCell(3, 1);
    form.findChild<QAction*>("miPaste")->trigger();
    EXPECT_EQ(grid->item(3, 1)->text().toStdString(), "S10");
    EXPECT_EQ(grid->item(3, 5)->text().toStdString(), "12.5");

    form.findChild<QPushButton*>("bSave")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TSysIniFile ini(tmp / "Spanten/GestalterParams.txt", TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadInteger("Common", "NRib"), 2);
    EXPECT_EQ(ini.ReadString("Rib2", "H"), "12.5");
    EXPECT_EQ(ini.ReadInteger("Common", "Qv"), 40);
    EXPECT_TRUE(ui.Shown.empty());
}

TEST(RibDeclarationGui, InputFormShowsTheRow) {
    TRibInputForm input;
    input.SetValues({"S8", "1", "2", "3", "0", "0", "0", "0", "0", "1", "0", "0", "0", ""});
    EXPECT_EQ(input.windowTitle().toStdString(), "rif");
    EXPECT_EQ(input.Values().size(), 14u);
    EXPECT_EQ(input.Values()[9], "1");
    EXPECT_EQ(input.Grid()->item(0, 13)->background().color(), QColor(0x79, 0xAE, 0xAE));
}
} // namespace
