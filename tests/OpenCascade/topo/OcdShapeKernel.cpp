// Shapes for the tests of the topology and algorithm wrappers.
#include "OcdShapeKernel.h"

#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "OcdGeomModules.h"
#include "OcdTopoModules.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.TopTools.h"
#include "ocd.gp.h"

namespace {
struct TEntries {
    TOcdEntry<BRepPrimAPI_MakeBox_00_FreeHandle_fn> FreeBox;
    TOcdEntry<BRepPrimAPI_MakeBox_02_CreateHandle_fn> Box;
    TOcdEntry<BRepPrimAPI_MakeBox_07_Shell_fn> Shell;
    TOcdEntry<BRepPrimAPI_MakeBox_09_Solid_fn> Solid;
    TOcdEntry<BRepPrimAPI_MakeCylinder_00_FreeHandle_fn> FreeCylinder;
    TOcdEntry<BRepPrimAPI_MakeCylinder_01_CreateHandle_fn> Cylinder;
    TOcdEntry<GProp_GProps_00_FreeHandle_fn> FreeProps;
    TOcdEntry<GProp_GProps_01_CreateHandle_fn> Props;
    TOcdEntry<GProp_GProps_04_Mass_fn> Mass;
    TOcdEntry<BRepGProp_04_VolumeProperties_fn> VolumeProperties;
};
TEntries E;
bool Bound = false;

} // namespace

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::CopyOf(const void* shape) {
    TTopoDS_Shape view;
    view.CreateInstance(shape, false);
    return view.Create_Copy();
}

bool OcdShapeKernel::Ready() {
    if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(3)->Loaded()) {
        return false;
    }
    if (!Bound) {
        TOcdBinder box(3, "TBRepPrimAPI_MakeBox");
        box.Bind(E.FreeBox, "00_FreeHandle");
        box.Bind(E.Box, "02_CreateHandle");
        box.Bind(E.Shell, "07_Shell");
        box.Bind(E.Solid, "09_Solid");
        TOcdBinder cyl(3, "TBRepPrimAPI_MakeCylinder");
        cyl.Bind(E.FreeCylinder, "00_FreeHandle");
        cyl.Bind(E.Cylinder, "01_CreateHandle");
        TOcdBinder props(1, "TGProp_GProps");
        props.Bind(E.FreeProps, "00_FreeHandle");
        props.Bind(E.Props, "01_CreateHandle");
        props.Bind(E.Mass, "04_Mass");
        TOcdBinder gprop(3, "TBRepGProp");
        gprop.Bind(E.VolumeProperties, "04_VolumeProperties");
        Bound = true;
    }
    return true;
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::Box(double x, double y, double z, double dx,
                                                   double dy, double dz) {
    auto corner = Tgp_Pnt::Create(x, y, z);
    void* maker = E.Box(*corner, dx, dy, dz);
    auto result = CopyOf(E.Solid(maker));
    E.FreeBox(maker);
    return result;
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::BoxShell(double dx, double dy, double dz) {
    auto corner = Tgp_Pnt::Create(0.0, 0.0, 0.0);
    void* maker = E.Box(*corner, dx, dy, dz);
    auto result = CopyOf(E.Shell(maker));
    E.FreeBox(maker);
    return result;
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::Cylinder(double r, double h) {
    void* maker = E.Cylinder(r, h);
    // The maker's result through the makers' common root, as the program reads it.
    TBRepBuilderAPI_MakeShape view;
    view.CreateInstance(maker, false);
    auto result = view.Shape().Create_Copy();
    view.Finalize();
    E.FreeCylinder(maker);
    return result;
}

double OcdShapeKernel::Volume(const TTopoDS_Shape& S) {
    void* props = E.Props();
    E.VolumeProperties(S, props, 0, 0, 0);
    const double v = E.Mass(props);
    E.FreeProps(props);
    return v;
}

int OcdShapeKernel::Count(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind) {
    auto map = TTopTools_IndexedMapOfShape::Create(1);
    TTopExp::MapShapes(S, kind, *map);
    return map->Extent();
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::Sub(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind,
                                                   int n) {
    auto ex = TTopExp_Explorer::Create(S, kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
    for (int i = 1; i < n; ++i) {
        ex->Next();
    }
    return ex->Current().Create_Copy();
}

void OcdShapeTest::SetUpTestSuite() {
    InitializeOcdGeomModules();
    InitializeOcdTopoModules();
}
void OcdShapeTest::TearDownTestSuite() {
    FinalizeOcdTopoModules();
    FinalizeOcdGeomModules();
}
void OcdShapeTest::SetUp() {
    if (!OcdShapeKernel::Ready()) {
        GTEST_SKIP() << "the bridge libraries are not available";
    }
}
