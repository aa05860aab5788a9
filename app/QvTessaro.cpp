// The program's main block: module start, the start-up steps, module end.
#include <iostream>

#include "QvVersion.h"
#include "SysLogger.h"
#include "SysModules.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"

int main() {
    InitializeSysModules();
    int exitCode = 0;
    try {
        std::cout << "Qv-Tessaro " << QV_VERSION_TEXT << " (" << QV_GIT_HASH << ")\n";
        TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
        StartLogFile(GlobalLogger(), StartupLogFileName(AppDataDir(), Now()),
                     StartupLogHeader(QV_VERSION_TEXT, ""));
        DeleteFolderContents(AppTempDir(), false);
        ChooseRegistryMode(AppRunMode());
        TStringList report;
        TSysWinDirs::DumpToList(report);
        for (int i = 0; i < report.Count(); ++i) {
            std::cout << report.Names(i) << ": " << report.ValueFromIndex(i) << "\n";
        }
    } catch (const TSysWinDirs::eRefused&) {
        exitCode = TSysWinDirs::eRefused::ExitCode;
    } catch (const Exception& e) {
        std::cerr << e.ClassName() << ": " << e.what() << "\n";
        exitCode = 1;
    }
    FinalizeSysModules();
    return exitCode;
}
