// Starts the render kernel's and the model types' modules around the test run, after the
// framework's.
#include <gtest/gtest.h>

#include "ModelTypesModules.h"
#include "OpenGLModules.h"

namespace {
class TModelTypesModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeModelTypesModules();
    }
    void TearDown() override {
        FinalizeModelTypesModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const ModelTypesModulesEnv =
    testing::AddGlobalTestEnvironment(new TModelTypesModulesEnv);
} // namespace
