// Z adjusters: the height split by sub type, the greedy spacer choice, the extra parameters and
// their reload, the pre-adjustment hook, and the face cuboid's length.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "QvQuader.h"
#include "TestAppFolders.h"

namespace {
// The factory step comes first because it supplies the kit profile: a TQvKTRX_ZVerstell made
// without it throws an assertion in InitSubTyp, as ExecuteSplitsTheHeight checks with its bare
// object.
std::unique_ptr<TQvKTRX_ZVerstell> Adjuster(TVerstellZ Sub, TQvProfile P = apKB40D) {
    std::unique_ptr<TQvKTRX_ZVerstell> z = TQvKTRXFactory::CreateBy<TQvKTRX_ZVerstell>(P);
    z->InitSubTyp("Z", Sub, 0);
    return z;
}

// Gives null when child 0 is not a spacer stack, as with the two hub sub types. The callers
// dereference the result unchecked, so use it with vzKTRXSpacer10 adjusters.
TQvKTRX_ZVerstell1247* Stack(const TQvKTRX_ZVerstell& Z) {
    return dynamic_cast<TQvKTRX_ZVerstell1247*>(Z.GetElement(0));
}

// The active spacers, largest first ("7 2").
std::string ActiveSpacers(const TQvKTRX_ZVerstell1247& S) {
    std::string r;
    for (int h : {7, 4, 2, 1}) {
        const TQvKTRX_ZVerstellSpacer* sp = S.Spacer(h);
        if (sp && sp->Active()) {
            r += (r.empty() ? "" : " ") + std::to_string(h);
        }
    }
    return r;
}

// Execute keeps the whole rasters of the sub type as Remain and reports the rest as Done. With
// raster 40, 95 splits into 80 and 15; with raster 10, 47.5 splits into 40 and 7.5. The result is
// false when nothing is left over, as for 40 with raster 10.
TEST(QvKolbrinZVerstell, ExecuteSplitsTheHeight) {
    struct TCase {
        TVerstellZ Sub;
        double Hei, Done, Remain;
        bool Result;
        const char* Children;
    };
    const TCase cases[] = {
        {vzKTRXSpacer10, 47.5, 7.5, 40, true, "TQvKTRX_ZVerstell1247_40D"},
        {vzKTRXHub40, 95, 15, 80, true, "TQvKTRX_ZVerstellNutenstein_40D"},
        {vzKTRXHub10, 40, 0, 40, false,
         "TQvKTRX_ZVerstellGewinde_40D TQvKTRX_Stirnplattenverschraubung"},
        {vzKTRXHub10, 47.5, 7.5, 40, true,
         "TQvKTRX_ZVerstellGewinde_40D TQvKTRX_Stirnplattenverschraubung"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TVerstellZ>::Name(c.Sub) + " " + std::to_string(c.Hei));
        std::unique_ptr<TQvKTRX_ZVerstell> z = Adjuster(c.Sub);
        EXPECT_EQ(ChildClasses(*z), c.Children);
        // Starting at -1 proves that Execute writes both outputs even when it returns false: the
        // row with Done 0 would pass by accident if the variables started at 0.
        double done = -1, remain = -1;
        EXPECT_EQ(z->Execute(c.Hei, done, remain), c.Result);
        EXPECT_DOUBLE_EQ(done, c.Done);
        EXPECT_DOUBLE_EQ(remain, c.Remain);
        EXPECT_EQ(z->RasterLen(), c.Sub == vzKTRXHub40 ? 40 : 10);
        if (c.Sub == vzKTRXSpacer10) {
            // Done stays 7.5, but the spacers cover whole millimetres, so the stack itself stands
            // at 7.
            EXPECT_EQ(z->ActiveHeight(), 7);
            EXPECT_EQ(ActiveSpacers(*Stack(*z)), "7");
            // A second split on a stack that has a height breaks the rule.
            EXPECT_THROW(z->Execute(c.Hei, done, remain), EAssertionFailed);
        } else {
            EXPECT_EQ(z->ActiveHeight(), 0);
        }
    }
    std::unique_ptr<TQvKTRX_ZVerstell> g = Adjuster(vzKTRXHub10);
    EXPECT_EQ(g->GetElement(0)->Name(), "Höhenverstellbare Stirnplatte");
    EXPECT_TRUE(HasBox(*g->GetElement(0), {0, 0, -5}, {80, 80, 15}));
    std::unique_ptr<TQvKTRX_ZVerstell> n = Adjuster(vzKTRXHub40, apKB25D);
    EXPECT_TRUE(HasBox(*n->GetElement(0), {0, 0, 0}, {50, 50, 20}));
    // InitSubTyp accepts vzNone without complaint; the assertion comes later, when a height is to
    // be split.
    std::unique_ptr<TQvKTRX_ZVerstell> none = Adjuster(vzNone);
    double d = 0, r = 0;
    EXPECT_THROW(none->Execute(10, d, r), EAssertionFailed);
    TQvKTRX_ZVerstell bare;
    EXPECT_THROW(bare.InitSubTyp("Z", vzKTRXHub10, 0), EAssertionFailed);
}

TEST(QvKolbrinZVerstell, SpacersTakeWholeMillimetresLargestFirst) {
    std::unique_ptr<TQvKTRX_ZVerstell> z = Adjuster(vzKTRXSpacer10);
    TQvKTRX_ZVerstell1247& s = *Stack(*z);
    EXPECT_EQ(ChildClasses(s),
              "TQvDummy TQvKTRX_ZVerstellSpacer1_40D TQvKTRX_ZVerstellSpacer2_40D "
              "TQvKTRX_ZVerstellSpacer4_40D TQvKTRX_ZVerstellSpacer7_40D TQvDummy");
    struct TCase {
        double V, Height;
        const char* Spacers;
    };
    // The greedy choice takes the largest spacer that still fits: 9 gives 7 and leaves 2; 3.6 is
    // cut to 3, which gives 2 and 1; 14 needs the full set. The rows share one stack, so each call
    // must replace the selection of the row before, down to the empty one.
    const TCase cases[] = {{9, 9, "7 2"}, {3.6, 3, "2 1"}, {14, 14, "7 4 2 1"}, {0, 0, ""}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.V);
        s.SetActiveHeight(c.V);
        EXPECT_EQ(s.ActiveHeight(), c.Height);
        EXPECT_EQ(ActiveSpacers(s), c.Spacers);
    }
    // The last row left the stack empty, so the position checks need a height again.
    s.SetActiveHeight(9);
    // The active spacers lie one after the other along the stack's Z from its origin.
    const double z0 = s.Position()[2];
    EXPECT_NEAR(s.Spacer(7)->Position()[2] - z0, 0, 1e-9);
    // The 2 spacer begins at 7, where the 7 spacer ends.
    EXPECT_NEAR(s.Spacer(2)->Position()[2] - z0, 7, 1e-9);
    EXPECT_TRUE(HasBox(*s.Spacer(7), {0, 0, 0}, {80, 80, 7}));
    EXPECT_EQ(s.Spacer(7)->BaseArtNr(), "427357");
    // An unused spacer stays a child of the stack but is invisible and has no height, so the child
    // list keeps its shape whatever the selection.
    EXPECT_TRUE(s.Spacer(1)->Tagged(tgUnsichtbar));
    EXPECT_EQ(s.Spacer(1)->Hei(), 0);
    // The solver adjusts on an empty stack.
    s.BeforePreAdjustment();
    EXPECT_EQ(s.ActiveHeight(), 0);
    for (int h : {1, 2, 4, 7}) {
        EXPECT_FALSE(s.Spacer(h)->Active());
        EXPECT_EQ(s.Spacer(h)->Hei(), 0);
    }
}

// Follows the selection through its text form: GetAdditionalQvParams writes sub type and height,
// CreateByName takes the text, and AfterCreateByParam builds the children from it.
TEST(QvKolbrinZVerstell, ExtraParametersRebuildTheSelection) {
    std::unique_ptr<TQvKTRX_ZVerstell> z = Adjuster(vzKTRXSpacer10);
    Stack(*z)->SetActiveHeight(9);
    const std::string extra = z->GetAdditionalQvParams();
    EXPECT_NE(extra.find("SubType=\"vzKTRXSpacer10\" ActiveHeight=9"), std::string::npos) << extra;
    // The profile is put in front by hand because the rebuild needs it as well as the extra
    // parameters.
    std::unique_ptr<TQvElement> e =
        CreateByName("TQvKTRX_ZVerstell_40D", "Profil=apKB40D " + extra);
    e->AfterCreateByParam();
    auto& r = static_cast<TQvKTRX_ZVerstell&>(*e);
    EXPECT_EQ(r.Name(), "Z-Verstellung");
    EXPECT_EQ(r.SubType(), vzKTRXSpacer10);
    EXPECT_EQ(r.ActiveHeight(), 9);
    EXPECT_EQ(ActiveSpacers(*Stack(r)), "7 2");
    std::unique_ptr<TQvElement> c = TQvElement::Clone(r);
    EXPECT_EQ(static_cast<TQvKTRX_ZVerstell&>(*c).ActiveHeight(), 9);
    // An unknown sub type builds nothing; a sub type without a kit profile is the line's fault.
    std::unique_ptr<TQvElement> u =
        CreateByName("TQvKTRX_ZVerstell_40D", "Profil=apKB40D SubType=\"vzQuatsch\"");
    u->AfterCreateByParam();
    EXPECT_EQ(u->ChildCount(), 0);
    std::unique_ptr<TQvElement> np =
        CreateByName("TQvKTRX_ZVerstell_40D", "Profil=apNone SubType=\"vzKTRXHub10\"");
    // The sub type is evaluated in this call and not in CreateByName, so the creation can stand
    // outside the expectation.
    EXPECT_THROW(np->AfterCreateByParam(), TQvElement::eMinor);
}

// The kit cuboid takes its article number from the catalogue's prefixes.
class QvKolbrinStirnquader : public testing::Test {
protected:
    // The prefix map outlives a single test, so the whole map is saved before two entries are
    // overwritten, and TearDown puts it back.
    void SetUp() override {
        Saved = KitCuboidPrefixes();
        KitCuboidPrefixes()[apKB40D] = "34";
        KitCuboidPrefixes()[apKB25D] = "32";
    }
    void TearDown() override { KitCuboidPrefixes() = Saved; }
    TTestAppFolders Folders{"Qv-Tessaro-Kit"};
    std::map<TQvProfile, std::string> Saved;
};

TEST_F(QvKolbrinStirnquader, LengthByKQZ) {
    for (int k : {0, 3}) {
        SCOPED_TRACE(k);
        std::unique_ptr<TQvElement> e = CreateByName("TQvKTRX_StirnquaderZVerstell_40D",
                                                     "Profil=apKB40D KQZ=" + std::to_string(k));
        ASSERT_EQ(e->ChildCount(), 1);
        const TQvElement& q = *e->Child(0);
        EXPECT_EQ(q.ClassName(), "TQvQuaderKTRX");
        EXPECT_EQ(q.Name().rfind("KTRX Stirnquader", 0), 0u) << q.Name();
        // The longest side is taken because the check does not depend on the axis the cuboid lies
        // along. KQZ 0 gives a length of 10 and KQZ 3 gives 40, both below 80, so 80 is expected
        // twice; by this formula the length takes over from KQZ 8 on.
        EXPECT_EQ(std::max({q.Len(), q.Wid(), q.Hei()}), std::max(80.0, 10.0 + 10 * k));
        EXPECT_EQ(e->Profil(), apKB40D);
    }
    TQvKTRX_StirnquaderZVerstell_25D d;
    EXPECT_EQ(d.MinLen(), 10);
    // Built directly, without parameters, it still gets its cuboid, because SetUp entered a prefix
    // for apKB25D.
    EXPECT_EQ(d.ChildCount(), 1);
    // No prefix for the profile: the face stands without its cuboid, it does not fail.
    TQvKTRX_StirnquaderZVerstell_40T t;
    EXPECT_EQ(t.ChildCount(), 0);
}
} // namespace
