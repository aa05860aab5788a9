// Starts the render kernel's, the display objects', the element model's, the solids' and the
// exports' modules around the test run, after the framework's.
#include <gtest/gtest.h>

#include "DisplayModules.h"
#include "ElementModules.h"
#include "ExportModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"

namespace {
class TExportModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeExportModules();
    }
    void TearDown() override {
        FinalizeExportModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const ExportModulesEnv =
    testing::AddGlobalTestEnvironment(new TExportModulesEnv);
} // namespace
