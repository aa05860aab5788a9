// Number arrays over the real GeoBridge4.
#include <gtest/gtest.h>

#include <type_traits>

#include "OcdWrapperTestSupport.h"
#include "ocd.collections.h"

namespace {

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
    auto& r1 = a->Assign(*b);
    auto& r2 = a->Assign(*b);
    EXPECT_EQ(&r1, &r2);
    EXPECT_EQ(r1.CppPtr(), a->CppPtr());
    EXPECT_EQ(r1.State(), TOpenCascadeReference::hAssigned);
    EXPECT_EQ(a->Value(1), 10.0);
    EXPECT_EQ(r1.Value(3), 12.0);

    auto shorter = TNCollection_Array1_Std<double>::Create(1, 2);
    EXPECT_TRUE(RaisesKind<EExternalException>([&] { a->Assign(*shorter); }));
    EXPECT_EQ(a->Value(3), 12.0) << "a failed Assign changes nothing";
}

TEST_F(OcdArraysTest, TwoIndexArray) {
    auto m = TNCollection_Array2_Std<double>::Create(1, 2, 1, 3);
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
        auto a = TNCollection_Array1_Std<double>::Create(values[0], 1, 5);
        EXPECT_FALSE(a->IsAllocated());
        a->SetValue(3, 7.5);
        EXPECT_EQ(values[2], 7.5);
        EXPECT_EQ(a->Value(1), 1.0);
    }
    EXPECT_EQ(values[4], 5.0) << "freeing the array leaves the caller's memory";
    double cells[6] = {1, 2, 3, 4, 5, 6};
    auto m = TNCollection_Array2_Std<double>::Create(cells[0], 1, 2, 1, 3);
    EXPECT_EQ(m->Value(2, 1), 4.0) << "the fourth double";
}

} // namespace
