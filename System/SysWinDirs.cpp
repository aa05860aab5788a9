// Run mode, application folders on the XDG base directories, and the instance number held by
// a lock file.
#include "SysWinDirs.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "QvVersion.h"
#include "SysRegistry.h"
#include "SysUiHook.h"

namespace {
// Everything Init works out, kept in one object so that Release can drop it all by assigning a
// fresh TState. The folder strings stay empty until Init fills them, except AppBinDir, which is
// known earlier; the accessors further down treat an empty string as "not set".
struct TState {
    TRunMode RunMode = TSysWinDirs::rmNone;
    std::string AppGroup, AppName, AppBinDir, AppResDir, AppDataDir, AppTempDir, AppUserDir,
        AppRootDir, AppSettingsName;
    uint32_t AppVolumeId = 0;
    // 0 means no number was taken: before Init, under a debugger, or when all were in use.
    int InstanceNumber = 0;
    // Descriptor of the locked file, or -1. The flock lasts as long as it stays open, so it is
    // held until Release.
    int LockHandle = -1;
};
TState G;
// Kept outside G, so the reset in Release does not undo SetProgramFilesFolder.
std::string GProgramFiles = "/opt";

// An XDG variable when it holds an absolute path, else the default below the home folder.
std::string XdgFolder(const char* var, const char* homeDefault) {
    std::string v = TSysEnvironment::GetVars(var);
    if (IsAbsolutePath(v)) {
        return ExcludeTrailingPathDelimiter(v);
    }
    return JoinPath(TSysEnvironment::GetVars("HOME"), homeDefault);
}

std::string ParentOf(const std::string& dir) {
    return ExtractFileDir(ExcludeTrailingPathDelimiter(dir));
}

bool IsUnderProgramFiles(const std::string& binDir) {
    // Both sides end in a delimiter so that only whole folder names match: "/opt/" is no prefix of
    // "/optional/bin/", while "/opt" would be.
    std::string bin = IncludeTrailingPathDelimiter(binDir);
    return StartsText(IncludeTrailingPathDelimiter(ProgramFilesFolder()), bin) ||
           StartsText("/usr/", bin);
}

// Takes the lock file of one instance number; -1 when another process holds it. A file that
// cannot be opened or locked is an error, not a sign of a running instance.
int TryLockInstance(const std::string& folder, const std::string& name) {
    std::string file = JoinPath(folder, name + ".lock");
    // Nothing is read or written, only the lock matters, so O_RDONLY is enough. O_CLOEXEC keeps a
    // program started from here from inheriting the descriptor and holding the lock after this
    // process has ended. O_NOFOLLOW makes the open fail on a symbolic link.
    int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw eSysWinDirs("Sperrdatei \"" + file + "\" nicht zu öffnen: " + SystemErrorText(errno));
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Saved first, because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        // The one result that means another holder; the callers then go on to the next number.
        if (err == EWOULDBLOCK) {
            return -1;
        }
        throw eSysWinDirs("Sperrdatei \"" + file + "\" nicht zu sperren: " + SystemErrorText(err));
    }
    return fd;
}

// The numbers a headless run may take lie above the windows' limit.
constexpr int MaxHeadlessInstance = 999;

// Reports through G: on success InstanceNumber and LockHandle are set together, otherwise
// InstanceNumber stays 0, which Init takes as a refusal. With maxInstance 3 a windowed run tries 1
// to 3 and a headless one 4 to 999.
void TryTakeInstanceNumber(const std::string& group, const std::string& name, int maxInstance,
                           bool headless) {
    const std::string folder = TSysWinDirs::LockFolder();
    if (headless) {
        for (int i = std::max(maxInstance, 0) + 1; i <= MaxHeadlessInstance; ++i) {
            // "%.2d" pads to at least two digits: 7 gives "07", 120 stays "120". Both loops must
            // build the name alike, or two runs could hold the same number through different
            // files.
            int fd = TryLockInstance(folder, Format("%s-%s-%.2d", {group, name, i}));
            if (fd >= 0) {
                G.InstanceNumber = i;
                G.LockHandle = fd;
                return;
            }
        }
        return;
    }
    for (int i = 1;; ++i) {
        std::string mutexName = Format("%s-%s-%.2d", {group, name, i});
        int fd = TryLockInstance(folder, mutexName);
        if (fd >= 0) {
            G.InstanceNumber = i;
            G.LockHandle = fd;
            return;
        }
        // With a limit of 3, the failure at i = 3 ends the search; a limit of 0 or less means no
        // limit here, and the search runs on to 99.
        if (maxInstance > 0 && i >= maxInstance) {
            return;
        }
        if (i >= 99) {
            QV_ASSERT_MSG(false, "Keine Instanznummer frei: " + mutexName);
            return;
        }
    }
}

const std::string& Checked(const std::string& value) {
    QV_ASSERT(!value.empty());
    return value;
}

// Folders are made on first access rather than in Init, which only works out the paths. A folder
// deleted during the run comes back with the next call.
std::string CheckedAndCreated(const std::string& value) {
    QV_ASSERT(!value.empty());
    if (!value.empty() && !FolderExists(value)) {
        ForceFolderPath(value);
    }
    return value;
}
} // namespace

// Records the executable's folder before Init, so that InstalledLibDir and AppBinDir can already
// answer. It overwrites G without closing LockHandle, so call it before a lock is taken; Release
// is the way to give one up.
void SysWinDirsInitialize() {
    G = TState();
    G.AppBinDir = ExeFolder();
}

void SysWinDirsFinalize() {
    TSysWinDirs::Release();
}

// Closing the descriptor ends the flock and frees the number for another process. The lock file
// itself stays on disk: were it deleted, a process holding the old file and one creating a new
// file could both own the same number. AppBinDir survives, so a folder given to SetBinDir still
// counts in the Init that follows.
void TSysWinDirs::Release() {
    if (G.LockHandle >= 0) {
        ::close(G.LockHandle);
    }
    std::string bin = G.AppBinDir;
    G = TState();
    G.AppBinDir = bin;
}

// Empty unless the program lies in a folder called "bin" and the library folder exists beside it.
// Init uses this as its test for an installation below a prefix.
std::string TSysWinDirs::InstalledLibDir() {
    const std::string dir = JoinPath(ParentOf(G.AppBinDir), QV_INSTALL_LIBDIR);
    return SameText(ExtractFileName(G.AppBinDir), "bin") && FolderExists(dir) ? dir : std::string();
}

// Call it before Init, which derives the run mode and the folders from this value; a later change
// does not recompute them.
void TSysWinDirs::SetBinDir(const std::string& dir) {
    G.AppBinDir = ExcludeTrailingPathDelimiter(dir);
}

void TSysWinDirs::SetProgramFilesFolder(const std::string& dir) {
    GProgramFiles = ExcludeTrailingPathDelimiter(dir);
}

std::string TSysWinDirs::LockFolder() {
    std::string runtime = TSysEnvironment::GetVars("XDG_RUNTIME_DIR");
    if (IsAbsolutePath(runtime) && FolderExists(runtime)) {
        return ExcludeTrailingPathDelimiter(runtime);
    }
    // The shared temporary folder holds other users' files too: ours go into a folder of our
    // own that nobody else may enter.
    std::string tmp = TSysEnvironment::GetVars("TMPDIR");
    if (!IsAbsolutePath(tmp) || !FolderExists(tmp)) {
        tmp = "/tmp";
    }
    std::string folder =
        JoinPath(ExcludeTrailingPathDelimiter(tmp), "qv-lock-" + std::to_string(::geteuid()));
    // EEXIST is no error, since an earlier run may have made the folder. What is found there is
    // checked next.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw eSysWinDirs("Ordner \"" + folder + "\" nicht anlegbar: " + SystemErrorText(errno));
    }
    struct stat st {};
    // lstat looks at the entry itself, so a symbolic link fails S_ISDIR even when it points to a
    // folder. The mask 077 covers the rights of group and others: 0700 leaves 0 and passes, 0755
    // leaves 055 and is refused.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        throw eSysWinDirs("Ordner \"" + folder + "\" ist nicht privat");
    }
    return folder;
}

// Works in a fixed order: names, run mode and root, folders, instance number, and last the
// temporary folder, whose name depends on that number. Throws eSysWinDirs when locking fails and
// eRefused when no number is free.
void TSysWinDirs::Init(const std::string& appGroup, const std::string& appName,
                       const std::string& prjName, int maxInstance, bool headless) {
    // A repeated Init (tests) starts from a clean state with the same executable folder.
    Release();
    if (G.AppBinDir.empty()) {
        G.AppBinDir = ExeFolder();
    }
    G.AppGroup = Trim(appGroup);
    G.AppName = Trim(appName);
    if (G.AppName.empty()) {
        G.AppName = ExeBaseName();
    }
    if (G.AppGroup.empty()) {
        ShowTopMostMessage("missing application group", "TSysWinDirs.Init", MB_OK);
        UiHook().Terminate();
    }
    // Tests the argument, since G.AppName has already been replaced by the executable's base name.
    if (Trim(appName).empty()) {
        ShowTopMostMessage("missing application name", "TSysWinDirs.Init", MB_OK);
        UiHook().Terminate();
    }

    const std::string& bin = G.AppBinDir;
    // Decides the layout below: when set, all folders lie under it; when left empty, the per-user
    // and shared XDG folders are used.
    std::string root;
    if (IsUnderProgramFiles(bin)) {
        if (FolderExists(JoinPath(ParentOf(bin), "Resources"))) {
            G.RunMode = rmWinLocal;
            root = ParentOf(bin);
        } else {
            G.RunMode = rmWindows;
        }
    } else {
        // For a bin of /w/app/bin the project file is looked for in /w/app/bin, /w/app,
        // /w/app/packages and /w/packages. The root becomes /w/app/bin for the first, /w/app for
        // the next two and /w for the last. A folder named "Binaries" is portable even if a
        // project file exists.
        std::string prj = (prjName.empty() ? G.AppName : prjName) + ".prj";
        std::string a = ExpandFileName(JoinPath(bin, prj));
        std::string b = ExpandPath3(bin, "..", prj);
        std::string c = ExpandPath4(bin, "..", "packages", prj);
        std::string d = ExpandPath4(bin, "../..", "packages", prj);
        if (SameText(ExtractFileName(bin), "Binaries")) {
            G.RunMode = rmPortable;
            root = ParentOf(bin);
        } else if (FileExists(a)) {
            G.RunMode = rmDevBinary;
            root = bin;
        } else if (FileExists(b) || FileExists(c)) {
            G.RunMode = rmDevPackage;
            root = ParentOf(bin);
        } else if (FileExists(d)) {
            G.RunMode = rmDevPackage;
            root = ParentOf(ParentOf(bin));
        } else {
            G.RunMode = rmStandalone;
        }
    }

    // An installation below a prefix (<prefix>/bin beside <prefix>/share/<group>/<name> and the
    // program's libraries) reads the data it was installed with, whatever XDG_DATA_DIRS says
    // first; resources and the installation's own files lie together there.
    const std::string installedData =
        JoinPath3(JoinPath(ParentOf(bin), "share"), G.AppGroup, G.AppName);
    if (!root.empty()) {
        G.AppResDir = JoinPath(root, "Resources");
        G.AppDataDir = JoinPath(root, "AppData");
        G.AppTempDir = JoinPath(root, "Temp");
        G.AppUserDir = JoinPath(root, "UserData");
        G.AppRootDir = root;
    } else {
        G.AppResDir = JoinPath3(CommonAppDataFolder(), G.AppGroup, G.AppName);
        G.AppDataDir = JoinPath3(RoamingAppDataFolder(), G.AppGroup, G.AppName);
        G.AppTempDir = JoinPath3(LocalAppDataFolder(), G.AppGroup, G.AppName);
        G.AppUserDir = JoinPath3(PersonalFolder(), G.AppGroup, G.AppName);
        G.AppRootDir = bin;
        // Only resources and root move to the installed data; the data, temporary and user folders
        // stay in the places chosen above.
        if (!InstalledLibDir().empty() && FolderExists(installedData)) {
            G.AppResDir = installedData;
            G.AppRootDir = installedData;
        }
    }

    // Under a debugger every start shares number 0 and the temporary folder.
    if (!DebuggerAttached()) {
        try {
            TryTakeInstanceNumber(appGroup, appName, maxInstance, headless);
        } catch (const eSysWinDirs& e) {
            ShowTopMostMessage(e.what(), "TSysWinDirs.Init", MB_OK | MB_ICONERROR);
            throw;
        }
        // No exception and still 0: every permitted number is held by another process.
        if (G.InstanceNumber == 0) {
            std::string text =
                headless          ? Format("Bereits %d Instanzen geöffnet", {MaxHeadlessInstance})
                : maxInstance < 2 ? std::string("Bereits eine weitere Instanz geöffnet")
                                  : Format("Bereits %d weitere Instanzen geöffnet", {maxInstance});
            ShowTopMostMessage(text, "TSysWinDirs.Init", MB_OK | MB_ICONERROR);
            throw eRefused(text);
        }
    }
    // Instance 1 keeps the plain name, instance 2 gets "-2" appended. This has to come before the
    // clearing below, which would otherwise delete the files of the instance already running.
    if (G.InstanceNumber > 1) {
        G.AppTempDir = Format("%s-%d", {G.AppTempDir, G.InstanceNumber});
    }
    G.AppVolumeId = GetExecuteVolumeId();
    G.AppSettingsName = JoinPath(G.AppDataDir, ExeBaseName() + ".ini");
    if (FolderExists(G.AppTempDir)) {
        DeleteFilesInFolder(G.AppTempDir);
    }
}

// Reads G directly instead of through the accessors, so that a dump before Init neither asserts
// nor creates folders.
void TSysWinDirs::DumpToList(TStringList& list) {
    list.Add(std::string("RunMode=") + TEnum<TRunMode>::Name(G.RunMode));
    list.Add(std::string("InstanceNumber=") + IntToStr(G.InstanceNumber));
    list.Add(std::string("AppGroup=") + G.AppGroup);
    list.Add(std::string("AppName=") + G.AppName);
    list.Add(std::string("AppRootDir=") + G.AppRootDir);
    list.Add(std::string("AppBinDir=") + G.AppBinDir);
    list.Add(std::string("AppResDir=") + G.AppResDir);
    list.Add(std::string("AppDataDir=") + G.AppDataDir);
    list.Add(std::string("AppTempDir=") + G.AppTempDir);
    list.Add(std::string("AppUserDir=") + G.AppUserDir);
    // the file the settings really go to: the settings store's, not the per-program ini file;
    // before the folders are set (a tool that never starts the program's folders) there is none
    std::string settings;
    if (RegistryMode() == rkRegistry) {
        settings = RegistryStoreFileName();
    } else if (!G.AppDataDir.empty()) {
        settings = RegistryIniFileName();
    }
    list.Add(std::string("AppSettingsName=") + settings);
    list.Add(std::string("AppVolumeId=") + IntToStr(G.AppVolumeId));
}

// 0 stands for failure, the value that AppVolumeId() asserts against. The cast keeps the low 32
// bits of a wider id.
uint32_t TSysWinDirs::GetVolumeSerialNumber(const std::string& rootName) {
    struct statvfs st;
    if (rootName.empty() || ::statvfs(rootName.c_str(), &st) != 0) {
        return 0;
    }
    return static_cast<uint32_t>(st.f_fsid);
}

uint32_t TSysWinDirs::GetExecuteVolumeId() {
    return GetVolumeSerialNumber(G.AppBinDir);
}

void TSysWinDirs::DumpCSIDL() {
    TStringList sl;
    for (int n = 0; n < 64; ++n) {
        std::string path;
        try {
            // Numbers that GetSpecialFolder does not know end in its assertion; catching it leaves
            // path empty, and the list gets an error line instead.
            path = GetSpecialFolder(n);
        } catch (const EAssertionFailed&) {
        }
        if (!path.empty()) {
            sl.Add(Format("%2d ($%2x)\t%s", {n, n, path}));
        } else {
            sl.Add(Format("%2d ($%2x)\tError $%x = %s", {n, n, EINVAL, SystemErrorText(EINVAL)}));
        }
    }
    sl.SaveToFile(JoinPath(AppTempDir(), "CSIDL.txt"));
}

std::string GetSpecialFolder(int csidl) {
    switch (csidl) {
    case CSIDL_DESKTOP:
        return JoinPath(TSysEnvironment::GetVars("HOME"), "Desktop");
    case CSIDL_PERSONAL:
        return PersonalFolder();
    case CSIDL_APPDATA:
        return RoamingAppDataFolder();
    case CSIDL_LOCAL_APPDATA:
        return LocalAppDataFolder();
    case CSIDL_COMMON_APPDATA:
        return CommonAppDataFolder();
    case CSIDL_PROGRAM_FILES:
        return ProgramFilesFolder();
    case CSIDL_PROFILE:
        return TSysEnvironment::GetVars("HOME");
    default:
        QV_ASSERT_MSG(
            false, Format("%d ($%-2x): %s", {csidl, csidl, "The CSIDL in nFolder is not valid"}));
        return std::string();
    }
}

std::string ProgramFilesFolder() {
    return GProgramFiles;
}

std::string CommonAppDataFolder() {
    std::string dirs = TSysEnvironment::GetVars("XDG_DATA_DIRS");
    // Only the first entry counts: "/usr/share:/opt/share" gives "/usr/share". Without a colon,
    // find returns npos and substr takes the whole text.
    std::string first = dirs.substr(0, dirs.find(':'));
    return IsAbsolutePath(first) ? ExcludeTrailingPathDelimiter(first) : "/usr/local/share";
}

std::string RoamingAppDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string LocalAppDataFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

// Finds the documents folder in the text of user-dirs.dirs. With home /home/u, the line
// XDG_DOCUMENTS_DIR="$HOME/Dokumente" gives /home/u/Dokumente. Empty when no line yields a usable
// folder.
std::string UserDirsDocumentsFolder(std::string_view text, const std::string& home) {
    const std::string_view key = "XDG_DOCUMENTS_DIR=";
    std::string result;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() &&
               (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        if (!line.starts_with(key)) {
            continue;
        }
        line.remove_prefix(key.size());
        // The size test keeps a single quote character from counting as both the opening and the
        // closing one.
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') {
            continue;
        }
        line = line.substr(1, line.size() - 2);
        std::string value;
        bool whole = true;
        for (size_t i = 0; i < line.size() && whole; ++i) {
            // A backslash takes the next character literally. One at the very end, or a bare quote
            // inside, spoils the line, and the result of an earlier line stands.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '\\' || line[i] == '"') {
                whole = false;
            } else {
                value += line[i];
            }
        }
        // The file allows a folder below $HOME or an absolute one; the last line counts, as
        // for the shell that reads it.
        if (!whole) {
            continue;
        }
        if (value == "$HOME") {
            result = home;
        } else if (value.starts_with("$HOME/")) {
            // 6 is the length of "$HOME/". The slash in the test keeps a name such as "$HOMEX"
            // from matching.
            result = JoinPath(home, value.substr(6));
        } else if (IsAbsolutePath(value)) {
            result = value;
        }
    }
    // A lone "/" is returned as it is, since its only character is the delimiter that would be
    // cut.
    return result.size() > 1 ? ExcludeTrailingPathDelimiter(result) : result;
}

// Asks the environment variable first, then user-dirs.dirs, and falls back to "Documents" below
// the home folder.
std::string PersonalFolder() {
    const std::string var = TSysEnvironment::GetVars("XDG_DOCUMENTS_DIR");
    if (IsAbsolutePath(var)) {
        return ExcludeTrailingPathDelimiter(var);
    }
    // A desktop names the user's folders in the configuration, in the user's language.
    const std::string home = TSysEnvironment::GetVars("HOME");
    std::ifstream in(JoinPath(XdgFolder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"),
                     std::ios::binary);
    if (in) {
        constexpr size_t MaxSize = 64 * 1024;
        std::string text(MaxSize, '\0');
        in.read(text.data(), std::streamsize(MaxSize));
        // A file shorter than the buffer sets the stream's fail state, but gcount still tells how
        // much arrived. Anything beyond 64 KiB is ignored.
        text.resize(size_t(in.gcount()));
        const std::string named = UserDirsDocumentsFolder(text, home);
        if (!named.empty()) {
            return named;
        }
    }
    return JoinPath(home, "Documents");
}

std::string ExeFileName() {
    return ProcessExeFileName();
}

std::string ExeBaseName() {
    return FileBaseName(ExeFileName());
}

std::string ExeFolder() {
    return ExtractFileDir(ExeFileName());
}

std::string AppGroup() {
    return G.AppGroup;
}

std::string AppName() {
    return G.AppName;
}

std::string AppRootDir() {
    return Checked(G.AppRootDir);
}

std::string AppBinDir() {
    return Checked(G.AppBinDir);
}

// Unlike the data, temporary and user folders, this one is not created when absent, but asserted
// to exist. TryGetAppResDir is the variant for callers that can do without it.
std::string AppResDir() {
    QV_ASSERT(!G.AppResDir.empty());
    QV_ASSERT_MSG(FolderExists(G.AppResDir), G.AppResDir);
    return G.AppResDir;
}

// dir receives the stored path even when the result is false.
bool TryGetAppResDir(std::string& dir) {
    dir = G.AppResDir;
    return !dir.empty() && FolderExists(dir);
}

std::string AppDataDir() {
    return CheckedAndCreated(G.AppDataDir);
}

std::string AppTempDir() {
    if (G.AppTempDir.empty()) {
        throw eSysWinDirs("AppTempDir nicht initialisiert");
    }
    return CheckedAndCreated(G.AppTempDir);
}

std::string AppUserDir() {
    return CheckedAndCreated(G.AppUserDir);
}

std::string AppSettingsName() {
    return Checked(G.AppSettingsName);
}

TRunMode AppRunMode() {
    return G.RunMode;
}

std::string AppRunModeName() {
    return TEnum<TRunMode>::ShortName(G.RunMode);
}

uint32_t AppVolumeId() {
    QV_ASSERT(G.AppVolumeId != 0);
    return G.AppVolumeId;
}

// 0 under a debugger, above the windows' limit in a headless run.
int AppInstanceNumber() {
    return G.InstanceNumber;
}
