// Tests of the boundary-representation exports of GeoBridge3, called by name through dlopen
// together with GeoBridge1 and GeoBridge2; shapes themselves come from another library, so
// these tests keep to the representation objects, the builder and the solution checks.
#include "BridgeTestSupport.h"
#include "GeoBridge1.h"
#include "GeoBridge2.h"
#include "GeoBridge3.h"

namespace {

using qvtest::ThrownType;

class GeoBridge3 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Lib1 = qvtest::OpenBridge("GeoBridge1.so");
        Lib2 = qvtest::OpenBridge("GeoBridge2.so");
        Lib3 = qvtest::OpenBridge("GeoBridge3.so");
    }
    static void* Lib1;
    static void* Lib2;
    static void* Lib3;
};
void* GeoBridge3::Lib1 = nullptr;
void* GeoBridge3::Lib2 = nullptr;
void* GeoBridge3::Lib3 = nullptr;

#define G1(name) qvtest::BindExport<name##_fn>(Lib1, "_" #name)
#define G2(name) qvtest::BindExport<name##_fn>(Lib2, "_" #name)
#define G3(name) qvtest::BindExport<name##_fn>(Lib3, "_" #name)

TEST_F(GeoBridge3, BuilderAndNullPointers) {
    void* builder = G3(BRep_Builder_00_CreateHandle)();
    ASSERT_NE(builder, nullptr);
    G3(BRep_Builder_00_FreeHandle)(builder);
    G3(BRep_Builder_00_FreeHandle)(nullptr);
    G3(BRep_TVertex_00_FreeHandle)(nullptr);
    G3(Handle_BRep_TFace_00_FreeHandle)(nullptr);
}

TEST_F(GeoBridge3, VertexToleranceOnlyGrows) {
    void* vertex = G3(BRep_TVertex_01_CreateHandle)();
    auto tolerance = G3(BRep_TVertex_02_Tolerance);
    G3(BRep_TVertex_03_Tolerance)(vertex, 1);
    G3(BRep_TVertex_04_UpdateTolerance)(vertex, 0.5);
    EXPECT_EQ(tolerance(vertex), 1);
    G3(BRep_TVertex_04_UpdateTolerance)(vertex, 2);
    EXPECT_EQ(tolerance(vertex), 2);
    G3(BRep_TVertex_00_FreeHandle)(vertex);
}

TEST_F(GeoBridge3, FaceFamilyRefusesAnEdge) {
    void* edgeCell = G3(Handle_BRep_TEdge_00_CreateHandle)(G3(BRep_TEdge_01_CreateHandle)());
    EXPECT_EQ(G3(Handle_BRep_TFace_00_IsClass)(edgeCell), 0);
    void* cast = G3(Handle_BRep_TFace_00_CreateAsClass)(edgeCell);
    EXPECT_EQ(G3(Handle_BRep_TFace_00_IsNull)(cast), 1);
    EXPECT_EQ(G3(Handle_BRep_TFace_00_IsNull)(edgeCell), 0);
    G3(Handle_BRep_TFace_00_FreeHandle)(cast);
    G3(Handle_BRep_TFace_00_FreeHandle)(edgeCell);
}

TEST_F(GeoBridge3, CurveRepresentationRangeGoesThroughItsOwnClass) {
    // The location of a fresh face serves as the identity location.
    void* face = G3(BRep_TFace_01_CreateHandle)();
    const void* location = G3(BRep_TFace_04_Location)(face);
    void* origin = G1(gp_Pnt2d_03_CreateHandle)(0, 0);
    void* dir = G1(gp_Dir2d_01_CreateHandle)();
    void* line =
        G2(Handle_Geom2d_Curve_00_CreateHandle)(G2(Geom2d_Line_03_CreateHandle)(origin, dir));
    void* ax3 = G1(gp_Ax3_01_CreateHandle)();
    void* plane = G2(Handle_Geom_Surface_00_CreateHandle)(G2(Geom_Plane_01_CreateHandle)(ax3));

    void* rep = G3(BRep_CurveOnSurface_01_CreateHandle)(line, plane, location);
    G3(BRep_GCurve_01_SetRange)(rep, 1, 4);
    G3(BRep_GCurve_05_First)(rep, 2);
    EXPECT_EQ(G3(BRep_GCurve_03_First)(rep), 2);
    double first = 0, last = 0;
    G3(BRep_GCurve_02_Range)(rep, &first, &last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    G3(BRep_CurveOnSurface_00_FreeHandle)(rep);

    G2(Handle_Geom_Surface_00_FreeHandle)(plane);
    G2(Handle_Geom2d_Curve_00_FreeHandle)(line);
    G1(gp_Ax3_00_FreeHandle)(ax3);
    G1(gp_Dir2d_00_FreeHandle)(dir);
    G1(gp_Pnt2d_00_FreeHandle)(origin);
    G3(BRep_TFace_00_FreeHandle)(face);
}

TEST_F(GeoBridge3, SolutionNumbersAreChecked) {
    void* dist = G3(BRepExtrema_DistShapeShape_01_CreateHandle)();
    auto pointOn1 = G3(BRepExtrema_DistShapeShape_12_PointOnShape1);
    ASSERT_EQ(G3(BRepExtrema_DistShapeShape_09_NbSolution)(dist), 0);
    for (int n : {0, 1}) {
        EXPECT_EQ(ThrownType([&] { pointOn1(dist, n); }), "Standard_OutOfRange") << n;
    }
    G3(BRepExtrema_DistShapeShape_00_FreeHandle)(dist);

    void* ext = G3(BRepExtrema_ExtPF_01_CreateHandle)();
    auto point = G3(BRepExtrema_ExtPF_09_Point);
    EXPECT_EQ(ThrownType([&] { point(ext, 0); }), "Standard_OutOfRange");
    G3(BRepExtrema_ExtPF_00_FreeHandle)(ext);
}

TEST_F(GeoBridge3, ModificationFamiliesAndScalarReferences) {
    void* trsf = G1(gp_Trsf_01_CreateHandle)();
    void* mod = G3(BRepTools_TrsfModification_01_CreateHandle)(trsf);
    void* cell = G3(Handle_BRepTools_Modification_00_CreateHandle)(mod);
    EXPECT_EQ(G3(Handle_BRepTools_TrsfModification_00_IsClass)(cell), 1);
    EXPECT_EQ(G3(Handle_BRepTools_Modification_00_IsClass)(cell), 1);
    G3(Handle_BRepTools_TrsfModification_00_FreeHandle)(cell);
    G1(gp_Trsf_00_FreeHandle)(trsf);

    void* reshape = G3(BRepTools_ReShape_01_CreateHandle)();
    uint8_t* mode = G3(BRepTools_ReShape_10_ModeConsiderLocation)(reshape);
    *mode = 1;
    EXPECT_EQ(*G3(BRepTools_ReShape_10_ModeConsiderLocation)(reshape), 1);
    *mode = 0;
    EXPECT_EQ(*G3(BRepTools_ReShape_10_ModeConsiderLocation)(reshape), 0);
    G3(BRepTools_ReShape_00_FreeHandle)(reshape);
}

} // namespace
