// The legacy clamps: creation texts against boxes, docking points, corners and sections; the
// article they need, the writer's "NWR", clones and the routines they draw through.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "DrawKernel.h"
#include "QvDrawParts.h"
#include "QvParts2.h"
#include "SysIniFile.h"

namespace {
using TCorners = std::vector<TVector3D>;

// Most of these tests share one creation text, Toggle, and check what the clamp classes make of
// it: box and docking point, tags, written section, clone and drawing calls. The suction cup
// serves as the counterexample that needs no article.
class QvParts2Clamps : public TCatalogueTest {};

// LA, LB and LC arrive in the fields LL1, LL2 and LL3, HOR in BHOR and SCREW in BSCREW. The
// expected box runs from -58 (LA) to 158 (LB + LC = 38 + 120), so the written length is 216, and
// BB12 gives 6 to either side.
const char* const Toggle = "N88814 LA58 M8 HH46 LB38 BB12 LC120 HOR2 SCREW0";

TEST_F(QvParts2Clamps, EveryLegacyClampFromItsCreationText) {
    // The four toggle clamps share text, box, corner and written sizes; a row differs in its
    // class, its upper docking point and the type code it writes.
    auto toggle = [](const char* Why, const char* Class, TVector3D SP, const char* Typ) {
        return TPartCase{Why,
                         Class,
                         Toggle,
                         {-58, -6, 0},
                         {158, 6, 46},
                         SP,
                         {0, 0, 0},
                         TCorners{{0, 0, 0}},
                         {{"Typ", Typ}, {"Laenge", "216"}, {"Breite", "12"}, {"Hoehe", "46"}}};
    };
    // The spring's written length is LL + BB = 40 + 5 = 45, while its box runs from -5 to 40. The
    // strap's width 20 lies 10 to either side of its axis. The cup's box follows the larger
    // diameter, DB40, so it reaches 20 each way.
    const TPartCase cases[] = {
        toggle("kind 1 docks below its arm", "TQvKniehebel1", {-42, 0, 30}, "K1"),
        toggle("kind 2 docks at its foot", "TQvKniehebel2", {-42, 0, 0}, "K2"),
        toggle("kind 3 as kind 1", "TQvKniehebel3", {-42, 0, 30}, "K3"),
        toggle("kind 4 docks on top and writes the code of kind 1", "TQvKniehebel4", {-42, 0, 46},
               "K1"),
        {"the clamp holder",
         "TQvKlemmhalter",
         "N4711 DD20 LL50",
         {0, 0, 0},
         {20, 20, 50},
         {0, 0, 50},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {0, 0, 50}},
         {{"Typ", "KH"}}},
        {"the hold-down spring reaches back by its width",
         "TQvNiederhalter",
         "N55152 LL40 BB5 HH30",
         {-5, -5, 0},
         {40, 5, 30},
         {40, 0, -20},
         {0, 0, 0},
         TCorners{{0, 0, 30}, {45, 0, 0}},
         {{"Typ", "NH"}, {"Laenge", "45"}}},
        {"the strap clamp lies about its axis and docks at its nose",
         "TQvPratze",
         "N250140 LL60 BB20 HH15 MM10",
         {0, -10, 0},
         {60, 10, 15},
         {0, 0, 0},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {0, 0, 15}, {60, 0, 0}, {60, 0, 15}},
         {{"Typ", "PR"}}},
        {"the suction cup needs no article and writes no code",
         "TQvSauger",
         "DA20 DB40 L30",
         {-20, -20, 0},
         {20, 20, 30},
         {0, 0, 30},
         {0, 0, 0},
         BoxCorners(-20, -20, 0, 20, 20, 30),
         {{"Typ", ""}}},
    };
    for (const TPartCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = CreatePart(c.Class, c.Text);
        // Ends the test on a null part, because IsPart takes it by reference.
        ASSERT_TRUE(e);
        EXPECT_TRUE(IsPart(*e, c));
    }
}

TEST_F(QvParts2Clamps, TagsAndColours) {
    for (const char* cls : {"TQvKniehebel1", "TQvKlemmhalter", "TQvNiederhalter", "TQvPratze"}) {
        SCOPED_TRACE(cls);
        // The toggle text also serves the other classes here, since it carries the N they need to
        // be created at all.
        auto e = CreatePart(cls, Toggle);
        EXPECT_TRUE(e->Tagged(tgNoCollision));
        EXPECT_TRUE(e->Tagged(tgNoVolume));
        EXPECT_EQ(e->Color().FIndex, QvColorSalmon.FIndex);
        // Of the four classes, the clamp holder alone is expected to carry this tag, so the
        // comparison yields true for it and false for the rest.
        EXPECT_EQ(e->Tagged(tgShouldHaveLayer), std::string(cls) == "TQvKlemmhalter");
    }
    auto cup = CreatePart("TQvSauger", "DA20 DB40 L30");
    EXPECT_FALSE(cup->Tagged(tgNoCollision));
    EXPECT_FALSE(cup->Tagged(tgNoVolume));
    EXPECT_EQ(cup->Color().FIndex, QvColorYellow.FIndex) << "the rest colour";
    EXPECT_EQ(dynamic_cast<TQvSauger&>(*cup).LL1, 0) << "always 0 from parameters";
    // The text has no key for BB, yet the field is 12.5; the drawing test passes the same value to
    // DrawClampHolder.
    EXPECT_EQ(dynamic_cast<TQvKlemmhalter&>(*CreatePart("TQvKlemmhalter", "N1 DD20 LL50")).BB,
              12.5);
}

TEST_F(QvParts2Clamps, AClampWithoutArticleIsRefused) {
    for (const char* cls :
         {"TQvKniehebel1", "TQvKniehebel4", "TQvKlemmhalter", "TQvNiederhalter", "TQvPratze"}) {
        SCOPED_TRACE(cls);
        // The text has sizes but no N, so creation must throw eMinor instead of returning a clamp
        // without article.
        EXPECT_THROW(CreatePart(cls, "LA58 M8 HH46"), TQvElement::eMinor);
    }
    EXPECT_NO_THROW(CreatePart("TQvSauger", "DA20 DB40 L30"));
}

TEST_F(QvParts2Clamps, NwrOneLeavesTheClampOutOfTheFile) {
    // Toggle is a plain character pointer, so it is turned into a std::string before the suffix
    // can be appended.
    auto quiet = CreatePart("TQvKniehebel2", std::string(Toggle) + " NWR1");
    EXPECT_TRUE(quiet->Tagged(tgNoWrite));
    TSysIniFile ini;
    // WriteQVX advances this counter for a section it writes, so 0 afterwards shows that none was
    // numbered.
    int n = 0;
    quiet->WriteQVX(ini, n);
    EXPECT_EQ(n, 0) << "no section";
    EXPECT_FALSE(ini.SectionExists("Qv-0001"));
    // The switch is the value 1, not the presence of the key: NWR2 leaves the tag off and the
    // section is written as usual.
    auto loud = CreatePart("TQvKniehebel2", std::string(Toggle) + " NWR2");
    EXPECT_FALSE(loud->Tagged(tgNoWrite)) << "any other value";
    EXPECT_EQ(WrittenKey(*loud, "Typ"), "K2");
}

TEST_F(QvParts2Clamps, ClonesKeepTheirLabelsAndSizes) {
    auto spring = CreatePart("TQvNiederhalter", "N55152 Bez=Feder LL40 BB5 HH30");
    EXPECT_EQ(dynamic_cast<TQvNiederhalter&>(*spring).NN, "Feder");
    EXPECT_EQ(dynamic_cast<const TQvNiederhalter&>(*TQvElement::Clone(*spring)).NN, "Feder");
    auto toggle = CreatePart("TQvKniehebel1", std::string(Toggle) + " Bez=K1");
    // The clone stays in a named pointer because k refers into it over several checks. Where a
    // clone is used in a single expression, the temporary lives long enough.
    auto c = TQvElement::Clone(*toggle);
    const auto& k = dynamic_cast<const TQvKniehebel1&>(*c);
    EXPECT_EQ(k.NN, "K1");
    EXPECT_EQ(k.LL3, 120);
    EXPECT_EQ(k.BHOR, 2);
    EXPECT_TRUE(NearVec(k.StackPlus(), {-42, 0, 30}));
    auto strap = CreatePart("TQvPratze", "N250140 Bez=P LL60 BB20 HH15 MM10");
    EXPECT_EQ(dynamic_cast<const TQvPratze&>(*TQvElement::Clone(*strap)).MM, 10);
    auto cup = CreatePart("TQvSauger", "DA20 DB40 L30");
    EXPECT_EQ(dynamic_cast<const TQvSauger&>(*TQvElement::Clone(*cup)).DD2, 40);
}

TEST_F(QvParts2Clamps, EachClampDrawsThroughItsRoutine) {
    K.SetDrawNames(true);
    // The expected sizes are set by hand, not read from the part, so a creation text landing in
    // the wrong field shows up as different drawing calls.
    TToggleClampDims d;
    d.NN = "K";
    d.LL1 = 58;
    d.MM = 8;
    d.HH = 46;
    d.LL2 = 38;
    d.BB = 12;
    d.LL3 = 120;
    d.BSCREW = 1;
    d.BHOR = 1;
    const std::string text = "N88814 Bez=K LA58 M8 HH46 LB38 BB12 LC120 HOR1 SCREW1";
    // The text says HOR1 for all four kinds, but kinds 2 and 3 must reach their routine with BHOR
    // 0. Kinds 1 and 4 pass the 1 on.
    struct TCase {
        const char* Class;
        void (*Draw)(const TToggleClampDims&);
        int Hor;
    } cases[] = {{"TQvKniehebel1", DrawToggleClamp1, 1},
                 {"TQvKniehebel2", DrawToggleClamp2, 0},
                 {"TQvKniehebel3", DrawToggleClamp3, 0},
                 {"TQvKniehebel4", DrawToggleClamp4, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        auto e = CreatePart(c.Class, text);
        // A copy per row keeps the row's BHOR from carrying over into the next one.
        TToggleClampDims k = d;
        k.BHOR = c.Hor;
        EXPECT_TRUE(DrawsCalls(Calls([&] { e->DoDraw(); }), Calls([&] { c.Draw(k); })))
            << "with the label";
    }
    auto holder = CreatePart("TQvKlemmhalter", "N1 DD20 LL50");
    EXPECT_TRUE(
        DrawsCalls(Calls([&] { holder->DoDraw(); }), Calls([] { DrawClampHolder(20, 50, 12.5); })));
    // The spring is drawn by its own length and half-width, its tip where it docks.
    auto spring = CreatePart("TQvNiederhalter", "N1 Bez=F LL40 BB5 HH30");
    EXPECT_TRUE(
        DrawsCalls(Calls([&] { spring->DoDraw(); }), Calls([] { DrawHoldDown("F", 40, 5, 30); })));
    auto strap = CreatePart("TQvPratze", "N1 Bez=P LL60 BB20 HH15 MM10");
    EXPECT_TRUE(
        DrawsCalls(Calls([&] { strap->DoDraw(); }), Calls([] { DrawClaw("P", 60, 20, 15, 10); })));
    auto cup = CreatePart("TQvSauger", "DA20 DB40 L30");
    // The third argument is the cup's LL1, which stays 0 when the cup is made from parameters.
    EXPECT_TRUE(
        DrawsCalls(Calls([&] { cup->DoDraw(); }), Calls([] { DrawSuctionCup(20, 40, 0, 30); })));
}
} // namespace
