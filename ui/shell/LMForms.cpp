// Form registration for translation and the catalogue launcher.
#include "LMForms.h"

#include <memory>

#include "FLanguageManager.h"
#include "FViewer.h"
#include "SysExecute.h"
#include "SysIAComm.h"
#include "SysKernel.h"
#include "SysRegistry.h"
#include "SysRtti.h"
#include "SysTicket.h"
#include "SysWin.Tools.h"
#include "SysWin.Messages.h"
#include "SysWinDirs.h"

// Keeps one listener on the ticket bus that feeds form class names to the language manager, and
// starts the catalogue program. A "cmd.LoadData" ticket sent by a language manager runs the name
// list through the callback in GAddClass; "cmd.ApplicationTerminate" frees the listener. The
// launcher part is static and needs no instance: it works out the program's path, starts it if it
// is not running, and polls until it has announced itself or the time is up.
QV_RTTI_CLASS(LMForms, TLMForms) {}

namespace {
std::unique_ptr<TLMForms> GInstance;
// Kept outside the instance, so it can be set before Initialize and survives Finalize.
TLMForms::TAddClass GAddClass;
} // namespace

void TLMForms::Initialize() {
    QV_ASSERT_MSG(!GInstance, "TLMForms.Initialize: already initialised");
    GInstance = std::make_unique<TLMForms>();
}

void TLMForms::Finalize() {
    // The destructor unregisters the ticket handler. With no instance this does nothing, so a call
    // after the terminate ticket is allowed.
    GInstance.reset();
}

TLMForms* TLMForms::Instance() {
    return GInstance.get();
}

void TLMForms::SetAddClass(TAddClass AddClass) {
    GAddClass = std::move(AddClass);
}

const std::vector<std::string>& TLMForms::RegistrationList() {
    static const std::vector<std::string> list = {
        "TProgress",
        "TEditValueForm",
        "TLanguageChange",
        "TSysHelpForm",
        "TSysUndoForm",
        "TMessageBoxForm",
        "TMeasureForm",
        "TQvCommentForm",
        "TQvInfoForm",
        "TFaceDataForm",
        "TDirevovuClientForm",
        "TBuilderLogForm",
        "TQvBuilderMF",
        "TCncOptiForm",
        "TCncSimulationForm",
        "TFLibViewForm",
        "TPropForm",
        "TProfilAssiForm",
        "TKonsolenArtSelForm",
        "TDBOrgForm",
        "TIndibaseForm",
        "THintForm",
        "TImportCSVForm",
        "TRerovazoForm",
        "TInfoForm",
        "TKonsolenMultiForm",
        "TGestalterParamsForm",
        "TCADOutForm",
        "TPathForm",
        "TPflichtForm",
        "TPInfoForm",
        "TRibForm",
        "TRPSForm",
        "TStartForm",
        "TStklForm",
        "TRibInputForm",
        "TCNCOutForm",
        "TToolboxForm",
        "TFaceVisuSettingsForm",
    };
    return list;
}

TLMForms::TLMForms() {
    TicketController().RegisterTicketHandler(this, &TLMForms::HandleTicket);
}

TLMForms::~TLMForms() {
    TicketController().UnregisterTicketHandler(this, &TLMForms::HandleTicket);
}

void TLMForms::HandleTicket(TSysTicket* Ticket) {
    if (Ticket->Command() == "cmd.LoadData") {
        // Another sender, or none, makes the cast null and the ticket is ignored.
        if (auto* manager = dynamic_cast<TLanguageManager*>(Ticket->Sender())) {
            RegisterForms(*manager);
        }
    } else if (Ticket->Command() == "cmd.ApplicationTerminate") {
        Finalize(); // frees this object: nothing may follow
    }
}

std::vector<std::string> TLMForms::RegisterForms(TLanguageManager& Manager) {
    std::vector<std::string> added;
    // Puts back the value found on entry rather than false, so a stop already held by a caller
    // stays held. The destructor does it, so it also happens when the callback throws.
    struct TSuspend {
        bool Before = ViewerJobsSuspended();
        TSuspend() { ViewerJobsSuspended() = true; }
        ~TSuspend() { ViewerJobsSuspended() = Before; }
    } suspend;
    // Calling an empty std::function would throw; without a callback the result is simply empty.
    if (GAddClass) {
        for (const std::string& name : RegistrationList()) {
            if (GAddClass(Manager, name)) {
                added.push_back(name);
            }
        }
    }
    return added;
}

// ---- catalogue launcher ----------------------------------------------------------------------

std::string TLMForms::CatalogueProgram(TSysRegistry& Settings, const std::string& BinDir) {
    const std::string name = NormalizePathDelimiters(
        Settings.ReadString("Gestalter", "Catalogue", "../Katalog/Teilewahl"));
    // A relative setting is joined to BinDir first, so it is not looked up from the current
    // directory.
    return IsAbsolutePath(name) ? name : ExpandFileName(JoinPath(BinDir, name));
}

TLMForms::TCatalogueLauncher TLMForms::ApplicationLauncher() {
    TCatalogueLauncher l;
    l.IsRunning = [] { return IAActive(applCatalogue); };
    l.Start = [](const std::vector<std::string>& Args) {
        TSysExecute exec;
        if (exec.Execute(Args)) {
            return true;
        }
        // After a failed start the exit code is read as a system error number. Args.front() names
        // the program, so Args must not be empty.
        const int code = static_cast<int>(exec.ExitCode());
        ShowErrorFmt("Fehler %d (%s)\rbeim Starten von \"%s\"",
                     {code, SystemErrorText(code), Args.front()});
        return false;
    };
    l.ProcessMessages = [] { DelayWithMessages(10); };
    // The steady clock does not jump when the system time is set, so the wait keeps its length.
    l.Now = [] { return std::chrono::steady_clock::now(); };
    return l;
}

bool TLMForms::StartCatalogue(const std::string& Program, const TCatalogueLauncher& Launcher) {
    if (Launcher.IsRunning()) {
        return true;
    }
    if (!Launcher.Start({Program, "SkipIntro"})) {
        return false;
    }
    // The started program announces itself through the message bus; the wait ends with that.
    const auto deadline = Launcher.Now() + std::chrono::milliseconds(CatalogueWaitMs);
    // IsRunning is asked before the deadline is checked, so an announcement that came in during
    // the last message round still counts. False at the deadline does not mean that the start
    // failed: the program may just be slow.
    while (!Launcher.IsRunning()) {
        if (Launcher.Now() >= deadline) {
            return false;
        }
        Launcher.ProcessMessages();
    }
    return true;
}

bool TLMForms::StartCatalogue() {
    return StartCatalogue(CatalogueProgram(AppSettings(), AppBinDir()), ApplicationLauncher());
}
