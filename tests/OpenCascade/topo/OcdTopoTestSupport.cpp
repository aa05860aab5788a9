// The box fixture of the shape wrapper tests.
#include "OcdTopoTestSupport.h"

#include "OcdTopoModules.h"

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
    TOcdBinder b(3, "TBRepPrimAPI_MakeBox");
    b.Bind(Box.Free, "00_FreeHandle");
    b.Bind(Box.Create, "01_CreateHandle");
    b.Bind(Box.Solid, "09_Solid");
    TOcdBinder bb(3, "TBRep_Builder");
    bb.Bind(Box.CreateBuilder, "00_CreateHandle");
    bb.Bind(Box.FreeBuilder, "00_FreeHandle");
    Maker = Box.Create(10.0, 20.0, 30.0);
    Solid.CreateInstance(Box.Solid(Maker), false);
}

void OcdBoxFixture::TearDown() {
    Solid.Finalize();
    if (FBuilder) {
        Box.FreeBuilder(reinterpret_cast<void*>(FBuilder->CppPtr()));
        FBuilder->Finalize();
    }
    if (Maker) {
        Box.Free(Maker);
    }
}

std::unique_ptr<TTopoDS_Shape> OcdBoxFixture::Part(TTopAbs_ShapeEnum kind, int n) {
    auto ex = TTopExp_Explorer::Create(Solid, kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
    for (int i = 1; i < n; ++i) {
        ex->Next();
    }
    return ex->Current().Create_Copy();
}

TTopoDS_Builder& OcdBoxFixture::Builder() {
    if (!FBuilder) {
        FBuilder = std::make_unique<TTopoDS_Builder>();
        FBuilder->CreateInstance(Box.CreateBuilder(), false);
    }
    return *FBuilder;
}
