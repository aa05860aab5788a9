// The main window's projects: new, open, load, fill the companion windows, the change question,
// save and save as, the recent files, the caption, the design text view and console templates.
#include <algorithm>

#include "FTrivexBuilderMain.h"
#include "GestalterMain.h"
#include "KonsolenValInput.h"
#include "Pathes.h"
#include "SysHelper.h"
#include "SysIniFile.h"
#include "SysJobScheduler.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"

namespace {
const char* const LogName = "TGestalterMF";
const char* const ProjectSection = "Project";
// The names are stored under the keys "1" to "9", with their number under "N".
constexpr int MaxHistory = 9;
constexpr int ImageFileExists = 14;
constexpr int ImageFileMissing = 46;
constexpr int SavedPanel = 3;

// The message object passes to SendAndFree as a unique_ptr, so the caller has nothing to free;
// Data is only a plain pointer, which may be null.
void SendTicket(const std::string& Cmd, const std::string& Params, TObject* Data) {
    TSysTicket::SendAndFree(std::make_unique<TSysStringTicket>(Cmd, Params, Data));
}

// The methods below reach the manager through this function, so a missing one stops at the
// assertion and not at some later null access.
TSysProjectManager& ProjectManager() {
    TSysProjectManager* pm = GlobalProjectManager();
    QV_ASSERT_MSG(pm != nullptr, "TGestalterMF: no project manager");
    return *pm;
}

// The items of the manager and the design go: nothing may point at them any longer, the
// editor's pending check of its adaptation neither.
void ClearProjects(TGestalterToolbox& Toolbox, TGestalterConsoleEditor& Editor) {
    // Whoever holds pointers lets go first, then the current design and shown item are set to
    // null, and only then are the lists emptied. Afterwards the window has no design, so a caller
    // that goes on working must load or create one.
    Editor.Deactivate();
    Toolbox.ForgetDesign();
    SetCurrentBaseModel(nullptr);
    SetShownProjectItem(nullptr);
    BaseModelList().Clear();
    ProjectManager().Clear();
}

// For the name "Temp" the first seven characters are compared with "$(Temp)", ignoring case; a
// shorter path cannot match.
bool StartsWithMacro(const std::string& MacroPath, const char* Name) {
    const std::string macro = SafeFormat("$(%s)", {Name});
    return MacroPath.size() >= macro.size() && SameText(MacroPath.substr(0, macro.size()), macro);
}

std::string Numbered(int I) {
    return std::to_string(I);
}
} // namespace

// ResetForms calls this for each project it prepares, so the masks do not carry over from the
// project before.
void TValueInputTemplates::SetDefaultMasks(const TValueInputMasks& Masks) {
    ValInputMaskA = Masks.Contact;
    ValInputMaskS = Masks.Clamp;
    ValInputMaskP = Masks.Position;
    ValInputMaskV = Masks.Position2;
    ValInputMaskD = Masks.Cuboid;
}

TInfoWindowCompanion& TGestalterMF::InfoWindow() const {
    return OrEmpty(FCompanions.InfoWindow);
}

// The host is optional. NeuProjekt calls this and then loads through LadenProjektIntern, which
// calls it again, so a host must cope with two BeforeLoadProject calls before one
// AfterLoadProject.
void TGestalterMF::BuilderBeforeLoad() const {
    if (FCompanions.BuilderHost) {
        FCompanions.BuilderHost->BeforeLoadProject();
    }
}

// LadenProjektIntern calls this after a load, after a refused file and before it passes an
// exception on, so the host is told the end in each of these cases.
void TGestalterMF::BuilderAfterLoad() const {
    if (FCompanions.BuilderHost) {
        FCompanions.BuilderHost->AfterLoadProject();
    }
}

// ---- new, open, load ---------------------------------------------------------------------------

namespace {
// The temporary project of a new design.
std::string NewProjectFileName() {
    // The name is the same for each new design in one language. That is why NeuProjekt has to
    // delete a leftover file, and why LadenProjekt can recognise a new design by comparing names.
    return AppTempFile(TranslateText("unbenannt") + ".qvx");
}
} // namespace

// With InterActive false there is neither the change question nor the builder hook; LadenProjekt
// uses that form to fall back to an empty design.
void TGestalterMF::NeuProjekt(bool InterActive) {
    if (InterActive && !AskSaveChanges()) {
        return;
    }
    BuilderBeforeLoad();
    // The message carries the design that is about to go, so it must be sent before ClearProjects
    // sets the current one to null.
    SendTicket("cmd.Reset", "", CurrentBaseModel());
    const std::string fileName = NewProjectFileName();
    try {
        ClearProjects(Toolbox(), ConsoleEditor());
        // A temporary project left by an earlier New still holds that design's build results.
        if (FileExists(fileName) && !DeleteFileQuiet(fileName)) {
            throw TSysProjectManager::eSevere(SafeFormat("DeleteFile (%s)", {fileName}));
        }
        TSysProjectManager::TItem* item = nullptr;
        // The file is gone by now, so the manager starts a new project under this name and hands
        // back its item.
        if (!ProjectManager().Load(fileName, item)) {
            throw TSysProjectManager::eSevere(
                SafeFormat("TProjectManager.Instance.Load (%s)", {fileName}));
        }
        // A design with default values is written to the item's working file and saved, so that
        // the load below finds a complete file to read.
        TBaseModel fresh;
        fresh.WriteAllToFile(item->WorkName());
        ProjectManager().SaveAll();
    } catch (const std::exception& e) {
        // Without an empty project the window would hold no design at all.
        GlobalLogger().Error(SafeFormat("%s.%s: Assertion", {LogName, "NeuProjekt"}), e);
        throw;
    }
    // The new file takes the same way as any other design, so forms, lamp, caption and lock are
    // set in one place only.
    LadenProjektIntern(fileName);
    if (InterActive && ProjectHooks.ExecQvBuilder) {
        ProjectHooks.ExecQvBuilder(qvbLoad);
    }
}

// An empty name brings up the file dialog, any other is loaded at once. If the change question is
// aborted, nothing happens, not even the hook at the end; a cancelled dialog still reaches that
// hook.
void TGestalterMF::Oeffnen(const std::string& FileName) {
    if (!AskSaveChanges()) {
        return;
    }
    if (!FileName.empty()) {
        LadenProjekt(FileName);
    } else {
        const std::string folder = DialogFolder();
        // The caption shows the folder while the dialog is open; UpdateCaption puts the project's
        // title back whether or not a file was picked.
        FView.SetCaption(folder);
        std::string chosen;
        const bool picked = FDialogs.OpenProjectFile(folder, FOpenDialogFileName, chosen);
        UpdateCaption();
        if (picked) {
            LadenProjekt(chosen);
        }
    }
    if (ProjectHooks.StartBuilderAfterOpen) {
        ProjectHooks.StartBuilderAfterOpen();
    }
}

void TGestalterMF::LadenProjekt(const std::string& ProjName) {
    // Must be read before the load, which clears the shown item and with it the name to return to.
    const std::string previous = HasCurrentBaseModel() ? GetShownProjectFileName() : "";
    // The project manager takes a missing file for a new project of that name.
    if (FileExists(ProjName) && LadenProjektIntern(ProjName)) {
        // The name is read back from the shown item, so the history and the dialog get the project
        // as the manager knows it and not as the caller spelled it.
        const std::string shown = GetShownProjectFileName();
        UpdateHistory(shown);
        FOpenDialogFileName = shown;
        // The sample and a new project lie in the program's own folders: the user's files are
        // looked for where the user keeps them.
        if (!InSystemOrTempFolder(shown)) {
            FOpenDialogFolder = ExtractFilePath(shown);
        }
        return;
    }
    if (FileExists(ProjName)) {
        // the load showed why it refused the file
        GlobalLogger().Error("%s.%s: %s nicht geladen", {LogName, "LadenProjekt", ProjName});
    } else {
        GlobalLogger().Error("%s.%s: %s nicht vorhanden", {LogName, "LadenProjekt", ProjName});
        ShowErrorFmt("Projektdatei \"%s\" nicht vorhanden", {ProjName});
    }
    // The design shown before comes back as it was saved; a save then never goes over the
    // file that was refused. A new design's temporary file is made afresh.
    const bool reopen = !previous.empty() && previous != ProjName &&
                        previous != NewProjectFileName() && FileExists(previous);
    // If A.qvx was shown and B.qvx is refused, A.qvx is loaded again. If that fails too, or the
    // design shown was a new one, an empty design is made, so the window is not left without any.
    if (!reopen || !LadenProjektIntern(previous)) {
        NeuProjekt(false);
    }
}

// Returns false when the file is refused. The old design is gone by then and no new one is
// current, so the caller has to load another or call NeuProjekt, as LadenProjekt does.
bool TGestalterMF::LadenProjektIntern(const std::string& Params) {
    GlobalLogger().Info("%s.%s: %s", {LogName, "LadenProjektIntern", Params});
    // An activation still pending would reach an adaptation of the design that goes now.
    FAdaptTimer.Stop();
    FAdaptTimerAda = nullptr;
    // Receivers hear of the unload while the old design is still current. The matching
    // "cmd.AfterLoadData" follows on success, refusal and exception alike.
    SendTicket("cmd.BeforeUnloadData", Params, nullptr);
    SetCurrentBaseModel(nullptr);
    BuilderBeforeLoad();
    Toolbox().ClearProjectTree();
    ClearProjects(Toolbox(), ConsoleEditor());
    // the lamp, the status bar and the report speak of the design that comes
    SetStartStatus(statGo);
    bool loaded = false;
    try {
        TBaseModel* model = nullptr;
        if (BaseModelList().TryLoad(Params, model)) {
            // The order matters: LadenDatei needs a current design and takes its file name from
            // the shown item, and ResetForms must run before it, or the defaults would overwrite
            // what was read from the file.
            ShowProjectItem(model->ProjectItem());
            SetCurrentBaseModel(model);
            ResetForms();
            LadenDatei(GetShownProjectFileName(), -1);
            Toolbox().RefreshProjectOverview();
            // LadenDatei and SpeichernDatei, which deal with the working file, pass false here; a
            // complete load or save of the project passes true.
            FView.ResetModified(true);
            TakeDesignLock();
            if (ProjectHooks.RemoteConsoleImport) {
                // The job runs after this method has returned, so it takes its own copy of the
                // hook and does not depend on what ProjectHooks holds by then.
                auto import = ProjectHooks.RemoteConsoleImport;
                JobScheduler().AddJob([import](TJobItem*) { import(); })->ExecuteOnce(500);
            }
            loaded = true;
        }
    } catch (...) {
        // The same two closing calls as on the normal way out, repeated here because the exception
        // skips the ones below.
        BuilderAfterLoad();
        SendTicket("cmd.AfterLoadData", Params, nullptr);
        throw;
    }
    BuilderAfterLoad();
    SendTicket("cmd.AfterLoadData", Params, nullptr);
    return loaded;
}

// Fills the window from a design that is already in memory: only the two companion forms are read
// from the file here. It does not select the item in the manager, which is left to the caller. The
// second parameter is not used.
void TGestalterMF::LadenDatei(const std::string& FileName, int /*SubIndex*/) {
    TBaseModel* model = CurrentBaseModel();
    QV_ASSERT_MSG(model != nullptr, "TGestalterMF.LadenDatei: no design");
    GlobalLogger().Info("%s.%s: FileName=%s", {LogName, "LadenDatei", FileName});
    TSysProjectManager::TItem* item = ProjectManager().Find(FileName);
    const std::string workName = item ? item->WorkName() : std::string();
    GlobalLogger().Info("%s.%s: WorkName=%s", {LogName, "LadenDatei", workName});
    // Sets the loading flag for the rest of the method and clears it in the destructor, so an
    // exception from any step below cannot leave the design marked as loading.
    struct TLoadingMark {
        explicit TLoadingMark(TBaseModel* M) : Model(M) { Model->SetIsLoading(true); }
        ~TLoadingMark() { Model->SetIsLoading(false); }
        TBaseModel* Model;
    } mark(model);

    if (ProjectHooks.StopPseudoModal) {
        ProjectHooks.StopPseudoModal();
    }
    // WechselnDatei comes here without going through ClearProjects, so the editor has to let go of
    // its adaptation here, before the grid is rebuilt.
    ConsoleEditor().Deactivate();
    AdaTable().RebuildGrid();
    ReadDesignForms(workName);
    // The checks work on the current design and the forms just read, so they come after
    // ReadDesignForms; failures stored from the last build are signalled once they have run.
    Check(cjInitGo, cjToStatus, cjToInfo);
    Check(cjRahmenMasse);
    Check(cjRahmenQuader);
    Check(cjKoordinaten);
    Check(cjAda);
    SignalFailedAdaptations(*model);
    FView.SetCncMenuEnabled(model->System == sysCNC);
    ShowSystem(model->System);
    Toolbox().SwitchSystem(model->System, true);
    Toolbox().RefreshStatusInfo();
    // Filling the controls is not a change by the user, so the mark is reset after the last of
    // them.
    FView.ResetModified(false);
}

// The design keeps what its last build left short: the lamp shows it before the next build.
void TGestalterMF::SignalFailedAdaptations(const TBaseModel& Model) {
    const auto& list = Model.Adaptations();
    for (int i = 0; i < list.Count(); ++i) {
        const auto& a = list.Items(i);
        // Inactive adaptations are passed over even if they carry an error. The loop does not stop
        // at the first failure but signals each one in list order.
        if (a.Aktiv() && (a.Status() == astErrorExternal || a.Status() == astErrorInternal)) {
            SetSignal(statBuilderError, StatusCaptions().BerechnungBuilder,
                      TranslateFormat("Adaption %s: beim letzten Aufbau fehlgeschlagen",
                                      {a.SectionName()}));
        }
    }
}

// Opened read-only, as both forms only take their values from it; the design itself was read by
// TryLoad.
void TGestalterMF::ReadDesignForms(const std::string& FileName) {
    TSysIniFile ini(FileName, TSysIniFile::iReadOnly);
    OrEmpty(FCompanions.ProfileAssi).ReadFromIniFile(ini);
    OrEmpty(FCompanions.SpecSheet).ReadPflichtForm(ini);
}

// Needs a current design. The forms and the design go into the same file object, but saving it is
// left to the caller, so SpeichernDatei can notice a failed write.
bool TGestalterMF::WriteDesignForms(TSysIniFile& Ini) {
    OrEmpty(FCompanions.SpecSheet).WritePflichtForm(Ini);
    OrEmpty(FCompanions.ProfileAssi).WriteToIniFile(Ini);
    CurrentBaseModel()->WriteAll(Ini);
    return true;
}

// Brings editor, menus and companion windows to their starting state before a design is shown. The
// cjReset check runs even if one of them fails, and the exception then goes on to the caller.
void TGestalterMF::ResetForms() {
    try {
        ConsoleEditor().Deactivate();
        // Undo steps belong to the project that was open and must not be applied to the next one.
        ConsoleEditor().ResetUndo();
        ResetProjectMenus();
        OrEmpty(FCompanions.ProfileAssi).ResetForNewProject();
        OrEmpty(FCompanions.SpecSheet).ResetForNewProject();
        OrEmpty(FCompanions.ParamWindow).DefaultsToControls();
        OrEmpty(FCompanions.ValueInput)
            .SetDefaultMasks({GetAnlageParamLetters(anBmB),
                              GetSpannParamLetters(AdaptationObjects::clKnieh), "X Y Z RX RY RZ ",
                              "U V W RU RV RW ", "L B H "});
        OrEmpty(FCompanions.OutputWindows).ClearBillOfMaterials();
        OrEmpty(FCompanions.OutputWindows).ClearCadOutput();
        Toolbox().InitPageControl();
    } catch (...) {
        Check(cjReset);
        throw;
    }
    Check(cjReset);
}

void TGestalterMF::ResetProjectMenus() {
    // Only a starting value: LadenDatei sets the system of the design it shows.
    ShowSystem(sysStdBase);
    for (TGestalterControl entry : {miAmpelblinken, miRPSHints, miVorgabewerte, miUnigraphics}) {
        SetVisibleOf(entry, true);
    }
}

// Moves to another file of the open project. The file being left is written first, because
// SpeichernDatei writes to the manager's current item, which changes only further down. If that
// write throws, the window stays with the old file. A name the manager does not know leaves the
// selection as it was.
void TGestalterMF::WechselnDatei(const std::string& FNNeu) {
    TSysProjectManager& pm = ProjectManager();
    if (pm.IsCurrItem(FNNeu)) {
        return;
    }
    SpeichernDatei();
    LadenDatei(FNNeu, -1);
    // The next write must go into the file now shown, not into the one left.
    if (TSysProjectManager::TItem* item = pm.Find(FNNeu)) {
        SelectProjectItem(item);
    }
    Toolbox().SelectProjectTreeItem(FNNeu);
}

// ---- change question and saving ----------------------------------------------------------------

bool TGestalterMF::AskSaveChanges() {
    // True means that the caller may drop the design. An unchanged one needs no question.
    if (!FView.ProjectModified()) {
        return true;
    }
    const int answer = AskYesNoAbort(TranslateText("Datei wurde geändert, jetzt speichern?"));
    if (answer == IDYES) {
        // A failed save must not let the caller discard the design.
        return SpeichernProjekt(false);
    }
    // No lets the caller go on without saving; anything else counts as abort.
    return answer == IDNO;
}

// Writes controls, forms and design to the working file of the current item only. The project's
// own file changes later, when SpeichernProjektIntern saves the items. A failure comes out as an
// exception, never as false.
bool TGestalterMF::SpeichernDatei() {
    // The values still held in the controls must be in the design before WriteDesignForms writes
    // it.
    Toolbox().CtrlsToBaseModel();
    // The editor takes a typed value over on its check job or not at all (the designation):
    // what it still holds goes into the design now. A refused check is in the lamp already.
    ConsoleEditor().CheckAndSavePending();
    TSysProjectManager::TItem* item = ProjectManager().CurrItem();
    QV_ASSERT_MSG(item != nullptr, "TGestalterMF.SpeichernDatei: no current project item");
    GlobalLogger().Info("%s.%s: CurrQVX=%s", {LogName, "SpeichernDatei", item->FileName()});
    GlobalLogger().Info("%s.%s: Temp=%s", {LogName, "SpeichernDatei", item->WorkName()});
    TSysIniFile ini(item->WorkName(), TSysIniFile::iReadWrite);
    WriteDesignForms(ini);
    // Saved here, not by the destructor, so that a failed write stops the save.
    ini.Save();
    FView.ResetModified(false);
    return true;
}

// A design in one of these folders counts as not yet stored by the user: saving asks for a name,
// no lock is taken, and its folder is not remembered for the dialogs.
bool TGestalterMF::InSystemOrTempFolder(const std::string& FileName) const {
    const std::string macro = FolderToMacroPath(ExtractFilePath(FileName));
    return StartsWithMacro(macro, "System") || StartsWithMacro(macro, "Temp");
}

// The personal folder serves only until a project has been opened from, or saved to, a folder of
// the user's.
std::string TGestalterMF::DialogFolder() const {
    return FOpenDialogFolder.empty() ? IncludeTrailingPathDelimiter(PersonalFolder())
                                     : FOpenDialogFolder;
}

// A new design such as unbenannt.qvx in the temporary folder goes to the save-as dialog, as does a
// project without a main item; any other is saved in place. SavePreview is only handed on.
bool TGestalterMF::SpeichernProjekt(bool SavePreview) {
    TSysProjectManager::TItem* main = ProjectManager().MainItem();
    const bool saved = main && !InSystemOrTempFolder(main->FileName())
                           ? SpeichernProjektIntern()
                           : SpeichernProjektUnter(SavePreview);
    if (saved) {
        SaveHistoryLine();
    }
    return saved;
}

// Keeps a running text record of saves, newest first, apart from the recent files in the settings.
// The project is already saved here, so a failed read or write only goes to the log.
void TGestalterMF::SaveHistoryLine() {
    TSysProjectManager::TItem* main = ProjectManager().MainItem();
    const std::string fileName = AppDataFile("History.txt");
    TStringList lines;
    try {
        if (FileExists(fileName)) {
            LoadFromFileSilent(lines, fileName);
        }
    } catch (const std::exception& e) {
        GlobalLogger().Error("TGestalterMF.SpeichernProjekt: " + fileName, e);
    }
    lines.Insert(0, DateTimeToStr(Now()) + " " + (main ? main->FileName() : std::string()));
    if (SaveToFileSilent(lines, fileName).empty()) {
        GlobalLogger().Error("%s.%s: %s nicht geschrieben",
                             {LogName, "SpeichernProjekt", fileName});
    }
}

// Returns false when the user declines to overwrite a changed file, and when a step throws; in the
// second case the error has been shown already.
bool TGestalterMF::SpeichernProjektIntern() {
    try {
        if (FCompanions.BuilderHost) {
            FCompanions.BuilderHost->BeforeSaveProject();
        }
        // Asked before anything is written, so after a No both the working file and the project's
        // file are as they were.
        if (!MaySaveOverDisk()) {
            return false;
        }
        SpeichernDatei();
        // A run that never saves the design writes only its copy: the frame designs a
        // multi-frame design read stay as they were, or its next run would build on this one's
        // results.
        if (SavesDesign) {
            ProjectManager().SaveAll();
        } else if (TSysProjectManager::TItem* main = ProjectManager().MainItem()) {
            main->Save();
        }
        // Comes after the write, because a project saved under a new name needs its lock on the
        // new file.
        TakeDesignLock();
        FView.SetStatusPanel(SavedPanel, TranslateText("Datei gespeichert"));
        UpdateHistory(GetShownProjectFileName());
        FView.ResetModified(true);
        // The view shows the working file, which has just been rewritten, so it is read again
        // while it is on screen.
        if (Toolbox().ReportPageShowsDesignText()) {
            ShowDesignText();
        }
        UpdateCaption();
        return true;
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s", {LogName, "SpeichernProjektIntern"}), e);
        ShowError(e.what());
        return false;
    }
}

// Without a main item, in a run that does not save designs, or for a file in the system or
// temporary folder, an earlier lock is released and none is taken. If someone else holds the file,
// the user is only warned, and the load or save goes on.
void TGestalterMF::TakeDesignLock() {
    TSysProjectManager::TItem* main = ProjectManager().MainItem();
    if (!main || !SavesDesign || InSystemOrTempFolder(main->FileName())) {
        FDesignLock.Release();
        return;
    }
    std::string holder;
    if (!FDesignLock.Take(main->FileName(), holder)) {
        GlobalLogger().Warn("%s.%s: %s in %s",
                            {LogName, "TakeDesignLock", main->FileName(), holder});
        ShowWarning(DesignOpenElsewhereText(main->FileName(), holder));
    }
}

bool TGestalterMF::MaySaveOverDisk() {
    TSysProjectManager::TItem* main = ProjectManager().MainItem();
    // Asks only when the lock belongs to this very file and the file has changed. With the lock on
    // A.qvx and the main item renamed to B.qvx by save as, the names differ and the save goes
    // ahead without the question.
    return !main || main->FileName() != FDesignLock.FileName() || !FDesignLock.ChangedOnDisk() ||
           AskYesNo(DesignChangedOnDiskQuestion(main->FileName())) == IDYES;
}

bool TGestalterMF::SpeichernProjektUnter(bool /*SavePreview*/) {
    const std::string shown = GetShownProjectFileName();
    const std::string folder =
        InSystemOrTempFolder(shown) ? DialogFolder() : ExtractFilePath(shown);
    std::string chosen;
    if (!FDialogs.SaveProjectFile(folder, TranslateText("Speichern unter ..."), chosen)) {
        return false;
    }
    // A cancelled dialog has returned before this, so it changes neither the folder nor any name.
    FOpenDialogFolder = ExtractFilePath(chosen);
    if (TBaseModel* model = CurrentBaseModel()) {
        model->UpdateFileNames(ExcludeTrailingPathDelimiter(ExtractFilePath(chosen)));
    }
    if (TSysProjectManager::TItem* item = GetShownProjectItem()) {
        // The rename must come before the save, which writes each item under the name it has at
        // that time.
        item->Rename(chosen);
    }
    if (!SpeichernProjektIntern()) {
        return false;
    }
    if (FCompanions.BuilderHost) {
        FCompanions.BuilderHost->AfterSaveProjectAs();
    }
    return true;
}

// ---- shown item and caption --------------------------------------------------------------------

void TGestalterMF::ShowProjectItem(TSysProjectManager::TItem* Item) {
    // The shown item is the design the window was opened with, the current one is what
    // SpeichernDatei writes. Loading sets both to the same item; WechselnDatei moves only the
    // current one through SelectProjectItem.
    SetShownProjectItem(Item);
    SelectProjectItem(Item);
}

void TGestalterMF::SelectProjectItem(TSysProjectManager::TItem* Item) {
    ProjectManager().Select(Item);
    UpdateCaption();
    StartMenuTemplateName.clear();
}

void TGestalterMF::UpdateCaption() {
    const std::string title = ProjectHooks.ProgramTitle ? ProjectHooks.ProgramTitle() : "";
    TSysProjectManager::TItem* current = ProjectManager().CurrItem();
    TSysProjectManager::TItem* shown = GetShownProjectItem();
    if (!current || !shown) {
        FView.SetCaption(title + " " + TranslateText("Neu..."));
        return;
    }
    std::string caption = title + " " + shown->FileName();
    if (current != shown) {
        // With C:\P\Main.qvx shown and C:\P\Sub\Part.qvx current, the caption ends in
        // "C:\P\Main.qvx|Sub\Part.qvx".
        caption +=
            "|" + ExtractRelativePathTo(current->FileName(), ExtractFilePath(shown->FileName()));
    }
    FView.SetCaption(caption);
}

// ---- recent files ------------------------------------------------------------------------------

namespace {
// Only MaxHistory names are ever written, numbered without gaps: beyond them the first key
// missing ends the list, whatever its count claims.
bool HistoryKeyMayExist(TSysRegistry& Settings, int I) {
    // If "N" says 5000 but nine names are stored, 1 to 9 pass without a lookup, 10 is found
    // missing, and the loop ends there and not after 5000 reads.
    return I <= MaxHistory || Settings.ValueExists(ProjectSection, Numbered(I));
}
} // namespace

// Puts FileName at the top and the stored names after it in their old order. An empty name adds
// nothing and only writes and shows the list again.
void TGestalterMF::UpdateHistory(const std::string& FileName) {
    try {
        TSysRegistry& settings = AppSettings();
        std::vector<std::string> names;
        if (!FileName.empty()) {
            names.push_back(FileName);
        }
        const int count = settings.ReadInteger(ProjectSection, "N", 0);
        for (int i = 1; i <= count && int(names.size()) < MaxHistory; ++i) {
            if (!HistoryKeyMayExist(settings, i)) {
                break;
            }
            const std::string name = settings.ReadString(ProjectSection, Numbered(i), "");
            // Leaves out the old place of the name now on top: A, B, C becomes B, A, C when B is
            // opened. The comparison is exact, so another spelling of the path counts as another
            // file. With nine names stored, a tenth pushes out the last.
            if (!name.empty() && name != FileName) {
                names.push_back(name);
            }
        }
        WriteHistoryItems(names);
    } catch (const std::exception& e) {
        // Shown and not passed on, so trouble with the history does not turn a finished load or
        // save into a failed one.
        ShowError(SafeFormat("Fehler %s=%s", {ExceptionClassName(e), std::string(e.what())}) +
                  "\n" + TranslateFormat("beim Schreiben der History für \"%s\"", {FileName}));
    }
}

// The new list is in the store before any old entry goes, so that a failure half-way leaves
// a list to read; only keys beyond the new "N" are deleted.
void TGestalterMF::WriteHistoryItems(const std::vector<std::string>& Names) {
    TSysRegistry& settings = AppSettings();
    // Read before "N" is overwritten, as it tells how many old keys there are. Going from five
    // names to three deletes the keys "4" and "5".
    const int oldCount = settings.ReadInteger(ProjectSection, "N", 0);
    const int count = int(Names.size());
    settings.WriteInteger(ProjectSection, "N", count);
    for (int j = 0; j < count; ++j) {
        settings.WriteString(ProjectSection, Numbered(j + 1), Names[size_t(j)]);
    }
    for (int i = count + 1; i <= oldCount && HistoryKeyMayExist(settings, i); ++i) {
        settings.DeleteKey(ProjectSection, Numbered(i));
    }
    // The list only grows here; entries left over from a longer one stay in it but are hidden
    // below.
    if (FHistoryItems.size() < Names.size()) {
        FHistoryItems.resize(Names.size());
    }
    for (size_t j = 0; j < FHistoryItems.size(); ++j) {
        TRecentFileItem& item = FHistoryItems[j];
        if (j < Names.size()) {
            item.ImageIndex = FileExists(Names[j]) ? ImageFileExists : ImageFileMissing;
            // The tag counts from 1 and equals the key under which the name is stored; NClick
            // reads the name by it.
            item.Tag = int(j) + 1;
            item.Caption = Names[j];
            item.Hint = Names[j];
            item.Visible = true;
        } else {
            item.Caption.clear();
            item.Visible = false;
        }
    }
    FView.ShowRecentFiles(FHistoryItems);
}

// The name comes from the settings and not from the menu entry. If it is empty or its file is
// missing, an error is shown and the entry stays until miDelFilesNotExistsClick removes it.
void TGestalterMF::NClick(int Tag) {
    const std::string name = AppSettings().ReadString(ProjectSection, Numbered(Tag), "");
    if (!name.empty() && FileExists(name)) {
        Oeffnen(name);
    } else {
        ShowErrorFmt("Datei %s nicht vorhanden!", {name});
    }
}

// Starts from the entries on display and not from the settings, so UpdateHistory must have filled
// them before. The kept entries replace the list first; WriteHistoryItems then numbers them afresh
// without gaps.
void TGestalterMF::miDelFilesNotExistsClick() {
    std::vector<std::string> names;
    std::vector<TRecentFileItem> kept;
    for (const TRecentFileItem& item : FHistoryItems) {
        // Hidden entries are no recent files, whatever their old hint says.
        if (item.Visible && FileExists(item.Hint)) {
            names.push_back(item.Hint);
            kept.push_back(item);
        }
    }
    FHistoryItems = std::move(kept);
    WriteHistoryItems(names);
}

// ---- design text view and console templates ----------------------------------------------------

TStringList TGestalterMF::DesignTextLines(const TStringList& Lines) {
    TStringList res(Lines);
    // Runs backwards so that a deletion does not move lines still to come, and so that the line
    // after a heading has already been indented when the heading is reached.
    for (int i = res.Count() - 1; i >= 0; --i) {
        const std::string line = res[i];
        if (Trim(line).empty()) {
            res.Delete(i);
        } else if (line.find('[') == std::string::npos) {
            // Lines without a bracket become children of the heading above by a leading tab.
            // Reading the first character is allowed because blank lines were removed just before.
            if (line[0] != '\t') {
                res.SetStrings(i, "\t" + line);
            }
        } else if (line.find("[Qv") != std::string::npos && line.size() >= 5 && line.size() <= 7 &&
                   i + 1 < res.Count()) {
            // The following line normally starts with its tab by now, so cutting five characters
            // removes the tab and four more: "[Qv12]" followed by "Nam=Pin" becomes "[Qv12] Pin".
            // The length limits admit headings from "[Qv1]" to "[Qv123]".
            const std::string& next = res[i + 1];
            res.SetStrings(i, line + " " + (next.size() > 5 ? next.substr(5) : std::string()));
        }
    }
    return res;
}

// Reads the working file, so values typed since it was last written do not appear.
void TGestalterMF::ShowDesignText() {
    TSysProjectManager::TItem* item = ProjectManager().CurrItem();
    if (!item) {
        return;
    }
    TStringList lines;
    LoadFromFileSilent(lines, item->WorkName(), TTextEncoding::Ansi);
    InfoWindow().ShowTreeOnReportPage(DesignTextLines(lines));
}

void TGestalterMF::miQVXTextZeigenClick() {
    ShowDesignText();
    if (Toolbox().ReportPageVisible()) {
        Toolbox().MakeReportPageCurrent();
    }
}

// The editor is first set to the dimension, because StandardPartList is read from it further down.
// For N = 12 it shows "N12" and the file is 12.tpl.
bool TGestalterMF::WriteConsoleTemplate(int N) {
    ConsoleEditor().ShowContactDimension("N" + std::to_string(N));
    // Templates are read from the system folder, so they are written there.
    const std::string folder = PathSettings().SystemPath;
    if (folder.empty()) {
        GlobalLogger().Error("%s.%s: %d ohne System-Ordner", {LogName, "WriteConsoleTemplate", N});
        return false;
    }
    TSysIniFile ini(JoinPath(folder, std::to_string(N) + ".tpl"), TSysIniFile::iReadWrite);
    // Removes the old list first, so that a shorter one leaves none of its lines behind.
    ini.EraseSection("INDITPL");
    ini.WriteStringList("INDITPL", ConsoleEditor().StandardPartList());
    ini.Save();
    return true;
}

// ---- the projects as the tickets and commands reach them ---------------------------------------

namespace {
// Passes the calls of the TGestalterProjects interface on to the window. New and open are the
// forms that ask about changes, and ShowDesignText also brings the report page to the front. It
// holds only a reference, so it must not outlive the window.
class TOwnProjects : public TGestalterProjects {
public:
    explicit TOwnProjects(TGestalterMF& Main) : M(Main) {}
    void SpeichernDatei() override { M.SpeichernDatei(); }
    bool LadenDatei(const std::string& FileName) override {
        M.LadenDatei(FileName, -1);
        // The window's LadenDatei returns nothing, so the answer is whether the manager's current
        // item is this file.
        return ProjectManager().IsCurrItem(FileName);
    }
    void Oeffnen(const std::string& FileName) override { M.Oeffnen(FileName); }
    void WechselnDatei(const std::string& FileName) override { M.WechselnDatei(FileName); }
    void NeuProjekt() override { M.NeuProjekt(true); }
    void OeffnenDialog() override { M.Oeffnen(std::string()); }
    bool SpeichernProjekt() override { return M.SpeichernProjekt(false); }
    bool SpeichernProjektUnter() override { return M.SpeichernProjektUnter(false); }
    void ShowDesignText() override { M.miQVXTextZeigenClick(); }
    void DeleteInvalidNames() override { M.miDelFilesNotExistsClick(); }
    bool AskSaveChanges() override { return M.AskSaveChanges(); }
    void UpdateCaption() override { M.UpdateCaption(); }
    // The empty name leaves the order as it is and checks again which files exist.
    void UpdateHistory() override { M.UpdateHistory(std::string()); }
    void Clear() override {
        ClearProjects(OrEmpty(M.Companions().Toolbox), OrEmpty(M.Companions().ConsoleEditor));
    }
    TStatus StartStatus() const override { return M.StartStatus(); }
    void SetStartStatus(TStatus Status) override { M.SetStartStatus(Status); }
    void SetSignal(TStatus Status, const std::string& Section,
                   const std::string& Message) override {
        M.SetSignal(Status, Section, Message);
    }
    void ActivateAdaptation(TBaseModel::TAdaptation* Ada, bool Delayed) override {
        M.StartAdaptTimer(Ada, Delayed);
    }

private:
    TGestalterMF& M;
};
} // namespace

TGestalterProjects& TGestalterMF::OwnProjects() const {
    if (!FOwnProjects) {
        // Made on the first request and then kept, so callers share one adapter per window. The
        // cast is needed because this method is const while the adapter changes the window.
        FOwnProjects = std::make_unique<TOwnProjects>(const_cast<TGestalterMF&>(*this));
    }
    return *FOwnProjects;
}
