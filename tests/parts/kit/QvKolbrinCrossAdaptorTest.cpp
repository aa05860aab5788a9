// Cross adaptors: heights, boxes of the kit and classic variants, caption parameters and the
// base plate's captions on the trace kernel.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"
#include "SolidsTestSupport.h"

namespace {
using TCA = TQvKTRX_CrossAdaptor;

TEST(QvKolbrinCrossAdaptor, Heights) {
    struct TCase {
        TQvProfile P;
        double Side, Front;
    };
    // For the Kolbrin profiles the side height is half the nominal size, 25 / 2 = 12.5 and 40 / 2
    // = 20, while the front height is 20 or 22. The Qv profiles have one height for both. The T
    // profiles match their D counterparts.
    const TCase cases[] = {
        {apKB25D, 12.5, 20}, {apKB25T, 12.5, 20}, {apKB40T, 20, 22},
        {apQv25D, 20, 20},   {apQv40D, 22, 22},   {apKB40D, 20, 22},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(c.P));
        // Exact comparison is fine for these values, since halves and whole numbers have an exact
        // binary form.
        EXPECT_EQ(TCA::GetSideHeight(c.P), c.Side);
        EXPECT_EQ(TCA::GetFrontHeight(c.P), c.Front);
    }
}

struct TBox {
    const char* Suffix;
    // Two opposite corners, not a corner and a size: {-12, 0, 0} to {-2, 80, 22.5} is a rail 10
    // wide.
    TVector3D C, D;
};

// Compares the parts by position, so the order in which the adaptor builds them is part of the
// expectation. The count is checked first, so that GetElement is not asked for an index the
// adaptor lacks. The first mismatch ends the comparison and names its part.
testing::AssertionResult HasParts(const TCA& A, std::initializer_list<TBox> Boxes) {
    if (A.Count() != static_cast<int>(Boxes.size())) {
        return testing::AssertionFailure() << A.Count() << " parts, expected " << Boxes.size();
    }
    int i = 0;
    for (const TBox& b : Boxes) {
        const TQvElement& e = *A.GetElement(i++);
        // Part names start with the adaptor's own name, so the tables need only list the suffix.
        if (e.Name() != A.Name() + b.Suffix) {
            return testing::AssertionFailure() << "part " << e.Name() << ", expected " << b.Suffix;
        }
        testing::AssertionResult r = HasBox(e, b.C, b.D);
        if (!r) {
            return r << " (" << b.Suffix << ")";
        }
    }
    return testing::AssertionSuccess();
}

TEST(QvKolbrinCrossAdaptor, KitAdaptorLong40D) {
    TQvKTRX_CrossAdaptorLong_40D a;
    EXPECT_EQ(a.Name(), "Kreuzadapter lang Kolbrin-seitlich auf Kolbrin-40D");
    // The adaptor's own box ends at 20 although its rails reach 22.5; the 2.5 overlap is left out
    // of the overall height.
    EXPECT_TRUE(HasBox(a, {-12, 0, 0}, {92, 160, 20}));
    // Across X the 80 wide profile gets a 2 thick rail and then a 10 wide one on each side, hence
    // -12 to 92. Along Y the base covers 80 and the flexible part adds another 80, which gives
    // 160.
    EXPECT_TRUE(HasParts(a, {{"-Base", {-12, 0, 0}, {92, 80, 20}},
                             {"-BaseX-", {-12, 0, 0}, {-2, 80, 22.5}},
                             {"-BaseX+", {82, 0, 0}, {92, 80, 22.5}},
                             {"-Flex", {0, 0, 0}, {80, 160, 20}},
                             {"-RailX-", {-2, 0, 0}, {0, 160, 22.5}},
                             {"-RailX+", {80, 0, 0}, {82, 160, 22.5}}}));
    EXPECT_TRUE(a.GetElement(0)->Tagged(tgUnsichtbar));
    EXPECT_EQ(a.GetElement(0)->ClassName(), "TQvKTRX_CrossAdaptor.TBase");
    EXPECT_EQ(static_cast<TCA::TBase*>(a.GetElement(0))->FlexLen(), 80);
    EXPECT_EQ(a.OffsPlus()[1], 80);
    EXPECT_EQ(a.DestProfile(), apKB40D);
    EXPECT_TRUE(a.Tagged(tgNoVolume));
    EXPECT_FALSE(a.Tagged(tgNoCollision));
}

TEST(QvKolbrinCrossAdaptor, ClassicVariants) {
    TQvKTRX_CrossAdaptorShortQv25D_25D a; // A: 25 on 25
    EXPECT_EQ(a.Name(), "Kreuzadapter kurz 40D auf Kolbrin25D");
    // Across X the 50 wide profile gets a 2.5 rail on each side. Along Y the base runs 25 beyond
    // the profile, 50 + 25 = 75, and the far lower rail is 10 wide, 50 to 60.
    EXPECT_TRUE(HasParts(a, {{"-Base", {-2.5, -2.5, 0}, {52.5, 75, 20}},
                             {"-RailX-", {-2.5, -2.5, 20}, {0, 75, 22}},
                             {"-RailX+", {50, -2.5, 20}, {52.5, 75, 22}},
                             {"-RailY-", {-2.5, -2.5, -3}, {52.5, 0, 0}},
                             {"-RailY+", {-2.5, 50, -3}, {52.5, 60, 0}}}));
    EXPECT_EQ(a.OffsMeasure(), 2.5);
    TQvKTRX_CrossAdaptorShortQv40D_40D b; // B: 40 on 40
    // Same layout as variant A with the numbers of the 40: 80 + 2.5 = 82.5, 80 + 40 = 120, and a
    // base 22 high instead of 20. Base and first rail stand for the rest.
    EXPECT_TRUE(HasBox(*b.GetElement(0), {-2.5, -2.5, 0}, {82.5, 120, 22}));
    EXPECT_TRUE(HasBox(*b.GetElement(1), {-2.5, -2.5, 22}, {0, 120, 25}));
    TQvKTRX_CrossAdaptorShortQv40D_25D c; // C: 40 on 25, w = (80 - 50) / 2
    EXPECT_EQ(c.Profil(), apKB40D);
    EXPECT_EQ(c.DestProfile(), apKB25D);
    // With w = 15 the wide base narrows to the 50 profile: it runs from 15 - 2.5 = 12.5 to 80 - 15
    // + 2.5 = 67.5. The upper rails follow both widths, so there are four of them, and the part
    // count rises from 5 to 8.
    EXPECT_TRUE(HasParts(c, {{"-Base1", {-2.5, -2.5, 0}, {82.5, 82.5, 22}},
                             {"-Base2", {12.5, 82.5, 0}, {67.5, 120, 22}},
                             {"-RailXX-", {-2.5, -2.5, 22}, {15, 82.5, 24}},
                             {"-RailX-", {12.5, 82.5, 22}, {15, 120, 24}},
                             {"-RailX+", {65, 82.5, 22}, {67.5, 120, 24}},
                             {"-RailXX+", {65, -2.5, 22}, {82.5, 82.5, 24}},
                             {"-RailY-", {-2.5, -2.5, -2}, {82.5, 0, 0}},
                             {"-RailY+", {12.5, 80, -2}, {67.5, 90, 0}}}));
    // 25 on 40 is variant A; 16 on 25 fits none and has no parts.
    TQvKTRX_CrossAdaptorShortQv40D_40D a2("", apKB25D);
    // The class is the 40 on 40 one, yet the height is the 20 of variant A and not 22: the two
    // profiles choose the variant, not the class name.
    EXPECT_EQ(a2.GetElement(0)->Hei(), 20);
    TQvKTRX_CrossAdaptorShortQv25D_25D none("", apQv16D);
    EXPECT_EQ(none.Count(), 0);
    // The offset for the next part still follows from the profile when no parts were built.
    EXPECT_EQ(none.OffsPlus()[1], 16);
}

TEST(QvKolbrinCrossAdaptor, FactoryProfileOverTheAttributeProfileGeometryKept) {
    std::unique_ptr<TQvElement> e =
        TQvKTRXFactory::CreateBy("TQvKTRX_CrossAdaptorShortQv40D", apKB25D);
    ASSERT_TRUE(e);
    auto& a = static_cast<TCA&>(*e);
    EXPECT_EQ(a.Profil(), apKB25D);
    EXPECT_EQ(a.DestProfile(), apKB25D);
    // Variant A, which 25 on 25 would give, has 5 parts. Eight show that the parts were built
    // before the factory's profile was set and were not built again.
    EXPECT_EQ(a.Count(), 8); // built as 40 on 25
}

TEST(QvKolbrinCrossAdaptor, CaptionParametersAndTheirDefaults) {
    std::unique_ptr<TQvElement> e = CreateByName("TQvKTRX_CrossAdaptorLong_25D", "Upper1=\"a\"");
    ASSERT_TRUE(e);
    auto& a = static_cast<TCA&>(*e);
    // Only Upper1 is in the line. The three others take their defaults, so an absent parameter
    // does not leave a caption empty.
    EXPECT_EQ(a.CaptionUpper1, "a");
    EXPECT_EQ(a.CaptionUpper2, "y+");
    EXPECT_EQ(a.CaptionLower1, "x-");
    EXPECT_EQ(a.CaptionLower2, "x+");
    EXPECT_EQ(a.Count(), 6); // the line keeps the built parts
    EXPECT_EQ(a.Name(), "Kreuzadapter lang Kolbrin-seitlich auf Kolbrin-25D");
    EXPECT_EQ(a.GetAdditionalQvParams(), "Upper1=\"a\" Upper2=\"y+\" Lower1=\"x-\" Lower2=\"x+\"");
    // What it writes reads back.
    std::unique_ptr<TQvElement> again =
        CreateByName("TQvKTRX_CrossAdaptorLong_25D", a.GetAdditionalQvParams());
    EXPECT_EQ(static_cast<TCA&>(*again).CaptionLower2, "x+");
}

TEST(QvKolbrinCrossAdaptor, CloneHasTheSourcesPartsOnce) {
    TQvKTRX_CrossAdaptorShort_25D a;
    a.CaptionLower1 = "links";
    std::unique_ptr<TQvElement> c = TQvElement::Clone(a);
    auto& b = static_cast<TCA&>(*c);
    // A clone that built its own parts and also copied the source's would have twice as many.
    EXPECT_EQ(b.Count(), a.Count());
    EXPECT_EQ(b.CaptionLower1, "links");
    auto* base = static_cast<TCA::TBase*>(b.GetElement(0));
    // The parts must point to the clone. An owner left at the source would dangle once the source
    // is gone.
    EXPECT_EQ(base->Owner(), &b);
    EXPECT_EQ(base->FlexLen(), 25);
}

class QvKolbrinCrossAdaptorDraw : public TSolidsDrawTest {};

TEST_F(QvKolbrinCrossAdaptorDraw, FiveCaptionsOnTheBasePlate) {
    TQvKTRX_CrossAdaptorLong_40D a;
    // An adaptor made in code has empty captions; the defaults "y+", "x-" and "x+" come in with a
    // parameter line. That is why three of the five texts below are empty.
    a.CaptionUpper1 = "u1";
    std::vector<std::string> calls = Calls([&] { a.DrawFlexCaption(); });
    int texts = 0;
    for (const std::string& c : calls) {
        // rfind with start position 0 can only match at the beginning, so this counts calls that
        // start with "text" and not calls that merely contain it.
        texts += c.rfind("text", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(texts, 5) << JoinCalls(calls);
    std::vector<std::string> frames;
    for (const std::string& c : calls) {
        if (c.rfind("text", 0) == 0) {
            frames.push_back(c);
        }
    }
    // R 40, d 4, e = 20 - 6 - 4; c 80; the texts centred (article number 427297, "u1", the
    // rest empty); the -X face spans width and flexible length, 80 + 80.
    EXPECT_EQ(JoinCalls(frames), "text 40 2 0 0 0 0 -8.4 0 0 4; text 40 10 0 0 0 0 -2.6 0 0 4; "
                                 "text 40 10 0 0 0 0 0 0 0 4; text 120 12 0 0 0 0 0 0 0 4; "
                                 "text 40 12 0 0 0 0 0 0 0 4");
}
} // namespace
