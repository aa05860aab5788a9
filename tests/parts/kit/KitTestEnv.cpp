// Starts the render kernel's, the display objects', the element model's, the solids', the
// catalogue parts' and the kit's modules around the test run, after the framework's.
#include <gtest/gtest.h>

#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KitModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"

namespace {
class TKitModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
    }
    void TearDown() override {
        FinalizeKitModules();
        FinalizeCatalogueModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const KitModulesEnv = testing::AddGlobalTestEnvironment(new TKitModulesEnv);
} // namespace
