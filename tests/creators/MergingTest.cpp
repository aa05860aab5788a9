// Merging: touching collinear cuboids of one profile become one, short raster gaps are filled
// when the filler collides with nothing, and what stays apart.
#include <gtest/gtest.h>

#include "CreatorTestSupport.h"
#include "Merging.h"

namespace {
// The tests compare child names after the run: a merged cuboid carries a star at the end of its
// name, an untouched one keeps the name it was given.
class Merging : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        // Profile width 50 and raster 25 are the numbers behind every gap below. With QuaderMerge
        // 2 the largest gap that is normally filled is 2 x 50 = 100.
        M.SetFrameValues(apQv25D, 50, 25);
        Base.Defs.QuaderMerge = 2;
    }
    void Run(TQvContainer* Target = nullptr) { MergeCuboids(M, TGetQvContainerSet::All(), Target); }
    TQvContainer& K() { return M.Konsolen(); }
};

TEST_F(Merging, StackOnZBecomesOneNamedAfterTheLowest) {
    // The cuboids are added out of order, so the merge has to sort by position: 100 + 200 + 50
    // gives the span 0 to 350, and Z1 lends its name although it was added last.
    Cuboid(K(), "Z2", 200, alZ, {0, 0, 100});
    Cuboid(K(), "Z3", 50, alZ, {0, 0, 300});
    Cuboid(K(), "Z1", 100, alZ, {0, 0, 0});
    Cuboid(K(), "Z4*", 100, alZ, {500, 0, 0});
    Cuboid(K(), "Z5", 100, alZ, {500, 0, 100});
    Run();
    EXPECT_EQ(Names(K()), "Z1* Z4*") << "a second star is never added";
    TQvElement& m = *Named(K(), "Z1*");
    EXPECT_TRUE(Spans(m, alZ, 0, 350));
    EXPECT_TRUE(Spans(m, alX, 0, 50));
    EXPECT_TRUE(Spans(m, alY, 0, 50));
    EXPECT_EQ(TQvAlignHelper::Positive(m.Align()), alZ);
    EXPECT_TRUE(Spans(*Named(K(), "Z4*"), alZ, 0, 200));
}

TEST_F(Merging, GapsOnX) {
    struct TCase {
        const char* Why;
        double Gap;
        const char* Names;
    };
    const TCase cases[] = {
        {"a raster step within merge value x profile width is filled", 25, "A*"},
        {"two raster steps, the maximum 2 x 50", 100, "A*"},
        {"not a raster multiple", 30, "A B"},
        {"beyond the maximum", 125, "A B"},
        {"touching", 0, "A*"},
        {"overlapping by a raster step", -25, "A*"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        K().Clear();
        Cuboid(K(), "A", 200, alX, {0, 0, 0});
        // B starts at 200 + Gap and ends at 500 + Gap. With gap 25 it covers 225 to 525, with -25
        // it covers 175 to 475, so the same formula gives the merged end in each case.
        Cuboid(K(), "B", 300, alX, {200 + c.Gap, 0, 0});
        Run();
        EXPECT_EQ(Names(K()), c.Names);
        if (K().Count() == 1) {
            EXPECT_TRUE(Spans(*K().First(), alX, 0, 500 + c.Gap));
        }
    }
}

TEST_F(Merging, GapsOnYUpToTheFrameLength) {
    // The frame is 1000 long on Y and stands at X 2000, clear of the cuboids. Gap 1025 is a raster
    // multiple, so only its length rules it out.
    Block(M.Rahmen(), "Rahmen", {2000, 0, 0}, {2100, 1000, 50});
    struct TCase {
        const char* Why;
        double Gap;
        bool NoYMerge;
        const char* Names;
    };
    const TCase cases[] = {
        {"a gap far above the merge value, within the frame's Y length", 500, false, "A*"},
        {"a gap beyond the frame's Y length", 1025, false, "A B"},
        {"a neighbour tagged tgNoYMerge: the merge value holds", 500, true, "A B"},
        {"a neighbour tagged tgNoYMerge, a gap within the merge value", 100, true, "A*"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        K().Clear();
        Cuboid(K(), "A", 100, alY, {0, 0, 0});
        // Only the second cuboid gets the tag, which shows that one tagged neighbour is enough to
        // bring the limit back to 100.
        Cuboid(K(), "B", 100, alY, {0, 100 + c.Gap, 0}).SetTag(tgNoYMerge, c.NoYMerge);
        Run();
        EXPECT_EQ(Names(K()), c.Names);
    }
}

TEST_F(Merging, AFillerThatCollidesIsDropped) {
    Cuboid(K(), "A", 200, alX, {0, 0, 0});
    Cuboid(K(), "B", 200, alX, {250, 0, 0});
    // The gap from 200 to 250 is two raster steps and would be filled, but this block lies from
    // 210 to 240 inside it.
    Block(M.Sonstiges(), "im Weg", {210, 10, 10}, {240, 40, 40});
    Run();
    EXPECT_EQ(Names(K()), "A B");
    EXPECT_TRUE(Spans(*Named(K(), "A"), alX, 0, 200));
}

TEST_F(Merging, WhatStaysApart) {
    Cuboid(K(), "P1", 200, alX, {0, 0, 0});
    Cuboid(K(), "P2", 200, alX, {200, 0, 0}, apQEM25D);
    Cuboid(K(), "Y1", 200, alY, {0, 200, 0});
    // Y2 touches Y1 at Y 400, but its shift by 25 on X means the cross-sections no longer
    // coincide.
    Cuboid(K(), "Y2", 200, alY, {25, 400, 0});
    Cuboid(K(), "N1", 200, alX, {0, 1000, 0}).SetTag(tgNoMerge);
    Cuboid(K(), "N2", 200, alX, {200, 1000, 0});
    auto* mol = K().Add(std::make_unique<TQvMolecule>("Mol", apNone));
    mol->SetTag(tgMolecule);
    Cuboid(*mol, "M1", 200, alX, {0, 2000, 0});
    Cuboid(*mol, "M2", 200, alX, {200, 2000, 0});
    Run();
    EXPECT_EQ(Names(K()), "P1 P2 Y1 Y2 N1 N2 Mol")
        << "other profiles, another cross-section, tgNoMerge";
    EXPECT_EQ(Names(*mol), "M1 M2") << "inside a molecule";
}

TEST_F(Merging, TargetAndFrameTag) {
    auto* group = M.Rahmen().Add(std::make_unique<TQvGroup>("G", apNone));
    Cuboid(*group, "X1", 200, alX, {0, 0, 0}).SetTag(tgRahmen);
    Cuboid(*group, "X2", 200, alX, {225, 0, 0});
    Run();
    EXPECT_EQ(Names(*group), "X1*") << "without target: the parent of the run's first cuboid";
    EXPECT_TRUE(group->First()->Tagged(tgRahmen));
    EXPECT_TRUE(Spans(*group->First(), alX, 0, 425));

    Cuboid(*group, "X3", 100, alX, {425, 0, 0});
    // The target receives the merged cuboid while the group stays behind, now empty. X1* from 0 to
    // 425 and X3 up to 525 form the new run, and the star is not doubled.
    MergeCuboids(M, {gacRahmen}, &M.Rahmen());
    EXPECT_EQ(Names(*group), "");
    EXPECT_EQ(Names(M.Rahmen()), "G X1*");
    EXPECT_TRUE(Spans(*Named(M.Rahmen(), "X1*"), alX, 0, 525));
    EXPECT_TRUE(Named(M.Rahmen(), "X1*")->Tagged(tgRahmen)) << "from the first cuboid";
}
} // namespace
