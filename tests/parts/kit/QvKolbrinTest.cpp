// The kit bases: suffix rules, attribute and suffix profile, construction defaults, the
// factory and its typed form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"

namespace {
// Checks how a kit part gets its profile, article number and name, and how the factory finds a
// class for a profile. The suffix of a class name, such as "_40D", is the link: it is read to find
// the profile of a part and appended to find the class for a profile. The order of precedence is a
// profile given to the constructor, then the class attribute, then the suffix. The later tests
// cover the lookup within the kit family and the stacking inside a kinematic molecule.
struct TSuffixCase {
    const char* Why;
    const char* Name;
    const char* Ext;
    TQvProfile Profile;
    // The value the length must hold after the call, which is 0 when no number is found.
    double Len;
    // True only when a number was found; a known profile alone is not enough, as the "_25T" row
    // shows.
    bool Res;
};

TEST(QvKolbrin, SuffixRules) {
    // The suffix is the part after the "_" fourth from the end. In "ZVerstell1247_25D" the digits
    // are collected leftwards from the "_" until a letter stops them: 7, then 47, 247 and 1247.
    const TSuffixCase cases[] = {
        {"a number before the _ is the length", "TQvKTRX_ZVerstellSpacer7_40D", "40D", apKB40D, 7,
         true},
        {"digits read right to left", "TQvKTRX_ZVerstell1247_25D", "25D", apKB25D, 1247, true},
        {"no number: false, profile still set", "TQvKTRX_CoverPlate_25T", "25T", apKB25T, 0, false},
        {"four characters suffice", "_40D", "40D", apKB40D, 0, false},
        {"three characters have no _", "40D", "", apNone, 0, false},
        {"a lower-case suffix names no profile", "TQvKTRX_CoverPlate_40d", "40d", apNone, 0, false},
        {"a classic suffix names no kit profile", "TQvKTRX_CoverPlate_16S", "16S", apNone, 0,
         false},
    };
    for (const TSuffixCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(TQvKTRX::GetProfileExtensionFrom(c.Name), c.Ext);
        EXPECT_EQ(TQvKTRX::ExtractProfileFromClassName(c.Name), c.Profile);
        // Neither apUnknown nor -1 is expected in any row, so the call must write both outputs
        // even when it returns false.
        TQvProfile p = apUnknown;
        double len = -1;
        EXPECT_EQ(TQvKTRX::TryExtractProfileAndLen(c.Name, p, len), c.Res);
        EXPECT_EQ(p, c.Profile);
        EXPECT_EQ(len, c.Len);
    }
}

// Three objects show the precedence. In the first, neither line nor caller gives a profile, so the
// attribute decides and brings its article number along.
TEST(QvKolbrin, ProfileGivenBeforeIsKeptAttributeProfileWinsOverSuffix) {
    // The leaf's suffix says 25D, its attribute 40D.
    TQvKTRX_CrossAdaptorShortQv40D_25D byName;
    EXPECT_EQ(byName.Profil(), apKB40D);
    EXPECT_EQ(byName.BaseArtNr(), "427430");
    TQvKTRX_CrossAdaptorShortQv40D_25D given("", apKB25T);
    EXPECT_EQ(given.Profil(), apKB25T);
    // A second call keeps what the first set, and a set article number too.
    given.SetBaseArtNr("1");
    // Returns true although nothing changes: the result tells that a profile is there, not that it
    // was set by this call.
    EXPECT_TRUE(TQvKTRX::TryInitProfileAndBaseArtNrFromAttribute(given));
    EXPECT_EQ(given.Profil(), apKB25T);
    EXPECT_EQ(given.BaseArtNr(), "1");
    // No attribute and no suffix: no profile, no article number, no error.
    TQvKTRX plain;
    EXPECT_FALSE(TQvKTRX::TryInitProfileAndBaseArtNrFromAttribute(plain));
    EXPECT_EQ(plain.Profil(), apNone);
    EXPECT_EQ(plain.BaseArtNr(), "");
    EXPECT_EQ(plain.Name(), "TQvKTRX");
}

// The default name is the class name, with the outer class in front for a nested one. Kinematic
// molecules stay unnamed but still take the profile of their suffix, and a name given to the
// constructor is kept.
TEST(QvKolbrin, ConstructionNamesPlainAndMoleculePartsButNotKinematicOnes) {
    EXPECT_EQ(TQvKTRX_ShimwinkelCustom::TBaseVolume().Name(),
              "TQvKTRX_ShimwinkelCustom.TBaseVolume");
    EXPECT_EQ(TQvKTRX_ZVerstell_40D().Name(), "");
    EXPECT_EQ(TQvKTRX_ZVerstell_40D().Profil(), apKB40D);
    EXPECT_EQ(TQvKTRX_CoverPlate_40D("Deckel", apNone).Name(), "Deckel");
}

TEST(QvKolbrin, FactoryCreatesTheLeafForAProfile) {
    // The caller gives the family name only; the factory adds "_40D" from the profile and looks
    // the class up.
    std::unique_ptr<TQvElement> e = TQvKTRXFactory::CreateBy("TQvKTRX_CoverPlate", apKB40D);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ClassName(), "TQvKTRX_CoverPlate_40D");
    EXPECT_EQ(e->Profil(), apKB40D);
    EXPECT_EQ(e->RasterMass(), 40);
    EXPECT_EQ(e->BaseArtNr(), "427337");
    EXPECT_EQ(e->Name(), "TQvKTRX_CoverPlate_40D");
    EXPECT_TRUE(e->Tagged(tgNoCollision));
    EXPECT_TRUE(e->Tagged(tgNoVerbinder));
    // A classic profile with the same suffix: the same leaf, the given profile.
    e = TQvKTRXFactory::CreateBy("TQvKTRX_CoverPlate", apQEM40D);
    EXPECT_EQ(e->ClassName(), "TQvKTRX_CoverPlate_40D");
    EXPECT_EQ(e->Profil(), apQEM40D);
    // The name may be a format text: "%s" is filled first and the suffix is added afterwards,
    // giving "TQvKTRX_ConnectorAuflager_25D".
    e = TQvKTRXFactory::CreateBy("TQvKTRX_%s", {"ConnectorAuflager"}, apQv25D);
    EXPECT_EQ(e->ClassName(), "TQvKTRX_ConnectorAuflager_25D");
}

TEST(QvKolbrin, FactoryRefusesProfilesWithoutSuffixAndMissingLeaves) {
    // None of these profiles has a suffix to append, so the factory asserts before any class can
    // be chosen.
    for (TQvProfile p : {apNone, apDea25, apBlocked, apSW100Qv40}) {
        SCOPED_TRACE(TQvProfileHelper::ToString(p));
        EXPECT_THROW(TQvKTRXFactory::CreateBy("TQvKTRX_CoverPlate", p), EAssertionFailed);
    }
    // Caught by hand instead of with EXPECT_THROW, because the message must name the full class
    // including the suffix.
    try {
        TQvKTRXFactory::CreateBy("TQvKTRX_CrossAdaptorPlateMedium", apKB25D);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& x) {
        EXPECT_THAT(x.what(),
                    testing::HasSubstr("TQvKTRX_CrossAdaptorPlateMedium_25D.RegisterRTTI fehlt"));
    }
}

TEST(QvKolbrin, TypedFactory) {
    std::unique_ptr<TQvKTRX_TSlotNutShort> nut =
        TQvKTRXFactory::CreateBy<TQvKTRX_TSlotNutShort>(apKB25D);
    ASSERT_TRUE(nut);
    EXPECT_EQ(nut->ClassName(), "TQvKTRX_TSlotNutShort_25D");
    // The infix stands between T's name and the suffix.
    std::unique_ptr<TQvKTRX_Footplate> plate =
        TQvKTRXFactory::CreateBy<TQvKTRX_Footplate>("%d%s", {300, "OQZ"}, apKB40D);
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->ClassName(), "TQvKTRX_Footplate300OQZ_40D");
    // A spacer is no Z adjuster.
    try {
        // The composed class exists and can be found, but it does not derive from the requested
        // type, which the factory refuses with a message of its own.
        TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstell>("Spacer1", apKB40D);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& x) {
        EXPECT_THAT(
            x.what(),
            testing::HasSubstr("TQvKTRX_ZVerstellSpacer1_40D ist nicht vom Typ TQvKTRX_ZVerstell"));
    }
}

TEST(QvKolbrin, FamilyLookupIsRestrictedToTheKit) {
    const TRttiClass* cls = nullptr;
    EXPECT_TRUE(TSysClassMgr<TQvKTRX>::TryGetClass("TQvKTRX_CoverPlate_25D", cls));
    // The base class decides, not the prefix of the name: this class is registered, as the last
    // check shows, but does not belong to the family.
    EXPECT_FALSE(TSysClassMgr<TQvKTRX>::TryGetClass("TQvKTRX_Schraube", cls));
    EXPECT_FALSE(TSysClassMgr<TQvKTRX>::TryGetClass("TQvKTRX_NoSuchPart", cls));
    EXPECT_TRUE(TSysClassMgr<TQvElement>::TryGetClass("TQvKTRX_Schraube", cls));
}

TEST(QvKolbrin, KinematicMoleculeScrewsAndTerminator) {
    TQvKTRX_ZVerstell_40D m;
    m.Add(new TQvDummy("first", apNone, 0, 0, 0));
    // The two texts fill the "%s" places of the offset sequence, and 25 becomes the thread length.
    // Without a reference given, the screw is stacked on the first element.
    TQvElement* s = m.AddSchraube(TQvSchraube::kFlachkopf7984, 5, 25, "X%s Y%s", {"1.5", "-2"});
    EXPECT_EQ(s->StackOffsSeq(), "X1.5 Y-2");
    EXPECT_EQ(s->StackRef(), m.First());
    EXPECT_EQ(static_cast<TQvSchraube*>(s)->ThreadLen(), 25);
    // With -1 the closing dummy is stacked on the last element, here the screw.
    m.AddTerminator(-1);
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.Last()->StackRef(), s);
    EXPECT_TRUE(m.Last()->IsDummy());
}
} // namespace
