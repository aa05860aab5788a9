// The bill of materials' window offscreen: a run from a mode button fills the grid, the
// buttons follow the run, and the printout carries the rows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <cstdio>
#include <filesystem>

#include "PdfPages.Gui.h"
#include "Stueckliste.Gui.h"
#include "SysPrintTarget.h"
#include "StklTestSupport.h"
#include "SysTicket.h"

namespace {

// Runs the window against an element list written by the test: Ready hands the list over, and a
// mode button or the showing of the window starts the build, whose rows are read from the model.
// The inputs must be in place before StklReset and UpdateButtons, and BuildOnShow before show. The
// printing test replaces a shared PDF chooser and has to put it back, and the caption test keeps a
// ticket handler alive while the window prepares.
class StklWindow : public TStklTest {
protected:
    // The window over the test's element list and articles, with a design shown.
    void Ready(TStklWindow& W) {
        W.ArticleTable = Form.ArticleTable;
        W.ElementListFile = QvFile;
        W.ProjectShown = true;
        W.StklReset();
        W.UpdateButtons(true);
    }
};

// Keeps the blanks as pdftotext lays them out, so search for text within one cell only; the gap
// between columns varies. Empty when the command fails.
std::string PdfText(const std::string& File) {
    const std::string out = File + ".txt";
    const std::string cmd = "pdftotext -layout '" + File + "' '" + out + "'";
    if (std::system(cmd.c_str()) != 0) {
        return {};
    }
    return ReadTextFile(out);
}

TEST_F(StklWindow, ModeButtonFillsTheGridAndPrints) {
    WriteQv({{"Class=TQvQuader", "Name=Q1", "Typ=Q", "Raster=25", "Laenge=200", "Dicke=40"},
             {"Class=TQvQuader", "Name=Q2", "Typ=Q", "Raster=25", "Laenge=200", "Dicke=40"}});
    TStklWindow w;
    Ready(w);
    EXPECT_TRUE(w.bSchraub->isEnabled());
    w.bOhneVB->click();
    EXPECT_TRUE(w.bSave->isEnabled());
    EXPECT_TRUE(w.bSchraub->isEnabled());
    ASSERT_GE(w.Model->rowCount(), 1);
    // Q1 and Q2 differ only in their name, so they share one row with the count 2, padded with
    // blanks to three places.
    EXPECT_EQ(w.Model->data(w.Model->index(0, 1), Qt::DisplayRole).toString(), "  2");
    EXPECT_EQ(w.Model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Benennung");
    EXPECT_TRUE(w.gStklV->isColumnHidden(8));

    w.Caption = "Stückliste für Test.qvp";
    const std::string named = Tmp / "Druck";
    std::string offered;
    TSysPrintTarget::PdfChooser() = [&](const std::string& Default) {
        offered = Default;
        return named;
    };
    const std::string pdf = w.Print(false);
    // Cleared before the next ASSERT, which would leave the test at once on failure: the lambda
    // refers to locals of this test and must not outlive them.
    TSysPrintTarget::PdfChooser() = nullptr;
    EXPECT_TRUE(offered.ends_with(".pdf")) << offered;
    ASSERT_EQ(pdf, named + ".pdf") << "the name the user gave, as a PDF";
    if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
        EXPECT_TRUE(PdfPagesHaveInk(pdf));
    }
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Stückliste für Test.qvp"), std::string::npos) << text;
    EXPECT_NE(text.find("Quader"), std::string::npos) << text;
    EXPECT_NE(text.find("40x40x200"), std::string::npos) << text;
    EXPECT_NE(text.find("Gesamt-Gewicht kg:"), std::string::npos) << text;
}

// Opening on a design builds at once; the bar moves and ends full. A cuboid of special length
// (three sizes, no thickness) shows its sizes and weight, and the weight joins the total.
TEST_F(StklWindow, OpeningFillsTheGridWithTheBarAtTheEnd) {
    WriteQv({{"Class=TQvQuader", "Name=Q1", "Typ=Q", "Raster=25", "Laenge=200", "Dicke=40"},
             {"Class=TQvQuaderQv", "Name=Q2", "Typ=QL", "Raster=40", "Laenge=300", "Breite=80",
              "Hoehe=40", "LBH=40-80-300"}});
    TStklWindow w;
    Ready(w);
    w.BuildOnShow = true;
    std::vector<int> bar;
    // Connected before show, so that no value of the build it starts is missed.
    QObject::connect(w.prB, &QProgressBar::valueChanged, [&](int v) { bar.push_back(v); });
    w.show();
    // The build advances while events are processed. The limit of 100 rounds lets a bar that stops
    // short of 100 end in a failed check below instead of an endless loop.
    for (int i = 0; i < 100 && (bar.empty() || bar.back() != 100); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_GE(bar.size(), 3u);
    ASSERT_GE(w.Model->rowCount(), 2) << "the grid fills when the window opens";
    EXPECT_EQ(bar.back(), 100);
    EXPECT_GT(bar[bar.size() / 2], 0) << "the bar moves while it builds";
    auto cell = [&](int r, int c) {
        return w.Model->data(w.Model->index(r, c), Qt::DisplayRole).toString().trimmed();
    };
    // The order of the rows is left open, so both are looked up by their text; -1 means not found
    // and is caught before it can serve as a row number.
    int light = -1, total = -1;
    for (int r = 0; r < w.Model->rowCount(); ++r) {
        if (cell(r, 3) == "Quader Light") {
            light = r;
        } else if (cell(r, 5) == "Gesamt-Gewicht kg:") {
            total = r;
        }
    }
    ASSERT_GE(light, 0);
    EXPECT_EQ(cell(light, 2), "Sonder");
    EXPECT_EQ(cell(light, 5), "40x80x300");
    EXPECT_EQ(cell(light, 6), "338");
    ASSERT_GE(total, 0);
    // 640 + 338 = 978 g, or 0.978 kg, shown rounded to two decimals.
    EXPECT_EQ(cell(total, 6), "0.98") << "640 g and 338 g";
    w.hide();
}

// The builder's answer to the element list request, which it writes.
class TPrepareExportAnswer : public TObject {
public:
    TPrepareExportAnswer() {
        TicketController().RegisterTicketHandler(this, &TPrepareExportAnswer::Handle);
    }
    ~TPrepareExportAnswer() override {
        // Takes the same object and method as the registration; a handler left behind would point
        // to a destroyed object.
        TicketController().UnregisterTicketHandler(this, &TPrepareExportAnswer::Handle);
    }
    void Handle(TSysTicket* T) {
        if (T->Command() == "cmd.PrepareExport") {
            T->Done(this);
        }
    }
};

TEST_F(StklWindow, CaptionKeepsTheBlankBeforeTheFileName) {
    // the dictionary trims what it translates
    Lang = lmEnglish;
    // The key has no trailing blank, yet the title must end in one, so the window has to add the
    // blank after translating.
    Dict = {{"Stückliste für", "Parts list for"}};
    TPrepareExportAnswer Builder;
    TStklWindow w;
    w.ArticleTable = Form.ArticleTable;
    w.PrepareShow();
    EXPECT_EQ(w.windowTitle(), "Parts list for ");
}

TEST_F(StklWindow, WithoutProjectTheModeButtonsStayOff) {
    TStklWindow w;
    w.ArticleTable = Form.ArticleTable;
    w.ProjectShown = false;
    w.StklReset();
    // The same steps as in Ready, but with no design shown: even the argument true must not enable
    // the mode buttons.
    w.UpdateButtons(true);
    EXPECT_FALSE(w.bSchraub->isEnabled());
    EXPECT_EQ(w.StatusText, "Kein Projekt geladen");
}

} // namespace
