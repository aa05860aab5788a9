// The build pipeline: the step captions and debug texts under the switches, the log lines of
// the steps, the multi-frame designs, the colour suffix, the machine-base hooks and the report
// of a failing connector mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "Aufbau.h"
#include "CncParts.h"
#include "CreatorTestSupport.h"
#include "IAComm.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "SysBase.h"
#include "SysLogger.h"
#include "SysTicket.h"

namespace {
class THandler : public TObject {
public:
    void Handle(TSysTicket* T) {
        if (dynamic_cast<TBuilderLogTicket*>(T) && T->Params().rfind("Message=", 0) == 0) {
            Captions.push_back(T->Params());
        } else if (auto* d = dynamic_cast<TDebugTicket*>(T)) {
            Debug.push_back(d->Msg());
        }
    }
    std::vector<std::string> Captions, Debug;
};

std::string Joined(const std::vector<std::string>& L) {
    std::string res;
    for (const std::string& s : L) {
        std::string t = s;
        if (t.rfind("Message=\"", 0) == 0) {
            t = t.substr(9, t.size() - 10);
        }
        res += (res.empty() ? "" : " | ") + t;
    }
    return res;
}

class Pipeline : public CreatorTest {
protected:
    void SetUp() override {
        CreatorTest::SetUp();
        Saved = AufbauSwitches();
        AufbauSwitches() = TAufbauSwitches();
        M.SetFrameValues(apQv25D, 25, 25);
        M.SetSize({500, 300, 200});
        Base.SetFrame(frO);
        TicketController().RegisterTicketHandler(&FHandler, &THandler::Handle);
        GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Log.push_back(I.Msg()); });
        Aufbau::SetConsoleCreator([this](TModelQv& Model) { Calls.push_back("Konsolen"); });
    }
    void TearDown() override {
        Aufbau::SetConsoleCreator(Aufbau::StandardConsoleCreator());
        GlobalLogger().SetOnAddItem(nullptr);
        TicketController().UnregisterTicketHandler(&FHandler, &THandler::Handle);
        AufbauSwitches() = Saved;
    }
    bool Logged(const std::string& Start) const {
        return std::any_of(Log.begin(), Log.end(),
                           [&](const std::string& L) { return L.rfind(Start, 0) == 0; });
    }

    TAufbauSwitches Saved;
    THandler FHandler;
    std::vector<std::string> Log, Calls;
};

// The builder log shows exactly the steps the switches leave; the three debug texts name
// their own step.
TEST_F(Pipeline, CaptionsUnderTheSwitches) {
    const std::string full = "Adaptionen konstruieren | Rahmen bauen | Rahmen und Adaptionen "
                             "plazieren | Kolbrin-Verbindungen | ";
    struct TCase {
        const char* Why;
        TAufbauSwitches Sw;
        std::string Captions;
    };
    TAufbauSwitches frameOnly, noKons, noMerge, noDec1, noDec2, noBV, noKB;
    frameOnly.FrameOnly = true;
    noKons.KeineKonsolen = true;
    noMerge.NoMerging = true;
    noDec1.NoDecollision1 = true;
    noDec2.NoDecollision2 = true;
    noBV.NoBVCreator = true;
    noKB.KBVerbinderDisable = true;
    const std::string tail4 = "Abstreben | Schnellwechselkupplungen | Kolbrin-Auflagersubstitution "
                              "| Kolbrin-Abdeckplatten | Aufbau fertig | ";
    const std::string end = "Blockverbinder plazieren | Blockverbinder bestimmen und ausrichten";
    const TCase cases[] = {
        {"all steps",
         {},
         full +
             "Blockverbinder plazieren | Adaptionen mit Rahmen verbinden | Quader verschmelzen "
             "| " +
             tail4 + end},
        {"frame only", frameOnly,
         "Rahmen bauen | Kolbrin-Verbindungen | Blockverbinder plazieren | " + end},
        {"no consoles", noKons,
         full + "Blockverbinder plazieren | Quader verschmelzen | " + tail4 + end},
        {"no merging", noMerge,
         full + "Blockverbinder plazieren | Adaptionen mit Rahmen verbinden | " + tail4 + end},
        {"no first block connectors", noDec1,
         full + "Adaptionen mit Rahmen verbinden | Quader verschmelzen | " + tail4 + end},
        {"no second block connectors", noDec2,
         full +
             "Blockverbinder plazieren | Adaptionen mit Rahmen verbinden | Quader verschmelzen "
             "| " +
             tail4 + "Blockverbinder bestimmen und ausrichten"},
        {"no alignment", noBV,
         full +
             "Blockverbinder plazieren | Adaptionen mit Rahmen verbinden | Quader verschmelzen "
             "| " +
             tail4 + "Blockverbinder plazieren"},
        {"no couplings, substitution or cover plates", noKB,
         full +
             "Blockverbinder plazieren | Adaptionen mit Rahmen verbinden | Quader verschmelzen "
             "| Abstreben | Aufbau fertig | " +
             end},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        AufbauSwitches() = c.Sw;
        FHandler.Captions.clear();
        FHandler.Debug.clear();
        M.Rahmen().Clear();
        M.Fuesse().Clear();
        Aufbau::TSteps(M).DoAll();
        EXPECT_EQ(Joined(FHandler.Captions), c.Captions);
        const std::string debug =
            c.Sw.FrameOnly ? "Nach Rahmen bauen"
                           : "Nach Adaptionen konstruieren | Nach Rahmen bauen | Nach Rahmen "
                             "und Adaptionen plazieren";
        EXPECT_EQ(Joined(FHandler.Debug), debug);
    }
}

// Under KeineKonsolen the console step logs its begin line only; the model's address is part
// of both lines.
TEST_F(Pipeline, ConsoleStepLines) {
    AufbauSwitches().KeineKonsolen = true;
    Aufbau::TSteps::DoIt2(M);
    EXPECT_TRUE(Logged("DoIt2.begin M=$"));
    EXPECT_FALSE(Logged("DoIt2.end"));
    EXPECT_TRUE(Calls.empty());
    AufbauSwitches().KeineKonsolen = false;
    Aufbau::TSteps::DoIt2(M);
    EXPECT_TRUE(Logged("DoIt2.end M=$"));
    EXPECT_EQ(Calls, std::vector<std::string>{"Konsolen"});
}

// The machine-base hooks are called on the model the step runs for: the frame correction
// before the consoles with a block per adaptation that has a frame connector, the adapter
// generation after them, then the correction after the consoles per frame element.
TEST_F(Pipeline, MachineBaseHooks) {
    TQvAdaptationGroup& g = M.AdaOrig();
    // A4 is switched off: no slide or column of the base stands under it.
    TBaseModel::TAdaptation& off = Base.Adaptations().CreateNew();
    off.SetAktiv(false);
    for (const char* name : {"A1", "A2", "A3", "A4"}) {
        auto a = std::make_unique<TQvAdaptation>();
        a->TQvElement::Init(name, apNone, true);
        if (std::string(name) != "A2") {
            auto fc = std::make_unique<TQvFrameConnector>();
            fc->Init("FC", apQv25D);
            a->Add(std::move(fc));
        }
        if (std::string(name) == "A4") {
            a->InitAdaObj(&off, false, sm_Undefined);
        }
        g.Add(std::move(a));
    }
    Cuboid(M.Rahmen(), "X1", 100, alX, {0, 0, 0});
    Cuboid(M.Rahmen(), "X2", 100, alX, {0, 100, 0});
    M.xRahmenKorrekturVorKonsolen = [this](TObject& Model, TStringList& L) {
        EXPECT_EQ(&Model, &M);
        std::string s = "VK";
        for (int i = 0; i < L.Count(); ++i) {
            auto* b = dynamic_cast<TFreeStyleAdaptationBlock*>(L.Objects(i));
            ASSERT_TRUE(b && b->FC());
            s += " " + L[i] + "/" + b->FC()->Parent()->Name();
        }
        Calls.push_back(s);
    };
    M.xAdapterGenerierung = [this](TObject&) { Calls.push_back("Adapter"); };
    M.xRahmenKorrekturNachKonsolen = [this](TObject&, TQvElement* E) {
        Calls.push_back("NK " + E->Name());
        if (E->Name() == "X1") {
            Cuboid(M.Rahmen(), "X9", 100, alX, {0, 200, 0});
        }
    };
    Aufbau::TSteps::DoIt2(M);
    EXPECT_EQ(Calls, (std::vector<std::string>{"VK A1/A1 A3/A3", "Konsolen", "Adapter", "Konsolen",
                                               "NK X1", "NK X2"}))
        << "the frame list is taken before the first call";
}

// With an adapter generation the consoles are built twice: the first pass only shows the
// generation where consoles stand; it reports nothing, and its consoles and the statuses it
// set are gone before the consoles are built on the new frame.
TEST_F(Pipeline, TheFirstPassBeforeTheAdapterPlatesLeavesNothing) {
    TBaseModel::TAdaptation& rec = Base.Adaptations().CreateNew();
    rec.SetStatus(astReady);
    auto a = std::make_unique<TQvAdaptation>();
    a->TQvElement::Init("A1", apNone, true);
    a->InitAdaObj(&rec, false, sm_Undefined);
    M.AdaOrig().Add(std::move(a));
    TOpenBuilderLogs logs;
    int pass = 0;
    std::vector<std::string> seen;
    Aufbau::SetConsoleCreator([&](TModelQv& Model) {
        ++pass;
        seen.push_back(
            SafeFormat("pass %d: %d consoles, %s",
                       {pass, Model.Konsolen().Count(), TEnum<TAdaStatus>::Name(rec.Status())}));
        Cuboid(Model.Konsolen(), "K" + std::to_string(pass), 100, alZ, {0, 0, 0});
        rec.SetStatus(pass == 1 ? astErrorExternal : astOk);
        BuilderMessages().Add("pass " + std::to_string(pass));
        TBuilderLogTicket::CreateAndSend(lcError, "ticket " + std::to_string(pass));
    });
    M.xAdapterGenerierung = [&](TObject& Model) {
        seen.push_back(
            SafeFormat("adapters under %s", {Names(dynamic_cast<TModelQv&>(Model).Konsolen())}));
        BuilderMessages().Add("adapters");
    };
    Aufbau::TSteps::DoIt2(M);
    EXPECT_EQ(seen, (std::vector<std::string>{"pass 1: 0 consoles, astReady", "adapters under K1",
                                              "pass 2: 0 consoles, astReady"}));
    EXPECT_EQ(Names(M.Konsolen()), "K2");
    EXPECT_EQ(rec.Status(), astOk);
    const std::string log = logs.Log();
    EXPECT_EQ(log.find("pass 1"), std::string::npos) << log;
    EXPECT_NE(log.find("adapters"), std::string::npos) << log;
    EXPECT_NE(log.find("pass 2"), std::string::npos) << log;
    EXPECT_EQ(Joined(FHandler.Captions).find("ticket 1"), std::string::npos);
    EXPECT_NE(Joined(FHandler.Captions).find("ticket 2"), std::string::npos);
}

// A fixed adaptation keeps its elements and says so; the others are rebuilt from their lines.
TEST_F(Pipeline, FixedTempFixedAndRebuilt) {
    struct TCase {
        bool Fixed, TempFixed;
        const char* Line;
    };
    for (const TCase& c : {TCase{true, false, "A fixed"}, TCase{false, true, "A tempfixed"},
                           TCase{false, false, "A rebuilt"}}) {
        SCOPED_TRACE(c.Line);
        Log.clear();
        TBaseModel::TAdaptation ada(3, nullptr, &Base);
        ada.SetFixed(c.Fixed);
        ada.TempFixed = c.TempFixed;
        TQvAdaptation a;
        a.TQvElement::Init("A", apNone, true);
        a.InitAdaObj(&ada, false, sm_Undefined);
        Cuboid(a, "Q", 100, alZ, {0, 0, 0});
        Aufbau::RebuildAdaptationUnlessFixed(a);
        EXPECT_TRUE(Logged(c.Line));
        EXPECT_EQ(a.Count(), c.Fixed || c.TempFixed ? 1 : 0) << "no item lines to rebuild from";
    }
}

// Broken invariants: a free-style model, a group still moved at construction time.
TEST_F(Pipeline, BrokenInvariantsAssert) {
    M.AdaOrig().SetFrameMove({0, 10, 0});
    EXPECT_THROW(Aufbau::ConstructAdaptations(M), EAssertionFailed);
    Base.System = sysIndiBase;
    EXPECT_THROW(MkAufbau(M, false), EAssertionFailed);
}

// Every group logs its frame move.
TEST_F(Pipeline, GroupsLogTheirMove) {
    Aufbau::ConstructAdaptations(M);
    EXPECT_TRUE(Logged(M.AdaOrig().Name() + " moved X0 Y0 Z0"));
}

// The colour suffix follows the design's black option.
TEST_F(Pipeline, ColorIdSuffix) {
    for (bool black : {true, false}) {
        Base.Black = black;
        M.Rahmen().Clear();
        Aufbau::TSteps(M).DoAll();
        EXPECT_EQ(ArtNrColorId(), black ? "1" : "");
    }
    ArtNrColorId() = "";
}

// The first block-connector pass forces frame joints with block connection, the second never.
TEST_F(Pipeline, ForceAllOnlyInTheFirstPassOfBlockDesigns) {
    for (auto [conn, second, expected] :
         {std::tuple{vbBlock, false, true}, {vbBlock, true, false}, {vbStumpf, false, false}}) {
        M.Rahmen().Clear();
        Base.ConnType = conn;
        TQvQuader& a = Cuboid(M.Rahmen(), "A", 400, alX, {0, 0, 0}, apQv40S);
        TQvQuader& b = Cuboid(M.Rahmen(), "B", 200, alZ, {80, 0, 40}, apQv40S);
        a.SetTag(tgRahmen);
        b.SetTag(tgRahmen);
        Aufbau::TSteps(M).PlaceBlockConnectors(second);
        EXPECT_EQ(Named(M.Rahmen(), "BG-A-B") != nullptr, expected);
    }
}

// A connector mode that fails no longer vanishes: its logged text goes to the first builder
// log, and the build still ends with "Aufbau fertig".
TEST_F(Pipeline, FailingModeIsReported) {
    BuilderMessages().Open();
    const int before = BuilderMessages().Count();
    M.StrutManager().SetStdState(sFinalized);
    TQvQuader& q = Cuboid(M.Konsolen(), "Q", 100, alZ, {0, 0, 0});
    q.SetTag(tgTemp1);
    Aufbau::TSteps(M).DoIt4();
    BuilderMessages().Close();
    ASSERT_GT(BuilderMessages().Count(), before);
    EXPECT_NE(BuilderMessages().List()[BuilderMessages().Count() - 1].find("EAssertionFailed"),
              std::string::npos);
    EXPECT_EQ(FHandler.Captions.back(), "Message=\"Aufbau fertig\"");
    EXPECT_FALSE(q.Tagged(tgTemp1));
}

// Multi-frame designs: separated ones build every sub-model completely and the master runs no
// step; stepped ones give the sub-models their first step only and the master the rest.
TEST_F(Pipeline, MultiFrameDesigns) {
    Base.System = sysMultiFr;
    auto item = std::make_unique<TModelQv::TSubModelItem>();
    item->BaseModel = std::make_unique<TBaseModel>();
    item->BaseModel->System = sysMultiFr;
    item->BaseModel->MultiFrType = mfGestuft;
    item->Model = std::make_unique<TModelQv>();
    item->Model->Initialize(nullptr, item->BaseModel.get(), &M);
    item->BaseModel->System = sysStdBase;
    TModelQv& sub = *item->Model;
    M.MehrfachListe().push_back(std::move(item));
    for (auto [mode, expected] :
         {std::pair{mfGetrennt, std::string("Adaptionen konstruieren | Rahmen bauen | Rahmen und "
                                            "Adaptionen plazieren | Kolbrin-Verbindungen")},
          {mfGestuft, std::string("Adaptionen konstruieren | Rahmen bauen | Rahmen und "
                                  "Adaptionen plazieren | Quader verschmelzen | Adaptionen mit "
                                  "Rahmen verbinden | Quader verschmelzen | Abstreben")}}) {
        SCOPED_TRACE(TEnum<TMultiFrameMode>::Name(mode));
        Base.MultiFrType = mode;
        FHandler.Captions.clear();
        Log.clear();
        Aufbau::MkAufbauIntern(M, TModelQv::rmNone);
        EXPECT_EQ(Joined(FHandler.Captions).substr(0, expected.size()), expected);
        EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                                [](const std::string& L) { return L == "DoAll.begin"; }),
                  1)
            << "only the sub-model runs the step list";
    }
    (void)sub;
}
} // namespace

namespace {
// The CNC entries come with the design's base values, which no reload reads again: the reset
// at the start of a build must leave them, or the table is built without its sliders.
TEST_F(Pipeline, TheCncTableKeepsItsSliders) {
    Base.System = sysCNC;
    M.SetPlattenprofil(apCnc25);
    M.CncListe().AddObject("CNC1", new TCncEntry(150, 100, 100, 100, alX, 1));
    M.CncListe().AddObject("CNC2", new TCncEntry(150, 400, 100, 100, alX, 2));
    Aufbau::MkAufbauIntern(M, TModelQv::rmNone);
    std::vector<std::string> sliders;
    for (int i = 0; i < M.Rahmen().Count(); ++i) {
        if (auto* b = dynamic_cast<TCncBasis*>(M.Rahmen().GetElement(i))) {
            sliders.push_back(b->Name());
        }
    }
    EXPECT_EQ(sliders, (std::vector<std::string>{"CNC1", "CNC2"}));
    EXPECT_EQ(M.CncListe().Count(), 2) << "the next build finds them again";
}

// A frame-only run places nothing: frame and feet go from the origin by the model's Trans.
TEST_F(Pipeline, FrameOnlyMovesFrameAndFeetByTrans) {
    AufbauSwitches().FrameOnly = true;
    M.SetTrans({100, -20, 5});
    Aufbau::TSteps(M).DoIt1();
    ASSERT_GT(M.Rahmen().Count(), 0);
    EXPECT_NEAR(M.Rahmen().NMinus(alX), 100, 1e-6);
    EXPECT_NEAR(M.Rahmen().NMinus(alY), -20, 1e-6);
    EXPECT_NEAR(M.Rahmen().NMinus(alZ), 5, 1e-6);
}
} // namespace
