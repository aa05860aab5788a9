// Starts the render kernel's, the display objects' and the element model's modules around the
// test run, after the framework's.
#include <gtest/gtest.h>

#include "DisplayModules.h"
#include "ElementModules.h"
#include "OpenGLModules.h"

namespace {
class TElementModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
    }
    void TearDown() override {
        FinalizeElementModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const ElementModulesEnv =
    testing::AddGlobalTestEnvironment(new TElementModulesEnv);
} // namespace
