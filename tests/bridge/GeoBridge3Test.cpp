// Tests of the boundary-representation and shape-building exports of GeoBridge3, called by name
// through dlopen together with GeoBridge1 and GeoBridge2. Shape objects of their own come from
// another library, so these tests reach shapes only through the makers that hold them.
#include <fstream>

#include "BridgeTestSupport.h"
#include "QvTestSupport.h"
#include "GeoBridge1.h"
#include "GeoBridge2.h"
#include "GeoBridge3.h"

namespace {

using qvtest::ThrownType;

// Checks that exports of three bridge libraries, looked up by symbol name at run time, pass kernel
// objects as plain pointers with the expected results, exceptions and lifetimes. The suite setup
// fills the static library pointers once, before the first test, and the macros bind a typed
// function from them at the place of use. What a creating export returns is given back through a
// free export. A pointer returned as const belongs to the object it was read from, so that object
// has to outlive its last use.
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
// Static members need a definition outside the class. They stay null until the suite setup has
// run, so no export can be bound before that.
void* GeoBridge3::Lib1 = nullptr;
void* GeoBridge3::Lib2 = nullptr;
void* GeoBridge3::Lib3 = nullptr;

// The name serves twice: with _fn added it is the function type, and with a leading underscore it
// is the exported symbol. G1(gp_Pnt_12_X) becomes BindExport<gp_Pnt_12_X_fn>(Lib1,
// "_gp_Pnt_12_X"). Lib1 is looked up where the macro is used, so the macros work only where the
// fixture's protected members are in scope.
#define G1(name) qvtest::BindExport<name##_fn>(Lib1, "_" #name)
#define G2(name) qvtest::BindExport<name##_fn>(Lib2, "_" #name)
#define G3(name) qvtest::BindExport<name##_fn>(Lib3, "_" #name)

TEST_F(GeoBridge3, BuilderAndNullPointers) {
    void* builder = G3(BRep_Builder_00_CreateHandle)();
    ASSERT_NE(builder, nullptr);
    G3(BRep_Builder_00_FreeHandle)(builder);
    // Freeing null has to be a no-op. One export is tried for each of three kinds: a plain value
    // class, a reference-counted object and a handle cell.
    G3(BRep_Builder_00_FreeHandle)(nullptr);
    G3(BRep_TVertex_00_FreeHandle)(nullptr);
    G3(Handle_BRep_TFace_00_FreeHandle)(nullptr);
}

TEST_F(GeoBridge3, VertexToleranceOnlyGrows) {
    void* vertex = G3(BRep_TVertex_01_CreateHandle)();
    auto tolerance = G3(BRep_TVertex_02_Tolerance);
    G3(BRep_TVertex_03_Tolerance)(vertex, 1);
    // Updating keeps the larger of the old and new tolerance: 0.5 leaves the 1 set before it, and
    // 2 then replaces it. The plain setter has no such rule, which is why it supplies the starting
    // value.
    G3(BRep_TVertex_04_UpdateTolerance)(vertex, 0.5);
    EXPECT_EQ(tolerance(vertex), 1);
    G3(BRep_TVertex_04_UpdateTolerance)(vertex, 2);
    EXPECT_EQ(tolerance(vertex), 2);
    G3(BRep_TVertex_00_FreeHandle)(vertex);
}

TEST_F(GeoBridge3, FaceFamilyRefusesAnEdge) {
    // The new edge goes straight into a handle cell, so the cell holds the reference and no
    // separate free of the edge follows.
    void* edgeCell = G3(Handle_BRep_TEdge_00_CreateHandle)(G3(BRep_TEdge_01_CreateHandle)());
    EXPECT_EQ(G3(Handle_BRep_TFace_00_IsClass)(edgeCell), 0);
    // A failed downcast still returns a cell of its own, holding a null handle. It must be freed
    // like a filled one, and the source cell keeps its edge, as the two null checks show.
    void* cast = G3(Handle_BRep_TFace_00_CreateAsClass)(edgeCell);
    EXPECT_EQ(G3(Handle_BRep_TFace_00_IsNull)(cast), 1);
    EXPECT_EQ(G3(Handle_BRep_TFace_00_IsNull)(edgeCell), 0);
    G3(Handle_BRep_TFace_00_FreeHandle)(cast);
    // The cell was made by the edge family and is released by the face family, so freeing must not
    // depend on the class of the object inside.
    G3(Handle_BRep_TFace_00_FreeHandle)(edgeCell);
}

TEST_F(GeoBridge3, CurveRepresentationRangeGoesThroughItsOwnClass) {
    // The location of a fresh face serves as the identity location.
    void* face = G3(BRep_TFace_01_CreateHandle)();
    // This points into the face, so the face is freed only at the end of the test, after the
    // representation built with the location is gone.
    const void* location = G3(BRep_TFace_04_Location)(face);
    void* origin = G1(gp_Pnt2d_03_CreateHandle)(0, 0);
    void* dir = G1(gp_Dir2d_01_CreateHandle)();
    void* line =
        G2(Handle_Geom2d_Curve_00_CreateHandle)(G2(Geom2d_Line_03_CreateHandle)(origin, dir));
    void* ax3 = G1(gp_Ax3_01_CreateHandle)();
    void* plane = G2(Handle_Geom_Surface_00_CreateHandle)(G2(Geom_Plane_01_CreateHandle)(ax3));

    void* rep = G3(BRep_CurveOnSurface_01_CreateHandle)(line, plane, location);
    // The range exports carry the name of the base class BRep_GCurve but receive a
    // BRep_CurveOnSurface, so they have to work on a pointer to the derived object.
    G3(BRep_GCurve_01_SetRange)(rep, 1, 4);
    // Only the lower end moves: the range 1 to 4 becomes 2 to 4, and the call to Range below has
    // to report both ends that way.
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
    // A fresh distance object has no solutions. The loop below relies on this, since with a count
    // of 0 both 0 and 1 lie outside the valid numbers, which start at 1.
    ASSERT_EQ(G3(BRepExtrema_DistShapeShape_09_NbSolution)(dist), 0);
    for (int n : {0, 1}) {
        // The streamed number tells which of the two passes failed.
        EXPECT_EQ(ThrownType([&] { pointOn1(dist, n); }), "Standard_OutOfRange") << n;
    }
    G3(BRepExtrema_DistShapeShape_00_FreeHandle)(dist);

    void* ext = G3(BRepExtrema_ExtPF_01_CreateHandle)();
    auto point = G3(BRepExtrema_ExtPF_09_Point);
    // The point-to-face extremum counts its solutions from 1 as well, so 0 is refused even before
    // anything has been computed.
    EXPECT_EQ(ThrownType([&] { point(ext, 0); }), "Standard_OutOfRange");
    G3(BRepExtrema_ExtPF_00_FreeHandle)(ext);
}

TEST_F(GeoBridge3, ModificationFamiliesAndScalarReferences) {
    void* trsf = G1(gp_Trsf_01_CreateHandle)();
    void* mod = G3(BRepTools_TrsfModification_01_CreateHandle)(trsf);
    // From here the cell holds the modification, and releasing the cell also releases it, so mod
    // itself is not freed.
    void* cell = G3(Handle_BRepTools_Modification_00_CreateHandle)(mod);
    // The object is a BRepTools_TrsfModification stored in a cell of its base family. Both
    // families have to recognise it, because the class test accepts derived objects.
    EXPECT_EQ(G3(Handle_BRepTools_TrsfModification_00_IsClass)(cell), 1);
    EXPECT_EQ(G3(Handle_BRepTools_Modification_00_IsClass)(cell), 1);
    G3(Handle_BRepTools_TrsfModification_00_FreeHandle)(cell);
    G1(gp_Trsf_00_FreeHandle)(trsf);

    void* reshape = G3(BRepTools_ReShape_01_CreateHandle)();
    // The kernel member returns a reference, which crosses as a pointer to the flag itself.
    // Writing through it and then asking for the pointer again shows that the setting in the
    // object changed and not a copy of it.
    uint8_t* mode = G3(BRepTools_ReShape_10_ModeConsiderLocation)(reshape);
    *mode = 1;
    EXPECT_EQ(*G3(BRepTools_ReShape_10_ModeConsiderLocation)(reshape), 1);
    *mode = 0;
    EXPECT_EQ(*G3(BRepTools_ReShape_10_ModeConsiderLocation)(reshape), 0);
    G3(BRepTools_ReShape_00_FreeHandle)(reshape);
}

TEST_F(GeoBridge3, DistanceBetweenTwoBoxes) {
    void* box1 = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 1, 1);
    void* corner = G1(gp_Pnt_03_CreateHandle)(3, 0, 0);
    // The first box covers x from 0 to 1 and this one x from 3 to 4, with equal y and z ranges.
    // The gap is 3 - 1 = 2, and the nearest points on the first box have x = 1.
    void* box2 = G3(BRepPrimAPI_MakeBox_02_CreateHandle)(corner, 1, 1, 1);
    const void* solid1 = G3(BRepPrimAPI_MakeBox_09_Solid)(box1);
    const void* solid2 = G3(BRepPrimAPI_MakeBox_09_Solid)(box2);
    // Extrema_ExtFlag_MINMAX, Extrema_ExtAlgo_Grad
    void* dist = G3(BRepExtrema_DistShapeShape_02_CreateHandle)(solid1, solid2, 2, 0);
    ASSERT_EQ(G3(BRepExtrema_DistShapeShape_08_IsDone)(dist), 1);
    EXPECT_NEAR(G3(BRepExtrema_DistShapeShape_10_Value)(dist), 2, 1e-9);
    auto pointOn1 = G3(BRepExtrema_DistShapeShape_12_PointOnShape1);
    const int n = G3(BRepExtrema_DistShapeShape_09_NbSolution)(dist);
    // Stops the test here when there is no solution, because the calls below ask for number 1.
    ASSERT_GE(n, 1);
    const void* p = pointOn1(dist, 1);
    EXPECT_EQ(pointOn1(dist, 1), p) << "a pointer into the distance object";
    EXPECT_NEAR(G1(gp_Pnt_12_X)(p), 1, 1e-9);
    // Valid numbers run from 1 to n, so n + 1 is the first one past the end.
    EXPECT_EQ(ThrownType([&] { pointOn1(dist, n + 1); }), "Standard_OutOfRange");
    G3(BRepExtrema_DistShapeShape_00_FreeHandle)(dist);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box2);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box1);
    G1(gp_Pnt_00_FreeHandle)(corner);
}

TEST_F(GeoBridge3, PCurveOnAPlaneInBothForms) {
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(2, 2, 2);
    const void* bottom = G3(BRepPrimAPI_MakeBox_11_BottomFace)(box);
    void* p1 = G1(gp_Pnt_03_CreateHandle)(0, 0, 0);
    void* p2 = G1(gp_Pnt_03_CreateHandle)(1, 1, 0);
    // Both points have z = 0, so the edge lies in the plane of the bottom face, and a curve in
    // that plane's parameters can be built for it.
    void* maker = G3(BRepBuilderAPI_MakeEdge_03_CreateHandle)(p1, p2);
    const void* edge = G3(BRepBuilderAPI_MakeEdge_50_Edge)(maker);

    // Starts at a value that is neither 0 nor 1, so the check for at most 1 shows that the export
    // wrote a flag.
    uint8_t toUpdate = 7;
    void* cell = G3(BRepLib_11_BuildPCurveForEdgeOnPlane_Create)(edge, bottom, &toUpdate);
    EXPECT_EQ(G2(Handle_Geom2d_Curve_00_IsNull)(cell), 0);
    EXPECT_LE(toUpdate, 1);
    // The second form writes into a cell supplied by the caller. It starts out empty, so the later
    // null check proves that the call filled it.
    void* own = G2(Handle_Geom2d_Curve_00_CreateHandle)(nullptr);
    G3(BRepLib_11_BuildPCurveForEdgeOnPlane)(edge, bottom, own, &toUpdate);
    EXPECT_EQ(G2(Handle_Geom2d_Curve_00_IsNull)(own), 0);
    // Compares the curves inside the cells, not the cells: the two calls each built a curve of
    // their own.
    EXPECT_NE(G2(Handle_Geom2d_Curve_00_Curve)(own), G2(Handle_Geom2d_Curve_00_Curve)(cell));
    G2(Handle_Geom2d_Curve_00_FreeHandle)(own);
    G2(Handle_Geom2d_Curve_00_FreeHandle)(cell);

    // Returns a new cell that the caller frees, unlike the face, which belongs to the box.
    void* surface = G3(BRep_Tool_03_Surface)(bottom);
    EXPECT_EQ(G2(Handle_Geom_Plane_00_IsClass)(surface), 1);
    G2(Handle_Geom_Surface_00_FreeHandle)(surface);

    G3(BRepBuilderAPI_MakeEdge_00_FreeHandle)(maker);
    G1(gp_Pnt_00_FreeHandle)(p2);
    G1(gp_Pnt_00_FreeHandle)(p1);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
}

TEST_F(GeoBridge3, CreateVariantRunsTheObjectsOwnMember) {
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 1, 1);
    const void* bottom = G3(BRepPrimAPI_MakeBox_11_BottomFace)(box);
    void* trsf = G1(gp_Trsf_01_CreateHandle)();
    void* mod = G3(BRepTools_TrsfModification_01_CreateHandle)(trsf);
    void* modCell = G3(Handle_BRepTools_Modification_00_CreateHandle)(mod);
    // A location of an object of our own to write into.
    void* scratch = G3(BRep_TFace_01_CreateHandle)();
    // The export returns a const pointer, but the call below needs a location it can write to.
    // Writing is allowed because the scratch face belongs to this test, while the location of the
    // bottom face would be part of the box.
    void* location = const_cast<void*>(G3(BRep_TFace_04_Location)(scratch));
    double tol = 0;
    // The flags start at 7 so that the expected 1 and 0 can only come from the call.
    uint8_t revWires = 7, revFace = 7, found = 7;
    // The export is named after the abstract base class, so the surface found has to come from the
    // transformation's override. The surface is the returned cell, and the member's own Boolean
    // result goes to found.
    void* cell = G3(BRepTools_Modification_01_NewSurface_Create)(mod, bottom, &found, location,
                                                                 &tol, &revWires, &revFace);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(G2(Handle_Geom_Plane_00_IsClass)(cell), 1);
    EXPECT_EQ(revFace, 0);
    G2(Handle_Geom_Surface_00_FreeHandle)(cell);
    G3(BRep_TFace_00_FreeHandle)(scratch);
    G3(Handle_BRepTools_Modification_00_FreeHandle)(modCell);
    G1(gp_Trsf_00_FreeHandle)(trsf);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
}

TEST_F(GeoBridge3, MakersHandOutPointersIntoThemselves) {
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 2, 3);
    void* wedge = G3(BRepPrimAPI_MakeBox_05_Wedge)(box);
    // Asking twice gives the same address, so the wedge is part of the box maker. It is not freed
    // separately and is invalid once the box is freed.
    EXPECT_EQ(G3(BRepPrimAPI_MakeBox_05_Wedge)(box), wedge);
    EXPECT_NE(G3(BRepPrim_GWedge_18_Shell)(wedge), nullptr);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);

    void* builder = G3(BRep_Builder_00_CreateHandle)();
    void* prim = G3(BRepPrim_Builder_02_CreateHandle)(builder);
    const void* own = G3(BRepPrim_Builder_03_Builder)(prim);
    // The primitive builder keeps a copy of the builder it was given. Its address therefore
    // differs from the argument's but stays the same from call to call.
    EXPECT_NE(own, builder);
    EXPECT_EQ(G3(BRepPrim_Builder_03_Builder)(prim), own);
    G3(BRepPrim_Builder_00_FreeHandle)(prim);
    G3(BRep_Builder_00_FreeHandle)(builder);
}

TEST_F(GeoBridge3, SewingSettingsReadBack) {
    void* sewing = G3(BRepBuilderAPI_Sewing_01_CreateHandle)(1e-6, 1, 1, 1, 0);
    void* cell = G3(Handle_BRepBuilderAPI_Sewing_00_CreateHandle)(sewing);
    // The raw pointer stays usable while the cell holds the sewing object. The read-back compares
    // exactly, since the same double is stored and returned without arithmetic.
    G3(BRepBuilderAPI_Sewing_32_SetTolerance)(sewing, 0.01);
    EXPECT_EQ(G3(BRepBuilderAPI_Sewing_31_Tolerance)(sewing), 0.01);
    G3(BRepBuilderAPI_Sewing_38_SetFaceMode)(sewing, 0);
    EXPECT_EQ(G3(BRepBuilderAPI_Sewing_37_FaceMode)(sewing), 0);
    G3(Handle_BRepBuilderAPI_Sewing_00_FreeHandle)(cell);
}

TEST_F(GeoBridge3, ShapeIsWrittenToTheNativeFile) {
    TTempFolder folder;
    const std::string path = folder / "box.brep";
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 1, 1);
    EXPECT_EQ(G3(BRepTools_30_Write_)(G3(BRepPrimAPI_MakeBox_09_Solid)(box), path.c_str()), 1);
    // Looks for the format's header text, so a file that was merely created but left empty would
    // fail.
    EXPECT_NE(ReadTextFile(path).find("CASCADE Topology"), std::string::npos);
    // The folder "missing" does not exist, so the write has to report 0 instead of raising. The
    // temporary path string lives until the end of the whole expression, which keeps c_str() valid
    // during the call.
    EXPECT_EQ(G3(BRepTools_30_Write_)(G3(BRepPrimAPI_MakeBox_09_Solid)(box),
                                      (folder / "missing/box.brep").c_str()),
              0);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
}

TEST_F(GeoBridge3, CommonOfTwoBoxesHasTheOverlapVolume) {
    void* box1 = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(2, 2, 2);
    void* corner = G1(gp_Pnt_03_CreateHandle)(1, 1, 1);
    // The boxes cover 0 to 2 and 1 to 3 on each axis. They share 1 to 2 on each, a cube of volume
    // 1.
    void* box2 = G3(BRepPrimAPI_MakeBox_02_CreateHandle)(corner, 2, 2, 2);
    const void* solid1 = G3(BRepPrimAPI_MakeBox_09_Solid)(box1);
    void* common =
        G3(BRepAlgoAPI_Common_04_CreateHandle)(solid1, G3(BRepPrimAPI_MakeBox_09_Solid)(box2));
    ASSERT_EQ(G3(BRepBuilderAPI_Command_02_IsDone)(common), 1);
    void* props = G1(GProp_GProps_01_CreateHandle)();
    // Adds the result's volume to props, where it is read back as the mass.
    G3(BRepGProp_04_VolumeProperties)(G3(BRepAlgoAPI_Algo_01_Shape)(common), props, 0, 0, 0);
    EXPECT_NEAR(G1(GProp_GProps_04_Mass)(props), 1, 1e-9);
    G1(GProp_GProps_00_FreeHandle)(props);
    // The operation copies its arguments into a list of its own.
    EXPECT_NE(G3(BRepAlgoAPI_BooleanOperation_03_Shape1)(common), solid1);
    G3(BRepAlgoAPI_Common_00_FreeHandle)(common);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box2);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box1);
    G1(gp_Pnt_00_FreeHandle)(corner);
}

TEST_F(GeoBridge3, BooleanArgumentsAndOperation) {
    auto shape1 = G3(BRepAlgoAPI_BooleanOperation_03_Shape1);
    void* empty = G3(BRepAlgoAPI_Cut_01_CreateHandle)();
    // Without arguments there is no first shape to return, so the kernel's exception has to reach
    // the caller with its type.
    EXPECT_EQ(ThrownType([&] { shape1(empty); }), "Standard_NoSuchObject");
    G3(BRepAlgoAPI_BooleanOperation_07_SetOperation)(empty, 1); // BOPAlgo_FUSE
    EXPECT_EQ(G3(BRepAlgoAPI_BooleanOperation_08_Operation)(empty), 1);
    G3(BRepAlgoAPI_Cut_00_FreeHandle)(empty);

    void* box1 = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(2, 2, 2);
    void* box2 = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 1, 1);
    void* cut = G3(BRepAlgoAPI_Cut_04_CreateHandle)(G3(BRepPrimAPI_MakeBox_09_Solid)(box1),
                                                    G3(BRepPrimAPI_MakeBox_09_Solid)(box2));
    const void* first = shape1(cut);
    ASSERT_NE(first, nullptr);
    // Setting the arguments from the operation's own list keeps them.
    G3(BRepAlgoAPI_BuilderAlgo_04_SetArguments)(cut, G3(BRepAlgoAPI_BuilderAlgo_05_Arguments)(cut));
    // The list passed in is the operation's own, so clearing it before copying would lose the
    // shapes. An unchanged address shows that the stored element stayed in place.
    EXPECT_EQ(shape1(cut), first);
    G3(BRepAlgoAPI_Cut_00_FreeHandle)(cut);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box2);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box1);
}

TEST_F(GeoBridge3, FilletSurfaceIsANewCell) {
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(2, 2, 2);
    const void* solid = G3(BRepPrimAPI_MakeBox_09_Solid)(box);
    // BRepPrim_XMin and BRepPrim_YMin: the vertical edge through the origin.
    const void* edge = G3(BRepPrim_GWedge_25_Edge)(G3(BRepPrimAPI_MakeBox_05_Wedge)(box), 0, 2);
    void* fillet = G3(BRepFilletAPI_MakeFillet_01_CreateHandle)(solid, 0); // ChFi3d_Rational
    G3(BRepFilletAPI_MakeFillet_05_Add)(fillet, 0.5, edge);
    // The fillet is computed here. The status and the computed surfaces are available only after
    // this step.
    G3(BRepBuilderAPI_MakeShape_01_Build)(fillet);
    ASSERT_EQ(G3(BRepBuilderAPI_Command_02_IsDone)(fillet), 1);
    auto computed = G3(BRepFilletAPI_MakeFillet_51_ComputedSurface);
    // Contours and their surfaces are both numbered from 1, so this is the first surface of the
    // only contour added.
    void* first = computed(fillet, 1, 1);
    void* second = computed(fillet, 1, 1);
    ASSERT_NE(first, second);
    EXPECT_EQ(G2(Handle_Geom_Surface_00_IsNull)(first), 0);
    // The address is taken before the first cell is freed. The second cell must still give the
    // same surface afterwards: the cells are separate, but they share one reference-counted
    // object.
    void* surface = G2(Handle_Geom_Surface_00_Surface)(first);
    G2(Handle_Geom_Surface_00_FreeHandle)(first);
    EXPECT_EQ(G2(Handle_Geom_Surface_00_Surface)(second), surface);
    G2(Handle_Geom_Surface_00_FreeHandle)(second);
    G3(BRepFilletAPI_MakeFillet_00_FreeHandle)(fillet);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
}

} // namespace
