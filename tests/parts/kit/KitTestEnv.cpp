// Starts the kit's modules and those below them around the test run, after the framework's.
#include <gtest/gtest.h>

#include "KitTestSupport.h"

namespace {
class TKitModulesEnv : public testing::Environment {
public:
    void SetUp() override { InitializeKitTestModules(); }
    void TearDown() override { FinalizeKitTestModules(); }
};
testing::Environment* const KitModulesEnv = testing::AddGlobalTestEnvironment(new TKitModulesEnv);
} // namespace
