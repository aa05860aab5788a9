// Tuning blocks, cylinder rests and load blocks from their creation texts; the articles of the
// tuning blocks, the shim raster, the cylinder rest's label and local placement.
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "DrawKernel.h"
#include "QvDrawBasics.h"
#include "QvParts2.h"
#include "QvPartsLocal.h"
#include "SysIniFile.h"

namespace {
using TCorners = std::vector<TVector3D>;

// The tests build a part with CreatePart from a class name and a creation text, or directly in
// code where a profile or a protected method is needed, and compare its box, docking points,
// written keys, article or recorded drawing calls with expected values.
class QvParts2Blocks : public TCatalogueTest {};

// A row holds the class and text, the low and high corners of the box, the docking point StackPlus
// returns, the opposite docking point, the corners and the keys of the written section.
TEST_F(QvParts2Blocks, EveryBlockFromItsCreationText) {
    // The shim rows show that the height comes from the raster and that the upper docking point
    // lies above the box: raster 40 gives 45 and docks at 46.6, raster 25 gives 28 and 29, raster
    // 50 gives 56 and 58. The gap is 0.04 of the raster, for example 1.6 for 40. The standard
    // block docks exactly at its height.
    const TPartCase cases[] = {
        {"H is the tuning block's length and L its height",
         "TQvAbstimmblockStd",
         "H100 B50 L10 Profil=apQv25D",
         {0, 0, 0},
         {100, 50, 10},
         {0, 0, 10},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 100, 50, 10),
         {{"Typ", "VS"}, {"Laenge", "100"}, {"Breite", "50"}, {"Hoehe", "10"}}},
        {"a shim block of raster 40 is 45 high whatever L says",
         "TQvAbstimmblockShim",
         "H100 B50 L10 Profil=apQv40D",
         {0, 0, 0},
         {100, 50, 45},
         {0, 0, 46.6},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 100, 50, 45),
         {{"Typ", "VS"}, {"Hoehe", "45"}}},
        {"raster 25",
         "TQvAbstimmblockShim",
         "H60 B40 L3 Profil=apQv25D",
         {0, 0, 0},
         {60, 40, 28},
         {0, 0, 29},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 60, 40, 28),
         {}},
        {"raster 50",
         "TQvAbstimmblockShim",
         "H60 B40 Profil=apQv50D",
         {0, 0, 0},
         {60, 40, 56},
         {0, 0, 58},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 60, 40, 56),
         {}},
        {"a solid cylinder rest: a molecule without corners of its own, written with its "
         "cylinder's type and sizes",
         "TQvZylinderAnlage",
         "DA12 DB12 L6",
         {-6, -6, 0},
         {6, 6, 6},
         {0, 0, 6},
         {0, 0, 0},
         TCorners{},
         {{"Typ", "ZY"},
          {"DA1", "12"},
          {"DA2", "12"},
          {"Hoehe", "6"},
          {"-ClassName-", "TQvZylinderAnlage"},
          {"Parent", "<none>"}}},
        {"a cone from DA to DB",
         "TQvZylinderAnlage",
         "DA20 DB10 L5",
         {-10, -10, 0},
         {10, 10, 5},
         {0, 0, 5},
         {0, 0, 0},
         TCorners{},
         {{"Typ", "ZY"}, {"DA1", "20"}, {"DA2", "10"}, {"Hoehe", "5"}}},
        {"a load block of raster 40",
         "TQvPSLastbock",
         "Bez=Last Profil=apQv40D",
         {0, 0, 0},
         {80, 80, 40},
         {40, 40, 40},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 80, 80, 40),
         {{"Typ", ""}, {"Name", "Last"}}},
        {"a load block of raster 25",
         "TQvPSLastbock",
         "Profil=apQv25D",
         {0, 0, 0},
         {50, 50, 25},
         {25, 25, 25},
         {0, 0, 0},
         BoxCorners(0, 0, 0, 50, 50, 25),
         {}},
    };
    for (const TPartCase& c : cases) {
        SCOPED_TRACE(c.Why);
        auto e = CreatePart(c.Class, c.Text);
        // A failed ASSERT leaves the whole test, so the rows after it are not checked, but a null
        // part is never dereferenced.
        ASSERT_TRUE(e);
        EXPECT_TRUE(IsPart(*e, c));
    }
}

// A width found in the table gives a fixed article. Any other width gives a key of height, width
// and length, in that order, so H100 B60 L10 becomes 10-60-100 because L is the height and H the
// length.
TEST_F(QvParts2Blocks, TheTuningBlocksArticle) {
    struct TCase {
        const char* Why;
        const char* Text;
        const char* Art;
    } cases[] = {
        {"width 50 of the table", "H100 B50 L10 Profil=apQv25D", "222102"},
        {"width 100 of the table", "H100 B100 L10 Profil=apQv25D", "225102"},
        {"any other width: the key of height, width and length", "H100 B60 L10 Profil=apQv25D",
         "10-60-100"},
        {"decimals stay", "H100.5 B60 L12.25 Profil=apQv25D", "12.25-60-100.5"},
        {"a block that has an article keeps it", "N4711 H100 B50 L10 Profil=apQv25D", "4711"},
        {"the shim block keeps the article of its first size", "H100 B50 L10 Profil=apQv40D",
         "222102"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // The class under test is chosen by the word "shim" in the row's description, so rewording
        // that text switches the row to the other class.
        const bool shim = std::string(c.Why).find("shim") != std::string::npos;
        auto e = CreatePart(shim ? "TQvAbstimmblockShim" : "TQvAbstimmblockStd", c.Text);
        EXPECT_EQ(e->BaseArtNr(), c.Art);
    }
    EXPECT_EQ(CreatePart("TQvAbstimmblockStd", "N4711 H1 B2 L3 Profil=apQv25D")->Name(), "4711")
        << "named after N";
    EXPECT_EQ(CreatePart("TQvAbstimmblockStd", "H1 B2 L3 Profil=apQv25D")->Color().FIndex,
              QvColorDarkGreen.FIndex);
}

TEST_F(QvParts2Blocks, AShimBlockNeedsARasterOf25To50) {
    // Raster 16 lies below the accepted range and apNone has no raster at all; both are refused
    // with eMinor.
    for (const char* text : {"H10 B10 L10 Profil=apQv16D", "H10 B10 L10 Profil=apNone"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(CreatePart("TQvAbstimmblockShim", text), TQvElement::eMinor);
    }
    // The constructor takes the profile directly and must reach the same height 56 and docking
    // point 58 as the creation text with raster 50.
    TQvAbstimmblockShim s("", apQEM50D, 30, 20);
    EXPECT_EQ(s.Hei(), 56) << "made in code with its profile";
    EXPECT_TRUE(NearVec(s.StackPlus(), {0, 0, 58}));
}

TEST_F(QvParts2Blocks, TheTuningBlockDrawsALabelledCuboid) {
    auto e = CreatePart("TQvAbstimmblockStd", "H100 B60 L10 Profil=apQv25D");
    // Names are switched on before both recordings, because the label is part of the calls being
    // compared. The label is the article key, here 10-60-100.
    K.SetDrawNames(true);
    EXPECT_TRUE(DrawsCalls(Calls([&] { e->DoDraw(); }),
                           Calls([] { DrawLabelledBox(100, 60, 10, 0, 0, 0, "10-60-100"); })));
}

// The caption pass of a tuning block, open for the test.
class TCaptionedBlock : public TQvAbstimmblockStd {
public:
    using TQvCustomAbstimmblock::MakeCaption;
};

TEST_F(QvParts2Blocks, TheTuningBlocksCaptionsOnItsFourSides) {
    TCaptionedBlock b;
    // Init takes length, width and height in this order, unlike the letters H, B and L of a
    // creation text.
    b.Init("", apQv25D, 100, 60, 10);
    K.SetDrawNames(true);
    // The first number of a caption is the middle of its side: 30 for the sides 60 wide and 50 for
    // those 100 long. The second centres text of size 5 on the height 10, (10 - 5) / 2 = 2.5, and
    // the raised caption is at 2.5 + 9 = 11.5.
    std::vector<std::string> texts;
    for (const std::string& c : Calls([&] { b.MakeCaption(); })) {
        // rfind with start position 0 is a prefix test; it keeps the text calls and drops the
        // other recorded calls.
        if (c.rfind("text", 0) == 0) {
            texts.push_back(c);
        }
    }
    // Size 0.2 x raster on +X, -X, +Y and -Y, the last one raised by 9.
    EXPECT_TRUE(DrawsCalls(texts, {"text 30 2.5 0 0 0 0 0 0 0 5", "text 30 2.5 0 0 0 0 0 0 0 5",
                                   "text 50 2.5 0 0 0 0 0 0 0 5", "text 50 11.5 0 0 0 0 0 0 0 5"}));
}

TEST_F(QvParts2Blocks, TheCylinderRestsChildAndLabel) {
    // With TYP2, DB is the inner diameter of a tube. In the table of creation texts, DA20 DB10
    // without TYP is a cone whose second diameter is 10.
    auto e = CreatePart("TQvZylinderAnlage", "N4711 Bez=Knopf DA12 DB8 L20 TYP2 LBX3 R90");
    auto& m = dynamic_cast<TQvZylinderAnlage&>(*e);
    // The rest is a container around one turned part, so the count must hold before element 0 is
    // fetched.
    ASSERT_EQ(m.Count(), 1);
    auto& z = dynamic_cast<TQvZylinderLocal&>(*m.GetElement(0));
    EXPECT_EQ(z.Name(), "Knopf");
    EXPECT_EQ(z.DA1, 12) << "a tube of outer diameter DA";
    EXPECT_EQ(z.DI1, 8) << "and inner diameter DB";
    EXPECT_EQ(z.DA2, 12);
    EXPECT_EQ(z.DI2, 8);
    EXPECT_EQ(z.BaseArtNr(), "4711");
    EXPECT_EQ(z.LabelText(), "4711");
    EXPECT_EQ(z.LabelPosition(), 3);
    EXPECT_EQ(z.LabelRotation(), 90);
    EXPECT_TRUE(m.Tagged(tgNoVerbinder));
    EXPECT_TRUE(m.Tagged(tgShouldHaveLayer));
    EXPECT_EQ(m.Color().FIndex, QvColorYellow.FIndex);
    // Negative diameters are taken by their size, and DA equal to DB without TYP gives a solid
    // cylinder with inner diameter 0.
    auto plain = CreatePart("TQvZylinderAnlage", "DA-12 DB-12 L6");
    auto& p = dynamic_cast<TQvZylinderLocal&>(*dynamic_cast<TQvContainer&>(*plain).GetElement(0));
    EXPECT_EQ(p.Name(), "Z") << "an unnamed rest's turned part";
    EXPECT_EQ(p.DA1, 12) << "diameters as their size";
    EXPECT_EQ(p.DI1, 0);
    EXPECT_TRUE(CreatePart("TQvZylinderAnlage", "N1 DA12 L6 NWR1")->Tagged(tgNoWrite));
}

TEST_F(QvParts2Blocks, ACylinderRestWhoseNIsNotItsArticleIsRefused) {
    // The leading zero is lost in the article, so N0123 no longer matches 123 and creation throws
    // eMinor. N123 matches and passes.
    EXPECT_THROW(CreatePart("TQvZylinderAnlage", "N0123 DA12 L6"), TQvElement::eMinor)
        << "the article is 123";
    EXPECT_NO_THROW(CreatePart("TQvZylinderAnlage", "N123 DA12 L6"));
}

TEST_F(QvParts2Blocks, ACylinderRestInAMoleculeWritesItsPlacement) {
    TQvMoleculeWriteExplode mol("M", apNone);
    mol.Add(TQvElement::CreateLWH(TQvElement::StaticClass(), "Basis", apNone, 10, 10, 10));
    auto rest = CreatePart("TQvZylinderAnlage", "N4711 DA12 L6");
    rest->TZ(10);
    // The raw pointer is taken before release() empties the unique_ptr, so the rest can still be
    // asked for its id after the molecule has written it.
    TQvElement* r = rest.get();
    mol.Add(rest.release());
    TSysIniFile ini;
    int n = 0;
    mol.WriteQVX(ini, n);
    // The counter ends at 2 with the rest as Qv-0002, so the cylinder inside the rest adds no
    // section after it.
    ASSERT_EQ(n, 2);
    EXPECT_EQ(ini.ReadString("Qv-0002", "-ClassName-"), "TQvZylinderAnlage");
    EXPECT_EQ(ini.ReadString("Qv-0002", "Parent"), IntToStr(mol.IdCreate()));
    EXPECT_TRUE(ini.EntryExists("Qv-0002", "LocTZ"));
    EXPECT_EQ(r->IdQVX(), 2);
}
} // namespace
