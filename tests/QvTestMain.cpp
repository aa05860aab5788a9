// Test main: starts the framework's modules around the test run, under the locale the
// test run names (to prove that no number text depends on it).
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>

#include "SysModules.h"

int main(int argc, char** argv) {
    if (const char* loc = std::getenv("QV_TEST_LOCALE")) {
        if (!std::setlocale(LC_ALL, loc)) {
            std::fprintf(stderr, "locale %s is not available\n", loc);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    InitializeSysModules();
    int rc = RUN_ALL_TESTS();
    FinalizeSysModules();
    return rc;
}
