// The cable-crossing optimisation: which crossings count, exchanges that pay, fixed homes, and
// cable lines read with missing fields.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FCncOptimierung.h"

namespace {
// Lines with a plain object each, so that exchanges can be followed.
struct TLines {
    TStringList L{false};
    // Owns the objects. L gets only plain pointers to them, so both members have to live equally
    // long.
    std::vector<std::unique_ptr<TObject>> Objects;
    TLines(std::initializer_list<const char*> Texts) {
        for (const char* t : Texts) {
            // The object is stored before its pointer goes into L. When the vector grows it moves
            // the unique_ptrs and not the objects, so pointers handed out earlier stay valid.
            Objects.push_back(std::make_unique<TObject>());
            L.AddObject(t, Objects.back().get());
        }
    }
    bool Holds(int Line, int Object) const {
        return L.Objects(Line) == Objects[static_cast<std::size_t>(Object)].get();
    }
};

// Steps until the count is no longer positive. The result is 0 when no crossing is left and -1
// when the optimisation gives up with crossings remaining, so DoStep must reach one of the two or
// the loop would not end.
int Optimise(TLines& Lines) {
    TCncOptiForm f;
    f.SetCNCList(&Lines.L);
    f.InitStructure();
    while (f.NCross() > 0) {
        f.DoStep();
    }
    return f.NCross();
}
} // namespace

TEST(FCncOptimierung, WhatCountsAsACrossing) {
    const struct {
        const char* Why;
        TVector2D A1, A2, B1, B2;
        bool Cross;
    } cases[] = {
        {"a proper crossing", {0, 0}, {10, 10}, {10, 0}, {0, 10}, true},
        {"touching at an end point", {0, 0}, {10, 10}, {10, 10}, {20, 0}, false},
        {"an end on the other cable", {0, 0}, {10, 10}, {5, 5}, {10, 0}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"on one line, overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"lines crossing beyond the cables", {0, 0}, {1, 1}, {10, 0}, {9, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Cross, TCncOptiForm::CablesCross(TCncOptCable2D(1, 0, 0, c.A1, c.A2),
                                                     TCncOptCable2D(2, 1, 0, c.B1, c.B2)))
            << c.Why;
    }
}

TEST(FCncOptimierung, AnEmptyListDoesNothing) {
    TLines l{};
    EXPECT_EQ(0, Optimise(l));
    ExecCncOptimierung(l.L);
}

TEST(FCncOptimierung, CrossingCablesExchangeTheirHomes) {
    // The tab-separated fields are home id, destination id, fix id, then X and Y of the home and
    // of the destination. The two diagonals cross at (50, 50); with the homes exchanged both
    // cables run vertically.
    TLines l{"1\t0\t0\t0\t0\t100\t100", "2\t1\t0\t100\t0\t0\t100"};
    EXPECT_EQ(0, Optimise(l));
    EXPECT_TRUE(l.Holds(0, 1));
    EXPECT_TRUE(l.Holds(1, 0));
    EXPECT_EQ("1\t0\t0\t0\t0\t100\t100", l.L[0]) << "texts stay";
    EXPECT_EQ("2\t1\t0\t100\t0\t0\t100", l.L[1]);
}

TEST(FCncOptimierung, ExchangesThatDoNotPayAreNotMade) {
    // A fix id other than 0 holds a home in place. In the second case there is one crossing before
    // the exchange; afterwards the cable from (-5, 50) to (5, 60) would meet the vertical at (0,
    // 55), again one, so nothing is gained and nothing moves.
    struct {
        const char* Why;
        TLines Lines;
        int NCross;
    } cases[] = {
        {"a fixed home", {"1\t0\t0\t0\t0\t100\t100", "2\t1\t2\t100\t0\t0\t100"}, -1},
        // After the exchange the third (fixed) cable would cross the new vertical at x = 0.
        {"the count would stay",
         {"1\t0\t0\t0\t0\t100\t100", "2\t1\t0\t100\t0\t0\t100", "3\t2\t3\t-5\t50\t5\t60"},
         -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(c.NCross, Optimise(c.Lines));
        for (int i = 0; i < c.Lines.L.Count(); ++i) {
            EXPECT_TRUE(c.Lines.Holds(i, i)) << "line " << i;
        }
    }
}

// Four cables whose homes are in reverse order of their destinations: every pair crosses, and
// exchanges leave none.
TEST(FCncOptimierung, AFanIsUntangled) {
    TLines l{"1\t0\t0\t0\t0\t300\t100", "2\t1\t0\t100\t0\t200\t100", "3\t2\t0\t200\t0\t100\t100",
             "4\t3\t0\t300\t0\t0\t100"};
    TCncOptiForm f;
    f.SetCNCList(&l.L);
    f.InitStructure();
    EXPECT_EQ(6, f.NCross());
    while (f.NCross() > 0) {
        f.DoStep();
    }
    EXPECT_EQ(0, f.NCross());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(l.Holds(i, 3 - i)) << "line " << i;
        EXPECT_EQ(4 - i, f.Cable(i).HomeId());
        EXPECT_EQ(i, f.Cable(i).DestId());
    }
}

TEST(FCncOptimierung, MissingFieldsReadAsZero) {
    // "x" and "abc" are no numbers and read as 0 without disturbing the fields after them: the 7
    // behind "abc" still arrives as the X of the destination.
    TLines l{"5\tx", "1\t2\t3\t1.5\tabc\t7", "", "$10\t0x2\t3.5"};
    TCncOptiForm f;
    f.SetCNCList(&l.L);
    f.InitStructure();
    const struct {
        int HomeId, DestId, FixId;
        TVector2D Home, Dest;
    } expected[] = {{5, 0, 0, {0, 0}, {0, 0}},
                    {1, 2, 3, {1.5, 0}, {7, 0}},
                    {0, 0, 0, {0, 0}, {0, 0}},
                    // ids are whole decimal numbers only
                    {0, 0, 0, {0, 0}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TCncOptCable2D& c = f.Cable(i);
        EXPECT_EQ(expected[i].HomeId, c.HomeId());
        EXPECT_EQ(expected[i].DestId, c.DestId());
        EXPECT_EQ(expected[i].FixId, c.FixId());
        EXPECT_EQ(expected[i].Home, c.HomeV());
        EXPECT_EQ(expected[i].Dest, c.DestV());
    }
}
