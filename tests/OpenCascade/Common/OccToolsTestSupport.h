// Test fixture of the kernel tool layer: solids made through the bridge's own primitive
// exports, called by name, over the real bridge libraries.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "GeoBridge3.h"
#include "OcdWrapperTestSupport.h"
#include "SysWin.h"
#include "ocd.TopExp.h"
#include "ocd.TopoDS.h"

class OccShapesFixture : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Borrowed from their makers, valid until the end of the test.
    TTopoDS_Solid& Box(double dx, double dy, double dz);
    TTopoDS_Solid& Cylinder(double r, double h);
    TTopoDS_Solid& Sphere(double r);
    TTopoDS_Compound& Compound(const std::vector<const TTopoDS_Shape*>& parts);
    // Meshes every face of the shape (the triangulations stay in the shape).
    void Mesh(const TTopoDS_Shape& s, double deflection);
    // An owned copy of the n-th (from 1) sub-shape of kind in the explorer's order.
    static std::unique_ptr<TTopoDS_Shape> Part(const TTopoDS_Shape& s, TTopAbs_ShapeEnum kind,
                                               int n = 1);

private:
    struct TEntries {
        TOcdEntry<BRepPrimAPI_MakeBox_00_FreeHandle_fn> FreeBox;
        TOcdEntry<BRepPrimAPI_MakeBox_01_CreateHandle_fn> CreateBox;
        TOcdEntry<BRepPrimAPI_MakeBox_09_Solid_fn> BoxSolid;
        TOcdEntry<BRepPrimAPI_MakeCylinder_00_FreeHandle_fn> FreeCylinder;
        TOcdEntry<BRepPrimAPI_MakeCylinder_01_CreateHandle_fn> CreateCylinder;
        TOcdEntry<BRepPrimAPI_MakeSphere_00_FreeHandle_fn> FreeSphere;
        TOcdEntry<BRepPrimAPI_MakeSphere_01_CreateHandle_fn> CreateSphere;
        TOcdEntry<BRepPrimAPI_MakeOneAxis_07_Solid_fn> OneAxisSolid;
        TOcdEntry<BRep_Builder_00_CreateHandle_fn> CreateBuilder;
        TOcdEntry<BRep_Builder_00_FreeHandle_fn> FreeBuilder;
        TOcdEntry<BRepMesh_IncrementalMesh_03_CreateHandle_fn> CreateMesh;
        TOcdEntry<BRepMesh_IncrementalMesh_00_FreeHandle_fn> FreeMesh;
    };
    TEntries E;
    std::vector<std::function<void()>> FMakers;
    std::vector<std::unique_ptr<TTopoDS_Shape>> FShapes;
    std::unique_ptr<TTopoDS_Builder> FBuilder;
};

// Vectors equal within Eps, naming both on failure.
testing::AssertionResult NearVector(const TVector3D& expected, const TVector3D& actual,
                                    double eps = 1e-9);
testing::AssertionResult NearMatrix(const TMatrix& expected, const TMatrix& actual,
                                    double eps = 1e-9);
