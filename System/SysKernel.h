// Lowest layer of the framework: lock, environment, tokenizer, file helpers, class names,
// threads, the assertion handler and the enumeration helper.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "SysBase.h"
#include "SysVarRec.h"

void SysKernelInitialize();
void SysKernelFinalize();

// ---- lock ------------------------------------------------------------------------------------

// The framework's reentrant lock: the holding thread may enter again and leaves as often.
class TCriticalSection {
public:
    void Enter() { CSection.lock(); }
    void Leave() { CSection.unlock(); }
    bool TryEnter() { return CSection.try_lock(); }
    // Makes the lock usable with std::lock_guard.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex CSection;
};

// ---- environment and libraries ---------------------------------------------------------------

class TSysEnvironment {
public:
    TSysEnvironment() = delete;
    static std::string GetVars(const std::string& name);
    static void SetVars(const std::string& name, const std::string& value);
    // Appends a folder to the library search list (not the process's PATH).
    static void AddPath(const std::string& path);
    // The library search list; its first entry is the "dll" folder beside the binaries.
    static std::vector<std::string> LibraryPath();
    // Saves the library search list, one folder per line, to the executable's file name with
    // its extension replaced by Ext.
    static void DumpPath(const std::string& ext);
    // dlopen of a library name through the search list (a name with "/" is used as it is);
    // nullptr when no folder holds a loadable library.
    static void* LoadLibrary(const std::string& name);
};

// Full file name of the running executable.
std::string ProcessExeFileName();

// ---- system messages and application state ---------------------------------------------------

std::string SystemErrorText(int code);
std::string LastSystemErrorText();
// The plain message box with the always-on-top flag added; returns the pressed button.
int ShowTopMostMessage(const std::string& text, const std::string& caption, unsigned flags);
bool IsApplicationTerminated();

// ---- tokenizer and texts ---------------------------------------------------------------------

// Clears List and fills it with the tokens of Text. Quote and Escape are single characters,
// 0 for none; with SkipBlanks, blanks around unquoted tokens are dropped.
void SplitDelimitedText(std::string_view text, TStringList& list, char delimiter, char quote,
                        char escape, bool skipBlanks);
// The records of a delimited text, split at CR, LF or CR LF; a line break inside Quote (0 for
// none) belongs to its record. No record follows a final line break. The records are views into
// the text, which must outlive them.
std::vector<std::string_view> SplitDelimitedRecords(std::string_view text, char quote);
// Escape+"n" is a carriage return, Escape+"t" a tab, Escape+other that character; an Escape
// at the end is dropped. Returns whether an escape was found.
bool UnescapeText(std::string_view text, char escape, std::string& result);
// True when Text starts with Prefix (letters compared without regard to case); Rest is the
// remainder trimmed at both ends, else Text.
bool CutPrefixText(std::string_view prefix, std::string_view text, std::string& rest);
// True when S holds a character below 32 or above 127.
bool HasNonAsciiChars(std::string_view s);

// ---- processes -------------------------------------------------------------------------------

// True when a process runs whose executable file name (without folder) is ExeName, letters
// compared without regard to case.
bool IsProcessRunning(const std::string& exeName);
// True when a tracer (debugger) is attached to the process.
bool DebuggerAttached();

// ---- files and folders -----------------------------------------------------------------------

inline constexpr char PathDelim = '/';

std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// "\" read from files becomes "/".
std::string NormalizePathDelimiters(std::string_view path);
// Name alone when Dir is empty, else Dir with trailing delimiter and Name.
std::string JoinPath(std::string_view dir, std::string_view name);
// Dir with trailing delimiter and Format(Fmt, Args); no empty-folder rule.
std::string JoinPathFmt(std::string_view dir, std::string_view fmt, TVarRecs args);
// Dir and Sub each with trailing delimiter, then Name (no empty-folder rule).
std::string JoinPath3(std::string_view dir, std::string_view sub, std::string_view name);
std::string JoinPath3Fmt(std::string_view dir, std::string_view sub, std::string_view fmt,
                         TVarRecs args);
// The joined path made absolute with "." and ".." resolved (without following links).
std::string ExpandPath3(std::string_view dir, std::string_view sub, std::string_view name);
std::string ExpandPath4(std::string_view dir, std::string_view sub1, std::string_view sub2,
                        std::string_view name);
// An absolute path with "." and ".." parts resolved; a relative one is taken from the working
// folder.
std::string ExpandFileName(std::string_view path);
std::string ExtractFilePath(std::string_view fileName); // with trailing delimiter
std::string ExtractFileDir(std::string_view fileName);  // without
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName); // with the dot
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
std::string FileBaseName(std::string_view fileName);
bool FileExists(const std::string& fileName);
// True for an empty Path; else whether Path names an existing folder (links are followed).
bool FolderExists(std::string_view path);
bool IsAbsolutePath(std::string_view path);
// True when the existing Path lies on a network file system; raises for a missing Path.
bool IsOnNetworkDrive(const std::string& path);
// Creates Dir with all missing parents; raises Exception "Dir=\"%s\" Err=%s" on failure.
void ForceFolderPath(const std::string& dir);
void ForceFileFolderPath(const std::string& fileName);
// Copies one file, overwriting, keeping its modification time; into Target when that is a
// folder. True on success; raises nothing.
bool CopyFileToTarget(const std::string& source, const std::string& target, bool createFolder);
// Deletes the plain writable files directly inside the absolute Dir.
bool DeleteFilesInFolder(const std::string& dir);
// Deletes the contents of the absolute Dir recursively (links are removed, never followed;
// read-only entries stay) and Dir itself when asked.
bool DeleteFolderContents(const std::string& dir, bool removeRoot);

// The class-name operations (ObjectClassName, ClassAndParentsText, ...) live with the root
// class in SysRtti.Base.h.

// ---- threads and time ------------------------------------------------------------------------

std::thread::id CurrentThreadId();
std::thread::id MainThreadId();
bool IsMainThread();
// Milliseconds since 0001-01-01 (day count plus one); only differences are used.
int64_t DateTimeToMSecs(TDateTime value);

// ---- small generic helpers -------------------------------------------------------------------

enum class TTargetPlatform { tp32Bit, tp64Bit };
TTargetPlatform TargetPlatform();
// "win32" or "win64"; the kernel bridge's folder names carry it.
std::string PlatformName();

struct TIfThenElse {
    template <typename T> static T Choose(bool condition, T a, T b) { return condition ? a : b; }
};

// ---- enumeration helper ----------------------------------------------------------------------

// Names and qualified type name of an enumeration declared with QV_ENUM or QV_NESTED_ENUM.
struct TEnumInfo {
    TEnumInfo(const char* fileName, const char* outer, const char* name, const char* valueList);
    std::string TypeName; // "Unit.TName" or "Unit.TOuter.TName"
    std::vector<std::string> Names;
    bool Regular; // ordinals run from 0 without gaps (no explicit values)
};

// Declares an enumeration and makes its names known to TEnum<T>; at namespace scope.
#define QV_ENUM(TName, ...)                                                                        \
    enum TName : uint8_t { __VA_ARGS__ };                                                          \
    inline const ::TEnumInfo& QvEnumInfo(TName*) {                                                 \
        static const ::TEnumInfo info(__FILE__, "", #TName, #__VA_ARGS__);                         \
        return info;                                                                               \
    }

// The same for an enumeration declared inside the class TOuter.
#define QV_NESTED_ENUM(TOuter, TName, ...)                                                         \
    enum TName : uint8_t { __VA_ARGS__ };                                                          \
    friend const ::TEnumInfo& QvEnumInfo(TName*) {                                                 \
        static const ::TEnumInfo info(__FILE__, #TOuter, #TName, #__VA_ARGS__);                    \
        return info;                                                                               \
    }

// Compares identifiers: A-Z and a-z without regard to case, every other character exactly.
bool SameIdentifier(std::string_view a, std::string_view b);
std::string EnumTypeKindName(bool isClass, bool isIntegral, bool isFloat, bool isPointer);

// Conversions between an enumeration's values, ordinals and declared names.
template <typename T> class TEnum {
public:
    TEnum() = delete;
    static std::string HelperClassName() { return "TEnum<" + TypeName() + ">"; }
    QV_EXCEPTIONS_NAMED(HelperClassName());

    static bool IsEnum() { return true; }
    static int Count() { return static_cast<int>(Info().Names.size()); }
    static T First() { return FromOrd(0); }
    static T Last() { return FromOrd(Count() - 1); }
    static int Ord(T value) { return static_cast<int>(value); }

    static bool TryCast(int value, T& res) {
        bool ok = InRange(value);
        res = FromOrd(ok ? value : 0);
        return ok;
    }
    static T Cast(int value) {
        QV_ASSERT(InRange(value));
        return FromOrd(value);
    }
    static T Cast(int value, T def) { return InRange(value) ? FromOrd(value) : def; }

    static int Index(std::string_view name) {
        if (name.empty() || name.size() >= 256) {
            return -1;
        }
        const auto& names = Info().Names;
        for (size_t i = 0; i < names.size(); ++i) {
            if (SameIdentifier(names[i], name)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static bool TryGetValue(std::string_view name, T& res) {
        return TryGetValue(name, res, First());
    }
    static bool TryGetValue(std::string_view name, T& res, T def) {
        int i = Index(name);
        res = i >= 0 ? FromOrd(i) : def;
        return i >= 0;
    }
    static T Value(std::string_view name) {
        int i = Index(name);
        if (i < 0) {
            throw eMinor(HelperClassName() + ".Value: invalid parameter \"" + std::string(name) +
                         "\"");
        }
        return FromOrd(i);
    }
    static T Value(std::string_view name, T defValue) {
        int i = Index(name);
        return i >= 0 ? FromOrd(i) : defValue;
    }

    static std::string Name(int index) {
        if (!InRange(index)) {
            throw eMinor("Index " + IntToStr(index) + " nicht gültig (0.." + IntToStr(Count() - 1) +
                         ")");
        }
        return Info().Names[static_cast<size_t>(index)];
    }
    static std::string Name(T value) { return Name(Ord(value)); }
    static std::string ShortName(T value) {
        std::string n = Name(value);
        size_t i = 0;
        while (i < n.size() && n[i] >= 'a' && n[i] <= 'z') {
            ++i;
        }
        return n.substr(i);
    }

    static void CheckAndSet(T& currValue, T newValue, bool& changed) {
        changed = currValue != newValue;
        if (changed) {
            currValue = newValue;
        }
    }
    static void Swap(T& a, T& b) { std::swap(a, b); }
    static std::vector<T> AllItems() {
        std::vector<T> items;
        for (int i = 0; i < Count(); ++i) {
            items.push_back(FromOrd(i));
        }
        return items;
    }

private:
    static constexpr bool Registered = requires(T * p) { QvEnumInfo(p); };

    static std::string TypeName() {
        if constexpr (Registered) {
            return QvEnumInfo(static_cast<T*>(nullptr)).TypeName;
        } else {
            return DemangledTypeName(typeid(T));
        }
    }
    static const TEnumInfo& Info() {
        if constexpr (!std::is_enum_v<T>) {
            throw eSevere("kind=" +
                          EnumTypeKindName(std::is_class_v<T>, std::is_integral_v<T>,
                                           std::is_floating_point_v<T>, std::is_pointer_v<T>) +
                          " - Enumeration Type required");
        } else if constexpr (!Registered) {
            throw eSevere("TypeInfo=nil - regular Enumeration Type required");
        } else {
            const TEnumInfo& info = QvEnumInfo(static_cast<T*>(nullptr));
            if (!info.Regular) {
                throw eSevere("TypeInfo=nil - regular Enumeration Type required");
            }
            return info;
        }
    }
    static bool InRange(int value) { return value >= 0 && value < Count(); }
    static T FromOrd(int value) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(value);
        } else {
            Info();
            return T{};
        }
    }
};

// Which parts of a stored window position are applied.
QV_ENUM(TFormMode, fmSilent, fmPos, fmSize, fmPosSize)

// The memory manager's start-up step; the C++ run time needs none, so it does nothing.
struct TSysFastMM5 {
    static void Initialize(const std::string& exeName) {}
};

// Range-for over an enumerator with MoveNext/Current: each comparison with the end moves on.
template <class TEnumerator> class TMoveNextRange {
public:
    struct TEnd {};
    struct TIter {
        TEnumerator* E;
        bool operator!=(TEnd) { return E->MoveNext(); }
        void operator++() {}
        auto operator*() const { return E->Current(); }
    };
    TIter begin() { return TIter{static_cast<TEnumerator*>(this)}; }
    TEnd end() { return {}; }
};
