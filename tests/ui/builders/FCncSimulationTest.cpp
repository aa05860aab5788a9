// The CNC window's program model over small element files: the structure read in both section
// forms, the program source with its tokens, the templates, rows and simulation, the generated
// program block by block, the files, batch and dialog runs, drags and the close question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FCncSimulation.h"
#include "QvTestSupport.h"
#include "SysUiHook.h"
#include "SysWin.h"

namespace {

// A table of 1000 x 600 and two bases of 100 x 80: B1 on side 1 from (0, 0) to (300, 200),
// B2 on side 3 from (500, 0) to (600, 300).
const char* const TwoBases = "[Qv]\nN=3\n"
                             "[Qv-0001]\nClass=TCncGrundplatte\nName=GP\nLaenge=1000\nBreite=600\n"
                             "[Qv-0002]\nClass=TCncBasis\nName=B1\nHome=0 0 0\nSize=100 80 0\n"
                             "Line=50 0 0\nDest=300 200 40\nSide=1\nCorr=12.5\n"
                             "[Qv-0003]\nClass=TCncBasis\nName=B2\nHome=500 0 0\nSize=100 80 0\n"
                             "Line=50 0 0\nDest=600 300 20\nSide=3\nCorr=7\n";

// A test writes its element file and, where needed, a program source through Init, works on the
// form F and reads the outcome back through RowTexts, Base or the files in p.cnc. Message boxes go
// to the recording hook, which gives the answers a test has queued.
class CncSimulation : public testing::Test {
protected:
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and
    // closed before the form opens the file. Binary mode keeps the line ends exactly as the test
    // wrote them.
    void Write(const std::string& FN, const std::string& Text) {
        std::ofstream(FN, std::ios::binary) << Text;
    }
    // An empty Source writes nothing, so the form starts without a program file, or with the one
    // an earlier call left in the folder. A bad element file makes InitStructure throw, and that
    // passes through to the test.
    void Init(const std::string& Elements, const std::string& Source = "") {
        Write(ElementFile, Elements);
        if (!Source.empty()) {
            // An ofstream does not create folders, so p.cnc has to exist before the source is
            // written into it.
            std::filesystem::create_directories(Tmp / "p.cnc");
            Write(Tmp / "p.cnc/CncSource.txt", Source);
        }
        // The names come first and both files are already on disk here, because InitStructure
        // reads them from these paths.
        F.SetFileNames(Project, ElementFile);
        F.InitStructure();
    }
    // Holds the moves alone: the header and the end row that RowCount() includes are not in
    // Rows(). Two moves give two texts here but a row count of 4.
    std::vector<std::string> RowTexts() const {
        std::vector<std::string> L;
        for (const auto& R : F.Rows())
            L.push_back(R.Text);
        return L;
    }
    // A wrong index throws instead of reading past the list. A negative one does so too, because
    // the cast turns it into a huge unsigned number.
    TCncBase2D& Base(int I) { return *F.ProgRef().at(static_cast<std::size_t>(I)); }
    // Gives the lines without their line ends, whether the file uses "\n" or "\r\n". A file that
    // cannot be opened gives an empty list, just as an empty file does.
    static std::vector<std::string> Lines(const std::string& FN) {
        std::ifstream In(FN);
        std::vector<std::string> L;
        // The test for an empty line has to come before back(), which is undefined on an empty
        // string.
        for (std::string S; std::getline(In, S);)
            L.push_back(S.empty() || S.back() != '\r' ? S : S.substr(0, S.size() - 1));
        return L;
    }
    // The order of these members matters. Project and ElementFile are built from Tmp, HookScope
    // refers to Hook, and F comes last so that it is destroyed first, while the folder and the
    // hook still exist.
    TTempFolder Tmp;
    std::string Project = Tmp / "p.qvx";
    std::string ElementFile = Tmp / "Qv.txt";
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    TCncSimulationForm F;
};

// Compares the two plane coordinates within 1e-9 and returns an assertion result, so a failing
// test prints both points instead of just "false".
testing::AssertionResult At(const TVector2D& V, double X, double Y) {
    if (std::abs(V[0] - X) < 1e-9 && std::abs(V[1] - Y) < 1e-9)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "(" << V[0] << ", " << V[1] << ") instead of (" << X << ", " << Y << ")";
}

} // namespace

// Loads the same three objects under two spellings of the section names and expects the same model
// from both. The second Init must replace the first structure, or the draw list would grow from 3
// to 6.
TEST_F(CncSimulation, TheStructureInBothSectionFormsWithReferencePoints) {
    struct TCase {
        const char* Why;
        std::string Text;
    };
    std::string Plain = TwoBases;
    // Cuts the seven characters of "Qv-0001" down to "Qv" and the last digit, S[6], which gives
    // "Qv1". A name that is not found would make replace throw, so a changed constant shows up at
    // once.
    for (const char* S : {"Qv-0001", "Qv-0002", "Qv-0003"})
        Plain.replace(Plain.find(S), 7, std::string("Qv") + S[6]);
    for (const TCase& C :
         {TCase{"the writers' \"Qv-0001\"", TwoBases}, TCase{"the plain \"Qv1\"", Plain}}) {
        SCOPED_TRACE(C.Why);
        Init(C.Text);
        ASSERT_NE(F.CurrTable(), nullptr);
        EXPECT_EQ(F.CurrTable()->Len(), 1000);
        ASSERT_EQ(F.DrawList().size(), 3u) << "the table, then the bases";
        ASSERT_EQ(F.ProgRef().size(), 2u);
        EXPECT_EQ(Base(0).Name(), "B1");
        EXPECT_TRUE(At(Base(0).RefV(), 0, 0)) << "the first place on side 1";
        // Side 3 refers to the far corner, so the base's own size comes off the table's: 1000 -
        // 100 = 900 and 600 - 80 = 520.
        EXPECT_TRUE(At(Base(1).RefV(), 900, 520)) << "the first place on side 3, far corner";
        // The number of objects ahead in the draw list picks the colour: none gives 16711680, one
        // 32768 and two 255. The table counts as well, so B1 has one before it and B2 two.
        EXPECT_EQ(Base(0).Color(), 32768) << "colour by the objects before it: one";
        EXPECT_EQ(Base(1).Color(), 255);
        // Compares the key from its "@" onwards, and the part before it is left open. Without an
        // "@" substr throws, which fails the test too.
        EXPECT_EQ(F.ProgDest()[0].Key.substr(F.ProgDest()[0].Key.find('@')), "@B1");
    }
    const std::vector<std::string> Head(F.Info().begin(), F.Info().begin() + 8);
    EXPECT_EQ(Head,
              (std::vector<std::string>{"GP", "L=1000", "B=600", "", "B1", "Side=1",
                                        "Home=0.000 0.000 0.000", "Size=100.000 80.000 0.000"}));
    // Entry 10 still belongs to B1, whose correction is 12.5, while B2's is 7.
    EXPECT_EQ(F.Info()[10], "Corr=12.5");
}

TEST_F(CncSimulation, WithoutTableTheBasesStandAtTheOriginAndCannotBeDragged) {
    Init("[Qv]\nN=1\n[Qv-0001]\nClass=TCncBasis\nName=B1\nHome=200 0 0\nSize=100 80 0\n"
         "Dest=300 200 0\nSide=2\n");
    EXPECT_EQ(F.CurrTable(), nullptr);
    EXPECT_EQ(F.DrawList().size(), 1u);
    EXPECT_EQ(Base(0).Color(), 16711680) << "the first colour: nothing drawn before it";
    std::string Hit;
    // The base covers 200 to 300 by 0 to 80, so the point lies on it and picking works without a
    // table. It is the drop that needs the table, and its refusal leaves no row behind.
    EXPECT_TRUE(F.MouseDown({250, 40}, &Hit));
    EXPECT_EQ(Hit, "TCncBase2D");
    EXPECT_FALSE(F.Drop({260, 50})) << "no table to drop on";
    EXPECT_TRUE(F.Rows().empty());
}

// Takes a failing element file through the three ways in: InitStructure throws, DoBatch turns the
// failure into mrCancel, and DoDialog offers another file and reads again.
TEST_F(CncSimulation, MissingOrBadElementFilesAreErrorsAndNothingIsCreated) {
    F.SetFileNames(Project, ElementFile);
    EXPECT_THROW(F.InitStructure(), TCncSimulationForm::eMinor);
    EXPECT_FALSE(FileExists(ElementFile)) << "read-only: a missing file is not made";
    EXPECT_EQ(F.DoBatch(), TCncSimulationForm::mrCancel);

    Write(ElementFile, "[Qv]\nN=1\n[Qv-0001]\nClass=TCncBasis\nName=B\nSide=9\n");
    EXPECT_THROW(F.InitStructure(), TCncSimulationForm::eMinor) << "a side that is none";

    std::vector<std::string> Offered;
    // FN is passed both ways: it comes in as the file that could not be read and goes out as the
    // chosen one. Returning true asks for another attempt, returning false gives up.
    F.OnOpenDialog = [&](std::string& FN) {
        Offered.push_back(FN);
        if (Offered.size() == 1) {
            Write(Tmp / "ok.txt", TwoBases);
            FN = Tmp / "ok.txt";
            return true;
        }
        return false;
    };
    int Shown = 0;
    // The window itself is replaced by a counter, so Shown tells whether DoDialog got as far as
    // showing it. The mrOk given here is what DoDialog returns.
    F.OnShowModal = [&] { return ++Shown, TCncSimulationForm::mrOk; };
    F.SetFileNames(Project, Tmp / "fehlt.txt");
    EXPECT_EQ(F.DoDialog(), TCncSimulationForm::mrOk);
    EXPECT_EQ(Offered, std::vector<std::string>{Tmp / "fehlt.txt"});
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(F.ProgRef().size(), 2u);

    // Offered already holds one entry, so the second offer takes the branch that returns false.
    // DoDialog then ends before the window is shown, and Shown stays at 1.
    F.SetFileNames(Project, Tmp / "fehlt.txt");
    EXPECT_EQ(F.DoDialog(), TCncSimulationForm::mrCancel) << "the dialog cancelled";
    EXPECT_EQ(Shown, 1);
}

TEST_F(CncSimulation, TheSourceReadsLowerCaseTokensAndSkipsUnknownBases) {
    // Five lines go in and three moves come out. X100.5 is snapped to 100, the nearest multiple of
    // 5, and bases are numbered from 1, so L0 and L9 both have no base here.
    Init(TwoBases, "l2 x100.5 y20\nL1 DEST\nL0 X5\nL9 Y3\nL2 HOME\n");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L2 X100 Y20", "L1 Dest", "L2 Home"}))
        << "snapped to the grid of 5; bases 0 and 9 skipped";
    EXPECT_FALSE(F.ProgChanged());
    // Loading a source builds the rows but no program. Until one is generated, CncProg() holds a
    // single placeholder line.
    EXPECT_FALSE(F.CncProgValid());
    EXPECT_EQ(F.CncProg(), std::vector<std::string>{"<invalid>"});
}

TEST_F(CncSimulation, TemplatesOrderTheBasesByTheirWays) {
    std::string Three = "[Qv]\nN=3\n";
    const int Dist[3] = {10, 300, 50};
    for (int I = 0; I < 3; ++I)
        Three += "[Qv-000" + std::to_string(I + 1) + "]\nClass=TCncBasis\nName=B" +
                 std::to_string(I + 1) + "\nHome=0 " + std::to_string(I * 100) +
                 " 0\nSize=10 10 0\nDest=" + std::to_string(Dist[I]) + " " +
                 std::to_string(I * 100) + " 0\nSide=1\n";
    Init(Three);
    F.ProgStandard1();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L1 Dest", "L2 Dest", "L3 Dest"}));
    F.ProgStandard2();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L2 Dest", "L3 Dest", "L1 Dest"}))
        << "longest way first: 300, 50, 10";
    F.ProgStandard3();
    // The third template is the reverse of the second, with the shortest way first: 10, 50, 300.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L1 Dest", "L3 Dest", "L2 Dest"}));
    EXPECT_TRUE(F.ProgChanged());
}

TEST_F(CncSimulation, RowsInsertDeleteAndSimulateUpToThePosition) {
    Init(TwoBases);
    F.ProgStandard1();
    ASSERT_EQ(F.RowCount(), 4) << "header, two moves, end";
    EXPECT_EQ(F.ProgPosition(), 3);
    // Row 0 is the header, so position 2 stands on the second move. The simulation carries out the
    // rows before the position, which here is B1's move alone.
    F.SetProgPosition(2);
    EXPECT_TRUE(At(Base(0).PosV(), 300, 200)) << "the first move done";
    EXPECT_TRUE(At(Base(1).PosV(), 500, 0)) << "the second not yet";

    // A move of B1 back home, inserted before B2's move.
    Base(0).SetNextV(Base(0).HomeV());
    // The new move goes in at the current row 2 and pushes B2's move to row 3. The position moves
    // on with it, so the inserted move is already simulated.
    F.InsertMoveToNext(Base(0));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L1 Dest", "L1 Home", "L2 Dest"}));
    EXPECT_EQ(F.ProgPosition(), 3);

    // With "L1 Dest" gone, B1 is still at its home when "L1 Home" begins. The start of that move
    // has to be worked out again, from (300, 200) back to (0, 0).
    F.ProgDelete(1);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L1 Home", "L2 Dest"}));
    EXPECT_TRUE(At(F.Rows()[0].Move->HomeV(), 0, 0)) << "its start follows from the moves before";
    F.ProgDelete(F.RowCount() - 1);
    EXPECT_EQ(F.RowCount(), 4) << "the end row stays";

    F.ProgClear();
    // The base is put back to its home by hand, so that the move added next starts from there.
    Base(0).SetPosV(Base(0).HomeV());
    F.AddMoveToDest(Base(0));
    F.ProgDelete(1);
    EXPECT_EQ(F.RowCount(), 2) << "header and end";
    EXPECT_EQ(F.ProgPosition(), 1) << "on the end row";
}

TEST_F(CncSimulation, TheGeneratedProgramForTwoBases) {
    Init(TwoBases);
    F.ProgStandard1();
    // Generates the program, marks it valid and writes it to CncProg.txt; the three expectations
    // after the list check one of these each.
    F.CNCProgValidate();
    const std::vector<std::string> Expected = {
        "N100  (Referenzfahrt)",
        "L1 G28 X0 Y0 Z0 U1 V1 W1",
        "L2 G28 X900 Y520 Z0 U-1 V-1 W1",
        "",
        "N200  (Home = Messposition unten/unkorrigiert)",
        "L2 G40",
        "L2 G1 X500 Y0 Z0",
        "L1 G40",
        "L1 G1 X0 Y0 Z0",
        "M2",
        "",
        "N210  (Messposition unten/korrigiert)",
        "L1 G41 Z0",
        "L1 G1 X0 Y0 Z0",
        "L2 G41 Z0",
        "L2 G1 X500 Y0 Z0",
        "M2",
        "",
        "N250  (Messposition oben/unkorrigiert)",
        "L1 G40",
        "L1 G1 X0 Y0 Z100",
        "L2 G40",
        "L2 G1 X500 Y0 Z100",
        "M2",
        "",
        "N260  (Messposition oben/korrigiert)",
        "L1 G41 Z100",
        "L1 G1 X0 Y0 Z100",
        "L2 G41 Z100",
        "L2 G1 X500 Y0 Z100",
        "M2",
        "",
        "N300  (Zielpositionen anfahren)",
        "L1 G41 Z12.5",
        "L1 G1 X300 Y200 Z40 (Final)",
        "L2 G41 Z7",
        "L2 G1 X600 Y300 Z20 (Final)",
        "M2",
        "",
        "N400  (zurück in Homeposition)",
        "L2 G40",
        "L2 G1 X500 Y0 Z0 (Home)",
        "L1 G40",
        "L1 G1 X0 Y0 Z0 (Home)",
        "M2",
    };
    // The bases take turns in a fixed order: the approach and the return home (N200, N400) run
    // from L2 to L1, the other blocks from L1 to L2. In N300 the G41 line carries the element's
    // Corr and the move its Dest, so L1 has Z12.5 and then Z40.
    EXPECT_EQ(F.CncProg(), Expected);
    EXPECT_TRUE(F.CncProgValid());
    EXPECT_EQ(Lines(Tmp / "p.cnc/CncProg.txt"), Expected);

    // A stop on the way: it is driven to at Z 0 and back from without correction.
    F.ProgClear();
    Base(0).SetPosV(Base(0).HomeV());
    Base(0).SetNextV({100, 50});
    // (100, 50) is neither the home nor the destination of B1, so the row is a plain stop with
    // coordinates.
    F.InsertMoveToNext(Base(0));
    EXPECT_FALSE(F.CncProgValid()) << "a change invalidates the program";
    F.CNCProgGenerate();
    const auto& P = F.CncProg();
    // The block is searched by its heading, so the test does not depend on the number of lines
    // before it. The assertion after it guards the access to the line that follows.
    const auto N300 = std::find(P.begin(), P.end(), "N300  (Zielpositionen anfahren)");
    ASSERT_NE(N300, P.end());
    // The move follows the heading directly: a stop gets no G41 line and no "(Final)" mark.
    EXPECT_EQ(*(N300 + 1), "L1 G1 X100 Y50 Z0");
    // The last line is the closing M2, so the one before it is the last move.
    EXPECT_EQ(P[P.size() - 2], "L1 G1 X0 Y0 Z0 (Home)");
}

TEST_F(CncSimulation, SaveAndBatchWriteBothFilesIntoTheCncFolder) {
    Write(ElementFile, TwoBases);
    F.SetFileNames(Project, ElementFile);
    // DoBatch reads the elements by itself, so no Init is needed. The p.cnc folder does not exist
    // before the call and is made on the way.
    EXPECT_EQ(F.DoBatch(), TCncSimulationForm::mrOk);
    EXPECT_TRUE(FileExists(Tmp / "p.cnc/CncProg.txt"));
    EXPECT_EQ(Lines(Tmp / "p.cnc/CncSource.txt"), std::vector<std::string>{})
        << "no source yet: an empty program";

    F.ProgStandard1();
    ASSERT_TRUE(F.ProgSave());
    EXPECT_FALSE(F.ProgChanged());
    EXPECT_EQ(Lines(Tmp / "p.cnc/CncSource.txt"), (std::vector<std::string>{"L1 Dest", "L2 Dest"}));
    // The rows are emptied first, so what ProgLoad shows can have come from the file alone.
    F.ProgClear();
    F.ProgLoad();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L1 Dest", "L2 Dest"})) << "read back";
}

TEST_F(CncSimulation, AFailedSaveIsShownAndTheProgramStaysChanged) {
    Init(TwoBases);
    // A folder of that name would keep the plain file from being created. With the file in its
    // place, nothing can be written below p.cnc.
    std::filesystem::remove_all(Tmp / "p.cnc");
    Write(Tmp / "p.cnc", "a file where the folder belongs");
    F.ProgStandard1();
    EXPECT_FALSE(F.ProgSave());
    EXPECT_TRUE(F.ProgChanged()) << "the program is not lost silently";
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find(Tmp / "p.cnc/CncProg.txt"), std::string::npos)
        << Hook.Shown[0].Text;
}

// Shown keeps counting through the whole test, so each expected number is the sum of the questions
// so far: Cancel, No, Yes, and a hide without a close query.
TEST_F(CncSimulation, TheCloseQuestionIsAskedOnce) {
    Init(TwoBases, "L1 DEST\n");
    F.ProgStandard1();
    Hook.Answers = {IDCANCEL};
    EXPECT_FALSE(F.CloseQuery()) << "cancel keeps the window";

    Hook.Answers = {IDNO};
    EXPECT_TRUE(F.CloseQuery());
    F.FormHide();
    EXPECT_EQ(Hook.Shown.size(), 2u) << "no second question after No";
    // The source was written as "DEST" and a save would write "Dest", so the capitals show that
    // the file was not touched.
    EXPECT_EQ(Lines(Tmp / "p.cnc/CncSource.txt"), std::vector<std::string>{"L1 DEST"})
        << "nothing saved";
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"L1 Dest"}) << "the changes are dropped";

    F.ProgStandard1();
    Hook.Answers = {IDYES};
    EXPECT_TRUE(F.CloseQuery());
    F.FormHide();
    EXPECT_EQ(Hook.Shown.size(), 3u);
    EXPECT_EQ(Lines(Tmp / "p.cnc/CncSource.txt"), (std::vector<std::string>{"L1 Dest", "L2 Dest"}));

    F.ProgStandard1();
    Hook.Answers = {IDNO};
    F.FormHide();
    EXPECT_EQ(Hook.Shown.size(), 4u) << "a hide without the close query asks itself";
    EXPECT_FALSE(F.ProgChanged());
}

TEST_F(CncSimulation, DraggingABaseAcrossTheTableInsertsASnappedMove) {
    Init(TwoBases);
    std::string Hit;
    // MouseDown returns true when a base was picked. Hit names what lies under the point in either
    // case, which is how the table and empty space are told apart.
    EXPECT_FALSE(F.MouseDown({700, 500}, &Hit));
    EXPECT_EQ(Hit, "TCncTable2D") << "the table selects nothing";
    EXPECT_FALSE(F.MouseDown({-50, -50}, &Hit));
    EXPECT_EQ(Hit, "<none>");

    ASSERT_TRUE(F.MouseDown({50, 40}));
    EXPECT_EQ(F.CurrBase(), &Base(0));
    EXPECT_FALSE(F.Drop({2000, 40})) << "off the table";
    // The base was taken at (50, 40) from its corner, so the drop puts the corner at (202, 102),
    // which the grid of 5 turns into (200, 100). The refused drop before it has left no row.
    ASSERT_TRUE(F.Drop({252, 142}));
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"L1 X200 Y100"});
    EXPECT_TRUE(At(Base(0).PosV(), 200, 100)) << "simulated up to the position";

    // The base now covers 200 to 300 by 100 to 180, so this point picks it again. The double click
    // then adds the move to its destination.
    ASSERT_TRUE(F.MouseDown({250, 140}));
    F.DoubleClick();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"L1 X200 Y100", "L1 Dest"}));
}
