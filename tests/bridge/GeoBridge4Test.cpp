// Tests of the collection, string, shape, triangulation and document exports of GeoBridge4,
// called by name through dlopen together with the shapes, meshes and GUIDs of the other
// libraries.
#include <vector>

#include "BridgeTestSupport.h"
#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "GeoBridge4.h"
#include "GeoBridge6.h"

namespace {

using qvtest::ThrownMessage;
using qvtest::ThrownType;

// The exports take kernel enumerations as plain integers, so the values are spelled out here.
constexpr int32_t kFace = 4;  // TopAbs_FACE
// Used as the type to avoid when exploring a shape, where TopAbs_SHAPE means that nothing is
// avoided.
constexpr int32_t kShape = 8; // TopAbs_SHAPE

// Opens the four libraries once per suite and keeps them in static members that the macros below
// read. MeshedBox inherits this setup, so its own suite runs it as well before its tests.
class GeoBridge4 : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Lib1 = qvtest::OpenBridge("GeoBridge1.so");
        Lib3 = qvtest::OpenBridge("GeoBridge3.so");
        Lib4 = qvtest::OpenBridge("GeoBridge4.so");
        Lib6 = qvtest::OpenBridge("GeoBridge6.so");
    }
    static void* Lib1;
    static void* Lib3;
    static void* Lib4;
    static void* Lib6;
};
void* GeoBridge4::Lib1 = nullptr;
void* GeoBridge4::Lib3 = nullptr;
void* GeoBridge4::Lib4 = nullptr;
void* GeoBridge4::Lib6 = nullptr;

// G6(Standard_GUID_00_FreeHandle), for example, binds the symbol "_Standard_GUID_00_FreeHandle" of
// GeoBridge6 with the type Standard_GUID_00_FreeHandle_fn.
#define G1(name) qvtest::BindExport<name##_fn>(Lib1, "_" #name)
#define G3(name) qvtest::BindExport<name##_fn>(Lib3, "_" #name)
#define G4(name) qvtest::BindExport<name##_fn>(Lib4, "_" #name)
#define G6(name) qvtest::BindExport<name##_fn>(Lib6, "_" #name)

TEST_F(GeoBridge4, ArrayBounds) {
    struct Case {
        const char* why;
        int32_t lower, upper;
        // The expected exception type, where an empty text means that the call returns normally.
        const char* raises;
        // Both bounds are included, so the length is upper - lower + 1: 2 - (-2) + 1 = 5, and 7 -
        // 7 + 1 = 1.
        int32_t length;
    };
    const Case cases[] = {
        {"upper below lower", 0, -1, "Standard_RangeError", 0},
        {"negative lower bound", -2, 2, "", 5},
        {"one element", 7, 7, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        void* array = nullptr;
        EXPECT_EQ(ThrownType([&] {
                      array = G4(NCollection_Array1_Std_Standard_Integer_01_CreateHandle)(c.lower,
                                                                                          c.upper);
                  }),
                  c.raises);
        // When the constructor raises, the assignment in the lambda never happens and the pointer
        // is still null. There is then nothing to measure or free.
        if (array != nullptr) {
            EXPECT_EQ(G4(NCollection_Array1_Std_Standard_Integer_09_Length)(array), c.length);
            EXPECT_EQ(G4(NCollection_Array1_Std_Standard_Integer_10_Lower)(array), c.lower);
            G4(NCollection_Array1_Std_Standard_Integer_00_FreeHandle)(array);
        }
    }
}

TEST_F(GeoBridge4, KernelChecksRaiseWithTheKernelsMessages) {
    void* text = G4(TCollection_AsciiString_02_CreateHandle)("abc");
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 2, 3);
    const void* solid = G3(BRepBuilderAPI_MakeShape_02_Shape)(box);
    void* explorer = G4(TopExp_Explorer_02_CreateHandle)(solid, 6 /* TopAbs_EDGE */, kShape);
    // This edge comes from the explorer's current position, so the explorer is kept until the
    // calls that use the edge are done.
    const void* edge = G4(TopExp_Explorer_06_Value)(explorer);
    struct Case {
        const char* why;
        std::function<void()> call;
        const char* type;
        const char* message;
    };
    const Case cases[] = {
        {"substring reversed",
         [&] {
             G4(TCollection_AsciiString_95_SubString)
             (text, 2, 1);
         },
         "Standard_OutOfRange", "TCollection_AsciiString::SubString() out of range"},
        {"substring from 0",
         [&] {
             G4(TCollection_AsciiString_95_SubString)
             (text, 0, 1);
         },
         "Standard_OutOfRange", "TCollection_AsciiString::SubString() out of range"},
        {"an edge is no face",
         [&] {
             G4(TopoDS_07_Face)
             (edge);
         },
         "Standard_TypeMismatch", "TopoDS::Face"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The type and the message are fetched by separate helpers, so each call runs twice. It
        // therefore has to raise the same way both times and must not use up its arguments.
        EXPECT_EQ(ThrownType(c.call), c.type);
        EXPECT_EQ(ThrownMessage(c.call), c.message);
    }
    // Positions start at 1 and include both ends, so 1 to 3 is all of "abc". This is the valid
    // counterpart of the refused ranges 2 to 1 and 0 to 1.
    void* whole = G4(TCollection_AsciiString_95_SubString)(text, 1, 3);
    EXPECT_STREQ(G4(TCollection_AsciiString_96_ToCString)(whole), "abc");
    G4(TCollection_AsciiString_00_FreeHandle)(whole);
    G4(TopExp_Explorer_00_FreeHandle)(explorer);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
    G4(TCollection_AsciiString_00_FreeHandle)(text);
}

TEST_F(GeoBridge4, FindAttributeCreateOfAnAbsentGuidGivesAnEmptyCell) {
    void* format = G4(TCollection_ExtendedString_02_CreateHandle)("XmlOcaf", 0);
    void* doc =
        G4(Handle_TDocStd_Document_00_CreateHandle)(G4(TDocStd_Document_02_CreateHandle)(format));
    // The document is borrowed from its handle cell, while the label returned for it is an object
    // of its own that is freed below.
    void* main = G4(TDocStd_Document_12_Main)(G4(Handle_TDocStd_Document_00_Document)(doc));
    void* guid = G6(Standard_GUID_02_CreateHandle)("2a96b602-ec8b-11d0-bee7-080009dc3333");
    // Neither 0 nor 1, so the 0 expected below proves that the export wrote the flag.
    uint8_t found = 7;
    void* cell = G4(TDF_Label_20_FindAttribute_Create)(main, guid, &found);
    EXPECT_EQ(found, 0);
    ASSERT_NE(cell, nullptr);
    // Not finding the attribute is reported by an empty handle in a real cell, not by a null
    // pointer. The caller has to free the cell in this case too.
    EXPECT_EQ(G4(Handle_TDF_Attribute_00_IsNull)(cell), 1);
    G4(Handle_TDF_Attribute_00_FreeHandle)(cell);
    G6(Standard_GUID_00_FreeHandle)(guid);
    G4(TDF_Label_00_FreeHandle)(main);
    G4(Handle_TDocStd_Document_00_FreeHandle)(doc);
    G4(TCollection_ExtendedString_00_FreeHandle)(format);
}

TEST_F(GeoBridge4, AnExplorersCopyStartsAgainOnItsOwnState) {
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 2, 3);
    const void* solid = G3(BRepBuilderAPI_MakeShape_02_Shape)(box);
    void* explorer = G4(TopExp_Explorer_02_CreateHandle)(solid, kFace, kShape);
    // A copy is needed because the explorer moves on in the next step, while this face is compared
    // with later positions.
    void* first = G4(TopoDS_Shape_00_Copy)(G4(TopExp_Explorer_07_Current)(explorer));
    G4(TopExp_Explorer_05_Next)(explorer);
    void* copy = G4(TopExp_Explorer_00_Copy)(explorer);
    // The original stands on the second face when it is copied, yet the copy is back on the first.
    // The line after it checks that copying did not move the original.
    EXPECT_EQ(G4(TopoDS_Shape_40_IsSame)(G4(TopExp_Explorer_07_Current)(copy), first), 1);
    EXPECT_EQ(G4(TopoDS_Shape_40_IsSame)(G4(TopExp_Explorer_07_Current)(explorer), first), 0);
    int faces = 0;
    for (; G4(TopExp_Explorer_04_More)(copy); G4(TopExp_Explorer_05_Next)(copy)) {
        ++faces;
    }
    // A box has six faces. Counting 6 confirms the restart, since a copy that continued from the
    // second face would give 5.
    EXPECT_EQ(faces, 6);
    // Each frees its own state.
    G4(TopExp_Explorer_00_FreeHandle)(explorer);
    G4(TopExp_Explorer_00_FreeHandle)(copy);
    void* empty = G4(TopExp_Explorer_01_CreateHandle)();
    // An explorer that was never given a shape must be copyable too, and its copy has nothing to
    // visit.
    void* emptyCopy = G4(TopExp_Explorer_00_Copy)(empty);
    EXPECT_EQ(G4(TopExp_Explorer_04_More)(emptyCopy), 0);
    G4(TopExp_Explorer_00_FreeHandle)(emptyCopy);
    G4(TopExp_Explorer_00_FreeHandle)(empty);
    G4(TopoDS_Shape_00_FreeHandle)(first);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
}

// Gives each test a freshly meshed box and the triangulation of the first face found, so a test
// may change nodes without affecting another.
class MeshedBox : public GeoBridge4 {
protected:
    void SetUp() override {
        Box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 2, 3);
        const void* solid = G3(BRepBuilderAPI_MakeShape_02_Shape)(Box);
        // Creating the mesher also runs it, and the triangulations are stored on the faces of the
        // solid. This has to come before the triangulation is read below.
        Mesh = G3(BRepMesh_IncrementalMesh_03_CreateHandle)(solid, 0.1, 0, 0.5, 0);
        Explorer = G4(TopExp_Explorer_02_CreateHandle)(solid, kFace, kShape);
        Location = G4(TopLoc_Location_01_CreateHandle)();
        // The location is an output of this call, so it has to exist beforehand.
        void* cell =
            G3(BRep_Tool_04_Triangulation)(G4(TopExp_Explorer_06_Value)(Explorer), Location);
        Triangulation = G4(Handle_Poly_Triangulation_00_Triangulation)(cell);
    }
    void TearDown() override {
        // Releases in the reverse order of creation. The mesher is freed through its base class
        // BRepMesh_DiscretRoot.
        G4(TopLoc_Location_00_FreeHandle)(Location);
        G4(TopExp_Explorer_00_FreeHandle)(Explorer);
        G3(BRepMesh_DiscretRoot_00_FreeHandle)(Mesh);
        G3(BRepPrimAPI_MakeBox_00_FreeHandle)(Box);
    }
    void* Box = nullptr;
    void* Mesh = nullptr;
    void* Explorer = nullptr;
    void* Location = nullptr;
    void* Triangulation = nullptr;
};

TEST_F(MeshedBox, NodeViewsShowTheTriangulationsOwnNodes) {
    ASSERT_NE(Triangulation, nullptr);
    const int32_t n = G4(Poly_Triangulation_09_NbNodes)(Triangulation);
    // A rectangular face needs at least its four corners as nodes. The test also relies on node 2
    // existing further down.
    ASSERT_GE(n, 4);
    void* view = G4(Poly_Triangulation_12_Nodes)(Triangulation);
    EXPECT_EQ(G4(NCollection_Array1_Obj_gp_Pnt_09_Length)(view), n);
    for (int32_t i = 1; i <= n; ++i) {
        // Compares addresses and not coordinates: the view has to refer to the triangulation's own
        // memory, with the same numbering from 1.
        EXPECT_EQ(G4(NCollection_Array1_Obj_gp_Pnt_13_Value)(view, i),
                  G4(Poly_Triangulation_14_Node)(Triangulation, i))
            << "node " << i;
    }
    G4(NCollection_Array1_Obj_gp_Pnt_00_FreeHandle)(view);

    // The triangulation is still used after the first view was freed, so a view must not take the
    // nodes with it. The change made here through the node pointer has to appear in a view fetched
    // afterwards.
    void* node = G4(Poly_Triangulation_15_ChangeNode)(Triangulation, 2);
    G1(gp_Pnt_05_SetCoord)(node, 7, 8, 9);
    void* again = G4(Poly_Triangulation_13_ChangeNodes)(Triangulation);
    const void* seen = G4(NCollection_Array1_Obj_gp_Pnt_13_Value)(again, 2);
    EXPECT_EQ(G1(gp_Pnt_12_X)(seen), 7);
    EXPECT_EQ(G1(gp_Pnt_14_Z)(seen), 9);
    G4(NCollection_Array1_Obj_gp_Pnt_00_FreeHandle)(again);
}

TEST_F(GeoBridge4, UVNodesAndNormalsThatATriangulationLacksRaise) {
    // Three nodes and one triangle; the last argument, 0, leaves out the UV nodes.
    void* cell = G4(Handle_Poly_Triangulation_00_CreateHandle)(
        G4(Poly_Triangulation_01_CreateHandle)(3, 1, 0));
    void* t = G4(Handle_Poly_Triangulation_00_Triangulation)(cell);
    // Asking for data that was not allocated has to raise instead of returning an empty view. The
    // second object, created with 1, shows that the same call works once UV nodes exist.
    EXPECT_EQ(ThrownType([&] { G4(Poly_Triangulation_16_UVNodes)(t); }), "Standard_NullObject");
    EXPECT_EQ(ThrownType([&] { G4(Poly_Triangulation_25_Normals)(t); }), "Standard_NullObject");
    G4(Handle_Poly_Triangulation_00_FreeHandle)(cell);

    void* withUV = G4(Handle_Poly_Triangulation_00_CreateHandle)(
        G4(Poly_Triangulation_01_CreateHandle)(3, 1, 1));
    t = G4(Handle_Poly_Triangulation_00_Triangulation)(withUV);
    // Writes node 3 through a pointer into the triangulation. The view must then end at 3, show
    // the 0.5 and return the same address as the direct access.
    G1(gp_Pnt2d_05_SetCoord)(G4(Poly_Triangulation_19_ChangeUVNode)(t, 3), 0.25, 0.5);
    void* view = G4(Poly_Triangulation_16_UVNodes)(t);
    EXPECT_EQ(G4(NCollection_Array1_Obj_gp_Pnt2d_11_Upper)(view), 3);
    EXPECT_EQ(G1(gp_Pnt2d_12_Y)(G4(NCollection_Array1_Obj_gp_Pnt2d_13_Value)(view, 3)), 0.5);
    EXPECT_EQ(G4(NCollection_Array1_Obj_gp_Pnt2d_13_Value)(view, 3),
              G4(Poly_Triangulation_18_UVNode)(t, 3));
    G4(NCollection_Array1_Obj_gp_Pnt2d_00_FreeHandle)(view);
    G4(Handle_Poly_Triangulation_00_FreeHandle)(withUV);
}

TEST_F(GeoBridge4, AMirroredMoveIsTaken) {
    void* box = G3(BRepPrimAPI_MakeBox_01_CreateHandle)(1, 1, 1);
    // Move changes a shape in place, so the test works on a copy and leaves the box's own shape
    // alone.
    void* shape = G4(TopoDS_Shape_00_Copy)(G3(BRepBuilderAPI_MakeShape_02_Shape)(box));
    void* trsf = G1(gp_Trsf_01_CreateHandle)();
    void* origin = G1(gp_Pnt_03_CreateHandle)(0, 0, 0);
    // A mirror at a point has the scale factor -1, so it is not a plain rigid motion. Both the
    // moving and the copying export are expected to accept it without an exception.
    G1(gp_Trsf_03_SetMirror)(trsf, origin);
    void* mirror = G4(TopLoc_Location_02_CreateHandle)(trsf);
    EXPECT_EQ(ThrownType([&] { G4(TopoDS_Shape_30_Move)(shape, mirror); }), "");
    // Shows that the move was carried out and not silently skipped.
    EXPECT_EQ(G4(TopLoc_Location_04_IsIdentity)(G4(TopoDS_Shape_06_Location)(shape)), 0);
    void* moved = nullptr;
    // This form returns a new shape, so the result is carried out of the lambda to be freed.
    EXPECT_EQ(ThrownType([&] { moved = G4(TopoDS_Shape_31_Moved)(shape, mirror); }), "");
    G4(TopoDS_Shape_00_FreeHandle)(moved);
    G4(TopLoc_Location_00_FreeHandle)(mirror);
    G1(gp_Pnt_00_FreeHandle)(origin);
    G1(gp_Trsf_00_FreeHandle)(trsf);
    G4(TopoDS_Shape_00_FreeHandle)(shape);
    G3(BRepPrimAPI_MakeBox_00_FreeHandle)(box);
}

} // namespace
