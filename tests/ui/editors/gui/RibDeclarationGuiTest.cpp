// The rib declaration's windows on the offscreen platform: caption and tables on showing, the
// row editor taking an edit over, the clipboard menu and saving.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "QvTestSupport.h"
#include "RibDeclaration.Gui.h"
#include "SysIniFile.h"
#include "SysUiHook.h"
#include "QvDelegateTestSupport.Gui.h"

namespace {
// Works the rib table through its widgets, with a temporary project folder as its only storage and
// a hook that records messages. A callback takes the place of the modal row editor, so one edit
// can run without a user; the row is then copied, pasted and saved, and the ini file is read back.
// The other tests cover the painting of the colour cell, the menu that opens on a mouse move, and
// the row editor alone.
TEST(RibDeclarationGui, ShowEditCopyPasteAndSave) {
    TTempFolder tmp;
    TRecordingUiHook ui;
    TUiHookScope scope(ui);
    // One rib is enough to start with. Qv belongs to no rib and is there to show that saving keeps
    // it.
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
    // Row 0 holds the titles, so Rib1 stands in row 1. Column 0 is not part of the row editor's
    // values, which puts editor value 4 in column 5 here.
    EXPECT_EQ(grid->item(1, 1)->text().toStdString(), "S10");
    EXPECT_EQ(grid->item(0, 5)->text().toStdString(), "Höhe");

    bool shownBeside = false;
    // Runs while EditRow is still active, the only time the save button is hidden, so its state is
    // noted in a flag and checked later. Returning true takes the edit over.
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
    // The row is pasted at the current cell, in row 3, and leaves row 2 empty.
    grid->setCurrentCell(3, 1);
    form.findChild<QAction*>("miPaste")->trigger();
    EXPECT_EQ(grid->item(3, 1)->text().toStdString(), "S10");
    EXPECT_EQ(grid->item(3, 5)->text().toStdString(), "12.5");

    form.findChild<QPushButton*>("bSave")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    TSysIniFile ini(tmp / "Spanten/GestalterParams.txt", TSysIniFile::iReadOnly);
    // Saving closes the gap: the ribs in rows 1 and 3 are written as Rib1 and Rib2, and NRib is 2.
    EXPECT_EQ(ini.ReadInteger("Common", "NRib"), 2);
    EXPECT_EQ(ini.ReadString("Rib2", "H"), "12.5");
    EXPECT_EQ(ini.ReadInteger("Common", "Qv"), 40);
    EXPECT_TRUE(ui.Shown.empty());
}

TEST(RibDeclarationGui, ColourCellInTwoHalvesAndTheMenuOnARightButtonMove) {
    TRibForm form;
    form.show();
    QTableWidget* grid = form.RibGrid();
    QAbstractItemDelegate* colours = grid->itemDelegateForColumn(14);
    ASSERT_NE(colours, nullptr);
    // Paints the cell alone at 40 by 10 pixels and samples one pixel near each end of the bottom
    // line, one for each half. The table takes ownership of the new item and deletes the one it
    // replaces.
    const auto paint = [&](int Row, const char* Text) {
        grid->setItem(Row, 14, new QTableWidgetItem(Text));
        const QImage img = PaintedItem(*colours, grid->model()->index(Row, 14), QSize(40, 10),
                                       Qt::white, grid->palette());
        return std::make_pair(img.pixelColor(1, 9), img.pixelColor(38, 9));
    };
    const QColor grey(0x79, 0xAE, 0xAE);
    // The first word colours the left half and the second the right. A missing word, or one that
    // names no colour such as "keine", gives grey for its half only.
    struct TCase {
        const char* Text;
        QColor Left, Right;
    } cases[] = {
        {"clRed clBlue", Qt::red, Qt::blue},
        {"$0000FF00", QColor(0, 255, 0), grey},
        {"", grey, grey},
        {"keine clRed", grey, Qt::red},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto [left, right] = paint(1, c.Text);
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(right, c.Right);
    }
    EXPECT_EQ(paint(0, "clRed clBlue").first, QColor(Qt::white)) << "the title row is plain";

    ASSERT_FALSE(form.RibMenu()->isVisible());
    const QPoint at = grid->visualItemRect(grid->item(1, 14)).center();
    // A move has no button that caused it, hence NoButton; the buttons held down come in the
    // argument after it.
    QMouseEvent left(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &left);
    EXPECT_FALSE(form.RibMenu()->isVisible()) << "only with the right button alone";
    QMouseEvent right(QEvent::MouseMove, at, grid->viewport()->mapToGlobal(at), Qt::NoButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &right);
    EXPECT_TRUE(form.RibMenu()->isVisible());
    EXPECT_EQ(form.RibMenu()->actions().size(), 4);
    form.RibMenu()->hide();
}

TEST(RibDeclarationGui, InputFormShowsTheRow) {
    TRibInputForm input;
    input.SetValues({"S8", "1", "2", "3", "0", "0", "0", "0", "0", "1", "0", "0", "0", ""});
    EXPECT_EQ(input.windowTitle().toStdString(), "rif");
    EXPECT_EQ(input.Values().size(), 14u);
    EXPECT_EQ(input.Values()[9], "1");
    // The last of the 14 values, index 13, is the colour. It is empty here, so the cell has the
    // same grey as in the table.
    EXPECT_EQ(input.Grid()->item(0, 13)->background().color(), QColor(0x79, 0xAE, 0xAE));
}
} // namespace
