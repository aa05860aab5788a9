// Foot plates: sizes, frame destinations, strip positions and the overlap check.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"
#include "SysGeom3D.h"

namespace {
// Checks foot plates from their outer size to the positions they offer to other parts. Frame
// destinations and strip positions are calculated from the plate and written into lists passed in
// by the caller, which the tests then read by index, so the order of entries is part of what is
// checked. The overlap check works on the adaptors in the plate's own list, and the drawing test
// counts the text calls recorded while the caption is made.
TEST(QvKolbrinFootplate, SixSizes) {
    struct TCase {
        const char* Class;
        const char* Name;
        TVector3D C, D;
    };
    const TCase cases[] = {
        {"TQvKTRX_Footplate200_40D", "200er-Fußplatte Kolbrin", {-10, -10, 0}, {210, 210, 20}},
        {"TQvKTRX_Footplate200OQZ_25D",
         "200er-Fußplatte Kolbrin OQZ",
         {-20, -20, 0},
         {220, 220, 20}},
        {"TQvKTRX_Footplate200WQJ_40T",
         "200er-Fußplatte Kolbrin WQJ",
         {-20, -20, 0},
         {220, 220, 20}},
        {"TQvKTRX_Footplate300_25T", "300er-Fußplatte Kolbrin", {-50, -10, 0}, {250, 210, 20}},
        {"TQvKTRX_Footplate300OQZ_40D",
         "300er-Fußplatte Kolbrin OQZ",
         {-50, -20, 0},
         {250, 220, 20}},
        {"TQvKTRX_Footplate300WQJ_40D",
         "300er-Fußplatte Kolbrin WQJ",
         {-50, -20, 0},
         {250, 220, 20}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        std::unique_ptr<TQvElement> e = CreateByName(c.Class);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Name(), c.Name);
        EXPECT_TRUE(HasBox(*e, c.C, c.D));
        // The expected profile is read from the suffix of the class name, so the table needs no
        // column for it.
        EXPECT_EQ(e->Profil(), TQvKTRX::ExtractProfileFromClassName(c.Class));
        EXPECT_FALSE(e->Tagged(tgNoCollision));
        EXPECT_TRUE(e->Tagged(tgNoVolume));
    }
}

TEST(QvKolbrinFootplate, FifteenFrameDestinations) {
    TQvKTRX_Footplate200_40D p;
    TQvDockList list;
    p.MakeFrameDests(list, apKB40D);
    ASSERT_EQ(list.size(), 15u);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        // The index runs through y first, then x: i = 7 gives a = 2 and b = 1, so the key is "2.1"
        // and the position x = 60, y = 60.
        const int a = i / 3, b = i % 3;
        EXPECT_EQ(list[i]->SortKey(), std::to_string(a) + "." + std::to_string(b));
        EXPECT_NEAR(list[i]->TM()[12], a * 40 - 20, 1e-9);
        EXPECT_NEAR(list[i]->TM()[13], 20 + b * 40, 1e-9);
        // All destinations lie on the upper face, at the plate's thickness of 20.
        EXPECT_NEAR(list[i]->TM()[14], 20, 1e-9);
        EXPECT_EQ(list[i]->MasterQv(), &p);
    }
}

TEST(QvKolbrinFootplate, StripPositionsNearestThePin) {
    TQvKTRX_Footplate200_40D p; // 220 x 220: x 20, 100, 180; y 60, 100, 140
    TQvElement pin;
    // The pin stands exactly on the grid point (100, 100), so its distance there is 0 and that
    // point must supply the first two variants, turned by 0 and 180 degrees.
    pin.Move(100, 100, 18.5);
    TStringList sl;
    p.GetKolbrinSetStripParams(pin, sl);
    // One class line and four variants, two for each of the two nearest points.
    ASSERT_EQ(sl.Count(), 5);
    EXPECT_EQ(sl[0], "Class=TQvKTRX_AbsteckleisteKB40");
    EXPECT_EQ(sl[1].substr(0, 6), "Var1=\"");
    EXPECT_EQ(sl[1], "Var1=\"" + p.CreateSideAlignedTMS(alZ, false, 0, 100, 100) + "\"");
    EXPECT_EQ(sl[2], "Var2=\"" + p.CreateSideAlignedTMS(alZ, false, 180, 100, 100) + "\"");
    // Of the equal distances 40 the earlier point ranks first.
    EXPECT_EQ(sl[3], "Var3=\"" + p.CreateSideAlignedTMS(alZ, false, 0, 100, 60) + "\"");
    EXPECT_EQ(sl[4].substr(0, 5), "Var4=");
}

TEST(QvKolbrinFootplate, OverlapWithAttachedAdaptors) {
    TQvKTRX_Footplate200_40D p;
    EXPECT_FALSE(p.CheckOverlap());
    TQvKTRX_CrossAdaptorLong_40D inside;
    inside.Move(50, 0, 0);
    // The list receives addresses of local objects, so it must not delete its entries.
    p.List().push_back(&inside);
    TQvKTRX_CrossAdaptorLong_40D beside;
    beside.Move(300, 0, 0);
    // beside already exists here but is not in the list yet; only listed adaptors may count.
    EXPECT_FALSE(p.CheckOverlap()) << "an adaptor within the plate's length";
    p.List().push_back(&beside);
    // The plate's box ends at x = 210, so the adaptor moved to x = 300 lies beyond it and turns
    // the result to true, although the first one still fits.
    EXPECT_TRUE(p.CheckOverlap());
}

TEST(QvKolbrinFootplate, Connector) {
    TQvKTRX_FootplateConnectorWQJ2 c;
    EXPECT_TRUE(HasBox(c, {-16, -16, 0}, {16, 16, 37.5}));
    EXPECT_EQ(c.BaseArtNr(), "580952");
    EXPECT_EQ(c.Name(), "Absteckung für Kolbrin-Fußplatte auf Rasterplatte");
    EXPECT_FALSE(c.Tagged(tgNoCollision));
}
} // namespace

namespace {
class QvKolbrinFootplateDraw : public TSolidsDrawTest {};

TEST_F(QvKolbrinFootplateDraw, StandardCaptionOnTheFourSides) {
    // The using-declaration makes MakeCaption public in the probe, so the test can call it
    // directly.
    struct TProbe : TQvKTRX_Footplate200_40D {
        using TQvKTRX_Footplate200_40D::MakeCaption;
    };
    TProbe p;
    int texts = 0;
    for (const std::string& c : Calls([&] { p.MakeCaption(); })) {
        // Size min(20 / 2, 40 / 10) = 4 on each side face.
        if (c.rfind("text", 0) == 0) {
            ++texts;
            // The size is the last word of the recorded call, taken from behind the final blank.
            EXPECT_EQ(c.substr(c.rfind(' ') + 1), "4") << c;
        }
    }
    EXPECT_EQ(texts, 4);
}
} // namespace
