// The class register: every class is found and created by its simple name with its base,
// article number and profile; the start-up list; spot checks written out by hand.
#include <gtest/gtest.h>

#include "QvAttributes.h"
#include "QvKolbrin.Register.h"

namespace {
// Compares the class register with what the class manager can find and create. The first test
// walks all register rows and takes its expectations from the row, the attribute or the class
// name; the following ones use short tables written by hand, which do not depend on the register's
// own data. Class descriptors are compared by address, here in the start-up list as well as in the
// lookup by name.
bool InList(const TRttiClass* Cls) {
    const auto& l = KolbrinStartupClasses();
    return std::find(l.begin(), l.end(), Cls) != l.end();
}

TEST(QvKolbrinRegister, EveryClassIsCreatedByItsNameWithItsBaseArticleAndProfile) {
    for (const TKolbrinRegisterRow& r : KolbrinRegister()) {
        const std::string name = r.Class->Name();
        SCOPED_TRACE(name);
        const TRttiClass* cls = nullptr;
        // ASSERT is needed here, since cls stays null after a failed lookup and is dereferenced
        // below.
        ASSERT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(name, cls));
        EXPECT_EQ(cls, r.Class);
        EXPECT_EQ(cls->ClassParent(), r.Base);
        ASSERT_TRUE(cls->CanCreate());
        // release passes ownership from the pointer returned by Create to e. The static_cast is
        // unchecked and relies on the class manager for TQvElement holding only classes derived
        // from it.
        std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(cls->Create().release()));
        ASSERT_TRUE(e);
        if (e->InheritsFrom(TQvSchraube::StaticClass())) {
            continue; // a screw takes its article from the screw dictionary
        }
        const TKTRXAttribute* attr = TQvKTRX::AttributeOf(*e);
        // A class without an attribute is valid and must report an empty article number.
        EXPECT_EQ(e->BaseArtNr(), attr ? attr->BaseArtNr() : std::string());
        // A row may leave its number null; then only the comparison with the attribute applies.
        if (r.BaseArtNr) {
            EXPECT_EQ(e->BaseArtNr(), r.BaseArtNr);
        }
        // The attribute's profile comes first. If there is no attribute, or it holds apNone, the
        // suffix of the class name decides.
        const TQvProfile p = attr && attr->Profil() != apNone
                                 ? attr->Profil()
                                 : TQvKTRX::ExtractProfileFromClassName(name);
        EXPECT_EQ(e->Profil(), p);
    }
}

TEST(QvKolbrinRegister, StartupListHoldsTheMarkedClasses) {
    // The exact size catches a class that was added or dropped without being among the spot checks
    // below, so it must be adjusted whenever the list changes.
    EXPECT_EQ(KolbrinStartupClasses().size(), 284u);
    struct TCase {
        const char* Name;
        bool Listed;
    };
    const TCase cases[] = {
        {"TQvKTRX_CrossAdaptorShortQv40D", true}, // the one family class in the list
        {"TQvKTRX_CrossAdaptorShortQv40D_25D", true},
        {"TQvKTRX_CrossAdaptorShort_40D", false},
        {"TQvKTRX_Absteckklammer_25D", false},
        {"TQvKTRX_Absteckklammer_40D", true},
        {"TQvKTRX_ConnectorPlate_40T", false},
        {"TQvKTRX_Schraube", true},
        {"TQvKTRX_Shimblock20x20ZB8", false},
        {"TQvKTRX_AufnahmeblockMBS", true},
        {"TQvKTRX_DrehSchwenkCustom.TDrehBasis40D", false},
        {"TQvKTRX_CoverPlate", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRttiClass* cls = nullptr;
        ASSERT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(c.Name, cls));
        // Checked in both directions: a class marked false must be registered, as the lookup above
        // demands, and yet be absent from the list.
        EXPECT_EQ(InList(cls), c.Listed);
    }
}

TEST(QvKolbrinRegister, ArticleNumbersAsTheCatalogueHasThem) {
    struct TCase {
        // The reason for the row, shown as the trace when it fails.
        const char* Why;
        const char* Name;
        const char* ArtNr;
    };
    const TCase cases[] = {
        {"a number", "TQvKTRX_CoverPlate_40D", "427337"},
        {"the number 0 gives 0", "TQvKTRX_CoverPlate_25D", "0"},
        {"an empty text stays empty", "TQvKTRX_AbsteckleisteDummy", ""},
        {"no attribute: empty", "TQvKTRX_Shimblock20x20Prism", ""},
        {"a text with its format", "TQvKTRX_Schwenk_25T", "000000/%s"},
        {"duplicated numbers are kept", "TQvKTRX_StirnplatteShimwinkelKroepf_40D", "427428"},
        {"a nested class", "TQvKTRX_AufnahmeblockCustom.TMBS", "427316"},
        {"a leaf not in the list", "TQvKTRX_ConnectorPlate_25D", "427561"},
        {"the 300 WQJ leaf", "TQvKTRX_Footplate300WQJ_40T", "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const TRttiClass* cls = nullptr;
        ASSERT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(c.Name, cls));
        std::unique_ptr<TQvElement> e(static_cast<TQvElement*>(cls->Create().release()));
        EXPECT_EQ(e->BaseArtNr(), c.ArtNr);
    }
}

TEST(QvKolbrinRegister, TwoProfileLeafByNameAndThroughTheFactory) {
    const TRttiClass* cls = nullptr;
    ASSERT_TRUE(TSysClassMgr<TQvKTRX>::TryGetClass("TQvKTRX_CrossAdaptorPlateShort_40D_25D", cls));
    std::unique_ptr<TQvElement> byName(static_cast<TQvElement*>(cls->Create().release()));
    // Created by name alone, the class takes the first of its two suffixes, 40D.
    EXPECT_EQ(byName->Profil(), apKB40D);
    // The factory receives the name with one suffix and the second profile apart. It must choose
    // the class ending in _40D_25D, and the element keeps the profile passed in, so the same class
    // reports apKB25D here and apKB40D above.
    std::unique_ptr<TQvElement> made =
        TQvKTRXFactory::CreateBy("TQvKTRX_CrossAdaptorPlateShort_40D", apKB25D);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->ClassName(), "TQvKTRX_CrossAdaptorPlateShort_40D_25D");
    EXPECT_EQ(made->Profil(), apKB25D);
}

TEST(QvKolbrinRegister, CaptionsOfTheFamilies) {
    // The caption is looked up by class name as text, without creating an element.
    EXPECT_EQ(TInfoAttribute::GetCaption("TQvKTRX_Schwenk_40D"), "Schwenkeinheit");
    EXPECT_EQ(TInfoAttribute::GetCaption("TQvKTRX_DrehAufsatzSpanner_25D"), "Drehaufsatz");
}
} // namespace
