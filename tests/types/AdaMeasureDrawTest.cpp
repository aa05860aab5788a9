// Dimension drawings: the drawing object of every kind compared with the geometry worked out
// by hand, and the drawing list, the point markers and outlines through the trace kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "AdaMeasureObjects.h"
#include "OpenBinGL.h"
#include "OpenUtils.h"
#include "SysGeom3D.h"
#include "TraceDrawKernel.h"

namespace {
// NaN stands for a point that is not there. It compares unequal to itself, so such points go
// through Near and Vector3DHasNaN instead of a plain comparison.
constexpr double DrawNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Eps = 1e-9;
using TSeg = std::pair<TVector3D, TVector3D>;

// One NaN component is enough to print the whole point as NaN, in line with how Near judges it.
std::string PointText(const TVector3D& P) {
    return Vector3DHasNaN(P) ? "NaN" : VectorToText3D(P, "", false, 0, 0);
}

// Equal within Eps, or both NaN.
bool Near(const TVector3D& A, const TVector3D& B) {
    // This case is settled before the numeric comparison, because NaN is not equal to NaN. Which
    // component holds the NaN does not matter, and a NaN point against a real one is a difference.
    if (Vector3DHasNaN(A) || Vector3DHasNaN(B)) {
        return Vector3DHasNaN(A) && Vector3DHasNaN(B);
    }
    return SameVector3D(A, B, Eps);
}

// The segments of a drawing against the expected ones, in order.
testing::AssertionResult HasSegments(const TAdaDrawObj& D, const std::vector<TSeg>& Expected) {
    // The sizes are compared first, so the loop below can index D.A by the expected positions
    // without running past its end.
    if (D.A.size() != Expected.size()) {
        return testing::AssertionFailure()
               << D.A.size() << " segments, expected " << Expected.size();
    }
    for (size_t i = 0; i < Expected.size(); ++i) {
        // In a segment, N is the end point and not a direction, so a segment with swapped ends
        // counts as different. In the label, the same field N is the direction of the text.
        if (!Near(D.A[i].P, Expected[i].first) || !Near(D.A[i].N, Expected[i].second)) {
            return testing::AssertionFailure()
                   << "segment " << i << ": " << PointText(D.A[i].P) << " - " << PointText(D.A[i].N)
                   << ", expected " << PointText(Expected[i].first) << " - "
                   << PointText(Expected[i].second);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult HasLabel(const TAdaDrawObj& D, const TVector3D& Anchor,
                                  const TVector3D& Dir, const std::string& Text) {
    // The direction is compared with its length: a linear dimension gives the whole vector between
    // its ends, such as (100, 0, 0), a radius a unit vector. The count is tested before SL[0], so
    // an object without a label is not indexed.
    if (!Near(D.L.P, Anchor) || !Near(D.L.N, Dir) || D.SL.Count() != 1 || D.SL[0] != Text) {
        return testing::AssertionFailure()
               << "label at " << PointText(D.L.P) << " along " << PointText(D.L.N) << " \""
               << (D.SL.Count() > 0 ? D.SL[0] : "") << "\", expected " << PointText(Anchor)
               << " along " << PointText(Dir) << " \"" << Text << "\"";
    }
    return testing::AssertionSuccess();
}

// Degrees run from X towards Y. Polar(10, 30) is about (8.66, 5, 0), and a negative radius gives
// the opposite side: Polar(-2, 45) is about (-1.41, -1.41, 0).
TVector3D Polar(double R, double Deg, double Z = 0) {
    const double a = Deg * std::numbers::pi / 180;
    return {R * std::cos(a), R * std::sin(a), Z};
}

std::unique_ptr<TAdaMeasureItem> Item(TMeasureType T, TViewDir View, const TVector3D& P1,
                                      const TVector3D& P2,
                                      const TVector3D& P3 = {DrawNaN, DrawNaN, DrawNaN}) {
    // Fields not set here keep the values of a new item. Varia and Kolbrin then are 1, which
    // decides the expected numbers wherever a test leaves them alone. P3 left at NaN means that
    // there is no third point.
    auto item = std::make_unique<TAdaMeasureItem>();
    item->MeasureType = T;
    item->View = View;
    item->P1 = P1;
    item->P2 = P2;
    item->P3 = P3;
    return item;
}

// A linear dimension keeps its guide slot even when there is no guide, so A[0] stays the depth
// connector, A[1] the guide, and the dimension itself starts at A[2]. Drawing skips a segment with
// NaN ends.
const TSeg NoSeg{{DrawNaN, DrawNaN, DrawNaN}, {DrawNaN, DrawNaN, DrawNaN}};

TEST(MakeComplete, DirectInViewZ) {
    auto i = Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 0});
    i->Off = 10;
    // The first argument comes back as Idx and the second is a value to show, where 0 means the
    // measured one. The last tells whether the dimension is valid and so picks the colour.
    i->MakeComplete(4, 0, 1, true);
    const TAdaDrawObj& d = *i->DrawObject();
    // The arrow sides run 3 along the line and 0.9 to either side: from the tip (0, 10) to (3,
    // 10.9) and (3, 9.1). The right arrow mirrors this from (100, 10) back to X = 97.
    EXPECT_TRUE(HasSegments(d, {
                                   {{0, 0, 0}, {100, 0, 0}},   // depth connector
                                   NoSeg,                      // guide
                                   {{0, 0, 0}, {0, 12, 0}},    // extension lines: Off + 2
                                   {{0, 10, 0}, {100, 10, 0}}, // dimension line at Off
                                   {{0, 10, 0}, {3, 10.9, 0}},
                                   {{0, 10, 0}, {3, 9.1, 0}},
                                   {{100, 10, 0}, {97, 9.1, 0}},
                                   {{100, 10, 0}, {97, 10.9, 0}},
                                   {{100, 0, 0}, {100, 12, 0}},
                               }));
    EXPECT_TRUE(HasLabel(d, {50, 10, 0}, {100, 0, 0}, "100"));
    EXPECT_EQ(i->MTrueValue, 100);
    EXPECT_EQ(d.Idx, 4);
    EXPECT_EQ(d.DrwCol, 0xFF0000u);
    EXPECT_EQ(d.LineMode, lmSolid);
    // M holds the points of arcs, and a straight dimension has none.
    EXPECT_TRUE(d.M.empty());
    EXPECT_EQ(d.Parent(), i.get());

    // A value above 0 is shown instead of the length.
    i->MakeComplete(4, 99.5, 1, false);
    // d was bound before this second call, so the test also needs MakeComplete to refill the same
    // drawing object. The shown text changes while MTrueValue keeps the measured 100.
    EXPECT_EQ(d.SL[0], "99.5");
    EXPECT_EQ(i->MTrueValue, 100);
    EXPECT_EQ(d.DrwCol, 0xFFu) << "not valid";
}

TEST(MakeComplete, DirectInViewXWithNegativeOffsetAndLabelLeft) {
    auto i = Item(tmtDirect, vdirXP, {0, 0, 0}, {0, 0, 50});
    // Offsets run towards -Y here, so -5 puts the dimension line at Y = 5, and -5 - 2 = -7 ends
    // the extension lines at Y = 7. The first side of an arrow lies towards the offset direction,
    // hence 4.1 before 5.9.
    i->Off = -5;
    i->LabelPos = tmlpInL;
    i->PreStr = "L=";
    i->SufStr = "mm";
    i->TolStr = "+-1";
    i->MakeComplete(0, 0, 1, true);
    // Rot(r, 90) about X turns (0, 0, 50) into (0, -50, 0); the offset sign makes the
    // extension lines Off - 2 long.
    EXPECT_TRUE(HasSegments(*i->DrawObject(), {
                                                  {{0, 0, 0}, {0, 0, 50}},
                                                  NoSeg,
                                                  {{0, 0, 0}, {0, 7, 0}},
                                                  {{0, 5, 0}, {0, 5, 50}},
                                                  {{0, 5, 0}, {0, 4.1, 3}},
                                                  {{0, 5, 0}, {0, 5.9, 3}},
                                                  {{0, 5, 50}, {0, 5.9, 47}},
                                                  {{0, 5, 50}, {0, 4.1, 47}},
                                                  {{0, 0, 50}, {0, 7, 50}},
                                              }));
    // The text is prefix, value, suffix and tolerance joined without blanks. The left label is
    // anchored at the start of the dimension line, not at its middle.
    EXPECT_TRUE(HasLabel(*i->DrawObject(), {0, 5, 0}, {0, 0, 50}, "L=50mm+-1"));
}

TEST(MakeComplete, OuterLeftAndRightLinesAndTheirAnchors) {
    const struct {
        TMeasLineType LT;
        TMeasLabelPos LP;
        // The sums follow the order in A: connector and guide, the left extension line, three
        // segments for an arrow with its stub on either side, and the right extension line. Left
        // and Right leave out the other half, so 2 + 1 + 3 = 6 segments remain.
        size_t Segments;
        TVector3D Anchor;
    } cases[] = {
        // t is 1 for Outer with a left label: the anchor of the right end, moved back by r
        {tmlOuter, tmlpInL, 2 + 1 + 3 + 3 + 1, {0, 10, 0}},
        {tmlOuter, tmlpOutR, 2 + 1 + 3 + 3 + 1, {100, 10, 0}},
        {tmlLeft, tmlpCenter, 2 + 1 + 3, {50, 10, 0}},
        {tmlRight, tmlpCenter, 2 + 3 + 1, {50, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TMeasLineType>::Name(c.LT) + " " + TEnum<TMeasLabelPos>::Name(c.LP));
        auto i = Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 0});
        i->Off = 10;
        i->LineType = c.LT;
        i->LabelPos = c.LP;
        i->MakeComplete(0, 0, 1, true);
        const TAdaDrawObj& d = *i->DrawObject();
        EXPECT_EQ(d.A.size(), c.Segments);
        EXPECT_TRUE(Near(d.L.P, c.Anchor)) << PointText(d.L.P);
        // A[3] follows the connector, the guide and the left extension line. For tmlRight the same
        // index means another segment, so the check is limited to tmlLeft.
        if (c.LT == tmlLeft) {
            // the stub beyond the left arrow: Off + 2 along the line, outwards
            EXPECT_TRUE(Near(d.A[3].N, {12, 10, 0})) << PointText(d.A[3].N);
        }
    }
}

TEST(MakeComplete, DepthLevelling) {
    const struct {
        int Kolbrin;
        TSeg Connector;
        double LineZ;
    } cases[] = {
        {1, {{0, 0, 20}, {0, 0, 0}}, 20},    // the lower point is lifted
        {0, {{100, 0, 0}, {100, 0, 20}}, 0}, // the higher point is lowered
        {2, {{100, 0, 0}, {100, 0, 20}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kolbrin);
        // The view looks along Z, so Z is the depth, and the two points lie 20 apart in it.
        auto i = Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 20});
        i->Off = 10;
        i->Kolbrin = c.Kolbrin;
        i->MakeComplete(0, 0, 1, true);
        const TAdaDrawObj& d = *i->DrawObject();
        // The connector runs from the levelled place of the moved point to the point as given. For
        // Kolbrin 1 that is P1, lifted from Z = 0 to 20.
        EXPECT_TRUE(Near(d.A[0].P, c.Connector.first)) << PointText(d.A[0].P);
        EXPECT_TRUE(Near(d.A[0].N, c.Connector.second)) << PointText(d.A[0].N);
        EXPECT_TRUE(Near(d.A[3].P, {0, 10, c.LineZ})) << PointText(d.A[3].P);
        // The depth takes no part in the value. Measured between the points as given, it would be
        // sqrt(100² + 20²), about 101.98.
        EXPECT_NEAR(i->MTrueValue, 100, Eps);
    }
    // A view without axis levels nothing.
    auto i = Item(tmtDirect, vdirPP, {0, 0, 0}, {0, 0, 20});
    // The points differ in Z alone. Levelled along Z they would coincide, and MakeComplete would
    // then leave no drawing object to look at.
    i->MakeComplete(0, 0, 1, true);
    EXPECT_TRUE(Near(i->DrawObject()->A[0].P, {0, 0, 0}));
    EXPECT_NEAR(i->MTrueValue, 20, Eps);
}

TEST(MakeComplete, CartesianWithEachVaria) {
    const struct {
        int Varia;
        TSeg Guide;
        double Value;
    } cases[] = {
        {0, {{0, 0, 0}, {0, 40, 0}}, 30},   // X measured, P1 takes P2's Y
        {1, {{30, 40, 0}, {0, 40, 0}}, 40}, // Y measured, P2 takes P1's X
        {2, {{0, 0, 0}, {30, 0, 0}}, 40},   // Y measured, P1 takes P2's X
        {3, {{30, 40, 0}, {30, 0, 0}}, 30}, // X measured, P2 takes P1's Y
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Varia);
        // The straight distance of these points is 50, so neither 30 nor 40 can come from a direct
        // measurement.
        auto i = Item(tmtCarthesic, vdirZM, {0, 0, 0}, {30, 40, 0});
        i->Varia = c.Varia;
        i->MakeComplete(0, 0, 1, true);
        const TAdaDrawObj& d = *i->DrawObject();
        // The guide runs from the given point to the place it is moved to, and the dimension is
        // then taken from there. With Varia 0, P1 moves to (0, 40, 0), and from there to (30, 40,
        // 0) it is 30.
        EXPECT_TRUE(Near(d.A[1].P, c.Guide.first)) << PointText(d.A[1].P);
        EXPECT_TRUE(Near(d.A[1].N, c.Guide.second)) << PointText(d.A[1].N);
        EXPECT_NEAR(i->MTrueValue, c.Value, Eps);
    }
    // Equal measured coordinates leave the points: no guide.
    auto same = Item(tmtCarthesic, vdirXP, {0, 0, 0}, {0, 0, 40});
    same->Varia = 0;
    same->MakeComplete(0, 0, 1, true);
    // The guide slot stays in the list with NaN ends instead of being dropped, so the indexes
    // after it hold.
    EXPECT_TRUE(Vector3DHasNaN(same->DrawObject()->A[1].P));
    EXPECT_NEAR(same->MTrueValue, 40, Eps);
    // A view without axis (only a damaged file gives one) draws it as a direct dimension.
    auto noAxis = Item(tmtCarthesic, vdirUndefined, {0, 0, 0}, {3, 4, 0});
    noAxis->MakeComplete(0, 0, 1, true);
    EXPECT_TRUE(Vector3DHasNaN(noAxis->DrawObject()->A[1].P));
    // sqrt(3² + 4²) = 5, the straight distance, which shows that neither coordinate was measured
    // by itself.
    EXPECT_NEAR(noAxis->MTrueValue, 5, Eps);
}

TEST(MakeComplete, RadiusWithoutThirdPoint) {
    // Without a third point P1 is the centre and P2 a point on the circle, so the radius is their
    // distance.
    auto i = Item(tmtRadius, vdirZP, {0, 0, 0}, {10, 0, 0});
    i->PreStr = "R";
    i->MakeComplete(0, 0, 1, true);
    const TAdaDrawObj& d = *i->DrawObject();
    // A radius has no guide slot: A[1] already is the line from the centre. It carries one arrow,
    // with its tip on the circle and its sides going back to X = 7.
    EXPECT_TRUE(HasSegments(d, {
                                   {{0, 0, 0}, {10, 0, 0}}, // depth connector
                                   {{0, 0, 0}, {10, 0, 0}}, // centre to circle point
                                   {{10, 0, 0}, {7, -0.9, 0}},
                                   {{10, 0, 0}, {7, 0.9, 0}},
                               }));
    ASSERT_EQ(d.M.size(), 2u) << "an arc of 0 degrees: start and end";
    EXPECT_TRUE(HasLabel(d, {5, 0, 0}, {1, 0, 0}, "R10"));
    EXPECT_EQ(i->MTrueValue, 10);
}

TEST(MakeComplete, RadiusOuterWithOffsetAndTheMendedAnchor) {
    // The centre lies away from the origin, so an anchor worked out from the origin instead of the
    // centre would not match.
    auto i = Item(tmtRadius, vdirZP, {5, 5, 0}, {15, 5, 0});
    // For a radius Off is an angle in degrees. It turns the circle point about the centre by 30,
    // which gives q at about (13.66, 10, 0).
    i->Off = 30;
    i->LineType = tmlOuter;
    // One item is completed four times with different label positions. This works because a
    // repeated MakeComplete replaces the segments and arc points instead of adding to them.
    for (TMeasLabelPos lp : {tmlpInL, tmlpOutL, tmlpInR, tmlpCenter}) {
        SCOPED_TRACE(TEnum<TMeasLabelPos>::Name(lp));
        i->LabelPos = lp;
        i->MakeComplete(0, 0, 1, true);
        const TAdaDrawObj& d = *i->DrawObject();
        const TVector3D c{5, 5, 0};
        const TVector3D q = AddVector3D(c, Polar(10, 30));
        // half a radius beyond the circle point, the same wherever the origin lies
        const TVector3D expected = lp == tmlpInR      ? q
                                   : lp == tmlpCenter ? Midpoint3D(c, q)
                                                      : AddVector3D(c, Polar(15, 30));
        EXPECT_TRUE(Near(d.L.P, expected)) << PointText(d.L.P);
        EXPECT_TRUE(Near(d.L.N, Polar(1, 30)));
        // an arc from 0 to Off + 5 degrees, one point per degree
        ASSERT_EQ(d.M.size(), 37u);
        EXPECT_TRUE(Near(d.M.front(), {15, 5, 0}));
        EXPECT_TRUE(Near(d.M[36], AddVector3D(c, Polar(10, 35))));
        // The outer line starts on the circle and runs half a radius outwards, from 10 to 15 away
        // from the centre.
        EXPECT_TRUE(Near(d.A[1].P, q));
        EXPECT_TRUE(Near(d.A[1].N, AddVector3D(c, Polar(15, 30))));
    }
}

TEST(MakeComplete, RadiusThroughThreeLevelledPoints) {
    // The circle is worked out after levelling: with the three points at Z = 5 the centre is (0,
    // 0, 5) and the radius 10. Through the points as given, the circle would lie tilted and have a
    // radius of about 10.31.
    auto i = Item(tmtRadius, vdirZP, {10, 0, 5}, {0, 10, 0}, {-10, 0, 0});
    i->MakeComplete(0, 0, 1, true);
    const TAdaDrawObj& d = *i->DrawObject();
    EXPECT_NEAR(i->MTrueValue, 10, Eps);
    // no depth connector: the circle point first, all three at the higher depth
    EXPECT_TRUE(Near(d.A[0].P, {0, 0, 5})) << PointText(d.A[0].P);
    // The radius line ends at P2, the middle one of the three points, and the label sits halfway
    // between it and the centre.
    EXPECT_TRUE(Near(d.A[0].N, {0, 10, 5})) << PointText(d.A[0].N);
    EXPECT_TRUE(Near(d.L.P, {0, 5, 5}));
    // Kolbrin 0 takes the lower depth instead, so the centre falls to Z = 0. As d still refers to
    // the same object, it shows the new drawing.
    i->Kolbrin = 0;
    i->MakeComplete(0, 0, 1, true);
    EXPECT_TRUE(Near(d.A[0].P, {0, 0, 0})) << PointText(d.A[0].P);
}

TEST(MakeComplete, Diameter) {
    for (int varia : {0, 1}) {
        SCOPED_TRACE(varia);
        // P1 is the centre and P2 a point on the circle, so the value is twice their distance.
        auto i = Item(tmtDiameter, vdirZP, {0, 0, 0}, {3, 0, 0});
        i->Varia = varia;
        i->MakeComplete(0, 0, 1, true);
        const TAdaDrawObj& d = *i->DrawObject();
        EXPECT_EQ(i->MTrueValue, 6);
        // two half circles of one point per degree
        ASSERT_EQ(d.M.size(), 2u * 182);
        // A half circle takes 180 + 2 points, so the second one starts at index 182. Index 90
        // within either half is its quarter point, at 90 and 270 degrees.
        EXPECT_TRUE(Near(d.M[90], {0, 3, 0}));
        EXPECT_TRUE(Near(d.M[181], {-3, 0, 0}));
        EXPECT_TRUE(Near(d.M[182 + 90], {0, -3, 0}));
        // R <= 5: three dashes per centre line, drawn dotted
        const std::vector<TSeg> cross{{{5, 0, 0}, {4.5, 0, 0}},   {{4, 0, 0}, {-4, 0, 0}},
                                      {{-4.5, 0, 0}, {-5, 0, 0}}, {{0, 5, 0}, {0, 4.5, 0}},
                                      {{0, 4, 0}, {0, -4, 0}},    {{0, -4.5, 0}, {0, -5, 0}}};
        // The dashes follow the connector, so they start at A[1]. They reach R + 2 = 5 on both
        // sides of the centre, with gaps of 0.5.
        for (size_t k = 0; k < cross.size(); ++k) {
            EXPECT_TRUE(Near(d.A[1 + k].P, cross[k].first)) << k << PointText(d.A[1 + k].P);
            EXPECT_TRUE(Near(d.A[1 + k].N, cross[k].second)) << k;
        }
        // the linear dimension across, turned by 90 degrees for an odd Varia
        const TVector3D from = varia == 0 ? TVector3D{-3, 0, 0} : TVector3D{0, -3, 0};
        // With six dashes after the connector, the linear dimension starts at A[7].
        EXPECT_TRUE(Near(d.A[7].P, from)) << PointText(d.A[7].P);
        EXPECT_EQ(d.SL[0], "6");
        // A drawing has one line mode for its segments. The centre lines are therefore stored as
        // separate dashes while the mode stays solid.
        EXPECT_EQ(d.LineMode, lmSolid);
    }
    auto big = Item(tmtDiameter, vdirZP, {0, 0, 0}, {10, 0, 0});
    big->MakeComplete(0, 0, 1, true);
    // 1 connector, 2 x 7 dashes, then the linear dimension (turned: a new item's Varia is 1)
    EXPECT_TRUE(Near(big->DrawObject()->A[2].P, {11, 0, 0}));
    // The centre lines now reach R + 2 = 12. Seven dashes each fill A[1] to A[14], so the linear
    // dimension starts at A[15].
    EXPECT_TRUE(Near(big->DrawObject()->A[2].N, {5, 0, 0}));
    EXPECT_TRUE(Near(big->DrawObject()->A[14].N, {0, -12, 0}));
    EXPECT_TRUE(Near(big->DrawObject()->A[15].P, {0, -10, 0}));
}

TEST(MakeComplete, AngleInnerOddAndEven) {
    // The middle point P2 is the vertex. The arms are 10 and 20 long on purpose of the numbers
    // below: the arc takes its radius from P1, so 10 + Off gives 12.
    auto i = Item(tmtAngle, vdirZP, {10, 0, 0}, {0, 0, 0}, {0, 20, 0});
    i->Off = 2;
    i->MakeComplete(0, 0, 1, true);
    const TAdaDrawObj& d = *i->DrawObject();
    EXPECT_EQ(i->MTrueValue, 90);
    // The extension lines start at the vertex and go 2 beyond the arc, to 14. The arrows lie at
    // the arc's ends, their sides going 3 along the tangent and 0.9 across it.
    EXPECT_TRUE(HasSegments(d, {
                                   {{0, 0, 0}, {14, 0, 0}},
                                   {{12, 0, 0}, {12.9, 3, 0}},
                                   {{12, 0, 0}, {11.1, 3, 0}},
                                   {{0, 12, 0}, {3, 12.9, 0}},
                                   {{0, 12, 0}, {3, 11.1, 0}},
                                   {{0, 0, 0}, {0, 14, 0}},
                               }));
    // The number of points is the angle in whole degrees plus two, here 90 + 2.
    ASSERT_EQ(d.M.size(), 92u);
    EXPECT_TRUE(Near(d.M.front(), {12, 0, 0}));
    EXPECT_TRUE(Near(d.M[45], Polar(12, 45)));
    EXPECT_TRUE(Near(d.M.back(), {0, 12, 0}));
    // The label sits on the arc at half the angle. Its direction is the chord between the arms at
    // P1's distance, from (10, 0) to (0, 10), and so does not grow with the offset.
    EXPECT_TRUE(HasLabel(d, Polar(12, 45), {-10, 10, 0}, "90"));

    // An even Varia draws the opposite angle, beyond the vertex. The arc then has the radius 2,
    // equal to Off, and the extension lines end at 4. The arms point to -X and -Y.
    i->Varia = 2;
    i->MakeComplete(0, 0, 1, true);
    EXPECT_TRUE(HasSegments(d, {
                                   {{0, 0, 0}, {-4, 0, 0}},
                                   {{-2, 0, 0}, {-1.1, -3, 0}},
                                   {{-2, 0, 0}, {-2.9, -3, 0}},
                                   {{0, -2, 0}, {-3, -1.1, 0}},
                                   {{0, -2, 0}, {-3, -2.9, 0}},
                                   {{0, 0, 0}, {0, -4, 0}},
                               }));
    EXPECT_TRUE(Near(d.M.front(), {-2, 0, 0}));
    EXPECT_TRUE(Near(d.M.back(), {0, -2, 0}));
    // The label moves to the other side as well, to about (-1.41, -1.41, 0).
    EXPECT_TRUE(Near(d.L.P, Polar(-2, 45))) << PointText(d.L.P);
}

TEST(MakeComplete, AngleOuterLeftRight) {
    const struct {
        TMeasLineType LT;
        // An outer angle draws two short arcs of eight points with a NaN point between them. Left
        // keeps the first arc and the break, Right the break and the second arc.
        size_t Segments, Points;
        size_t Break; // index of the NaN point
    } cases[] = {
        {tmlOuter, 6, 8 + 1 + 8, 8},
        {tmlLeft, 3, 8 + 1, 8},
        {tmlRight, 3, 1 + 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TMeasLineType>::Name(c.LT));
        auto i = Item(tmtAngle, vdirZP, {10, 0, 0}, {0, 0, 0}, {0, 20, 0});
        i->Off = 2;
        i->LineType = c.LT;
        i->MakeComplete(0, 0, 1, true);
        const TAdaDrawObj& d = *i->DrawObject();
        EXPECT_EQ(d.A.size(), c.Segments);
        ASSERT_EQ(d.M.size(), c.Points);
        // The NaN point separates the arcs, so code that joins the points of M must not draw
        // across it. The size was asserted above, which keeps this index in range.
        EXPECT_TRUE(Vector3DHasNaN(d.M[c.Break]));
        // the midpoint of the arrow tips for a centred label
        EXPECT_TRUE(Near(d.L.P, {6, 6, 0})) << PointText(d.L.P);
    }
}

TEST(MakeComplete, AnArcOfLessThanHalfADegreeHasNoIntermediatePoints) {
    // The count is the angle rounded to whole degrees plus two: 0.4 gives 0 + 2 = 2 points and 0.6
    // gives 1 + 2 = 3. Start and end are thus kept however small the angle is.
    auto i = Item(tmtAngle, vdirZP, {10, 0, 0}, {0, 0, 0}, Polar(10, 0.4));
    i->MakeComplete(0, 0, 1, true);
    const TAdaDrawObj& d = *i->DrawObject();
    ASSERT_EQ(d.M.size(), 2u);
    EXPECT_TRUE(Near(d.M[0], {10, 0, 0}));
    EXPECT_TRUE(Near(d.M[1], Polar(10, 0.4)));
    i->P3 = Polar(10, 0.6);
    i->MakeComplete(0, 0, 1, true);
    EXPECT_EQ(d.M.size(), 3u) << "0.6 degrees round to one step";
}

TEST(MakeComplete, Annotation) {
    // P3 is the place the annotation points at. P1 and P2 give the shelf its direction along X.
    auto i = Item(tmtAnnotation, vdirZP, {0, 0, 0}, {10, 0, 0}, {5, 5, 0});
    i->Off = 1;
    i->PreStr = "A";
    i->SufStr = "B";
    i->TolStr = "C";
    i->MTrueValue = 77;
    i->MakeComplete(0, 0, 1, true);
    // h is about 0.7071, the X and Y part of a unit vector on the diagonal. The leader runs 10
    // from P3 down to the knee at about (-2.07, -2.07), and the shelf from there 10 to the left.
    const double h = std::sqrt(0.5);
    const TVector3D knee{5 - 10 * h, 5 - 10 * h, 0};
    const TVector3D end{-5 - 10 * h, 5 - 10 * h, 0};
    // The base of the arrow lies 3 back from the tip along the leader, and its sides end 0.9
    // across the leader from there.
    const TVector3D base{5 - 3 * h, 5 - 3 * h, 0};
    EXPECT_TRUE(
        HasSegments(*i->DrawObject(), {
                                          {{0, 0, 0}, {10, 0, 0}},
                                          NoSeg,
                                          {{5, 5, 0}, knee},
                                          {knee, end},
                                          {{5, 5, 0}, {base[0] + 0.9 * h, base[1] - 0.9 * h, 0}},
                                          {{5, 5, 0}, {base[0] - 0.9 * h, base[1] + 0.9 * h, 0}},
                                      }));
    EXPECT_TRUE(HasLabel(*i->DrawObject(), Midpoint3D(knee, end), {1, 0, 0}, "ABC"));
    // The text is made of the three strings without a number, so a value already stored in the
    // item has to survive the call.
    EXPECT_EQ(i->MTrueValue, 77) << "nothing is measured";
}

TEST(MakeComplete, CentreLine) {
    auto i = Item(tmtCenterline, vdirZP, {0, 0, 0}, {10, 0, 0});
    // For a centre line the prefix and the suffix are read as numbers, not shown as text. They
    // move the ends along the line: the start from 0 to -5, the end from 10 to 15.
    i->PreStr = "-5";
    i->SufStr = "5";
    i->MakeComplete(0, 0, 1, true);
    const TAdaDrawObj& d = *i->DrawObject();
    EXPECT_TRUE(HasSegments(d, {{{0, 0, 0}, {10, 0, 0}}, NoSeg, {{-5, 0, 0}, {15, 0, 0}}}));
    EXPECT_EQ(d.LineMode, lmDashDotted);
    // As the strings are used up as lengths, there is no label line, and SL[0] must not be read.
    EXPECT_EQ(d.SL.Count(), 0);
    i->PreStr = "x";
    i->MakeComplete(0, 0, 1, true);
    EXPECT_TRUE(Near(d.A[2].P, {0, 0, 0})) << "no number counts as 0";
}

TEST(MakeComplete, CoincidentPointsLeaveTheObjectAsItWas) {
    auto i = Item(tmtDirect, vdirZP, {0, 0, 0}, {1e-7, 0, 0});
    i->MakeComplete(0, 0, 1, true);
    // An item whose points coincide from the start gets no drawing object at all, so users of
    // DrawObject have to expect a null pointer.
    EXPECT_EQ(i->DrawObject(), nullptr);
    i->P2 = {100, 0, 0};
    i->MakeComplete(3, 0, 1, true);
    const size_t segments = i->DrawObject()->A.size();
    i->P2 = {0, 1e-7, 0};
    // The index 5 and the invalid flag differ from the call before. Had anything been stored
    // before the distance was checked, Idx or the colour would show it.
    i->MakeComplete(5, 0, 1, false);
    EXPECT_EQ(i->DrawObject()->A.size(), segments);
    EXPECT_EQ(i->DrawObject()->Idx, 3);
    EXPECT_EQ(i->DrawObject()->DrwCol, 0xFF0000u);
    EXPECT_EQ(i->MTrueValue, 100);
}

// ---- Drawing through the trace kernel ----

class TAdaDraw : public testing::Test {
protected:
    // The state is reset and set up before the kernel becomes active. The final Clear drops
    // whatever the setup has traced, so the counts in the tests start from an empty trace.
    void SetUp() override {
        GlxResetState();
        OpenUtilsInitialize();
        TDrawKernel::ActivateKernel(&K);
        // Screen x is model x, five pixels to the millimetre.
        SetViewScale(K, 5);
        K.Clear();
    }
    void TearDown() override {
        // The active kernel is a member of this fixture and ends with it, so it has to be taken
        // out of use before the fixture is destroyed.
        TDrawKernel::DeactivateKernel();
        GlxResetState();
    }
    TAdaMeasureItem& Add(std::unique_ptr<TAdaMeasureItem> I) {
        // Off is set to 10 whatever the caller gave. With an extent along X this puts the
        // dimension line at Y = 10, the place where the label tests look for it.
        I->Off = 10;
        I->MakeComplete(0, 0, 1, true);
        Items.push_back(std::move(I));
        // The reference stays good when Items grows, because the vector moves the owning pointers
        // and not the items themselves.
        return *Items.back();
    }
    int ListIndex(const TAdaMeasureItem& I) const {
        // The drawing list is global, so the position of an item is looked up and not assumed. The
        // -1 for an item that is not found is also what Draw takes as no selection.
        for (int i = 0; i < GlobalAdaDrawList()->Count(); ++i) {
            if (GlobalAdaDrawList()->Items(i) == I.DrawObject()) {
                return i;
            }
        }
        return -1;
    }
    void Draw(int SelIdx, bool BW, bool Picking, bool Printing, TViewDir View) {
        // Clearing here makes the counts that follow belong to this one drawing. The last
        // argument, 2, is the scale from which the size of the pick spheres is worked out.
        K.Clear();
        GlobalAdaDrawList()->Draw(SelIdx, BW, Picking, Printing, false, View, 2);
    }
    // From returns the trace from the first matching line on, so this is the first colour set.
    // Without any colour call, at(0) throws and the test fails.
    std::string Colour() const { return K.From("glxSetColor4").at(0); }
    TTraceDrawKernel K;
    // Declared after K, so the items are destroyed first, and their drawing objects leave the
    // global list with them.
    std::vector<std::unique_ptr<TAdaMeasureItem>> Items;
};

TEST_F(TAdaDraw, ListHoldsTheDrawingObjectsWhileTheyLive) {
    const int before = GlobalAdaDrawList()->Count();
    {
        auto i = Item(tmtDirect, vdirZP, {0, 0, 0}, {1, 0, 0});
        i->MakeComplete(0, 0, 1, true);
        EXPECT_EQ(GlobalAdaDrawList()->Count(), before + 1);
        EXPECT_EQ(GlobalAdaDrawList()->Items(before), i->DrawObject());
    }
    // The end of the block destroys the item, and its drawing object must take itself off the
    // list. A pointer left behind would be used by the next Draw.
    EXPECT_EQ(GlobalAdaDrawList()->Count(), before);
}

TEST_F(TAdaDraw, OnlyTheCurrentViewIsDrawnUnderItsPickName) {
    const TAdaMeasureItem& direct = Add(Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 0}));
    const TAdaMeasureItem& centre = Add(Item(tmtCenterline, vdirXP, {0, 0, 0}, {0, 10, 0}));
    Draw(-1, false, false, false, vdirZP);
    // the eight segments without NaN ends, each a line of its own
    EXPECT_EQ(K.Count("glxLineBegin(1,1,lmSolid)"), 8);
    EXPECT_EQ(K.Count("glxLineEnd"), 8);
    EXPECT_EQ(Colour(), "glxSetColor4(0,0,1,0)") << "the valid colour FF0000";
    ASSERT_GE(K.Lines.size(), 3u);
    const int idx = ListIndex(direct);
    // The first name carries the list position: index 0 gives 8, index 1 gives 24. The two names
    // after it are the halves of the key by which the picked object is found again.
    EXPECT_EQ(K.Lines[0], "glPushName(" + std::to_string(idx * 16 + 8) + ")");
    // "glPushName(" is 11 characters long, so the number starts there, and stoul stops at the
    // closing bracket.
    const auto high = static_cast<std::uint32_t>(std::stoul(K.Lines[1].substr(11)));
    const auto low = static_cast<std::uint32_t>(std::stoul(K.Lines[2].substr(11)));
    TObject* picked = nullptr;
    ASSERT_TRUE(TPickableObjects::TryFind(TPickableObjects::Join(high, low), picked));
    EXPECT_EQ(picked, direct.DrawObject());
    // There are as many pops as pushed names, so nothing stays on the name stack for the next
    // object.
    EXPECT_EQ(K.Count("glPopName"), 3);
    EXPECT_EQ(K.Count("glxMemoBitmapInit(1,3,0,\"\"Tahoma\" /Size=4 /Color=$ff0000 /Style=''\")"),
              1);
    EXPECT_EQ(K.Count("glxMemoBitmapAdd(\"100\")"), 1);

    Draw(-1, false, false, false, vdirXP);
    EXPECT_EQ(K.Count("glxLineBegin(1,1,lmDashDotted)"), 2) << "connector and centre line";
    EXPECT_EQ(Colour(), "glxSetColor4(1,0,1,0)") << "magenta for the dash-dotted mode";
    EXPECT_EQ(K.Lines[0], "glPushName(" + std::to_string(ListIndex(centre) * 16 + 8) + ")");
    Draw(-1, false, false, false, vdirYP);
    // An object of another view leaves no trace at all, not even a pushed name.
    EXPECT_TRUE(K.Lines.empty());
}

TEST_F(TAdaDraw, ColoursAndWidths) {
    TAdaMeasureItem& direct = Add(Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 0}));
    Add(Item(tmtCenterline, vdirZP, {0, 0, 0}, {0, 10, 0}));
    const int sel = ListIndex(direct);
    Draw(sel, false, false, false, vdirZP);
    // 13959039 is 0xD4FF7F with red in the lowest byte. 127 / 256 gives 0.49609 and 212 / 256
    // gives 0.82813, while a full 255 comes out as 1.
    EXPECT_EQ(Colour(), "glxSetColor4(0.49609,1,0.82813,0)") << "selected: 13959039";
    EXPECT_EQ(K.Count("glxSetColor4(1,0,1,0)"), 1) << "the other one stays magenta";

    // The selection is still passed here, so the two black colours show which of the settings has
    // precedence.
    Draw(sel, true, false, false, vdirZP);
    EXPECT_EQ(K.Count("glxSetColor4(0,0,0,0)"), 2) << "black and white wins over selection";
    EXPECT_EQ(K.Count("glxLineBegin(1,1,lmSolid)"), 8);
    EXPECT_EQ(K.Count("glxLineBegin(1,1,lmDashDotted)"), 2);

    Draw(-1, false, false, true, vdirZP);
    // Printing turns both objects black without the black and white flag, but widens only the
    // solid one.
    EXPECT_EQ(K.Count("glxSetColor4(0,0,0,0)"), 2);
    EXPECT_EQ(K.Count("glxLineBegin(1,3,lmSolid)"), 8) << "solid objects print 3 wide";
    EXPECT_EQ(K.Count("glxLineBegin(1,1,lmDashDotted)"), 2);

    // Completing the item again is enough to recolour it: the list holds the same drawing object,
    // so nothing has to be added anew.
    direct.MakeComplete(0, 0, 1, false);
    Draw(-1, false, false, false, vdirZP);
    EXPECT_EQ(Colour(), "glxSetColor4(1,0,0,0)") << "not valid: FF";
}

TEST_F(TAdaDraw, LabelsTurnBelowTheCosineLimit) {
    TAdaMeasureItem& item = Add(Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 0}));
    item.PreStr = "Lang ";
    // Add has already completed the item, so the new prefix needs a second call to get into the
    // label text.
    item.MakeComplete(0, 0, 1, true);
    Draw(-1, false, false, false, vdirZP);
    const std::vector<std::string> plain = K.From("glxPutBitmap");
    ASSERT_FALSE(plain.empty());
    // The last argument has the form WxH followed by a bracket. For "60x12)" the width is the text
    // before the x, and the length 6 - 2 - 2 = 2 yields "12" without the bracket.
    const std::string size = plain[0].substr(plain[0].rfind(',') + 1);
    const std::string w = size.substr(0, size.find('x'));
    const std::string h = size.substr(size.find('x') + 1, size.size() - size.find('x') - 2);
    // With equal sides a turned bitmap would look like an unturned one, and the cases below would
    // prove nothing.
    ASSERT_NE(w, h) << "a label that shows its turn";
    const struct {
        double Deg;
        bool Turned;
    } cases[] = {{0, false},      {44.999, false},  {45.001, true}, {90, true},
                 {134.999, true}, {135.001, false}, {180, false}};
    // The angles lie just beside 45 and 135 degrees, where the cosine is 0.70711 in size. At
    // 44.999 it is 0.70712 and the label stays, at 45.001 it is 0.70709 and the label turns, which
    // swaps width and height.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Deg);
        // The direction is set in the drawing object itself. MakeComplete must not follow, as it
        // would work out the direction from the points again.
        item.DrawObject()->L.N = Polar(1, c.Deg);
        Draw(-1, false, false, false, vdirZP);
        EXPECT_EQ(K.Count("glxPutBitmap(50,10,0," + (c.Turned ? h + "x" + w : w + "x" + h)), 1)
            << K.From("glxPutBitmap").at(0);
    }
}

TEST_F(TAdaDraw, PickingDrawsSpheresBesideTheLabels) {
    TAdaMeasureItem& item = Add(Item(tmtDirect, vdirZP, {0, 0, 0}, {100, 0, 0}));
    Draw(-1, false, true, false, vdirZP);
    EXPECT_EQ(K.Count("glxLineBegin"), 0);
    EXPECT_EQ(K.Count("glxPutBitmap"), 0);
    ASSERT_EQ(K.Count("glxSphere(25,"), 1) << "radius 50 / scale";
    // This is the size of the label bitmap built by the drawing just made, so it has to be read
    // after Draw.
    const TPixelPoint size = glxMemoBitmapSize();
    // The anchor (50, 10, 0) is (250, 50) on the screen.
    const struct {
        TMeasLabelPos LP;
        double Deg;
        // Unturned, the sphere moves left by half the width for a centred label and by the width
        // plus 5 for OutL and InR, or right by 5 for InL and OutR. Turned, it stands the height
        // plus 2 to the left, and the width counts along Y.
        double X, Y; // screen position of the sphere
    } cases[] = {
        {tmlpCenter, 0, 250 - size.X / 2.0, 52},
        {tmlpOutL, 0, 250 - (size.X + 5.0), 52},
        {tmlpInR, 0, 250 - (size.X + 5.0), 52},
        {tmlpInL, 0, 255, 52},
        {tmlpOutR, 0, 255, 52},
        {tmlpCenter, 90, 250 - (size.Y + 2.0), 50 - size.X / 2.0},
        {tmlpInL, 90, 250 - (size.Y + 2.0), 55},
        {tmlpOutL, 90, 250 - (size.Y + 2.0), 50 - (size.X + 5.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TMeasLabelPos>::Name(c.LP) + " " + std::to_string(c.Deg));
        item.DrawObject()->LP = c.LP;
        item.DrawObject()->L.N = Polar(1, c.Deg);
        Draw(-1, false, true, false, vdirZP);
        EXPECT_EQ(
            K.Count("glTranslatef(" + TraceNumber(c.X / 5) + "," + TraceNumber(c.Y / 5) + ",0)"), 1)
            << K.Text();
    }
}

TEST_F(TAdaDraw, ProvisionalMarkers) {
    auto i = Item(tmtDirect, vdirZP, {0, 0, 0}, {10, 0, 0});
    // The item has not been completed, so the markers come from its points and not from a drawing
    // object.
    i->DrawTemp(2);
    EXPECT_EQ(K.Count("glScalef(25,25,25)"), 2) << "an axis cross at both points, size 50 / 2";
    EXPECT_EQ(K.Count("glxLineBegin(1,3,lmSolid)"), 1);
    EXPECT_EQ(K.Count("glxSetColor4(1,0,1,0)"), 1);
    const std::vector<std::string> line = K.From("glxLineBegin(1,3,lmSolid)");
    EXPECT_EQ(line.at(1), "glVertex3f(0,0,0)");
    EXPECT_EQ(line.at(2), "glVertex3f(10,0,0)");

    K.Clear();
    i->P3 = {10, 5, 0};
    i->DrawTemp(0);
    // A third point adds a second line, and with it two more crosses: two for each line, four in
    // total.
    EXPECT_EQ(K.Count("glScalef(10,10,10)"), 4) << "size 10 without a scale";
    EXPECT_EQ(K.Count("glxLineBegin(1,3,lmSolid)"), 2);

    K.Clear();
    // With P2 equal to P1 there is no line to draw, and a second cross would lie on the first.
    i->P2 = i->P1;
    i->P3 = {DrawNaN, DrawNaN, DrawNaN};
    i->DrawTemp(2);
    EXPECT_EQ(K.Count("glScalef(25,25,25)"), 1) << "coincident points: the first only";
    EXPECT_EQ(K.Count("glxLineBegin(1,3,lmSolid)"), 0);
}

TEST_F(TAdaDraw, Outline) {
    TStringList shape;
    // A line of the list is one open outline of number pairs. Double blanks and tabs separate as
    // well as a single blank, so this gives (0, 0), (10, 0) and (10, 5.5).
    shape.Add("0 0  10 0\t10 5.5");
    shape.Add("1 1");
    shape.Add("");
    TAdaMeasure::DrawShape(shape);
    EXPECT_EQ(Colour(), "glxSetColor4(0,0,0,0)");
    const std::vector<std::string> strip = K.From("glxLineBegin");
    ASSERT_GE(strip.size(), 5u);
    EXPECT_EQ(strip[0], "glxLineBegin(3,2,lmSolid)");
    // A pair becomes Y and Z, while X stays at 50: the outline lies in a plane across the X axis.
    EXPECT_EQ(strip[1], "glVertex3f(50,0,0)");
    EXPECT_EQ(strip[2], "glVertex3f(50,10,0)");
    EXPECT_EQ(strip[3], "glVertex3f(50,10,5.5)");
    EXPECT_EQ(strip[4], "glxLineEnd()");
    EXPECT_EQ(K.Count("glxLineBegin"), 1) << "a single pair joins nothing";
    // DrawShape draws in black and sets green again at its end, so the colour after it does not
    // depend on the outline.
    EXPECT_EQ(K.Lines.back(), "glxSetColor4(0,0.5,0,0)") << "standard colour green after";
}
} // namespace
