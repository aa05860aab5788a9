// Tests of the best-item filters, two-dimensional arrays and tree nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SysGenerics.h"
#include "SysTree.h"

namespace {

// Lists the kept items in ranking order as pairs of arrival number, counted from 0, and score.
std::vector<std::pair<int, double>> Kept(const TBestItemFilter<std::string>& Filter) {
    std::vector<std::pair<int, double>> kept;
    for (const auto& r : Filter.List()) {
        kept.emplace_back(r->Idx(), r->Value());
    }
    return kept;
}

TEST(TBestItemFilter, EqualScoresKeepTheirOrderOfArrival) {
    // Room for two, highest first: a and b fill the list as b, a. Then c ties with b, ranks behind
    // it and pushes a out, and d with 3 finds no place.
    TBestItemFilter<std::string> maxFilter(2, true);
    const std::vector<std::pair<std::string, double>> offers = {
        {"a", 5}, {"b", 7}, {"c", 7}, {"d", 3}};
    std::vector<bool> kept;
    for (const auto& [item, value] : offers) {
        kept.push_back(maxFilter.CheckAndAdd(item, value));
    }
    EXPECT_EQ(kept, (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(Kept(maxFilter), (std::vector<std::pair<int, double>>{{1, 7}, {2, 7}}));
    EXPECT_EQ(maxFilter.BestIdx(), 1);
    EXPECT_EQ(maxFilter.BestItem(), "b");
    // Counts each offer, the refused d included.
    EXPECT_EQ(maxFilter.CheckIdx(), 4);

    // Room for one, lowest first: z wins with 4 and has index 2, since x and y were counted before
    // it.
    TBestItemFilter<std::string> minFilter(1, false);
    for (const auto& [item, value] : {std::pair{"x", 5.0}, {"y", 5.0}, {"z", 4.0}}) {
        minFilter.CheckAndAdd(item, value);
    }
    EXPECT_EQ(Kept(minFilter), (std::vector<std::pair<int, double>>{{2, 4}}));
    EXPECT_EQ(minFilter.BestItem(), "z");
}

TEST(TBestItemFilter, NotANumberNeverBeatsAKeptScore) {
    TBestItemFilter<std::string> filter(2, true);
    filter.CheckAndAdd("a", 1);
    EXPECT_TRUE(filter.CheckAndAdd("n", NAN)); // kept while the list is not full
    EXPECT_FALSE(filter.CheckAndAdd("m", NAN));
    // The list holds a and n at this point. The score 2 goes to the top and the NaN drops out, not
    // a, so a NaN ranks behind each real score.
    EXPECT_TRUE(filter.CheckAndAdd("b", 2));
    ASSERT_EQ(filter.List().size(), 2u);
    EXPECT_EQ(filter.List()[0]->Item(), "b");
    EXPECT_EQ(filter.List()[1]->Item(), "a");
}

TEST(TBestItemFilter, EmptyFilterAndExecute) {
    TBestItemFilter<int> filter(3, false);
    EXPECT_FALSE(filter.ExistsBest());
    EXPECT_EQ(filter.BestIdx(), -1);
    EXPECT_EQ(filter.BestResult(), nullptr);
    const std::vector<int> numbers = {4, -2, 9, -7};
    int res = 99;
    // The first function decides which items may compete, the second gives the score. As all are
    // refused, the old 99 in res is replaced by 0, and refused items do not raise the check count.
    EXPECT_FALSE(filter.TryExecute(
        numbers, [](const int&) { return false; }, [](const int& v) { return double(v); }, res));
    EXPECT_EQ(res, 0);
    EXPECT_EQ(filter.CheckIdx(), 0);
    // The scores are 4, 2, 9 and 7, the lowest is best, and the item itself comes back, not its
    // score: -2.
    EXPECT_EQ(filter.Execute(numbers, [](const int& v) { return std::abs(double(v)); }), -2);
    // results carry over into a later run
    EXPECT_EQ(filter.Execute(std::vector<int>{1}, [](const int& v) { return double(v); }), 1);
    // Four offers from the first run and one from the second. The kept -2 with score 2 was still
    // in the list and lost to the 1.
    EXPECT_EQ(filter.CheckIdx(), 5);
    EXPECT_THROW(TBestItemFilter<int>(0, true), EAssertionFailed);
}

TEST(TArray2D, IndexingRangeErrorsAndSwap) {
    TArray2D<int> a;
    a.Init(2, 3);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The value spells its own position, row in the tens and column in the ones, so a
            // misplaced item shows at once.
            a.SetItems(i, j, 10 * i + j);
        }
    }
    // Items lie row by row: row 1, column 2 is at 1 * 3 + 2 = 5.
    EXPECT_EQ(a.List()[5], 12);
    try {
        a.GetItems(2, 0);
        FAIL() << "no range error";
    } catch (const TArray2D<int>::eMinor& e) {
        EXPECT_EQ(e.Message(), "idx out of range i=2 j=0 n=2 m=3");
        EXPECT_EQ(e.ClassName(), "TArray2D.eMinor");
    }
    EXPECT_THROW(a.SetItems(0, -1, 1), TArray2D<int>::eMinor);
    // Swap transposes the array: the former item (1, 2) with value 12 is now at (2, 1), and the
    // iteration runs through the old columns.
    a.Swap();
    EXPECT_EQ(a.NCount(), 3);
    EXPECT_EQ(a.MCount(), 2);
    EXPECT_EQ(a.GetItems(2, 1), 12);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 10, 1, 11, 2, 12}));
    a.Clear();
    // An array without items is still valid, but even index (0, 0) is then out of range.
    EXPECT_TRUE(a.IsValid());
    EXPECT_THROW(a.GetItems(0, 0), TArray2D<int>::eMinor);
}

class TreeTest : public ::testing::Test {
protected:
    // R must stay the first member, because the initializers below add to it in the order of
    // declaration. The tree is R with children A and B, and C below A.
    TNode<std::string> R{"R"};
    TNode<std::string>* A = R.Add("A");
    TNode<std::string>* B = R.Add("B");
    TNode<std::string>* C = A->Add("C");

    // Joins the names in the order of the visit: a node comes before its children, and the
    // starting node is left out.
    static std::string Walk(TNode<std::string>& Node, bool Recursive) {
        std::string s;
        Node.ForEach([&](TNode<std::string>& n) { s += n.Data(); }, Recursive);
        return s;
    }
};

TEST_F(TreeTest, WalksLevelsIndexesAndSearch) {
    EXPECT_EQ(Walk(R, true), "ACB");
    EXPECT_EQ(Walk(R, false), "AB");
    TNode<std::string>* found = nullptr;
    // Unlike ForEach, the search includes the node it starts from. A failed search sets the result
    // to null instead of leaving the last hit in it.
    EXPECT_TRUE(R.TryFindFirst("R", found));
    EXPECT_EQ(found, &R);
    EXPECT_TRUE(R.TryFindFirst("C", found));
    EXPECT_EQ(found, C);
    EXPECT_FALSE(R.TryFindFirst("Q", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(C->Level(), 2);
    EXPECT_EQ(B->Index(), 1);
    // A node without a parent has no place among siblings, hence -1.
    EXPECT_EQ(R.Index(), -1);
    EXPECT_EQ(R.Level(), 0);
}

TEST_F(TreeTest, MovingANodeTakesItsSubtree) {
    A->SetParent(B);
    EXPECT_EQ(R.Count(), 1);
    EXPECT_EQ(R.Item(0), B);
    EXPECT_EQ(B->Item(0), A);
    // C itself was not touched; its level follows from the new chain R, B, A, C.
    EXPECT_EQ(C->Level(), 3);
    EXPECT_EQ(Walk(R, true), "BAC");
    // a node cannot move below its own subtree
    EXPECT_THROW(B->SetParent(C), EAssertionFailed);
    EXPECT_EQ(Walk(R, true), "BAC");
    // The caller now owns A together with C, so both are missing from the walk until Adopt hands
    // them back.
    std::unique_ptr<TNode<std::string>> detached = A->Detach();
    EXPECT_EQ(detached->Parent(), nullptr);
    EXPECT_EQ(Walk(R, true), "B");
    R.Adopt(std::move(detached));
    // The same text as before, but another shape: A is now the second child of R, behind B, and no
    // longer below B.
    EXPECT_EQ(Walk(R, true), "BAC");
    R.Clear();
    EXPECT_TRUE(R.Empty());
}

// ---- Vector dictionary ----

struct TShift {
    double DX;
};
// The item type supplies its position through P3 and moves itself in Transform. The tag tells
// points at the same position apart.
struct TPoint {
    TVector3D FP3;
    int Tag;
    const TVector3D& P3() const { return FP3; }
    void Transform(const TShift& S) { FP3[0] += S.DX; }
};

TEST(Vector3DDictionary, PositionsRoundedToThreeDecimalsShareEntriesBySubId) {
    TSysVector3DDictionary<TPoint> dict;
    int sid = -1, index = -1;
    EXPECT_FALSE(dict.TryFindFirst({1, 2, 3}, sid, index));
    // After a miss sid holds the first free sub-id for that position, ready for adding a point.
    EXPECT_EQ(sid, 0);
    EXPECT_EQ(dict.AddAsFirst(std::make_unique<TPoint>(TPoint{{1, 2, 3}, 10})), 0);
    EXPECT_EQ(dict.AddAsFirst(std::make_unique<TPoint>(TPoint{{0, 0, 0}, 11})), 1);

    // Within rounding: the same position; the next free sub-id takes a second point.
    ASSERT_TRUE(dict.TryFindFirst({1.0004, 1.9996, 3}, sid, index));
    // 1.0004 rounds to 1 and 1.9996 to 2, so this finds the first point. The next search finds no
    // second one and returns sub-id 1 as free, which AddAsNext then uses.
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(dict.TryFindNext({1.0004, 1.9996, 3}, sid, index));
    EXPECT_EQ(sid, 1);
    EXPECT_EQ(dict.AddAsNext(sid, std::make_unique<TPoint>(TPoint{{1.0004, 2, 3}, 12})), 2);
    ASSERT_TRUE(dict.TryFindFirst({1, 2, 3}, sid, index));
    ASSERT_TRUE(dict.TryFindNext({1, 2, 3}, sid, index));
    EXPECT_EQ(dict[index].Tag, 12);
    EXPECT_FALSE(dict.TryFindFirst({1.0006, 2, 3}, sid, index)) << "rounds to 1.001";
    EXPECT_TRUE(dict.TryFindFirst({-0.0001, 0.0001, 0}, sid, index)) << "no negative zero";
    // The key has at most three decimals without trailing zeros, followed by the sub-id that
    // separates points at one position.
    EXPECT_EQ(TSysVector3DDictionary<TPoint>::MakeKey({1.5, -2, 0.12345}, 2),
              "x=1.5 y=-2 z=0.123 sid=2");
    EXPECT_THROW(dict.AddAsFirst(std::make_unique<TPoint>(TPoint{{1, 2, 3}, 13})), EAssertionFailed)
        << "sub-id 0 is taken";

    // Moved points are filed again under their new positions, in index order.
    dict.Transform(TShift{1});
    EXPECT_EQ(dict.Count(), 3);
    EXPECT_FALSE(dict.TryFindFirst({1, 2, 3}, sid, index));
    ASSERT_TRUE(dict.TryFindFirst({2, 2, 3}, sid, index));
    EXPECT_EQ(dict[index].Tag, 10);
    ASSERT_TRUE(dict.TryFindNext({2, 2, 3}, sid, index));
    EXPECT_EQ(dict[index].Tag, 12);
    EXPECT_TRUE(dict.TryFindFirst({1, 0, 0}, sid, index));
}

} // namespace
