// The output menu's seven exports on the offscreen platform, as a designer reaches them: the main
// window's entries send their ticket, the shown standard builder's view takes it, the program's
// exporter writes beside the project file (STL through the mesh converter), the status bar names
// the file, and the kernel's readers or the program's VRML reader take every file back.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BaseModelObjects.h"
#include "ui/builders/BuildersTestSupport.h"
#include "ui/builders/gui/QBTestPort.h"
#include "FQBMain.Gui.h"
#include "FTrivexBuilderMain.h"
#include "GestalterMain.Gui.h"
#include "GlobalQv.h"
#include "ModelModules.h"
#include "ModelQv.h"
#include "RtlClasses.h"
#include "outputs/exports/StepReadBack.h"
#include "SysJobScheduler.h"
#include "SysUiHook.h"
#include "SysSTL.h"
#include "SysVRMLReader.h"
#include "TestAppFolders.h"
#include "occ.reader.h"
#include "ui/shell/NoProjects.h"

namespace fs = std::filesystem;

namespace {

class ExportMenu : public TOcdDocumentsTest {
protected:
    static void SetUpTestSuite() {
        TOcdDocumentsTest::SetUpTestSuite();
        InitializeModelModules();
    }
    static void TearDownTestSuite() {
        FinalizeModelModules();
        TOcdDocumentsTest::TearDownTestSuite();
    }
    ExportMenu() {
        // the STEP export's builder log hides itself by a job of the program's scheduler
        BuildersTest::RunProgramScheduler();
        TGlobalQv::ClassInitialize();
        TGlobalQv::Model()->Initialize(nullptr, &Base, nullptr);
        SetCurrentBaseModel(&Base);
        for (double x : {0.0, 200.0}) {
            auto e =
                TQvElement::CreateLWH(TQvElement::StaticClass(), "Quader", apNone, 100, 40, 20);
            e->Move(x, 0, 0);
            TGlobalQv::Model()->Rahmen().Add(std::move(e));
        }
        // The converter the STL entries run, where the program looks for it.
        fs::create_directories(Folders.Tmp / "Netzwandel");
        fs::create_symlink(QV_NETZWANDEL, Folders.Tmp / "Netzwandel/Netzwandel");
        QB = std::make_unique<TQBMFGui>(
            *Sched, [] { return std::make_unique<TShownModelPort>(*TGlobalQv::Model()); });
        QB->QB().ViewExport().ProjectFileName = [this] { return Project; };
        QB->show();
        Host.SetBuilder(mfQBMain, &QB->QB());
        Companions.Projects = &NoProjects;
        Companions.BuilderHost = &Host;
        Window = std::make_unique<TGestalterMFWindow>(Companions);
        Window->KeyboardModifiers = [] { return Qt::NoModifier; };
    }
    ~ExportMenu() override {
        Window.reset();
        QB.reset();
        SetCurrentBaseModel(nullptr);
        TGlobalQv::ClassFinalize();
    }
    fs::path File(const char* Ext) const { return fs::path(Project).replace_extension(Ext); }

    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TTestAppFolders Folders{"ExportMenu"};
    TPrivateRegistry Registry{Folders.Tmp / "config"};
    // Made before the fixture's model, which its construction would replace.
    TQvBuilderMF Host;
    std::string Project = Folders.Tmp / "Vorrichtung.qvx";
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Base;
    std::unique_ptr<TQBMFGui> QB;
    TNoProjects NoProjects;
    TGestalterCompanions Companions;
    std::unique_ptr<TGestalterMFWindow> Window;
};

} // namespace

TEST_F(ExportMenu, EveryEntryWritesAFileThatReadsBack) {
    struct TCase {
        TGestalterControl Entry;
        const char* Ext;
        const char* Marker; // a text the file holds
    };
    const TCase cases[] = {
        {miVrmlExpanded, ".wrl", "AL.SaveToVRMLDirect.begin"},
        {miVrmlProto, ".wrl", "PROTO Cuboid"},
        {miStlBinary, ".stl", nullptr},
        {miStlText, ".stl", "facet normal"},
        {miStepVolume, ".stp", "ISO-10303-21"},
        {miStepLibrary, ".stp", "ISO-10303-21"},
        {miIges, ".igs", "Qv-Tessaro IGES-Export"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TGestalterControl>::Name(c.Entry));
        fs::remove(File(c.Ext));
        Window->StatusPanel(3)->clear();
        Window->Action(c.Entry)->trigger();
        ASSERT_TRUE(fs::exists(File(c.Ext)));
        EXPECT_TRUE(Hook.Shown.empty()) << Hook.Shown.front().Text;
        EXPECT_EQ(Window->StatusPanel(3)->text().toStdString(),
                  "Export geschrieben: " + File(c.Ext).string())
            << "the status bar names the file";
        const std::string text = LoadFileBytes(File(c.Ext));
        if (c.Marker) {
            EXPECT_NE(text.find(c.Marker), std::string::npos);
        }
        if (std::string(c.Ext) == ".stl") {
            // the two cuboids in millimetres, as the STEP file has them
            TSysPointStatRec box;
            TSysSTLReader reader([&](TSysSTLReader& R) {
                for (const TVector3D& p :
                     {R.CurrFacet().A3(), R.CurrFacet().B3(), R.CurrFacet().C3()}) {
                    box.Add(p);
                }
            });
            ASSERT_TRUE(reader.Execute(File(c.Ext).string()));
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(box.MinVector()[k], 0, 1e-3) << k;
                EXPECT_NEAR(box.MaxVector()[k], (TVector3D{300, 40, 20})[k], 1e-3) << k;
            }
        }
        if (std::string(c.Ext) == ".wrl") {
            TVRMLSyntaxScanner reader;
            reader.SetText(text);
            EXPECT_TRUE(reader.Execute());
            continue;
        }
        std::unique_ptr<TTopoDS_Shape> shape;
        ASSERT_TRUE(TCommonReader::TrySmartExecute(File(c.Ext), shape))
            << TCommonReader::LastError();
        EXPECT_NE(shape, nullptr);
    }
}

// A file that cannot be written is reported with its reason, and no other file appears.
TEST_F(ExportMenu, AFailureIsShown) {
    Project = Folders.Tmp / "kein Ordner/Vorrichtung.qvx";
    Window->Action(miStepVolume)->trigger();
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_TRUE(Hook.Shown[0].Text.starts_with("Beim Exportieren ist der Fehler"))
        << Hook.Shown[0].Text;
    EXPECT_FALSE(fs::exists(File(".stp")));
    // the status bar says why, as the box did
    const std::string Bar = Window->StatusPanel(3)->text().toStdString();
    EXPECT_TRUE(Bar.starts_with("Export nicht geschrieben: " + File(".stp").string() + " ("))
        << Bar;
    EXPECT_NE(Bar.find("STEP-Datei"), std::string::npos) << Bar;
}

// With no builder view shown (the frame preview docked, say) the standard builder's view still
// writes; with no builder at all the entry says so.
TEST_F(ExportMenu, NoShownViewStillExports) {
    QB->hide();
    Window->Action(miIges)->trigger();
    EXPECT_TRUE(fs::exists(File(".igs")));
    EXPECT_EQ(Window->StatusPanel(3)->text().toStdString(),
              "Export geschrieben: " + File(".igs").string());
    Host.SetBuilder(mfQBMain, nullptr);
    Window->Action(miStepVolume)->trigger();
    EXPECT_FALSE(fs::exists(File(".stp")));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "Kein Modell zum Exportieren vorhanden");
}
