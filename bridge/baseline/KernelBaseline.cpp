// The kernel called directly, as the baseline of the bridge benchmarks.
#include "KernelBaseline.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBndLib.hxx>
#include <BRepExtrema_ShapeProximity.hxx>
#include <Bnd_Box.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <vector>

// C-callable functions that build, cut, exchange, mesh and collide shapes by calling the kernel
// with no layer between. Shapes and scenes cross the boundary as untyped pointers to heap objects,
// which the caller owns and gives back through QvBaselineFreeShape or QvBaselineFreeScene.
// Functions that report an outcome return 1 for success and 0 for failure, while the mesh and
// collision functions return counts. A scene has a fixed order of use: add the shapes, mesh them,
// then count the pairs, because meshing also computes the boxes that the pair test indexes.
extern "C" __attribute__((visibility("default"))) double QvBaselineInlineX(int64_t n, double x) {
    gp_Pnt p(x, 2, 3);
    double sum = 0;
    for (int64_t i = 0; i < n; ++i) {
        // Keeps the getter inside the loop instead of folding the sum.
        asm volatile("" : "+m"(p));
        sum += p.X();
    }
    return sum;
}

extern "C" __attribute__((visibility("default"))) int QvBaselineMakeBox(double dx, double dy,
                                                                        double dz) {
    // The constructor only describes the box; asking for Shape() below makes the kernel build it.
    BRepPrimAPI_MakeBox box(dx, dy, dz);
    return box.Shape().IsNull() ? 0 : 1;
}

// The STEP roads of the exchange benchmarks, called the kernel's way.

extern "C" __attribute__((visibility("default"))) void* QvBaselineMakePlate() {
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(100, 60, 10).Shape();
    // The hole sits at the centre of the 100 x 60 plate, and the drill is exactly as tall as the
    // plate is thick, so its end caps lie in the plate's bottom and top faces.
    const TopoDS_Shape drill =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(50, 30, 0), gp::DZ()), 10, 10).Shape();
    // The heap object is a light handle onto reference-counted geometry; the caller must release
    // it with QvBaselineFreeShape.
    return new TopoDS_Shape(BRepAlgoAPI_Cut(plate, drill).Shape());
}

// A dx x dy x dz plate with nx x ny through holes from (x0, y0) at the given pitch, cut
// in one Boolean operation, written to a shape file.
static int WriteHolePlate(const char* file, double dx, double dy, double dz, int nx, int ny,
                          double x0, double y0, double pitch, double radius) {
    const TopoDS_Shape plate = BRepPrimAPI_MakeBox(dx, dy, dz).Shape();
    TopTools_ListOfShape tools;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            // Each drill starts 1 below the plate and is dz + 2 tall, so for dz = 10 it runs from
            // -1 to 11. Passing both faces keeps the caps from being coplanar with them.
            gp_Ax2 axis(gp_Pnt(x0 + pitch * i, y0 + pitch * j, -1), gp_Dir(0, 0, 1));
            tools.Append(BRepPrimAPI_MakeCylinder(axis, radius, dz + 2).Shape());
        }
    }
    TopTools_ListOfShape args;
    args.Append(plate);
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.Build();
    // The file is written only when the cut succeeded; the result is 1 only if both steps did.
    return cut.IsDone() && BRepTools::Write(cut.Shape(), file) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int QvBaselineWriteDrilledPlate(const char* file,
                                                                                  int holes) {
    // The count is per side, so 10 gives 100 holes: pitch 20, first centre at 10, radius 6,
    // leaving 8 between neighbours and 4 at the edges. The floating-point 200.0 avoids integer
    // division.
    const double pitch = 200.0 / holes;
    return WriteHolePlate(file, 200, 200, 10, holes, holes, pitch / 2, pitch / 2, pitch,
                          pitch * 0.3);
}

extern "C" __attribute__((visibility("default"))) int
QvBaselineWritePerforatedPlate(const char* file) {
    // 165 holes of radius 4, with centres from 25 to 375 along x and 25 to 275 along y, which
    // leaves 21 of material at each edge and 17 between neighbours.
    return WriteHolePlate(file, 400, 300, 20, 15, 11, 25, 25, 25, 4);
}

extern "C" __attribute__((visibility("default"))) void* QvBaselineReadShape(const char* file) {
    auto* shape = new TopoDS_Shape;
    BRep_Builder builder;
    // On failure the new shape is deleted here, so a null result leaves the caller nothing to
    // free.
    if (!BRepTools::Read(*shape, file, builder)) {
        delete shape;
        return nullptr;
    }
    return shape;
}

extern "C" __attribute__((visibility("default"))) void QvBaselineFreeShape(void* shape) {
    delete static_cast<TopoDS_Shape*>(shape);
}

extern "C" __attribute__((visibility("default"))) int QvBaselineWriteStep(const void* shape,
                                                                          const char* file) {
    STEPControl_Writer writer;
    if (writer.Transfer(*static_cast<const TopoDS_Shape*>(shape), STEPControl_AsIs, true) !=
        IFSelect_RetDone) {
        return 0;
    }
    return writer.Write(file) == IFSelect_RetDone ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int QvBaselineReadStep(const char* file) {
    STEPControl_Reader reader;
    if (reader.ReadFile(file) != IFSelect_RetDone) {
        return 0;
    }
    // ReadFile only loads the STEP model; this call translates it into shapes. Its count is not
    // used, since OneShape is null when nothing was translated.
    reader.TransferRoots();
    return reader.OneShape().IsNull() ? 0 : 1;
}

extern "C" __attribute__((visibility("default"))) int QvBaselineWriteSmallSolids(const char* file,
                                                                                 int count) {
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    const int row = 100;
    for (int i = 0; i < count; ++i) {
        // Rows of 100 at a spacing of 20: i = 250 lands at (1000, 40, 0). Boxes grow from this
        // point and cylinders are centred on it, yet neighbours stay apart.
        const gp_Pnt at(20.0 * (i % row), 20.0 * (i / row), 0);
        if (i % 2 == 0) {
            builder.Add(all, BRepPrimAPI_MakeBox(at, 10, 8, 6).Shape());
        } else {
            builder.Add(all, BRepPrimAPI_MakeCylinder(gp_Ax2(at, gp::DZ()), 4, 10).Shape());
        }
    }
    STEPControl_Writer writer;
    if (writer.Transfer(all, STEPControl_AsIs, true) != IFSelect_RetDone) {
        return 0;
    }
    return writer.Write(file) == IFSelect_RetDone ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int QvBaselineWriteAssembly(const char* file,
                                                                              int instances) {
    Handle(TDocStd_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    void* plate = QvBaselineMakePlate();
    // With false the plate stays a single part instead of being expanded as an assembly. The
    // document keeps its own reference to the geometry, so the heap handle can go at once.
    const TDF_Label part = shapes->AddShape(*static_cast<TopoDS_Shape*>(plate), false);
    QvBaselineFreeShape(plate);
    const TDF_Label assembly = shapes->NewShape();
    for (int i = 0; i < instances; ++i) {
        gp_Trsf place;
        // Ten instances to a row, 20 apart in both directions for the 100 x 60 plate; i = 13 goes
        // to (360, 80, 0). All refer to the one part label.
        place.SetTranslation(gp_Vec(120.0 * (i % 10), 80.0 * (i / 10), 0));
        shapes->AddComponent(assembly, part, TopLoc_Location(place));
    }
    // Adding components does not refresh the assembly's own compound, so this must come before the
    // transfer.
    shapes->UpdateAssemblies();
    STEPCAFControl_Writer writer;
    const bool written =
        writer.Transfer(doc, STEPControl_AsIs) && writer.Write(file) == IFSelect_RetDone;
    // The outcome is held in a variable so that the document is closed on failure too.
    app->Close(doc);
    return written ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int
QvBaselineMesh(void* shape, double linDeflection, double angDeflection) {
    const TopoDS_Shape& s = *static_cast<TopoDS_Shape*>(shape);
    // The deflection is absolute, the angle is in radians, and the last argument turns on parallel
    // meshing. The triangulation is stored in the shape itself, so a later call on the same shape
    // may find it already there.
    BRepMesh_IncrementalMesh mesh(s, linDeflection, false, angDeflection, true);
    int faces = 0;
    for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) {
        ++faces;
    }
    return faces;
}

// The proximity scene of the collision benchmark.

namespace {
// Boxes[i] belongs to Shapes[i]. A shape added after meshing has no box until QvBaselineSceneMesh
// runs again.
struct TProximityScene {
    std::vector<TopoDS_Shape> Shapes;
    std::vector<Bnd_Box> Boxes;
};

void AddPlaced(void* scene, const TopoDS_Shape& shape, const double* tm) {
    gp_Trsf t;
    // The matrix is column-major while SetValues takes rows, hence the stride of 4; the
    // translation is in tm[12], tm[13] and tm[14]. The bottom row (3, 7, 11, 15) is not read.
    t.SetValues(tm[0], tm[4], tm[8], tm[12], tm[1], tm[5], tm[9], tm[13], tm[2], tm[6], tm[10],
                tm[14]);
    static_cast<TProximityScene*>(scene)->Shapes.push_back(shape.Moved(TopLoc_Location(t)));
}
} // namespace

extern "C" __attribute__((visibility("default"))) void* QvBaselineNewScene() {
    return new TProximityScene;
}

extern "C" __attribute__((visibility("default"))) void QvBaselineFreeScene(void* scene) {
    delete static_cast<TProximityScene*>(scene);
}

extern "C" __attribute__((visibility("default"))) void
QvBaselineSceneAddBox(void* scene, double dx, double dy, double dz, const double* tm) {
    AddPlaced(scene, BRepPrimAPI_MakeBox(dx, dy, dz).Shape(), tm);
}

extern "C" __attribute__((visibility("default"))) void
QvBaselineSceneAddCylinder(void* scene, double radius, double height, const double* tm) {
    AddPlaced(scene, BRepPrimAPI_MakeCylinder(radius, height).Shape(), tm);
}

extern "C" __attribute__((visibility("default"))) void QvBaselineSceneMesh(void* scene,
                                                                           double linDeflection) {
    auto* s = static_cast<TProximityScene*>(scene);
    // Starting afresh keeps the boxes aligned with the shapes when a scene is meshed again.
    s->Boxes.clear();
    for (const TopoDS_Shape& shape : s->Shapes) {
        BRepMesh_IncrementalMesh mesh(shape, linDeflection, Standard_False, 0.5, Standard_False);
        Bnd_Box box;
        // Taken after meshing, so the box can be derived from the triangulation.
        BRepBndLib::Add(shape, box);
        s->Boxes.push_back(box);
    }
}

extern "C" __attribute__((visibility("default"))) int QvBaselineSceneCollidingPairs(void* scene) {
    const auto* s = static_cast<TProximityScene*>(scene);
    int hits = 0;
    const std::size_t n = s->Shapes.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // A cheap rejection before the costly test. It needs a box for each shape, so the
            // scene must have been meshed after the last addition.
            if (s->Boxes[i].IsOut(s->Boxes[j])) {
                continue;
            }
            // This works on the stored triangulations, so a hit means that triangles of the two
            // surfaces meet. Each unordered pair is visited once: 4 shapes give at most 6 tests.
            BRepExtrema_ShapeProximity proximity(s->Shapes[i], s->Shapes[j]);
            proximity.Perform();
            if (proximity.IsDone() && !proximity.OverlapSubShapes1().IsEmpty()) {
                ++hits;
            }
        }
    }
    return hits;
}
