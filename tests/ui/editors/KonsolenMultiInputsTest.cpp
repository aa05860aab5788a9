// The adaptation editor's inputs and commands on the form model: kind changes and defaults,
// pickers and key filters, position and direction input, template files and navigation, with a
// scripted host, scripted answers and keys, and a manual job clock.
#include "../../Display/TestAppFolders.h"
#include "../builders/BuildersTestSupport.h"
#include "ArticleTestSupport.h"
#include "FMeasure.h"
#include "GestalterUtils.h"
#include "IAComm.h"
#include "KonsolenMulti.EditorArticles.h"
#include "KonsolenMulti.h"
#include "QvGlobalUtils.FreeCad.h"
#include "QvGlobalUtils.h"
#include "SysTicket.h"
#include "SysUiHook.Input.h"
#include "SysUiHook.h"

namespace {
using TAda = TBaseModel::TAdaptation;
using TTexts = std::vector<std::string>;
using F = TKonsolenMultiForm;

class TInputHost : public THeadlessKonsolenMultiHost {
public:
    bool OnlyStndChecked() override { return OnlyStnd; }
    bool DefaultsForNewChecked() override { return DefaultsForNew; }
    std::string StartMenuFolder() override { return StartFolder; }
    std::string StartMenuProjectFile() override { return StartProject; }
    void SetStatusBarPanel(int P, const std::string& T) override { Panels[P] = T; }
    // Records the mode, the mask in brackets and the kind's name, then overwrites Text with
    // ValAnswer in any case. A test that leaves ValAnswer empty therefore hands an empty text back
    // to the form.
    void ShowValInput(int Mode, const std::string& Mask, const std::string& Kind,
                      std::string& Text) override {
        Calls.push_back(SafeFormat("val %d [%s] %s", {Mode, Mask, Kind}));
        Text = ValAnswer;
    }
    // An empty Picked plays the cancelled picker: Result is overwritten as well, but the return
    // value is false. Group and the text passed in go into Calls, which is how the picker tests
    // see the group that was asked for.
    bool ExecArtSel(int Group, TProfil, const std::string& Text, std::string& Result) override {
        Calls.push_back(SafeFormat("pick %d %s", {Group, Text}));
        Result = Picked;
        return !Picked.empty();
    }
    // An empty DialogFile stands for a cancelled dialog. The folder is recorded behind "save " or
    // "open ", so tests also see where the dialog would have started.
    std::string PatternFileDialog(bool Save, const std::string& Folder) override {
        Calls.push_back(std::string(Save ? "save " : "open ") + Folder);
        return DialogFile;
    }
    void RebuildAdaTable() override { Calls.push_back("table"); }
    void CheckAndChangeAda(TAdaptation* A) override {
        Calls.push_back("change " + IntToStr(A->RefId()));
    }
    // A null adaptation is a valid argument and is recorded as the bare "hint", which tells it
    // apart from "hint 1" for adaptation 1.
    void ShowRPSHint(TAdaptation* A) override {
        Calls.push_back(A ? "hint " + IntToStr(A->RefId()) : "hint");
    }
    void AdaMeasureClear() override { Calls.push_back("measure clear"); }
    bool SaveIntoProject() override {
        Calls.push_back("save project");
        return SaveOk;
    }
    void ExecQvBuilder(int Cmd) override { Calls.push_back("builder " + IntToStr(Cmd)); }
    void ExportCatia5() override { Calls.push_back("catia"); }
    // A pure question, so it leaves no entry in Calls; comparisons of the whole list are not
    // disturbed by how often the form asks.
    TxBool LatheStepOrWire(const std::string&) override { return Lathe; }
    void OpenLatheWindow(TAdaptation* A) override { Calls.push_back("lathe " + A->DimAn); }
    // With FreeCadError set, the request fails with eMinor carrying that text. Otherwise the
    // address of the member is returned: the host keeps ownership, and the pointer is good only as
    // long as the host lives.
    TFreeCadInstance* FreeCadInstance() override {
        if (!FreeCadError.empty()) {
            throw TFreeCadInstance::eMinor(FreeCadError);
        }
        return &FreeCad;
    }
    // Starts nothing and keeps just the script text, so Job holds the last script handed over. The
    // address check makes sure that the form passes on the instance it got from FreeCadInstance().
    void ExecFreeCad(TFreeCadInstance& I, const TFreeCadScript& S) override {
        EXPECT_EQ(&I, &FreeCad);
        Job = S.Lines().Text();
    }
    TFreeCadInstance FreeCad; // never started
    std::string FreeCadError, Job;

    bool OnlyStnd = false, DefaultsForNew = false, SaveOk = true;
    std::string StartFolder, StartProject, ValAnswer, Picked, DialogFile;
    TxBool Lathe = xNone;
    std::map<int, std::string> Panels;
    TTexts Calls;
};

// Every ticket of one command while it lives; optionally answers "cmd.GetFaceVertex".
class TCommandSpy : public TObject {
public:
    // The controller gets a handler bound to this object, so the spy must stay at its address and
    // sign off in the destructor; otherwise a later ticket would be delivered to a dead object.
    // Tests declare a spy as a local variable and so limit its effect to the rest of their scope.
    explicit TCommandSpy(std::string Cmd) : FCmd(std::move(Cmd)) {
        TicketController().RegisterTicketHandler(this, &TCommandSpy::Handle);
    }
    ~TCommandSpy() override {
        TicketController().UnregisterTicketHandler(this, &TCommandSpy::Handle);
    }
    // Compares the command first, since the handler is registered for tickets in general. A match
    // is recorded before it is answered, so Seen also holds the tickets that the spy leaves
    // unanswered.
    void Handle(TSysTicket* T) {
        if (T->Command() != FCmd) {
            return;
        }
        Seen.push_back({T->Params(), T->Data()});
        // Only a ticket whose data is a TCalcVertex is answered, and only if the test has set
        // Answer. Sent keeps the incoming vertex before the result is filled in; Done comes last,
        // when Res and OnFace are already in place for the sender.
        if (auto* cv = dynamic_cast<TCalcVertex*>(T->Data()); cv && Answer) {
            Sent = cv->Param;
            cv->Res = *Answer;
            cv->OnFace = OnFace;
            T->Done(this);
        }
    }
    // Parameter text and data pointer for each matching ticket, in order of arrival. The pointers
    // are not owned and may outlive their targets; the tests only compare them as addresses.
    std::vector<std::pair<std::string, TObject*>> Seen;
    std::optional<TVertex3D> Answer;
    TVertex3D Sent;
    bool OnFace = true;

private:
    std::string FCmd;
};

// Common ground for the form tests: a model, a scripted host, fixed article numbers, fixed keys
// and a scheduler that runs only when told to. Several of these are installed as process-wide
// pointers to members of this fixture, so whatever SetUp installs must be taken back in TearDown.
class KonsolenMultiInputs : public TArticleDbTest {
protected:
    // The form is created last, so that the clock, the current model and the editor articles are
    // already in force when its constructor runs. The article numbers are set here and not loaded,
    // which keeps the expected texts independent of the installed tables.
    void SetUp() override {
        TArticleDbTest::SetUp();
        TJobScheduler::SetClock(&Clock);
        SetCurrentBaseModel(&Model);
        Articles.RobotAdaptation = "999999";
        Articles.DoubleBallAdapter = "92650";
        Articles.DefaultPointContact = "67660";
        Articles.HookBolts = {"250134", "250135"};
        SetEditorArticles(&Articles);
        ClearSavedTemplates();
        Form = std::make_unique<F>(Host, *Sched);
    }
    // The per-adaptation templates live in the temporary folder, which outlives a test.
    static void ClearSavedTemplates() {
        // File names consist of the adaptation's number and its kind, as in 01-BmB.ada. Since
        // nearly every test works with adaptation 1, a leftover file would supply its values to
        // the next test. remove_all accepts a folder that does not exist.
        std::filesystem::remove_all(JoinPath(AppTempDir(), "ada-saved"));
    }
    // Runs backwards: the form goes first, while the objects it uses are still installed. The
    // global pointers to Articles, Model and Clock are then set to null before these members die,
    // and the two global texts are emptied so that they do not reach the next test.
    void TearDown() override {
        Form.reset();
        SetEditorArticles(nullptr);
        ClearSavedTemplates();
        SetKonDimAnHint("");
        SetKonDimSpInsert("");
        SetCurrentBaseModel(nullptr);
        TJobScheduler::SetClock(nullptr);
        TArticleDbTest::TearDown();
    }
    // A complete adaptation that passes every check.
    TAda& NewAda(TAnlage Kind = anBmB, const std::string& DimAn = "DA12 L30") {
        // The returned reference points to the object in the model's list. It must not be used
        // after Adaptations().Clear(), which is why the loops that clear the list create a new
        // adaptation in each round.
        TAda& a = Model.Adaptations().CreateNew();
        a.X = "10";
        a.Y = "20";
        a.Z = "30";
        a.Dir = dirZP;
        a.Anlage = Kind;
        a.DimAn = DimAn;
        a.Spanner = AdaptationObjects::clNone;
        a.SpConn = cnNone;
        a.SetAktiv(true);
        return a;
    }
    // Hands its argument back, so that creating and activating fit into one expression and the
    // test still holds the reference.
    TAda& Activate(TAda& A) {
        Form->DoActivate(&A, false);
        return A;
    }
    // Moves the manual clock and then runs one scheduler pass. Both are needed: moving the clock
    // makes a job due, but it runs only in the pass. No real time goes by.
    void Advance(int Ms) {
        Clock.T += Ms;
        Sched->ExecutePass("test");
    }
    // Reads what the control shows, not what the adaptation holds. The two may differ until the
    // form has checked and saved its fields.
    std::string Text(const std::string& C) const { return Form->Ctrl(C).Text; }
    int Item(const std::string& C) const { return Form->Ctrl(C).ItemIndex; }
    // The texts of the message boxes shown so far, oldest first. The list grows over the whole
    // test unless Ui.Shown is cleared, so a comparison with a full list also proves that nothing
    // else was shown.
    TTexts Messages() const {
        TTexts r;
        for (const auto& s : Ui.Shown) {
            r.push_back(s.Text);
        }
        return r;
    }

    TTestAppFolders Folders{"Qv-Tessaro-Inputs"};
    BuildersTest::TStepClock Clock;
    std::unique_ptr<TJobScheduler> Sched = BuildersTest::ManualScheduler();
    TBaseModel Model;
    TInputHost Host;
    TEditorArticles Articles;
    TFixedUiInput Keys;
    TUiInputScope KeysScope{Keys};
    // Declared last and so destroyed before the host and the scheduler, to which it was given
    // references, even if TearDown did not get as far as resetting it.
    std::unique_ptr<F> Form;
};

// ---- contact and clamp kinds ----

TEST(EditorArticles, InstalledKitTablesAndMissingKeys) {
    TEditorArticles a;
    // Reads the table file that ships with the sources, so the environment variable QV_SOURCE_DIR
    // must name the source folder. This ties the numbers used in the fixture to those actually
    // installed.
    a.LoadFromFile(std::string(std::getenv("QV_SOURCE_DIR")) +
                   "/articles/Resources/kit-tables.ini");
    EXPECT_EQ(a.RobotAdaptation + " " + a.DoubleBallAdapter + " " + a.DefaultPointContact,
              "999999 92650 67660");
    EXPECT_EQ(a.HookBolts, (TTexts{"250134", "250135"}));
    EXPECT_TRUE(a.IsHookBolt("250135"));
    // An empty article number is no hook bolt; otherwise a contact text without an article could
    // set the hook clamp.
    EXPECT_FALSE(a.IsHookBolt(""));

    TTempFolder tmp;
    const std::string file = tmp / "kit.ini";
    // The list has blanks around the 1 and an empty item between the commas: " 1 ,,2" must come
    // out as the two entries "1" and "2".
    WriteTextFile(file, "[EditorArticles]\nHookBolts= 1 ,,2\n");
    // Loads into the same object a second time. The small file has only HookBolts, so that list is
    // replaced, while the robot number from the first load stays.
    a.LoadFromFile(file);
    EXPECT_EQ(a.RobotAdaptation, "999999") << "a missing key keeps the value held";
    EXPECT_EQ(a.HookBolts, (TTexts{"1", "2"}));
}

TEST_F(KonsolenMultiInputs, CatalogueKindIsRefusedAndTheOldKindStays) {
    Activate(NewAda());
    // Both the combo and CurrAnlageIndex are checked afterwards: putting back the combo alone
    // would leave the form believing in a kind that it has just refused.
    Form->UserSetItem("cbAnlageOrg", anKat);
    EXPECT_EQ(Messages(), TTexts{"Diese Anlageart wird zur Zeit nicht unterstützt!"});
    EXPECT_EQ(Item("cbAnlageOrg"), anBmB);
    EXPECT_EQ(Form->CurrAnlageIndex, anBmB);
}

// Each adaptation has one saved template per contact kind. Leaving a kind writes the fields to the
// file of the old kind; entering one reads its file if there is one. The test goes BmB, Pkt, BmB,
// Pkt with adaptation 1 and then repeats the first step with adaptation 2.
TEST_F(KonsolenMultiInputs, KindTemplatesSwapPerAdaptationAndKeepWhatWasJustTyped) {
    TAda& a = NewAda();
    TAda& b = NewAda(anBmB, "DA20 L40");
    Activate(a);
    // typed within the check job's second before the kind changes
    Form->UserSetText("meDimAn", "DA16 L35");
    // The clock is not moved after the typing, so no scheduled check has saved "DA16 L35" yet. The
    // kind change itself must take the text over before it writes 01-BmB.ada, or the older "DA12
    // L30" would come back later.
    Form->UserSetItem("cbAnlageOrg", anPkt);
    const std::string savedBmB = F::SavedTemplateFile(a);
    ASSERT_TRUE(FileExists(JoinPath3(AppTempDir(), "ada-saved", "01-BmB.ada")));
    // SavedTemplateFile goes by the adaptation's present kind. After the change that is anPkt, so
    // it names 01-Pkt.ada, although the file just written is 01-BmB.ada.
    EXPECT_EQ(F::SavedTemplateFile(a), JoinPath3(AppTempDir(), "ada-saved", "01-Pkt.ada"));
    EXPECT_EQ(a.Anlage, anPkt);

    Form->UserSetText("meDimAn", "K5 DA8 L10");
    // Saves "K5 DA8 L10" as 01-Pkt.ada and reads 01-BmB.ada back; the next change does the
    // reverse.
    Form->UserSetItem("cbAnlageOrg", anBmB);
    EXPECT_EQ(Text("meDimAn"), "DA16 L35") << "the values saved while anBmB was chosen";
    EXPECT_EQ(Item("cbAnlageOrg"), anBmB);
    Form->UserSetItem("cbAnlageOrg", anPkt);
    EXPECT_EQ(Text("meDimAn"), "K5 DA8 L10");

    Activate(b);
    // Adaptation 2 looks for 02-Pkt.ada, which does not exist. Its text therefore stays, and the
    // "K5 DA8 L10" that adaptation 1 saved for the same kind must not appear.
    Form->UserSetItem("cbAnlageOrg", anPkt);
    EXPECT_EQ(Text("meDimAn"), "DA20 L40") << "the other adaptation has no Pkt template yet";
    // A free adaptation outside the model serves to read the file, so its content is checked
    // without changing the form.
    TAda probe(2, nullptr, nullptr);
    probe.ReadTemplateFrom(JoinPath3(AppTempDir(), "ada-saved", "02-BmB.ada"));
    EXPECT_EQ(probe.DimAn, "DA20 L40");
    (void)savedBmB;
}

// Choosing anHilf removes the clamp and its text but leaves the contact text alone.
// CurrAnlageIndex must follow to anHilf, because the next change saves the fields under the kind
// being left: the last line expects 01-Hilf.ada, not a file for the kind before it.
TEST_F(KonsolenMultiInputs, AuxiliaryPointKeepsItsTextAndSwapsFromItselfNextTime) {
    Activate(NewAda());
    Form->UserSetItem("cbAnlageOrg", anHilf);
    EXPECT_EQ(Text("meDimAn"), "DA12 L30");
    EXPECT_EQ(Item("cbSpannOrg"), AdaptationObjects::clNone);
    EXPECT_EQ(Text("meDimSp"), "");
    EXPECT_EQ(Form->CurrAnlageIndex, anHilf);
    EXPECT_FALSE(Form->Ctrl("bDimArt").Enabled);
    Form->UserSetItem("cbAnlageOrg", anPkt);
    EXPECT_TRUE(FileExists(JoinPath3(AppTempDir(), "ada-saved", "01-Hilf.ada")));
}

// What happens to the contact text when the kind changes to anPkt. An empty text or the old kind's
// own letters or default give way to the new letters, or to the new default with DefaultsForNew
// on. A typed text stays unless defaults are on and Shift is held. "N100200 V1" is dropped as an
// article even without Shift, whereas "N9999" does not count as one and stays even with it.
TEST_F(KonsolenMultiInputs, ContactTextOnKindChange) {
    struct TCase {
        const char* Why;
        bool Defaults, Shift;
        std::string Before;
        std::string After;
    } cases[] = {
        {"letters fill an empty text", false, false, "", GetAnlageParamLetters(anPkt)},
        {"a typed text stays", false, true, "K5 DA8", "K5 DA8"},
        {"defaults fill an empty text", true, false, "", TGlobalUtils::GetVorgabeA(anPkt, false)},
        {"a typed text stays without Shift", true, false, "K5 DA8", "K5 DA8"},
        {"Shift overwrites it", true, true, "K5 DA8", TGlobalUtils::GetVorgabeA(anPkt, false)},
        {"an article goes", true, false, "N100200 V1", TGlobalUtils::GetVorgabeA(anPkt, false)},
        {"a small number is no article", true, false, "N9999", "N9999"},
        {"the old kind's default goes with it", true, false,
         TGlobalUtils::GetVorgabeA(anBmB, false), TGlobalUtils::GetVorgabeA(anPkt, false)},
        {"the old kind's letters go with it", false, false, GetAnlageParamLetters(anBmB),
         GetAnlageParamLetters(anPkt)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Each round starts without saved templates, so the text can come only from the rule being
        // tested and not from a file of an earlier round.
        ClearSavedTemplates();
        Model.Adaptations().Clear();
        Activate(NewAda(anBmB, "DA12 L30"));
        // Switched after Activate, so the setting affects the kind change and not the loading of
        // the new adaptation.
        Host.DefaultsForNew = c.Defaults;
        Keys.Shift = c.Shift;
        // Written straight into the control and not through UserSetText, so the round begins with
        // exactly this text, untouched by the handling of user input.
        Form->Ctrl("meDimAn").Text = c.Before;
        Form->UserSetItem("cbAnlageOrg", anPkt);
        EXPECT_EQ(Text("meDimAn"), c.After);
    }
}

// Each round starts from a point contact without a clamp and with an empty clamp text. The kinds
// anBoB, anStop and anUnit leave it that way, while anLin and anFlach bring in the toggle clamp
// clKnieh.
TEST_F(KonsolenMultiInputs, ClampAndHintFollowTheContactKind) {
    struct TCase {
        TAnlage Kind;
        TSpann Clamp;
        bool Hint;
    } cases[] = {
        {anBoB, AdaptationObjects::clNone, true},
        {anStop, AdaptationObjects::clNone, false},
        {anUnit, AdaptationObjects::clNone, false},
        {anLin, clKnieh, false},
        {anFlach, clKnieh, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TAnlage>::Name(c.Kind));
        ClearSavedTemplates();
        Model.Adaptations().Clear();
        Activate(NewAda(anPkt, "K5 DA8"));
        Form->UserSetItem("cbAnlageOrg", c.Kind);
        EXPECT_EQ(Item("cbSpannOrg"), c.Clamp);
        if (c.Clamp == clKnieh) {
            // DefaultsForNew is off here, yet the field gets the full default and not just the
            // parameter letters, since it was empty. The expected default is the one for cnStnd,
            // although the adaptation started with cnNone.
            EXPECT_EQ(Text("meDimSp"), TGlobalUtils::GetVorgabeS(clKnieh, cnStnd, Model.Profile, 0))
                << "an empty clamp text gets the default";
        } else {
            EXPECT_EQ(Text("meDimSp"), "");
        }
        // The hint is the contact text, a carriage return and the line about the pins. It is a
        // global value, so the kinds without it must actively clear it: the anStop round directly
        // follows anBoB, whose hint would otherwise still be there.
        EXPECT_EQ(KonDimAnHint(), c.Hint ? "K5 DA8\rX0 = Zapfen Standard, X1 = Zapfen f. "
                                           "Grundbohrung Qv25"
                                         : "");
    }
    // anBmB, the other kind with the pin hint, is tested apart from the table, as only its hint is
    // of interest here.
    ClearSavedTemplates();
    Model.Adaptations().Clear();
    Activate(NewAda(anPkt, "K5 DA8"));
    Form->UserSetItem("cbAnlageOrg", anBmB);
    EXPECT_EQ(KonDimAnHint(), "K5 DA8\rX0 = Zapfen Standard, X1 = Zapfen f. Grundbohrung Qv25");
}

// First the clamp text: a change of clamp replaces even a typed text, by the letters or, with
// DefaultsForNew, by the default. Then the connection, which is adjusted to the clamp only while
// the form is limited to standard parts.
TEST_F(KonsolenMultiInputs, ClampKindChange) {
    TAda& a = NewAda();
    a.Spanner = clKnieh;
    a.SpConn = cnMR25;
    a.DimSp = "N12345 D5 V1";
    Activate(a);
    Form->UserSetItem("cbSpannOrg", clFeder);
    EXPECT_EQ(Text("meDimSp"), GetSpannParamLetters(clFeder));
    // CurrSpannerDim has to follow the field when the form itself changes the text, not only when
    // the user types.
    EXPECT_EQ(Form->CurrSpannerDim, Text("meDimSp"));
    EXPECT_FALSE(Form->Ctrl("bDimSpann").Enabled);
    Host.DefaultsForNew = true;
    Form->UserSetItem("cbSpannOrg", clNiedf);
    // The default is computed for cnMR25, the connection still selected, and not for the one that
    // suits clNiedf under the standard rules.
    EXPECT_EQ(Text("meDimSp"), TGlobalUtils::GetVorgabeS(clNiedf, cnMR25, Model.Profile, 0));
    EXPECT_TRUE(Form->Ctrl("bDimSpann").Enabled);
    EXPECT_EQ(Item("cbSpConnOrg"), cnMR25) << "the connection rules hold only for FOnlyStnd";

    struct TCase {
        TSpann Clamp;
        TSpConn Before, After;
    } cases[] = {
        {clNiedf, cnMR25, cnStnd},  {clFeder, cnMR25, cnNone},
        {clKnieh, cnMR25, cnMR25},  {clPratz, cnRasterschelle, cnRasterschelle},
        {clGlocke, cnStnd, cnNone},
    };
    // Set before the Activate in the loop. The ASSERT there confirms that the form has taken it
    // over; without it, rows that keep their connection, such as clKnieh with cnMR25, would pass
    // without the rules having run.
    Host.OnlyStnd = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TSpann>::Name(c.Clamp));
        // clGurt occurs in no row, so choosing the row's clamp is always a real change. Activating
        // the same adaptation again loads these values into the form.
        a.Spanner = clGurt;
        a.SpConn = c.Before;
        Activate(a);
        ASSERT_TRUE(Form->OnlyStnd());
        Form->UserSetItem("cbSpannOrg", c.Clamp);
        EXPECT_EQ(Item("cbSpConnOrg"), c.After);
        EXPECT_FALSE(Form->Ctrl("bDimSpann").Enabled);
    }
}

// "N250135 V1" holds one of the two bolts listed in the fixture, so the clamp becomes clHaken and
// gets the text "DA30 L50". The next number, 250136, is not in the list, and the clamp text typed
// in between must survive.
TEST_F(KonsolenMultiInputs, HookBoltArticleSetsTheHookClamp) {
    Activate(NewAda());
    Form->UserSetText("meDimAn", "N250135 V1");
    EXPECT_EQ(Item("cbSpannOrg"), clHaken);
    EXPECT_EQ(Text("meDimSp"), "DA30 L50");
    Form->UserSetText("meDimSp", "DA20");
    Form->UserSetText("meDimAn", "N250136");
    EXPECT_EQ(Text("meDimSp"), "DA20");
}

// An S item without a number is filled from the global insert text, and the X and Z items are
// taken out. The blanks around the removed items stay: "S X12 Z5 V1" becomes "S77001", three
// blanks and "V1". With an empty insert text nothing is changed.
TEST_F(KonsolenMultiInputs, PlateTextGoesBehindAnEmptySItem) {
    Activate(NewAda());
    Form->UserSetText("meDimSp", "N12345 S X12 Z5 V1");
    EXPECT_EQ(Text("meDimSp"), "N12345 S X12 Z5 V1") << "no default plate text";
    SetKonDimSpInsert("77001");
    Form->UserSetText("meDimSp", "N12345 S X12 Z5 V1");
    EXPECT_EQ(Text("meDimSp"), "N12345 S77001   V1");
    EXPECT_EQ(Form->CurrSpannerDim, "N12345 S77001   V1");
}

// SetNewAdaDefaults depends on the system. The pass is psMax for the standard base and psMinL for
// CNC with grid positions, otherwise psNone. The robot differs most: no mirroring, direction +Z, a
// fixed article as contact and a name taken from the article database, for which the articles are
// added first.
TEST_F(KonsolenMultiInputs, NewAdaptationDefaultsBySystem) {
    // the robot adaptation and the structure markers of its console
    AddArticle("999999", "Roboteradaption", "", 25);
    AddArticle("999001", "Struktur", "", 25);
    struct TCase {
        TSystem System;
        bool Grid;
        TPass Pass;
    } cases[] = {
        {sysStdBase, false, psMax},
        {sysCNC, true, psMinL},
        {sysCNC, false, psNone},
        {sysRobot, false, psNone},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TSystem>::Name(c.System));
        Model.System = c.System;
        Model.CNCGridPos = c.Grid;
        Model.Adaptations().Clear();
        Activate(NewAda());
        Form->SetNewAdaDefaults();
        const bool robot = c.System == sysRobot;
        EXPECT_EQ(Item("cbPassOrg"), c.Pass);
        EXPECT_EQ(Form->Ctrl("cbkMirror").Checked, !robot);
        EXPECT_EQ(Item("cbDirOrg"), robot ? dirZP : dirYM);
        // The three fields are joined without separators: "001" is 0, 0, 1 and "0-10" is 0, -1, 0.
        // They must agree with the direction checked just above, +Z or -Y.
        EXPECT_EQ(Text("meU") + Text("meV") + Text("meW"), robot ? "001" : "0-10");
        EXPECT_EQ(Text("meDimAn"), robot ? "N999999" : GetAnlageParamLetters(anBmB));
        // For the robot the clamp text is the default for no clamp, although the combo still shows
        // clKnieh, as checked further down. Text and combo are therefore compared separately.
        EXPECT_EQ(Text("meDimSp"), robot ? TGlobalUtils::GetVorgabeS(AdaptationObjects::clNone,
                                                                     cnUndefined, pfUndefined, 0)
                                         : GetSpannParamLetters(clKnieh));
        EXPECT_EQ(Item("cbAbstOrg"), robot ? abstNone : abstShimStd);
        EXPECT_EQ(Text("edBez"), robot ? "Fanuc-LRMate200iD" : "");
        EXPECT_EQ(Item("cbAnlageOrg"), anBmB);
        EXPECT_EQ(Item("cbSpannOrg"), clKnieh);
        EXPECT_TRUE(Form->Ctrl("cbkSonder").Checked);
        EXPECT_EQ(Form->ValInputMasks[5], "L B H ");
    }
    Model.System = sysStdBase;
    Host.DefaultsForNew = true;
    // Runs once more on the adaptation left by the last round, now with DefaultsForNew on: the
    // contact text becomes the full default in place of the bare letters.
    Form->SetNewAdaDefaults();
    EXPECT_EQ(Text("meDimAn"), TGlobalUtils::GetVorgabeA(anBmB, false));
    EXPECT_EQ(Model.Adaptations().Items(0).Anlage, anBmB) << "checked and saved";
}

// Limited to standard parts, a new adaptation starts with anKat, the kind that the form refuses
// when the user picks it without that limit. The limit must be set before Activate.
TEST_F(KonsolenMultiInputs, OnlyStandardNewAdaptationStartsFromTheCatalogue) {
    Host.OnlyStnd = true;
    Activate(NewAda());
    Form->SetNewAdaDefaults();
    EXPECT_EQ(Item("cbAnlageOrg"), anKat);
    EXPECT_EQ(Item("cbSpannOrg"), AdaptationObjects::clNone);
}

// Activating an adaptation of kind anUndefined fills it from a template. The files are added from
// the weakest to the strongest source, so each step shows one taking precedence: the built-in
// defaults, then Default.ada, then Halle.ada, named after the start project Halle.qvx. Each step
// needs a fresh undefined adaptation, because the one before has been filled.
TEST_F(KonsolenMultiInputs, DefaultForNewFromStartFileDefaultFileOrNeither) {
    const std::string folder = Folders.Data("start");
    ForceFolderPath(folder);
    Host.StartFolder = folder;
    Host.StartProject = JoinPath(folder, "Halle.qvx");
    // Writes a template from a free adaptation. It sets anPkt because the built-in defaults give
    // anBmB, so the kind alone tells whether a file was read.
    auto writeTemplate = [&](const std::string& File, const std::string& DimAn) {
        TAda t(1, nullptr, nullptr);
        t.Anlage = anPkt;
        t.DimAn = DimAn;
        t.WriteTemplateTo(File);
    };
    TAda& a = NewAda(anUndefined, "");
    Activate(a);
    EXPECT_EQ(Item("cbAnlageOrg"), anBmB) << "neither file: the defaults";

    writeTemplate(JoinPath(folder, "Default.ada"), "K7 DA8");
    TAda& b = NewAda(anUndefined, "");
    Activate(b);
    EXPECT_EQ(Item("cbAnlageOrg"), anPkt);
    EXPECT_EQ(Text("meDimAn"), "K7 DA8");

    writeTemplate(JoinPath(folder, "Halle.ada"), "K9 DA8");
    TAda& c = NewAda(anUndefined, "");
    Activate(c);
    EXPECT_EQ(Text("meDimAn"), "K9 DA8") << "the start project's template comes first";
}

// Standard mode resets the values and locks the buttons and profile combos; professional mode only
// unlocks them. The vzHub chosen at the start is therefore still lost after the return: the combo
// shows vzSB1.
TEST_F(KonsolenMultiInputs, StandardModeResetsAndProfessionalModeKeepsTheValues) {
    Activate(NewAda());
    Form->UserSetItem("cbVzOrg", vzHub);
    Form->SetStndMode();
    EXPECT_FALSE(Form->Ctrl("bDimArt").Enabled);
    EXPECT_FALSE(Form->Ctrl("cbkProfil2Org").Enabled);
    Form->SetProfiMode();
    EXPECT_TRUE(Form->Ctrl("bDimArt").Enabled);
    EXPECT_TRUE(Form->Ctrl("cbkProfil3Org").Enabled);
    EXPECT_EQ(Item("cbVzOrg"), vzSB1);
    EXPECT_EQ(Item("cbVerstellXYOrg"), vxy2D);
    EXPECT_EQ(Item("cbAbstOrg"), abstNone);
    EXPECT_EQ(Item("cbPassOrg"), psNone);
    EXPECT_EQ(Text("spParentAda"), "0");
    EXPECT_FALSE(Form->Ctrl("cbkSonder").Checked);
}

// The combos stay set from step to step, so each new one must win against those before it: 3
// against 1, then 2 against both, then 4 against the other three. Only while none is chosen does
// the model's own profile count.
TEST_F(KonsolenMultiInputs, ProfileInForceByComboOrder) {
    Activate(NewAda());
    Model.Profile = pfQv16S;
    EXPECT_EQ(Form->GetProfile(), pfQv16S) << "all automatic: the design's profile";
    const std::pair<const char*, TProfil> steps[] = {{"cbkProfil1Org", pfQv25S},
                                                     {"cbkProfil3Org", pfQv40S},
                                                     {"cbkProfil2Org", pfQv25T},
                                                     {"cbkProfil4Org", pfQv40D}};
    for (const auto& [combo, p] : steps) {
        Form->UserSetItem(combo, p);
        EXPECT_EQ(Form->GetProfile(), p) << combo;
    }
}

// ---- pickers, key filters and field hints ----

TEST_F(KonsolenMultiInputs, ValueDialogOnlyForSingleValues) {
    // A contact text with an article number has no single values to edit. The form must refuse
    // before it asks the host, hence the check that Calls is still empty.
    Activate(NewAda(anBmB, "N100200"));
    Form->Click("bDimArt");
    EXPECT_EQ(Messages(), TTexts{"Eingabefenster kann nur für Einzelwerte aufgerufen werden!"});
    EXPECT_TRUE(Host.Calls.empty());

    Form->UserSetText("meDimAn", "DA12 L30");
    Host.ValAnswer = "DA14 L30";
    Form->Click("bDimArt");
    // Mode 1 belongs to the contact field and 4 to the clamp field. The mask lists the parameter
    // letters of the chosen kind, including the blank at its end.
    EXPECT_EQ(Host.Calls, TTexts{"val 1 [DA DB L H F W M T ] Bolzen-mit-Bund"});
    EXPECT_EQ(Text("meDimAn"), "DA14 L30");
    Form->Click("bDimSpann");
    EXPECT_EQ(Host.Calls.back(),
              "val 4 [" + GetSpannParamLetters(AdaptationObjects::clNone) + "] Ohne");
}

// The kind or the clamp decides the article group, and the group decides the field that receives
// the result. The hook clamp is the exception among the clamps: its button picks a bolt, which
// goes into the contact field.
TEST_F(KonsolenMultiInputs, PickerGroupsAndTheFieldTheyWrite) {
    AddArticle("555001", "Waagerechtspanner 25", "L25", 25);
    struct TCase {
        TAnlage Kind;
        TSpann Clamp;
        bool ClampButton;
        int Group;
        const char* Field;
    } cases[] = {
        {anBmB, AdaptationObjects::clNone, false, 0, "meDimAn"},
        {anUnit, AdaptationObjects::clNone, false, 16, "meDimAn"},
        {anDopKu, AdaptationObjects::clNone, false, 18, "meDimAn"},
        {anBmB, clKnieh, true, 20, "meDimSp"},
        {anBmB, clHaken, true, 25, "meDimAn"},
        {anBmB, clGurt, true, 26, "meDimSp"},
        {anBmB, clKlemmh, true, 30, "meDimSp"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Group);
        Model.Adaptations().Clear();
        TAda& a = NewAda(c.Kind, "L1");
        a.Spanner = c.Clamp;
        Activate(a);
        // Cleared after Activate, so that the first entry is the one caused by the click.
        Host.Calls.clear();
        Host.Picked = "N555001";
        ClearSavedTemplates();
        Form->Click(c.ClampButton ? "bSpannDB" : "bArtDB");
        ASSERT_FALSE(Host.Calls.empty());
        // An entry reads "pick 16 L1". Two characters from position 5 give the group, "16" here or
        // "0 " for a single digit; the text behind it is left out of the comparison.
        EXPECT_EQ(FirstToken(Host.Calls.front(), ' ') + " " +
                      IntToStr(StrToIntDef(Host.Calls.front().substr(5, 2), -1)),
                  "pick " + IntToStr(c.Group));
        // Looks for the number within the text, since the form may add items of its own to a
        // picked article, such as a variant.
        EXPECT_NE(Text(c.Field).find("N555001"), std::string::npos);
    }
    // Results of these groups belong to neither dimension field. They are passed in directly,
    // without a picker, and both fields must stay free of the number.
    for (int g : {6, 19, 22, 29}) {
        Form->AssignKonsolenArtSelResult(g, "N777777");
        EXPECT_EQ(Text("meDimAn").find("N777777"), std::string::npos) << g;
        EXPECT_EQ(Text("meDimSp").find("N777777"), std::string::npos) << g;
    }
}

// With a positioning kit profile in KPF1 the picked contact article gets " V0" added. The old "L1"
// is replaced and not kept beside the article.
TEST_F(KonsolenMultiInputs, PositioningKitProfileAppendsVariantZero) {
    TAda& a = NewAda(anBmB, "L1");
    a.KPF1 = pfKB25D;
    Activate(a);
    Host.Picked = "N100200";
    Form->Click("bArtDB");
    EXPECT_EQ(Text("meDimAn"), "N100200 V0");
}

// The spring clamp is refused with a message before the picker opens, so the host sees no call.
TEST_F(KonsolenMultiInputs, SpringClampHasNoCatalogueArticles) {
    TAda& a = NewAda();
    a.Spanner = clFeder;
    Activate(a);
    Form->Click("bSpannDB");
    EXPECT_EQ(Messages(), TTexts{"Keine Katalog-Artikel für diese Spanner-Art auswählbar!"});
    EXPECT_TRUE(Host.Calls.empty());
}

// The article picked decides which item it becomes: a clamp replaces the whole text and starts
// with V0, a pressure piece becomes the D item and a plate the S item. A pressure piece may also
// change the variant: 510005 turns V1 into V5 but leaves V6, 510001 leaves V3, and 520002 turns V8
// into V4. Items are put back in a fixed order, so in the last row V2 moves ahead of D and S.
TEST_F(KonsolenMultiInputs, PickedClampArticleDecidesItemsAndVariant) {
    AddArticle("410001", "Waagerechtspanner 40", "L40", 25);
    AddArticle("510005", "Druckstueck M8", "D8", 25);
    AddArticle("510001", "Druckstueck M6", "D6", 25);
    AddArticle("520002", "Druckstueck Kunststoff", "D10", 25);
    AddArticle("530003", "Spannerblech 2", "S2", 25);
    TArticleGroups groups;
    groups.PressurePieceV1Extra = {"510001"};
    groups.PressurePieceV5 = {"510005"};
    // Installs the address of a local object, which has to be taken back at the end of the test
    // before groups goes out of scope.
    SetArticleGroups(&groups);
    struct TCase {
        const char* Old;
        const char* Picked;
        const char* New;
    } cases[] = {
        {"N410001 V6", "N510005", "N410001 V6 D510005"},
        {"N410001 V1", "N510005", "N410001 V5 D510005"},
        {"N410001 V3", "N510001", "N410001 V3 D510001"},
        {"N410001 V8", "N520002", "N410001 V4 D520002"},
        {"N410001", "N410001", "N410001 V0"},
        {"L7 H5", "N410001", "N410001 V0"},
        {"N410001 D520002 S X5 Z2 A1 C3 V2", "N530003", "N410001 V2 D520002 S530003 X5 Z2 A1 C3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Old);
        Model.Adaptations().Clear();
        TAda& a = NewAda();
        a.Spanner = clKnieh;
        a.SpConn = cnStnd;
        a.DimSp = c.Old;
        Activate(a);
        Host.Picked = c.Picked;
        Form->Click("bSpannDB");
        EXPECT_EQ(Text("meDimSp"), c.New);
    }
    SetArticleGroups(nullptr);
}

// KeyPress returns the character to insert, or 0 if the key is swallowed. Number fields turn a
// comma into a point, dimension fields also turn small letters into capitals, and the rotation
// fields take digits but neither sign nor point. Control codes such as 8 (backspace) and 22
// (Ctrl+V) must get through, or editing and pasting would stop working.
TEST_F(KonsolenMultiInputs, KeyFilters) {
    struct TCase {
        const char* Control;
        char32_t Key, Result;
    } cases[] = {
        {"meX", '5', '5'},         {"meX", ',', '.'},         {"meX", '-', '-'},
        {"meX", 'e', 0},           {"meX", 22, 22},           {"edAdaOptions", '+', 0},
        {"spRotAnlage", '7', '7'}, {"spRotAnlage", '-', 0},   {"spRotSpanner", '.', 0},
        {"spRotAnlage", 8, 8},     {"meDimAn", ',', '.'},     {"meDimAn", 'l', 'L'},
        {"meDimSp", '+', 0},       {"meDimAn", '"', '"'},     {"meDimAn", '/', '/'},
        {"meDimAn", U'ä', 0},      {"meDimAn", '_', 0},       {"cbDirOrg", 'X', 'X'},
        {"cbDirOrg", 'z', 'z'},    {"cbDirOrg", 'W', 0},      {"cbDirOrg", 'a', 0},
        {"cbDirOrg", U'ö', 0},     {"cbDirOrg", '<', 0},      {"cbDirOrg", '+', '+'},
        {"cbDirOrg", '5', '5'},    {"cbAnlageOrg", 'B', 'B'}, {"edBez", '#', '#'},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Form->KeyPress(c.Control, c.Key), c.Result)
            << c.Control << " " << static_cast<int>(c.Key);
    }
    // With the second argument true the same filter lets the plus sign through, which the clamp
    // field above swallows.
    EXPECT_EQ(F::FilterDimKey('+', true), U'+');
}

// A field's hint is put together from the control's own hint, the article with its dimensions from
// the database, and a line pointing to the block below. The longer explanation goes into mmHint at
// the same time. The test uses both ways in: the ticket and the direct call.
TEST_F(KonsolenMultiInputs, FieldHintsOfBothDimensionFieldsAndTheBlockContinuation) {
    AddArticle("100200", "Bolzen Standard", "D12 L30", 25);
    AddArticle("410001", "Waagerechtspanner 40", "L40 H20", 25);
    TAda& a = NewAda(anBmB, "N100200");
    a.DimSp = "N410001";
    Activate(a);
    Form->FormShow();
    SetKonDimAnHint("Bolzen: DA, L");
    SetKonDimSpHint("Spanner: N");
    Form->Ctrl("meDimAn").Hint = "Anlage";
    Form->Ctrl("meDimSp").Hint = "Spanner";

    // The ticket carries the address of this local record, and the form writes the hint text back
    // into it. It must therefore live until Send has returned.
    TFieldHintData data;
    data.Control = "meDimSp";
    auto ticket = std::make_unique<TSysStringTicket>(nullptr, "cmd.OnShowHint", &data);
    EXPECT_TRUE(ticket->Send());
    EXPECT_EQ(data.HintStr, "Spanner\rN410001 L40 H20\rweiteres siehe unten");
    EXPECT_EQ(Text("mmHint"), "Hinweise zu den Spanner-Parametern:\rSpanner: N");
    EXPECT_FALSE(Form->MmHintParentColor);

    std::string hint;
    EXPECT_TRUE(Form->ShowFieldHint("meDimAn", hint));
    EXPECT_EQ(hint, "Anlage\rN100200 D12 L30\rweiteres siehe unten");
    EXPECT_EQ(Text("mmHint"), "Hinweise zu den Anlage-Parametern:\rBolzen: DA, L");
    EXPECT_TRUE(Form->ShowFieldHint("edQFParams", hint));
    EXPECT_EQ(hint, "siehe unten");
    // rfind with position 0 can match only at the very beginning, so this compares the heading and
    // the first words and leaves the rest of the long text open.
    EXPECT_EQ(Text("mmHint").rfind("Hinweise zu den Parametern für eine Quaderfortsetzung:\r"
                                   "Individuelle Definition",
                                   0),
              0u);
    // For a control without a hint the call returns false and leaves the caller's text alone.
    // After the empty name the block below is cleared and has its parent's colour again.
    hint = "kept";
    EXPECT_FALSE(Form->ShowFieldHint("meX", hint));
    EXPECT_EQ(hint, "kept");
    EXPECT_FALSE(Form->ShowFieldHint("", hint));
    EXPECT_TRUE(Form->MmHintParentColor);
    EXPECT_EQ(Text("mmHint"), "");
}

// ---- position, direction and rotation ----

TEST_F(KonsolenMultiInputs, VectorGivesTheAxisDirection) {
    struct TCase {
        const char *U, *V, *W, *Dir;
    } cases[] = {
        {"0", "0", "0", ""},       {"1", "1", "0", "+Y"},    {"1", "-1", "0", "-Y"},
        {"0.5", "0", "0.8", "+Z"}, {"-1", "0.2", "0", "-X"}, {"0.3", "x", "-0.9", "-Z"},
    };
    Activate(NewAda());
    for (const TCase& c : cases) {
        Form->UserSetText("meU", c.U);
        Form->UserSetText("meV", c.V);
        Form->UserSetText("meW", c.W);
        EXPECT_EQ(Text("cbDirOrg"), c.Dir) << c.U << " " << c.V << " " << c.W;
    }
}

TEST_F(KonsolenMultiInputs, DirectionGivesTheVectorAfterTheQuestion) {
    TAda& a = NewAda();
    // Emptied after creation, so that the first choice of a direction finds nothing to overwrite
    // and goes through without a question.
    a.U = a.V = a.W = "";
    Activate(a);
    Form->UserSetItem("cbDirOrg", dirXM);
    EXPECT_TRUE(Ui.Shown.empty()) << "empty vector: no question";
    EXPECT_EQ(Text("meU") + "|" + Text("meV") + "|" + Text("meW"), "-1|0|0");
    Ui.Answers = {IDNO};
    // After the "no" the vector keeps its -1 in U. Choosing the same direction again asks again,
    // and only the "yes" writes 0, 1, 0.
    Form->UserSetItem("cbDirOrg", dirYP);
    EXPECT_EQ(Messages(), TTexts{"Sollen die UVW-Werte überschrieben werden?"});
    EXPECT_EQ(Text("meU"), "-1");
    Ui.Answers = {IDYES};
    Form->UserSetItem("cbDirOrg", dirYP);
    EXPECT_EQ(Text("meU") + "|" + Text("meV") + "|" + Text("meW"), "0|1|0");
}

// The same command either negates the vector or pastes it. It pastes only if the clipboard holds
// exactly three lines with numbers; otherwise the signs are turned, with an explicit "+" for
// positive results and no sign for zero.
TEST_F(KonsolenMultiInputs, NegationClipboardAndDirectionDoubleClick) {
    TAda& a = NewAda();
    a.U = "-0.5";
    a.V = "0.5";
    a.W = "0";
    Activate(a);
    Form->NegUVW("meV");
    EXPECT_EQ(Text("meU") + "|" + Text("meV") + "|" + Text("meW"), "+0.5|-0.5|0")
        << "zero keeps no sign";
    Form->NegUVW("meV");
    EXPECT_EQ(Text("meU") + "|" + Text("meV") + "|" + Text("meW"), "-0.5|+0.5|0");
    Form->NegUVW("meV");
    // Three lines with text around a number: the "x" is dropped, while "2,5" keeps its comma and
    // "-3e2" its exponent, as both are taken over as written.
    Keys.Clipboard = "1\n2,5\nx-3e2\n";
    Form->NegUVW("meU");
    EXPECT_EQ(Text("meU") + "|" + Text("meV") + "|" + Text("meW"), "1|2,5|-3e2");
    // Two or four lines are no vector. U is "1" from the paste before, so the first round gives
    // "-1" and the second turns it back to "+1".
    for (const auto& [clip, u] : {std::pair{"1\n2", "-1"}, std::pair{"1\n2\n3\n4", "+1"}}) {
        Keys.Clipboard = clip;
        Form->NegUVW("meW");
        EXPECT_EQ(Text("meU"), u) << "negated, not pasted";
    }
    Form->UserSetItem("cbDirOrg", dirYM);
    Form->CbDirOrgDblClick();
    EXPECT_EQ(Text("cbDirOrg"), "+Y");
}

// A parent other than 0 is shown in red, and the position fields turn grey. Emptying the field
// counts as no parent: it shows "0" again and the colours return to normal.
TEST_F(KonsolenMultiInputs, ParentAdaptationColours) {
    Activate(NewAda());
    Form->UserSetText("spParentAda", "2");
    EXPECT_EQ(Form->FontColor["spParentAda"], clRed);
    EXPECT_EQ(Form->FontColor["meY"], clGray);
    Form->UserSetText("spParentAda", "");
    EXPECT_EQ(Text("spParentAda"), "0");
    EXPECT_EQ(Form->FontColor["meX"], clWindowText);
    EXPECT_EQ(Form->FontColor["spParentAda"], clWindowText);
}

// A typed angle is rounded to the spin step only 250 ms after the last key, and the step depends
// on the field and the angle: 37 leaves a step of 1, 45 one of 15, 180 one of 90. In the last row
// the field works in steps of 90, so 100 becomes 90.
TEST_F(KonsolenMultiInputs, RotationSnapsOnceAfterTheLastKey) {
    struct TCase {
        const char* Spin;
        TTexts Typed;
        const char* Snapped;
        int Increment;
    } cases[] = {
        {"spRotAnlage", {"3", "37"}, "37", 1},  {"spRotAnlage", {"4", "45"}, "45", 15},
        {"spRotAnlage", {"3", "30"}, "30", 15}, {"spRotAnlage", {"1", "18", "180"}, "180", 90},
        {"spRotAnlage", {"0"}, "0", 5},         {"spRotVerstellXY", {"1", "10", "100"}, "90", 90},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Spin + std::string(" ") + c.Typed.back());
        Model.Adaptations().Clear();
        // A new form for each round, so that neither a pending rounding nor the spin steps of the
        // round before remain.
        Form = std::make_unique<F>(Host, *Sched);
        Activate(NewAda());
        for (const std::string& t : c.Typed) {
            if (std::string(c.Spin) == "spRotAnlage") {
                Form->SpRotKeyDown(c.Spin);
            }
            Form->UserSetText(c.Spin, t);
            Advance(100);
        }
        // Each key restarts the wait. With three keys 100 ms apart, 300 ms have passed since the
        // first but only 100 since the last, so the text must still be as typed. The next 150 ms
        // complete the 250.
        EXPECT_EQ(Text(c.Spin), c.Typed.back()) << "not before 250 ms";
        Advance(150);
        EXPECT_EQ(Text(c.Spin), c.Snapped);
        EXPECT_EQ(Form->SpinIncrement[c.Spin], c.Increment);
    }
}

TEST_F(KonsolenMultiInputs, IntersectionWithTheWorkpieceFace) {
    TAda& a = NewAda();
    a.U = "0";
    a.V = "0";
    a.W = "2";
    Activate(a);
    // Nobody answers cmd.GetFaceVertex yet, as the spy is created further down. The form must
    // report that no intersection was found and leave the position as it was.
    Form->Click("btnFaceLineSec");
    EXPECT_EQ(Messages(),
              TTexts{"es konnte kein Schnittpunkt in der Anlagerichtung ermittelt werden"});
    EXPECT_EQ(Text("meX"), "10");

    TCommandSpy face("cmd.GetFaceVertex");
    // The normal differs from the contact direction by about 0.00006°, too little for a question.
    // The position is rounded to three decimals, 1.23456 to 1.235.
    face.Answer = TVertex3D{{1.23456, 2, 3}, {0, 0.000001, 1}};
    Ui.Shown.clear();
    Form->Click("btnFaceLineSec");
    EXPECT_EQ(face.Sent, (TVertex3D{{10, 20, 30}, {0, 0, 1}})) << "the direction normalised";
    EXPECT_TRUE(Ui.Shown.empty()) << "below 0.01° nothing is asked";
    EXPECT_EQ(Text("meX") + " " + Text("meY") + " " + Text("meZ"), "1.235 2 3");

    // The angle between 0, 0, 1 and 0, 1, 1 is 45°, so the form asks whether to take over the
    // direction. OnFace false adds the second message. The vector is entered as received, 1 and 1,
    // and not normalised.
    face.Answer = TVertex3D{{5, 5, 5}, {0, 1, 1}};
    face.OnFace = false;
    Ui.Answers = {IDYES};
    Form->Click("btnFaceLineSec");
    EXPECT_EQ(Messages(), (TTexts{"Der Flächenvektor weicht um 45° von der Anlagerichtung ab.\r"
                                  "Soll die Anlagerichtung überschrieben werden?",
                                  "ungenauer Messwert"}));
    EXPECT_EQ(Text("meV") + "|" + Text("meW"), "1|1");
}

TEST_F(KonsolenMultiInputs, MeasuringWindowTickets) {
    TMeasureForm m;
    // Sends a command with the measuring window as sender and no data, so the form has to get the
    // points from the sender.
    auto send = [&](const char* Cmd) {
        auto t = std::make_unique<TSysStringTicket>(&m, Cmd, nullptr);
        return t->Send();
    };
    Activate(NewAda());
    // a circle through three points: its centre and normal
    m.Enter({0, 0, 0}, {0, 0, 1}, false);
    m.Enter({2, 0, 0}, {0, 0, 1}, false);
    m.ClickCircleCenter();
    m.Enter({1, 1, 0}, {0, 0, 1}, false);
    // The point 1, 0, 0 is at distance 1 from all three points entered, so that is the centre
    // expected in the position fields below.
    ASSERT_TRUE(m.CircleValid());
    Ui.Answers = {IDNO};
    EXPECT_TRUE(send("cmd.Accept.Click"));
    EXPECT_EQ(Text("meX"), "10") << "no";
    Ui.Answers = {IDYES};
    send("cmd.Accept.Click");
    EXPECT_EQ(Messages().back(), "Die Koordinaten der aktuellen Adaption mit den Koordinaten des "
                                 "Messfensters überschrieben.\rSind sie sicher ?");
    EXPECT_EQ(Text("meX") + " " + Text("meY") + " " + Text("meZ"), "1 0 0");
    EXPECT_EQ(Text("cbDirOrg"), "+Z");

    // the CNC system with two points: the double-ball adapter
    TMeasureForm two;
    Model.System = sysCNC;
    two.Enter({1, 2, 3}, {0, 0, 1}, false);
    two.Enter({4, 5, 6}, {1, 0, 0}, false);
    // Two questions follow each other here: one about overwriting the position, one about changing
    // the kind to the double-ball adapter.
    Ui.Answers = {IDYES, IDYES};
    auto t = std::make_unique<TSysStringTicket>(&two, "cmd.Accept.Click", nullptr);
    t->Send();
    EXPECT_EQ(Messages().back(), "Zwei Messpunkte angewählt, Anlage-Art auf Doppelkugel-Adapter "
                                 "ändern?");
    EXPECT_EQ(Item("cbAnlageOrg"), anDopKu);
    EXPECT_EQ(Text("meDimAn"), "N92650");
    // The first point goes into the position fields, the second into the name: QX, QY and QZ hold
    // its coordinates 4, 5, 6 and NX, NY, NZ its normal 1, 0, 0.
    EXPECT_EQ(Text("edBez"), "< QX4 QY5 QZ6 NX1 NY0 NZ0 ND1.00 NF30 NK10 >");
    EXPECT_EQ(Text("meX") + " " + Text("meY") + " " + Text("meZ"), "1 2 3");

    // the direction alone: only a unit normal
    TMeasureForm dir;
    // A normal of length 0.5 is refused, and the message gives the length. After SetN the same
    // ticket is sent again and succeeds, which shows that the window is read when the ticket is
    // sent and not when it is created.
    dir.Enter({0, 0, 0}, {0, 0.5, 0}, false);
    auto d = std::make_unique<TSysStringTicket>(&dir, "cmd.Accept.ControlClick", nullptr);
    d->Send();
    EXPECT_EQ(Messages().back(), "Der Richtungsvektor des Messfensters ist unzulässig "
                                 "(Länge=0.500000000)");
    dir.SetN(0, {0, -1, 0});
    Ui.Answers = {IDYES};
    d->Send();
    EXPECT_EQ(Text("meU") + "|" + Text("meV") + "|" + Text("meW"), "0|-1|0");
}

// Accepting with Shift puts the point into a new adaptation behind the existing one. Of the two
// points entered, the last, 7, 8, 9, is used. The kind is the point contact with the default
// article from the fixture.
TEST_F(KonsolenMultiInputs, MeasuredPointIntoANewAdaptation) {
    TCommandSpy activate("cmd.ActivateAdaptation");
    TMeasureForm m;
    m.Enter({0, 0, 0}, {0, 0, 1}, false);
    m.Enter({7, 8, 9}, {0, 0, 1}, false);
    TAda& a = Activate(NewAda());
    Ui.Answers = {IDYES};
    // Replaces the window's own query of the Shift key, so the result does not depend on the real
    // keyboard.
    m.ShiftDown = [] { return false; };
    auto t = std::make_unique<TSysStringTicket>(&m, "cmd.Accept.ShiftClick", nullptr);
    t->Send();
    ASSERT_EQ(Model.Adaptations().Count(), 2);
    ASSERT_EQ(activate.Seen.size(), 1u);
    EXPECT_EQ(activate.Seen[0].first, "Delayed=False");
    EXPECT_EQ(activate.Seen[0].second, &Model.Adaptations().Items(1));
    EXPECT_EQ(Host.Calls, TTexts{"table"});
    EXPECT_EQ(Text("meX") + " " + Text("meY") + " " + Text("meZ"), "7 8 9");
    EXPECT_EQ(Item("cbAnlageOrg"), anPkt);
    EXPECT_EQ(Text("meDimAn"), "N67660");
    (void)a;
}

// A single mark follows the box checked last: first in the panel of cbkKanR, then in that of
// cbkOnlyAda. Clicking the mark unchecks the box it stands beside, hides the mark and restores the
// colour.
TEST_F(KonsolenMultiInputs, CheckedMarkUnchecksItsBox) {
    Activate(NewAda());
    Form->UserSetChecked("cbkKanR", true);
    EXPECT_TRUE(Form->CheckedMark.Visible);
    EXPECT_EQ(Form->CheckedMark.Panel, "AnDimPanel");
    EXPECT_EQ(Form->FontColor["cbkKanR"], clMaroon);
    Form->UserSetChecked("cbkOnlyAda", true);
    EXPECT_EQ(Form->CheckedMark.Panel, "PosPanel");
    EXPECT_EQ(Form->CheckedMark.Tag, 1);
    Form->Click("CheckedImage");
    EXPECT_FALSE(Form->Ctrl("cbkOnlyAda").Checked);
    EXPECT_FALSE(Form->CheckedMark.Visible);
    EXPECT_EQ(Form->FontColor["cbkOnlyAda"], clBlack);
    // Over the number panel the hint is asked for with the current adaptation; over the position
    // panel it is taken back by passing null, hence "hint 1" and then "hint".
    Form->PnAdaRefIdMouseMove();
    Form->PosPanelMouseMove();
    EXPECT_EQ(Host.Calls, (TTexts{"hint 1", "hint"}));
}

// ---- pattern files and default templates ----

TEST_F(KonsolenMultiInputs, PatternFilesSavedLoadedAndInserted) {
    Host.StartFolder = Folders.Data("muster");
    ForceFolderPath(Host.StartFolder);
    const std::string file = JoinPath(Host.StartFolder, "Zapfen.ada");
    TAda& a = Activate(NewAda(anBmB, "DA16 L40"));
    TAda& b = NewAda(anPkt, "K5");

    Host.DialogFile = file;
    // Without a kind the adaptation counts as empty and is not written. The dialog has opened by
    // then, so Calls later holds two "save" entries although only one file was written.
    a.Anlage = anUndefined;
    Form->KonPop.clear();
    Form->MiSaveMusterClick();
    EXPECT_EQ(Messages(), TTexts{"Leere Adaption kann nicht gespeichert werden!"});
    EXPECT_FALSE(FileExists(file));
    a.Anlage = anBmB;
    Form->MiSaveMusterClick();
    ASSERT_TRUE(FileExists(file));
    EXPECT_EQ(Host.Calls, (TTexts{"save " + Host.StartFolder, "save " + Host.StartFolder}));

    Activate(b);
    // Without inserting, the pattern overwrites the current adaptation, both in the model and in
    // the fields.
    Form->LoadPattern(false);
    EXPECT_EQ(b.DimAn, "DA16 L40");
    EXPECT_EQ(Text("meDimAn"), "DA16 L40");

    Host.Calls.clear();
    Form->LoadPattern(true);
    ASSERT_EQ(Model.Adaptations().Count(), 3);
    TAda& inserted = Model.Adaptations().Items(1);
    EXPECT_EQ(&Model.Adaptations().Items(2), &b) << "before the current one";
    EXPECT_EQ(inserted.Bez, "Zapfen.ada");
    // The table must be rebuilt before the change to the new adaptation, since the new row has to
    // exist by then.
    EXPECT_EQ(Host.Calls, (TTexts{"open " + Host.StartFolder, "table",
                                  "change " + IntToStr(inserted.RefId())}));
    EXPECT_EQ(Form->CurrAda(), &inserted);

    Host.DialogFile.clear();
    Form->LoadPattern(true);
    EXPECT_EQ(Model.Adaptations().Count(), 3) << "cancelled";
}

TEST_F(KonsolenMultiInputs, DefaultTemplatesUserCopyFirst) {
    TAda& a = Activate(NewAda(anBmB, "DA16 L40"));
    // Two places for the same template name: the user's copy in the application data folder and
    // the shipped one. Reading prefers the user's copy; saving goes only there.
    const std::string user = F::DefaultTemplateFile(a, true);
    const std::string shipped = F::DefaultTemplateFile(a, false);
    EXPECT_EQ(user, JoinPath3(AppDataDir(), "ada-defaults", a.DefaultTemplateName() + ".ada"));
    Form->LoadDefaultTemplate();
    EXPECT_EQ(Text("meDimAn"), "DA16 L40") << "no default template: nothing changes";

    const auto t = a.CreateCopy(true);
    t->DimAn = "DA8 L20";
    ForceFolderPath(ExtractFileDir(shipped));
    t->WriteTemplateTo(shipped);
    EXPECT_EQ(F::FindDefaultTemplate(a), shipped);
    Form->LoadDefaultTemplate();
    EXPECT_EQ(Text("meDimAn"), "DA8 L20");

    Form->UserSetText("meDimAn", "DA9 L20");
    // The typed text must first reach the adaptation, from which the template is then written.
    Form->CheckAndSaveCurrAda();
    Form->SaveAsDefaultTemplate();
    EXPECT_TRUE(Ui.Shown.empty()) << "no user copy yet: nothing asked";
    EXPECT_EQ(F::FindDefaultTemplate(a), user);
    // The user copy exists by now, so the form asks first. After the "no" it must still hold "DA9
    // L20" and not the "DA10 L20" just typed.
    Ui.Answers = {IDNO};
    Form->UserSetText("meDimAn", "DA10 L20");
    Form->CheckAndSaveCurrAda();
    Form->SaveAsDefaultTemplate();
    EXPECT_EQ(Messages(),
              TTexts{"vorhandene Vorlage " + ExtractFileName(user) + " überschreiben ?"});
    TAda probe(1, nullptr, nullptr);
    probe.ReadTemplateFrom(user);
    EXPECT_EQ(probe.DimAn, "DA9 L20");
    probe.ReadTemplateFrom(shipped);
    EXPECT_EQ(probe.DimAn, "DA8 L20") << "the shipped file is never written";

    Form->FillPopupMenu();
    // Finds the menu entry by the start of its caption, because the rest varies with the template
    // name, and marks a disabled one with " (aus)". An empty result means that there is no such
    // entry.
    auto caption = [&] {
        for (const F::TMenuItem& m : Form->KonPop) {
            if (m.Caption.rfind("als Vorgabe", 0) == 0) {
                return m.Caption + (m.Enabled ? "" : " (aus)");
            }
        }
        return std::string();
    };
    EXPECT_EQ(caption(), "als Vorgabe für " + a.DefaultTemplateName() + " speichern");
    a.Anlage = anUndefined;
    Form->FillPopupMenu();
    EXPECT_EQ(caption(), "als Vorgabe speichern (aus)");
}

// The template's name needs a profile. With none in the model or the adaptation the path is empty;
// a kit profile in KPF2 is enough to supply one. IsKitAdaptation must accept null.
TEST_F(KonsolenMultiInputs, WithoutAnyProfileThereIsNoDefaultTemplate) {
    Model.Profile = pfUndefined;
    TAda& a = NewAda();
    EXPECT_EQ(F::DefaultTemplateFile(a, true), "");
    EXPECT_EQ(F::FindDefaultTemplate(a), "");
    EXPECT_FALSE(F::IsKitAdaptation(&a));
    EXPECT_FALSE(F::IsKitAdaptation(nullptr));
    a.KPF2 = pfKB40D;
    EXPECT_TRUE(F::IsKitAdaptation(&a));
    EXPECT_NE(F::DefaultTemplateFile(a, false), "");
}

// ---- navigation, search and further commands ----

TEST_F(KonsolenMultiInputs, PopupListsEveryAdaptationOnceAndJumps) {
    TAda& a = NewAda();
    a.Bez = "links";
    NewAda().Bez = "mitte";
    NewAda().Bez = "rechts";
    Activate(a);
    Form->FillPopupMenu();
    // Filled a second time on purpose: the old entries must be replaced, not added to, which the
    // count of three below confirms.
    Form->FillPopupMenu();
    ASSERT_GE(Form->KonPop.size(), 5u);
    TTexts top;
    for (size_t i = 0; i < 4; ++i) {
        top.push_back(Form->KonPop[i].Caption);
    }
    EXPECT_EQ(top, (TTexts{"Zeile:1 = Ada-1 [links]", "Zeile:2 = Ada-2 [mitte]",
                           "Zeile:3 = Ada-3 [rechts]", "-"}));
    size_t entries = 0;
    for (const F::TMenuItem& m : Form->KonPop) {
        entries += m.Tag == 999;
        EXPECT_NE(m.Caption, "Send to FreeStyle-Tree");
    }
    EXPECT_EQ(entries, 3u);

    TCommandSpy activate("cmd.ActivateAdaptation");
    // The caption comes back from the menu with an "&" before the digit. It must be ignored so
    // that "Zeile:&2" leads to row 2, which is index 1 in the list.
    Form->AdaDrombelClick("Zeile:&2 = Ada-2 [mitte]");
    ASSERT_EQ(activate.Seen.size(), 1u);
    EXPECT_EQ(activate.Seen[0].first, "Delayed=True");
    EXPECT_EQ(activate.Seen[0].second, &Model.Adaptations().Items(1));
    EXPECT_EQ(Host.Calls, TTexts{"measure clear"});
    Form->AdaDrombelClick("Zeile:9 = Ada-9 []");
    EXPECT_EQ(activate.Seen.size(), 1u) << "no such row";
}

// Both ends send a ticket too, but with null as its target: going back from the first means no
// action, going forward from the last a new adaptation. The spy only records, so the form stays
// where it is and both clicks start from the same adaptation.
TEST_F(KonsolenMultiInputs, ForwardAndBackAtBothEnds) {
    TAda& a = NewAda();
    TAda& b = NewAda();
    TAda& c = NewAda();
    TCommandSpy activate("cmd.ActivateAdaptation");
    struct TCase {
        TAda* Current;
        const char* Hint;
        TAda* Up;
        TAda* Down;
    } cases[] = {
        {&a, "zurück: keine Aktion - vor: Adaption 2", &b, nullptr},
        {&b, "zurück: Adaption 1 - vor: Adaption 3", &c, &a},
        {&c, "zurück: Adaption 2 - vor: Neuanlage", nullptr, &b},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Hint);
        Activate(*k.Current);
        EXPECT_EQ(Form->FwdBwd.Hint, k.Hint);
        EXPECT_EQ(Form->FwdBwd.Position, k.Current->RefId());
        EXPECT_TRUE(Form->FwdBwd.Enabled);
        activate.Seen.clear();
        Form->FwdBwdClick(true);
        Form->FwdBwdClick(false);
        ASSERT_EQ(activate.Seen.size(), 2u);
        EXPECT_EQ(activate.Seen[0].second, k.Up);
        EXPECT_EQ(activate.Seen[1].second, k.Down);
    }
    // With two adaptations being edited together there is no single neighbour to go to.
    Form->DoActivate({&a, &b});
    EXPECT_FALSE(Form->FwdBwd.Enabled) << "multi-editing";
}

// Searches the field that has the focus for the value it shows. Without Equal a partial match is
// enough: "0" is found in "0", "10" and "-0.5" but not in "5". With Equal only adaptation 1
// remains. Shift lists the adaptations that do not match.
TEST_F(KonsolenMultiInputs, FieldSearch) {
    for (const char* z : {"0", "10", "-0.5", "5"}) {
        NewAda().Z = z;
    }
    Model.Adaptations().Items(3).SonderLG = true;
    Activate(Model.Adaptations().Items(0));
    Host.Panels.clear();
    Form->SearchAdaptations(false);
    EXPECT_TRUE(Host.Panels.empty()) << "no focused control";
    struct TCase {
        const char* Control;
        bool Equal, Shift;
        const char* Panel;
    } cases[] = {
        {"meZ", false, false, "Z: gefundene gleiche Adaptionen: 1, 2, 3"},
        {"meZ", false, true, "Z: gefundene ungleiche Adaptionen: 4"},
        {"meZ", true, false, "Z: gefundene gleiche Adaptionen: 1"},
        {"cbkSonder", true, true, "Sonder: gefundene ungleiche Adaptionen: 4"},
        {"cbDirOrg", false, false, "DirOrg: gefundene gleiche Adaptionen: 1, 2, 3, 4"},
    };
    for (const TCase& c : cases) {
        Form->FocusedControl = c.Control;
        Keys.Shift = c.Shift;
        Form->SearchAdaptations(c.Equal);
        EXPECT_EQ(Host.Panels[3], c.Panel);
    }
    Host.Panels.clear();
    Form->FocusedControl = "meZ";
    // The control now differs from the adaptation's own value. Nothing is found for "7", which
    // shows that the text on screen is searched for and not the saved one.
    Form->Ctrl("meZ").Text = "7";
    Keys.Shift = false;
    Form->SearchAdaptations(false);
    EXPECT_TRUE(Host.Panels.empty()) << "nothing found: the status bar stays";
}

// The builder is started only after a successful save; the second click, with SaveOk false, ends
// after "save project". The CATIA button exports directly without Shift. With Shift it turns to
// saving, and as SaveOk is still false, nothing follows.
TEST_F(KonsolenMultiInputs, RemoteButtons) {
    Activate(NewAda());
    Form->Click("btnRemoteStart");
    Host.SaveOk = false;
    Form->Click("btnRemoteStart");
    Form->Click("btnRemoteCatOut");
    Keys.Shift = true;
    Form->Click("btnRemoteCatOut");
    EXPECT_EQ(Host.Calls,
              (TTexts{"save project", "builder 2", "save project", "catia", "save project"}));
}

// xLeft enables only the visualisation, xBoth the lathe program as well, and xNone or xRight
// neither. While two adaptations are being edited, both entries stay disabled even with xBoth.
TEST_F(KonsolenMultiInputs, ContactPopupStatesAndTheLatheCommand) {
    TAda& a = NewAda(anBmB, "N123456");
    TAda& b = NewAda();
    struct TCase {
        TxBool Lathe;
        bool Two, Visual, Program;
    } cases[] = {
        {xNone, false, false, false},  {xLeft, false, true, false}, {xBoth, false, true, true},
        {xRight, false, false, false}, {xBoth, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(TEnum<TxBool>::Name(c.Lathe) + (c.Two ? " two" : ""));
        Host.Lathe = c.Lathe;
        if (c.Two) {
            Form->DoActivate({&a, &b});
        } else {
            Activate(a);
        }
        Form->PmAnlagePopup();
        EXPECT_EQ(Form->MiAnlageVisualisierung.Enabled, c.Visual);
        EXPECT_EQ(Form->MiDrehprogramm.Enabled, c.Program);
    }
    Activate(a);
    Form->MiDrehprogrammClick();
    EXPECT_EQ(Host.Calls, TTexts{"lathe N123456"});
}

TEST_F(KonsolenMultiInputs, AnalysisNeedsAStepFileAndReportsAnInstanceThatCannotStart) {
    const std::string dir = Folders.ProjectFolder();
    Host.Lathe = xLeft;
    Activate(NewAda(anBmB, "N4712"));
    Form->MiAnlageVisualisierungClick();
    EXPECT_EQ(Host.Job, "") << "no STEP file: nothing runs";
    // The file is named after the article number without its "N": "N4712" leads to 4712.stp in the
    // project folder.
    WriteTextFile(JoinPath(dir, "4712.stp"), "ISO-10303-21;");
    // An instance that cannot start must end in a message box with the reason, and the exception
    // must not leave the click handler.
    Host.FreeCadError = "freecadcmd nicht gefunden";
    Form->MiAnlageVisualisierungClick();
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("freecadcmd nicht gefunden"), std::string::npos);
    Host.FreeCadError.clear();
    Form->MiAnlageVisualisierungClick();
    EXPECT_NE(
        Host.Job.find("  cc = ccClass (" + PythonStringLiteral(JoinPath(dir, "4712.stp")) + ")"),
        std::string::npos);
    // The file is still there, so the only reason left for running nothing is the host's answer
    // xNone. The handler checks this itself and does not rely on the menu having been opened
    // before.
    Host.Lathe = xNone;
    Host.Job.clear();
    Form->MiAnlageVisualisierungClick();
    EXPECT_EQ(Host.Job, "") << "the disabled entry runs nothing";
}

// Article text and path become Python string literals: each quotation mark gets a backslash and
// the backslash in the path is doubled, while "ä" stays as it is. Without this a quotation mark in
// the text would end the string early and break the script.
TEST_F(KonsolenMultiInputs, AnalysisJobCarriesTextsAsLiterals) {
    const auto job = F::AnalysisJob(3, "N123 \"Bolzen\" ä", "/data/a\\b.step");
    EXPECT_EQ(job->Name(), "job");
    TTexts lines;
    for (int i = 0; i < job->Lines().Count(); ++i) {
        lines.push_back(job->Lines()[i]);
    }
    EXPECT_EQ(lines,
              (TTexts{"from ColorCutter import ColorCutterClass as ccClass", "",
                      "def job ():", "  print (3, \"N123 \\\"Bolzen\\\" ä\")",
                      "  cc = ccClass (\"/data/a\\\\b.step\")", "  cc.execute ()", "#enddef"}));
}

} // namespace
