// The bill of materials' window offscreen: a run from a mode button fills the grid, the
// buttons follow the run, and the printout carries the rows.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <cstdio>
#include <filesystem>

#include "Stueckliste.Gui.h"
#include "StklTestSupport.h"

namespace {

class StklWindow : public TStklTest {};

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
    w.ArticleTable = Form.ArticleTable;
    w.ElementListFile = QvFile;
    w.ProjectShown = true;
    w.StklReset();
    w.UpdateButtons(true);
    EXPECT_TRUE(w.bSchraub->isEnabled());
    w.bOhneVB->click();
    EXPECT_TRUE(w.bSave->isEnabled());
    EXPECT_TRUE(w.bSchraub->isEnabled());
    ASSERT_GE(w.Model->rowCount(), 1);
    EXPECT_EQ(w.Model->data(w.Model->index(0, 1), Qt::DisplayRole).toString(), "  2");
    EXPECT_EQ(w.Model->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "Benennung");
    EXPECT_TRUE(w.gStklV->isColumnHidden(8));

    w.Caption = "Stückliste für Test.qvp";
    const std::string pdf = w.Print(false);
    ASSERT_FALSE(pdf.empty());
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Stückliste für Test.qvp"), std::string::npos) << text;
    EXPECT_NE(text.find("Quader"), std::string::npos) << text;
    EXPECT_NE(text.find("40x40x200"), std::string::npos) << text;
    EXPECT_NE(text.find("Gesamt-Gewicht kg:"), std::string::npos) << text;
}

TEST_F(StklWindow, WithoutProjectTheModeButtonsStayOff) {
    TStklWindow w;
    w.ArticleTable = Form.ArticleTable;
    w.ProjectShown = false;
    w.StklReset();
    w.UpdateButtons(true);
    EXPECT_FALSE(w.bSchraub->isEnabled());
    EXPECT_EQ(w.StatusText, "Kein Projekt geladen");
}

} // namespace
