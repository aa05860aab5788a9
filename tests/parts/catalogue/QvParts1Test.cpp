// The rest base, the delta block and the user-defined part: creation texts against their boxes,
// docking points, corners and sections; articles from names; the delta block's labels.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "DrawKernel.h"
#include "QvDrawParts.h"
#include "QvParts1.h"

namespace {
// Holds the one helper that the label tests of the delta block share.
class QvParts1 : public TCatalogueTest {
protected:
    // Draws the element, records the calls and keeps the label calls in drawing order. The
    // geometry calls are dropped, so a label test does not depend on how the body is drawn.
    std::vector<std::string> Texts(TQvElement& E) {
        std::vector<std::string> res;
        for (const std::string& c : Calls([&] { E.DoDraw(); })) {
            // rfind with start position 0 can match only at the beginning, which makes it a prefix
            // test.
            if (c.rfind("text", 0) == 0) {
                res.push_back(c);
            }
        }
        return res;
    }
};

TEST_F(QvParts1, EveryKindFromItsCreationText) {
    // Each row gives the class and text, the box's minimum and maximum, StackPlus, StackMinus, the
    // corners and the written keys. For the delta block the side walls end at H - D, here 30 - 10
    // = 20, and the ridge runs at half the width at full height H. In the row with negative
    // volume, XM10 and XP-10 give -20 * 10 * 20 = -4000, so L, B and H are used instead.
    const TPartCase cases[] = {
        {"a delta block: the ridge ends above the box's lower top",
         "TQvDeltablock",
         "L100 B50 H30 D10",
         {0, 0, 0},
         {100, 50, 30},
         {50, 25, 30},
         {50, 25, 0},
         BoxCorners(0, 0, 0, 100, 50, 20) + std::vector<TVector3D>{{0, 25, 30}, {100, 25, 30}},
         {{"Typ", "DB"}, {"Laenge", "100"}, {"Breite", "50"}, {"Hoehe", "30"}, {"Delta", "10"}}},
        {"a delta block without roof: the eight corners only",
         "TQvDeltablock",
         "L100 B50 H30 D0",
         {0, 0, 0},
         {100, 50, 30},
         {50, 25, 30},
         {50, 25, 0},
         BoxCorners(0, 0, 0, 100, 50, 30),
         {{"Typ", "DB"}, {"Delta", "0"}}},
        {"a negative roof is stored as its size",
         "TQvDeltablock",
         "L40 B20 H10 D-4",
         {0, 0, 0},
         {40, 20, 10},
         {20, 10, 10},
         {20, 10, 0},
         BoxCorners(0, 0, 0, 40, 20, 6) + std::vector<TVector3D>{{0, 10, 10}, {40, 10, 10}},
         {{"Delta", "4"}}},
        {"a user-defined box wins over L, B and H",
         "TQvUserDefined",
         "Par=\"XM-10 XP10 YM-5 YP5 ZM0 ZP20 L1 B2 H3\"",
         {-10, -5, 0},
         {10, 5, 20},
         {0, 0, 20},
         {0, 0, 0},
         BoxCorners(-10, -5, 0, 10, 5, 20),
         {{"Typ", ""}, {"Name", "userdefined"}}},
        {"a box of negative volume falls through to L, B and H",
         "TQvUserDefined",
         "Par=\"XM10 XP-10 YM-5 YP5 ZM0 ZP20 L1 B2 H3\"",
         {0, 0, 0},
         {1, 2, 3},
         {0, 0, 3},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 1, 2, 3),
         {{"Typ", ""}}},
        {"a column of diameter D",
         "TQvUserDefined",
         "Par=\"D20 H5\"",
         {-10, -10, 0},
         {10, 10, 5},
         {0, 0, 5},
         {0, 0, 0},
         BoxCorners(-10, -10, 0, 10, 10, 5),
         {}},
        {"SX and SY alone keep the box's StackPlus height",
         "TQvUserDefined",
         "Par=\"L10 B20 H30 SX5 SY6\"",
         {0, 0, 0},
         {10, 20, 30},
         {5, 6, 30},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 10, 20, 30),
         {}},
        {"SZ moves the height too",
         "TQvUserDefined",
         "Par=\"L10 B20 H30 SX1 SY2 SZ3\"",
         {0, 0, 0},
         {10, 20, 30},
         {1, 2, 3},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 10, 20, 30),
         {}},
    };
    for (const TPartCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = CreatePart(c.Class, c.Text);
        // IsPart needs a real element. ASSERT leaves the whole test, so the rows after a failed
        // creation are not run.
        ASSERT_TRUE(e);
        EXPECT_TRUE(IsPart(*e, c));
    }
}

TEST_F(QvParts1, AUserDefinedPartWithoutUsableTextHasNoSize) {
    // Three ways to have no size: no text at all, a key that sets no dimension, and a length of 0
    // that makes the volume 0.
    for (const char* text : {"", "Par=\"Q7\"", "Par=\"L0 B5 H5\""}) {
        SCOPED_TRACE(text);
        auto e = CreatePart("TQvUserDefined", text);
        EXPECT_EQ(e->Name(), "userdefined");
        // The product is 0 as soon as one dimension is, so this checks for an empty volume and not
        // for three zeros.
        EXPECT_EQ(e->Len() * e->Wid() * e->Hei(), 0);
        EXPECT_TRUE(e->Tagged(tgPrivateLib)) << "its own library entry";
    }
}

// The length of the whole name and that of its first word count separately: "N1234" alone changes
// nothing, but the same word followed by "Anlage" yields 1234. In the last row a cut by bytes
// would give three letters instead of six, because "ä" takes two bytes in UTF-8.
TEST_F(QvParts1, TheArticleComesFromTheNamesFirstWord) {
    struct TCase {
        const char* Why;
        const char* Name;
        const char* Art;
    } cases[] = {
        {"N and six digits", "N123456 Kugelspitze", "123456"},
        {"characters 2 to 7 of any first word", "X654321abc rest", "654321"},
        {"a first word shorter than seven characters gives what it has", "N1234 Anlage", "1234"},
        {"five characters are too short: unchanged", "N1234", "alt"},
        {"a one-character first word holds none: unchanged", "N 123456", "alt"},
        {"an empty name: unchanged", "", "alt"},
        {"characters, not bytes", "Nääääääää Anlage", "ääääää"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvAnlage a;
        // The preset article makes "left unchanged" visible; an empty start value could not be
        // told from a cleared one.
        a.SetBaseArtNr("alt");
        a.Init(c.Name, 10, 20, 30);
        EXPECT_EQ(a.BaseArtNr(), c.Art);
        // Colour and box are set in every case, also when the name yields no article.
        EXPECT_EQ(a.Color().FIndex, QvColorYellow.FIndex);
        EXPECT_TRUE(NearVec(a.MaxVector(), {10, 20, 30}));
    }
}

TEST_F(QvParts1, RestsPassOverConnectors) {
    TQvAnlage a;
    EXPECT_TRUE(a.Tagged(tgNoVerbinder));
    TQvDeltablock d("", 10, 10, 10, 0, "");
    EXPECT_TRUE(d.Tagged(tgNoVerbinder));
    auto p = CreatePart("TQvDeltablock", "L10 B10 H10");
    EXPECT_TRUE(p->Tagged(tgShouldHaveLayer));
}

// Here the article is a parameter of its own, and the digits in the name are not consulted. An
// empty parameter overwrites the old article, whereas the rest base above keeps it when the name
// yields none.
TEST_F(QvParts1, TheDeltaBlockTakesItsArticleNotTheNames) {
    TQvDeltablock d("N123456 Delta", 100, 50, 30, 10, "777");
    EXPECT_EQ(d.BaseArtNr(), "777");
    d.Init("N123456 Delta", 100, 50, 30, 10, "");
    EXPECT_EQ(d.BaseArtNr(), "") << "an empty article clears it";
    auto p = CreatePart("TQvDeltablock", "N4711 L100 B50 H30");
    EXPECT_EQ(p->BaseArtNr(), "") << "the creation from parameters passes none";
}

TEST_F(QvParts1, TheDeltaBlockDrawsItsRoofAndLabelsItsFourSides) {
    TQvDeltablock d("", 100, 50, 30, 10, "12345");
    // The kernel K keeps this switch between draws, so the test sets it explicitly before each
    // group of checks.
    K.SetDrawNames(false);
    // The same ridge box drawn directly serves as reference, so the body's calls need not be
    // spelled out.
    EXPECT_TRUE(
        DrawsCalls(Calls([&] { d.DoDraw(); }), Calls([] { DrawRidgeBox(100, 50, 30, 10); })));
    EXPECT_TRUE(Texts(d).empty()) << "no labels while names are off";
    // The labels go round the centre 50, 25 in quarter turns. Each lies 1 outside its side (25 + 1
    // = 26, 50 + 1 = 51) and starts half a text height in from the corner: -50 + 5 = -45 and -25 +
    // 5 = -20.
    K.SetDrawNames(true);
    // s = min(10, 0.75 H) = 10 for a profile-less block.
    EXPECT_TRUE(DrawsCalls(
        Texts(d), {"text 50 25 1 90 0 0 -45 1 26 10", "text 50 25 1 90 0 90 -20 1 51 10",
                   "text 50 25 1 90 0 180 -45 1 26 10", "text 50 25 1 90 0 270 -20 1 51 10"}));
    // At half size the same rule gives -50 + 2.5 = -47.5 and -25 + 2.5 = -22.5.
    d.SetBaseArtNr("1234567");
    EXPECT_TRUE(DrawsCalls(
        Texts(d), {"text 50 25 0.5 90 0 0 -47.5 1 26 5", "text 50 25 0.5 90 0 90 -22.5 1 51 5",
                   "text 50 25 0.5 90 0 180 -47.5 1 26 5", "text 50 25 0.5 90 0 270 -22.5 1 51 5"}))
        << "half size from seven characters on";
    d.SetBaseArtNr("");
    EXPECT_TRUE(Texts(d).empty()) << "no article, no labels";
}

TEST_F(QvParts1, AClonedDeltaBlockKeepsItsRoof) {
    TQvDeltablock d("", 100, 50, 30, 10, "12345");
    auto c = TQvElement::Clone(d);
    // The cast to a reference throws if the clone has lost its class. The roof height and the
    // article are checked separately from the docking point, which would be the same without a
    // roof.
    auto& cd = dynamic_cast<TQvDeltablock&>(*c);
    EXPECT_EQ(cd.DD, 10);
    EXPECT_EQ(cd.BaseArtNr(), "12345");
    EXPECT_TRUE(NearVec(cd.StackPlus(), {50, 25, 30}));
}
} // namespace
