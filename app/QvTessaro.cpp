// The program's main block: the start-up steps in their order, the forms, the message loop and
// the end in reverse.
#include <algorithm>
#include <csignal>
#include <iostream>
#include <memory>

#include <QApplication>
#include <QTimer>

#include "FProgress.Gui.h"
#include "FaceData.h"
#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DbConnect.h"
#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "ElementModules.h"
#include "ExportModules.h"
#include "FPVLathe.Gui.h"
#include "FQBMain.Gui.h"
#include "FViewer.h"
#include "GestalterMain.Gui.h"
#include "GestalterMain.h"
#include "GestalterSample.h"
#include "GestalterStartup.Gui.h"
#include "GestalterStartup.h"
#include "GestalterUtils.Gui.h"
#include "GestalterUtils.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "IAComm.h"
#include "KitModules.h"
#include "LMForms.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OcdDocModules.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "OpenGLModules.h"
#include "OpenObject.h"
#include "occ.drawcontext.opengl.h"
#include "OpenTmx.h"
#include "OpenUtils.h"
#include "Pathes.h"
#include "QvTessaro.Batch.h"
#include "QvTessaro.Driver.h"
#include "QvTessaro.Keys.h"
#include "QvTessaro.Shots.h"
#include "QvTessaro.Windows.h"
#include "QvVersion.h"
#include "ShellCoreModules.h"
#include "SolidModules.h"
#include "StdGenModules.h"
#include "SysGuiApp.Gui.h"
#include "SysIAComm.h"
#include "SysJobScheduler.h"
#include "SysLogger.h"
#include "SysModules.h"
#include "SysObj.h"
#include "SysProject.h"
#include "SysRegistry.h"
#include "SysRunMarks.h"
#include "SysUiHook.Gui.h"
#include "SysVersion.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"
#include "SysWinDirs.h"
#include "dglOpenGLContext.Gui.h"
#include "ocd.kernel.h"

namespace {

// The interactive start needs a screen; without one it ends with this code (README).
constexpr int NoDisplayExitCode = 3;

// The working copy of the article database, made from the shipped list at the first start; a
// database that cannot be connected ends the start.
void ConnectArticleDatabase() {
    try {
        TDbConnect("db/Qv-Tessaro.sqlite").UpdateAndConnect();
    } catch (const Exception& e) {
        ShowErrorWithException(TDbConnect::FailureText(e), e);
        throw;
    }
    std::cout << "Article database: " << GetSysDatabase().Database() << ", "
              << GetSysDatabase().CountRecords("select ArtNr from Artikel") << " articles\n";
}
void CloseArticleDatabase() {
    if (ArticleModulesInitialized()) {
        CloseSysDatabase(&GetSysDatabase());
    }
    FinalizeArticleModules();
}

// The libraries above the kernel bridges, started after the bridge libraries were probed and
// ended in reverse.
const TModuleStep KernelSteps[] = {
    {"OcdModules", InitializeOcdModules, FinalizeOcdModules},
    {"OcdWrapperModules", InitializeOcdWrapperModules, FinalizeOcdWrapperModules},
    {"OcdGeomModules", InitializeOcdGeomModules, FinalizeOcdGeomModules},
    {"OcdTopoModules", InitializeOcdTopoModules, FinalizeOcdTopoModules},
    {"OcdDocModules", InitializeOcdDocModules, FinalizeOcdDocModules},
};
const TModuleStep LibrarySteps[] = {
    {"DisplayModules", InitializeDisplayModules, FinalizeDisplayModules},
    {"ArticleModules", InitializeArticleModules, CloseArticleDatabase},
    {"ModelTypesModules", InitializeModelTypesModules, FinalizeModelTypesModules},
    {"ElementModules", InitializeElementModules, FinalizeElementModules},
    {"SolidModules", InitializeSolidModules, FinalizeSolidModules},
    {"CatalogueModules", InitializeCatalogueModules, FinalizeCatalogueModules},
    {"KitModules", InitializeKitModules, FinalizeKitModules},
    {"ModelModules", InitializeModelModules, FinalizeModelModules},
    {"ShellCoreModules", InitializeShellCoreModules, FinalizeShellCoreModules},
    {"StdGenModules", InitializeStdGenModules, FinalizeStdGenModules},
    {"StatusCaptions", InitStatusCaptions, nullptr},
    {"Pathes", TPathFormParams::ReadPathes, nullptr},
    {"ExportModules", InitializeExportModules, FinalizeExportModules},
};
template <size_t N> TModuleSequence Sequence(const TModuleStep (&Steps)[N]) {
    return TModuleSequence(Steps, static_cast<int>(N));
}

// The window side of the framework, started once the core is.
const TModuleStep GuiSteps[] = {
    {"SysGuiModules", InitializeSysGuiModules, FinalizeSysGuiModules},
    {"DrawKernelGui", DrawKernelGuiInitialize, DrawKernelGuiFinalize},
    {"MarkProjectModified", GestalterUtilsGui::InstallMarkProjectModified, nullptr},
    {"DragDropCursors", GestalterUtilsGui::InitDragDropCursors, nullptr},
    {"StrutShiftKey", [] { InstallStrutShiftKey(true); }, [] { InstallStrutShiftKey(false); }},
    {"LMFormClasses", InstallLMFormClasses, UninstallLMFormClasses},
};

// The folder below which this program's temporary folders lie: the group's folder in the
// cache, or the root of a portable or development layout.
std::string ProgramTempRoot() {
    for (const std::string& root : {JoinPath(LocalAppDataFolder(), AppGroup()), AppRootDir()}) {
        if (AppTempDir().rfind(root + "/", 0) == 0) {
            return root;
        }
    }
    return {};
}

// The file version, as the bill, the project files and the program information give it.
std::string VersionLine() {
    return std::string("Qv-Tessaro ") + QV_FILE_VERSION + " (" + QV_GIT_HASH + ")\n";
}

std::string ParamString(int argc, char** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        text += std::string(argv[i]) + " ";
    }
    return text;
}

// Steps up to the bridges: folders, settings store, log, temporary folder, kernel probe.
// A batch takes an instance of its own beside the windows' two, so that scripts run any number.
void StartFolderAndLog(const std::string& Params, bool Batch) {
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2, Batch);
    // chosen before the log header, whose parameters are masked by a setting
    ChooseRegistryMode(AppRunMode());
    const std::string masked = TGestalterStartup::MaskedParams(
        AppOptions().Text(), TGestalterStartup::InternalModeSwitch(AppSettings()));
    StartLogFile(GlobalLogger(), StartupLogFileName(AppDataDir(), Now()),
                 StartupLogHeader(VersionWithRevision(), masked));
    TGestalterStartup::EmptyTempFolder(AppTempDir(), ProgramTempRoot());
    TGestalterStartup::CheckRuntimeDlls(TGestalterStartup::ProbeLibrary,
                                        TGestalterStartup::RuntimeDownloadAddress(AppSettings()));
}

// Steps from the bridge check to the job scheduler.
void StartServices(const std::string& Params) {
    TGestalterStartup::CheckBridge(TGestalterStartup::CurrentBridgeState(),
                                   TGestalterStartup::BridgeLogFileName(AppTempDir()));
    TGestalterStartup::MaskFloatingPointExceptions();
    std::string res;
    TryGetAppResDir(res);
    TInstallUpdate update(AppSettings(), GetAppVersionInfo(), res, AppDataDir());
    TGestalterStartup::UpdateInstallFiles(update, AppName(), AppDataDir());
    TGestalterStartup::CheckResources(res);
    InternalMode = TGestalterStartup::HasInternalModeSwitch(
        Params, TGestalterStartup::InternalModeSwitch(AppSettings()));
}

void ReportStart() {
    const std::string ui = "Qt (" + QGuiApplication::platformName().toStdString() + ")";
    GlobalLogger().Add(lcInfo, "UI: " + ui);
    std::cout << "UI: " << ui << "\n";
    TStringList report;
    TSysWinDirs::DumpToList(report);
    for (int i = 0; i < report.Count(); ++i) {
        std::cout << report.Names(i) << ": " << report.ValueFromIndex(i) << "\n";
    }
    const std::string bridges = TOpenCascadeDLL::StartReport();
    GlobalLogger().Add(lcInfo, bridges);
    std::cout << bridges << "\n";
}

// The sample of a first start shown whole and isometric, from above its front left corner.
void ShowSampleIsometric(TMainWindowParts& Main) {
    if (GetShownProjectFileName() != GestalterSample::FileName()) {
        return;
    }
    TViewerForm& view = Main.StandardBuilder().Core();
    view.ResetView();
    view.SetViewMatrix(MatrixWithRotationText(view.ViewMatrix(), "RZ-45 RY54.7356"));
    // the fit takes the built parts; the workpiece on top of them needs some room more
    view.IncViewScale(0.8);
}

// What the start's build ends with (at once where there is none to wait for): for unattended
// runs the design the window opened on, the pictures of the windows ("/Screenshot=<file>",
// "/WindowShots=<folder>") and the end ("/Quit").
// The driver acts as a designer does, from the main loop: not inside the events that a run of the
// start lets through, whose end a close would wait for.
void StartProgramDriver(TMainWindowParts& Main) {
    QTimer::singleShot(RunEventsGoing() ? 50 : 0, qApp, [&Main] {
        if (RunEventsGoing()) {
            StartProgramDriver(Main);
        } else {
            ProgramDriver()(Main);
        }
    });
}

void AfterStartBuilt(TMainWindowParts& Main) {
    ShowSampleIsometric(Main);
    std::cout << "Project: " << GetShownProjectFileName()
              << ", consoles: " << (TGlobalQv::Model() ? TGlobalQv::Model()->Konsolen().Count() : 0)
              << ", status: " << StatusName(Main.Core().StartStatus()) << std::endl;
    ReportBuilderView(Main);
    const bool quit = AppOptions().AsBoolean("Quit", false);
    TakeWindowPictures(Main, AppOptions().AsString("Screenshot"),
                       AppOptions().AsString("WindowShots"), [quit] {
                           if (quit) {
                               QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
                           }
                       });
    if (ProgramDriver()) {
        StartProgramDriver(Main);
    }
}

// The forms in their order, the message loop, and the forms freed again; what runs before left
// broken off is told once the window is ready.
int RunForms(const std::vector<std::string>& Params, const std::string& BrokenOff) {
    std::unique_ptr<TProgramWindows> windows;
    std::unique_ptr<TMainWindowParts> main;
    TStartupForms forms;
    // The upper layers' windows outlive the main window that points to them.
    const auto createMain = [&] {
        windows = std::make_unique<TProgramWindows>();
        main = std::make_unique<TMainWindowParts>(Params, windows->Companions());
        windows->Attach(*main);
    };
    const auto freeMain = [&] {
        main.reset();
        windows.reset();
    };
    forms.Add("TGestalterMF", {createMain, freeMain});
    forms.Add("TPVLF", {CreateGlobalPVLF, FreeGlobalPVLF});
    forms.CreateAll();
    TGestalterMF& core = main->Core();
    core.OpenMessageWindow();
    // the window is ready once the delayed show has ended; a first start builds its sample next
    core.OnMainWindowReady = [&] {
        std::cout << "Main window ready" << std::endl;
        const auto built = [&] {
            AfterStartBuilt(*main);
            if (!BrokenOff.empty()) {
                ShowWarning(BrokenOff);
            }
        };
        if (core.StartBuildPending()) {
            core.OnStartBuilt = built;
        } else {
            built();
        }
    };
    // a large workpiece's load shows its phases in a progress window
    SetWorkpieceProgressViewFactory([] {
        return std::make_unique<TProgressForm>(TranslateText("Werkstück laden"), "", 0, 1000,
                                               false);
    });
    ApplicationRunning() = true;
    if (!main->Window().testAttribute(Qt::WA_Resized)) {
        main->Window().resize(1024, 768); // a first start without a size of its own
    }
    main->Window().show();
    const int code = QApplication::exec();
    ApplicationRunning() = false;
    SetWorkpieceProgressViewFactory(nullptr);
    core.TellCatalogueClosing();
    core.CloseMessageWindow();
    forms.FreeAll();
    return code;
}

// The hook of the questions: Qt's box where somebody can answer it, else the headless answers
// with Qt's event loop and timers.
std::unique_ptr<TUiHook> MakeUiHook() {
    if (QGuiApplication::platformName() == "offscreen") {
        return std::make_unique<TUnattendedQtUiHook>();
    }
    InstallQtUiHook();
    return nullptr;
}

} // namespace

std::function<void(TMainWindowParts& Main)>& ProgramDriver() {
    static std::function<void(TMainWindowParts & Main)> driver;
    return driver;
}

// The window tests run the program in their own process under another name.
#ifndef QV_PROGRAM_MAIN
#define QV_PROGRAM_MAIN main
#endif

int QV_PROGRAM_MAIN(int argc, char** argv) {
    // a file-size limit makes the write fail, which the writer reports, instead of ending the
    // program
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> params(argv + 1, argv + argc);
    // Asked how to call it: answered without a display, a folder or a log.
    if (const auto request = GestalterBatch::InfoRequestOf(params);
        request != GestalterBatch::TInfoRequest::None) {
        std::cout << VersionLine();
        if (request == GestalterBatch::TInfoRequest::Help) {
            std::cout << "\n" << GestalterBatch::UsageText();
        }
        return 0;
    }
    // The batch build runs without a display and without Qt; its options are checked first.
    const TOptions options = GestalterBatch::ParseOptions(params);
    const bool batch = GestalterBatch::IsBatch(options);
    GestalterBatch::TBatchOptions batchOptions;
    if (std::string error;
        batch && !GestalterBatch::ReadBatchOptions(params, batchOptions, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::unique_ptr<QApplication> app;
    if (!batch) {
        SetupOpenGLSurfaceFormat();
        app = CreateGuiApplication(argc, argv);
        if (!app) {
            std::cerr << "Qv-Tessaro: the main window needs a display (DISPLAY, WAYLAND_DISPLAY "
                         "or QT_QPA_PLATFORM); ending\n";
            return NoDisplayExitCode;
        }
    }
    InitializeSysModules();
    InitializeOpenGLModules();
    GestalterBatch::TBatchUiHook batchHook;
    std::unique_ptr<TUiHook> unattended = batch ? nullptr : MakeUiHook();
    if (batch) {
        SetUiHook(&batchHook);
    } else if (unattended) {
        SetUiHook(unattended.get());
    }
    TModuleSequence kernel = Sequence(KernelSteps);
    TModuleSequence libraries = Sequence(LibrarySteps);
    TModuleSequence gui = Sequence(GuiSteps);
    int exitCode = 0;
    std::string brokenOff;
    std::unique_ptr<SysRunMarks::TMark> runMark;
    try {
        std::cout << VersionLine();
        const std::string paramText = ParamString(argc, argv);
        StartFolderAndLog(paramText, batch);
        // what a run before this one left broken off, told once; this run marked while it lasts
        SysRunMarks::Configure(JoinPath(AppDataDir(), "Laeufe"),
                               [] { return DateTimeToStr(Now()); });
        brokenOff = SysRunMarks::BrokenOffText(SysRunMarks::TakeBrokenOff(SysRunMarks::Folder()));
        runMark = SysRunMarks::MarkRun(
            !batch ? "Fenster" : "Batch " + (batchOptions.DesignGiven ? batchOptions.Design : "-"));
        if (batch && !brokenOff.empty()) {
            std::cerr << "Hinweis: " << StringReplace(brokenOff, "\r", "\nHinweis: ") << "\n";
        }
        // the internal-use switch is a setting, read only now
        if (std::string error; !GestalterBatch::CheckCommandLine(
                params, TGestalterStartup::InternalModeSwitch(AppSettings()), error)) {
            throw TGestalterStartup::eStopped(error);
        }
        kernel.Initialize();
        StartServices(paramText);
        libraries.Initialize();
        CreateProjectManager("qvx-main.ini");
        CreateExternalCommunicator();
        // Geometry source files are placed by it, so it is there before any window.
        TOpenTmxItem::TmxLoad();
        TLMForms::Initialize();
        JobScheduler().Initialize(10);
        JobScheduler().Execute();
        ConnectArticleDatabase();
        // the sample design of the first start, written by the program into the system folder;
        // its part lists come from the standard generator, which reads the article database
        GestalterSample::Install();
        if (batch) {
            // No GL context: flex parts and user visuals keep their meshes in memory.
            SharedFacesDrawContext()->DisableCompiling();
            if (!batchOptions.DesignGiven) {
                batchOptions.Design = GestalterSample::FileName();
            }
            exitCode = RunBatchBuild(params, batchOptions, batchHook);
        } else {
            QApplication::setApplicationDisplayName(QStr(GetAppVersionInfo().Value("ProductName")));
            gui.Initialize();
            ReportStart();
            exitCode = RunForms(params, brokenOff);
        }
    } catch (const TSysWinDirs::eRefused&) {
        exitCode = TSysWinDirs::eRefused::ExitCode;
    } catch (const TGestalterStartup::eStopped& e) {
        std::string text = e.what();
        std::replace(text.begin(), text.end(), '\r', '\n');
        std::cerr << text << "\n";
        exitCode = TGestalterStartup::eStopped::ExitCode;
    } catch (const Exception& e) {
        std::cerr << e.ClassName() << ": " << e.what() << "\n";
        exitCode = 1;
    }
    gui.Finalize();
    if (TLMForms::Instance()) {
        TLMForms::Finalize();
    }
    FreeExternalCommunicator();
    libraries.Finalize();
    kernel.Finalize();
    // its timer belongs to the hook that goes now
    JobScheduler().Finalize();
    SetUiHook(nullptr);
    if (!unattended && !batch) {
        UninstallQtUiHook();
    }
    FinalizeOpenGLModules();
    FinalizeSysModules();
    return exitCode;
}
