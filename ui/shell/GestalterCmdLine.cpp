// The command-line modes.
#include "GestalterCmdLine.h"

#include <chrono>
#include <filesystem>

#include "GestalterBatch.h"
#include "GestalterMain.h"
#include "GestalterSample.h"
#include "GestalterStartup.h"
#include "Pathes.h"
#include "QvGlobalUtils.h"
#include "RtlStrings.h"
#include "SysIniFile.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysUiHook.h"
#include "SysWin.Files.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

namespace {
const char* const LogName = "TGestalterMF";
} // namespace

// FParams is declared before FOptions in the class, so the options are parsed from the vector
// already moved into the member; swapping the two declarations would parse an empty one.
TGestalterCommandLine::TGestalterCommandLine(std::vector<std::string> Params)
    : FParams(std::move(Params)), FOptions(GestalterBatch::ParseOptions(FParams)) {
    SampleDesign = GestalterSample::FileName;
    Clock = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

TGestalterCommandLine::~TGestalterCommandLine() {
    // The timer's callback holds this object's address, so a timer still running has to end with
    // the object; 0 means none is running.
    if (FRemoteTimer != 0) {
        UiHook().StopTimer(FRemoteTimer);
    }
}

void TGestalterCommandLine::Attach(TGestalterMF& Main) {
    FMain = &Main;
    if (FOptions.AsBoolean("RemoteV5", false)) {
        Main.ProjectHooks.RemoteConsoleImport = [this] { RemoteConsoleImport(); };
    }
}

void TGestalterCommandLine::Show(const std::string&, const TGestalterPlace&) {
    ExecuteCommandLine();
    // The template mode ends in Terminate, and a design must not be loaded into a program that is
    // closing.
    if (!UiHook().IsTerminating()) {
        OpenStartProject();
    }
}

void TGestalterCommandLine::ExecuteCommandLine() {
    // the internal-use switch never reaches the log in clear
    GlobalLogger().Info("%s.%s: %s",
                        {LogName, "ExecuteCommandLine",
                         TGestalterStartup::MaskedParams(GestalterBatch::OptionsText(FParams),
                                                         InternalUseSwitch())});
    // Runs in each mode, so the template mode and a start without a design file both work on the
    // new project.
    FMain->NeuProjekt(false);
    if (FOptions.AsBoolean("AdaTpl", false)) {
        TemplateMode();
    }
}

// Range "100-103" with Extra "250" gives 100, 101, 102, 103, 250. The two entries are read
// independently, so a bad range still leaves the extra article, and an extra inside the range
// appears twice.
std::vector<int> TGestalterCommandLine::TemplateArticles(const std::string& KitTablesFile) {
    std::vector<int> articles;
    if (!FileExists(KitTablesFile)) {
        return articles;
    }
    TSysIniFile ini(KitTablesFile, TSysIniFile::iReadOnly);
    const std::string range = ini.ReadString("AdaTemplateArticles", "Range");
    const size_t dash = range.find('-');
    int first = 0, last = 0, extra = 0;
    // The text splits at the first dash. A reversed range such as "20-10" adds nothing, and the
    // limit on the difference caps the list at 1000 articles, so a typing error cannot start an
    // endless run.
    if (dash != std::string::npos && TryStrToInt(Trim(range.substr(0, dash)), first) &&
        TryStrToInt(Trim(range.substr(dash + 1)), last) && first <= last && last - first < 1000) {
        for (int n = first; n <= last; ++n) {
            articles.push_back(n);
        }
    }
    if (TryStrToInt(Trim(ini.ReadString("AdaTemplateArticles", "Extra")), extra)) {
        articles.push_back(extra);
    }
    return articles;
}

void TGestalterCommandLine::TemplateMode() {
    TGestalterConsoleEditor& editor = OrEmpty(FMain->Companions().ConsoleEditor);
    editor.ShowEditor();
    if (TBaseModel* model = CurrentBaseModel()) {
        model->Profile = pfKB40D;
    }
    // Without delay the activation runs before this call returns, pending messages included, so
    // the defaults selected next are not overwritten by a later timer tick.
    FMain->StartAdaptTimer(nullptr, false);
    editor.SelectTemplateDefaults();
    const std::string kit =
        KitTablesFile.empty() ? JoinPath(AppResDir(), "kit-tables.ini") : KitTablesFile;
    const std::vector<int> articles = TemplateArticles(kit);
    // An empty list is only logged: the editor is still closed and the program still ends, so a
    // call from a script does not stay open.
    if (articles.empty()) {
        GlobalLogger().Error("%s.%s: keine Artikel in %s", {LogName, "AdaTpl", kit});
    }
    for (int n : articles) {
        FMain->WriteConsoleTemplate(n);
    }
    editor.CloseEditor();
    UiHook().Terminate();
}

bool TGestalterCommandLine::FirstStart() const {
    // Both must hold: a positive count or a filled first entry alone is enough to rule out a first
    // start.
    return AppSettings().ReadInteger("Project", "N", 0) <= 0 &&
           AppSettings().ReadString("Project", "1", "").empty();
}

void TGestalterCommandLine::OpenStartProject() {
    std::string name = GestalterBatch::HeaderOf(FParams);
    const bool given = !name.empty();
    // The most recent entry may be empty. The "*" still counts as given, so the sample is skipped
    // and the start goes on to the plain new project below.
    if (name == "*") {
        name = AppSettings().ReadString("Project", "1", "");
    }
    if (!given && FirstStart()) {
        const std::string sample = SampleDesign ? SampleDesign() : std::string();
        // A sample that is missing falls through to the ordinary start; it is not an error.
        if (!sample.empty() && FileExists(sample)) {
            GlobalLogger().Info("%s.%s: Beispiel %s", {LogName, "OpenStartProject", sample});
            FMain->LadenProjekt(sample);
            FMain->View().ResetModified(true);
            FMain->BuildAfterShow(qvbBuildNormal);
            return;
        }
    }
    if (!name.empty()) {
        // a design's name that is no file says so and leaves a new project; any other word is no
        // name
        if (FileExists(name) || SameText(ExtractFileExt(name), ".qvx")) {
            FMain->LadenProjekt(name);
        }
        // Also runs when the name was skipped as no design, so the builder then starts on the new
        // project.
        FMain->StartBuilderAfterOpen();
        return;
    }
    if (PressViewButtonP) {
        PressViewButtonP();
    }
    FMain->ExecuteStart(qvbBuildNormal);
    // Comes after the start so that marks set by the start itself do not make an untouched project
    // look changed.
    FMain->View().ResetModified(true);
}

// ---- the remote import --------------------------------------------------------------------------

void TGestalterCommandLine::RemoteConsoleImport() {
    TBaseModel* model = CurrentBaseModel();
    // This hook runs after each load, so a load during a running wait must not begin a second one.
    if (!model || FWait) {
        return;
    }
    // read-only for the whole wait; the loading mark only around the import itself, so that
    // the checks do not take the waiting design for one half read
    model->SetIsReadOnly();
    TGestalterToolbox& toolbox = OrEmpty(FMain->Companions().Toolbox);
    toolbox.HideTabsForRemote();
    OrEmpty(FMain->Companions().ConsoleEditor).ShowRemoteButtons();
    FMain->ApplyVisReadOnly(false);
    // The address is kept until the wait ends and ImportRemote writes through it, so the
    // adaptation has to live that long.
    FRemoteAda = &RemoteConsole::PrepareDesign(*model);
    const std::string file = RemoteConsole::ConsoleFileName(AppSettings(), AppUserDir());
    GlobalLogger().Info("%s.%s: %s", {LogName, "RemoteConsoleImport", file});
    FWait = std::make_unique<RemoteConsole::TRemoteWait>(
        file, RemoteConsole::TimeoutSeconds(AppSettings()), Clock);
    FRemoteTimer = UiHook().StartTimer(100, [this] { PollRemote(); });
}

void TGestalterCommandLine::PollRemote() {
    const auto state = FWait->Poll(EscapeHeld && EscapeHeld());
    if (state == RemoteConsole::TRemoteWait::TState::Waiting) {
        return;
    }
    // The timer is stopped and FWait emptied before the import, because ImportRemote processes
    // messages and a further tick would otherwise enter here again. The local pointer keeps the
    // data alive for the import.
    UiHook().StopTimer(FRemoteTimer);
    FRemoteTimer = 0;
    const std::unique_ptr<RemoteConsole::TRemoteWait> wait = std::move(FWait);
    try {
        if (state == RemoteConsole::TRemoteWait::TState::Imported && CurrentBaseModel()) {
            ImportRemote(wait->Data());
        }
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s", {LogName, "RemoteConsoleImport"}), e);
        ShowError(e.what());
    }
    // Reached after an import, a cancelled or expired wait and a failed import alike, so the
    // design is written in each case.
    WriteRemoteDesign();
}

void TGestalterCommandLine::ImportRemote(const RemoteConsole::TRemoteData& Data) {
    TBaseModel& model = *CurrentBaseModel();
    TBaseModel::TAdaptation& ada = *FRemoteAda;
    model.SetIsLoading(true);
    try {
        RemoteConsole::Import(model, ada, Data, TGlobalUtils::GetVorgabeS);
    } catch (...) {
        // The loading mark has to go on the failure path too, since PollRemote catches the
        // exception and the program runs on with this model.
        model.SetIsLoading(false);
        throw;
    }
    model.SetIsLoading(false);
    TGestalterToolbox& toolbox = OrEmpty(FMain->Companions().Toolbox);
    toolbox.BaseModelToCtrls();
    UiHook().ProcessMessages();
    toolbox.ShowAdaptationTab(true);
    OrEmpty(FMain->Companions().ConsoleEditor).Activate(&ada);
    // DimAn is taken from the defaults only when D1 is empty; otherwise it keeps what the import
    // left. The grid is rebuilt after this so that it shows the final value.
    if (Data.D1.empty()) {
        ada.DimAn = TGlobalUtils::GetVorgabeA(ada.Anlage, ada.SysKTRX());
    }
    OrEmpty(FMain->Companions().AdaptationTable).RebuildGrid();
}

void TGestalterCommandLine::WriteRemoteDesign() {
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    try {
        TSysIniFile ini(JoinPath(AppTempDir(), "qvx-main.ini"), TSysIniFile::iReadWrite);
        model->WriteAll(ini);
        ini.Save();
    } catch (const std::exception& e) {
        GlobalLogger().Error(SafeFormat("%s.%s", {LogName, "WriteRemoteDesign"}), e);
        ShowError(e.what());
    }
}
