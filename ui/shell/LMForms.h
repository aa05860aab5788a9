// The form registration for the translation editor and the launcher of the catalogue program.
// The registration acts only when the language manager asks for it ("cmd.LoadData"); the
// window side tells it how a form class is made (SetAddClass), so the rule stays Qt-free.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "SysKernel.h"

class TLanguageManager;
class TSysRegistry;
class TSysTicket;

class TLMForms : public TObject {
    QV_CLASS(TLMForms, TObject)
public:
    QV_EXCEPTIONS(TLMForms);

    // Collects the texts of one form class into the manager's dictionary; false when the
    // program has no such class (yet).
    using TAddClass = std::function<bool(TLanguageManager& Manager, const std::string& Name)>;

    // The single instance, made at start and freed on "cmd.ApplicationTerminate" or at the end.
    static void Initialize();
    static void Finalize();
    static TLMForms* Instance();
    static void SetAddClass(TAddClass AddClass);

    // The form classes in the order they are registered.
    static const std::vector<std::string>& RegistrationList();

    TLMForms();
    ~TLMForms() override;
    void HandleTicket(TSysTicket* Ticket);
    // Adds the classes present in list order, the viewers' refresh stop held meanwhile (every
    // form shown for it would start its views otherwise); returns the names added.
    std::vector<std::string> RegisterForms(TLanguageManager& Manager);

    // ---- catalogue launcher ------------------------------------------------------------------
    struct TCatalogueLauncher {
        // Whether a live window of the catalogue program is known.
        std::function<bool()> IsRunning;
        // Starts the program from an argument list; false when it could not be started (the
        // launcher reported it).
        std::function<bool(const std::vector<std::string>& Args)> Start;
        std::function<void()> ProcessMessages;
        std::function<std::chrono::steady_clock::time_point()> Now;
    };
    static constexpr int CatalogueWaitMs = 600;
    // The program named by the setting (relative names beside the executable's folder).
    static std::string CatalogueProgram(TSysRegistry& Settings, const std::string& BinDir);
    // The launcher of the running program: the communicator's catalogue group, a process
    // started from an argument list, the UI hook's message processing and the steady clock.
    static TCatalogueLauncher ApplicationLauncher();
    // True when the catalogue program runs, starting it with "SkipIntro" when it does not and
    // waiting at most CatalogueWaitMs while messages are processed for it to announce itself.
    static bool StartCatalogue(const std::string& Program, const TCatalogueLauncher& Launcher);
    static bool StartCatalogue();
};
