// The cuboid adapter: plate and bore dock of the Part's profile pairs, the catalogue article of
// a pair, the dimension text fed back, clones and the profile assertion.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "QvAdapter.h"

namespace {
// Checks an adapter that joins a lower and an upper profile through two children: a plate, and a
// dock for the upper profile on top of it. The tests build it either by constructor or from a
// creation text, and the two ways treat a missing height differently. The articles come from the
// fixture's table, or from the plate's dimensions where the table has no row. The dimension text
// leads back from a built adapter to an equal one.
class QvAdapter : public TCatalogueTest {};

// The dock is centred over the lower profile: widths 80 and 50 give (80 - 50) / 2 = 15. With a
// positioning-kit profile above, the plate takes the upper width and moves with the dock: 50 over
// 80 runs from 15 to 65, and 80 over 50 from -15 to 65. A pair without article is named by height
// and the two sides, as in 12-50-50.
TEST_F(QvAdapter, PlatesAndDocksOfTheProfilePairs) {
    struct TCase {
        const char* Why;
        TQvProfile P1, P2;
        double Hei;
        TVector3D PlateMin, PlateMax, Dock;
        const char* Art;
    } cases[] = {
        {"40 double below 25 double, default height: half the lower raster",
         apQv40D,
         apQv25D,
         -1,
         {0, 0, 0},
         {80, 80, 20},
         {15, 15, 20},
         "20-80-80"},
        {"a sandwich below: its raster is the footprint, 25 the default height",
         apSW100Qv40,
         apQv40D,
         -1,
         {0, 0, 0},
         {100, 100, 25},
         {10, 10, 25},
         "280131"},
        {"equal profiles: no plate height, the dock on the plate",
         apQv40D,
         apQv40D,
         30,
         {0, 0, 0},
         {80, 80, 0},
         {0, 0, 0},
         "0-80-80"},
        {"a narrower positioning-kit profile above: the plate centred over the footprint",
         apQv40D,
         apKB25D,
         12,
         {15, 15, 0},
         {65, 65, 12},
         {15, 15, 12},
         "12-50-50"},
        {"a wider positioning-kit profile above",
         apQv25D,
         apKB40D,
         10,
         {-15, -15, 0},
         {65, 65, 10},
         {-15, -15, 10},
         "10-80-80"},
        {"another line's default height is 10",
         apDea40,
         apQv25D,
         -1,
         {0, 0, 0},
         {QvProfileWidth(apDea40), QvProfileWidth(apDea40), 10},
         {(QvProfileWidth(apDea40) - 50) / 2, (QvProfileWidth(apDea40) - 50) / 2, 10},
         nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // A height of -1 asks the constructor for the default of the pair.
        TQvQAdapter a("A", c.P1, c.P2, c.Hei, alZ);
        ASSERT_EQ(a.Count(), 2);
        TQvQAdapterPlatte* p = a.Platte();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Name(), "Adapterplatte");
        EXPECT_EQ(p->Profil(), c.P1);
        EXPECT_TRUE(NearVec(p->MinVector(), c.PlateMin));
        EXPECT_TRUE(NearVec(p->MaxVector(), c.PlateMax));
        // Bohrungen() must be the second child itself and not a separate object.
        ASSERT_EQ(a.Bohrungen(), a.GetElement(1));
        EXPECT_EQ(a.Bohrungen()->Name(), "Adapterbohrungen");
        EXPECT_EQ(a.Bohrungen()->Profil(), c.P2);
        EXPECT_TRUE(NearVec(a.Bohrungen()->VV(), c.Dock));
        EXPECT_TRUE(NearVec(a.StackPlus(), c.Dock)) << "stacked parts start on the dock";
        // A row with a null article leaves out both the article and the error tag.
        if (c.Art) {
            EXPECT_EQ(p->BaseArtNr(), c.Art);
            EXPECT_EQ(p->Tagged(tgHasError), std::string(c.Art) != "280131")
                << "only a pair without article is an error";
        }
        EXPECT_EQ(WrittenKey(*p, "Typ"), "AD");
    }
}

// The rows with such a profile above pass 12 and 10 for this reason: here -1 finds no default, and
// the constructor throws.
TEST_F(QvAdapter, APositioningKitProfileAboveNeedsAHeight) {
    EXPECT_THROW(TQvQAdapter("A", apQv40D, apKB25D, -1, alZ), TQvElement::eMinor);
}

// The default height is resolved before the text is written: -1 becomes H=20. The rebuilt adapter
// thus gets a plain number, and its own text must come out the same.
TEST_F(QvAdapter, TheDimensionTextRebuildsTheSameAdapter) {
    TQvQAdapter a("A", apQv40D, apQv25D, -1, alZ);
    const std::string dims = a.DBDimensionen();
    // Only the beginning is compared; what follows Dir is left open here and covered by the
    // comparison of the two full texts.
    EXPECT_EQ(dims.rfind("|A\"apQv40D\" B\"apQv25D\" H=20 Dir\"", 0), 0u) << dims;
    auto b = CreatePart("TQvQAdapter", dims);
    auto& ab = dynamic_cast<TQvQAdapter&>(*b);
    EXPECT_EQ(ab.Profil1(), apQv40D);
    EXPECT_EQ(ab.Profil2(), apQv25D);
    EXPECT_EQ(ab.DBDimensionen(), dims);
    EXPECT_TRUE(NearVec(ab.Platte()->MaxVector(), {80, 80, 20}));
    EXPECT_TRUE(NearVec(ab.Bohrungen()->VV(), {15, 15, 20}));
}

// The same pair built with -1 gets 20. A text without H is not the same as -1: the plate has no
// height and the dock sits at Z 0.
TEST_F(QvAdapter, ParametersWithoutHeightGiveHeightZero) {
    auto e = CreatePart("TQvQAdapter", "NAda A\"apQv40D\" B\"apQv25D\"");
    auto& a = dynamic_cast<TQvQAdapter&>(*e);
    EXPECT_EQ(a.Name(), "Ada");
    EXPECT_EQ(a.Platte()->Hei(), 0) << "not the default height";
    EXPECT_TRUE(NearVec(a.Bohrungen()->VV(), {15, 15, 0}));
}

// Caught by hand and not with EXPECT_THROW, because the message must also name the class and the
// unreadable profile.
TEST_F(QvAdapter, AnUnknownProfileIsTheElementsMinorError) {
    try {
        CreatePart("TQvQAdapter", "A\"apQv41D\" B\"apQv25D\" H=10");
        FAIL() << "no error";
    } catch (const TQvElement::eMinor& e) {
        EXPECT_NE(std::string(e.what()).find("TQvQAdapter: unbekanntes Profil \"apQv41D\""),
                  std::string::npos)
            << e.what();
    }
}

// The adapter hands out its dock as a pointer. Had the clone taken over the pointer's value, it
// would lead into the original, so it is compared with the clone's own second child and with the
// original's dock.
TEST_F(QvAdapter, AClonePointsToItsOwnDock) {
    TQvQAdapter a("A", apSW100Qv40, apQv40D, -1, alZ);
    auto c = TQvElement::Clone(a);
    auto& ac = dynamic_cast<TQvQAdapter&>(*c);
    EXPECT_EQ(ac.Profil1(), apSW100Qv40);
    EXPECT_EQ(ac.Profil2(), apQv40D);
    ASSERT_EQ(ac.Count(), 2);
    EXPECT_EQ(ac.Bohrungen(), ac.GetElement(1));
    EXPECT_NE(ac.Bohrungen(), a.Bohrungen());
    EXPECT_EQ(ac.Platte()->BaseArtNr(), "280131");
}

TEST_F(QvAdapter, TheChildrenAreWrittenAsSectionsOfTheirOwn) {
    TQvQAdapter a("A", apQv40D, apQv25D, -1, alZ);
    EXPECT_EQ(WrittenKey(a, "Typ"), "AD") << "the plate's section comes first";
    EXPECT_EQ(WrittenKey(a, "Name"), "Adapterplatte");
}
} // namespace
