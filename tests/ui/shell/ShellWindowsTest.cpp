// The cores of the start menu, the profile assistant and the parameter window.
#include <gtest/gtest.h>

#include "BaseModelObjects.h"
#include "GestalterParams.h"
#include "GestalterUtils.h"
#include "Pathes.h"
#include "ProfilAssi.h"
#include "QvTestSupport.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysTicket.h"
#include "SysUiHook.h"
#include "StartMenu.h"

namespace {

// ---- start menu ---------------------------------------------------------------------------------

class StartMenuTest : public testing::Test {
protected:
    // The path is a global setting and the menu takes its templates from there. TearDown empties
    // it so that no later test finds the folder of this one.
    void SetUp() override { PathSettings().SystemPath = Tmp.Path(); }
    void TearDown() override { PathSettings().SystemPath.clear(); }
    // A zip archive with a picture beside it (or without).
    void Template(const std::string& Name, bool Picture = true) {
        // the end record of an empty archive
        WriteTextFile(Tmp / (Name + ".qvx"), std::string("PK\x05\x06") + std::string(18, '\0'));
        if (Picture) {
            WriteTextFile(Tmp / (Name + ".jpg"), "jpg");
        }
    }
    TTempFolder Tmp;
    // The hook has to stand before the scope that refers to it: members are built in this order
    // and destroyed in the reverse one.
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TStartForm Menu;
};

TEST_F(StartMenuTest, WindowSizeFollowsTheButtons) {
    // All nine templates lie in the folder, but each case adds only its first ones by name, so the
    // size depends on the buttons and not on the files.
    for (int i = 0; i < 9; ++i) {
        Template(IntToStr(i));
    }
    struct TCase {
        int Templates, Width, Height;
    };
    // Four buttons fill a row. One button needs 179 and each further column 159 more, so 179 + 3 *
    // 159 = 656 is the full width. A row adds 120 to the height: 160, 280 and 400 for one, two and
    // three rows.
    for (const TCase& c : {TCase{1, 179, 160}, TCase{5, 656, 280}, TCase{9, 656, 400}}) {
        SCOPED_TRACE(c.Templates);
        // A new form for each case, because buttons add up and Tag counts them.
        TStartForm menu;
        for (int i = 0; i < c.Templates; ++i) {
            ASSERT_TRUE(menu.CreateButton(IntToStr(i) + ".qvx"));
        }
        EXPECT_EQ(menu.Tag, c.Templates);
        EXPECT_EQ(menu.Width, c.Width);
        EXPECT_EQ(menu.Height, c.Height);
    }
    TStartForm five;
    for (int i = 0; i < 5; ++i) {
        five.CreateButton(IntToStr(i) + ".qvx");
    }
    // Index 3 is the last column, left edge 3 * 159 + 8 = 485. Index 4 wraps to the first column,
    // one row lower at 8 + 120 = 128.
    EXPECT_EQ(five.Buttons[3].Rect, (TFormRect{3 * 159 + 8, 8, 149, 110}));
    EXPECT_EQ(five.Buttons[4].Rect, (TFormRect{8, 128, 149, 110}));
}

TEST_F(StartMenuTest, FilesThatAreNoTemplatesGetNoButton) {
    WriteTextFile(Tmp / "plain.qvx", "[Allgemein]");
    WriteTextFile(Tmp / "plain.jpg", "jpg");
    Template("nopicture", false);
    Template("good");
    EXPECT_FALSE(Menu.CreateButton("plain.qvx"));
    EXPECT_TRUE(Hook.Shown.empty()) << "a plain text file is skipped silently";
    // This one is a template by its content, so the user is told what is missing, whereas a file
    // that is no archive is passed over without a word.
    EXPECT_FALSE(Menu.CreateButton("nopicture.qvx"));
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text,
              "TStartForm.CreateButton: Bilddatei \"" + Tmp / "nopicture.jpg" + "\" fehlt");
    Hook.Shown.clear();
    Menu.AutoStart = true;
    // FormShow goes through the folder by itself. One button for three .qvx files shows that it
    // applies the same checks, and that the refused calls above left no button behind.
    EXPECT_TRUE(Menu.FormShow());
    ASSERT_EQ(Menu.Buttons.size(), 1u);
    EXPECT_EQ(Menu.Buttons[0].FileName, "good.qvx");
}

TEST_F(StartMenuTest, AnEmptyFolderClosesTheMenu) {
    int delay = 0;
    // Takes the place of the timer and keeps the delay asked for, so the test need not wait.
    Menu.CloseLater = [&](int Ms) { delay = Ms; };
    Menu.AutoStart = true;
    EXPECT_FALSE(Menu.FormShow());
    EXPECT_EQ(delay, 50);
    EXPECT_TRUE(Hook.Shown.empty());
    Menu.AutoStart = false;
    // Set back to 0, or the value of the first call would satisfy the check of the second.
    delay = 0;
    EXPECT_FALSE(Menu.FormShow());
    EXPECT_EQ(delay, 50);
    // Without AutoStart the user opened the menu and gets a message; with it the empty folder was
    // passed over silently. The menu closes after 50 ms in both cases.
    ASSERT_EQ(Hook.Shown.size(), 1u);
    EXPECT_EQ(Hook.Shown[0].Text, "keine Startmenüeinträge in \"" + Tmp.Path() + "\" gefunden");
}

// A cancelled change question used to leave the template name set for a file never opened.
TEST_F(StartMenuTest, ChoosingSendsOpenAndThenSetsTheNameOfALoadedTemplate) {
    Template("t");
    // Builds the button that the clicks with index 0 below refer to.
    Menu.FormShow();
    std::vector<std::string> log;
    bool load = true;
    struct TReceiver : TObject {
        std::vector<std::string>* Log;
        bool* Load;
        bool Loaded = false;
        void On(TSysTicket* T) {
            if (T->Command() == "cmd.Open") {
                Log->push_back("Open " + T->Params());
                // Assigned and not just set to true, so a second open that is cancelled clears the
                // result of the first. This plays a file that was opened or a question that was
                // answered with cancel.
                Loaded = *Load;
            }
        }
    } r;
    r.Log = &log;
    r.Load = &load;
    TicketController().RegisterTicketHandler(&r, &TReceiver::On);
    // Asked after the ticket has been handled: the name is set only if the file really is loaded
    // by then.
    Menu.IsLoaded = [&](const std::string&) { return r.Loaded; };
    Menu.SetTemplateName = [&](const std::string& N) { log.push_back("Name " + N); };
    Menu.Close = [&] { log.push_back("Close"); };
    Menu.VImageClick(0);
    const std::string path = Tmp / "t.qvx";
    EXPECT_EQ(log, (std::vector<std::string>{"Open " + path, "Name " + path, "Close"}));
    log.clear();
    load = false;
    Menu.VImageClick(0);
    // The menu closes even when nothing was loaded; only the step that sets the name is left out.
    EXPECT_EQ(log, (std::vector<std::string>{"Open " + path, "Close"}));
    // The controller is global while the receiver and its log are locals, so the handler has to go
    // before they do.
    TicketController().UnregisterTicketHandler(&r, &TReceiver::On);
}

// ---- profile assistant ------------------------------------------------------------------------

class ProfilAssiTest : public testing::Test {
protected:
    // OK writes the chosen profile into the current model, a global pointer. TearDown takes it
    // back before Model is destroyed.
    void SetUp() override { SetCurrentBaseModel(&Model); }
    void TearDown() override { SetCurrentBaseModel(nullptr); }
    TBaseModel Model;
    TProfilAssiForm Assi;
};

TEST_F(ProfilAssiTest, Recommendation) {
    struct TCase {
        const char* Why;
        int Size, Mat, Prop;
        const char* Weight;
        int S, PW;
        TProfil Profile;
    };
    // S gives the number in the profile's name, PW its last letter: 2 stands with D and 3 with T,
    // so 25 and 3 make pfQv25T. Index -1 stands for a typed text that is no row of the list.
    const TCase cases[] = {
        {"start inputs: 30 kg gives a triple 25", 2, 0, 2, "30", 25, 3, pfQv25T},
        {"the same with 1 kg", 2, 0, 2, "1", 25, 2, pfQv25D},
        {"very large aluminium", 4, 1, 1, "15", 40, 3, pfQv40T},
        {"miniature plastic stays 16", 0, 2, 3, "5", 16, 2, pfQv16D},
        {"heavy large", 3, 1, 2, "350", 50, 3, pfQv50T},
        {"large steel 150 kg", 3, 0, 2, "150", 50, 2, pfQv50D},
        {"typed texts match no row", 1, -1, -1, " +60kg", 40, 2, pfQv40D},
        {"no digits read as 0", 3, 5, 2, "abc", 25, 2, pfQv25D},
        {"very large, very labile", 4, 5, 4, "500", 50, 3, pfQv50T},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        Assi.SetSize(c.Size);
        Assi.SetMat(c.Mat);
        Assi.SetProp(c.Prop);
        // The weight has to come last, because choosing a material puts in a weight of its own and
        // would overwrite it.
        Assi.SetWeight(c.Weight);
        // Size and width are ready after the setters alone. Only bOkClick carries them into the
        // model.
        EXPECT_EQ(Assi.S, c.S);
        EXPECT_EQ(Assi.PW, c.PW);
        Assi.bOkClick();
        EXPECT_EQ(Model.Profile, c.Profile);
    }
    Assi.SetSize(2);
    Assi.SetMat(0);
    Assi.SetProp(2);
    Assi.SetWeight("30");
    EXPECT_EQ(Assi.ResultText(), "| o o o |     Qv25");
}

TEST_F(ProfilAssiTest, MaterialSetsItsWeightAndTypedTextsGiveMinusOne) {
    Assi.SetMat(1);
    EXPECT_EQ(Assi.Weight(), "15");
    // A text that is no row leaves the weight as it was, here the 15 of the row before. "Glas" is
    // row 3 and brings its own 10.
    Assi.SetMatText("Holz");
    EXPECT_EQ(Assi.MatIndex(), -1);
    EXPECT_EQ(Assi.Weight(), "15");
    Assi.SetMatText("Glas");
    EXPECT_EQ(Assi.MatIndex(), 3);
    EXPECT_EQ(Assi.Weight(), "10");
    Assi.SetPropText("ziemlich");
    EXPECT_EQ(Assi.PropIndex(), -1);
}

TEST_F(ProfilAssiTest, SectionWrittenAndRead) {
    TSysIniFile ini;
    ini.WriteString("Auswahl", "Alt", "x");
    Assi.SetSize(4);
    Assi.SetMatText("Holz");
    Assi.SetPropText("Labil");
    Assi.SetWeight("42");
    Assi.WriteToIniFile(ini);
    EXPECT_FALSE(ini.EntryExists("Auswahl", "Alt")) << "the section is erased first";
    EXPECT_EQ(ini.ReadInteger("Auswahl", "Material"), -1);
    TProfilAssiForm other;
    other.ReadFromIniFile(ini);
    EXPECT_EQ(other.SizeIndex(), 4);
    EXPECT_EQ(other.MatIndex(), -1);
    EXPECT_EQ(other.PropIndex(), 3);
    EXPECT_EQ(other.Weight(), "42");
    // S is worked out again from the inputs read, so both forms must agree on it.
    EXPECT_EQ(other.S, Assi.S);
    // a design without the section shows the reset inputs
    TSysIniFile empty;
    // The reset has to come before the read: it supplies the values that stay when the section is
    // missing.
    other.ResetForNewProject();
    other.ReadFromIniFile(empty);
    EXPECT_EQ(other.SizeIndex(), 2);
    EXPECT_EQ(other.MatIndex(), 0);
    EXPECT_EQ(other.PropIndex(), 2);
    EXPECT_EQ(other.Weight(), "1");
}

TEST_F(ProfilAssiTest, AbortRestoresTheInputsAndLeavesTheProfile) {
    // A KB profile, which none of the recommendations above gives, so any write by the assistant
    // would show.
    Model.Profile = pfKB25D;
    // Keeps the inputs that bAbbrClick brings back, and so must run before the changes.
    Assi.FormActivate();
    Assi.SetSize(0);
    Assi.SetMat(4);
    Assi.SetWeight("999");
    Assi.bAbbrClick();
    EXPECT_EQ(Assi.SizeIndex(), 2);
    EXPECT_EQ(Assi.MatIndex(), 0);
    EXPECT_EQ(Assi.Weight(), "30");
    // The result goes back with the inputs, so it does not stay at the one for the aborted values.
    EXPECT_EQ(Assi.S, 25);
    EXPECT_EQ(Model.Profile, pfKB25D);
}

// ---- parameter window -------------------------------------------------------------------------

class ParamsTest : public testing::Test {
protected:
    void SetUp() override {
        SetCurrentBaseModel(&Model);
        // The handler is global and captures the fixture, so TearDown has to remove it.
        SetMarkProjectModifiedHandler([this] { ++Modified; });
        Params.RecreateTables = [this] { Log.push_back("Recreate"); };
        Params.ImportTable = [this] {
            // The state of the buttons goes into the log text, so an import that runs with them
            // enabled gives another entry and fails the comparison.
            Log.push_back(Params.ButtonsEnabled ? "Import, buttons on" : "Import");
        };
    }
    void TearDown() override {
        SetMarkProjectModifiedHandler(nullptr);
        SetCurrentBaseModel(nullptr);
    }
    TRecordingUiHook Hook;
    TUiHookScope Scope{Hook};
    TBaseModel Model;
    TGestalterParamsForm Params;
    std::vector<std::string> Log;
    int Modified = 0;
};

TEST_F(ParamsTest, NewDesignValuesAndClampedDisplay) {
    Params.FormActivate();
    const std::array<std::string, 14> fresh = {"25", "2",  "0",  "2",  "8",  "8",  "8",
                                               "40", "40", "40", "30", "30", "30", "30"};
    EXPECT_EQ(Params.Texts, fresh);
    Model.Defs.VerhPassstueckhoehe16 = 0; // a design file without the key
    Params.DefaultsToCtrls();
    // The field shows 30 although the record holds 0: the display is clamped, the record is not
    // touched by it.
    EXPECT_EQ(Params.Texts[10], "30");
    EXPECT_EQ(Model.Defs.VerhPassstueckhoehe16, 0) << "kept until a field changes";
    // A change of any one field writes all fields back, so the clamped 30 of field 10 reaches the
    // record too. Blanks within the number are dropped: " 3 5" reads as 35.
    Params.CtrlChange(0, " 3 5");
    EXPECT_EQ(Model.Defs.VerhFussRahmen, 35);
    EXPECT_EQ(Model.Defs.VerhPassstueckhoehe16, 30);
    // Text without a digit reads as 0.
    Params.CtrlChange(1, "x");
    EXPECT_EQ(Model.Defs.DoppelrahmenAbstand, 0);
}

// Abort used to keep every change, unmarked.
TEST_F(ParamsTest, AbortPutsTheRecordBackAndOkMarksTheProject) {
    Params.FormActivate();
    Params.CtrlChange(7, "55");
    EXPECT_EQ(Model.Defs.VerhXStrebe, 55) << "in effect while the window is open";
    Params.bAbbrClick();
    EXPECT_EQ(Model.Defs.VerhXStrebe, 40);
    EXPECT_EQ(Params.Texts[7], "40");
    // An abort leaves nothing changed, so the project must not be marked; the count of 1 further
    // down comes from OK alone.
    EXPECT_EQ(Modified, 0);
    Params.FormActivate();
    Params.CtrlChange(7, "60");
    Params.bOkClick();
    EXPECT_EQ(Model.Defs.VerhXStrebe, 60);
    EXPECT_EQ(Modified, 1);
}

TEST_F(ParamsTest, DatabaseUpdate) {
    struct TCase {
        const char* Why;
        bool Shift;
        std::deque<int> Answers;
        std::vector<std::string> Log;
        size_t Questions;
    };
    // The second question comes only with Shift. Answering it with No leaves out just the new
    // tables, and the import still runs.
    const TCase cases[] = {
        {"No", false, {IDNO}, {}, 1},
        {"Yes", false, {IDYES}, {"Import"}, 1},
        {"Shift, Yes, No", true, {IDYES, IDNO}, {"Import"}, 2},
        {"Shift, Yes, Yes", true, {IDYES, IDYES}, {"Recreate", "Import"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // The log and the hook are shared by all cases and have to be emptied before each.
        Log.clear();
        Hook.Shown.clear();
        Hook.Answers = c.Answers;
        Params.bUpdateDBClick(c.Shift);
        EXPECT_EQ(Log, c.Log);
        // ASSERT, because the lines below index into Shown.
        ASSERT_EQ(Hook.Shown.size(), c.Questions);
        EXPECT_EQ(Hook.Shown[0].Text, "Datenbank-Update wirklich starten?");
        if (c.Questions > 1) {
            EXPECT_EQ(Hook.Shown[1].Text, "Tabellen vorher neu anlegen?");
        }
        EXPECT_TRUE(Params.ButtonsEnabled);
    }
    // The exception passes through to the caller, and the buttons must be enabled again all the
    // same, or the window would stay locked after a failed import.
    Params.ImportTable = [] { throw std::runtime_error("db"); };
    Hook.Answers = {IDYES};
    EXPECT_THROW(Params.bUpdateDBClick(false), std::runtime_error);
    EXPECT_TRUE(Params.ButtonsEnabled);
}

} // namespace
