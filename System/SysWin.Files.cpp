// One vocabulary for paths, folders and files: joining and relating paths, copying, moving and
// deleting, file times, the per-file forms of the application folders with path macros, and
// string lists that load and save with retries.
#include "SysWin.Files.h"

#include <cerrno>
#include <filesystem>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "SysFindFiles.h"
#include "SysLogger.h"
#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

// Gives the program its file operations over POSIX calls, mostly reporting failure by result
// value; the list loaders, file locks and text writer throw. String-list loading and saving run
// single attempts in a loop that first waits, then asks the user or gives up, and both test the
// advisory flock that TExclusiveFileLock also takes. The forms for application folders put a name
// behind a folder and can create the folders on the way. FolderToMacroPath goes the other way and
// replaces a known folder by its macro, using a table that RegisterPathMacro fills and
// SysWinFilesFinalize empties. Retry settings, macro table and dialog procedure are globals
// without a lock.
extern char** environ;

// Number of failed attempts after which the loops stop waiting and ask, rethrow or change to
// another name. A value of 1 or less means no waiting at all.
int FileRetryCount = 10;
// Base of the wait in milliseconds; WaitBeforeRetry multiplies it by the number of the attempt.
int FileRetryWaitMs = 100;

namespace {
struct TPathMacro {
    std::string Name, Folder;
};
// Registered macros in the order of their first registration. FolderToMacroPath searches from the
// back, so for overlapping folders the later entry wins.
std::vector<TPathMacro> GPathMacros;
const char* const MacroFormat = "$(%s)";

// The wait grows with each attempt: with 10 attempts and 100 ms there are nine waits of 100 to 900
// ms, 4.5 s in all, before the caller has to decide. This blocks the calling thread.
void WaitBeforeRetry(int attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt * FileRetryWaitMs));
}

// A question whose yes leads to another attempt: "no" is its default button, so that a run
// without anybody to answer gives up instead of asking for ever.
bool AskToGoOn(const std::string& text) {
    return UiHook().ShowMessage(text, "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// The next "Name.k" that no file uses.
std::string AlternativeName(const std::string& name) {
    // "list.txt" gives "list.txt.1", or "list.txt.2" when the first is taken. A folder of that
    // name counts as taken too, since no file could be written there.
    for (int k = 1;; ++k) {
        std::string alt = name + "." + IntToStr(k);
        if (!FileExists(alt) && !FolderExists(alt)) {
            return alt;
        }
    }
}

void SaveListOnce(const TStringList& list, const std::string& name, TTextEncoding encoding) {
    // A file that does not exist yet counts as not locked, so new files pass. The test comes
    // before the saving so that a file in use by another holder is not touched.
    if (IsFileLockedByOther(name, true)) {
        throw EFCreateError("Cannot create file \"" + name + "\". " + SystemErrorText(EWOULDBLOCK));
    }
    // The qualified name calls TStringList's own SaveToFile even when the list is of a derived
    // class that overrides it.
    list.TStringList::SaveToFile(name, encoding);
}

void LoadListOnce(TStringList& list, const std::string& name, TTextEncoding fallback) {
    // The lock is asked on the descriptor the bytes come from: the file is opened once, and no
    // writer can take it between the test and the reading.
    TFileStream file(name, fmOpenRead | fmShareDenyNone);
    // A shared lock lets several readers in together and fails only against an exclusive holder.
    // LOCK_NB makes it fail at once instead of blocking; the waiting is left to the retry loops.
    if (::flock(file.Handle(), LOCK_SH | LOCK_NB) != 0) {
        throw EFOpenError("Cannot open file \"" + name + "\". " + SystemErrorText(EWOULDBLOCK));
    }
    list.SetText(DecodeText(file.ReadRest(), fallback));
}

void LogFileInfo(const std::string& text) {
    GlobalLogger().Info(text);
}

// With force set, the folders leading to the file are created, not the file itself. A name may
// contain subfolders, which is why the joined path is passed on and not just the folder.
std::string FolderFileForced(const std::string& folder, const std::string& name, bool force) {
    std::string path = CombinePath(folder, name);
    if (force) {
        ForceFileFolder(path);
    }
    return path;
}

// Tries one folder as the macro's: the rest after the folder, or false.
bool CutFolder(const std::string& folder, const std::string& path, std::string& rest) {
    std::string dir = ExcludeTrailingPathDelimiter(folder);
    if (dir.empty() || !StartsText(dir, path)) {
        return false;
    }
    // Only whole folder names count: "/data/x" is no prefix folder of "/data/xy/f".
    if (path.size() > dir.size() && path[dir.size()] != PathDelim && dir != "/") {
        return false;
    }
    // The rest keeps its leading delimiter: folder "/data/x" and path "/data/x/f" give "/f". A
    // path equal to the folder gives an empty rest and still counts as a match.
    rest = path.substr(dir.size());
    return true;
}
} // namespace

// ---- paths -----------------------------------------------------------------------------------

bool SplitFileName(std::string_view path, std::string& folder, std::string& name,
                   std::string& ext) {
    folder = ExtractFilePath(path);
    std::string file = ExtractFileName(path);
    ext = ExtractFileExt(file);
    // The extension includes its point, so name + ext is again the full file name: "b.txt" is
    // split into "b" and ".txt".
    name = file.substr(0, file.size() - ext.size());
    return !folder.empty() || !file.empty();
}

// An absolute path is returned without looking at the base. An empty path stays empty instead of
// turning into the base folder, so callers can still tell "no path" from a real one.
std::string ExpandPathFrom(std::string_view path, std::string_view base) {
    if (path.empty()) {
        return std::string();
    }
    std::string p = NormalizePathDelimiters(path);
    if (IsAbsolutePath(p)) {
        return p;
    }
    std::string res = ExpandFileName(CombinePath(NormalizePathDelimiters(base), p));
    QV_ASSERT(!res.empty());
    return res;
}

// The shared part is cut at the last common delimiter, and each delimiter left in the base becomes
// one "../". Path "/a/b/c.txt" and base "/a/d/e.txt" share "/a/", the base keeps "d/e.txt", and
// the result is "../b/c.txt". The last part of the base counts as a file name unless a delimiter
// follows it, so a base folder needs its trailing "/".
std::string ExtractRelativePathTo(std::string_view path, std::string_view base) {
    if (!IsAbsolutePath(path) || !IsAbsolutePath(base)) {
        return std::string(path);
    }
    // The file system tells upper and lower case apart, so the folders are compared exactly.
    size_t a = 0;
    for (size_t i = 0; i < path.size() && i < base.size() && path[i] == base[i]; ++i) {
        // The root delimiter at index 0 does not count as a shared folder. Paths that have only
        // the root in common therefore leave a at 0, and the path is returned absolute.
        if (i > 0 && base[i] == PathDelim) {
            a = i + 1;
        }
    }
    if (a == 0) {
        return std::string(path);
    }
    std::string result;
    for (size_t i = a; i < base.size(); ++i) {
        if (base[i] == PathDelim) {
            result += "../";
        }
    }
    return result + std::string(path.substr(a));
}

std::string FindFileOnSearchPath(const std::string& name) {
    // A name with a folder part is not searched for; it is taken relative to the current folder,
    // as a shell does.
    if (name.find(PathDelim) != std::string::npos) {
        return FileExists(name) ? ExpandFileName(name) : std::string();
    }
    TStringList dirs;
    SplitDelimitedText(TSysEnvironment::GetVars("PATH"), dirs, ':', 0, 0, false);
    for (const auto& d : dirs) {
        // An empty entry in PATH stands for the current folder. The order of the entries decides,
        // and the first hit ends the search.
        std::string candidate = JoinPath(d.S.empty() ? "." : d.S, name);
        if (FileExists(candidate)) {
            return ExpandFileName(candidate);
        }
    }
    return std::string();
}

// Cuts the program name off a command line. A quoted name ends at the next quote, and the one
// separator behind it is skipped as well: in "a b" x with the quotes around a b, the closing quote
// is at index 4 and the tail starts at 6. An unquoted name ends at the first blank or tab. Without
// arguments, or without a closing quote, the result is empty.
std::string CommandLineTailOf(std::string_view commandLine) {
    std::string_view s = commandLine;
    if (!s.empty() && s[0] == '"') {
        size_t close = s.find('"', 1);
        if (close == std::string_view::npos || close + 1 >= s.size()) {
            return std::string();
        }
        return Trim(s.substr(close + 2 <= s.size() ? close + 2 : s.size()));
    }
    size_t ws = s.find_first_of(" \t");
    if (ws == std::string_view::npos) {
        return std::string();
    }
    size_t start = s.find_first_not_of(" \t", ws);
    return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

std::string CommandLineTail() {
    // The kernel gives the arguments here separated by zero bytes, so the blanks inside an
    // argument survive. The first entry is the program itself and is skipped.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg, tail;
    bool first = true;
    while (std::getline(in, arg, '\0')) {
        if (first) {
            first = false;
            continue;
        }
        if (!tail.empty()) {
            tail += ' ';
        }
        // Arguments with blanks or tabs get quotes around them, so that they stay recognisable as
        // one argument in the joined text.
        tail += arg.find_first_of(" \t") != std::string::npos ? "\"" + arg + "\"" : arg;
    }
    return tail;
}

// ---- folders ---------------------------------------------------------------------------------

bool CreateFolder(const std::string& path) {
    // Makes one level only; mkdir fails when the parent folder is missing. An existing folder
    // counts as success.
    if (FolderExists(path)) {
        return true;
    }
    if (FileExists(path)) {
        UiHook().ShowMessage("cannot create directory " + path +
                                 ",\rbecause a FILE with the same name exists",
                             "", MB_OK | MB_ICONERROR);
        return false;
    }
    // The second test covers a folder that somebody else created between the check above and
    // mkdir: the call fails, but the folder is there.
    return ::mkdir(ExcludeTrailingPathDelimiter(path).c_str(), 0777) == 0 || FolderExists(path);
}

// Returns the number of files copied, including those in subfolders. Mode 1 takes the direct
// subfolders along, mode 2 the whole tree, and other values only the files of the folder itself. A
// file that fails is left out of the count and the copying goes on.
int CopyFolderFiles(const std::string& source, const std::string& target, int mode) {
    CreateFolder(target);
    int count = 0;
    for (const auto& item : TSysFindFiles::GetEnumerator(
             std::make_unique<TSysFindFiles>(IncludeTrailingPathDelimiter(source) + "*"))) {
        const std::string& name = item.SearchRec->Name;
        if (!item.IsDirectory()) {
            // Only files that were really copied count.
            if (CopyFileTo(item.FileName, JoinPath(target, name))) {
                ++count;
            }
        } else if ((mode == 1 || mode == 2) && !item.SearchRec->Link) {
            // Mode 1 passes 0 down, which ends the descent after one level, while 2 passes itself
            // on. Linked folders are not entered, so a link back to a parent cannot lead to
            // endless recursion.
            count += CopyFolderFiles(item.FileName, JoinPath(target, name), mode == 1 ? 0 : 2);
        }
    }
    return count;
}

// ---- files -----------------------------------------------------------------------------------

bool TryCreateFile(const std::string& name) {
    // An existing file is emptied by O_TRUNC, so this is no harmless test for write access. The
    // process umask reduces the mode 0666.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

bool TrySaveTextToFile(const std::string& name, const std::string& text) {
    try {
        TStringList sl;
        sl.SetText(text);
        sl.TStringList::SaveToFile(name, TTextEncoding::Ansi);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TrySaveTextToFileFmt(const std::string& name, std::string_view fmt, TVarRecs args) {
    // TrySaveTextToFile already turns its own exceptions into false; this handler is for a format
    // text that does not fit its arguments.
    try {
        return TrySaveTextToFile(name, SafeFormat(fmt, args));
    } catch (const std::exception&) {
        return false;
    }
}

bool TrySaveExceptionText(const std::string& name, const std::exception& e) {
    return TrySaveTextToFileFmt(name, "%s: %s", {ExceptionClassName(e), std::string(e.what())});
}

// The size must not be negative, because the cast to size_t would make it a huge length. The
// buffer is only read.
void WriteBufferToFile(const void* buffer, int64_t size, const std::string& name) {
    SaveFileBytesAtomic(
        name, std::string_view(static_cast<const char*>(buffer), static_cast<size_t>(size)));
}

// Saves the whole stream wherever its position stands. The position is put back before the file is
// written, so a failed write leaves the stream where the caller had it. The complete content is
// held in memory meanwhile.
void SaveStreamToFile(TStream& stream, const std::string& name) {
    int64_t pos = stream.Position();
    stream.SetPosition(0);
    std::string bytes = stream.ReadRest();
    stream.SetPosition(pos);
    SaveFileBytesAtomic(name, bytes);
}

// Gives -1 for a missing file and for a folder, so that 0 means a file that exists and is empty.
// Links are followed to their target.
int64_t FileSizeOrMinus(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return -1;
    }
    return static_cast<int64_t>(st.st_size);
}

// Stops at the first file that cannot be copied; those copied before it stay in the target. The
// result is also false when nothing matched. Folders and read-only files are passed over and do
// not count as a match.
bool CopyFilesByMask(const std::string& mask, const std::string& targetFolder) {
    bool any = false;
    for (const auto& item : TSysFindFiles::GetEnumerator(std::make_unique<TSysFindFiles>(mask))) {
        if (item.IsDirectory() || item.SearchRec->ReadOnly) {
            continue;
        }
        any = true;
        if (!CopyFileTo(item.FileName, JoinPath(targetFolder, item.SearchRec->Name))) {
            return false;
        }
    }
    return any;
}

bool MoveFileTo(const std::string& source, const std::string& target) {
    // When the target is an existing folder, the file keeps its name and moves into it; otherwise
    // the target is the new full name.
    std::string dest = FolderExists(target) && !target.empty()
                           ? JoinPath(target, ExtractFileName(source))
                           : target;
    // rename replaces an existing target file in one step, without asking.
    if (::rename(source.c_str(), dest.c_str()) == 0) {
        return true;
    }
    // EXDEV means that source and target lie on different file systems, where rename cannot work
    // and a copy has to do. After other errors the source is left as it was.
    if (errno != EXDEV) {
        return false;
    }
    // The source is deleted only after a successful copy. If just the deletion fails, the result
    // is false although the file then exists in both places.
    return CopyFileTo(source, dest) && ::unlink(source.c_str()) == 0;
}

// Read-only files and folders are left alone. A file that cannot be deleted is passed over without
// notice, so a caller who needs certainty must look again afterwards.
void DeleteFilesByMask(const std::string& mask) {
    for (const auto& item : TSysFindFiles::GetEnumerator(std::make_unique<TSysFindFiles>(mask))) {
        if (!item.IsDirectory() && !item.SearchRec->ReadOnly) {
            ::unlink(item.FileName.c_str());
        }
    }
}

bool DeleteFileQuiet(const std::string& name) {
    std::error_code ec;
    // The overload with an error code reports file system errors there instead of throwing. The
    // result is false when nothing of that name existed; an empty folder is removed like a file.
    return std::filesystem::remove(name, ec);
}

void DeleteFileAllExtensions(const std::string& name) {
    // For "a/b.txt" the mask is "a/b.*". The rules of DeleteFilesByMask apply, so read-only files
    // remain.
    DeleteFilesByMask(ChangeFileExt(name, ".*"));
}

bool CopyFileToHistory(const std::string& name) {
    std::string folder, base, ext;
    SplitFileName(name, folder, base, ext);
    TDateTime dt = FileDateTime(name);
    // The stamp is the file's modification time, not the time of the copying, and is exact to the
    // minute. Versions changed within the same minute therefore get the same history name.
    std::string stamp = FormatDateTime(".yyyy-mm-dd_hh-nn", dt);
    std::string history = JoinPath(folder, "History");
    ForceFolders(history);
    CopyFileTo(name, JoinPath(history, base + stamp + ext));
    return dt > 0;
}

TDateTime FileDateTime(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) {
        // 0 stands for "no such file or not readable"; FileDateText turns it into "n/a".
        return 0;
    }
    return UnixNsToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec, true);
}

std::string FileDateText(const std::string& name, const std::string& fmt) {
    TDateTime dt = FileDateTime(name);
    if (dt == 0) {
        return "n/a";
    }
    return fmt.empty() ? DateTimeToStr(dt) : FormatDateTime(fmt, dt);
}

// Sets the modification time from a packed DOS time stamp: the date in the upper 16 bits, the time
// in the lower. Gives 0 on success, -1 when the file cannot be queried, EINVAL when the fields
// form no valid date or time, and otherwise the system's error number.
int SetFileAge(const std::string& path, uint32_t age) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        return -1;
    }
    uint32_t date = age >> 16, time = age & 0xFFFF;
    TDateTime d, t;
    // Year since 1980 in the top 7 bits, then 4 bits of month and 5 of day. The time has 5 bits of
    // hours, 6 of minutes and 5 of seconds in steps of two: 0x6C45 gives 13, 34 and 5 * 2, which
    // is 13:34:10.
    if (!TryEncodeDate(static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 0xF),
                       static_cast<int>(date & 0x1F), d) ||
        !TryEncodeTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 0x3F),
                       static_cast<int>((time & 0x1F) * 2), 0, t)) {
        return EINVAL;
    }
    struct timespec times[2];
    // utimensat sets both times at once, so the old access time is passed back in to keep it.
    times[0] = st.st_atim;
    times[1].tv_sec = static_cast<time_t>(DateTimeToUnix(d + t, true));
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

// Times are in days, and a smaller tolerance is raised to MinTol. With allowHourShift, times
// exactly one hour apart in either direction, within the tolerance, are the same too, as happens
// when a clock change was counted on one side only.
bool IsSameFileTime(TDateTime a, TDateTime b, double tol, bool allowHourShift) {
    const double MinTol = 0.0000237268518; // about 2.05 s, the coarsest file time step
    if (tol < MinTol) {
        tol = MinTol;
    }
    if (IsNearEqual(a, b, tol)) {
        return true;
    }
    return allowHourShift && (IsNearEqual(a + OneHour, b, tol) || IsNearEqual(b + OneHour, a, tol));
}

// Without parameters the desktop's opener gets the file; with parameters the file itself is
// started as a program. True means that the process was started, not that it did its work.
// Failures are shown to the user here, so callers need no message of their own.
bool ShellOpen(const std::string& file, const std::string& params) {
    std::vector<std::string> args;
    if (params.empty()) {
        args = {"xdg-open", file};
    } else {
        TStringList parts;
        SplitDelimitedText(params, parts, ' ', '"', 0, true);
        args.push_back(file);
        for (const auto& p : parts) {
            if (!p.S.empty()) {
                args.push_back(p.S);
            }
        }
    }
    std::vector<char*> argv;
    for (auto& a : args) {
        // The pointers lead into the strings of args, so args must not change any more until the
        // process is started. The list has to end with a null pointer.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid;
    int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc == 0) {
        // The opener runs on its own; its end is collected so that it leaves no zombie.
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        return true;
    }
    if (rc == ENOENT && params.empty()) {
        // The file is there; the desktop's opener is not.
        UiHook().ShowMessage(
            TranslateFormat("\"%s\" kann nicht geöffnet werden:\rdas Programm xdg-open fehlt "
                            "(Paket xdg-utils)",
                            {file}),
            "", MB_OK | MB_ICONERROR);
        return false;
    }
    // Only selects the message: a missing file becomes code 2 and lack of memory code 0. Other
    // codes are shown as they are, with "?" as the reason.
    int code = rc == ENOENT ? 2 : (rc == ENOMEM ? 0 : rc);
    std::string reason = code == 0   ? "nicht genügend Hauptspeicher"
                         : code == 2 ? "Datei nicht vorhanden"
                                     : "?";
    UiHook().ShowMessage(TranslateFormat("Fehler %d (%s)\rbeim Starten von \"%s\"",
                                         {code, TranslateText(reason), file}),
                         "", MB_OK | MB_ICONERROR);
    return false;
}

std::string GetLoginUserName() {
    struct passwd pw, *res = nullptr;
    char buf[4096];
    // The name in pw points into buf, so it has to be copied into a string before the function
    // returns. The effective user counts, and a user without an entry gives an empty name.
    if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &res) != 0 || !res) {
        return std::string();
    }
    return std::string(res->pw_name).substr(0, 64);
}

bool IsFileLockedByOther(const std::string& name, bool forWriting) {
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // flock belongs to the open file, so a lock held through another descriptor of this same
    // process is noticed too. Asking for an exclusive lock fails against any holder, asking for a
    // shared one only against an exclusive holder. Closing the descriptor drops the trial lock, so
    // the answer holds just for this moment.
    bool locked = ::flock(fd, (forWriting ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// Creates the lock file and its folders when missing, and throws when the lock is not free within
// WaitMs. At least one attempt is made, even with a wait of 0.
TExclusiveFileLock::TExclusiveFileLock(const std::string& FileName, int WaitMs) {
    ForceFileFolderPath(FileName);
    // O_NOFOLLOW refuses a symbolic link in place of the lock file, and 0600 keeps a new one to
    // its owner. O_CLOEXEC closes the descriptor in programs started later, which would otherwise
    // keep the lock alive.
    FFd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FFd < 0) {
        throw Exception("Sperrdatei \"" + FileName +
                        "\" nicht zu öffnen: " + SystemErrorText(errno));
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
    while (::flock(FFd, LOCK_EX | LOCK_NB) != 0) {
        // The error number is saved at once, because the calls that follow may change errno before
        // the message is built.
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() >= until) {
            ::close(FFd);
            throw Exception("Sperrdatei \"" + FileName + "\" nicht zu sperren: " +
                            (err == EWOULDBLOCK ? std::string("von einem anderen Prozess gehalten")
                                                : SystemErrorText(err)));
        }
        // the other process makes a file meanwhile, which takes its time
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Locks a file that must already exist and creates nothing. Gives a null pointer instead of an
// exception when the file cannot be opened or stays locked longer than WaitMs.
std::unique_ptr<TExclusiveFileLock> TExclusiveFileLock::OnExisting(const std::string& FileName,
                                                                   int WaitMs) {
    std::unique_ptr<TExclusiveFileLock> lock(new TExclusiveFileLock());
    lock->FFd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (lock->FFd < 0) {
        return nullptr;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
    while (::flock(lock->FFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if ((err != EWOULDBLOCK && err != EINTR) || std::chrono::steady_clock::now() >= until) {
            // Leaving here destroys the lock object, whose destructor closes the descriptor.
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return lock;
}

// Closing the descriptor releases the lock. The file itself stays on disk.
TExclusiveFileLock::~TExclusiveFileLock() {
    if (FFd >= 0) {
        ::close(FFd);
    }
}

// ---- application folders ---------------------------------------------------------------------

std::string AppRootFile(const std::string& name) {
    return CombinePath(AppRootDir(), name);
}

std::string AppBinFile(const std::string& name) {
    return CombinePath(AppBinDir(), name);
}

std::string AppResFile(const std::string& name) {
    return CombinePath(AppResDir(), name);
}

std::string AppResFileFmt(std::string_view fmt, TVarRecs args) {
    return CombinePath(AppResDir(), SafeFormat(fmt, args));
}

std::string AppDataFile(const std::string& name, bool forceFolder) {
    return FolderFileForced(AppDataDir(), name, forceFolder);
}

std::string AppTempFile(const std::string& name, bool forceFolder) {
    return FolderFileForced(AppTempDir(), name, forceFolder);
}

std::string AppUserFile(const std::string& name, bool forceFolder) {
    return FolderFileForced(AppUserDir(), name, forceFolder);
}

std::string AppDataFileFmt(std::string_view fmt, TVarRecs args, bool forceFolder) {
    return AppDataFile(SafeFormat(fmt, args), forceFolder);
}

std::string AppTempFileFmt(std::string_view fmt, TVarRecs args, bool forceFolder) {
    return AppTempFile(SafeFormat(fmt, args), forceFolder);
}

std::string AppUserFileFmt(std::string_view fmt, TVarRecs args, bool forceFolder) {
    return AppUserFile(SafeFormat(fmt, args), forceFolder);
}

// A name that is known already, in whatever case, gets the new folder but keeps its place in the
// search order.
void RegisterPathMacro(const std::string& name, const std::string& folder) {
    for (auto& m : GPathMacros) {
        if (SameText(m.Name, name)) {
            m.Folder = folder;
            return;
        }
    }
    GPathMacros.push_back(TPathMacro{name, folder});
}

void ClearPathMacros() {
    GPathMacros.clear();
}

// With "Docs" registered for "/srv/docs", the path "/srv/docs/a.txt" becomes "$(Docs)/a.txt".
// Registered macros go before the built-in ones, and a path in none of the folders comes back
// unchanged.
std::string FolderToMacroPath(const std::string& path) {
    std::string rest;
    for (auto it = GPathMacros.rbegin(); it != GPathMacros.rend(); ++it) {
        if (CutFolder(it->Folder, path, rest)) {
            return SafeFormat(MacroFormat, {it->Name}) + rest;
        }
    }
    // Folders that are not decided yet (or cannot be made) are passed over.
    auto tryFolder = [&](const char* name, std::string (*getter)()) {
        try {
            return CutFolder(getter(), path, rest) ? SafeFormat(MacroFormat, {name}) + rest
                                                   : std::string();
        } catch (const Exception&) {
            return std::string();
        }
    };
    struct TBuiltIn {
        const char* Name;
        std::string (*Getter)();
    };
    // The order counts when one of these folders lies inside another: the first match is taken,
    // not the longest.
    const TBuiltIn builtIns[] = {{"Result", AppResDir},
                                 {"Data", AppDataDir},
                                 {"Temp", AppTempDir},
                                 {"User", AppUserDir},
                                 {"Bin", AppBinDir}};
    for (const auto& b : builtIns) {
        std::string res = tryFolder(b.Name, b.Getter);
        // Empty can only mean "no match", because a hit contains at least the macro itself.
        if (!res.empty()) {
            return res;
        }
    }
    return path;
}

// ---- string lists ----------------------------------------------------------------------------

TStringList* CreateNewStringList() {
    return new TStringList();
}

// The caller owns the new list and must delete it.
TStringList* CreateSortedStringList(bool sorted, TDuplicates duplicates, bool caseSensitive) {
    auto* sl = new TStringList();
    sl->SetSorted(sorted);
    sl->SetDuplicates(duplicates);
    sl->SetCaseSensitive(caseSensitive);
    return sl;
}

// With StrictDelimiter only the given character separates; otherwise blanks in the text would
// split items as well.
void SetStrictDelimiterChar(TStringList& list, char c) {
    list.Delimiter = c;
    list.StrictDelimiter = true;
}

void SetDelimitedTextBy(TStringList& list, std::string_view text, char c) {
    // The delimiter must be set before the text, which is split with the settings valid at the
    // time of the call.
    SetStrictDelimiterChar(list, c);
    list.SetDelimitedText(text);
}

TStringList* CreateDelimitedList(std::string_view text, char c) {
    auto* sl = new TStringList();
    SetDelimitedTextBy(*sl, text, c);
    return sl;
}

TStringList* CreateStrictDelimitedList(char c) {
    auto* sl = new TStringList();
    SetStrictDelimiterChar(*sl, c);
    return sl;
}

void SortAndRemoveDuplicates(TStringList& list) {
    // Only for lists that do not keep themselves sorted; those handle duplicates on insertion by
    // their own setting.
    QV_ASSERT(!list.Sorted());
    if (list.Count() < 2) {
        return;
    }
    list.Sort();
    // Sorting puts equal texts side by side. Running from the end keeps the indexes still to be
    // visited valid after a deletion: b, a, b is sorted to a, b, b, the item at 2 goes, and a, b
    // remains.
    for (int i = list.Count() - 1; i > 0; --i) {
        if (list[i] == list[i - 1]) {
            list.Delete(i);
        }
    }
}

// Returns only when the list is loaded; otherwise the last exception goes on to the caller. A
// missing file is reported at once, since waiting helps only against a file in use.
void LoadFromFileRetry(TStringList& list, const std::string& name, TTextEncoding fallback) {
    int attempt = 0;
    for (;;) {
        try {
            LoadListOnce(list, name, fallback);
            return;
        } catch (const std::exception& e) {
            ++attempt;
            if (!FileExists(name)) {
                throw;
            }
            if (attempt < FileRetryCount) {
                WaitBeforeRetry(attempt);
                continue;
            }
            // The counter is not set back after a yes, so the next failure asks again immediately,
            // without another round of waiting.
            if (!AskToGoOn(std::string(e.what()) + "\r" + TranslateText("Wiederholen") + " ?")) {
                throw;
            }
        }
    }
}

// Like LoadFromFileRetry, but without a question: after the last attempt the exception goes to the
// caller.
void LoadFromFileSilent(TStringList& list, const std::string& name, TTextEncoding fallback) {
    int attempt = 0;
    for (;;) {
        try {
            LoadListOnce(list, name, fallback);
            return;
        } catch (const std::exception&) {
            ++attempt;
            if (!FileExists(name) || attempt >= FileRetryCount) {
                throw;
            }
            WaitBeforeRetry(attempt);
        }
    }
}

namespace {
// Runs save attempts; after each failure OnFailure says whether to go on, possibly with
// another target. Returns the name saved to, empty when given up.
template <typename F>
std::string SaveWithRetries(const TStringList& list, const std::string& name,
                            TTextEncoding encoding, F onFailure) {
    std::string target = name;
    int attempt = 0;
    for (;;) {
        try {
            SaveListOnce(list, target, encoding);
            return target;
        } catch (const std::exception& e) {
            // The target is handed over by reference, so the handler can redirect the next
            // attempt. It gets the number of failures so far, starting at 1.
            if (!onFailure(e, ++attempt, target)) {
                return std::string();
            }
        }
    }
}
} // namespace

// Returns the name really written, which may be an alternative one, or an empty text when the user
// gave up. Callers must use this name and not assume their own.
std::string SaveToFileRetry(const TStringList& list, const std::string& name,
                            TTextEncoding encoding) {
    return SaveWithRetries(
        list, name, encoding, [&](const std::exception& e, int attempt, std::string& target) {
            if (attempt < FileRetryCount) {
                WaitBeforeRetry(attempt);
                return true;
            }
            // Once an alternative name has failed, repeating is no longer offered, only a further
            // backup copy. The counter stays above the limit, so this question comes without
            // waiting.
            bool alternativeUsed = target != name;
            if (!alternativeUsed &&
                AskToGoOn(std::string(e.what()) + "\r" + TranslateText("Wiederholen ?"))) {
                return true;
            }
            std::string alt = AlternativeName(name);
            if (!AskToGoOn(TranslateFormat(
                    "Soll eine Sicherungskopie unter dem Namen %s angelegt werden ?", {alt}))) {
                return false;
            }
            target = alt;
            return true;
        });
}

// Needs no user: after the attempts on the real name it tries one alternative name, a single time.
// Returns the name written or an empty text, and leaves its trace in the log.
std::string SaveToFileSilent(const TStringList& list, const std::string& name,
                             TTextEncoding encoding) {
    return SaveWithRetries(
        list, name, encoding, [&](const std::exception& e, int attempt, std::string& target) {
            if (attempt == 1) {
                LogFileInfo(SafeFormat("SaveToFileSilent (\"%s\") failed (%s)",
                                       {name, std::string(e.what())}));
            }
            // This test has to come before the choice of a new name; without it, each failed
            // alternative would lead to the next one and the loop would not end.
            if (target != name) {
                LogFileInfo("SaveToFileSilent finally failed");
                return false;
            }
            if (attempt < FileRetryCount) {
                WaitBeforeRetry(attempt);
                return true;
            }
            target = AlternativeName(name);
            LogFileInfo(SafeFormat("SaveToFileSilent retry with \"%s\"", {target}));
            return true;
        });
}

void SysWinFilesInitialize() {
    FileRetryCount = 10;
}

void SysWinFilesFinalize() {
    ClearPathMacros();
}

// ---- text files ------------------------------------------------------------------------------

int TTextFile::Open(const std::string& name, bool write) {
    // An object can be opened again without closing it first; the previous file is closed here.
    Close();
    // fopen need not set errno on failure in standard C. Clearing it first prevents an old value
    // from being reported, and EIO stands in when there is none, so that 0 always means success.
    errno = 0;
    FFile = std::fopen(name.c_str(), write ? "wb" : "rb");
    if (!FFile) {
        return errno != 0 ? errno : EIO;
    }
    FWriting = write;
    return 0;
}

void TTextFile::Close() {
    if (FFile) {
        std::fclose(FFile);
        FFile = nullptr;
    }
    FWriting = false;
}

// Looks one character ahead and puts it back, so the reading position does not change. A file that
// is closed or open for writing counts as ended.
bool TTextFile::Eof() {
    if (!FFile || FWriting) {
        return true;
    }
    int c = std::fgetc(FFile);
    if (c == EOF) {
        return true;
    }
    std::ungetc(c, FFile);
    return false;
}

// Accepts "\n", "\r\n" and a lone "\r" as line ends, mixed as well: "a\r\nb\rc" gives a, b and c.
// A last line without a line end is still delivered. False means that nothing was left, whereas an
// empty line gives true.
bool TTextFile::ReadLn(std::string& line) {
    line.clear();
    if (Eof()) {
        return false;
    }
    std::string bytes;
    for (int c = std::fgetc(FFile); c != EOF; c = std::fgetc(FFile)) {
        if (c == '\n') {
            break;
        }
        if (c == '\r') {
            // After "\r" the next character is swallowed only if it is the "\n" of the same line
            // end; anything else belongs to the next line and goes back.
            int next = std::fgetc(FFile);
            if (next != '\n' && next != EOF) {
                std::ungetc(next, FFile);
            }
            break;
        }
        bytes.push_back(static_cast<char>(c));
    }
    line = Win1252ToUtf8(bytes);
    return true;
}

void TTextFile::Write(std::string_view text) {
    if (!FFile || !FWriting) {
        throw EWriteError("text file not open for writing");
    }
    // The file holds Windows-1252 while the program works in UTF-8; ReadLn converts the other way.
    std::string bytes = Utf8ToWin1252(text);
    if (std::fwrite(bytes.data(), 1, bytes.size(), FFile) != bytes.size()) {
        throw EWriteError("write error");
    }
}

void TTextFile::WriteLn(std::string_view text) {
    Write(text);
    // The file is opened in binary mode, so exactly these two bytes are written as the line end.
    Write("\r\n");
}

int OpenTextFileRead(TTextFile& f, const std::string& name) {
    return f.Open(name, false);
}

int CreateTextFile(TTextFile& f, const std::string& name) {
    return f.Open(name, true);
}

// ---- file dialog -----------------------------------------------------------------------------

namespace {
TPickFileNameProc& PickFileNameProc() {
    // Created at the first call, so the procedure can be set even during the start-up of other
    // units, whatever their order.
    static TPickFileNameProc proc;
    return proc;
}
} // namespace

void SetPickFileNameProc(TPickFileNameProc proc) {
    PickFileNameProc() = std::move(proc);
}

bool PickFileName(const std::string& name, std::string& chosen) {
    // The caller's variable is set to the suggested name even when no dialog procedure is set and
    // the result is false, so only the result tells whether a choice was made.
    chosen = name;
    const TPickFileNameProc& proc = PickFileNameProc();
    return proc ? proc(name, chosen) : false;
}
