// Starts the render kernel's and the display objects' modules around the test run.
#include <gtest/gtest.h>

#include "DisplayModules.h"
#include "OpenGLModules.h"

namespace {
class TDisplayModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
    }
    void TearDown() override {
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const DisplayModulesEnv =
    testing::AddGlobalTestEnvironment(new TDisplayModulesEnv);
} // namespace
