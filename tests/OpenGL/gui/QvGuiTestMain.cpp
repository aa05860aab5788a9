// Test main of the GUI tests: a Qt application around the test run (offscreen unless the
// environment names a platform), with the framework's modules, folders and settings store
// started as in the program.
#include <cstdlib>

#include <QApplication>
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysModules.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "SysGuiApp.Gui.h"
#include "dglOpenGLContext.Gui.h"

int main(int argc, char** argv) {
    // Test discovery must not need a display.
    if (IsTestListing(argc, argv)) {
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    if (!SetTestLocale()) {
        return 1;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    SetupOpenGLSurfaceFormat();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InitializeSysModules();
    // Folders and settings as the program has them at start.
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 99);
    SetRegistryMode(rkIniFile);
    InitializeSysGuiModules();
    int rc = RUN_ALL_TESTS();
    FinalizeSysGuiModules();
    FinalizeSysModules();
    return rc;
}
