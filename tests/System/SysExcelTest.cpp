// Tests of the workbook class: cell names, templates filled, saved and read back, and the
// stored XML checked on its own.
#include <clocale>
#include <cstring>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>
#include <zip.h>

#include "QvTestSupport.h"
#include "SysExcel.h"

namespace {
// Drives the workbook class through naming cells, filling a template, saving and failing, and
// checks the outcome from outside. Templates come from a separate writer library, and stored parts
// are read straight from the zip archive, so an error that reading and writing have in common
// cannot hide. Edits live in the open object until Save; a second object then reads the file to
// show what reached the disk. Errors are compared as texts, with "no error" standing for a call
// that did not throw the expected type.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TSysExcelFile::eMinor& e) {
        return e.what();
    }
    return "no error";
}

// A small template made by an independent writer: a bold header, a number, a formula.
void MakeTemplate(const std::string& path) {
    // The writer prints numbers through the C locale: the template is made under "C".
    const std::string locale = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "C");
    // The destructor restores the locale on every way out, also when the ASSERT below returns
    // early. It needs its own copy of the name, since a later setlocale call may overwrite the
    // returned text.
    struct TRestore {
        std::string L;
        ~TRestore() { std::setlocale(LC_NUMERIC, L.c_str()); }
    } restore{locale};
    // The writer counts rows and columns from 0, so (1, 1) is B2 and (1, 2) is C2.
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Stückliste");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    worksheet_write_string(ws, 0, 0, "Pos", bold);
    worksheet_write_number(ws, 1, 1, 12.5, nullptr);
    worksheet_write_formula(ws, 1, 2, "=B2*2", nullptr);
    workbook_add_worksheet(wb, "Leer");
    // Closing is what writes the file; it also frees the workbook with its sheets and formats.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Returns one archive member unpacked, or an empty string when the archive cannot be opened or has
// no such member.
std::string ReadPart(const std::string& file, const char* part) {
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &err);
    if (!za) {
        return {};
    }
    zip_stat_t st;
    std::string data;
    if (zip_stat(za, part, 0, &st) == 0) {
        // The size is that of the unpacked data, which is also what zip_fread delivers.
        data.resize(st.size);
        zip_file_t* f = zip_fopen(za, part, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return data;
}

// An ASSERT in here leaves only this function, and the calling test goes on.
void ReplacePart(const std::string& file, const char* part, const std::string& data) {
    int err = 0;
    zip_t* za = zip_open(file.c_str(), 0, &err);
    ASSERT_NE(za, nullptr);
    // The last argument 0 means the buffer is neither copied nor freed by the library. Its bytes
    // are read during zip_close, so data must live until then.
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    ASSERT_GE(zip_file_add(za, part, src, ZIP_FL_OVERWRITE), 0);
    ASSERT_EQ(zip_close(za), 0);
}
} // namespace

TEST(ExcelNames, NameToRolCol) {
    // Letters are digits to base 26 with A as 1: "ab" is 1*26+2 = 28, "AAA" is 676+26+1 = 703.
    // Dollar signs are skipped and case is ignored. A missing part counts as 0 where it is
    // allowed.
    const struct {
        const char* Name;
        int Row, Col;
    } cases[] = {{"$B$3", 3, 2}, {"ab12", 12, 28}, {"", 0, 0}, {"12", 12, 0}, {"AAA703", 703, 703}};
    for (const auto& c : cases) {
        // Starting from -1 shows that both results are written even for the empty name.
        int r = -1, col = -1;
        TSysExcelFile::NameToRolCol(c.Name, r, col);
        EXPECT_EQ(r, c.Row) << c.Name;
        EXPECT_EQ(col, c.Col) << c.Name;
    }
    int r, c;
    // Letters without a row number are refused, although a row number without letters is accepted.
    EXPECT_EQ(ErrorOf([&] { TSysExcelFile::NameToRolCol("A", r, c); }), "illg. Name \"A\"");
    EXPECT_EQ(ErrorOf([&] { TSysExcelFile::NameToRolCol("1A2", r, c); }), "illg. Name \"1A2\"");
}

TEST(ExcelNames, ColumnLettersAndErrors) {
    // The system has no zero digit, so the risky places are the carries: 26 is still "Z", 27 is
    // "AA", and 702 = 26*26+26 is "ZZ".
    const std::pair<int, const char*> cases[] = {
        {1, "A"}, {26, "Z"}, {27, "AA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [col, name] : cases) {
        EXPECT_EQ(TSysExcelFile::ColToName(col), name);
    }
    EXPECT_EQ(ErrorOf([] { TSysExcelFile::ColToName(0); }), "illg. Col \"0\"");
    EXPECT_EQ(ErrorOf([] { TSysExcelFile::ColToName(-1); }), "illg. Col \"-1\"");
    EXPECT_EQ(ErrorOf([] { TSysExcelFile::RowToName(-1); }), "illg. Row \"-1\"");
    EXPECT_EQ(TSysExcelFile::RolColToName(8, 2), "B8");
    EXPECT_NO_THROW(TSysExcelFile::Test());
}

TEST(ExcelFile, TemplateFilledSavedAndReadBack) {
    TTempFolder tmp;
    const std::string file = tmp / "bom.xlsx";
    MakeTemplate(file);
    // Taken before the class touches the file, for a comparison byte by byte after saving.
    const std::string stylesBefore = ReadPart(file, "xl/styles.xml");
    {
        TSysExcelFile xl;
        ASSERT_TRUE(xl.TryOpen(file));
        EXPECT_EQ(xl.State(), TSysExcelFile::stOpen);
        // Sheet names are found regardless of case; the template spells this one with a capital S.
        auto& sheet = xl.OpenWorkSheet("stückliste");
        EXPECT_EQ(sheet.Cells("A1"), "Pos");
        EXPECT_EQ(sheet.Cells("b2"), "12.5");
        // A cell the sheet does not store reads as empty and is no error.
        EXPECT_EQ(sheet.Cells("Z99"), "");
        sheet.SetCells("c7", "Schraube M6");
        EXPECT_EQ(sheet.Cells("C7"), "Schraube M6");
        // The offsets are row first, then column: row 7+1 and one column left of C.
        sheet.SetCellsByIdx("C7", 1, -1, "42"); // B8
        sheet.SetCells("A1", "Position");       // keeps the bold style
        sheet.SetCells("A9", "00123");          // leading zeros stay a text
        sheet.SetCells("C2", "fest");           // a formula replaced by a text
        xl.Save();
        xl.Close();
        EXPECT_EQ(xl.State(), TSysExcelFile::stClosed);
    }
    // A fresh object has to take everything from disk, so nothing remembered by the first one can
    // satisfy the checks.
    TSysExcelFile back;
    back.Open(file);
    auto& sheet = back.OpenWorkSheet("Stückliste");
    EXPECT_EQ(sheet.Cells("B8"), "42");
    EXPECT_EQ(sheet.CellsByIdx("C7", 1, -1), "42");
    EXPECT_EQ(sheet.Cells("C7"), "Schraube M6");
    EXPECT_EQ(sheet.Cells("A1"), "Position");
    EXPECT_EQ(sheet.Cells("A9"), "00123");
    EXPECT_EQ(sheet.Cells("B2"), "12.5");

    // The stored XML, read without the class.
    EXPECT_EQ(ReadPart(file, "xl/styles.xml"), stylesBefore);
    pugi::xml_document doc;
    const std::string xml = ReadPart(file, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    pugi::xml_node data = doc.child("worksheet").child("sheetData");
    // Searches all rows for a cell by its reference. A missing cell gives a null node, whose
    // values read as empty texts.
    auto cell = [&](const char* ref) {
        return data.find_node([&](pugi::xml_node n) {
            return std::strcmp(n.name(), "c") == 0 &&
                   std::strcmp(n.attribute("r").value(), ref) == 0;
        });
    };
    EXPECT_STREQ(cell("B8").child_value("v"), "42");
    // No type attribute means a number. The value check before it matters, because a missing cell
    // would pass this line as well.
    EXPECT_FALSE(cell("B8").attribute("t"));
    // The text is stored in the cell itself, not as an index into the shared strings.
    EXPECT_STREQ(cell("A1").attribute("t").value(), "inlineStr");
    EXPECT_STRNE(cell("A1").attribute("s").value(), ""); // style index kept
    EXPECT_STREQ(cell("A9").attribute("t").value(), "inlineStr");
    // A formula left beside the new text could replace it at the next recalculation.
    EXPECT_FALSE(cell("C2").child("f"));
    int previous = 0; // rows stay in order
    for (pugi::xml_node r : data.children("row")) {
        // Strictly greater also rules out a second element for the same row.
        EXPECT_GT(r.attribute("r").as_int(), previous);
        previous = r.attribute("r").as_int();
    }
    EXPECT_EQ(previous, 9);
}

TEST(ExcelFile, StatesAndErrors) {
    TTempFolder tmp;
    TSysExcelFile xl;
    EXPECT_FALSE(xl.TryOpen(tmp / "missing.xlsx"));
    // A missing file gets a state of its own; files that exist but cannot be opened as a workbook
    // end in stFileLocked below.
    EXPECT_EQ(xl.State(), TSysExcelFile::stNoFile);
    EXPECT_EQ(ErrorOf([&] { xl.Save(); }), "no file open");
    xl.Close();
    xl.Close(); // nothing to close: nothing happens

    WriteTextFile(tmp / "old.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 rest", 13));
    // Open throws with a reason where TryOpen merely returns false, and the state is set in both
    // cases.
    EXPECT_NE(ErrorOf([&] { xl.Open(tmp / "old.xls"); }).find(".xls workbooks are not supported"),
              std::string::npos);
    EXPECT_EQ(xl.State(), TSysExcelFile::stFileLocked);
    WriteTextFile(tmp / "broken.xlsx", "no zip");
    EXPECT_FALSE(xl.TryOpen(tmp / "broken.xlsx"));
    EXPECT_EQ(xl.State(), TSysExcelFile::stFileLocked);

    MakeTemplate(tmp / "a.xlsx");
    MakeTemplate(tmp / "b.xlsx");
    xl.Open(tmp / "a.xlsx");
    // This edit is left pending so that the next Open has something to discard.
    xl.OpenWorkSheet("Leer").SetCells("A1", "ungespeichert");
    TSysExcelFile::TItem* none = nullptr;
    EXPECT_FALSE(xl.TryOpenWorkSheet("Fehlt", none));
    EXPECT_EQ(none, nullptr);
    xl.Open(tmp / "b.xlsx"); // closes a.xlsx without saving
    EXPECT_EQ(xl.FileName(), tmp / "b.xlsx");
    TSysExcelFile check;
    check.Open(tmp / "a.xlsx");
    EXPECT_EQ(check.OpenWorkSheet("Leer").Cells("A1"), "");
}

TEST(ExcelFile, SaveAfterASheetThatFailedToOpen) {
    TTempFolder tmp;
    MakeTemplate(tmp / "a.xlsx");
    std::string rels = ReadPart(tmp / "a.xlsx", "xl/_rels/workbook.xml.rels");
    const std::string target = "Target=\"worksheets/sheet2.xml\"";
    const size_t at = rels.find(target);
    ASSERT_NE(at, std::string::npos) << rels;
    // The workbook still lists the second sheet, "Leer", but its relationship no longer says where
    // the sheet's XML is. Opening that sheet must therefore fail while the first one works.
    ReplacePart(tmp / "a.xlsx", "xl/_rels/workbook.xml.rels", rels.erase(at, target.size()));

    TSysExcelFile xl;
    xl.Open(tmp / "a.xlsx");
    xl.OpenWorkSheet("Stückliste").SetCells("A3", "neu");
    TSysExcelFile::TItem* sheet = nullptr;
    EXPECT_FALSE(xl.TryOpenWorkSheet("Leer", sheet));
    // Saving has to pass over the sheet that failed to load and still write the edit made in the
    // other one.
    xl.Save();
    TSysExcelFile check;
    check.Open(tmp / "a.xlsx");
    EXPECT_EQ(check.OpenWorkSheet("Stückliste").Cells("A3"), "neu");
}
