// The item lines of accepted tree entries: kind codes, dimension presets and orders, the base
// editor's article item and the lever-plate expansion.
#include <fstream>

#include "ArticleTestSupport.h"
#include "GestalterUtils.h"
#include "IndiAccept.h"
#include "Indibase.h"

namespace {
using TTexts = std::vector<std::string>;

// Both the category and the selected index feed the kind code, and neither decides alone. Category
// 14 turns the selected 502 into 2 in both editors, while category 17 keeps 122 for the base
// editor and gives 117 for the console editor. A pair without a kind yields 0, as category 4 does
// for both and category 41 does for the console editor alone.
TEST(IndiAcceptKinds, CodeFromCategoryByEditor) {
    struct TCase {
        int Category, Selected, Base, Console;
    } cases[] = {
        {11, 111, 111, 111}, {14, 502, 2, 2},     {15, 115, 115, 115}, {17, 122, 122, 117},
        {20, 204, 204, 204}, {34, 205, 205, 205}, {36, 119, 119, 119}, {39, 121, 121, 121},
        {41, 981, 981, 0},   {45, 126, 126, 126}, {4, 7, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Category);
        EXPECT_EQ(AcceptKindCode(aeIndibase, c.Category, c.Selected), c.Base);
        EXPECT_EQ(AcceptKindCode(aeKonsole, c.Category, c.Selected), c.Console);
    }
}

// A preset is normally the kind's letters, each with a 0. The fitting piece 111 is the exception,
// because its values come from the raster and the entry's text.
TEST(IndiAcceptKinds, LettersAndPresets) {
    EXPECT_EQ(KindDimPreset(aeIndibase, 115, 25, ""), "L0 B0 H0 ");
    EXPECT_EQ(KindDimPreset(aeIndibase, 122, 25, ""), "L0 B0 H0 R0 ");
    EXPECT_EQ(KindDimPreset(aeKonsole, 122, 25, ""), "L0 B0 H0 ");
    EXPECT_EQ(KindDimPreset(aeIndibase, 205, 25, ""), "DA0 DB0 L0 H0 ");
    EXPECT_EQ(KindDimPreset(aeIndibase, 995, 25, ""), "DD0 DF0 DK0 NX0 NY0 NZ0 ");
    // For raster 25 the preset gives length and width as twice the raster, height as the raster
    // and M as 0.3 times the raster, so 50, 50, 25 and 7.5. With "Shim" in the text M becomes the
    // raster itself, so raster 16 gives M16 instead of M4.8.
    EXPECT_EQ(KindDimPreset(aeIndibase, 111, 25, "      25 Sonder-Paßstück"), "L50 B50 H25 M7.5 ");
    EXPECT_EQ(KindDimPreset(aeIndibase, 111, 16, " Shim"), "L32 B32 H16 M16 ");
    // only the console editor finds "Shim" without regard to case
    EXPECT_EQ(KindDimPreset(aeIndibase, 111, 16, " SHIM"), "L32 B32 H16 M4.8 ");
    EXPECT_EQ(KindDimPreset(aeKonsole, 111, 16, " SHIM"), "L32 B32 H16 M16 ");
    // Code 0 still has letters, those of anBmB, whereas an unknown code such as 999 gives an empty
    // string.
    EXPECT_EQ(KindDimLetters(aeIndibase, 0), GetAnlageParamLetters(anBmB));
    EXPECT_EQ(KindDimLetters(aeIndibase, 999), "");
    EXPECT_EQ(KindDimLetters(aeIndibase, 299), "");
}

// Kinds 111 and 117 list the height first and the length last, and 111 also sets M behind a bar.
// With IgnoreCase off, lower-case input is not recognised, so the letters of the order come out
// without values ("L B H"). Kind 204 passes its text through.
TEST(IndiAcceptKinds, DimensionsInTheOrderOfTheirKind) {
    struct TCase {
        int Code;
        const char* Dim;
        bool IgnoreCase;
        const char* Want;
    } cases[] = {
        {115, "L50 B50 H100 ", false, "L50 B50 H100"},
        {111, "L50 B50 H25 M7.5 ", false, "H25 B50 L50|M7.5"},
        {117, "L400 B200 H20", false, "H20 B200 L400"},
        {115, "l50 b60 h70", true, "L50 B60 H70"},
        {115, "l50 b60 h70", false, "L B H"},
        {204, "A1 B2", false, "A1 B2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dim);
        EXPECT_EQ(ReorderKindDims(c.Code, c.Dim, c.IgnoreCase), c.Want);
    }
}

class GetDBDataTest : public TArticleDbTest {};

// What follows the bar depends on the article and the Cnc flag. The plain fitting piece of raster
// 25 gets M8, or "25 K5" with Cnc, where K5 is the D argument. The shim piece gets 25 even without
// Cnc, and a cuboid gets no bar at all, so its D is dropped.
TEST_F(GetDBDataTest, FittingPieceByBaseSystem) {
    InsertArticle("102201", "PASSSTUECK", "50X50X25", 25);
    InsertArticle("102202", "PASSSTUECK F.ABSTIMMBL.SHIM", "50X50X5", 25);
    InsertArticle("102101", "QUADER", "25X25X50", 25);
    // The recorder has to exist before the first query, because the log is counted below: four
    // cases and the missing article make five lines.
    TLogRecorder log;
    struct TCase {
        const char* ArtNr;
        bool Cnc;
        const char* D;
        const char* Line;
    } cases[] = {
        {"102201", false, "", "102201;25;PASSSTUECK;50X50X25|M8;P;V;;-1;-1;;;"},
        {"102201", true, "K5", "102201;25;PASSSTUECK;50X50X25|25 K5;P;V;;-1;-1;;;"},
        {"102202", false, "", "102202;25;PASSSTUECK F.ABSTIMMBL.SHIM;50X50X5|25;P;V;;-1;-1;;;"},
        {"102101", false, "K5", "102101;25;QUADER;25X25X50;P;V;;-1;-1;;;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ArtNr);
        auto item = GetDBData(c.ArtNr, "P", "V", c.D, c.Cnc);
        // This must be an ASSERT, since the next line dereferences the item.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->Text(), c.Line);
    }
    // An unknown number gives an empty item instead of an exception, and its query is still
    // logged, at index 4.
    EXPECT_FALSE(GetDBData("999999", "", "", "", false));
    ASSERT_EQ(log.Lines.size(), 5u);
    EXPECT_NE(log.Lines[4].find("id=\"SQL_Indi\""), std::string::npos);
    EXPECT_NE(log.Lines[4].find("res=\"Count=0\""), std::string::npos);
}

// An expansion is the base plate, three levers and one line for each pin: 1 + 3 + 2 = 6 lines with
// two pins, 4 without. The plate keeps its raster, designation, dimensions and positioning but
// takes the number 122005 from the table. The other lines carry 0 in the eighth field, which makes
// the plate at index 0 their parent.
TEST(LeverPlate, ExpansionWithAndWithoutPins) {
    TTempFolder tmp;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the table is loaded from it.
    std::ofstream(tmp / "kit.ini") << "[LeverPlateExpansion]\n"
                                      "282210=122005;280301;Hebel VJQ;25;280310,280311\n"
                                      "282220=122005;280302;Hebel XQJ;30;\n";
    const TLeverPlateTable t = LoadLeverPlateTable(tmp / "kit.ini");
    ASSERT_EQ(t.size(), 2u);
    TIndiData plate("282210", "25", "HEBELPLATTE", "D", "X1", "");
    TStringList lines;
    ExpandLeverPlate(plate, t.at("282210"), lines);
    EXPECT_EQ(lines.Count(), 6);
    EXPECT_EQ(lines[0], "122005;25;HEBELPLATTE;D;X1;;;-1;-1;;;");
    EXPECT_EQ(lines[1], "280301;0;Hebel VJQ;;Y100 Z25;;;0;-1;;;");
    EXPECT_EQ(lines[3], "280301;0;Hebel VJQ;;X-100 Z25;;;0;-1;;;");
    EXPECT_EQ(lines[4], "280310;0;1;DA20 DB20 L10;X-100 Y-100 RX180;;;0;-1;;;");
    EXPECT_EQ(lines[5], "280311;0;17;DA20 DB20 L1;X100 Y-100 RX180;;;0;-1;;;");
    // Clearing the list makes the count of 4 cover the second expansion alone. The table's 30
    // shows up as Z30, just as 25 gave Z25 before.
    lines.Clear();
    ExpandLeverPlate(plate, t.at("282220"), lines);
    EXPECT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[2], "280302;0;Hebel XQJ;;X100 Z30;;;0;-1;;;");
}

// The three loaders read their own tables from one ini file. The counts follow that file, so
// adding or removing an entry there means changing the number here.
TEST(LeverPlate, InstalledTableHasSixPlates) {
    const std::string file =
        std::string(std::getenv("QV_SOURCE_DIR")) + "/articles/Resources/kit-tables.ini";
    EXPECT_EQ(LoadLeverPlateTable(file).size(), 6u);
    EXPECT_EQ(LoadRasterExchangeTable(file).size(), 143u);
    EXPECT_EQ(LoadProfileExchangeTable(file).size(), 6u);
}
} // namespace
