// The lathe window on its form model, with a FreeCAD of the test: a watcher in the job folder
// that answers "job.py" with "job.gcode", "job.toolparams" and "job.done", or stays silent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "FFreeCadLathe.h"
#include "FreeCadLatheUtils.h"
#include "LatheTestSupport.h"
#include "QvGlobalUtils.FreeCad.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;
using TForm = TFreeCadLatheForm;

namespace {
// Creates a missing file and keeps the content of an existing one, because it opens for appending.
// Opening without writing need not change the time, so the time is set explicitly.
void Touch(const std::string& p) {
    std::ofstream(p, std::ios::app).close();
    fs::last_write_time(p, fs::file_time_type::clock::now());
}

// The FreeCAD instance "fc20" as the test plays it: a fresh ".alive" so that the program takes
// it as running, and a thread answering the jobs.
class TFakeFreeCad {
public:
    // Prepares everything the program looks for before the watcher starts: a FreeCADCmd script
    // that just exits with 0, the job folder and a first ".alive".
    TFakeFreeCad() {
        const std::string install = ExpandFileName(JoinPath(AppRootDir(), "../FreeCAD"));
        ForceFolderPath(JoinPath(install, "bin"));
        WriteTextFile(JoinPath(install, "bin/FreeCADCmd"), "#!/bin/sh\nexit 0\n");
        Root = JoinPath(AppTempDir(), "fc20");
        ForceFolderPath(Root);
        Touch(JoinPath(Root, ".alive"));
        // Started last, because Run reads Root without the lock: Root must be complete by now and
        // must not change while the thread lives.
        FThread = std::thread([this] { Run(); });
    }
    // The flag ends the loop after the current round, and join waits for that. Without the join,
    // destroying a running std::thread would terminate the test program.
    ~TFakeFreeCad() {
        FStop = true;
        FThread.join();
    }
    // Returns a copy made under the lock, since the watcher may replace the text at any time.
    std::string LastJob() {
        std::lock_guard<std::mutex> l(FLock);
        return FLastJob;
    }
    // The program the next jobs answer with; the watcher reads it under the lock.
    void SetGCode(const std::string& Text) {
        std::lock_guard<std::mutex> l(FLock);
        FGCode = Text;
    }
    std::string GCode() {
        std::lock_guard<std::mutex> l(FLock);
        return FGCode;
    }
    std::string Root;
    // While set, job.py is left lying but ".alive" is still renewed, so a job runs into its
    // time-out instead of finding no running FreeCAD.
    std::atomic<bool> Silent{false};
    // Jobs answered so far; a test compares it to prove that a job ran, or that none did.
    std::atomic<int> Jobs{0};

private:
    void Run() {
        while (!FStop) {
            Touch(JoinPath(Root, ".alive"));
            const std::string job = JoinPath(Root, "job.py");
            if (!Silent && FileExists(job)) {
                std::string gcode;
                {
                    // Takes the job's text and the answer in one step; the files are written after
                    // the lock is released, so LastJob and SetGCode do not wait for the disk.
                    std::lock_guard<std::mutex> l(FLock);
                    FLastJob = ReadTextFile(job);
                    gcode = FGCode;
                }
                // Removed before the answer appears: the next round must not answer the same job
                // twice, and a job written after job.done must not be deleted here.
                fs::remove(job);
                WriteTextFile(JoinPath(Root, "job.gcode"), gcode);
                WriteTextFile(JoinPath(Root, "job.toolparams"), "Tool=DCMT070204R\n");
                // Counted before job.done appears, so whoever has waited for that file already
                // sees the new number.
                ++Jobs;
                // Written last as the signal that job.gcode and job.toolparams are complete.
                Touch(JoinPath(Root, "job.done"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::atomic<bool> FStop{false};
    std::mutex FLock;
    std::string FLastJob;
    // From X9 Z24 to X0 Z20 and back: three commands with two moves between them. The path lengths
    // and tool positions expected in the tests are worked out from these numbers.
    std::string FGCode = "G0 X9 Z24\nG1 X0 Z20\nG0 X9 Z24\n";
    std::thread FThread;
};

// Moves on only when the wait pauses.
class TJumpClock : public TFreeCadClock {
public:
    // Time stands still between pauses, and a pause returns at once, so a long time-out passes
    // without real waiting.
    std::chrono::steady_clock::time_point Now() override { return T; }
    void Pause(std::chrono::milliseconds step) override { T += step; }
    std::chrono::steady_clock::time_point T{};
};

// Keeps the last transform text instead of moving anything, which lets a test read where the tool
// was placed. It draws nothing and reports no box.
class TRecordedShape : public TLatheShape {
public:
    void Draw() override {}
    void SetTransformText(const std::string& Text) override { FText = Text; }
    const std::string& TransformText() const override { return FText; }
    bool AddTessBox(TSysPointStatRec&) const override { return false; }
    std::string FText;
};

// Counts starts and stops and keeps the pointers it is handed without owning them; they are good
// only as long as the form that passed them. StartExecute returns the new count, so the first
// start yields 1, the value the form then shows as HBuilder().
class TFakePreview : public TObject, public TLathePreview {
public:
    std::intptr_t StartExecute(void*) override { return ++Starts; }
    void StopExecute() override { ++Stops; }
    TObject* AsObject() override { return this; }
    void SetFaceData(TLatheShape* V) override { Face = V; }
    void SetLatheModel(TFreeCadLatheModel* V) override { Model = V; }
    void SetLatheJob(TFreeCadLatheModel::TJob* V) override { Job = V; }
    int Starts = 0, Stops = 0;
    TLatheShape* Face = nullptr;
    TFreeCadLatheModel* Model = nullptr;
    TFreeCadLatheModel::TJob* Job = nullptr;
};

// Puts test doubles into the global hooks that the form and its model use: the preview, the shape
// maker and, in one test, the clock. These hooks outlive a test, so what SetUp or a test installs
// has to be taken back in TearDown.
class LatheForm : public TLatheTest {
protected:
    void SetUp() override {
        TLatheTest::SetUp();
        // The mode is kept so that TearDown can give the next test the one found here.
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        // Job numbers start afresh, so a test can expect "job-02-begin" in its second job whatever
        // ran before it.
        TGlobalPathUtils::ResetJobCounter();
        InstallLatheData();
        SetGlobalLathePreview(&Preview);
        // Ignores the face properties and never opens their file, which is why empty STEP files
        // are enough in these tests.
        TFreeCadLatheModel::SetShapeMaker(
            [](const TFaceProp&) { return std::make_unique<TRecordedShape>(); });
    }
    void TearDown() override {
        SetGlobalLathePreview(nullptr);
        TFreeCadLatheModel::SetShapeMaker(nullptr);
        QvGlobalUtilsFreeCadFinalize();
        // A clock installed by a test is a local variable of that test, so the global pointer must
        // not stay set for the next one.
        TFreeCadInstance::SetClock(nullptr);
        FreeAppSettings();
        SetRegistryMode(FMode);
        TLatheTest::TearDown();
    }
    std::string JobBaseText() const {
        return ReadTextFile(TFreeCadLatheUtils::ResourceFile("defaults/job-base.py"));
    }
    // Ends every line with a line feed, the last one too: the lines a and b give "a\nb\n", which
    // compares equal to a file whose last line is ended.
    static std::string Text(const TStringList& L) {
        std::string s;
        for (int i = 0; i < L.Count(); ++i) {
            s += L[i] + "\n";
        }
        return s;
    }
    // Moves the file's time into the past by that many seconds; a larger number makes an older
    // file.
    void SetAge(const std::string& File, int Seconds) {
        fs::last_write_time(File, fs::file_time_type::clock::now() - std::chrono::seconds(Seconds));
    }

    TFakePreview Preview;
    int FMode = 0;
};
} // namespace

TEST_F(LatheForm, OpeningWithoutConfigurationShowsTheTemplateAndItsJobs) {
    TForm f;
    f.Show("N123 L5");
    EXPECT_EQ(f.State(), sInitialized);
    EXPECT_EQ(f.Caption(), "Drehprogramm erstellen DimAn=N123 L5");
    EXPECT_EQ(f.HBuilder(), 1);
    // The template was copied over the generated configuration, and the jobs are the file's.
    const std::string config = ReadTextFile(PartDir("config.ini"));
    EXPECT_NE(config.find("Name=Schlichten"), std::string::npos);
    EXPECT_EQ(Text(f.SeConfig()), [&] {
        TStringList l;
        l.LoadFromFile(PartDir("config.ini"));
        return Text(l);
    }());
    ASSERT_EQ(f.JobItems().size(), 1u);
    EXPECT_EQ(f.JobItems()[0].Caption, "Schlichten (Profile)");
    EXPECT_EQ(f.JobItems()[0].State, FaceDataObjects::cbChecked);
    EXPECT_EQ(f.JobIndex(), 0);
    ASSERT_NE(f.CurrJob(), nullptr);
    // The current job is the object in the model's list, not a copy, so changes through either one
    // are the same change.
    EXPECT_EQ(f.CurrJob(), &f.LatheModel().JobList().Items(0));
    EXPECT_EQ(f.CurrJob()->FEdgeSeq.AsString(), "1,2,3,4,5,6"); // the template's job runs around
    // The template lacks the stock: computed and written back.
    EXPECT_NE(config.find("[Stock]"), std::string::npos);
    // The job's script is the default one, copied into its folder.
    EXPECT_EQ(ReadTextFile(PartDir("01/Job.py")), JobBaseText());
    EXPECT_EQ(Text(f.SeJob()), JobBaseText());
    EXPECT_EQ(f.Page(), TForm::tsConfig);
    // The information lines and the wire file.
    ASSERT_EQ(f.SeProg().Count(), 6);
    EXPECT_EQ(f.SeProg()[0], "Lib=\"123\"");
    EXPECT_EQ(f.SeProg()[1], "StepFile: Exists=True Name=\"" + Dir("123.stp") + "\"");
    EXPECT_EQ(f.SeProg()[3], "WireFile: Exists=False Name=\"" + PartDir("wire.stp") + "\"");
    EXPECT_EQ(f.SeWire()[0], "[EdgeList]");
    EXPECT_EQ(f.PartWireShape(), nullptr); // no wire STEP file in the fixture
    // Hiding stops the preview exactly once and resets the handle that Show had stored.
    f.Hide();
    EXPECT_EQ(Preview.Stops, 1);
    EXPECT_EQ(f.HBuilder(), 0);
}

TEST_F(LatheForm, AJobProfileScriptIsShownFirst) {
    WriteTextFile(PartDir("job-profile.py"), "# profile\n");
    // Its mere existence makes the form create a wire shape; the content is not read here.
    WriteTextFile(PartDir("wire.stp"), "");
    TForm f;
    f.Show("N123");
    // With job-profile.py present the form opens on the job page, while the test above, without
    // it, ends on the configuration page.
    EXPECT_EQ(f.Page(), TForm::tsJob);
    // Selecting the job replaced the text by the job's script.
    EXPECT_EQ(Text(f.SeJob()), JobBaseText());
    ASSERT_NE(f.PartWireShape(), nullptr);
    EXPECT_EQ(f.PartWireProps().FileName(), PartDir("wire.stp"));
    EXPECT_EQ(f.PartWireProps().Color(), clRed);
}

TEST_F(LatheForm, OlderJobScriptsAreReplacedNewerOnesKept) {
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=1,2\n"
                                         "[job-01]\nRefId=1\nName=A\nKind=kProfile\n"
                                         "ActiveState=asOnAndVisible\n"
                                         "[job-02]\nRefId=2\nName=B\nKind=kFace\n"
                                         "ActiveState=asOnButHidden\n");
    ForceFolderPath(PartDir("01"));
    ForceFolderPath(PartDir("02"));
    WriteTextFile(PartDir("01/Job.py"), "# old\n");
    // About 28 hours back, which makes this script older than the default one. The script of job 2
    // keeps its fresh time and so has to survive.
    SetAge(PartDir("01/Job.py"), 100000);
    WriteTextFile(PartDir("02/Job.py"), "# mine\n");
    TForm f;
    f.Show("N123");
    ASSERT_EQ(f.JobItems().size(), 2u);
    // The check box has three states: asOnAndVisible shows as checked, asOnButHidden as grayed.
    EXPECT_EQ(f.JobItems()[1].State, FaceDataObjects::cbGrayed);
    EXPECT_EQ(Text(f.SeJob()), JobBaseText());
    f.SelectJob(1);
    EXPECT_EQ(Text(f.SeJob()), "# mine\n");
    EXPECT_EQ(ReadTextFile(PartDir("02/Job.py")), "# mine\n");
    f.SelectJob(1); // no change for the current job
    EXPECT_EQ(f.CurrJob()->FName, "B");
}

TEST_F(LatheForm, EditedConfigurationIsSavedAndPrepareReselectsTheSameIndex) {
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=1,2\n"
                                         "[job-01]\nRefId=1\nName=A\nKind=kRough\n"
                                         "ActiveState=asOnAndVisible\nEdges=1-6\n"
                                         "[job-02]\nRefId=2\nName=B\nKind=kFace\n"
                                         "ActiveState=asOnAndVisible\nEdges=1-6\n");
    TForm f;
    f.Show("N123");
    f.SelectJob(1);
    // Edits a copy, as a user's typing would, and hands the whole text over with ConfigChanged;
    // the file itself is still unchanged at that point.
    TStringList edited(f.SeConfig());
    for (int i = 0; i < edited.Count(); ++i) {
        if (Trim(edited[i]) == "Name=B") {
            edited.SetStrings(i, "Name=B2");
        }
    }
    f.ConfigChanged(edited);
    // Leaving the page saves the text; coming back reads the file again.
    f.SetPage(TForm::tsJob);
    EXPECT_NE(ReadTextFile(PartDir("config.ini")).find("Name=B2"), std::string::npos);
    EXPECT_EQ(f.CurrJob()->FName, "B"); // the jobs are read again only by Prepare
    WriteTextFile(PartDir("config.ini"), ReadTextFile(PartDir("config.ini")) + "[Note]\nx=1\n");
    // The outside change gets a time before that of the form's own save. It must still show up on
    // the page, so a reload that looks only for newer files would fail here.
    SetAge(PartDir("config.ini"), 50);
    f.SetPage(TForm::tsConfig);
    EXPECT_GE(f.SeConfig().IndexOf("[Note]"), 0);
    // Reads the jobs again from the file, which is where the new name B2 enters the model; the
    // index 1 is selected again. Pointers to jobs taken before this call should be fetched anew,
    // as the lines below do.
    f.PrepareJob();
    EXPECT_EQ(f.JobIndex(), 1);
    ASSERT_NE(f.CurrJob(), nullptr);
    EXPECT_EQ(f.CurrJob()->FName, "B2");
    EXPECT_EQ(f.JobItems()[1].Caption, "B2 (Face)");
    EXPECT_EQ(f.Page(), TForm::tsJob);
    EXPECT_GE(f.SeJob().IndexOf("opr = FaceOP()"), 0);
    // Point 6 is where edge 6 begins, at (0, 0, 20), the end of edge 5.
    EXPECT_GE(f.SeJob().IndexOf("PartPt6 = Point (0, 0, 20) # RefId=6"), 0);
    // The prepared text stays in the editor.
    EXPECT_EQ(ReadTextFile(PartDir("02/Job.py")), JobBaseText());
}

TEST_F(LatheForm, MakeToolAndMakeProgRunFreeCadJobs) {
    TFakeFreeCad fc;
    TForm f;
    f.Show("N123");
    // Lies in the job folder before the job starts and must not be taken for its result.
    WriteTextFile(JoinPath(fc.Root, "job.gcode"), "G0 X1 Z1\n"); // an earlier job's
    f.MakeTool();
    EXPECT_EQ(fc.Jobs, 1);
    const std::string tool = fc.LastJob();
    // The tool job gets the designation from the job's default tool, and its first letter D
    // chooses the shape file Iso_shape_D.
    EXPECT_NE(tool.find("  tfs = \"DCMT070204R\""), std::string::npos);
    EXPECT_NE(tool.find("  source = " + PythonStringLiteral(TFreeCadLatheUtils::DataFile(
                                            "tools/Shape/Iso_shape_D.fcstd"))),
              std::string::npos);
    EXPECT_NE(tool.find("  dest = " + PythonStringLiteral(PartDir("01/tool.step"))),
              std::string::npos);
    // The content of job.toolparams is shown to the user as a message.
    EXPECT_EQ(ShownWith("Tool=DCMT070204R"), 1);
    f.MakeProg();
    EXPECT_EQ(fc.Jobs, 2);
    // Jobs are numbered across both kinds: the tool was job 1, so this program is job 2.
    EXPECT_NE(fc.LastJob().find("  print (\"job-02-begin\")"), std::string::npos);
    EXPECT_EQ(f.Page(), TForm::tsProg);
    EXPECT_EQ(Text(f.SeProg()), fc.GCode());
    ASSERT_EQ(f.CurrJob()->FProg.CmdList().size(), 3u);
    // The path belongs to the new program, also after a second one.
    EXPECT_EQ(f.CurrJob()->CheckAndGetLinPointList().size(), 1u + 10 + 10);
    fc.SetGCode("G0 X9 Z24\nG1 X9 Z14\n");
    f.MakeProg();
    EXPECT_EQ(f.CurrJob()->CheckAndGetLinPointList().size(), 1u + 10);
    // Only MakeTool showed a message; the two program runs add none.
    EXPECT_EQ(Hook.Shown.size(), 1u);
}

TEST_F(LatheForm, ATimeOutLoadsNothingAndOldResultsAreGone) {
    TFakeFreeCad fc;
    // Set before the form is shown, so that the watcher cannot answer the first job by chance.
    fc.Silent = true;
    TJumpClock clock;
    // Declared before the form, so the clock is still there while the form is destroyed.
    TFreeCadInstance::SetClock(&clock);
    TForm f;
    f.Show("N123");
    ForceFolderPath(PartDir("01"));
    // These three files play the results of earlier jobs. After a time-out none of them may be
    // left over or be shown as the result of the failed job.
    WriteTextFile(PartDir("01/tool.step"), "old");
    WriteTextFile(JoinPath(fc.Root, "job.gcode"), "G0 X1 Z1\n");
    WriteTextFile(JoinPath(fc.Root, "job.toolparams"), "Tool=OLD\n");
    f.MakeProg();
    EXPECT_EQ(ShownWith("Zeitüberschreitung"), 1);
    EXPECT_FALSE(FileExists(JoinPath(fc.Root, "job.gcode")));
    // Nothing was loaded: the page does not change, the command list stays empty and the program
    // view still holds the information lines.
    EXPECT_EQ(f.Page(), TForm::tsConfig);
    EXPECT_TRUE(f.CurrJob()->FProg.CmdList().empty());
    EXPECT_EQ(f.SeProg()[0], "Lib=\"123\"");
    f.MakeTool();
    EXPECT_EQ(ShownWith("Zeitüberschreitung"), 2);
    EXPECT_EQ(ShownWith("Tool=OLD"), 0);
    EXPECT_FALSE(FileExists(PartDir("01/tool.step")));
}

TEST_F(LatheForm, AToolLetterOutsideAToZRunsNoJob) {
    TFakeFreeCad fc;
    // The designation has the required 11 characters, so only its first one, a dot instead of a
    // letter, is at fault. Used as a shape letter it would end up in a file name.
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=1\n[job-01]\nRefId=1\nName=A\n"
                                         "ActiveState=asOnAndVisible\nToolDef=../CMT0702R\n");
    TForm f;
    f.Show("N123");
    // The first warning comes from reading the configuration, the second below from MakeTool,
    // which then gives up before it writes a job.
    EXPECT_EQ(ShownWith("ToolDef=\"../CMT0702R\""), 1);
    f.MakeTool();
    EXPECT_EQ(ShownWith("ToolDef=\"../CMT0702R\""), 2);
    EXPECT_EQ(fc.Jobs, 0);
}

TEST_F(LatheForm, AltMouseMovesTheToolFromTheFirstToTheLastPathPoint) {
    TFakeFreeCad fc;
    ForceFolderPath(PartDir("01"));
    // Makes the form create a tool shape; without the file there would be nothing to move.
    WriteTextFile(PartDir("01/tool.step"), "");
    WriteTextFile(PartDir("config.ini"), "[job]\nSequence=1\n[job-01]\nRefId=1\nName=A\n"
                                         "Kind=kProfile\nActiveState=asOnAndVisible\n"
                                         "[Stock]\nDiam=14\nZMin=-2\nZMax=22\nHomeX=9\n"
                                         "HomeZ=24\n");
    TForm f;
    f.Show("N123");
    f.AltMouseMove(0, 0, 200, 100); // no program yet: nothing
    ASSERT_NE(f.CurrJob()->FToolShape, nullptr);
    EXPECT_EQ(f.CurrJob()->FToolShape->TransformText(), "");
    f.MakeProg();
    // The position in the window chooses a point of the path: both coordinates are scaled to 0..1
    // between margins of 5 %, here 10 of 200 and 5 of 100, and averaged. Values outside are
    // limited to the first and last point. The program's X appears with its sign changed, so X9
    // becomes X-9.
    struct {
        int X, Y;
        const char* Text;
    } rows[] = {
        {0, 0, "RX-90 RZ180 X-9 Y0 Z24"},     // left top, beyond the margin
        {10, 5, "RX-90 RZ180 X-9 Y0 Z24"},    // at the margin
        {200, 100, "RX-90 RZ180 X-9 Y0 Z24"}, // the last point: back home
        {100, 50, "RX-90 RZ180 X0 Y0 Z20"},   // the middle of 21 points
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Text);
        f.AltMouseMove(r.X, r.Y, 200, 100);
        EXPECT_EQ(f.CurrJob()->FToolShape->TransformText(), r.Text);
    }
    // Across, (60 - 10) / 180 and down, (30 - 5) / 90 both give 0.278; times 20 that is 5.56,
    // rounded to 6. Six of the ten steps from X9 Z24 to X0 Z20 lead to X 9 - 6 * 0.9 = 3.6 and Z
    // 24 - 6 * 0.4 = 21.6.
    f.AltMouseMove(60, 30, 200, 100); // (0.278 + 0.278) / 2 of 20 steps: point 6
    EXPECT_EQ(f.CurrJob()->FToolShape->TransformText(), "RX-90 RZ180 X-3.6 Y0 Z21.6");
}

TEST_F(LatheForm, ThePreviewAsksForTheWindowsDataAndOkMarksTheProject) {
    int marked = 0;
    TForm::SetOnMarkProjectModified([&] { ++marked; });
    TForm f;
    f.Show("N123");
    // Without the preview as first argument the ticket finds no taker, although its command is the
    // right one.
    TSysStringTicket other(nullptr, "cmd.RefreshView", nullptr);
    EXPECT_FALSE(other.Send());
    // The preview's own ticket is answered, and the command matches in any case. The answer
    // reaches the preview through SetLatheModel and SetLatheJob before Send returns.
    TSysStringTicket t(&Preview, "CMD.refreshview", nullptr);
    EXPECT_TRUE(t.Send());
    EXPECT_EQ(Preview.Model, &f.LatheModel());
    EXPECT_EQ(Preview.Job, f.CurrJob());
    f.Ok();
    EXPECT_EQ(f.ModalResult(), TForm::mrOk);
    EXPECT_EQ(marked, 1);
    // The callback holds a reference to the local variable marked, so it has to be removed before
    // the test returns.
    TForm::SetOnMarkProjectModified(nullptr);
}
