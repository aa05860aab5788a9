// Writes a STEP file as VRML 2.0 through the kernel's own VRML writer, for test data: the shape
// is meshed first, and the faces and triangles of that mesh are printed, so that a reader of the
// file can be checked against what the kernel meshed.
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Poly_Triangulation.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <VrmlAPI_Writer.hxx>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s <source.step> <target.wrl> [deflection]\n", argv[0]);
        return 2;
    }
    const double deflection = argc == 4 ? std::atof(argv[3]) : 0.5;
    STEPControl_Reader reader;
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone || reader.TransferRoots() == 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const TopoDS_Shape shape = reader.OneShape();
    BRepMesh_IncrementalMesh mesh(shape, deflection);
    int faces = 0, meshedFaces = 0, triangles = 0;
    for (TopExp_Explorer ex(shape, TopAbs_FACE); ex.More(); ex.Next()) {
        ++faces;
        TopLoc_Location loc;
        const Handle(Poly_Triangulation) tri =
            BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc);
        if (!tri.IsNull() && tri->NbTriangles() > 0) {
            ++meshedFaces;
            triangles += tri->NbTriangles();
        }
    }
    VrmlAPI_Writer writer;
    writer.SetRepresentation(VrmlAPI_ShadedRepresentation);
    writer.SetDeflection(deflection);
    if (!writer.Write(shape, argv[2], 2)) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("faces %d meshed %d triangles %d\n", faces, meshedFaces, triangles);
    return 0;
}
