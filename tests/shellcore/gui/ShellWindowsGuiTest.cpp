// Offscreen tests of the shell's windows: "Verzeichnisse" with its folder tree, the language
// choice, the information tree search, the program information, the hint window, the console
// tree, the grid adapter and the drag cursors.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "FLanguageChange.Gui.h"
#include "FLanguageManager.h"
#include "GestalterUtils.Gui.h"
#include "Hint.Gui.h"
#include "Info.Gui.h"
#include "Pathes.Gui.h"
#include "ProgInfo.Gui.h"
#include "RtlStrings.h"
#include "ShellCoreTestSupport.h"
#include "StringGrids.Gui.h"
#include "SysGuiApp.Gui.h"
#include "SysIAComm.Gui.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"

namespace {
// Drives the shell's windows through their own widgets: texts are set, buttons clicked and events
// sent, then the widgets, the dialog results and the settings store are compared. Events and
// clicks are handled before the call returns, so results can be checked at once without an event
// loop. Settings, language, cursors and the handler for project changes belong to the whole
// process, so the tests that change them reset them at their end. The path tests read the settings
// before they build a form, because the form shows what was read.
void DoubleClick(QWidget* W) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(3, 3), W->mapToGlobal(QPointF(3, 3)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W, &e);
}

class PathForm : public testing::Test {
protected:
    // The section is erased before reading, so the form starts with the defaults. The folder has
    // to exist on disk, because the file system model gives no valid index for a missing path.
    void SetUp() override {
        AppSettings().EraseSection("Path");
        TPathFormParams::ReadPathes();
        ForceFolderPath(Tmp / "FreeCAD");
    }
    void TearDown() override {
        AppSettings().EraseSection("Path");
        TPathFormParams::ClearPathes();
    }
    void SelectFolder(TPathForm& F, const std::string& Folder) {
        const QModelIndex i = F.FolderModel()->index(QStr(Folder));
        // A failure leaves only this helper; the calling test goes on with the old selection.
        ASSERT_TRUE(i.isValid()) << Folder;
        F.FolderTree()->setCurrentIndex(i);
    }
    TTempFolder Tmp;
};
} // namespace

TEST_F(PathForm, ShowsTheSettingsAndTakesFoldersByDoubleClick) {
    TPathForm form;
    form.show();
    EXPECT_EQ(StdStr(form.Edit("eStepProg")->text()), "/usr/bin/freecadcmd");
    EXPECT_EQ(StdStr(form.Edit("eFTP")->text()), "FTP");
    DoubleClick(form.Edit("eStepData"));
    EXPECT_EQ(StdStr(form.Edit("eStepData")->text()), JoinPath(AppUserDir(), "Step_V5"))
        << "no folder selected";
    // From here on a folder is selected, so the same double click that changed nothing above now
    // fills the edit.
    SelectFolder(form, Tmp / "FreeCAD");
    EXPECT_EQ(form.SelectedFolder(), Tmp / "FreeCAD");
    DoubleClick(form.Edit("eStepProg"));
    // Only the folder was created, not the program below it, so the path is composed without
    // looking for the file.
    EXPECT_EQ(StdStr(form.Edit("eStepProg")->text()), Tmp / "FreeCAD/bin/freecadcmd");
    DoubleClick(form.Edit("eStepData"));
    EXPECT_EQ(StdStr(form.Edit("eStepData")->text()), Tmp / "FreeCAD/");
    // This edit holds a program name and not a folder, so the double click leaves it alone.
    DoubleClick(form.Edit("eFTP"));
    EXPECT_EQ(StdStr(form.Edit("eFTP")->text()), "FTP");
    form.Edit("eFTP")->setText("lftp");
    TTicketSpy spy;
    // Buttons are found by object name; renaming one makes findChild return null here.
    form.findChild<QPushButton*>("bOk")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(AppSettings().ReadString("Path", "StepProg", ""), Tmp / "FreeCAD/bin/freecadcmd");
    EXPECT_EQ(AppSettings().ReadString("Path", "FTPProg", ""), "lftp");
    // OK updates the settings in memory as well as the store.
    EXPECT_EQ(PathSettings().StepData, Tmp / "FreeCAD/");
    ASSERT_EQ(spy.Seen.size(), 1u);
    EXPECT_EQ(spy.Seen[0].Command, "cmd.DataChanged");
}

TEST_F(PathForm, CancelKeepsAndResetAsks) {
    TPathForm form;
    form.show();
    form.Edit("eFTP")->setText("lftp");
    form.findChild<QPushButton*>("bAbbr")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(PathSettings().FTPProg, "FTP");
    // Asks for the key itself, since reading it with a default would not show whether cancelling
    // had written something.
    EXPECT_FALSE(AppSettings().ValueExists("Path", "FTPProg"));

    AppSettings().WriteString("Path", "FTPProg", "ncftp");
    TPathFormParams::ReadPathes();
    // Showing the same form again fills its edits from the settings, so the cancelled "lftp" is
    // gone.
    form.show();
    EXPECT_EQ(StdStr(form.Edit("eFTP")->text()), "ncftp");
    TRecordingUiHook ui;
    TUiHookScope scope(ui);
    // The answers are used in order: the first click gets No, the second Yes.
    ui.Answers = {IDNO, IDYES};
    QPushButton* reset = form.findChild<QPushButton*>("btnStandard");
    reset->click();
    EXPECT_EQ(StdStr(form.Edit("eFTP")->text()), "ncftp");
    reset->click();
    EXPECT_EQ(StdStr(form.Edit("eFTP")->text()), "FTP");
    // The reset removes the stored key instead of storing the default under it.
    EXPECT_FALSE(AppSettings().ValueExists("Path", "FTPProg"));
    EXPECT_EQ(ui.Shown.size(), 2u);
}

TEST(LanguageChangeForm, ListsTheLanguagesAndChooses) {
    // Static, because the language manager set up with this file outlives the test.
    static TTempFolder tmp;
    const std::string file = tmp / "Qv-Tessaro.csv";
    // The languages follow the "State" and "Native" columns, so this header gives three list
    // entries. The file is written in Windows-1252.
    WriteTextFile(file, Utf8ToWin1252("\"State\";\"Native\";\"Deutsch\";\"English\";\"Eigene\"\r\n"
                                      "1;\"Datei\";;\"File\"\r\n"));
    // There is one manager for the process, so it is set up only when no earlier test has done so.
    if (!LanguageManagerExists()) {
        SetDictionaryFileName(file);
        TLanguageManager::Initialize("lmGerman", false, nullptr);
    }
    GetLanguageManager()->SetLanguage(lmGerman);
    TLanguageChange form;
    form.show();
    QListWidget* list = form.Languages();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(StdStr(list->item(0)->text()), "Deutsch");
    EXPECT_EQ(StdStr(list->item(2)->text()), "Eigene");
    EXPECT_EQ(list->currentRow(), 0) << "the current language";
    EXPECT_EQ(list->sizeHintForRow(0), 24);
    // The signal is emitted directly in place of a mouse click. One click both sets the language
    // and accepts the dialog.
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(GetLanguageManager()->Language(), lmEnglish);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Showing the form again selects the language chosen before, which is row 1.
    form.show();
    EXPECT_EQ(list->currentRow(), 1);
    // Puts the native texts back for the tests that follow.
    GetLanguageManager()->SetLanguage(lmNative);
}

TEST(InfoFormSearch, SearchAndContinueSelectNodes) {
    TInfoForm form;
    QTreeWidget* tree = form.TVInfo();
    // The items belong to the tree, which deletes them. Read from top to bottom the nodes are
    // Projekt, Adaption 1, Konsole, Rahmen and Adaption 2, and the search follows that order.
    auto* root = new QTreeWidgetItem(tree, QStringList("Projekt"));
    auto* a1 = new QTreeWidgetItem(root, QStringList("Adaption 1"));
    new QTreeWidgetItem(root, QStringList("Konsole"));
    auto* closed = new QTreeWidgetItem(tree, QStringList("Rahmen"));
    auto* a2 = new QTreeWidgetItem(closed, QStringList("Adaption 2"));
    closed->setExpanded(false);
    form.show();
    EXPECT_FALSE(form.FindNextButton()->isEnabled());
    // Called directly, because Qt ignores click() on a disabled button.
    form.FindNextClick();
    EXPECT_EQ(tree->currentItem(), nullptr) << "no search has found a node yet";
    form.Search()->setText("Adapt");
    form.FindButton()->click();
    EXPECT_EQ(tree->currentItem(), a1);
    EXPECT_TRUE(form.FindNextButton()->isEnabled());
    form.FindNextButton()->click();
    EXPECT_EQ(tree->currentItem(), a2) << "collapsed nodes are searched";
    form.FindNextButton()->click();
    EXPECT_EQ(tree->currentItem(), a2) << "no wrap";
    // Changing the text is enough to disable the button, before any new search runs.
    form.Search()->setText("   ");
    EXPECT_FALSE(form.FindNextButton()->isEnabled());
    form.FindButton()->click();
    EXPECT_FALSE(form.FindNextButton()->isEnabled()) << "three blanks do nothing";
    EXPECT_EQ(tree->currentItem(), a2);

    QWidget main;
    main.setGeometry(40, 30, 700, 500);
    form.Move(&main);
    EXPECT_EQ(form.x(), main.frameGeometry().left());
    // Qt's bottom() is the last row inside the rectangle, hence the + 1: without a frame, top 30
    // and height 500 give bottom 529 and y 530.
    EXPECT_EQ(form.y(), main.frameGeometry().bottom() + 1);
    EXPECT_EQ(form.width(), main.frameGeometry().width());
}

TEST(InfoFormPanels, TreeFromLinesAndPanelsLentToAPage) {
    TInfoForm form;
    TStringList lines;
    // The indent gives the level. Four tabs after a line with two would skip a level, so that node
    // becomes a child of "deep".
    for (const char* l : {"[A]", "\ta", "\t\tdeep", "\t\t\t\ttoo deep", "[B]", "  b"}) {
        lines.Add(l);
    }
    form.LoadTreeLines(lines);
    QTreeWidget* tree = form.TVInfo();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* a = tree->topLevelItem(0);
    EXPECT_EQ(StdStr(a->child(0)->text(0)), "a");
    EXPECT_EQ(StdStr(a->child(0)->child(0)->text(0)), "deep");
    EXPECT_EQ(StdStr(a->child(0)->child(0)->child(0)->text(0)), "too deep")
        << "one level below the previous line at most";
    EXPECT_EQ(StdStr(tree->topLevelItem(1)->child(0)->text(0)), "b") << "blanks indent too";

    QWidget page;
    page.resize(300, 200);
    page.show();
    // The page is resized after the lending, so the tree has to follow its size and not just take
    // it over once.
    form.LendPanels(&page);
    EXPECT_TRUE(form.PanelsLent());
    page.resize(500, 250);
    EXPECT_EQ(tree->geometry(), page.rect()) << "the tree keeps filling the page";
    // right() is the last column inside the rectangle, so the panel ends at 480 and leaves 20
    // pixels free.
    EXPECT_EQ(form.DialogPanel()->geometry().right() + 1, 500 - 20);
    EXPECT_FALSE(form.FindNextButton()->isEnabled());
    form.RestorePanels();
    EXPECT_FALSE(form.PanelsLent());
    EXPECT_EQ(tree->parentWidget(), &form);
    // With the tree back in the form, resizing the page must no longer reach it.
    page.resize(200, 100);
    EXPECT_NE(tree->size(), page.size()) << "the page no longer places it";
}

TEST(ProgInfoForm, ShowsTheProgramInformation) {
    TPInfoForm form;
    // Set before show, because showing the form writes the text.
    form.SetProgramTitle("Qv-Tessaro Test");
    form.show();
    const std::string text = StdStr(form.IMemo()->toPlainText());
    EXPECT_NE(text.find("Version:  Qv-Tessaro Test\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Database: Server=embedded"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPlatform: Linux on "), std::string::npos) << text;
    EXPECT_NE(text.find("\nOS:       "), std::string::npos) << text;
    form.show();
    EXPECT_EQ(StdStr(form.IMemo()->toPlainText()), text) << "cleared before it is written";
}

TEST(HintFormPlace, RestsRightOfTheScreen) {
    THintForm form;
    form.show();
    // On a screen 1920 pixels wide the window rests at 1921, outside the visible area.
    EXPECT_EQ(form.x(), QGuiApplication::primaryScreen()->geometry().width() + 1);
    EXPECT_TRUE(form.HintMemo()->isReadOnly());
    EXPECT_FALSE(form.HintMemo()->isEnabled());
}

TEST(ConsoleTreeWidget, RefreshTVFillsAndSelects) {
    TBaseModel model;
    TBaseModel::TAdaptation& ada = model.Adaptations().CreateNew();
    // The eighth field is the level and the ninth the image number. Levels -1, 0 and 1 give a
    // root, its child and its grandchild.
    ada.IndiSL.Add(";;997;X1;;;;-1;5;;;");
    ada.IndiSL.Add(";;Teil;;;;;0;7;;;");
    ada.IndiSL.Add(";;Unter;;;;;1;8;;;");
    QTreeWidget tree;
    GestalterUtilsGui::RefreshTV(&tree, &ada, -1);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_EQ(StdStr(top->text(0)), "Referenzpunkt X1");
    ASSERT_EQ(top->childCount(), 1);
    // The image number is kept as user data, even where no icon exists for it.
    EXPECT_EQ(top->child(0)->child(0)->data(0, Qt::UserRole).toInt(), 8);
    EXPECT_TRUE(top->child(0)->isExpanded());
    EXPECT_EQ(tree.currentItem(), nullptr) << "SelIdx -1 selects nothing";
    QPixmap dot(4, 4);
    dot.fill(Qt::blue);
    const std::vector<QIcon> icons(8, QIcon(dot)); // images 0 to 7: the last node has none
    GestalterUtilsGui::RefreshTV(&tree, &ada, 2, icons);
    EXPECT_FALSE(tree.topLevelItem(0)->child(0)->icon(0).isNull());
    EXPECT_TRUE(tree.topLevelItem(0)->child(0)->child(0)->icon(0).isNull());
    // The selection index counts the lines of the list from 0, so 2 is the third line, "Unter".
    EXPECT_EQ(StdStr(tree.currentItem()->text(0)), "Unter");
    GestalterUtilsGui::RefreshTV(&tree, &ada, 3);
    // Index 3 is past the last line and selects nothing.
    EXPECT_EQ(tree.currentItem(), nullptr);
    // Without an adaptation the tree is only emptied.
    GestalterUtilsGui::RefreshTV(&tree, nullptr, 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(TableWidgetGrid, RoutinesWorkOnTheWidget) {
    QWidget owner;
    // The layout section is built from the owner's and the table's object names, so both must be
    // set.
    owner.setObjectName("ImportForm");
    auto* table = new QTableWidget(4, 2, &owner);
    table->setObjectName("SG");
    TTableWidgetGrid grid(table);
    grid.SetCell(0, 0, "Wert");
    grid.SetCell(0, 1, "2");
    grid.SetCell(0, 2, "10");
    grid.SetCell(0, 3, "1");
    TObject marker;
    // The object is in the other column of the row with "10". Sorted descending, that row becomes
    // the first data row, and its object is expected there.
    grid.SetObject(1, 2, &marker);
    grid.SetTag(-1);
    SortGridRows(grid, 0, true);
    // Cells that were never set read as empty, which gives the doubled tabs and the one at the
    // end.
    EXPECT_EQ(GridToText(grid), "4\t2\tWert\t\t10\t\t2\t\t1\t");
    EXPECT_EQ(grid.Object(1, 1), &marker);
    EXPECT_EQ(GridLayoutSection(grid), "ImportForm.SG");
    table->setColumnWidth(1, 77);
    SaveGridLayout(grid);
    EXPECT_EQ(AppSettings().ReadInteger("ImportForm.SG", "Width.1", 0), 77);
    DeleteGridRow(grid, 1);
    EXPECT_EQ(table->rowCount(), 3);
    // The text sets the size too: three rows of two columns become two rows of one.
    EXPECT_TRUE(GridFromText(grid, "2\t1\ta\tb"));
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 1), "b");
    AppSettings().EraseSection("ImportForm.SG");
}

TEST(DragCursors, LoadIntoFreeSlots) {
    const std::string images = JoinPath(AppResDir(), "images");
    ForceFolderPath(JoinPath(images, "cursor"));
    // Clears what earlier tests may have loaded, since the slot numbers below count from 1.
    GestalterUtilsFinalize();
    GestalterUtilsGui::ClearDragDropCursors();
    EXPECT_EQ(GestalterUtilsGui::LoadDragDropCursor(1), 0) << "no file";
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::red);
    // The format is named because Qt would otherwise choose it by the file suffix; the cursor file
    // holds PNG data.
    ASSERT_TRUE(img.save(QStr(JoinPath(images, "cursor/csDragDrop2.cur")), "PNG"));
    ASSERT_TRUE(img.save(QStr(JoinPath(images, "nn.png")), "PNG"));
    EXPECT_EQ(GestalterUtilsGui::LoadDragDropCursor(2), 1);
    // Loading the same cursor again takes the next free slot instead of reusing the first.
    EXPECT_EQ(GestalterUtilsGui::LoadDragDropCursor(2), 2);
    EXPECT_EQ(GestalterUtilsGui::DragDropCursor(1).pixmap().width(), 16);
    // The width of 16 is that of "nn.png", saved above.
    EXPECT_EQ(GestalterUtilsGui::LoadImagesPixmap("missing.png").width(), 16) << "the placeholder";
    GestalterUtilsGui::ClearDragDropCursors();
    // Together with the file saved before, cursors 1 to 3 now exist. Number 4 has no file, so its
    // slot is 0.
    for (int n : {1, 3}) {
        ASSERT_TRUE(img.save(QStr(JoinPathFmt(images, "cursor/csDragDrop%d.cur", {n})), "PNG"));
    }
    GestalterUtilsGui::InitDragDropCursors();
    EXPECT_EQ(GestalterUtilsGui::DragDropCursorSlot(1), 1);
    EXPECT_EQ(GestalterUtilsGui::DragDropCursorSlot(2), 2);
    EXPECT_EQ(GestalterUtilsGui::DragDropCursorSlot(3), 3);
    EXPECT_EQ(GestalterUtilsGui::DragDropCursorSlot(4), 0);
    GestalterUtilsGui::ClearDragDropCursors();
    // The images folder is shared, so it is removed before other tests can find these files.
    std::filesystem::remove_all(images);
    GestalterUtilsFinalize();
}

TEST(ShellGuiUtils, CombosMarksAndEditColours) {
    QComboBox box;
    // Ordinal 0 is left out, so row and ordinal differ by one. Setting and reading back anStop
    // shows that both directions allow for it.
    TComboAnlage anlage(&box, 1);
    EXPECT_EQ(box.count(), TEnum<TAnlage>::Count() - 1) << "from the first ordinal on";
    anlage.SetItemIndex(anStop);
    EXPECT_EQ(anlage.ItemIndex(), anStop);
    EXPECT_EQ(StdStr(box.currentText()), "anStop");

    GestalterUtilsGui::InstallMarkProjectModified();
    // Both flags are cleared first, so that they can only be set by the call that follows.
    TGlobalStatusBar::ResetModified(true);
    MarkProjectModified();
    EXPECT_TRUE(TGlobalStatusBar::ProjectModified());
    EXPECT_TRUE(TGlobalStatusBar::DataModified());
    TGlobalStatusBar::ResetModified(true);
    // The handler is process-wide and would otherwise stay installed for later tests.
    SetMarkProjectModifiedHandler(nullptr);

    QLineEdit edit;
    GestalterUtilsGui::TLineEditDimension dim(&edit);
    std::string res;
    // The blank in "L 20" makes the text invalid and colours the edit red; a valid text has to
    // take the red away again.
    EXPECT_FALSE(CheckDimensionString(&dim, "L 20", "x", res));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(CheckDimensionString(&dim, "L20", "x", res));
    EXPECT_NE(edit.palette().color(QPalette::Base), QColor(255, 0, 0));
}
