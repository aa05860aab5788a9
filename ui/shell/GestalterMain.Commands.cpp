// The main window's own life and commands: construction and the two delayed calls, the tool
// bar and menus, the settings of section "Gestalter", the base system and the standard-parts
// mode as sets of visible and enabled controls, the language, the help and the outputs, and
// closing.
#include <algorithm>
#include <filesystem>

#include "DbConnect.h"
#include "FLanguageManager.h"
#include "FQvViewer.Export.h"
#include "FTrivexBuilderMain.h"
#include "IAComm.h"
#include "GestalterMain.h"
#include "GestalterStartup.h"
#include "Pathes.h"
#include "RtlStrings.h"
#include "SysIAComm.h"
#include "SysLogger.h"
#include "SysMessageBus.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace fs = std::filesystem;

namespace {

// The values of section "Gestalter" that are menu ticks, with their defaults.
struct TTickSetting {
    TGestalterControl Control;
    const char* Key;
    bool Default;
};
// ReadSettings and WriteSettings both walk this table, so one new row is enough to load and save
// another tick. Renaming a Key loses touch with the value stored under the old name.
constexpr TTickSetting TickSettings[] = {
    {miStartmenuAnzeigen, "Startmenu", false},
    {miToolboxTransparent, "ToolboxTransparent", false},
    {miVorgabewerte, "Vorgabewerte", true},
    {miCatia5, "CATIA5", true},
    {miUG18, "UG180", false},
    {miRPSHints, "RPSHints", false},
    {miAmpelblinken, "Ampelblinken", false},
    {miVRMLProtos, "UseVRMLProtos", false},
};

// The export entries of the output menu.
struct TExportEntry {
    TGestalterControl Control;
    const char* Format;
    // Tells apart entries that share a format: ".stl" appears once as "Binary" and once as
    // "Ascii". It stays empty where the format has a single variant here.
    const char* Mode;
};
// ExportEntry searches these rows before Click looks at the command table, so a control listed
// here never reaches an entry of Commands().
constexpr TExportEntry ExportEntries[] = {
    {miVrmlExpanded, ".wrl", "Expanded"},
    {miVrmlProto, ".wrl", "UseProto"},
    {miStlBinary, ".stl", "Binary"},
    {miStlText, ".stl", "Ascii"},
    {miStepVolume, ".stp", "Volume"},
    {miStepLibrary, ".stp", "Library"},
    {miIges, ".igs", ""},
};

// The status bar's panel of messages.
constexpr int MessagePanel = 3;

// The message that tells the catalogue program the main window has ended.
constexpr std::uint32_t CatalogueEndMessage = 1567;

// What the read-only state shows or hides together.
constexpr TGestalterControl ReadOnlyControls[] = {
    tbSystem,
    tbShift,
    tbStkl,
    tbOutCAD,
    tbSpeichern,
    tbNewQVX,
    tbAusgabe,
    tbEdit,
    tbDatei,
    tbInfo,
    tbPflicht,
    tbOeffnen,
    SignalPanel,
    miNeu,
    miSpeichern,
    miSpeichernUnter,
    miZusatzdateien,
    miParameter,
    miOnlyStnd,
    miVorgabewerte,
    miCatia5,
    miUG18,
    miStartmenuAnzeigen,
    miRPSHints,
    miAmpelblinken,
    miToolboxTransparent,
    miToolboxDocked,
    miVRMLProtos,
};

} // namespace

std::string InternalUseSwitch() {
    return TGestalterStartup::InternalModeSwitch(AppSettings());
}

// FSettings, when set, replaces the application's settings for reading and writing alike. It must
// still be valid in FormDestroy, which writes through this reference.
TSysRegistry& TGestalterMF::Settings() const {
    return FSettings ? *FSettings : AppSettings();
}

// A language held in FLanguage wins over the program-wide one. The help menu, the help pages and
// the saved language all go through here.
TLanguage TGestalterMF::Language() const {
    return FLanguage ? *FLanguage : CurrentLanguage();
}

// Must run before DelayedCreate, which builds the program title from both values once. A later
// call leaves the finished title as it is.
void TGestalterMF::SetVersion(const std::string& FirstNumber, int BuildNumber) {
    FVersionFirst = FirstNumber;
    FBuildNumber = BuildNumber;
}

// ---- Control states ----

bool TGestalterMF::Checked(TGestalterControl Control) const {
    // A control without an entry counts as unchecked, whereas Enabled and Visible take a missing
    // entry as true. The maps therefore hold just the controls that have been set at least once.
    auto It = FChecked.find(Control);
    return It != FChecked.end() && It->second;
}
bool TGestalterMF::Enabled(TGestalterControl Control) const {
    auto It = FEnabled.find(Control);
    return It == FEnabled.end() || It->second;
}
bool TGestalterMF::Visible(TGestalterControl Control) const {
    auto It = FVisible.find(Control);
    return It == FVisible.end() || It->second;
}
void TGestalterMF::SetEnabledOf(TGestalterControl Control, bool Enabled) {
    // The map is what Click and KeyF9 ask, the view is what the user sees. Changing the view
    // directly would let the two drift apart, so state changes belong in these setters.
    FEnabled[Control] = Enabled;
    View().SetEnabled(Control, Enabled);
}
void TGestalterMF::SetVisibleOf(TGestalterControl Control, bool Visible) {
    FVisible[Control] = Visible;
    View().SetVisible(Control, Visible);
}
void TGestalterMF::SetCheckedOf(TGestalterControl Control, bool Checked) {
    FChecked[Control] = Checked;
    View().SetChecked(Control, Checked);
}
void TGestalterMF::ShowUndoState(bool CanUndo, bool CanRedo) {
    // Menu entry and tool button of one action change together. This touches the enabled state
    // alone; DelayedCreate has hidden the two tool buttons, and they stay hidden.
    SetEnabledOf(miUndo, CanUndo);
    SetEnabledOf(tbUndo, CanUndo);
    SetEnabledOf(miRedo, CanRedo);
    SetEnabledOf(tbRedo, CanRedo);
}

void TGestalterMF::SetState(TGestalterControl Control, bool Enabled, bool Visible) {
    SetEnabledOf(Control, Enabled);
    SetVisibleOf(Control, Visible);
}
void TGestalterMF::ToggleChecked(TGestalterControl Control) {
    SetCheckedOf(Control, !Checked(Control));
}

TGestalterWindow& TGestalterMF::Window(TGestalterWindow* TGestalterCompanions::*Field) const {
    static TNoWindow Empty;
    TGestalterWindow* W = FCompanions.*Field;
    return W ? *W : Empty;
}

void TGestalterMF::OpenWindow(TGestalterWindow* TGestalterCompanions::*Field,
                              const std::string& Mode, const TGestalterPlace& Place) {
    TGestalterWindow& W = Window(Field);
    // A window that is not available is passed over without a message, which lets DelayedShow call
    // this without testing first.
    if (W.Available())
        W.Show(Mode, Place);
}

// With a client area starting at (100, 50), the offsets (10, 40) give the place (110, 90).
TGestalterPlace TGestalterMF::BelowClientOrigin(int DX, int DY) const {
    const TFormRect C = View().ClientRect();
    return {true, C.Left + DX, C.Top + DY};
}

// For a button at Left 200, Top 30, 24 wide and 22 high, the place is (200, 52), or (224, 52) when
// right-aligned. The flag travels along because the point alone does not say which window edge
// belongs there.
TGestalterPlace TGestalterMF::UnderButton(TGestalterControl Button, bool RightAligned) const {
    const TFormRect B = View().ControlRect(Button);
    return {true, RightAligned ? B.Left + B.Width : B.Left, B.Top + B.Height, RightAligned};
}

// The commands of windows that have not landed stay disabled.
void TGestalterMF::DisableMissingWindows() {
    const std::pair<TGestalterWindow * TGestalterCompanions::*, std::vector<TGestalterControl>>
        Commands[] = {
            {&TGestalterCompanions::StartMenu, {miStartmenu, miStartmenuAnzeigen}},
            {&TGestalterCompanions::ParameterWindow, {miParameter}},
            {&TGestalterCompanions::RequirementsSheet, {tbPflicht}},
            {&TGestalterCompanions::BillOfMaterials, {tbStkl, miStkl}},
            {&TGestalterCompanions::CadOutput, {tbOutCAD, miCatiaV5, miUnigraphics}},
            {&TGestalterCompanions::CncOutput, {miCnc}},
            {&TGestalterCompanions::Folders, {miVerzeichnisse}},
            {&TGestalterCompanions::ProgramInfo, {miProgInfo}},
            {&TGestalterCompanions::AdaptationImport, {miImportAda}},
            {&TGestalterCompanions::AdaptationExport, {miExportAda}},
        };
    for (const auto& [Field, Controls] : Commands) {
        // This only ever disables. Where the window is available, its commands keep the state they
        // already had.
        if (Window(Field).Available())
            continue;
        for (TGestalterControl C : Controls)
            SetEnabledOf(C, false);
    }
}

// ---- Construction ----

void TGestalterMF::AfterConstruction(const std::vector<std::string>& Params) {
    FParamString.clear();
    // Every parameter is followed by a space, so the whole command line can be searched as one
    // string. FormCloseQuery later looks for "RemoteV5" in it.
    for (const std::string& P : Params)
        FParamString += P + " ";
    FInternalUse = TGestalterStartup::HasInternalModeSwitch(FParamString, InternalUseSwitch());
    InternalMode = FInternalUse;
    // The handler is registered with this object's address, so it has to be removed before the
    // window goes. FTicketsRegistered remembers that this is still owed.
    TicketController().RegisterTicketHandler(this, &TGestalterMF::HandleTicket);
    FTicketsRegistered = true;
    ProjectHooks.ExecQvBuilder = [this](TQvBuilderCommand Cmd) { ExecQvBuilder(Cmd); };
    ProjectHooks.StartBuilderAfterOpen = [this] { StartBuilderAfterOpen(); };
    ProjectHooks.StopPseudoModal = [this] { bPseudoModalStop(); };
    // The title is read when the hook is called, not now: DelayedCreate composes it later.
    ProjectHooks.ProgramTitle = [this] { return FProgramTitle; };
    // An export writes silently beside the project file: the window names the file.
    TQvViewExport::ReportHook() = [this](const std::string& Text, bool) {
        View().SetStatusPanel(MessagePanel, Text);
        Toolbox().AddInfo("Ausgabe", Text);
    };
}

// May run more than once: the flag lets the handler be unregistered a single time, and clearing an
// empty hook changes nothing.
void TGestalterMF::BeforeDestruction() {
    if (FTicketsRegistered)
        TicketController().UnregisterTicketHandler(this, &TGestalterMF::HandleTicket);
    FTicketsRegistered = false;
    // The hook's lambda holds this window's pointer, so an export after the window's end would
    // otherwise call into a destroyed object.
    TQvViewExport::ReportHook() = nullptr;
}

void TGestalterMF::DelayedCreate() {
    // FInitialized goes from 0 here to 1 and then 2 in DelayedShow. FormShow restores the window's
    // place only while it is 0, and FormDestroy saves settings only once it is above 0.
    FInitialized = 0;
    FIndiTabInit = 0;
    FFreeStyleInit = 0;
    // Strips a single leading '@', so "@Name" becomes "Name"; a second one would remain.
    if (!FCaption.empty() && FCaption.front() == '@')
        FCaption.erase(0, 1);
    // The second running instance gets " (2)" after its caption. This precedes the next statement
    // so that the program title carries the number too.
    if (AppInstanceNumber() > 1)
        FCaption = SafeFormat("%s (%d)", {FCaption, AppInstanceNumber()});
    // The build number is shown in thousandths: 2345 appears as "rev2.345", and 50 as "rev0.050".
    FProgramTitle = FCaption + " " + FVersionFirst + " rev" +
                    SafeFormat("%0.3f", {FBuildNumber / 1000.0}) + " Linux64 " + AppRunModeName();
    // On failure the program has already been asked to terminate, so the language manager, the
    // control states and the start checks are all left out.
    if (!TryConnectDatabase())
        return;
    View().SetProgramTitle(FCaption);
    StartLanguageManager();
    // Passing the current enabled state back in makes this a change of visibility alone.
    SetState(miCnc, Enabled(miCnc), true);
    SetState(tbUndo, false, false);
    SetState(tbRedo, false, false);
    SetVisibleOf(tbKatalog, false);
    SetEnabledOf(miUndo, false);
    SetEnabledOf(miRedo, false);
    SetEnabledOf(miMehrfachFix, false);
    DisableMissingWindows();
    // The communicator is optional; without one the start simply goes on.
    if (TIAExternalCommunicator* Comm = ExternalCommunicator())
        Comm->Execute(applId0, MessageBus().MainWindow());
    Toolbox().ShowGeneralPage();
    StartChecks();
}

bool TGestalterMF::TryConnectDatabase() {
    // With no connect function set, the start counts as successful and runs without a connection.
    if (!ConnectDatabase)
        return true;
    // The exception must not leave this method: the user gets the failure text, termination is
    // requested, and false tells DelayedCreate to stop.
    try {
        ConnectDatabase();
        return true;
    } catch (const std::exception& E) {
        ShowErrorWithException(TDbConnect::FailureText(E), E);
        UiHook().Terminate();
        return false;
    }
}

// The dictionary is checked by the start-up; without one (tests, a broken installation) the
// program runs untranslated. A first start runs in German: the shipped dictionary holds English
// for a few messages only, so in English the windows stayed German while the bill of materials
// and the catalogue took their article names from the English column.
void TGestalterMF::StartLanguageManager() {
    if (!FileExists(DictionaryFileName()))
        return;
    // The language is stored by its enumeration name, the form in which ChangeLanguage writes it.
    // The callback lets the manager report a change back to this window.
    TLanguageManager::Initialize(Settings().ReadString(SettingsSection, "Language", "lmGerman"),
                                 Settings().ReadBool(SettingsSection, "LanguageMaster", false),
                                 [this](TLanguageManager&) { LanguageChanged(); });
}

void TGestalterMF::FormShow() {
    // Once DelayedShow has run, showing the window again must not throw it back to the saved
    // place.
    if (FInitialized > 0)
        return;
    Projects().UpdateHistory();
    const TFormRect Current = View().WindowRect();
    // The values passed in serve as defaults: the window's present left edge and size, but with
    // the top edge at 0.
    TFormRect Rect =
        Settings().ReadFormRect(SettingsSection, {Current.Left, 0, Current.Width, Current.Height});
    View().SetWindowRect(Rect, Settings().ReadBool(SettingsSection, "Maximized", false));
    // This tick is not in TickSettings. It is loaded here on its own, in time for DockToolbox in
    // DelayedShow, and WriteSettings saves it separately.
    SetCheckedOf(miToolboxDocked, Settings().ReadBool(SettingsSection, "ToolBoxDocked", false));
    SetVisibleOf(miSysRobot, false);
}

void TGestalterMF::DelayedShow() {
    FillHelpMenu();
    // Has to come before the steps below, which act on the ticks for the start menu and the
    // translucent tool box.
    ReadSettings();
    Dialogs().SetProjectFolder(PathSettings().DataPath);
    // From here on FormDestroy saves the settings. Raising the value before ReadSettings would let
    // an early end overwrite the stored ticks with unread ones.
    FInitialized = 1;
    OpenWindow(&TGestalterCompanions::CommandLineModes);
    // Without the command-line modes, which open the start project, the window starts on a new
    // project with the standard builder docked.
    if (!Window(&TGestalterCompanions::CommandLineModes).Available())
        Projects().NeuProjekt();
    FInitialized = 2;
    // Runs after a project has been opened or created, because the build buttons depend on the
    // current model's system.
    SetButtonStates(true);
    if (Checked(miStartmenuAnzeigen))
        OpenWindow(&TGestalterCompanions::StartMenu, "start");
    Toolbox().SetTranslucent(Checked(miToolboxTransparent));
    DockToolbox();
    Builders().SetFreestyleCallback(
        [this](TFSGestalterCommand Cmd, int Param, const std::string& Value) {
            // The two enumerations share their first five ordinals.
            FreestyleToGestalter(static_cast<TFSBuilderCommand>(Cmd), Param, Value);
        });
    Toolbox().RefreshAllStatus();
}

void TGestalterMF::ReadSettings() {
    for (const TTickSetting& S : TickSettings)
        SetCheckedOf(S.Control, Settings().ReadBool(SettingsSection, S.Key, S.Default));
    // If neither CAD system is ticked, the button keeps the caption it has.
    if (Checked(miUG18))
        View().SetCaption(tbOutCAD, "UG V18");
    else if (Checked(miCatia5))
        View().SetCaption(tbOutCAD, "Catia V5");
    // Follows the loop on purpose: switching the mode on forces the tick of miVorgabewerte, and
    // loading the ticks afterwards would undo that.
    SetOnlyStandardParts(Settings().ReadBool(SettingsSection, "OnlyStnd", false));
    // The global flag mirrors the tick. The menu command for miVRMLProtos repeats this assignment,
    // so the two must be changed together.
    VRMLUseProtos = Checked(miVRMLProtos);
}

void TGestalterMF::WriteSettings() {
    TSysRegistry& R = Settings();
    // While the standard-parts mode is on, miVorgabewerte is saved as true, because the mode has
    // ticked it. The language is not written here; ChangeLanguage stores it at once.
    for (const TTickSetting& S : TickSettings)
        R.WriteBool(SettingsSection, S.Key, Checked(S.Control));
    R.WriteBool(SettingsSection, "OnlyStnd", FOnlyStnd);
    R.WriteBool(SettingsSection, "ToolBoxDocked", Checked(miToolboxDocked));
    // A maximised window keeps the place it had before.
    const bool Max = View().Maximized();
    R.WriteBool(SettingsSection, "Maximized", Max);
    // Saving the rectangle of a maximised window would replace the normal size, and leaving the
    // maximised state after the next start would then have nothing smaller to return to.
    if (!Max) {
        const TFormRect Rect = View().WindowRect();
        R.WriteInteger(SettingsSection, "Left", Rect.Left);
        R.WriteInteger(SettingsSection, "Top", Rect.Top);
        R.WriteInteger(SettingsSection, "Width", Rect.Width);
        R.WriteInteger(SettingsSection, "Height", Rect.Height);
    }
}

// ---- Commands ----

void TGestalterMF::KeyF9(bool Shift) {
    // Visibility is tested as well as the enabled state, since a key press can arrive for a button
    // nobody can see. Click itself checks the enabled state alone.
    if (Visible(tbRebuild) && Enabled(tbRebuild))
        StartClick(Shift);
}

// Tries the export table, then the range of system entries, then the command list, and stops at
// the first match. A control found in none of them does nothing.
void TGestalterMF::Click(TGestalterControl Control, bool Shift, bool Ctrl) {
    if (!Enabled(Control))
        return;
    if (ExportEntry(Control, Shift))
        return;
    // Relies on the system entries lying next to each other in the enumeration. A control inserted
    // between the two bounds would be taken for a system.
    if (Control >= miSysStdBase && Control <= miSysExtFr) {
        ClickSystemEntry(Control);
        return;
    }
    for (const TCommand& C : Commands()) {
        if (C.Control == Control) {
            C.Run(*this, Shift, Ctrl);
            return;
        }
    }
}

// What a click on a tool button or menu entry does (export and system entries aside).
const std::vector<TGestalterMF::TCommand>& TGestalterMF::Commands() {
    using W = TGestalterCompanions;
    // Built on first use and shared by all calls. The functions capture nothing and get the window
    // as M, so the list does not depend on any one window object.
    static const std::vector<TCommand> List = {
        {tbNewQVX, [](TGestalterMF& M, bool, bool) { M.Projects().NeuProjekt(); }},
        {miNeu, [](TGestalterMF& M, bool, bool) { M.Projects().NeuProjekt(); }},
        {tbOeffnen, [](TGestalterMF& M, bool, bool) { M.Projects().OeffnenDialog(); }},
        {miOeffnen, [](TGestalterMF& M, bool, bool) { M.Projects().OeffnenDialog(); }},
        {tbSpeichern, [](TGestalterMF& M, bool, bool) { M.Projects().SpeichernProjekt(); }},
        {miSpeichern, [](TGestalterMF& M, bool, bool) { M.Projects().SpeichernProjekt(); }},
        {miSpeichernUnter,
         [](TGestalterMF& M, bool, bool) { M.Projects().SpeichernProjektUnter(); }},
        {miQvxText, [](TGestalterMF& M, bool, bool) { M.Projects().ShowDesignText(); }},
        {miInvalidNames, [](TGestalterMF& M, bool, bool) { M.Projects().DeleteInvalidNames(); }},
        {tbPflicht,
         [](TGestalterMF& M, bool, bool) {
             // Opening the sheet already marks the project as modified, whether or not anything is
             // entered there.
             M.OpenWindow(&W::RequirementsSheet, "", M.UnderButton(tbPflicht, false));
             MarkProjectModified();
         }},
        {tbRebuild, [](TGestalterMF& M, bool Shift, bool) { M.StartClick(Shift); }},
        {miQuickBuild, [](TGestalterMF& M, bool, bool) { M.ExecuteStart(qvbBuildQuick); }},
        {miFullBuild, [](TGestalterMF& M, bool, bool) { M.ExecuteStart(qvbBuildNormal); }},
        {tbStop, [](TGestalterMF& M, bool, bool) { M.Builders().BreakIteration(); }},
        {tbStkl, [](TGestalterMF& M, bool,
                    bool) { M.OpenWindow(&W::BillOfMaterials, "", M.UnderButton(tbStkl, true)); }},
        {miStkl, [](TGestalterMF& M, bool,
                    bool) { M.OpenWindow(&W::BillOfMaterials, "", M.BelowClientOrigin(0, 20)); }},
        {tbOutCAD, [](TGestalterMF& M, bool, bool) { M.ClickCadButton(); }},
        {miCatiaV5, [](TGestalterMF& M, bool, bool) { M.ShowCADOutput(TCadSender::Menu, ".ct5"); }},
        {miUnigraphics,
         [](TGestalterMF& M, bool, bool) { M.ShowCADOutput(TCadSender::Menu, ".ugs"); }},
        {miCnc, [](TGestalterMF& M, bool, bool) { M.OpenCnc(); }},
        {tbShift,
         [](TGestalterMF& M, bool, bool) {
             // The field holds the current position, since the tool box is told the new one and
             // not asked for the old one.
             M.FToolboxTabsOnTop = !M.FToolboxTabsOnTop;
             M.Toolbox().SetTabsOnTop(M.FToolboxTabsOnTop);
         }},
        {miStartmenu, [](TGestalterMF& M, bool, bool) { M.OpenWindow(&W::StartMenu, "menu"); }},
        {miDruckKomplett, [](TGestalterMF& M, bool, bool) { M.Toolbox().Print(0); }},
        {miDruckRahmen, [](TGestalterMF& M, bool, bool) { M.Toolbox().Print(1); }},
        {miDruckRPS, [](TGestalterMF& M, bool, bool) { M.Toolbox().Print(2); }},
        {miImportAda, [](TGestalterMF& M, bool, bool) { M.OpenWindow(&W::AdaptationImport); }},
        {miExportAda, [](TGestalterMF& M, bool, bool) { M.OpenWindow(&W::AdaptationExport); }},
        {miParameter,
         [](TGestalterMF& M, bool, bool) {
             M.OpenWindow(&W::ParameterWindow, "", M.BelowClientOrigin(10, 40));
         }},
        {miVerzeichnisse, [](TGestalterMF& M, bool, bool) { M.OpenWindow(&W::Folders); }},
        {miProgInfo, [](TGestalterMF& M, bool, bool) { M.OpenWindow(&W::ProgramInfo); }},
        {miSprache,
         [](TGestalterMF& M, bool Shift, bool Ctrl) {
             // Shift leads to the dictionary editor, where Ctrl additionally has the data loaded
             // first. A plain click changes the language, and Ctrl alone makes no difference.
             if (Shift)
                 M.ShowLanguageManager(Ctrl);
             else
                 M.ChangeLanguage();
         }},
        {miOnlyStnd, [](TGestalterMF& M, bool, bool) { M.SetOnlyStandardParts(!M.FOnlyStnd); }},
        {miCatia5,
         [](TGestalterMF& M, bool, bool) {
             // The two CAD ticks exclude each other by hand: each command sets its own and clears
             // the other. A third system would have to be cleared in both.
             M.SetCheckedOf(miCatia5, true);
             M.SetCheckedOf(miUG18, false);
             M.View().SetCaption(tbOutCAD, "Catia V5");
         }},
        {miUG18,
         [](TGestalterMF& M, bool, bool) {
             // The button shows "UG V18" after the next start.
             M.SetCheckedOf(miUG18, true);
             M.SetCheckedOf(miCatia5, false);
         }},
        {miRPSHints,
         [](TGestalterMF& M, bool, bool) {
             // The tick is turned first and then read back, so the table receives the new state.
             M.ToggleChecked(miRPSHints);
             M.AdaptationTable().SetInfoHints(M.Checked(miRPSHints));
         }},
        {miToolboxTransparent,
         [](TGestalterMF& M, bool, bool) {
             M.ToggleChecked(miToolboxTransparent);
             M.Toolbox().SetTranslucent(M.Checked(miToolboxTransparent));
         }},
        {miToolboxDocked,
         [](TGestalterMF& M, bool, bool) {
             M.ToggleChecked(miToolboxDocked);
             M.DockToolbox();
         }},
        {miVRMLProtos,
         [](TGestalterMF& M, bool, bool) {
             M.ToggleChecked(miVRMLProtos);
             VRMLUseProtos = M.Checked(miVRMLProtos);
         }},
        {miVorgabewerte, [](TGestalterMF& M, bool, bool) { M.ToggleChecked(miVorgabewerte); }},
        {miStartmenuAnzeigen,
         [](TGestalterMF& M, bool, bool) { M.ToggleChecked(miStartmenuAnzeigen); }},
        {miAmpelblinken, [](TGestalterMF& M, bool, bool) { M.ToggleChecked(miAmpelblinken); }},
        {miRahmenBearbeiten,
         [](TGestalterMF& M, bool, bool) { M.Toolbox().ClickSettingsButton(); }},
        {miCollisionCheck,
         [](TGestalterMF&, bool, bool) {
             // The check is requested by ticket, without a direct call to a builder, and the
             // answer is ignored: if nobody handles it, nothing is reported.
             TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>("cmd.ExecCollisionCheck",
                                                                        std::string(), nullptr));
         }},
        {miHelpGeneral, [](TGestalterMF& M, bool, bool) { M.OpenHelpGeneral(); }},
        {miBeenden, [](TGestalterMF& M, bool, bool) { M.View().Close(); }},
    };
    return List;
}

void TGestalterMF::ShowCADOutput(TCadSender Sender, const std::string& Extension) {
    FCadExtension = Extension;
    // Any sender not named below gets the origin (0, 0). A remote call has no button or menu to
    // line up with and therefore uses a fixed point.
    TGestalterPlace Place{true, 0, 0};
    if (Sender == TCadSender::Menu)
        Place = BelowClientOrigin(0, 20);
    else if (Sender == TCadSender::ToolButton)
        Place = UnderButton(tbOutCAD, true);
    else if (Sender == TCadSender::ConsoleRemote)
        Place = {true, 400, 300};
    OpenWindow(&TGestalterCompanions::CadOutput, FCadExtension, Place);
}

void TGestalterMF::ClickCadButton() {
    // The extension stands for the chosen system: ".ct5" for CATIA, ".ugs" for UG. With neither
    // ticked, no window opens and the user is sent to the settings.
    if (Checked(miCatia5))
        ShowCADOutput(TCadSender::ToolButton, ".ct5");
    else if (Checked(miUG18))
        ShowCADOutput(TCadSender::ToolButton, ".ugs");
    else
        ShowWarning(
            TranslateText("Standard-CAD-System muss in den Einstellungen definiert werden"));
}

void TGestalterMF::OpenCnc() {
    // The export must be prepared before the window opens, since the window is handed the path of
    // "Qv.txt" in the temporary folder. On failure a warning appears and the window stays closed.
    if (!PrepareExport(false)) {
        ShowWarning(TranslateText("Die Bauteilliste konnte nicht geschrieben werden"));
        return;
    }
    OpenWindow(&TGestalterCompanions::CncOutput, (fs::path(AppTempDir()) / "Qv.txt").string());
}

bool TGestalterMF::ExportEntry(TGestalterControl Control, bool Shift) {
    for (const TExportEntry& E : ExportEntries) {
        if (E.Control == Control) {
            // True means that the control is an export entry, not that the export worked.
            // ExportData reports failure itself, and Click must stop in either case.
            ExportData(E.Format, E.Mode, Shift);
            return true;
        }
    }
    return false;
}

void TGestalterMF::ExportData(const std::string& Format, const std::string& Mode, bool Shift) {
    // The ticket goes first, so that a handler which feels responsible can do the export. For
    // miStlBinary with Shift held, the text reads: Format=".stl" Mode="Binary" AskFN=True. Only if
    // nobody answers is the builder host tried, and the warning comes when that fails too.
    if (TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(
            "cmd.ExportData", "Format=\"%s\" Mode=\"%s\" AskFN=%s",
            TVarRecs{Format, Mode, std::string(Shift ? "True" : "False")}, nullptr)))
        return;
    // No builder view is shown (the frame preview, say): the standard builder's view writes.
    if (FCompanions.BuilderHost && FCompanions.BuilderHost->ExportData(Format, Mode, Shift))
        return;
    ShowWarning(TranslateText("Kein Modell zum Exportieren vorhanden"));
}

void TGestalterMF::ApplicationShowHint(std::string& Text, bool& CanShow, const std::string& Info) {
    // Nothing is asked for an empty or already suppressed hint, so a handler can change or
    // suppress a hint but not create one.
    if (Text.empty() || !CanShow)
        return;
    // The ticket carries the address of this local, so a handler may use it only while the ticket
    // is being sent. Its changes are copied back only if the ticket was answered.
    TGestalterHint Hint;
    Hint.Text = Text;
    Hint.CanShow = CanShow;
    Hint.Info = Info;
    if (TSysTicket::SendAndFree(
            std::make_unique<TSysStringTicket>("cmd.OnShowHint", std::string(), &Hint))) {
        Text = Hint.Text;
        CanShow = Hint.CanShow;
    }
}

// ---- System and standard-parts mode ----

void TGestalterMF::ClickSystemEntry(TGestalterControl Control) {
    // The menu entries must stand in the same order as TSystem: miSysStdBase gives the value 1,
    // the entry after it 2, and so on.
    const auto System = static_cast<TSystem>(Control - miSysStdBase + 1);
    SetCheckedOf(Control, true);
    View().SetHint(tbSystem, GestalterControlInfo(Control).Caption);
    SwitchSystem(System);
}

void TGestalterMF::SwitchSystem(TSystem System) {
    TBaseModel* Model = CurrentBaseModel();
    // Without a model there is nothing to switch, and choosing the current system again must not
    // restart the builder.
    if (!Model || Model->System == System)
        return;
    // The model is changed before anything is told about it, so code that asks the model during
    // the following calls finds the new system.
    Model->System = System;
    ShowSystem(System);
    Toolbox().SwitchSystem(System);
    if (System == sysMultiFr || System == sysExtFr) {
        // These two systems do not keep the console editor active: it is shut off first, and then
        // the builder starts as it does after opening a project.
        ConsoleEditor().Deactivate();
        StartBuilderAfterOpen();
    }
}

void TGestalterMF::ShowSystem(TSystem System) {
    // An undefined system has no menu entry to look up, so the previous ticks and hint stay.
    if (System == sysUndefined)
        return;
    const TGestalterControl Entry = SystemMenuEntry(System);
    // Makes the entries behave like a radio group: one pass ticks the matching entry and clears
    // the rest.
    for (int S = sysStdBase; S <= sysExtFr; ++S)
        SetCheckedOf(SystemMenuEntry(S), S == System);
    View().SetHint(tbSystem, GestalterControlInfo(Entry).Caption);
    View().ShowSystem(System);
}

void TGestalterMF::SetOnlyStandardParts(bool On) {
    // Switching on locks the choice of system, ticks miVorgabewerte and hides it so it cannot be
    // unticked. Switching off shows the entry again but leaves it ticked, as the earlier value is
    // not kept.
    FOnlyStnd = On;
    SetCheckedOf(miOnlyStnd, On);
    SetEnabledOf(tbSystem, !On);
    if (On)
        SetCheckedOf(miVorgabewerte, true);
    SetVisibleOf(miVorgabewerte, !On);
    Toolbox().SetStandardMode(On);
    ConsoleEditor().SetStandardMode(On);
    Toolbox().RefreshOptionsStatus();
}

void TGestalterMF::SetButtonStates(bool On) {
    // Availability is tested again here; otherwise switching the buttons on would undo what
    // DisableMissingWindows has disabled.
    SetEnabledOf(tbStkl, On && Window(&TGestalterCompanions::BillOfMaterials).Available());
    SetEnabledOf(tbOutCAD, On && Window(&TGestalterCompanions::CadOutput).Available());
    TBaseModel* Model = CurrentBaseModel();
    // A missing model does not block building; only a model of system sysIndiBase does.
    const bool Build = On && !(Model && Model->System == sysIndiBase);
    SetEnabledOf(miQuickBuild, Build);
    SetEnabledOf(tbRebuild, Build);
    Toolbox().SetSettingsButtonsEnabled(Build);
}

void TGestalterMF::ApplyVisReadOnly(bool Visible) {
    // Only visibility changes, so the enabled states survive the read-only phase.
    for (TGestalterControl C : ReadOnlyControls)
        SetVisibleOf(C, Visible);
    Toolbox().SetReadOnlyVisible(Visible);
    // Both the host and its standard builder may be absent; then there are no parameter pages to
    // change.
    if (TQvBuilderMF* Host = FCompanions.BuilderHost) {
        if (TQvBuilder* Standard = Host->Builder(mfQBMain)) {
            Standard->SetParameterPagesVisible(Visible);
        }
    }
}

void TGestalterMF::DockToolbox() {
    // Acts on the tick and does not change it, so callers set miToolboxDocked first.
    if (Checked(miToolboxDocked)) {
        View().SetToolboxPanelWidth(
            Settings().ReadInteger(SettingsSection, "ToolboxWidthD", Toolbox().MinimumWidth()));
        if (FCurrVF)
            DockRightPanel(FCurrVF);
        Toolbox().SetDocked(true);
    } else {
        // The width has to be saved before the panel shrinks to 0. Docking again reads the same
        // key and falls back to the tool box's minimum width.
        Settings().WriteInteger(SettingsSection, "ToolboxWidthD", Toolbox().ClientWidth());
        View().SetToolboxPanelWidth(0);
        // FCurrVF can be empty when no view is current; then only the tool box itself changes.
        if (FCurrVF)
            UndockRightPanel(FCurrVF);
        Toolbox().SetDocked(false);
    }
}

// ---- Language and help ----

// The entry "Sprache" also changes the language, so it stays enabled where the dictionary
// editor cannot open: the status bar says why.
void TGestalterMF::ShowLanguageManager(bool Ctrl) {
    TGestalterWindow& W = Window(&TGestalterCompanions::LanguageManager);
    TLanguageManager* Manager = GetLanguageManager();
    // Two causes share this branch, and the message tells them apart: with a manager present it is
    // the window that is missing, without one no dictionary was loaded.
    if (!W.Available() || !Manager) {
        View().SetStatusPanel(MessagePanel,
                              Manager ? TranslateText("Sprachmanager in diesem Programm nicht "
                                                      "verfügbar")
                                      : TranslateFormat("Sprachmanager nicht verfügbar: kein "
                                                        "Wörterbuch geladen (%s)",
                                                        {DictionaryFileName()}));
        return;
    }
    if (Ctrl) {
        // Every form answers with its registration, so the manager sees them all.
        TSysTicket::SendAndFree(
            std::make_unique<TSysStringTicket>(Manager, "cmd.LoadData", std::string(), nullptr));
    }
    W.Show("", {});
}

void TGestalterMF::ChangeLanguage() {
    TGestalterWindow& W = Window(&TGestalterCompanions::LanguageChange);
    if (!W.Available())
        return;
    W.Show("", {});
    // The help list and the stored name both follow Language() as it stands when Show has
    // returned, so they must not move ahead of that call.
    FillHelpMenu();
    Settings().WriteString(SettingsSection, "Language", TEnum<TLanguage>::Name(Language()));
}

void TGestalterMF::LanguageChanged() {
    // The trees are only marked here, which leaves building them in the new language to the
    // editor.
    ConsoleEditor().MarkTreesNotInitialised();
    Projects().UpdateCaption();
}

std::string TGestalterMF::HelpFolder(TLanguage Language) const {
    // Only German has its own case; any other language gets the English folder.
    return (fs::path(AppResDir()) / (Language == lmGerman ? "pdf-ger" : "pdf-eng")).string();
}

void TGestalterMF::FillHelpMenu() {
    FHelpEntries.clear();
    std::error_code Ec;
    // With the error code given, a missing folder yields an empty range instead of an exception,
    // and the menu is then filled with no entries.
    for (const fs::directory_entry& E : fs::directory_iterator(HelpFolder(Language()), Ec)) {
        const fs::path& P = E.path();
        if (E.is_regular_file(Ec) && SameText(P.extension().string(), ".pdf"))
            FHelpEntries.push_back(P.stem().string());
    }
    // Directory iteration has no defined order, so the names are sorted, without regard to case.
    std::sort(FHelpEntries.begin(), FHelpEntries.end(),
              [](const std::string& A, const std::string& B) { return CompareText(A, B) < 0; });
    View().SetHelpEntries(FHelpEntries);
}

void TGestalterMF::ClickHelpEntry(const std::string& Name) {
    const std::string Ger = (fs::path(HelpFolder(lmGerman)) / (Name + ".pdf")).string();
    const std::string Eng = (fs::path(HelpFolder(lmEnglish)) / (Name + ".pdf")).string();
    const bool German = Language() == lmGerman;
    const bool HasGer = fs::exists(Ger), HasEng = fs::exists(Eng);
    // The current language is preferred and the other one is the fallback: in English with only a
    // German document, the German one opens. If neither exists, nothing happens.
    if (HasGer && (German || !HasEng))
        Dialogs().ShellOpen(Ger);
    else if (HasEng)
        Dialogs().ShellOpen(Eng);
}

void TGestalterMF::OpenHelpGeneral() {
    const char* Page =
        Language() == lmGerman ? "Manual/DE/index_de.html" : "Manual/EN/index_en.html";
    const std::string FN = (fs::path(AppRootDir()) / Page).string();
    // There is no fallback to the other language here; a missing page leaves the click without
    // effect.
    if (fs::exists(FN))
        Dialogs().ShellOpen(FN);
}

// ---- Closing ----

bool TGestalterMF::FormCloseQuery() {
    // An answered ticket means that a debug session is active. This comes first so that closing is
    // refused before any question is asked or anything is released.
    if (TSysTicket::SendAndFree(std::make_unique<TDebugTicket>(dbgIsActive, std::string()))) {
        ShowWarning(TranslateText("zunächst Debugmodus beenden"));
        return false;
    }
    TBaseModel* Model = CurrentBaseModel();
    // A read-only model, or a start with "RemoteV5" on the command line, skips the question about
    // saving.
    const bool Silent =
        (Model && Model->IsReadOnly()) || FParamString.find("RemoteV5") != std::string::npos;
    // The last point at which closing can still be refused. The steps after the dictionary
    // question take things down, so a new veto belongs above them.
    if (!Silent && !Projects().AskSaveChanges())
        return false;
    // Asked even when the project question is skipped, and before Finalize, while the dictionary
    // is still loaded.
    if (TLanguageManager* L = GetLanguageManager())
        L->AskSaveDictionary();
    Run(GestalterMain::dmNone, qvbNone);
    if (TLanguageManager* L = GetLanguageManager())
        L->Finalize();
    Projects().Clear();
    TSysTicket::SendAndFree(
        std::make_unique<TSysStringTicket>("cmd.ApplicationTerminate", std::string(), nullptr));
    return true;
}

bool TGestalterMF::RunGoing() const {
    // Either this window's own build or one in the builder host counts. BreakRun reaches only the
    // host and does not reset FBuilding.
    return FBuilding || (FCompanions.BuilderHost && FCompanions.BuilderHost->RunGoing());
}

void TGestalterMF::BreakRun() {
    if (FCompanions.BuilderHost)
        FCompanions.BuilderHost->BreakRun();
}

void TGestalterMF::FormDestroy() {
    // If the start ended before DelayedShow, the ticks were never loaded, and writing them would
    // replace the user's stored settings.
    if (FInitialized > 0)
        WriteSettings();
    FDisabledTabSheets.reset();
    IASendCommand(applCatalogue, CatalogueEndMessage,
                  static_cast<std::int64_t>(MessageBus().MainWindow()), 1);
    // Comes last, so the ticket handler stays registered while the settings are written and the
    // catalogue program is told.
    BeforeDestruction();
}
