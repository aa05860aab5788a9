// The rests and contact elements: creation texts against their boxes, docking points, corners
// and sections; the ball tip's contact ball and pick points; the drawing of each kind.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "DrawKernel.h"
#include "QvDrawParts.h"
#include "QvParts2.h"

namespace {
using TCorners = std::vector<TVector3D>;

// Elements are created from texts or filled through Init, then checked for box, docking points,
// corners, tags, contact ball and drawing. The two helpers record what an element draws: one picks
// out its labels, the other compares it with a plain drawing routine.
class QvParts2 : public TCatalogueTest {
protected:
    // Draws the element, whose DoDraw is recorded by Calls, and returns its text calls in drawing
    // order. It leaves the names switch alone, so the caller sets it beforehand.
    std::vector<std::string> Texts(TQvElement& E) {
        std::vector<std::string> res;
        for (const std::string& c : Calls([&] { E.DoDraw(); })) {
            if (c.rfind("text", 0) == 0) {
                res.push_back(c);
            }
        }
        return res;
    }
    // The element draws what the routine draws, names off.
    testing::AssertionResult DrawsAs(TQvElement& E, const std::function<void()>& Routine) {
        // A label would add text calls that the bare routine does not make, so names go off before
        // either side is recorded. They stay off afterwards, and a test that wants labels switches
        // them on itself.
        K.SetDrawNames(false);
        return DrawsCalls(Calls([&] { E.DoDraw(); }), Calls(Routine));
    }
};

// The prism block shows how its docking points arise: the upper one is at half length and half
// width on the groove's bottom, 30 - 10 = 20, and the groove adds two corners at its ends to the
// eight of the box. Without D the point moves up to 30 and the extra corners vanish.
TEST_F(QvParts2, EveryRestFromItsCreationText) {
    // For the roller with D25, half the diameter, 12.5, is rounded to the width 13, and 25 + 25/4
    // = 31.25 becomes the height 31, while the corners keep the unrounded 10.41666667. A foot's
    // lower docking point is half a raster out, -20 for 40 and -12.5 for 25; the roller's is a
    // whole raster, -40.
    const TPartCase cases[] = {
        {"a ball tip stands on its foot diameter",
         "TQvKugelspitze",
         "K10 DA8 DB20 L30 TYP2",
         {-10, -10, 0},
         {10, 10, 30},
         {0, 0, 30},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {10, 0, 0}, {-10, 0, 0}, {0, 10, 0}, {0, -10, 0}},
         {{"Typ", "KU"},
          {"Laenge", "20"},
          {"Hoehe", "30"},
          {"Durchm", "20"},
          {"ParamK", "10"},
          {"ParamDA", "8"},
          {"ParamDB", "20"},
          {"ParamL", "30"}}},
        {"the sprung tip's corners lie on its tip diameter",
         "TQvSpitzeFE",
         "DA10 DB20 L40",
         {-10, -10, 0},
         {10, 10, 40},
         {0, 0, 40},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {0, 0, 40}, {5, 0, 0}, {-5, 0, 0}, {0, 5, 0}, {0, -5, 0}},
         {{"Typ", "SF"}, {"Breite", "20"}}},
        {"the long centring tip",
         "TQvSpitzeF1",
         "DA10 DB20 L40",
         {-10, -10, 0},
         {10, 10, 40},
         {0, 0, 40},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {0, 0, 40}, {5, 0, 0}, {-5, 0, 0}, {0, 5, 0}, {0, -5, 0}},
         {{"Typ", "S1"}}},
        {"the short centring tip stands on its tip diameter",
         "TQvSpitzeF2",
         "DA12 L30",
         {-6, -6, 0},
         {6, 6, 30},
         {0, 0, 30},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {0, 0, 30}, {6, 0, 0}, {-6, 0, 0}, {0, 6, 0}, {0, -6, 0}},
         {{"Typ", "S2"}}},
        {"the reference ball: its top and its equator",
         "TQvRefKugel",
         "D20 L50",
         {-10, -10, 0},
         {10, 10, 50},
         {0, 0, 50},
         {0, 0, 0},
         TCorners{{0, 0, 50}, {0, 10, 40}, {0, -10, 40}, {10, 0, 40}, {-10, 0, 40}},
         {{"Typ", "RK"}}},
        {"a prism block holds its workpiece in the groove's bottom",
         "TQvPrismenblock",
         "L100 B50 H30 D10",
         {0, 0, 0},
         {100, 50, 30},
         {50, 25, 20},
         {50, 25, 0},
         BoxCorners(0, 0, 0, 100, 50, 30) + TCorners{{0, 25, 20}, {100, 25, 20}},
         {{"Typ", "PB"}, {"Delta", "10"}}},
        {"a prism block without groove",
         "TQvPrismenblock",
         "L100 B50 H30",
         {0, 0, 0},
         {100, 50, 30},
         {50, 25, 30},
         {50, 25, 0},
         BoxCorners(0, 0, 0, 100, 50, 30),
         {{"Delta", "0"}}},
        {"a foot of the table floats 2 above its origin",
         "TQvFuss",
         "N240205 Bez=Fuss Profil=apQv40D",
         {-19.5, -19.5, 2},
         {19.5, 19.5, 10},
         {0, 0, 0},
         {-20, -20, 0},
         BoxCorners(-19.5, -19.5, 2, 19.5, 19.5, 10),
         {{"Typ", ""}, {"Name", "Fuss"}}},
        {"a foot outside the table is 24 x 24 x 4",
         "TQvFuss",
         "N999 Bez=Fuss Profil=apQv25D",
         {-12, -12, 2},
         {12, 12, 6},
         {0, 0, 0},
         {-12.5, -12.5, 0},
         BoxCorners(-12, -12, 2, 12, 12, 6),
         {{"Typ", ""}}},
        {"the high crane eye of the table",
         "TQvKranoese",
         "N240211 Bez=Kranöse StackMinusRM40",
         {-25, -12.5, 0},
         {25, 12.5, 80},
         {0, 0, 0},
         {-20, -20, 0},
         BoxCorners(-25, -12.5, 0, 25, 12.5, 80),
         {{"Typ", ""}, {"Name", "Kranöse"}}},
        {"any other crane eye is 45 high",
         "TQvKranoese",
         "N123",
         {-25, -12.5, 0},
         {25, 12.5, 45},
         {0, 0, 0},
         {0, 0, 0},
         BoxCorners(-25, -12.5, 0, 25, 12.5, 45),
         {{"Typ", ""}}},
        {"a roller's box rounds its width and height, halves away from zero",
         "TQvBockrolle",
         "D25 Profil=apQv40D",
         {-12.5, -6.5, 0},
         {12.5, 6.5, 31},
         {0, 0, 31},
         {-40, -40, 0},
         TCorners{{12.5, 10.41666667, 0},
                  {12.5, -10.41666667, 0},
                  {-12.5, 10.41666667, 0},
                  {-12.5, -10.41666667, 0}},
         {{"Typ", "ROL"}, {"Breite", "13"}, {"Hoehe", "31"}}},
        {"the gap setter",
         "TQvFugrion",
         "D20 H30",
         {-10, -10, 0},
         {10, 10, 30},
         {0, 0, 30},
         {0, 0, 0},
         TCorners{{10, 10, 0}, {10, -10, 0}, {-10, 10, 0}, {-10, -10, 0}},
         {{"Typ", "GAP"}}},
        {"a sign plate with its text",
         "TQvSchild",
         "L60 B20 H3 T\"Halter 1\"",
         {0, 0, 0},
         {60, 20, 3},
         {0, 0, 3},
         {0, 0, 0},
         TCorners{{0, 0, 0}, {60, 0, 0}, {0, 20, 0}, {60, 20, 0}},
         {{"Typ", "LB"}, {"Text", "Halter 1"}}},
        {"a locating pin: its base and its pin",
         "TQvAbstecker",
         "LA50 B20 H10 LB35 D8 R4",
         {0, -10, 0},
         {50, 10, 10},
         {0, 0, 10},
         {0, 10, 0},
         TCorners{{0, 10, 0}, {0, -10, 0}, {50, 10, 0}, {50, -10, 0}, {35, 0, 0}, {35, 0, 10}},
         {{"Typ", "ABS"}, {"Laenge", "50"}}},
        {"a hold-down mount hangs below its origin",
         "TQvAufnNied",
         "LL40",
         {-16, -16, -2},
         {48, 16, 0},
         {0, 0, 0},
         {0, 0, -2},
         TCorners{{0, 0, 0}, {64, 0, 0}},
         {{"Typ", "NA"}, {"Laenge", "64"}, {"Breite", "32"}, {"Hoehe", "2"}}},
        {"a hold-down mount of its own diameter and depth",
         "TQvAufnNied",
         "LL20 D=16 StackZ=5",
         {-12, -12, -5},
         {28, 12, 0},
         {0, 0, 0},
         {0, 0, -5},
         TCorners{{0, 0, 0}, {40, 0, 0}},
         {{"Typ", "NA"}}},
    };
    // The last two rows fix the hold-down mount's length. Its box ends 8 beyond LL and starts half
    // its width before the origin, so LL40 with width 32 gives 40 + 8 + 16 = 64, and LL20 with
    // width 24 gives 20 + 8 + 12 = 40. StackZ=5 replaces the default depth 2.
    for (const TPartCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = CreatePart(c.Class, c.Text);
        ASSERT_TRUE(e);
        EXPECT_TRUE(IsPart(*e, c));
    }
}

TEST_F(QvParts2, TagsAndColoursOfTheRests) {
    // Connectors is the opposite of the tag tgNoVerbinder, so true means that the tag must be
    // absent. A null Color stands for the colour a freshly built TQvElement has.
    struct TCase {
        const char* Class;
        const char* Text;
        bool Connectors, Layer;
        const TBaseColor* Color;
    } cases[] = {
        {"TQvKugelspitze", "K10 DA8 DB20 L30", false, true, &QvColorYellow},
        {"TQvSpitzeF2", "DA12 L30", false, true, &QvColorYellow},
        {"TQvRefKugel", "D20 L50", false, true, &QvColorYellow},
        {"TQvPrismenblock", "L10 B10 H10", false, true, &QvColorYellow},
        {"TQvBockrolle", "D20 Profil=apQv25D", false, false, &QvColorLime},
        {"TQvFugrion", "D20 H30", false, false, &QvColorLime},
        {"TQvAbstecker", "LA50 B20 H10", true, false, &QvColorLime},
        {"TQvAufnNied", "LL40", false, false, &QvColorRed},
        {"TQvSchild", "L60 B20 H3", true, false, &QvColorYellow},
        {"TQvFuss", "Profil=apQv25D", true, false, nullptr},
        {"TQvKranoese", "", true, false, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Class);
        auto e = CreatePart(c.Class, c.Text);
        // Inverted on purpose of the table's wording: the tag forbids what the column allows.
        EXPECT_EQ(e->Tagged(tgNoVerbinder), !c.Connectors);
        EXPECT_EQ(e->Tagged(tgShouldHaveLayer), c.Layer);
        if (c.Color) {
            EXPECT_EQ(e->Color().FIndex, c.Color->FIndex);
        } else {
            EXPECT_EQ(e->Color().FIndex, TQvElement().Color().FIndex) << "the element's default";
        }
    }
}

TEST_F(QvParts2, NamesOfFeetAndCraneEyes) {
    // A label made of digits alone is not taken as a name; the class name steps in. F1 and 12.5
    // are not whole numbers and are kept as they are.
    EXPECT_EQ(CreatePart("TQvFuss", "Bez=4711 Profil=apQv25D")->Name(), "TQvFuss")
        << "a whole number names the class";
    EXPECT_EQ(CreatePart("TQvKranoese", "Bez=12")->Name(), "TQvKranoese");
    EXPECT_EQ(CreatePart("TQvFuss", "Bez=F1 Profil=apQv25D")->Name(), "F1");
    EXPECT_EQ(CreatePart("TQvFuss", "Bez=12.5 Profil=apQv25D")->Name(), "12.5")
        << "only a whole number";
    // The Name key looks like a source for the article but is not one on this path. The same text
    // handed to Init does yield 654321.
    auto named = CreatePart("TQvKugelspitze", "Name=\"N654321 Kugel\" K10 L30");
    EXPECT_EQ(named->BaseArtNr(), "") << "the creation from parameters passes no name to Init";
    TQvKugelspitze k;
    k.Init("N654321 Kugel", 10, 8, 20, 30, 0);
    EXPECT_EQ(k.BaseArtNr(), "654321");
    TQvAufnNied a;
    // The form N plus number is not enough by itself: N1 gives no article, while the six digits
    // above do.
    a.Init("N1", 40, 32, 2);
    EXPECT_EQ(a.BaseArtNr(), "") << "a short name gives no article";
}

TEST_F(QvParts2, TheCraneEyeOfItsInitializer) {
    TQvKranoese k;
    // An unnamed eye gets its height from the diameter: 30 + 7.5 = 37.5, rounded to 38, and its
    // box reaches 15 to each side. The last argument, 99, does not appear in the size.
    k.Init("", 30, 99);
    EXPECT_TRUE(NearVec(k.MaxVector(), {15, 15, 38})) << "D + D/4 rounded, halves away";
    EXPECT_EQ(k.DD, 30);
    // Init colours the eye lime, whereas an eye made from an empty creation text has the element's
    // default colour.
    EXPECT_EQ(k.Color().FIndex, QvColorLime.FIndex);
    // Init on the same object replaces the earlier size; with a name the height is 50 and no
    // longer follows the diameter.
    k.Init("Öse", 30, 99);
    EXPECT_TRUE(NearVec(k.MaxVector(), {15, 15, 50})) << "50 high with a name";
}

TEST_F(QvParts2, TheBallTipsContactBall) {
    auto e = CreatePart("TQvKugelspitze", "K10 DA8 DB20 L30");
    auto& k = dynamic_cast<TQvKugelspitze&>(*e);
    // The centre lies half the ball diameter below the tip's end: 30 - 10/2 = 25, with radius 5.
    EXPECT_TRUE(NearVec(k.AnlageKugel().Center, {0, 0, 25}));
    EXPECT_EQ(k.AnlageKugel().Radius, 5);
    k.SetName("Kugel");
    EXPECT_EQ(k.StatusInfo(), "Kugel Anlagekugel korrigiert X0 Y0 Z25 R5");
    // The quarter turn comes first and carries the centre from {0, 0, 25} to {25, 0, 0}; the shift
    // by 100 then gives 125. The status text must follow the placement as well.
    k.RY90();
    k.TX(100);
    EXPECT_TRUE(NearVec(k.AnlageKugel().Center, {125, 0, 0})) << "in model coordinates";
    EXPECT_EQ(k.StatusInfo(), "Kugel Anlagekugel korrigiert X125 Y0 Z0 R5");
    // An odd diameter keeps its half: radius 7/2 = 3.5 and centre 30 - 3.5 = 26.5. Without a name
    // the text starts with the separating blank.
    auto odd = CreatePart("TQvKugelspitze", "K7 L30");
    EXPECT_EQ(dynamic_cast<TQvKugelspitze&>(*odd).StatusInfo(),
              " Anlagekugel korrigiert X0 Y0 Z26.5 R3.5");
}

// Two tips 29 mm apart on a diagonal: their boxes of 24 overlap, their round bodies do not. One
// made longer, as a carried ball is, reaches down to the other's foot by its new length.
TEST_F(QvParts2, BallTipsMeetByTheirRoundBodies) {
    auto a = CreatePart("TQvKugelspitze", "K12 DA10 DB24 L50");
    auto b = CreatePart("TQvKugelspitze", "K12 DA10 DB24 L50");
    // The shift of 20.5 on both axes is less than the box width 24, so the boxes overlap, but the
    // axes are 20.5 x 1.414 = 29 apart, more than the two radii 12 + 12. The lift of 6 leaves the
    // heights overlapping, so the round shape alone decides.
    b->TX(20.5);
    b->TY(20.5);
    b->TZ(6);
    EXPECT_FALSE(a->Collision(b.get()));
    // Asked from the other side too, since the answer must not depend on which tip is the caller.
    EXPECT_FALSE(b->Collision(a.get()));
    auto c = CreatePart("TQvKugelspitze", "K12 DA10 DB24 L50");
    // Here the axes are 16 x 1.414 = 22.6 apart, closer than 24, so the round bodies would meet.
    // Only the height keeps them apart: the first tip ends at 50 and this one starts at 60.
    c->TX(16);
    c->TY(16);
    c->TZ(60);
    EXPECT_FALSE(a->Collision(c.get())) << "above the other's end";
    auto& k = dynamic_cast<TQvKugelspitze&>(*a);
    // Init gives the tip its new length of 80 after Collision has already been asked with 50.
    // Invalidate follows the new size and precedes the next question; the heights now overlap from
    // 60 to 80.
    k.Init("", 12, 10, 24, 80, 0);
    k.Invalidate();
    EXPECT_TRUE(a->Collision(c.get())) << "made 80 long";
}

TEST_F(QvParts2, TheBallTipsPickPointsCarryTangents) {
    auto e = CreatePart("TQvKugelspitze", "K10 DA8 DB20 L30");
    // The turn is there to tell local from model coordinates: the points below must come back as
    // if the tip still stood upright.
    e->RY90();
    auto pts = e->CreatePoints(true);
    // Two points are expected, the ball's centre and its top; the count is asserted because both
    // are then read by index.
    ASSERT_EQ(pts->Count(), 2);
    const TLocalPickPoint& centre = (*pts)[0];
    const TLocalPickPoint& top = (*pts)[1];
    EXPECT_TRUE(NearVec(centre.P(), {0, 0, 25})) << "local coordinates";
    EXPECT_TRUE(NearVec(centre.N(), {0, 0, 1}));
    // The length is 1.25 x 5 = 6.25, split by the 30 degree turn into 0.5 in X and 0.8660254 in Z.
    // That factor is cut to seven digits, hence the explicit tolerance.
    EXPECT_TRUE(NearVec(centre.T(), {0.5 * 6.25, 0, 0.8660254 * 6.25}, 1e-6))
        << "Z turned by 30 degrees about Y, 1.25 K/2 long";
    EXPECT_TRUE(NearVec(top.P(), {0, 0, 30}));
    EXPECT_TRUE(NearVec(top.T(), {0.5 * 1.25, 0, 0.8660254 * 1.25}, 1e-6)) << "0.25 K/2 long";
    // The placement travels in the point's matrix TM. Applied to the local top {0, 0, 30}, the
    // quarter turn about Y gives {30, 0, 0}.
    EXPECT_TRUE(NearVec(TransformPoint3D(top.P(), top.TM()), {30, 0, 0}))
        << "with the element's placement";
}

// The routines are called with literal sizes, so each pair checks both the parsing of the text and
// the order in which the element hands its fields on.
TEST_F(QvParts2, EachRestDrawsThroughItsRoutine) {
    auto ball = CreatePart("TQvKugelspitze", "K10 DA8 DB20 L30 TYP3");
    // The number after TYP reaches the routine as its last argument and selects nothing in the
    // box.
    EXPECT_TRUE(DrawsAs(*ball, [] { DrawBallTip(10, 8, 20, 30, 3); }));
    auto fe = CreatePart("TQvSpitzeFE", "DA10 DB20 L40");
    EXPECT_TRUE(DrawsAs(*fe, [] { DrawTipFE(10, 20, 40); }));
    auto f1 = CreatePart("TQvSpitzeF1", "DA10 DB20 L40");
    EXPECT_TRUE(DrawsAs(*f1, [] { DrawTipF1(10, 20, 40); }));
    auto f2 = CreatePart("TQvSpitzeF2", "DA12 L30");
    EXPECT_TRUE(DrawsAs(*f2, [] { DrawTipF2(12, 30); }));
    auto ref = CreatePart("TQvRefKugel", "D20 L50");
    EXPECT_TRUE(DrawsAs(*ref, [] { DrawRefBall(20, 50); }));
    auto prism = CreatePart("TQvPrismenblock", "L100 B50 H30 D10");
    EXPECT_TRUE(DrawsAs(*prism, [] { DrawGrooveBox(100, 50, 30, 10); }));
    auto roller = CreatePart("TQvBockrolle", "D30 Profil=apQv40D");
    EXPECT_TRUE(DrawsAs(*roller, [] { DrawRollerBlock(30); }));
    auto gap = CreatePart("TQvFugrion", "D20 H30");
    EXPECT_TRUE(DrawsAs(*gap, [] { DrawGapSetter(20, 30); }));
    auto pin = CreatePart("TQvAbstecker", "LA50 B20 H10 LB35 D8 R4");
    // R4 is in the text but not among the arguments; the pin holder is drawn from its base sizes,
    // LB and D.
    EXPECT_TRUE(DrawsAs(*pin, [] { DrawPinHolder(50, 20, 10, 35, 8); }));
    auto mount = CreatePart("TQvAufnNied", "LL40");
    // The routine receives the finished length 64 and the default width 32, not the LL40 of the
    // text.
    EXPECT_TRUE(DrawsAs(*mount, [] { DrawHolderBar(64, 32, 2); }));
    auto sign = CreatePart("TQvSchild", "L60 B20 H3 T\"A1\"");
    EXPECT_TRUE(DrawsAs(*sign, [] { DrawRidgeBox(60, 20, 3, 0); }));
    // The eye is set up by Init with a diameter and without a name, the case in which the ring nut
    // is drawn; a named eye shows a box instead.
    TQvKranoese eye;
    eye.Init("", 30, 0);
    EXPECT_TRUE(DrawsAs(eye, [] { DrawCraneEye(30); }));
}

TEST_F(QvParts2, ANamedCraneEyeShowsItsBox) {
    auto eye = CreatePart("TQvKranoese", "N240211 Bez=Kranöse");
    K.SetDrawNames(false);
    const auto calls = Calls([&] { eye->DoDraw(); });
    // The qualified call bypasses the virtual override and records the base element's own drawing,
    // which a named eye must match exactly.
    EXPECT_TRUE(DrawsCalls(calls, Calls([&] { eye->TQvElement::DoDraw(); })));
    EXPECT_FALSE(DrawsCalls(calls, Calls([] { DrawCraneEye(0); })))
        << "the ring nut of diameter 0 would show nothing";
    // Without this check two empty recordings would count as equal and the comparison with the
    // base drawing would prove nothing.
    EXPECT_FALSE(calls.empty());
}

// A tip writes its label twice, the second copy turned by 180 degrees, as the sixth number shows.
// The names carry an N with six digits, the form from which Init takes an article.
TEST_F(QvParts2, TheLabelsOfTipsAndSigns) {
    TQvKugelspitze ball;
    ball.Init("N123456 Kugel", 10, 8, 20, 30, 0);
    // The switch must be on before the first recording; the texts of all five elements are
    // collected under it.
    K.SetDrawNames(true);
    EXPECT_TRUE(DrawsCalls(Texts(ball),
                           {"text 0 0 20 0 270 0 0 -2.5 4 5", "text 0 0 20 0 270 180 0 -2.5 4 5"}));
    TQvSpitzeFE fe;
    fe.Init("N123456 Spitze", 10, 20, 40);
    EXPECT_TRUE(DrawsCalls(Texts(fe),
                           {"text 0 0 20 0 90 0 0 -2.5 9 5", "text 0 0 20 0 90 180 0 -2.5 9 5"}));
    TQvSpitzeF1 f1;
    f1.Init("N123456 Spitze", 10, 20, 40);
    EXPECT_TRUE(DrawsCalls(Texts(f1),
                           {"text 0 0 25 0 90 0 0 -2.5 5 5", "text 0 0 25 0 90 180 0 -2.5 5 5"}));
    TQvSpitzeF2 f2;
    f2.Init("N123456 Spitze", 12, 30);
    EXPECT_TRUE(DrawsCalls(Texts(f2),
                           {"text 0 0 28 0 90 0 0 -2.5 6 5", "text 0 0 28 0 90 180 0 -2.5 6 5"}));
    auto sign = CreatePart("TQvSchild", "L60 B20 H3 T\"A1\"");
    // The sign's text has size 5 and is centred on the width, (20 - 5) / 2 = 7.5, at the height of
    // the plate's top, 3. It is written once.
    EXPECT_TRUE(DrawsCalls(Texts(*sign), {"text 5 7.5 3 0 0 0 0 0 0 5"}));
    K.SetDrawNames(false);
    // The list type is spelled out because pointers to different classes give the compiler no
    // common type to deduce. The list merely borrows the elements; the sign stays with its own
    // pointer.
    for (TQvElement* e : std::initializer_list<TQvElement*>{&ball, &fe, &f1, &f2, sign.get()}) {
        EXPECT_TRUE(Texts(*e).empty()) << e->ClassName() << ": no labels while names are off";
    }
}

TEST_F(QvParts2, ClonesKeepTheirOwnFields) {
    auto ball = CreatePart("TQvKugelspitze", "K10 DA8 DB20 L30 TYP2");
    // release() takes the clone out of its temporary pointer, which would otherwise destroy it at
    // the end of this statement and leave b dangling. The next line takes ownership again.
    auto& b = dynamic_cast<TQvKugelspitze&>(*TQvElement::Clone(*ball).release());
    std::unique_ptr<TQvElement> own(&b);
    EXPECT_EQ(b.TTyp, 2) << "the drawn variant";
    EXPECT_EQ(b.KK, 10);
    EXPECT_EQ(b.DD1, 8);
    EXPECT_EQ(b.DD2, 20);
    EXPECT_EQ(b.LL, 30);
    auto pin = CreatePart("TQvAbstecker", "LA50 B20 H10 LB35 D8 R4");
    // The clone is held in cp for as long as p refers to it.
    auto cp = TQvElement::Clone(*pin);
    const auto& p = dynamic_cast<const TQvAbstecker&>(*cp);
    EXPECT_EQ(p.RR, 4) << "kept though never drawn";
    EXPECT_EQ(p.LL1, 35);
    // The pin holder accepts connectors, so its clone must not pick up the tag that the ball tip
    // and similar rests carry.
    EXPECT_FALSE(p.Tagged(tgNoVerbinder));
    auto sign = CreatePart("TQvSchild", "L60 B20 H3 T\"A1\"");
    // The text TT is checked on a temporary clone, which lives until the end of the full
    // expression; the same holds for the roller, the gap setter and the prism block.
    EXPECT_EQ(dynamic_cast<const TQvSchild&>(*TQvElement::Clone(*sign)).TT, "A1");
    auto roller = CreatePart("TQvBockrolle", "D30 Profil=apQv40D");
    EXPECT_EQ(dynamic_cast<const TQvBockrolle&>(*TQvElement::Clone(*roller)).DD, 30);
    auto gap = CreatePart("TQvFugrion", "D20 H30");
    EXPECT_EQ(dynamic_cast<const TQvFugrion&>(*TQvElement::Clone(*gap)).HH, 30);
    auto prism = CreatePart("TQvPrismenblock", "L10 B10 H10 D3");
    EXPECT_EQ(dynamic_cast<const TQvPrismenblock&>(*TQvElement::Clone(*prism)).DD, 3);
}
} // namespace
