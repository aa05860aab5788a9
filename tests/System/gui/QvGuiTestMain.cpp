// Test main of the GUI tests: a Qt application around the test run (offscreen unless the
// environment names a platform), with the framework's modules, folders and settings store
// started as in the program.
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <gtest/gtest.h>

#include "SysModules.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "SysGuiApp.Gui.h"
#include "dglOpenGLContext.Gui.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // Test discovery must not need a display.
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    SetupOpenGLSurfaceFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InitializeSysModules();
    // Folders and settings as the program has them at start; many test processes run at
    // once, so each may take an instance number.
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 99);
    SetRegistryMode(rkIniFile);
    InitializeSysGuiModules();
    int rc = RUN_ALL_TESTS();
    FinalizeSysGuiModules();
    FinalizeSysModules();
    return rc;
}
