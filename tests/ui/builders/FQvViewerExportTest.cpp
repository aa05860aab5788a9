// The builder view's exports through a recording exporter and a stand-in converter.
#include <gtest/gtest.h>

#include <stdexcept>

#include "BuildersTestSupport.h"
#include "FBuilderLog.h"
#include "FQvViewer.Export.h"
#include "SysBase.h"
#include "SysUiHook.h"
#include "TestAppFolders.h"

namespace {

// Writes no files: each call is noted as one line with its file name and, for VRML and STEP, its
// mode. The call is noted before an error is raised, so a failed attempt still appears in Calls.
class TRecordingExporter : public TQvViewExporter {
public:
    void SaveVRML(TDrawKernel&, const std::string& FileName, bool UseProto,
                  const std::vector<std::string>& Prolog) override {
        Calls.push_back("vrml " + FileName + (UseProto ? " proto" : " direct"));
        // Set anew by each VRML call, so a direct export after a proto export brings it back to 0.
        ProtoLines = UseProto ? Prolog.size() : 0;
        if (RaiseVRML)
            throw Exception("Datei gesperrt");
    }
    void SaveSTL(const std::string& FileName, bool) override { Calls.push_back("stl " + FileName); }
    void SaveIGES(const std::string& FileName) override { Calls.push_back("igs " + FileName); }
    void ExportStep(const std::string& FileName, bool Library) override {
        Calls.push_back("step " + FileName + (Library ? " library" : " volume"));
        // Tested before RaiseStd, so with both flags set the Exception is the one thrown. The two
        // flags exist because the export has to cope with the program's own exception type as well
        // as a standard one.
        if (Raise)
            throw Exception("kein FreeCAD");
        if (RaiseStd)
            throw std::runtime_error("Standard_Failure: BRep_API: command not done");
    }
    std::vector<std::string> Calls;
    std::size_t ProtoLines = 0;
    bool Raise = false, RaiseVRML = false, RaiseStd = false;
};

class ViewExport : public testing::Test {
protected:
    // Gives Export everything it would otherwise reach outside for: the writer, the project name
    // and the converter process. AskFileName stays unset, so a test that wants a dialog installs
    // its own.
    void SetUp() override {
        BuildersTest::RunProgramScheduler();
        Export.Exporter = &Exporter;
        Export.ProjectFileName = [] { return std::string("/p/Fixture.qvx"); };
        // Keeps the argument list and starts no process. ExitCode is read at the time of the call,
        // so a test can change it between two exports.
        Export.RunConverter = [this](const std::vector<std::string>& A) {
            Args = A;
            return ExitCode;
        };
    }
    TTestAppFolders Folders{"ViewExport"};
    // Declared before Export, which holds a plain pointer to it, so it is still there when Export
    // is destroyed.
    TRecordingExporter Exporter;
    TQvViewExport Export;
    std::vector<std::string> Args;
    std::uint32_t ExitCode = 0;
    // Collects the messages shown to the user. It has to precede Scope, which is built on a
    // reference to it.
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
};

} // namespace

// Format and mode are matched without regard to case, but the leading dot counts: "stl" is refused
// just as the unknown ".obj" is. The file name comes from the project: /p/Fixture.qvx becomes
// /p/Fixture.wrl, in lower case even for ".WRL".
TEST_F(ViewExport, FormatAndModeTable) {
    struct TCase {
        const char* Format;
        const char* Mode;
        bool Result;
        const char* Call;
    };
    const TCase cases[] = {
        {".WRL", "Expanded", true, "vrml /p/Fixture.wrl direct"},
        {".wrl", "useproto", true, "vrml /p/Fixture.wrl proto"},
        {".stp", "library", true, "step /p/Fixture.stp library"},
        {".STP", "Volume", true, "step /p/Fixture.stp volume"},
        {"stl", "Binary", false, nullptr},
        {".obj", "", false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Mode);
        // One exporter serves all rows, so without this a refused format would seem to have
        // written the previous row's file.
        Exporter.Calls.clear();
        EXPECT_EQ(Export.ExportData(c.Format, c.Mode, false), c.Result);
        if (c.Call) {
            // Has to stop the test here, since front() on an empty vector is undefined.
            ASSERT_FALSE(Exporter.Calls.empty());
            EXPECT_EQ(Exporter.Calls.front(), c.Call);
        } else {
            EXPECT_TRUE(Exporter.Calls.empty());
        }
    }
    // The prolog of 17 lines goes along with proto mode; the expanded export after it must be
    // handed none that counts.
    Export.ExportData(".wrl", "UseProto", false);
    EXPECT_EQ(Exporter.ProtoLines, 17u);
    Export.ExportData(".wrl", "Expanded", false);
    EXPECT_EQ(Exporter.ProtoLines, 0u);
    // The log window is a single program-wide instance. It is released here so that the next test
    // does not inherit it.
    TBuilderLogForm::FreeInstance();
}

TEST_F(ViewExport, AskedFileNameAndCancel) {
    std::string offered, filter;
    // The name goes in as the proposal and would come back as the choice; returning false stands
    // for a cancelled dialog, which makes ExportData return false too.
    Export.AskFileName = [&](std::string& FN, const std::string& F, const std::string&) {
        offered = FN;
        filter = F;
        return false;
    };
    EXPECT_FALSE(Export.ExportData(".stp", "Volume", true));
    EXPECT_EQ(offered, "/p/Fixture.stp");
    EXPECT_EQ(filter, "STP-Dateien|*.stp;*.step");
    EXPECT_TRUE(Exporter.Calls.empty()) << "cancelled: nothing written";

    Export.AskFileName = [](std::string& FN, const std::string&, const std::string&) {
        FN = "/q/other.wrl";
        return true;
    };
    // The name set by the dialog replaces the proposal completely, folder included. An empty mode
    // gives the direct form.
    EXPECT_TRUE(Export.ExportData(".wrl", "", true));
    EXPECT_EQ(Exporter.Calls.back(), "vrml /q/other.wrl direct");
}

// STL takes two steps: an expanded VRML file named Export.wrl is written first, then the converter
// is run on it. The seven arguments are the program, that input file and the five compared below.
TEST_F(ViewExport, StlRunsTheConverterFromAnArgumentList) {
    EXPECT_TRUE(Export.ExportData(".stl", "ascii", false));
    ASSERT_EQ(Args.size(), 7u);
    EXPECT_EQ(Args[0], TQvViewExport::ConverterFile());
    EXPECT_TRUE(Args[1].ends_with("Export.wrl"));
    EXPECT_EQ(Exporter.Calls.front(), "vrml " + Args[1] + " direct") << "expanded VRML first";
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments. The output name is passed without its extension.
    EXPECT_EQ(std::vector<std::string>(Args.begin() + 2, Args.end()),
              (std::vector<std::string>{"-c", "stl", "-ascii", "-o", "/p/Fixture"}));
    EXPECT_TRUE(Hook.Shown.empty());

    // A result other than 0 is shown to the user in hexadecimal, here $3A. ExportData still
    // returns true: it tells that the format was handled, not that the file came into being.
    ExitCode = 0x3A;
    EXPECT_TRUE(Export.ExportData(".stl", "Binary", false));
    EXPECT_EQ(Args.size(), 6u) << "binary: no -ascii";
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find("Netzwandel gescheitert (Result=$3A)"), std::string::npos)
        << Hook.Shown[0].Text;
}

// Without a project file there is no name to offer: the dialog asks even without Shift, and
// without a dialog nothing is written (never ".wrl" in the working folder).
TEST_F(ViewExport, AnUnsavedDesignAsksForTheName) {
    Export.ProjectFileName = [] { return std::string(); };
    EXPECT_FALSE(Export.ExportData(".wrl", "Expanded", false));
    EXPECT_TRUE(Exporter.Calls.empty());
    // Starts as something other than empty, so the check for "" below also proves that the dialog
    // was called.
    std::string offered = "?";
    Export.AskFileName = [&](std::string& FN, const std::string&, const std::string&) {
        offered = FN;
        FN = "/q/neu.wrl";
        return true;
    };
    EXPECT_TRUE(Export.ExportData(".wrl", "Expanded", false));
    EXPECT_EQ(offered, "");
    ASSERT_EQ(Exporter.Calls.size(), 1u);
    EXPECT_EQ(Exporter.Calls[0], "vrml /q/neu.wrl direct");
}

// A VRML file that cannot be written is reported, as a STEP export's failure is.
TEST_F(ViewExport, VrmlFailureIsShown) {
    Exporter.RaiseVRML = true;
    // The exception ends inside ExportData, which returns true; the caller learns of the failure
    // from the message alone.
    EXPECT_TRUE(Export.ExportData(".wrl", "Expanded", false));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_TRUE(Hook.Shown[0].Text.starts_with("Beim Exportieren ist der Fehler"));
    EXPECT_NE(Hook.Shown[0].Text.find("Datei gesperrt"), std::string::npos) << Hook.Shown[0].Text;
}

// The view takes the program's exporter once the export library has installed one.
TEST_F(ViewExport, ProgramExporterWhenNoneIsSet) {
    // Takes back what SetUp installed, so that the program-wide exporter is looked up instead. It
    // is looked up at each export, as the two calls below show.
    Export.Exporter = nullptr;
    EXPECT_FALSE(Export.ExportData(".wrl", "Expanded", false)) << "no exporter: nothing";
    TQvViewExporter::SetProgram(&Exporter);
    EXPECT_TRUE(Export.ExportData(".wrl", "Expanded", false));
    // The program-wide pointer refers to a member of this fixture and must be cleared before the
    // fixture goes.
    TQvViewExporter::SetProgram(nullptr);
    ASSERT_EQ(Exporter.Calls.size(), 1u);
    EXPECT_EQ(Exporter.Calls[0], "vrml /p/Fixture.wrl direct");
}

TEST_F(ViewExport, StepErrorIsShownAndTheLogStaysOrHides) {
    Exporter.Raise = true;
    EXPECT_TRUE(Export.ExportData(".stp", "Volume", false));
    // Must hold before the reference to the first message is taken.
    ASSERT_EQ(Hook.Shown.size(), 1u);
    const std::string& T = Hook.Shown[0].Text;
    EXPECT_TRUE(T.starts_with("Beim Exportieren ist der Fehler")) << T;
    EXPECT_NE(T.find("kein FreeCAD"), std::string::npos) << T;
    EXPECT_TRUE(T.ends_with("aufgetreten")) << T;
    // The log window is told apart from the message box: after the export it has a job waiting
    // that will hide it.
    EXPECT_NE(TBuilderLogForm::Instance().HideJob(), nullptr) << "information only: hides";
    TBuilderLogForm::FreeInstance();
}

// The report line of a STEP export that was not written says why, whoever raised.
TEST_F(ViewExport, StepFailureSaysWhyInTheReport) {
    std::vector<std::string> Reports;
    Export.OnReport = [&](const std::string& T, bool) { Reports.push_back(T); };
    Exporter.Raise = true;
    EXPECT_TRUE(Export.ExportData(".stp", "Volume", false));
    // Has to be cleared, or the exporter would throw the first kind again and RaiseStd would not
    // be reached.
    Exporter.Raise = false;
    Exporter.RaiseStd = true;
    EXPECT_TRUE(Export.ExportData(".stp", "Volume", false));
    ASSERT_EQ(Reports.size(), 2u);
    // Searching backwards from position 0 can match at the very start only, so this is a test for
    // the prefix.
    EXPECT_EQ(Reports[0].rfind("Export nicht geschrieben: /p/Fixture.stp (", 0), 0u) << Reports[0];
    EXPECT_NE(Reports[0].find("kein FreeCAD"), std::string::npos) << Reports[0];
    EXPECT_NE(Reports[1].find("(Standard_Failure: BRep_API: command not done)"), std::string::npos)
        << Reports[1];
    // One message per failed export; a standard exception is shown like the program's own.
    ASSERT_EQ(Hook.Shown.size(), 2u) << "the kernel's failure reaches the user as well";
    TBuilderLogForm::FreeInstance();
}

// Spot checks of a text that goes into each proto export as it stands: the count, six of the lines
// including an empty one, and their indentation.
TEST(ViewExportProlog, SeventeenLinesAsWritten) {
    const auto& L = TQvViewExport::VRMLProlog();
    ASSERT_EQ(L.size(), 17u);
    EXPECT_EQ(L[0], "PROTO ColoredShape [field SFColor color 1 1 1");
    EXPECT_EQ(L[2], "  Shape { appearance Appearance {material Material {diffuseColor IS color "
                    "shininess 0.5 transparency 0.0}}");
    EXPECT_EQ(L[6], "");
    EXPECT_EQ(L[8], "            field SFColor color 1 1 1] {");
    EXPECT_EQ(L[13], "      children ColoredShape { color IS color geometry Box {size 1 1 1} }");
    EXPECT_EQ(L[16], "}");
}

TEST_F(ViewExport, TheStlButtonShowsOnlyBesideTheConverter) {
    TQvExportButtons B = TQvViewExport::SetupExportButtons();
    EXPECT_TRUE(B.WrlVisible && B.StpVisible && B.Enabled);
    // The folder of this test holds no converter yet, while the other two buttons do not depend on
    // it.
    EXPECT_FALSE(B.StlVisible);
    // The converter is looked for in a subfolder of its own name. An empty file will do, because
    // its presence is what counts, and the second call sees it without a restart.
    ForceFolderPath(Folders.Tmp / "Netzwandel");
    { TFileStream F(Folders.Tmp / "Netzwandel/Netzwandel", fmCreate); }
    EXPECT_TRUE(TQvViewExport::SetupExportButtons().StlVisible);
}
