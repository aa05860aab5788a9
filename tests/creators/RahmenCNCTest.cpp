// The CNC base: the frame with plate, sliders, home bushings and cables; the correction before
// the consoles with its clusters, assignments, placement with stroke and spacers, cable lines,
// exchanges of the optimiser and collision reports; and the least-distance assignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

#include "CncParts.h"
#include "CreatorTestSupport.h"
#include "IAComm.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "QvUtils.h"
#include "Rahmen.h"
#include "RahmenCNC.h"
#include "SysLogger.h"
#include "SysTicket.h"
#include "SysWin.Scan.h"

namespace {
class CncBase : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        Base.System = sysCNC;
        M.SetFrameValues(apCnc25, 25, 25);
        M.SetPlattenprofil(apCnc25);
    }
    // A base entry: size, home X and Y, stroke.
    void Entry(int Size, int X, int Y, int Hub = 0) {
        M.CncListe().AddObject("", new TCncEntry(Size, X, Y, Hub, alX, 0));
    }
    void Build(double X = 1000, double Y = 1000) {
        Rahmen::BuildFrameForSystem(M, tgRahmen, X, Y, 0);
    }
    TCncBasis& Basis(const std::string& Name) {
        auto* b = dynamic_cast<TCncBasis*>(Named(M.Rahmen(), Name));
        EXPECT_NE(b, nullptr) << Name;
        return *b;
    }
    TCncGrundplatte& Plate() { return dynamic_cast<TCncGrundplatte&>(*M.Rahmen().First()); }
    // An adaptation whose frame connector is centred on P's X and Y with its bottom at P's Z;
    // its block goes into the list. Prio is its console priority.
    TQvAdaptation& Ada(const std::string& Name, const TVector3D& P, int Prio = 0,
                       bool MussAnRahmen = false, TQvAlign FCAlign = alNone) {
        auto obj = std::make_unique<TBaseModel::TAdaptation>(Prio, nullptr, &Base);
        obj->ParentAda = Prio;
        obj->KanR = MussAnRahmen;
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(Name, apNone, true);
        a->InitAdaObj(obj.get(), false, sm_Undefined);
        Objs.push_back(std::move(obj));
        auto fc = std::make_unique<TQvFrameConnector>();
        fc->Init("FC", apQv25D);
        if (FCAlign != alNone) {
            fc->SetToAlignment(FCAlign, false);
        }
        fc->Move(TVector3D{P[0] - fc->CenterX(), P[1] - fc->CenterY(), P[2] - fc->NMinus(alZ)});
        TQvFrameConnector& c = *a->Add(std::move(fc));
        TQvAdaptation& res = *M.AdaOrig().Add(std::move(a));
        auto b = std::make_unique<TFreeStyleAdaptationBlock>(Name, 0);
        b->InitFromAdaptation(&res, &c);
        Blocks.AddObject(Name, b.release());
        return res;
    }
    static TQvFrameConnector& FC(TQvAdaptation& A) { return *A.GetFirstFrameConnector(); }
    static std::string BaseOf(TQvAdaptation& A) {
        return A.CncBasis() ? A.CncBasis()->Name() : "-";
    }
    void Correct() {
        TicketController().RegisterTicketHandler(&Errors, &TErrors::Handle);
        M.xRahmenKorrekturVorKonsolen(M, Blocks);
        TicketController().UnregisterTicketHandler(&Errors, &TErrors::Handle);
    }
    // The build's errors, which the batch's exit code follows, one line each.
    struct TErrors : TObject {
        std::string Lines;
        void Handle(TSysTicket* T) {
            if (auto* b = dynamic_cast<TBuilderLogTicket*>(T); b && b->Cmd() == lcError) {
                Lines += ScanString("Message", b->Params(), "") + "\n";
            }
        }
    } Errors;
    std::string Log(int Which = 1) { return Logs.Log(Which); }
    TOpenBuilderLogs Logs;
    TStringList Blocks{true};
    std::vector<std::unique_ptr<TBaseModel::TAdaptation>> Objs;
};

testing::AssertionResult NearXY(TQvElement& E, double X, double Y) {
    const TVector3D c = E.Center();
    if (std::abs(c[0] - X) < 1e-6 && std::abs(c[1] - Y) < 1e-6) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << E.Name() << " centred at (" << c[0] << ", " << c[1]
                                       << ") instead of (" << X << ", " << Y << ")";
}
} // namespace

TEST_F(CncBase, TheFrame) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        M.Rahmen().Clear();
        M.CncListe().Clear();
        M.xRahmenKorrekturVorKonsolen = nullptr;
        M.xUseHiddenDistanceCompensators = false;
        for (int i = 0; i < n; ++i) {
            Entry(150, 100 + 300 * i, 50 * i, i == 1 ? 100 : 0);
        }
        Build(1200, 800);
        std::string names = "GP-CNC", rest;
        for (int i = 1; i <= n; ++i) {
            const std::string b = "CNC" + std::to_string(i);
            names += " " + b;
            rest += " " + b + "-Home " + b + "-Kabel";
        }
        names += rest;
        EXPECT_EQ(names, Names(M.Rahmen()));
        EXPECT_TRUE(Spans(Plate(), alX, 0, 1200));
        EXPECT_TRUE(Spans(Plate(), alY, 0, 800));
        EXPECT_NEAR(0, Plate().NPlus(alZ), 1e-6) << "the plate's top at Z 0";
        for (int i = 0; i < n; ++i) {
            TCncBasis& b = Basis("CNC" + std::to_string(i + 1));
            EXPECT_EQ(i + 1, b.TableId());
            EXPECT_EQ(i == 1 ? 100 : 0, b.MaxHub());
            EXPECT_EQ(&Plate(), b.Grundplatte());
            EXPECT_NEAR(100 + 300 * i, b.NMinus(alX), 1e-6) << "home X from the plate's corner";
            EXPECT_NEAR(50 * i, b.NMinus(alY), 1e-6) << "home Y";
            EXPECT_NEAR(0, b.Schlitten()->NMinus(alZ), 1e-6) << "on the plate";
            auto* home = dynamic_cast<TCncBuchse*>(Named(M.Rahmen(), b.Name() + "-Home"));
            ASSERT_NE(home, nullptr);
            EXPECT_TRUE(Near(home->Center(), b.Buchse()->Center())) << "left at home";
            ASSERT_NE(b.Kabel(), nullptr);
            EXPECT_EQ(home, b.Kabel()->BGrundplatte());
            EXPECT_EQ(b.Buchse(), b.Kabel()->BSchlitten());
        }
        EXPECT_TRUE(M.xRahmenKorrekturVorKonsolen);
        EXPECT_TRUE(M.xUseHiddenDistanceCompensators);
    }
}

TEST_F(CncBase, APlateSizedByItsBases) {
    M.SetRahmenCalcDimPos();
    M.SetRahmenDimCalc(true);
    Entry(150, 100, 200);
    Entry(200, 500, 300);
    Build(5000, 5000);
    // The bases moved by their homes from where they were made, before they dock on the plate.
    TCncBasis b1, b2;
    b1.Init("B1", apCnc25, 150, 0, alX, 100, 200, 1);
    b2.Init("B2", apCnc25, 200, 0, alX, 500, 300, 2);
    b1.Move(b1.Home());
    b2.Move(b2.Home());
    EXPECT_TRUE(Spans(Plate(), alX, b1.NMinus(alX), b2.NPlus(alX)));
    EXPECT_TRUE(Spans(Plate(), alY, b1.NMinus(alY), b2.NPlus(alY)));
    EXPECT_NEAR(0, Plate().NPlus(alZ), 1e-6);
}

TEST_F(CncBase, PlateAndBasesAreNeeded) {
    Build();
    Ada("A1", {100, 100, 300});
    Correct();
    EXPECT_EQ("Keine Cnc-Planarläufer definiert\n", Log());
    M.Rahmen().Clear();
    Entry(150, 100, 100);
    Build();
    M.Rahmen().Delete(0);
    Correct();
    EXPECT_EQ("Grundplatte fehlt\n", Log());
    EXPECT_EQ("-", BaseOf(dynamic_cast<TQvAdaptation&>(*M.AdaOrig().First())));
}

TEST_F(CncBase, ClustersAreMergedDownToTheBases) {
    Entry(150, 100, 100);
    Entry(150, 600, 100);
    Build();
    TQvAdaptation& a = Ada("A", {200, 500, 100});
    TQvAdaptation& b = Ada("B", {700, 500, 100});
    TQvAdaptation& c = Ada("C", {260, 520, 100});
    Correct();
    EXPECT_EQ("", Log(2));
    EXPECT_EQ(BaseOf(a), BaseOf(c)) << "the two closest share";
    EXPECT_NE(BaseOf(a), BaseOf(b));
    EXPECT_NE("-", BaseOf(b));
}

TEST_F(CncBase, FixedCentresAreNeverMerged) {
    Entry(150, 100, 100);
    Build();
    TQvAdaptation& a = Ada("A", {200, 500, 100}, 0, true);
    TQvAdaptation& b = Ada("B", {260, 500, 100}, 0, true);
    Correct();
    EXPECT_EQ("nicht genügend freie Planar-Schlitten\n", Log(2));
    EXPECT_NE(BaseOf(a), BaseOf(b));
    EXPECT_EQ("CNC1", BaseOf(a) == "-" ? BaseOf(b) : BaseOf(a)) << "one of them is served";
}

// The console priority names the table id, however far the base stands; the base left over
// goes to the other cluster.
TEST_F(CncBase, PriorityTakesItsTableId) {
    Entry(150, 100, 100);
    Entry(150, 700, 700);
    Build();
    TQvAdaptation& near2 = Ada("A", {750, 750, 100});
    TQvAdaptation& prio = Ada("B", {150, 150, 100}, 2);
    Correct();
    EXPECT_EQ("CNC2", BaseOf(prio));
    EXPECT_EQ("CNC1", BaseOf(near2));
}

TEST_F(CncBase, SurplusBasesStayAtHome) {
    Entry(150, 100, 100);
    Entry(150, 700, 700);
    Build();
    TCncBasis& far = Basis("CNC2");
    const TVector3D home = far.Schlitten()->Center();
    TQvAdaptation& a = Ada("A", {200, 250, 100});
    Correct();
    EXPECT_EQ("CNC1", BaseOf(a));
    EXPECT_TRUE(Basis("CNC1").InUse());
    EXPECT_FALSE(far.InUse());
    EXPECT_TRUE(Near(home, far.Schlitten()->Center()));
}

// One step of the stroke is MaxHub on the adapter's raster (25), or 4 rasters when that is 0;
// whole steps become one spacer, the rest is stroke.
TEST_F(CncBase, StrokeAndSpacers) {
    const struct {
        const char* Why;
        int MaxHub;
        double Gap;
        double Spacer, Hub;
    } cases[] = {
        {"half a step", 100, 50, 0, 50},
        {"1.5 steps", 100, 150, 100, 50},
        {"2.5 steps: one spacer of two", 110, 250, 200, 50},
        {"a stroke below one raster", 20, 150, 100, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.Konsolen().Clear();
        M.CncListe().Clear();
        M.AdaOrig().Clear();
        Blocks.Clear();
        Entry(150, 100, 100, c.MaxHub);
        Build();
        TCncBasis& b = Basis("CNC1");
        const double top = b.Adapter()->NPlus(alZ);
        Ada("A", {400, 500, top + c.Gap});
        Correct();
        EXPECT_EQ("", Log());
        EXPECT_NEAR(c.Hub, b.Hub(), 1e-6);
        if (c.Spacer == 0) {
            EXPECT_EQ("", Names(M.Konsolen()));
            continue;
        }
        ASSERT_EQ("CNC1-1", Names(M.Konsolen()));
        TQvElement& q = *M.Konsolen().First();
        EXPECT_EQ("TQvQuaderQv", q.ClassName());
        EXPECT_NEAR(c.Spacer, q.Length(alZ), 1e-6);
        EXPECT_TRUE(q.Tagged(tgNoMerge));
        EXPECT_EQ(QvColorGreen.BColor(0).ToInt(), q.Color().ToInt()) << "the first spacer's";
    }
}

// Unless the sliders stay on the raster, the adapter goes under the middle of the docking
// blocks, or half its width towards a single connector's direction.
TEST_F(CncBase, RasterAndConnectorDirection) {
    const struct {
        const char* Why;
        bool Gerastert;
        TVector3D FCAt;
        TQvAlign FCAlign;
        double AdapterX, AdapterY;
    } cases[] = {
        // The plate's docks lie 25 apart with centres at 12.5 + 25 k.
        {"on the raster: the nearest dock", true, {437, 531, 350}, alNone, 437.5, 537.5},
        {"under the block", false, {437, 531, 350}, alNone, 437, 531},
        {"towards X", false, {437, 531, 350}, alX, 437 + 75, 531},
        {"towards Y-", false, {437, 531, 350}, alYMinus, 437, 531 - 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.CncListe().Clear();
        M.AdaOrig().Clear();
        Blocks.Clear();
        M.CncGerastert = c.Gerastert;
        Entry(150, 100, 100, 100);
        Build();
        TQvAdaptation& a = Ada("A", c.FCAt, 0, false, c.FCAlign);
        Correct();
        TCncBasis& b = Basis("CNC1");
        EXPECT_EQ("CNC1", BaseOf(a));
        EXPECT_TRUE(NearXY(*b.Adapter(), c.AdapterX, c.AdapterY));
        EXPECT_TRUE(NearXY(*b.Schlitten(), c.AdapterX, c.AdapterY)) << "the adapter on its middle";
    }
}

TEST_F(CncBase, MinimizeHeightMovesTheFrameByWholeRasters) {
    for (bool minimize : {false, true}) {
        SCOPED_TRACE(minimize);
        M.Rahmen().Clear();
        M.CncListe().Clear();
        M.AdaOrig().Clear();
        Blocks.Clear();
        M.CncMinimizeHeight = minimize;
        Entry(150, 100, 100);
        Build();
        const double top = Basis("CNC1").Adapter()->NPlus(alZ);
        Ada("A", {400, 500, top + 37});
        Correct();
        EXPECT_NEAR(minimize ? 25 : 0, Plate().NPlus(alZ), 1e-6) << "a gap of 37 on raster 25";
    }
}

TEST_F(CncBase, CableLines) {
    M.CncListe().AddObject("", new TCncEntry(150, 100, 100, 100, alX, 0));
    M.CncListe().AddObject("", new TCncEntry(150, 600, 100, 100, alX, 0));
    Build();
    TQvAdaptation& a = Ada("A", {400.25, 500.5, 350});
    TQvAdaptation& b = Ada("B", {200, 500.125, 350}, 2);
    Correct();
    ASSERT_EQ("CNC1", BaseOf(a));
    ASSERT_EQ("CNC2", BaseOf(b)) << "by its priority, though CNC1 stands nearer";
    // The home bushings stay at the sliders' first centres, 75 from the homes; each slider stands
    // under its connector.
    EXPECT_EQ("1\t1\t0\t175\t175\t400.25\t500.5", RahmenCNC::CableLine(Basis("CNC1"), 1, 0));
    EXPECT_EQ("2\t0\t2\t675\t175\t200\t500.125", RahmenCNC::CableLine(Basis("CNC2"), 0, 2));
}

// Assigned by least distance the two cables cross, since each slider moves half an adapter
// towards its single connector: the optimiser exchanges the bases, and each takes the place and
// the stroke of the one it replaces.
TEST_F(CncBase, ExchangedBasesTakeTheirPlaces) {
    Entry(150, 125, 125, 100);
    Entry(150, 625, 125, 100);
    Build();
    const double top = Basis("CNC1").Adapter()->NPlus(alZ);
    TQvAdaptation& c0 = Ada("A", {400, 700, top}, 0, false, alX);
    TQvAdaptation& c1 = Ada("B", {500, 700, top + 30}, 0, false, alXMinus);
    auto* rp = new TQvRefPunkt();
    rp->Init("RefP", apQv25D, true);
    c0.AddRef(rp, -1);
    rp->Move(TVector3D{400, 720, 500});
    const TVector3D ref = rp->Center();
    Correct();
    EXPECT_EQ("CNC2", BaseOf(c0));
    EXPECT_TRUE(Near(ref, Basis("CNC2").AufbauRefP())) << "the cluster's reference point";
    EXPECT_EQ("CNC1", BaseOf(c1));
    TCncBasis& b1 = Basis("CNC1");
    TCncBasis& b2 = Basis("CNC2");
    EXPECT_TRUE(NearXY(*b2.Adapter(), 475, 700));
    EXPECT_TRUE(NearXY(*b1.Adapter(), 425, 700));
    // The stroke reaches the top of the docking block, which stands on its side.
    EXPECT_NEAR(FC(c0).NPlus(alZ) - top, b2.Hub(), 1e-6);
    EXPECT_NEAR(FC(c1).NPlus(alZ) - top, b1.Hub(), 1e-6);
    EXPECT_NE(b1.Hub(), b2.Hub());
    // the designer sees which adaptations could share a slider
    const std::string meet = "Schlitten CNC1 kollidiert\nSchlitten CNC1 (Adaption B) stößt an "
                             "Schlitten CNC2 (Adaption A): beide Adaptionen können sich eine "
                             "Basis teilen ('Konsole muss an Rahmen' abwählen)\n";
    EXPECT_EQ(meet, Log()) << "the two sliders overlap";
    EXPECT_EQ(meet, Errors.Lines) << "a fault of the build";
    EXPECT_TRUE(b1.Schlitten()->Tagged(tgHasError));
}

// A slider beside the plate: the adaptation it serves is named, with its point on the plate
// near the edge or beyond it.
TEST_F(CncBase, PlacementMessages) {
    const std::pair<double, const char*> cases[] = {{960, "zu nahe am Rand der Grundplatte"},
                                                    {1300, "außerhalb der Grundplatte"}};
    for (const auto& [x, why] : cases) {
        SCOPED_TRACE(why);
        M.Rahmen().Clear();
        M.AdaOrig().Clear();
        M.CncListe().Clear();
        Blocks.Clear();
        Entry(150, 100, 100, 100);
        Build();
        TQvAdaptation& a = Ada("A", {x, 500, 350});
        Correct();
        const std::string text = "Schlitten CNC1 außerhalb Grundplatte\nAdaption A: der Punkt "
                                 "liegt " +
                                 std::string(why) + " (Schlitten CNC1)\n";
        EXPECT_EQ(text, Log());
        EXPECT_EQ(text, Errors.Lines);
        Errors.Lines.clear();
        EXPECT_TRUE(Basis("CNC1").Schlitten()->Tagged(tgHasError));
        EXPECT_EQ("CNC1", BaseOf(a));
    }
}

TEST_F(CncBase, AdapterAndStatorCollisions) {
    const struct {
        const char* Why;
        TVector3D Lo, Hi;
        std::string Log;
    } cases[] = {
        // The adapter (350..500 in X and Y) ends 25 below the docking block at 350; the stator
        // stands below its centre.
        {"in the adapter",
         {480, 580, 340},
         {490, 590, 345},
         "Schlitten CNC1: Adapter kollidiert mit "},
        {"across the stator",
         {380, 520, 300},
         {470, 530, 310},
         "Schlitten CNC1: Hubstator kollidiert mit "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        M.Rahmen().Clear();
        M.CncListe().Clear();
        M.AdaOrig().Clear();
        Blocks.Clear();
        Entry(150, 100, 100, 100);
        Build();
        TQvAdaptation& a = Ada("A", {425, 525, 350});
        TQvElement& hit = Block(a, "Hit", c.Lo, c.Hi);
        Correct();
        EXPECT_EQ(c.Log + hit.ClassInfo() + "\n", Log());
    }
    EXPECT_TRUE(Basis("CNC1").HubStator()->Tagged(tgHasError));
}

// Two adaptations on one slider: a plate over it, each on a cuboid and a machined block up to its
// connector, whose top takes its console; the slider ends that much below the lower one.
TEST_F(CncBase, TwoAdaptationsOnOneSliderStandOnItsPlate) {
    Entry(150, 100, 100, 100);
    Build();
    const double top = Basis("CNC1").Adapter()->NPlus(alZ);
    Ada("A", {300, 500, top + 200});
    Ada("B", {400, 560, top + 262.4});
    Correct();
    EXPECT_EQ("", Errors.Lines);
    TQvElement* plate = Named(M.Konsolen(), "CNC1-Trägerplatte");
    TQvElement* a = Named(M.Konsolen(), "CNC1-A");
    TQvElement* b = Named(M.Konsolen(), "CNC1-B");
    TQvElement* bq = Named(M.Konsolen(), "CNC1-B-Q");
    ASSERT_TRUE(plate && a && b && bq) << Names(M.Konsolen());
    for (TQvElement* e : {plate, a, b, bq}) {
        e->MakeValid();
    }
    EXPECT_LE(plate->NPlus(alZ), top + 200 - 25) << "a block at least below the lower";
    EXPECT_NEAR(top + 200, a->NPlus(alZ), 1e-6);
    EXPECT_NEAR(top + 262.4, b->NPlus(alZ), 1e-6);
    EXPECT_NEAR(b->NMinus(alZ), bq->NPlus(alZ), 1e-6) << "the block on the cuboid";
    EXPECT_NEAR(0, std::fmod(bq->Length(alZ), 25), 1e-6) << "the cuboid in whole raster steps";
    EXPECT_GE(b->Length(alZ), 5);
    EXPECT_TRUE(NearXY(*b, 400, 560));
    TQvDockList docks;
    b->MakeFrameDests(docks, b->Profil());
    ASSERT_EQ(1u, docks.size()) << "its top takes the console";
    EXPECT_NEAR(top + 262.4, docks[0]->Center()[2], 1e-6);
}

// The nearest pairs of a drawn crown on three slides make two clusters whose plates, each over
// the blocks of its own, would reach into each other: the two stand on one plate, the single
// pin beside them keeps its slide.
TEST_F(CncBase, ClustersWhosePlatesMeetShareOne) {
    Entry(150, 325, 325, 100);
    Entry(150, 325, 875, 100);
    Entry(150, 525, 325, 100);
    Build();
    const double top = Basis("CNC1").Adapter()->NPlus(alZ) + 200;
    const std::vector<std::pair<double, double>> points{{276, 59},     {200.5, 116.4}, {428.6, 59},
                                                        {37.6, -102},  {80, 41},       {53.2, 46},
                                                        {160.6, -142}, {560, -147.7}};
    std::vector<TQvAdaptation*> adas;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        adas.push_back(&Ada("A" + std::to_string(i + 1), {x + 300, y + 300, top}));
    }
    Correct();
    EXPECT_EQ("", Errors.Lines);
    for (std::size_t i = 1; i + 1 < adas.size(); ++i) {
        EXPECT_EQ(BaseOf(*adas[0]), BaseOf(*adas[i])) << adas[i]->Name();
    }
    EXPECT_NE(BaseOf(*adas[0]), BaseOf(*adas.back()));
    int plates = 0;
    for (int i = 0; i < M.Konsolen().Count(); ++i) {
        plates += M.Konsolen().GetElement(i)->Name().ends_with("-Trägerplatte") ? 1 : 0;
    }
    EXPECT_EQ(1, plates) << Names(M.Konsolen());
}

// Without a reference point the height is taken from the middle of the adaptations, and the
// build goes on.
TEST_F(CncBase, ReferencePointOrFallback) {
    std::vector<std::string> log;
    GlobalLogger().SetOnAddItem([&](const TLogItem& I) { log.push_back(I.Msg()); });
    Entry(150, 100, 100, 100);
    Entry(150, 600, 100, 100);
    Build();
    TQvAdaptation& a = Ada("A", {300, 500, 350});
    Block(a, "Body", {280, 480, 350}, {320, 520, 450});
    TQvAdaptation& b = Ada("B", {700, 500, 350});
    auto* rp = new TQvRefPunkt();
    rp->Init("RefP", apQv25D, true);
    b.AddRef(rp, -1);
    rp->Move(TVector3D{710, 520, 400});
    const TVector3D ref = rp->Center();
    EXPECT_NO_THROW(Correct());
    GlobalLogger().SetOnAddItem(nullptr);
    EXPECT_TRUE(Near(TVector3D{300, 500, 400}, Basis("CNC1").AufbauRefP()));
    EXPECT_TRUE(Near(ref, Basis("CNC2").AufbauRefP()));
    EXPECT_EQ(1, std::count_if(log.begin(), log.end(), [](const std::string& S) {
                  return S.find("CNC1 ohne Referenzpunkt") != std::string::npos;
              }));
}

TEST(RahmenCNC, LeastDistanceAssignment) {
    // Greedy would give cluster 0 its nearest base 0 and pay 10 for the rest.
    const std::vector<std::vector<double>> d = {{1, 2, 9}, {2, 10, 3}, {10, 10, 2}};
    EXPECT_EQ((std::vector<int>{1, 0, 2}), RahmenCNC::LeastDistanceAssignment(d, 3));
    EXPECT_EQ((std::vector<int>{0}), RahmenCNC::LeastDistanceAssignment(d, 1))
        << "only the first clusters are served";
    EXPECT_TRUE(RahmenCNC::LeastDistanceAssignment({}, 0).empty());

    // Beyond eight bases the polynomial method takes over: its totals equal a full search.
    std::mt19937 rng(88);
    std::uniform_real_distribution<double> cost(0, 1000);
    for (int round = 0; round < 20; ++round) {
        const std::size_t bases = 9 + round % 3, clusters = 4 + round % 3;
        std::vector<std::vector<double>> c(bases, std::vector<double>(clusters));
        for (auto& row : c) {
            for (double& v : row) {
                v = std::round(cost(rng));
            }
        }
        const std::vector<int> got = RahmenCNC::LeastDistanceAssignment(c, int(clusters));
        ASSERT_EQ(clusters, got.size());
        double total = 0;
        std::vector<bool> used(bases, false);
        for (std::size_t k = 0; k < clusters; ++k) {
            ASSERT_FALSE(used[std::size_t(got[k])]) << "a base twice";
            used[std::size_t(got[k])] = true;
            total += c[std::size_t(got[k])][k];
        }
        std::vector<bool> taken(bases, false);
        std::function<double(std::size_t)> least = [&](std::size_t k) {
            if (k == clusters) {
                return 0.0;
            }
            double best = std::numeric_limits<double>::max();
            for (std::size_t b = 0; b < bases; ++b) {
                if (!taken[b]) {
                    taken[b] = true;
                    best = std::min(best, c[b][k] + least(k + 1));
                    taken[b] = false;
                }
            }
            return best;
        };
        const double best = least(0);
        EXPECT_EQ(best, total) << "round " << round;
    }
}
