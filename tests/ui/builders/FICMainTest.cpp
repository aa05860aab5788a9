// The individual-console builder over a spy port: the load with its options and results, the
// per-adaptation "Config.ini", the main window's commands on small trees, the change status
// and its ticket, the context lists, the fitting-piece modes, the face-cut question with its
// markers and the editing controls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "BuildersTestSupport.h"
#include "FICMain.h"
#include "FFaceData.h"
#include "MeasuringClick.h"
#include "FLanguageManager.h"
#include "FaceData.h"
#include "OccTessTestSupport.h"
#include "OcdShapeKernel.h"
#include "PSCreator.h"
#include "QvAdaptation.h"
#include "QvModelServices.h"
#include "QvOccElement.h"
#include "QvQuader.h"
#include "QvStrings.h"
#include "SysJobScheduler.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "TestAppFolders.h"
#include "TraceDrawKernel.h"

namespace {

// Stands in for the solver and solid stages that the builder calls during a load. Each stage but
// RasterCorrections appends a short text to Calls, so a test can compare the order of the stages
// and their arguments as one string; the answers come from the public fields, which a test sets
// before it triggers the load.
class TICSpyPort : public TICBuildPort {
public:
    // The stack is really rebuilt here, unlike the solver stages, which are only recorded. The
    // folder handed in is kept as well: an adaptation that may not be written to shows by a folder
    // other than its LocalDir().
    void PrepareTree(TQvTreeContainer& Tree, const std::string& Folder, double) override {
        Calls.push_back("Prepare");
        PreparedIn = Folder;
        Tree.StackRebuild();
    }
    // Resets the destinator before placing it, since it is kept from one load to the next and a
    // second Transform would otherwise add to the first placement.
    void InitAndMoveFrameDest(TQvFrameDestinator& FD, TBaseModel::TAdaptation&,
                              TQvFrameConnector&) override {
        Calls.push_back("InitFD");
        FD.Reset();
        FD.Transform(std::string_view(DestTMS));
    }
    // Count goes back to the caller because the builder words its failure message by it: 0 and 4
    // give two different texts.
    bool PreAdjust(TQvTreeContainer&, TQvFrameConnector&, TQvVariatorList&,
                   const TIterationCallBack&, int& Count, int MaxIter) override {
        Calls.push_back("Pre(" + IntToStr(MaxIter) + ")");
        Count = PreCount;
        return PreOk;
    }
    void PlaceOnRaster(TQvTreeContainer&, TQvFrameConnector&, TQvFrameDestinator&) override {
        Calls.push_back("Raster");
    }
    // Takes the front entry off Corrections, so the counter read afterwards is the next one. With
    // {0, 1} it reads 0 before the first call, 1 after it and 0 again after the second, when the
    // list is empty.
    bool PostAdjust(TQvFrameConnector&, TQvFrameDestinator&, const TIterationCallBack&, int&,
                    int MaxIter) override {
        Calls.push_back("Post(" + IntToStr(MaxIter) + ")");
        if (!Corrections.empty())
            Corrections.erase(Corrections.begin());
        return PostOk;
    }
    // An empty list counts as no corrections, which is the case for tests that leave Corrections
    // alone.
    int RasterCorrections() override { return Corrections.empty() ? 0 : Corrections.front(); }
    void SpannDruck(TQvTreeContainer&, TQvVariatorList&, TxBool Mode) override {
        Calls.push_back("Spann(" + TEnum<TxBool>::Name(Mode) + ")");
    }
    // Reports fcsOk whatever SolidState says. A test of a failed run therefore shows that the
    // builder goes by the returned state and not by the status.
    TInitState BuildFittingPiece(TBaseModel::TAdaptation*, TQvTreeContainer&, int Mode,
                                 TPassBoolItem* Stop, TFaceCutStatus& Status) override {
        Calls.push_back("Solid(" + TEnum<TPSCreator::TMode>::Name(TPSCreator::TMode(Mode)) +
                        (Stop ? ",stop" : "") + ")");
        Status = fcsOk;
        return SolidState;
    }
    // A null result is a valid answer here: the tests look at the recorded command or at the
    // handling of the exception, not at a view.
    std::unique_ptr<TQvOccStep> BuildStepView(TBaseModel::TAdaptation*, TQvTreeContainer&,
                                              TPassBoolItem& Item) override {
        Calls.push_back("Step(" + TEnum<TPassBoolCmd>::Name(Item.Cmd) + ")");
        if (StepFails)
            throw Exception("Schritt kaputt");
        return nullptr;
    }
    TModelQv* Model() override { return nullptr; }

    // Grows over all loads of a test; clear it before the step whose calls are to be compared.
    std::vector<std::string> Calls;
    std::string PreparedIn;
    bool StepFails = false;
    bool PreOk = true, PostOk = true;
    int PreCount = 3;
    // The counter after each post-adjustment, in turn.
    std::vector<int> Corrections;
    // What BuildFittingPiece returns. The status bar test counts sInitialized as a failure, while
    // sCreated and sFinalized both pass as ready.
    TInitState SolidState = sFinalized;
    // Ends up as FrameDestTMS in "Config.ini", and shifts FrameDestCenter with it: 100 + 25 and 50
    // + 25 give "125 75 0".
    std::string DestTMS = "X100 Y50";
};

std::string JoinLines(const std::vector<std::string>& L) {
    std::string S;
    for (const auto& X : L)
        S += (S.empty() ? "" : " ") + X;
    return S;
}

// "997" a reference point, "vartree" a molecule with two variators, "TQv..." the class,
// "fail" raises, anything else a plain 10 mm element named by its description.
std::unique_ptr<TQvElement> CreateTestQv(const std::string& ArtNr, const std::string& Bez,
                                         const std::string& Dim, TQvProfile Profil,
                                         const std::string& Params, const std::string&) {
    // The L999 check lets a test provoke the failure through a dimension change on an element that
    // was created without trouble.
    if (Bez == "fail" || Dim.find("L999") != std::string::npos)
        throw Exception("Artikel kaputt");
    // The profile travels as a part of the parameter text, so every class made by name below gets
    // it the same way.
    const std::string P = Params + " Profil=" + TQvProfileHelper::ToString(Profil);
    std::unique_ptr<TQvElement> E;
    if (Bez == "997") {
        E = TQvElement::CreateByClassName("TQvRefPunkt", P);
    } else if (Bez == "vartree") {
        // The first word of this name becomes the prefix of the panel names ("Schwenk:RZ"). TX
        // runs from -100 to 100 in steps of 5 and RZ from -90 to 90 in steps of 1, both starting
        // at 0; the variator tests count on these numbers.
        auto M = std::make_unique<TQvKinMolecule>("Schwenk Kopf", Profil);
        M->SetTag(tgMolecule);
        M->AddRef(new TQvVariatorTranslateX("TX", -100, 100, 0, 5), -1);
        M->AddRef(new TQvVariatorRotateZ("RZ", -90, 90, 0, 1), -1);
        E = std::move(M);
    } else if (Bez.rfind("TQv", 0) == 0) {
        E = TQvElement::CreateByClassName(Bez, P);
    } else {
        E = TQvElement::CreateByClassName("TQvElement", "L10 B10 H10 " + P);
        E->SetName(Bez);
    }
    // Without an article number in the line one is made up from the description, "A" giving "A-A",
    // so no element is left with an empty number.
    E->SetBaseArtNr(ArtNr.empty() ? "A-" + Bez : ArtNr);
    return E;
}

// Builds a console list, one element a line with fields parted by semicolons: article number
// first, then profile, description and dimensions, and last the index of the element it is stacked
// on. In "7;apQv25D;A;L100 B50;;;;-1" the -1 means stacked on nothing; a 0 would mean the first
// line.
TStringList Lines(std::initializer_list<std::string> L) {
    TStringList SL;
    for (const auto& S : L)
        SL.Add(S);
    return SL;
}

// Holds a builder on a trace kernel, with the spy port behind it and a handler that notes the
// tickets it sends. Tests load an adaptation made by NewAda, run commands or clicks, and then
// compare the tree, Spy->Calls, Results, Status or the recorded message boxes.
class IndividualBuilder : public testing::Test {
protected:
    // Receives the tickets through the global controller and turns them into plain texts, since a
    // ticket's data need not outlive its handling. Tickets with other commands are passed over.
    struct THandler : TObject {
        IndividualBuilder* Owner = nullptr;
        void Handle(TSysTicket* T) {
            if (T->Command() == "cmd.IndiconsToGestalter") {
                // Only results that carry a string list get the " lines=" part, which is how the
                // tests tell a change from a mere selection.
                auto* SL = dynamic_cast<TStringList*>(T->Data());
                Owner->Results.push_back(T->Params() +
                                         (SL ? " lines=" + IntToStr(SL->Count()) : ""));
            } else if (T->Command() == "cmd.SetFaceCutStat" || T->Command() == "cmd.CopyName") {
                Owner->Results.push_back(T->Command() + " " + T->Params());
            }
        }
    } Handler;

    // The services and the ticket handler are in place before the builder exists, so nothing it
    // creates or sends can miss them.
    void SetUp() override {
        BuildersTest::RunProgramScheduler();
        Folders.ProjectFolder();
        Base.Initialize(GlobalProjectManager()->CurrItem());
        // Elements are made by CreateTestQv from here on, so the console lines need no article
        // database.
        TQvModelServices::SetCreateQv(CreateTestQv);
        Handler.Owner = this;
        TicketController().RegisterTicketHandler(&Handler, &THandler::Handle);
        auto P = std::make_unique<TICSpyPort>();
        // The plain pointer is taken before the port moves into the builder. It is valid only
        // while IC lives.
        Spy = P.get();
        IC = std::make_unique<TICMF>(
            std::make_unique<TTraceDrawKernel>(&Panel), [] { return 0u; }, *Sched, std::move(P));
        // Folds the three parts into one text such as "Fehler Platzierungsfehler
        // PostAdjustResult=False"; the details are left out with their blank when empty.
        IC->OnStatusBar = [this](bool Error, const std::string& T, const std::string& D) {
            Status = (Error ? "Fehler " : "Info ") + T + (D.empty() ? "" : " " + D);
        };
        IC->OnPanelsVisible = [this](bool V) { PanelsVisible = V; };
    }
    // The builder goes first, while the handler, scheduler and services it may use are still
    // there. The handler must be taken out of the global controller, or the next test's tickets
    // would reach a destroyed fixture.
    void TearDown() override {
        IC.reset();
        TicketController().UnregisterTicketHandler(&Handler, &THandler::Handle);
        TQvModelServices::Reset();
    }
    // Rovedid decides which list gets the lines, the individual or the standard one. The folder is
    // created at once, because tests write "Config.ini" and face cuts into it; a test that needs
    // an adaptation without a folder removes it again.
    TBaseModel::TAdaptation& NewAda(const TStringList& SL, bool Rovedid = false) {
        TBaseModel::TAdaptation& A = Base.Adaptations().CreateNew();
        (Rovedid ? A.IndiSL : A.StndSL).Assign(SL);
        A.IsRovedid = Rovedid;
        ForceFolderPath(A.LocalDir());
        return A;
    }
    // Names in tree order, each with the name of the element it is stacked on.
    std::string Chain() const {
        std::string S;
        TQvTreeContainer* T = IC->CurrIndicons();
        for (int I = 0; I < T->Count(); ++I) {
            TQvElement* E = T->GetElement(I);
            // An element stacked on nothing ends in "-", so a chain of three reads "A<- B<A C<B".
            S += (S.empty() ? "" : " ") + E->Name() + "<" +
                 (E->StackRef() ? E->StackRef()->Name() : "-");
        }
        return S;
    }
    // Read in binary and stripped of carriage returns, so expected texts can be written with plain
    // line feeds. A file that does not exist gives an empty text.
    std::string ConfigText(const TBaseModel::TAdaptation& A) const {
        std::ifstream In(A.ConfigFileName(), std::ios::binary);
        std::string S{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
        std::string R;
        for (char C : S)
            if (C != '\r')
                R += C;
        return R;
    }
    // Three elements, each on the one before, opened as an individual console for editing: the one
    // combination that is not read-only, so commands take effect. The chain starts as "A<- B<A
    // C<B".
    void LoadChain() {
        IC->LoadAdaptation(
            iclEdit,
            &NewAda(Lines({";apQv25D;A;;;;;-1", ";apQv25D;B;;;;;0", ";apQv25D;C;;;;;1"}), true));
    }

    // One panel for all tests of the fixture; the trace kernel only gets its address.
    inline static TTestPanel Panel{200, 100};
    TTestAppFolders Folders{"Qv-Tessaro-IC"};
    TRecordingUiHook Hook;
    // Declared after Hook, so the scope ends before the hook it points to is destroyed. Message
    // boxes thus reach a live recorder for as long as the scope is open.
    TUiHookScope HookScope{Hook};
    TBaseModel Base;
    // Runs on the manual kernel: jobs move only when a test calls ExecutePass. It must stay
    // declared before IC, which holds a reference to it.
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TICSpyPort* Spy = nullptr;
    std::unique_ptr<TICMF> IC;
    // Ticket texts in the order of arrival. Most tests clear it after their preparation, so that
    // only the step under test counts.
    std::vector<std::string> Results;
    std::string Status;
    bool PanelsVisible = false;
};

// The smallest console the face cut accepts: a reference point, one element on it and a frame
// connector on that. The connector is also what makes a load align and place.
const char* const ConsoleWithConnector[] = {";apQv25D;997;;;;;-1", ";apQv25D;A;;;;;0",
                                            ";apQv25D;TQvFrameConnector;;;;;1"};

TStringList WithConnector() {
    TStringList SL;
    for (const char* L : ConsoleWithConnector)
        SL.Add(L);
    return SL;
}

} // namespace

// ---- Loading ----

TEST_F(IndividualBuilder, ReadOnlyUnlessEditingAnIndividualConsole) {
    struct TCase {
        TICLoadMode Mode;
        bool Rovedid, ReadOnly;
    };
    for (const TCase C : {TCase{iclEdit, true, false}, TCase{iclEdit, false, true},
                          TCase{iclNormal, true, true}, TCase{iclNormal, false, true}}) {
        SCOPED_TRACE(TEnum<TICLoadMode>::Name(C.Mode) + (C.Rovedid ? " rovedid" : ""));
        // The console holds two variators, so an empty list of panels can only come from the
        // read-only state.
        TBaseModel::TAdaptation& A = NewAda(Lines({";apQv25D;vartree;;;;;-1"}), C.Rovedid);
        IC->LoadAdaptation(C.Mode, &A);
        EXPECT_EQ(IC->IsReadOnly(), C.ReadOnly);
        EXPECT_EQ(PanelsVisible, !C.ReadOnly);
        EXPECT_EQ(IC->VariatorPanels().empty(), C.ReadOnly) << "rows only while editable";
        EXPECT_EQ(IC->CurrAdaId(), A.RefId());
    }
}

TEST_F(IndividualBuilder, UnloadKeepsTheConsoleAndRefreshNeedsAnAdaptation) {
    LoadChain();
    // Kept to compare the identity of the tree: after the unload it must be the same object, not
    // an equal one built anew.
    TQvTreeContainer* Tree = IC->CurrIndicons();
    IC->LoadAdaptation(iclUnload, nullptr);
    EXPECT_EQ(IC->CurrIndicons(), Tree) << "the last console stays in the view";
    EXPECT_TRUE(IC->IsReadOnly());
    EXPECT_EQ(IC->CurrAdaId(), 0);
    EXPECT_FALSE(PanelsVisible);
    // The unload has dropped the current adaptation, so a refresh has nothing to load again; a
    // normal load without an adaptation is refused in the same way.
    EXPECT_THROW(IC->LoadAdaptation(iclRefreshEdit, nullptr), EAssertionFailed);
    EXPECT_THROW(IC->LoadAdaptation(iclNormal, nullptr), EAssertionFailed);
}

// Opening another design frees this one's adaptations and the builder model; the view's
// timer may draw again before the next load is through.
TEST_F(IndividualBuilder, ForgettingTheDesignLeavesNothingToDraw) {
    LoadChain();
    // The lists point into these local containers, as they would into the builder model. State 1
    // means filled and 2 cleared, and the precondition is checked so that the later 2 proves
    // something.
    TQvContainer Konsolen, Adaptionen;
    TQvElement Frame;
    IC->ModelView().FillFromParts({&Frame}, &Konsolen, &Adaptionen, "Ada-01");
    ASSERT_EQ(IC->ModelView().State(), 1);
    IC->ForgetDesign();
    EXPECT_EQ(IC->CurrIndicons(), nullptr) << "the console of the freed adaptation";
    EXPECT_EQ(IC->ModelView().State(), 2) << "the context lists into the freed model";
    EXPECT_EQ(IC->ModelView().Frame().Count(), 0);
    EXPECT_EQ(IC->CurrAdaId(), 0);
    EXPECT_TRUE(IC->IsReadOnly());
    EXPECT_THROW(IC->LoadAdaptation(iclRefreshEdit, nullptr), EAssertionFailed)
        << "no adaptation left to refresh";
    // Drawing and ticking have no expectation of their own: they must simply get through without
    // reaching for the console or the lists that were let go.
    IC->RefreshView();
    IC->Tick();
}

TEST_F(IndividualBuilder, RefreshEditRebuildsWithoutDanglingSelection) {
    LoadChain();
    // Selects C, the last element. The refresh builds all elements anew from the lines, so the old
    // selection would point to a freed one; the first element of the new tree is expected instead.
    IC->ExecuteCommand(icbSelect, 2, nullptr);
    IC->LoadAdaptation(iclRefreshEdit, nullptr);
    EXPECT_EQ(IC->CurrSelectedQvE(), IC->CurrIndicons()->First());
    EXPECT_EQ(Chain(), "A<- B<A C<B");
}

TEST_F(IndividualBuilder, HiddenOptionPageCountsEveryOptionAsOn) {
    IC->ICOptions().PageVisible = false;
    IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
    // The full run: pre-adjustment with at most 20 iterations, raster, post-adjustment with at
    // most 100, then the solid. On the visible page with everything unchecked only the raster
    // placement is left, and Spann gets xLeft in place of xBoth.
    EXPECT_EQ(JoinLines(Spy->Calls),
              "InitFD Prepare Spann(xBoth) Pre(20) Raster Post(100) Solid(mAll)");

    Spy->Calls.clear();
    IC->ICOptions().PageVisible = true;
    IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
    EXPECT_EQ(JoinLines(Spy->Calls), "InitFD Prepare Spann(xLeft) Raster")
        << "all four unchecked on a visible page";

    Spy->Calls.clear();
    IC->LoadAdaptation(iclNormal, &NewAda(Lines({";apQv25D;A;;;;;-1"})));
    EXPECT_EQ(JoinLines(Spy->Calls), "Prepare Spann(xLeft)") << "no connector: nothing to align";
}

TEST_F(IndividualBuilder, RasterCorrectionsGetASecondPass) {
    struct TCase {
        std::vector<int> Corrections;
        const char* Calls;
    };
    // Tests the counter's change over one post-adjustment: an unchanged 0 ends the alignment,
    // while a step from 0 to 1 asks for raster and post-adjustment once more. The second pass goes
    // back to 0, yet no third one follows.
    const TCase Cases[] = {
        {{}, "Pre(20) Raster Post(100) Solid(mAll)"},
        {{0, 1}, "Pre(20) Raster Post(100) Raster Post(100) Solid(mAll)"},
    };
    for (const TCase& C : Cases) {
        Spy->Calls.clear();
        // Each post-adjustment moves the counter to its next entry.
        Spy->Corrections = C.Corrections;
        IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
        std::string Calls = JoinLines(Spy->Calls);
        // Cuts off the stages before the alignment, which are the same in both cases. Without any
        // "Pre(" the search gives npos and substr throws, so a skipped alignment fails the test as
        // well.
        Calls = Calls.substr(Calls.find("Pre("));
        EXPECT_EQ(Calls, C.Calls);
    }
}

TEST_F(IndividualBuilder, StatusBarTellsTheFirstFailure) {
    struct TCase {
        bool Pre, Post;
        TInitState Solid;
        const char* Status;
    };
    // The order of the stages decides: when both adjustments fail, the alignment error is shown
    // and the later one is not mentioned.
    const TCase Cases[] = {
        {false, true, sFinalized, "Fehler Ausrichtungsfehler PreAdjustResult=False"},
        {false, false, sFinalized, "Fehler Ausrichtungsfehler PreAdjustResult=False"},
        {true, false, sFinalized, "Fehler Platzierungsfehler PostAdjustResult=False"},
        {true, true, sInitialized, "Fehler Solidbuilder-Fehler SolidbuilderResult=False"},
        {true, true, sCreated, "Info Adaption bereit"},
        {true, true, sFinalized, "Info Adaption bereit"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Status);
        Spy->PreOk = C.Pre;
        Spy->PostOk = C.Post;
        Spy->SolidState = C.Solid;
        IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
        EXPECT_EQ(Status, C.Status);
    }
    // An empty console counts as nothing loaded, although an adaptation was handed in.
    IC->LoadAdaptation(iclNormal, &NewAda(TStringList()));
    EXPECT_EQ(Status, "Info keine Adaption geladen");
}

TEST_F(IndividualBuilder, LoadSetsStepsSelectsAndMarksTheAdaptation) {
    TBaseModel::TAdaptation& A = NewAda(Lines({";apQv25D;A;;;;;-1", ";apQv25D;B;;;;;0"}));
    A.SetStatus(astNone);
    // A step other than the default, so that the 12.5 below shows that the load sets it back.
    IC->SetTxyzInc(1);
    IC->LoadAdaptation(iclNormal, &A);
    EXPECT_EQ(IC->TxyzInc(), 12.5);
    EXPECT_EQ(IC->RxyzInc(), 90);
    EXPECT_EQ(IC->SxyzInc(), 25);
    EXPECT_EQ(IC->CurrSelectedQvE(), IC->CurrIndicons()->First());
    // The load leaves a pending selection in the status but sends no ticket for it; sending waits
    // for the first builder command.
    EXPECT_EQ(IC->ChangedStatus(), icsSelect);
    EXPECT_TRUE(Results.empty()) << "the load itself sends nothing";
    // Only an adaptation without a status is marked changed. One already marked astOk keeps its
    // status, as the second load shows, so looking at it does not undo the mark.
    EXPECT_EQ(A.Status(), astChanged);

    TBaseModel::TAdaptation& Ok = NewAda(Lines({";apQv25D;A;;;;;-1"}));
    Ok.SetStatus(astOk);
    IC->LoadAdaptation(iclNormal, &Ok);
    EXPECT_EQ(Ok.Status(), astOk);
}

// ---- "Config.ini" ----

TEST_F(IndividualBuilder, ConfigIniWithConnectorAndFlexElement) {
    TBaseModel::TAdaptation& A = NewAda(WithConnector(), true);
    // With the page visible and nothing checked the variators stay as loaded, and the file can be
    // compared as a whole text.
    IC->ICOptions().PageVisible = true;
    IC->LoadAdaptation(iclEdit, &A);
    // The writer keeps sections in name order and indents its keys.
    EXPECT_EQ(ConfigText(A), "[Indicons]\n"
                             "\tCount=3\n"
                             "[Indicons-00]\n"
                             "\tClass=TQvRefPunkt\n"
                             "\tName=RefP\n"
                             "\ttgUnsichtbar=False\n"
                             "\tStackOffsSeq=\n"
                             "[Indicons-01]\n"
                             "\tClass=TQvElement\n"
                             "\tName=A\n"
                             "\ttgUnsichtbar=False\n"
                             "\tStackOffsSeq=\n"
                             "[Indicons-02]\n"
                             "\tClass=TQvFrameConnector\n"
                             "\tName=" +
                                 IC->CurrFC()->Name() +
                                 "\n"
                                 "\ttgUnsichtbar=True\n"
                                 "\tStackOffsSeq=\n"
                                 "[Main]\n"
                                 "\tHasFrameDest=True\n"
                                 "\tFrameDestTMS=X100 Y50\n"
                                 "\tFrameDestCenter=125 75 0\n"
                                 "\tVariatorSettings=N=0\n")
        << "the destinator's box centre, half its 50 mm box off its placement";
}

TEST_F(IndividualBuilder, ConfigIniOfAConsoleWithoutConnectorAfterOneWith) {
    IC->ICOptions().PageVisible = true;
    IC->LoadAdaptation(iclEdit, &NewAda(WithConnector(), true));
    // Makes sure there is a destinator left over from the first console; otherwise the missing
    // keys of the second would prove nothing.
    ASSERT_TRUE(IC->CurrFD());
    TBaseModel::TAdaptation& B = NewAda(Lines({";apQv25D;A;;;;;-1"}), true);
    IC->LoadAdaptation(iclEdit, &B);
    EXPECT_TRUE(IC->CurrFD()) << "the destinator stays for reuse";
    // HasFrameDest has to follow the connector of the loaded console, not the destinator that
    // happens to be still there. Matching the keys in one piece shows that none stands between
    // them.
    const std::string T = ConfigText(B);
    EXPECT_NE(T.find("[Main]\n\tHasFrameDest=False\n\tVariatorSettings=N=0\n"), std::string::npos)
        << "no destinator keys: " << T;
}

// The build reads the settings and the part files of the adaptation's folder: a console only
// looked at (a standard one, or an individual one not opened for editing) must not steer it.
TEST_F(IndividualBuilder, OnlyAConsoleOpenForEditingWritesIntoTheAdaptationsFolder) {
    IC->ICOptions().PageVisible = true;
    const struct {
        bool Rovedid;
        TICLoadMode Mode;
        bool Writes;
    } Cases[] = {{false, iclNormal, false}, {true, iclNormal, false}, {true, iclEdit, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Rovedid ? "individual, " : "standard, ") +
                     TEnum<TICLoadMode>::Name(C.Mode));
        TBaseModel::TAdaptation& A = NewAda(WithConnector(), C.Rovedid);
        // A file without the key is laid down first. Finding FrameDestTMS afterwards means that
        // the load wrote the file; not finding it means that it was left alone.
        std::ofstream(A.ConfigFileName(), std::ios::binary) << "[Main]\n\tHasFrameDest=False\n";
        IC->LoadAdaptation(C.Mode, &A);
        EXPECT_EQ(ConfigText(A).find("FrameDestTMS") != std::string::npos, C.Writes);
        // The same rule for the part files: the folder handed to the tree's preparation is the
        // adaptation's own only when the console is open for editing.
        EXPECT_EQ(Spy->PreparedIn == A.LocalDir(), C.Writes) << Spy->PreparedIn;
    }
}

TEST_F(IndividualBuilder, ConfigIniDimsOfAFlexElement) {
    TBaseModel::TAdaptation& A = NewAda(Lines({";apQv25D;Q;;;;;-1"}));
    IC->ICOptions().PageVisible = true;
    IC->LoadAdaptation(iclNormal, &A);
    TQvElement* Q = IC->CurrIndicons()->First();
    // Gives the loaded element a size and the flexible-article tag by hand. The tag brings the
    // BaseArtNr and Dims keys into its section; an element without it, as in the whole-file
    // comparison, has neither.
    Q->InitLWH("Q", apQv25D, 100, 50, 20);
    Q->SetTag(tgFlexArtNr);
    Q->SetBaseArtNr("4711");
    // Called directly, the save writes even for a standard console that is not open for editing.
    // The restriction lies in the load, not in here.
    IC->SaveDynamicSettings();
    const std::string T = ConfigText(A);
    EXPECT_NE(T.find("\tBaseArtNr=4711\n\tDims=LL=100 BB=50 HH=20 Left=False\n"), std::string::npos)
        << T;
}

// ---- Commands ----

TEST_F(IndividualBuilder, TreeCommandsOnASmallChain) {
    struct TCase {
        const char* Why;
        TICBuilderCommand Cmd;
        int Select, Idx;
        std::vector<std::string> New;
        const char* Chain;
        const char* Selected;
    };
    // A drag packs two indexes into one number: the dragged element in the low 16 bits, the target
    // above. The target counts in the list without the dragged element: for 0 + 1 * 65536, A is
    // taken out of A B C, and index 1 of the remaining B C is C, so A lands before C and takes its
    // place on B.
    const TCase Cases[] = {
        {"replace keeps the stacking", icbReplace, 1, 0, {";apQv25D;N;;;;;-1"}, "A<- N<A C<N", "N"},
        {"insert as parent goes between",
         icbInsertAsParent,
         1,
         0,
         {";apQv25D;N;;;;;-1"},
         "A<- N<A B<N C<B",
         "B"},
        {"sibling behind the stack descendants",
         icbInsertAsSibbling,
         0,
         0,
         {";apQv25D;N;;;;;-1", ";apQv25D;M;;;;;0"},
         "A<- B<A C<B N<A M<N",
         "A"},
        {"sibling without selection at the front",
         icbInsertAsSibbling,
         -1,
         0,
         {";apQv25D;N;;;;;-1"},
         "N<- A<- B<A C<B",
         ""},
        {"delete re-links", icbDelete, 1, 0, {}, "A<- C<A", "C"},
        {"delete the last selects the one before", icbDelete, 2, 0, {}, "A<- B<A", "B"},
        {"delete without selection", icbDelete, -1, 0, {}, "A<- B<A C<B", ""},
        {"drag 0 onto 1 (target after removal)",
         icbDragDrop,
         -1,
         0 + 1 * 65536,
         {},
         "B<- A<B C<A",
         "C"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        // Loaded anew for each case, as the commands change the tree. The stack index in the new
        // lines counts among those lines only: M with 0 sits on N, while the command itself
        // decides what N is stacked on.
        LoadChain();
        IC->ExecuteCommand(icbSelect, C.Select, nullptr);
        // Drops whatever the preparation sent, so that the single expected ticket is the command's
        // own.
        Results.clear();
        TStringList New;
        for (const auto& L : C.New)
            New.Add(L);
        IC->ExecuteCommand(C.Cmd, C.Idx, C.New.empty() ? nullptr : &New);
        EXPECT_EQ(Chain(), C.Chain);
        EXPECT_EQ(IC->CurrSelectedQvE() ? IC->CurrSelectedQvE()->Name() : "", C.Selected);
        ASSERT_EQ(Results.size(), 1u);
        // Compares the first 22 characters, 14 for "ChangedStatus=" and 8 for "icsChang"; the
        // ending of the status name is left open.
        EXPECT_EQ(Results[0].substr(0, 22), "ChangedStatus=icsChang");
        EXPECT_NE(Results[0].find("lines=" + IntToStr(IC->CurrIndicons()->Count())),
                  std::string::npos);
    }
}

TEST_F(IndividualBuilder, CommandsThatCannotApplyChangeNothing) {
    struct TCase {
        const char* Why;
        TICBuilderCommand Cmd;
        int Select, Idx;
        bool Context;
    };
    // For the three drags the chain has the indexes 0 to 2. Taking A out leaves only 0 and 1, so
    // the target 2 no longer exists; 5 is not in the tree at all, and 1 onto 1 is the element
    // itself.
    const TCase Cases[] = {
        {"replace without selection", icbReplace, -1, 0, false},
        {"insert as parent without selection", icbInsertAsParent, -1, 0, false},
        {"replace on a context element", icbReplace, -1, 0, true},
        {"delete on a context element", icbDelete, -1, 0, true},
        {"drag onto itself", icbDragDrop, -1, 1 + 1 * 65536, false},
        {"drag from outside", icbDragDrop, -1, 5 + 0 * 65536, false},
        {"drop onto the last (gone after removal)", icbDragDrop, -1, 0 + 2 * 65536, false},
    };
    TQvElement Context;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        LoadChain();
        IC->ExecuteCommand(icbSelect, C.Select, nullptr);
        // Selects an element that is not part of the console. Replace and delete must notice this
        // and not fall back on an element of the tree.
        if (C.Context)
            IC->SelectElement(&Context, false);
        TQvElement* Selected = IC->CurrSelectedQvE();
        const std::size_t Rows = IC->VariatorPanels().size();
        Results.clear();
        // New lines are given to every command, so a missing list cannot be the reason why nothing
        // happens.
        TStringList New = Lines({";apQv25D;N;;;;;-1"});
        IC->ExecuteCommand(C.Cmd, C.Idx, &New);
        EXPECT_EQ(Chain(), "A<- B<A C<B");
        EXPECT_EQ(IC->CurrSelectedQvE(), Selected);
        EXPECT_EQ(IC->VariatorPanels().size(), Rows);
        EXPECT_TRUE(Results.empty());
        // Lets go of the context element, which is local to this test while the builder lives on
        // until TearDown.
        IC->SelectElement(nullptr, true);
    }
}

TEST_F(IndividualBuilder, CommandTicketCarriesTheIndex) {
    LoadChain();
    IC->StartExecute(nullptr);
    // The ticket carries the index as text, and "Idx=2" must arrive as the third element, the same
    // as a direct ExecuteCommand with 2.
    TICBuilderTicket T(icbSelect, "Idx=2", nullptr);
    IC->HandleTicket(T);
    EXPECT_EQ(IC->CurrSelectedQvE()->Name(), "C");
    EXPECT_EQ(IC->LastCommand(), icbSelect);
}

// ---- Status and result ----

TEST_F(IndividualBuilder, ResultsOnlyAfterTheFirstCommandAndLinesOnlyForChanges) {
    LoadChain();
    // Before the first command even a change is dropped: neither a ticket goes out nor does a
    // status stay pending.
    IC->AfterEdit(icsChanged);
    EXPECT_TRUE(Results.empty()) << "no builder ticket yet";
    EXPECT_EQ(IC->ChangedStatus(), icsNone);

    IC->ExecuteCommand(icbSelect, 1, nullptr);
    ASSERT_EQ(Results.size(), 0u) << "a command selecting sends on the next report";
    IC->SendResult();
    // A pending change outranks a later selection: changed, changed, select goes out as one
    // icsChanged with its lines. Once that is sent, a selection counts again, and the last
    // SendResult has nothing left to report. That makes three tickets in all.
    IC->SetChangedStatus(icsChanged);
    IC->SetChangedStatus(icsChanged);
    IC->SetChangedStatus(icsSelect);
    IC->SendResult();
    IC->SetChangedStatus(icsSelect);
    IC->SendResult();
    IC->SendResult();
    const std::string Id = IntToStr(IC->CurrAdaId());
    EXPECT_EQ(Results, (std::vector<std::string>{
                           "ChangedStatus=icsSelect CurrAdaId=" + Id + " SelIndex=1",
                           "ChangedStatus=icsChanged CurrAdaId=" + Id + " SelIndex=1 lines=3",
                           "ChangedStatus=icsSelect CurrAdaId=" + Id + " SelIndex=1"}));
    IC->SetChangedStatus(icsReset);
    EXPECT_EQ(IC->ChangedStatus(), icsNone);
}

// ---- Context ----

TEST_F(IndividualBuilder, ContextListsAroundTheAdaptation) {
    TQvContainer Konsolen, Adaptionen;
    // The second name is written in lower case to show that groups are matched to "Ada-02"
    // regardless of case.
    for (const char* N : {"Ada-01 K", "ada-02 K", "Ada-03 K"}) {
        auto* G = new TQvAdaReferenceGroup();
        G->SetName(N);
        Konsolen.Add(G);
    }
    for (const char* N : {"Ada-01", "Ada-02", "Ada-03"}) {
        auto* A = new TQvAdaptation();
        A->SetName(N);
        // Each adaptation gets a cuboid, because the console lists take up the cuboids of the
        // neighbouring adaptations next to the reference groups.
        A->Add(new TQvQuaderQv());
        Adaptionen.Add(A);
    }
    TQvElement Frame;
    TICMF::TModelView V;
    V.FillFromParts({&Frame}, &Konsolen, &Adaptionen, "Ada-02");
    // A cuboid by its adaptation's name, the others by their own.
    const auto Names = [](TQvListe& L) {
        std::string S;
        for (int I = 0; I < L.Count(); ++I) {
            TQvElement* E = L.GetElement(I);
            const bool Cuboid = dynamic_cast<TQvQuader*>(E) != nullptr;
            // Shortens the class name to five characters behind the "TQv": "TQvAdaReferenceGroup"
            // gives "AdaRe" and "TQvQuaderQv" gives "Quade".
            S += (S.empty() ? "" : ",") + E->ClassName().substr(3, 5) + ":" +
                 (Cuboid ? E->Parent()->Name() : E->Name());
        }
        return S;
    };
    EXPECT_EQ(V.State(), 1);
    EXPECT_EQ(V.Frame().Count(), 1);
    EXPECT_EQ(Names(V.KonsBeforeCurrAda()), "AdaRe:Ada-01 K,AdaRe:ada-02 K,Quade:Ada-01")
        << "the adaptation's own group comes with those before it";
    EXPECT_EQ(Names(V.KonsAfterCurrAda()), "AdaRe:Ada-03 K,Quade:Ada-03");
    EXPECT_EQ(Names(V.AdaBeforeCurrAda()), "Adapt:Ada-01");
    EXPECT_EQ(Names(V.AdaAfterCurrAda()), "Adapt:Ada-03");

    // Filling again replaces the old contents. With the first adaptation as the current one, the
    // groups and cuboids of both others come after it.
    V.FillFromParts({}, &Konsolen, &Adaptionen, "Ada-01");
    EXPECT_EQ(Names(V.KonsAfterCurrAda()),
              "AdaRe:ada-02 K,AdaRe:Ada-03 K,Quade:Ada-02,Quade:Ada-03");
    V.Clear();
    EXPECT_EQ(V.State(), 2);
    EXPECT_EQ(V.KonsAfterCurrAda().Count(), 0);
    EXPECT_EQ(Konsolen.Count(), 3) << "the lists never own";
}

// ---- Fitting piece ----

TEST_F(IndividualBuilder, FittingPieceModeByKeysAndComboBox) {
    struct TCase {
        bool Page;
        int Combo;
        bool Button, Shift, Ctrl;
        TPSCreator::TMode Mode;
    };
    // A hidden page gives mAll. On a visible one the keys count only together with the button:
    // Ctrl gives mPlain, Shift mAllButNubs and both mAll, each overriding the combo box. Without
    // the button the combo box decides, even while keys are held, as the last case shows.
    const TCase Cases[] = {
        {false, 0, false, false, false, TPSCreator::mAll},
        {true, 0, false, false, false, TPSCreator::mPlain},
        {true, 2, false, false, false, TPSCreator::mAllButNubs},
        {true, 3, true, false, true, TPSCreator::mPlain},
        {true, 0, true, true, false, TPSCreator::mAllButNubs},
        {true, 0, true, true, true, TPSCreator::mAll},
        {true, 1, true, false, false, TPSCreator::mPlainAndAnlage},
        {true, 0, false, true, true, TPSCreator::mPlain},
    };
    for (const TCase& C : Cases) {
        IC->ICOptions().PageVisible = C.Page;
        IC->ICOptions().AutoSolidMode = C.Combo;
        EXPECT_EQ(IC->SolidMode(C.Button ? IC->btnSolidNow() : nullptr, C.Shift, C.Ctrl), C.Mode)
            << C.Page << C.Combo << C.Button << C.Shift << C.Ctrl;
    }
}

TEST_F(IndividualBuilder, CompleteBuildSendsTheFaceCutStatusPartialDoesNot) {
    IC->LoadAdaptation(iclNormal, &NewAda(Lines({";apQv25D;A;;;;;-1"})));
    Spy->Calls.clear();
    // Ctrl alone, hence mPlain in the calls below. Although this leaves steps out, the run counts
    // as complete because no stop item was given.
    EXPECT_EQ(IC->BuildSolidNow(IC->btnSolidNow(), false, true), sFinalized);
    EXPECT_EQ(Results, std::vector<std::string>{"cmd.SetFaceCutStat Value=fcsOk"});
    Results.clear();
    // A stop item makes the run partial. The spy reports fcsOk here too, so the missing ticket
    // shows that the builder holds the status back.
    TPassBoolItem Stop;
    TSysStringTicket T(nullptr, "cmd.UpdateSolidBuilder", "RebuildPartial", &Stop);
    IC->HandleTicket(T);
    EXPECT_EQ(JoinLines(Spy->Calls), "Solid(mPlain) Solid(mAll,stop)");
    EXPECT_TRUE(Results.empty());
    Spy->SolidState = sInitialized;
    EXPECT_EQ(IC->BuildSolidNow(nullptr), sInitialized);
    EXPECT_TRUE(Results.empty()) << "a failed run sends no status";
}

// ---- Face cut ----

TEST_F(IndividualBuilder, FaceCutQuestionAndItsMarkers) {
    IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
    const std::string FC = IC->FaceCutFileName();
    TDateTime T = Now();
    // Clock, face size and cut builder are replaced by locals, so the test can let an hour pass
    // and choose the size without real face files.
    IC->Now = [&] { return T; };
    std::int64_t Size = 12345678;
    IC->FaceFilesSize = [&] { return Size; };
    int Built = 0;
    IC->OnBuildFaceCut = [&](const std::string& FN, const TVector3D&, const TVector3D&, double) {
        ++Built;
        ASSERT_TRUE(TrySaveTextToFile(FN, "cut"));
    };

    // Answer 2 is the cancel button. It leaves a ".later" marker next to the face cut, whose file
    // time starts the waiting period.
    Hook.Answers = {2};
    EXPECT_FALSE(IC->AskForFaceCut());
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_NE(Hook.Shown[0].Text.find("umfasst ca. 12.3 MB\r"), std::string::npos);
    EXPECT_TRUE(FileExists(ChangeFileExt(FC, ".later")));
    // Times are counted in days: 0.9 / 24 is 54 minutes after the marker, still within the hour.
    // The 0.2 / 24 added later makes it 66 minutes, and the question comes again.
    T = FileDateTime(ChangeFileExt(FC, ".later")) + 0.9 / 24;
    EXPECT_FALSE(IC->AskForFaceCut());
    EXPECT_EQ(Hook.Shown.size(), 1u) << "asked again within the hour";

    T += 0.2 / 24;
    Hook.Answers = {mrNo};
    EXPECT_FALSE(IC->AskForFaceCut());
    EXPECT_EQ(Hook.Shown.size(), 2u);
    EXPECT_TRUE(FileExists(ChangeFileExt(FC, ".deny")));
    EXPECT_FALSE(IC->AskForFaceCut());
    EXPECT_EQ(Hook.Shown.size(), 2u) << "never again after \"Nein\"";

    // Only removing the ".deny" marker opens the question again; the ".later" marker has run out
    // by now.
    DeleteFileQuiet(ChangeFileExt(FC, ".deny"));
    Hook.Answers = {mrYes};
    EXPECT_TRUE(IC->AskForFaceCut());
    EXPECT_EQ(Built, 1);

    DeleteFileQuiet(FC);
    Size = 0;
    EXPECT_FALSE(IC->AskForFaceCut());
    EXPECT_EQ(Hook.Shown.size(), 3u) << "no face data, no question";
}

namespace {
// Hands every text to a dictionary, which trims it as the running program does.
class TDictionaryHook : public TLanguageManagerInterfaceKernel {
public:
    std::string Translate(const std::string& S) override { return Dictionary.Translate(S); }
    TLanguageDictionary Dictionary;
};
} // namespace

TEST_F(IndividualBuilder, TheFaceCutQuestionKeepsItsLinesThroughTheDictionary) {
    IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
    IC->FaceFilesSize = [] { return std::int64_t{2500000}; };
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(std::make_unique<TDictionaryHook>());
    Hook.Answers = {mrNo};
    const bool Built = IC->AskForFaceCut();
    // The plain kernel is put back before the first check: a failing ASSERT leaves the test at
    // once and would otherwise leave the dictionary in place for the tests after it.
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(
        std::make_unique<TLanguageManagerInterfaceKernel>());
    EXPECT_FALSE(Built);
    ASSERT_EQ(Hook.Shown.size(), 1u);
    // The carriage returns between the sentences have to survive, although the dictionary trims
    // the texts it is given.
    EXPECT_NE(Hook.Shown[0].Text.find("Adaption.\rDas aktive"), std::string::npos)
        << Hook.Shown[0].Text;
    EXPECT_NE(Hook.Shown[0].Text.find("ca. 2.5 MB\rSoll"), std::string::npos) << Hook.Shown[0].Text;
}

TEST_F(IndividualBuilder, TheFaceCutQuestionNeverCallsASmallFaceNothing) {
    IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
    const std::string Later = ChangeFileExt(IC->FaceCutFileName(), ".later");
    // Sizes count in millions of bytes. From 1 MB on there is one decimal; below it the first
    // digit that is not zero is kept: 180000 bytes are 0.18, shown as 0.2, and a single byte still
    // shows as 0.000001.
    const std::pair<std::int64_t, const char*> Cases[] = {{12345678, "ca. 12.3 MB\r"},
                                                          {40000, "ca. 0.04 MB\r"},
                                                          {180000, "ca. 0.2 MB\r"},
                                                          {1234, "ca. 0.001 MB\r"},
                                                          {1, "ca. 0.000001 MB\r"}};
    for (const auto& [Size, Expected] : Cases) {
        IC->FaceFilesSize = [Size] { return Size; };
        // The marker of the case before would suppress the question for an hour.
        DeleteFileQuiet(Later);
        Hook.Shown.clear();
        Hook.Answers = {2}; // "Abbruch": later
        IC->AskForFaceCut();
        ASSERT_EQ(Hook.Shown.size(), 1u) << Size;
        EXPECT_NE(Hook.Shown[0].Text.find(Expected), std::string::npos) << Hook.Shown[0].Text;
    }
}

namespace {
// Lets the view load the console again while the question is open, as the box's event loop
// does with the view's timers; the question gets Answer, any other box its default.
class TReenteringHook : public TRecordingUiHook {
public:
    int ShowMessage(const std::string& Text, const std::string& Caption, unsigned Flags) override {
        // Called for the recording only; its return value is dropped, and the answer is chosen
        // below by the text of the box.
        TRecordingUiHook::ShowMessage(Text, Caption, Flags);
        if (Text.find("Flächenschnitt") == std::string::npos) {
            return IDOK;
        }
        if (Again) {
            // Again is emptied before it runs, so a box opened from inside it would not start it a
            // second time.
            std::exchange(Again, nullptr)();
        }
        return Answer;
    }
    int Answer = 2;
    std::function<void()> Again;
};
} // namespace

// A new adaptation has no folder before its first build; the question comes once, also when
// the view draws again while it is open, and a cut that failed does not ask again at once.
TEST_F(IndividualBuilder, TheFaceCutQuestionComesOncePerNewAdaptation) {
    TReenteringHook Asked;
    // Takes over the message boxes from the fixture's hook until the end of this test.
    TUiHookScope Scope{Asked};
    for (const int Answer : {2, int(mrYes)}) {
        SCOPED_TRACE(Answer == 2 ? "Abbruch" : "Ja, and the cut fails");
        Asked.Shown.clear();
        Asked.Answer = Answer;
        TBaseModel::TAdaptation& A = NewAda(WithConnector());
        // NewAda has made the folder; it is removed to match an adaptation that was not built yet.
        // The marker can then only be kept if the folder is created on the way.
        std::filesystem::remove_all(A.LocalDir());
        IC->LoadAdaptation(iclNormal, &A);
        IC->FaceFilesSize = [] { return std::int64_t{2500000}; };
        IC->OnBuildFaceCut = [](const std::string&, const TVector3D&, const TVector3D&, double) {
            throw Exception("multishape (n=2) not yet supported");
        };
        // Asks again while the first box is still open. This inner call has to return false
        // without showing a box of its own.
        Asked.Again = [this] { EXPECT_FALSE(IC->AskForFaceCut()); };
        EXPECT_FALSE(IC->AskForFaceCut());
        // Neither a second call nor loading the adaptation again may bring the question back,
        // after "Abbruch" as well as after the failed cut.
        EXPECT_FALSE(IC->AskForFaceCut());
        IC->LoadAdaptation(iclNormal, &A);
        EXPECT_FALSE(IC->AskForFaceCut());
        size_t Questions = 0;
        for (const auto& S : Asked.Shown) {
            Questions += S.Text.find("Flächenschnitt") != std::string::npos;
        }
        EXPECT_EQ(Questions, 1u);
        // Cancelling leaves the question alone, one box. Saying yes adds the message about the
        // failed cut, two boxes, and the ".later" marker is there in both cases.
        EXPECT_EQ(Asked.Shown.size(), Answer == 2 ? 1u : 2u) << "and the failure once";
        EXPECT_TRUE(FileExists(ChangeFileExt(IC->FaceCutFileName(), ".later")));
    }
}

TEST_F(IndividualBuilder, AFailedFaceCutKeepsTheOldOne) {
    IC->LoadAdaptation(iclNormal, &NewAda(WithConnector()));
    const std::string FC = IC->FaceCutFileName();
    ASSERT_TRUE(TrySaveTextToFile(FC, "old"));
    // With the marker in place it can be seen that a failed run removes neither the old cut nor
    // the user's refusal.
    ASSERT_TRUE(TrySaveTextToFile(ChangeFileExt(FC, ".deny"), ""));
    double Diameter = 0;
    IC->OnBuildFaceCut = [&](const std::string&, const TVector3D&, const TVector3D&, double D) {
        Diameter = D;
        throw Exception("multishape (n=2) not yet supported");
    };
    IC->CreateNewFaceCut();
    EXPECT_EQ(FileSizeOrMinus(FC), 5) << "\"old\" with its line end";
    EXPECT_TRUE(FileExists(ChangeFileExt(FC, ".deny")));
    // The builder asks for a cut a quarter wider than the connector's profile width.
    EXPECT_EQ(Diameter, 1.25 * IC->CurrFC()->Profilweite());
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_NE(Hook.Shown.back().Text.find("CreateNewFaceCut.TOccFaceBuilder1 failed"),
              std::string::npos);
}

TEST_F(IndividualBuilder, FaceCutNeedsConnectorAndReferencePoint) {
    // The first console has the reference point but no connector, the second the connector but no
    // reference point, so each message can only come from its own check.
    IC->LoadAdaptation(iclNormal, &NewAda(Lines({";apQv25D;997;;;;;-1"})));
    try {
        IC->CreateNewFaceCut();
        FAIL();
    } catch (const TICMF::eMinor& X) {
        EXPECT_STREQ(X.what(), "CreateNewFaceCut: no frameconnector");
    }
    IC->LoadAdaptation(iclNormal,
                       &NewAda(Lines({";apQv25D;A;;;;;-1", ";apQv25D;TQvFrameConnector;;;;;0"})));
    try {
        IC->CreateNewFaceCut();
        FAIL();
    } catch (const TICMF::eMinor& X) {
        EXPECT_STREQ(X.what(), "CreateNewFaceCut: no reference point");
    }
}

// ---- Editing controls ----

TEST_F(IndividualBuilder, VariatorRowsFixStatesAndLabels) {
    IC->LoadAdaptation(iclEdit, &NewAda(Lines({";apQv25D;vartree;;;;;-1"}), true));
    ASSERT_EQ(IC->VariatorPanels().size(), 2u);
    TVariatorPanel& R = *IC->VariatorPanels()[1];
    // The panel name joins the first word of the molecule's name and the variator's name. A
    // variator outside a molecule, like Loose below, goes by its own name only.
    EXPECT_EQ(R.NameText, "Schwenk:RZ");
    struct TCase {
        int Set, Fixed;
        bool Buttons, Checked, CheckEnabled;
    };
    // State 1 only takes the check mark away, state 2 also locks the step buttons. A negative
    // value means the same state with the check box locked too: -2 reads back as 2.
    for (const TCase C : {TCase{0, 0, true, true, true}, TCase{1, 1, true, false, true},
                          TCase{2, 2, false, false, true}, TCase{-2, 2, false, false, false}}) {
        R.SetFixed(C.Set);
        EXPECT_EQ(R.Fixed(), C.Fixed);
        EXPECT_EQ(R.ButtonsEnabled, C.Buttons) << C.Set;
        EXPECT_EQ(R.Checked, C.Checked) << C.Set;
        EXPECT_EQ(R.CheckEnabled, C.CheckEnabled) << C.Set;
    }
    TQvVariatorRotateZ Loose("RZ", -90, 90, 0, 1);
    EXPECT_EQ(VariatorPanelName(Loose), "RZ");

    // This click fixes the variator by hand, which locks the buttons as state 2 does; the one
    // after it releases the variator and unlocks them.
    IC->CheckClick(R, false, true);
    EXPECT_TRUE(R.Variator().FixedManu());
    EXPECT_FALSE(R.ButtonsEnabled);
    IC->CheckClick(R, true, false);
    EXPECT_FALSE(R.Variator().FixedCalc());
    EXPECT_TRUE(R.ButtonsEnabled);
}

TEST_F(IndividualBuilder, ZeroNeedsShiftAndHeldPlusRepeats) {
    IC->LoadAdaptation(iclEdit, &NewAda(Lines({";apQv25D;vartree;;;;;-1"}), true));
    TVariatorPanel& R = *IC->VariatorPanels()[0];
    IC->StepVariator(R, +1);
    EXPECT_EQ(R.Variator().Value(), 5);
    // Without Shift the value stays at 5 and a hint is shown; only the call with true sets it back
    // to 0.
    IC->ZeroClick(R, false);
    EXPECT_EQ(R.Variator().Value(), 5);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "\"Reset\" geht nur mit \"Shift-Click\"");
    IC->ZeroClick(R, true);
    EXPECT_EQ(R.Variator().Value(), 0);

    BuildersTest::TStepClock Clock;
    // The clock is a local handed to a static setting, so it has to be taken out again before the
    // test ends.
    TJobScheduler::SetClock(&Clock);
    IC->PressStep(R, +1);
    // A hundred passes 10 ms apart make one second of holding the button. The value may end
    // between 50 and 60, which is 10 to 12 steps of 5.
    for (int Ms = 0; Ms < 1000; Ms += 10) {
        Clock.T += 10;
        Sched->ExecutePass("TManualKernel");
    }
    IC->ReleaseStep();
    Clock.T += 500;
    Sched->ExecutePass("TManualKernel");
    TJobScheduler::SetClock(nullptr);
    EXPECT_NEAR(R.Variator().Value(), 5 * 11, 5.0) << "about ten steps in one second";
    EXPECT_EQ(R.ValueText, FloatToStrTrim(R.Variator().Value(), 3));
}

TEST_F(IndividualBuilder, StepAndValueDialogs) {
    IC->LoadAdaptation(iclEdit, &NewAda(Lines({";apQv25D;vartree;;;;;-1"}), true));
    TVariatorPanel& R = *IC->VariatorPanels()[0];
    std::vector<std::string> Prompts;
    double Answer = 2.5;
    bool Ok = true;
    // Takes the place of the input dialog: it notes the prompt, writes the answer and returns
    // whether it was confirmed.
    IC->OnEditValue = [&](const std::string& P, double& V, int) {
        Prompts.push_back(P);
        V = Answer;
        return Ok;
    };
    IC->StepClick(R);
    EXPECT_EQ(R.Variator().Step(), 2.5);
    EXPECT_EQ(R.StepText, "2.5");
    Answer = 7;
    IC->ValueClick(R);
    EXPECT_EQ(R.Variator().Value(), 7);
    Ok = false;
    Answer = 9;
    // The dialog has already written 9 into the value it was given, so the builder must go by the
    // returned false and not by the value.
    IC->ValueClick(R);
    EXPECT_EQ(R.Variator().Value(), 7) << "cancel changes nothing";
    Ok = true;
    // Index 1 is the step for rotations; it takes the 9 still set as the answer.
    IC->StepDialog(1);
    EXPECT_EQ(IC->RxyzInc(), 9);
    EXPECT_EQ(Prompts,
              (std::vector<std::string>{"neue Schrittweite für TX", "neuer Wert für TX",
                                        "neuer Wert für TX", "neue Schrittweite für Rotationen"}));
}

TEST_F(IndividualBuilder, MoveAndTurnGoIntoTheStackOffset) {
    LoadChain();
    IC->ExecuteCommand(icbSelect, 1, nullptr);
    Results.clear();
    // Uses the steps the load has set: +1 moves X by 12.5 and -1 turns about Z by 90 degrees. The
    // later operation is put in front of the earlier one, hence "RZ-90 X12.5", and each click
    // sends its own ticket.
    IC->MoveTurnClick(1, +1);
    IC->MoveTurnClick(6, -1);
    EXPECT_EQ(IC->CurrSelectedQvE()->StackOffsSeq(), "RZ-90 X12.5");
    EXPECT_EQ(Results.size(), 2u);
}

TEST_F(IndividualBuilder, DimensionChangeReplacesOnlyTopLevelElements) {
    IC->LoadAdaptation(
        iclEdit, &NewAda(Lines({"7;apQv25D;A;L100 B50;;;;-1", "8;apQv25D;B;L10;;;;0"}), true));
    IC->ExecuteCommand(icbSelect, 0, nullptr);
    ASSERT_EQ(IC->CurrDimensions().Count(), 2);
    TQvElement* Old = IC->CurrSelectedQvE();
    // One step of 25 mm on the length turns L100 into L125. The element is created anew from its
    // changed line, so the selection and the element stacked on it must both move to the new one.
    IC->SizeClick(7, +1);
    TQvElement* New = IC->CurrIndicons()->First();
    EXPECT_NE(New, Old);
    EXPECT_EQ(IC->CurrSelectedQvE(), New);
    EXPECT_EQ(IC->CurrIndicons()->GetElement(1)->StackRef(), New);
    auto* D = dynamic_cast<TQvIndiconsElementData*>(New->DataObj());
    ASSERT_TRUE(D);
    EXPECT_EQ(D->Dimensionen(), "L125B50");

    // A change no article can follow keeps the line's article number.
    IC->ChangeDimension(0, 999);
    // 999 leads to L999, on which CreateTestQv throws. The replacement has to be complete before
    // the old element is given up, so the same object is still in the tree and D still valid.
    EXPECT_EQ(IC->CurrIndicons()->First(), New);
    EXPECT_FALSE(D->BaseArtNr().empty());

    TQvElement Nested;
    IC->SelectElement(&Nested, true);
    IC->ChangeDimension(0, 50);
    EXPECT_EQ(IC->CurrIndicons()->First(), New) << "an element outside the tree stays";
    // Nested ends with this test while the builder does not, so the selection must not keep
    // pointing to it.
    IC->SelectElement(nullptr, true);
}

TEST_F(IndividualBuilder, RefSeqStepsThroughThePointsAndWraps) {
    TStringList Points = Lines({"X1", "X2"});
    // The number behind C is the index of the point in the list: C0 is X1 and C1 is X2, after
    // which it starts over. A text without a bar starts at the first point, and an empty list
    // gives a bare "C0".
    std::string S = RefSeqText("X5", Points, true);
    EXPECT_EQ(S, "| X1 C0");
    S = RefSeqText(S, Points, true);
    EXPECT_EQ(S, "| X2 C1");
    S = RefSeqText(S, Points, true);
    EXPECT_EQ(S, "| X1 C0") << "wraps to the first";
    EXPECT_EQ(RefSeqText("Y3 | X2 C1", Points, false), "Y3 | X2 C1");
    EXPECT_EQ(RefSeqText("", TStringList(), true), "| C0");
}

TEST_F(IndividualBuilder, PlacingBeforeAStartAndSolverFailureTexts) {
    LoadChain();
    // Loading alone is not a start: no builder command has run yet, so placing is refused with a
    // message.
    IC->AlignOrPlaceIndicons(IC->btnPlaceIndi(), true);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_EQ(Hook.Shown.back().Text, "Platzieren geht erst nach \"Start\"");

    IC->LoadAdaptation(iclEdit, &NewAda(WithConnector(), true));
    // The first command makes the builder report results; without it the ticket expected from the
    // panel button would not come.
    IC->ExecuteCommand(icbRefresh, 0, nullptr);
    Results.clear();
    Spy->PreOk = false;
    // No iteration at all is told as too few variators or a bad starting position, while the 4 set
    // further down is told as variators that cannot be set finely enough.
    Spy->PreCount = 0;
    IC->AlignOrPlaceIndicons(IC->btnAlignIndi(), false);
    EXPECT_EQ(Hook.Shown.back().Text,
              "Adaption lässt sich nicht wie gefordert einstellen -\r"
              "nicht genügend Variatoren oder ungünstige Ausgangseinstellung");
    EXPECT_EQ(Results.size(), 1u) << "the panel button reports at once";
    Spy->PreCount = 4;
    // Any sender other than the panel's own button will do: the change is then only noted in the
    // status and sent with a later report.
    TObject OptionPageButton;
    IC->AlignOrPlaceIndicons(&OptionPageButton, false);
    EXPECT_EQ(Hook.Shown.back().Text, "Adaption lässt sich nicht wie gefordert einstellen -\r"
                                      "Variatoren lassen sich nicht fein genug einstellen");
    EXPECT_EQ(Results.size(), 1u) << "the option page's buttons wait";
    EXPECT_EQ(IC->ChangedStatus(), icsChanged);
}

TEST_F(IndividualBuilder, ReferenceListAndCopyName) {
    LoadChain();
    TStringList L;
    IC->AddReferenceList(L);
    ASSERT_GT(L.Count(), 0);
    // Entries start with the element's reference name and a dash, so they can be traced back to
    // their element.
    EXPECT_EQ(L[0].rfind(IC->CurrIndicons()->First()->RefName() + "-", 0), 0u) << L[0];
    IC->ExecuteCommand(icbSelect, 2, nullptr);
    Results.clear();
    IC->CopyNameOfSelected();
    EXPECT_EQ(Results, std::vector<std::string>{"cmd.CopyName C"});
}

TEST_F(IndividualBuilder, FaceCutTicketsAreMarkedDoneUnlessOwn) {
    LoadChain();
    // The entry "alt" is there to be removed: it shows that the list is emptied even when there is
    // nothing to fill in.
    TStringList Layers = Lines({"alt"});
    TFaceCutTicket Get(nullptr, fcGetAllLayers, &Layers, 0);
    IC->HandleTicket(Get);
    EXPECT_EQ(Layers.Count(), 0) << "no current solid, no layers";
    EXPECT_TRUE(Get.IsDone());

    TFaceCutTicket Select(nullptr, fcSelectSolid, nullptr, 0);
    IC->HandleTicket(Select);
    EXPECT_TRUE(Select.IsDone()) << "commands without effect are marked done as well";

    TStringList Own = Lines({"alt"});
    // The sender is the builder itself. Such a ticket must come back untouched, neither marked
    // done nor with its list cleared.
    TFaceCutTicket Mine(IC.get(), fcGetAllLayers, &Own, 0);
    IC->HandleTicket(Mine);
    EXPECT_FALSE(Mine.IsDone());
    EXPECT_EQ(Own.Count(), 1) << "its own tickets are ignored";
}

TEST_F(IndividualBuilder, OptionPageRoundTripUnderTheViewSection) {
    TTempFolder Dir;
    TSysRegistry Reg("Qv", rkIniFile, Dir / "Registry.ini");
    TICOptions Fresh;
    Fresh.Load(Reg, "View-IC");
    // The file does not exist yet, so these are the defaults.
    EXPECT_FALSE(Fresh.AutoAlign || Fresh.AutoPlace || Fresh.AutoSolid || Fresh.AutoSpannerFix);
    EXPECT_EQ(Fresh.AutoSolidMode, 0);
    EXPECT_EQ(Fresh.KonsolenIC, 1) << "shown until the user changes it";

    // Every value set here differs from its default where that is known from above, so reading it
    // back cannot succeed by chance.
    TICOptions O;
    O.AutoPlace = true;
    O.AutoSolidMode = 2;
    O.KonsolenIC = 2;
    O.RahmenIC = 0;
    O.Save(Reg, "View-IC");
    // Read directly by its key name: renaming the key would lose the settings users have stored.
    EXPECT_TRUE(Reg.ReadBool("View-IC", "cbAutoPlace", false));
    TICOptions Back;
    Back.Load(Reg, "View-IC");
    EXPECT_TRUE(Back.AutoPlace);
    EXPECT_FALSE(Back.AutoAlign);
    EXPECT_EQ(Back.AutoSolidMode, 2);
    EXPECT_EQ(Back.KonsolenIC, 2);
    EXPECT_EQ(Back.RahmenIC, 0);
}

namespace {
// The face data's kernel objects need the kernel wrappers.
class IndividualBuilderKernel : public TWithShapeKernel<IndividualBuilder> {};
} // namespace

TEST_F(IndividualBuilderKernel, FaceVertexFromTheFirstFaceDataWithAHit) {
    TFaceProp Prop;
    Prop.Init("/faces/face.stp", "/faces");
    TFaceDataForm Form;
    // An empty entry comes first in the list, so a hit on the plate proves that the search goes on
    // past face data without faces.
    auto* Empty = new TFaceData(&Prop);
    auto* Plate = new TFaceData(&Prop);
    TOccTesselation& Tess = Plate->Obj().Tesselation();
    FillQuadFace(Tess, *Tess.CreateFace(nullptr),
                 {{{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}});
    Form.FaceDataList().Add(Empty);
    Form.FaceDataList().Add(Plate);
    IC->FaceDataForm = &Form;

    TCalcVertex V;
    // Starts at height 20 and looks straight down, so it meets the plate at height 5 and keeps its
    // x and y. With x = 20 the second ray passes beside the plate, which ends at 10.
    V.Param = {{2, 3, 20}, {0, 0, -1}};
    TSysStringTicket Ask(nullptr, "cmd.GetFaceVertex", &V);
    IC->HandleTicket(Ask);
    EXPECT_TRUE(Ask.IsDone());
    EXPECT_EQ(V.Res.P, (TVector3D{2, 3, 5}));

    TCalcVertex Off;
    Off.Param = {{20, 3, 20}, {0, 0, -1}};
    TSysStringTicket Miss(nullptr, "cmd.GetFaceVertex", &Off);
    IC->HandleTicket(Miss);
    EXPECT_FALSE(Miss.IsDone()) << "no face under the point";
    // Form is local and the builder outlives it, so the pointer is cleared before the test ends.
    IC->FaceDataForm = nullptr;
}

// The workpiece stays out of the select buffer: a measuring click casts its ray onto the placed
// faces, the nearest to the eye gives the point; the editor's contact line meets them placed too.
TEST_F(IndividualBuilderKernel, MeasuringClickAndContactLineMeetThePlacedWorkpiece) {
    BuildersTest::TMeasuringClick Measuring(*IC);
    IC->FaceDataForm = &Measuring.Form;
    BuildersTest::ExpectMeasuringOnTheWorkpiece(*IC, Measuring);
    EXPECT_TRUE(Hook.Shown.empty());

    TCalcVertex V;
    // The ray runs down along z, so x and y stay 102 and 3 and only the height drops to the face's
    // 5. The comparison has a tolerance because placing the face brings in rounding.
    V.Param = {{102, 3, 20}, {0, 0, -1}};
    TSysStringTicket Ask(nullptr, "cmd.GetFaceVertex", &V);
    IC->HandleTicket(Ask);
    EXPECT_TRUE(Ask.IsDone());
    EXPECT_TRUE(SameVector3D(V.Res.P, {102, 3, 5}, 1e-9)) << "the first face data, placed";
    IC->FaceDataForm = nullptr;
}

// A 100 mm plate from z = -10 to 5 around the reference point cuts the lower 5 mm off a 20 mm
// block standing on it.
TEST_F(IndividualBuilderKernel, FaceCutFromTheStepFacesShapesTheParts) {
    IC->LoadAdaptation(iclNormal,
                       &NewAda(Lines({";apQv25D;997;;;;;-1", ";apQv25D;TQvOccCylinderRect;;;;;0",
                                      ";apQv25D;TQvFrameConnector;;;;;1"})));
    auto* Block = dynamic_cast<TQvOccCylinderRect*>(IC->CurrIndicons()->GetElement(1));
    ASSERT_TRUE(Block);
    Block->Initialize(20, 20, 20);
    const std::string Dir = IncludeTrailingPathDelimiter(IC->CurrAdaptation()->LocalDir());
    Block->SetFileNameMask(Dir, 1, true);

    TOccObject Plate("plate");
    // Corner first, then the sizes: the height runs from -10 to -10 + 15 = 5.
    Plate.AssignShape(*OcdShapeKernel::Box(-50, -50, -10, 100, 100, 15));
    // The face has to exist as a file first, because the face entry below refers to it by name.
    ASSERT_TRUE(Plate.SaveToFile(Dir + "face.stp"));
    TFaceProp Prop;
    Prop.Init(Dir + "face.stp");
    TFaceDataForm Form;
    Form.FaceDataList().Add(new TFaceData(&Prop));
    IC->FaceDataForm = &Form;

    TStringList Solids = Lines({"alt"});
    // The 1 is the layer distance in millimetres; the later ticket passes 0.
    TFaceCutTicket Build(nullptr, fcBuildAllSolids, &Solids, 1);
    IC->HandleTicket(Build);
    // The message reads the first box only when the check has failed, and then there is one.
    EXPECT_TRUE(Hook.Shown.empty()) << Hook.Shown.front().Text;
    EXPECT_TRUE(FileExists(IC->FaceCutFileName())) << "built without a question";
    ASSERT_EQ(Solids.Count(), 1) << "the block alone: the other parts have no kernel shape";
    EXPECT_EQ(Solids.Objects(0), Block);
    EXPECT_TRUE(FileExists(Block->GetFN(TQvOccElement::fnSolid)));
    EXPECT_TRUE(FileExists(Block->GetFN(TQvOccElement::fnLayer))) << "layers at 1 mm";
    EXPECT_EQ(Block->ViewMode(), TQvOccElement::vmSolid);
    // The height range of the result tells the cut: the block stood from 0 to 20, and what is left
    // runs from 5 to 20. The 0.1 allows for the tessellation.
    const TSysPointStatRec Box = Block->OccObject()->GetTessBox();
    EXPECT_NEAR(Box.MinVector()[2], 5, 0.1) << "the part below the plate's top is cut away";
    EXPECT_NEAR(Box.MaxVector()[2], 20, 0.1);

    // Without a STEP face the window's error reaches the face-cut dialog, the old cut stays.
    Form.FaceDataList().Clear();
    // The same request without any face data: the exception must leave HandleTicket, and the cut
    // file from the run before must still be there.
    TFaceCutTicket Again(nullptr, fcBuildAllSolids, &Solids, 0);
    try {
        IC->HandleTicket(Again);
        ADD_FAILURE() << "no error";
    } catch (const TICMF::eMinor& X) {
        EXPECT_STREQ(X.what(), "CreateFaceListForSolidBuilder: keine relevanten Flächen gefunden");
    }
    EXPECT_TRUE(FileExists(IC->FaceCutFileName()));
    IC->FaceDataForm = nullptr;
}

TEST_F(IndividualBuilder, StepViewOnlyForShapingSteps) {
    LoadChain();
    Spy->Calls.clear();
    // Three steps go in and only bcAddTop may reach the port.
    for (TPassBoolCmd Cmd : {bcCutFace, bcChamFill, bcAddTop}) {
        TPassBoolItem Item;
        Item.Cmd = Cmd;
        TSysStringTicket T(nullptr, "cmd.UpdateSolidBuilder", "Show", &Item);
        IC->HandleTicket(T);
    }
    EXPECT_EQ(JoinLines(Spy->Calls), "Step(bcAddTop)")
        << "face cut and chamfer only remove the view";
    // A failing step must end in a message box and no view; the exception itself must not leave
    // the call.
    Spy->StepFails = true;
    TPassBoolItem Item;
    Item.Cmd = bcSubBot;
    IC->ShowSolidBuilderVisu(&Item);
    ASSERT_FALSE(Hook.Shown.empty());
    EXPECT_NE(Hook.Shown.back().Text.find("Schritt kaputt"), std::string::npos);
    EXPECT_EQ(IC->SolidBuilderVisu(), nullptr);
}

TEST_F(IndividualBuilder, ActivationMarksTheStackEndAndGivesTheModeBack) {
    // Set to a value other than the one activation chooses, so that deactivation can be seen to
    // restore what was there before.
    QvDrawState().SelectionMarkMode = skkNone;
    IC->ICFormActivate();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkStack);
    IC->ICFormDeactivate();
    EXPECT_EQ(QvDrawState().SelectionMarkMode, skkNone);
    // The draw state is global and outlives the fixture, so the normal mode is set for the tests
    // that follow.
    QvDrawState().SelectionMarkMode = skkNormal;
}
