// Typed lazy lists over a kernel array of the real GeoBridge4.
#include <gtest/gtest.h>

#include <vector>

#include "OcdWrapperTestSupport.h"
#include "ocd.collections.h"
#include "ocd.generics.h"
#include "ocd.gp.h"

namespace {
using TPoints = TNCollection_Array1_Obj<Tgp_Pnt>;

// A list over the array that Owner shows, by the array's own count and element exports.
TOpenCascadeRefList<Tgp_Pnt> ListOver(TOpenCascadeCustomObject& owner) {
    // The list keeps the address of owner, so owner must outlive it. Neither lambda captures
    // anything: the kernel address comes in as an argument, which lets the list follow an owner
    // that is later pointed at another array.
    return TOpenCascadeRefList<Tgp_Pnt>(
        &owner, [](uintptr_t a) { return TPoints::E.N09_Length(a); },
        [](uintptr_t a, int32_t i) {
            return reinterpret_cast<uintptr_t>(TPoints::E.N13_Value(a, i));
        });
}

// Bounds are 1..n and point i has X = i, so a test can tell from X which element it was given.
std::unique_ptr<TPoints> Numbered(int32_t n) {
    auto a = TPoints::Create(1, n);
    for (int32_t i = 1; i <= n; ++i) {
        // The temporary point is freed at the end of this statement; the kernel array keeps its
        // own copy of the value.
        a->SetValue(i, *Tgp_Pnt::Create(i, 0.0, 0.0));
    }
    return a;
}

class OcdGenerics : public testing::Test {
protected:
    void SetUp() override {
        if (!OcdWrappersReady()) {
            GTEST_SKIP() << "bridge libraries not loaded or bound: "
                         << TOpenCascadeDLL::StartReport();
        }
    }
};

TEST_F(OcdGenerics, ItemsAreOneWrapperPerIndexAndFollowTheOwner) {
    auto three = Numbered(3);
    auto five = Numbered(5);
    TPoints owner;
    // The owner is only pointed at the array here, so three and five have to stay in scope as long
    // as the list is read.
    owner.CreateInstance(three->CppPtr(), false);
    auto list = ListOver(owner);
    EXPECT_EQ(3, list.Count());
    Tgp_Pnt& second = list[2];
    EXPECT_EQ(&second, &list.GetItems(2));
    EXPECT_NE(&second, &list.First());
    EXPECT_EQ(3.0, list.Last().X());
    EXPECT_EQ(TOpenCascadeReference::hAssigned, second.State());

    // Count and items are read anew: re-pointing the owner shows the other array.
    owner.CreateInstance(five->CppPtr(), false);
    EXPECT_EQ(5, list.Count());
    EXPECT_EQ(5.0, list.Last().X());
    EXPECT_EQ(2.0, list[2].X());
    // The wrapper fetched while the owner showed the first array must now show element 2 of the
    // second; the list[2] just above has read that item again.
    EXPECT_EQ(five->Value(2).CppPtr(), second.CppPtr());
}

TEST_F(OcdGenerics, IndexOutsideTheList) {
    auto a = Numbered(3);
    auto list = ListOver(*a);
    // The list counts from 1: with three items, 0 is just below the range and 4 just above it.
    for (int32_t bad : {0, 4, -1}) {
        // A valid address to start with, so that the null check below proves that TryGetItem
        // cleared it.
        Tgp_Pnt* res = &list[1];
        EXPECT_FALSE(list.TryGetItem(bad, res)) << bad;
        EXPECT_EQ(nullptr, res) << bad;
        EXPECT_TRUE(RaisesKind<eOpenCascadeIndex>([&] { list[bad]; })) << bad;
    }
    // That index 4 raises was checked in the loop above; this part is about the text, which names
    // the element type, the index and the valid range.
    try {
        list[4];
    } catch (const eOpenCascadeIndex& e) {
        EXPECT_STREQ("TOpenCascadeRefList<ocd.gp.Tgp_Pnt>: no item at index 4 (1..3)", e.what());
    }
}

TEST_F(OcdGenerics, EnumeratorAndRangeFor) {
    auto a = Numbered(4);
    auto list = ListOver(*a);
    std::vector<double> seen;
    for (Tgp_Pnt& p : list) {
        seen.push_back(p.X());
    }
    EXPECT_EQ((std::vector<double>{1.0, 2.0, 3.0, 4.0}), seen);

    // At the end the enumerator steps back: Current stays on the last item.
    auto e = list.GetEnumerator();
    int steps = 0;
    while (e->MoveNext()) {
        ++steps;
    }
    EXPECT_EQ(4, steps);
    // A further call at the end must give false again and leave Current alone.
    EXPECT_FALSE(e->MoveNext());
    EXPECT_EQ(4.0, e->Current().X());
}

TEST_F(OcdGenerics, RereadingItemsAllocatesNothing) {
    auto a = Numbered(8);
    auto list = ListOver(*a);
    double sum = 0;
    auto round = [&] {
        for (int k = 0; k < 2000; ++k) {
            for (Tgp_Pnt& p : list) {
                sum += p.X();
            }
        }
    };
    round(); // the item wrappers are made here
    const long long before = HeapInUse();
    round();
    const long long after = HeapInUse();
    // A negative reading means that the heap cannot be measured in this build. Both rounds have
    // run by then, so the reads still took place.
    if (before < 0) {
        GTEST_SKIP() << "the leak check at exit covers this under the sanitizer";
    }
    EXPECT_EQ(before, after) << "16000 items read again";
    // X runs from 1 to 8, which adds up to 36 per pass; 2000 passes in each of two rounds give
    // 144000. Whole numbers of this size are exact in a double, so plain equality will do.
    EXPECT_EQ(2 * 2000 * 36.0, sum);
}

} // namespace
