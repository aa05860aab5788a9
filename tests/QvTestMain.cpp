// Test main: starts the framework's modules around the test run, under the locale the
// test run names (to prove that no number text depends on it).
#include <gtest/gtest.h>

#include "QvTestSupport.h"
#include "SysModules.h"

int main(int argc, char** argv) {
    // Listing the tests (discovery at build time) starts nothing.
    const bool listing = IsTestListing(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) {
        return RUN_ALL_TESTS();
    }
    if (!SetTestLocale()) {
        return 1;
    }
    InitializeSysModules();
    int rc = RUN_ALL_TESTS();
    FinalizeSysModules();
    return rc;
}
