// The program's main block: module start, the start-up steps, module end.
#include <iostream>
#include <memory>

#include <QApplication>

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DbConnect.h"
#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "ElementModules.h"
#include "ExportModules.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "GestalterUtils.Gui.h"
#include "GestalterUtils.h"
#include "Pathes.h"
#include "ShellCoreModules.h"
#include "OcdDocModules.h"
#include "OcdModules.h"
#include "OcdGeomModules.h"
#include "OcdTopoModules.h"
#include "OpenGLModules.h"
#include "OpenTmx.h"
#include "QvTessaro.Keys.h"
#include "QvVersion.h"
#include "SysGuiApp.Gui.h"
#include "SysLogger.h"
#include "SolidModules.h"
#include "StdGenModules.h"
#include "SysModules.h"
#include "SysRegistry.h"
#include "SysWin.Messages.h"
#include "SysUiHook.Gui.h"
#include "SysWinDirs.h"
#include "dglOpenGLContext.Gui.h"
#include "ocd.kernel.h"

namespace {
// The working copy of the article database, made from the shipped list at the first start; a
// database that cannot be connected ends the start.
void ConnectArticleDatabase() {
    try {
        TDbConnect("db/Qv-Tessaro.sqlite").UpdateAndConnect();
    } catch (const Exception& e) {
        ShowErrorWithException(TranslateText("Datenbankfehler") + "\r" +
                                   TranslateText("Neuinstallierung erforderlich !"),
                               e);
        throw;
    }
    std::cout << "Article database: " << GetSysDatabase().Database() << ", "
              << GetSysDatabase().CountRecords("select ArtNr from Artikel") << " articles\n";
}
} // namespace

int main(int argc, char** argv) {
    SetupOpenGLSurfaceFormat();
    // Without a display the core's headless answers stay in place.
    std::unique_ptr<QApplication> app = CreateGuiApplication(argc, argv);
    InitializeSysModules();
    InitializeOpenGLModules();
    // On the offscreen platform nobody could answer a box, so questions keep the headless
    // answers there instead of waiting for ever.
    const bool qtHook = app && QGuiApplication::platformName() != "offscreen";
    if (qtHook) {
        InstallQtUiHook(); // questions of the start-up steps already need it
    }
    bool guiModules = false;
    int exitCode = 0;
    try {
        std::cout << "Qv-Tessaro " << QV_VERSION_TEXT << " (" << QV_GIT_HASH << ")\n";
        TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
        StartLogFile(GlobalLogger(), StartupLogFileName(AppDataDir(), Now()),
                     StartupLogHeader(QV_VERSION_TEXT, ""));
        DeleteFolderContents(AppTempDir(), false);
        ChooseRegistryMode(AppRunMode());
        // The kernel's folders are searched as the run mode allows.
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
        InitializeOcdDocModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
        InitializeModelModules();
        InitializeShellCoreModules();
        InitializeStdGenModules();
        InitStatusCaptions();
        TPathFormParams::ReadPathes();
        InitializeExportModules();
        // Geometry source files are placed by it, so it is there before any window.
        TOpenTmxItem::TmxLoad();
        ConnectArticleDatabase();
        if (app) {
            InitializeSysGuiModules();
            DrawKernelGuiInitialize();
            GestalterUtilsGui::InstallMarkProjectModified();
            GestalterUtilsGui::InitDragDropCursors();
            InstallStrutShiftKey(true);
            guiModules = true;
        }
        const std::string ui =
            app ? "Qt (" + QGuiApplication::platformName().toStdString() + ")" : "headless";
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
    } catch (const TSysWinDirs::eRefused&) {
        exitCode = TSysWinDirs::eRefused::ExitCode;
    } catch (const Exception& e) {
        std::cerr << e.ClassName() << ": " << e.what() << "\n";
        exitCode = 1;
    }
    if (guiModules) {
        InstallStrutShiftKey(false);
        DrawKernelGuiFinalize();
        FinalizeSysGuiModules();
    }
    if (qtHook) {
        UninstallQtUiHook();
    }
    FinalizeExportModules();
    FinalizeStdGenModules();
    FinalizeShellCoreModules();
    FinalizeModelModules();
    FinalizeKitModules();
    FinalizeCatalogueModules();
    FinalizeSolidModules();
    FinalizeElementModules();
    FinalizeModelTypesModules();
    if (ArticleModulesInitialized()) {
        CloseSysDatabase(&GetSysDatabase());
    }
    FinalizeArticleModules();
    FinalizeDisplayModules();
    FinalizeOcdDocModules();
    FinalizeOcdTopoModules();
    FinalizeOcdGeomModules();
    FinalizeOcdWrapperModules();
    FinalizeOcdModules();
    FinalizeOpenGLModules();
    FinalizeSysModules();
    return exitCode;
}
