// Test fixture of the exchange wrappers: a drilled plate, a compound of a box and a cylinder,
// meshing, volumes, bounds and counts, all made through the bridge's own exports called by
// name, and the kernel's readers reached the same way, as the reference for the wrappers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "GeoBridge5.h"
#include "GeoBridge6.h"
#include "OcdWrapperTestSupport.h"
#include "ocd.IgesControl.h"
#include "ocd.StepControl.h"
#include "ocd.StlAPI.h"
#include "ocd.TopExp.h"

// What a shape is made of, compared as a whole.
struct TShapeFacts {
    TTopAbs_ShapeEnum Kind = TTopAbs_ShapeEnum::TopAbs_SHAPE;
    int Solids = 0;
    int Faces = 0;
    double Volume = 0;
};
std::ostream& operator<<(std::ostream& os, const TShapeFacts& f);

struct TBounds {
    double Min[3] = {0, 0, 0};
    double Max[3] = {0, 0, 0};
};

class OcdExchangeFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

public:
    // The table-driven tests call these from their rows.
    // 100 x 60 x 10 at the origin with a through hole of radius 10 at (50, 30).
    static constexpr double PlateVolume = 100.0 * 60.0 * 10.0 - 3.14159265358979323846 * 1000.0;
    std::unique_ptr<TTopoDS_Shape> DrilledPlate();
    // A 10 x 20 x 30 box and, clear of it, a cylinder of radius 5 and height 40 at x = 50.
    std::unique_ptr<TTopoDS_Shape> BoxAndCylinder();
    // Meshes the shape in place (its faces keep the triangulation).
    void Mesh(const TTopoDS_Shape& shape, double deflection = 0.5);

    // Kind, solids, faces and exact volume.
    TShapeFacts Facts(const TTopoDS_Shape& shape);
    // The bounds of the shape's vertices.
    TBounds VertexBounds(const TTopoDS_Shape& shape);
    int Count(const TTopoDS_Shape& shape, TTopAbs_ShapeEnum kind);
    // The direct children, walked with TTopoDS_Iterator.
    int Children(const TTopoDS_Shape& shape);

    // The kernel's reader called through its exports by name: status, then the one shape.
    std::unique_ptr<TTopoDS_Shape> KernelReadStep(const std::string& file);
    std::unique_ptr<TTopoDS_Shape> KernelReadIges(const std::string& file);
    std::unique_ptr<TTopoDS_Shape> KernelReadStl(const std::string& file);

    struct TEntries {
        TOcdEntry<gp_Pnt_03_CreateHandle_fn> PntCreate;
        TOcdEntry<gp_Pnt_00_FreeHandle_fn> PntFree;
        TOcdEntry<gp_Dir_04_CreateHandle_fn> DirCreate;
        TOcdEntry<gp_Dir_00_FreeHandle_fn> DirFree;
        TOcdEntry<gp_Ax2_03_CreateHandle_fn> Ax2Create;
        TOcdEntry<gp_Ax2_00_FreeHandle_fn> Ax2Free;
        TOcdEntry<gp_Pnt_12_X_fn> X;
        TOcdEntry<gp_Pnt_13_Y_fn> Y;
        TOcdEntry<gp_Pnt_14_Z_fn> Z;
        TOcdEntry<BRepPrimAPI_MakeBox_02_CreateHandle_fn> BoxCreate;
        TOcdEntry<BRepPrimAPI_MakeBox_09_Solid_fn> BoxSolid;
        TOcdEntry<BRepPrimAPI_MakeBox_00_FreeHandle_fn> BoxFree;
        TOcdEntry<BRepPrimAPI_MakeCylinder_03_CreateHandle_fn> CylCreate;
        TOcdEntry<BRepPrimAPI_MakeOneAxis_07_Solid_fn> CylSolid;
        TOcdEntry<BRepPrimAPI_MakeCylinder_00_FreeHandle_fn> CylFree;
        TOcdEntry<BRepAlgoAPI_Cut_04_CreateHandle_fn> CutCreate;
        TOcdEntry<BRepBuilderAPI_MakeShape_02_Shape_fn> CutShape;
        TOcdEntry<BRepAlgoAPI_Cut_00_FreeHandle_fn> CutFree;
        TOcdEntry<BRep_Builder_00_CreateHandle_fn> BuilderCreate;
        TOcdEntry<BRep_Builder_00_FreeHandle_fn> BuilderFree;
        TOcdEntry<BRepMesh_IncrementalMesh_03_CreateHandle_fn> MeshCreate;
        TOcdEntry<BRepMesh_IncrementalMesh_00_FreeHandle_fn> MeshFree;
        TOcdEntry<BRep_Tool_43_Pnt_fn> VertexPnt;
        TOcdEntry<STEPControl_Reader_01_CreateHandle_fn> StepCreate;
        TOcdEntry<STEPControl_Reader_00_FreeHandle_fn> StepFree;
        TOcdEntry<IGESControl_Reader_01_CreateHandle_fn> IgesCreate;
        TOcdEntry<IGESControl_Reader_00_FreeHandle_fn> IgesFree;
        TOcdEntry<XSControl_Reader_08_ReadFile_fn> ReadFile;
        TOcdEntry<XSControl_Reader_18_TransferRoots_fn> TransferRoots;
        TOcdEntry<XSControl_Reader_22_OneShape_fn> OneShape;
        TOcdEntry<StlAPI_Reader_00_CreateHandle_fn> StlCreate;
        TOcdEntry<StlAPI_Reader_01_Read__fn> StlRead;
        TOcdEntry<StlAPI_Reader_00_FreeHandle_fn> StlFree;
    };
    static TEntries K;

private:
    std::unique_ptr<TTopoDS_Shape> KernelReadXs(void* reader, const std::string& file,
                                                void (*freeReader)(void*));
};

// The sample files of the kernel's data package; empty when the package is missing.
std::string SampleFile(const std::string& relative);
