// One vocabulary for paths, folders and files: joining and relating paths, copying, moving and
// deleting, file times, the per-file forms of the application folders with path macros, and
// string lists that load and save with retries.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "SysKernel.h"
#include "SysWinDirs.h"

// ---- paths -----------------------------------------------------------------------------------

inline std::string CombinePath(std::string_view folder, std::string_view name) {
    return JoinPath(folder, name);
}
inline std::string CombinePathFmt(std::string_view folder, std::string_view fmt, TVarRecs args) {
    return JoinPathFmt(folder, fmt, args);
}
inline std::string CombinePath3(std::string_view folder, std::string_view sub,
                                std::string_view name) {
    return JoinPath3(folder, sub, name);
}
inline std::string CombinePath3Fmt(std::string_view folder, std::string_view sub,
                                   std::string_view fmt, TVarRecs args) {
    return JoinPath3Fmt(folder, sub, fmt, args);
}
inline std::string ExtractFileBaseName(std::string_view path) {
    return FileBaseName(path);
}

// Folder with trailing delimiter, name without extension, extension with its dot; true when
// the folder or the name is not empty.
bool SplitFileName(std::string_view path, std::string& folder, std::string& name, std::string& ext);
// Empty for an empty Path; an absolute Path unchanged; else Base and Path joined and expanded.
std::string ExpandPathFrom(std::string_view path, std::string_view base);
// Path relative to the folder Base ("../" steps where needed); unchanged when either is not
// absolute or they share no folder.
std::string ExtractRelativePathTo(std::string_view path, std::string_view base);
// Full path of an executable Name found along $PATH, empty when none.
std::string FindFileOnSearchPath(const std::string& name);
// The process's command line without the program, arguments with blanks in double quotes.
std::string CommandLineTail();
// The same rule for a given command line text.
std::string CommandLineTailOf(std::string_view commandLine);

// ---- folders ---------------------------------------------------------------------------------

inline bool IsExistingFolder(std::string_view path) {
    return FolderExists(path);
}
// Creates one folder level; false (with an error message) when a file of that name is in the
// way.
bool CreateFolder(const std::string& path);
inline void ForceFolders(const std::string& path) {
    ForceFolderPath(path);
}
inline void ForceFileFolder(const std::string& fileName) {
    ForceFileFolderPath(fileName);
}
inline bool DeleteFolderFiles(const std::string& folder) {
    return DeleteFilesInFolder(folder);
}
inline bool DeleteFolderTree(const std::string& folder, bool removeRoot) {
    return DeleteFolderContents(folder, removeRoot);
}
// Copies the files of Source into Target; Mode 1 adds the files of the direct subfolders,
// Mode 2 the whole tree. Returns the number of files really copied.
int CopyFolderFiles(const std::string& source, const std::string& target, int mode);

// ---- files -----------------------------------------------------------------------------------

bool TryCreateFile(const std::string& name);
// Writes Text in Windows-1252 with CR LF line ends (atomically); false on any failure.
bool TrySaveTextToFile(const std::string& name, const std::string& text);
bool TrySaveTextToFileFmt(const std::string& name, std::string_view fmt, TVarRecs args);
bool TrySaveExceptionText(const std::string& name, const std::exception& e);
// Creates the file (a new one only) and writes the bytes; raises on failure.
void WriteBufferToFile(const void* buffer, int64_t size, const std::string& name);
// Copies the whole stream into the file and puts the stream position back.
void SaveStreamToFile(TStream& stream, const std::string& name);
int64_t FileSizeOrMinus(const std::string& name);
inline bool CopyFileTo(const std::string& source, const std::string& target) {
    return CopyFileToTarget(source, target, false);
}
// Copies the files matching the mask (read-only ones skipped) into the folder; false when the
// mask matches nothing or a copy failed (the copying stops there).
bool CopyFilesByMask(const std::string& mask, const std::string& targetFolder);
// Moves (renames, or copies and deletes across file systems), replacing the target.
bool MoveFileTo(const std::string& source, const std::string& target);
void DeleteFilesByMask(const std::string& mask);
// Removes the file if it is there; false when it was not or could not be removed. Never raises.
bool DeleteFileQuiet(const std::string& name);
void DeleteFileAllExtensions(const std::string& name);
// Copies the file to "History/<name>.yyyy-mm-dd_hh-nn<ext>" beside it; false without a date.
bool CopyFileToHistory(const std::string& name);
// Local modification time, 0 when the file does not exist.
TDateTime FileDateTime(const std::string& name);
std::string FileDateText(const std::string& name, const std::string& fmt);
// Sets the modification time from a packed DOS date-time; 0 on success, else an error code.
int SetFileAge(const std::string& path, uint32_t age);
// Equal within Tol (at least about 2 s); with AllowHourShift also one hour apart.
bool IsSameFileTime(TDateTime a, TDateTime b, double tol, bool allowHourShift);

// ---- text files ------------------------------------------------------------------------------

// A text file read or written line by line: Windows-1252 bytes in the file, UTF-8 in the
// program; lines end at CR LF, LF or CR when read and with CR LF when written.
class TTextFile {
public:
    TTextFile() = default;
    ~TTextFile() { Close(); }
    TTextFile(const TTextFile&) = delete;
    TTextFile& operator=(const TTextFile&) = delete;

    bool IsOpen() const { return FFile != nullptr; }
    // False at the end of the file (or when it is not open for reading).
    bool ReadLn(std::string& line);
    bool Eof();
    // Both raise EWriteError when the file is not open for writing or the write fails.
    void Write(std::string_view text);
    void WriteLn(std::string_view text = {});
    void Close();

private:
    friend int OpenTextFileRead(TTextFile& f, const std::string& name);
    friend int CreateTextFile(TTextFile& f, const std::string& name);
    int Open(const std::string& name, bool write);
    std::FILE* FFile = nullptr;
    bool FWriting = false;
};

// Both close a file that is open first; the result is 0 or the system's error number.
int OpenTextFileRead(TTextFile& f, const std::string& name);
int CreateTextFile(TTextFile& f, const std::string& name);
inline bool IsTextFileEof(TTextFile& f) {
    return f.Eof();
}

// ---- file dialog -----------------------------------------------------------------------------

// Shows an open-file dialog in Name's folder with Name's file name chosen; true when the user
// confirms. Chosen is the dialog's file name either way. Without a GUI no dialog can be shown:
// the result is false and Chosen is Name.
bool PickFileName(const std::string& name, std::string& chosen);
using TPickFileNameProc = std::function<bool(const std::string& name, std::string& chosen)>;
// The GUI installs its dialog here; nullptr puts the headless form back.
void SetPickFileNameProc(TPickFileNameProc proc);
// Opens the document with the desktop's program for it; false with an error message.
bool ShellOpen(const std::string& file, const std::string& params);
std::string GetLoginUserName();

// ---- application folders ---------------------------------------------------------------------

std::string AppRootFile(const std::string& name);
std::string AppBinFile(const std::string& name);
std::string AppResFile(const std::string& name);
std::string AppResFileFmt(std::string_view fmt, TVarRecs args);
std::string AppDataFile(const std::string& name, bool forceFolder = false);
std::string AppTempFile(const std::string& name, bool forceFolder = false);
std::string AppUserFile(const std::string& name, bool forceFolder = false);
std::string AppDataFileFmt(std::string_view fmt, TVarRecs args, bool forceFolder = false);
std::string AppTempFileFmt(std::string_view fmt, TVarRecs args, bool forceFolder = false);
std::string AppUserFileFmt(std::string_view fmt, TVarRecs args, bool forceFolder = false);
// Registers a folder under a macro name (a name already known gets the new folder).
void RegisterPathMacro(const std::string& name, const std::string& folder);
// Path with its leading folder replaced by "$(Name)": registered macros (last first), then
// "Result" (resources), "Data", "Temp", "User", "Bin"; unchanged when none matches.
std::string FolderToMacroPath(const std::string& path);
void ClearPathMacros();

// ---- string lists ----------------------------------------------------------------------------

TStringList* CreateNewStringList();
TStringList* CreateSortedStringList(bool sorted, TDuplicates duplicates, bool caseSensitive);
void SetStrictDelimiterChar(TStringList& list, char c);
void SetDelimitedTextBy(TStringList& list, std::string_view text, char c);
TStringList* CreateDelimitedList(std::string_view text, char c);
TStringList* CreateStrictDelimitedList(char c);
// Sorts an unsorted-mode list and keeps the first of each run of equal lines.
void SortAndRemoveDuplicates(TStringList& list);

// Attempts of the retrying file routines and the wait unit between them (attempt * unit).
extern int FileRetryCount;
extern int FileRetryWaitMs;

// Loads with retries (Fallback: the encoding of a file without BOM); a missing file raises at once,
// after the attempts the user is asked whether to go on trying.
void LoadFromFileRetry(TStringList& list, const std::string& name,
                       TTextEncoding fallback = TTextEncoding::Utf8);
// The same without questions; the last failure raises.
void LoadFromFileSilent(TStringList& list, const std::string& name,
                        TTextEncoding fallback = TTextEncoding::Utf8);
// Saves atomically with retries, asking the user after the attempts whether to retry or to
// save under "Name.k". Returns where the list was saved, empty when it was not saved.
std::string SaveToFileRetry(const TStringList& list, const std::string& name,
                            TTextEncoding encoding = TTextEncoding::Utf8);
// The same without questions; never raises. Returns where the list was saved, empty when the
// save finally failed.
std::string SaveToFileSilent(const TStringList& list, const std::string& name,
                             TTextEncoding encoding = TTextEncoding::Utf8);

// A file another process holds an exclusive lock on (flock) is not written over.
bool IsFileLockedByOther(const std::string& name, bool forWriting);

// An exclusive lock on a lock file (made when missing), held until destroyed, so that one
// process at a time does what several starting at once would do together. Waits up to WaitMs
// for another process that holds it; then, or when the file cannot be opened, raises Exception
// naming the file.
class TExclusiveFileLock {
public:
    TExclusiveFileLock(const std::string& FileName, int WaitMs);
    ~TExclusiveFileLock();
    // The lock on a file that exists and is only read, such as a source several processes
    // would load at once: nothing is made; a file that cannot be opened, or a wait beyond
    // WaitMs, leaves it unlocked.
    static std::unique_ptr<TExclusiveFileLock> OnExisting(const std::string& FileName, int WaitMs);
    TExclusiveFileLock(const TExclusiveFileLock&) = delete;
    TExclusiveFileLock& operator=(const TExclusiveFileLock&) = delete;

private:
    TExclusiveFileLock() = default;
    int FFd = -1;
};

void SysWinFilesInitialize();
void SysWinFilesFinalize();
