// Bezier and B-spline curves and their pole lists over the real GeoBridge2.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OcdGeomTestSupport.h"
#include "ocd.collections.h"

namespace {
// Exercises Bezier and B-spline curves built from poles on a parabola, so a pole's index can be
// read from its coordinates. The pole lists are views of the curve: after a pole or knot is
// inserted they report the new count, and a wrapper already handed out for an index shows whatever
// pole now sits there. Index errors raised by the lists are compared by their text, while refusals
// by the kernel are compared by exception kind.
class OcdGeomSplines : public OcdGeomFixture {
protected:
    // Poles (i, i * i, 0) for i = 1..n.
    static std::unique_ptr<TNCollection_Array1_Obj<Tgp_Pnt>> Poles(int32_t n) {
        auto a = TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, n);
        for (int32_t i = 1; i <= n; ++i) {
            a->SetValue(i, *Tgp_Pnt::Create(i, i * i, 0.0));
        }
        return a;
    }
    // A cubic B-spline of four poles: one span, knots 0 and 1 of multiplicity 4.
    static std::unique_ptr<TGeom_BSplineCurve> Cubic() {
        auto knots = NumberArray({0.0, 1.0});
        auto mults = NumberArray({4, 4});
        // The numbers must agree: poles = sum of multiplicities - degree - 1, here 8 - 3 - 1 = 4.
        return TGeom_BSplineCurve::Create(*Poles(4), *knots, *mults, 3, false);
    }
};

// Returns the text of an index error, or a fixed phrase when the call succeeds, so a missing error
// shows up as a failed comparison. Exceptions of other types pass through.
template <class F> std::string MessageOf(F&& call) {
    try {
        call();
    } catch (const eOpenCascadeIndex& e) {
        return e.what();
    }
    return "no eOpenCascadeIndex";
}

TEST_F(OcdGeomSplines, BezierPoleListFollowsTheCurve) {
    auto curve = TGeom_BezierCurve::Create(*Poles(4));
    auto& list = curve->PoleList();
    EXPECT_EQ(4, curve->NbPoles());
    EXPECT_EQ(4, list.Count());
    EXPECT_TRUE(PointIs(curve->Pole(1), 1.0, 1.0, 0.0));
    EXPECT_EQ(&curve->Pole(2), &list.GetItems(2));
    EXPECT_EQ("TGeom_BezierCurve.TPoleList: no item at index 5 (1..4)",
              MessageOf([&] { curve->Pole(5); }));

    // Taken before the insertion, to show that the wrapper belongs to the index and not to the
    // pole: it starts at (2, 4, 0) and ends at the inserted (0, 0, 9).
    Tgp_Pnt* second = &list[2];
    curve->InsertPoleAfter(1, *Tgp_Pnt::Create(0.0, 0.0, 9.0));
    EXPECT_EQ(5, list.Count()) << "counted anew, not rebuilt";
    std::vector<Tgp_Pnt*> visited;
    for (Tgp_Pnt& p : list) {
        visited.push_back(&p);
    }
    ASSERT_EQ(5u, visited.size());
    EXPECT_EQ(second, visited[1]) << "the wrapper of index 2 is reused";
    EXPECT_TRUE(PointIs(*second, 0.0, 0.0, 9.0));
    // The former fourth pole has moved to index 5, which is visited[4] because the vector counts
    // from 0.
    EXPECT_TRUE(PointIs(*visited[4], 4.0, 16.0, 0.0));
}

TEST_F(OcdGeomSplines, BezierWeightsAndErrors) {
    auto weights = NumberArray({1.0, 2.0, 1.0});
    auto rational = TGeom_BezierCurve::Create(*Poles(3), *weights);
    EXPECT_TRUE(rational->IsRational());
    EXPECT_DOUBLE_EQ(2.0, rational->Weight(2));
    EXPECT_FALSE(TGeom_BezierCurve::Create(*Poles(3))->IsRational());
    // One pole is no curve; weights of another length are refused.
    std::unique_ptr<TGeom_BezierCurve> none;
    EXPECT_TRUE(
        RaisesKind<EExternalException>([&] { none = TGeom_BezierCurve::Create(*Poles(1)); }));
    EXPECT_TRUE(RaisesKind<EExternalException>(
        [&] { none = TGeom_BezierCurve::Create(*Poles(4), *weights); }));
    // Both constructors threw before the assignment, so the pointer was never set.
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(TGeom_BezierCurve::MaxDegree(), TGeom_BezierCurve::MaxDegree());
    EXPECT_GE(TGeom_BezierCurve::MaxDegree(), 3);
}

TEST_F(OcdGeomSplines, BSplineArraysAndPoles) {
    auto curve = Cubic();
    EXPECT_EQ("TGeom_BSplineCurve.TPoleList: no item at index 0 (1..4)",
              MessageOf([&] { curve->PoleList().GetItems(0); }));
    Tgp_Pnt* res = nullptr;
    // Past the end, TryGetItem answers false where GetItems throws.
    EXPECT_FALSE(curve->PoleList().TryGetItem(5, res));
    auto& poles = curve->Poles();
    EXPECT_EQ(&poles, &curve->Poles());
    EXPECT_EQ(curve->NbPoles(), poles.Length());
    EXPECT_EQ(2, curve->Knots().Length());
    EXPECT_EQ(4, curve->Multiplicities().Value(2));
    // The sequence repeats each knot by its multiplicity: 0 four times and 1 four times.
    EXPECT_EQ(8, curve->KnotSequence().Length());
    // End knots of multiplicity degree + 1 make the curve start and end exactly at its first and
    // last poles.
    EXPECT_TRUE(PointIs(*curve->Create_StartPoint(), 1.0, 1.0, 0.0));
    EXPECT_TRUE(PointIs(*curve->Create_EndPoint(), 4.0, 16.0, 0.0));

    // The procedure form copies into the caller's array.
    auto copy = TNCollection_Array1_Obj<Tgp_Pnt>::Create(1, 4);
    curve->Poles(*copy);
    EXPECT_TRUE(PointIs(copy->Value(3), 3.0, 9.0, 0.0));
}

TEST_F(OcdGeomSplines, BSplineEqualsItsCopyThroughTheCell) {
    auto curve = Cubic();
    auto copy = THandle_Geom_BSplineCurve::CreateAsClass(*curve->Copy_Create());
    ASSERT_FALSE(copy->IsNull());
    EXPECT_TRUE(curve->IsEqual(*copy, 1e-9));
    // Changing pole 2 of the copy must leave the original alone, so the two stop being equal.
    copy->BSplineCurve().SetPole(2, *Tgp_Pnt::Create(0.0, 0.0, 1.0));
    EXPECT_FALSE(curve->IsEqual(*copy, 1e-9));
    EXPECT_EQ(TGeom_BSplineCurve::MaxDegree(), TGeom_BSplineCurve::MaxDegree());
    // Inserting a knot adds a pole that the list sees at once.
    auto& list = curve->PoleList();
    // One more knot raises the multiplicity sum to 9, so there are 9 - 3 - 1 = 5 poles over the
    // knots 0, 0.5 and 1.
    curve->InsertKnot(0.5, 1, 1e-9, true);
    EXPECT_EQ(5, list.Count());
    EXPECT_EQ(3, curve->Knots().Length());
}

} // namespace
