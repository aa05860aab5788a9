// Base plates: the grid plate's sizes, turn, article keys and drawing; the raster plates' bore
// grid, raster range, frame destinations on the bores, bore indices, sections and captions.
#include <gtest/gtest.h>

#include "ArticleTestSupport.h"
#include "DbUtils.h"
#include "QvDocks.h"
#include "QvGrundplatte.h"
#include "QvTestSupport.h"
#include "SolidsTestSupport.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysTMS.h"

namespace {
// The sizes arrive with the short side first. 1010 is rounded up to the next multiple of 25, 1025,
// and becomes the length, while 400 becomes the width. The matrix makes up for the swap with a
// quarter turn and a shift by the width.
TEST(QvGrundplatte, GridPlateRoundsSwapsAndTurns) {
    // With a database connected the plate could pick up an article and its dimensions, so the test
    // stops if there is one.
    ASSERT_FALSE(GetSysDatabase().Connected());
    TQvGrundplatteGP p("GP", apQv25D, 400, 1010, qcmFixedLength);
    EXPECT_EQ(p.Len(), 1025);
    EXPECT_EQ(p.Wid(), 400);
    EXPECT_EQ(p.Hei(), 25) << "one raster thick";
    EXPECT_EQ(MatrixToTMSText(p.TM()), MatrixToTMSText(TMSTextToMatrix("RZ90 X400")));
    EXPECT_EQ(p.BaseArtNr(), "") << "no list, no number";
    EXPECT_EQ(p.Caption(), "25-400-1025");
    EXPECT_EQ(p.Color().FWinColor, BasePlateColor().FWinColor);
    TSysIniFile ini;
    int n = 0;
    p.WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadString(QvWriteSection(p), "Typ"), "GP");
    // 60 becomes 75 although 50 is nearer, which shows that sizes are rounded up and not to the
    // nearest raster.
    auto q = TQvElement::CreateByParamOf<TQvGrundplatteGP>("Profil=apQv25D L90 B60");
    EXPECT_EQ(q->Len(), 100);
    EXPECT_EQ(q->Wid(), 75);
}

// Adds a small article list to the database fixture: one grid plate of 500 by 1200 and one raster
// plate of 300 by 500, both 25 high.
class QvGrundplatteDb : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        const std::string f = Tmp / "ArtTabDE.csv";
        WriteTextFile(
            f, AnsiCsv({ArticleListHeader, "210500;Qv;A;25;Grundplatte;25;Stk;;;500;1200;0;;;;;",
                        "220300;Qv;A;25;Rastergrundplatte;25;Stk;;;300;500;0;;;;;"}));
        // The lookups below mean nothing without these rows, so a failed import ends the test at
        // once.
        ASSERT_TRUE(ImportArticleList(f).Committed);
    }
};

TEST_F(QvGrundplatteDb, ArticleKeysOfGridAndRasterPlates) {
    // For 1010 by 400 the 1200 by 500 article is the candidate. Variable mode keeps the rounded
    // 1025 by 400 and builds a key from it; fixed mode takes over the article's number and its
    // size. At a length of 2000 the article is too short, so the key is built with the height
    // first.
    struct TCase {
        const char* Why;
        double L, W;
        TQvQCreateMode M;
        const char* ArtNr;
        double Len, Wid;
    } cases[] = {
        {"another size in var mode: key of L, W, H", 1010, 400, qcmVarLength, "1025-400-25", 1025,
         400},
        {"another size in a fixed mode: the article", 1010, 400, qcmFixedLength, "210500", 1200,
         500},
        {"none found: key of H, W, L", 2000, 400, qcmVarLength, "25-400-2000", 2000, 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TQvGrundplatteGP p("GP", apQv25D, c.L, c.W, c.M);
        EXPECT_EQ(p.BaseArtNr(), c.ArtNr);
        EXPECT_EQ(p.Len(), c.Len);
        EXPECT_EQ(p.Wid(), c.Wid);
    }
    TQvGrundplatteRP rp;
    rp.Init("RP", apSW25Qv25, 500, 300, 25, 0);
    EXPECT_EQ(rp.BaseArtNr(), "220300") << "an RP plate of the raster height looks it up";
    TQvGrundplatteRP thick;
    thick.Init("RP", apSW25Qv25, 500, 300, 40, 0);
    EXPECT_EQ(thick.BaseArtNr(), "") << "another height: none";
    TQvGrundplatteSW sw;
    sw.Init("SW", apSW25Qv25, 500, 300, 25, 0);
    EXPECT_EQ(sw.BaseArtNr(), "") << "SW plates never";
}

// Everything left open is filled in: apNone becomes apSW25Qv25 and a height of 0 becomes 25. The
// bore counts follow from the spacing, 500 / 25 = 20 and 300 / 25 = 12. The first bore sits half a
// spacing from the edge, so the last one in X is at 12.5 + 19 * 25 = 487.5, again 12.5 from the
// edge.
TEST(QvGrundplatte, RasterPlateBoreGridAndRasterRange) {
    TQvGrundplatteRP p;
    p.Init("RP", apNone, 500, 300, 0, 0);
    EXPECT_EQ(p.Profil(), apSW25Qv25);
    EXPECT_EQ(p.Hei(), 25) << "raised to the raster beneath";
    EXPECT_EQ(p.BDurchmesser(), 12.5);
    EXPECT_EQ(p.NBX(), 20);
    EXPECT_EQ(p.NBY(), 12);
    EXPECT_EQ(p.BXOffs(), 12.5);
    EXPECT_EQ(p.BYOffs(), 12.5);
    // The raster range ends at the outer bores, not at the plate edge, so it is half a spacing
    // smaller on either side.
    EXPECT_EQ(p.RNMinus(alY), p.NMinus(alY) + 12.5);
    EXPECT_EQ(p.RNPlus(alX), p.NPlus(alX) - 12.5);
    EXPECT_EQ(p.DBDimensionen(), "25x300x500|P\"apSW25Qv25\"");
    TSysIniFile ini;
    int n = 0;
    p.WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadString(QvWriteSection(p), "Typ"), "RP");
    EXPECT_EQ(ini.ReadString(QvWriteSection(p), "Durchm"), "12.5");
    EXPECT_EQ(ini.ReadString(QvWriteSection(p), "NX"), "20");
    EXPECT_EQ(p.Caption(), "25-300-500");
}

TEST(QvGrundplatte, FrameDestinationsOnTheBores) {
    TQvGrundplatteRP rp;
    rp.Init("RP", apSW25Qv25, 500, 300, 25, 0);
    auto fields = rp.CreatePosFields();
    EXPECT_EQ(static_cast<int>(fields->size()), 20 * 12);
    // Fields are stored column by column with Y running fastest. With 12 bores in Y, index 13 is 1
    // * 12 + 1, the second bore in both directions, and the key counts from zero.
    EXPECT_EQ((*fields)[13]->SortKey(), "1.1");
    TQvDockList top;
    rp.MakeFrameDests(top, apSW25Qv25);
    EXPECT_GT(top.size(), 0u);
    rp.SetHasAdaptors(true);
    TQvDockList none;
    rp.MakeFrameDests(none, apSW25Qv25);
    EXPECT_TRUE(none.empty()) << "adapters take the plate";
    TQvGrundplatteSW sw;
    sw.Init("SW", apSW25Qv25, 500, 300, 25, 0);
    TQvDockList both;
    sw.MakeFrameDests(both, apSW25Qv25);
    EXPECT_EQ(both.size(), 2 * top.size()) << "top and bottom";
    // A kit target on a plate of a spacing above 100: counts doubled, steps halved.
    TQvGrundplatteSW wide;
    wide.Init("SW", apSW200Qv25, 1000, 600, 0, 0);
    // Guards the special case: at a spacing of 100 or less the doubling expected below would not
    // apply.
    ASSERT_GT(wide.BAbstand(), 100);
    TQvDockList kit;
    wide.BoreFrameDests(kit, apKB25D, true);
    const int n = TQvProfileHelper::NRaster(TQvProfileHelper::Compatible(apSW200Qv25, apKB25D));
    // A frame covering n rasters fits NBX - n + 1 times along X; for example, 5 bores and n = 2
    // leave 4 places. Halved steps double that number in X and again in Y, which gives the two
    // factors of 2.
    EXPECT_EQ(static_cast<int>(kit.size()), 2 * (wide.NBX() - n + 1) * 2 * (wide.NBY() - n + 1));
}

// The element is 2 wide and moved 1 short of the bore, so its middle lies at 62.5 in X and 37.5 in
// Y. Less the offset of 12.5 and divided by 25 this gives bore 2 and 1, counted from zero.
TEST(QvGrundplatte, BoreIndicesOfAnElement) {
    TQvGrundplatteRP p;
    p.Init("RP", apSW25Qv25, 500, 300, 25, 0);
    auto e = TQvElement::CreateLWHOf<TQvElement>("E", apNone, 2, 2, 2);
    e->Move(12.5 + 2 * 25 - 1, 12.5 + 25 - 1, 0);
    // Starting at -1, which is no valid index, shows that the call really writes both results.
    int i = -1, j = -1;
    EXPECT_TRUE(p.GetFieldCoords(*e, i, j));
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);
}

TEST(QvGrundplatte, SandwichPlateCaptionsAndParameters) {
    TQvGrundplatteSW sw;
    sw.Init("SW", apSW25Qv25, 500, 300, 0, 0);
    EXPECT_EQ(sw.DrawCaptionText(), "500-300-25") << "length first";
    EXPECT_EQ(sw.Caption(), "25-300-500");
    auto rp = TQvElement::CreateByParamOf<TQvGrundplatteRP>("P\"apSW40Qv25\" L400 B200 D8");
    EXPECT_EQ(rp->Profil(), apSW40Qv25);
    EXPECT_EQ(rp->Hei(), TQvProfileHelper::Rastermass(apSW40Qv25)) << "the plate raster by default";
    EXPECT_EQ(rp->BDurchmesser(), 8);
    auto s = TQvElement::CreateByParamOf<TQvGrundplatteSW>("P\"apSW40Qv25\" L400 B200");
    // Without H a sandwich plate takes its height from SandwichBaseRaster, while the raster plate
    // above uses Rastermass of the same profile.
    EXPECT_EQ(s->Hei(), TQvProfileHelper::SandwichBaseRaster(apSW40Qv25));
}

// The profile text may carry the bore diameter after a D. It is split off, so "apSW16Qv16D8"
// yields the profile apSW16Qv16 and a bore of 8.
TEST(QvGrundplatte, RasterPlateReadsTheArticleRulesProfileText) {
    const struct {
        const char* Params;
        TQvProfile Profil;
        double Bore;
    } cases[] = {
        {"P\"apSW25Qv25D12.5\" L300 B200", apSW25Qv25, 12.5},
        {"P\"apSW16Qv16D8\" L320 B160", apSW16Qv16, 8},
        // No raster: the plate's default profile and bores.
        {"P\"apSW0Qv0D0\" L300 B200", apSW25Qv25, 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params);
        auto rp = TQvElement::CreateByParamOf<TQvGrundplatteRP>(c.Params);
        EXPECT_EQ(rp->Profil(), c.Profil);
        EXPECT_EQ(rp->BDurchmesser(), c.Bore);
    }
    // The first text has no number after the D. The second is numeric throughout but is refused as
    // well, instead of falling back to the default profile as the zeros do.
    for (const char* bad : {"P\"apSW25Qv25Dx\" L300 B200", "P\"apSW7Qv7D3\" L300 B200"}) {
        EXPECT_THROW(TQvElement::CreateByParamOf<TQvGrundplatteRP>(bad), TQvElement::eMinor) << bad;
    }
}

class QvGrundplatteDraw : public TSolidsDrawTest {};

// The using declarations make the two drawing steps and the constructors available to the test, so
// faces and edges can be drawn directly without a full drawing pass.
class TTestGP : public TQvGrundplatteGP {
public:
    using TQvGrundplatteGP::MakeEdgesNormal;
    using TQvGrundplatteGP::MakeFacesNormal;
    using TQvGrundplatteGP::TQvGrundplatteGP;
};

// At 25 per raster a plate of 100 by 50 has 4 by 2 cells, one layer high. Recorded returns the
// drawing calls as text.
TEST_F(QvGrundplatteDraw, GridPlateDrawsMassiveCells) {
    TTestGP p("GP", apQv25D, 100, 50, qcmFixedLength);
    std::vector<std::string> cells;
    for (const std::string& l : Recorded([&] {
             p.MakeFacesNormal();
             p.MakeEdgesNormal();
         })) {
        // Keeps the lines that begin with the box call and ignores other recorded output. Their
        // order still counts: faces first, then edges.
        if (l.find("obglxQuader") == 0) {
            cells.push_back(l);
        }
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"obglxQuaderMassivFacesNormal 4 2 1",
                                               "obglxQuaderMassivEdgesNormal 4 2 1"}));
}
} // namespace
