// The STEP export run through the real freecadcmd (CTest label "freecad"): the STEP file read
// back by the kernel's STEP reader and by FreeCAD itself, and a script that raises.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "ExportStep.h"
#include "OcdShapeKernel.h"
#include "QvQuader.h"
#include "QvTestSupport.h"
#include "QvZylinder.h"
#include "SysExecute.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "TestAppFolders.h"
#include "ocd.BRep.h"
#include "ocd.StepControl.h"
#include "ocd.gp.h"

namespace fs = std::filesystem;

namespace {

// Returns the first PATH entry, from left to right, that holds kFreeCadCmd. An unset PATH reads as
// empty text, so the loop ends at once and the empty result makes SetUp skip the test.
std::string FreeCadCmd() {
    TSysExecute probe;
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && fs::exists(fs::path(d) / kFreeCadCmd)) {
            return (fs::path(d) / kFreeCadCmd).string();
        }
    }
    return std::string();
}

class StepExportFreeCad : public OcdShapeTest {
protected:
    void SetUp() override {
        OcdShapeTest::SetUp();
        // GTEST_SKIP in the base class leaves only the base's SetUp, so the skipped state has to
        // be asked for here.
        if (IsSkipped()) {
            return;
        }
        if (!std::getenv("QV_REAL_FREECAD")) {
            GTEST_SKIP() << "runs under the CTest label freecad (exports.freecad)";
        }
        Program = FreeCadCmd();
        if (Program.empty()) {
            GTEST_SKIP() << "freecadcmd is not installed";
        }
        FMode = RegistryMode();
        SetRegistryMode(rkRegistry);
        const std::string src = std::getenv("QV_SOURCE_DIR");
        // Only the last path component survives, so the trees land in "step-export" and "freecad"
        // below AppResDir().
        for (const char* tree :
             {"outputs/exports/Resources/step-export", "parts/solids/Resources/freecad"}) {
            const std::string to = JoinPath(AppResDir(), fs::path(tree).filename().string());
            fs::create_directories(to);
            // Without overwrite_existing the copy throws as soon as a target file is already
            // there.
            fs::copy(JoinPath(src, tree), to,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        SetStepProg(Program);
    }
    void TearDown() override {
        QvGlobalUtilsFreeCadFinalize();
        FreeAppSettings();
        SetRegistryMode(FMode);
    }

    // Init and InitLibrary have to come before Execute, which builds the script. Target carries no
    // extension, because the callers find the results at Target + ".step" and ".log".
    bool Export(TQvElement& BuildUp, const std::string& Target) {
        TExportStep ex;
        TExportStep::TModel m;
        m.DesignFileName = "Vorrichtung.qvx";
        m.BuildUp = &BuildUp;
        ex.Init({m}, "Projekt.qvp");
        ex.InitLibrary(Folders.Tmp / "lib");
        ex.Execute();
        return ex.SaveToFile(Target);
    }
    std::string Shown() const {
        std::string r;
        for (const auto& s : Hook.Shown) {
            r += s.Text + "|";
        }
        return r;
    }

    TTestAppFolders Folders{"QvExportStepFreeCad"};
    // HookScope is built from Hook, and members are initialised in the order of their declaration,
    // so Hook has to stand first.
    TRecordingUiHook Hook;
    TUiHookScope HookScope{Hook};
    std::string Program;
    int FMode = 0;
};

TEST_F(StepExportFreeCad, ScriptRunsAndItsStepFileReadsBack) {
    // Export passes this folder to InitLibrary, which throws eMinor for a missing one, so it is
    // created although this test puts nothing in it.
    fs::create_directories(Folders.Tmp / "lib");
    TQvGroup g("Aufbau", apNone);
    auto* box =
        g.Add(TQvElement::CreateLWH(TQvElement::StaticClass(), "Kasten", apNone, 10, 20, 30));
    box->Move(100, 0, 0);
    auto cyl = std::make_unique<TQvCylindricBase>();
    // The profile runs at radius 10 from height 0 to 20, then at radius 5 up to height 30.
    cyl->Init("Bolzen", "R10H0;R10H20;R5H20;R5H30", 20, 30);
    g.Add(std::move(cyl))->Move(0, 200, 0);
    // A folder with an umlaut: the script must name the very same files.
    fs::create_directories(Folders.Tmp / "Ausgabe-Müller");
    const std::string target = Folders.Tmp / "Ausgabe-Müller/fixture";
    ASSERT_TRUE(Export(g, target)) << Shown() << LoadFileBytes(target + ".log");
    const std::string step = target + ".step";

    auto reader = TSTEPControl_Reader::Create();
    // An assertion that stops the test, since without a loaded file there are no roots to
    // transfer.
    ASSERT_EQ(reader->ReadFile(step), TIFSelect_ReturnStatus::IFSelect_RetDone);
    reader->TransferRoots();
    auto shape = reader->Create_OneShape();
    EXPECT_EQ(OcdShapeKernel::Count(*shape, TopAbs_SOLID), 2);
    // The bounds start inverted, so the first vertex replaces all of them. Only vertices are
    // visited, which say little about the extent of round faces. The checks therefore use the
    // box's far x side and the flat ends in z.
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    for (auto ex = TTopExp_Explorer::Create(*shape, TopAbs_VERTEX, TopAbs_SHAPE); ex->More();
         ex->Next()) {
        auto p = TBRep_Tool::Create_Pnt(TTopoDS::Vertex(ex->Current()));
        const double v[3] = {p->X(), p->Y(), p->Z()};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    }
    EXPECT_NEAR(hi[0], 110, 1e-3) << "the box at x 100 .. 110";
    EXPECT_NEAR(hi[2], 30, 1e-3);
    EXPECT_NEAR(lo[2], 0, 1e-3);

    // FreeCAD itself as the peer: solids and volume of the written file.
    const std::string check = Folders.Tmp / "check.py";
    // The volumes add up to 13068.58, which round() turns into the 13069 expected below.
    WriteTextFile(check, "import Part\ns = Part.read(" + PythonStringLiteral(step) +
                             ")\nprint('SOLIDS', len(s.Solids), 'VOLUME', round(s.Volume))\n");
    TSysExecute run;
    // Waiting for the end ensures that check.log is complete before it is read.
    run.SetWaitUntilTerminated(true);
    run.SetOutputFile(Folders.Tmp / "check.log");
    ASSERT_TRUE(run.Execute(std::vector<std::string>{Program, check}));
    const std::string out = LoadFileBytes(Folders.Tmp / "check.log");
    // The box 6000 and the turned part pi (10² 20 + 5² 10) = 7069.
    EXPECT_NE(out.find("SOLIDS 2 VOLUME 13069"), std::string::npos) << out;
}

TEST_F(StepExportFreeCad, ScriptThatRaisesIsAFailure) {
    TQvGroup g("Aufbau", apNone);
    // A library file that is no STEP file makes the library import raise.
    fs::create_directories(Folders.Tmp / "lib");
    WriteTextFile(Folders.Tmp / "lib/4711.stp", "keine STEP-Datei");
    // The article number 4711 leads the export to the library file 4711.stp written above.
    g.Add(TQvElement::CreateLWH(TQvElement::StaticClass(), "A", apNone, 1, 1, 1))
        ->SetBaseArtNr("4711");
    EXPECT_FALSE(Export(g, Folders.Tmp / "broken"));
    ASSERT_FALSE(Hook.Shown.empty());
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    EXPECT_EQ(Hook.Shown.back().Text.rfind("Beim Exportieren ist der Fehler\r", 0), 0u) << Shown();
    EXPECT_NE(Hook.Shown.back().Text.find(TExportStep::kExceptionLine), std::string::npos)
        << "freecadcmd ends with 0 after the exception: " << Shown();
}

} // namespace
