// The program's start-up steps that check and prepare before the first window: the kernel
// library probe, the bridge check, the floating-point mask, the temporary folder, the log
// header, the installed data files with the dictionary, and the order in which the forms are
// made. A failed check shows its message and stops the start with eStopped.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SysBase.h"

class TSysRegistry;
class TInstallUpdate;

class TGestalterStartup {
public:
    TGestalterStartup() = delete;
    QV_EXCEPTIONS(TGestalterStartup);
    // A check failed after its message was shown; the program ends with ExitCode and runs
    // nothing further. The message is the text shown.
    class eStopped : public eMinor {
    public:
        using eMinor::eMinor;
        std::string ClassName() const override { return "TGestalterStartup.eStopped"; }
        static constexpr int ExitCode = 1;
    };

    // ---- kernel libraries --------------------------------------------------------------------
    // Loads a library by its file name and frees it again; true when it could be loaded.
    using TLibraryProbe = std::function<bool(const std::string& fileName)>;
    static bool ProbeLibrary(const std::string& fileName);
    // The kernel libraries every bridge links, probed before the bridges are looked at.
    static std::vector<std::string> RuntimeLibraries();
    // The Debian package that brings them.
    static std::string RuntimePackageName();
    // Where that package may be fetched, from the settings; empty unless a site sets one.
    static std::string RuntimeDownloadAddress(TSysRegistry& Settings);
    static void CheckRuntimeDll(const std::string& FileName, const TLibraryProbe& Probe,
                                const std::string& DownloadAddress);
    static void CheckRuntimeDlls(const TLibraryProbe& Probe, const std::string& DownloadAddress);

    // ---- kernel bridges ----------------------------------------------------------------------
    // What the kernel bridge core found while its modules started.
    struct TBridgeState {
        std::vector<std::string> FolderErrors;
        std::vector<std::string> FailedLibraries;
        int EntryCount = 0;
        int MissingCount = 0;
        std::vector<std::string> Log;
    };
    static TBridgeState CurrentBridgeState();
    // "ocd.sys.log.txt" in the temporary folder.
    static std::string BridgeLogFileName(const std::string& TempDir);
    // Stops at the first failure, after writing the bridge log to LogFileName.
    static void CheckBridge(const TBridgeState& State, const std::string& LogFileName);

    // ---- floating point ----------------------------------------------------------------------
    // Masks every floating-point exception of this thread (mask value 63) and asserts it.
    static void MaskFloatingPointExceptions();
    static bool AllFloatingPointExceptionsMasked();

    // ---- temporary folder --------------------------------------------------------------------
    // Empties TempDir (the folder itself stays) only when it is absolute and lies strictly
    // below TempRoot; false, with nothing deleted, otherwise.
    static bool EmptyTempFolder(const std::string& TempDir, const std::string& TempRoot);

    // ---- parameters --------------------------------------------------------------------------
    // The text that switches on the internal-use mode when it stands among the parameters:
    // a setting, so that it is never a word built into the program alone.
    static std::string InternalModeSwitch(TSysRegistry& Settings);
    static bool HasInternalModeSwitch(const std::string& Params, const std::string& Switch);
    // The parameters as the log may show them: the switch replaced by stars.
    static std::string MaskedParams(const std::string& Params, const std::string& Switch);

    // ---- installed data ----------------------------------------------------------------------
    // The application name with ".csv".
    static std::string DictionaryName(const std::string& AppName);
    // Refreshes the installed data when the build changed; a refresh that could not copy or
    // delete everything is logged and shown as one warning, and the next start tries again.
    // Then checks the dictionary in DataDir and hands it to the language manager. True when
    // the data were refreshed completely.
    static bool UpdateInstallFiles(TInstallUpdate& Update, const std::string& AppName,
                                   const std::string& DataDir);
    // True when the file exists; otherwise shows the message and stops the start.
    static bool CheckInstalledFile(const std::string& FileName);
    // The sections of "kit-tables.ini" the program reads its articles by role from.
    static const std::vector<std::string>& KitTableSections();
    // The resources the program cannot do without: "kit-tables.ini" in ResDir must be there,
    // readable and hold every one of those sections with entries; else the start stops naming
    // the file.
    static void CheckResources(const std::string& ResDir);

    // ---- forms -------------------------------------------------------------------------------
    // The forms in the order they are made at start; the first is the main window.
    static const std::vector<std::string>& FormCreationOrder();
};

// The forms of the start that the program has: made in the start-up order whatever order they
// were added in, freed in reverse.
class TStartupForms {
public:
    QV_EXCEPTIONS(TStartupForms);
    struct TForm {
        std::function<void()> Create;
        std::function<void()> Free;
    };
    TStartupForms() = default;
    // Frees what is still made, also when the start ends by an exception.
    ~TStartupForms();
    TStartupForms(const TStartupForms&) = delete;
    TStartupForms& operator=(const TStartupForms&) = delete;
    // eSevere for a name outside the start-up order or given twice.
    void Add(const std::string& Name, TForm Form);
    // Returns the names made, in order.
    std::vector<std::string> CreateAll();
    void FreeAll();

private:
    std::map<std::string, TForm> FForms;
    std::vector<std::string> FCreated;
};
