// The FreeCAD bridge: the job-folder protocol against a fake FreeCAD and the real freecadcmd,
// and the Python text of the script functions.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "QvGlobalUtils.FreeCad.h"
#include "QvTestSupport.h"
#include "SysRegistry.h"
#include "SysGeom3D.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace fs = std::filesystem;

namespace {
// Moves only when the wait pauses; without Advance it never reaches a time-out.
class TStepClock : public TFreeCadClock {
public:
    std::chrono::steady_clock::time_point Now() override { return T; }
    // With Advance on, a wait of many seconds passes without real sleeping. With it off, the time
    // stands still and the yield gives a started process the chance to run, so the wait has to end
    // for a reason other than the time.
    void Pause(std::chrono::milliseconds step) override {
        ++Pauses;
        if (Advance) {
            T += step;
        } else {
            std::this_thread::yield();
        }
    }
    // Starts at the clock's epoch, so time_since_epoch() is directly the time spent in pauses.
    std::chrono::steady_clock::time_point T{};
    int Pauses = 0;
    bool Advance = true;
};

// Counts how often the waiting code lets the user interface handle its messages, to be compared
// with the pauses of TStepClock.
class TCountingHook : public TRecordingUiHook {
public:
    void ProcessMessages() override { ++Processed; }
    int Processed = 0;
};

// Sets the file's modification time back by the given seconds and creates an empty file first if
// there is none. The bridge judges ".alive" by this age, so a test can present a running or a dead
// FreeCAD without waiting.
void SetAge(const std::string& path, int seconds) {
    if (!fs::exists(path)) {
        WriteTextFile(path, "");
    }
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(seconds));
}

testing::AssertionResult MessageHas(const std::exception& e, const std::string& part) {
    if (std::string(e.what()).find(part) != std::string::npos) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "\"" << e.what() << "\" lacks \"" << part << "\"";
}

// Compares component by component, so tol bounds each coordinate difference and not the distance.
// The failure text shows both vectors.
testing::AssertionResult NearVec(const TVector3D& a, const TVector3D& b, double tol = 1e-9) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tol) {
            return testing::AssertionFailure()
                   << "(" << a[0] << "," << a[1] << "," << a[2] << ") != (" << b[0] << "," << b[1]
                   << "," << b[2] << ")";
        }
    }
    return testing::AssertionSuccess();
}

// The matrix is stored flat with four values per row. Rows 0 to 2 give the turned axes and row 3
// the translation; the fourth value of the row is left out.
TVector3D Row(const TMatrix& M, int i) {
    return TVector3D{M[i * 4], M[i * 4 + 1], M[i * 4 + 2]};
}

class FreeCadBridgeTest : public testing::Test {
protected:
    // fkScheduler answers jobs, fkExitsAtOnce starts but ends before it can answer one, and
    // fkNotExecutable cannot be started at all.
    enum TFake { fkScheduler, fkExitsAtOnce, fkNotExecutable };

    void SetUp() override {
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        // The job counter is shared by the whole process. Without the reset, the job numbers a
        // test expects would depend on the tests that ran before it.
        TGlobalPathUtils::ResetJobCounter();
        const char* src = std::getenv("QV_SOURCE_DIR");
        // A fatal failure in SetUp keeps the test body from running, so a missing variable shows
        // up here and not as a confusing error in a later step.
        ASSERT_NE(src, nullptr);
        // The bridge takes its Python scripts from the resource folder, so they must be there
        // before the first instance starts a FreeCAD.
        fs::copy(JoinPath(src, "parts/solids/Resources/freecad"), JoinPath(AppResDir(), "freecad"),
                 fs::copy_options::recursive);
    }
    void TearDown() override {
        QvGlobalUtilsFreeCadFinalize(); // frees the instances, forgets counter and StepProg
        TFreeCadInstance::SetClock(nullptr);
        FreeAppSettings();
        SetRegistryMode(FMode);
    }

    // An installation folder whose bin/FreeCADCmd is the given kind of program.
    std::string Install(const std::string& name, TFake kind) {
        const std::string dir = Folders.Tmp / name;
        const std::string exe = JoinPath(dir, "bin/FreeCADCmd");
        ForceFolderPath(JoinPath(dir, "bin"));
        if (kind == fkScheduler) {
            fs::create_symlink(QV_FAKE_FREECAD, exe);
        } else {
            WriteTextFile(exe, "#!/bin/sh\nexit 0\n");
            // Both kinds share the same script; the mode decides. With 0755 it runs and returns 0
            // at once, with 0644 the execute bit is missing and the start fails.
            chmod(exe.c_str(), kind == fkExitsAtOnce ? 0755 : 0644);
        }
        return dir;
    }
    std::string Root(const std::string& name) { return Folders.Tmp / name; }
    // A job folder that a running FreeCAD seems to own: ".alive" 5 s old, nothing started.
    TFreeCadInstance* Reused(const std::string& name) {
        ForceFolderPath(Root(name));
        SetAge(JoinPath(Root(name), ".alive"), 5);
        // Because ".alive" counts as fresh, FindOrCreate starts no process. Nobody answers jobs in
        // this folder, which is what the time-out test relies on.
        return TFreeCadInstance::FindOrCreate(Install(name + "-app", fkScheduler), Root(name));
    }

    // Built together with the fixture and thus before SetUp runs, which already needs the
    // application folders. Each test gets a new fixture and with it new folders.
    TTestAppFolders Folders{"QvFreeCadTest"};
    int FMode = 0;
};

TEST_F(FreeCadBridgeTest, FindOrCreateGivesOneInstancePerInstallationAndFolder) {
    const std::string app = Install("app", fkScheduler);
    TFreeCadInstance* a = TFreeCadInstance::FindOrCreate(app, Root("jobs"));
    EXPECT_EQ(a->State(), TFreeCadInstance::sInitialized);
    EXPECT_EQ(a->AppDir(), app);
    EXPECT_EQ(a->ExeName(), JoinPath(app, "bin/FreeCADCmd"));
    EXPECT_EQ(TFreeCadInstance::FindOrCreate(app, Root("jobs")), a);
    // A trailing slash and the path of the program itself are reduced to the same installation
    // folder. Otherwise two instances would share one job folder. A different job folder gives a
    // separate instance even for the same installation.
    EXPECT_EQ(TFreeCadInstance::FindOrCreate(app + "/", Root("jobs")), a);
    EXPECT_EQ(TFreeCadInstance::FindOrCreate(JoinPath(app, "bin/FreeCADCmd"), Root("jobs")), a);
    EXPECT_NE(TFreeCadInstance::FindOrCreate(app, Root("other")), a);
}

TEST_F(FreeCadBridgeTest, FreshAliveIsReusedUntouched) {
    ForceFolderPath(Root("jobs"));
    WriteTextFile(JoinPath(Root("jobs"), "keep.txt"), "x");
    SetAge(JoinPath(Root("jobs"), ".alive"), 5);
    TFreeCadInstance* inst =
        TFreeCadInstance::FindOrCreate(Install("app", fkScheduler), Root("jobs"));
    EXPECT_EQ(inst->State(), TFreeCadInstance::sInitialized);
    EXPECT_TRUE(inst->IsRunning());
    EXPECT_TRUE(FileExists(JoinPath(Root("jobs"), "keep.txt")));
    EXPECT_FALSE(FileExists(JoinPath(Root("jobs"), "startup.py")));
    // The fake writes fake-start.txt when it starts, so its absence, like that of startup.py,
    // shows that the bridge joined the running FreeCAD. keep.txt shows that it did not empty the
    // folder either.
    EXPECT_FALSE(FileExists(JoinPath(Root("jobs"), "fake-start.txt")));
}

TEST_F(FreeCadBridgeTest, StaleAliveEmptiesTheFolderAndStartsFreeCad) {
    const std::string root = Root("jobs");
    ForceFolderPath(JoinPath(root, "sub"));
    WriteTextFile(JoinPath(root, "keep.txt"), "x");
    WriteTextFile(JoinPath(root, "sub/stays.txt"), "x");
    // 20 s counts as dead, while the 5 s of the test above count as alive. Moving the limit
    // between them keeps both tests valid; moving it past either value breaks one.
    SetAge(JoinPath(root, ".alive"), 20);
    const std::string app = Install("app", fkScheduler);
    TFreeCadInstance* inst = TFreeCadInstance::FindOrCreate(app, root);
    EXPECT_EQ(inst->State(), TFreeCadInstance::sInitialized);
    EXPECT_FALSE(FileExists(JoinPath(root, "keep.txt")));
    // Emptying the job folder removes the files directly inside it and does not descend into
    // subfolders.
    EXPECT_TRUE(FileExists(JoinPath(root, "sub/stays.txt")));
    EXPECT_EQ(ReadTextFile(JoinPath(root, "startup.py")),
              "import os.path as osp\r\nimport jobscheduler as js\r\n"
              "FreeCAD.js=js.JobScheduler(osp.dirname(__file__))\r\n"
              "FreeCAD.js.processForEver ()\r\n");
    const std::string scripts = JoinPath(AppDataDir(), "freecad/scripts");
    EXPECT_TRUE(FileExists(JoinPath(scripts, "jobscheduler.py")));
    EXPECT_TRUE(FileExists(JoinPath(scripts, "fcu.py")));
    const std::string exe = JoinPath(app, "bin/FreeCADCmd");
    const std::string startup = JoinPath(root, "startup.py");
    // The shell script has plain line feeds, unlike the Python file with its CR LF: sh would take
    // a carriage return as part of the last argument. The single quotes keep paths with spaces
    // together.
    EXPECT_EQ(ReadTextFile(JoinPath(root, "startup.sh")),
              "#!/bin/sh\nPYTHONPATH='" + scripts + "' exec '" + exe + "' '" + startup + "'\n");

    // The fake records its start before it answers a job.
    TFreeCadScript script("probe");
    script.Add("pass");
    inst->Execute(script);
    const std::string start = ReadTextFile(JoinPath(root, "fake-start.txt"));
    EXPECT_EQ(start.substr(0, start.find("PYTHONPATH=")), exe + "\n" + startup + "\n");
    // PYTHONPATH must follow directly after the two recorded lines, hence the length of both paths
    // plus 2 for their line feeds. The scripts folder has to be its first entry.
    EXPECT_EQ(start.find("PYTHONPATH=" + scripts), exe.size() + startup.size() + 2) << start;
}

TEST_F(FreeCadBridgeTest, MissingProgramIsNotInstalledAndFailedStartStaysUninitialised) {
    const std::string missing = Folders.Tmp / "nothing";
    try {
        TFreeCadInstance::FindOrCreate(missing, Root("a"));
        FAIL() << "no exception";
    } catch (const TFreeCadInstance::eMinor& e) {
        EXPECT_EQ(std::string(e.what()), JoinPath(missing, "bin/FreeCADCmd") + " not installed");
    }
    const std::string broken = Install("broken", fkNotExecutable);
    EXPECT_THROW(TFreeCadInstance::FindOrCreate(broken, Root("b")), TFreeCadInstance::eMinor);
    // The failed start throws, yet the instance stays registered. A second call with the same
    // arguments returns it in state sCreated instead of throwing again.
    TFreeCadInstance* inst = TFreeCadInstance::FindOrCreate(broken, Root("b"));
    EXPECT_EQ(inst->State(), TFreeCadInstance::sCreated);
    TFreeCadInstance::FreeInstances(); // finalising at exit: nothing, no fault
    // An instance that never got past sCreated has no FreeCAD to end, so freeing it must not write
    // the marker.
    EXPECT_FALSE(FileExists(JoinPath(Root("b"), ".finalize")));
}

TEST_F(FreeCadBridgeTest, ExecuteEndsOnDoneAndDeletesIt) {
    TFreeCadInstance* inst =
        TFreeCadInstance::FindOrCreate(Install("app", fkScheduler), Root("jobs"));
    WriteTextFile(JoinPath(Root("jobs"), "export.done"), ""); // stale: must not end the wait
    TFreeCadScript script("export");
    script.Add("x = 1");
    inst->Execute(script);
    EXPECT_FALSE(FileExists(JoinPath(Root("jobs"), "export.done")));
    // The fake stores the text of the job it ran. This proves that the wait ended on the answer to
    // this job and not on the stale file.
    EXPECT_EQ(ReadTextFile(JoinPath(Root("jobs"), "last-job.txt")), "x = 1\r\n");
}

TEST_F(FreeCadBridgeTest, ExecuteTimesOutOnTheInjectedClockWhileHandlingMessages) {
    TStepClock clock;
    TFreeCadInstance::SetClock(&clock);
    TCountingHook hook;
    TUiHookScope scope(hook);
    // The clock must be set and the hook scope open before Execute, as both are used during its
    // wait.
    TFreeCadInstance* inst = Reused("jobs");
    TFreeCadScript script("slow");
    try {
        inst->Execute(script);
        FAIL() << "no time-out";
    } catch (const TFreeCadInstance::eMinor& e) {
        EXPECT_TRUE(MessageHas(e, "\"slow\""));
        EXPECT_TRUE(MessageHas(e, Root("jobs")));
    }
    // 101 s is the job time-out that applies without a setting. The clock moves by the pause steps
    // alone, so the wait must end on the very step that reaches the limit. One round of message
    // handling belongs to each pause.
    EXPECT_EQ(clock.T.time_since_epoch(), std::chrono::seconds(101));
    EXPECT_EQ(hook.Processed, clock.Pauses);
    EXPECT_GT(hook.Processed, 0);
}

TEST_F(FreeCadBridgeTest, ExecuteGivesUpWhenTheProcessHasEnded) {
    TStepClock clock;
    // With the time standing still, the time-out cannot end the wait. Execute has to notice that
    // the process is gone; if that check were lost, this test would hang instead of fail.
    clock.Advance = false;
    TFreeCadInstance::SetClock(&clock);
    TFreeCadInstance* inst =
        TFreeCadInstance::FindOrCreate(Install("app", fkExitsAtOnce), Root("jobs"));
    TFreeCadScript script("job");
    try {
        inst->Execute(script);
        FAIL() << "no exception";
    } catch (const TFreeCadInstance::eMinor& e) {
        // The message is in German; "beendet" means "ended" and tells this case from the time-out.
        EXPECT_TRUE(MessageHas(e, "beendet"));
        EXPECT_TRUE(MessageHas(e, Root("jobs")));
    }
    EXPECT_TRUE(inst->ProcessEnded());
}

TEST_F(FreeCadBridgeTest, JobNumbersSkipMarkedOnesAndWrapTheLines) {
    SetStepProg(Install("app", fkScheduler));
    TFreeCadInstance* inst = TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc19);
    EXPECT_EQ(inst->RootDir(), JoinPath(AppTempDir(), "fc19"));
    // The files mark the numbers 01 and 02 as taken, so the counter, reset in SetUp, has to move
    // on to 03. The second job then gets 04 although no marker for 03 is written here.
    WriteTextFile(JoinPath(inst->RootDir(), "job.py.01"), "");
    WriteTextFile(JoinPath(inst->RootDir(), "job.py.02"), "");
    TStringList lines;
    lines.Add("x = \"Größe\"");
    lines.Add("");
    EXPECT_EQ(TGlobalPathUtils::ExecFreeCadInstance(TGlobalPathUtils::fc19, lines),
              inst->RootDir());
    // The lines become the body of a function, so each is indented by two spaces, even the empty
    // one. The two prints carry the job number and frame the body in FreeCAD's output, and the
    // German letters are replaced.
    EXPECT_EQ(ReadTextFile(JoinPath(inst->RootDir(), "last-job.txt")),
              "\r\ndef job ():\r\n  print (\"job-03-begin\")\r\n  x = \"Groesse\"\r\n  \r\n"
              "  print (\"job-03-end\")\r\n#enddef\r\n");
    TGlobalPathUtils::ExecFreeCadInstance(TGlobalPathUtils::fc19, lines);
    EXPECT_NE(ReadTextFile(JoinPath(inst->RootDir(), "last-job.txt")).find("job-04-begin"),
              std::string::npos);
}

TEST_F(FreeCadBridgeTest, StepProgAndJobTimeoutComeFromTheSettings) {
    const std::string app = Install("app", fkScheduler);
    // The spaces around the path must be trimmed, or the program below it would not be found.
    AppSettings().WriteString("Path", "StepProg", "  " + app + "  ");
    TFreeCadInstance* inst = TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc19);
    EXPECT_EQ(inst->AppDir(), app);
    EXPECT_EQ(inst->JobTimeout(), std::chrono::seconds(101));
    AppSettings().WriteInteger(kJobTimeoutSection, kJobTimeoutKey, 7);
    EXPECT_EQ(TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc19), inst);
    // A changed time-out reaches the instance that already exists; it needs no new instance and no
    // restart of FreeCAD.
    EXPECT_EQ(inst->JobTimeout(), std::chrono::seconds(7));
}

TEST_F(FreeCadBridgeTest, FinalizeLeavesTheMarker) {
    TFreeCadInstance* inst = Reused("jobs");
    inst->Finalize();
    EXPECT_EQ(inst->State(), TFreeCadInstance::sFinalized);
    // The marker in the job folder is how the bridge tells FreeCAD to end. It is written even
    // here, where FreeCAD was joined and not started by this instance.
    EXPECT_TRUE(FileExists(JoinPath(Root("jobs"), ".finalize")));
}

TEST_F(FreeCadBridgeTest, InstallationFallsBackToFreecadcmdOnThePath) {
    const std::string fromPath = TGlobalPathUtils::FreeCadInstallation("");
    // The result depends on the machine and may be empty, so the test compares two calls instead
    // of naming a path: an empty setting and the default value must lead to the same search.
    // Another path is returned trimmed, without a check that it exists.
    EXPECT_EQ(TGlobalPathUtils::FreeCadInstallation(kStepProgDefault), fromPath);
    EXPECT_EQ(TGlobalPathUtils::FreeCadInstallation("  /opt/fc  "), "/opt/fc");
}

// The real program: our scheduler runs a job that writes a file, keeps ".alive" fresh and ends
// on finalize.
TEST_F(FreeCadBridgeTest, RealFreecadcmdRunsAJobAndEndsOnFinalize) {
    if (TGlobalPathUtils::FreeCadInstallation("").empty()) {
        GTEST_SKIP() << "freecadcmd not installed (Debian package freecad)";
    }
    TFreeCadInstance* inst = TGlobalPathUtils::GetFreeCadInstance(TGlobalPathUtils::fc20);
    ASSERT_EQ(inst->State(), TFreeCadInstance::sInitialized);
    // The name holds a space and both kinds of quotes, so the job fails as a Python syntax error
    // if PythonStringLiteral leaves the double quotes unescaped.
    const std::string out = Folders.Tmp / "it's \"out\".txt";
    TStringList lines;
    lines.Add("with open(" + PythonStringLiteral(out) + ", \"w\") as f:");
    lines.Add("  f.write(App.Version()[0] + \"\\n\")");
    EXPECT_EQ(TGlobalPathUtils::ExecFreeCadInstance(TGlobalPathUtils::fc20, lines),
              JoinPath(AppTempDir(), "fc20"));
    EXPECT_EQ(ReadTextFile(out), "0\n");
    EXPECT_TRUE(inst->IsRunning());
    EXPECT_FALSE(inst->ProcessEnded());
    inst->Finalize();
    // This wait runs on the real clock, as a real process has to end. The 30 s limit turns a
    // FreeCAD that ignores the marker into a failure instead of an endless loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!inst->ProcessEnded() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(inst->ProcessEnded());
    // The scheduler removes the marker before it ends. Left behind, it would still lie in the
    // folder for the next FreeCAD.
    EXPECT_FALSE(FileExists(JoinPath(inst->RootDir(), ".finalize")));
}

// ---- script functions ----

TEST(FreeCadScriptTest, AddReplacesGermanLettersAndKeepsEmptyLines) {
    TFreeCadScript s("x");
    // Add returns the index of the new line, so the four calls give 0 to 3. The replacement also
    // reaches text put in through the format arguments, as "Öl" shows.
    EXPECT_EQ(s.Add("Größe ÄÖÜ äöü ß"), 0);
    EXPECT_EQ(s.Add(), 1);
    EXPECT_EQ(s.Add(""), 2);
    EXPECT_EQ(s.Add("n=%d %s", {3, "Öl"}), 3);
    EXPECT_EQ(s.Lines()[0], "Groesse AeOeUe aeoeue ss");
    EXPECT_EQ(s.Lines()[1], "");
    EXPECT_EQ(s.Lines()[2], "");
    EXPECT_EQ(s.Lines()[3], "n=3 Oel");
    EXPECT_EQ(s.Name(), "x");
}

// A character that Python does not allow becomes one underscore, and so does a leading digit: "1.
// " gives three. "ö" and "ß" give one each although they take two bytes in UTF-8. A keyword gets
// an underscore at its end, and an empty caption still yields a valid name.
TEST(FreeCadScriptTest, PythonIdentifiers) {
    const struct {
        const char* Caption;
        const char* Name;
    } cases[] = {
        {"1. Aufnahme", "___Aufnahme"},
        {"Bolzen 12", "Bolzen_12"},
        {"", "_"},
        {"Größe", "Gr__e"},
        {"class", "class_"},
        {"a_1", "a_1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakePythonIdentifier(c.Caption), c.Name) << c.Caption;
    }
}

// Names are compared after the conversion, so "Bolzen 12" and "Bolzen_12" collide. The numbering
// runs over the whole tree: b hangs below a and gets _3, not _2. A second root starts afresh, and
// Caption keeps the text as given.
TEST(FreeCadScriptTest, NodeNamesAreUniqueUnderOneRoot) {
    TFreeCadNode root("Bolzen 12", nullptr);
    TFreeCadNode a("Bolzen_12", &root);
    TFreeCadNode b("Bolzen 12", &a);
    TFreeCadNode other("Bolzen 12", nullptr);
    TFreeCadNode empty("", &root);
    EXPECT_EQ(root.Name(), "Bolzen_12");
    EXPECT_EQ(a.Name(), "Bolzen_12_2");
    EXPECT_EQ(b.Name(), "Bolzen_12_3");
    EXPECT_EQ(other.Name(), "Bolzen_12");
    EXPECT_EQ(empty.Name(), "_");
    EXPECT_TRUE(root.IsRoot());
    EXPECT_FALSE(b.IsRoot());
    EXPECT_EQ(b.Parent(), &a);
    EXPECT_EQ(b.Caption(), "Bolzen 12");
}

// Quotes, backslashes and control characters are escaped, the latter as two hex digits if they
// have no short form. Unlike in TFreeCadScript::Add, German letters stay as they are, since a
// literal such as a file name must keep its exact text.
TEST(FreeCadScriptTest, StringLiteralsEscapeWhatPythonWouldRead) {
    const struct {
        const char* Text;
        const char* Literal;
    } cases[] = {
        {"a\"b", "\"a\\\"b\""},
        {"C:\\temp\\x", "\"C:\\\\temp\\\\x\""},
        {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"Größe", "\"Größe\""},
        {"\x01\x7f", "\"\\x01\\x7f\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PythonStringLiteral(c.Text), c.Literal) << c.Text;
    }
    EXPECT_EQ(ToForwardSlashes("C:\\a\\b/c"), "C:/a/b/c");
}

TEST(FreeCadScriptTest, PlacementRotateAndColourLines) {
    FreeCadPlacement p;
    p.Base = TVector3D{1, 2.5, -3.14159};
    p.Axis = TVector3D{1, 0, 0};
    p.Angle = 0;
    // With angle 0 the axis has no meaning, and the line gets the Z axis in place of the X axis
    // set above. Numbers are rounded to three decimals without trailing zeros: -3.14159 becomes
    // -3.142 and 2.5 stays 2.5.
    EXPECT_EQ(PlacementLine("B", p), "B.Placement = App.Placement(App.Vector(1,2.5,-3.142),"
                                     "App.Rotation(App.Vector(0,0,1),0))");
    p.Angle = 90;
    EXPECT_EQ(PlacementLine("B", p), "B.Placement = App.Placement(App.Vector(1,2.5,-3.142),"
                                     "App.Rotation(App.Vector(1,0,0),90))");
    EXPECT_EQ(RotateZLine("B", TVector3D{0, 0, 2}, 12.3456), "fcu.rotatez (B.Placement, 12.346)");
    // The length of the axis does not matter, as (0,0,2) above shows, but its direction does: a
    // tilt of 0.01 is already refused, because the line can express a turn about Z and nothing
    // else.
    EXPECT_THROW(RotateZLine("B", TVector3D{0, 0.01, 1}, 1), EAssertionFailed);
    // Red is the lowest byte, so 0x0040FF has red 255, green 64 and blue 0. 64 gives 0.250, which
    // is 64/256 and not 64/255 = 0.251, while 255 still gives a full 1.000.
    EXPECT_EQ(ColorTuple(0x0040FF), "(1.000, 0.250, 0.000)");
    EXPECT_EQ(ColorTuple(0xFF8001), "(0.004, 0.500, 1.000)");
}

// FromMatrix splits the rotation into a turn RZ about the part's own Z and a remaining turn by
// Angle about Axis. A pure turn about Z goes into Angle with RZ 0; RZ is used when another turn
// follows it, as in the last case.
TEST(FreeCadPlacementTest, FromMatrixRebuildsTheRotation) {
    const struct {
        const char* Why;
        TMatrix M;
        TVector3D Axis;
        double Angle, RZ;
    } cases[] = {
        {"identity", IdentityMatrix, {0, 0, 1}, 0, 0},
        {"a turn about Z goes into the angle",
         MultiplyMatrix(TCreateMatrix::RZDeg(30), TranslationMatrixV({1, 2, 3})),
         {0, 0, 1},
         30,
         0},
        {"a turn about X", TCreateMatrix::RXDeg(90), {1, 0, 0}, 90, 0},
        {"a turn about the own Z first stays RZ",
         MultiplyMatrix(TCreateMatrix::RZDeg(30), TCreateMatrix::RXDeg(90)),
         {1, 0, 0},
         90,
         30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TStringList comments;
        const FreeCadPlacement p = FreeCadPlacement::FromMatrix(c.M, &comments);
        EXPECT_TRUE(NearVec(p.Axis, c.Axis));
        EXPECT_NEAR(p.Angle, c.Angle, 1e-9);
        EXPECT_NEAR(p.RZ, c.RZ, 1e-9);
        EXPECT_TRUE(NearVec(p.Base, Row(c.M, 3)));
        // The FreeCAD side turns about its own Z first, then by the placement's rotation.
        const TMatrix back = MultiplyMatrix(
            MultiplyMatrix(TCreateMatrix::RZDeg(p.RZ), TCreateMatrix::RotAxisDeg(p.Axis, p.Angle)),
            TranslationMatrixV(p.Base));
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(NearVec(Row(back, i), Row(c.M, i)));
        }
        ASSERT_EQ(comments.Count(), 3);
        EXPECT_EQ(comments[0].rfind("# Diff1=", 0), 0u);
        EXPECT_EQ(comments[1].rfind("# Diff2=", 0), 0u);
    }
    TStringList comments;
    FreeCadPlacement::FromMatrix(MultiplyMatrix(TCreateMatrix::RZDeg(30), TCreateMatrix::RXDeg(90)),
                                 &comments);
    EXPECT_EQ(comments[0], "# Diff1=RZ30");
    EXPECT_EQ(comments[1], "# Diff2=");
    EXPECT_EQ(comments[2], "# n=2 RX=0 RY=0 RZ=30");
}

TEST(FreeCadPlacementTest, FromPosDirAndIsSet) {
    TStringList comments;
    const FreeCadPlacement p =
        FreeCadPlacement::FromPosDir(IdentityMatrix, {5, 0, 0}, {1, 0, 0}, 0, &comments);
    EXPECT_TRUE(NearVec(p.Base, TVector3D{5, 0, 0}));
    // The direction is where the part's Z axis ends up: turning Z to X takes 90 degrees about Y.
    EXPECT_TRUE(NearVec(p.Axis, TVector3D{0, 1, 0}));
    EXPECT_NEAR(p.Angle, 90, 1e-9);
    EXPECT_EQ(comments.Count(), 3);
    const FreeCadPlacement q =
        FreeCadPlacement::FromPosDir(IdentityMatrix, {0, 0, 0}, {0, 0, 1}, 45, nullptr);
    // With the direction along Z there is nothing to tilt, so the extra turn of 45 goes into Angle
    // and RZ stays 0. The comment list may be null.
    EXPECT_NEAR(q.Angle, 45, 1e-9);
    EXPECT_NEAR(q.RZ, 0, 1e-9);

    FreeCadPlacement none;
    EXPECT_FALSE(none.IsSet());
    // Values of 1e-7 still count as zero, so rounding noise from a matrix does not make a
    // placement look set. A real shift or a real angle is enough on its own.
    none.Angle = 1e-7;
    none.Base = TVector3D{0, 1e-7, 0};
    EXPECT_FALSE(none.IsSet());
    FreeCadPlacement moved;
    moved.Base = TVector3D{0, 0, 1};
    EXPECT_TRUE(moved.IsSet());
    FreeCadPlacement turned;
    turned.Angle = 1;
    EXPECT_TRUE(turned.IsSet());
}
} // namespace
