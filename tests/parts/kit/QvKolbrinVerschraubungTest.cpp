// The face-plate screw connection: hole rule, the molecule's screws and the screw groups.
#include <gtest/gtest.h>

#include "QvKolbrin.Register.h"
#include "QvKolbrinTestSupport.h"

namespace {
using TV = TQvKTRX_Stirnplattenverschraubung;

// Checks where the face-plate connection puts its holes and which screws it sets there.
// HoleOffsets gives a centre and a half distance, and the same square of holes is then filled
// either in the molecule by Init or in a group by CreateAsGroup and AddToGroup. The two ways
// differ in the number of screws for kAussen3 and in the order of screws and bushes.
TEST(QvKolbrinVerschraubung, HoleOffsetsPerProfileAndKind) {
    struct TCase {
        TQvProfile Profil;
        TV::TKind Kind;
        double C, Lo; // holes at Lo and 2C - Lo
    };
    // For apKB25D the inner holes lie at 12.5 and 2 * 25 - 12.5 = 37.5, the outer ones at 3.5 and
    // 46.5. The T profiles keep the lower hole and move the centre from 25 to 37.5 or from 40 to
    // 60.
    const TCase cases[] = {
        {apKB25D, TV::kInnen, 25, 12.5}, {apKB25T, TV::kInnen, 37.5, 12.5},
        {apKB40D, TV::kInnen, 40, 20},   {apKB40T, TV::kInnenABMB, 60, 20},
        {apKB25D, TV::kAussen, 25, 3.5}, {apKB25T, TV::kAussen3, 37.5, 3.5},
        {apKB40D, TV::kAussen, 40, 6},   {apKB40T, TV::kAussen3, 60, 6},
        {apQv40D, TV::kInnen, 40, 20}, // a classic profile: the column of all other profiles
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQvProfileHelper::ToString(c.Profil) + " " + TEnum<TV::TKind>::Name(c.Kind));
        double cc = 0, o = 0;
        TV::HoleOffsets(c.Profil, c.Kind, cc, o);
        EXPECT_EQ(cc, c.C);
        // The call returns the half distance, not the hole: for apKB40D outside, 40 - 34 = 6.
        EXPECT_EQ(cc - o, c.Lo);
    }
    double cc = 0, o = 0;
    // This kind has no hole rule and is refused with an assertion.
    EXPECT_THROW(TV::HoleOffsets(apKB40D, TV::kInnenABOB, cc, o), EAssertionFailed);
}

TEST(QvKolbrinVerschraubung, InnerSquareWithFlatHeadAndFittingScrews) {
    TV v("", apKB40D);
    v.Init("%s.M8x20", TV::kInnen, 9.5);
    // An opening dummy, four screws and a closing dummy.
    ASSERT_EQ(v.Count(), 6);
    EXPECT_TRUE(v.GetElement(0)->IsDummy());
    EXPECT_TRUE(v.GetElement(5)->IsDummy());
    // The closing dummy refers to the opening one, so the screws do not shift what is stacked
    // after it.
    EXPECT_EQ(v.GetElement(5)->StackRef(), v.GetElement(0));
    // The order goes round the square, which makes the alternating kinds below meet on the
    // diagonals: flat heads at 20/20 and 60/60, fitting screws at the other two corners.
    const char* seq[] = {"X20 Y20 Z9.5", "X60 Y20 Z9.5", "X60 Y60 Z9.5", "X20 Y60 Z9.5"};
    const TQvSchraube::TKind kind[] = {TQvSchraube::kFlachkopf7984, TQvSchraube::kPass7984,
                                       TQvSchraube::kFlachkopf7984, TQvSchraube::kPass7984};
    for (int i = 0; i < 4; ++i) {
        auto* s = dynamic_cast<TQvSchraube*>(v.GetElement(i + 1));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->StackOffsSeq(), seq[i]);
        EXPECT_EQ(s->Kind(), kind[i]);
        EXPECT_EQ(s->StackRef(), v.GetElement(0));
    }
}

// The outer holes lie at 3.5 and 46.5, but the third screw sits at 37.5/37.5, the position of the
// inner hole of this profile.
TEST(QvKolbrinVerschraubung, Aussen3MovesTheThirdScrewInwardOnlyInTheMolecule) {
    TV v("", apKB25D);
    v.Init("FK.M5x16", TV::kAussen3, 5);
    EXPECT_EQ(v.GetElement(1)->StackOffsSeq(), "X3.5 Y3.5 Z5");
    EXPECT_EQ(v.GetElement(2)->StackOffsSeq(), "X46.5 Y3.5 Z5");
    EXPECT_EQ(v.GetElement(3)->StackOffsSeq(), "X37.5 Y37.5 Z5");
    EXPECT_EQ(v.GetElement(4)->StackOffsSeq(), "X3.5 Y46.5 Z5");
    // Without "%s" all four are the same screw.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(static_cast<TQvSchraube*>(v.GetElement(i))->Kind(), TQvSchraube::kFlachkopf7984);
    }
    std::unique_ptr<TQvGroup> g =
        TV::CreateAsGroup("Gruppe", apKB25D, TV::kAussen3, 0, std::string("ZS.M5x16"));
    EXPECT_EQ(g->Name(), "Gruppe");
    // For the same kind the group holds three elements, where the molecule has four screws.
    EXPECT_EQ(g->Count(), 3);
}

TEST(QvKolbrinVerschraubung, BushesUnderTheScrews) {
    TV v("", apKB40D);
    v.Init("%s.M8x20", TV::kInnenABMB, 14.5);
    // Two dummies, four screws and four bushes; the bushes follow the screws at indexes 5 to 8.
    ASSERT_EQ(v.Count(), 10);
    for (int i = 5; i <= 8; ++i) {
        EXPECT_EQ(static_cast<TQvSchraube*>(v.GetElement(i))->Key(), "ABMB.Qv40");
        // The last two characters are the height: the bushes stay at Z0 while the screws were
        // given 14.5.
        EXPECT_EQ(
            v.GetElement(i)->StackOffsSeq().substr(v.GetElement(i)->StackOffsSeq().size() - 2),
            "Z0");
    }
    TQvGroup g("", apNone);
    int calls = 0;
    // The callback is asked once per hole and must return a new element each time, as the group
    // takes each one over.
    TV::AddToGroup(g, apKB40D, TV::kInnenABMB, 3, [&calls]() -> std::unique_ptr<TQvElement> {
        ++calls;
        return TQvSchraube::CreateInit("ZS.M8x30");
    });
    EXPECT_EQ(calls, 4);
    // Screw and bush alternate here, so even indexes are screws; in the molecule the four screws
    // come first.
    ASSERT_EQ(g.Count(), 8);
    // Each bush takes its screw's placement.
    EXPECT_EQ(g.GetElement(1)->TransformSeq(), g.GetElement(0)->TransformSeq());
    // Elements 12 and 14 of the matrix are the X and Z offsets: holes at 20 and 60, height 3.
    EXPECT_EQ(g.GetElement(0)->TM()[12], 20);
    EXPECT_EQ(g.GetElement(2)->TM()[12], 60);
    EXPECT_EQ(g.GetElement(2)->TM()[14], 3);
}

TEST(QvKolbrinVerschraubung, SquarePatternAroundTheOrigin) {
    TV v("Verschraubung", apNone);
    // This form takes the half distance and the height directly, so it needs no profile and the
    // square lies round the origin.
    v.Init("FK.M5x16", 6.0, 10.0);
    ASSERT_EQ(v.Count(), 6);
    EXPECT_EQ(v.GetElement(1)->StackOffsSeq(), "X-6 Y-6 Z10");
    EXPECT_EQ(v.GetElement(3)->StackOffsSeq(), "X6 Y6 Z10");
}

// The connection cannot be created from a file line. The refusal has to be an eMinor, not an
// assertion, and must name the class.
TEST(QvKolbrinVerschraubung, AnElementLineIsRefusedNamingTheClass) {
    try {
        CreateByName("TQvKTRX_Stirnplattenverschraubung", "Profil=apKB40D");
        FAIL() << "created";
    } catch (const TQvElement::eMinor& x) {
        EXPECT_NE(std::string(x.what()).find("TQvKTRX_Stirnplattenverschraubung"),
                  std::string::npos);
    }
}
} // namespace
