// Starts the modules up to the standard console generation around the test run, after the
// framework's.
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
#include "StdGenModules.h"
#include "SysWinDirs.h"

namespace {
// Starts the modules one after another before the first test and stops them in exactly the
// opposite order after the last, so that each module is finalized while those started before it
// are still up. A module added to SetUp needs its counterpart at the mirrored place in TearDown.
class TStdGenModulesEnv : public testing::Environment {
public:
    void SetUp() override {
        // First, so that the catalogue's start reads the resources' tables.
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-StdGen", "", 0);
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeArticleModules();
        InitializeModelTypesModules();
        InitializeElementModules();
        InitializeSolidModules();
        InitializeCatalogueModules();
        InitializeKitModules();
        InitializeModelModules();
        InitializeStdGenModules();
    }
    void TearDown() override {
        FinalizeStdGenModules();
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
// This initializer runs before main, so the environment is registered in time for RUN_ALL_TESTS.
// Googletest owns the object from here on and deletes it.
testing::Environment* const StdGenModulesEnv =
    testing::AddGlobalTestEnvironment(new TStdGenModulesEnv);
} // namespace
