// The command line's options and the batch build over the real project manager and model list,
// with a builder that records what it is asked and writes what it is told to: the exit codes,
// the files of the results and what the report holds.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DesignLock.h"
#include "FFaceData.h"
#include "FBuilderLog.h"
#include "FTrivexBuilderMain.h"
#include "IAComm.h"
#include "FQvViewer.Export.h"
#include "GestalterBatch.h"
#include "GestalterCmdLine.h"
#include "Pathes.h"
#include "SysJobScheduler.h"
#include "SysWinDirs.h"
#include "GestalterTestSupport.h"
#include "GestalterUtils.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace fs = std::filesystem;
using namespace GestalterBatch;

namespace {

// Reads in binary mode so that comparisons see the bytes on disk, line ends included. A file that
// cannot be opened gives an empty string, so a later search for a text in a missing report fails
// as an expectation instead of stopping the test.
std::string FileText(const fs::path& F) {
    std::ifstream in(F, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each case hands the same parameter list to HeaderOf and ParseOptions, because both must agree on
// where the design ends and the options begin. A leading slash alone cannot decide it:
// "/home/u/a.qvx" is a header, "/Batch" is not.
TEST(GestalterOptions, FirstParameterIsTheHeaderUnlessItIsAnOwnOption) {
    struct TCase {
        const char* Why;
        std::vector<std::string> Params;
        std::string Header;
        bool Batch;
        std::string Out;
    };
    const TCase Cases[] = {
        {"an absolute path is no option", {"/home/u/a.qvx", "/Batch"}, "/home/u/a.qvx", true, ""},
        {"a name with blanks stays one",
         {"/tmp/a b.qvx", "/Batch", "/Out=/tmp/x y"},
         "/tmp/a b.qvx",
         true,
         "/tmp/x y"},
        {"an own option first leaves no header", {"/Batch", "/home/u/a.qvx"}, "", true, ""},
        {"own options regardless of case", {"/remotev5"}, "", false, ""},
        {"the most recent file", {"*"}, "*", false, ""},
        {"no parameters", {}, "", false, ""},
        {"a quote in the path opens no options",
         {"/w/a.qvx\" /Out=/x \"x/design.qvx", "/Batch"},
         "/w/a.qvx\" /Out=/x \"x/design.qvx",
         true,
         ""},
        {"blanks at the ends of the path stay", {" a.qvx ", "/Batch"}, " a.qvx ", true, ""},
        {"a word that is no option is no part of one",
         {"a.qvx", "x/Out=/etc", "/Batch"},
         "a.qvx",
         true,
         ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        const TOptions O = ParseOptions(C.Params);
        EXPECT_EQ(HeaderOf(C.Params), C.Header);
        EXPECT_EQ(IsBatch(O), C.Batch);
        // The default "" stands for an option that was not recognised. In the case with
        // "x/Out=/etc" this shows that the text after the first letter is not picked up as an Out
        // option.
        EXPECT_EQ(O.AsString("Out", ""), C.Out);
    }
    // An option given without a value reads as true even though the default passed is false, and
    // "RemoteV5" finds "/remotev5" because keys are compared regardless of case.
    EXPECT_TRUE(ParseOptions({"/remotev5"}).AsBoolean("RemoteV5", false));
}

TEST(GestalterOptions, BatchOptionsAndTheirErrors) {
    // One B serves all calls in this test on purpose. Quick is true after "/Build=Quick" and must
    // be false again after the next call, which names no build, so ReadBatchOptions has to set its
    // fields anew and not only add to them.
    TBatchOptions B;
    std::string Error;
    ASSERT_TRUE(ReadBatchOptions({"/w/Teil 1.qvx", "/Batch"}, B, Error));
    EXPECT_FALSE(B.Quick);
    EXPECT_EQ(B.Name(), "Teil 1");
    // The folder is derived from the design's path: the extension is dropped and "-batch"
    // appended, so "/w/Teil 1.qvx" gives "/w/Teil 1-batch". An explicit "/Out" replaces this whole
    // path, as the next call shows.
    EXPECT_EQ(B.OutFolder(), "/w/Teil 1-batch") << "default beside the design";
    ASSERT_TRUE(ReadBatchOptions({"/w/a.qvx", "/Batch", "/Build=Quick", "/Out=/o"}, B, Error));
    EXPECT_TRUE(B.Quick);
    EXPECT_EQ(B.OutFolder(), "/o");
    // a path's folders are no options, whatever they are called
    ASSERT_TRUE(ReadBatchOptions({"/w/a.qvx", "/Batch", "/Out=/home/u/build/out"}, B, Error))
        << Error;
    EXPECT_FALSE(B.Quick);
    EXPECT_EQ(B.OutFolder(), "/home/u/build/out");
    // An unknown build kind fails the call instead of falling back to the full build, and the
    // message repeats the value given so that the user can find it on the command line.
    EXPECT_FALSE(ReadBatchOptions({"/w/a.qvx", "/Batch", "/Build=fast"}, B, Error));
    EXPECT_NE(Error.find("fast"), std::string::npos);
    ASSERT_TRUE(ReadBatchOptions({"/Batch"}, B, Error));
    EXPECT_EQ(B.Design, "") << "the program takes the sample design then";
}

// What the program would otherwise ignore is refused before anything starts (exit 1), naming
// the argument; the rest passes.
TEST(GestalterOptions, TheCommandLineRefusesWhatItWouldIgnore) {
    // The internal switch is passed to CheckCommandLine as a parameter of its own. The last two
    // cases show that an argument equal to it passes as the header, and that one merely containing
    // it, here with an "x" in front, passes among the options.
    const std::string Switch = "ZofkaWerkmodusGruenq";
    struct TCase {
        const char* Why;
        std::vector<std::string> Params;
        std::string Named; // empty: taken
    };
    const TCase Cases[] = {
        {"a misspelt output option",
         {"a.qvx", "/Batch", "/Ouy=/o"},
         "unbekannte Option \"/Ouy=/o\""},
        {"a misspelt export option", {"a.qvx", "/Batch", "/Expot=stl"}, "\"/Expot=stl\""},
        {"an unknown option", {"a.qvx", "/Foo"}, "\"/Foo\""},
        {"an option without its value", {"a.qvx", "/Batch", "/Out", "/o"}, "\"/Out\": /Out=<Wert>"},
        {"an option with an empty value", {"a.qvx", "/Batch", "/Out="}, "\"/Out=\""},
        {"a second design", {"a.qvx", "b.qvx", "/Batch"}, "\"b.qvx\": nur ein Entwurf"},
        {"a second design's absolute path", {"a.qvx", "/Batch", "/w/b.qvx"}, "nur ein Entwurf"},
        {"an absolute path named like an option", {"a.qvx", "/Out/x"}, "nur ein Entwurf"},
        {"a line break in the design's name", {"a\nb.qvx", "/Batch"}, "\"a\\nb.qvx\""},
        {"a word among the options", {"a.qvx", "/Batch", "x/Out=/etc"}, "\"x/Out=/etc\""},
        {"the batch's options", {"a.qvx", "/Batch", "/Build=quick", "/Out=/o", "/Export=stl"}, ""},
        {"the sample", {"/Batch"}, ""},
        {"nothing", {}, ""},
        {"an empty design", {"", "/Batch"}, ""},
        {"the most recent file", {"*", "/Quit"}, ""},
        {"the window's pictures",
         {"a.qvx", "/Screenshot=/t/s.png", "/WindowShots=/t", "/Quit"},
         ""},
        {"the modes", {"/AdaTpl", "/RemoteV5", "/openglshader=false"}, ""},
        {"the internal switch as the header", {Switch, "/Quit"}, ""},
        {"the internal switch among the options", {"a.qvx", "x" + Switch, "/Quit"}, ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        std::string Error;
        // An empty Named doubles as the expected result: the call must return true exactly when
        // the case names no text. A refused case then also has to carry that text in its message,
        // so a refusal for a different reason does not count.
        EXPECT_EQ(CheckCommandLine(C.Params, Switch, Error), C.Named.empty()) << Error;
        if (!C.Named.empty()) {
            EXPECT_NE(Error.find(C.Named), std::string::npos) << Error;
        }
    }
    TBatchOptions B;
    std::string Error;
    // An empty first parameter and no first parameter both leave no usable path, so DesignGiven
    // keeps them apart. For {"", "/Batch"} it is true and for {"/Batch"} false; the second call
    // must also clear the flag that the first one set in the same B.
    ASSERT_TRUE(ReadBatchOptions({"", "/Batch"}, B, Error));
    EXPECT_TRUE(B.DesignGiven) << "an empty design is a missing one, not the sample";
    ASSERT_TRUE(ReadBatchOptions({"/Batch"}, B, Error));
    EXPECT_FALSE(B.DesignGiven);

    // The request is found at a later place too, here behind a design, so asking for help wins
    // over the other arguments. "/Batch" alone yields None, which lets the normal start go on.
    EXPECT_EQ(InfoRequestOf({"a.qvx", "--help"}), TInfoRequest::Help);
    EXPECT_EQ(InfoRequestOf({"-h"}), TInfoRequest::Help);
    EXPECT_EQ(InfoRequestOf({"/?"}), TInfoRequest::Help);
    EXPECT_EQ(InfoRequestOf({"--version"}), TInfoRequest::Version);
    EXPECT_EQ(InfoRequestOf({"/Batch"}), TInfoRequest::None);
    const std::string usage = UsageText();
    // The usage text has to keep up with the options and exit codes. The parts starting with a
    // line break and two blanks match the lines of the table for the codes 4 and 6, not just the
    // digits somewhere in the text.
    for (const char* part :
         {"/Batch", "/Build=", "/Out=", "/Export=", "/Screenshot=", "/Quit", "/AdaTpl", "/RemoteV5",
          "/WindowShots=", "--version", "\n  4  ", "\n  6  ", "128+N"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
}

// Records the rebuilds; writes the part list unless told not to, and may raise the status or
// throw while it builds.
class TBatchBuilder : public TQvBuilder {
public:
    void StopExecute() override {}
    // The command is recorded before anything else, so a build that raises a status or throws
    // still shows up in Calls. With all switches at their defaults the method only records, which
    // the batch takes as a successful build.
    void Execute(TQvBuilderCommand Cmd, TObject*, TBaseModel*) override {
        Calls.push_back(TEnum<TQvBuilderCommand>::Name(Cmd));
        if (Status != statNone) {
            TGestalterUtils::SetSignal(Status, "Aufbau", "Konsole nicht erzeugt");
        }
        // what the standard builder reports of an adaptation left without its console
        if (!Faults.empty()) {
            // The log is emptied once before the faults are sent, so that all of them stand in it
            // together and nothing of an earlier build is mixed in. Each fault goes both to the
            // log and to the status signal, since the report is checked for both.
            TBuilderLogForm::Instance().Reset();
        }
        for (const std::string& F : Faults) {
            TBuilderLogTicket::CreateAndSend(lcError, F);
            TGestalterUtils::SetSignal(statBuilderError, "BERECHNUNG BUILDER", F);
        }
        // what it reports of an adaptation stored as failed: a warning, and the build fails
        for (const std::string& W : Warnings) {
            TBuilderLogForm::Instance().Reset();
            TBuilderLogTicket::CreateAndSend(lcWarn, W);
            TGestalterUtils::SetSignal(statBuilderError, "BERECHNUNG BUILDER", "keine Konsole");
        }
        // The exception comes last, after the tickets and signals, so a test can combine a
        // reported status with a build that breaks off.
        if (Throw) {
            throw std::runtime_error("kernel failed");
        }
    }
    // The return value tells the batch whether the part list exists. With WritesPartList off, no
    // file is written and false is returned, which is what makes the batch turn to its
    // PartListFallback.
    bool PrepareExport(const std::string& FN, bool CalcVB) override {
        Calls.push_back(std::string("PrepareExport") + (CalcVB ? " VB" : ""));
        if (WritesPartList) {
            std::ofstream(FN) << "[Qv-0001]\n";
        }
        return WritesPartList;
    }
    std::vector<std::string> Calls;
    bool WritesPartList = true;
    bool Throw = false;
    std::vector<std::string> Faults, Warnings;
    TStatus Status = statNone;
};

class GestalterBatchRun : public GestalterTest {
protected:
    // The members are complete before this body runs, so the hook's scope is already in force when
    // the project manager is created. The builder is registered with Host before Main starts its
    // checks, and Main is made last because it refers to the view, the dialogs and the companions.
    GestalterBatchRun() {
        Host.SetBuilder(mfQBMain, &Builder);
        Hook.Output = [this](const std::string& L) { Stderr.push_back(L); };
        TGestalterCompanions C;
        C.BuilderHost = &Host;
        C.Toolbox = &Info;
        Main = std::make_unique<TGestalterMF>(BatchView, Dialogs, C);
        Main->AfterConstruction({});
        Main->StartChecks();
    }
    // Main is taken down while Host, Dialogs and Info still live, since it was built on them. The
    // builder is then deregistered because Builder is declared after Host and so destroyed before
    // it; without this Host would hold a pointer to a destroyed object for a moment.
    ~GestalterBatchRun() override {
        Main->BeforeDestruction();
        Main.reset();
        Host.SetBuilder(mfQBMain, nullptr);
    }
    // A new TGestalterBatch is made for every call, but over the same Main, Host and Info.
    // Builder.Calls and Stderr therefore grow over several runs in one test, and a test that
    // checks only its last run must clear them first.
    int Run(const std::string& Design, const std::string& Out = "", bool Quick = false) {
        TBatchOptions O;
        O.Design = Design;
        O.OutDir = Out;
        O.Quick = Quick;
        TGestalterBatch Batch(*Main, Host, Dialogs, Info);
        Batch.Hook = &Hook;
        Batch.PartListFallback = Fallback;
        Batch.BillOfMaterials = Bill;
        return Batch.Run(O);
    }
    // Searches every line collected since Stderr was last cleared, not only those of the latest
    // run. A negative check is therefore only as narrow as the last clear.
    bool Printed(const std::string& Text) const {
        for (const std::string& L : Stderr) {
            if (L.find(Text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    TBatchUiHook Hook;
    // Declared after Hook, which it refers to, and before Main. Construction and destruction order
    // thus keep the hook installed for the whole life of the project manager.
    TUiHookScope BatchScope{Hook};
    std::vector<std::string> Stderr;
    TQvBuilderMF Host;
    TBatchBuilder Builder;
    THeadlessView BatchView;
    TBatchDialogs Dialogs;
    TBatchInfoList Info;
    std::function<bool(const std::string&)> Fallback;
    std::function<bool(const std::string&, const std::string&)> Bill;
    // Kept last so that everything Main refers to is constructed before it. It is a pointer
    // because the constructor first has to fill the companions, and because the destructor must
    // end it before the builder is deregistered.
    std::unique_ptr<TGestalterMF> Main;
};

TEST_F(GestalterBatchRun, BuildsInFullAndWritesEveryResultBesideTheDesign) {
    const std::string qvx = MakeDesign("Halter", "[Rahmen]\nSystem=sysStdBase\n");
    const std::string before = FileText(qvx);
    std::vector<std::string> bill;
    // The callback keeps only the file names, as the folders depend on the test's temporary
    // directory. Returning whether the part list exists also checks the order: the list must
    // already be written when the bill of materials is asked for.
    Bill = [&](const std::string& PartList, const std::string& FileName) {
        bill = {fs::path(PartList).filename().string(), fs::path(FileName).filename().string()};
        return fs::exists(PartList);
    };
    ASSERT_EQ(Run(qvx), 0) << ::testing::PrintToString(Stderr);
    EXPECT_EQ(bill, (std::vector<std::string>{"Qv.txt", "Halter.stkl.csv"}))
        << "the bill of materials of the part list written";
    // The comparison is exact: one full build followed by one export with CalcVB set. A second
    // build, a load through the builder or an export before the build would fail here.
    EXPECT_EQ(Builder.Calls, (std::vector<std::string>{"qvbBuildNormal", "PrepareExport VB"}));
    const fs::path out = fs::path(qvx).parent_path() / "Halter-batch";
    EXPECT_TRUE(fs::exists(out / "Qv.txt"));
    EXPECT_TRUE(fs::exists(out / "Halter.qvx"));
    const std::string report = FileText(out / "Halter.report.txt");
    EXPECT_NE(report.find("ExitCode=0"), std::string::npos) << report;
    // The information list as the window shows it: the design's status groups with it.
    for (const std::string& group :
         {StatusCaptions().Optionen, StatusCaptions().Flaechen, StatusCaptions().Adaptionen}) {
        EXPECT_NE(report.find("[" + group + "]\n"), std::string::npos) << group << "\n" << report;
    }
    EXPECT_NE(report.find("Aufbau-System: " + TranslateText("sysStdBase")), std::string::npos)
        << report;
    EXPECT_EQ(FileText(qvx), before) << "the input is never written";
}

// A file that exists but holds no design, or a design that the reader refuses: exit 4, the
// cause on standard error instead of "nicht vorhanden", nothing built and nothing written.
TEST_F(GestalterBatchRun, AFileThatCannotBeLoadedEndsWithFourAndWritesNothing) {
    std::ofstream(Folders.Tmp / "leer.qvx").close();
    std::ofstream(Folders.Tmp / "text.qvx") << "kein Entwurf\n";
    // The number 1e400 is beyond the range of a double, whose largest value is about 1.8e308. The
    // file is thus well formed as text and fails only when the value is read.
    const std::string bad = MakeDesign("Zahl", "[Rahmen]\nSystem=sysStdBase\nL=1e400\n");
    for (const std::string& design : {Folders.Tmp / "leer.qvx", Folders.Tmp / "text.qvx", bad}) {
        SCOPED_TRACE(design);
        // Cleared for each design so that the messages checked belong to this one. The check after
        // the loop relies on it as well: the unreadable number can only have been reported for the
        // last design in the list.
        Stderr.clear();
        const fs::path out = Folders.Tmp / "aus";
        EXPECT_EQ(Run(design, out.string()), ExitDesignMissing);
        EXPECT_FALSE(fs::exists(out)) << "nothing written";
        EXPECT_TRUE(Builder.Calls.empty());
        EXPECT_TRUE(Printed("Datei konnte nicht gelesen werden oder ist fehlerhaft!"));
        EXPECT_FALSE(Printed("nicht vorhanden")) << ::testing::PrintToString(Stderr);
    }
    EXPECT_TRUE(Printed("[Rahmen] L=1e400")) << "the value is named";
}

// A batch never saves the design: another run on it (a window, a batch) is no concern of its.
TEST_F(GestalterBatchRun, OtherRunsOnTheDesignGiveNoWarning) {
    const std::string qvx = MakeDesign("Offen", "[Rahmen]\nSystem=sysStdBase\n");
    TDesignLock other;
    std::string holder;
    // The lock is held by another object during the whole run, as an open window would hold it.
    // The run must still end with 0 and without the warning about overwritten work.
    ASSERT_TRUE(other.Take(qvx, holder));
    ASSERT_EQ(Run(qvx), 0) << ::testing::PrintToString(Stderr);
    EXPECT_FALSE(Printed("überschreibt das hier Gespeicherte")) << ::testing::PrintToString(Stderr);
    other.Release();
    // A third lock is taken while Main is still alive with the design loaded. It can succeed only
    // if the batch has left no lock behind; otherwise holder names who has it.
    TDesignLock third;
    EXPECT_TRUE(third.Take(qvx, holder)) << "the batch took no lock: " << holder;
}

// An enabled workpiece face the build could not load ends with 5 and is named; a disabled one
// is not looked at.
TEST_F(GestalterBatchRun, AnEnabledFaceThatDidNotLoadEndsWithFive) {
    const std::string qvx = MakeDesign("Flaeche", "[Rahmen]\nSystem=sysStdBase\n[Faces]\nN=2\n"
                                                  "0=Source=\"fehlt.stp\";Enabled=1;Color=0\n"
                                                  "1=Source=\"aus.stp\";Enabled=0;Color=0\n");
    // The form starts empty and the recording builder loads no faces into it, so the enabled
    // "fehlt.stp" counts as not loaded. The batch is set up here by hand because the fixture's Run
    // passes no Faces.
    TFaceDataForm faces;
    TBatchOptions O;
    O.Design = qvx;
    O.OutDir = Folders.Tmp / "aus";
    TGestalterBatch Batch(*Main, Host, Dialogs, Info);
    Batch.Hook = &Hook;
    Batch.Faces = &faces;
    EXPECT_EQ(Batch.Run(O), ExitBuildFailed);
    EXPECT_TRUE(Printed("fehlt.stp")) << ::testing::PrintToString(Stderr);
    EXPECT_FALSE(Printed("aus.stp"));
    const std::string report = FileText(Folders.Tmp / "aus/Flaeche.report.txt");
    EXPECT_NE(report.find("fehlt.stp"), std::string::npos) << report;
    EXPECT_NE(report.find("Status=statBuilderError\nExitCode=5\n"), std::string::npos)
        << "no go above a failure\n"
        << report;
}

TEST(GestalterBatchHook, EveryTextOnceWithItsDefaultAnswer) {
    TBatchUiHook hook;
    std::vector<std::string> lines;
    hook.Output = [&](const std::string& L) { lines.push_back(L); };
    // A repeated text is written once, but each call still gets its answer. What counts as the
    // same is the whole text with its caption: the messages on "a.stp" and "b.stp" both appear.
    // The carriage return inside a text becomes a line feed in the output.
    EXPECT_EQ(hook.ShowMessage("Datei \"a.stp\"\rnicht geladen", "Fehler", MB_ICONERROR), IDOK);
    EXPECT_EQ(hook.ShowMessage("Datei \"a.stp\"\rnicht geladen", "Fehler", MB_ICONERROR), IDOK);
    // The answer is the button marked as default. With Retry and Cancel, MB_DEFBUTTON2 marks the
    // second one, hence IDCANCEL; the error boxes carry no button flags, which means a lone OK and
    // so IDOK.
    EXPECT_EQ(hook.ShowMessage("Nochmal?", "Frage", MB_RETRYCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(hook.ShowMessage("Datei \"b.stp\"\rnicht geladen", "Fehler", MB_ICONERROR), IDOK);
    const std::vector<std::string> once = {"Fehler: Datei \"a.stp\"\nnicht geladen",
                                           "Frage: Nochmal?",
                                           "Fehler: Datei \"b.stp\"\nnicht geladen"};
    EXPECT_EQ(lines, once);
    EXPECT_EQ(hook.Shown, once);
}

TEST_F(GestalterBatchRun, QuickBuildAndOwnFolder) {
    const std::string qvx = MakeDesign("Q", "[Rahmen]\nSystem=sysStdBase\n");
    const fs::path out = Folders.Tmp / "ergebnis";
    ASSERT_EQ(Run(qvx, out.string(), true), 0);
    // Only the first call is compared, because the part list export follows the build in the same
    // list.
    EXPECT_EQ(Builder.Calls.front(), "qvbBuildQuick");
    EXPECT_TRUE(fs::exists(out / "Q.qvx"));
}

TEST_F(GestalterBatchRun, ExitCodesOfTheFailures) {
    const std::string qvx = MakeDesign("F", "[Rahmen]\nSystem=sysStdBase\n");
    EXPECT_EQ(Run(Folders.Tmp / "fehlt.qvx"), ExitDesignMissing);
    EXPECT_TRUE(Printed("fehlt.qvx")) << "the missing file is named on standard error";
    EXPECT_TRUE(Builder.Calls.empty()) << "nothing built, no new project instead";

    // a folder below a plain file cannot be made
    std::ofstream(Folders.Tmp / "datei") << "x";
    // "datei" is a plain file, so no folder "datei/out" can be created on it. The run ends with
    // the code for unwritten results, not with the one for a failed build.
    EXPECT_EQ(Run(qvx, Folders.Tmp / "datei/out"), ExitNotWritten);

    // over an earlier good result: its report goes before anything else changes
    EXPECT_EQ(Run(qvx, Folders.Tmp / "o1"), 0);
    Builder.Calls.clear();
    Builder.WritesPartList = false;
    // Runs into the folder that already holds a report with ExitCode=0. Finding ExitCode=6 there
    // afterwards shows that the failed run replaced that report, so nobody can read the earlier
    // success as the result of this run.
    EXPECT_EQ(Run(qvx, Folders.Tmp / "o1"), ExitNotWritten) << "no part list";
    EXPECT_NE(FileText(Folders.Tmp / "o1/F.report.txt").find("ExitCode=6"), std::string::npos);
    // WritesPartList is still false here, so the builder's own export fails again and the run can
    // reach 0 only through this fallback. It returns true after writing, as the batch goes by the
    // returned value.
    Fallback = [](const std::string& FN) {
        std::ofstream(FN) << "[Qv-0001]\n";
        return true;
    };
    EXPECT_EQ(Run(qvx, Folders.Tmp / "o2"), 0) << "the model's own writer";

    Builder.Calls.clear();
    // With the design's own folder as output, the design's copy "F.qvx" would get the very path of
    // the input. This must be noticed before the build, which is why Calls was cleared just above
    // and must stay empty.
    EXPECT_EQ(Run(qvx, fs::path(qvx).parent_path().string()), ExitNotWritten)
        << "the results would overwrite the design";
    EXPECT_TRUE(Builder.Calls.empty()) << "refused before the build";
}

TEST_F(GestalterBatchRun, RefusedOrFailedBuildsEndWithFive) {
    const std::string multi = MakeDesign("M", "[Rahmen]\nSystem=sysMultiFr\n");
    EXPECT_EQ(Run(multi), ExitBuildFailed);
    EXPECT_TRUE(Printed("Keine Datei(en) für Mehrfach-Rahmen gewählt!"));
    EXPECT_TRUE(Builder.Calls.empty());
    const fs::path out = fs::path(multi).parent_path() / "M-batch";
    EXPECT_FALSE(fs::exists(out / "M.qvx")) << "no results of a refused build";
    // A refused build still leaves a report with its exit code, although the results themselves
    // are missing. A script can thus read the cause from the folder even when nothing was built.
    EXPECT_NE(FileText(out / "M.report.txt").find("ExitCode=5"), std::string::npos);

    const std::string qvx = MakeDesign("S", "[Rahmen]\nSystem=sysStdBase\n");
    // The three settings that follow run on the same design and differ only in the builder:
    // statStopR ends with 5, statWarning with 0, and an exception with 5 again. Status goes back
    // to statNone before Throw is set so that the exception alone decides the last result.
    Builder.Status = statStopR;
    EXPECT_EQ(Run(qvx), ExitBuildFailed);
    EXPECT_NE(FileText(fs::path(qvx).parent_path() / "S-batch" / "S.report.txt")
                  .find("Konsole nicht erzeugt"),
              std::string::npos)
        << "the status message is in the report's information list";
    Builder.Status = statWarning;
    EXPECT_EQ(Run(qvx), 0) << "warnings are listed, not fatal";
    Builder.Status = statNone;
    Builder.Throw = true;
    EXPECT_EQ(Run(qvx), ExitBuildFailed);
    EXPECT_TRUE(Printed("kernel failed"));
}

// An individual base is built interactively only: the batch refuses it with the cause and
// every active adaptation it leaves unbuilt, before the builder runs.
TEST_F(GestalterBatchRun, AnIndividualBaseIsRefusedWithItsCause) {
    // Both adaptations are in the sequence, but only Ada-01 is active. The batch must therefore go
    // through the sequence and pick by the Active value: one line for Ada-01, none for Ada-02.
    const std::string qvx = MakeDesign("I", "[Rahmen]\nSystem=sysIndiBase\n[Ada]\nSequence=1,2\n"
                                            "[Ada-01]\nActive=True\n[Ada-02]\nActive=False\n");
    EXPECT_EQ(Run(qvx), ExitBuildFailed);
    EXPECT_TRUE(Builder.Calls.empty());
    EXPECT_TRUE(Printed("Individual-Basis: nur im Individual-Aufbau baubar, nicht im Stapellauf"));
    EXPECT_TRUE(Printed("Adaption Ada-01: nicht gebaut (Individual-Basis)"));
    EXPECT_FALSE(Printed("Ada-02")) << "an inactive adaptation is not built anyway";
    const std::string report = FileText(fs::path(qvx).parent_path() / "I-batch" / "I.report.txt");
    EXPECT_NE(report.find("Status=statBuilderError"), std::string::npos) << report;
    EXPECT_NE(report.find("\nAdaption Ada-01: nicht gebaut (Individual-Basis)\n"),
              std::string::npos)
        << report;
}

TEST_F(GestalterBatchRun, AnAdaptationLeftWithoutItsConsoleEndsWithFiveAndIsNamed) {
    const std::string qvx = MakeDesign("K", "[Rahmen]\nSystem=sysStdBase\n");
    Builder.Faults = {"Adaption Ada-02: keine Konsole",
                      "Adaption Ada-05: Konsole kollidiert mit dem Werkstück (Q1)"};
    EXPECT_EQ(Run(qvx), ExitBuildFailed);
    const std::string report = FileText(fs::path(qvx).parent_path() / "K-batch" / "K.report.txt");
    for (const std::string& F : Builder.Faults) {
        EXPECT_TRUE(Printed(F)) << F << " on standard error";
        // the builder's group of the information list names it
        const size_t group = report.find("[BERECHNUNG BUILDER]\n");
        // The search for the fault starts at the builder's group and asks for a line of its own.
        // The same text also stands behind "lcError " in the log part, and that place must not
        // satisfy this check.
        ASSERT_NE(group, std::string::npos) << report;
        EXPECT_NE(report.find("\n" + F + "\n", group), std::string::npos) << report;
        EXPECT_NE(report.find("lcError " + F), std::string::npos) << report;
    }
    EXPECT_NE(report.find("Status=statBuilderError"), std::string::npos) << report;
    // The log is a single instance shared by the process. It is freed so that the tickets sent
    // here do not appear in the report of a later test.
    TBuilderLogForm::FreeInstance();
}

TEST_F(GestalterBatchRun, AFailedBuildWithoutAnErrorSaysItsWarnings) {
    const std::string qvx = MakeDesign("W", "[Rahmen]\nSystem=sysStdBase\n");
    const std::string w = "keine Konsole für Adaption Ada-01a, muss zunächst bearbeitet werden";
    // Only a warning ticket is sent, yet the status is raised to an error, so the build fails
    // without any lcError line to explain it. The batch then has to print the warnings, or the
    // user would see a failure without a cause.
    Builder.Warnings = {w};
    EXPECT_EQ(Run(qvx), ExitBuildFailed);
    EXPECT_TRUE(Printed(w)) << "on standard error";
    TBuilderLogForm::FreeInstance();
}

} // namespace

namespace {

// Records the calls in their order and, for a contact dimension, the text itself, so that the
// sequence of the template mode can be read from one list. The part list it offers has one entry,
// with apKB40D, and the test later expects the model's Profile to be pfKB40D.
class TTemplateEditor : public THeadlessConsoleEditor {
public:
    void ShowEditor() override { Calls.push_back("Show"); }
    void SelectTemplateDefaults() override { Calls.push_back("Defaults"); }
    void CloseEditor() override { Calls.push_back("Close"); }
    void ShowContactDimension(const std::string& T) override { Calls.push_back(T); }
    TStringList StandardPartList() const override {
        TStringList L;
        L.Add("0;apKB40D;TQvRefPunkt;997;X0 Y0 Z0;;;-1");
        return L;
    }
    std::vector<std::string> Calls;
};

// The start project and the template mode with the core of the window and a recording builder.
class GestalterCommandLineModes : public GestalterTest {
protected:
    // The builder and the editor are put in place before the core is made, since the core takes
    // its companions at that moment. Core itself comes from MakeCore and is not a member declared
    // here, so the destructor has to end it explicitly.
    GestalterCommandLineModes() {
        Host.SetBuilder(mfQBMain, &Builder);
        TGestalterCompanions C = Companions();
        C.BuilderHost = &Host;
        C.ConsoleEditor = &Editor;
        MakeCore(C);
        Core->AfterConstruction({});
    }
    ~GestalterCommandLineModes() override {
        // The hook is emptied before Line goes, so that the core keeps no callback that could
        // reach a destroyed command line. Start does the same, because assigning a new Line
        // destroys the one of the previous start.
        Core->ProjectHooks.RemoteConsoleImport = nullptr;
        Line.reset();
        Core->BeforeDestruction();
        Core.reset();
        Host.SetBuilder(mfQBMain, nullptr);
    }
    // The delayed show's call of the modes for this command line.
    void Start(const std::vector<std::string>& Params) {
        Core->ProjectHooks.RemoteConsoleImport = nullptr;
        Line = std::make_unique<TGestalterCommandLine>(Params);
        Line->SampleDesign = [this] { return Sample; };
        Line->KitTablesFile =
            std::string(std::getenv("QV_SOURCE_DIR")) + "/articles/Resources/kit-tables.ini";
        // The clock and the Escape key are read through the fixture at each call, not copied. A
        // test can therefore move Now or set Escape after Start and the waiting mode sees it at
        // its next poll.
        Line->Clock = [this] { return Now; };
        Line->EscapeHeld = [this] { return Escape; };
        Line->Attach(*Core);
        Line->Show("", {});
    }
    // The scheduler's and the window timers' time moves on together.
    void Tick(int Ms) {
        // Time moves in steps of 10 ms so that timers and jobs fire in between and not all at the
        // end; Tick(450) makes 45 steps. Now is raised before the hook advances, so a timer that
        // fires in a step already reads the new time.
        for (int I = 0; I < Ms; I += 10) {
            Now += 10;
            Hook.Advance(10);
        }
    }
    struct TClock : TJobClock {
        // A reference to the fixture's Now, so the scheduler follows Tick without being told. The
        // reading is one higher than Now, which makes the first time stamp 1 and not 0.
        std::int64_t& T;
        explicit TClock(std::int64_t& Now) : T(Now) {}
        TJobTimeStamp Now() override { return T + 1; }
    };
    std::string Shown() const { return GetShownProjectFileName(); }
    // Writes a list of recent files with a single entry: the count N and the file under the key
    // "1". Its presence also marks a later start, as opposed to the first one.
    void Remember(const std::string& File) {
        AppSettings().WriteInteger("Project", "N", 1);
        AppSettings().WriteString("Project", "1", File);
    }

    TQvBuilderMF Host;
    TBatchBuilder Builder;
    TTemplateEditor Editor;
    std::string Sample;
    std::int64_t Now = 0;
    bool Escape = false;
    std::unique_ptr<TGestalterCommandLine> Line;
};

TEST_F(GestalterCommandLineModes, StartProjectFromTheHeader) {
    const std::string qvx = MakeDesign("Kopf", "[Rahmen]\nSystem=sysStdBase\n");
    Start({qvx});
    EXPECT_EQ(Shown(), qvx);
    EXPECT_EQ(Builder.Calls, std::vector<std::string>{"qvbLoad"});

    Builder.Calls.clear();
    // A second start on the same core, after a design has been loaded. The name shown must turn
    // into the one of a new project, so the missing file may neither be shown nor leave the
    // earlier design in place.
    Start({Folders.Tmp / "fehlt.qvx"});
    EXPECT_NE(Shown(), Folders.Tmp / "fehlt.qvx") << "the new project stays";
    EXPECT_NE(Shown().find("unbenannt"), std::string::npos);
    EXPECT_EQ(Builder.Calls, std::vector<std::string>{"qvbLoad"}) << "the builder starts for it";
    // Exactly one message after both starts also shows that the first one, with an existing file,
    // said nothing.
    ASSERT_EQ(Hook.Shown.size(), 1u) << "a missing start file says so";
    EXPECT_EQ(Hook.Shown[0].Text,
              "Projektdatei \"" + std::string(Folders.Tmp / "fehlt.qvx") + "\" nicht vorhanden");
}

TEST_F(GestalterCommandLineModes, MostRecentFileAndTheFirstStart) {
    // Both flags are raised beforehand so that finding them lowered afterwards is an effect of the
    // start and not their initial state.
    View.ProjectMod = View.DataMod = true;
    Start({"*"});
    EXPECT_EQ(Builder.Calls, std::vector<std::string>{"qvbBuildNormal"})
        << "an empty list builds the new project in full";
    EXPECT_FALSE(View.ProjectMod || View.DataMod);

    const std::string recent = MakeDesign("Zuletzt", "[Rahmen]\nSystem=sysStdBase\n");
    Remember(recent);
    Builder.Calls.clear();
    Start({"*"});
    EXPECT_EQ(Shown(), recent);
    EXPECT_EQ(Builder.Calls, std::vector<std::string>{"qvbLoad"});

    Sample = MakeDesign("Beispiel", "[Rahmen]\nSystem=sysStdBase\n");
    Builder.Calls.clear();
    // The sample is available here, but the list of recent files still has its entry, so this does
    // not count as a first start. Erasing the section "Project" below is what turns the same call
    // into one.
    Start({});
    EXPECT_NE(Shown(), Sample) << "a later start keeps the new project";

    AppSettings().EraseSection("Project");
    Builder.Calls.clear();
    View.Lamps.clear();
    bool built = false;
    Core->OnStartBuilt = [&] { built = true; };
    Start({});
    EXPECT_EQ(Shown(), Sample) << "the first start opens the sample";
    // shown before it is built, the lamp and the status bar saying that the build comes
    EXPECT_TRUE(Builder.Calls.empty());
    EXPECT_TRUE(Core->StartBuildPending());
    EXPECT_EQ(View.Lamps, std::vector<std::string>{"yellow lit"});
    EXPECT_EQ(View.Panels[3], "Das Beispiel wird aufgebaut ...");
    // Advancing by zero lets the queued build run without any time passing. The checks before it
    // see the sample shown but not built, those after it see the finished build.
    Hook.Advance(0);
    EXPECT_EQ(Builder.Calls, std::vector<std::string>{"qvbBuildNormal"}) << "built in full";
    EXPECT_TRUE(built);
    EXPECT_FALSE(Core->StartBuildPending());
    EXPECT_FALSE(View.ProjectMod || View.DataMod);
    EXPECT_EQ(View.Lamps.back(), "yellow off");
    // The callback holds a reference to the local variable built, so it must be removed before the
    // test returns and the core is taken down.
    Core->OnStartBuilt = nullptr;
}

TEST_F(GestalterCommandLineModes, TemplateModeWritesTheTemplatesAndEnds) {
    const std::string system = Folders.Tmp / "System";
    ForceFolderPath(system);
    // The folder must exist and be set as SystemPath before Start, because the template mode does
    // all its work within that call and the files are counted in this folder.
    PathSettings().SystemPath = system;
    Start({"/AdaTpl"});
    ASSERT_GE(Editor.Calls.size(), 4u);
    EXPECT_EQ(Editor.Calls.front(), "Show");
    EXPECT_EQ(Editor.Calls[1], "Defaults");
    EXPECT_EQ(Editor.Calls.back(), "Close");
    // The 29 calls are Show, Defaults and Close plus 26 in between, one for each of the 26
    // template files counted below.
    EXPECT_EQ(Editor.Calls.size(), 26u + 3u);
    int files = 0;
    for (const auto& E : fs::directory_iterator(system)) {
        files += E.path().extension() == ".tpl";
    }
    EXPECT_EQ(files, 26);
    EXPECT_EQ(CurrentBaseModel()->Profile, pfKB40D);
    EXPECT_TRUE(Hook.IsTerminating()) << "the application ends";
    EXPECT_TRUE(Builder.Calls.empty()) << "no start project after the templates";
}

} // namespace

namespace {

// "/RemoteV5" on a running scheduler whose clock the test moves.
class GestalterRemoteMode : public GestalterCommandLineModes {
protected:
    // The test's clock is installed before the scheduler is initialised, so no job is ever timed
    // by the real one. File and time-out are written to the settings here because Start is called
    // only later, in the tests.
    GestalterRemoteMode() {
        TJobScheduler::SetClock(&JobClock);
        JobScheduler().Initialize(10);
        JobScheduler().Execute();
        AppSettings().WriteString("Gestalter", "RemoteConsoleFile", ConsoleFile);
        AppSettings().WriteInteger("Gestalter", "RemoteTimeout", 5);
    }
    ~GestalterRemoteMode() override {
        // The scheduler is stopped first and then loses the clock, which is a member of this
        // fixture. As this destructor runs before the base's, no job can fire while the command
        // line and the core are being taken down.
        JobScheduler().Finalize();
        TJobScheduler::SetClock(nullptr);
    }
    void WriteConsole(const std::string& Text) { std::ofstream(ConsoleFile) << Text; }
    // Hands over the texts and empties the list, so each check sees only what has been shown since
    // the previous one. This is how "once, not at every poll" can be tested with a plain
    // comparison.
    std::vector<std::string> Messages() {
        std::vector<std::string> R;
        for (const auto& M : Hook.Shown) {
            R.push_back(M.Text);
        }
        Hook.Shown.clear();
        return R;
    }
    TClock JobClock{Now};
    std::string ConsoleFile = Folders.Tmp / "rk.txt";
    std::string TempDesign = JoinPath(AppTempDir(), "qvx-main.ini");
};

TEST_F(GestalterRemoteMode, ImportQueuedHalfASecondAfterTheLoadThenWritten) {
    // A file left by an earlier run would make the check at the end pass on its own, so it is
    // removed before the start.
    std::filesystem::remove(TempDesign);
    Start({"/RemoteV5"});
    // The two steps enclose the 500 ms: after 450 ms nothing waits yet, after 550 ms the import
    // does.
    Tick(450);
    EXPECT_FALSE(Line->RemoteWaiting());
    Tick(100);
    ASSERT_TRUE(Line->RemoteWaiting()) << "one import 500 ms after the load";
    TBaseModel& Design = *CurrentBaseModel();
    EXPECT_TRUE(Design.IsReadOnly());
    EXPECT_FALSE(Design.IsLoading()) << "not marked loading while it waits";
    ASSERT_EQ(Design.Adaptations().Count(), 1);

    // The incomplete file stays in place for 500 ms and so is read at many polls, but must be
    // reported only once. The wait goes on meanwhile, so that the complete text written next is
    // still taken.
    WriteConsole("X=1\n");
    Tick(500);
    EXPECT_EQ(Messages(), std::vector<std::string>{ConsoleFile + " unvollständig!"})
        << "once, not at every poll";
    // The two points differ only in Z, from 0 to 50, which gives the direction dirZP. The word
    // "anbob" gives the Anlage value anBoB, its case being of no matter.
    WriteConsole("X=0 Y=0 Z=0\n\nX=0 Y=0 Z=50\n\nQv25 Qv25\n\nanbob D10\n");
    Tick(100);
    EXPECT_FALSE(Line->RemoteWaiting());
    const TBaseModel::TAdaptation& Ada = Design.Adaptations().Items(0);
    EXPECT_EQ(Ada.Anlage, anBoB);
    EXPECT_EQ(Ada.Dir, dirZP);
    EXPECT_FALSE(Design.IsLoading());
    EXPECT_TRUE(std::filesystem::exists(TempDesign)) << "the design written after the wait";
}

TEST_F(GestalterRemoteMode, EscapeAndTimeOutEndTheWaitWithTheDesignWritten) {
    Start({"/RemoteV5"});
    Tick(600);
    ASSERT_TRUE(Line->RemoteWaiting());
    // Removed only once the wait has begun, so that a file found after Escape can only have been
    // written at the end of the wait.
    std::filesystem::remove(TempDesign);
    Escape = true;
    Tick(100);
    EXPECT_FALSE(Line->RemoteWaiting());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abbruch durch Benutzer"});
    EXPECT_TRUE(std::filesystem::exists(TempDesign));
    EXPECT_EQ(CurrentBaseModel()->Adaptations().Items(0).Anlage, anUndefined) << "no import";

    Escape = false;
    Start({"/RemoteV5"});
    Tick(600);
    ASSERT_TRUE(Line->RemoteWaiting());
    // The setting RemoteTimeout is 5 and counts seconds, so 5000 ms more are enough whatever part
    // of the wait has already passed. Escape was released before this start, otherwise the wait
    // would end with the other message.
    Tick(5000);
    EXPECT_FALSE(Line->RemoteWaiting()) << "the wait ends after the time-out";
    EXPECT_EQ(Messages(), std::vector<std::string>{"Abbruch durch Zeitüberschreitung"});
}

// ---- "/Export" ----

TEST(GestalterOptions, ExportFormatsAndTheirErrors) {
    struct TCase {
        const char* Why;
        std::vector<std::string> Params;
        bool Ok;
        std::string Formats; // the extensions in their order, or a text the error names
    };
    const TCase cases[] = {
        {"none asked", {"/Batch"}, true, ""},
        {"all four, any case", {"/Batch", "/Export=step,STL,Wrl,igs"}, true, ".stp.stl.wrl.igs"},
        {"the order given, each once", {"/Batch", "/Export=igs,step,igs"}, true, ".igs.stp"},
        {"an unknown format", {"/Batch", "/Export=step,obj"}, false, "\"obj\""},
        {"an empty list", {"/Batch", "/Export="}, false, "\"\""},
        {"a trailing comma", {"/Batch", "/Export=stl,"}, false, "\"\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TBatchOptions B;
        std::string Error;
        // Formats has two readings, chosen by Ok: the extensions in a row, or a text in the error.
        // "igs,step,igs" gives ".igs.stp", the repeated format being dropped at its second place.
        // The trailing comma in "stl," counts as an empty second format and is refused.
        EXPECT_EQ(ReadBatchOptions(c.Params, B, Error), c.Ok) << Error;
        if (c.Ok) {
            std::string exts;
            for (const TExportFormat& f : B.Export) {
                exts += f.Ext;
            }
            EXPECT_EQ(exts, c.Formats);
        } else {
            EXPECT_NE(Error.find(c.Formats), std::string::npos) << Error;
            EXPECT_NE(Error.find("step, stl, wrl und igs"), std::string::npos) << Error;
        }
    }
}

// Records what the batch asks it to write, and fails when told to.
class TRecordingExporter : public TQvViewExporter {
public:
    // The word in front of the file name records the flag: "proto " or "vrml " here, "ascii " or
    // "stl " for STL. The test can thus tell which variant the batch asked for, and Add uses the
    // same word as the file's content.
    void SaveVRML(TDrawKernel&, const std::string& FileName, bool UseProto,
                  const std::vector<std::string>&) override {
        Add((UseProto ? "proto " : "vrml ") + FileName);
    }
    void ExportStep(const std::string& FileName, bool) override { Add("step " + FileName); }
    void SaveSTL(const std::string& FileName, bool Ascii) override {
        Add((Ascii ? "ascii " : "stl ") + FileName);
    }
    void SaveIGES(const std::string& FileName) override { Add("igs " + FileName); }
    // the file written whole, under the name asked for
    void Add(const std::string& Call) {
        // Recorded before the failure is raised, so the failing call counts too. FailOn is
        // compared with the start of the entry, hence "step" makes only the STEP export throw.
        Calls.push_back(Call);
        if (!FailOn.empty() && Call.starts_with(FailOn)) {
            throw Exception("Platte voll");
        }
        // Splits the entry at its first blank: "stl /t/a b.stl" writes the text "stl" to "/t/a
        // b.stl". As only the first blank separates, blanks in the path do no harm.
        std::ofstream(Call.substr(Call.find(' ') + 1)) << Call.substr(0, Call.find(' '));
    }
    std::vector<std::string> Calls;
    std::string FailOn;
};

TEST_F(GestalterBatchRun, ExportsGoIntoTheResultsFolder) {
    TRecordingExporter Exporter;
    TQvViewExporter::SetProgram(&Exporter);
    const std::string qvx = MakeDesign("Halter", "[Rahmen]\nSystem=sysStdBase\n");
    const fs::path out = Folders.Tmp / "aus";
    // Sets up its own batch because the fixture's Run fills no export list. It is called twice on
    // the same folder, first with all four formats succeeding and then with one failing.
    const auto run = [&] {
        TBatchOptions O;
        O.Design = qvx;
        O.OutDir = out.string();
        std::string Error;
        ReadExportOption(ParseOptions({"/Batch", "/Export=wrl,step,stl,igs"}), O.Export, Error);
        TGestalterBatch Batch(*Main, Host, Dialogs, Info);
        Batch.Hook = &Hook;
        return Batch.Run(O);
    };
    EXPECT_EQ(run(), 0) << ::testing::PrintToString(Stderr);
    std::vector<std::string> calls;
    for (const std::string& c : Exporter.Calls) {
        // written under a folder of the run's own inside the results' folder, then moved
        EXPECT_EQ(fs::path(c.substr(c.find(' ') + 1)).parent_path().parent_path(), out) << c;
        // The entry is shortened to its kind and bare file name, as the folder written to is
        // temporary. Taking the file name of the whole entry works because everything up to the
        // last slash is cut off, the kind included.
        calls.push_back(c.substr(0, c.find(' ')) + " " + fs::path(c).filename().string());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"vrml Halter.wrl", "step Halter.stp",
                                               "stl Halter.stl", "igs Halter.igs"}))
        << "binary STL, expanded VRML";
    for (const auto& [name, text] : {std::pair{"Halter.wrl", "vrml"},
                                     {"Halter.stp", "step"},
                                     {"Halter.stl", "stl"},
                                     {"Halter.igs", "igs"}}) {
        EXPECT_EQ(FileText(out / name), text);
    }
    EXPECT_TRUE(fs::exists(out / "Halter.report.txt"));
    // nothing of the run's own folder is left
    for (const auto& e : fs::directory_iterator(out)) {
        EXPECT_FALSE(e.path().filename().string().starts_with(".~")) << e.path();
    }

    Exporter.Calls.clear();
    // The order asked for is wrl, step, stl, igs, so the failure hits the second export and Calls
    // must hold two entries. The design's copy from the first run is removed before, so that it
    // can only be there again if the failing run wrote it.
    Exporter.FailOn = "step";
    fs::remove(out / "Halter.qvx");
    EXPECT_EQ(run(), ExitNotWritten);
    EXPECT_EQ(Exporter.Calls.size(), 2u) << "nothing after the failure";
    EXPECT_FALSE(fs::exists(out / "Halter.qvx")) << "no results after a failed export";
    EXPECT_TRUE(Printed("\"" + (out / "Halter.stp").string() + "\""))
        << "the file is named on standard error as it would stand";
    EXPECT_TRUE(Printed("Platte voll"));
    const std::string report = FileText(out / "Halter.report.txt");
    EXPECT_NE(report.find("ExitCode=6"), std::string::npos) << report;
    // The exporter is a local object registered for the whole program, so it is deregistered
    // before it goes out of scope.
    TQvViewExporter::SetProgram(nullptr);
}

} // namespace
