// De-collision: rails cut back to the raster where other parts stand in them, the pieces'
// names, lengths and places, and what neither cuts nor is cut.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CreatorTestSupport.h"
#include "Decollision.h"
#include "SysBase.h"

namespace {
// Builds one rail of 1000 in Rahmen with parts standing in it, lets MkDecollision cut it and
// compares what is left by order, name and extent. Rail and Cutter fill the containers and Run
// makes the cut over all three containers. M is shared by the cases of a test, so a loop clears
// the containers before it builds its next case; otherwise earlier pieces and cutters would take
// part. After Run the pieces are looked up again by index or name, not through the reference that
// Rail gave.
class Decollision : public CreatorTest {
protected:
    // A rail 0..1000 along X (raster 25, 50 x 50) in Rahmen.
    TQvQuader& Rail() { return Cuboid(M.Rahmen(), "R", 1000, alX, {0, 0, 0}); }
    // A part crossing the rail from X0 to X1.
    TQvElement& Cutter(double X0, double X1, const std::string& Name = "C") {
        // In Y and Z the block reaches from -10 to 60, 10 beyond the rail's 0..50 on both sides,
        // so X0 and X1 alone decide where the rail is cut.
        return Block(M.Fuesse(), Name, {X0, -10, -10}, {X1, 60, 60});
    }
    void Run(TQvAlign A = alX) { MkDecollision(M, A, {gacRahmen, gacFuesse, gacKonsolen}); }
};

TEST_F(Decollision, RailPieces) {
    struct TPiece {
        const char* Name;
        double Lo, Hi;
    };
    struct TCase {
        const char* Why;
        std::vector<std::pair<double, double>> Cutters;
        std::vector<TPiece> Pieces;
    };
    // With raster 25 each free gap is rounded down to whole steps. The gap 0..60 gives 50, and
    // since the piece ends at the cutter it starts at 10. The gaps 0..10, 0..20, 990..1000 and
    // 975..990 are all shorter than 25 and leave no piece. Letters are given only when more than
    // one piece remains.
    const TCase cases[] = {
        {"one cutter in the middle", {{400, 450}}, {{"R-A", 0, 400}, {"R-B", 450, 1000}}},
        {"a gap shorter than the raster gives no piece; the single piece keeps the name",
         {{10, 50}},
         {{"R", 50, 1000}}},
        {"a gap of 60 is rounded down to 50 and ends flush at the cutter",
         {{60, 100}},
         {{"R-A", 10, 60}, {"R-B", 100, 1000}}},
        {"three cutters in any order give the letters along the rail",
         {{800, 850}, {200, 250}, {500, 550}},
         {{"R-A", 0, 200}, {"R-B", 250, 500}, {"R-C", 550, 800}, {"R-D", 850, 1000}}},
        {"every piece below the minimum length: the rail disappears", {{20, 990}}, {}},
        {"a rest below the minimum length is left out", {{0, 975}, {990, 1000}}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        Rail();
        for (const auto& [lo, hi] : c.Cutters) {
            Cutter(lo, hi);
        }
        Run();
        // An assertion that ends the test, because the loop below reads the container by the index
        // of the expected pieces and would run past the end if pieces were missing.
        ASSERT_EQ(M.Rahmen().Count(), static_cast<int>(c.Pieces.size())) << Names(M.Rahmen());
        for (size_t i = 0; i < c.Pieces.size(); ++i) {
            TQvElement& p = *M.Rahmen().GetElement(static_cast<int>(i));
            EXPECT_EQ(p.Name(), c.Pieces[i].Name);
            EXPECT_TRUE(Spans(p, alX, c.Pieces[i].Lo, c.Pieces[i].Hi));
            EXPECT_TRUE(Spans(p, alY, 0, 50)) << "the cross-section stays";
            EXPECT_TRUE(p.InheritsFrom(TQvQuaderQv::StaticClass()));
        }
        EXPECT_EQ(M.Fuesse().Count(), static_cast<int>(c.Cutters.size())) << "cutters stay";
    }
}

TEST_F(Decollision, PiecesTakeColourDropAppliedPropertiesAndKeepThePlace) {
    // This block and "hinten" lie at -500..-400, clear of the rail. They frame it in the container
    // so that the order shows whether the pieces take the rail's own place instead of being
    // appended.
    Block(M.Rahmen(), "vorn", {-500, -500, -500}, {-400, -400, -400});
    TQvQuader& r = Rail();
    Block(M.Rahmen(), "hinten", {-500, -500, -500}, {-400, -400, -400});
    r.SetColorValue(QvDirectionColors().Z);
    r.SetTag(tgPropertiesApplied);
    r.SetTag(tgRahmen);
    Cutter(400, 450);
    Run();
    EXPECT_EQ(Names(M.Rahmen()), "vorn R-A R-B hinten");
    for (const char* n : {"R-A", "R-B"}) {
        TQvElement& p = *Named(M.Rahmen(), n);
        EXPECT_EQ(p.Color().ToInt(), QvDirectionColors().Z.ToInt()) << n;
        EXPECT_FALSE(p.Tagged(tgPropertiesApplied)) << n;
        EXPECT_TRUE(p.Tagged(tgRahmen)) << n << ": the other tags stay";
    }
}

TEST_F(Decollision, WhatDoesNotCut) {
    struct TCase {
        const char* Why;
        std::function<void(TQvElement&)> Prepare;
    };
    // Each case changes one property of the same part at 400..450 that splits the rail in
    // RailPieces, so an uncut rail can only come from that property.
    const TCase cases[] = {
        {"tagged tgNoCollision", [](TQvElement& E) { E.SetTag(tgNoCollision); }},
        {"invisible", [](TQvElement& E) { E.SetTag(tgUnsichtbar); }},
        {"not shown in the global show mode",
         [](TQvElement& E) { E.SetShowMode(TQvElement::smaNoShow); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        Rail();
        c.Prepare(Cutter(400, 450));
        Run();
        EXPECT_EQ(Names(M.Rahmen()), "R");
    }
    // The last three parts stand at the rail together, and if one of them cut, the name would
    // become R-A R-B. "daneben" starts at Y 50, exactly where the rail ends, and "kaum" at 49.995.
    M.Rahmen().Clear();
    M.Fuesse().Clear();
    Rail();
    M.Fuesse().Add(std::make_unique<TQvDummy>("D", apQv25D, 50, 100, 100))->Move(400, -10, -10);
    Block(M.Fuesse(), "daneben", {400, 50, 0}, {450, 100, 50});
    Block(M.Fuesse(), "kaum", {400, 49.995, 0}, {450, 100, 50});
    Run();
    EXPECT_EQ(Names(M.Rahmen()), "R") << "a dummy, a touching part, a part 0.005 deep";
}

TEST_F(Decollision, WhatIsNotCut) {
    TQvQuader& r = Rail();
    r.SetTag(tgNoCollision);
    Cutter(400, 450);
    Run();
    EXPECT_EQ(Names(M.Rahmen()), "R") << "a rail tagged tgNoCollision";
    // Only Rahmen is cleared between the steps. The cutter of the first step stays in Fuesse for
    // all of them, which the count at the end confirms.
    M.Rahmen().Clear();
    Rail().SetTag(tgUnsichtbar);
    Run();
    EXPECT_EQ(Names(M.Rahmen()), "R") << "an invisible rail";
    M.Rahmen().Clear();
    auto* group = M.Rahmen().Add(std::make_unique<TQvGroup>("G", apNone));
    group->SetTag(tgNoCollision);
    Cuboid(*group, "R", 1000, alX, {0, 0, 0});
    Run();
    EXPECT_EQ(Names(*group), "R") << "a rail inside a container tagged tgNoCollision";
    EXPECT_EQ(M.Fuesse().Count(), 1);
}

TEST_F(Decollision, OtherAxesCutButAreNotCut) {
    Rail();
    // The post runs from Z -100 to 200 and takes up X 400..450 of the rail. Along X it cuts the
    // rail; along Z the rail, 0..50 high, cuts the post into -100..0 and 50..200.
    Cuboid(M.Konsolen(), "S", 300, alZ, {400, 0, -100});
    Run();
    EXPECT_EQ(Names(M.Rahmen()), "R-A R-B");
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "R-B"), alX, 450, 1000));
    EXPECT_EQ(Names(M.Konsolen()), "S");
    M.Rahmen().Clear();
    M.Konsolen().Clear();
    Rail();
    Cuboid(M.Konsolen(), "S", 300, alZ, {400, 0, -100});
    Run(alZ);
    EXPECT_EQ(Names(M.Rahmen()), "R");
    EXPECT_EQ(Names(M.Konsolen()), "S-A S-B") << "along Z the post is cut by the rail";
    EXPECT_TRUE(Spans(*Named(M.Konsolen(), "S-A"), alZ, -100, 0));
    EXPECT_TRUE(Spans(*Named(M.Konsolen(), "S-B"), alZ, 50, 200));
}

TEST_F(Decollision, CutCuboidsAndPiecesDoNotCutAgain) {
    Rail();
    Cuboid(M.Rahmen(), "Q", 200, alX, {400, 0, 0});
    Run();
    // R is cut by Q first; R no longer cuts Q, and R's pieces are not yet cutters.
    EXPECT_EQ(Names(M.Rahmen()), "R-A R-B Q");
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "Q"), alX, 400, 600));
}

TEST_F(Decollision, OnlyAxesXYZ) {
    Rail();
    // The name check after the loop shows that a refused axis leaves the rail uncut.
    for (TQvAlign a : {alNone, alXMinus, alCatia}) {
        EXPECT_THROW(Run(a), EAssertionFailed) << TQvAlignHelper::ToString(a);
    }
    EXPECT_EQ(Names(M.Rahmen()), "R");
}
} // namespace
