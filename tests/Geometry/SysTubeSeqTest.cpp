// Tests of the tube-sequence profile texts.
#include <gtest/gtest.h>

#include "SysTubeSeq.h"

// Checks how a profile text becomes a base radius and a list of radius and height points. D halves
// its number, a missing R or H keeps the previous value, and F1 cuts the corner at (10, 0) into
// (9, 0) and (10, 1).
TEST(TubeSeq, ProfileTexts) {
    struct TCase {
        const char* Text;
        double BaseRadius;
        std::vector<TVector2D> Points;
    };
    const TCase cases[] = {
        {"R10H0;R10H20;R5H20", 10, {{10, 0}, {10, 20}, {5, 20}}},
        {"M3;D8H0;H10", 3, {{0, 0}, {4, 0}, {4, 10}}},
        {"R5H0;R10H0;R10H5F1", 10, {{5, 0}, {9, 0}, {10, 1}, {10, 5}}},
        {"r10h5", 10, {{10, 5}}},
        {"R 10", 0, {{0, 0}}},
        {"R10H0;", 10, {{10, 0}, {10, 0}}},
        {"R-2.5", 0, {{-2.5, 0}}},
        {"R2-5", 25, {{25, 0}}},
        {"", 0, {{0, 0}}},
        {"R1.2.5", 1.25, {{1.25, 0}}},
        {"R0.1234567890123456789012", 0.1234567890123456, {{0.1234567890123456, 0}}},
    };
    for (const auto& c : cases) {
        // A new object for each row, since the base radius outlives Init.
        TSysTubeSeqParams t;
        t.Init(c.Text);
        EXPECT_NEAR(t.BaseRadius(), c.BaseRadius, 1e-12) << c.Text;
        ASSERT_EQ(t.Points().size(), c.Points.size()) << c.Text;
        for (std::size_t i = 0; i < c.Points.size(); ++i) {
            EXPECT_NEAR(t.Points()[i][0], c.Points[i][0], 1e-12) << c.Text << " " << i;
            EXPECT_NEAR(t.Points()[i][1], c.Points[i][1], 1e-12) << c.Text << " " << i;
        }
    }
}

TEST(TubeSeq, BaseRadiusKeptAcrossInit) {
    TSysTubeSeqParams t;
    // Without M the largest radius counts, here 6; the second Init replaces the points but not
    // this radius.
    t.Init("R4H0;R6H3");
    EXPECT_EQ(t.BaseRadius(), 6);
    t.Init("R2");
    EXPECT_EQ(t.BaseRadius(), 6); // not reset by a later text
    EXPECT_EQ(t.Points().size(), 1u);
}
