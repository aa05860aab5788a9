// Tests of the curve and surface exports of GeoBridge2 and of its handle families, called by
// name through dlopen together with the basic maths values of GeoBridge1.
#include <cmath>

#include "BridgeTestSupport.h"
#include "GeoBridge1.h"
#include "GeoBridge2.h"

namespace {

using qvtest::ThrownType;

class GeoBridge2 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Lib1 = qvtest::OpenBridge("GeoBridge1.so");
        Lib2 = qvtest::OpenBridge("GeoBridge2.so");
    }
    static void* Lib1;
    static void* Lib2;

    void SetUp() override {
        Ax2 = qvtest::BindExport<gp_Ax2_01_CreateHandle_fn>(Lib1, "_gp_Ax2_01_CreateHandle")();
        Ax3 = qvtest::BindExport<gp_Ax3_01_CreateHandle_fn>(Lib1, "_gp_Ax3_01_CreateHandle")();
    }
    void TearDown() override {
        qvtest::BindExport<gp_Ax2_00_FreeHandle_fn>(Lib1, "_gp_Ax2_00_FreeHandle")(Ax2);
        qvtest::BindExport<gp_Ax3_00_FreeHandle_fn>(Lib1, "_gp_Ax3_00_FreeHandle")(Ax3);
    }
    // The default axes: origin, Z up, X along the first axis.
    void* Ax2 = nullptr;
    void* Ax3 = nullptr;
};
void* GeoBridge2::Lib1 = nullptr;
void* GeoBridge2::Lib2 = nullptr;

#define G1(name) qvtest::BindExport<name##_fn>(Lib1, "_" #name)
#define G2(name) qvtest::BindExport<name##_fn>(Lib2, "_" #name)

TEST_F(GeoBridge2, CurveValueThroughTheBaseClassIsAPointOfGeoBridge1) {
    void* circle = G2(Geom_Circle_02_CreateHandle)(Ax2, 2);
    void* p = G2(Geom_Curve_18_Value)(circle, M_PI / 2);
    EXPECT_NEAR(G1(gp_Pnt_12_X)(p), 0, 1e-12);
    EXPECT_NEAR(G1(gp_Pnt_13_Y)(p), 2, 1e-12);
    G1(gp_Pnt_00_FreeHandle)(p);
    // A raw object that no cell holds goes through the base class's FreeHandle.
    G2(Geom_Geometry_00_FreeHandle)(circle);
}

TEST_F(GeoBridge2, EmptyCellsAndNullPointers) {
    void* cell = G2(Handle_Geom_Curve_00_CreateHandle)(nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsNull)(cell), 1);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsClass)(cell), 0);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_Curve)(cell), nullptr);
    void* cast = G2(Handle_Geom_Curve_00_CreateAsClass)(cell);
    ASSERT_NE(cast, nullptr);
    ASSERT_NE(cast, cell);
    EXPECT_EQ(G2(Handle_Geom_Line_00_IsNull)(cast), 1);
    G2(Handle_Geom_Plane_00_FreeHandle)(cast); // any family frees any cell
    G2(Handle_Geom_Curve_00_FreeHandle)(cell);
    G2(Handle_Geom_Curve_00_FreeHandle)(nullptr);
    G2(Geom_Curve_00_FreeHandle)(nullptr);
}

TEST_F(GeoBridge2, CellsShareTheirObjectAndCopiesAreIndependent) {
    void* circle = G2(Geom_Circle_02_CreateHandle)(Ax2, 2);
    void* first = G2(Handle_Geom_Circle_00_CreateHandle)(circle);
    void* second = G2(Handle_Geom_Geometry_00_CreateHandle)(circle);
    EXPECT_EQ(G2(Handle_Geom_Circle_00_Circle)(first), circle);

    void* copyCell = G2(Geom_Geometry_17_Copy)(circle);
    void* copy = G2(Handle_Geom_Circle_00_Circle)(copyCell);
    ASSERT_NE(copy, circle);
    G2(Geom_Circle_04_SetRadius)(copy, 5);
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(circle), 2);

    G2(Handle_Geom_Circle_00_FreeHandle)(first);
    // The second cell still holds a reference: the object lives on.
    void* held = G2(Handle_Geom_Circle_00_Circle)(second);
    G2(Geom_Circle_04_SetRadius)(held, 3);
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(circle), 3);
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(copy), 5);
    G2(Handle_Geom_Circle_00_FreeHandle)(second);
    G2(Handle_Geom_Circle_00_FreeHandle)(copyCell);
}

TEST_F(GeoBridge2, CastsFollowTheKernelsClassTree) {
    void* circleCell =
        G2(Handle_Geom_Circle_00_CreateHandle)(G2(Geom_Circle_02_CreateHandle)(Ax2, 1));
    void* trimmed = G2(Geom_TrimmedCurve_01_CreateHandle)(circleCell, 0, 1, 1, 1);
    void* trimmedCell = G2(Handle_Geom_TrimmedCurve_00_CreateHandle)(trimmed);
    void* plane = G2(Geom_Plane_01_CreateHandle)(Ax3);
    void* planeCell = G2(Handle_Geom_Plane_00_CreateHandle)(plane);

    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsClass)(trimmedCell), 1);
    EXPECT_EQ(G2(Handle_Geom_BoundedCurve_00_IsClass)(trimmedCell), 1);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsClass)(planeCell), 0);
    EXPECT_EQ(G2(Handle_Geom_Surface_00_IsClass)(planeCell), 1);

    void* asCurve = G2(Handle_Geom_Curve_00_CreateAsClass)(trimmedCell);
    void* curve = G2(Handle_Geom_Curve_00_Curve)(asCurve);
    EXPECT_EQ(curve, trimmed);
    EXPECT_EQ(G2(Geom_Curve_07_LastParameter)(curve), 1);
    void* asBSpline = G2(Handle_Geom_BSplineCurve_00_CreateAsClass)(trimmedCell);
    EXPECT_EQ(G2(Handle_Geom_BSplineCurve_00_IsNull)(asBSpline), 1);
    void* planeAsCurve = G2(Handle_Geom_Curve_00_CreateAsClass)(planeCell);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsNull)(planeAsCurve), 1);
    EXPECT_EQ(G2(Handle_Geom_Plane_00_Plane)(planeCell), plane);

    for (void* cell : {asCurve, asBSpline, planeAsCurve, trimmedCell, planeCell, circleCell}) {
        G2(Handle_Geom_Geometry_00_FreeHandle)(cell);
    }
}

TEST_F(GeoBridge2, ConicLocationIsANewPointOwnedByTheCaller) {
    void* circle = G2(Geom_Circle_02_CreateHandle)(Ax2, 1);
    void* before = G2(Geom_Conic_06_Location)(circle);
    void* p = G1(gp_Pnt_03_CreateHandle)(1, 2, 3);
    G2(Geom_Conic_02_SetLocation)(circle, p);
    void* after = G2(Geom_Conic_06_Location)(circle);
    EXPECT_EQ(G1(gp_Pnt_12_X)(before), 0);
    EXPECT_EQ(G1(gp_Pnt_14_Z)(after), 3);
    for (void* q : {before, after, p}) {
        G1(gp_Pnt_00_FreeHandle)(q);
    }
    G2(Geom_Circle_00_FreeHandle)(circle);
}

TEST_F(GeoBridge2, CreateVariantThatFindsNothingGivesAnEmptyCell) {
    void* planeCell = G2(Handle_Geom_Plane_00_CreateHandle)(G2(Geom_Plane_01_CreateHandle)(Ax3));
    void* offset = G2(Geom_OffsetSurface_01_CreateHandle)(planeCell, 1, 0);
    void* offsetCell = G2(Handle_Geom_OffsetSurface_00_CreateHandle)(offset);
    uint8_t found = 7;
    uint8_t opposite = 0;
    void* cell =
        G2(Geom_OffsetSurface_33_UOsculatingSurface_Create)(offset, 0, 0, &opposite, &found);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(G2(Handle_Geom_BSplineSurface_00_IsNull)(cell), 1);
    G2(Handle_Geom_BSplineSurface_00_FreeHandle)(cell);
    G2(Handle_Geom_OffsetSurface_00_FreeHandle)(offsetCell);
    G2(Handle_Geom_Plane_00_FreeHandle)(planeCell);
}

TEST_F(GeoBridge2, KernelFailuresReachTheCaller) {
    auto makeCircle = G2(Geom_Circle_02_CreateHandle);
    auto setRadius = G2(Geom_Circle_04_SetRadius);
    auto trim = G2(Geom_TrimmedCurve_01_CreateHandle);
    void* circle = makeCircle(Ax2, 2);
    EXPECT_EQ(ThrownType([&] { setRadius(circle, -1); }), "Standard_ConstructionError");
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(circle), 2);
    void* cell = G2(Handle_Geom_Circle_00_CreateHandle)(circle);
    EXPECT_EQ(ThrownType([&] { trim(cell, 1, 1, 1, 1); }), "Standard_ConstructionError");
    EXPECT_EQ(ThrownType([&] { makeCircle(Ax2, -1); }), "Standard_ConstructionError");
    G2(Handle_Geom_Circle_00_FreeHandle)(cell);
}

} // namespace
