// Shim blocks, the clamp, the molecules built from sub-parts and the dial gauge.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"

namespace {
// Checks shim blocks, first the plain ones against a table, then the composed ones by their
// children. Composed blocks are created from a parameter line, and AfterCreateByParam is called
// before their children are examined, because LocalRZ and SubType decide what is built. The dial
// gauge is constructed directly and checked through its two elements. Blocks in this family take
// no profile, and passing one must raise an error.
struct TBlock {
    const char* Class;
    const char* Name;
    double H;
    // Stacking point on the block; x and y are off centre for the quarter and half blocks, which
    // carry on only part of their face.
    TVector3D Top;
    const char* ArtNr;
};

TEST(QvKolbrinShimblock, PlainBlocks) {
    const TBlock rows[] = {
        {"TQvKTRX_Shimblock10x10",
         "KTRX Flächenanlage viertel 20x20x75",
         75,
         {-5, -5, 75},
         "427319"},
        {"TQvKTRX_Shimblock10x20", "KTRX Flächenanlage halb 20x20x75", 75, {-5, 0, 75}, "427320"},
        {"TQvKTRX_Shimblock20x20", "KTRX Flächenanlage20x20x65", 65, {0, 0, 65}, "427318"},
        {"TQvKTRX_ShimblockD10", "KTRX Flächenanlage20x20x75", 75, {0, 0, 75}, "427363"},
        {"TQvKTRX_Shimblock20x20SZS", "KTRX_Shimblock20x20SZS 20x20x65", 65, {0, 0, 65}, "427506"},
        {"TQvKTRX_Shimblock20x20MBS", "Shimblock für MBS", 65, {0, 0, 65}, "427344"},
        {"TQvKTRX_Shimblock20x20MBSlang", "Shimblock lang für MBS", 90, {0, 0, 90}, "427484"},
        {"TQvKTRX_Shimblock20x20Retract", "Shimblock mit Bajonett", 72, {0, 0, 72}, "630749"},
        {"TQvKTRX_Shimblock20x20BallRetract",
         "Shimblock Kugel rückziehbar",
         80,
         {0, 0, 80},
         "613381"},
        {"TQvKTRX_ShimblockDatumM5", "Shimblock Datum M6", 65, {0, 0, 65}, "427481"},
        {"TQvKTRX_Shimblock20x20MCB_Sub", "Shimblock20x20MCB 20x20x65", 65, {0, 0, 67}, "427554"},
    };
    for (const TBlock& b : rows) {
        SCOPED_TRACE(b.Class);
        std::unique_ptr<TQvElement> e = CreateByName(b.Class);
        ASSERT_TRUE(e);
        // All rows share the footprint of 20 x 20 around the origin, including the 10x10 and 10x20
        // classes; only the height differs.
        EXPECT_TRUE(HasBox(*e, {-10, -10, 0}, {10, 10, b.H}));
        // The top is not always the box height: the MCB block is 65 high but stacks at 67.
        EXPECT_TRUE(HasTop(*e, b.Top));
        EXPECT_EQ(e->Name(), b.Name);
        EXPECT_EQ(e->BaseArtNr(), b.ArtNr);
        EXPECT_EQ(e->Profil(), apNone);
        EXPECT_EQ(e->Color().GetWinColor(), QvColorYellow.GetWinColor());
    }
}

TEST(QvKolbrinShimblock, AProfileIsRefused) {
    // From code a broken rule, from a line the line's fault.
    EXPECT_THROW(TQvKTRX_Shimblock20x20("", apKB40D), EAssertionFailed);
    // The error must come from CreateByName itself, before AfterCreateByParam is ever called.
    EXPECT_THROW(CreateByName("TQvKTRX_Shimblock20x20", "Profil=apKB40D"), TQvElement::eMinor);
    EXPECT_THROW(CreateByName("TQvKTRX_Shimblock20x20ZB", "Profil=apKB25D"), TQvElement::eMinor);
}

TEST(QvKolbrinShimblock, ClampBox) {
    TQvKTRX_ShimblockClamp c;
    // The clamp is 27 x 27 but not centred: it reaches 18 to the negative side and only 9 to the
    // positive one.
    EXPECT_TRUE(HasBox(c, {-18, -18, 0}, {9, 9, 3.5}));
    EXPECT_EQ(c.Name(), "Kolbrin Shimblockklammer");
    EXPECT_TRUE(c.Tagged(tgNoCollision));
}

TEST(QvKolbrinShimblock, PrismTurnedByLocalRZ) {
    std::unique_ptr<TQvElement> e = CreateByName("TQvKTRX_Shimblock20x20Prism", "LocalRZ=90");
    ASSERT_TRUE(e);
    e->AfterCreateByParam();
    ASSERT_EQ(e->ChildCount(), 3);
    EXPECT_EQ(e->Child(0)->Name(), "LocalRZPlus");
    EXPECT_EQ(e->Child(0)->StackOffsSeq(), "RZ90");
    EXPECT_EQ(e->Child(1)->ClassName(), "TQvKTRX_Shimblock20x20PrismBase");
    EXPECT_EQ(e->Child(1)->Name(), "Prismenanlage 20x20x75");
    EXPECT_TRUE(HasTop(*e->Child(1), {0, 0, 69.5}));
    EXPECT_EQ(e->Child(1)->BaseArtNr(), "427390");
    EXPECT_EQ(e->Child(2)->Name(), "LocalRZMinus");
    // The closing turn of -90 cancels the opening RZ90, so parts stacked after the block keep the
    // original direction. It refers to the block, child 1, and therefore starts from its top.
    EXPECT_EQ(e->Child(2)->StackOffsSeq(), "RZ-90");
    EXPECT_EQ(e->Child(2)->StackRef(), e->Child(1));
    // The outer element stays unnamed; the caption is carried by the block inside.
    EXPECT_EQ(e->Name(), "");
}

TEST(QvKolbrinShimblock, BushBlockBySubType) {
    std::unique_ptr<TQvElement> e = CreateByName("TQvKTRX_Shimblock20x20ZB", "SubType=D8");
    e->AfterCreateByParam();
    EXPECT_EQ(ChildClasses(*e), "TQvKTRX_Shimblock20x20ZB8 TQvGroup");
    // The bush is not a direct child but sits inside the group that follows the block.
    const TQvElement* bush = e->Child(1)->Child(0);
    EXPECT_EQ(bush->ClassName(), "TQvKTRX_FuehrungsbuchseD8");
    EXPECT_EQ(bush->Name(), "42537 Führungsbuchse");
    EXPECT_TRUE(HasBox(*bush, {-6, -6, 0}, {6, 6, 20}));
    // At z = 45 the bush, 20 long, ends at 65, level with the height of the box checked at the end
    // of this test.
    EXPECT_EQ(bush->TM()[14], 45);
    EXPECT_EQ(e->Child(0)->Name(), "Shimblock für ziehbaren Bolzen");
    // No block and no bush for an unknown size; the own box stays.
    e = CreateByName("TQvKTRX_Shimblock20x20ZB", "SubType=D10");
    e->AfterCreateByParam();
    EXPECT_EQ(e->ChildCount(), 0);
    EXPECT_TRUE(HasBox(*e, {-10, -10, 0}, {10, 10, 65}));
}

TEST(QvKolbrinShimblock, DialGaugeBlockAndDialGauge) {
    // An empty parameter line gives the block alone; SubType=1 below replaces it with the MCB
    // block and adds a molecule holding the bush.
    std::unique_ptr<TQvElement> plain = CreateByName("TQvKTRX_Shimblock20x20MC", "");
    plain->AfterCreateByParam();
    EXPECT_EQ(ChildClasses(*plain), "TQvKTRX_Shimblock20x20MC_Sub");
    std::unique_ptr<TQvElement> withBush = CreateByName("TQvKTRX_Shimblock20x20MC", "SubType=1");
    withBush->AfterCreateByParam();
    EXPECT_EQ(ChildClasses(*withBush), "TQvKTRX_Shimblock20x20MCB_Sub TQvMoleculeWriteExplode");
    // The article number belongs to the part inside the molecule, so it is read one level deeper.
    EXPECT_EQ(withBush->Child(1)->Child(0)->BaseArtNr(), "881627");
    TQvKTRX_MeasureClock clock;
    EXPECT_EQ(clock.Name(), "Messuhr");
    EXPECT_EQ(clock.BaseArtNr(), "44373");
    ASSERT_EQ(clock.Count(), 2);
    EXPECT_TRUE(HasBox(*clock.GetElement(0), {-3, -3, -30}, {3, 3, 77}));
    EXPECT_TRUE(HasBox(*clock.GetElement(1), {-14, -30, -22}, {11, 30, 38}));
    // The gauge as a whole takes its stacking top from the upper end of the slim first element, z
    // = 77, and not from the second one, which ends at 38.
    EXPECT_TRUE(HasTop(clock, {0, 0, 77}));
}
} // namespace
