// Lowest layer of the framework: lock, environment, tokenizer, file helpers, class names,
// threads, the assertion handler and the enumeration helper.
#include "SysKernel.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "SysUiHook.h"

namespace fs = std::filesystem;

namespace {
// Provides the system services the upper layers build on: library loading, text splitting, process
// checks, paths, file clean-up, thread identity and assertions. SysKernelInitialize records its
// caller as the main thread and fills the library folder list, so it belongs at program start on
// the GUI thread. That list is shared and has its own lock. The path functions mostly work on the
// text alone, while the file functions report failure by their result or by an Exception. Failed
// assertions end in AssertionHandler, which throws; the variant that may return first asks a
// developer under a debugger.
std::thread::id GMainThreadId = std::this_thread::get_id();
TTargetPlatform GTargetPlatform = TTargetPlatform::tp64Bit;

std::mutex GLibraryPathLock;
std::vector<std::string> GLibraryPath;

std::string ModuleNameOf(const char* fileName) {
    // Backslashes are turned first, because the path functions know only '/'. Both
    // "System\SysKernel.cpp" and "System/SysKernel.cpp" give "SysKernel"; null gives an empty
    // name.
    return FileBaseName(NormalizePathDelimiters(fileName ? fileName : ""));
}

std::string AssertionText(const std::string& message) {
    static const std::string kResource = "Auswertung von assert fehlgeschlagen";
    // The bare standard text counts as no message, so it is not repeated after the resource text.
    if (message.empty() || SameText(message, "Assertion fehlgeschlagen")) {
        return kResource;
    }
    return kResource + ": " + message;
}

bool LStat(const std::string& path, struct stat& st) {
    // Looks at the link itself, not its target, so that the clean-ups treat a link to a folder as
    // an entry to unlink and do not descend into it.
    return ::lstat(path.c_str(), &st) == 0;
}

// An entry its owner may not write counts as read-only, and clean-ups leave it in place.
bool IsReadOnly(const struct stat& st) {
    return !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Names of the entries of a folder, without "." and "..".
bool ListFolder(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        // A folder that cannot be opened leaves names as it was; found entries are appended, not
        // replaced.
        return false;
    }
    while (struct dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            names.emplace_back(e->d_name);
        }
    }
    ::closedir(d);
    return true;
}

bool RequireAbsolute(const std::string& dir) {
    if (!IsAbsolutePath(dir)) {
        // A relative path would make the deletion depend on the current folder. The handler can
        // return under a debugger, so the false below is needed to stop the caller.
        AssertionHandlerMayReturn("Pfad nicht absolut: " + dir, __FILE__, __LINE__);
        return false;
    }
    return true;
}
} // namespace

void SysKernelInitialize() {
    GMainThreadId = std::this_thread::get_id();
    GTargetPlatform = TTargetPlatform::tp64Bit;
    std::lock_guard<std::mutex> guard(GLibraryPathLock);
    // Replaces the whole list by one folder beside the program: for "/opt/app/run" it is
    // "/opt/app/dll". Folders added earlier by AddPath are lost.
    GLibraryPath.assign(1, JoinPath(ExtractFileDir(ProcessExeFileName()), "dll"));
}

void SysKernelFinalize() {
    std::lock_guard<std::mutex> guard(GLibraryPathLock);
    GLibraryPath.clear();
}

// ---- environment and libraries ---------------------------------------------------------------

std::string TSysEnvironment::GetVars(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    // An unset variable and an empty one give the same result; getenv returns null for the first,
    // which must not reach std::string.
    return v ? v : "";
}

void TSysEnvironment::SetVars(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void TSysEnvironment::AddPath(const std::string& path) {
    std::lock_guard<std::mutex> guard(GLibraryPathLock);
    // Appended at the end, so earlier folders win when a library exists in several.
    GLibraryPath.push_back(path);
}

std::vector<std::string> TSysEnvironment::LibraryPath() {
    std::lock_guard<std::mutex> guard(GLibraryPathLock);
    // Returns a copy made under the lock, so callers can loop over it while another thread adds a
    // folder.
    return GLibraryPath;
}

void TSysEnvironment::DumpPath(const std::string& ext) {
    TStringList sl;
    for (const auto& p : LibraryPath()) {
        sl.Add(p);
    }
    // The list lands beside the program under its name with the given extension, which must
    // include the dot.
    sl.SaveToFile(ChangeFileExt(ProcessExeFileName(), ext));
}

void* TSysEnvironment::LoadLibrary(const std::string& name) {
    // A name with a slash is loaded exactly as given. A plain name is looked up only in the listed
    // folders, not in the loader's default ones.
    if (name.find('/') != std::string::npos) {
        return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    for (const auto& dir : LibraryPath()) {
        std::string candidate = JoinPath(dir, name);
        if (FileExists(candidate)) {
            // A file that exists but does not load does not end the search; the next folder gets
            // its turn. RTLD_NOW makes unresolved functions fail here instead of at their first
            // call.
            if (void* h = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return h;
            }
        }
    }
    return nullptr;
}

std::string ProcessExeFileName() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    // An empty result means that the link could not be read.
    return ec ? std::string() : p.string();
}

// ---- system messages and application state ---------------------------------------------------

std::string SystemErrorText(int code) {
    // The text is in the user's language, so an unknown code is told by its missing name.
    char buf[512];
    // The GNU variant returns the text and may leave buf unused, so the returned pointer has to be
    // taken.
    std::string text = strerror_r(code, buf, sizeof buf);
    if (text.empty() || strerrorname_np(code) == nullptr) {
        return "Error=" + IntToStr(code);
    }
    return text;
}

std::string LastSystemErrorText() {
    // Call it directly after the failed function, since further system calls may overwrite errno.
    return SystemErrorText(errno);
}

int ShowTopMostMessage(const std::string& text, const std::string& caption, unsigned flags) {
    return UiHook().ShowMessage(text, caption, flags | MB_TOPMOST);
}

bool IsApplicationTerminated() {
    return UiHook().IsTerminating();
}

// ---- tokenizer and texts ---------------------------------------------------------------------

bool UnescapeText(std::string_view text, char escape, std::string& result) {
    // The result is emptied first, so text must not be a view of it; SplitDelimitedText uses a
    // separate token for this reason.
    result.clear();
    bool found = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != escape) {
            result += text[i];
            continue;
        }
        found = true;
        // Steps to the escaped character; an escape at the very end has none and is dropped.
        if (++i >= text.size()) {
            break;
        }
        char c = text[i];
        // With a backslash as escape, \n becomes a carriage return and \t a tab. Other characters
        // stand for themselves, so a doubled escape gives one.
        result += c == 'n' ? '\r' : (c == 't' ? '\t' : c);
    }
    return found;
}

void SplitDelimitedText(std::string_view text, TStringList& list, char delimiter, char quote,
                        char escape, bool skipBlanks) {
    // sStart differs from sAfterDelimiter only at the end of the text: empty text gives no token,
    // while "a," gives "a" and an empty one. With skipBlanks, the text a, "b,c" , gives three
    // tokens: a, then b,c and an empty one.
    enum { sStart, sAfterDelimiter, sInToken, sInQuotes, sQuoteSeen } state = sStart;
    std::string buffer;
    // Length of the buffer up to the last character that counts. Blanks inside a token stay,
    // trailing ones are cut by emit: "a b  " has five characters in the buffer but kept is 3.
    size_t kept = 0;
    list.BeginUpdate();
    // The list is emptied before the text is read, so text must not point into one of its items.
    list.Clear();
    auto emit = [&] {
        buffer.resize(kept);
        std::string token;
        if (escape != 0 && UnescapeText(buffer, escape, token)) {
            buffer = token;
        }
        list.Add(buffer);
        buffer.clear();
        kept = 0;
        state = sAfterDelimiter;
    };
    auto append = [&](char c, bool keep) {
        buffer += c;
        if (keep) {
            kept = buffer.size();
        }
    };
    for (char c : text) {
        switch (state) {
        case sStart:
        case sAfterDelimiter:
            // A quote opens a quoted part only at the start of a token; later in an unquoted token
            // it is an ordinary character.
            if (quote != 0 && c == quote) {
                state = sInQuotes;
            } else if (c == delimiter) {
                emit();
            } else if (skipBlanks && c == ' ') {
                // leading blanks are skipped
            } else {
                append(c, true);
                state = sInToken;
            }
            break;
        case sInToken:
            if (c == delimiter) {
                emit();
            } else {
                append(c, !(skipBlanks && c == ' '));
            }
            break;
        case sInQuotes:
            if (c == quote) {
                state = sQuoteSeen;
            } else {
                append(c, true);
            }
            break;
        case sQuoteSeen:
            // A second quote right after the first is a literal quote and the quoted part goes on.
            // After a real closing quote, anything up to the delimiter is ignored.
            if (c == quote) {
                append(c, true);
                state = sInQuotes;
            } else if (c == delimiter) {
                emit();
            }
            break;
        }
    }
    if (state != sStart) {
        emit();
    }
    list.EndUpdate();
}

std::vector<std::string_view> SplitDelimitedRecords(std::string_view text, char quote) {
    // The records are views into text, which must outlive them. Quotes are kept in place for a
    // later split into fields.
    std::vector<std::string_view> records;
    size_t start = 0;
    bool inQuotes = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0 && c == quote) {
            // A doubled quote inside quotes toggles twice and stays inside.
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == '\r' || c == '\n')) {
            records.push_back(text.substr(start, i - start));
            // CR and LF together count as one break. Without the step each such line would be
            // followed by an empty record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // Only a rest with characters becomes a record, so a final line break adds none; blank lines
    // in between do give empty records.
    if (start < text.size()) {
        records.push_back(text.substr(start));
    }
    return records;
}

bool CutPrefixText(std::string_view prefix, std::string_view text, std::string& rest) {
    if (StartsText(prefix, text)) {
        // The rest is trimmed only when the prefix matched; otherwise the text is handed back
        // unchanged.
        rest = Trim(text.substr(prefix.size()));
        return true;
    }
    rest = std::string(text);
    return false;
}

bool HasNonAsciiChars(std::string_view s) {
    for (char ch : s) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Control characters below 32, such as tab and line breaks, also give true; 127 does not.
        if (c < 32 || c > 127) {
            return true;
        }
    }
    return false;
}

// ---- processes -------------------------------------------------------------------------------

bool IsProcessRunning(const std::string& exeName) {
    std::vector<std::string> entries;
    if (!ListFolder("/proc", entries)) {
        return false;
    }
    for (const auto& pid : entries) {
        // In /proc only the folders named by a number are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/" + pid + "/exe", ec);
        if (!ec && SameText(exe.filename().string(), exeName)) {
            return true;
        }
        if (ec) {
            // Processes of other users hide their executable; the first argument tells it.
            std::ifstream cmd("/proc/" + pid + "/cmdline", std::ios::binary);
            std::string arg0;
            // The arguments in cmdline are separated by zero bytes, so reading up to the first one
            // gives the program name. If the process has ended meanwhile, arg0 stays empty and
            // does not match.
            std::getline(cmd, arg0, '\0');
            if (!arg0.empty() && SameText(ExtractFileName(arg0), exeName)) {
                return true;
            }
        }
    }
    return false;
}

bool DebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) {
            // The text after the ten characters of "TracerPid:" is the process id of the tracer, 0
            // when there is none.
            return StrToIntDef(Trim(line.substr(10)), 0) != 0;
        }
    }
    return false;
}

// ---- files and folders -----------------------------------------------------------------------

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string s(path);
    // An empty path becomes "/", the root, so callers that mean the current folder must test for
    // empty first, as JoinPath does.
    if (s.empty() || s.back() != PathDelim) {
        s += PathDelim;
    }
    return s;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string s(path);
    // The length test keeps the root "/" from becoming an empty path.
    if (s.size() > 1 && s.back() == PathDelim) {
        s.pop_back();
    }
    return s;
}

std::string NormalizePathDelimiters(std::string_view path) {
    std::string s(path);
    for (char& c : s) {
        if (c == '\\') {
            c = '/';
        }
    }
    return s;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) {
        return std::string(name);
    }
    return IncludeTrailingPathDelimiter(dir) + std::string(name);
}

std::string JoinPathFmt(std::string_view dir, std::string_view fmt, TVarRecs args) {
    return IncludeTrailingPathDelimiter(dir) + Format(fmt, args);
}

std::string JoinPath3Fmt(std::string_view dir, std::string_view sub, std::string_view fmt,
                         TVarRecs args) {
    return JoinPath3(dir, sub, Format(fmt, args));
}

std::string JoinPath3(std::string_view dir, std::string_view sub, std::string_view name) {
    return IncludeTrailingPathDelimiter(dir) + IncludeTrailingPathDelimiter(sub) +
           std::string(name);
}

std::string ExpandFileName(std::string_view path) {
    // An empty path stands for the current folder.
    fs::path p(path.empty() ? std::string(".") : std::string(path));
    std::error_code ec;
    if (p.is_relative()) {
        p = fs::current_path(ec) / p;
    }
    // Dots are resolved in the text alone: the file need not exist and links are not followed.
    // "/a/b/../c" gives "/a/c". Normalizing can leave a trailing slash, which is cut.
    return ExcludeTrailingPathDelimiter(p.lexically_normal().string());
}

std::string ExpandPath3(std::string_view dir, std::string_view sub, std::string_view name) {
    return ExpandFileName(JoinPath3(dir, sub, name));
}

std::string ExpandPath4(std::string_view dir, std::string_view sub1, std::string_view sub2,
                        std::string_view name) {
    // The empty name makes the inner call return "dir/sub1/", which then serves as the folder of
    // the outer one.
    return ExpandFileName(JoinPath3(JoinPath3(dir, sub1, ""), sub2, name));
}

std::string ExtractFilePath(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    return p == std::string_view::npos ? std::string() : std::string(fileName.substr(0, p + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    if (p == std::string_view::npos) {
        return std::string();
    }
    // For a file directly in the root, such as "/x", the slash itself is the folder and has to
    // stay.
    return std::string(fileName.substr(0, p == 0 ? 1 : p));
}

std::string ExtractFileName(std::string_view fileName) {
    size_t p = fileName.rfind(PathDelim);
    return std::string(p == std::string_view::npos ? fileName : fileName.substr(p + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    size_t dot = fileName.rfind('.');
    size_t slash = fileName.rfind(PathDelim);
    // A dot before the last slash belongs to a folder name: "/a.b/c" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string();
    }
    return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
    std::string oldExt = ExtractFileExt(fileName);
    // Only the last extension is replaced: "x.tar.gz" with ".zip" gives "x.tar.zip". The new one
    // must bring its own dot.
    return std::string(fileName.substr(0, fileName.size() - oldExt.size())) + std::string(ext);
}

std::string FileBaseName(std::string_view fileName) {
    std::string name = ExtractFileName(fileName);
    return name.substr(0, name.size() - ExtractFileExt(name).size());
}

bool FileExists(const std::string& fileName) {
    struct stat st;
    // stat follows links, so a link whose target is gone does not count as existing.
    return ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(std::string_view path) {
    if (path.empty()) {
        // An empty path means the current folder, as for a file name without a folder part.
        return true;
    }
    struct stat st;
    return ::stat(ExcludeTrailingPathDelimiter(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && path[0] == PathDelim;
}

bool IsOnNetworkDrive(const std::string& path) {
    struct statfs st;
    if (::statfs(path.c_str(), &st) != 0) {
        throw Exception(SystemErrorText(errno) + ": " + path);
    }
    // The field is signed and its width depends on the platform; the cast lets values with the top
    // bit set, such as 0xFF534D42, match their case.
    switch (static_cast<uint32_t>(st.f_type)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x01021997: // 9P
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
        return true;
    default:
        return false;
    }
}

void ForceFolderPath(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Both checks are needed: ec tells of a failed creation, FolderExists of something other than
    // a folder at that path, which is then reported as ENOTDIR.
    if (ec || !FolderExists(dir)) {
        std::string err = ec ? ec.message() : SystemErrorText(ENOTDIR);
        throw Exception("Dir=\"" + dir + "\" Err=" + err);
    }
}

void ForceFileFolderPath(const std::string& fileName) {
    std::string dir = ExtractFileDir(fileName);
    if (!dir.empty() && !FolderExists(dir)) {
        ForceFolderPath(dir);
    }
}

bool CopyFileToTarget(const std::string& source, const std::string& target, bool createFolder) {
    std::string dest = target;
    if (!target.empty() && FolderExists(target)) {
        // An existing folder as target receives the file under its source name; createFolder has
        // no effect then.
        dest = JoinPath(target, ExtractFileName(source));
    } else if (createFolder) {
        try {
            ForceFileFolderPath(target);
        } catch (const Exception&) {
            return false;
        }
    }
    struct stat st;
    // Read before the copy, because these are the times set on the target afterwards.
    if (::stat(source.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    std::error_code ec;
    fs::copy_file(source, dest, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        return false;
    }
    // Caches compare file times, so the copy keeps the source's.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    // The order is access time, then modification time. If setting them fails the result is false
    // although the copied file is in place.
    return ::utimensat(AT_FDCWD, dest.c_str(), times, 0) == 0;
}

bool DeleteFilesInFolder(const std::string& dir) {
    if (!RequireAbsolute(dir)) {
        return false;
    }
    std::vector<std::string> names;
    ListFolder(dir, names);
    bool ok = true;
    for (const auto& name : names) {
        std::string path = JoinPath(dir, name);
        struct stat st;
        // Folders, read-only files and entries that vanished since the listing are passed over and
        // do not make the result false.
        if (!LStat(path, st) || S_ISDIR(st.st_mode) || IsReadOnly(st)) {
            continue;
        }
        if (::unlink(path.c_str()) != 0) {
            // A failed deletion is remembered but does not stop the loop, so the remaining files
            // still go.
            ok = false;
        }
    }
    return ok;
}

bool DeleteFolderContents(const std::string& dir, bool removeRoot) {
    if (!RequireAbsolute(dir)) {
        return false;
    }
    std::vector<std::string> names;
    ListFolder(dir, names);
    bool allFoldersRemoved = true;
    for (const auto& name : names) {
        std::string path = JoinPath(dir, name);
        struct stat st;
        if (!LStat(path, st) || IsReadOnly(st)) {
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // A subfolder is emptied and then removed itself. A read-only file left inside makes
            // its rmdir fail, and that false is passed up through the levels.
            if (!DeleteFolderContents(path, true)) {
                allFoldersRemoved = false;
            }
        } else {
            // A link is removed itself; what it points to is never touched.
            ::unlink(path.c_str());
        }
    }
    if (removeRoot) {
        // rmdir removes only an empty folder, so it also tells whether everything below is gone.
        // Without removeRoot the result covers only the subfolders that were tried.
        return ::rmdir(ExcludeTrailingPathDelimiter(dir).c_str()) == 0;
    }
    return allFoldersRemoved;
}

// ---- threads and time ------------------------------------------------------------------------

std::thread::id CurrentThreadId() {
    return std::this_thread::get_id();
}

std::thread::id MainThreadId() {
    return GMainThreadId;
}

bool IsMainThread() {
    return CurrentThreadId() == GMainThreadId;
}

int64_t DateTimeToMSecs(TDateTime value) {
    // 1899-12-30 is day 693594 when 0001-01-01 is day 1.
    const int64_t DateDelta = 693594;
    double whole = std::trunc(value);
    // The fraction counts forward within the day even for negative values, hence fabs: -1.25 is
    // day -1 at 06:00, not six hours before it.
    int64_t ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
    return (static_cast<int64_t>(whole) + DateDelta) * 86400000 + ms;
}

// ---- small generic helpers -------------------------------------------------------------------

TTargetPlatform TargetPlatform() {
    return GTargetPlatform;
}

std::string PlatformName() {
    return GTargetPlatform == TTargetPlatform::tp64Bit ? "win64" : "win32";
}

// ---- enumeration helper ----------------------------------------------------------------------

TEnumInfo::TEnumInfo(const char* fileName, const char* outer, const char* name,
                     const char* valueList)
    : Regular(true) {
    // Builds names such as "Module.TOuter.TName"; the outer part is left out when it is null or
    // empty.
    TypeName = ModuleNameOf(fileName) + ".";
    if (outer && *outer) {
        TypeName += std::string(outer) + ".";
    }
    TypeName += name;
    TStringList parts;
    // Splits the source text of the value list at commas, with quotes and escapes turned off by
    // the zeros.
    SplitDelimitedText(valueList, parts, ',', 0, 0, true);
    for (const auto& item : parts) {
        std::string n = Trim(item.S);
        if (n.empty()) {
            continue; // a trailing comma
        }
        if (n.find('=') != std::string::npos) {
            Regular = false; // explicit values leave gaps the helper cannot name
        }
        Names.push_back(n);
    }
}

bool SameIdentifier(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only a to z are folded, by the fixed distance of 32 to the capitals, so the result does
        // not depend on the locale; other bytes must match exactly.
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 32);
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::string EnumTypeKindName(bool isClass, bool isIntegral, bool isFloat, bool isPointer) {
    if (isClass) {
        return "tkClass";
    }
    if (isIntegral) {
        return "tkInteger";
    }
    if (isFloat) {
        return "tkFloat";
    }
    return isPointer ? "tkPointer" : "tkUnknown";
}

// ---- assertions ------------------------------------------------------------------------------

void AssertionHandler(const std::string& message, const char* fileName, int line) {
    std::string module = ModuleNameOf(fileName);
    std::string text = AssertionText(message);
    // Always throws, so code after a call is not reached. The module and line go into the text and
    // also into the exception as separate values.
    throw EAssertionFailed(text + " (" + module + ", Zeile " + IntToStr(line) + ")", module, line);
}

void AssertionHandlerMayReturn(const std::string& message, const char* fileName, int line) {
    // Under a debugger on the GUI thread the developer may go on past the assertion.
    if (IsMainThread() && DebuggerAttached()) {
        std::string module = ModuleNameOf(fileName);
        std::string question = AssertionText(message) + "\rDatei " + module + " Zeile " +
                               IntToStr(line) + "\rException auslösen?";
        // Only a "no" lets the caller go on, so callers must cope with a return. On other threads
        // or without a debugger the exception is raised unasked.
        if (!UiHook().AskYesNo(question, "Assertion")) {
            return;
        }
    }
    AssertionHandler(message, fileName, line);
}
