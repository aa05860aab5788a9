// The box fixture of the shape wrapper tests.
#include "OcdTopoTestSupport.h"

#include "OcdShapeKernel.h"
#include "OcdTopoModules.h"
#include "ocd.BRep.h"

// Brings the bridge modules up once for the whole suite and gives a running test its own 10 x 20 x
// 30 box. Tests skip when the bridge libraries did not load.
void OcdBoxFixture::SetUpTestSuite() {
    InitializeOcdTopoModules();
}
void OcdBoxFixture::TearDownTestSuite() {
    FinalizeOcdTopoModules();
}

void OcdBoxFixture::SetUp() {
    if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(3)->Loaded()) {
        GTEST_SKIP() << "the bridge libraries are not available";
    }
    FBox = OcdShapeKernel::Box(0, 0, 0, 10.0, 20.0, 30.0);
    Solid.CreateInstance(FBox->CppPtr(), false);
}

void OcdBoxFixture::TearDown() {
    // The view goes before the box it points at. GoogleTest calls TearDown after a skipped SetUp
    // too, when both may be empty.
    Solid.Finalize();
    FBuilder.reset();
    FBox.reset();
}

std::unique_ptr<TTopoDS_Shape> OcdBoxFixture::Part(TTopAbs_ShapeEnum kind, int n) {
    return OcdShapeKernel::Sub(Solid, kind, n);
}

TTopoDS_Builder& OcdBoxFixture::Builder() {
    if (!FBuilder) {
        FBuilder = TBRep_Builder::Create();
    }
    return *FBuilder;
}
