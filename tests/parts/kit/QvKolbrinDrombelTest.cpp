// Quick-clamp parts and mounting blocks.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"

namespace {
// Checks quick-clamp parts and mounting blocks by their boxes, tags, names, article numbers and
// stacking sequences. The lower part is built in two ways: from a class name with a parameter line
// followed by AfterCreateByParam, and by its constructor followed by InitStructure. Mounting
// blocks are read child by child, because the stacking sequences under test belong to the
// children. The tests build their own objects and share no state.
TEST(QvKolbrinDrombel, UpperPartAndHinge) {
    TQvKTRX_DrombelOben_40D o40;
    EXPECT_TRUE(HasBox(o40, {0, 0, 0}, {80, 80, 24}));
    EXPECT_FALSE(o40.Tagged(tgNoCollision));
    EXPECT_FALSE(o40.Tagged(tgNoVerbinder));
    TQvKTRX_DrombelOben_25D o25;
    EXPECT_TRUE(HasBox(o25, {0, 0, 0}, {50, 50, 15}));
    TQvKTRX_DrombelGelenk_40D g40;
    EXPECT_TRUE(HasBox(g40, {-18, 8, 3}, {0, 72, 41}));
    EXPECT_EQ(g40.Name(), "Gelenk");
    TQvKTRX_DrombelGelenk_25D g25;
    EXPECT_TRUE(HasBox(g25, {-11.25, 5, 1.875}, {0, 45, 25.625}));
    EXPECT_TRUE(g25.Tagged(tgNoCollision));
}

TEST(QvKolbrinDrombel, LowerPartPerProfileLine) {
    struct TCase {
        TQvProfile Profil;
        double W, H;
        const char* ArtNr;
    };
    const TCase cases[] = {
        {apKB40D, 80, 16, "594187"},  {apKB25D, 50, 10, "613336"}, {apQv25D, 50, 10, "460688"},
        {apYRX40D, 80, 16, "460689"}, {apKB40T, 120, 0, "460689"}, // outside: kept
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(c.Profil));
        // The class name stays at 40D while Profil varies, so the parameter must decide size and
        // article number: apKB25D gives 50 x 50 x 10, not 80 x 80 x 16.
        std::unique_ptr<TQvElement> e = CreateByName(
            "TQvKTRX_DrombelUnten_40D", "Profil=" + TQvProfileHelper::ToString(c.Profil));
        ASSERT_TRUE(e);
        e->AfterCreateByParam();
        // static_cast does no run-time check, so the class named above must derive from
        // TQvKTRX_DrombelUnten.
        auto& u = static_cast<TQvKTRX_DrombelUnten&>(*e);
        EXPECT_EQ(u.cHei, c.H);
        EXPECT_EQ(u.BaseArtNr(), c.ArtNr);
        EXPECT_TRUE(HasBox(u, {0, 0, 0}, {c.W, c.W, c.H}));
    }
}

TEST(QvKolbrinDrombel, LowerPartWritesItsTypeAndBox) {
    TQvKTRX_DrombelUnten_25D u("", apKB25D);
    u.InitStructure();
    const std::vector<std::string> s = WrittenSection(u);
    // Each line is searched for on its own, so neither the order nor additional lines in the
    // section matter.
    for (const char* line : {"Typ=QK", "Laenge=50", "Breite=50", "Hoehe=10"}) {
        EXPECT_NE(std::find(s.begin(), s.end(), line), s.end()) << line;
    }
}

TEST(QvKolbrinDrombel, LowerPartOffersOneFrameDestinationOnItsTop) {
    TQvKTRX_DrombelUnten_40D u("Unten", apKB40D);
    u.InitStructure();
    // The destination must combine the move and the part's own height: x = 100 comes from here, z
    // = 16 from the apKB40D size.
    u.Move(100, 0, 0);
    // Declared after u and so destroyed before it, while the part its destinations refer to still
    // exists.
    TQvDockList list;
    u.MakeFrameDests(list, apKB40D);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->SortKey(), "Unten");
    EXPECT_EQ(list[0]->MasterQv(), &u);
    EXPECT_EQ(list[0]->Profil(), apKB40D);
    EXPECT_NEAR(list[0]->TM()[14], 16, 1e-9);
    EXPECT_NEAR(list[0]->TM()[12], 100, 1e-9);
}

TEST(QvKolbrinDrombel, MountingBlockChildrenOffsetAndScrews) {
    TQvKTRX_AufnahmeblockMBS b;
    EXPECT_EQ(ChildClasses(b), "TQvKTRX_AufnahmeblockCustom.TMBS TQvDummy TQvSchraube TQvSchraube "
                               "TQvSchraube TQvSchraube TQvDummy");
    EXPECT_EQ(b.GetElement(0)->Name(), "Aufnahmeblock MBS");
    EXPECT_EQ(b.GetElement(0)->Child(0)->Name(), "Aufnahmeblock MBS-1");
    EXPECT_EQ(b.GetElement(0)->StackOffsSeq(), "RY-90 Z-43.5");
    EXPECT_EQ(b.GetElement(1)->Name(), "DummyBlock");
    EXPECT_EQ(b.XOffs(), 0);
    b.SetXOffs(1.5);
    EXPECT_EQ(b.XOffs(), 1.5);
    EXPECT_EQ(b.TurnDeg(), 90);
    EXPECT_EQ(b.GetElement(2)->StackOffsSeq(), "X+14.5, Y-12  Z+8");
    // The closing dummy stacks on DummyBlock, element 1, and not on the screw just before it.
    EXPECT_EQ(b.GetElement(6)->StackRef(), b.GetElement(1));
    // The element's reader of the sequences takes the commas and double blanks.
    const TMatrix m = b.GetElement(2)->StackOffs();
    EXPECT_NEAR(m[12], 14.5, 1e-9);
    EXPECT_NEAR(m[13], -12, 1e-9);
    EXPECT_NEAR(m[14], 8, 1e-9);
    const TMatrix turned = b.GetElement(4)->StackOffs(); // "RX270 X+13.5, Y+19  Z-8"
    // The same steps in plain notation give the reference; all 16 values are compared because the
    // turn changes more than the translation in 12 to 14.
    TMatrix4D expected;
    expected.SetTMSeq("RX270 X13.5 Y19 Z-8");
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(turned[i], expected.FTM[i], 1e-9) << i;
    }
    TQvKTRX_AufnahmeblockStdHA h;
    EXPECT_EQ(h.GetElement(0)->ClassName(), "TQvKTRX_AufnahmeblockCustom.TStdHA");
    EXPECT_EQ(h.GetElement(0)->StackOffsSeq(), "RY-90 Z-33.5");
}
} // namespace
