// Shapes for the tests of the topology, algorithm and tool wrappers.
#include "OcdShapeKernel.h"

#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "OcdGeomModules.h"
#include "OcdTopoModules.h"
#include "ocd.BRep.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepMesh.h"
#include "ocd.BRepPrimAPI.h"
#include "ocd.TopTools.h"
#include "ocd.gp.h"

namespace {
// Builds the test shapes with the kernel's primitive makers and measures, meshes, counts and picks
// parts of them. The makers are temporaries, so each result is copied before it is returned. Mass
// properties are reached through entries bound by name, held in one shared table. Ready has to
// succeed before Volume is called, because it is what fills that table; the fixture's SetUp sees
// to this for each test.
struct TEntries {
    TOcdEntry<GProp_GProps_00_FreeHandle_fn> FreeProps;
    TOcdEntry<GProp_GProps_01_CreateHandle_fn> Props;
    TOcdEntry<GProp_GProps_04_Mass_fn> Mass;
    TOcdEntry<BRepGProp_04_VolumeProperties_fn> VolumeProperties;
};
TEntries E;
bool Bound = false;

// A copy of the maker's result as a plain shape, owned apart from the maker.
std::unique_ptr<TTopoDS_Shape> Owned(const TTopoDS_Shape& result) {
    // The maker behind the result lives until the end of the caller's return expression, so the
    // copy is taken while the result still exists.
    return result.Create_Copy();
}

} // namespace

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::CopyOf(const void* shape) {
    TTopoDS_Shape view;
    // The view is only a temporary window on the kernel's shape; the caller receives the separate
    // copy.
    view.CreateInstance(shape, false);
    return view.Create_Copy();
}

bool OcdShapeKernel::Ready() {
    if (!OcdWrappersReady() || !TOpenCascadeDLL::GetInstance(3)->Loaded()) {
        return false;
    }
    // An earlier return leaves Bound false, so a later call tries again; once bound, later calls
    // skip this block.
    if (!Bound) {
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
    return Owned(TBRepPrimAPI_MakeBox::Create(*Tgp_Pnt::Create(x, y, z), dx, dy, dz)->Solid());
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::BoxShell(double dx, double dy, double dz) {
    return Owned(
        TBRepPrimAPI_MakeBox::Create(*Tgp_Pnt::Create(0.0, 0.0, 0.0), dx, dy, dz)->Shell());
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::Cylinder(double r, double h) {
    // The maker's result through the makers' common root, as the program reads it.
    return Owned(TBRepPrimAPI_MakeCylinder::Create(r, h)->Shape());
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::Sphere(double r) {
    return Owned(TBRepPrimAPI_MakeSphere::Create(r)->Solid());
}

std::unique_ptr<TTopoDS_Compound>
OcdShapeKernel::Compound(const std::vector<const TTopoDS_Shape*>& parts) {
    auto builder = TBRep_Builder::Create();
    auto c = TTopoDS_Compound::Create();
    builder->MakeCompound(*c);
    for (const TTopoDS_Shape* p : parts) {
        builder->Add(*c, *p);
    }
    return c;
}

void OcdShapeKernel::Mesh(const TTopoDS_Shape& S, double deflection) {
    // The constructor does the meshing, so the object can be dropped at once. The deflection is
    // absolute, not relative to edge size, and 0.5 is the angular limit in radians.
    TBRepMesh_IncrementalMesh::Create(S, deflection, false, 0.5, false);
}

double OcdShapeKernel::Volume(const TTopoDS_Shape& S) {
    void* props = E.Props();
    E.VolumeProperties(S, props, 0, 0, 0);
    const double v = E.Mass(props);
    // The properties object is released by hand, and only after the mass has been read from it.
    E.FreeProps(props);
    return v;
}

int OcdShapeKernel::Count(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind) {
    // An indexed map keeps a shared sub-shape once, so a box gives 12 edges although its six faces
    // reach 24.
    auto map = TTopTools_IndexedMapOfShape::Create(1);
    TTopExp::MapShapes(S, kind, *map);
    return map->Extent();
}

std::unique_ptr<TTopoDS_Shape> OcdShapeKernel::Sub(const TTopoDS_Shape& S, TTopAbs_ShapeEnum kind,
                                                   int n) {
    auto ex = TTopExp_Explorer::Create(S, kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
    // The explorer starts on the first match, so n = 1 takes no step and n = 3 takes two. It
    // counts occurrences, so a shared edge can come up again, and n must not exceed their number.
    for (int i = 1; i < n; ++i) {
        ex->Next();
    }
    return ex->Current().Create_Copy();
}

void OcdShapeTest::SetUp() {
    if (!OcdShapeKernel::Ready()) {
        GTEST_SKIP() << "the bridge libraries are not available";
    }
}
