// The adaptation table's panel on the offscreen platform: the grid view over the table, the
// columns that stay while it scrolls sideways, the navigator's buttons, the hint window, the
// printout into a PDF and the information window's panels given back by the analysis.
#include <QHeaderView>
#include <QLayout>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "GestalterHeadless.h"
#include "GestalterMain.h"
#include "GestalterUtils.h"
#include "Hint.Gui.h"
#include "Info.Gui.h"
#include "../RPSTestRig.h"
#include "QvTestSupport.h"
#include "PdfPages.Gui.h"
#include "RPS.Gui.h"
#include "SysPrintTarget.h"
#include "SysColors.h"
#include "SysHelper.Gui.h"
#include "SysUiHook.h"
#include "Toolbox.Gui.h"

namespace {

using TAdaptation = TBaseModel::TAdaptation;

// Builds a TRPSPanel over the adaptation table of the fixture's model and compares what the form
// holds with what the widgets, the hint window and the PDF show. The model becomes the current one
// before a test begins and is cleared after the test's own panel is gone. Tests add their rows
// first; where the grid matters they then call RebuildRPSAdaGrid, which brings the rows into the
// view.
class RPSPanel : public testing::Test {
protected:
    RPSPanel() { SetCurrentBaseModel(&Model); }
    ~RPSPanel() override { SetCurrentBaseModel(nullptr); }
    // Adds an active row whose values are the same for every call except Bez. The reference leads
    // into the model's table, so a caller can change a single value on the spot, as in Add("A").X
    // = "1".
    TAdaptation& Add(const std::string& Bez) {
        TAdaptation& a = Model.Adaptations().CreateNew();
        a.Bez = Bez;
        a.Anlage = anBmB;
        a.X = a.Y = a.Z = a.U = a.V = "0";
        a.W = "1";
        a.Dir = dirZP;
        a.Spanner = AdaptationObjects::clNone;
        a.SetAktiv(true);
        return a;
    }
    // Returns standard output only and does not look at the exit code. A program that cannot start
    // or takes over 20 seconds fails the expectation, but the test goes on with the output read so
    // far.
    std::string Run(const QString& Program, const QStringList& Args) {
        QProcess p;
        p.start(Program, Args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return p.readAllStandardOutput().toStdString();
    }

    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TBaseModel Model;
};

TEST_F(RPSPanel, GridAndNavigatorShowTheTable) {
    Add("A");
    Add("B");
    TRPSPanel panel;
    panel.resize(600, 500);
    panel.Form().RebuildRPSAdaGrid();
    QTableView* grid = panel.Grid();
    EXPECT_EQ(grid->objectName(), "AdaGrid");
    EXPECT_EQ(grid->model()->rowCount(), 3) << "two rows and the empty one";
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Id");
    EXPECT_EQ(grid->model()->index(1, 8).data().toString(), "B");
    EXPECT_EQ(grid->columnWidth(3), 200);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 0) << "the editor's row";

    QPushButton* b1 = panel.NaviButton(1);
    QPushButton* b11 = panel.NaviButton(11);
    EXPECT_EQ(b1->objectName(), "bRPS01");
    EXPECT_EQ(panel.NaviButton(50)->objectName(), "bRPS50");
    EXPECT_EQ(b1->text(), "1");
    // A button carries its number only if the table has such a row; with two rows button 3 stays
    // blank.
    EXPECT_EQ(panel.NaviButton(3)->text(), "");
    EXPECT_EQ(b11->x(), 4);
    EXPECT_EQ(b11->y() - b1->y(), 18);
    // Ten buttons form a line at a pitch of 18 from x = 4: button 10 stands at 4 + 162 = 166, and
    // button 11 starts the next line at x = 4. At a size of 16 this leaves gaps of 2.
    EXPECT_EQ(panel.NaviButton(10)->x(), 4 + 18 * 9);
    EXPECT_EQ(b1->size(), QSize(16, 16));
}

// Turns a TColor into a QColor, so that the form's colours can be compared with pixels grabbed
// from the panel.
QColor Q(TColor C) {
    int r = 0, g = 0, b = 0;
    ColorToRGBInts(C, r, g, b);
    return QColor(r, g, b);
}

TEST_F(RPSPanel, ColumnsZeroAndOneStayWhileTheGridScrollsSideways) {
    Add("A").SetStatus(astOk);
    Add("B");
    TRPSPanel panel;
    // The panel is kept narrow, since column 3 alone is 200 wide: the grid must have something to
    // scroll.
    panel.resize(260, 300);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.Form().RebuildRPSAdaGrid(); // row 1 selected: its cells right of column 1 dark
    QTableView* grid = panel.Grid();
    // A view of its own for the columns that stay. It accepts indexes of the grid's model, so both
    // views show the same rows.
    QTableView* fixed = panel.FixedColumns();
    const QModelIndex id = grid->model()->index(0, 0), state = grid->model()->index(0, 1);
    // where the cells of row 1 show on the panel
    auto at = [&](const QModelIndex& I, int Dx, int Dy) {
        return fixed->viewport()->mapTo(&panel, fixed->visualRect(I).topLeft() + QPoint(Dx, Dy));
    };
    auto shown = [&](const QPoint& P) { return QColor(panel.grab().toImage().pixel(P)); };
    // One pixel inside the corner hits the cell's background and not its text; (7, 7) lies inside
    // the state circle.
    const QPoint idPixel = at(id, 1, 1), circle = at(state, 7, 7);
    const QColor green(144, 238, 144);
    EXPECT_EQ(shown(idPixel), Q(TRPSForm::CellColor));
    EXPECT_EQ(shown(circle), green);
    EXPECT_TRUE(panel.ColFixer().Valid()) << "learnt from the first cells of columns 0 and 1";
    // Taken before scrolling, as the start value for the comparison below.
    const int nameLeft = grid->visualRect(grid->model()->index(0, 3)).left();

    QScrollBar* sideways = grid->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 100);
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    // The shift equals the bar's value, so the grid scrolls by pixels and not by whole columns:
    // from 80 a value of 150 leads to -70.
    EXPECT_EQ(grid->visualRect(grid->model()->index(0, 3)).left(), nameLeft - sideways->maximum())
        << "the other columns scroll";
    EXPECT_EQ(at(id, 1, 1), idPixel);
    EXPECT_EQ(at(state, 7, 7), circle);
    EXPECT_EQ(shown(idPixel), Q(TRPSForm::CellColor)) << "not the selected row's later columns";
    EXPECT_EQ(shown(circle), green);

    // the fixed columns take clicks like the grid
    const QRect second = fixed->visualRect(fixed->model()->index(1, 1));
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, second.center());
    // The form counts table rows from 1 and the model from 0, so a click on model row 1 gives Row
    // 2.
    EXPECT_EQ(panel.Form().Row(), 2);
    ASSERT_EQ(panel.Form().CurrSelection().Count(), 1);
    EXPECT_EQ(panel.Form().CurrSelection().Items(0).Bez, "B");
}

TEST_F(RPSPanel, CoordinateFindingsGiveTheInfoPanelsBack) {
    RPSTest::TTicketLog infoList; // takes the analysis' lines as the information list would
    // Two rows with equal coordinates give the analysis exactly one finding.
    Add("A").X = "1";
    Add("B").X = "1";
    TInfoForm info;
    QWidget report;
    report.resize(400, 300);
    TReportPageInfo onReport(info, &report);
    THeadlessView view;
    THeadlessDialogs dialogs;
    TGestalterCompanions companions;
    // Set before the main object is made from the companions. The analysis reaches the information
    // window through that object, the fourth link of the panel.
    companions.InfoWindow = &onReport;
    TGestalterMF main(view, dialogs, companions);
    TRPSPanel panel;
    panel.SetLinks({nullptr, nullptr, nullptr, &main});
    // Looked up while the button is still below info: findChild searches descendants only, and the
    // panels move to the report page next.
    auto* save = info.findChild<QPushButton*>("bSave");

    TStringList lines;
    lines.Add("[QvAda]");
    // The section becomes a top item and the line indented by a tab its child, whose text no
    // longer has the tab.
    lines.Add("\tX=1");
    onReport.ShowTreeOnReportPage(lines);
    ASSERT_EQ(info.TVInfo()->parentWidget(), &report);
    EXPECT_EQ(info.TVInfo()->geometry(), report.rect()) << "the tree fills the page";
    EXPECT_EQ(info.DialogPanel()->parentWidget(), &report);
    // right() is the last column inside the widget, so 1 is added to get the edge: 380 of 400, a
    // margin of 20.
    EXPECT_EQ(info.DialogPanel()->geometry().right() + 1, 400 - 20);
    // Neither window is shown, so isVisibleTo asks whether the button would appear if that parent
    // were.
    EXPECT_FALSE(save->isVisibleTo(&report));
    EXPECT_EQ(info.TVInfo()->topLevelItem(0)->child(0)->text(0), "X=1");

    panel.Form().DoKoordinatenAnalyse();
    ASSERT_EQ(panel.Form().Memo1().Count(), 1);
    EXPECT_EQ(info.TVInfo()->parentWidget(), &info);
    EXPECT_EQ(info.DialogPanel()->parentWidget(), &info);
    EXPECT_EQ(info.layout()->indexOf(info.TVInfo()), 0) << "tree above";
    EXPECT_EQ(info.layout()->indexOf(info.DialogPanel()), 1) << "search panel below";
    EXPECT_TRUE(save->isVisibleTo(&info));
    EXPECT_EQ(info.TVInfo()->topLevelItemCount(), 1) << "the tree keeps the design text";

    panel.Form().DoKoordinatenAnalyse(); // already home: nothing moves
    EXPECT_EQ(info.layout()->count(), 2);
}

TEST_F(RPSPanel, HintWindowTakesThePlaceAndLines) {
    Add("A");
    TRPSPanel panel;
    panel.Form().RebuildRPSAdaGrid();
    // The form finds the row by the name of the navigator button: "bRPS01" stands for row 1. A
    // name that belongs to no such button, as below, closes the hint.
    panel.Form().ShowRPSHint(nullptr, "bRPS01", 0, false);
    THintForm* hint = panel.HintWindow();
    const TRPSHintWindow& h = panel.Form().HintWindow();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->size(), QSize(h.Width, h.Height));
    EXPECT_TRUE(hint->HintMemo()->toPlainText().startsWith(" [1] A"));
    panel.Form().ShowRPSHint(nullptr, "Other", 0, false);
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(RPSPanel, PrintoutPagesInAPdf) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() ||
        QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        GTEST_SKIP() << "poppler tools missing";
    }
    for (int i = 0; i < 60; ++i) {
        Add("Punkt");
    }
    TRPSPanel panel;
    TTempFolder tmp;
    const std::string file = tmp / "rps.pdf";
    {
        // The block ends the writer before the tools read the file, so the PDF is complete by
        // then.
        QPdfWriter pdf(QString::fromStdString(file));
        PrintRPSPages(panel.Form().PrintPages(), pdf);
    }
    const QString f = QString::fromStdString(file);
    const std::string info = Run("pdfinfo", {f});
    // The line end belongs to the search text: without it, 90 pages would match as well.
    EXPECT_NE(info.find("Pages:           9\n"), std::string::npos) << info;
    // The "-" sends the text to standard output, which is what Run returns.
    const std::string text = Run("pdftotext", {f, "-"});
    EXPECT_NE(text.find("Position 1 Punkt Aktiv=True Fixiert=False"), std::string::npos);
    EXPECT_NE(text.find("Position 60 Punkt"), std::string::npos);
}

// "Drucken" of the panel: with no printer the PDF the user names is the printout.
TEST_F(RPSPanel, DruckenPrintsIntoThePdfTheUserNames) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) {
        GTEST_SKIP() << "poppler tools missing";
    }
    for (int i = 0; i < 3; ++i) {
        Add("Punkt");
    }
    TRPSPanel panel;
    TTempFolder tmp;
    const std::string file = tmp / "Tabelle.pdf";
    // The chooser is shared by the whole process and this one refers to the local file name, so it
    // is reset right after printing, before the name goes out of scope.
    TSysPrintTarget::PdfChooser() = [&](const std::string&) { return file; };
    panel.Drucken();
    TSysPrintTarget::PdfChooser() = nullptr;
    EXPECT_TRUE(PdfPagesHaveInk(file, 1));
}

} // namespace
