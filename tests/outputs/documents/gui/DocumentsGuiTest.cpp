// The windows of the document outputs on the offscreen platform: the position import run from
// its timer and a mode button, the requirements sheet read, typed into and printed (checked
// with pdftotext), and the CNC form's folder on showing.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include "CNCOutput.Gui.h"
#include "ImportCSV.Gui.h"
#include "Pflichtenheft.Gui.h"
#include "QvTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysUiHook.h"

namespace {
// Builds each form directly and drives it through its model, its timer handler and child widgets
// looked up by object name, then checks widgets, stored settings or the printed PDF's text. File
// names and callbacks are set before the step that reads them, and handlers and clicks are called
// straight from the test, without an event loop. Grid settings live in an AppSettings section that
// outlasts a form, so a later form can show what an earlier one stored.
std::string PdfText(const std::string& Pdf) {
    const std::string out = Pdf + ".txt";
    const std::string cmd = "pdftotext -layout '" + Pdf + "' '" + out + "'";
    if (std::system(cmd.c_str()) != 0) {
        return {};
    }
    // The PDF font joins "fl" and "fi"; the layout's blanks follow the glyph widths.
    std::string text = ReadTextFile(out), plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each joined letter is three UTF-8 bytes that differ in the last one; i moves on by two
        // here and by one in the loop head. Near the end, compare sees fewer than three bytes and
        // cannot match.
        if (text.compare(i, 3, "\xEF\xAC\x82") == 0 || text.compare(i, 3, "\xEF\xAC\x81") == 0) {
            plain += text[i + 2] == '\x82' ? "fl" : "fi";
            i += 2;
        } else if (text[i] != ' ' || plain.empty() || plain.back() != ' ') {
            plain += text[i];
        }
    }
    return plain;
}

TEST(DocumentsGui, ImportCSVForm) {
    TTempFolder tmp;
    WriteTextFile(tmp / "pos.csv", "PT;A1 G3 T1.5;100;-250;300;0;-1;0\n"
                                   "PT;A2 G3 T1.5;110;-250;300;0;-1;0\n");
    TImportCSVForm form;
    form.Model().FFileName = tmp / "pos.csv";
    EXPECT_EQ(form.windowTitle().toStdString(), "Import aus CSV-Datei");
    EXPECT_TRUE(form.findChild<QToolButton*>("bImportMode3")->isChecked());
    EXPECT_EQ(form.findChild<QToolButton*>("bImportMode1")->toolTip().toStdString(),
              "Vektor weg vom Blech gegen Anlagerichtung");
    form.show();
    // Called by hand because nothing here processes timer events. Both rows merge into one point
    // at the first row's place, 100 -250 300; mode 3 turns the file's direction 0 -1 0 into 0 1 0,
    // while mode 0 below keeps it.
    form.Model().OnInitTimer();
    EXPECT_EQ(form.Grid()->rowCount(), 2);
    EXPECT_EQ(form.Grid()->item(1, 1)->text().toStdString(), "A2");
    EXPECT_NE(form.Memo()->toPlainText().toStdString().find("PT2 100 -250 300 0 1 0|A1/A2"),
              std::string::npos);
    form.findChild<QToolButton*>("bImportMode0")->click();
    EXPECT_NE(form.Memo()->toPlainText().toStdString().find("PT2 100 -250 300 0 -1 0|A1/A2"),
              std::string::npos);
    form.findChild<QPushButton*>("bOK")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(DocumentsGui, ImportCSVFormClosesWithAbort) {
    TTempFolder tmp;
    TRecordingUiHook ui;
    TUiHookScope scope(ui);
    TImportCSVForm form;
    form.Model().FFileName = tmp / "fehlt.csv";
    form.show();
    // The file was never written, so the handler has to end the dialog with mrAbort and leave one
    // message with the hook.
    form.Model().OnInitTimer();
    EXPECT_EQ(form.result(), TImportCSV::mrAbort);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ui.Shown.size(), 1u);
}

TEST(DocumentsGui, ImportCSVGridKeepsItsColumnLayout) {
    const std::string section = "ImportCSVForm.Grid";
    // Values left by an earlier run would otherwise pass for what the first form stores.
    AppSettings().EraseSection(section);
    {
        TImportCSVForm form;
        form.Grid()->setColumnWidth(1, 123);
    }
    // Read after the block has destroyed the form, so the width set there must have been stored by
    // then.
    EXPECT_EQ(AppSettings().ReadInteger(section, "NCols", 0), 10);
    EXPECT_EQ(AppSettings().ReadInteger(section, "Width.1", 0), 123);
    EXPECT_EQ(AppSettings().ReadString(section, "Name.3", ""), "Blech") << "the header's title";
    {
        TImportCSVForm form;
        EXPECT_EQ(form.Grid()->columnWidth(1), 123);
        EXPECT_EQ(form.Grid()->horizontalHeaderItem(9)->text().toStdString(), "NZ");
    }
    AppSettings().WriteInteger(section, "NCols", 3);
    TImportCSVForm form;
    EXPECT_EQ(form.Grid()->columnCount(), 10) << "a stored count below ten hides no field";
    AppSettings().EraseSection(section);
}

TEST(DocumentsGui, PflichtFormReadTypeAndPrint) {
    TTempFolder tmp;
    TPflichtForm form;
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "Pflichtenheft ");
    TSysIniFile ini;
    // "^" divides the fields and the first is the text of e1; a "^" typed there would shift all
    // fields after it.
    ini.WriteString("Pflicht", "BAUART", "Teil 7^^^^RB2^RB11^J^N^");
    ini.WriteInteger("Pflicht", "Z", 70);
    for (int k = 0; k < 70; ++k) {
        ini.WriteString("Pflicht", "Zeile" + std::to_string(k), "Bemerkung " + std::to_string(k));
    }
    form.ReadPflichtForm(ini);
    auto* e1 = form.findChild<QLineEdit*>("e1");
    EXPECT_EQ(e1->text().toStdString(), "Teil 7");
    EXPECT_EQ(form.findChild<QListWidget*>("clb4")->item(0)->checkState(), Qt::Checked);
    e1->end(false);
    e1->insert("^");
    e1->insert("x");
    EXPECT_EQ(e1->text().toStdString(), "Teil 7x") << "\"^\" is refused";
    form.findChild<QListWidget*>("lb1")->setCurrentRow(0);
    TSysIniFile out;
    form.WritePflichtForm(out);
    EXPECT_EQ(out.ReadString("Pflicht", "BAUART"), "Teil 7x^^^^RB2^RB11^J^N^");

    // Fixed answers make the page header predictable: the path gives "Vorrichtung", without folder
    // and extension.
    form.ProjectFileName = [] { return std::string("/p/Vorrichtung.qvx"); };
    form.Today = [] { return std::string("16.12.26"); };
    const std::string pdf = form.Print(tmp.Path(), "Pflichtenheft");
    ASSERT_FALSE(pdf.empty());
    const std::string text = PdfText(pdf);
    if (text.empty()) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // pdftotext ends a page with a form feed, which PdfText keeps, so the first one closes page 1;
    // the 70 remarks are there to fill more than one page.
    const size_t page2 = text.find('\f');
    ASSERT_NE(page2, std::string::npos) << text;
    EXPECT_NE(text.find("Pflichtenheft Vorrichtung 16.12.26 Seite 1"), std::string::npos)
        << text.substr(0, 300);
    EXPECT_EQ(text.find("Pflichtenheft Vorrichtung"), text.find("Pflichtenheft"));
    const std::string second = text.substr(page2 + 1);
    EXPECT_EQ(second.find_first_not_of(" \n"), second.find("Pflichtenheft Vorrichtung 16.12.26"))
        << "the header opens page 2";
    EXPECT_NE(second.find("Seite 2"), std::string::npos);
    EXPECT_NE(text.find("|v| Halvor-Schild"), std::string::npos);
    EXPECT_NE(text.find("| | Kunden-Schild"), std::string::npos);
    EXPECT_NE(text.find("PRüFUNG:"), std::string::npos);
    EXPECT_NE(text.find("Bemerkung 69"), std::string::npos);
}

TEST(DocumentsGui, CNCOutFormActivates) {
    TTempFolder tmp;
    TCNCOutForm form;
    // Both callbacks are set before show, which needs them: the folder takes its name from the
    // project file but its place from DataPath, so it is Projekt.CNC directly in the temporary
    // folder and not under "a".
    form.Model().ProjectFileName = [&] { return tmp / "a/Projekt.qvx"; };
    form.Model().DataPath = [&] { return tmp.Path(); };
    form.show();
    EXPECT_EQ(form.windowTitle().toStdString(), "CNC-Programmausgabe");
    EXPECT_EQ(form.Model().SubDir, tmp / "Projekt.CNC");
    EXPECT_TRUE(FolderExists(form.Model().SubDir));
    EXPECT_EQ(form.findChild<QPushButton*>("bLink")->text().toStdString(),
              "CNC-Bedienerführung starten");
}
} // namespace
