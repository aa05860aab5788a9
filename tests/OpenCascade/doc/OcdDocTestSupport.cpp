// The document fixture of the document-framework wrapper tests.
#include "OcdDocTestSupport.h"

#include "OcdDocModules.h"

// Brings the kernel up in layers, shape support before document modules, and takes it down in
// reverse. Each test gets its own document, reached through FDoc, a handle that the application
// wrapper in FApp caches.
void OcdDocFixture::SetUpTestSuite() {
    OcdShapeTest::SetUpTestSuite();
    InitializeOcdDocModules();
}
void OcdDocFixture::TearDownTestSuite() {
    FinalizeOcdDocModules();
    OcdShapeTest::TearDownTestSuite();
}

void OcdDocFixture::SetUp() {
    OcdShapeTest::SetUp();
    if (IsSkipped()) {
        return;
    }
    for (int i : {4, 5, 6}) {
        if (!TOpenCascadeDLL::GetInstance(i)->Loaded()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
    }
    FApp = TXCAFApp_Application::GetApplication_Create();
    FDoc = &App().NewDocument_Create(*Format());
}

void OcdDocFixture::TearDown() {
    // Also runs after a skipped SetUp, when both pointers are still null.
    if (FApp && FDoc) {
        App().Close(*FDoc);
    }
    FDoc = nullptr;
    FApp.reset();
}

std::unique_ptr<TTCollection_ExtendedString> OcdDocFixture::Format(const std::string& name) {
    return TTCollection_ExtendedString::Create(name, false);
}
