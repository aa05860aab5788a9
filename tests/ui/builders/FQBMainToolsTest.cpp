// The standard builder's editing tools over a small model: the context menu's states, the tree
// menu's rows with their deletions, property editing with the transformation difference, the
// collision display, the strut modes and the CNC project's folder rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "BuildersTestSupport.h"
#include "DrawingKernel.h"
#include "FProgress.h"
#include "FBuilderLog.h"
#include "FQBMain.h"
#include "FViewer.Print.h"
#include "GestalterUtils.h"
#include "ModelQv.h"
#include "QvAdaptation.h"
#include "QvComment.h"
#include "QvFootplate.h"
#include "QvKolbrin.h"
#include "QvKolbrin.Plates.h"
#include "QvProperties.h"
#include "QvStruts.h"
#include "QvTestSupport.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "SysUiHook.Input.h"
#include "SysWin.h"

namespace {

// The program-wide port's tools over the test's model, with the stores recorded.
class TToolPort : public TQBModelQvPort {
public:
    // The port keeps a reference to the log, so the vector must outlive the builder that owns the
    // port; the fixture guarantees this by resetting the builder in TearDown.
    TToolPort(TModelQv& M, std::vector<std::string>& Log) : TQBModelQvPort(M), FLog(Log) {}
    void ResetCounters() override {}
    void Initialize(TBaseModel*) override {}
    bool LoadFromQvxMainIni() override { return true; }
    void Reload() override {}
    void ActivateAdaptationsForRebuild(bool) override {}
    void MkAufbau(bool, const TQBBuildSwitches&) override {}
    // The storing overrides only append their names, so a test can check which stores ran, and in
    // which order, without any project files being written.
    void SaveForReload() override { FLog.push_back("SaveForReload"); }
    void ReleaseTempFixedAdaptations() override {}
    void PrepareDraw() override {}
    void MakeFlaechenschnitte(double) override {}
    void SaveModelForReload(TModelQv&) override { FLog.push_back("SaveModel"); }
    void WriteProperties(TModelQv&) override { FLog.push_back("WriteProperties"); }
    void WriteComments(TModelQv&) override { FLog.push_back("WriteComments"); }
    void SaveStrutParams(TModelQv&) override { FLog.push_back("SaveStruts"); }
    void CreateMultiStruts(TModelQv&) override { FLog.push_back("MultiStruts"); }
    // The entry is logged before the failure is raised, so an attempt shows in the log even when
    // it throws. A failing call leaves no file behind; otherwise the file holds just a section
    // header.
    void WritePartList(const std::string& FN, bool) override {
        FLog.push_back("PartList");
        if (FailPartList)
            throw Exception("kaputt");
        std::ofstream(FN) << "[Qv]\n";
    }
    // Set by a test through the fixture's Port pointer; from then on each part list fails until it
    // is cleared again.
    bool FailPartList = false;

private:
    std::vector<std::string>& FLog;
};

// A box of L x 50 x 50 with its corner at P.
template <class T = TQvElement>
T* Box(TQvContainer& C, const std::string& Name, const TVector3D& P, double L = 100) {
    // The box is built at the local origin and then moved, so P becomes its lower corner and also
    // its Position(). The container takes ownership; the returned pointer is good only while the
    // element stays in it.
    auto E = std::make_unique<T>(Name, apQv25D);
    E->SetLWH(L, 50, 50);
    E->AddLocalBox(0, 0, 0, L, 50, 50);
    E->Move(P);
    return C.Add(std::move(E));
}

// A box whose pick points are two marks on its top, at the left and the right end.
class TMarkedBox : public TQvElement {
public:
    using TQvElement::TQvElement;
    // Local coordinates: z = 50 is the top of a box from Box(), and x = 100 is its right end only
    // with the default length. In the model the marks move with the element, so a box at z = 500
    // has them at z = 550.
    void MakePoints(TLocalPickPoint::TList& SL) override {
        SL.CreatePickPoint({0, 0, 50}, {0, 0, 1});
        SL.CreatePickPoint({100, 0, 50}, {0, 0, 1});
    }
};

// The progress window as the runs show and hide it.
class TShownView : public TProgressView {
public:
    void Show() override {
        // Counts the calls and still runs the base method, so that Visible() keeps reporting the
        // real state beside the count.
        ++Shown;
        TProgressView::Show();
    }
    int Shown = 0;
};

// Listens to the tickets for as long as it lives and keeps each as "command params". Registration
// and removal are paired in constructor and destructor, so a local object bounds the time of
// listening.
class TSeen : public TObject {
public:
    TSeen() { TicketController().RegisterTicketHandler(this, &TSeen::Seen); }
    ~TSeen() override { TicketController().UnregisterTicketHandler(this, &TSeen::Seen); }
    void Seen(TSysTicket* T) { Lines.push_back(T->Command() + " " + T->Params()); }
    std::vector<std::string> Lines;
};

// Each test gets its own model, builder, log and temporary folder; only the panel is shared. Tests
// change the model directly, call the builder and then compare the menu, the model and the
// recorded stores.
class StandardBuilderTools : public testing::Test {
protected:
    void SetUp() override {
        BuildersTest::RunProgramScheduler();
        M.Initialize(nullptr, &Base, nullptr);
        QB = std::make_unique<TQBMF>(
            std::make_unique<BuildersTest::TDrawingKernel>(&Panel), [] { return 0u; }, *Sched,
            std::make_unique<TToolPort>(M, Log));
        // The cast holds because the builder was just given a TToolPort. The pointer is borrowed
        // and ends with QB.
        Port = static_cast<TToolPort*>(&QB->Port());
        // Keeps the builder's work file inside the temporary folder of the test.
        QB->WorkFileName = [this] { return Tmp / "qvx-main.ini"; };
        SetMarkProjectModifiedHandler([this] { Log.push_back("Modified"); });
    }
    void TearDown() override {
        // The handler is program-wide and captures the fixture, so it has to go before the fixture
        // does. The builder is released next, while the scheduler, model and log it was given
        // still exist.
        SetMarkProjectModifiedHandler(nullptr);
        QB.reset();
        TBuilderLogForm::FreeInstance();
    }
    // Makes a new record in Base and binds a model adaptation to it. The n-th call in a test
    // therefore belongs to Base.Adaptations().Items(n - 1), whatever RefId says; tests use that
    // index to set a record active or fixed.
    TQvAdaptation* AddAdaptation(int RefId) {
        auto A = std::make_unique<TQvAdaptation>();
        A->InitAdaObj(&Base.Adaptations().CreateNew(), false, sm_Undefined);
        A->SetRefId(RefId);
        A->SetName("ada");
        return M.AdaOrig().Add(std::move(A));
    }
    const TModelTreeNode* NodeOf(const TObject* Data) {
        // The tree is refreshed first, so it reflects what the test has just changed in the model.
        // Nodes are matched by the identity of their object, not by name, and null means that no
        // node carries it.
        QB->RefreshTreeView();
        for (const TModelTreeNode* N : FlattenTree(QB->TreeNodes()))
            if (N->Data == Data)
                return N;
        return nullptr;
    }
    TQBTreeMenu MenuOf(const TObject* Data) {
        const TModelTreeNode* N = NodeOf(Data);
        // A non-fatal check, since the fatal gtest macros cannot be used in a function that
        // returns a value. A missing node is reported here, but the null still goes on to
        // TreeMenu.
        EXPECT_NE(N, nullptr);
        return QB->TreeMenu(N);
    }
    // Joins the entries with single blanks and empties the log, so "WriteProperties" followed by
    // "Modified" gives "WriteProperties Modified". Each comparison covers everything since the
    // last call, including actions whose log nobody looked at in between.
    std::string TakeLog() {
        std::string S;
        for (const auto& L : Log)
            S += (S.empty() ? "" : " ") + L;
        Log.clear();
        return S;
    }
    inline static TTestPanel Panel{200, 100};
    // Declared before QB, which holds a reference to it: members are destroyed in reverse order,
    // so the scheduler goes last.
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Base;
    TModelQv M;
    std::vector<std::string> Log;
    std::unique_ptr<TQBMF> QB;
    TToolPort* Port = nullptr;
    TTempFolder Tmp;
    TRecordingUiHook Hook;
    // Must follow Hook, which it refers to; the scope then ends before the hook is destroyed.
    TUiHookScope HookScope{Hook};
};

} // namespace

// Walks one element through a fresh state, a state with variator, property record and quick
// rebuild, then a fixed adaptation and finally a cleared reference number. ContextMenu() returns a
// snapshot, so it is read again after each change.
TEST_F(StandardBuilderTools, ContextMenuOfAnAdaptationElement) {
    TQvAdaptation* A = AddAdaptation(7);
    TQvElement* Part = Box(*A, "part", ZeroVector3D);
    Part->SetPropertiesAllowed(true);
    QB->SelectElement(Part, false);

    TQBContextMenu C = QB->ContextMenu();
    EXPECT_TRUE(C.EditAdaEnabled);
    EXPECT_EQ(C.EditAdaCaption, "Adaption 7 bearbeiten");
    EXPECT_FALSE(C.SettingsInfoEnabled) << "no variators";
    EXPECT_EQ(C.CopyNameCaption, "\"part\" in Zwischenablage");
    EXPECT_TRUE(C.AktivEnabled && C.AktivChecked) << "no record: active";
    EXPECT_EQ(C.PropertiesCaption, "Eigenschaften anlegen");
    EXPECT_FALSE(C.DeleteEnabled);
    EXPECT_FALSE(C.CncProjectEnabled);
    EXPECT_EQ(C.CncProjectCaption, "Projektübersicht verfügbar nach \"Start\"");

    TQvVariator V("Winkel", 0, 90, 45, 5);
    A->VariatorList().push_back(&V);
    TQvProperties* P = nullptr;
    // The record is found by the element's name, which is why "part" here has to match the name
    // given to Box above.
    M.PListe().TryFindOrCreate("part", P);
    P->SetAktiv(false);
    P->SetProfileOverride(TQvProperties::poZUK);
    // Only a rebuild unlocks the project entry, which was off at the start. The element is
    // selected again before the menu is read.
    QB->ModellRebuild(mrRebuildQuick, nullptr);
    QB->SelectElement(Part, false);
    C = QB->ContextMenu();
    EXPECT_TRUE(C.SettingsInfoEnabled);
    EXPECT_FALSE(C.AktivChecked);
    EXPECT_EQ(C.ProfileChecked, static_cast<int>(TQvProperties::poZUK));
    EXPECT_EQ(C.PropertiesCaption, "Eigenschaften ändern");
    EXPECT_TRUE(C.CncProjectEnabled) << "after a quick rebuild";
    EXPECT_EQ(C.CncProjectCaption, "Projektübersicht");
    const std::string Info = QB->SettingsInfoText(Part);
    // rfind with start position 0 can only match at the very beginning, so this is a prefix test.
    EXPECT_EQ(Info.rfind("Einstellungen von Adaption ", 0), 0u) << Info;
    // The leading carriage return proves that the variator stands on a line of its own below the
    // heading.
    EXPECT_NE(Info.find("\rWinkel = "), std::string::npos) << Info;
    EXPECT_NE(Info.find("\rStackparameter von TQvElement.part (Id="), std::string::npos);
    EXPECT_NE(Info.find("StackSeq=\"\""), std::string::npos);

    // Drops whatever the rebuild stored, so that the next comparison sees the toggle alone.
    TakeLog();
    TSeen Seen;
    QB->ContextEditAdaptation();
    EXPECT_EQ(Seen.Lines, std::vector<std::string>{"cmd.LoadIC Filename=\"\" RefId=7"});

    // The record was set inactive above, so this toggle switches it on.
    QB->ContextToggleAktiv();
    EXPECT_TRUE(P->Aktiv());
    EXPECT_EQ(TakeLog(), "WriteProperties");
    // The fixed flag sits on the record in Base, not on the model adaptation; the menu has to look
    // through to it.
    Base.Adaptations().Items(0).SetFixed(true);
    C = QB->ContextMenu();
    EXPECT_FALSE(C.AktivEnabled || C.PropertiesEnabled) << "a fixed adaptation";
    // Called although the menu entry is disabled: the command must check the fixed state itself
    // instead of relying on the menu.
    QB->ContextToggleAktiv();
    EXPECT_TRUE(P->Aktiv()) << "nothing changes";

    // A reference number of 0 offers nothing to edit, although the element still lies in an
    // adaptation.
    A->SetRefId(0);
    EXPECT_FALSE(QB->ContextMenu().EditAdaEnabled);
    QB->ModellRebuild(mrReload, nullptr);
    EXPECT_FALSE(QB->ContextMenu().CncProjectEnabled) << "not after a reload";
}

// All captions are compared before the first deletion, because the rows hold pointers to the
// objects that the deletions remove. After that, one object of each of three kinds is deleted to
// show that each kind has its own store.
TEST_F(StandardBuilderTools, TreeMenuRowsAndTheirDeletions) {
    TQvContainer& Feet = M.Fussplatten();
    // The name has 16 characters, one more than is shown whole. The caption keeps its first 12 and
    // adds three dots, so the result is 15 characters long, the same as the uncut name of the
    // plate below.
    auto* Group = Feet.Add(std::make_unique<TQvGroup>("Fussgruppe-16-Zn", apNone, true));
    Box<TQvFootplateClassic>(*Group, "F-in-Gruppe", ZeroVector3D);
    Box<TQvFootplateClassic>(Feet, "FP-15-Zeichen-x", {0, 200, 0});
    // The tag, together with its place in Extern(), marks the element as an external object for
    // the menu.
    Box(M.Extern(), "extern", {0, 400, 0})->SetTag(tgExternal);
    auto* C = M.Anmerkungen().Add(std::make_unique<TQvComment>("Hinweis"));
    TQvElement* Plain = Box(M.Rahmen(), "rahmen", {0, 600, 0});
    Plain->SetPropertiesAllowed(true);
    TQvElement* WithRecord = Box(M.Rahmen(), "mit-eintrag", {0, 800, 0});
    TQvProperties* Rec = nullptr;
    M.PListe().TryFindOrCreate("mit-eintrag", Rec);

    // One menu per row; an empty caption means that the entry is not offered for that node.
    struct TRow {
        const char* Why;
        const TObject* Node;
        const char* Insert;
        const char* Edit;
        const char* Delete;
    };
    const TRow Rows[] = {
        {"a comment", C, "", "Anmerkung \"Hinweis\" ändern", "Anmerkung \"Hinweis\" löschen"},
        {"an external element", M.Extern().Child(0), "", "",
         "externes Objekt \"extern\" entfernen"},
        {"the foot-plate group", &Feet, "", "", "alle Fußplatten (2 Objekte) löschen"},
        {"a group of 16 characters is cut", Group, "", "",
         "Fußplattengruppe \"Fussgruppe-1...\" (1 Objekte) löschen"},
        {"a plate in a group names the group", Group->Child(0), "", "",
         "Fußplattengruppe \"Fussgruppe-1...\" (1 Objekte) löschen"},
        {"15 characters are shown whole", Feet.Child(1), "", "",
         "Fußplattenobjekt \"FP-15-Zeichen-x\" löschen"},
        {"an element allowing properties", Plain, "Eigenschaften für \"rahmen\" anlegen", "", ""},
        {"an element with a record", WithRecord, "", "Eigenschaften für \"mit-eintrag\" ändern",
         "Eigenschaften für \"mit-eintrag\" löschen"},
        {"the record itself", Rec, "", "Eigenschaften für \"mit-eintrag\" ändern",
         "Eigenschaften für \"mit-eintrag\" löschen"},
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Why);
        // Fetched anew for each row, so every row is tested against a freshly built tree.
        const TQBTreeMenu Menu = MenuOf(R.Node);
        EXPECT_EQ(Menu.Insert.Caption, R.Insert);
        EXPECT_EQ(Menu.Edit.Caption, R.Edit);
        EXPECT_EQ(Menu.Delete.Caption, R.Delete);
    }

    // Removes the record from the list only; the element "mit-eintrag" is not touched. Rec must
    // not be used after this line.
    MenuOf(Rec).Delete.Action();
    EXPECT_EQ(M.PListe().Count(), 0);
    EXPECT_EQ(TakeLog(), "WriteProperties Modified");

    // Group and the plates end here as well, so their pointers are spent, while Feet stays valid
    // as the model's own container.
    MenuOf(&Feet).Delete.Action();
    EXPECT_EQ(Feet.Count(), 0) << "emptied";
    EXPECT_EQ(&M.Fussplatten(), &Feet) << "the group itself stays";
    EXPECT_EQ(TakeLog(), "SaveModel Modified");

    MenuOf(C).Delete.Action();
    EXPECT_EQ(M.Anmerkungen().Count(), 0);
    EXPECT_EQ(TakeLog(), "WriteComments Modified");
}

// The foot is 300 long with its top at z = 50. Plates are set at x = 10 and x = 1010 with their
// undersides at z = 50, so both have the right height but only the first lies over the foot.
TEST_F(StandardBuilderTools, DeletingAFootPlateMarksOnlyTheAdaptationsStandingOnIt) {
    auto* Foot = Box<TQvFootplateClassic>(M.Fussplatten(), "F", ZeroVector3D, 300);
    struct TPlaced {
        TQvAdaptation* Ada;
        TQvElement* Plate;
    };
    std::vector<TPlaced> Placed;
    for (double X : {0.0, 1000.0}) {
        TQvAdaptation* A = AddAdaptation(static_cast<int>(X) + 1);
        A->SetStatus(astOk);
        // The plate lies in a group among the consoles, not in the adaptation itself. Init() ties
        // that group to its adaptation, which is how a plate leads back to the adaptation to be
        // marked.
        auto* Ref = M.Konsolen().Add(std::make_unique<TQvAdaReferenceGroup>());
        Ref->Init(A);
        auto P = std::make_unique<TQvKTRX_ConnectorPlate>("cp", apKB25D);
        P->SetLWH(50, 50, 10);
        P->AddLocalBox(0, 0, 0, 50, 50, 10);
        P->Move({X + 10, 10, 50});
        Placed.push_back({A, Ref->Add(std::move(P))});
    }
    // Checks the set-up before the deletion: without contact in z the status checks below would
    // say nothing about standing on the foot.
    ASSERT_LT(std::abs(Placed[0].Plate->InnerDistance(*Foot, alZ)), 1e-6) << "it stands on it";
    const TModelTreeNode* N = NodeOf(Foot);
    // Fatal here, unlike in MenuOf, so a null node never reaches TreeMenu.
    ASSERT_NE(N, nullptr);
    QB->TreeMenu(N).Delete.Action();
    EXPECT_EQ(M.Fussplatten().Count(), 0);
    EXPECT_EQ(Placed[0].Ada->Status(), astReady) << "built again on the next quick rebuild";
    EXPECT_EQ(Placed[1].Ada->Status(), astOk) << "standing elsewhere";
}

TEST_F(StandardBuilderTools, StrutsDeactivateTheirParameterSets) {
    // Default points are enough, since only the link between strut and parameter set matters here,
    // not where the ends lie.
    TQvStrutUniBase::TPoint A, B;
    TQvStrutUniBase::TParams& Set =
        M.StrutManager().CreateNewStrutUniParam(TQvStrutUniBase::sukFlex, A, B);
    auto Strut = TQvStrutFactory::CreateStrut(Set);
    Strut->SetName(Set.FName);
    TQvElement* S = M.StrebenUni().Add(std::move(Strut));
    ASSERT_EQ(M.StrutManager().UniParams().size(), 1u);
    QB->SelectElement(S, false);
    const TQBContextMenu C = QB->ContextMenu();
    EXPECT_TRUE(C.DeleteEnabled);
    EXPECT_EQ(C.DeleteCaption, "Strebe \"" + S->PropertyName() + "\" löschen");
    // Deleting must take the parameter set along with the drawn strut. The struts are stored
    // first, then the model, and the project is marked as modified last.
    QB->ContextDelete();
    EXPECT_TRUE(M.StrutManager().UniParams().empty()) << "its parameter set goes";
    EXPECT_EQ(M.StrebenUni().Count(), 0);
    EXPECT_EQ(TakeLog(), "SaveStruts SaveModel Modified");
}

// Editing moves elements by the change against the former record, not by the record's full offset.
// The rows run on one model, so each position is compared with the one just before the edit.
TEST_F(StandardBuilderTools, EditPropertiesAppliesTheTransformationDifference) {
    TQvElement* Alone = Box(M.Rahmen(), "alone", ZeroVector3D);
    auto* G = M.Rahmen().Add(std::make_unique<TQvGroup>("g", apNone, true));
    TQvElement* G1 = Box(*G, "g1", ZeroVector3D);
    TQvElement* G2 = Box(*G, "g2", {0, 100, 0});
    for (TQvElement* E : {Alone, G1, G2})
        E->SetPropertiesAllowed(true);
    double Shift = 10;
    bool Confirm = true;
    // Stands in for the dialog: it changes the offset, reports the change while the dialog is
    // still open, as a live preview would, and returns whether the user confirmed.
    QB->OnEditProperties = [&](TQvProperties& P) {
        P.SetDX(P.DX() + Shift);
        QB->OnPropertiesChanged();
        return Confirm;
    };
    struct TRow {
        const char* Why;
        TQvElement* Edited;
        std::vector<TQvElement*> Moved;
    };
    const TRow Rows[] = {{"the element alone", Alone, {Alone}},
                         {"every child of its group", G1, {G1, G2}}};
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Why);
        // Taken right before the edit, so a shift left by an earlier row would not spoil the
        // comparison.
        std::vector<double> Before;
        for (TQvElement* E : R.Moved)
            Before.push_back(E->Position()[0]);
        QB->SelectElement(R.Edited, false);
        QB->EditProperties(R.Edited);
        for (std::size_t I = 0; I < R.Moved.size(); ++I)
            EXPECT_NEAR(R.Moved[I]->Position()[0], Before[I] + 10, 1e-9);
        EXPECT_EQ(TakeLog(), "WriteProperties SaveModel");
    }
    // The first row left "alone" with DX = 10 and x = 10. Adding 0 keeps DX at 10, so the
    // difference is the identity; applying the full offset again would wrongly give x = 20.
    Shift = 0;
    const double At = Alone->Position()[0];
    QB->SelectElement(Alone, false);
    QB->EditProperties(Alone);
    EXPECT_EQ(Alone->Position()[0], At) << "identity: nothing moves";

    Confirm = false;
    QB->SelectElement(G2, false);
    // Counted before the edit, because the record for "g2" only comes into being when editing
    // starts.
    const int Records = M.PListe().Count();
    QB->EditProperties(G2);
    TQvProperties* Left = nullptr;
    EXPECT_FALSE(M.PListe().TryFind("g2", Left)) << "cancel removes the record it created";
    EXPECT_EQ(M.PListe().Count(), Records);
    // The log was last emptied in the loop, so this covers both the edit without a change and the
    // cancelled one: together they store just once.
    EXPECT_EQ(TakeLog(), "WriteProperties SaveModel");
}

// On the x axis A spans 0 to 100, B 50 to 150 and Far starts at 1000, so A and B overlap by 50
// while A and Far are well apart.
TEST_F(StandardBuilderTools, TheCollisionDisplayTagsAndColours) {
    TQvElement* A = Box(M.Rahmen(), "a", ZeroVector3D);
    TQvElement* B = Box(M.Konsolen(), "b", {50, 0, 0});
    TQvElement* Far = Box(M.Konsolen(), "far", {1000, 0, 0});
    // Without a second element there is nothing to collide with: the first slot shows the free
    // colour and the second is empty.
    QB->ShowCollision(A, nullptr);
    EXPECT_EQ(QB->CollisionSlot(0).Panel, clMoneyGreen);
    EXPECT_EQ(QB->CollisionSlot(0).ElementA, A);
    EXPECT_EQ(QB->CollisionSlot(1).LabelA, "nil");
    EXPECT_EQ(QB->CollisionSlot(1).Panel, clNone);

    QB->ShowCollision(A, B);
    EXPECT_EQ(QB->CollisionSlot(0).Panel, 2237106);
    EXPECT_EQ(QB->CollisionSlot(1).Panel, 2237106);
    EXPECT_TRUE(A->Tagged(tgHasCollision) && B->Tagged(tgHasCollision));
    EXPECT_EQ(QB->CollisionSlot(0).ElementB, nullptr) << "the element hit is the second itself";

    // B is not part of the new pair, so its mark can only go because the display clears the pair
    // it showed before.
    QB->ShowCollision(A, Far);
    EXPECT_FALSE(B->Tagged(tgHasCollision)) << "the former pair is cleared";
    EXPECT_FALSE(A->Tagged(tgHasCollision));
    EXPECT_EQ(QB->CollisionSlot(0).Panel, clMoneyGreen);

    // Set by hand, so that there is a mark for the check to remove.
    A->SetTag(tgHasCollision);
    TFixedUiInput Shift;
    Shift.Shift = true;
    // The replaced input holds only while Scope lives, and Shift must be set before the check
    // reads it.
    TUiInputScope Scope(Shift);
    QB->ExecFaceCollisionCheck();
    EXPECT_FALSE(A->Tagged(tgHasCollision)) << "with Shift only the marks go";
}

// Goes through the mode changes by call and by ticket. The result of SetStrutMode tells whether
// the mode really changed, so asking for the current one gives false.
TEST_F(StandardBuilderTools, StrutModesAndTheirTicket) {
    std::vector<bool> Menus;
    QB->OnStrutMenu = [&](bool On) { Menus.push_back(On); };
    EXPECT_FALSE(QB->SetStrutMode(vemSelect)) << "already there";
    ASSERT_TRUE(QB->SetStrutMode(vemStrutStd));
    EXPECT_EQ(QB->ViewerEditMode(), vemStrutStd);
    EXPECT_EQ(TakeLog(), "MultiStruts") << "the standard struts are made before they show";
    ASSERT_TRUE(QB->SetStrutMode(vemStrutUni1));
    EXPECT_EQ(QB->StrutFactory().Mode(), TQvElement::sdStrutUni1);
    // With no proposal to lose, discarding neither asks nor leaves the mode.
    QB->StrutDiscard();
    EXPECT_EQ(QB->ViewerEditMode(), vemStrutUni1) << "restarted empty";
    EXPECT_TRUE(Hook.Shown.empty()) << "no proposal: no question";

    // The sender is null, so the request counts as coming from elsewhere and is carried out and
    // marked done.
    TSysStringTicket Back(nullptr, "cmd.StrutDialog", "Mode=vemSelect", nullptr);
    QB->HandleTicket(Back);
    EXPECT_TRUE(Back.IsDone());
    EXPECT_EQ(QB->ViewerEditMode(), vemSelect);
    // The builder itself is the sender here. If the ticket were obeyed, the mode would change to
    // vemStrutStd; it must stay as the previous ticket left it.
    TSysStringTicket Own(QB.get(), "cmd.StrutDialog", "Mode=vemStrutStd", nullptr);
    QB->HandleTicket(Own);
    EXPECT_EQ(QB->ViewerEditMode(), vemSelect) << "its own request is ignored";
    EXPECT_EQ(Menus.back(), false) << "the view's own menu is back";
    // vemComment is no strut mode, so asking for it is a programming error and is asserted instead
    // of being answered with false.
    EXPECT_THROW(QB->SetStrutMode(vemComment), EAssertionFailed);
    EXPECT_THROW(QB->StrutAccept(), EAssertionFailed) << "accepting without a proposal";
}

TEST_F(StandardBuilderTools, TheCncProjectDeletesOnlyInsideItsFolder) {
    TObject Host;
    QB->Execute(qvbShow, &Host, nullptr);
    // Produces no picture files, so a .jpg found afterwards can only be one laid down by the test.
    QB->CncPictureProc = [](TGetPrintBitmapsParams*, const std::string&, const std::string&,
                            const std::string&, const std::string&) {};
    std::vector<std::string> Batch;
    QB->OnCncSimulationBatch = [&](const std::string& P, const std::string& L) { Batch = {P, L}; };
    const std::filesystem::path Dir(Tmp.Path());
    const auto Touch = [](const std::filesystem::path& P) { std::ofstream(P) << "x"; };
    std::filesystem::create_directories(Dir / "p.cnc" / "sub");
    // One file for each side of the rule: two that may go, one of a kind that must stay, one in a
    // subfolder and two beside the project folder with names that would match inside it.
    for (const char* F : {"p.cnc/a.jpg", "p.cnc/CncProg.txt", "p.cnc/keep.txt", "p.cnc/sub/c.jpg",
                          "beside.jpg", "CncProg.txt"})
        Touch(Dir / F);

    // A relative name is turned down with one message before anything is deleted, as the untouched
    // a.jpg shows.
    QB->ProjectFileName = [] { return std::string("p.qvx"); };
    EXPECT_FALSE(QB->CreateCncProject()) << "a relative project name";
    EXPECT_TRUE(FileExists(Dir / "p.cnc/a.jpg"));
    EXPECT_EQ(Hook.Shown.size(), 1u);

    // The folder follows from the project name: p.qvx gives p.cnc next to it.
    QB->ProjectFileName = [&] { return (Dir / "p.qvx").string(); };
    ASSERT_TRUE(QB->CreateCncProject());
    for (const char* Gone : {"p.cnc/a.jpg", "p.cnc/CncProg.txt"})
        EXPECT_FALSE(FileExists(Dir / Gone)) << Gone;
    for (const char* Kept : {"p.cnc/keep.txt", "p.cnc/sub/c.jpg", "beside.jpg", "CncProg.txt"})
        EXPECT_TRUE(FileExists(Dir / Kept)) << Kept;
    EXPECT_EQ(Batch, (std::vector<std::string>{(Dir / "p.qvx").string(),
                                               (Dir / "p.cnc" / "Qv.txt").string()}));
    EXPECT_TRUE(FileExists(Dir / "p.cnc/Seiten.ini"));
    EXPECT_NE(Hook.Shown.back().Text.find("Übersicht"), std::string::npos)
        << "the pages are shown: the overview first";

    // Emptied first, or the paths of the successful run would look like a call from the failing
    // one.
    Batch.clear();
    // The port now throws while writing the part list. The builder must turn this into a false
    // result and must not start the simulation batch.
    Port->FailPartList = true;
    EXPECT_FALSE(QB->CreateCncProject()) << "the project ends with the part list";
    EXPECT_TRUE(Batch.empty());
}

// Runs once to the end and then cancels in each of the two pages. The complete run comes first, so
// the cancelled ones also meet files left by an earlier project.
TEST_F(StandardBuilderTools, ACancelledCncProjectLeavesNoPagesBehind) {
    TObject Host;
    QB->Execute(qvbShow, &Host, nullptr);
    // An active adaptation with an element in it is what yields a reference page; with the
    // overview this makes two pages.
    TQvAdaptation* Ada = AddAdaptation(1);
    Base.Adaptations().Items(0).SetAktiv(true);
    Box(*Ada, "teil", {0, 0, 300});
    const std::filesystem::path Dir(Tmp.Path());
    QB->ProjectFileName = [&] { return (Dir / "p.qvx").string(); };
    TShownView View;
    QB->RebuildProgressView = &View;
    std::vector<int> Steps;
    // 0 never matches, since the count is at least 1 when it is compared, so the first run is not
    // cancelled.
    int CancelAt = 0;
    QB->CncPictureProc = [&](TGetPrintBitmapsParams*, const std::string& P, const std::string&,
                             const std::string&, const std::string&) {
        // The picture is written before the cancel, so even the page in progress leaves a file
        // that has to be cleared away.
        std::ofstream(P) << "jpg";
        Steps.push_back(QB->PageProgress()->Value());
        if (static_cast<int>(Steps.size()) == CancelAt)
            QB->CancelRebuild(); // the window's Cancel
    };
    int Batches = 0;
    QB->OnCncSimulationBatch = [&](const std::string&, const std::string&) { ++Batches; };
    const auto Pictures = [&] {
        int N = 0;
        // Adds 1 for each .jpg directly in the folder. The iterator throws if the folder is
        // missing, so a cancelled project must empty the folder but leave it in place.
        for (const auto& E : std::filesystem::directory_iterator(Dir / "p.cnc"))
            N += E.path().extension() == ".jpg";
        return N;
    };

    ASSERT_TRUE(QB->CreateCncProject());
    EXPECT_EQ(Steps, (std::vector<int>{1, 2})) << "the overview and the reference point";
    EXPECT_EQ(Pictures(), 2);
    EXPECT_EQ(View.Shown, 1);
    EXPECT_FALSE(View.Visible());
    // 1 cancels during the overview, 2 during the reference page; the number of pages made must
    // equal the page of the cancel.
    for (int At : {1, 2}) {
        SCOPED_TRACE(At);
        Steps.clear();
        CancelAt = At;
        EXPECT_FALSE(QB->CreateCncProject());
        EXPECT_EQ(static_cast<int>(Steps.size()), At) << "no page after the cancel";
        EXPECT_EQ(Pictures(), 0);
        // These were written by the complete run above, so a cancel must also remove what an
        // earlier run left, not just its own files.
        for (const char* Gone : {"Seiten.ini", "MessPositionen.csv", "Qv.txt"})
            EXPECT_FALSE(FileExists(Dir / "p.cnc" / Gone)) << Gone;
        EXPECT_EQ(QB->PageProgress(), nullptr);
        EXPECT_FALSE(View.Visible());
    }
    EXPECT_EQ(Batches, 1) << "only the complete project goes on";
}

TEST_F(StandardBuilderTools, APrintRunShowsTheProgressWindowForItsPages) {
    Box(M.Rahmen(), "rahmen", ZeroVector3D, 500);
    TShownView View;
    QB->RebuildProgressView = &View;
    TQBPageList Pages = QB->OverviewPages();
    // An entry without parameters is legal in a page list; it must be left out of both the pages
    // handed on and the progress count.
    Pages.push_back({"ohne Seite", nullptr});
    int Count = 0;
    // Starts as true, so the check below also fails if the callback never runs.
    bool Nested = true;
    EXPECT_TRUE(QB->PrintPages(Pages, [&](const std::vector<const TSysPrintPageParams*>& Source,
                                          const TGetPrintBitmaps&, TProgress& Progress) {
        EXPECT_EQ(Source.size(), 1u) << "entries without parameters print nothing";
        EXPECT_TRUE(View.Visible());
        Count = Progress.Count();
        // Started from inside the running print. Its callback would return true, so a false result
        // shows that the inner run was refused before it printed.
        Nested = QB->PrintPages(Pages, [](auto&&...) { return true; });
        return Progress.Step(1);
    }));
    EXPECT_EQ(Count, 1);
    EXPECT_FALSE(Nested) << "one run at a time";
    EXPECT_FALSE(View.Visible());
    EXPECT_EQ(QB->PageProgress(), nullptr);
}

// The marks of A are at (0, 0, 50) and (100, 0, 50), those of B at (0, 0, 550) and (100, 0, 550).
// The picks differ in kind, in Shift and in whether the element has marks at all.
TEST_F(StandardBuilderTools, StrutPicksSnapToTheNearestPickPoint) {
    TQvElement* A = Box<TMarkedBox>(M.Rahmen(), "a", ZeroVector3D);
    TQvElement* B = Box<TMarkedBox>(M.Rahmen(), "b", {0, 0, 500});
    ASSERT_TRUE(QB->SetStrutMode(vemStrutUni1));
    // Plays one click as the viewer would deliver it. Selection and pick data must be in place
    // before StrutDialogElementAdded, which takes the end from them, and the Shift state is
    // replaced just for that call.
    const auto Pick = [&](TQvElement* E, TPickObjectResultGroup Group, const TVector3D& At,
                          bool Shift) {
        QB->DialogSelectedList().Add(E, TQvElement::sdStrutUni1);
        auto R = std::make_unique<TPickObjectResult>(E, 0, E->Name(), "");
        R->Init(Group, 0, At, {0, 0, 1});
        R->SetGlobalDirs(E->TM());
        QB->SetCurrSelectedData(std::move(R));
        TFixedUiInput Input;
        Input.Shift = Shift;
        TUiInputScope Scope(Input);
        QB->StrutDialogElementAdded(E);
    };
    const TQvStrutFactory& F = QB->StrutFactory();
    // The pick is about 28 from the right mark and about 82 from the left one, so the end snaps to
    // x = 100.
    Pick(A, prFan, {80, 20, 50}, false);
    ASSERT_NE(F.ItemA(), nullptr);
    EXPECT_EQ(F.ItemA()->TM().GetPosition(), (TVector3D{100, 0, 50})) << "the nearer mark";
    // The left mark is only about 32 away, yet a pick of kind prPoint is already exact and is not
    // snapped.
    Pick(B, prPoint, {30, 10, 550}, false);
    ASSERT_NE(F.ItemB(), nullptr);
    EXPECT_EQ(F.ItemB()->QvE(), B);
    EXPECT_EQ(F.ItemB()->TM().GetPosition(), (TVector3D{30, 10, 550})) << "a hit point stays";
    // Both ends are taken by now. Shift replaces the first one, and the pick, about 42 from the
    // left mark and 99 from the right, snaps to the left.
    Pick(B, prEdge, {10, 40, 540}, true);
    EXPECT_EQ(F.ItemA()->QvE(), B) << "Shift forces the first end";
    EXPECT_EQ(F.ItemA()->TM().GetPosition(), (TVector3D{0, 0, 550}));
    TQvElement* Plain = Box(M.Rahmen(), "ohne Marken", {0, 0, 900});
    // Without Shift the pick replaces the second end, which held B until now.
    Pick(Plain, prFan, {20, 20, 950}, false);
    EXPECT_EQ(F.ItemB()->TM().GetPosition(), (TVector3D{20, 20, 950}))
        << "no pick points: the pick itself";
}

TEST_F(StandardBuilderTools, PageListsOfThePrintEntries) {
    Box(M.Rahmen(), "rahmen", {0, 0, 0}, 500);
    Box(M.Fuesse(), "fuss", {0, 0, -100});
    // Would stretch the overview to x = 5100 if consoles counted towards its bounds.
    Box(M.Konsolen(), "weit weg", {5000, 0, 0});
    QB->SetGitterAbstand(50);
    const TQBPageList Overview = QB->OverviewPages();
    ASSERT_EQ(Overview.size(), 1u);
    const TGetPrintBitmapsParams& O = *Overview[0].Params;
    EXPECT_EQ(Overview[0].Text, "Gesamtansicht");
    EXPECT_EQ(O.Landscape(), QB->IsLandscape());
    EXPECT_FALSE(O.DoPView);
    // The frame gives x up to 500 and z up to 50, the foot z down to -100. The centre is the
    // middle of that box: (0 + 500) / 2 = 250, 25 and (-100 + 50) / 2 = -25.
    EXPECT_EQ(O.MinVector, (TVector3D{0, 0, -100})) << "frame and feet only";
    EXPECT_EQ(O.MaxVector, (TVector3D{500, 50, 50}));
    EXPECT_EQ(O.CenterVector, (TVector3D{250, 25, -25}));
    EXPECT_EQ(O.GitterAbstand, 50);

    TQBPageList Single;
    // A frame element belongs to no adaptation, so the call reports this, returns false and leaves
    // the list empty.
    QB->SelectElement(M.Rahmen().Child(0), false);
    EXPECT_FALSE(QB->SingleReferencePage(Single));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "keine Adaption ausgewählt");
    EXPECT_TRUE(Single.empty());

    TQvAdaptation* Active = AddAdaptation(1);
    Base.Adaptations().Items(0).SetAktiv(true);
    TQvElement* InIt = Box(*Active, "teil", {0, 0, 300});
    TQvAdaptation* Inactive = AddAdaptation(2);
    Base.Adaptations().Items(1).SetAktiv(false);
    Box(*Inactive, "teil2", {0, 0, 600});
    // Active but without children, as the counterpart to the inactive one that has a child; each
    // must be left out for its own reason.
    AddAdaptation(3)->AdaObj()->SetAktiv(true);
    const TQBPageList All = QB->AllReferencePages();
    ASSERT_EQ(All.size(), 1u) << "only an active adaptation with children";
    // The text starts with a blank, so that "Adaption" can be put directly before it for the view
    // object below.
    EXPECT_EQ(All[0].Text, " " + Active->TreeInfo());
    EXPECT_TRUE(All[0].Params->DoPView);
    // Not the 50 set above, which only the overview takes over.
    EXPECT_EQ(All[0].Params->GitterAbstand, 100) << "the view shows a grid";
    ASSERT_GE(All[0].Params->ViewObjects.Count(), 1);
    EXPECT_EQ(All[0].Params->ViewObjects[0], "Adaption" + All[0].Text);
    EXPECT_EQ(All[0].Params->ViewObjects.Objects(0), Active);

    // Selecting the part is enough: the page is made for the adaptation it lies in.
    QB->SelectElement(InIt, false);
    ASSERT_TRUE(QB->SingleReferencePage(Single));
    EXPECT_FALSE(Single[0].Params->DoPView) << "the single view without perspective";
}

// One stored end names an element in the model, the other one that is gone. Editing must still
// start, with a message for the missing end and the found one picked again.
TEST_F(StandardBuilderTools, EditingAUniversalStrutPicksItsStoredEndsAgain) {
    TQvElement* Kept = Box(M.Rahmen(), "kept", ZeroVector3D);
    TQvStrutUniBase::TPoint A, B;
    A.Init("kept", apQv25D, "", "X10");
    B.Init("gone", apQv25D, "", "X20");
    auto& Set = M.StrutManager().CreateNewStrutUniParam(TQvStrutUniBase::sukFlex, A, B);
    TQvStrutUniBase* S = M.StrebenUni().Add(TQvStrutFactory::CreateStrut(Set));
    ASSERT_TRUE(QB->SetStrutMode(vemStrutUni2));
    // The kind of strut must fit the mode: sukFlex is refused in vemStrutUni2 and accepted in
    // vemStrutUni1.
    EXPECT_FALSE(QB->StartStrutEdit(*S)) << "a flexible strut in the fixed mode";
    ASSERT_TRUE(QB->SetStrutMode(vemStrutUni1));
    ASSERT_TRUE(QB->StartStrutEdit(*S));
    EXPECT_EQ(QB->StrutFactory().EditBase(), S);
    EXPECT_TRUE(S->Tagged(tgUnsichtbar)) << "hidden while edited";
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "Bezugselement \"gone\" nicht mehr vorhanden\"");
    EXPECT_TRUE(QB->DialogSelectedList().Contains(Kept));
    ASSERT_NE(QB->StrutFactory().ItemA(), nullptr);
    EXPECT_EQ(QB->StrutFactory().ItemA()->QvE(), Kept) << "end A as the first end";
    // The strut is still being edited, so a second start is refused until the first is discarded.
    EXPECT_FALSE(QB->StartStrutEdit(*S)) << "only one edit at a time";
    // Ends the edit and shows the strut again, but stays in the strut mode, ready for the next
    // one.
    QB->StrutDiscard();
    EXPECT_FALSE(S->Tagged(tgUnsichtbar)) << "released";
    EXPECT_EQ(QB->ViewerEditMode(), vemStrutUni1);
}

// What the collision check says: an adaptation's rest, pin or clamp lies on the workpiece as it
// should and is counted once per adaptation; any other part is a finding, named with its owner.
TEST(FaceCollisionReport, ContactsAreCountedAndOtherPartsNamed) {
    struct TCase {
        const char* Why;
        int Faces;
        std::vector<TFaceCollisionHit> Hits;
        bool Warn;
        std::string Text;
    };
    // The last field tells a contact (true) from a finding (false). Pin and Collar share one owner
    // on purpose, and Cuboid belongs to the same adaptation as Clamp but has no feature in its
    // owner's name.
    const TFaceCollisionHit Pin{"Ada-01a (Bolzen Bohrung)", "RB-Std20-10-45", true};
    const TFaceCollisionHit Collar{"Ada-01a (Bolzen Bohrung)", "TQvBolzenMitBund", true};
    const TFaceCollisionHit Clamp{"Ada-03a (Auflage Punkt)", "50930 WAAGERECHTSPANNER", true};
    const TFaceCollisionHit Cuboid{"Ada-03a", "102205-1-S1 Z1", false};
    // Three contacts with two owners count as 2 adaptations, and the same cuboid hit twice is
    // listed as one part. Without faces the text must not claim that there is no collision, as
    // nothing was checked.
    const TCase Cases[] = {
        {"no faces",
         0,
         {},
         false,
         "Kollisionscheck: keine Werkstückflächen geladen, nichts geprüft"},
        {"nothing touches",
         1,
         {},
         false,
         "Kollisionscheck: 40 Teile gegen 1 Werkstückfläche(n) geprüft, keine Kollision"},
        {"contacts only",
         2,
         {Pin, Collar, Clamp},
         false,
         "Kollisionscheck: 40 Teile gegen 2 Werkstückfläche(n) geprüft, keine Kollision; die "
         "Anlagen und Spanner von 2 Adaption(en) liegen am Werkstück an"},
        {"a console part",
         1,
         {Pin, Cuboid, Cuboid},
         true,
         "Kollisionscheck: 1 Teil(e) berühren das Werkstück:\r  Ada-03a: 102205-1-S1 Z1; die "
         "Anlagen und Spanner von 1 Adaption(en) liegen am Werkstück an"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        // Preset to the opposite of the expected value, so the case passes only if the report
        // really writes the flag.
        bool Warn = !C.Warn;
        EXPECT_EQ(FaceCollisionReport(40, C.Faces, C.Hits, Warn), C.Text);
        EXPECT_EQ(Warn, C.Warn);
    }
}
