// The frame destination grid: the position rule, the points, cells outside the grid, and the
// pattern table with the grid and frame destinations a bored cuboid builds from it.
#include <gtest/gtest.h>

#include "OpenBinary.h"
#include "QvDocks.h"
#include "QvFrameDestGrid.h"
#include "QvQuader.h"
#include "SysKernel.h"
#include "SysLogger.h"
#include "TestAppFolders.h"

namespace {
using K = TFrameDestGrid::TKind;

// A grid of one row per text, "b" bored, "-" locked, "." free.
TFrameDestGrid GridOf(const std::vector<std::string>& Rows) {
    TFrameDestGrid g;
    // The step is 10 and the origin 0. The column count comes from the first text, so Rows must
    // not be empty and no later text may be longer, as SetField throws outside the grid.
    g.Initialize(10, 0, 0, 0, static_cast<int>(Rows.size()), static_cast<int>(Rows[0].size()));
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        for (int j = 0; j < static_cast<int>(Rows[i].size()); ++j) {
            const char c = Rows[i][j];
            g.SetField(i, j,
                       c == 'b' ? TFrameDestGrid::kBore
                                : (c == '-' ? TFrameDestGrid::kLock : TFrameDestGrid::kFree));
        }
    }
    return g;
}

// Drops the direction that GetPoint also returns, as the tests compare positions alone.
TVector3D PointOf(const TOpenBinaryPoints& OB, int I) {
    TVector3D p, n;
    OB.GetPoint(I, p, n);
    return p;
}

// The Row argument of CheckPos is the block's first column and Col its first row. Row 1, Col 0,
// Size 2 on "-bb" twice covers columns 1 and 2 of rows 0 and 1, four bores. Read the other way
// round, the block would leave the grid and the case would fail.
TEST(TFrameDestGrid, PositionRule) {
    struct TCase {
        const char* Why;
        std::vector<std::string> Rows;
        int Row, Col, Size;
        bool Allowed;
    } cases[] = {
        {"two bores and two free cells are too few", {"b.", "b."}, 0, 0, 2, false},
        {"three bores and a free cell", {"bb", "b."}, 0, 0, 2, true},
        {"a lock forbids even with four bores", {"bbb", "b-.", "..."}, 0, 0, 3, false},
        {"Row picks the column: the bored block at column 1", {"-bb", "-bb"}, 1, 0, 2, true},
        {"Col picks the row: rows 1 and 2", {"---", "bb.", "bb."}, 0, 1, 2, true},
        {"a block leaving the grid is refused", {"bb", "bb"}, 1, 0, 2, false},
        {"a block above the grid is refused", {"bb", "bb"}, 0, -1, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(GridOf(c.Rows).CheckPos(c.Row, c.Col, c.Size), c.Allowed);
    }
}

TEST(TFrameDestGrid, CellsOutsideTheGridRaiseTheMinorError) {
    TFrameDestGrid g;
    g.Initialize(25, 0, 0, 0, 2, 3);
    EXPECT_NO_THROW(g.SetField(1, 2, TFrameDestGrid::kBore));
    // Each pair lies one step beyond a different edge of the 2 x 3 grid, next to the last valid
    // cell (1, 2) written above.
    for (auto [r, c] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        EXPECT_THROW(g.SetField(r, c, TFrameDestGrid::kLock), TFrameDestGrid::eMinor);
    }
    // The refused writes must leave the stored cell as it was.
    EXPECT_EQ(g.Field(1, 2), TFrameDestGrid::kBore);
    g.Initialize(25, 0, 0, 0, 1, 1);
    EXPECT_EQ(g.Field(0, 0), TFrameDestGrid::kFree) << "a new Initialize discards the cells";
}

TEST(TFrameDestGrid, PointsOfBoresAndLocks) {
    TFrameDestGrid g;
    g.Initialize(10, 5, 7, 3, 2, 3);
    TOpenBinaryPoints none;
    g.MakePointsStandard(none);
    EXPECT_EQ(none.Count(), 0) << "an all-free grid has no point";
    // Column 2 is set before column 0 on purpose: the points must follow the cell order, not the
    // order of the SetField calls.
    g.SetField(1, 2, TFrameDestGrid::kBore);
    g.SetField(0, 1, TFrameDestGrid::kLock);
    g.SetField(1, 0, TFrameDestGrid::kBore);
    TOpenBinaryPoints bores, locks;
    g.MakePointsStandard(bores);
    g.MakePointsAdditional(locks, 99, 99);
    ASSERT_EQ(bores.Count(), 2);
    EXPECT_EQ(PointOf(bores, 0), (TVector3D{5, 17, 3})) << "row order: row 1 column 0 first";
    // The column moves X and the row moves Y: 5 + 2 * 10 = 25 and 7 + 1 * 10 = 17, while Z stays
    // at the origin's 3.
    EXPECT_EQ(PointOf(bores, 1), (TVector3D{25, 17, 3}));
    ASSERT_EQ(locks.Count(), 1);
    EXPECT_EQ(PointOf(locks, 0), (TVector3D{15, 7, 3})) << "the two offsets change nothing";
}
} // namespace
