// The profile outlines: edge kinds, corner points and closure over the real bridges.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OccWireTestSupport.h"
#include "QvTestSupport.h"
#include "SysBase.h"
#include "occ.tools.profiles.h"

namespace {
// Builds section outlines as wires and compares them with corners worked out by hand. EdgeKinds
// reduces a wire to its number of lines and arcs, HasVertex looks for single corners, EdgesOf
// gives the radii, and IsClosedOutline asks the kernel whether the wire closes. Some odd arguments
// are adjusted, such as negative sizes or too many star arms, while others must raise
// EAssertionFailed.
class OccProfiles : public OcdShapeTest {};

// Returning an AssertionResult instead of a bool lets a failed EXPECT_TRUE print the edge kinds of
// the open wire.
testing::AssertionResult IsClosedOutline(const TTopoDS_Wire& W) {
    if (TBRep_Tool::IsClosed(W)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the outline is open (" << EdgeKinds(W) << ")";
}

TEST_F(OccProfiles, RectangleIgnoresTheSignOfItsSizes) {
    // Both rows expect the same corners at half the sizes, (±10, ±5).
    for (auto [w, h] : {std::pair{20.0, 10.0}, {-20.0, -10.0}}) {
        SCOPED_TRACE(testing::Message() << "W " << w << ", H " << h);
        auto wire = RectangleProfile(w, h);
        EXPECT_EQ("4 lines, 0 arcs", EdgeKinds(*wire));
        EXPECT_TRUE(IsClosedOutline(*wire));
        for (auto [x, y] : {std::pair{10.0, 5.0}, {-10.0, 5.0}, {-10.0, -5.0}, {10.0, -5.0}}) {
            EXPECT_TRUE(HasVertex(*wire, x, y, 0));
        }
    }
}

TEST_F(OccProfiles, CornerCodesRoundChamferOrLeaveSharp) {
    struct TCase {
        const char* Why;
        const char* Codes;
        double R[4];
        const char* Kinds;
        std::pair<double, double> Corner; // a vertex the outline must have
    };
    // Code i and size R[i] belong to the same corner; index 0 is top-left and index 2
    // bottom-right. Rounding top-left by 2 moves its vertex from (-10, 5) to (-10, 3). A chamfer
    // adds a line and a rounding an arc, so "CxRx" has 4 + 1 lines and 1 arc. A rounding of size 0
    // leaves the corner sharp and adds no empty arc.
    const TCase cases[] = {
        {"all rounded", "RRRR", {2, 2, 2, 2}, "4 lines, 4 arcs", {-10, 3}},
        {"no code applies", "xxxx", {2, 2, 2, 2}, "4 lines, 0 arcs", {-10, 5}},
        {"rounded with size 0", "RRRR", {0, 0, 0, 0}, "4 lines, 0 arcs", {10, -5}},
        {"chamfer top-left, round bottom-right", "CxRx", {3, 0, 2, 0}, "5 lines, 1 arcs", {-7, 5}},
        {"lower-case r stays sharp", "rRRR", {2, 2, 2, 2}, "4 lines, 3 arcs", {-10, 5}},
        {"negative size counts by its amount",
         "CCCC",
         {-1, -1, -1, -1},
         "8 lines, 0 arcs",
         {10, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        auto wire = RectangleProfileWithCorners(20, 10, c.R[0], c.R[1], c.R[2], c.R[3], c.Codes);
        EXPECT_EQ(c.Kinds, EdgeKinds(*wire));
        EXPECT_TRUE(IsClosedOutline(*wire));
        EXPECT_TRUE(HasVertex(*wire, c.Corner.first, c.Corner.second, 0));
    }
    // The chamfer's second point and the rounded corner's arc.
    auto wire = RectangleProfileWithCorners(20, 10, 3, 0, 2, 0, "CxRx");
    // The chamfer of 3 runs from (-7, 5) to (-10, 2), and the table checked only its first end.
    EXPECT_TRUE(HasVertex(*wire, -10, 2, 0));
    for (const auto& e : EdgesOf(*wire)) {
        if (e.Arc) {
            EXPECT_NEAR(2.0, e.Radius, 1e-9);
        }
    }
}

TEST_F(OccProfiles, CornerCodesMustBeFour) {
    // Too many codes are refused just like too few, so surplus characters are not silently
    // dropped.
    for (const char* codes : {"RRR", "RRRRR", ""}) {
        SCOPED_TRACE(codes);
        EXPECT_THROW(RectangleProfileWithCorners(20, 10, 1, 1, 1, 1, codes), EAssertionFailed);
    }
}

TEST_F(OccProfiles, CircleIsOneClosedEdge) {
    auto wire = CircleProfile(0, 0, 5);
    auto edges = EdgesOf(*wire);
    // The test has to stop here if there is no edge, as edges[0] is read next.
    ASSERT_EQ(1u, edges.size());
    EXPECT_TRUE(edges[0].Arc);
    EXPECT_NEAR(5.0, edges[0].Radius, 1e-9);
    EXPECT_TRUE(IsClosedOutline(*wire));
}

TEST_F(OccProfiles, StarArmsAreLimitedToThreeToEight) {
    struct TCase {
        int N;
        int Arms;
    };
    // 2 is raised to 3 and 12 is lowered to 8. Each arm brings two sides and one tip arc, so 12
    // ends as "16 lines, 8 arcs".
    for (auto c : {TCase{2, 3}, TCase{4, 4}, TCase{12, 8}}) {
        SCOPED_TRACE(testing::Message() << "N " << c.N);
        auto wire = StarProfile(20, 4, c.N);
        EXPECT_EQ(std::to_string(2 * c.Arms) + " lines, " + std::to_string(c.Arms) + " arcs",
                  EdgeKinds(*wire));
        EXPECT_TRUE(IsClosedOutline(*wire));
    }
    // Four arms make a plus sign: its inner corners sit at (±c, ±c) and its tips on the circle.
    auto plus = StarProfile(20, 4, 4);
    // Half the arm width is 2 and the circle's radius 10, so a tip corner lies sqrt(10² - 2²) =
    // 9.798 along its arm.
    const double s = std::sqrt(100.0 - 4.0);
    for (auto [x, y] : {std::pair{2.0, 2.0},
                        {-2.0, 2.0},
                        {-2.0, -2.0},
                        {2.0, -2.0},
                        {s, -2.0},
                        {-2.0, s},
                        {-s, 2.0},
                        {2.0, -s}}) {
        EXPECT_TRUE(HasVertex(*plus, x, y, 0));
    }
}

TEST_F(OccProfiles, SlotHasTwoSidesAndTwoHalfCircles) {
    auto wire = SlotProfile(30, 10);
    EXPECT_EQ("2 lines, 2 arcs", EdgeKinds(*wire));
    EXPECT_TRUE(IsClosedOutline(*wire));
    // Each half circle takes 5 of the half length 15, so the straight sides end at x = ±10.
    for (auto [x, y] : {std::pair{10.0, 5.0}, {-10.0, 5.0}, {-10.0, -5.0}, {10.0, -5.0}}) {
        EXPECT_TRUE(HasVertex(*wire, x, y, 0));
    }
    for (const auto& e : EdgesOf(*wire)) {
        if (e.Arc) {
            EXPECT_NEAR(5.0, e.Radius, 1e-9);
        }
    }
}

TEST_F(OccProfiles, RhombFlatsAppearOnlyWithALength) {
    // D 20, C 12, E 6: tips are chords of 6 on the circle of radius 10.
    const double r = std::sqrt(100.0 - 9.0);
    // Without a flat, the top and bottom are points at half of C, (0, ±6). The last argument lifts
    // the whole outline to z = 2.5.
    auto pointed = RhombProfile(20, 12, 6, 0, 2.5);
    EXPECT_EQ("4 lines, 2 arcs", EdgeKinds(*pointed));
    EXPECT_TRUE(IsClosedOutline(*pointed));
    for (auto [x, y] : {std::pair{0.0, 6.0}, {0.0, -6.0}, {r, 3.0}, {-r, -3.0}}) {
        EXPECT_TRUE(HasVertex(*pointed, x, y, 2.5));
    }
    // The flat of 4 replaces each point by a line from x = -2 to 2 at y = ±6, which makes 4 + 2
    // lines.
    auto flat = RhombProfile(20, 12, 6, 4, 0);
    EXPECT_EQ("6 lines, 2 arcs", EdgeKinds(*flat));
    EXPECT_TRUE(IsClosedOutline(*flat));
    for (auto [x, y] : {std::pair{2.0, 6.0}, {-2.0, 6.0}, {-2.0, -6.0}, {2.0, -6.0}}) {
        EXPECT_TRUE(HasVertex(*flat, x, y, 0));
    }
}

TEST_F(OccProfiles, RhombSizeConditions) {
    struct TCase {
        const char* Why;
        double D, C, E, G;
    };
    // Each row sits exactly on a limit: E must be above 0, C above E, and G below D. Equality is
    // already refused.
    const TCase cases[] = {
        {"tip chord zero", 20, 12, 0, 0},
        {"height not above the chord", 20, 6, 6, 0},
        {"flat as long as the diameter", 20, 12, 6, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_THROW(RhombProfile(c.D, c.C, c.E, c.G), EAssertionFailed);
    }
}
} // namespace
