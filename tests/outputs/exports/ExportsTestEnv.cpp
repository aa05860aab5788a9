// Starts the render kernel's, the display objects', the article database's, the element model's,
// the solids' and the exports' modules around the test run, after the framework's.
#include <gtest/gtest.h>

#include "ArticleModules.h"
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
        InitializeArticleModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeExportModules();
    }
    void TearDown() override {
        FinalizeExportModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeArticleModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const ExportModulesEnv =
    testing::AddGlobalTestEnvironment(new TExportModulesEnv);
} // namespace
