// Number arrays over the real GeoBridge4.
#include <gtest/gtest.h>

#include <type_traits>

#include "OcdWrapperTestSupport.h"
#include "ocd.collections.h"
#include "ocd.gp.h"

namespace {

// Checks the array wrappers for bounds, element access, assignment and memory ownership, with
// numbers as well as with points. Index errors are raised by the kernel and must arrive as program
// exceptions. For points, an accessor does not return the element itself but a wrapper that
// borrows it and is pointed elsewhere by the next call, so the order of calls decides what a kept
// reference shows. Each test is skipped if the bridge libraries are not ready.
class OcdArraysTest : public testing::Test {
protected:
    void SetUp() override {
        if (!OcdWrappersReady()) {
            GTEST_SKIP() << "bridge libraries not loaded or bound: "
                         << TOpenCascadeDLL::StartReport();
        }
    }
};

TEST_F(OcdArraysTest, IntegerArrayKeepsItsBounds) {
    // Both bounds belong to the array: -2 to 2 gives five elements, index 0 included.
    auto a = TNCollection_Array1_Std<int32_t>::Create(-2, 2);
    EXPECT_EQ(a->Length(), 5);
    EXPECT_EQ(a->Lower(), -2);
    EXPECT_EQ(a->Upper(), 2);
    EXPECT_TRUE(a->IsAllocated());
    a->Init(0);
    a->SetValue(2, 9);
    EXPECT_EQ(a->Value(2), 9) << "index 2 is the last element";
    int32_t v = 4;
    a->SetValueOrg(-2, v);
    EXPECT_EQ(a->Value(-2), 4);
    *a->ChangeValue(0) = 11;
    EXPECT_EQ(a->Value(0), 11);
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { a->Value(3); }));
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { a->SetValue(-3, 1); }));

    std::unique_ptr<TNCollection_Array1_Std<int32_t>> bad;
    // The exception comes before the assignment, so the pointer must still be empty afterwards.
    EXPECT_TRUE(RaisesKind<EExternalException>(
        [&] { bad = TNCollection_Array1_Std<int32_t>::Create(5, 4); }));
    EXPECT_FALSE(bad);
}

TEST_F(OcdArraysTest, AssignCopiesAndReturnsOneCachedWrapper) {
    auto a = TNCollection_Array1_Std<double>::Create(1, 3);
    auto b = TNCollection_Array1_Std<double>::Create(0, 2);
    a->Init(1.0);
    for (int i = 0; i <= 2; ++i) {
        b->SetValue(i, 10.0 + i);
    }
    // Elements are matched by position, not by index: b(0) = 10 goes to a(1) and b(2) = 12 to
    // a(3).
    auto& r1 = a->Assign(*b);
    auto& r2 = a->Assign(*b);
    EXPECT_EQ(&r1, &r2);
    // The returned wrapper refers to a itself and only borrows it, so it never frees the array.
    EXPECT_EQ(r1.CppPtr(), a->CppPtr());
    EXPECT_EQ(r1.State(), TOpenCascadeReference::hAssigned);
    EXPECT_EQ(a->Value(1), 10.0);
    EXPECT_EQ(r1.Value(3), 12.0);

    auto shorter = TNCollection_Array1_Std<double>::Create(1, 2);
    // Two elements cannot be assigned to three; the lengths must agree even though the bounds may
    // differ.
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { a->Assign(*shorter); }));
    EXPECT_EQ(a->Value(3), 12.0) << "a failed Assign changes nothing";
}

TEST_F(OcdArraysTest, TwoIndexArray) {
    auto m = TNCollection_Array2_Std<double>::Create(1, 2, 1, 3);
    // ColLength is the length of a column, that is the number of rows (2), and RowLength the
    // number of columns (3).
    EXPECT_EQ(m->ColLength(), 2);
    EXPECT_EQ(m->RowLength(), 3);
    EXPECT_EQ(m->LowerRow(), 1);
    EXPECT_EQ(m->UpperCol(), 3);
    m->Init(0.5);
    m->SetValue(2, 1, 4.0);
    EXPECT_EQ(m->Value(2, 1), 4.0);
    *m->ChangeValue(1, 3) = 8.0;
    EXPECT_EQ(m->Value(1, 3), 8.0);
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { m->Value(3, 1); }));
}

TEST_F(OcdArraysTest, ArraysOverCallerMemory) {
    double values[5] = {1, 2, 3, 4, 5};
    {
        // The first argument is passed by reference and marks where the elements begin. The array
        // then works directly on the caller's memory, which must outlive it: index 3 is values[2].
        auto a = TNCollection_Array1_Std<double>::Create(values[0], 1, 5);
        EXPECT_FALSE(a->IsAllocated());
        a->SetValue(3, 7.5);
        EXPECT_EQ(values[2], 7.5);
        EXPECT_EQ(a->Value(1), 1.0);
    }
    EXPECT_EQ(values[4], 5.0) << "freeing the array leaves the caller's memory";
    double cells[6] = {1, 2, 3, 4, 5, 6};
    auto m = TNCollection_Array2_Std<double>::Create(cells[0], 1, 2, 1, 3);
    // Cells lie row by row, so row 2, column 1 is at offset (2 - 1) * 3 + 0 = 3.
    EXPECT_EQ(m->Value(2, 1), 4.0) << "the fourth double";
}

} // namespace

namespace {
TEST_F(OcdArraysTest, PointArrayHandsOutOneWrapperPerAccessor) {
    auto a = TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, 4);
    EXPECT_EQ(a->Length(), 4);
    EXPECT_TRUE(a->IsAllocated());
    EXPECT_EQ(a->Value(1).X(), 0.0);
    EXPECT_EQ(a->Value(1).Distance(*Tgp_Pnt::Create()), 0.0) << "new elements at the origin";
    auto p = Tgp_Pnt::Create(1.0, 2.0, 3.0);
    a->SetValue(2, *p);
    // ChangeValue has a wrapper of its own, separate from that of Value, so the two Value calls
    // below do not move this one.
    Tgp_Pnt& kept = a->ChangeValue(1);
    Tgp_Pnt& first = a->Value(1);
    Tgp_Pnt& second = a->Value(2);
    // After the second call the first reference shows element 2 as well. To keep two elements at
    // once through Value, copy the first before reading the next.
    EXPECT_EQ(&first, &second) << "Value re-points one wrapper";
    EXPECT_EQ(second.Y(), 2.0);
    EXPECT_NE(&kept, &second);
    EXPECT_EQ(kept.Y(), 0.0) << "the ChangeValue wrapper still shows element 1";
    EXPECT_TRUE(RaisesKind<Exception>([] { TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, 0); }));
    EXPECT_TRUE(RaisesKind<Exception>([&] { a->Value(5); }));
}

TEST_F(OcdArraysTest, PointGridAndPlanePoints) {
    auto g = TNCollection_Array2_Obj<Tgp_Pnt>::Create(1, 3, 1, 2);
    EXPECT_EQ(g->ColLength(), 3);
    EXPECT_EQ(g->RowLength(), 2);
    auto p = Tgp_Pnt::Create(1.0, 2.0, 3.0);
    g->SetValue(3, 2, *p);
    EXPECT_EQ(g->Value(3, 2).Z(), 3.0);
    auto a = TNCollection_Array1_Obj<Tgp_Pnt2d>::Create(0, 2);
    auto q = Tgp_Pnt2d::Create(4.0, 5.0);
    // Init copies the one point into all three places, 0 to 2.
    a->Init(*q);
    EXPECT_EQ(a->Value(2).X(), 4.0);
}
} // namespace
