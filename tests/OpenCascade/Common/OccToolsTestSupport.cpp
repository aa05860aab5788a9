// The solid fixture of the kernel tool layer tests.
#include "OccToolsTestSupport.h"

#include <cmath>

#include "OcdGeomModules.h"
#include "OcdTopoModules.h"
#include "SysGeom3D.h"

void OccShapesFixture::SetUpTestSuite() {
    InitializeOcdGeomModules();
    InitializeOcdTopoModules();
}
void OccShapesFixture::TearDownTestSuite() {
    FinalizeOcdTopoModules();
    FinalizeOcdGeomModules();
}

void OccShapesFixture::SetUp() {
    if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(2)->Loaded() ||
        !TOpenCascadeDLL::GetInstance(3)->Loaded()) {
        GTEST_SKIP() << "the bridge libraries are not available";
    }
    TOcdBinder box(3, "TBRepPrimAPI_MakeBox");
    box.Bind(E.FreeBox, "00_FreeHandle");
    box.Bind(E.CreateBox, "01_CreateHandle");
    box.Bind(E.BoxSolid, "09_Solid");
    TOcdBinder cyl(3, "TBRepPrimAPI_MakeCylinder");
    cyl.Bind(E.FreeCylinder, "00_FreeHandle");
    cyl.Bind(E.CreateCylinder, "01_CreateHandle");
    TOcdBinder sph(3, "TBRepPrimAPI_MakeSphere");
    sph.Bind(E.FreeSphere, "00_FreeHandle");
    sph.Bind(E.CreateSphere, "01_CreateHandle");
    TOcdBinder axis(3, "TBRepPrimAPI_MakeOneAxis");
    axis.Bind(E.OneAxisSolid, "07_Solid");
    TOcdBinder bb(3, "TBRep_Builder");
    bb.Bind(E.CreateBuilder, "00_CreateHandle");
    bb.Bind(E.FreeBuilder, "00_FreeHandle");
    TOcdBinder mesh(3, "TBRepMesh_IncrementalMesh");
    mesh.Bind(E.CreateMesh, "03_CreateHandle");
    mesh.Bind(E.FreeMesh, "00_FreeHandle");
}

void OccShapesFixture::Mesh(const TTopoDS_Shape& s, double deflection) {
    E.FreeMesh(E.CreateMesh(s, deflection, 0, 0.5, 0));
}

void OccShapesFixture::TearDown() {
    FShapes.clear();
    if (FBuilder) {
        E.FreeBuilder(reinterpret_cast<void*>(FBuilder->CppPtr()));
        FBuilder->Finalize();
    }
    for (auto& free : FMakers) {
        free();
    }
}

TTopoDS_Solid& OccShapesFixture::Box(double dx, double dy, double dz) {
    void* maker = E.CreateBox(dx, dy, dz);
    FMakers.push_back([this, maker] { E.FreeBox(maker); });
    auto s = std::make_unique<TTopoDS_Solid>();
    s->CreateInstance(E.BoxSolid(maker), false);
    FShapes.push_back(std::move(s));
    return static_cast<TTopoDS_Solid&>(*FShapes.back());
}

TTopoDS_Solid& OccShapesFixture::Cylinder(double r, double h) {
    void* maker = E.CreateCylinder(r, h);
    FMakers.push_back([this, maker] { E.FreeCylinder(maker); });
    auto s = std::make_unique<TTopoDS_Solid>();
    s->CreateInstance(E.OneAxisSolid(maker), false);
    FShapes.push_back(std::move(s));
    return static_cast<TTopoDS_Solid&>(*FShapes.back());
}

TTopoDS_Solid& OccShapesFixture::Sphere(double r) {
    void* maker = E.CreateSphere(r);
    FMakers.push_back([this, maker] { E.FreeSphere(maker); });
    auto s = std::make_unique<TTopoDS_Solid>();
    s->CreateInstance(E.OneAxisSolid(maker), false);
    FShapes.push_back(std::move(s));
    return static_cast<TTopoDS_Solid&>(*FShapes.back());
}

TTopoDS_Compound& OccShapesFixture::Compound(const std::vector<const TTopoDS_Shape*>& parts) {
    if (!FBuilder) {
        FBuilder = std::make_unique<TTopoDS_Builder>();
        FBuilder->CreateInstance(E.CreateBuilder(), false);
    }
    auto c = TTopoDS_Compound::Create();
    FBuilder->MakeCompound(*c);
    for (const TTopoDS_Shape* p : parts) {
        FBuilder->Add(*c, *p);
    }
    TTopoDS_Compound& res = *c;
    FShapes.push_back(std::move(c));
    return res;
}

std::unique_ptr<TTopoDS_Shape> OccShapesFixture::Part(const TTopoDS_Shape& s,
                                                      TTopAbs_ShapeEnum kind, int n) {
    auto ex = TTopExp_Explorer::Create(s, kind, TopAbs_SHAPE);
    for (int i = 1; i < n; ++i) {
        ex->Next();
    }
    return ex->Current().Create_Copy();
}

testing::AssertionResult NearVector(const TVector3D& expected, const TVector3D& actual,
                                    double eps) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= eps)) {
            return testing::AssertionFailure()
                   << "expected " << VectorToText3D(expected, "", true, 0, 0) << ", got "
                   << VectorToText3D(actual, "", true, 0, 0);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult NearMatrix(const TMatrix& expected, const TMatrix& actual, double eps) {
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= eps)) {
            return testing::AssertionFailure()
                   << "entry " << i << ": expected " << expected[i] << ", got " << actual[i];
        }
    }
    return testing::AssertionSuccess();
}
