// Starts the render kernel's modules and its window side around the test run.
#include <gtest/gtest.h>

#include "DrawKernel.Gui.h"
#include "OpenGLModules.h"

namespace {
class TOpenGLGuiEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        DrawKernelGuiInitialize();
    }
    void TearDown() override {
        DrawKernelGuiFinalize();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const OpenGLGuiEnv = testing::AddGlobalTestEnvironment(new TOpenGLGuiEnv);
} // namespace
