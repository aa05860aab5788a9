// The toolbox window and the parameter window on the offscreen platform: widgets forwarding to
// the cores, the position keys, the borrowed panels and the printout as a PDF file.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QComboBox>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QFileDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <filesystem>

#include <QStandardPaths>

#include "BaseModelObjects.h"
#include "GestalterParams.Gui.h"
#include "GestalterUtils.h"
#include "Pathes.h"
#include "StartMenu.Gui.h"
#include "QvTestSupport.h"
#include "SysBitmap.h"
#include "SysColors.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"
#include "Toolbox.Gui.Controls.h"
#include "PdfPages.Gui.h"
#include "SysPrintTarget.h"
#include "Toolbox.Gui.h"
#include "QvDelegateTestSupport.Gui.h"

namespace {

using L = std::vector<std::string>;

// The main window as the toolbox's host sees it, recording.
class TRecToolboxWindow : public TToolboxWindow {
public:
    // Holds the calls in the order they arrive, with the argument spelled out in the entry. The
    // overrides do nothing but append, so a test can compare the complete sequence with a list.
    L Log;
    void PseudoModalStart(TObject*) override { Log.push_back("PseudoModalStart"); }
    void PseudoModalStop() override { Log.push_back("PseudoModalStop"); }
    void ExecMFBuilder() override { Log.push_back("ExecMFBuilder"); }
    void ExecQvBuilder(TQvBuilderCommand Cmd) override {
        Log.push_back("ExecQvBuilder " + TEnum<TQvBuilderCommand>::Name(Cmd));
    }
    void SetRebuildEnabled(bool On) override { Log.push_back(On ? "Rebuild on" : "Rebuild off"); }
};

// Gives each test its own folders, settings, message hook, model and toolbox window. SetUp runs
// after the members are built, so the model becomes the current one when the window already
// exists; TearDown withdraws it before the model is destroyed. Tests usually fill the model, push
// it to the controls through Box.Core() and then act on the widgets.
class ToolboxGuiTest : public testing::Test {
protected:
    void SetUp() override {
        InitStatusCaptions();
        SetCurrentBaseModel(&Model);
    }
    void TearDown() override { SetCurrentBaseModel(nullptr); }
    // Must stay ahead of Registry, which takes its path from Folders.Tmp; members are built in the
    // order they are declared.
    TTestAppFolders Folders{"Qv-Tessaro-Toolbox"};
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TBaseModel Model;
    // Declared last, so the window is destroyed before the model, the hook and the folders.
    TRecToolboxWindow Box;
};

TEST_F(ToolboxGuiTest, TheLastSideBoxStaysChecked) {
    Model.BasisTop = true;
    Model.BasisBottom = Model.BasisFront = Model.BasisBack = false;
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.show();
    QCheckBox* top = Box.SideBox(0);
    ASSERT_TRUE(top->isChecked());
    // Top is the one checked side here, so the click must not clear it. Once box 2 is checked as
    // well, the same click takes effect.
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_TRUE(top->isChecked());
    QTest::mouseClick(Box.SideBox(2), Qt::LeftButton);
    QTest::mouseClick(top, Qt::LeftButton);
    EXPECT_FALSE(top->isChecked());
    EXPECT_TRUE(Box.SideBox(2)->isChecked());
}

TEST_F(ToolboxGuiTest, SettingsButtonRunsThePseudoModalState) {
    Box.Core().SetSettingsButtonsEnabled(true);
    Box.show();
    auto* button = static_cast<QPushButton*>(Box.Control(Toolbox::bEinstellung));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(Box.Control(Toolbox::pnCalcMode)->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The complete list is compared after the second click, so a missing, additional or reordered
    // call fails.
    EXPECT_EQ(Box.Log, (L{"PseudoModalStart", "Rebuild off", "ExecMFBuilder", "PseudoModalStop",
                          "ExecQvBuilder qvbBuildQuick", "Rebuild on"}));
    EXPECT_TRUE(Box.Control(Toolbox::pnCalcMode)->isEnabled());
}

TEST_F(ToolboxGuiTest, ATypoTurnsTheSizeEditRed) {
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.show();
    auto* edit = static_cast<QLineEdit*>(Box.Control(Toolbox::spL));
    // With everything selected the paste replaces the old text; otherwise it would be inserted
    // into it.
    edit->selectAll();
    // typed, the letter does not get in; pasted, it does
    QApplication::clipboard()->setText("4o0");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(edit->text(), "4o0");
    Box.Core().CtrlsToBaseModel(Toolbox::tabCommon);
    // The length is expected to be 400, not the 40 that the digits of "4o0" alone would give.
    EXPECT_EQ(Model.Len, 400);
    EXPECT_NE(edit->styleSheet().indexOf("red"), -1);
}

// The picture of an item over the cream background, as the frame box must show it.
QImage FramePictureOnCream(int Index) {
    // RGB32 has no transparency, so the see-through parts of the picture take the cream colour.
    // Comparisons need images of this same format, because QImage equality looks at the format
    // too.
    QImage e(ToolboxGui::FrameImageSize, ToolboxGui::FrameImageSize, QImage::Format_RGB32);
    e.fill(QColor(0xFF, 0xFB, 0xF0));
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the image is returned.
    QPainter(&e).drawPixmap(0, 0, ToolboxGui::FrameListImage(ToolboxGui::FrameImageFirst + Index));
    return e;
}

// Stops at the first match. QRect's bottom() and right() still belong to the area, hence <=: a
// height of 18 from y = 1 ends at 18. The area must lie inside the image, since a point outside
// has no valid colour.
bool HasPixel(const QImage& Image, const QRect& Area, const std::function<bool(QColor)>& Is) {
    for (int y = Area.top(); y <= Area.bottom(); ++y) {
        for (int x = Area.left(); x <= Area.right(); ++x) {
            if (Is(Image.pixelColor(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// A threshold instead of equality, because smoothed text may contain few pixels of pure black.
bool IsBlack(QColor C) {
    return C.red() < 40 && C.green() < 40 && C.blue() < 40;
}

TEST_F(ToolboxGuiTest, FrameBoxShowsThePictureOfEachKind) {
    using namespace ToolboxGui;
    // The ten pictures take the numbers FrameImageFirst to FrameImageFirst + 9; the numbers just
    // below and above must give a null pixmap.
    EXPECT_TRUE(FrameListImage(FrameImageFirst - 1).isNull());
    EXPECT_TRUE(FrameListImage(FrameImageFirst + 10).isNull());
    // Compares every pair once. As no two pictures are alike, a match further down identifies
    // exactly one kind.
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(FramePictureOnCream(i), FramePictureOnCream(j)) << i << " " << j;
        }
    }
    Model.SetFrame(frL);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.show();
    auto* box = static_cast<QComboBox*>(Box.Control(Toolbox::ComboFROrg));
    ASSERT_EQ(box->count(), 10);
    // every list item: the picture of its kind at the corner, black text from 20 pixels on
    const auto item = [box](int Index) {
        return PaintedItem(*box->itemDelegate(), box->model()->index(Index, 0), QSize(240, 20),
                           Qt::magenta, box->palette());
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(box->itemText(i).toStdString());
        const QImage img = item(i);
        EXPECT_EQ(img.copy(0, 0, FrameImageSize, FrameImageSize), FramePictureOnCream(i));
        // The area runs from x = 20 to 219 and y = 1 to 18, inside the item of 240 by 20 and to
        // the right of the picture.
        EXPECT_TRUE(HasPixel(img, QRect(20, 1, 200, 18), IsBlack));
    }
    // the shown item follows the core's frame kind
    const auto shown = [box] {
        const QRect field = static_cast<ToolboxGui::TFrameBox*>(box)->ItemRect();
        // The grabbed picture is converted to RGB32, the format of FramePictureOnCream, and cut to
        // the picture's square at the corner of the item's field.
        return box->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(field.left(), field.top(), FrameImageSize, FrameImageSize);
    };
    // The box lists the kinds from frGP on, so a kind minus frGP is its index.
    EXPECT_EQ(shown(), FramePictureOnCream(frL - frGP));
    auto* shape = static_cast<QToolButton*>(Box.Control(Toolbox::spFrame));
    Model.SetFrame(frU);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    EXPECT_EQ(box->currentIndex(), frU - frGP);
    EXPECT_EQ(shown(), FramePictureOnCream(frU - frGP));
    const auto buttonPicture = [shape] { return shape->icon().pixmap(FrameImageSize).toImage(); };
    EXPECT_EQ(buttonPicture(), FrameListImage(FrameImageFirst + frU - frGP).toImage());
    Model.SetFrame(frNone);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    EXPECT_EQ(buttonPicture(), FrameListImage(FrameImageFirst + frU - frGP).toImage())
        << "without a frame the button keeps its picture";

    // disabled (a machine system): plain background, grey text, no picture
    Model.System = sysCNC;
    Box.Core().ChangeSys(sysCNC, true);
    ASSERT_FALSE(box->isEnabled());
    const QImage off = item(0);
    EXPECT_FALSE(HasPixel(off, off.rect(), [](QColor C) { return C == QColor(0xFF, 0xFB, 0xF0); }));
    EXPECT_FALSE(HasPixel(off, off.rect(), IsBlack));
    // Grey means equal channels between 61 and 199, which rules out both black text and a white
    // background.
    EXPECT_TRUE(HasPixel(off, QRect(20, 1, 200, 18), [](QColor C) {
        return C.red() == C.green() && C.green() == C.blue() && C.red() > 60 && C.red() < 200;
    }));
}

// The general page shows the picture the build drew for each frame kind; a kind without one
// hides the picture.
TEST_F(ToolboxGuiTest, TheGeneralPageShowsTheBuildsPictureOfEachFrameKind) {
    namespace fs = std::filesystem;
    // The pictures must be in place before the controls are filled. Without overwrite_existing the
    // copy would throw on a file that is already there.
    fs::copy(QV_BUILD_PICTURES, TTestAppFolders::Res("images"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Box.show();
    auto* picture = static_cast<QLabel*>(Box.Control(Toolbox::PVImage));
    for (TBauart kind : {frGP, frI, frL, frLL, frU, frO, frC, frF, frT}) {
        SCOPED_TRACE(TEnum<TBauart>::Name(kind));
        Model.SetFrame(kind);
        Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
        // isHidden asks about the label itself; isVisible would also depend on whether its page is
        // the one being shown.
        ASSERT_FALSE(picture->isHidden());
        ASSERT_FALSE(picture->pixmap().isNull());
        EXPECT_EQ(picture->pixmap().size(), QSize(120, 90));
    }
    Model.SetFrame(frNone);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    EXPECT_TRUE(picture->isHidden());
}

TEST_F(ToolboxGuiTest, FaceListDrawsEachRecordsColourAndName) {
    const TColor colours[] = {clRed, clBlue};
    for (int i = 0; i < 2; ++i) {
        // The list takes over the new record and hands back a reference, so it is filled in place:
        // eins.stp red and enabled, zwei.stp blue and disabled.
        auto& f = Model.FacePropList.Add(std::make_unique<TFaceProp>());
        f.Init(Folders.Tmp / (i ? "zwei.stp" : "eins.stp"), Folders.Tmp.Path());
        f.SetColor(colours[i]);
        f.SetEnabled(i == 0);
    }
    Box.show();
    // The page with the list is made current before the list is grabbed and its row positions are
    // read.
    Box.Core().SetCurrPage(Toolbox::tabFaces);
    QListWidget* list = Box.FacesList();
    ASSERT_EQ(list->count(), 2);
    const QImage img = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const TFaceProp& face = Model.FacePropList.Items(r);
        QListWidgetItem* item = list->item(r);
        EXPECT_EQ(item->checkState(), r == 0 ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(item->toolTip().toStdString(), face.Hint());
        EXPECT_TRUE(item->text().isEmpty()) << "the record is drawn, the entry has no text";
        // the colour square: 11 pixels of the colour inside a black frame, the name behind it
        const QRect row = list->visualItemRect(item);
        // One scan through the middle of the row finds where the colour starts and how many pixels
        // have it. If it starts at x = 20, the square covers 20 to 30 and the black frame is
        // expected at 19 and 31.
        const int y = row.center().y();
        const QColor colour = ToQColor(face.Color());
        int first = -1, count = 0;
        for (int x = row.left(); x <= row.right(); ++x) {
            if (img.pixelColor(x, y) == colour) {
                first = first < 0 ? x : first;
                ++count;
            }
        }
        // Leaves a pixel for the frame on the left, and also ends the test when the colour was not
        // found and first is still -1.
        ASSERT_GT(first, row.left());
        EXPECT_EQ(count, 11);
        EXPECT_TRUE(IsBlack(img.pixelColor(first - 1, y)));
        EXPECT_TRUE(IsBlack(img.pixelColor(first + 11, y)));
        // Sampled near the right end of the row, away from the square and the start of the name.
        const QColor background = img.pixelColor(row.right() - 1, y);
        EXPECT_TRUE(HasPixel(img, QRect(first + 14, row.top(), 60, row.height()), [&](QColor C) {
            return C != background;
        })) << "the name behind the square";
    }
}

TEST_F(ToolboxGuiTest, EditsAndTheCncGridLetThroughWhatTheyMayHold) {
    Model.System = sysCNC;
    Box.Core().ChangeSys(sysCNC, true);
    Box.show();
    // Clears the edit and types key by key, so what comes back is what the edit let through and
    // not the keys as given.
    const auto typed = [](QLineEdit* E, const char* Keys) {
        E->clear();
        QTest::keyClicks(E, Keys);
        return E->text().toStdString();
    };
    // The size edit drops the letter, the comma and the sign. The position edit in the next check
    // keeps a leading minus and turns the comma into a point.
    EXPECT_EQ(typed(static_cast<QLineEdit*>(Box.Control(Toolbox::spL)), "12a,5-"), "125");
    EXPECT_EQ(typed(static_cast<QLineEdit*>(Box.Control(Toolbox::spX)), "-1,5a"), "-1.5");
    auto* options = Box.findChild<QLineEdit*>("leOptions");
    ASSERT_TRUE(options);
    EXPECT_EQ(typed(options, "fr1,"), "FR1,");
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_Adiaeresis, Qt::NoModifier, "ä");
    // The umlaut is sent as one key press carrying its own text; the edit still holds "FR1,", so
    // the capital is appended to it.
    QApplication::sendEvent(options, &umlaut);
    EXPECT_EQ(options->text().toStdString(), "FR1,Ä");
}

// The CNC and measuring-machine grids' editors take what the design's reader takes, typed or
// pasted; what they hold is saved and read back as it stands.
TEST_F(ToolboxGuiTest, TheMachineGridsHoldWhatTheDesignReads) {
    Model.System = sysCNC;
    Box.Core().ChangeSys(sysCNC, true);
    Box.show();
    // Both grids are QTableWidgets, so each is looked up within its own page.
    auto* cnc = Box.Page(Toolbox::tabCNC)->findChild<QTableWidget*>();
    auto* dea = Box.Page(Toolbox::tabDEA)->findChild<QTableWidget*>();
    ASSERT_TRUE(cnc && dea);
    // Typed (or pasted with Ctrl+V) into the cell's editor, then another cell chosen, which
    // takes the text as it stands; the cell's text.
    const auto cell = [](QTableWidget* Grid, int Column, const char* Keys, bool Paste) {
        // Row 1 is the row that comes back as the first CNC entry further down.
        Grid->setCurrentCell(1, Column);
        Grid->editItem(Grid->item(1, Column));
        auto* editor = Grid->viewport()->findChild<QLineEdit*>();
        if (!editor) {
            // Returned as the cell's text, so the case fails with a readable value and no null
            // pointer is used.
            return std::string("no editor");
        }
        editor->clear();
        if (Paste) {
            QGuiApplication::clipboard()->setText(Keys);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(editor, Keys);
        }
        Grid->setCurrentCell(1, 0);
        // A closed editor is deleted later, through a posted event. Running that event now keeps
        // findChild from picking up the old editor in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Grid->item(1, Column)->text().toStdString();
    };
    struct Case {
        const char* Why;
        QTableWidget* Grid;
        int Column;
        const char* Keys;
        bool Paste;
        const char* Held;
    };
    // The order counts, because later cases overwrite earlier ones: column 1 of the CNC grid goes
    // from 25 to 40 to 100000. Typing "1000000" gives 100000, as the last zero would exceed the
    // limit and is refused.
    const Case Cases[] = {
        {"a size takes no decimal", cnc, 1, "2,5.x", false, "25"},
        {"a size takes no sign", cnc, 1, "-40", false, "40"},
        {"a size of more than 100000 mm", cnc, 1, "1000000", false, "100000"},
        {"a pasted decimal", cnc, 2, "2.5", true, ""},
        {"a position below 0", cnc, 2, "-12.5", false, "-125"},
        {"a sign alone is dropped", cnc, 3, "-", false, ""},
        {"a stroke", cnc, 4, "30a", false, "30"},
        {"a cable in capitals", cnc, 5, "x+y-z1a", false, "X+Y-Z"},
        {"a pasted cable of no axis", cnc, 5, "K1", true, ""},
        {"a column count", dea, 1, "-2,5", false, "25"},
        {"a pasted column count", dea, 2, "3", true, "3"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Why);
        // The page must be the current one before its grid's cell is edited.
        Box.Core().SetCurrPage(c.Grid == cnc ? Toolbox::tabCNC : Toolbox::tabDEA);
        EXPECT_EQ(cell(c.Grid, c.Column, c.Keys, c.Paste), c.Held);
    }
    // every cell as the last case left it, saved and read back
    Box.Core().CtrlsToBaseModel();
    TSysIniFile ini(Folders.Tmp / "qvx-main.ini", TSysIniFile::iReadWrite);
    Model.WriteAll(ini);
    // A second model, so the values checked below come from the file and not from the model that
    // was saved.
    TBaseModel back;
    ASSERT_TRUE(back.ReadAll(ini)) << (Hook.Shown.empty() ? "" : Hook.Shown.back().Text);
    ASSERT_GE(back.CNCSL.Count(), 1);
    // Columns 1 to 5 joined by tabs. Column 3 is empty because the lone sign was dropped, and
    // column 5 because the editor was cleared before the refused paste of "K1".
    EXPECT_EQ(back.CNCSL[0], "100000\t-125\t\t30\t");
    ASSERT_GE(back.DeaSL.Count(), 2);
    // The measuring-machine grid is stored by column: column 1 becomes entry 0 and column 2 entry
    // 1.
    EXPECT_EQ(back.DeaSL[0], "25");
    EXPECT_EQ(back.DeaSL[1], "3");
}

TEST_F(ToolboxGuiTest, TheIndividualConsoleFormPutsTheEditorPanelBack) {
    TObject form;
    auto& ada = Model.Adaptations().CreateNew();
    QWidget elsewhere;
    // The panel starts under another parent, so finding it on the console page afterwards shows
    // that it was moved.
    auto* panel = new QWidget(&elsewhere);
    int back = 0;
    Box.ConsoleEditor = {[&] { return &form; }, [&] { return &ada; }, panel, [&] { ++back; }};
    Box.show();
    Box.resize(300, 1000);
    // The ticket carries the same form and adaptation that the functions in ConsoleEditor return.
    TSysTicket::SendAndFree(new TSysStringTicket(&form, "cmd.Close", "", &ada));
    EXPECT_EQ(panel->parentWidget(), Box.Page(Toolbox::tabAda));
    EXPECT_EQ(back, 1);
    EXPECT_EQ(Box.height(), 1000) << "the height the user gave stays";
}

TEST_F(ToolboxGuiTest, MultiFrameAddErrors) {
    Model.System = sysMultiFr;
    Box.Core().ChangeSys(sysMultiFr, true);
    const std::string there = Folders.Tmp / "sub.qvx";
    WriteTextFile(there, "x");
    // The first name fails as missing, the second is added and the third fails as a duplicate: two
    // messages and one entry in the list.
    L files = {Folders.Tmp / "missing.qvx", there, there};
    // Answers in place of a file dialog and hands out the next name at each call. It needs a name
    // left in the list, so there must be no more clicks than names.
    Box.OnOpenFile = [&](const std::string&, const std::string&, std::string& Chosen) {
        Chosen = files.front();
        files.erase(files.begin());
        return true;
    };
    auto* add = Box.findChild<QPushButton*>("MFHinzufuegen");
    ASSERT_TRUE(add);
    for (int i = 0; i < 3; ++i) {
        add->click();
    }
    ASSERT_EQ(Hook.Shown.size(), 2u);
    // The / binds tighter than +, so the path is joined before the text is put around it.
    EXPECT_EQ(Hook.Shown[0].Text, "Datei \"" + Folders.Tmp / "missing.qvx" + "\" nicht vorhanden");
    EXPECT_NE(Hook.Shown[1].Text.find("ist bereits in der Liste!"), std::string::npos);
    EXPECT_EQ(Box.FramesList()->count(), 1);
}

TEST_F(ToolboxGuiTest, PositionKeys) {
    Box.show();
    EXPECT_EQ(Box.pos(), QPoint(50, 50));
    Box.move(120, 80);
    // A width left in the settings; hiding the window must store the position and remove this key.
    AppSettings().WriteInteger("Gestalter", "ToolBoxWidth", 300);
    Box.hide();
    EXPECT_EQ(AppSettings().ReadInteger("Gestalter", "ToolBoxLeft", 0), 120);
    EXPECT_EQ(AppSettings().ReadInteger("Gestalter", "ToolBoxTop", 0), 80);
    EXPECT_FALSE(AppSettings().ValueExists("Gestalter", "ToolBoxWidth"));
    // A second window plays the next start and must open at the place that hiding the first one
    // stored.
    TRecToolboxWindow other;
    other.show();
    EXPECT_EQ(other.pos(), QPoint(120, 80));
}

TEST_F(ToolboxGuiTest, PrintsIntoAPdf) {
    Model.SetFrame(frI);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    Box.PdfFile = Folders.Tmp / "print.pdf";
    Box.Core().Drucken(1);
    QProcess p;
    // The "-" makes pdftotext write to standard output, where the text is read below.
    p.start("pdftotext", {QString::fromStdString(Box.PdfFile), "-"});
    // Also false when the program cannot be started, so the test ends here and does not search an
    // empty text.
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("SYSTEM: sysStdBase")) << text.toStdString();
    EXPECT_TRUE(text.contains("I-Rahmen"));
    EXPECT_TRUE(text.contains("Strebenfaktor % X Y Z: 40 40 40"));
}

// The PDF is one file: "both" must keep the settings lines beside the position table.
TEST_F(ToolboxGuiTest, PrintModesPutLinesAndPositionTableIntoThePdf) {
    Model.SetFrame(frI);
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    // Two pages of one line each, so the checks can tell whether both pages of the table arrive.
    Box.AdaptationTablePages = [] {
        return std::vector<std::vector<std::string>>{{"Positionstabelle Seite 1"},
                                                     {"Positionstabelle Seite 2"}};
    };
    struct TCase {
        int Mode;
        bool Lines, Table;
    };
    // Mode 0 prints the lines and the table, 1 just the lines, 2 just the table. Comparing with
    // the flags also checks that the other part is absent.
    for (const TCase c : {TCase{0, true, true}, TCase{1, true, false}, TCase{2, false, true}}) {
        // A file for each mode, so no text of an earlier run can be found in a later one.
        Box.PdfFile = Folders.Tmp / ("mode" + std::to_string(c.Mode) + ".pdf");
        Box.Core().Drucken(c.Mode);
        QProcess p;
        p.start("pdftotext", {QString::fromStdString(Box.PdfFile), "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(text.contains("I-Rahmen"), c.Lines) << c.Mode << text.toStdString();
        EXPECT_EQ(text.contains("Positionstabelle Seite 1"), c.Table) << c.Mode;
        EXPECT_EQ(text.contains("Positionstabelle Seite 2"), c.Table) << c.Mode;
    }
}

// Without a file set in advance the user names the PDF; its pages render with ink.
// The toolbox's file dialog opens above the toolbox (which stays on top) on its last filter, the
// one that takes every kind of file.
TEST_F(ToolboxGuiTest, TheFileDialogStandsAboveTheToolboxOnItsLastFilter) {
    QString filter;
    bool onTop = false;
    QTimer poll;
    // OpenFile does not return while its dialog is open, so the timer looks for the dialog from
    // within the dialog's event loop. Until one is there the cast gives null and the next tick
    // tries again.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            filter = d->selectedNameFilter();
            onTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Read the filter and the flag first: rejecting closes the dialog and lets OpenFile
            // return false.
            d->reject();
        }
    });
    poll.start(20);
    std::string chosen;
    EXPECT_FALSE(Box.OpenFile("STEP-Datei|*.stp|STL-Datei|*.stl|alle Flächendateien|*.stp;*.stl",
                              "", Folders.Tmp.Path(), "", chosen));
    // The third pair of the list, with the semicolon between its patterns turned into a space.
    EXPECT_EQ(filter.toStdString(), "alle Flächendateien (*.stp *.stl)");
    EXPECT_TRUE(onTop);
}

TEST_F(ToolboxGuiTest, DruckenAsksForThePdf) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        GTEST_SKIP() << "poppler tools missing";
    }
    Box.Core().BaseModelToCtrls(Toolbox::tabCommon);
    const std::string file = Folders.Tmp / "Einstellungen.pdf";
    // A start value that is neither empty nor ends in .pdf, so the check below fails if the
    // chooser was not called.
    std::string offered = "?";
    TSysPrintTarget::PdfChooser() = [&](const std::string& Default) {
        offered = Default;
        return file;
    };
    Box.Core().Drucken(1);
    // The chooser refers to local variables and is held outside this test, so it must be withdrawn
    // before they go out of scope.
    TSysPrintTarget::PdfChooser() = nullptr;
    EXPECT_TRUE(offered.empty() || offered.ends_with(".pdf")) << offered;
    EXPECT_TRUE(PdfPagesHaveInk(file));
}

TEST_F(ToolboxGuiTest, ParameterWindowBorrowsThePanelsAndAbortPutsTheRecordBack) {
    QWidget* rahmen = Box.Control(Toolbox::pnRahmen);
    QWidget* streben = Box.Control(Toolbox::pnSprossenStreben);
    // The parent and the geometry are noted before the window borrows the panels, as the state to
    // compare with at the end.
    QWidget* home = rahmen->parentWidget();
    const QRect rect = rahmen->geometry();
    TGestalterParamsWindow params(rahmen, streben);
    params.FormShow();
    EXPECT_EQ(rahmen->parentWidget(), &params);
    EXPECT_EQ(rahmen->pos(), QPoint(8, 1));
    EXPECT_EQ(streben->pos(), QPoint(8, 112));
    EXPECT_EQ(params.Spin(0)->value(), 25);
    // The spin box writes to the model at once, without a confirmation; that is why the abort has
    // to put the old 40 back.
    params.Spin(7)->setValue(55);
    EXPECT_EQ(Model.Defs.VerhXStrebe, 55);
    params.Core().bAbbrClick();
    // Closing must return the panels before params is destroyed, since a QWidget deletes the
    // children it still has.
    params.FormClose();
    EXPECT_EQ(Model.Defs.VerhXStrebe, 40);
    EXPECT_EQ(rahmen->parentWidget(), home);
    EXPECT_EQ(streben->parentWidget(), home);
    EXPECT_EQ(rahmen->geometry(), rect);
}

TEST_F(ToolboxGuiTest, StartMenuWindowTakesTheSizeOfItsButtons) {
    PathSettings().SystemPath = Folders.Tmp.Path();
    for (int i = 0; i < 5; ++i) {
        const std::string name = Folders.Tmp / ("t" + std::to_string(i));
        // The zero bytes are built by count, because a std::string made from a literal would end
        // at the first zero.
        WriteTextFile(name + ".qvx", std::string("PK\x05\x06") + std::string(18, '\0'));
        WriteTextFile(name + ".jpg", "jpg");
    }
    TStartMenuWindow menu;
    EXPECT_TRUE(menu.FormShow());
    EXPECT_EQ(menu.size(), QSize(656, 280));
    // Five files with a label and a picture each make ten.
    EXPECT_EQ(menu.findChildren<QLabel*>().size(), 10u) << "a label and a picture each";
    // The path setting is not a member of the fixture, so it is emptied by hand.
    PathSettings().SystemPath.clear();
}

} // namespace

// The first start opens the toolbox beside the main window, or at the screen's right edge with the
// main window narrowed to the room left of it; a later start on a smaller screen brings the stored
// place back.
TEST_F(ToolboxGuiTest, PlacedBesideTheMainWindowAndInsideTheScreen) {
    const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget Main;
    Main.setGeometry(Area.left(), Area.top(), 800, 600);
    Main.show();
    Box.Beside = &Main;
    Box.show();
    // right() is the last pixel that still belongs to the frame: a frame of 800 from x = 0 ends at
    // 799, and its neighbour starts at 800.
    EXPECT_EQ(Box.frameGeometry().left(), Main.frameGeometry().right() + 1);
    EXPECT_FALSE(Box.frameGeometry().intersects(Main.frameGeometry()));
    EXPECT_TRUE(Area.contains(Box.frameGeometry()));
    Box.hide();

    // Hiding has just stored the position; without the key the next show is a first start again.
    // The loop needs the same in each pass.
    AppSettings().DeleteKey("Gestalter", "ToolBoxLeft");
    for (int Left : {Area.left(), Area.left() + 60}) {
        AppSettings().DeleteKey("Gestalter", "ToolBoxLeft");
        // Leaves 100 pixels free at the right in the first pass and 40 in the second, too few for
        // the toolbox. The second pass also starts 60 pixels in, so the main window has to move
        // left as well as shrink.
        Main.setGeometry(Left, Area.top(), Area.width() - 100, 600);
        Box.show();
        EXPECT_EQ(Box.frameGeometry().right(), Area.right()) << "no room beside: at the edge";
        EXPECT_FALSE(Box.frameGeometry().intersects(Main.frameGeometry()))
            << "the main window makes room, nothing of it lies under the toolbox";
        EXPECT_EQ(Main.frameGeometry().left(), Area.left());
        EXPECT_EQ(Main.frameGeometry().right() + 1, Box.frameGeometry().left());
        Box.hide();
    }

    // stored on a larger screen
    AppSettings().WriteInteger("Gestalter", "ToolBoxLeft", Area.right() + 900);
    AppSettings().WriteInteger("Gestalter", "ToolBoxTop", Area.bottom() + 400);
    Box.show();
    EXPECT_TRUE(Area.contains(Box.frameGeometry()));
    Box.hide();
    // Main is a local and is destroyed before Box, so the pointer to it is cleared.
    Box.Beside = nullptr;
}

// At the narrowest width every shown tab can be clicked and opens its page, also with the pages
// docked into the main window, where they are no children of the toolbox window any more; the
// height the user gave survives the page changes.
TEST_F(ToolboxGuiTest, EveryTabOpensItsPageAtTheNarrowestWidthDockedOrNot) {
    // Shows all tabs first, because the loop below clicks each one and requires it to be visible.
    for (int p = 0; p < Toolbox::PageCount; ++p) {
        Box.Core().SetPageTabVisible(p, true);
    }
    QWidget Main;
    auto* MainLayout = new QVBoxLayout(&Main);
    // The toolbox's own window comes first, because docking moves the pages out of it and nothing
    // here moves them back.
    for (bool Docked : {false, true}) {
        SCOPED_TRACE(Docked ? "docked" : "in its window");
        QWidget* Rows = Box.TabRows();
        if (Docked) {
            // Adding the pages to the layout makes them children of Main, which then gets the
            // toolbox's minimum width so that both passes test the same narrow case.
            MainLayout->addWidget(Box.DockablePages());
            Box.hide();
            Main.resize(Box.minimumWidth(), 900);
            Main.show();
        } else {
            // A height 150 above the minimum, so a page change that shrank the window would show.
            Box.resize(Box.minimumWidth(), Toolbox::MinHeight + 150);
            Box.show();
        }
        // Lets the layout settle before the positions of the tabs are read.
        QApplication::processEvents();
        for (int p = 0; p < Toolbox::PageCount; ++p) {
            SCOPED_TRACE(Box.Pages()->tabText(p).toStdString());
            // Fetched from the toolbox and not searched among its children, so it is also found
            // while the pages are docked.
            QToolButton* Tab = Box.TabRows()->Button(p);
            ASSERT_TRUE(Tab->isVisible());
            EXPECT_TRUE(Rows->rect().contains(Tab->geometry())) << "inside the rows";
            QTest::mouseClick(Tab, Qt::LeftButton);
            EXPECT_EQ(Box.Pages()->currentIndex(), p);
            EXPECT_TRUE(Tab->isChecked());
        }
        if (!Docked) {
            EXPECT_EQ(Box.height(), Toolbox::MinHeight + 150) << "the user's height stays";
        }
    }
}
