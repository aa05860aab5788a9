// The standard console generator's joints and swivel units, fitting pieces and spacers, quick-
// clamp coupling and clamps: each section on a started run as the lines it leaves, and whole
// runs for where the dispatch calls them. Articles are the rows each test inserts.
#include <gtest/gtest.h>

#include "DbUtils.h"
#include "GestalterUtils.IndiData.h"
#include "IAComm.h"
#include "QvGlobalUtils.h"
#include "RerovazoStandardGenerieren.h"
#include "StdGenTestSupport.h"
#include "SysDatabase.h"

namespace {

using TGen = TRerovazoStandardGenerieren;
using Lines = std::vector<std::string>;

// Tests drive the generator in two ways: Started(), one section called by hand and Finished(), or
// Run() for a complete run. SetUp turns every section off, so a test switches on just what it
// wants to see and can compare the whole list instead of searching in it.
class GeneratorSections : public TStdGenRunTest {
protected:
    // The base SetUp comes first because the settings below are written through Ada, which the
    // base fixture provides.
    void SetUp() override {
        TStdGenRunTest::SetUp();
        // Every other section stays out of the lists.
        Ada->OnlyAda = true;
        Ada->VerstellXY = vxyNone;
        Ada->VerstellZ = vzNone;
        Ada->DrehSchwenk = vrNone;
        Ada->CP = cplNone;
        Ada->Abst = abstNone;
        Ada->SpConn = cnStnd;
        Ada->Spanner = AdaptationObjects::clNone;
        // As the ticked "Spanner aktiv" of the adaptation table sets it.
        SpannerAktiv = true;
    }
    // Puts the clamp switch back before the base fixture is torn down, so that a test does not
    // leave it on behind itself.
    void TearDown() override {
        SpannerAktiv = false;
        TStdGenRunTest::TearDown();
    }
    // A catalogue row found by its description (normalised as the lookups do) and its sizes.
    void Article(const std::string& ArtNr, const std::string& Bez, const std::string& DDims,
                 int Raster = 25, const std::string& NDims = "") {
        // NBezeichnung receives the normalised description while DBezeichnung keeps the catalogue
        // spelling. A row given as "3-D-ABSTIMMBLOCK" therefore shows up in the expected lines as
        // "3DABSTIMMBLOCK".
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, NBezeichnung, DDims, NDims, Raster) "
            "values (?, ?, ?, ?, ?, ?)");
        // The values follow the column list of the statement, not the parameter order of this
        // helper: NDims goes before Raster here, although Raster is the earlier parameter.
        q->SetParams({ArtNr, Bez, NormalizeArticleText(Bez), DDims, NDims,
                      static_cast<std::int64_t>(Raster)});
        q->ExecSQL();
    }
    // A generator whose run stands at its reference point, with the run values the start of a
    // run gives; the anchors are the reference point.
    std::unique_ptr<TGen> Started() {
        // Only the values set here exist in a started run; whatever else a section reads, such as
        // the pending texts and the apply flags, must be set on the generator by the test.
        auto g = std::make_unique<TGen>();
        g->Initialize(*Ada);
        g->S.Profile = Ada->BaseProfile();
        // The raster is taken from the base profile, so a test that wants another one has to set
        // Model.Profile before calling Started(). With pfQv40D this gives R = 40, R2 = 80 and R3 =
        // 120.
        g->S.R = static_cast<int>(TProfilHelper::GetRaster(g->S.Profile));
        g->S.R2 = 2 * g->S.R;
        g->S.R3 = 3 * g->S.R;
        g->S.SpannerVariante = Ada->SpannerVariante();
        g->AddNew(g->S.Cur, "", "", "997", "", "", "", TIndiData::imRV, -1, false);
        g->S.SpannAnchor = g->S.AnlageAnchor = g->S.BlechAnchor = g->S.Cur;
        return g;
    }
    // The lines of a started run: its append jobs hung in, the list in parent order.
    static Lines Finished(TGen& G) {
        // Each job holds a raw pointer that is handed over to a unique_ptr here, and the job
        // itself is left as it is. Call Finished() only once per generator: a second call would
        // take ownership of the same items again.
        for (int i = 0; i < G.AppendJobs().Count(); ++i) {
            const TGen::TAppendJob& job = G.AppendJobs().Items(i);
            std::unique_ptr<TIndiData> source(job.Source);
            // A copy is passed on, so the destination stored in the job stays as it was.
            TIndiData* dest = job.Dest;
            G.AddItem(dest, source, TIndiData::imDirect, job.ImageIndex, false);
        }
        // The parent indexes have to be settled before the list is turned into text, because each
        // line carries the index of its parent line.
        G.ResList().ValidateParents();
        TStringList sl;
        G.ResList().AssignTo(sl);
        Lines res;
        for (int i = 0; i < sl.Count(); ++i) {
            res.push_back(sl[i]);
        }
        return res;
    }
    // Runs the complete generator on Ada and copies the lines it leaves in StndSL. A failed run is
    // reported, but the lines are still returned, so the comparison in the test shows how far it
    // came. Execute starts the list and the cuts afresh, which is why loops can call Run()
    // repeatedly without clearing anything.
    Lines Run() {
        EXPECT_TRUE(TGen::Execute(*Ada));
        Lines res;
        for (int i = 0; i < Ada->StndSL.Count(); ++i) {
            res.push_back(Ada->StndSL[i]);
        }
        return res;
    }
};

// Fields are separated by semicolons: the first is the article number, the third the kind text or
// description, the fourth the sizes with parameters behind a bar. The eighth is the index of the
// parent line, -1 for the root, and the ninth the image index.
const char* const Root = ";;997;;;;;-1;23;;;";
// The same reference point as a complete run writes it; it differs from Root only in the fifth
// field. Compare results of Run() with this one and results of Finished() with Root.
const char* const JointsRefPoint = ";;997;;| X Y Z;;;-1;23;;;";

// The items of standard-list lines as "name<parent name" (the article number, else the kind
// text), so that a chain reads the same whatever other sections add around it.
std::vector<std::string> Chain(const Lines& L) {
    // All lines are parsed before any name is looked up, since an entry needs the item at its
    // parent index, wherever in the list that is.
    std::vector<std::unique_ptr<TIndiData>> items;
    for (const std::string& l : L) {
        items.push_back(std::make_unique<TIndiData>(l));
    }
    auto name = [](const TIndiData& I) { return I.ArtNr().empty() ? I.Bez() : I.ArtNr(); };
    std::vector<std::string> res;
    for (const auto& i : items) {
        // The index is checked against both ends, so the root with -1 reads "997<-" and a bad
        // index also yields "-" instead of reading outside the list.
        const int p = i->ParentIndex();
        res.push_back(name(*i) + "<" +
                      (p >= 0 && p < static_cast<int>(items.size()) ? name(*items[p]) : "-"));
    }
    return res;
}

// Whether the entries stand in the chain in this order (others may come between).
testing::AssertionResult HasInOrder(const std::vector<std::string>& Chain,
                                    const std::vector<std::string>& Expected) {
    // One forward pass: at points to the first entry not used yet, and each expected entry takes
    // the first match from there on. An empty expectation succeeds.
    size_t at = 0;
    for (const std::string& e : Expected) {
        while (at < Chain.size() && Chain[at] != e) {
            ++at;
        }
        if (at == Chain.size()) {
            // The complete chain goes into the message, because the missing entry alone does not
            // tell whether it is absent or only stands too early.
            std::string all;
            for (const std::string& c : Chain) {
                all += " " + c;
            }
            return testing::AssertionFailure()
                   << "\"" << e << "\" missing or out of order in" << all;
        }
        // Stepping past the match means one entry cannot serve twice: an entry expected two times
        // must also occur two times.
        ++at;
    }
    return testing::AssertionSuccess();
}

// ---- joints, swivel plates, lock pins ----

TEST_F(GeneratorSections, BallJointOnlyUnderBoltsAndPointsWithTheReceptacleFirst) {
    // All three articles are in the catalogue before the first case, so the empty result for the
    // line contact comes from the kind of rest and not from a missing row.
    Article("55162", "AUFNAHME", "D12");
    Article("57816", "KUGELGELENK", "D30");
    Article("88067", "KUGELKOPF", "D20");
    Ada->DrehSchwenk = vrKugel;
    Ada->Anlage = anLin;
    auto g = Started();
    g->FPara = "Z10";
    EXPECT_FALSE(g->AddBallJoint());
    EXPECT_EQ(Finished(*g), Lines{Root}) << "a line contact gets none";
    EXPECT_EQ(g->FPara, "Z10") << "a joint that does not run leaves the texts";

    Ada->Anlage = anBoB;
    Ada->Spanner = AdaptationObjects::clNiedf;
    g = Started();
    // The requested receptacle goes in directly under the root and the joint and its head follow
    // below it, which the parent indexes 0, 1, 2 show. The state then changes to applied.
    g->FApplyAufnahmeNhf = TGen::apRequested;
    g->FPara = "Z10";
    EXPECT_TRUE(g->AddBallJoint());
    EXPECT_EQ(Finished(*g),
              (Lines{Root,
                     "55162;25;AUFNAHME;D12|StackZ=2;Aufnahme f.Niederhaltesäule;;;0;"
                     "22;;;",
                     "57816;25;KUGELGELENK;D30;;;;1;6;;;", "88067;25;KUGELKOPF;D20;;;;2;6;;;"}));
    EXPECT_EQ(g->FApplyAufnahmeNhf, TGen::apApplied);
    // The pending Z10 appears in none of the three lines: a ball joint that runs drops the
    // transformation instead of using it.
    EXPECT_EQ(g->FPara, "");
}

// The steps share one catalogue, and rows inserted earlier stay for the later ones. Each step
// takes a new generator from Started(), so flags and pending texts do not carry over.
TEST_F(GeneratorSections, JointsPlaceTheEdgeStackingAndTakeThePendingTexts) {
    Model.Profile = pfQv40D;
    Article("700040", "DOPPELGELENK", "L80", 40);
    Ada->DrehSchwenk = vrGelenkD;
    Ada->DrehSchwenkParams = "W5";
    auto g = Started();
    g->FApplyDrehSchwenkParams = TGen::apRequested;
    // Taking the edge stacking moves the joint by half a raster on both axes: 40 / 2 = 20 gives
    // X-20 Y-20. The requested parameters "W5" are appended behind the sizes as "|W5".
    EXPECT_TRUE(g->AddJoint(40, false, g->FPara));
    EXPECT_EQ(Finished(*g), (Lines{Root, "700040;40;DOPPELGELENK;L80|W5;X-20 Y-20;;;0;6;;;"}));
    EXPECT_TRUE(g->FStackOnEdge);
    EXPECT_TRUE(g->S.HalfOffsDone);
    EXPECT_EQ(g->FApplyDrehSchwenkParams, TGen::apApplied);

    // The swivel head takes the receptacle into the chain above it and sits 2 lower.
    Model.Profile = pfQv25D;
    Article("55162", "AUFNAHME", "D12");
    Article("700025", "SCHWENKKOPF", "D40");
    Ada->DrehSchwenk = vrSchwenkUnit;
    Ada->Spanner = AdaptationObjects::clNiedf;
    g = Started();
    g->FApplyAufnahmeNhf = TGen::apRequested;
    g->FPara = "Z10";
    // The pending Z10 is written first and the head's own Z-2 after it. Here the receptacle
    // carries no StackZ, unlike the one under a ball joint.
    EXPECT_TRUE(g->AddJoint(25, false, g->FPara));
    EXPECT_EQ(Finished(*g),
              (Lines{Root, "55162;25;AUFNAHME;D12;Aufnahme f.Niederhaltesäule;;;0;22;;;",
                     "700025;25;SCHWENKKOPF;D40;Z10 Z-2;;;1;6;;;"}));
    EXPECT_FALSE(g->S.HalfOffsDone) << "no half-raster offset for the swivel head";

    // Without an article nothing is added, but the edge stacking is still taken.
    Ada->DrehSchwenk = vrGelenkE;
    // This step needs the catalogue to have no GELENK row yet. The row is inserted further down,
    // so the order of the steps must be kept.
    g = Started();
    EXPECT_FALSE(g->AddJoint(25, false, g->FPara));
    EXPECT_EQ(Finished(*g), Lines{Root});
    EXPECT_TRUE(g->FStackOnEdge);

    // Below a primary fitting piece, which has taken the edge stacking, the joint keeps its
    // transformation.
    Article("700030", "GELENK", "L50");
    g = Started();
    // Marks the edge stacking as taken before the joint is added. The line then holds only the
    // pending Z10 and no half-raster shift.
    g->MarkStackOnEdge();
    g->FPara = "Z10";
    EXPECT_TRUE(g->AddJoint(25, false, g->FPara));
    EXPECT_EQ(Finished(*g), (Lines{Root, "700030;25;GELENK;L50;Z10;;;0;6;;;"}));

    // The kit's joints are its own parts.
    Ada->KPF1 = pfKB25D;
    // The GELENK row exists by now, so it is the kit flag that keeps the joint out of the list.
    // The half-raster offset still counts as done, while the edge stacking remains free.
    g = Started();
    g->FPara = "X1";
    EXPECT_FALSE(g->AddJoint(25, true, g->FPara));
    EXPECT_EQ(Finished(*g), Lines{Root});
    EXPECT_TRUE(g->S.HalfOffsDone);
    EXPECT_FALSE(g->FStackOnEdge);
}

TEST_F(GeneratorSections, SwivelPlateAndTurnTable) {
    Article("700401", "SCHWENKPLATTE", "L50");
    Article("700402", "DREHTELLER", "D50");
    const struct {
        TDrehSchwenk Kind;
        Lines Expected;
    } cases[] = {
        {vrSchwenkPl, {Root, "700401;25;SCHWENKPLATTE;L50;;;;0;6;;;"}},
        {vrDrehteller, {Root, "700402;25;DREHTELLER;D50;;;;0;6;;;"}},
        {vrGelenkE, {Root}},
    };
    // The article rows stay the same and only the kind changes. The last case, a joint kind, must
    // be refused by AddSwivelPlate.
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TDrehSchwenk>::Name(c.Kind));
        Ada->DrehSchwenk = c.Kind;
        auto g = Started();
        // The expected return value is derived from the lines: anything beyond the root means that
        // a plate was added.
        EXPECT_EQ(g->AddSwivelPlate(25), c.Expected.size() > 1);
        EXPECT_EQ(Finished(*g), c.Expected);
    }
}

TEST_F(GeneratorSections, KitLockPinsUnderTheTurnAndSwivelAnchors) {
    Ada->KPF1 = pfKB25D;
    auto g = Started();
    // Started() leaves the three turn and swivel anchors unset, and without them no pin is added
    // even on a kit base.
    EXPECT_FALSE(g->AddKBLockPins()) << "no turn or swivel part";
    for (const char* part : {"Schwenk", "Dreh", "Aufsatz"}) {
        // S.Cur moves along with each call, so the parts form a chain: Schwenk under the root,
        // Dreh under Schwenk, Aufsatz under Dreh. They stand at the indexes 1 to 3 that are used
        // as anchors below.
        g->AddNew(g->S.Cur, part, "", "", "", "", "", TIndiData::imDirect, -1, false);
    }
    g->S.SchwenkAnchor = g->ResList().Items(1);
    g->S.DrehAnchor = g->ResList().Items(2);
    g->S.DrehAufsatzAnchor = g->ResList().Items(3);
    EXPECT_TRUE(g->AddKBLockPins());
    // The cap gets one pin, the turn part and the swivel part four each. They are listed from the
    // innermost part outwards, because children follow their parent directly and the chain runs on
    // to the cap first.
    EXPECT_EQ(Finished(*g), (Lines{
                                Root,
                                "Schwenk;;;;;;;0;-1;;;",
                                "Dreh;;;;;;;1;-1;;;",
                                "Aufsatz;;;;;;;2;-1;;;",
                                "KTRX_AbsteckpinEigen;pfUndefined;;;;;;3;64;;;",
                                "KTRX_AbsteckpinDreh;pfUndefined;;;;;;2;64;;;",
                                "KTRX_Fixierung1Dreh;pfUndefined;;;;;;2;64;;;",
                                "KTRX_Fixierung2Dreh;pfUndefined;;;;;;2;64;;;",
                                "KTRX_Fixierung2Dreh;pfUndefined;;;;;;2;64;;;",
                                "KTRX_AbsteckpinSchwenk;pfUndefined;;;;;;1;64;;;",
                                "KTRX_Fixierung1Schwenk;pfUndefined;;;;;;1;64;;;",
                                "KTRX_Fixierung2Schwenk;pfUndefined;;;;;;1;64;;;",
                                "KTRX_Fixierung3Schwenk;pfUndefined;;;;;;1;64;;;",
                            }));
    // The anchor now points to the pin and no longer to item 3, so a part hung on it later comes
    // below the pin.
    EXPECT_EQ(g->S.DrehAufsatzAnchor->ArtNr(), "KTRX_AbsteckpinEigen") << "the cap's anchor moves";
}

// ---- fitting pieces and spacers ----

TEST_F(GeneratorSections, PrimaryFittingPieceWithItsCuts) {
    // The sizes follow from the raster: a full side is two rasters (80, 32, 50), the short side
    // under psMinQ is one (L=40), and HMin is 0.3 of the raster, giving 12, 4.8 and 7.5. The
    // bracketed suffix of the cuts follows the value of Pass.
    const struct {
        const char* Why;
        TProfil Profil, Kit;
        TPass Pass;
        Lines Expected;
        const char* Cuts;
    } cases[] = {
        {"raster 40, the short side across",
         pfQv40D,
         pfUndefined,
         psMinQ,
         {Root, ";40;111;L=40 B=80 H=80 HMin=12 HMax=80;;;;0;11;;;"},
         "bcAddBot psbNub40 [FDM-Q], bcSubBot psbNub40M10 [FDM-Q]"},
        {"raster 16 has no nub objects",
         pfQv16D,
         pfUndefined,
         psMax,
         {Root, ";16;111;L=32 B=32 H=32 HMin=4.8 HMax=32;;;;0;11;;;"},
         "bcAddBot psbNone [FDM], bcSubBot psbNone [FDM]"},
        {"kit base: fixed axes, crank values and the front plate",
         pfQv25D,
         pfKB25D,
         psMinL,
         {Root, ";25;111;L=50 B=50 H=50 HMin=7.5 HMax=50|KPX=1;;FD1 FE1 FF1;;0;11;;;",
          "KTRX_StirnplatteTrivex_25D;pfKB25D;;;;;;1;29;;;"},
         "bcAddBot psbNub25 [FDM-L], bcSubBot psbNub25M6 [FDM-L]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Model.Profile = c.Profil;
        Ada->KPF1 = c.Kit;
        // Ada is shared by all cases, so the crank is set back to 0 explicitly for those without a
        // kit.
        Ada->KPX = c.Kit == pfUndefined ? 0 : 1;
        Ada->Pass = c.Pass;
        // Started() does not empty the cut list. Without this call the cuts of the previous case
        // would stand in front of the expected ones.
        Ada->FaceCutData.PassBoolStdList.Clear();
        auto g = Started();
        g->FPara = "Z10";
        g->AddPrimaryFittingPiece(g->S.R, c.Kit != pfUndefined, g->FPara);
        EXPECT_EQ(Finished(*g), c.Expected);
        EXPECT_EQ(CutsText(*Ada), c.Cuts);
        EXPECT_EQ(g->FPara, "") << "the pending transformation is dropped";
        EXPECT_TRUE(g->S.HalfOffsDone);
        // The edge stacking can be taken only once per run. The piece has already done so,
        // therefore a second attempt must raise the assertion.
        EXPECT_THROW(g->MarkStackOnEdge(), EAssertionFailed) << "the edge stacking is taken";
    }
}

// The piece grows towards +X and +Y from its contact; lengthened to carry a toggle clamp, what
// it gains lies under the clamp, on either axis by the side the clamp points to (a clamp article
// beside the anchor reaches 80).
TEST_F(GeneratorSections, APieceLengthenedForItsClampReachesOutUnderTheClamp) {
    // The base is 50 x 50. A clamp at 0 adds 75 to L, making 125; at 180 the same gain is moved by
    // PVX=-75 to the -X side. At -45 both sides gain 50, and only the Y part needs a shift
    // (PVY=-50), because +X is the direction of growth anyway.
    const struct {
        int RotSpanner, KPX;
        const char* Piece;
    } cases[] = {
        {-90, 0, ";25;111;L=50 B=125 H=50 HMin=7.5 HMax=50|PVY=-75;;;;0;11;;;"},
        {0, 0, ";25;111;L=125 B=50 H=50 HMin=7.5 HMax=50;;;;0;11;;;"},
        {90, 0, ";25;111;L=50 B=125 H=50 HMin=7.5 HMax=50;;;;0;11;;;"},
        {180, 0, ";25;111;L=125 B=50 H=50 HMin=7.5 HMax=50|PVX=-75;;;;0;11;;;"},
        {-45, 0, ";25;111;L=100 B=100 H=50 HMin=7.5 HMax=50|PVY=-50;;;;0;11;;;"},
        {135, 0, ";25;111;L=100 B=100 H=50 HMin=7.5 HMax=50|PVX=-50;;;;0;11;;;"},
        // a crank towards -X lengthens the piece that way: a clamp on +X takes its share back
        {0, -1, ";25;111;L=125 B=50 H=50 HMin=7.5 HMax=50|KPX=-1 PVX=75;;;;0;11;;;"},
        {180, -1, ";25;111;L=125 B=50 H=50 HMin=7.5 HMax=50|KPX=-1;;;;0;11;;;"},
    };
    Model.Profile = pfQv25D;
    Ada->Pass = psMax;
    Ada->Spanner = AdaptationObjects::clKnieh;
    for (const auto& c : cases) {
        SCOPED_TRACE(SafeFormat("RotSpanner %d KPX %d", {c.RotSpanner, c.KPX}));
        Ada->RotSpanner = c.RotSpanner;
        Ada->KPX = c.KPX;
        // The generator is created after the rotation and crank are set, since Started()
        // initialises it from Ada.
        auto g = Started();
        g->AddPrimaryFittingPiece(g->S.R, false, g->FPara);
        EXPECT_EQ(Finished(*g), (Lines{Root, c.Piece}));
    }
}

TEST_F(GeneratorSections, ShimFittingPieceAndItsShimBlock) {
    // Written in catalogue spelling with leading blank, brackets and umlauts, so that the lookup
    // works only through normalisation: the expected line reads "3DABSTIMMBLOCK SHIM
    // F.PASSSTUECKE".
    const std::string block = " 3-D-Abstimmblock (Shim) f. Paßstücke";
    const std::string reduced = " 3-D-Abstimmblock (Shim) reduziert f. Paßstücke";
    Article("700101", block, "L50 B50 H25");
    Article("700140", reduced, "L80", 40);
    Ada->Abst = abstShimPS;
    auto g = Started();
    // The arguments are one, two and three rasters. The piece comes out as 50 x 50 x 75, and the
    // block hangs below it with parent index 1.
    EXPECT_TRUE(g->AddShimFittingPiece(25, 50, 75, false, g->FPara));
    EXPECT_EQ(Finished(*g),
              (Lines{Root, ";25;112;L=50 B=50 H=75;RZ0;;;0;10;;;",
                     "700101;25;3DABSTIMMBLOCK SHIM F.PASSSTUECKE;L50 B50 H25|25;;;;1;"
                     "10;;;"}));
    EXPECT_EQ(CutsText(*Ada), "bcSubBot psbSb25Ut");
    EXPECT_TRUE(g->S.HalfOffsDone);

    // The reduced piece keeps raster 25 and its size on a raster 40 base.
    Model.Profile = pfQv40D;
    Ada->Abst = abstShimPSRedu;
    Ada->KPX = 1;
    Ada->FaceCutData.PassBoolStdList.Clear();
    g = Started();
    g->FPara = "Z10";
    // 40, 80 and 120 are passed, yet the piece stays at 50 x 50 x 50 with raster 25, while the
    // block is the raster 40 article. The pending Z10 goes to the piece alone and is cleared
    // afterwards.
    EXPECT_TRUE(g->AddShimFittingPiece(40, 80, 120, false, g->FPara));
    EXPECT_EQ(Finished(*g),
              (Lines{Root, ";25;112;L=50 B=50 H=50|KPX=1;Z10;;;0;10;;;",
                     "700140;40;3DABSTIMMBLOCK SHIM REDUZIERT F.PASSSTUECKE;L80|40 KPX=1;X-15 "
                     "Z17.5;;;1;10;;;"}));
    EXPECT_EQ(CutsText(*Ada), "bcSubBot psbSb25Ut [KPX=1]");
    EXPECT_EQ(g->FPara, "");

    // Abst still asks for the reduced shim piece. Setting Pass is enough to make the section
    // return false and add nothing.
    Ada->Pass = psMax;
    g = Started();
    EXPECT_FALSE(g->AddShimFittingPiece(40, 80, 120, false, g->FPara)) << "a primary piece wins";
    EXPECT_EQ(Finished(*g), Lines{Root});
}

// The two articles are inserted once, so a case that leaves only the root does so because of its
// kind or base. On a kit base the levelling plate also gets fixed axes, and the 3D block is left
// out.
TEST_F(GeneratorSections, SpacerBlocksByKindAndBase) {
    Article("700300", "NIVELLIERPLATTE", "D50", 25, "50X50X25");
    Article("700301", "3-D-ABSTIMMBLOCK", "L50", 25, "50X50X50");
    const struct {
        TAbst Abst;
        TProfil Kit;
        Lines Expected;
    } cases[] = {
        {abstNiv, pfUndefined, {Root, "700300;25;NIVELLIERPLATTE;D50;;;;0;10;;;"}},
        {abstNiv, pfKB25D, {Root, "700300;25;NIVELLIERPLATTE;D50;;FD1 FE1 FF1;;0;10;;;"}},
        {abst3D, pfUndefined, {Root, "700301;25;3DABSTIMMBLOCK;L50;;;;0;10;;;"}},
        {abst3D, pfKB25D, {Root}},
        {abst6D, pfUndefined, {Root}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TAbst>::Name(c.Abst) + " " + TEnum<TProfil>::Name(c.Kit));
        Ada->Abst = c.Abst;
        Ada->KPF1 = c.Kit;
        auto g = Started();
        g->FPara = "Z10";
        // True is expected even where no block is added, as for abst3D on a kit base. The return
        // value must not be read as "a block was added".
        EXPECT_TRUE(g->AddSpacerBlock(25, 50, 75, c.Kit != pfUndefined));
        EXPECT_EQ(Finished(*g), c.Expected);
        EXPECT_EQ(g->FPara, "Z10") << "without a shim fitting piece the texts stay";
    }
}

// A case ends in one of three ways: a fitting piece hangs below the rest item, the rest item gets
// StackMinusRM with the size of the raster (50 or 40), or the item stays unchanged, as with the
// reference ball without V0.
TEST_F(GeneratorSections, LoadBlockAndReferenceBallFittingPieces) {
    const struct {
        const char* Why;
        TAnlage Rest;
        TProfil Profil;
        const char* ArtNr;
        const char* Offset;
        const char* Options;
        Lines Expected;
    } cases[] = {
        {"lifting eye with offset",
         anOese,
         pfQv50D,
         "46551",
         "10",
         "",
         {Root, "C;;;D;;;;0;-1;;;", "836992;pfQv50D;Passstück für Lastbock;;;;;1;11;;;"}},
        {"lifting eye without offset",
         anOese,
         pfQv50D,
         "46551",
         "0",
         "",
         {Root, "C;;;D|StackMinusRM=50;;;;0;-1;;;"}},
        {"no piece for 48036 off raster 25",
         anOese,
         pfQv40D,
         "48036",
         "10",
         "",
         {Root, "C;;;D|StackMinusRM=40;;;;0;-1;;;"}},
        {"reference ball, V counts as 1",
         anRefk,
         pfQv25D,
         "81526",
         "",
         "",
         {Root, "C;;;D;;;;0;-1;;;"}},
        {"reference ball V0",
         anRefk,
         pfQv25D,
         "81526",
         "",
         "V0",
         {Root, "C;;;D;;;;0;-1;;;", "84238;pfQv25D;Passstück für Lastbock;;;;;1;11;;;"}},
        {"reference ball V5",
         anRefk,
         pfQv40D,
         "81526",
         "",
         "V5",
         {Root, "C;;;D;;;;0;-1;;;", "84443;pfQv40D;Passstück für Lastbock;;;;;1;11;;;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Model.Profile = c.Profil;
        Ada->Anlage = c.Rest;
        Ada->Offset = c.Offset;
        Ada->SetOptions(c.Options);
        auto g = Started();
        // The item "C" takes the place of the rest, with S.Cur pointing to it when the section is
        // called. It needs a size text of its own so that an appended "|StackMinusRM=" can be told
        // apart from it.
        g->AddNew(g->S.Cur, "C", "", "", "D", "", "", TIndiData::imDirect, -1, false);
        // The sections decide by FANr, not by the article number of the item added above.
        g->FANr = c.ArtNr;
        if (c.Rest == anOese) {
            g->AddLoadBlockFitting();
        } else {
            g->AddRefBallFitting();
        }
        EXPECT_EQ(Finished(*g), c.Expected);
    }
}

// ---- quick-clamp coupling ----

TEST_F(GeneratorSections, QuickClampCoupling) {
    // The shifts are two rasters of 25: a rotation of 180 comes with X50 Y50, one of 90 with X50
    // only. The hinge has the crank cuboid as its parent, the same as the upper part, and not the
    // lower part.
    const struct {
        const char* Why;
        TProfil Kit;
        TCPL CP;
        int Rot, Crank;
        Lines Expected;
    } cases[] = {
        {"kit 25 double at 180",
         pfKB25D,
         cplStd,
         180,
         0,
         {Root, "KTRX_DrombelOben_25D;pfKB25D;;;RZ180 X50 Y50;;;0;62;;;",
          "KTRX_DrombelUnten_25D;pfKB25D;;;;;;1;61;;;"}},
        {"hinge beside the parts, under the crank cuboid",
         pfUndefined,
         cplHinge,
         90,
         30,
         {Root, "TQvQuaderQv;pfQv25D;;;Len=30;;;0;45;;;",
          "KTRX_DrombelOben_25D;pfQv25D;;;RZ90 X50;;;1;62;;;",
          "KTRX_DrombelUnten_25D;pfQv25D;;;;;;2;61;;;",
          "KTRX_DrombelGelenk_25D;pfQv25D;;;RZ90 X50;;;1;63;;;"}},
        {"45 degrees give no rotation; the kit's hinge sits higher",
         pfKB25D,
         cplHinge,
         45,
         0,
         {Root, "KTRX_DrombelOben_25D;pfKB25D;;;;;;0;62;;;",
          "KTRX_DrombelUnten_25D;pfKB25D;;;;;;1;61;;;",
          "KTRX_DrombelGelenk_25D;pfKB25D;;; Z14;;;0;63;;;"}},
        {"none", pfUndefined, cplNone, 90, 30, {Root}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Ada->KPF1 = c.Kit;
        Ada->CP = c.CP;
        Ada->RotDrombel = c.Rot;
        Ada->KroepfDrombel = c.Crank;
        auto g = Started();
        g->FPara = "Z10";
        // The coupling returns false even when it adds its parts. The second call shows that it
        // adds nothing more, because the list is compared only after both calls.
        EXPECT_FALSE(g->AddDrombelCoupling(25, c.Kit != pfUndefined));
        EXPECT_FALSE(g->AddDrombelCoupling(25, c.Kit != pfUndefined)) << "once per run";
        EXPECT_EQ(Finished(*g), c.Expected);
        EXPECT_EQ(g->FPara, "") << "the texts are cleared in every case";
    }
}

// ---- clamps ----

class ToggleClamps : public GeneratorSections {
protected:
    // Extends the base settings with toggle clamps and the pressure pieces that are read from the
    // catalogue. Lines with an empty second field, such as 50930 or 640272, appear although no row
    // is inserted for them here.
    void SetUp() override {
        GeneratorSections::SetUp();
        Ada->Spanner = AdaptationObjects::clKnieh;
        Article("715644", "GABELDRUCKSTUECK GEKROEPFT", "D12");
        Article("84678", "RINGDRUCKSTUECK", "D20");
        Article("42393", "DRUCKSTUECK RUND", "D16");
        Article("49175", "DRUCKSTUECK RUND", "D12");
    }
};

// The contact line that a complete run leaves with the default rest. It comes directly after the
// reference point, so the clamp parts start at index 2.
const char* const Contact = ";;5;D20;;;;0;1;;;";
// Holds a placeholder for the parent index and is therefore a format, not a finished line;
// PointUnder() fills it in.
const char* const Point = ";;Spanneranbindungspunkt;;;;;%d;55;;;";

// Parent is the position of the clamp's line counted from 0. For "50930 V12" the clamp is the
// seventh line, so its connection point needs PointUnder(6).
std::string PointUnder(int Parent) {
    return SafeFormat(Point, {Parent});
}

TEST_F(ToggleClamps, GroupsByVariantOnAStandardConsole) {
    // The pressure piece hangs on the reference point, not on the contact, and the clamp ends the
    // chain below it. Options land in different items: X5 Z-3 Y1 give X-5, Z-3 and DSOben=True on
    // the piece, whereas A4 becomes X4 on the clamp and C-2 becomes Z-2 on the extension.
    const struct {
        const char* DimSp;
        Lines Expected;
        const char* Cuts;
    } cases[] = {
        {"50930 V12",
         {JointsRefPoint, Contact,
          "715644;25;GABELDRUCKSTUECK GEKROEPFT;D12|DSOben=False;RZ0 Z2;;;0;58;;;",
          "640272;;Verbindungssatz für Gabel-DS;|DSOben=False;;;;2;58;;;",
          "899452;;Verlängerung f. Kniehebel;|H6.1 SubDX=23;;;;3;60;;;",
          "899452;;Verlängerung f. Kniehebel;|H6.1 MaxDX=12;;;;4;60;;;",
          "50930;;Waagerechtspanner;|MaxDX=12;X0 Z0;;;5;21;;;", PointUnder(6)},
         ""},
        {"51623 V2",
         {JointsRefPoint, Contact, "640294;;Gabeldruckstück;|DSOben=False;RZ0 Z2;;;0;58;;;",
          "51424;;Gewindestift für Druckstück;|DSOben=False;;;;2;58;;;",
          "51623;;Waagerechtspanner;|SubDX=16;X0 Z0;;;3;21;;;", PointUnder(4),
          "45215;;Spannstift für Druckstück;|DSOben=False;X16;;;2;58;;;"},
         ""},
        {"88188 V3",
         {JointsRefPoint, Contact, "42393;25;DRUCKSTUECK RUND;D16|DSOben=False;RZ0 Z2;;;0;58;;;",
          "88188;;Waagerechtspanner;;X0 Z0;;;2;21;;;", PointUnder(3)},
         "bcSubTop psbSpannerB"},
        {"50930 V1 D84678", // the variant's row comes first
         {JointsRefPoint, Contact, "84678;25;RINGDRUCKSTUECK;D20|DSOben=False;RZ0 Z2;;;0;58;;;",
          "640272;;Verbindungssatz für Gabel-DS;|DSOben=False;;;;2;58;;;",
          "50930;;Waagerechtspanner;|SubDX=23;X0 Z0;;;3;21;;;", PointUnder(4)},
         ""},
        {"50930 V3 X5 Z-3 Y1",
         {JointsRefPoint, Contact,
          "49175;25;DRUCKSTUECK RUND;D12|DSOben=True;X-5 RZ0 Z2 Z-3;;;0;58;;;",
          "50930;;Waagerechtspanner;;X0 Z0;;;2;21;;;", PointUnder(3)},
         ""},
        {"50930 V41 A4 C-2", // ring piece, one extension with the clamp's Z shift
         {JointsRefPoint, Contact, "80451;;Ringdruckstück;|DSOben=False;RZ0 Z2;;;0;58;;;",
          ";;Verbindungsstift für Ring-DS;|DD=6 LL=80 DSOben=False;;;;2;58;;;",
          "899452;;Verlängerung f. Kniehebel;|H6.1;Z-2;;;3;60;;;",
          "50930;;Waagerechtspanner;|MaxDX=12;X4 X0 Z0;;;4;21;;;", PointUnder(5)},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.DimSp);
        Ada->DimSp = c.DimSp;
        EXPECT_EQ(Run(), c.Expected);
        // Of these cases only "88188 V3" leaves a cut. The empty text in the cases after it also
        // shows that a run does not keep the cuts of the one before.
        EXPECT_EQ(CutsText(*Ada), c.Cuts);
    }
    const std::string hint = KonDimSpHint();
    // Twelve separators make thirteen entries. They are divided by a bare carriage return with
    // none at the end, so the last entry starts right after the final one.
    EXPECT_EQ(std::count(hint.begin(), hint.end(), '\r'), 12);
    EXPECT_EQ(hint.substr(0, hint.find('\r')),
              "V1 = gekröpftes Gabeldruckstück, V11, V12 mit Verlängerung(en)");
    EXPECT_EQ(hint.substr(hint.rfind('\r') + 1), "Y1 = Druckstückbefestigung oben");
}

TEST_F(ToggleClamps, GroupTextsAndTheSheetConnection) {
    Ada->DimSp = "88188 V2";
    Ada->RotSpanner = 30;
    Ada->StirnAdapterAng = 10;
    Ada->SpConn = cnSpannerblech;
    Ada->RotAnlage = 15;
    auto g = Started();
    g->FRotKroepfMini = 5;
    g->FApplyRevertRotAnlage = TGen::apSemiApplied;
    // Both texts start with a value, so the test notices if the group leaves one of them
    // untouched: the size text has to be emptied and the transformation replaced.
    std::string dim = "old", para = "old";
    EXPECT_FALSE(g->AddToggleClampGroup("88188", false, v2, dim, para));
    EXPECT_EQ(dim, "");
    // RZ30 Z2 is what the pressure piece itself carries. RZ-15 takes back the rest's rotation of
    // 15, which the semi-applied state still leaves to be reverted.
    EXPECT_EQ(para, "RZ30 Z2 RZ25 RZ-15");
    const Lines l = Finished(*g);
    // ASSERT instead of EXPECT, because the lines below index into the list and must not run if it
    // is too short.
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[1], "886082;;Gabeldruckstück;|DSOben=False;RZ30 Z2;;;0;58;;;");
    EXPECT_EQ(l[3], "88188;;Waagerechtspanner;|SubDX=16;RZ-40 Z20 X0 Z0;;;2;21;;;");

    Ada->Anlage = anUnit;
    g = Started();
    // para still holds the transformation of the first call, so the empty text afterwards is the
    // work of this call, even though it adds no line.
    EXPECT_FALSE(g->AddToggleClampGroup("88188", false, v2, dim, para));
    EXPECT_EQ(Finished(*g), Lines{Root}) << "a unit rest on a standard base";
    EXPECT_EQ(para, "");
    g = Started();
    g->AddToggleClampGroup("88188", true, v2, dim, para);
    EXPECT_EQ(Finished(*g).size(), 6u) << "a unit rest on a kit base";
    // 89272 is a toggle clamp without a pressure piece group. Asking for it as a horizontal clamp
    // breaks the precondition and raises the assertion instead of adding a line.
    EXPECT_THROW(g->AddHorizontalClamp("89272", v2), EAssertionFailed);
}

TEST_F(GeneratorSections, ClampKindsWithoutGroup) {
    Article("89272", "KNIEHEBELSPANNER", "H30");
    Article("47001", "KLEMMKOPF", "D8");
    Article("47002", "SPANNPRATZE", "L100 B40 H25");
    using namespace AdaptationObjects;
    // A clamp text that starts with a known article number gives the catalogue line, any other
    // text a general line with the kind number, such as 200 or 203. Clamp heads have no general
    // line, so "L40" adds nothing there, and belts and springs add nothing at all.
    const struct {
        TSpann Kind;
        const char* DimSp;
        Lines Clamp;
        const char* Cuts;
    } cases[] = {
        {clKnieh, "L40", {";;200;L40;RZ15 Z30;;;0;21;;;"}, ""},
        {clKnieh,
         "89272 D4711",
         {"89272;25;KNIEHEBELSPANNER;H30;RZ15 Z30;;;0;21;;;",
          "4711;;Federndes Druckstück;;;;;2;-1;;;"},
         "bcSubTop psbSpannerA [RZ15]"},
        {clSchrb, "L40", {";;203;L40;RZ15;;;0;26;;;"}, ""},
        {clPratz, "L40", {";;204;L40;RZ15;;;0;20;;;"}, ""},
        {clMagnet, "L40", {";;207;L40;RZ15;;;0;3;;;"}, ""},
        {clSauger, "L40", {";;208;L40;RZ15;;;0;3;;;"}, ""},
        // lifted by the clamp text's Z onto the workpiece
        {clPratz, "47002 Z10", {"47002;25;SPANNPRATZE;L100 B40 H25;RZ15 Z10;;;0;20;;;"}, ""},
        {clSchrb, "Z-3 L40", {";;203;Z-3 L40;RZ15 Z-3;;;0;26;;;"}, ""},
        {clKlemmh, "47001", {"47001;25;KLEMMKOPF;D8;Z60 Z10 RZ15;;;0;22;;;"}, ""},
        {clKlemmh, "L40", {}, ""},
        {clGlocke, "Z12 L40", {"Spannglocke;;24;Z12 L40;Z12;;;0;22;;;"}, ""},
        {clGlocke, "47001", {"47001;25;KLEMMKOPF;D8;Z60 Z10 RZ15;;;0;22;;;"}, ""},
        {clGurt, "L40", {}, ""},
        {clFeder, "L40", {}, ""},
    };
    // Set once for all cases. It shows as RZ15 in the clamps, but not in the bell's general line,
    // which only has its Z.
    Ada->RotSpanner = 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(TEnum<TSpann>::Name(c.Kind) + " " + c.DimSp);
        Ada->Spanner = c.Kind;
        Ada->DimSp = c.DimSp;
        // Reference point and contact are there in every case, so the clamp has index 2. That is
        // why the spring pressure piece from "D4711" names 2 as its parent.
        Lines expected = {JointsRefPoint, Contact};
        expected.insert(expected.end(), c.Clamp.begin(), c.Clamp.end());
        EXPECT_EQ(Run(), expected);
        EXPECT_EQ(CutsText(*Ada), c.Cuts);
    }
    Ada->Spanner = clSchrb;
    // The kind is one that gave a line above, so the missing clamp can only come from the switch.
    SpannerAktiv = false;
    EXPECT_EQ(Run(), (Lines{JointsRefPoint, Contact})) << "clamps switched off";
}

TEST_F(GeneratorSections, ClampSectionClearsTheTextsAndTakesThePendingOnesToAClampHead) {
    Article("47001", "KLEMMKOPF", "D8");
    Ada->Spanner = AdaptationObjects::clKlemmh;
    auto g = Started();
    g->FPara = "X3";
    g->xFDim = "L1";
    // The clamp head places its own Z60 first and appends the pending X3. Both texts are empty
    // afterwards, which the test checks by joining them.
    EXPECT_TRUE(g->AddClampSection("47001", g->FPara));
    EXPECT_EQ(Finished(*g), (Lines{Root, "47001;25;KLEMMKOPF;D8;Z60 X3;;;0;22;;;"}));
    EXPECT_EQ(g->FPara + g->xFDim, "");
    Ada->Spanner = AdaptationObjects::clHaken;
    g = Started();
    g->FPara = "X3";
    // Returning false does not mean that nothing was changed: the pending transformation is lost
    // here as well.
    EXPECT_FALSE(g->AddClampSection("47001", g->FPara));
    EXPECT_EQ(g->FPara, "") << "cleared also when the kind is not handled";
}

// ---- where the dispatch calls the sections ----

TEST_F(GeneratorSections, StandardConsoleCallsTheSectionsInOrder) {
    Article("57816", "KUGELGELENK", "D30");
    Article("88067", "KUGELKOPF", "D20");
    Article("49175", "DRUCKSTUECK RUND", "D12");
    Article("700300", "NIVELLIERPLATTE", "D50", 25, "50X50X25");
    Ada->Anlage = anBoB;
    Ada->DrehSchwenk = vrKugel;
    Ada->Spanner = AdaptationObjects::clKnieh;
    Ada->DimSp = "50930 V3";
    Ada->Pass = psMinQ;
    Ada->Abst = abstNiv;
    Ada->CP = cplStd;
    const Lines l = Run();
    // Two branches start at 997. Contact, joint, fitting piece, levelling plate and coupling each
    // hang on the one before, while the clamp group begins again at the reference point. The names
    // with parents are compared, so other lines in between would not matter.
    EXPECT_TRUE(HasInOrder(Chain(l), {"997<-", "1<997", "57816<1", "88067<57816", "111<88067",
                                      "700300<111", "KTRX_DrombelOben_25D<700300",
                                      "KTRX_DrombelUnten_25D<KTRX_DrombelOben_25D", "49175<997",
                                      "50930<49175", "Spanneranbindungspunkt<50930"}));
    // The clamp reach widens the piece: 80 of an unknown clamp article beside the anchor.
    EXPECT_TRUE(HasInOrder(l, {";25;111;L=100 B=50 H=50 HMin=7.5 HMax=50;;;;3;11;;;"}));
    // Searched for as a part of the text, since other sections of the run may add cuts of their
    // own around these two.
    EXPECT_NE(CutsText(*Ada).find("bcAddBot psbNub25 [FDM-Q], bcSubBot psbNub25M6 [FDM-Q]"),
              std::string::npos);
}

// The fitting piece must hang on the load block, not on the reference point. The article number
// comes from DimAn here, and the offset of 5 is what calls for a piece.
TEST_F(GeneratorSections, RestExtrasFollowTheRestItem) {
    Article("46551", "LASTBOCK", "H40");
    Model.Profile = pfQv40D;
    Ada->Anlage = anOese;
    Ada->DimAn = "46551";
    Ada->Offset = "5";
    EXPECT_TRUE(HasInOrder(Chain(Run()), {"997<-", "46551<997", "84443<46551"}));
}

TEST_F(GeneratorSections, KitConsoleTakesTheToggleClampByTheCode) {
    Ada->KPF1 = pfKB25D;
    Ada->Pass = psMax; // the standard contact, so that only the clamp differs
    Ada->Spanner = AdaptationObjects::clKnieh;
    // The two codes lie on either side of the limit: V29 still gives the 50930 clamp and V30 the
    // 51623. DimSp is not set by this test, so the choice comes from the rest's text.
    const struct {
        const char* DimAn;
        const char* Clamp;
    } cases[] = {{"D20 V29", "50930<"}, {"D20 V30", "51623<"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.DimAn);
        Ada->DimAn = c.DimAn;
        bool found = false;
        // Looping over the temporary is fine, because Chain() returns strings of its own that do
        // not refer to the lines from Run().
        for (const std::string& e : Chain(Run())) {
            // rfind with position 0 tests for a prefix. The "<" belongs to it, so a longer number
            // that begins the same does not match, and the parent is left open.
            found = found || e.rfind(c.Clamp, 0) == 0;
        }
        EXPECT_TRUE(found);
    }
}

} // namespace
