// Starts the modules from the render kernel up to the design model around a test run of the
// design windows' cores on real kernel shapes; the kernel wrappers start per suite.
#include <gtest/gtest.h>

#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "SysWinDirs.h"

namespace {
class TModelKernelEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeModelModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Model", "", 0);
    }
    void TearDown() override {
        FinalizeModelModules();
        FinalizeCatalogueModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeModelTypesModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const ModelKernelEnv = testing::AddGlobalTestEnvironment(new TModelKernelEnv);
} // namespace
