// Tests of the curve and surface exports of GeoBridge2, its handle families and its curve and
// surface tools, called by name through dlopen together with the basic maths values of
// GeoBridge1.
#include <cmath>

#include "BridgeTestSupport.h"
#include "GeoBridge1.h"
#include "GeoBridge2.h"

namespace {

using qvtest::ThrownType;

// Exercises counted curve and surface objects across the library boundary, above all who owns
// what. An object is made raw and usually put into a cell, which holds a reference to it; several
// cells may share one object, and each cell is freed on its own. Points, directions and axes
// belong to the first library but are passed to and returned by the second, so both are opened
// once for the suite. SetUp gives each test fresh default axes, and the tests release their own
// objects before they end. Kernel errors are compared by the class name that ThrownType returns.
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
    // A new cell holding a new circle of the given radius about the default axes.
    void* CircleCell(double radius) {
        auto make = qvtest::BindExport<Geom_Circle_02_CreateHandle_fn>(
            Lib2, "_Geom_Circle_02_CreateHandle");
        auto cell = qvtest::BindExport<Handle_Geom_Circle_00_CreateHandle_fn>(
            Lib2, "_Handle_Geom_Circle_00_CreateHandle");
        // The raw circle is not handed out separately, so this cell is its one holder and freeing
        // the cell ends the circle.
        return cell(make(Ax2, radius));
    }
    // The default axes: origin, Z up, X along the first axis.
    void* Ax2 = nullptr;
    void* Ax3 = nullptr;
};
void* GeoBridge2::Lib1 = nullptr;
void* GeoBridge2::Lib2 = nullptr;

// Each use looks the symbol up again and takes the function type from the same name. The macros
// read the fixture's static members, so they work only inside its tests.
#define G1(name) qvtest::BindExport<name##_fn>(Lib1, "_" #name)
#define G2(name) qvtest::BindExport<name##_fn>(Lib2, "_" #name)

TEST_F(GeoBridge2, CurveValueThroughTheBaseClassIsAPointOfGeoBridge1) {
    void* circle = G2(Geom_Circle_02_CreateHandle)(Ax2, 2);
    // A quarter of the way round a circle of radius 2 about the origin lies (0, 2, 0). The circle
    // is passed to its base class's entry, and the point made by the second library is read and
    // freed by the first.
    void* p = G2(Geom_Curve_18_Value)(circle, M_PI / 2);
    EXPECT_NEAR(G1(gp_Pnt_12_X)(p), 0, 1e-12);
    EXPECT_NEAR(G1(gp_Pnt_13_Y)(p), 2, 1e-12);
    G1(gp_Pnt_00_FreeHandle)(p);
    // A raw object that no cell holds goes through the base class's FreeHandle.
    G2(Geom_Geometry_00_FreeHandle)(circle);
}

TEST_F(GeoBridge2, EmptyCellsAndNullPointers) {
    // A null object still gives a real cell that holds nothing, and that cell has to be freed like
    // others.
    void* cell = G2(Handle_Geom_Curve_00_CreateHandle)(nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsNull)(cell), 1);
    // An empty cell belongs to no class, not even that of its own family, because there is no
    // object to ask.
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsClass)(cell), 0);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_Curve)(cell), nullptr);
    // The cast makes a new cell even when there is nothing to cast, so source and result are freed
    // separately.
    void* cast = G2(Handle_Geom_Curve_00_CreateAsClass)(cell);
    ASSERT_NE(cast, nullptr);
    ASSERT_NE(cast, cell);
    EXPECT_EQ(G2(Handle_Geom_Line_00_IsNull)(cast), 1);
    G2(Handle_Geom_Plane_00_FreeHandle)(cast); // any family frees any cell
    G2(Handle_Geom_Curve_00_FreeHandle)(cell);
    // Null is ignored by FreeHandle, for cells here and for raw objects on the next line.
    G2(Handle_Geom_Curve_00_FreeHandle)(nullptr);
    G2(Geom_Curve_00_FreeHandle)(nullptr);
}

TEST_F(GeoBridge2, CellsShareTheirObjectAndCopiesAreIndependent) {
    void* circle = G2(Geom_Circle_02_CreateHandle)(Ax2, 2);
    void* first = G2(Handle_Geom_Circle_00_CreateHandle)(circle);
    // Two cells may be built from the same raw pointer because the reference count lives in the
    // kernel object itself, not in the cell.
    void* second = G2(Handle_Geom_Geometry_00_CreateHandle)(circle);
    EXPECT_EQ(G2(Handle_Geom_Circle_00_Circle)(first), circle);

    // Copy returns a cell, not a raw object, so the new circle is reached through it and lives as
    // long as it does.
    void* copyCell = G2(Geom_Geometry_17_Copy)(circle);
    void* copy = G2(Handle_Geom_Circle_00_Circle)(copyCell);
    ASSERT_NE(copy, circle);
    G2(Geom_Circle_04_SetRadius)(copy, 5);
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(circle), 2);

    G2(Handle_Geom_Circle_00_FreeHandle)(first);
    // The second cell still holds a reference: the object lives on.
    void* held = G2(Handle_Geom_Circle_00_Circle)(second);
    G2(Geom_Circle_04_SetRadius)(held, 3);
    // The raw pointer is still valid just because the second cell holds the circle; after that
    // cell is freed it must not be used. The copy keeps its own radius of 5.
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

    // IsClass accepts derived classes: a trimmed curve counts as a curve and as a bounded curve, a
    // plane as a surface but not as a curve.
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsClass)(trimmedCell), 1);
    EXPECT_EQ(G2(Handle_Geom_BoundedCurve_00_IsClass)(trimmedCell), 1);
    EXPECT_EQ(G2(Handle_Geom_Curve_00_IsClass)(planeCell), 0);
    EXPECT_EQ(G2(Handle_Geom_Surface_00_IsClass)(planeCell), 1);

    void* asCurve = G2(Handle_Geom_Curve_00_CreateAsClass)(trimmedCell);
    void* curve = G2(Handle_Geom_Curve_00_Curve)(asCurve);
    // A successful cast shares the object instead of copying it, so the raw pointer is the same.
    EXPECT_EQ(curve, trimmed);
    EXPECT_EQ(G2(Geom_Curve_07_LastParameter)(curve), 1);
    // A cast that does not fit raises nothing and does not return null. It gives an empty cell,
    // which is freed with the others at the end.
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
    // The first point was taken before the move and still reads 0, so Location returns a copy and
    // not a view into the circle. The caller therefore frees both results.
    EXPECT_EQ(G1(gp_Pnt_12_X)(before), 0);
    EXPECT_EQ(G1(gp_Pnt_14_Z)(after), 3);
    for (void* q : {before, after, p}) {
        G1(gp_Pnt_00_FreeHandle)(q);
    }
    // No cell was ever made for this circle, so it is released directly.
    G2(Geom_Circle_00_FreeHandle)(circle);
}

TEST_F(GeoBridge2, CreateVariantThatFindsNothingGivesAnEmptyCell) {
    void* planeCell = G2(Handle_Geom_Plane_00_CreateHandle)(G2(Geom_Plane_01_CreateHandle)(Ax3));
    void* offset = G2(Geom_OffsetSurface_01_CreateHandle)(planeCell, 1, 0);
    void* offsetCell = G2(Handle_Geom_OffsetSurface_00_CreateHandle)(offset);
    // Starting from 7, a 0 afterwards proves that the call wrote its answer.
    uint8_t found = 7;
    uint8_t opposite = 0;
    // The offset of a plane has no osculating surface, so the flag says 0. A cell comes back all
    // the same, and the caller has to free it.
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
    // The refused radius leaves the old value of 2 in place.
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(circle), 2);
    void* cell = G2(Handle_Geom_Circle_00_CreateHandle)(circle);
    // Trimming needs two different parameters, and 1 to 1 is an empty range. The entry takes a
    // cell, which is why the circle was put into one first.
    EXPECT_EQ(ThrownType([&] { trim(cell, 1, 1, 1, 1); }), "Standard_ConstructionError");
    EXPECT_EQ(ThrownType([&] { makeCircle(Ax2, -1); }), "Standard_ConstructionError");
    G2(Handle_Geom_Circle_00_FreeHandle)(cell);
}

TEST_F(GeoBridge2, AdaptorChecksItsCurveAndRange) {
    auto fromCell = G2(GeomAdaptor_Curve_02_CreateHandle);
    auto fromRange = G2(GeomAdaptor_Curve_03_CreateHandle);
    void* empty = G2(Handle_Geom_Curve_00_CreateHandle)(nullptr);
    void* circle = CircleCell(1);
    // The pointer is valid but its cell holds no curve, and it is this that the adaptor refuses.
    EXPECT_EQ(ThrownType([&] { fromCell(empty); }), "Standard_NullObject");
    // The range runs backwards, from 2 to 1.
    EXPECT_EQ(ThrownType([&] { fromRange(circle, 2, 1); }), "Standard_ConstructionError");
    void* adaptor = fromCell(circle);
    EXPECT_EQ(G2(GeomAdaptor_Curve_08_FirstParameter)(adaptor), 0);
    // Without a range the adaptor takes the whole circle, from 0 to 2π.
    EXPECT_NEAR(G2(GeomAdaptor_Curve_09_LastParameter)(adaptor), 2 * M_PI, 1e-12);
    G2(GeomAdaptor_Curve_00_FreeHandle)(adaptor);
    G2(Handle_Geom_Curve_00_FreeHandle)(circle);
    G2(Handle_Geom_Curve_00_FreeHandle)(empty);
}

TEST_F(GeoBridge2, AdaptorCurveIsABorrowedCellThatFollowsLoad) {
    void* first = CircleCell(1);
    void* second = CircleCell(2);
    void* adaptor = G2(GeomAdaptor_Curve_02_CreateHandle)(first);
    // Made before Load, so the copy goes on using the first curve when the original changes.
    void* copy = G2(GeomAdaptor_Curve_00_Copy)(adaptor);
    auto curveOf = G2(GeomAdaptor_Curve_07_Curve);
    auto held = G2(Handle_Geom_Curve_00_Curve);
    // This is the adaptor's own cell, not a new one: it is not freed here and is valid no longer
    // than the adaptor.
    void* borrowed = curveOf(adaptor);
    EXPECT_EQ(held(borrowed), held(first));

    G2(GeomAdaptor_Curve_05_Load)(adaptor, second);
    // Load changes what the cell holds and leaves the cell where it is, so a pointer borrowed
    // earlier shows the new curve.
    EXPECT_EQ(curveOf(adaptor), borrowed);
    EXPECT_EQ(held(borrowed), held(second));
    // The copy is an adaptor of its own over the first curve.
    EXPECT_EQ(held(curveOf(copy)), held(first));

    G2(GeomAdaptor_Curve_00_FreeHandle)(adaptor);
    G2(Handle_Geom_Curve_00_FreeHandle)(first);
    // The copy holds the first circle alive.
    EXPECT_EQ(G2(Geom_Circle_06_Radius)(held(curveOf(copy))), 1);
    // Freeing the copy gives up the last reference to the first circle, so its raw pointer ends
    // here too.
    G2(GeomAdaptor_Curve_00_FreeHandle)(copy);
    G2(Handle_Geom_Curve_00_FreeHandle)(second);
}

TEST_F(GeoBridge2, HeldAdaptorsAndTrimmedAdaptorsShareOneFamily) {
    void* circle = CircleCell(1);
    void* held = G2(GeomAdaptor_HCurve_04_CreateHandle)(circle, 0, 1);
    // The raw object goes into a cell because the constraint below takes a cell.
    void* cell = G2(Handle_GeomAdaptor_HCurve_00_CreateHandle)(held);
    // The adaptor belongs to the held object and is not freed separately; it ends at 1, the end of
    // the range given above.
    const void* adaptor = G2(GeomAdaptor_GHCurve_05_GetCurve)(held);
    EXPECT_EQ(G2(GeomAdaptor_Curve_09_LastParameter)(adaptor), 1);

    // Trim returns a cell of the same family as the one above, not a bare adaptor. Its range
    // starts at 0.25, where the adaptor it was cut from starts at 0.
    void* trimmed = G2(GeomAdaptor_Curve_13_Trim)(adaptor, 0.25, 0.5, 1e-9);
    EXPECT_EQ(G2(Handle_GeomAdaptor_HCurve_00_IsClass)(trimmed), 1);
    void* trimmedAdaptor = G2(Handle_GeomAdaptor_HCurve_00_HCurve)(trimmed);
    EXPECT_EQ(G2(GeomAdaptor_Curve_08_FirstParameter)(trimmedAdaptor), 0.25);

    void* constraint = G2(GeomPlate_CurveConstraint_02_CreateHandle)(cell, 0, 10, 1e-4, 1e-2, 0.1);
    // The constraint starts where the held curve does, at 0.
    EXPECT_EQ(G2(GeomPlate_CurveConstraint_13_FirstParameter)(constraint), 0);
    G2(GeomPlate_CurveConstraint_00_FreeHandle)(constraint);

    G2(Handle_GeomAdaptor_HCurve_00_FreeHandle)(trimmed);
    G2(Handle_GeomAdaptor_HCurve_00_FreeHandle)(cell);
    G2(Handle_Geom_Curve_00_FreeHandle)(circle);
}

TEST_F(GeoBridge2, GeomLibPlainFormsAndCreateVariants) {
    void* origin = G1(gp_Pnt2d_03_CreateHandle)(0, 0);
    void* dir = G1(gp_Dir2d_01_CreateHandle)();
    void* ax = G1(gp_Ax2d_02_CreateHandle)(origin, dir);
    void* circle2d =
        G2(Handle_Geom2d_Curve_00_CreateHandle)(G2(Geom2d_Circle_02_CreateHandle)(ax, 1, 1));
    // The half circle from 0 to π is mapped onto 0 to 1, so the new curve ends at parameter 1.
    void* ranged = G2(GeomLib_03_SameRange_Create)(1e-7, circle2d, 0, M_PI, 0, 1);
    ASSERT_EQ(G2(Handle_Geom2d_Curve_00_IsNull)(ranged), 0);
    void* result = G2(Handle_Geom2d_Curve_00_Curve)(ranged);
    EXPECT_NEAR(G2(Geom2d_Curve_07_LastParameter)(result), 1, 1e-12);
    G2(Handle_Geom2d_Curve_00_FreeHandle)(ranged);
    void* input = G2(Handle_Geom2d_Curve_00_Curve)(circle2d);
    // The input still ends at 2π, so this variant leaves the caller's curve alone and puts its
    // result into a new cell.
    EXPECT_NEAR(G2(Geom2d_Curve_07_LastParameter)(input), 2 * M_PI, 1e-12);

    // The plain form replaces what the caller's cell holds; other cells keep the old curve.
    void* circle = CircleCell(1);
    void* trimmed = G2(Geom_TrimmedCurve_01_CreateHandle)(circle, 0, M_PI / 2, 1, 1);
    void* cell = G2(Handle_Geom_BoundedCurve_00_CreateHandle)(trimmed);
    // This second cell keeps the old curve alive while the first is given a new one. Without it
    // the old object could be destroyed and its address used again, and the comparison below would
    // prove nothing.
    void* keep = G2(Handle_Geom_TrimmedCurve_00_CreateHandle)(trimmed);
    // The quarter circle ends at (0, 1, 0) heading along -X, so this point lies on the tangent at
    // its end.
    void* target = G1(gp_Pnt_03_CreateHandle)(-1, 1, 0);
    G2(GeomLib_06_ExtendCurveToPoint)(cell, target, 1, 1);
    EXPECT_NE(G2(Handle_Geom_BoundedCurve_00_BoundedCurve)(cell), trimmed);
    EXPECT_EQ(G2(Handle_Geom_TrimmedCurve_00_TrimmedCurve)(keep), trimmed);
    // The variant has no curve to extend: an empty cell, and the kernel is not called.
    void* nothing = G2(GeomLib_06_ExtendCurveToPoint_Create)(target, 1, 1);
    EXPECT_EQ(G2(Handle_Geom_BoundedCurve_00_IsNull)(nothing), 1);

    for (void* c : {nothing, keep, cell, circle, circle2d}) {
        G2(Handle_Geom_Geometry_00_FreeHandle)(c);
    }
    G1(gp_Pnt_00_FreeHandle)(target);
    G1(gp_Ax2d_00_FreeHandle)(ax);
    G1(gp_Dir2d_00_FreeHandle)(dir);
    G1(gp_Pnt2d_00_FreeHandle)(origin);
}

TEST_F(GeoBridge2, ProjectionGivesTheNearestPointAsANewObject) {
    void* circle = CircleCell(2);
    void* p = G1(gp_Pnt_03_CreateHandle)(5, 0, 0);
    void* projection = G2(GeomAPI_ProjectPointOnCurve_02_CreateHandle)(p, circle);
    // The far side of the circle, at (-2, 0, 0), can count as a solution too, so the test asks for
    // at least one.
    EXPECT_GE(G2(GeomAPI_ProjectPointOnCurve_08_NbPoints)(projection), 1);
    // The point lies 5 from the centre and the radius is 2, which leaves a distance of 3 to the
    // nearest point (2, 0, 0).
    EXPECT_NEAR(G2(GeomAPI_ProjectPointOnCurve_17_LowerDistance)(projection), 3, 1e-9);
    void* nearest = G2(GeomAPI_ProjectPointOnCurve_14_NearestPoint)(projection);
    EXPECT_NEAR(G1(gp_Pnt_12_X)(nearest), 2, 1e-9);
    // The point belongs to the caller and is freed apart from the projection that produced it.
    G1(gp_Pnt_00_FreeHandle)(nearest);
    G2(GeomAPI_ProjectPointOnCurve_00_FreeHandle)(projection);
    G1(gp_Pnt_00_FreeHandle)(p);
    G2(Handle_Geom_Curve_00_FreeHandle)(circle);
}

} // namespace
