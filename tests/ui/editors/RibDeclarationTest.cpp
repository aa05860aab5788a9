// The rib declaration: loading with counts and defaults, the mended save and folder rule, the
// rib clipboard, deleting, drag-up and the editor round trip.
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "RibDeclaration.h"
#include "RibInput.h"
#include "SysIniFile.h"
#include "SysUiHook.h"

namespace {
class RibDeclarationTest : public testing::Test {
protected:
    void SetUp() override {
        Form.FN = Tmp / "GestalterParams.txt";
        Form.ClipName = Tmp / "RibClip.txt";
        Form.MarkModified = [this] { ++Marks; };
        // The folder of this project is the base for the subfolder named in a designation; the
        // project file itself need not exist.
        Form.ShownProjectFileName = [this] { return Tmp / "design.qvx"; };
    }
    void FillRib(int Row, const std::string& Typ) {
        Form.Ribs[Row][1] = Typ;
        for (int c = 2; c <= TRibDeclaration::RibCols; ++c) {
            // The text tells where a cell came from: row 4, column 2 holds "402". After rows have
            // moved, the tests can thus see that the whole row went along and not just its type in
            // column 1.
            Form.Ribs[Row][c] = std::to_string(Row * 100 + c);
        }
    }
    std::vector<std::string> Types() const {
        std::vector<std::string> t;
        // Six rows are enough for every test that compares the order; an empty string stands for
        // an empty row.
        for (int r = 1; r <= 6; ++r) {
            t.push_back(Form.Ribs[r][1]);
        }
        return t;
    }
    TTempFolder Tmp;
    TRecordingUiHook Ui;
    // Puts Ui in place of the message boxes while it lives. It needs Ui declared before it, and
    // Form after it, so that the form is gone before the hook is.
    TUiHookScope Scope{Ui};
    TRibDeclaration Form;
    int Marks = 0;
};

TEST_F(RibDeclarationTest, LoadCountsAndDefaults) {
    // Each part tests one rule of loading: NRib cuts off Rib5, Offset has an unreadable second
    // value, Qv is out of the accepted choice, and Rib3 gives only the first of the three parts of
    // Dir.
    WriteTextFile(Form.FN, "[Common]\nNRib=3\nOffset=5 x\nQv=33\nPinH=-7\n"
                           "[Rib1]\nTyp=S10\nPos=1 2 3\nCol=clRed clBlue\n"
                           "[Rib2]\nTyp=S8\n[Rib3]\nTyp=S9\nDir=1\n[Rib5]\nTyp=S5\n");
    const std::string caption = Form.Show("Konsole", "mfD");
    EXPECT_EQ(caption, "Spanten-Deklaration mfD");
    EXPECT_EQ(Form.Ribs[1][1], "S10");
    // A group of three is spread over neighbouring columns: Pos "1 2 3" fills columns 2 to 4, so
    // column 3 holds the "2". Dir does the same in columns 8 to 10.
    EXPECT_EQ(Form.Ribs[1][3], "2");
    EXPECT_EQ(Form.Ribs[1][14], "clRed clBlue");
    EXPECT_EQ(Form.Ribs[2][10], "1") << "Dir defaults to 0 0 1";
    EXPECT_EQ(Form.Ribs[2][14], "$54D6F5");
    EXPECT_EQ(Form.Ribs[3][8], "1");
    EXPECT_EQ(Form.Ribs[3][10], "1") << "missing parts of Dir take their defaults";
    EXPECT_EQ(Form.Ribs[4][1], "") << "the fifth section lies beyond NRib";
    EXPECT_EQ(Form.Ribs[5][1], "");
    // The leading 5 is taken, the "x" falls back to that position's own default of -2, and the two
    // absent values become 0.
    EXPECT_EQ(Form.Offset, (std::array<int, 4>{5, -2, 0, 0}));
    // 33 is replaced by 25, whereas the negative PinH below is taken as it stands.
    EXPECT_EQ(Form.Qv, 25);
    EXPECT_EQ(Form.PinH, -7);
    EXPECT_EQ(Form.PinD, 3);
    EXPECT_EQ(Form.Gap, "0.10");
    EXPECT_TRUE(Form.Saved);
}

TEST_F(RibDeclarationTest, SaveWritesEveryFilledRowInOrder) {
    // Written beforehand to show that saving changes the existing file instead of starting a new
    // one.
    WriteTextFile(Form.FN, "[Rib7]\nTyp=alt\n");
    // Row 5 is left out on purpose. Saving closes the gap, so row 6 goes into section Rib5 and
    // NRib is 5, the number of filled rows and not the last row used.
    for (int r : {1, 2, 3, 4, 6}) {
        FillRib(r, "S" + std::to_string(r));
    }
    Form.Grids[2][1] = "7"; // below an empty grid row
    Form.FrCos[1][1] = "1";
    Form.SaveClick();
    TSysIniFile ini(Form.FN, TSysIniFile::iReadOnly);
    EXPECT_EQ(ini.ReadInteger("Common", "NRib"), 5);
    EXPECT_EQ(ini.ReadString("Rib4", "Typ"), "S4");
    EXPECT_EQ(ini.ReadString("Rib5", "Typ"), "S6") << "the row below the empty one is kept";
    // 602 to 604 are the marks of row 6, which proves that the values moved up together with the
    // type.
    EXPECT_EQ(ini.ReadString("Rib5", "Pos"), "602 603 604");
    EXPECT_EQ(ini.ReadString("Rib7", "Typ"), "alt") << "sections beyond the count stay";
    EXPECT_EQ(ini.ReadInteger("Common", "NGrid"), 1);
    // A form that was never loaded has 0 in all four places; the -2 seen after loading comes from
    // reading the file.
    EXPECT_EQ(ini.ReadString("Common", "Offset"), "0 0 0 0");

    // A second form reads the file, so the checks rest on what was stored and not on what the
    // first one still holds. The gaps are closed for good: rib row 6 returns as row 5, grid row 2
    // as row 1.
    TRibDeclaration back;
    back.FN = Form.FN;
    back.Load();
    EXPECT_EQ(back.Ribs[5][1], "S6");
    EXPECT_EQ(back.Ribs[5][14], "614");
    EXPECT_EQ(back.Grids[1][1], "7");
}

TEST_F(RibDeclarationTest, DesignationSubfolderAndRefusals) {
    Form.FN = "/former/GestalterParams.txt";
    // The folder name runs from "<<" to the next blank, so "weiter" is not part of it.
    EXPECT_TRUE(Form.FileFromDesignation("K1 <<Spanten weiter"));
    EXPECT_EQ(Form.FN, Tmp / "Spanten/GestalterParams.txt");
    // Only a single plain folder name is accepted. Refused are the parent folder, a name with a
    // separator, a path that climbs, an absolute path and an empty name.
    for (const char* bad : {"K <<..", "K <<a/b", "K <<../../etc", "K <</abs", "K <<"}) {
        SCOPED_TRACE(bad);
        // Set again in every pass, so that each refusal is checked against an unchanged name of
        // its own.
        Form.FN = "/former/GestalterParams.txt";
        EXPECT_FALSE(Form.FileFromDesignation(bad));
        EXPECT_EQ(Form.FN, "/former/GestalterParams.txt");
    }
    // One message for each refusal and none for the accepted name; index 1 below is therefore the
    // message for "a/b".
    ASSERT_EQ(Ui.Shown.size(), 5u);
    EXPECT_NE(Ui.Shown[1].Text.find("\"a/b\""), std::string::npos) << Ui.Shown[1].Text;
}

TEST_F(RibDeclarationTest, ClipboardCopyPaste) {
    FillRib(1, "S1");
    FillRib(2, "S2");
    FillRib(4, "S4");
    // Nothing has been copied yet, so the clipboard file does not exist.
    EXPECT_FALSE(Form.PasteRows(5));
    EXPECT_NE(Ui.Shown.back().Text.find("Keine Daten zum Einfügen gefunden!"), std::string::npos);
    EXPECT_FALSE(Form.CopyRows(2, 3)) << "row 3 is empty";
    EXPECT_NE(Ui.Shown.back().Text.find("Leerzeilen in der Auswahl nicht erlaubt!"),
              std::string::npos);
    // A refused copy leaves no file behind, not even with the filled row 2 that came before the
    // gap.
    EXPECT_FALSE(FileExists(Form.ClipName));
    ASSERT_TRUE(Form.CopyRows(1, 2));
    // Two rows are on the clipboard, so rows 3 and 4 must both be empty. The check precedes any
    // writing: the comparison further down still finds row 3 empty.
    EXPECT_FALSE(Form.PasteRows(3)) << "row 4 is filled";
    EXPECT_NE(Ui.Shown.back().Text.find("Nicht genügend Leerzeilen zum Einfügen gefunden!"),
              std::string::npos);
    EXPECT_FALSE(Form.PasteRows(50)) << "no second row below the last";
    // None of the refusals above may mark the project as modified.
    EXPECT_EQ(Marks, 0);
    ASSERT_TRUE(Form.PasteRows(5));
    EXPECT_EQ(Types(), (std::vector<std::string>{"S1", "S2", "", "S4", "S1", "S2"}));
    EXPECT_EQ(Form.Ribs[6][14], Form.Ribs[2][14]);
    EXPECT_EQ(Form.SelTop, 5);
    EXPECT_EQ(Form.SelBottom, 6);
    EXPECT_FALSE(Form.Saved);
    EXPECT_EQ(Marks, 1);
}

TEST_F(RibDeclarationTest, DeleteAndDragUp) {
    for (int r = 1; r <= 5; ++r) {
        FillRib(r, "S" + std::to_string(r));
    }
    // Both numbers are rows, first and last, not a start and a count: rows 2 and 3 go and the two
    // below move up.
    Form.DeleteRows(2, 3);
    EXPECT_EQ(Types(), (std::vector<std::string>{"S1", "S4", "S5", "", "", ""}));
    EXPECT_EQ(Form.Ribs[2][2], "402");
    EXPECT_EQ(Form.Ribs[5][2], "");

    EXPECT_FALSE(Form.StartDrag(1)) << "the first row is not dragged";
    EXPECT_FALSE(Form.StartDrag(4)) << "an empty row is not dragged";
    ASSERT_TRUE(Form.StartDrag(3));
    EXPECT_FALSE(Form.AcceptDrop(3));
    EXPECT_FALSE(Form.AcceptDrop(4)) << "never downwards";
    EXPECT_TRUE(Form.AcceptDrop(1));
    // Row 3 is inserted before row 1 and the rows between move down by one; nothing is swapped.
    Form.Drop(1);
    EXPECT_EQ(Types(), (std::vector<std::string>{"S5", "S1", "S4", "", "", ""}));
    EXPECT_EQ(Form.Ribs[1][2], "502");
    // Column 0 is the row number and belongs to the position, so it does not travel with the
    // dragged rib.
    EXPECT_EQ(Form.Ribs[3][0], "3");
    EXPECT_EQ(Form.DragRow(), 0);
    // One mark for the deletion and one for the drop; the refused drags and targets add none.
    EXPECT_EQ(Marks, 2);
}

TEST_F(RibDeclarationTest, EditorRoundTrip) {
    FillRib(1, "S1");
    Form.Changed();
    // Two answers for one click: declining the first question leads to a second, and declining
    // that one too stops before any editor is started.
    Ui.Answers = {IDNO, IDNO};
    EXPECT_FALSE(Form.TextEditorClick()) << "No, then No: stopped";
    bool ran = false;
    // Stands in for the external editor and changes the file the way a user would, by setting H of
    // the first rib.
    Form.RunEditor = [&](const std::string& File) {
        ran = true;
        TSysIniFile ini(File, TSysIniFile::iReadWrite);
        ini.WriteString("Rib1", "H", "77");
        ini.Save();
    };
    Ui.Answers = {IDYES};
    EXPECT_TRUE(Form.TextEditorClick());
    EXPECT_TRUE(ran);
    // H was "105" from FillRib, so "77" can only come from reading the file again. That "S1"
    // survives shows the rows were saved before the editor ran.
    EXPECT_EQ(Form.Ribs[1][5], "77");
    EXPECT_EQ(Form.Ribs[1][1], "S1");
    EXPECT_TRUE(Form.Saved);
}

TEST(RibInput, KeysAndColours) {
    // The result is the character to insert, and 0 swallows the key. In a numeric column the comma
    // becomes a decimal point and the backspace must pass, or nothing could be deleted.
    EXPECT_EQ(RibInput::FilterKey(3, U','), U'.');
    EXPECT_EQ(RibInput::FilterKey(3, U'a'), 0u);
    EXPECT_EQ(RibInput::FilterKey(12, U'-'), U'-');
    EXPECT_EQ(RibInput::FilterKey(3, U'\b'), U'\b');
    EXPECT_EQ(RibInput::FilterKey(1, U'x'), 0u);
    EXPECT_EQ(RibInput::FilterKey(13, U'x'), U'x');
    EXPECT_EQ(RibInput::FirstTokenColour(""), RibInput::EmptyColour);
    EXPECT_EQ(RibInput::FirstTokenColour("kein"), RibInput::EmptyColour);
    // Two colours share one cell, separated by a blank: the first token gives 0xFF, the rest
    // 0xFF00. Text that names no colour counts as empty.
    EXPECT_EQ(RibInput::FirstTokenColour("$000000FF $0000FF00"), 0xFFu);
    EXPECT_EQ(RibInput::RestColour("$000000FF $0000FF00"), 0xFF00u);
}
} // namespace
