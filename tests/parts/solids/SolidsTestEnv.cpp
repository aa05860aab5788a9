// Starts the render kernel's, the display objects', the element model's and the solids'
// modules around the test run, after the framework's.
#include <gtest/gtest.h>

#include "DisplayModules.h"
#include "ElementModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"

namespace {
class TSolidModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
        InitializeSolidModules();
    }
    void TearDown() override {
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const SolidModulesEnv =
    testing::AddGlobalTestEnvironment(new TSolidModulesEnv);
} // namespace
