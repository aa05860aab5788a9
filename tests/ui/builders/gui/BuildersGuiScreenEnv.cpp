// Starts the modules up to the design model and the kernel's window side around the screen
// tests of the builder windows.
#include <gtest/gtest.h>

#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "ElementModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"

namespace {
class TBuildersScreenEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeModelModules();
        DrawKernelGuiInitialize();
    }
    void TearDown() override {
        DrawKernelGuiFinalize();
        FinalizeModelModules();
        FinalizeCatalogueModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeModelTypesModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const BuildersScreenEnv =
    testing::AddGlobalTestEnvironment(new TBuildersScreenEnv);
} // namespace
