// STEP copies of special parts with their product renamed, the pool of final article numbers
// with its lock, and the mirror pairs of fitting pieces.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "CadOutTestSupport.h"
#include "OccToolsTestSupport.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "occ.helper.h"
#include "occ.reader.h"
#include "occ.writer.h"

namespace {
// Checks how STEP files of special parts reach the output folder under a new name.
// RenameStepProduct rewrites the product entity in the text; TryPrepareStepName applies it to a
// copy and, when final numbers are on, takes the file name from the pool file. That pool file is
// the state successive draws share, even across processes, and a drawn line carries the output
// folder, by which ReleasePool picks the lines to ask about. MirrorCheck must run before fitting
// pieces are copied if a mirrored pair is to share one number. The last fixture reads the copies
// back through the geometry kernel.
TEST(CadOutStepRename, ProductEntityIsReplacedUpToItsEnd) {
    struct TCase {
        const char* Why;
        std::string Source, Name, Want;
    };
    // The entity is replaced from "#7" up to its semicolon, so in the first case the line "
    // #8));" disappears with it. The source's own line break, \n or \r\n, stays behind the new
    // entity.
    const TCase cases[] = {
        {"two lines: the continuation is dropped",
         "A;\n#7 = PRODUCT('Part1','Part1','',(\n  #8));\n#9 = X;\n", "PS_Ada-03",
         "A;\n#7 = PRODUCT('PS_Ada-03', 'PS_Ada-03', '', (#8));\n#9 = X;\n"},
        {"one line: the next entity stays", "#7 = PRODUCT('a','a','',(#8));\r\n#8 = Y;\r\n", "N1",
         "#7 = PRODUCT('N1', 'N1', '', (#8));\r\n#8 = Y;\r\n"},
        {"letter case of the keyword ignored, apostrophes doubled",
         "#7 = product('x',\n'x',\n'',(#8));\nZ\n", "O'Neil",
         "#7 = PRODUCT('O''Neil', 'O''Neil', '', (#8));\nZ\n"},
        {"no product: unchanged", "#1 = A;\n#2 = B;", "N", "#1 = A;\n#2 = B;"},
        {"a carriage return after the last line feed is kept", "#1 = A;\r\nEND;\r", "N",
         "#1 = A;\r\nEND;\r"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(RenameStepProduct(c.Source, c.Name), c.Want);
    }
}

TEST(CadOutPool, PlainNumbersOnly) {
    // Digits, optionally followed by one letter in either case.
    for (const char* ok : {"500101", "500101R", "12a"}) {
        EXPECT_TRUE(IsPlainArticleNumber(ok)) << ok;
    }
    // A number becomes a file name in the output folder, so a slash, dot or blank must not pass;
    // "5001R1" fails because a digit follows the letter.
    for (const char* bad : {"", "R500", "../x", "5001 01", "50/1", "1.2", "5001R1"}) {
        EXPECT_FALSE(IsPlainArticleNumber(bad)) << bad;
    }
}

// Turns final numbers on and supplies three adaptations. The pool folder is created without a
// file, so a test decides by WritePool whether there is a pool and what it holds.
class CadOutPoolRun : public testing::Test {
protected:
    CadOutPoolRun() {
        TCadOutSetup& s = R.Form.Setup();
        s.FinalNumbers = true;
        s.PoolFile = R.Tmp / "pool/ArtikelnummernTessaro.csv";
        s.OnPoolMissing = [this](const std::string& T) { Missing = T; };
        // Adaptations 1 and 2 agree in x, z and dimensions and differ in the sign of y, -500
        // against 500, which lets them form a mirror pair. The third lies at 0 and has no
        // counterpart.
        s.Adaptations = {{1, true, "100", "-500", "20", "links", "DA=10 DB=8 L=40 C=1", ""},
                         {2, true, "100", "500", "20", "rechts", "DA=10 DB=8 L=40 C=1", ""},
                         {3, true, "0", "0", "0", "mitte", "DA=12 DB=8 L=30 C=1", ""}};
        ForceFolderPath(R.Tmp / "pool");
    }
    void WritePool(const std::string& Lines) { WriteTextFile(R.Form.Setup().PoolFile, Lines); }
    // Parses the file anew on every call, so a test sees what was saved to disk and not what the
    // form holds in memory.
    std::vector<TPoolLine> Pool() {
        return ParsePoolLines(DecodeText(ReadTextFile(R.Form.Setup().PoolFile)));
    }
    // Writes a one-line STEP source into prj/Ada-n and returns its path. The adaptation number
    // reaches TryPrepareStepName through this folder name: Ada-3 leads to names ending in _Ada-03.
    std::string Step(int Ada, const std::string& Name) {
        const std::string dir = R.Tmp / ("prj/Ada-" + std::to_string(Ada));
        ForceFolderPath(dir);
        WriteTextFile(dir + "/" + Name, "#7 = PRODUCT('p','p','',(#8));\n");
        return dir + "/" + Name;
    }
    // The pool stores the output folder with a closing slash, unlike OutputDir().
    std::string Folder() { return R.Form.OutputDir() + "/"; }

    TCadOutRig R;
    std::string Missing;
};

// The two heading lines count as pool lines too: "ab/1" has index 2, 500101 index 3 and 500102
// index 4.
const char* const FreePool = "Nr;Status;Teil;Datei;Projekt;Nr;Historie\n"
                             ";;;;;;\n"
                             "ab/1;reserviert für Qv-Tessaro;;;;;\n"
                             "500101;reserviert für Qv-Tessaro;;;;;\n"
                             "500102;reserviert für Qv-Tessaro;;;;;\n";

TEST_F(CadOutPoolRun, SpecialPartDrawsTheFirstFreeNumberOnce) {
    WritePool(FreePool);
    std::string dest;
    // The entry "ab/1" is marked free but is no plain number, so it is passed over with a status
    // line and the draw takes 500101.
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(3, "S.stp"), "Schwertstift", dest));
    EXPECT_EQ(dest, R.Form.OutputDir() + "/500101.stp");
    EXPECT_EQ(ReadTextFile(dest), "#7 = PRODUCT('500101', '500101', '', (#8));\n");
    EXPECT_EQ(R.Form.Status(),
              (std::vector<std::string>{"Ungültige Nummer \"ab/1\" in der Pooldatei übergangen"}));
    std::vector<TPoolLine> pool = Pool();
    // The dimensions "DA=12 DB=8 L=30 C=1" lose their equals signs and are joined by underscores;
    // the project Halter_A7 is split into Halter and A7. User and date come from the rig's setup,
    // which keeps the text the same on any day.
    EXPECT_EQ(
        pool[3].Text(),
        "500101;" + Folder() +
            ";Schwertstift-DA12_DB8_L30_C1;Schwertstift_Ada-03;Halter;A7;  pruefer 16.12.2026");
    EXPECT_EQ(pool[2].Text(), "ab/1;reserviert für Qv-Tessaro;;;;;") << "other lines kept as read";
    // The same part again keeps its number and leaves the pool alone.
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(3, "S.stp"), "Schwertstift", dest));
    EXPECT_EQ(dest, R.Form.OutputDir() + "/500101.stp");
    // The second free line is still free, which proves that the repeat drew nothing.
    EXPECT_EQ(Pool()[4].Field(1), PoolFreeMark);
}

TEST_F(CadOutPoolRun, BlackDesignsAndMissingOrFullPools) {
    R.Form.Setup().Black = true;
    WritePool(FreePool);
    std::string dest;
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(3, "S.stp"), "Kreuz", dest));
    // A black design adds "-1" to the drawn number in the file name.
    EXPECT_EQ(dest, R.Form.OutputDir() + "/500101-1.stp");
    // A full pool keeps the plain name.
    WritePool("500101;" + Folder() + ";x;;;;\n");
    // The first draw left the message about "ab/1"; the comparison below covers the whole status
    // list and would fail with it.
    R.Form.ClearStatus();
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(3, "S.stp"), "Glocke", dest));
    EXPECT_EQ(dest, R.Form.OutputDir() + "/Glocke_Ada-03.stp");
    EXPECT_EQ(R.Form.Status(), (std::vector<std::string>{"keine freie Nummer gefunden!"}));
    // No pool: the status bar is told, the name stays plain.
    DeleteFileQuiet(R.Form.Setup().PoolFile);
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(3, "S.stp"), "Glocke", dest));
    EXPECT_EQ(dest, R.Form.OutputDir() + "/Glocke_Ada-03.stp");
    // This message arrives through OnPoolMissing and not through the status list.
    EXPECT_EQ(Missing, "Keine Pooldatei \"" + R.Form.Setup().PoolFile + "\" vorhanden!");
}

TEST_F(CadOutPoolRun, MirroredFittingPiecesShareOneNumber) {
    WritePool(FreePool);
    // Set before MirrorCheck, which builds the cross list from the adaptations.
    R.Form.Setup().Adaptations[0].Spiegeln = true;
    R.Form.MirrorCheck(true);
    // The last field names the partner: R2 in the line of adaptation 1, L1 in that of adaptation
    // 2. Adaptation 3 has side N and no partner.
    EXPECT_EQ(R.Form.CrossList(), (std::vector<std::string>{
                                      "Ada-01;100;-500;20;L;True;R2;",
                                      "Ada-02;100;500;20;R;False;L1;",
                                      "Ada-03;0;0;0;N;False;",
                                  }));
    std::string left, right, alone;
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(1, "PS.stp"), "PS", left));
    // The right piece finds the pair's number already drawn and takes it with an R added, so the
    // next free line, 500102, is left for adaptation 3.
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(2, "PS.stp"), "PS", right));
    ASSERT_TRUE(R.Form.TryPrepareStepName(Step(3, "PS.stp"), "PS", alone));
    EXPECT_EQ(left, R.Form.OutputDir() + "/500101.stp");
    EXPECT_EQ(right, R.Form.OutputDir() + "/500101R.stp");
    EXPECT_EQ(alone, R.Form.OutputDir() + "/500102.stp");
    const std::vector<TPoolLine> pool = Pool();
    // Fields are trimmed when read, so the two names stand one blank apart.
    EXPECT_EQ(pool[3].Field(2), "PS01 PS02");
    EXPECT_EQ(pool[4].Field(2), "PS03");
    // Without the check box no pairs form.
    R.Form.MirrorCheck(false);
    EXPECT_EQ(R.Form.CrossList()[0], "Ada-01;100;-500;20;L;True;");
}

TEST_F(CadOutPoolRun, FittingPieceWithoutFreeNumberFailsItsCopy) {
    WritePool("500101;" + Folder() + ";x;;;;\n");
    R.Form.MirrorCheck(false);
    std::string dest;
    // A special part falls back to its plain name when the pool is full, but a fitting piece
    // fails. No target name is formed, hence the empty quotes at the end of the message.
    EXPECT_FALSE(R.Form.TryPrepareStepName(Step(1, "PS.stp"), "PS", dest));
    EXPECT_TRUE(
        HasInOrder(R.Form.Status(), {"keine freie Nummer gefunden!",
                                     "#Error in TryPrepareStepName: could not copy file \"" +
                                         R.Tmp / "prj/Ada-1/PS.stp\" to \"\""}));
}

TEST_F(CadOutPoolRun, ReleaseAsksForEveryLineOfThisDesign) {
    WritePool("500101;" + Folder() + ";a;b;c;d;e\n500102;/other/;a;;;;\n500103;" + Folder() +
              ";a;;;;\n");
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    // The answers are used in order: Yes frees the first line, No keeps the third. The second
    // belongs to another folder and is not asked about, so two questions appear.
    hook.Answers = {IDYES, IDNO};
    R.Form.ReleasePool();
    ASSERT_EQ(hook.Shown.size(), 2u);
    EXPECT_EQ(hook.Shown[0].Text, "Eintrag in Pooldatei schon vorhanden! Löschen?");
    const std::vector<TPoolLine> pool = Pool();
    // Freeing a line clears its description, names and history as well, leaving just the number
    // and the free mark.
    EXPECT_EQ(pool[0].Text(), "500101;reserviert für Qv-Tessaro;;;;;");
    EXPECT_EQ(pool[1].Field(1), "/other/");
    EXPECT_EQ(pool[2].Field(1), Folder());
}

TEST_F(CadOutPoolRun, RibBodiesDrawNumbersOrAreReported) {
    WritePool(FreePool);
    R.WriteList({{{"Typ", "RB"},
                  {"Name", "R1"},
                  // the group as the part list names it
                  {"Group", "Ada-03a Auflage Punkt"},
                  {"RevBody", "0 1 2 3"},
                  {"CTra", "t"}},
                 {{"Typ", "RB"}, {"Name", "R2"}, {"Group", "Ada-09"}, {"RevBody", "0 1"}}});
    // R1 resolves to adaptation 3 although its group has more text after "Ada-03"; R2 names
    // adaptation 9, which the setup does not contain.
    R.Form.ReadAndWrite(false);
    EXPECT_TRUE(HasInOrder(R.ElementLines(),
                           {"DCreate=500101", "BCreate", "RB=0 1 2 3", "ArtNr=500101", "Ctra=t"}));
    // The message gives the number without its leading zero.
    EXPECT_TRUE(HasInOrder(R.Form.Status(), {"Ada-9 nicht gefunden!"}));
    // Rib bodies leave C1 out of the description, which special parts include.
    EXPECT_EQ(Pool()[3].Field(2), "RB-DA12_DB8_L30");
    EXPECT_EQ(Pool()[3].Field(3), "RB-DA12_DB8_L30_Ada-03");
}

// Two instances drawing at once never take the same line.
TEST_F(CadOutPoolRun, TwoProcessesDrawDifferentNumbers) {
    // Two children with 25 draws each need 50 lines; with 60 neither can run out, so a failure
    // cannot come from an empty pool.
    std::string pool;
    for (int i = 0; i < 60; ++i) {
        pool += std::to_string(600100 + i) + ";reserviert für Qv-Tessaro;;;;;\n";
    }
    WritePool(pool);
    const std::string source = Step(3, "S.stp");
    std::vector<pid_t> children;
    for (int c = 0; c < 2; ++c) {
        // After the fork each child has its own copy of the form; what they share is the pool file
        // on disk, and its lock has to keep them apart.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < 25; ++i) {
                std::string dest;
                // The call stands left of the &&, so the remaining draws still happen after one
                // has failed. The part names run from Teil0 to Teil24 and from Teil100 to Teil124,
                // so no draw repeats an earlier part.
                ok =
                    R.Form.TryPrepareStepName(source, "Teil" + std::to_string(c * 100 + i), dest) &&
                    ok;
            }
            // Leaves without running destructors or the rest of the test program, so the child
            // does not clean up the folder its parent still uses.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal counts as a failure too, not just a non-zero exit code.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // If both children took the same line, the later write would replace the earlier description
    // and the set would hold fewer than 50.
    std::set<std::string> descriptions;
    for (const TPoolLine& l : Pool()) {
        if (l.Field(1) != PoolFreeMark) {
            descriptions.insert(l.Field(2));
        }
    }
    EXPECT_EQ(descriptions.size(), 50u) << "every draw its own line";
}

class CadOutKernelStep : public OccShapesFixture {
protected:
    void SetUp() override {
        OccShapesFixture::SetUp();
        // A skip inside the base SetUp returns only from that function, so it has to be checked
        // here before going on.
        if (IsSkipped()) {
            return;
        }
        if (!TOpenCascadeDLL::GetInstance(5)->Loaded()) {
            GTEST_SKIP() << "the exchange bridge is not available";
        }
    }
    TCadOutRig R;
};

// The kernel writes its long product name over two lines; a short one stands on one.
TEST_F(CadOutKernelStep, RenamedCopiesReadBackThroughTheKernel) {
    const std::string dir = R.Tmp / "prj/Ada-3";
    ForceFolderPath(dir);
    const std::string longName = dir + "/long.stp";
    ASSERT_EQ(IFSelect_RetDone, TStepWriter::Execute(longName, Box(10, 20, 30)));
    std::string text = ReadTextFile(longName);
    const size_t p = text.find("#7 = PRODUCT(");
    ASSERT_NE(p, std::string::npos);
    // Guards the premise: if the line break followed the semicolon directly, the long file would
    // test the same one-line case as the short one.
    ASSERT_NE(text.find('\n', p), text.find(";", p) + 1) << "the kernel's entity spans two lines";
    std::string shortText = text;
    const size_t e = shortText.find(";", p);
    // The length e - p + 1 includes the semicolon, since the replacement brings its own.
    shortText.replace(p, e - p + 1, "#7 = PRODUCT('Part1','Part1','',(#8));");
    WriteTextFile(dir + "/short.stp", shortText);
    for (const char* name : {"long.stp", "short.stp"}) {
        SCOPED_TRACE(name);
        std::string dest;
        // Final numbers are not switched on in this fixture, so the name is the plain PS_Ada-03.
        // Both sources lead to the same target, and the second copy replaces the first.
        ASSERT_TRUE(R.Form.TryPrepareStepName(dir + "/" + name, "PS", dest));
        const std::string copy = ReadTextFile(dest);
        EXPECT_NE(copy.find("#7 = PRODUCT('PS_Ada-03', 'PS_Ada-03', '', (#8));"),
                  std::string::npos);
        std::unique_ptr<TTopoDS_Shape> back;
        ASSERT_TRUE(TStepReader::TryExecute(dest, back)) << TCommonReader::LastError();
        // A box has six faces, so the geometry came through the renaming whole.
        EXPECT_EQ(6, EnumerateFaces(*back).Count());
    }
    std::string dest;
    EXPECT_FALSE(R.Form.TryPrepareStepName(dir + "/missing.stp", "PS", dest));
    EXPECT_EQ(R.Form.Status().back(),
              "#Error in TryPrepareStepName: could find sourcefile \"" + dir + "/missing.stp\"");
}
} // namespace
