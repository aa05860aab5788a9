// The bill of materials' files: CSV bytes with and without Shift, the quoting of fields that
// would shift their row, the overwrite question, the structure list; and the connector retry.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "RtlStrings.h"
#include "StklTestSupport.h"
#include "SysKernel.h"
#include "SysExcel.h"
#include "SysExecute.h"
#include "SysUiHook.h"

namespace {

// The sheet's cells as python3-openpyxl reads them: one line a row, cells separated by tabs
// (a number as the workbook holds it after a "=", empty cells empty). Debian's interpreter,
// whose package it is, not the first python3 on the path.
std::vector<std::vector<std::string>> ReadWithOpenpyxl(const std::string& File,
                                                       const std::string& Sheet) {
    const std::string script =
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1], read_only=True)[sys.argv[2]]\n"
        "def text(v):\n"
        "    if v is None: return ''\n"
        "    if isinstance(v, (int, float)):\n"
        "        return '=' + (str(int(v)) if v == int(v) else str(v))\n"
        "    return str(v)\n"
        "for row in ws.iter_rows(values_only=True):\n"
        "    sys.stdout.write('\\t'.join(text(v) for v in row) + '\\n')\n";
    const std::string out = File + ".openpyxl.txt";
    TSysExecute run;
    run.SetWaitUntilTerminated(true);
    run.SetOutputFile(out);
    const bool ok = run.Execute({"/usr/bin/python3", "-c", script, File, Sheet});
    const std::string text = ReadTextFile(out);
    EXPECT_TRUE(ok) << "python3-openpyxl could not read " << File << ": " << text;
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        rows.emplace_back();
        const std::string line = text.substr(start, end - start);
        for (std::size_t a = 0, b;; a = b + 1) {
            b = line.find('\t', a);
            rows.back().push_back(line.substr(a, b == std::string::npos ? b : b - a));
            if (b == std::string::npos) {
                break;
            }
        }
    }
    return rows;
}

class StklSave : public TStklTest {
protected:
    void FillSmall() {
        Form.StklClear();
        Form.FSummarySL = {"07100000;Sonder;Quader;25;40x  40x 200;    640;; ",
                           "11100000;4711;Passstück;25;100x50x30 (1);    405;;Qv=25 L=100 ",
                           "12100000;Sonder;Rohr;25;D10;     15;; "};
        Form.StklFill();
        // A text from the database may hold the separator.
        Form.Rows[3][3] = "Rohr; 1/2\"";
    }
};

TEST_F(StklSave, CsvBytesWithAndWithoutShift) {
    FillSmall();
    const std::string file = Tmp / "Proj_STKL.csv";
    ASSERT_TRUE(Form.SaveCsv(file, false, "2.1.0.5"));
    EXPECT_EQ(ReadTextFile(file), "#Programmversion:  2.1.0.5\r\n"
                                  "Pos;St.;Benennung;Dimensionen;Nr.;\r\n"
                                  "  1;  1;Quader;40x40x200;Sonder;\r\n"
                                  "  2;  1;Passst\xFC"
                                  "ck;100x50x30 (1);4711;\r\n"
                                  "  3;  1;\"Rohr; 1/2\"\"\";D10;Sonder;\r\n"
                                  ";;;;;\r\n;;;;;\r\n;;;Gesamt-Gewicht kg:;;\r\n;;;;;\r\n");
    ASSERT_TRUE(Form.SaveCsv(Tmp / "Proj_STKL.xlsx", true, "2.1.0.5"));
    const std::string shifted = ReadTextFile(file);
    EXPECT_NE(shifted.find("\r\n  2;  1;4711;Passst\xFC"
                           "ck;25;100x50x30 (1);    405;;Qv=25 L=100;\r\n"),
              std::string::npos);
    EXPECT_NE(shifted.find("\r\n;;;;;Gesamt-Gewicht kg:;   1.06;;;\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(StklSave, ACellWithALineBreakKeepsItsRow) {
    FillSmall();
    for (const char* cell : {"zwei\r\nZeilen", "zwei\nZeilen", "nur\rCR"}) {
        SCOPED_TRACE(cell);
        Form.Rows[3][3] = cell;
        const std::string file = Tmp / "Proj_STKL.csv";
        ASSERT_TRUE(Form.SaveCsv(file, false, "2.1.0.5"));
        const std::string text = ReadTextFile(file);
        const std::vector<std::string_view> records = SplitDelimitedRecords(text, '"');
        ASSERT_EQ(records.size(), 9u) << "one record per row";
        TStringList fields;
        SplitDelimitedText(records[4], fields, ';', '"', 0, false);
        ASSERT_GE(fields.Count(), 3);
        EXPECT_EQ(fields[2], cell) << "read back whole";
    }
}

TEST_F(StklSave, ExistingFileAskedFirst) {
    const std::string file = Tmp / "x.csv";
    EXPECT_TRUE(TStklForm::ConfirmOverwrite(file));
    WriteTextFile(file, "old");
    Ui.Answers = {IDNO, IDYES};
    EXPECT_FALSE(TStklForm::ConfirmOverwrite(file));
    EXPECT_TRUE(TStklForm::ConfirmOverwrite(file));
    ASSERT_EQ(Ui.Shown.size(), 2u);
    EXPECT_EQ(Ui.Shown[0].Text, "\"x.csv\" ist bereits vorhanden, überschreiben?");
}

// The name's file type decides what is written, and the question is about the file that would
// be replaced: a workbook beside a CSV of the same name replaces nothing.
TEST_F(StklSave, TheFileTypeDecidesWhatIsWritten) {
    FillSmall();
    const std::string csv = Tmp / "Proj_STKL.csv", xlsx = Tmp / "Proj_STKL.xlsx";
    WriteTextFile(csv, "alt");
    Ui.Answers = {IDNO, IDNO};
    struct TRow {
        const char* Why;
        std::string Name;
        bool Ctrl;
        std::string Written;
    };
    const TRow rows[] = {
        {"a workbook beside the CSV asks nothing", xlsx, false, xlsx},
        {"the CSV is asked for and kept on no", csv, false, ""},
        {"Ctrl writes CSV whatever the type: asked about the CSV", xlsx, true, ""},
    };
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.Why);
        EXPECT_EQ(Form.SaveAs(r.Name, r.Ctrl, false, "2.1.0.5"), r.Written);
    }
    EXPECT_EQ(ReadTextFile(csv), "alt");
    ASSERT_EQ(Ui.Shown.size(), 2u) << "the workbook asked nothing";
    EXPECT_EQ(Ui.Shown[1].Text, "\"Proj_STKL.csv\" ist bereits vorhanden, überschreiben?");

    // The workbook as the program's own reader and as another program's reader see it: the
    // version line, then the grid's rows with the columns it shows, the total weight included.
    std::vector<std::vector<std::string>> want = {{"#Programmversion:  2.1.0.5"}};
    for (const auto& row : Form.Rows) {
        want.emplace_back();
        for (int c = 0; c < 7; ++c) {
            want.back().push_back(Trim(row[c]));
        }
    }
    const auto total = std::find_if(want.begin(), want.end(), [](const auto& Row) {
        return Row.size() > 6 && Row[5] == "Gesamt-Gewicht kg:";
    });
    ASSERT_NE(total, want.end());
    EXPECT_FALSE((*total)[6].empty()) << "the total has its weight";
    TSysExcelFile xl;
    ASSERT_TRUE(xl.TryOpen(xlsx));
    TSysExcelFile::TItem* sheet = nullptr;
    ASSERT_TRUE(xl.TryOpenWorkSheet("Stückliste", sheet));
    for (std::size_t r = 0; r < want.size(); ++r) {
        for (std::size_t c = 0; c < want[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "own reader, row " << r << " column " << c);
            EXPECT_EQ(sheet->CellAt(static_cast<int>(r) + 1, static_cast<int>(c) + 1), want[r][c]);
        }
    }
    // A reader ends the sheet at its last cell with content: rows and cells beyond are empty.
    const std::vector<std::vector<std::string>> read = ReadWithOpenpyxl(xlsx, "Stückliste");
    const auto cell = [&](std::size_t R, std::size_t C) {
        return R < read.size() && C < read[R].size() ? read[R][C] : std::string();
    };
    ASSERT_GT(read.size(), 1u);
    for (std::size_t r = 0; r < want.size(); ++r) {
        for (std::size_t c = 0; c < want[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "openpyxl, row " << r << " column " << c);
            // position, quantity, raster and weight of the rows below the titles are numbers
            const bool number =
                r > 1 && !want[r][c].empty() && (c == 0 || c == 1 || c == 4 || c == 6);
            EXPECT_EQ(cell(r, c), (number ? "=" : "") + want[r][c]);
        }
    }
}

TEST_F(StklSave, StructureList) {
    WriteQv({{"Group=Ada-01", "ArtNr=102101", "Name=Q1", "Typ=Q", "Laenge=200", "Breite=40",
              "Hoehe=40"},
             {"Group=Ada-02", "Name=", "Typ=ZY", "Class=TQvZylinder", "Durchm=30", "Hoehe=50"},
             {"Group=Ada-01", "Name=FP-1", "Typ=FP", "Class=TQvFootplateConnector", "Laenge=10",
              "Breite=20"},
             {"Group=Ada-01", "Name=D", "Typ=DIV", "Class=TQvX"},
             {"Group=Ada-02", "Typ=KU", "ParamK=1", "ParamDA=2", "ParamDB=3", "ParamL=4"}});
    const std::vector<std::string> lookup = {"102101|Quader 40 lookup|40x40x200"};
    const std::vector<std::string> r = Form.StklStruktur(vbmNone, &lookup, true, false);
    const std::vector<std::string> expected = {
        "Ada-01;102101;Quader 40 lookup;40x40x200",
        "Ada-01;Sonder;Abstecker für Fußplatte;10x20",
        "Ada-02;Sonder;Zylinder;30x30x50",
        "Ada-02;Sonder;Kugel;K=1 DA=2 DB=3 L=4",
    };
    EXPECT_EQ(r, expected);
    EXPECT_EQ(ReadTextFile(Tmp / "GrpList.txt").substr(0, 33), "Ada-01;102101;Quader 40 lookup;40");
    EXPECT_TRUE(Form.StklStruktur(vbmNone, &lookup, false, false).empty());
    WriteQv({{"Group=Ada-01", "Name=Q1", "Typ=Q"}, {"Group=Ada-01", "Name=Q2", "Typ=Q"}});
    EXPECT_TRUE(Form.StklStruktur(vbmNone, nullptr, true, false).empty());
}

// A form whose first part line of the run fails once.
class TFailingForm : public TStklForm {
public:
    int Calls = 0;
    void AddSummaryLine() override {
        TStklForm::AddSummaryLine();
        if (++Calls == 3) {
            throw std::runtime_error("once");
        }
    }
};

TEST_F(StklSave, FailedConnectorRunsAgainWithoutItsFirstLines) {
    AddFullArticle("30101", "Druckstück", "", 25, 30);
    AddFullArticle("30102", "Mutter", "", 25, 10);
    WriteQv({{"Class=TQvX", "Name=A", "Typ=Q", "Raster=25"},
             {"Class=TQvX", "Name=B", "Typ=Q", "Raster=25"}},
            {{"Typ=MM", "E1=1", "E2=2"}});
    TFailingForm f;
    f.ElementListFile = QvFile;
    f.ArticleTable = Form.ArticleTable;
    f.StklClear();
    f.StklBuild(vbmSchraub, false);
    // Two elements, then two pressure pieces and two nuts, once each.
    EXPECT_EQ(f.FSummarySL.size(), 6u);
    EXPECT_EQ(f.Rows[1][1], "  2");
}

} // namespace
