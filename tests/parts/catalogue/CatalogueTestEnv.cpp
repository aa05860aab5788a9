// Starts the render kernel's, the display objects', the element model's, the solids' and the
// catalogue's modules around the test run, after the framework's.
#include <gtest/gtest.h>

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"

namespace {
class TCatalogueModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        // The cuboids ask the article database whether it is connected.
        InitializeArticleModules();
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
    }
    void TearDown() override {
        FinalizeCatalogueModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
        FinalizeArticleModules();
    }
};
testing::Environment* const CatalogueModulesEnv =
    testing::AddGlobalTestEnvironment(new TCatalogueModulesEnv);
} // namespace
