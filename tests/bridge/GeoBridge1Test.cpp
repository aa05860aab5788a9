// Tests of GeoBridge1 through its exported names only, as the program binds them: the library
// is opened with dlopen and every entry is looked up with dlsym; the kernel is not linked.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "GeoBridge1.h"

namespace {

using qvtest::ThrownType;

// Checks the entry points of the basic maths library: values, range errors, ownership of results
// and the spelling of the exports. The export list is expanded to strings, which two tests walk
// from end to end; the others bind single entries and call them on opaque pointers. The library is
// opened once for the suite and shared through Lib, so binding works only after SetUpTestSuite. An
// object comes from a create entry or as a result by value and goes back to its class's
// FreeHandle, while a result by reference stays with its owner. Errors arrive as C++ exceptions,
// which ThrownType turns into class names.
#define QV_NAME(name) "_" #name,
// The list macro applies QV_NAME to each entry, so gp_Pnt_12_X becomes "_gp_Pnt_12_X" and a comma;
// the comma after the last one is allowed in an initialiser.
const char* const kExports[] = {GEOBRIDGE1_EXPORTS(QV_NAME)};
#undef QV_NAME

class GeoBridge1 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Lib = qvtest::OpenBridge("GeoBridge1.so"); }
    // Static because gtest builds a new fixture for each test while the library is opened once. If
    // opening fails it stays null, and BindExport then reports a missing export and returns null.
    static void* Lib;

    template <class T> static T Bind(const char* name) { return qvtest::BindExport<T>(Lib, name); }
};
void* GeoBridge1::Lib = nullptr;

// One name supplies both the function type and the symbol, so they cannot disagree:
// BIND(gp_Pnt_12_X) looks up "_gp_Pnt_12_X" as a gp_Pnt_12_X_fn.
#define BIND(name) Bind<name##_fn>("_" #name)

TEST_F(GeoBridge1, PointCoordinatesAndIndexCheck) {
    auto make = BIND(gp_Pnt_03_CreateHandle);
    auto x = BIND(gp_Pnt_12_X);
    auto coord = BIND(gp_Pnt_10_Coord);
    auto setCoord = BIND(gp_Pnt_04_SetCoord);
    auto z = BIND(gp_Pnt_14_Z);
    auto free = BIND(gp_Pnt_00_FreeHandle);
    void* p = make(1, 2, 3);
    EXPECT_EQ(x(p), 1);
    EXPECT_EQ(coord(p, 3), 3);
    // Coordinates are numbered 1 to 3, so 0 and 4 are the nearest wrong indexes on either side.
    for (int index : {0, 4}) {
        EXPECT_EQ(ThrownType([&] { coord(p, index); }), "Standard_OutOfRange") << index;
        // A failed SetCoord writes nothing.
        EXPECT_EQ(ThrownType([&] { setCoord(p, index, 9); }), "Standard_OutOfRange") << index;
    }
    EXPECT_EQ(z(p), 3);
    free(p);
}

TEST_F(GeoBridge1, DirectionIsNormalisedAndRefusesNullVector) {
    auto make = BIND(gp_Dir_04_CreateHandle);
    auto free = BIND(gp_Dir_00_FreeHandle);
    // The vector (3, 0, 4) has length 5, which gives the direction (0.6, 0, 0.8).
    void* d = make(3, 0, 4);
    EXPECT_NEAR(BIND(gp_Dir_13_X)(d), 0.6, 1e-15);
    EXPECT_EQ(BIND(gp_Dir_14_Y)(d), 0.0);
    EXPECT_NEAR(BIND(gp_Dir_15_Z)(d), 0.8, 1e-15);
    free(d);
    void* none = nullptr;
    // The exception leaves before the assignment, so the pointer stays null and there is nothing
    // to free.
    EXPECT_EQ(ThrownType([&] { none = make(0, 0, 0); }), "Standard_ConstructionError");
    EXPECT_EQ(none, nullptr);
}

TEST_F(GeoBridge1, MatrixValueSeesWriteThroughChangeValue) {
    auto make = BIND(gp_Mat_01_CreateHandle);
    auto value = BIND(gp_Mat_19_Value);
    auto change = BIND(gp_Mat_21_ChangeValue);
    void* m = make();
    *change(m, 2, 3) = 5;
    EXPECT_EQ(*value(m, 2, 3), 5);
    EXPECT_EQ(value(m, 2, 3), change(m, 2, 3)) << "both point at the element inside the matrix";
    // The mirrored element must stay 0; a swap of row and column in both entries would pass the
    // checks on (2, 3).
    EXPECT_EQ(*value(m, 3, 2), 0);
    // Rows and columns count from 1 to 3: here the row is too low, below the column is too high.
    EXPECT_EQ(ThrownType([&] { value(m, 0, 1); }), "Standard_OutOfRange");
    EXPECT_EQ(ThrownType([&] { change(m, 1, 4); }), "Standard_OutOfRange");
    BIND(gp_Mat_00_FreeHandle)(m);
}

TEST_F(GeoBridge1, CircleRadiusIsCheckedBeforeItIsWritten) {
    auto ax2 = BIND(gp_Ax2_01_CreateHandle)();
    void* c = BIND(gp_Circ_02_CreateHandle)(ax2, 2);
    auto setRadius = BIND(gp_Circ_06_SetRadius);
    auto radius = BIND(gp_Circ_12_Radius);
    EXPECT_EQ(ThrownType([&] { setRadius(c, -1); }), "Standard_ConstructionError");
    EXPECT_EQ(radius(c), 2);
    // Zero is accepted, so the limit lies just below it: -1 is refused and leaves the radius at 2,
    // while 0 is stored.
    EXPECT_EQ(ThrownType([&] { setRadius(c, 0); }), "");
    EXPECT_EQ(radius(c), 0);
    BIND(gp_Circ_00_FreeHandle)(c);
    BIND(gp_Ax2_00_FreeHandle)(ax2);
}

TEST_F(GeoBridge1, EveryFreeHandleIgnoresNull) {
    int classes = 0;
    for (const std::string name : kExports) {
        // The suffix has 14 characters. The length is tested first because size() - 14 is unsigned
        // and would wrap round for a shorter name.
        if (name.size() > 14 && name.compare(name.size() - 14, 14, "_00_FreeHandle") == 0) {
            auto free = Bind<void (*)(void*)>(name.c_str());
            ASSERT_NE(free, nullptr);
            free(nullptr);
            ++classes;
        }
    }
    // The count shows that the loop really matched names, and it has to change together with the
    // export list when a class is added.
    EXPECT_EQ(classes, 36) << "every class of the library has its FreeHandle";
}

TEST_F(GeoBridge1, EveryNameIsBoundAndFollowsTheNamingRules) {
    const std::set<std::string> reserved = {"Set",   "Contains", "Write",   "Read",
                                            "Name",  "Free",     "Destroy", "Label",
                                            "Index", "Function", "Result",  "Reference"};
    for (const std::string name : kExports) {
        // "_" class "_" number "_" member, the member with a trailing "_" when reserved.
        std::vector<std::string> parts;
        // A missing underscore is turned into the end of the name, which cuts the last part and
        // then ends the loop. The <= lets in the empty part behind a trailing underscore:
        // "_gp_Pln_23_Contains_" gives "", "gp", "Pln", "23", "Contains" and "".
        for (size_t from = 0, at; from <= name.size(); from = at + 1) {
            at = std::min(name.find('_', from), name.size());
            parts.push_back(name.substr(from, at - from));
        }
        const bool marked = parts.back().empty();
        if (marked) {
            parts.pop_back();
        }
        ASSERT_GE(parts.size(), 4u) << name;
        // A class name may hold underscores itself, as gp_Pln does, so number and member are taken
        // from the back.
        const std::string& nn = parts[parts.size() - 2];
        const std::string& member = parts.back();
        ASSERT_TRUE(parts.front().empty() && !member.empty()) << name;
        ASSERT_TRUE(nn.find_first_not_of("0123456789") == std::string::npos) << name;
        EXPECT_TRUE(nn.size() == 2 || nn.size() == 3) << name;
        // Numbers below 100 are padded to two digits and larger ones have three: 07 and 100 pass,
        // 7 and 007 fail.
        EXPECT_EQ(nn.size() == 3, std::stoi(nn) >= 100) << name;
        // This works both ways: a reserved member without the mark fails, and so does a mark on a
        // member that is not reserved.
        EXPECT_EQ(reserved.count(member) == 1, marked) << name;
        EXPECT_NE(dlsym(Lib, name.c_str()), nullptr) << name;
    }
    // These names are written out, so they test the library apart from the macro list: the marked
    // spelling exists and the bare one does not.
    EXPECT_NE(dlsym(Lib, "_gp_Pln_23_Contains_"), nullptr);
    EXPECT_NE(dlsym(Lib, "_gp_Quaternion_17_Set_"), nullptr);
    EXPECT_EQ(dlsym(Lib, "_gp_Pln_23_Contains"), nullptr);
    EXPECT_EQ(dlsym(Lib, "_gp_Quaternion_17_Set"), nullptr);
}

TEST_F(GeoBridge1, ResultByValueIsANewIndependentObject) {
    void* p = BIND(gp_Pnt_03_CreateHandle)(1, 2, 3);
    void* v = BIND(gp_Vec_04_CreateHandle)(10, 0, 0);
    void* q = BIND(gp_Pnt_35_Translated)(p, v);
    ASSERT_NE(q, p);
    EXPECT_EQ(BIND(gp_Pnt_12_X)(p), 1);
    EXPECT_EQ(BIND(gp_Pnt_12_X)(q), 11);
    BIND(gp_Pnt_00_FreeHandle)(p);
    // The source point is already freed, so the result must hold coordinates of its own.
    EXPECT_EQ(BIND(gp_Pnt_13_Y)(q), 2);
    BIND(gp_Pnt_00_FreeHandle)(q);
    BIND(gp_Vec_00_FreeHandle)(v);
}

TEST_F(GeoBridge1, ReferenceResultFollowsItsOwner) {
    void* a = BIND(gp_Ax1_01_CreateHandle)();
    // The pointer leads into the axis, so it is not freed here and must not be used once the axis
    // is gone.
    const void* loc = BIND(gp_Ax1_06_Location)(a);
    void* p = BIND(gp_Pnt_03_CreateHandle)(4, 5, 6);
    BIND(gp_Ax1_04_SetLocation)(a, p);
    EXPECT_EQ(BIND(gp_Ax1_06_Location)(a), loc);
    // SetLocation writes into the same place, so the pointer taken earlier now reads the new Z.
    EXPECT_EQ(BIND(gp_Pnt_14_Z)(loc), 6);
    BIND(gp_Pnt_00_FreeHandle)(p);
    BIND(gp_Ax1_00_FreeHandle)(a);
}

TEST_F(GeoBridge1, QuaternionCopiesAreEqualAndIndependent) {
    auto isEqual = BIND(gp_Quaternion_08_IsEqual);
    void* q = BIND(gp_Quaternion_02_CreateHandle)(0.5, 0.5, 0.5, 0.5);
    void* byCtor = BIND(gp_Quaternion_03_CreateHandle)(q);
    void* byCopy = BIND(gp_Quaternion_00_Copy)(q);
    EXPECT_EQ(isEqual(byCtor, q), 1);
    EXPECT_EQ(isEqual(byCopy, q), 1);
    // Just the source changes. Both copies keep their halves and stay equal to each other, whether
    // made by the constructor or by Copy.
    BIND(gp_Quaternion_17_Set_)(q, 1, 0, 0, 0);
    EXPECT_EQ(isEqual(byCtor, q), 0);
    EXPECT_EQ(isEqual(byCtor, byCopy), 1);
    EXPECT_EQ(BIND(gp_Quaternion_22_W)(byCopy), 0.5);
    auto free = BIND(gp_Quaternion_00_FreeHandle);
    free(q);
    free(byCtor);
    free(byCopy);
}

TEST_F(GeoBridge1, TransformationGivesItsRotationInBothForms) {
    void* t = BIND(gp_Trsf_01_CreateHandle)();
    void* origin = BIND(gp_Pnt_01_CreateHandle)();
    void* up = BIND(gp_Dir_04_CreateHandle)(0, 0, 1);
    void* axis = BIND(gp_Ax1_02_CreateHandle)(origin, up);
    BIND(gp_Trsf_06_SetRotation)(t, axis, M_PI / 2);

    void* xyz = BIND(gp_XYZ_01_CreateHandle)();
    double angle = 0;
    // This form fills the caller's vector and angle and returns 1; the other returns a new
    // quaternion that the caller frees. Both must describe the same quarter turn about Z.
    EXPECT_EQ(BIND(gp_Trsf_23_GetRotation)(t, xyz, &angle), 1);
    EXPECT_NEAR(angle, M_PI / 2, 1e-12);
    EXPECT_NEAR(BIND(gp_XYZ_15_Z)(xyz), 1, 1e-12);

    void* q = BIND(gp_Trsf_24_GetRotation)(t);
    EXPECT_NEAR(BIND(gp_Quaternion_52_GetRotationAngle)(q), M_PI / 2, 1e-12);
    BIND(gp_Quaternion_00_FreeHandle)(q);

    BIND(gp_XYZ_00_FreeHandle)(xyz);
    BIND(gp_Ax1_00_FreeHandle)(axis);
    BIND(gp_Dir_00_FreeHandle)(up);
    BIND(gp_Pnt_00_FreeHandle)(origin);
    BIND(gp_Trsf_00_FreeHandle)(t);
}

TEST_F(GeoBridge1, AngleWithNullVectorRaises) {
    auto angle = BIND(gp_Vec_22_Angle);
    // This is a valid object of length zero, not a null pointer. An angle to it is undefined, so
    // it is tried on either side.
    void* null = BIND(gp_Vec_01_CreateHandle)();
    void* x = BIND(gp_Vec_04_CreateHandle)(1, 0, 0);
    EXPECT_EQ(ThrownType([&] { angle(null, x); }), "gp_VectorWithNullMagnitude");
    EXPECT_EQ(ThrownType([&] { angle(x, null); }), "gp_VectorWithNullMagnitude");
    BIND(gp_Vec_00_FreeHandle)(null);
    BIND(gp_Vec_00_FreeHandle)(x);
}

TEST_F(GeoBridge1, CircleSenseByteChoosesTheTurn) {
    void* origin = BIND(gp_Pnt2d_03_CreateHandle)(0, 0);
    void* dir = BIND(gp_Dir2d_01_CreateHandle)();
    void* ax = BIND(gp_Ax2d_02_CreateHandle)(origin, dir);
    // Sense 1 gives a direct circle and 0 a reversed one, and IsDirect has to return the same
    // byte.
    for (uint8_t sense : {uint8_t(0), uint8_t(1)}) {
        void* c = BIND(gp_Circ2d_02_CreateHandle)(ax, 1, sense);
        EXPECT_EQ(BIND(gp_Circ2d_23_IsDirect)(c), sense);
        BIND(gp_Circ2d_00_FreeHandle)(c);
    }
    BIND(gp_Ax2d_00_FreeHandle)(ax);
    BIND(gp_Dir2d_00_FreeHandle)(dir);
    BIND(gp_Pnt2d_00_FreeHandle)(origin);
}

} // namespace
