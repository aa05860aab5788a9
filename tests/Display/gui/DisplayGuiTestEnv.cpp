// Starts the render kernel's and the display objects' modules and the kernel's window side
// around the test run.
#include <gtest/gtest.h>

#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "OpenGLModules.h"

namespace {
class TDisplayGuiEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        DrawKernelGuiInitialize();
    }
    void TearDown() override {
        DrawKernelGuiFinalize();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const DisplayGuiEnv = testing::AddGlobalTestEnvironment(new TDisplayGuiEnv);
} // namespace
