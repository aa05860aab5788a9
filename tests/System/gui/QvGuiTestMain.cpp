// Test main of the GUI tests: a Qt application around the test run (offscreen unless the
// environment names a platform), with the framework's modules started as in the program.
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <gtest/gtest.h>

#include "SysModules.h"
#include "SysGuiApp.Gui.h"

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
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    InitializeSysModules();
    InitializeSysGuiModules();
    int rc = RUN_ALL_TESTS();
    FinalizeSysGuiModules();
    FinalizeSysModules();
    return rc;
}
