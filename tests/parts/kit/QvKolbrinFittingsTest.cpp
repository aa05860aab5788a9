// The small fittings: boxes, stacking heights, names, article numbers and colours per leaf.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"

namespace {
// Compares small fittings with a table of expected values, one row per class. Each row is created
// by its class name and then checked for box, stacking top, caption, article number, colour and
// the two tags common to all rows. The later tests cover what the table cannot show: the lower
// stacking point, and parameter lines whose sizes or sequences must not reach the element.
struct TFitting {
    const char* Name;
    // Lower and upper corner of the box in the part's own coordinates; the origin need not be a
    // corner, as with the clip that starts at x = -5.
    TVector3D C, D;
    // Kept apart from the box because the two can differ: the adapter extensions reach z = 21 but
    // stack at 0.
    double TopZ;
    const char* Caption;
    // Compared as text, so "0" is a real expected value and not the same as an empty number.
    const char* ArtNr;
    const TBaseColor* Color; // null: the element's default colour
};

TEST(QvKolbrinFittings, LeavesAsTheCatalogueHasThem) {
    const TFitting rows[] = {
        {"TQvKTRX_CoverPlate_40T",
         {0, 0, 0},
         {120, 120, 3},
         3,
         "TQvKTRX_CoverPlate_40T",
         "0",
         nullptr},
        {"TQvKTRX_Absteckklammer_40D",
         {-5, -4, 0},
         {85, 4, 6.5},
         6.5,
         "10*9mm-Absteckklammer 40D",
         "427322",
         &QvColorRed},
        {"TQvKTRX_AbsteckleisteKB25",
         {-3, -3, -4.5},
         {38, 3, 2},
         2,
         "8*5mm-Absteckleiste",
         "427453",
         &QvColorYellow},
        {"TQvKTRX_TSlotNutShort_25D",
         {-6.25, -4.5, 0},
         {6.25, 4.5, 5},
         5,
         "Nutenstein (kurz)",
         "427531",
         &QvColorDarkGreen},
        {"TQvKTRX_TSlotNutShort_40D",
         {-8, -8, 0},
         {8, 8, 8},
         8,
         "Nutenstein (kurz)",
         "427324",
         &QvColorDarkGreen},
        {"TQvKTRX_TSlotNutDouble_25T",
         {-22, -4.5, 0},
         {22, 4.5, 8},
         8,
         "Nutenstein (lang)",
         "0",
         &QvColorDarkGreen},
        {"TQvKTRX_TSlotNutDouble_40D",
         {-35, -8, 0},
         {35, 8, 8},
         8,
         "Nutenstein (lang)",
         "427326",
         &QvColorDarkGreen},
        {"TQvKTRX_TSlotAnchor_25D",
         {-4.75, -12, 0},
         {4.75, 12, 5},
         5,
         "Zuganker",
         "658878",
         &QvColorDarkGreen},
        {"TQvKTRX_TSlotAnchor_40T",
         {-8, -19.75, 0},
         {8, 19.75, 8},
         8,
         "Zuganker",
         "586893",
         &QvColorDarkGreen},
        {"TQvKTRX_Zapfenbuchse_40D",
         {-20, -20, -8},
         {20, 20, 5},
         5,
         "Zapfenbuchse",
         "427332",
         &QvColorLime},
        {"TQvKTRX_CenterPlate_40D",
         {-11.5, -11.5, -0.5},
         {11.5, 11.5, 2},
         2,
         "Zentrierplatte",
         "427350",
         &QvColorGreen},
        {"TQvKTRX_CrossClamp_25D",
         {-8, -9, -12.5},
         {12.5, 9, 12.5},
         12.5,
         "Klemmwinkel",
         "0",
         &QvColorDarkGreen},
        {"TQvKTRX_CrossPiece_40D",
         {-10, -10, 0},
         {10, 10, 80},
         80,
         "Druckstück",
         "85015",
         &QvColorDarkGreen},
        {"TQvKTRX_Fixierung3Schwenk",
         {-13, -25, -7},
         {7, 25, 0},
         0,
         "Doppelmutter",
         "427334",
         &QvColorDarkGreen},
        {"TQvKTRX_CrossAdaExtensionShort_25D",
         {0, 2, 2},
         {0, 78, 21},
         0,
         "Anbau für Kreuzadapter",
         "0",
         &QvColorSandyBrown},
        {"TQvKTRX_CrossAdaExtensionLong_40T",
         {-30, 2, 2},
         {0, 78, 21},
         0,
         "Anbau für Kreuzadapter",
         "427431",
         &QvColorSandyBrown},
    };
    for (const TFitting& f : rows) {
        // Adds the class name to failure messages, which would otherwise point to the same line
        // for every row.
        SCOPED_TRACE(f.Name);
        std::unique_ptr<TQvElement> e = CreateByName(f.Name);
        // A failed ASSERT leaves the whole test, not just this row, which keeps the dereferences
        // below away from a null pointer.
        ASSERT_TRUE(e);
        EXPECT_TRUE(HasBox(*e, f.C, f.D));
        EXPECT_TRUE(HasTop(*e, {0, 0, f.TopZ}));
        EXPECT_EQ(e->Name(), f.Caption);
        EXPECT_EQ(e->BaseArtNr(), f.ArtNr);
        // With a null colour the check is skipped, so such a row says nothing about the colour it
        // gets.
        if (f.Color) {
            EXPECT_EQ(e->Color().GetWinColor(), f.Color->GetWinColor());
        }
        EXPECT_TRUE(e->Tagged(tgNoCollision));
        EXPECT_TRUE(e->Tagged(tgNoVerbinder));
    }
}

TEST(QvKolbrinFittings, DoubleNutStacksAtItsOriginWithItsBottomBelow) {
    TQvKTRX_Fixierung3Schwenk nut;
    EXPECT_TRUE(HasTop(nut, {0, 0, 0}));
    // The lower stacking point equals the bottom of the nut's box at z = -7, while the top stays
    // at the origin; the whole body therefore hangs below the point where the next part stacks.
    EXPECT_EQ(nut.StackMinus()[2], -7);
}

TEST(QvKolbrinFittings, ClassGeometryWinsOverTheLinesKeys) {
    // The line asks for the name x and a size of 5 x 5 x 5; the plate must keep its own name and
    // its box of 23 x 23 x 2.5.
    std::unique_ptr<TQvElement> e = CreateByName("TQvKTRX_CenterPlate_40D", "Bez=x L=5 B=5 H=5");
    ASSERT_TRUE(e);
    EXPECT_TRUE(HasBox(*e, {-11.5, -11.5, -0.5}, {11.5, 11.5, 2}));
    EXPECT_EQ(e->Name(), "Zentrierplatte");
}

TEST(QvKolbrinFittings, StackCalcKeepsNoSizeAndNoSequenceFromItsParameters) {
    // The line carries both sizes and a sequence, so the zeros and the empty sequence below show
    // that they were dropped and not merely absent.
    std::unique_ptr<TQvElement> e =
        CreateByName("TQvKTRX_StackCalc", "L=50 B=20 H=10 StackOffsSeq=\"Z10\"");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Len(), 0);
    EXPECT_EQ(e->Hei(), 0);
    EXPECT_EQ(e->StackOffsSeq(), "");
    EXPECT_EQ(e->Name(), "StackCalc");
    EXPECT_TRUE(e->Tagged(tgUnsichtbar));
    // The parameter text itself survives unchanged, quotes included, although its values were not
    // applied.
    EXPECT_EQ(e->CParam(), "L=50 B=20 H=10 StackOffsSeq=\"Z10\"");
}
} // namespace
