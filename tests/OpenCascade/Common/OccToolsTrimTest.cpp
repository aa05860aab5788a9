// Trimming, splitting, sub-edges, offset edges and lengthening of curves in the toolbox.
#include <gtest/gtest.h>

#include <cmath>

#include "OccWireTestSupport.h"
#include "SysBase.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.gp.h"
#include "occ.tools.kernel.h"

namespace {
// Checks the curve functions of the toolbox on one straight segment whose parameter equals its x
// coordinate, so the expected points can be read straight from the arguments. Curve results are
// judged by their two end points, edge results by their vertices. The tests also pin down how a
// refusal shows: depending on the function it is an empty pointer, a wrapper round a null handle,
// untouched output arguments or a raised assertion.
class OccToolsTrim : public OcdShapeTest {
protected:
    // The segment (0,0,0)-(10,0,0) over the parameters 0..10.
    static std::unique_ptr<THandle_Geom_Curve> Segment() {
        auto line = TGeom_Line::Create(*Tgp_Pnt::Create(0, 0, 0), *Tgp_Dir::Create(1, 0, 0));
        auto trimmed =
            TGeom_TrimmedCurve::Create(*THandle_Geom_Line::Create(*line), 0, 10, true, true);
        return THandle_Geom_TrimmedCurve::Create(*trimmed);
    }
    // Takes the ends from the curve's own parameter range and compares them in order, so a curve
    // running the other way fails. The tolerance is 1e-6 per coordinate, and a failure prints both
    // actual ends.
    static testing::AssertionResult Runs(const THandle_Geom_Curve& HC, const TVector3D& From,
                                         const TVector3D& To) {
        const TGeom_Curve& c = HC.Curve();
        auto a = c.Create_Value(c.FirstParameter());
        auto b = c.Create_Value(c.LastParameter());
        const TVector3D pa{a->X(), a->Y(), a->Z()}, pb{b->X(), b->Y(), b->Z()};
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(pa[i] - From[i]) > 1e-6 || std::fabs(pb[i] - To[i]) > 1e-6) {
                return testing::AssertionFailure()
                       << "runs from (" << pa[0] << ", " << pa[1] << ", " << pa[2] << ") to ("
                       << pb[0] << ", " << pb[1] << ", " << pb[2] << ")";
            }
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(OccToolsTrim, SideTrimAllowsOneMillionthBeyondTheEnds) {
    auto seg = Segment();
    // An overshoot of 1e-7 is accepted. The tolerance in Runs is wider than that, so this does not
    // tell whether the end is moved or kept at 10.
    auto whole = TOccTools::CreateTrimmedCurve(*seg, TOccTools::sMinU, 10 + 1e-7);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(Runs(*whole, {0, 0, 0}, {10 + 1e-7, 0, 0}));
    // Ten times the allowed overshoot gives an empty pointer rather than an exception, at either
    // end.
    EXPECT_FALSE(TOccTools::CreateTrimmedCurve(*seg, TOccTools::sMinU, 10 + 1e-5));
    EXPECT_FALSE(TOccTools::CreateTrimmedCurve(*seg, TOccTools::sMaxU, -1e-5));
    // sMaxU keeps the part above the parameter, here 4..10, as sMinU keeps the part below it.
    auto tail = TOccTools::CreateTrimmedCurve(*seg, TOccTools::sMaxU, 4);
    EXPECT_TRUE(Runs(*tail, {4, 0, 0}, {10, 0, 0}));
    // A curve has no v direction. Such a side gives a wrapper whose handle is null, so callers
    // must test IsNull as well as the pointer.
    for (auto side : {TOccTools::sMinV, TOccTools::sMaxV}) {
        auto none = TOccTools::CreateTrimmedCurve(*seg, side, 4);
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->IsNull());
    }
}

TEST_F(OccToolsTrim, RangeTrimAssertsItsBounds) {
    auto seg = Segment();
    EXPECT_TRUE(Runs(*TOccTools::CreateTrimmedCurve(*seg, 2.0, 7.0), {2, 0, 0}, {7, 0, 0}));
    // Unlike the form that takes a side, the form with two parameters raises when a bound lies
    // outside 0..10.
    EXPECT_THROW(TOccTools::CreateTrimmedCurve(*seg, 2.0, 10.1), EAssertionFailed);
    EXPECT_THROW(TOccTools::CreateTrimmedCurve(*seg, -0.1, 7.0), EAssertionFailed);
}

TEST_F(OccToolsTrim, SplitOutsideTheCurveKeepsTheCallersResults) {
    auto seg = Segment();
    std::unique_ptr<THandle_Geom_Curve> a, b;
    // 11 lies beyond the last parameter, so nothing is written and both pointers stay empty.
    TOccTools::SplitCurve(*seg, a, b, 11);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    TOccTools::SplitCurve(*seg, a, b, 3);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(Runs(*a, {0, 0, 0}, {3, 0, 0}));
    EXPECT_TRUE(Runs(*b, {3, 0, 0}, {10, 0, 0}));
    // The address is remembered because an equal curve would not prove that the failed split left
    // the result alone.
    const auto* kept = a.get();
    TOccTools::SplitCurve(*seg, a, b, -1);
    EXPECT_EQ(kept, a.get());
}

TEST_F(OccToolsTrim, LengtheningFollowsTheTangentsAtBothEnds) {
    auto seg = Segment();
    // The sign of the length makes no difference: 5 and -5 both lengthen outwards, from 0..10 to
    // -5..15.
    for (double len : {5.0, -5.0}) {
        SCOPED_TRACE(len);
        EXPECT_TRUE(
            Runs(*TOccTools::CreateExtrapolateCrvByLength(*seg, len), {-5, 0, 0}, {15, 0, 0}));
        // With the flag true the far end alone moves; false, as in the call to a point below,
        // moves the start.
        EXPECT_TRUE(
            Runs(*TOccTools::CreateExtrapolateCrvByLength(*seg, true, len), {0, 0, 0}, {15, 0, 0}));
    }
    EXPECT_TRUE(Runs(*TOccTools::CreateExtrapolatedCrvToPoint(*seg, false, {-2, 0, 0}), {-2, 0, 0},
                     {10, 0, 0}));
}

TEST_F(OccToolsTrim, SubEdgeLiesOnAReversedLocatedSource) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(*Segment());
    auto trsf = Tgp_Trsf::Create();
    trsf->SetTranslation(*Tgp_Vec::Create(0, 0, 5));
    auto loc = TTopLoc_Location::Create(*trsf);
    // The copy gives the test its own edge, since the cast hands out a shared wrapper and Reverse
    // changes the edge in place.
    auto source = TTopoDS::Edge(*maker->Edge().Create_Moved(*loc)).Create_Copy();
    source->Reverse();
    auto ada = TBRepAdaptor_Curve::Create(*source);
    // The bounds are parameters of the curve, not distances from the reversed edge's start. So
    // 2..6 ends at x = 2 and x = 6, and the location adds z = 5.
    auto piece = TOccTools::Create_SubCurve(*ada, 2, 6);
    EXPECT_EQ(TopAbs_REVERSED, piece->Orientation());
    EXPECT_TRUE(piece->Location().IsEqual(source->Location()));
    EXPECT_TRUE(HasVertex(*piece, 2, 0, 5));
    EXPECT_TRUE(HasVertex(*piece, 6, 0, 5));
    // Bounds in falling order raise, and so does an end beyond the last parameter 10.
    EXPECT_THROW(TOccTools::Create_SubCurve(*ada, 6, 2), EAssertionFailed);
    EXPECT_THROW(TOccTools::Create_SubCurve(*ada, 2, 11), EAssertionFailed);
    // An offset needs the curve where it is stored.
    EXPECT_THROW(TOccTools::Create_OffsetCurve(*ada, 2, {0, 0, 1}), EAssertionFailed);
}

TEST_F(OccToolsTrim, OffsetEdgeRunsBesideTheSource) {
    auto maker = TBRepBuilderAPI_MakeEdge::Create(*Segment());
    auto ada = TBRepAdaptor_Curve::Create(maker->Edge());
    auto offset = TOccTools::Create_OffsetCurve(*ada, 2, {0, 0, 1});
    auto edges = EdgesOf(*offset);
    ASSERT_EQ(1u, edges.size());
    EXPECT_NEAR(0.0, edges[0].P1[0], 1e-6);
    EXPECT_NEAR(10.0, edges[0].P2[0], 1e-6);
    // The side is left open, so y may be 2 or -2. The next check then asks for the same side at
    // both ends, which makes the offset parallel.
    EXPECT_NEAR(2.0, std::fabs(edges[0].P1[1]), 1e-6);
    EXPECT_NEAR(edges[0].P1[1], edges[0].P2[1], 1e-6);
}
} // namespace
