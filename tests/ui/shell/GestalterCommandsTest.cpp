// The main window's construction, commands and settings with recording companions: the first
// start's settings, the program title, the internal-use switch, the export tickets, the help
// menu, the system switch and standard-parts mode as sets of controls, and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DbUtils.h"
#include "FLanguageManager.h"
#include "GestalterTestRig.h"
#include "IAComm.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

using namespace GestalterTest;
namespace fs = std::filesystem;

namespace {

// Answers the tickets of one command and keeps their parameters.
class TTicketCatcher : public TObject {
public:
    // Registers itself on construction, so a catcher must exist before the command is sent.
    // MarkDone decides whether it also answers: a ticket marked done tells the sender that someone
    // dealt with it, otherwise the ticket is just recorded.
    explicit TTicketCatcher(std::string Cmd, bool MarkDone = false)
        : FCmd(std::move(Cmd)), FMarkDone(MarkDone) {
        TicketController().RegisterTicketHandler(this, &TTicketCatcher::Handle);
    }
    // The controller calls back into this object, so the handler has to be withdrawn before the
    // object goes. A test can therefore end a catcher's effect by closing its block.
    ~TTicketCatcher() { TicketController().UnregisterTicketHandler(this, &TTicketCatcher::Handle); }
    // The handler is registered without a command, so it has to pick out its own tickets by exact
    // comparison.
    void Handle(TSysTicket* T) {
        if (T->Command() != FCmd)
            return;
        Params.push_back(T->Params());
        Senders.push_back(T->Sender());
        if (FMarkDone)
            T->Done();
    }
    // Filled together with Senders, one entry each per matching ticket. A test that clears one of
    // the lists should not pair them by index afterwards.
    std::vector<std::string> Params;
    std::vector<TObject*> Senders;

private:
    std::string FCmd;
    bool FMarkDone;
};

// Makes a small file together with its missing parent folders. The stream is a temporary, so the
// file is closed before the function returns.
void Touch(const fs::path& P) {
    fs::create_directories(P.parent_path());
    std::ofstream(P) << "x";
}

// The test drives the window core directly, without a real form, and reads the outcome from the
// rig: Rig.View holds the state of the controls, and Rig.Take() returns the calls logged since the
// last Take and empties the log. Many tests build a second core after adding companions or
// settings, because the fixture's own core is constructed before the test body runs.
class ShellCommands : public testing::Test {
protected:
    // The hooks around construction and destruction are called by hand here, with no program
    // parameters.
    ShellCommands() { Core.AfterConstruction({}); }
    ~ShellCommands() override { Core.BeforeDestruction(); }
    // Construction, first show and delayed show, as the window runs them.
    void Start() {
        // The order matters: the later steps build on the earlier ones. The calls logged on the
        // way are dropped, so a test sees only what its own actions cause.
        Core.DelayedCreate();
        Core.FormShow();
        Core.DelayedShow();
        Rig.Take();
    }

    // Must stay declared before Core, which is constructed from its parts and has to be destroyed
    // first.
    TGestalterRig Rig{"ShellCommands"};
    TGestalterMF Core{Rig.View, Rig.Dialogs, Rig.Companions};
};

} // namespace

TEST_F(ShellCommands, FirstStartWithoutSettings) {
    // Guards the precondition: a setting left behind would make the defaults below meaningless.
    ASSERT_FALSE(AppSettings().ValueExists(TGestalterMF::SettingsSection, "CATIA5"));
    Start();
    for (TGestalterControl C : {miVorgabewerte, miCatia5})
        EXPECT_TRUE(Rig.View.Checked[C]) << TEnum<TGestalterControl>::Name(C);
    // TEnum supplies the control's name for the failure text, as the loop alone would not tell
    // which control was wrong.
    for (TGestalterControl C : {miUG18, miStartmenuAnzeigen, miRPSHints, miAmpelblinken,
                                miToolboxTransparent, miToolboxDocked, miVRMLProtos, miOnlyStnd})
        EXPECT_FALSE(Rig.View.Checked[C]) << TEnum<TGestalterControl>::Name(C);
    EXPECT_EQ(Rig.View.Captions[tbOutCAD], "Catia V5");
    EXPECT_EQ(Core.Language(), lmEnglish);
    // Value reached after all three start steps.
    EXPECT_EQ(Core.Initialized(), 2);
    EXPECT_FALSE(Rig.View.Visible[tbUndo] || Rig.View.Visible[tbRedo] ||
                 Rig.View.Visible[miSysRobot]);
    EXPECT_FALSE(Rig.View.Enabled[miParameter]) << "a window not landed: its command is disabled";
    EXPECT_EQ(Rig.View.Rect, (TFormRect{10, 0, 1100, 800})) << "no stored place: top 0";
}

// The shipped dictionary for one test: the language manager starts once in a process, so the
// next test finds the module as it was.
struct TDictionaryScope {
    // QV_SOURCE_DIR has to be set in the environment, since the path is built from it. The name
    // must be set before the window starts, which is why tests create this scope first.
    TDictionaryScope() {
        SetDictionaryFileName(std::string(std::getenv("QV_SOURCE_DIR")) +
                              "/app/Resources/Qv-Tessaro.csv");
    }
    ~TDictionaryScope() {
        // Finalize and Initialize put the language manager back to its unstarted state. Clearing
        // the file name then keeps the next test from loading this dictionary.
        FLanguageManagerFinalize();
        FLanguageManagerInitialize();
        SetDictionaryFileName("");
    }
};

// With the shipped dictionary a first start runs in German, so the bill of materials takes the
// catalogue's German article names beside its own German texts.
TEST_F(ShellCommands, FirstStartWithTheDictionaryRunsInGerman) {
    TDictionaryScope dictionary;
    Start();
    EXPECT_EQ(CurrentLanguage(), lmGerman);
    std::string bez, dims;
    // lmNative asks for the fields of the running language. The leading D of both names marks the
    // German columns.
    ArticleTextFields(lmNative, bez, dims);
    EXPECT_EQ(bez, "DBezeichnung");
    EXPECT_EQ(dims, "DDims");
}

TEST_F(ShellCommands, StoredSettingsComeBack) {
    // Written before the second core runs its start, which is when stored settings are read.
    AppSettings().WriteBool(TGestalterMF::SettingsSection, "UG180", true);
    AppSettings().WriteBool(TGestalterMF::SettingsSection, "OnlyStnd", true);
    AppSettings().WriteBool(TGestalterMF::SettingsSection, "ToolBoxDocked", true);
    TRecWindow StartMenu(Rig.Log, "StartMenu");
    Rig.Companions.StartMenu = &StartMenu;
    AppSettings().WriteBool(TGestalterMF::SettingsSection, "Startmenu", true);
    TGestalterMF Other{Rig.View, Rig.Dialogs, Rig.Companions};
    Other.DelayedCreate();
    Other.FormShow();
    // Empties the log before the last step, so that the start menu's call found below must come
    // from DelayedShow.
    Rig.Take();
    Other.DelayedShow();
    EXPECT_EQ(Rig.View.Captions[tbOutCAD], "UG V18");
    EXPECT_TRUE(Other.Checked(miOnlyStnd) && Other.Checked(miToolboxDocked));
    // Other calls may surround the start menu's, so it is searched for and not compared by
    // position.
    const L Calls = Rig.Take();
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "StartMenu.Show start"), Calls.end());
}

TEST_F(ShellCommands, ProgramTitleAndInternalUse) {
    // The build number is grouped with a dot in the title: 1234 becomes "rev1.234".
    Core.SetVersion("3", 1234);
    Core.DelayedCreate();
    EXPECT_EQ(Core.Caption(), "Trivex-Tessaro Pro") << "the caption loses its @";
    EXPECT_EQ(Core.ProgramTitle(), "Trivex-Tessaro Pro 3 rev1.234 Linux64 " + AppRunModeName());
    EXPECT_EQ(Rig.View.Title, "Trivex-Tessaro Pro");

    struct TCase {
        const char* Why;
        std::vector<std::string> Params;
        const char* Setting;
        bool Internal;
    };
    const TCase Cases[] = {
        {"the default word", {"/x", "ZofkaWerkmodusGruenq"}, nullptr, true},
        {"anywhere among the parameters", {"aZofkaWerkmodusGruenqb"}, nullptr, true},
        {"another word set", {"ZofkaWerkmodusGruenq"}, "Anders", false},
        {"the word set", {"Anders"}, "Anders", true},
    };
    // A setting written by one case stays for those after it, so the cases that rely on the
    // default word must come first. The third case shows that a stored word replaces the default
    // instead of adding to it.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        if (C.Setting)
            AppSettings().WriteString(TGestalterMF::SettingsSection, "InternalModeSwitch",
                                      C.Setting);
        // The parameters are evaluated in AfterConstruction, so each case needs a core of its own.
        TGestalterMF Other{Rig.View, Rig.Dialogs, Rig.Companions};
        Other.AfterConstruction(C.Params);
        EXPECT_EQ(Other.InternalUse(), C.Internal);
        EXPECT_EQ(InternalMode, C.Internal) << "the bill of materials reads the global";
        Other.BeforeDestruction();
    }
}

// Each menu entry sends one ticket that names format and mode, and Shift only changes AskFN. For
// miStlBinary with Shift the parameters are Format=".stl" Mode="Binary" AskFN=True.
TEST_F(ShellCommands, ExportMenuTicketsWithAndWithoutShift) {
    TTicketCatcher Export("cmd.ExportData");
    struct TCase {
        TGestalterControl Entry;
        const char* Format;
        const char* Mode;
    };
    const TCase Cases[] = {
        {miVrmlExpanded, ".wrl", "Expanded"},
        {miVrmlProto, ".wrl", "UseProto"},
        {miStlBinary, ".stl", "Binary"},
        {miStlText, ".stl", "Ascii"},
        {miStepVolume, ".stp", "Volume"},
        {miStepLibrary, ".stp", "Library"},
        {miIges, ".igs", ""},
    };
    for (const TCase& C : Cases) {
        for (bool Shift : {false, true}) {
            SCOPED_TRACE(GestalterControlInfo(C.Entry).Caption);
            // With an empty list before each click, the comparison also proves that exactly one
            // ticket was sent.
            Export.Params.clear();
            Core.Click(C.Entry, Shift);
            // An entry without a mode still sends the attribute, as Mode="" for miIges.
            const std::string Want = std::string("Format=\"") + C.Format + "\" Mode=\"" + C.Mode +
                                     "\" AskFN=" + (Shift ? "True" : "False");
            EXPECT_EQ(Export.Params, std::vector<std::string>{Want});
        }
    }
}

TEST_F(ShellCommands, HelpMenuFromPdfNames) {
    const fs::path Res = AppResDir();
    Core.SetLanguage(lmEnglish);
    Core.FillHelpMenu();
    EXPECT_TRUE(Rig.View.Help.empty()) << "no manual: \"Allgemein\" alone";

    // The files probe the filter: "Aufbau.PDF" must be found despite its capitals and "readme.txt"
    // left out. Zubehoer is created first but expected second, so the menu is sorted by name.
    Touch(Res / "pdf-eng" / "Zubehoer.pdf");
    Touch(Res / "pdf-eng" / "Aufbau.PDF");
    Touch(Res / "pdf-eng" / "readme.txt");
    Touch(Res / "pdf-ger" / "Nur-Deutsch.pdf");
    Touch(Res / "pdf-ger" / "Zubehoer.pdf");
    Core.FillHelpMenu();
    EXPECT_EQ(Rig.View.Help, (std::vector<std::string>{"Aufbau", "Zubehoer"}));
    Core.SetLanguage(lmGerman);
    // Refilling replaces the entries: Aufbau exists in English only and must be gone.
    Core.FillHelpMenu();
    EXPECT_EQ(Rig.View.Help, (std::vector<std::string>{"Nur-Deutsch", "Zubehoer"}));

    struct TCase {
        TLanguage Language;
        const char* Name;
        std::string Opened;
    };
    const TCase Cases[] = {
        {lmGerman, "Zubehoer", (Res / "pdf-ger" / "Zubehoer.pdf").string()},
        {lmEnglish, "Zubehoer", (Res / "pdf-eng" / "Zubehoer.pdf").string()},
        {lmEnglish, "Nur-Deutsch", (Res / "pdf-ger" / "Nur-Deutsch.pdf").string()},
        {lmGerman, "Fehlt", ""},
    };
    // The current language's folder is searched first. "Nur-Deutsch" is missing in pdf-eng, so
    // with English set the German file opens. A name found in neither folder opens nothing.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Core.SetLanguage(C.Language);
        Core.ClickHelpEntry(C.Name);
        EXPECT_EQ(Rig.Take(), C.Opened.empty() ? L{} : L{"Shell " + C.Opened});
    }

    Core.Click(miHelpGeneral);
    EXPECT_TRUE(Rig.Take().empty()) << "no manual installed";
    // The general manual lies below the root folder, not in the resource folder with the PDFs.
    const fs::path Manual = fs::path(AppRootDir()) / "Manual" / "DE" / "index_de.html";
    Touch(Manual);
    Core.Click(miHelpGeneral);
    EXPECT_EQ(Rig.Take(), L{"Shell " + Manual.string()});
    // Removed again so that no later test finds a manual installed.
    fs::remove_all(fs::path(AppRootDir()) / "Manual");
}

TEST_F(ShellCommands, SystemSwitch) {
    Start();
    // Start has left the standard base selected, so this click asks for what is already there.
    Core.Click(miSysStdBase);
    EXPECT_TRUE(Rig.Take().empty()) << "the system set already: nothing, no restart";
    EXPECT_EQ(Rig.View.Hints[tbSystem], "Standard-Basis");

    // Switching to this system is a matter for the toolbox alone. The tick moves, and the single
    // logged call shows that the builder is not restarted.
    Core.Click(miSysCNC);
    EXPECT_EQ(Rig.Take(), L{"Toolbox.SwitchSystem sysCNC"});
    EXPECT_TRUE(Rig.View.Checked[miSysCNC]);
    EXPECT_FALSE(Rig.View.Checked[miSysStdBase]);

    Core.Click(miSysExtFr);
    const L Calls = Rig.Take();
    EXPECT_EQ(Rig.Model.System, sysExtFr);
    // The slice below takes three elements, so a shorter list must stop the test here.
    ASSERT_GE(Calls.size(), 3u);
    // The order of these three is part of the rule: the system is switched, then the console let
    // go, then the file saved. The load that follows is only searched for, as other calls may come
    // between.
    EXPECT_EQ((L{Calls.begin(), Calls.begin() + 3}),
              (L{"Toolbox.SwitchSystem sysExtFr", "Console.Deactivate", "Projects.SpeichernDatei"}))
        << "the external base restarts the builder";
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "QB.Execute qvbLoad"), Calls.end());
}

TEST_F(ShellCommands, StandardPartsModeAndReadOnlyAsVisibilitySets) {
    TRecWindow Bom(Rig.Log, "Bom"), Cad(Rig.Log, "Cad");
    Rig.Companions.BillOfMaterials = &Bom;
    Rig.Companions.CadOutput = &Cad;
    TGestalterMF Full{Rig.View, Rig.Dialogs, Rig.Companions};
    // Standard-parts mode ticks the default-values entry and hides it, so the user cannot switch
    // it off. Leaving the mode shows the entry again and does not touch the tick.
    Full.SetOnlyStandardParts(true);
    EXPECT_FALSE(Rig.View.Enabled[tbSystem]);
    EXPECT_TRUE(Rig.View.Checked[miVorgabewerte]);
    EXPECT_FALSE(Rig.View.Visible[miVorgabewerte]);
    EXPECT_EQ(Rig.Take(), L{"Toolbox.StandardMode on"});
    Full.SetOnlyStandardParts(false);
    EXPECT_TRUE(Rig.View.Enabled[tbSystem] && Rig.View.Visible[miVorgabewerte]);
    EXPECT_TRUE(Rig.View.Checked[miVorgabewerte]) << "the tick stays";

    // The argument is the visibility to apply, so false hides the whole set listed below.
    Full.ApplyVisReadOnly(false);
    for (TGestalterControl C :
         {tbSystem,    tbShift,      tbStkl,         tbOutCAD,         tbSpeichern,     tbNewQVX,
          tbAusgabe,   tbEdit,       tbDatei,        tbInfo,           tbPflicht,       tbOeffnen,
          SignalPanel, miNeu,        miSpeichern,    miSpeichernUnter, miZusatzdateien, miParameter,
          miOnlyStnd,  miVRMLProtos, miToolboxDocked})
        EXPECT_FALSE(Rig.View.Visible[C]) << TEnum<TGestalterControl>::Name(C);
    // These controls must not be touched at all, which is more than being visible. count() tells
    // whether the view ever got a value for them, while reading with [] would add an entry.
    for (TGestalterControl C : {miVerzeichnisse, miSprache, tbRebuild})
        EXPECT_EQ(Rig.View.Visible.count(C), 0u) << TEnum<TGestalterControl>::Name(C);
    const L ReadOnly = Rig.Take();
    EXPECT_NE(std::find(ReadOnly.begin(), ReadOnly.end(), "QB.ParameterPages off"), ReadOnly.end())
        << "the standard builder's pages follow";

    struct TCase {
        TSystem System;
        bool On, Build;
    };
    // The bill of materials follows the argument alone. The two build commands also need a system
    // other than sysIndiBase, as the second case shows: On is true and Build is false.
    for (const TCase& C : {TCase{sysStdBase, true, true}, TCase{sysIndiBase, true, false},
                           TCase{sysStdBase, false, false}}) {
        SCOPED_TRACE(TEnum<TSystem>::Name(C.System));
        // Set directly in the model, so no system switch runs and SetButtonStates is tested by
        // itself.
        Rig.Model.System = C.System;
        Full.SetButtonStates(C.On);
        EXPECT_EQ(Rig.View.Enabled[tbStkl], C.On);
        EXPECT_EQ(Rig.View.Enabled[tbRebuild], C.Build);
        EXPECT_EQ(Rig.View.Enabled[miQuickBuild], C.Build);
    }
}

// Keeps two things apart: the entries that choose the default system, and the commands that open
// the window. The button uses the default, a menu entry its own system.
TEST_F(ShellCommands, CadButtonNeedsADefaultSystem) {
    TRecWindow Cad(Rig.Log, "Cad");
    Rig.Companions.CadOutput = &Cad;
    TGestalterMF Full{Rig.View, Rig.Dialogs, Rig.Companions};
    Full.Click(miUG18);
    Full.Click(tbOutCAD);
    EXPECT_EQ(Rig.Take(), L{"Cad.Show .ugs"});
    // Choosing a default changes the button's caption and opens nothing. The log checked after the
    // next click holds one call only.
    Full.Click(miCatia5);
    EXPECT_EQ(Rig.View.Captions[tbOutCAD], "Catia V5");
    Full.Click(miUnigraphics);
    EXPECT_EQ(Rig.Take(), L{"Cad.Show .ugs"}) << "the menu entry names its system";
    EXPECT_EQ(Full.CadOutputExtension(), ".ugs");
}

TEST_F(ShellCommands, LanguageManagerAndLanguageChange) {
    TRecWindow Manager(Rig.Log, "LanguageManager");
    Rig.Companions.LanguageManager = &Manager;
    TGestalterMF Full{Rig.View, Rig.Dialogs, Rig.Companions};
    TTicketCatcher LoadData("cmd.LoadData");
    // The two flags are the modifier keys. Both are set here, the combination that starts the
    // registration round once a dictionary is loaded.
    Full.Click(miSprache, true, true);
    EXPECT_TRUE(Rig.Take().empty()) << "no dictionary: no editor";
    EXPECT_EQ(Rig.View.Panels[3], "Sprachmanager nicht verfügbar: kein Wörterbuch geladen ()");
    EXPECT_TRUE(LoadData.Senders.empty());
    {
        // Limits the dictionary to this block, so the first part runs without one and the manager
        // is shut down again afterwards.
        TDictionaryScope dictionary;
        Full.StartLanguageManager();
        ASSERT_NE(GetLanguageManager(), nullptr);
        Full.Click(miSprache, true, false);
        EXPECT_TRUE(LoadData.Senders.empty()) << "Shift alone: no registration round";
        Full.Click(miSprache, true, true);
        // The ticket's sender is the manager itself, which is how a receiver learns where to
        // register.
        EXPECT_EQ(LoadData.Senders, std::vector<TObject*>{GetLanguageManager()})
            << "the forms register with the manager";
        // Both clicks open the editor. The second modifier adds the registration round and does
        // not replace the window.
        EXPECT_EQ(Rig.Take(), (L{"LanguageManager.Show ", "LanguageManager.Show "}));
    }
    Full.LanguageChanged();
    EXPECT_EQ(Rig.Take(), L{"Projects.UpdateCaption"});
}

TEST_F(ShellCommands, ClosingRules) {
    {
        // Plays a running debugger by marking the question as done. The block ends its
        // registration, otherwise the later closing attempts would be refused as well.
        TTicketCatcher Debugger(TDebugTicket::CmdToString(dbgIsActive), true);
        EXPECT_FALSE(Core.FormCloseQuery());
        EXPECT_EQ(Rig.Messages(), std::vector<std::string>{"zunächst Debugmodus beenden"});
        EXPECT_TRUE(Rig.Take().empty()) << "nothing asked";
    }
    // The projects fake answers the save question with no, and the window has to stay open.
    Rig.Projects.SaveAnswer = false;
    EXPECT_FALSE(Core.FormCloseQuery());
    EXPECT_EQ(Rig.Take(), L{"Projects.AskSaveChanges"}) << "the question decides";

    Rig.Model.SetIsReadOnly();
    TTicketCatcher Terminate("cmd.ApplicationTerminate");
    // Docks a builder so that closing has something to stop. Its calls are dropped by the Take
    // that follows.
    Core.Run(GestalterMain::dmQB, qvbLoad);
    Rig.Take();
    EXPECT_TRUE(Core.FormCloseQuery()) << "a read-only design closes without question";
    // AskSaveChanges is missing from the list, and the builder stops before the projects are
    // cleared.
    EXPECT_EQ(Rig.Take(), (L{"QB.Stop", "Projects.Clear"}));
    EXPECT_EQ(Core.DockedModule(), GestalterMain::dmNone);
    EXPECT_EQ(Terminate.Params.size(), 1u);
}

TEST_F(ShellCommands, SettingsWrittenOnlyWhenInitialised) {
    // The fixture's core was constructed but never started, so it holds no settings worth writing.
    Core.FormDestroy();
    EXPECT_FALSE(AppSettings().ValueExists(TGestalterMF::SettingsSection, "CATIA5"))
        << "a start that ended early keeps the stored settings";

    AppSettings().WriteFormRect(TGestalterMF::SettingsSection, {1, 2, 1200, 900}, false);
    TGestalterMF Other{Rig.View, Rig.Dialogs, Rig.Companions};
    Other.DelayedCreate();
    Other.FormShow();
    Other.DelayedShow();
    Other.Click(miAmpelblinken);
    // The view reports a full-screen rectangle while maximised. Only the flag may be stored, or
    // the window would lose its normal size for the next start.
    Rig.View.Max = true;
    Rig.View.Rect = {0, 0, 1920, 1080};
    Other.FormDestroy();
    EXPECT_TRUE(AppSettings().ReadBool(TGestalterMF::SettingsSection, "Maximized", false));
    // The empty rectangle is the fallback, so a lost entry would show up as a difference.
    EXPECT_EQ(AppSettings().ReadFormRect(TGestalterMF::SettingsSection, {}),
              (TFormRect{1, 2, 1200, 900}))
        << "maximised: the place before stays";
    EXPECT_TRUE(AppSettings().ReadBool(TGestalterMF::SettingsSection, "Ampelblinken", false));
    // This test never set the entry. It is the first start's default, written together with the
    // changed settings.
    EXPECT_TRUE(AppSettings().ReadBool(TGestalterMF::SettingsSection, "CATIA5", false));
}

TEST_F(ShellCommands, DatabaseFailureEndsTheProgram) {
    // Replaces the connection step with one that throws, to drive the start into its error path
    // without a real database.
    Core.ConnectDatabase = [] { throw Exception("no such table"); };
    Core.DelayedCreate();
    ASSERT_EQ(Rig.Hook.Shown.size(), 1u);
    // rfind with position 0 matches only at the very beginning, so this is a test for the prefix.
    // The exception's own text is looked for separately, anywhere after it.
    EXPECT_EQ(Rig.Hook.Shown[0].Text.rfind("Datenbankfehler\rNeuinstallierung erforderlich !", 0),
              0u)
        << Rig.Hook.Shown[0].Text;
    EXPECT_NE(Rig.Hook.Shown[0].Text.find("no such table"), std::string::npos);
    EXPECT_TRUE(Rig.Hook.IsTerminating());
}

TEST_F(ShellCommands, FreestyleBuilderReportsThroughItsCallback) {
    Start();
    // The callback is handed to the builder during Start, and calling an empty one would throw.
    ASSERT_TRUE(Rig.Builders.Callback);
    // A changed item is passed on with its index and value and marks the design as modified. A
    // reset only selects the given index, so "Modified" appears once.
    Rig.Builders.Callback(fssItemChanged, 2, "v");
    Rig.Builders.Callback(fssReset, 1, "");
    EXPECT_EQ(Rig.Take(), (L{"Indibase.Item 2 v", "Modified", "Indibase.Select 1"}));
}

// Follows the width through a full cycle: 280 as the minimum while nothing is stored, 0 when
// undocked, and the stored 321 when docked again.
TEST_F(ShellCommands, ToolboxDockingKeepsItsWidth) {
    AppSettings().WriteBool(TGestalterMF::SettingsSection, "ToolBoxDocked", true);
    Core.DelayedCreate();
    Core.FormShow();
    Core.DelayedShow();
    const L Started = Rig.Take();
    EXPECT_NE(std::find(Started.begin(), Started.end(), "View.ToolboxWidth 280"), Started.end())
        << "docked at start without a stored width: the toolbox's minimum";
    Core.Click(miToolboxDocked);
    EXPECT_EQ(Rig.Take(), (L{"View.ToolboxWidth 0", "Toolbox.Docked off"}));
    // The fallback of 0 makes sure that 321 was really written.
    EXPECT_EQ(AppSettings().ReadInteger(TGestalterMF::SettingsSection, "ToolboxWidthD", 0), 321)
        << "undocking keeps the toolbox window's width";
    // The stored width now takes precedence over the minimum used at the start.
    Core.Click(miToolboxDocked);
    EXPECT_EQ(Rig.Take(), (L{"View.ToolboxWidth 321", "Toolbox.Docked on"}));
}

TEST_F(ShellCommands, HintsPassThroughTheirReceivers) {
    struct TRewriter : TObject {
        // Registered for the lifetime of the local object, in the same way as the ticket catcher.
        TRewriter() { TicketController().RegisterTicketHandler(this, &TRewriter::Handle); }
        ~TRewriter() override {
            TicketController().UnregisterTicketHandler(this, &TRewriter::Handle);
        }
        void Handle(TSysTicket* T) {
            // Tickets of every command arrive here with different data. The cast gives null for
            // anything but a hint, and such tickets are passed over.
            auto* H = dynamic_cast<TGestalterHint*>(T->Data());
            if (T->Command() != "cmd.OnShowHint" || !H)
                return;
            // Counted before the info is looked at, so the "button" case has Sent 1 although its
            // hint is not rewritten.
            ++Seen;
            if (H->Info != "grid")
                return;
            H->Text = "Zeile 3";
            // Changes both values at once, so the test sees that the visibility travels back as
            // well as the text.
            H->CanShow = false;
            T->Done();
        }
        int Seen = 0;
    } Rewriter;
    struct TCase {
        const char* Why;
        std::string Text;
        bool CanShow;
        const char* Info;
        std::string WantText;
        bool WantShow;
        int Sent;
    };
    const TCase Cases[] = {
        {"a receiver that marks done rewrites", "Tabelle", true, "grid", "Zeile 3", false, 1},
        {"without the mark the hint stays", "Knopf", true, "button", "Knopf", true, 1},
        {"an empty hint is not sent", "", true, "grid", "", true, 0},
        {"a hint that cannot show is not sent", "Tabelle", false, "grid", "Tabelle", false, 0},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        Rewriter.Seen = 0;
        std::string Text = C.Text;
        bool CanShow = C.CanShow;
        // Text and CanShow go in and come back through the same variables, hence the copies of the
        // constant case.
        Core.ApplicationShowHint(Text, CanShow, C.Info);
        EXPECT_EQ(Text, C.WantText);
        EXPECT_EQ(CanShow, C.WantShow);
        EXPECT_EQ(Rewriter.Seen, C.Sent);
    }
}

TEST_F(ShellCommands, WindowsOpenWhereTheirCommandPlacesThem) {
    TRecWindow Bom(Rig.Log, "Bom"), Cad(Rig.Log, "Cad"), Param(Rig.Log, "Param"),
        Spec(Rig.Log, "Spec");
    Rig.Companions.BillOfMaterials = &Bom;
    Rig.Companions.CadOutput = &Cad;
    Rig.Companions.ParameterWindow = &Param;
    Rig.Companions.RequirementsSheet = &Spec;
    TGestalterMF Full{Rig.View, Rig.Dialogs, Rig.Companions};
    const auto Button = [this](TGestalterControl C) { return Rig.View.ControlRect(C); };
    struct TCase {
        const char* Why;
        // A command is stored as a function because some cases need more than one click or call a
        // method directly.
        std::function<void()> Do;
        TRecWindow& Window;
        TGestalterPlace Place;
    };
    // A window under its button starts at the button's lower edge, Top + Height. If it is
    // right-aligned, the horizontal value is the button's right edge, Left + Width, and the last
    // field of the place is true.
    const TFormRect Stkl = Button(tbStkl), Cadb = Button(tbOutCAD), Pflicht = Button(tbPflicht);
    const TCase Cases[] = {
        {"bill of materials under its button, right edges aligned",
         [&] { Full.Click(tbStkl); },
         Bom,
         {true, Stkl.Left + Stkl.Width, Stkl.Top + Stkl.Height, true}},
        {"bill of materials from the menu", [&] { Full.Click(miStkl); }, Bom, {true, 100, 70}},
        {"parameter window", [&] { Full.Click(miParameter); }, Param, {true, 110, 90}},
        {"requirements sheet under its button",
         [&] { Full.Click(tbPflicht); },
         Spec,
         {true, Pflicht.Left, Pflicht.Top + Pflicht.Height}},
        {"CAD output from the menu", [&] { Full.Click(miCatiaV5); }, Cad, {true, 100, 70}},
        {"CAD output under its button, Catia V5 as the default",
         [&] {
             // Makes sure that the button has a default system, whatever the earlier cases did.
             Full.Click(miCatia5);
             Full.Click(tbOutCAD);
         },
         Cad,
         {true, Cadb.Left + Cadb.Width, Cadb.Top + Cadb.Height, true}},
        {"the console editor's remote button",
         [&] { Full.ShowCADOutput(TGestalterMF::TCadSender::ConsoleRemote, ".ct5"); },
         Cad,
         {true, 400, 300}},
        {"anyone else",
         [&] { Full.ShowCADOutput(TGestalterMF::TCadSender::Other, ".ugs"); },
         Cad,
         {true, 0, 0}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Why);
        // Several cases share the CAD window, so its list has to be emptied before each command.
        C.Window.Places.clear();
        C.Do();
        // Exactly one opening is expected, and the index below needs the entry to exist.
        ASSERT_EQ(C.Window.Places.size(), 1u);
        EXPECT_EQ(C.Window.Places[0], C.Place);
    }
}
