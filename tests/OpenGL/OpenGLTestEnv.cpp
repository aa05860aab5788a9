// Starts the render kernel's modules around the test run, after the framework's.
#include <gtest/gtest.h>

#include "OpenGLModules.h"

namespace {
class TOpenGLModulesEnv : public testing::Environment {
public:
    void SetUp() override { InitializeOpenGLModules(); }
    void TearDown() override { FinalizeOpenGLModules(); }
};
testing::Environment* const OpenGLModulesEnv =
    testing::AddGlobalTestEnvironment(new TOpenGLModulesEnv);
} // namespace
