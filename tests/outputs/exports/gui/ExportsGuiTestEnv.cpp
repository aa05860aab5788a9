// Starts the modules of the exports and the kernel's window side around the test run.
#include <gtest/gtest.h>

#include "ArticleModules.h"
#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "ElementModules.h"
#include "ExportModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"

namespace {
// Registered once for the whole program, so the modules start before the first test and end after
// the last.
class TExportsGuiEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        DrawKernelGuiInitialize();
        InitializeArticleModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeExportModules();
    }
    // The exact reverse of SetUp, so each module ends while those started before it are still
    // running. A module added there belongs at the mirrored place here.
    void TearDown() override {
        FinalizeExportModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeArticleModules();
        DrawKernelGuiFinalize();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
// GoogleTest takes ownership and deletes the object.
testing::Environment* const ExportsGuiEnv = testing::AddGlobalTestEnvironment(new TExportsGuiEnv);
} // namespace
