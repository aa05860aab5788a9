// The standard builder over a spy port: the commands, the order of the rebuild and reload
// steps, failures, the log, the cancelled build, the builder options in the design file with
// the switches they feed, and the grid.
#include <gtest/gtest.h>

#include "Aufbau.h"
#include "BuildersTestSupport.h"
#include "DrawingKernel.h"
#include "FBuilderLog.h"
#include "FQBMain.h"
#include "MeasuringClick.h"
#include "QvAdaptation.h"
#include "GestalterUtils.h"
#include "SysTicket.h"
#include "SysWin.Scan.h"
#include "KBCreator.h"
#include "FPCreator.h"
#include "OpenGrid.h"
#include "QvAddOn.h"
#include "QvStrings.h"
#include "QvStruts.h"
#include "CollisionChecker.h"
#include "ModelQv.h"
#include "QvTestSupport.h"
#include "SysGeom3D.h"
#include "SysIniFile.h"
#include "SysRegistry.h"
#include "SysWin.h"
#include "TraceDrawKernel.h"

namespace {

// Stands in for the model behind the form. The steps leave a word in Calls, so a whole run can be
// compared as one string, while the public fields let a test choose failures and results.
class TSpyPort : public TQBModelPort {
public:
    void ResetCounters() override { Calls.push_back("Reset"); }
    void Initialize(TBaseModel*) override { Calls.push_back("Initialize"); }
    bool LoadFromQvxMainIni() override {
        Calls.push_back("Load");
        // A failed load reports through the builder messages and then returns false. The two texts
        // let a test see that they are signalled one by one and in order.
        if (!LoadOk) {
            BuilderMessages().Open();
            BuilderMessages().Add("Laden der QVX-Datei");
            BuilderMessages().Add("unbekanntes System sysIndiBase");
        }
        return LoadOk;
    }
    void LoadTFD() override { Calls.push_back("LoadTFD"); }
    void Reload() override {
        Calls.push_back("Reload");
        // Changes the count that FootPlateCount returns, so a reload can end with fewer foot
        // plates than it began with.
        FootPlates -= RemovedByReload;
    }
    void ActivateAdaptationsForRebuild(bool ChangedOnly) override {
        // The flag becomes part of the recorded word, which lets the expected strings tell a quick
        // rebuild from a normal one.
        Calls.push_back(ChangedOnly ? "Activate(changed)" : "Activate(all)");
    }
    void MkAufbau(bool FrameOnly, const TQBBuildSwitches& S) override {
        Calls.push_back(FrameOnly ? "MkAufbau(frame)" : "MkAufbau");
        // Switches and foot plates are set before the possible exception, so a failing build has
        // already received its switches.
        Switches = S;
        FootPlates += AddedByBuild;
        if (Raise)
            throw Exception("kaputt");
        if (Cancel)
            RequestBuildBreak();
        if (DuringBuild)
            DuringBuild();
    }
    void SaveForReload() override { Calls.push_back("SaveForReload"); }
    void ReleaseTempFixedAdaptations() override { Calls.push_back("Release"); }
    void PrepareDraw() override { Calls.push_back("PrepareDraw"); }
    void MakeFlaechenschnitte(double) override { Calls.push_back("FaceCuts"); }
    // This query and the ones for foot plates, extent and model leave no word in Calls. They may
    // be asked at any point without changing the expected step strings.
    std::vector<std::string> CheckConsoles() override { return Faults; }
    int FootPlateCount() override { return FootPlates; }
    bool ModelExtent(TVector3D&, TVector3D&) override { return false; }
    void ClearTree() override { Calls.push_back("ClearTree"); }
    void RefreshTree() override { Calls.push_back("Tree"); }
    // Null unless a test or the tree fixture sets TreeModel, so the plain fixture runs without a
    // model tree.
    TModelQv* Model() override { return TreeModel; }

    std::vector<std::string> Calls;
    std::vector<std::string> Faults;
    TQBBuildSwitches Switches;
    TModelQv* TreeModel = nullptr;
    std::function<void()> DuringBuild;
    bool LoadOk = true, Raise = false, Cancel = false;
    int FootPlates = 3, AddedByBuild = 0, RemovedByReload = 0;
};

// The status signals sent to the main window while it lives, as "status message".
struct TSignals : TObject {
    // The destructor unregisters the same object and method, so the controller keeps no pointer to
    // a listener that is gone.
    TSignals() { TicketController().RegisterTicketHandler(this, &TSignals::Handle); }
    ~TSignals() override { TicketController().UnregisterTicketHandler(this, &TSignals::Handle); }
    void Handle(TSysTicket* T) {
        // Tickets of other types give null in the cast and are ignored. A status ticket becomes
        // its name, a space and the Message parameter, for example "statBuilderError Laden der
        // QVX-Datei".
        if (auto* S = dynamic_cast<TSysEnumTicketBase<TStatus>*>(T))
            Seen.push_back(StatusName(S->Cmd()) + " " + ScanString("Message", T->Params()));
    }
    std::vector<std::string> Seen;
};

std::string Join(const std::vector<std::string>& L) {
    std::string S;
    for (const auto& X : L)
        S += (S.empty() ? "" : " ") + X;
    return S;
}

class StandardBuilder : public testing::Test {
protected:
    void SetUp() override {
        BuildersTest::RunProgramScheduler();
        auto P = std::make_unique<TSpyPort>();
        // The plain pointer is taken before the form receives the port by move. It stays usable
        // until the form is destroyed in TearDown.
        Spy = P.get();
        QB = std::make_unique<TQBMF>(
            std::make_unique<BuildersTest::TDrawingKernel>(&Panel), [] { return 0u; }, *Sched,
            std::move(P));
        QB->WorkFileName = [this] { return Work; };
        // Notes true when the form is given a panel and false when it is given null, which makes
        // docking and undocking readable as a sequence.
        QB->OnDock = [this](TObject* Panel) { Docks.push_back(Panel != nullptr); };
    }
    void TearDown() override {
        QB.reset();
        TBuilderLogForm::FreeInstance();
        // These switches are global. Setting them back to their defaults keeps options checked in
        // one test from steering the next.
        AufbauSwitches() = TAufbauSwitches();
    }
    std::string Kernel() {
        std::vector<std::string> C = Spy->Calls;
        return Join(C);
    }
    inline static TTestPanel Panel{200, 100};
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TSpyPort* Spy = nullptr;
    std::unique_ptr<TQBMF> QB;
    std::vector<bool> Docks;
    TTempFolder Tmp;
    // Just a path at first. Tests that need the file to exist write an entry into it themselves.
    std::string Work = Tmp / "qvx-main.ini";
};

} // namespace

TEST_F(StandardBuilder, StepOrderPerMode) {
    // The steps common to all five modes stand in Head and Tail, so the table holds only what
    // depends on the mode. For mrReload the full string is "ClearTree Reset Initialize Load
    // LoadTFD Reload Release PrepareDraw FaceCuts Tree".
    const std::string Head = "ClearTree Reset Initialize Load LoadTFD ";
    const std::string Tail = " FaceCuts Tree";
    struct TCase {
        TModellRebuildMode Mode;
        const char* Steps;
    };
    // Recalculating the frame reloads the stored results first and then builds the frame alone.
    // SaveForReload follows the quick and the normal rebuild, but not the frame run.
    const TCase cases[] = {
        {mrNone, "Release PrepareDraw"},
        {mrReload, "Reload Release PrepareDraw"},
        {mrRecalcFrame, "Reload MkAufbau(frame) Release PrepareDraw"},
        {mrRebuildQuick, "Activate(changed) MkAufbau SaveForReload Release PrepareDraw"},
        {mrRebuildNormal, "Activate(all) MkAufbau SaveForReload Release PrepareDraw"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TModellRebuildMode>::Name(c.Mode));
        // The same form and spy serve all cases, so the words of the previous mode must go first.
        Spy->Calls.clear();
        QB->ModellRebuild(c.Mode, nullptr);
        EXPECT_EQ(Kernel(), Head + c.Steps + Tail);
        EXPECT_EQ(QB->LastModellRebuildMode(), c.Mode);
        EXPECT_FALSE(QB->IsBusy());
    }
}

// A failed load signals each of its messages, as the main window shows a build left short.
TEST_F(StandardBuilder, FailedLoadStillRefreshesAndAnExceptionRestores) {
    TSignals Signals;
    Spy->LoadOk = false;
    // The kernel is called directly because its return value tells that the load failed. The same
    // failure then goes through ModellRebuild to show the steps around it.
    EXPECT_FALSE(QB->ModellRebuildKernel(mrRebuildNormal, nullptr));
    EXPECT_EQ(Signals.Seen, (std::vector<std::string>{"statBuilderError Laden der QVX-Datei",
                                                      "statBuilderError unbekanntes System "
                                                      "sysIndiBase"}));
    Spy->Calls.clear();
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    // The run breaks off at Load: neither LoadTFD nor a build, Release or PrepareDraw follows. The
    // face cuts and the tree are still brought up to date.
    EXPECT_EQ(Kernel(), "ClearTree Reset Initialize Load FaceCuts Tree");

    Spy->LoadOk = true;
    Spy->Raise = true;
    Spy->Calls.clear();
    EXPECT_THROW(QB->ModellRebuild(mrRebuildNormal, nullptr), Exception);
    // An exception takes another way out than a failed load: it reaches the caller, and Release is
    // the last step, with no face cuts or tree refresh after it.
    EXPECT_EQ(Spy->Calls.back(), "Release") << "temporarily fixed adaptations are released";
    EXPECT_FALSE(QB->IsBusy());
    // Zero means that no break request is left over for the next build.
    EXPECT_EQ(BuildBreakState(), 0);
}

TEST_F(StandardBuilder, ACancelledBuildKeepsTheStoredResults) {
    Spy->Cancel = true;
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    // Saving after a cancelled build would replace the stored results with a partial model. The
    // step is therefore skipped, while Release and PrepareDraw still follow.
    EXPECT_EQ(Join(Spy->Calls).find("SaveForReload"), std::string::npos);
    EXPECT_NE(Join(Spy->Calls).find("MkAufbau Release PrepareDraw"), std::string::npos);
    bool Logged = false;
    // Searches the whole log, as other messages of the run may stand before or after the note
    // about the cancel.
    for (const auto& L : TBuilderLogForm::Instance().List())
        Logged |= L->Msg().find("Abbruch durch Benutzer") != std::string::npos;
    EXPECT_TRUE(Logged);
    // The request has been taken back, otherwise the next rebuild would begin already cancelled.
    EXPECT_EQ(BuildBreakState(), 0);
}

// The progress window's captions and memo texts as they were shown.
struct TRecordingProgressView : TProgressView {
    void SetCaption(const std::string& Text) override { Captions.push_back(Text); }
    void SetMemoText(const std::string& Text) override { Texts.push_back(Text); }
    std::vector<std::string> Captions, Texts;
};

// Cancel is pressed from inside MkAufbau. The progress window remembers it, and the next log
// message turns it into a break request, which the form sees once the build returns.
TEST_F(StandardBuilder, TheProgressWindowShowsTheStepsAndItsCancelBreaksTheBuild) {
    TRecordingProgressView View;
    QB->RebuildProgressView = &View;
    Spy->DuringBuild = [this] {
        // The view has to be showing already while the build runs, not just afterwards.
        EXPECT_TRUE(QB->RebuildProgressView->Visible());
        QB->RebuildProgress()->Cancel();
        // Serves as the next step after Cancel. It arrives while MkAufbau is still running, so
        // before the form decides about SaveForReload.
        TBuilderLogTicket::CreateAndSend(lcInfo, "Konsolen suchen");
    };
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    EXPECT_NE(std::find(View.Texts.begin(), View.Texts.end(), "einlesen"), View.Texts.end())
        << "the builder log's steps are the sub-texts";
    EXPECT_EQ(Join(Spy->Calls).find("SaveForReload"), std::string::npos)
        << "the next step after Cancel asks the pipeline to break";
    // The progress object lives for the length of one rebuild, so outside of it the pointer is
    // null and must be tested before use.
    EXPECT_EQ(QB->RebuildProgress(), nullptr);
    EXPECT_EQ(BuildBreakState(), 0);
}

// The progress window names the kind of run in words and counts against the steps of the last
// run of the same kind; before one ran it counts without a total.
TEST_F(StandardBuilder, TheProgressCaptionNamesTheRunAndARealTotal) {
    TRecordingProgressView View;
    QB->RebuildProgressView = &View;
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    ASSERT_FALSE(View.Captions.empty());
    // The count starts at 0 and, with no earlier run of this kind in this form, no total follows
    // it.
    EXPECT_EQ(View.Captions.front(), "Modell aufbauen: vollständige Neuberechnung 0");
    for (const std::string& C : View.Captions) {
        // Looks for the prefix of the mode constants, so a caption built from an enum name such as
        // mrRebuildNormal would fail here.
        EXPECT_EQ(C.find("mr"), std::string::npos) << C;
        // The word stands between count and total, so its absence shows that no total was made up
        // for the first run.
        EXPECT_EQ(C.find(" von "), std::string::npos) << C;
    }
    View.Captions.clear();
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    ASSERT_FALSE(View.Captions.empty());
    const std::string Second = View.Captions.front();
    const std::string Head = "Modell aufbauen: vollständige Neuberechnung 0 von ";
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    // It also guards the next line, which cuts off exactly this head.
    ASSERT_EQ(Second.rfind(Head, 0), 0u) << Second;
    // What is left is the total, so a caption ending in "0 von 7" would give 7. The exact number
    // is left open, as it depends on the messages logged.
    EXPECT_GE(std::stoi(Second.substr(Head.size())), 3) << "the steps of the first run";
    View.Captions.clear();
    // Another kind of run has no steps to go by yet. The total of the normal rebuild must not be
    // used for it.
    QB->ModellRebuild(mrReload, nullptr);
    ASSERT_FALSE(View.Captions.empty());
    EXPECT_EQ(View.Captions.front(), "Modell aufbauen: Ergebnisse laden 0");
}

TEST_F(StandardBuilder, TheLogHidesOnlyAfterAnInfoOnlyRebuild) {
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    EXPECT_TRUE(TBuilderLogForm::Instance().Visible());
    // The log is still visible right after the run; it is the pending job that will hide it later.
    EXPECT_NE(TBuilderLogForm::Instance().HideJob(), nullptr);
    // Each part starts with a new log form, so visibility and hide job are not carried over from
    // the run before.
    TBuilderLogForm::FreeInstance();

    // A checked box of this kind leaves a warning in the log, which makes the run more than
    // information. The same box must also arrive at the build as a switch.
    QB->Options().Boxes[obNoMerging] = TQBBuilderOptions::Checked;
    QB->ModellRebuild(mrRebuildQuick, nullptr);
    EXPECT_EQ(TBuilderLogForm::Instance().HideJob(), nullptr) << "the warning keeps it open";
    EXPECT_TRUE(Spy->Switches.NoMerging);
    TBuilderLogForm::FreeInstance();

    QB->ModellRebuild(mrReload, nullptr);
    EXPECT_FALSE(TBuilderLogForm::Instance().Visible()) << "a reload does not show it";
}

TEST_F(StandardBuilder, ARebuildLeftShortSignalsEachFaultToTheMainWindow) {
    TSignals Signals;
    Spy->Faults = {"Adaption Ada-02: keine Konsole",
                   "Adaption Ada-03: Konsole kollidiert mit dem Werkstück (Q1)"};
    // The faults are already set here, so the missing signals come from the mode and not from a
    // clean check.
    QB->ModellRebuild(mrReload, nullptr);
    EXPECT_TRUE(Signals.Seen.empty()) << "a reload builds nothing";
    QB->ModellRebuild(mrRebuildNormal, nullptr);
    // One signal for each fault, in the order CheckConsoles returned them and with the text
    // unchanged.
    EXPECT_EQ(Signals.Seen,
              (std::vector<std::string>{
                  "statBuilderError Adaption Ada-02: keine Konsole",
                  "statBuilderError Adaption Ada-03: Konsole kollidiert mit dem Werkstück (Q1)"}));
    // The list grows with each run, so it is emptied before the complete build is judged.
    Signals.Seen.clear();
    Spy->Faults.clear();
    QB->ModellRebuild(mrRebuildQuick, nullptr);
    EXPECT_TRUE(Signals.Seen.empty()) << "a complete build leaves the status alone";
}

// The count is the difference made by one Execute. The spy starts with 3 plates: the build makes
// 5, which gives 2; showing changes nothing, which gives 0; the reload leaves 4, which gives -1.
TEST_F(StandardBuilder, ExecuteDocksOnceAndCountsNewFootPlates) {
    Spy->AddedByBuild = 2;
    TObject Host;
    QB->Execute(qvbBuildNormal, &Host, nullptr);
    EXPECT_EQ(QB->NewFootPlateCount(), 2);
    QB->Execute(qvbShow, &Host, nullptr);
    EXPECT_EQ(QB->NewFootPlateCount(), 0);
    Spy->RemovedByReload = 1;
    QB->Execute(qvbLoad, &Host, nullptr);
    EXPECT_EQ(QB->NewFootPlateCount(), -1);
    // Three commands with the same host have run, yet the panel was handed out a single time.
    EXPECT_EQ(Docks, std::vector<bool>{true});
    EXPECT_EQ(QB->LastModellRebuildMode(), mrReload);

    QB->StopExecute();
    EXPECT_EQ(Docks, (std::vector<bool>{true, false}));
    // Leaving the builder saves into the work file, which no one has created in this test.
    EXPECT_FALSE(FileExists(Work)) << "saving into a missing file creates nothing";
}

// The standard builder's view measures on the workpiece as the other views: along the click's
// ray onto the placed faces.
class StandardBuilderKernel : public TWithShapeKernel<StandardBuilder> {};

TEST_F(StandardBuilderKernel, MeasuringClickMeetsThePlacedWorkpiece) {
    BuildersTest::TMeasuringClick Measuring(*QB);
    // The form keeps this pointer to a local object. It is set to null again below because the
    // object dies at the end of the test, before TearDown destroys the form.
    QB->FaceDataForm = &Measuring.Form;
    BuildersTest::ExpectMeasuringOnTheWorkpiece(*QB, Measuring);
    QB->FaceDataForm = nullptr;
}

TEST_F(StandardBuilder, BuilderOptionsSection) {
    {
        TSysIniFile Ini(Work, TSysIniFile::iReadWrite);
        // Gives the work file a first entry. Saving the options does not create a missing file, so
        // without it there would be nothing to read back.
        Ini.WriteString("Other", "A", "1");
    }
    TQBBuilderOptions& O = QB->Options();
    O.DeaCluster = deaGruppePrioritaet;
    O.Boxes[obVjkPlattenGedreht] = TQBBuilderOptions::Checked;
    // Grayed is a third state of its own and has to survive the round trip, so one box of each
    // state is written.
    O.Boxes[obCollCheckOnSelect] = TQBBuilderOptions::Grayed;
    QB->ModellSaveParams();
    {
        TSysIniFile Ini(Work, TSysIniFile::iReadOnly);
        // The cluster choice is spread over three entries with exactly one True. The boxes are
        // stored as numbers: 0 for unchecked, 1 for checked and 2 for grayed.
        EXPECT_EQ(Ini.ReadSection("BuilderOptions"),
                  "DeaXYCluster=False\r\nDeaXYZCluster=False\r\nDeaPriorCluster=True\r\n"
                  "cbVjkPlattenExklusiv=0\r\ncbVjkPlattenGedreht=1\r\ncbKeineKonsolen=0\r\n"
                  "cbNN1=0\r\ncbKBCreatorDisable=0\r\ncbKBKonsolenLaenge10mm=0\r\n"
                  "cbKBVerbinderDisable=0\r\ncbNoMerging=0\r\ncbNoDecollision1=0\r\n"
                  "cbNoDecollision2=0\r\ncbNoBVCreator=0\r\ncbCollCheckOnSelect=2\r\n");
    }
    // Reads into fresh options, so equal values can only have come from the file.
    TQBBuilderOptions Back;
    ReadBuilderOptions(Work, "BuilderOptions", Back);
    EXPECT_EQ(Back.DeaCluster, deaGruppePrioritaet);
    EXPECT_EQ(Back.Boxes, O.Boxes);

    // Missing keys keep the boxes; a missing section selects "XYZ-Gruppe".
    TQBBuilderOptions Kept;
    // Starts from a choice other than the expected one, otherwise the change made by the missing
    // section could not be seen.
    Kept.DeaCluster = deaXYGruppe;
    Kept.Boxes[obNoBVCreator] = TQBBuilderOptions::Checked;
    ReadBuilderOptions(Work, "Fehlt", Kept);
    EXPECT_EQ(Kept.DeaCluster, deaXYZGruppe);
    EXPECT_EQ(Kept.Boxes[obNoBVCreator], TQBBuilderOptions::Checked);

    // A missing file changes nothing and is not made.
    Kept.DeaCluster = deaXYGruppe;
    ReadBuilderOptions(Tmp / "fehlt.ini", "BuilderOptions", Kept);
    EXPECT_EQ(Kept.DeaCluster, deaXYGruppe);
    EXPECT_FALSE(FileExists(Tmp / "fehlt.ini"));
}

TEST(BuilderSwitches, TransferTable) {
    struct TCase {
        TQBOptionBox Box;
        // A pointer to member, so one loop can set the expected switch of each row without a
        // branch for every box.
        bool TQBBuildSwitches::*Switch;
    };
    const TCase cases[] = {
        {obVjkPlattenExklusiv, &TQBBuildSwitches::VjkPlatesExclusive},
        {obVjkPlattenGedreht, &TQBBuildSwitches::VjkPlatesRotated},
        {obKeineKonsolen, &TQBBuildSwitches::NoConsoles},
        {obNoDecollision1, &TQBBuildSwitches::NoFirstBlockConnectors},
        {obNoMerging, &TQBBuildSwitches::NoMerging},
        {obNoDecollision2, &TQBBuildSwitches::NoSecondBlockConnectors},
        {obNoBVCreator, &TQBBuildSwitches::NoBVCreator},
        {obKBKonsolenLaenge10mm, &TQBBuildSwitches::KonsolenLaenge10mm},
        {obKBVerbinderDisable, &TQBBuildSwitches::KBVerbinderDisable},
    };
    // The baseline is what unchecked options give and not an empty struct. Comparing whole structs
    // against it shows that a box changes its own switch and no other.
    const TQBBuildSwitches None = BuildSwitchesOf(TQBBuilderOptions());
    for (const TCase& c : cases) {
        SCOPED_TRACE(TQBBuilderOptions::BoxNames()[c.Box]);
        TQBBuilderOptions O;
        O.Boxes[c.Box] = TQBBuilderOptions::Checked;
        TQBBuildSwitches Expected = None;
        // Only the switch named in the row differs from the baseline.
        Expected.*c.Switch = true;
        EXPECT_EQ(BuildSwitchesOf(O), Expected);
        O.Boxes[c.Box] = TQBBuilderOptions::Grayed;
        EXPECT_EQ(BuildSwitchesOf(O), None) << "grayed is not checked";
    }
    TQBBuilderOptions O;
    O.Boxes[obNN1] = TQBBuilderOptions::Checked;
    // This box acts on selecting, not on building, and is checked together with cbNN1 to show that
    // neither reaches the switches.
    O.Boxes[obCollCheckOnSelect] = TQBBuilderOptions::Checked;
    EXPECT_EQ(BuildSwitchesOf(O), None) << "cbNN1 feeds no switch";
    // One box feeds two switches: it disables both the KB and the FP creator.
    O.Boxes[obKBCreatorDisable] = TQBBuilderOptions::Checked;
    // The option is worded negatively, so it arrives inverted: true here clears
    // OptQuaderUebergaenge.
    O.KeineOptQuaderUebergaenge = true;
    O.SetIkvSimpleCluster(true);
    // Besides returning the switches, this call writes the global variables that are checked
    // below.
    const TQBBuildSwitches S = TransferBuilderOptions(O);
    EXPECT_TRUE(S.KBCreatorDisable && S.FPCreatorDisable);
    EXPECT_FALSE(S.OptQuaderUebergaenge);
    EXPECT_FALSE(S.VariatorWeightedCluster) << "the cluster boxes exclude each other";
    EXPECT_FALSE(S.VariatorSimpleCluster) << "always cleared";
    EXPECT_TRUE(KBCreatorDisable && FPCreatorDisabled);
    EXPECT_FALSE(OptQuaderUebergaenge);
    // Transferring default options brings the globals back, which checks the way back and also
    // leaves them clean for later tests.
    TransferBuilderOptions(TQBBuilderOptions());
    EXPECT_FALSE(KBCreatorDisable || FPCreatorDisabled);
    EXPECT_TRUE(OptQuaderUebergaenge);
}

TEST(BuilderSwitches, DeveloperSwitchesShowTheirTab) {
    TQBBuilderOptions O;
    // Two checked boxes that sit on tabs the user sees anyway; they must not bring up the
    // developer tab.
    O.Boxes[obVjkPlattenExklusiv] = TQBBuilderOptions::Checked;
    O.Boxes[obCollCheckOnSelect] = TQBBuilderOptions::Checked;
    EXPECT_FALSE(O.DeveloperTabVisible()) << "boxes on shown tabs do not count";
    O.Boxes[obKeineKonsolen] = TQBBuilderOptions::Checked;
    // Grayed counts as set here, unlike in the transfer to the build switches, where it counts as
    // not checked.
    O.Boxes[obNoDecollision2] = TQBBuilderOptions::Grayed;
    EXPECT_TRUE(O.DeveloperTabVisible());
    EXPECT_EQ(O.SetDeveloperSwitches(),
              (std::vector<std::string>{"cbKeineKonsolen", "cbNoDecollision2"}));
}

TEST(BuilderGrid, AxesStepsCapAndOrigin) {
    // Uneven and partly negative bounds, so rounding outwards shows on both sides of zero.
    const TVector3D Min{{-12, 3, 0}}, Max{{47, 18, 5}};
    TGrid G;
    // The bounds go out to the next multiple of the spacing and then one step further. X from -12
    // to 47 becomes -20 to 50 and then -30 to 60, which is 9 steps of 10; Z from 0 to 5 becomes
    // -10 to 20.
    ChangeGitterOver(G, 'Z', 10, true, Min, Max, [](const TVector3D& P) { return P[2]; });
    EXPECT_TRUE(G.Visible);
    EXPECT_EQ(G.VX, (TVector3D{{10, 0, 0}}));
    EXPECT_EQ(G.VY, (TVector3D{{0, 10, 0}}));
    EXPECT_EQ(G.NX, 9) << "-30 .. 60";
    EXPECT_EQ(G.NY, 4) << "-10 .. 30";
    EXPECT_EQ(G.P, (TVector3D{{-30, -10, 20}})) << "equal or smaller depth: the upper point";
    // The function gives the depth of a point. With the sign turned, the lower point has depth 10
    // and the upper one -20, so the grid moves to the lower side.
    ChangeGitterOver(G, 'Z', 10, true, Min, Max, [](const TVector3D& P) { return -P[2]; });
    EXPECT_EQ(G.P, (TVector3D{{-30, -10, -10}})) << "the lower point lies deeper";

    // Without a depth function the axes and counts can still be worked out; the origin is not
    // checked in these calls.
    ChangeGitterOver(G, 'X', 10, true, Min, Max, nullptr);
    EXPECT_EQ(G.VX, (TVector3D{{0, 10, 0}})) << "X: Y and Z";
    EXPECT_EQ(G.VY, (TVector3D{{0, 0, 10}}));
    ChangeGitterOver(G, 'Y', 0.5, true, Min, Max, nullptr);
    EXPECT_EQ(G.VX, (TVector3D{{0, 0, 0.5}})) << "Y: Z and X";
    EXPECT_EQ(G.NX, 12) << "-0.5 .. 5.5";
    // The full range would need 60 / 0.5 = 120 steps.
    EXPECT_EQ(G.NY, 100) << "-12.5 .. 47.5 capped at 100 steps";

    // An unknown axis letter and a spacing of zero are both refused, although the call asks for a
    // visible grid.
    for (const auto& [Axis, Spacing] : {std::pair{'W', 10.0}, std::pair{'Z', 0.0}}) {
        ChangeGitterOver(G, Axis, Spacing, true, Min, Max, nullptr);
        EXPECT_FALSE(G.Visible);
        // The grid still held 12 and 100 steps from the call before, so zero shows that the counts
        // are cleared and not just hidden.
        EXPECT_EQ(G.NX + G.NY, 0);
    }
}

namespace {
// A small model in the tree: a frame part, a molecule of two parts, a nested container and a
// property record named like the nested part.
class StandardBuilderTree : public StandardBuilder {
protected:
    // The containers of M own the elements, and the members are plain pointers into them. The spy
    // gets the model before the refresh, since the tree is filled from what the port returns.
    void SetUp() override {
        StandardBuilder::SetUp();
        M.Initialize(nullptr, &Base, nullptr);
        R1 = M.Rahmen().Add(std::make_unique<TQvElement>("r1", apNone, true));
        Mol = M.Konsolen().Add(std::make_unique<TQvMolecule>("mol", apNone, true));
        Part = Mol->Add(std::make_unique<TQvElement>("part", apNone, true));
        auto* Box = M.Konsolen().Add(std::make_unique<TQvContainer>("box", apNone, true));
        Nested = Box->Add(std::make_unique<TQvElement>("Nested", apNone, true));
        // Written in capitals while the element is called "Nested", so finding the element by the
        // record's name has to ignore case.
        M.PListe().TryFindOrCreate("NESTED", Rec);
        Spy->TreeModel = &M;
        QB->OnStatusInfo = [this](const std::string& Short, const std::string&) { Status = Short; };
        QB->RefreshTreeView();
    }
    const TModelTreeNode* NodeOf(const TObject* Data) {
        // Finds a node by the object it stands for. After a refill the node has to be looked up
        // again rather than kept from before.
        for (const TModelTreeNode* N : FlattenTree(QB->TreeNodes()))
            if (N->Data == Data)
                return N;
        return nullptr;
    }
    int IndexOf(const TModelTreeNode* Node) {
        const auto L = FlattenTree(QB->TreeNodes());
        // The position in the flattened tree stays comparable across a refill. A node that is not
        // found gives the length of the list.
        return static_cast<int>(std::find(L.begin(), L.end(), Node) - L.begin());
    }
    TBaseModel Base;
    // Members of this class are destroyed before those of the base fixture. That is possible
    // because the inherited TearDown has already destroyed the form that works on the model.
    TModelQv M;
    TQvElement *R1 = nullptr, *Part = nullptr, *Nested = nullptr;
    TQvContainer* Mol = nullptr;
    TQvProperties* Rec = nullptr;
    std::string Status;
};
} // namespace

TEST_F(StandardBuilderTree, ANodeSelectsItsModelElementOrRecord) {
    struct TRow {
        const char* Why;
        const TObject* Node;
        TQvElement* Selected;
        TQvProperties* Props;
        TModelQv* Model;
    };
    // The record row has to stay last: the check of the status text after the loop relies on the
    // record being the latest selection.
    const TRow Rows[] = {
        {"the model node", &M, &M.QvListe(), nullptr, &M},
        {"an element node", R1, R1, nullptr, &M},
        {"a record: the element of its name, any case, below containers", Rec, Nested, Rec, &M},
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Why);
        const TModelTreeNode* N = NodeOf(R.Node);
        ASSERT_NE(N, nullptr);
        QB->TreeSelectionChanged(N);
        EXPECT_EQ(QB->CurrSelectedQvE(), R.Selected);
        EXPECT_EQ(QB->CurrSelectedQvP(), R.Props);
        EXPECT_EQ(QB->CurrSelectedModel(), R.Model);
        EXPECT_EQ(QB->SelectedNode(), N) << "the tree does not jump to the selected element";
    }
    // Selecting the record also selects the element of its name, whose own texts must not replace
    // those of the record.
    EXPECT_EQ(Status, Rec->TreeInfo()) << "the record's texts stay in the status bar";

    QB->TreeSelectionChanged(nullptr);
    EXPECT_EQ(QB->CurrSelectedQvE(), nullptr) << "the view selection is dropped";
    EXPECT_EQ(QB->CurrSelectedModel(), nullptr);
}

// A failed console is hidden but for its marked part: its pick in the tree selects the
// adaptation, which stands on the workpiece.
TEST_F(StandardBuilderTree, APickOfAFailedConsoleShowsItsAdaptation) {
    // This adaptation record hides the fixture's property record of the same name for the rest of
    // the test.
    TBaseModel::TAdaptation& Rec = Base.Adaptations().CreateNew();
    Rec.SetAktiv(true);
    // The error status marks the adaptation as failed, which goes with the hidden parts of the
    // console group below.
    Rec.SetStatus(astErrorExternal);
    auto A = std::make_unique<TQvAdaptation>();
    A->InitAdaObj(&Rec, false, sm_Undefined);
    A->SetName("Ada-09a");
    TQvAdaptation& Ada = *M.Adaptionen().Add(std::move(A));
    auto G = std::make_unique<TQvAdaReferenceGroup>();
    G->SetName("Ada-09a");
    // Ties the group to its adaptation. This is how a pick of the group's node can lead to an
    // element in another container.
    G->Init(&Ada);
    TQvAdaReferenceGroup& Group = *M.Konsolen().Add(std::move(G));
    TQvElement* Hidden = Group.Add(std::make_unique<TQvElement>("Ada-09a-Q1", apNone, true));
    Hidden->SetTag(tgUnsichtbar);
    TQvElement* Marked = Group.Add(std::make_unique<TQvElement>("Ada-09a-Q2", apNone, true));
    Marked->SetTag(tgUnsichtbar);
    // Hidden like its neighbour but also marked as faulty, and this second tag is what brings it
    // into the tree along with its group.
    Marked->SetTag(tgHasError);
    // The tree was filled in SetUp, before these elements existed.
    QB->RefreshTreeView();
    ASSERT_NE(NodeOf(&Group), nullptr) << "listed for the part the view draws marked";
    EXPECT_NE(NodeOf(Marked), nullptr);
    QB->TreeSelectionChanged(NodeOf(&Group));
    EXPECT_EQ(QB->CurrSelectedQvE(), &Ada);
    QB->TreeSelectionChanged(NodeOf(Marked));
    EXPECT_EQ(QB->CurrSelectedQvE(), Marked) << "the marked part is picked itself";
    EXPECT_EQ(NodeOf(Hidden), nullptr) << "the rest stays out of the tree";
    // Drops the selection while the selected element still exists.
    QB->TreeSelectionChanged(nullptr);
}

TEST_F(StandardBuilderTree, TheTreeFollowsPicksAndKeepsItsPosition) {
    std::unique_ptr<TPickObjectResult> NoData;
    std::vector<const TModelTreeNode*> Mirrored;
    // Records what a tree window would be told to select when the form itself moves the selection.
    QB->OnTreeNodeSelected = [&](const TModelTreeNode* N) { Mirrored.push_back(N); };
    QB->ElementPicked(Part, NoData, true);
    EXPECT_EQ(QB->CurrSelectedQvE(), Mol) << "a pick stands for the molecule the tree shows";
    EXPECT_EQ(QB->SelectedNode(), NodeOf(Mol));
    // Exactly one notification for the pick, and it names the molecule's node, not the part that
    // was hit.
    EXPECT_EQ(Mirrored, std::vector<const TModelTreeNode*>{NodeOf(Mol)});
    EXPECT_EQ(QB->CurrSelectedModel(), nullptr) << "following the view applies nothing";

    // The index is kept instead of the node, since the refill makes it uncertain that the old node
    // still exists.
    const int At = IndexOf(NodeOf(Nested));
    QB->TreeSelectionChanged(NodeOf(Nested));
    QB->RefreshTreeView();
    EXPECT_EQ(IndexOf(QB->SelectedNode()), At) << "the position survives a refill";
    // The view lets go of its element before Clear removes the console elements. After that Mol,
    // Part and Nested must not be used any more in this test.
    QB->SelectElement(nullptr, true);
    M.Konsolen().Clear();
    QB->RefreshTreeView();
    EXPECT_EQ(IndexOf(QB->SelectedNode()), 0) << "a position gone falls back to the first node";

    // Without a model the rebuild leaves an empty tree, which is the starting point for the first
    // node being applied below.
    Spy->TreeModel = nullptr;
    QB->ModellRebuild(mrNone, nullptr);
    EXPECT_EQ(QB->SelectedNode(), nullptr) << "an empty tree leaves nothing selected";
    Spy->TreeModel = &M;
    QB->ModellRebuild(mrNone, nullptr);
    EXPECT_EQ(QB->SelectedNode(), QB->TreeNodes().front().get());
    EXPECT_EQ(QB->CurrSelectedModel(), &M) << "the first node is applied after a rebuild";
}

TEST_F(StandardBuilderTree, PicksOfAssemblyMoleculesAndStrutControls) {
    std::unique_ptr<TPickObjectResult> NoData;
    auto* Asm = M.Konsolen().Add(std::make_unique<TQvMolecule>("asm", apNone, true));
    Asm->SetTag(tgAssembly);
    TQvElement* InAsm = Asm->Add(std::make_unique<TQvElement>("a", apNone, true));
    // Parts of an assembly molecule are not meant to be picked singly, so such a pick is a broken
    // precondition and raises an assertion instead of selecting something.
    EXPECT_THROW(QB->ElementPicked(InAsm, NoData, true), EAssertionFailed);

    auto* Strut = M.Konsolen().Add(std::make_unique<TQvStrutControl>());
    QB->ElementPicked(Strut, NoData, true);
    // A strut control stands for itself and is not replaced by a container above it.
    EXPECT_EQ(QB->CurrSelectedQvE(), Strut);
}

TEST_F(StandardBuilderTree, SelectByTextAndDoubleClick) {
    // The same call is made twice with the same text; docking in between is the one difference, so
    // it alone decides whether the selection happens.
    QB->Select(NodeOf(R1)->Text);
    EXPECT_EQ(QB->CurrSelectedQvE(), nullptr) << "only while docked";
    TObject Host;
    QB->Execute(qvbShow, &Host, nullptr);
    QB->Select(NodeOf(R1)->Text);
    EXPECT_EQ(QB->CurrSelectedQvE(), R1);
    EXPECT_EQ(QB->SelectedNode(), NodeOf(R1));

    TQvProperties* Edited = nullptr;
    QB->OnEditProperties = [&](TQvProperties& P) {
        Edited = &P;
        return false;
    };
    // A double click on a record's node hands that very record to the edit callback, so an editor
    // changes the model's record and no copy.
    QB->TreeDoubleClick(NodeOf(Rec));
    EXPECT_EQ(Edited, Rec);
}

TEST_F(StandardBuilderTree, Tickets) {
    const auto Send = [&](const std::string& Cmd, TObject* Data, const std::string& Params = "") {
        // The ticket goes straight to the form's handler and not through the controller, so its
        // effects are there when Send returns.
        TSysStringTicket T(QB.get(), Cmd, Params, Data);
        QB->HandleTicket(T);
    };
    Send("cmd.Select", R1);
    EXPECT_EQ(QB->CurrSelectedQvE(), R1);
    TCollisionChecker::TPair Pair;
    Pair.Init(R1, Nested);
    // The command in capitals is accepted too. What is selected depends on the type of the data:
    // an element becomes the selection, a pair becomes the two collision elements.
    Send("CMD.SELECT", &Pair);
    EXPECT_EQ(QB->CE1(), R1);
    EXPECT_EQ(QB->CE2(), Nested);
    EXPECT_EQ(QB->CurrSelectedQvE(), R1) << "a pair leaves the selection";

    std::string Clip = "unset";
    QB->OnClipboardText = [&](const std::string& T) { Clip = T; };
    const std::string Coords = "Mode=1 X=1 Y=2 Z=3 U=0 V=0 W=1";
    Send("cmd.CoordsToClipBoard", nullptr, Coords);
    // Compared with the model's own answer for the same parameters, so the test checks the passing
    // on and not the text format.
    EXPECT_EQ(Clip, M.GetCoordsToClipBoardString(Coords));

    Send("cmd.AddOnChanged", nullptr, "../gibtsnicht X5");
    // The parameter holds a name and, after the space, the position text, which is kept even
    // though nothing is found for the name.
    EXPECT_EQ(QB->AddOnVisu().DefTMS(), "X5");
    EXPECT_EQ(QB->AddOnVisu().Item(), nullptr) << "no visual and no article: nothing shown";

    TBaseModel Other;
    // The ticket carries the base model it is about, and the form compares it with that of its own
    // model before clearing anything.
    Send("cmd.Reset", &Other);
    EXPECT_NE(M.PListe().Count(), 0) << "another base model's reset";
    Send("cmd.Reset", &Base);
    // The property records are gone now, so the fixture's Rec must not be used after this point.
    EXPECT_EQ(M.PListe().Count(), 0) << "without keeping the properties";
    EXPECT_TRUE(QB->TreeNodes().empty()) << "the tree lets go of the freed elements";
    EXPECT_EQ(QB->CurrSelectedQvE(), nullptr);
}

TEST_F(StandardBuilderTree, TheReferenceListNamesEveryPickItemOfTheBuildGroups) {
    // Turns one line of tree text into a container, which the model then owns. The pointer
    // returned by Add gives access to it.
    const auto BoxOf = [](const std::string& Line) {
        TStringList L;
        L.SetText(Line);
        return StringsToTreeContainer(L, icStandard);
    };
    TQvContainer* Inner = M.Fussplatten().Add(BoxOf("1;apQv25D;Box;;;;;-1"));
    // Guards the access to the first child in the next line.
    ASSERT_GT(Inner->ChildCount(), 0);
    TQvElement* Box = Inner->Child(0);

    TStringList Lines;
    AddReferenceList(M, Lines);
    int OfBox = 0;
    for (int I = 0; I < Lines.Count(); ++I) {
        const std::string& L = Lines[I];
        SCOPED_TRACE(L);
        ASSERT_NE(L.find('='), std::string::npos);
        // The dash belongs to the prefix, so an element whose name merely begins with the same
        // characters is not counted.
        if (L.rfind(Box->RefName() + "-", 0) == 0)
            ++OfBox;
    }
    // Counts corners, points, edges and faces directly at the element. The list must hold as many
    // lines for the box, so a kind left out or listed twice shows up.
    const int Items = Box->CreateCorners()->Count() + Box->CreatePoints(true)->Count() +
                      Box->CreateEdges()->Count() + Box->CreateFaces()->Count();
    EXPECT_GT(Items, 0);
    EXPECT_EQ(OfBox, Items) << "a descendant's every pick item, once";
    // The list may be longer, as the fixture's own elements stand in build groups as well.
    EXPECT_GE(Lines.Count(), Items);

    M.Extern().Add(BoxOf("1;apQv25D;Box;;X500;;;-1"));
    TStringList Again;
    AddReferenceList(M, Again);
    // The same kind of box is added outside the build groups, so one additional line would already
    // break the equality.
    EXPECT_EQ(Again.Count(), Lines.Count()) << "Extern is no build group";
}

namespace {
// Records the fade colour it is drawn with.
class TFadeProbe : public TQvElement {
public:
    TFadeProbe(const std::string& Name, std::vector<std::string>& Log)
        : TQvElement(Name, apNone, true), FLog(Log) {
        SetDrawMode(dmClassic);
    }

protected:
    void DoDraw() override {
        // Reads the colour at the moment of drawing, as the form changes it between the models.
        // One decimal gives texts like "main 0.5".
        FLog.push_back(Name() + " " + FloatToStrPlain(CurrentDrawKernel()->FadeColor(), 1));
    }

private:
    // Both probes write into the same list of the test, which makes the drawing order across the
    // models visible.
    std::vector<std::string>& FLog;
};
} // namespace

TEST_F(StandardBuilderTree, TheSelectedSubModelDrawsNormallyTheRestFaded) {
    std::vector<std::string> Drawn;
    Base.System = sysMultiFr;
    TBaseModel SubBase;
    TModelQv& Sub = BuildersTest::AddSubModel(M, SubBase);
    M.Rahmen().Add(std::make_unique<TFadeProbe>("main", Drawn));
    Sub.Rahmen().Add(std::make_unique<TFadeProbe>("sub", Drawn));
    QB->RefreshTreeView();
    // Clears the list, asks for a redraw and lets the form work through it in ticks. The result is
    // returned as a copy, so the next call cannot change it.
    const auto Draw = [&] {
        Drawn.clear();
        QB->RefreshView();
        QB->Tick();
        QB->Tick();
        return Drawn;
    };
    QB->TreeSelectionChanged(NodeOf(&Sub));
    ASSERT_EQ(QB->CurrSelectedModel(), &Sub);
    // The selected sub-model is also drawn first. Without a selected model the order below is the
    // main model and then the sub-model, both faded.
    EXPECT_EQ(Draw(), (std::vector<std::string>{"sub 1.0", "main 0.5"}));
    EXPECT_FLOAT_EQ(QB->DrawKernel().FadeColor(), 1) << "restored";

    QB->TreeSelectionChanged(nullptr);
    EXPECT_EQ(Draw(), (std::vector<std::string>{"main 0.5", "sub 0.5"})) << "no selected model";
    // The tree goes first, because its nodes point to the sub-model that the next line takes away.
    QB->ClearStructureTree();
    M.MehrfachListe().clear();
    M.Initialize(nullptr, nullptr, nullptr);
    EXPECT_TRUE(Draw().empty()) << "no base model: nothing drawn";
}

TEST_F(StandardBuilderTree, TheViewResetFitsTheBuildUp) {
    TStringList Line;
    // The box is placed well off the origin. The check on the centre then makes sure that a view
    // simply left at zero could not pass.
    Line.SetText("1;apQv25D;Box;;X500 Y200;;;-1");
    M.Rahmen().Add(StringsToTreeContainer(Line, icStandard));
    const TVector3D C = M.Aufbau().Center();
    ASSERT_GT(C[0], 400);
    QB->ResetView();
    EXPECT_NEAR(Distance3D(QB->GetViewCenter(), C), 0, 1e-6);
}

TEST_F(StandardBuilder, AShowAfterABuilderSwitchReadsTheViewParametersOnce) {
    // The registry mode is global, so it is remembered here and put back at the end of the test.
    const int Mode = RegistryMode();
    SetRegistryMode(rkRegistry);
    {
        TSysIniFile Ini(Work, TSysIniFile::iReadWrite);
        Ini.WriteString("Other", "A", "1");
    }
    QB->SetGitterAbstand(200);
    QB->SaveViewParams(Work);
    // 200 is in the file and 500 just in the view, so the value found after a show tells whether
    // the parameters were read.
    QB->SetGitterAbstand(500);
    const auto Show = [this] {
        TSysStringTicket T(QB.get(), "cmd.AfterShow", "", nullptr);
        QB->HandleTicket(T);
    };
    Show();
    EXPECT_EQ(QB->GitterAbstand(), 500) << "no switch: the view keeps its parameters";
    QB->SetDoLoadViewParams();
    Show();
    EXPECT_EQ(QB->GitterAbstand(), 200);
    // The flag is used up by the read, so a further show would leave the view as the user has set
    // it.
    EXPECT_FALSE(QB->DoLoadViewParams);
    FreeAppSettings();
    SetRegistryMode(Mode);
}
