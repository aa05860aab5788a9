// The in-house workbook: a small template made here, filled by the save and read back through
// the workbook reader.
#include <gtest/gtest.h>

#include <clocale>
#include <xlsxwriter.h>

#include "SysExcel.h"
#include "StklTestSupport.h"

namespace {

// Writes a small workbook template, lets the form fill it and checks the cells of the saved file.
// MakeTemplate creates the sheets GSTL and STL that the form's SaveWorkbook fills. The main test
// gives the form summary lines by hand for GSTL and an element list for STL, then opens the result
// with TSysExcelFile. A second test saves without a template and expects a refusal with a message.
void MakeTemplate(const std::string& Path) {
    const std::string locale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    lxw_workbook* wb = workbook_new(Path.c_str());
    lxw_worksheet* g = workbook_add_worksheet(wb, "GSTL");
    worksheet_write_string(g, 0, 0, "Gesamtstückliste", nullptr);
    workbook_add_worksheet(wb, "STL");
    workbook_close(wb);
    std::setlocale(LC_NUMERIC, locale.c_str());
}

class StklWorkbook : public TStklTest {};

TEST_F(StklWorkbook, HeaderPositionsAndStructureRows) {
    MakeTemplate(Tmp / "template.xlsx");
    Form.WorkbookTemplate = Tmp / "template.xlsx";
    Form.MainProjectFile = "/proj/Kunde7/Vorrichtung_4711.qvp";
    Form.AdaCount = 3;
    WriteQv({{"Group=Ada-01", "ArtNr=102101", "Name=Q1", "Typ=Q", "Laenge=200", "Breite=40"},
             {"Group=Ada-01", "Name=", "Typ=ZY", "Durchm=30", "Hoehe=50"},
             {"Group=Ada-02", "Name=Z2", "Typ=ZY", "Durchm=20"}});
    Form.StklClear();
    // The summary lines are set by hand instead of by StklBuild, so the GSTL cells depend on these
    // two lines alone. Setting them must follow StklClear and precede StklFill.
    Form.FSummarySL = {"07100000;102101;Quader 40;25;40x40x100;    320;; ",
                       "11100000;471101R;Passstück;25;100x50x30;    405;;Qv=25 M=EN-AW5083 C-0 "
                       "L=100 B=50 H=30 A=105x55x41 "};
    Form.StklFill();
    const std::string file = Tmp / "out_STKL.xlsx";
    ASSERT_TRUE(Form.SaveWorkbook(file));
    TSysExcelFile xl;
    ASSERT_TRUE(xl.TryOpen(file));
    TSysExcelFile::TItem& g = xl.OpenWorkSheet("GSTL");
    // The customer is the project's folder name, and the file name is split at its underscore:
    // "Vorrichtung_4711" gives the text in D2 and the number in D3.
    EXPECT_EQ(g.Cells("E5"), "Kunde7");
    EXPECT_EQ(g.Cells("D2"), "MA Vorrichtung");
    EXPECT_EQ(g.Cells("D3"), "4711");
    EXPECT_EQ(g.Cells("P2"), "3");
    EXPECT_EQ(g.Cells("D8"), "False");
    // Article rows start at sheet row 16, so the two summary lines land in rows 16 and 17.
    EXPECT_EQ(g.Cells("A16"), "1");
    EXPECT_EQ(g.Cells("B16"), "1");
    EXPECT_EQ(g.Cells("K16"), "102101");
    EXPECT_EQ(g.Cells("E16"), "40x40x100");
    // An "R" from the sixth character on puts the quantity into C.
    EXPECT_EQ(g.Cells("K17"), "471101R");
    EXPECT_EQ(g.Cells("C17"), "1");
    EXPECT_EQ(g.Cells("B17"), "");
    // For the fitting piece the cells come from the text at the end of its line: L=100 goes to E,
    // H=30 to G, the last number of A=105x55x41 to J, and Qv=25 to M.
    EXPECT_EQ(g.Cells("E17"), "100");
    EXPECT_EQ(g.Cells("G17"), "30");
    EXPECT_EQ(g.Cells("J17"), "41");
    EXPECT_EQ(g.Cells("L17"), "C-0");
    EXPECT_EQ(g.Cells("M17"), "25");
    EXPECT_EQ(g.Cells("O17"), "EN-AW5083");
    TSysExcelFile::TItem& s = xl.OpenWorkSheet("STL");
    EXPECT_EQ(s.Cells("D2"), "MA Vorrichtung");
    // The structure sheet puts a group name in row 17, its two elements in rows 18 and 19, a blank
    // row 20 and the next group in row 21. The unnamed cylinder gets its kind as name, and its
    // diameter stands twice in 30x30x50.
    EXPECT_EQ(s.Cells("D17"), "Ada-01");
    EXPECT_EQ(s.Cells("K18"), "102101 ");
    EXPECT_EQ(s.Cells("D19"), "Zylinder ");
    EXPECT_EQ(s.Cells("E19"), "30x30x50");
    EXPECT_EQ(s.Cells("D20"), "");
    EXPECT_EQ(s.Cells("D21"), "Ada-02");
    EXPECT_EQ(s.Cells("B22"), "1");
}

TEST_F(StklWorkbook, MissingTemplateIsReported) {
    Form.WorkbookTemplate = Tmp / "none.xlsx";
    EXPECT_FALSE(Form.SaveWorkbook(Tmp / "out.xlsx"));
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Excel-Datei " + Form.WorkbookTemplate + " nicht vorhanden!");
}

} // namespace
