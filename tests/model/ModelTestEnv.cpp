// Starts the render kernel's, the model types' and the design model's modules around the test
// run, after the framework's, with a project manager for the projects the tests open.
#include <gtest/gtest.h>

#include "ArticleModules.h"
#include "CatalogueModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KitModules.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SolidModules.h"
#include "SysProject.h"
#include "SysWinDirs.h"

namespace {
class TModelModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
        InitializeModelModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Model", "", 0);
        CreateProjectManager("qvx-main.ini");
    }
    void TearDown() override {
        FinalizeModelModules();
        FinalizeKitModules();
        FinalizeCatalogueModules();
        FinalizeSolidModules();
        FinalizeElementModules();
        FinalizeModelTypesModules();
        FinalizeArticleModules();
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
    }
};
testing::Environment* const ModelModulesEnv =
    testing::AddGlobalTestEnvironment(new TModelModulesEnv);
} // namespace
