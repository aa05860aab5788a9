// Foot plates from raster files of the test's own, their docks, points and section; fitting
// screws; the shipped raster files; add-on definition lines; freestyle adaptation blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "BuilderTestSupport.h"
#include "OcdShapeKernel.h"
#include "OpenBinary.h"
#include "QvAddOn.h"
#include "QvFootplate.h"
#include "QvFreeStyleUtils.h"
#include "QvModelServices.h"
#include "DbUtils.h"
#include "SysDatabase.h"
#include "SysIniFile.h"
#include "SysKernel.h"
#include "SysWinDirs.h"
#include "VrmlTestScene.h"

namespace {
// Each test writes small raster files as "<name>.ini" into the "wrl" folder below AppResDir(),
// builds a plate by that name and checks what it offers: box, cell grid, bore points, docks and
// written section. Raster has to run before Plate, because a missing or unfit file already raises
// an error there. The same fixture serves the fitting screws, the definition lines of add-ons and
// the freestyle adaptation blocks. Those tests use the base fixture's model set-up and mostly need
// no raster file.
class QvFootplate : public TBuilderTest {
protected:
    // The stream is a temporary, so the file is flushed and closed when this statement ends and a
    // plate can read it at once. Writing the same name again replaces the old text.
    void Raster(const std::string& Name, const std::string& Text) {
        const std::string dir = JoinPath(AppResDir(), "wrl");
        ForceFolderPath(dir);
        std::ofstream(JoinPath(dir, Name + ".ini")) << Text;
    }
    // The base article number doubles as the raster file's name, so it must be set before
    // InitStructure. If an exception leaves this method, the unique_ptr frees the half-built
    // plate.
    std::unique_ptr<TQvFootplateClassic> Plate(const std::string& Name, TQvProfile P) {
        auto f = std::make_unique<TQvFootplateClassic>("FP", P);
        f->SetBaseArtNr(Name);
        f->InitStructure();
        return f;
    }
    static int Count(const TFrameDestGrid& G, TFrameDestGrid::TKind K) {
        int n = 0;
        for (const auto& row : G.Grid()) {
            n += static_cast<int>(std::count(row.begin(), row.end(), K));
        }
        return n;
    }
    // Three by three cells of 25. Item0 covers all nine cells with bores, its columns given
    // downwards as 2-0. Item1 then locks cell 0,0, and its trailing 9 has no partner to form a
    // pair. That leaves eight bores and one lock. ScrewB is left out on purpose of the screw
    // checks, which expect an empty text for it.
    const std::string Grid3 = "[Main]\nRasterSource=25\nRasterDest=25\nSizeX=80\nSizeY=80\n"
                              "SizeZ=15\nOffsetX=-12.5\nOffsetY=-12.5\nRowCount=3\nColCount=3\n"
                              "ItemCount=2\n[Item0]\nKind=Bore\nRows=0-2\nCols=2-0\n"
                              "[Item1]\nKind=Lock\nPairs=0,0 9\n"
                              "[Fitting]\nScrewA=S1\nScrewC=S3\n";
};

TEST_F(QvFootplate, BoxesFromTheRasterFile) {
    struct TCase {
        const char* Why;
        std::string Main;
        TVector3D Min, Max;
    };
    // With a source raster the sizes lie around the middle of the first cell, 25 / 2 = 12.5: X
    // runs from 12.5 - 40 = -27.5 to 12.5 + 40 = 52.5, and Y from 12.5 - 25 = -12.5 to 37.5.
    // Without one they start at 0. In the third case the missing MaxX and MinY fall back to the
    // edges of the source cell, 25 and 0.
    const TCase cases[] = {
        {"sizes centred on the first source cell",
         "RasterSource=25\nSizeX=80\nSizeY=50\nSizeZ=15",
         {-27.5, -12.5, 0},
         {52.5, 37.5, 15}},
        {"sizes without a source raster", "SizeX=80\nSizeY=50\nSizeZ=15", {0, 0, 0}, {80, 50, 15}},
        {"Min and Max keys",
         "RasterSource=25\nMinX=-5\nMaxY=60\nMinZ=-2\nMaxZ=8",
         {-5, 0, -2},
         {25, 60, 8}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Raster("P", "[Main]\nRasterDest=25\n" + c.Main + "\n");
        auto f = Plate("P", apQv25D);
        EXPECT_EQ(f->MinVec(), c.Min);
        EXPECT_EQ(f->MaxVec(), c.Max);
        EXPECT_EQ(f->Len(), c.Max[0] - c.Min[0]);
        EXPECT_EQ(f->Hei(), c.Max[2] - c.Min[2]);
        // The stacking height is the upper face, not the height of the body. The third case tells
        // them apart: from -2 to 8 the plate is 10 high, but the next part stands at 8.
        EXPECT_EQ(f->StackPlus()[2], c.Max[2]);
        EXPECT_EQ(f->Profil(), apQv25D) << "the plate keeps its profile";
        EXPECT_EQ(f->Color().GetWinColor(), 14772545);
        EXPECT_EQ(f->Color().FCatia, 4);
    }
}

TEST_F(QvFootplate, GridItemsAndScrews) {
    Raster("G", Grid3);
    auto f = Plate("G", apQv25D);
    EXPECT_EQ(f->Grid().Field(0, 0), TFrameDestGrid::kLock) << "the odd last number is ignored";
    // Nine cells from Item0 less the one locked by Item1.
    EXPECT_EQ(Count(f->Grid(), TFrameDestGrid::kBore), 8) << "rows with columns, either way";
    EXPECT_EQ(f->Grid().OffsetZ(), 15);
    EXPECT_EQ(f->FittingScrewA(), "S1");
    EXPECT_EQ(f->FittingScrewB(), "");
    EXPECT_EQ(f->FittingScrewC(), "S3");
    // The items work in their order and a later one overwrites an earlier one. Item0 locks all
    // four cells, Item1 frees 1,1 and Item2 turns row 0, column 1 into a bore, so only 0,0 and 1,0
    // stay locked. The unequal results at 0,1 and 1,0 also fix the order of Field's arguments: row
    // first, then column.
    Raster("K", "[Main]\nRasterDest=25\nRowCount=2\nColCount=2\nItemCount=3\n[Item0]\n"
                "Kind=Lock\nRows=0-1\nCols=0-1\n[Item1]\nKind=Free\nPairs=1,1\n"
                "[Item2]\nKind=Stern\nRows=0\nCols=1\n");
    auto k = Plate("K", apQv25D);
    EXPECT_EQ(k->Grid().Field(1, 1), TFrameDestGrid::kFree);
    EXPECT_EQ(k->Grid().Field(0, 1), TFrameDestGrid::kBore) << "another kind counts as bore";
    EXPECT_EQ(k->Grid().Field(1, 0), TFrameDestGrid::kLock);

    TOpenBinaryPoints pts;
    f->MakePointsStandard(pts);
    // The locked cell gives no point, so the count equals that of the bores.
    EXPECT_EQ(pts.Count(), 8);
    TOpenBinaryPoints more;
    f->MakePointsAdditional(more);
    EXPECT_EQ(more.Count(), 8) << "both give the bore points";
}

TEST_F(QvFootplate, ErrorsNameTheFile) {
    struct TCase {
        const char* Why;
        std::string Name;
        TQvProfile P;
    };
    Raster("G", Grid3);
    // 100000 by 100000 would be 10,000,000,000 cells. The counts have to be refused with an
    // ordinary error instead of being used to fill memory.
    Raster("Huge", "[Main]\nRasterDest=25\nRowCount=100000\nColCount=100000\n");
    // Two rows and two columns allow the indexes 0 and 1, so the pair 5,5 lies outside.
    Raster("Out", "[Main]\nRasterDest=25\nRowCount=2\nColCount=2\nItemCount=1\n[Item0]\n"
                  "Pairs=5,5\n");
    const TCase cases[] = {
        {"missing file", "Fehlt", apQv25D},
        {"leaves the folder", "../G", apQv25D},
        {"a path", "wrl/G", apQv25D},
        {"raster of another profile", "G", apQv40D},
        {"a grid beyond reason", "Huge", apQv25D},
        {"a cell outside the grid", "Out", apQv25D},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Only eMinor is caught, so an exception of another type leaves the loop and fails the
        // test as well.
        try {
            Plate(c.Name, c.P);
            ADD_FAILURE() << "no error";
        } catch (const TQvFootplateClassic::eMinor& x) {
            // The message has to hold the bare file name. For "../G" that is "G". Without a slash
            // rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
            EXPECT_NE(std::string(x.what()).find(c.Name.substr(c.Name.rfind('/') + 1)),
                      std::string::npos)
                << x.what();
        }
    }
}

TEST_F(QvFootplate, DocksOfTheGrid) {
    Raster("G", Grid3);
    auto f = Plate("G", apQv25D);
    // Moving the plate before asking for docks shows that their positions include the plate's own
    // placement.
    f->Move(1000, 0, 0);
    TQvDockList docks;
    f->MakeFrameDests(docks, apQv25D);
    // Four 2 x 2 blocks of the 3 x 3 grid; the one with the locked corner is refused.
    ASSERT_EQ(docks.size(), 3u);
    std::vector<TVector3D> at;
    for (TQvDock* d : docks) {
        EXPECT_EQ(d->Profil(), apQv25D);
        EXPECT_EQ(d->MasterQv(), f.get());
        at.push_back(d->Position());
    }
    // The raster step is 25 and the height is the plate's upper face, 15. The first dock that is
    // left stands at 975, 0, 15 and the last one a cell further in X, at 1000, 0, 15.
    EXPECT_EQ(at[0], (TVector3D{1000 - 25 + 0, -25 + 25, 15}));
    EXPECT_EQ(at[2], (TVector3D{1000 - 25 + 25, -25 + 25, 15}));
}

TEST_F(QvFootplate, SectionAndCreationByParameters) {
    Raster("G", Grid3);
    auto f = Plate("G", apQv25D);
    TSysIniFile ini;
    int n = 0;
    // The counter holds the last number used. It starts at 0, so the plate's section becomes
    // "Qv-0001".
    f->WriteQVX(ini, n);
    EXPECT_EQ(ini.ReadString("Qv-0001", "Typ"), "FP");
    EXPECT_EQ(ini.ReadString("Qv-0001", "FileName"), "G");
    EXPECT_EQ(ini.ReadValue("Qv-0001", "Laenge"), 80);

    // The parameter text names the raster file but no element name, so the name stays empty.
    // Length and docks match the plate built step by step, which shows that the file was read
    // during creation.
    auto p = TQvElement::CreateByParamOf<TQvFootplateClassic>("Profil=apQv25D FileName=G");
    EXPECT_EQ(p->Name(), "");
    EXPECT_EQ(p->Profil(), apQv25D);
    EXPECT_EQ(p->Len(), 80);
    TQvDockList docks;
    p->MakeFrameDests(docks, apQv25D);
    EXPECT_EQ(docks.size(), 3u);
}

TEST_F(QvFootplate, FittingScrews) {
    EXPECT_EQ(TQvFittingScrew::Definition(16, 16), "M16H-4;D8;H1;D12;H20;F3D18;H38;F1D4;H34;D0");
    TQvFittingScrew s;
    s.Init("S1", 12, 8);
    EXPECT_EQ(s.BaseArtNr(), "S1");
    // The two numbers given to Init reach Definition in the same order.
    EXPECT_EQ(s.Def(), TQvFittingScrew::Definition(12, 8));
    auto p = TQvElement::CreateByParamOf<TQvFittingScrew>("L10 B16 H20 Profil=apNone");
    EXPECT_EQ(p->Name(), "Absteckschraube");
    // B and H become the two arguments of Definition, here 16 and 20; L10 does not show up in it.
    // Without a name in the parameters this class supplies its own, unlike the foot plate above.
    EXPECT_EQ(p->Def(), TQvFittingScrew::Definition(16, 20));
}

TEST_F(QvFootplate, ShippedRasterFilesOfferDocks) {
    const std::string dir = JoinPath(AppResDir(), "wrl");
    ForceFolderPath(dir);
    for (const char* name : {"280110", "BG_Fussplatte_Var01", "BG_Fussplatte_Var02",
                             "BG_Fussplatte_Var03", "BG_Fussplatte_Var03_re"}) {
        SCOPED_TRACE(name);
        // Plates read from the folder below AppResDir(), so each shipped file is copied there
        // first. Without overwrite_existing the copy would throw if a file of that name were
        // already in place.
        std::filesystem::copy_file(std::string(QV_MODEL_RESOURCES) + "/wrl/" + name + ".ini",
                                   JoinPath(dir, std::string(name) + ".ini"),
                                   std::filesystem::copy_options::overwrite_existing);
        TSysIniFile ini(JoinPath(dir, std::string(name) + ".ini"), TSysIniFile::iReadOnly);
        // The profile has to suit the file's destination raster, or the plate refuses it as in
        // ErrorsNameTheFile. A raster of 25 selects apQv25D, and everything else in this list is
        // taken as apQv40D.
        const TQvProfile p = ini.ReadValue("Main", "RasterDest") == 25 ? apQv25D : apQv40D;
        auto f = Plate(name, p);
        TQvDockList docks;
        f->MakeFrameDests(docks, p);
        EXPECT_FALSE(docks.empty());
        EXPECT_FALSE(f->FittingScrewA().empty());
    }
}

TEST_F(QvFootplate, AddOnDefinitionLines) {
    // This stands in for the article search: an empty description means that the number is
    // unknown, so only "4711" counts as an article here.
    TQvModelServices::SetFindArtBez(
        [](const std::string& A) { return A == "4711" ? std::string("Winkel") : std::string(); });
    std::string art, tms;
    // A line is split into the number, the transformation and, after ";" or "//", text that is not
    // evaluated. "4711 X10;Notiz // Bemerkung" gives "4711" and "X10".
    EXPECT_EQ(TQvAddOnVisu::GetAndCheckParams("4711 X10;Notiz // Bemerkung", art, tms),
              TQvAddOnVisu::kHasDbEntry);
    EXPECT_EQ(art, "4711");
    EXPECT_EQ(tms, "X10");
    EXPECT_EQ(TQvAddOnVisu::GetAndCheckParams("0815 RZ90", art, tms), TQvAddOnVisu::kNone);
    EXPECT_EQ(TQvAddOnVisu::GetAndCheckParams("// nur Bemerkung", art, tms), TQvAddOnVisu::kNone);
    EXPECT_EQ(TQvAddOnVisu::GetAndCheckParams("../4711", art, tms), TQvAddOnVisu::kNone)
        << "a name that leaves its folder";

    // With true the object owns its item and frees it when the item is replaced or the object
    // goes.
    TQvAddOnVisu owner(true);
    // Blanks around the line do not matter: the lookup still asks for "4711", and X10 becomes the
    // position 10, 0, 0.
    owner.InitOrUpdateItem("AddOn-01", " 4711 X10 ");
    ASSERT_NE(owner.Item(), nullptr);
    EXPECT_EQ(Lookups.back().ArtNr, "4711");
    EXPECT_EQ(owner.Item()->Position(), (TVector3D{10, 0, 0}));
    // An unknown article removes the item already there instead of leaving the old one in place.
    owner.InitOrUpdateItem("", "0815");
    EXPECT_EQ(owner.Item(), nullptr);
    EXPECT_EQ(owner.DefName(), "AddOn-01") << "an empty name keeps the old one";

    TQvAddOnVisu borrower(false);
    borrower.InitOrUpdateItem("B", "4711");
    // A borrower made with false does not free its item. The test has to take it over before the
    // next update, because afterwards the borrower no longer points to it.
    std::unique_ptr<TQvElement> kept(borrower.Item());
    borrower.InitOrUpdateItem("B", "4711 Y5");
    // The update with Y5 builds a new item; the first one is neither moved nor destroyed.
    EXPECT_EQ(kept->Position(), ZeroVector3D) << "forgotten, not freed";
    std::unique_ptr<TQvElement> second(borrower.ReleaseItem());
    EXPECT_EQ(second->Position(), (TVector3D{0, 5, 0}));
}

TEST_F(QvFootplate, AddOnArticleFromTheArticleTable) {
    TTempFolder tmp;
    GetSysDatabase().Open("", tmp / "articles.sqlite", "");
    CreateArtikelTable();
    std::string desc, dims;
    // The column for the description depends on the language, so its name is asked for and put
    // into the statement. The values themselves go in as parameters.
    ArticleTextFields(lmNative, desc, dims);
    auto q = GetSysDatabase().CreateQuery("insert into Artikel (ArtNr, " + desc +
                                          ", Raster) values (?, ?, 25)");
    q->SetParams({std::string("280110"), std::string("Fußplatte")});
    q->ExecSQL();
    std::string art, tms;
    // No search function is set in this test, so the answer comes from the table row just written.
    EXPECT_EQ(TQvAddOnVisu::GetAndCheckParams("280110 X5", art, tms), TQvAddOnVisu::kHasDbEntry);
    EXPECT_EQ(TQvModelServices::FindArtBez("280110"), "Fußplatte");
    EXPECT_EQ(TQvModelServices::FindArtBez("280110' or '1'='1"), "")
        << "the number is a bound parameter";
    EXPECT_EQ(TQvAddOnVisu::GetAndCheckParams("280111", art, tms), TQvAddOnVisu::kNone);
    GetSysDatabase().Close();
    EXPECT_EQ(TQvModelServices::FindArtBez("280110"), "") << "no database, no article";
}

// The visual of an add-on loads through the kernel object.
class QvAddOnVisual : public TWithShapeKernel<QvFootplate> {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so neither the set-up of QvFootplate nor the test body
        // runs without the kernel.
        if (!OcdShapeKernel::Ready()) {
            GTEST_SKIP() << "the bridge libraries are not available";
        }
        QvFootplate::SetUp();
    }
};

TEST_F(QvAddOnVisual, BoxOfTheVisualUnderItsSideFile) {
    const std::string project = Folders.ProjectFolder();
    std::ofstream(JoinPath(project, "WINKEL.wrl")) << VrmlTriangleScene(40);
    std::string art, tms;
    // No article is needed here. The file WINKEL.wrl is found after the "-7" is cut off and the
    // name is turned to upper case.
    ASSERT_EQ(TQvAddOnVisu::GetAndCheckParams("winkel-7 X5", art, tms), TQvAddOnVisu::kHasWrl)
        << "digits after a \"-\" name no other visual";
    EXPECT_EQ(art, "WINKEL");
    TQvAddOnVisu v(true);
    v.InitOrUpdateItem("AddOn-01", "winkel X5");
    auto* a = dynamic_cast<TQvAddOn*>(v.Item());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "AddOn-01");
    EXPECT_EQ(a->BaseArtNr(), "WINKEL");
    EXPECT_EQ(a->Len(), 40);
    EXPECT_EQ(a->Wid(), 1);
    EXPECT_EQ(a->Position()[0], 5) << "the definition's transformation";

    // A side file turns the visual: the box is taken under that placement.
    std::ofstream(JoinPath(project, "WINKEL.tmx")) << "RZ90\n";
    // This add-on is initialised directly, without a definition line, so only the RZ90 of the side
    // file can turn it. The base article number must be set before InitByWrl, which finds the
    // files by it.
    TQvAddOn turned;
    turned.Init("T", apNone, true);
    turned.SetBaseArtNr("WINKEL");
    turned.InitByWrl();
    EXPECT_EQ(turned.Len(), 40) << "extents before the transformation";
    // A quarter turn swaps the extents: the box measured 40 by 1 in X and Y and now measures 1 by
    // 40. The tolerance takes up the rounding of the rotation.
    EXPECT_NEAR(turned.MaxVector()[1] - turned.MinVector()[1], 40, 1e-6);
    EXPECT_NEAR(turned.MaxVector()[0] - turned.MinVector()[0], 1, 1e-6);
}

// The container ends up as 0 "frei", 1 the freestyle group, 2 "Teil" and 3 the frame connector.
// The indexes expected below refer to this order.
TEST_F(QvFootplate, FreestyleBlocks) {
    TQvTreeContainer ic("IC", apNone);
    auto* before = ic.Add(std::make_unique<TQvDummy>("frei", apNone, 0, 0, 0));
    auto* g = new TQvFreeStyleGroupAda();
    g->Init("Block A", 1, 3);
    g->MussAnRahmen = true;
    ic.AddRef(g, -1);
    auto* part = ic.AddRef(new TQvDummy("Teil", apNone, 0, 0, 0), 1);
    auto* fc = new TQvFrameConnector();
    fc->Init("FC", apQv40D);
    ic.AddRef(fc, 2);
    ic.UpdateStackRefIndexes();
    for (int i = 1; i < ic.Count(); ++i) {
        ic[i]->SetStackRef(ic[i - 1 == 0 ? 1 : i - 1]);
    }
    // The stack runs from the connector over the part down to the group. It lets a block find its
    // group when the part is selected, while "frei" at index 0 stands on nothing.
    part->SetStackRef(g);
    fc->SetStackRef(part);

    TFreeStyleAdaptationBlock none("K", 0);
    none.InitFromSelected(ic, *before);
    EXPECT_FALSE(none.Valid()) << "not stacked on a freestyle group";

    TFreeStyleAdaptationBlock b("B10", 1);
    // The part is selected, not the group. The block still starts at index 2, right after the
    // group at 1, and takes its length 3 and its name from the group. The sort key "B10" comes
    // from the constructor.
    b.InitFromSelected(ic, *part);
    ASSERT_TRUE(b.Valid());
    EXPECT_EQ(b.From(), 2);
    EXPECT_EQ(b.Len(), 3);
    EXPECT_EQ(b.FC(), fc);
    EXPECT_EQ(b.Name(), "Block A");
    ASSERT_NE(b.Adaptation(), nullptr);
    // No adaptation was passed in, so the block is the master of the one it holds. That one gets
    // its profile from the connector and MussAnRahmen from the group.
    EXPECT_TRUE(b.AdaptationMaster());
    EXPECT_EQ(b.Adaptation()->Profil(), apQv40D);
    EXPECT_EQ(b.Adaptation()->KProfile().GetByStufe(TKonsolenProfile::kpAbAdaption), apQv40D);
    EXPECT_TRUE(b.Adaptation()->MussAnRahmen());

    g->SetGroupCount(0);
    TFreeStyleAdaptationBlock empty("B9", 1);
    empty.InitFromSelected(ic, *part);
    EXPECT_FALSE(empty.Valid()) << "a group of no elements";

    TQvFreeStyleGroup* found = nullptr;
    int idx = 0;
    // Index 1 is the group itself. At index 2 the search fails and sets the index to -1, so the 1
    // of the first call does not linger.
    EXPECT_TRUE(TFreeStyleAdaptationBlock::TryFindFreeStyleGroup(ic, 1, found, idx));
    EXPECT_EQ(idx, 1);
    EXPECT_FALSE(TFreeStyleAdaptationBlock::TryFindFreeStyleGroup(ic, 2, found, idx));
    EXPECT_EQ(idx, -1);

    std::vector<TFreeStyleAdaptationBlock*> blocks{&empty, &b, &none};
    std::sort(blocks.begin(), blocks.end(), TFreeStyleAdaptationBlock::TComparerMain());
    // Characters are compared one by one, and "1" sorts before "9"; the numbers 10 and 9 are not
    // compared as numbers.
    EXPECT_EQ(blocks[0]->SortKey(), "B10") << "ordinal: B10 before B9";
    EXPECT_EQ(blocks[2]->SortKey(), "K");
    TFreeStyleAdaptationBlock lower("b10", 0);
    EXPECT_NE(TFreeStyleAdaptationBlock::TComparerMain::Compare(lower, b), 0);
}

TEST_F(QvFootplate, BlockOfAnAdaptation) {
    // The adaptation and the block keep pointers to the record inside this model. It is declared
    // first and so outlives them.
    TBaseModel model;
    TBaseModel::TAdaptation& rec = model.Adaptations().CreateNew();
    rec.SetAktiv(true);
    model.Profile = pfQv25D;
    rec.FixBuild.SetAsString("Ziel#");
    TQvAdaptation ada;
    ada.InitAdaObj(&rec, false, sm_Undefined);
    ada.Initialize();
    auto* fc = new TQvFrameConnector();
    fc->Init("FC", apQv25D);
    ada.AddRef(fc, -1);
    TFreeStyleAdaptationBlock b("A", 0);
    b.InitFromAdaptation(&ada, fc);
    EXPECT_TRUE(b.Valid());
    // The connector is the adaptation's only element, so the block is one long.
    EXPECT_EQ(b.Len(), 1);
    EXPECT_EQ(b.Adaptation(), &ada);
    // The adaptation was handed in and stays with the caller, in contrast to the block built from
    // a selection.
    EXPECT_FALSE(b.AdaptationMaster());
    EXPECT_EQ(b.AdaObj(), &rec);
    // The "#" ends the property name and is not part of it.
    EXPECT_EQ(b.FixBuild()->PropertyName(), "Ziel");
    EXPECT_EQ(b.ContourBlock(), nullptr) << "no fitting piece";
    // This connector was not added to the adaptation. InitFromAdaptation demands one of the
    // adaptation's own elements and asserts on others, as it does on null.
    TQvFrameConnector alien;
    alien.Init("X", apQv25D);
    EXPECT_THROW(b.InitFromAdaptation(&ada, &alien), EAssertionFailed);
    EXPECT_THROW(b.InitFromAdaptation(nullptr, nullptr), EAssertionFailed);
}
} // namespace
