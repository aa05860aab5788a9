// Run mode, application folders on the XDG base directories, and the instance number held by
// a lock file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "SysKernel.h"

class eSysWinDirs : public Exception {
public:
    using Exception::Exception;
    std::string ClassName() const override { return "eSysWinDirs"; }
};

class TSysWinDirs {
public:
    TSysWinDirs() = delete;
    QV_NESTED_ENUM(TSysWinDirs, TRunMode, rmNone, rmWindows, rmWinLocal, rmPortable, rmStandalone,
                   rmDevBinary, rmDevPackage)

    // Raised by Init when every instance number is in use (after the message was shown); the
    // program ends with ExitCode and runs no further start-up.
    class eRefused : public eSysWinDirs {
    public:
        using eSysWinDirs::eSysWinDirs;
        std::string ClassName() const override { return "TSysWinDirs.eRefused"; }
        static constexpr int ExitCode = 2;
    };

    // Decides the run mode and sets the folders and the instance number; raises eSysWinDirs
    // when a lock file cannot be opened. A headless run (a batch) takes a number above the
    // windows' maxInstance, any number of them at once, each with a temporary folder of its own.
    static void Init(const std::string& appGroup, const std::string& appName,
                     const std::string& prjName, int maxInstance, bool headless = false);
    // Identifier of the file system that holds Path, 0 when it cannot be asked.
    static uint32_t GetVolumeSerialNumber(const std::string& rootName);
    static uint32_t GetExecuteVolumeId();
    // Writes the shell folders 0 to 63 to "CSIDL.txt" in the temporary folder.
    static void DumpCSIDL();

    // The program's own libraries and helper programs of an installation below a prefix
    // (<prefix>/lib/<triplet>/qv-tessaro beside the executable's <prefix>/bin); empty when the
    // program does not run from one (a build folder keeps them beside the executable).
    static std::string InstalledLibDir();
    // The folder taken as the executable's for the next Init (start-up checks and tests).
    static void SetBinDir(const std::string& dir);
    // The folder under which installed programs live ("/opt" unless changed).
    static void SetProgramFilesFolder(const std::string& dir);
    // Folder of the instance lock files: the runtime folder, else a private folder of this
    // user in the temporary folder (made when missing; raises when others own or may enter it).
    static std::string LockFolder();
    // The decided values as name=value lines (for the log and the start-up report); folders
    // are listed as decided, whether they exist or not.
    static void DumpToList(TStringList& list);
    // Gives up the instance number and clears the folders, as at the end of the program.
    static void Release();
};

using TRunMode = TSysWinDirs::TRunMode;

void SysWinDirsInitialize();
void SysWinDirsFinalize();

// Shell folder numbers that have an equivalent here.
enum : int {
    CSIDL_DESKTOP = 0x00,
    CSIDL_PERSONAL = 0x05,
    CSIDL_APPDATA = 0x1A,
    CSIDL_LOCAL_APPDATA = 0x1C,
    CSIDL_COMMON_APPDATA = 0x23,
    CSIDL_PROGRAM_FILES = 0x26,
    CSIDL_PROFILE = 0x28,
};

// A shell folder: documents and desktop from the user's folders, the application data from the
// XDG base directories. An unknown number fails an assertion (empty when ignored).
std::string GetSpecialFolder(int csidl);
std::string ProgramFilesFolder();
std::string CommonAppDataFolder();  // first of $XDG_DATA_DIRS
std::string RoamingAppDataFolder(); // $XDG_DATA_HOME
std::string LocalAppDataFolder();   // $XDG_CACHE_HOME
// $XDG_DOCUMENTS_DIR, else the one the user's user-dirs.dirs names, else ~/Documents
std::string PersonalFolder();
// The documents folder that the text of a user-dirs.dirs file names (XDG_DOCUMENTS_DIR=
// "$HOME/..." or an absolute path, the last such line), resolved against Home; empty when it
// names none.
std::string UserDirsDocumentsFolder(std::string_view text, const std::string& home);

std::string ExeFileName();
std::string ExeBaseName();
std::string ExeFolder();

// Read access to the decided folders (see TSysWinDirs.Init).
std::string AppGroup();
std::string AppName();
std::string AppRootDir();
std::string AppBinDir();
std::string AppResDir();
// The resources folder when it exists; false while it is missing (a program not installed).
bool TryGetAppResDir(std::string& dir);
std::string AppDataDir();
std::string AppTempDir();
std::string AppUserDir();
std::string AppSettingsName();
TRunMode AppRunMode();
// The run mode's name without its prefix ("Windows" for rmWindows).
std::string AppRunModeName();
// An assertion fails while it is 0.
uint32_t AppVolumeId();
int AppInstanceNumber();
