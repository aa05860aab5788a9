// The position import: name splitting, keyword and separator detection, pairs and the result
// lines in each mode, and the errors that close the form.
#include <gtest/gtest.h>

#include "ImportCSV.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysUiHook.h"

namespace {
// Feeds small position files to the import and compares the result lines. The first line with a
// keyword fixes the separator for the file, the name cell is split into name, group and thickness,
// and the rows found are sorted by group in Grid(). Two rows of one group become a single line
// with both positions, and a row without a partner stands alone. The mode changes direction signs
// and thicknesses, and a run that finds no position sets ModalResult to abort.
class ImportCSVTest : public testing::Test {
protected:
    // Runs the import on the file text in the mode; the result lines, or the error's text.
    std::vector<std::string> Run(const std::string& Text, int Mode = TImportCSV::DefaultMode,
                                 bool FDCMode = false) {
        WriteTextFile(Tmp / "pos.csv", Text);
        Import.FFileName = Tmp / "pos.csv";
        Import.SetFDCMode(FDCMode);
        Import.Mode = Mode;
        // The return value is dropped here; a failed run shows as an empty list together with
        // ModalResult and the recorded message.
        Import.RunImport();
        std::vector<std::string> lines;
        for (int i = 0; i < Import.ResultLines().Count(); ++i) {
            lines.push_back(Import.ResultLines()[i]);
        }
        return lines;
    }
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    // Scope refers to Ui, so Ui has to be declared first; it then also outlives the scope.
    TUiHookScope Scope{Ui};
    TImportCSV Import;
};

TEST(SplitPositionName, Cases) {
    // With three or more tokens the last two are group and thickness, each without its first
    // letter, so "G3" gives 3 and "D2" gives 2. If the group has no digits, the whole text remains
    // the name.
    struct {
        const char* Why;
        std::string Text, Name, Group, Thickness;
    } cases[] = {
        {"name, group and thickness", "P12 G3 T1.5", "P12", "3", "1.5"},
        {"a name of several words joined by one blank", "LOCH  A 7 G12 D2", "LOCH A 7", "12", "2"},
        {"two tokens: no group", "P12 G3", "P12 G3", "", ""},
        {"a group of letters only", "P12 G T1.5", "P12 G T1.5", "", ""},
        {"a thickness of letters only is empty", "P12 G3 T", "P12", "3", ""},
        {"one token", "A1", "A1", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TPositionName n = SplitPositionName(c.Text);
        EXPECT_EQ(n.Name, c.Name);
        EXPECT_EQ(n.Group, c.Group);
        EXPECT_EQ(n.Thickness, c.Thickness);
    }
}

TEST(ImportCSVKeywords, FirstSeparatorRulesTheFile) {
    // One object serves the whole sequence, because the separator found by an earlier call decides
    // what later calls accept.
    TImportCSV imp;
    EXPECT_EQ(imp.DetectKeyword("PTX;1"), vkwNone) << "PT followed by a letter is no keyword";
    EXPECT_EQ(imp.DetectKeyword("PT  \tA"), vkwPT) << "blanks skipped, the tab becomes separator";
    EXPECT_EQ(imp.Trenner, '\t');
    EXPECT_EQ(imp.DetectKeyword("PT;A"), vkwNone) << "another separator later is skipped";
    EXPECT_EQ(imp.DetectKeyword("PLN\tA"), vkwPLN);
    EXPECT_EQ(imp.DetectKeyword("BPT\tA"), vkwBPT);
    EXPECT_EQ(imp.DetectKeyword("LTT"), vkwNone);
}

TEST_F(ImportCSVTest, PairExampleByteForByte) {
    // Both rows have group 3 and merge: the type becomes PT2, the first row gives the leading
    // position and MD, the second the Q and N values and ND.
    auto lines = Run("PT;A1 G3 T1.5;100;-250;300;0;-1;0\n"
                     "PT;A2 G3 T1.5;110;-250;300;0;-1;0\n",
                     0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "PT2 100 -250 300 0 -1 0|A1/A2 << MD1.5 MF30 MK10 QX110 QY-250 QZ300 "
                        "NX0 NY-1 NZ0 ND1.5 NF30 NK10 >");
}

TEST_F(ImportCSVTest, GroupsSortedAndPairedTabFileSkipsOtherSeparator) {
    // The lower-case "pt" line already counts as a keyword and makes the tab the separator, so the
    // row with semicolons drops out. In B3 "3,5" is read as 3.5, while the axis text "Z-" is no
    // number and leaves the second direction at 0 0 0.
    auto lines = Run("Kopfzeile\n"
                     "pt\tc7 g7 t1\t1\t0\t0\t0\t0\t1\n"
                     "PT\tA3 G3 T2\t2\t0\t0\t0\t0\t1\n"
                     "PT;Z9 G1 T1;9;9;9;0;0;1\n"
                     "SLT\tB3 G3 T2\t3,5\t0\t0\tZ-\n"
                     "SPH\tS1 G1 T1\t1\t1\t1\n",
                     0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "PT2 2 0 0 0 0 1|A3/B3 << MD2 MF30 MK10 QX3.5 QY0 QZ0 NX0 NY0 NZ0 "
                        "ND2 NF30 NK10 >")
        << "group 3 before group 7; upper case; the next row's cells as numbers";
    EXPECT_EQ(lines[1], "PT 1 0 0 0 0 1|C7 << MD1 MF30 MK10 >");
    ASSERT_EQ(Import.Grid().size(), 3u) << "the \";\" line and the SPH line are no positions";
    // Shows that the grid itself is sorted: in file order index 1 would be A3, a PT row.
    EXPECT_EQ(Import.Grid()[1][TImportCSV::cTyp], "SLT");
}

TEST_F(ImportCSVTest, DirectionsAndModes) {
    // Without a direction the sign of Y decides: -5 gives 0 -1 0, and Y 0 gives the Z axis 0 0 1.
    // The text "X-" gives -1 0 0.
    const std::string file = "CIR,N1,1,-5,2\n"   // no group, no thickness, NX empty, Y < 0
                             "CIR,N2,1,0,2\n"    // Y 0: the Z axis
                             "CIR,N3,1,5,2,X-\n" // an axis text
                             "STD,N4 G2 T1.5,0,0,0,0.5,0,0.5\n"
                             "STD,N5 G2 T2,0,0,0,1,0,0\n";
    // Modes 1 and 3 reverse the directions of mode 0, so 0 -1 0 turns into 0 1 0. Mode 1 also sets
    // both thicknesses to 0, while mode 3 keeps 1.5 and 2. The direction 0.5 0 0.5 is not scaled
    // to length 1.
    struct {
        int Mode;
        std::vector<std::string> Lines;
    } cases[] = {
        {0,
         {"CIR 1 -5 2 0 -1 0|N1", "CIR 1 0 2 0 0 1|N2", "CIR 1 5 2 -1 0 0|N3",
          "STD2 0 0 0 0.5 0 0.5|N4/N5 << MD1.5 MF30 MK10 QX0 QY0 QZ0 NX1 NY0 NZ0 ND2 NF30 NK10 >"}},
        {1,
         {"CIR 1 -5 2 0 1 0|N1", "CIR 1 0 2 0 0 -1|N2", "CIR 1 5 2 1 0 0|N3",
          "STD2 0 0 0 -0.5 0 -0.5|N4/N5 << MD0 MF30 MK10 QX0 QY0 QZ0 NX-1 NY0 NZ0 ND0 NF30 NK10 "
          ">"}},
        {3,
         {"CIR 1 -5 2 0 1 0|N1", "CIR 1 0 2 0 0 -1|N2", "CIR 1 5 2 1 0 0|N3",
          "STD2 0 0 0 -0.5 0 -0.5|N4/N5 << MD1.5 MF30 MK10 QX0 QY0 QZ0 NX-1 NY0 NZ0 ND2 NF30 NK10 "
          ">"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        // The same import object runs three times, so the comparison also fails if lines of an
        // earlier mode are left over.
        EXPECT_EQ(Run(file, c.Mode), c.Lines);
    }
}

TEST_F(ImportCSVTest, QuotedFieldsKeepSeparatorsAndLineBreaks) {
    // The quoted name contains the separator and a line break; in the second row a doubled quote
    // stands for one quote character.
    auto lines = Run("PT;\"A;1\r\nB\";1;2;3;0;0;1\n"
                     "PT;\"C\"\"D\";4;5;6;0;0;1\n",
                     0);
    ASSERT_EQ(Import.Grid().size(), 2u) << "the line break inside quotes ends no row";
    EXPECT_EQ(Import.Grid()[0][TImportCSV::cName], "A;1\r\nB");
    EXPECT_EQ(Import.Grid()[0][TImportCSV::cX], "1");
    EXPECT_EQ(Import.Grid()[1][TImportCSV::cName], "C\"D");
    ASSERT_EQ(lines.size(), 2u);
}

TEST_F(ImportCSVTest, FDCModeSkipsTenLinesAndAnsiIsRead) {
    std::string text;
    // The skipped lines are complete positions on purpose: if one were read, it would appear in
    // the result.
    for (int i = 0; i < 10; ++i) {
        text += "PT;SKIP" + std::to_string(i) + ";0;0;0\n";
    }
    // The literal is closed after \xFC because the following 1 would otherwise be taken as part of
    // the hex escape. The byte is a small u umlaut in Windows-1252; the result holds the capital
    // letter in UTF-8.
    text += "PT;M\xFC"
            "1;1;2;3;0;0;1\n";
    auto lines = Run(text, 0, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "PT 1 2 3 0 0 1|M\xC3\x9C"
                        "1")
        << "Windows-1252 read, upper case";
}

TEST_F(ImportCSVTest, NoPositionsAndMissingFileAbort) {
    // BPT is a known keyword but yields no position, and the second line has no keyword at all.
    EXPECT_TRUE(Run("BPT;A;1;2;3\nirgendwas\n").empty());
    EXPECT_EQ(Import.ModalResult, TImportCSV::mrAbort);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("keine Positionen in CSV-Datei"), std::string::npos);

    TImportCSV other;
    other.FFileName = Tmp / "fehlt.csv";
    EXPECT_FALSE(other.RunImport());
    EXPECT_EQ(other.ModalResult, TImportCSV::mrAbort);
    // The second import reports to the same hook, so its message is added to the one already
    // recorded.
    EXPECT_EQ(Ui.Shown.size(), 2u);
}

TEST_F(ImportCSVTest, ShowForgetsSeparatorAndRunsAfterTheTimer) {
    WriteTextFile(Tmp / "pos.csv", "PT;A;1;2;3;0;0;1\n");
    Import.FFileName = Tmp / "pos.csv";
    // A leftover tab would make the import skip the semicolon line; Show has to reset it to 0.
    Import.Trenner = '\t';
    Import.Show();
    EXPECT_EQ(Import.Trenner, 0);
    EXPECT_NE(Import.InitTimerId(), 0);
    // Show just sets the timer. The import runs in this handler, which also clears the timer id so
    // that it runs once per showing.
    Import.OnInitTimer();
    EXPECT_EQ(Import.InitTimerId(), 0);
    ASSERT_EQ(Import.ResultLines().Count(), 1);
    EXPECT_EQ(Import.Trenner, ';');
    Import.ModeClick(0);
    EXPECT_EQ(Import.ResultLines()[0], "PT 1 2 3 0 0 1|A") << "a mode click reruns the import";
}
} // namespace
