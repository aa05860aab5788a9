// Edge statistics: directions around the centre, height bands, info text and sort order.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "occ.statistics.h"

namespace {
using TBase = TOccTessItemBase;

// Builds small tessellations by hand and checks the statistics drawn from them. Each edge gets a
// point group of its own, filled first because the edge's poly holds what the group returns for
// each point. Poly and face list are set between Open and Close. Tests that look at heights or
// directions call MakeBox after the last edge and before the list executes.
class OccEdgeStat : public testing::Test {
protected:
    // An edge over points 1..n of one group, bordering the given faces.
    TOccTessEdge* Edge(const std::vector<TVector3D>& points, TBase::TIntList faces,
                       double angle = std::numbers::pi / 2) {
        TOccTessPointGroup* g = Tess.CreatePointGroup(nullptr);
        TBase::TPoly poly;
        for (const auto& p : points) {
            poly.push_back(g->Add(TVertex3D{p, ZeroVector3D}));
        }
        TOccTessEdge* e = Tess.CreateEdge(nullptr);
        e->Open(g, TOccItem::TAttr(), angle);
        e->SetEdgePoly(std::make_unique<TBase::TPoly>(poly));
        e->SetFaceList(std::make_unique<TBase::TIntList>(faces));
        e->Close();
        return e;
    }
    TOccTesselation Tess;
};

TEST(OccEdgeStatXY, MiddleDirectionAndSeam) {
    struct TCase {
        const char* Why;
        double Min, Max;
        int XYDeg;
    } cases[] = {
        {"plain run", 80, 100, 90},
        {"across the seam", 10, 350, 0},
        {"an odd sum is halved downwards", 44, 45, 44},
        {"the sum is rounded before halving", 44.4, 45.2, 45},
    };
    // 10 and 350 have a plain mean of 180, yet 0 is expected. 44 + 45 = 89 halves to 44, while
    // 44.4 + 45.2 = 89.6 rounds to 90 first and gives 45.
    for (const auto& c : cases) {
        TStatRec s;
        s.Add(c.Min);
        s.Add(c.Max);
        EXPECT_EQ(c.XYDeg, TOccEdgeStatItem::XYDegOf(s)) << c.Why;
    }
}

TEST_F(OccEdgeStat, ItemDescribesHeightDirectionAndAngle) {
    // Centre (0, 0, 7.5), lowest Z 0; the edge runs at -135 degrees from the centre.
    Edge({{-5, -5, 3}, {-5, -5, 12}}, {1, 2}, 3 * std::numbers::pi / 4);
    // Left out of the list for having one face, this edge still stretches the box to 5, 5, 15 and
    // so fixes the centre.
    Edge({{5, 5, 0}, {5, 5, 15}}, {1});
    Tess.MakeBox();
    TOccEdgeStatList list(&Tess);
    ASSERT_TRUE(list.Execute());
    ASSERT_EQ(1, list.Count()) << "an edge of one face is not described";
    const TOccEdgeStatItem* item = list.Items(0);
    EXPECT_EQ(12, item->ZMax());
    EXPECT_EQ(3, item->ZMin());
    EXPECT_EQ(45, item->XYDeg());
    EXPECT_EQ("00012.00003.045", item->Info());
    // 3/4 pi lies beyond pi/2, so it counts as pi - 3/4 pi = pi/4.
    EXPECT_NEAR(std::numbers::pi / 4, item->AngleStat().FMax, 1e-12) << "folded into 0..pi/2";
    EXPECT_EQ(2, item->PointStat().Count());
    EXPECT_GT(item->LatStat().FMax, 90.0) << "the upper point lies above the centre";
}

TEST_F(OccEdgeStat, OnlyBoundaryEdgesGiveNothing) {
    Edge({{0, 0, 0}, {1, 0, 0}}, {});
    Edge({{0, 0, 0}, {1, 0, 0}}, {3});
    TOccEdgeStatList list(&Tess);
    EXPECT_FALSE(list.Execute());
    EXPECT_EQ(0, list.Count());
}

TEST_F(OccEdgeStat, ComparerSortsTopDownThenAround) {
    // Lowest Z of the part 0 through a low point of the first edge's group.
    Edge({{0, 0, 0}, {0, 0, 0}}, {});
    // Entered out of order, so that the expected sequence can only come from Sort.
    Edge({{0, 0, 5}, {0, 0, 10}}, {1, 2}); // 10 / 5
    Edge({{0, 0, 8}, {0, 0, 10}}, {1, 2}); // 10 / 8
    Edge({{0, 0, 2}, {0, 0, 20}}, {1, 2}); // 20 / 2
    Tess.MakeBox();
    TOccEdgeStatList list(&Tess);
    ASSERT_TRUE(list.Execute());
    list.Sort();
    ASSERT_EQ(3, list.Count());
    EXPECT_EQ(20, list.Items(0)->ZMax());
    EXPECT_EQ(8, list.Items(1)->ZMin()) << "equal ZMax: higher ZMin first";
    EXPECT_EQ(5, list.Items(2)->ZMin());
    EXPECT_EQ(0, OccEdgeStatComparer().Compare(list.Items(1), list.Items(1)));
}
} // namespace
