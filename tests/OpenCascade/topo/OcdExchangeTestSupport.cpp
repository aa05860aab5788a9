// The shapes and the kernel-side reference reads of the exchange wrapper tests.
#include "OcdExchangeTestSupport.h"

#include "OcdShapeKernel.h"

#include <sys/stat.h>

#include <algorithm>
#include <ostream>

#include "OcdTopoModules.h"

// Builds test shapes and reads exchange files by calling the bridge libraries' exports directly,
// so that wrapper results can be compared with the kernel's own. SetUp fills the static table K,
// and the shape builders, the mesher, VertexBounds and the readers call through it, so none of
// them may run before SetUp has completed. Raw handles stay inside each method and are freed
// there, while shapes leave as wrappers held by unique_ptr. Facts, Count, Children and
// VertexBounds then reduce a shape to comparable numbers.
OcdExchangeFixture::TEntries OcdExchangeFixture::K;

// The cast is needed because a scoped enum has no stream output; with this operator gtest prints
// readable facts when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TShapeFacts& f) {
    return os << "{kind " << static_cast<int>(f.Kind) << ", solids " << f.Solids << ", faces "
              << f.Faces << ", volume " << f.Volume << "}";
}

std::string SampleFile(const std::string& relative) {
    const std::string path = "/usr/share/opencascade/data/" + relative;
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? path : std::string();
}

void OcdExchangeFixture::SetUpTestSuite() {
    InitializeOcdTopoModules();
}
void OcdExchangeFixture::TearDownTestSuite() {
    FinalizeOcdTopoModules();
}

// GTEST_SKIP returns from here, so on a skipped test K is not bound by this call and the test body
// does not run.
void OcdExchangeFixture::SetUp() {
    bool loaded = OcdShapeKernel::Ready();
    for (int i : {3, 5}) {
        loaded = loaded && TOpenCascadeDLL::GetInstance(i)->Loaded();
    }
    if (!loaded) {
        GTEST_SKIP() << "the bridge libraries are not available";
    }
    TOcdBinder pnt(1, "Tgp_Pnt");
    pnt.Bind(K.PntCreate, "03_CreateHandle");
    pnt.Bind(K.PntFree, "00_FreeHandle");
    pnt.Bind(K.X, "12_X");
    pnt.Bind(K.Y, "13_Y");
    pnt.Bind(K.Z, "14_Z");
    TOcdBinder dir(1, "Tgp_Dir");
    dir.Bind(K.DirCreate, "04_CreateHandle");
    dir.Bind(K.DirFree, "00_FreeHandle");
    TOcdBinder ax2(1, "Tgp_Ax2");
    ax2.Bind(K.Ax2Create, "03_CreateHandle");
    ax2.Bind(K.Ax2Free, "00_FreeHandle");
    TOcdBinder box(3, "TBRepPrimAPI_MakeBox");
    box.Bind(K.BoxCreate, "02_CreateHandle");
    box.Bind(K.BoxSolid, "09_Solid");
    box.Bind(K.BoxFree, "00_FreeHandle");
    TOcdBinder cyl(3, "TBRepPrimAPI_MakeCylinder");
    cyl.Bind(K.CylCreate, "03_CreateHandle");
    cyl.Bind(K.CylFree, "00_FreeHandle");
    // Solid is exported under the base class MakeOneAxis, hence the separate binder; CutShape is
    // likewise bound through MakeShape.
    TOcdBinder(3, "TBRepPrimAPI_MakeOneAxis").Bind(K.CylSolid, "07_Solid");
    TOcdBinder cut(3, "TBRepAlgoAPI_Cut");
    cut.Bind(K.CutCreate, "04_CreateHandle");
    cut.Bind(K.CutFree, "00_FreeHandle");
    TOcdBinder(3, "TBRepBuilderAPI_MakeShape").Bind(K.CutShape, "02_Shape");
    TOcdBinder builder(3, "TBRep_Builder");
    builder.Bind(K.BuilderCreate, "00_CreateHandle");
    builder.Bind(K.BuilderFree, "00_FreeHandle");
    TOcdBinder mesh(3, "TBRepMesh_IncrementalMesh");
    mesh.Bind(K.MeshCreate, "03_CreateHandle");
    mesh.Bind(K.MeshFree, "00_FreeHandle");
    TOcdBinder(3, "TBRep_Tool").Bind(K.VertexPnt, "43_Pnt");
    TOcdBinder step(5, "TSTEPControl_Reader");
    step.Bind(K.StepCreate, "01_CreateHandle");
    step.Bind(K.StepFree, "00_FreeHandle");
    TOcdBinder iges(5, "TIGESControl_Reader");
    iges.Bind(K.IgesCreate, "01_CreateHandle");
    iges.Bind(K.IgesFree, "00_FreeHandle");
    // ReadFile, TransferRoots and OneShape are bound once on the common reader base and serve both
    // STEP and IGES handles.
    TOcdBinder xs(5, "TXSControl_Reader");
    xs.Bind(K.ReadFile, "08_ReadFile");
    xs.Bind(K.TransferRoots, "18_TransferRoots");
    xs.Bind(K.OneShape, "22_OneShape");
    TOcdBinder stl(5, "TStlAPI_Reader");
    stl.Bind(K.StlCreate, "00_CreateHandle");
    stl.Bind(K.StlRead, "01_Read_");
    stl.Bind(K.StlFree, "00_FreeHandle");
}

namespace {
// A placement at (x, y, 0) along +Z, freed with the scope.
struct TPlacement {
    OcdExchangeFixture::TEntries& K;
    // P and D must stay declared before A: members are initialised in declaration order, and A is
    // built from both.
    void* P;
    void* D;
    void* A;
    TPlacement(OcdExchangeFixture::TEntries& k, double x, double y)
        : K(k), P(k.PntCreate(x, y, 0.0)), D(k.DirCreate(0.0, 0.0, 1.0)), A(k.Ax2Create(P, D)) {}
    ~TPlacement() {
        K.Ax2Free(A);
        K.DirFree(D);
        K.PntFree(P);
    }
};
} // namespace

// The drill is as high as the plate is thick, 10, so it removes pi * 10 * 10 * 10, about 3141.6,
// from 60000. The result is copied before the makers are freed.
std::unique_ptr<TTopoDS_Shape> OcdExchangeFixture::DrilledPlate() {
    TPlacement origin(K, 0, 0);
    TPlacement hole(K, 50, 30);
    void* plate = K.BoxCreate(origin.P, 100.0, 60.0, 10.0);
    void* drill = K.CylCreate(hole.A, 10.0, 10.0);
    void* cut = K.CutCreate(K.BoxSolid(plate), K.CylSolid(drill));
    auto result = OcdShapeKernel::CopyOf(K.CutShape(cut));
    K.CutFree(cut);
    K.CylFree(drill);
    K.BoxFree(plate);
    return result;
}

// The cylinder spans x from 45 to 55 and the box ends at x = 10, so the two solids never touch and
// their volumes simply add up.
std::unique_ptr<TTopoDS_Shape> OcdExchangeFixture::BoxAndCylinder() {
    TPlacement origin(K, 0, 0);
    TPlacement aside(K, 50, 0);
    void* box = K.BoxCreate(origin.P, 10.0, 20.0, 30.0);
    void* cyl = K.CylCreate(aside.A, 5.0, 40.0);
    void* raw = K.BuilderCreate();
    TTopoDS_Builder builder;
    // Passing false leaves the handle with this method, which frees it through BuilderFree below.
    builder.CreateInstance(raw, false);
    auto compound = TTopoDS_Compound::Create();
    builder.MakeCompound(*compound);
    TTopoDS_Shape part;
    part.CreateInstance(K.BoxSolid(box), false);
    builder.Add(*compound, part);
    part.CreateInstance(K.CylSolid(cyl), false);
    builder.Add(*compound, part);
    // Both wrappers let go of their borrowed handles before the makers and the raw builder are
    // freed.
    part.Finalize();
    builder.Finalize();
    K.BuilderFree(raw);
    K.CylFree(cyl);
    K.BoxFree(box);
    return compound;
}

void OcdExchangeFixture::Mesh(const TTopoDS_Shape& shape, double deflection) {
    // The maker meshes during construction and the triangulation lives in the faces, so it can be
    // freed at once. The deflection is absolute, the angular limit is 0.5 radians, and parallel
    // meshing is off.
    K.MeshFree(K.MeshCreate(shape, deflection, 0, 0.5, 0));
}

// The explorer visits a shared sub-shape once per occurrence: a box gives 6 faces but 24 edges,
// not 12.
int OcdExchangeFixture::Count(const TTopoDS_Shape& shape, TTopAbs_ShapeEnum kind) {
    int n = 0;
    for (auto ex = TTopExp_Explorer::Create(shape, kind, TTopAbs_ShapeEnum::TopAbs_SHAPE);
         ex->More(); ex->Next()) {
        ++n;
    }
    return n;
}

int OcdExchangeFixture::Children(const TTopoDS_Shape& shape) {
    int n = 0;
    // The two flags compose the parent's orientation and location into each child.
    for (auto it = TTopoDS_Iterator::Create(shape, true, true); it->More(); it->Next()) {
        EXPECT_FALSE(it->Value().IsNull());
        ++n;
    }
    return n;
}

TShapeFacts OcdExchangeFixture::Facts(const TTopoDS_Shape& shape) {
    TShapeFacts f;
    f.Kind = shape.ShapeType();
    f.Solids = Count(shape, TTopAbs_ShapeEnum::TopAbs_SOLID);
    f.Faces = Count(shape, TTopAbs_ShapeEnum::TopAbs_FACE);
    f.Volume = OcdShapeKernel::Volume(shape);
    return f;
}

// Curved faces count only through their vertices, so a cylinder's full width is not covered. A
// shape without vertices gives all zeros.
TBounds OcdExchangeFixture::VertexBounds(const TTopoDS_Shape& shape) {
    TBounds b;
    bool first = true;
    for (auto ex = TTopExp_Explorer::Create(shape, TTopAbs_ShapeEnum::TopAbs_VERTEX,
                                            TTopAbs_ShapeEnum::TopAbs_SHAPE);
         ex->More(); ex->Next()) {
        void* p = K.VertexPnt(ex->Current());
        const double xyz[3] = {K.X(p), K.Y(p), K.Z(p)};
        K.PntFree(p);
        for (int i = 0; i < 3; ++i) {
            // The first vertex seeds both limits; otherwise the initial zeros would pull a shape
            // lying at 10 to 20 down to a minimum of 0.
            b.Min[i] = first ? xyz[i] : std::min(b.Min[i], xyz[i]);
            b.Max[i] = first ? xyz[i] : std::max(b.Max[i], xyz[i]);
        }
        first = false;
    }
    return b;
}

// Takes over the reader and frees it on success and failure alike. Returns null when the file
// can't be read.
std::unique_ptr<TTopoDS_Shape>
OcdExchangeFixture::KernelReadXs(void* reader, const std::string& file, void (*freeReader)(void*)) {
    std::unique_ptr<TTopoDS_Shape> result;
    // Status 1 is the kernel's IFSelect_RetDone.
    if (K.ReadFile(reader, file.c_str()) == 1) {
        K.TransferRoots(reader);
        result = std::make_unique<TTopoDS_Shape>();
        // OneShape joins several transferred roots into one compound. Passing true hands the new
        // handle to the wrapper, so the result outlives the reader.
        result->CreateInstance(K.OneShape(reader), true);
    }
    freeReader(reader);
    return result;
}

std::unique_ptr<TTopoDS_Shape> OcdExchangeFixture::KernelReadStep(const std::string& file) {
    // The lambda reaches the static K without a capture, which lets it convert to the plain
    // function pointer.
    return KernelReadXs(K.StepCreate(), file, [](void* r) { K.StepFree(r); });
}

std::unique_ptr<TTopoDS_Shape> OcdExchangeFixture::KernelReadIges(const std::string& file) {
    return KernelReadXs(K.IgesCreate(), file, [](void* r) { K.IgesFree(r); });
}

// STL has its own reader class, which fills a shape supplied by the caller and reports success as
// non-zero; on failure that shape is dropped and null returned.
std::unique_ptr<TTopoDS_Shape> OcdExchangeFixture::KernelReadStl(const std::string& file) {
    void* reader = K.StlCreate();
    auto shape = TTopoDS_Shape::Create();
    const bool read = K.StlRead(reader, *shape, file.c_str()) != 0;
    K.StlFree(reader);
    return read ? std::move(shape) : nullptr;
}
