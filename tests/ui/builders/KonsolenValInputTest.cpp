// The console value input: rows from templates and start texts, the row check and the
// collected text, the preview lines, the pictures and what OK and abort give back.
#include <gtest/gtest.h>

#include "GestalterUtils.h"
#include "KonsolenValInput.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "TestAppFolders.h"

namespace {

class ValInput : public testing::Test {
protected:
    void SetUp() override {
        // The folders must exist before a test writes a picture file into one of them.
        ForceFolderPath(TTestAppFolders::Res("images/Diverse"));
        ForceFolderPath(TTestAppFolders::Res("images/Anlagen"));
        // The images folder is cached from the first use: this test's folders hold it.
        GestalterUtilsFinalize();
        ResetValInputMasks();
    }
    void TearDown() override {
        // The dialog runner is global, and one test installs a lambda that refers to its own local
        // variable; left in place it would dangle after that test.
        TKonsolenValInputForm::RunModal() = nullptr;
        ValInputMaskFrom = KonsolenValInput::mfNone;
        ValInputDimParaStr.clear();
        // Drops the cached images folder again, because it points into this test's temporary
        // folders.
        GestalterUtilsFinalize();
    }
    // "L=100 B= H=" for the rows.
    static std::string RowsText(const TKonsolenValInputForm& F) {
        std::string S;
        for (const auto& R : F.Rows)
            S += (S.empty() ? "" : " ") + R.Code + "=" + R.Value;
        return S;
    }
    TKonsolenValInputForm Tree(TMaskFrom Mode, const std::string& Mask, const std::string& Start,
                               int ImageIndex = -1) {
        // The form takes its mode, template and start text from globals, so they have to be set
        // before it is made and activated.
        ValInputMaskFrom = Mode;
        // Both templates get the same text, so a test can change between mfD and mfP by the mode
        // alone.
        ValInputMaskD = ValInputMaskP = Mask;
        ValInputDimParaStr = Start;
        TValInputSource S;
        S.Caption = "Knoten";
        S.ImageIndex = ImageIndex;
        TKonsolenValInputForm F(S);
        F.Activate();
        return F;
    }
    TTestAppFolders Folders{"Qv-Tessaro-ValInput"};
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
};

} // namespace

TEST_F(ValInput, TemplateAndStartTextGiveTheRows) {
    struct TCase {
        const char* Why;
        const char* Mask;
        const char* Start;
        const char* Rows;
        bool Option;
    };
    // Each code in the template makes a row, also without a value in the start text. "L100 B"
    // against "L B H " gives B=0, as the code is there without a number, but leaves H empty, as
    // the code is absent. For a repeated code the values are used up in order, D10 for the first
    // row and D20 for the second.
    const TCase Cases[] = {
        {"values by letter", "L B H ", "L100 B50 H20", "L=100 B=50 H=20", false},
        {"absent code empty, code without value 0", "L B H ", "L100 B", "L=100 B=0 H=", false},
        {"a code twice fills two rows in order", "D D ", "D10 D20", "D=10 D=20", false},
        {"optional codes lose their parentheses", "L (R) ", "L5", "L=5 R=", true},
        {"no template no rows", "", "L5", "", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        TKonsolenValInputForm F = Tree(mfD, C.Mask, C.Start);
        EXPECT_EQ(RowsText(F), C.Rows);
        EXPECT_EQ(F.Option, C.Option);
        EXPECT_EQ(F.State, sInitialized);
    }
}

TEST_F(ValInput, RowCheckAndCollect) {
    struct TCase {
        const char* Code;
        const char* Value;
        bool Option, Valid;
    };
    // A number may have a sign and either a comma or a point, but nothing behind it. An empty
    // value passes, while a single blank passes just with the option set, so the two must not be
    // treated alike. The codes T" and blank take free text.
    for (const TCase C : {TCase{"L", "12.5", false, true}, TCase{"L", "-3,5", false, true},
                          TCase{"L", "12a", false, false}, TCase{"L", "", false, true},
                          TCase{"L", " ", false, false}, TCase{"L", " ", true, true},
                          TCase{"T\"", "Text", false, true}, TCase{" ", "x", false, true}}) {
        EXPECT_EQ(TKonsolenValInputForm::RowValid(C.Code, C.Value, C.Option), C.Valid)
            << C.Code << "=" << C.Value << (C.Option ? " optional" : "");
    }
    TKonsolenValInputForm F = Tree(mfD, "L B H ", "L100 B50");
    ASSERT_TRUE(F.Collect());
    // The empty H row is valid but adds nothing, and each value written is followed by a blank.
    EXPECT_EQ(F.CurrDim, "L100 B50 ");
    F.Rows[2].Value = "2,5";
    ASSERT_TRUE(F.Collect());
    // The comma typed by the user is turned into a point, so the collected text has one decimal
    // sign.
    EXPECT_EQ(F.CurrDim, "L100 B50 H2.5 ");
    F.Rows[0].Value = "x";
    EXPECT_FALSE(F.Collect());
    // The message counts rows from 1, so Rows[0] is "Zeile 1".
    EXPECT_EQ(F.StatusText, "Eingabefehler in Zeile 1");

    TKonsolenValInputForm O = Tree(mfD, "L (R) ", "L5");
    O.Rows[1].Value = " ";
    ASSERT_TRUE(O.Collect());
    EXPECT_EQ(O.CurrDim, "L5 ") << "an optional blank adds nothing";
    EXPECT_EQ(TKonsolenValInputForm::KeyChar('b'), 'B');
    EXPECT_EQ(TKonsolenValInputForm::KeyChar(','), '.');
}

TEST_F(ValInput, PreviewLinesByMode) {
    std::string Edit = "V10 L20";
    ValInputMaskFrom = mfA;
    ValInputMaskA = "V L ";
    TValInputSource S;
    // The form gets a pointer to the caller's text, so Edit has to outlive it.
    S.EditText = &Edit;
    S.Anlage = anRhomb;
    TKonsolenValInputForm Rhomb(S);
    Rhomb.Activate();
    ASSERT_TRUE(Rhomb.Collect());
    // Two blanks stand before L20: one follows the semicolon, the other is left over from the
    // removed "V10 ".
    EXPECT_EQ(Rhomb.PreviewLine(), " ; ;17;  L20 ") << "the rhomb contact drops V10";

    S.Anlage = anPkt;
    TKonsolenValInputForm Point(S);
    Point.Activate();
    ASSERT_TRUE(Point.Collect());
    EXPECT_EQ(Point.PreviewLine(), " ; ;" + IntToStr(anPkt - 2) + "; V10 L20 ");

    ValInputMaskFrom = mfB;
    ValInputMaskB = "D H ";
    ValInputBoolObj = psbCyl;
    // The leading name gives no row and is absent from the preview; just D10 and H20 are matched
    // with the template.
    ValInputBoolParaStr = "Cyl D10 H20";
    TKonsolenValInputForm B{TValInputSource{}};
    B.Activate();
    ASSERT_TRUE(B.Collect());
    EXPECT_EQ(B.PreviewLine(), ";;TQvOccPrimitive.psbCyl;D10 H20 ");
    EXPECT_EQ(B.Caption, "Cyl");
    // TearDown does not reset this global, so the test does it itself.
    ValInputBoolObj = psbNone;
}

TEST_F(ValInput, PicturesAndTheirFallback) {
    struct TCase {
        int Index;
        TMaskFrom Mode;
        TValInputPicture Kind;
        int Number;
    };
    // The index range picks the kind and the mode decides what is allowed. Clamps are numbered
    // from 200 (203 gives 3) and the mfDFS contacts from 500 (510 gives 10). In mfD the indices
    // 995 and 997 are lowered by 2, while mfDFS keeps 995 and has no picture for 997.
    for (const TCase C : {TCase{5, mfD, vpContact, 5}, TCase{5, mfDFS, vpNone, 0},
                          TCase{150, mfD, vpSpecial, 150}, TCase{203, mfD, vpClamp, 3},
                          TCase{510, mfDFS, vpContact, 10}, TCase{995, mfDFS, vpSpecial, 995},
                          TCase{995, mfD, vpSpecial, 993}, TCase{997, mfD, vpSpecial, 995},
                          TCase{997, mfDFS, vpNone, 0}, TCase{400, mfD, vpNone, 0}}) {
        const TValInputPictureChoice P = PictureOfImageIndex(C.Index, C.Mode);
        EXPECT_EQ(P.Kind, C.Kind) << C.Index << " " << TEnum<TMaskFrom>::Name(C.Mode);
        EXPECT_EQ(P.Number, C.Number) << C.Index;
    }
    // A kind code lies 2 above the image index: 5 gives contact 3, and 205 becomes 203 and so
    // clamp 3.
    EXPECT_EQ(PictureOfKindCode(5).Number, 3);
    EXPECT_EQ(PictureOfKindCode(205).Kind, vpClamp);
    EXPECT_EQ(PictureOfKindCode(205).Number, 3);
    EXPECT_EQ(PictureOfKindCode(995).Number, 993);

    const std::string Real = TTestAppFolders::Res("images/Anlagen/DetAnl4.jpg");
    // The content is no real picture; the existence of the file is enough for it to be chosen.
    ASSERT_TRUE(TrySaveTextToFile(Real, "jpg"));
    EXPECT_EQ(PictureFileOf({vpContact, 4}, ""), Real);
    // No file was made for contact 5, so the common fallback picture is returned instead of a path
    // that does not exist.
    EXPECT_EQ(PictureFileOf({vpContact, 5}, ""),
              TTestAppFolders::Res("images/Diverse/Spanner9.bmp"));
    EXPECT_EQ(PictureFileOf({vpBool, 1001}, " Cyl "),
              TTestAppFolders::Res("images/Diverse/Spanner9.bmp"));

    TKonsolenValInputForm P = Tree(mfP, "X Y Z ", "", 5);
    EXPECT_FALSE(P.PictureVisible) << "positioning shows no picture";
    EXPECT_TRUE(P.AbortVisible);
    TKonsolenValInputForm D = Tree(mfD, "L ", "", 5);
    EXPECT_TRUE(D.PictureVisible);
    EXPECT_FALSE(D.AbortVisible);
}

TEST_F(ValInput, BallOnBallCopiesTheFirstRow) {
    std::string Edit = "D10 D20";
    ValInputMaskFrom = mfA;
    ValInputMaskA = "D D ";
    TValInputSource S;
    S.EditText = &Edit;
    S.Anlage = anBoB;
    TKonsolenValInputForm F(S);
    F.Activate();
    F.Rows[0].Value = "30";
    // The argument is the current row: a key in row 1 must not overwrite what the user enters
    // there.
    F.KeyUp(1);
    EXPECT_EQ(F.Rows[1].Value, "20") << "only while row 0 is current";
    F.KeyUp(0);
    EXPECT_EQ(F.Rows[1].Value, "30");
}

TEST_F(ValInput, OkAndAbortByMode) {
    // Abort leaves the tree text as it was.
    ValInputMaskFrom = mfP;
    ValInputMaskP = "X Y ";
    // Takes the place of the modal loop: it fills the form as a user would and returns the dialog
    // result, here 3 for abort.
    TKonsolenValInputForm::RunModal() = [](TKonsolenValInputForm& F) {
        F.Activate();
        F.Rows[0].Value = "99";
        return 3;
    };
    std::string Text = "X1 Y2";
    EXPECT_EQ(TKonsolenValInputForm::ShowModalTree("Knoten", -1, "", Text), 3);
    EXPECT_EQ(Text, "X1 Y2");

    // OK returns the rows.
    TKonsolenValInputForm::RunModal() = [](TKonsolenValInputForm& F) {
        F.Activate();
        F.Rows[0].Value = "99";
        // OkClick checks and collects the rows first; 1 is returned just when it accepts them.
        return F.OkClick() ? 1 : 0;
    };
    EXPECT_EQ(TKonsolenValInputForm::ShowModalTree("Knoten", -1, "", Text), 1);
    EXPECT_EQ(Text, "X99 Y2 ");

    // The boolean primitive writes back into the caller's field.
    ValInputMaskFrom = mfB;
    ValInputMaskB = "D H ";
    std::string Edit = "D10 H20";
    // The runner from the OK case is still installed, so the first row becomes 99 here too and D10
    // turns into D99.
    EXPECT_EQ(TKonsolenValInputForm::ShowModalBool(psbCyl, Edit), 1);
    EXPECT_EQ(Edit, "D99 H20 ");
    EXPECT_TRUE(ValInputBoolParaStr.empty()) << "cleared after the dialog";

    // Invalid input keeps the dialog open.
    ValInputMaskFrom = mfA;
    ValInputMaskA = "L ";
    bool Open = false;
    TKonsolenValInputForm::RunModal() = [&](TKonsolenValInputForm& F) {
        F.Activate();
        F.Rows[0].Value = "1x";
        // Records that OkClick refused "1x"; the runner then returns 3, since the replaced loop
        // has to end somehow.
        Open = !F.OkClick();
        return 3;
    };
    std::string A = "L5";
    TKonsolenValInputForm::ShowModalAnlage(anFlach, "Flach", A);
    EXPECT_TRUE(Open);
    EXPECT_EQ(A, "L5");
    // Guards the call of back(), which is undefined on an empty list.
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "Parameter sind fehlerhaft!");
}
