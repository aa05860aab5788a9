// The program's logger: entries from any thread, written in batches by the GUI thread.
#include "SysLogger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "RtlStrings.h"
#include "SysWinDirs.h"

namespace {

// Buffers log entries in a mutex-guarded list and appends them to a text file, with a second file
// for the errors alone. The recording methods end in DoAdd, which numbers the entry, calls the
// notification handler and decides whether a write is due. Flush marks the request, and DoFlush
// takes the list and passes it to WriteItems once per file. Without a file name entries stay in
// memory, so what was logged before SetFileName still reaches the file. SysLoggerInitialize has to
// run before GlobalLogger is used.
TSysLogger* GLogger = nullptr;

std::int32_t ThreadNumber() {
    return static_cast<std::int32_t>(gettid());
}

// A CR LF pair becomes the four characters \r\n. Backslashes already in S are not doubled, so the
// result cannot be turned back with certainty.
std::string EscapeLineBreaks(const std::string& S) {
    if (S.find_first_of("\r\n") == std::string::npos) {
        return S;
    }
    std::string out;
    out.reserve(S.size() + 8);
    for (char c : S) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Appends Data to the file, holding an exclusive lock so that no other writer interleaves;
// false when the file cannot be opened or is locked by someone else.
bool TryAppendLocked(const std::string& FileName, const std::string& Data) {
    int fd = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // LOCK_NB fails at once where a plain lock would make the GUI thread wait, and the caller then
    // moves on to another name. flock is advisory: it holds off writers that take the lock too.
    // Closing fd releases it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    constexpr std::size_t kBlock = 1048576;
    std::size_t done = 0;
    bool ok = true;
    while (done < Data.size()) {
        std::size_t chunk = std::min(kBlock, Data.size() - done);
        ssize_t n = ::write(fd, Data.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        // write may take less than asked, so the loop goes on from the bytes really written. A
        // batch of 2.5 MiB needs at least three calls.
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

} // namespace

// The message comes last, so a ";" inside it cannot shift the fields before it.
std::string TLogItem::AsString() const {
    return std::to_string(FId) + ";" + FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", FTimeStamp) + ";" +
           TEnum<TLogCategory>::Name(FCat) + ";" + std::to_string(FThreadId) + ";" +
           EscapeLineBreaks(FMsg);
}

TSysLogger::TSysLogger() = default;

TSysLogger::~TSysLogger() {
    try {
        // DoFlush asserts the GUI thread, hence the test; destroyed on another thread, the logger
        // drops what is still buffered.
        if (!FFileName.empty() && IsMainThread()) {
            DoFlush();
        }
    } catch (...) {
        // the last entries are lost when the folder cannot be created; nothing may escape
    }
    std::lock_guard<std::mutex> lock(FCSection);
    FList.clear();
}

void TSysLogger::DoAdd(TLogCategory Cat, const std::string& Msg) {
    // lcNone is refused because WriteItems takes it to mean entries of every category.
    if (!Active() || !FEnabled || Cat == lcNone) {
        return;
    }
    std::shared_ptr<const TLogItem> item;
    std::shared_ptr<const TOnAddItem> handler;
    bool flush = false;
    {
        // Number and list position are given under one lock, so the list stays in ascending order
        // of Id.
        std::lock_guard<std::mutex> lock(FCSection);
        ++FCurrId;
        item = std::make_shared<const TLogItem>(FCurrId, Cat, Now(), ThreadNumber(), Msg);
        FList.push_back(item);
        handler = FOnAddItem;
        flush = FFlushRequested || FList.size() > kMaxBufferedItems;
    }
    // Called without the lock, since the mutex is not recursive and a handler may ask the logger
    // for Last or PendingCount. It runs on the thread that logs, and an entry it adds itself calls
    // it again.
    if (handler && *handler) {
        (*handler)(*item);
    }
    // With the limit of 1000, the 1001st buffered entry triggers a flush; an error does so at
    // once.
    if (flush || Cat == lcError) {
        Flush();
    }
}

void TSysLogger::Add(TLogCategory Cat, const std::string& S) {
    DoAdd(Cat, S);
}

void TSysLogger::Add(TLogCategory Cat, std::string_view Fmt, TVarRecs Args) {
    if (Active()) {
        DoAdd(Cat, SafeFormat(Fmt, Args));
    }
}

void TSysLogger::Add(const std::string& S) {
    DoAdd(lcInfo, S);
}

void TSysLogger::Add(std::string_view Fmt, TVarRecs Args) {
    Add(lcInfo, Fmt, Args);
}

void TSysLogger::Add(const std::exception& E) {
    if (Active()) {
        DoAdd(lcInfo, SafeFormat("%s=\"%s\"", {ExceptionClassName(E), std::string(E.what())}));
    }
}

// S goes in as an argument, not as the format, so a percent sign in it is not read as a directive.
void TSysLogger::Add(const std::string& S, const std::exception& E) {
    if (Active()) {
        DoAdd(lcInfo,
              SafeFormat("%s %s=\"%s\"", {S, ExceptionClassName(E), std::string(E.what())}));
    }
}

void TSysLogger::Add(std::string_view Fmt, TVarRecs Args, const std::exception& E) {
    if (Active()) {
        Add(SafeFormat(Fmt, Args), E);
    }
}

void TSysLogger::Add(const TStringList& Lines) {
    for (const auto& line : Lines) {
        DoAdd(lcInfo, line.S);
    }
}

std::string TSysLogger::FormatWithException(std::string_view Fmt, TVarRecs Args,
                                            const std::exception& E) {
    return SafeFormat("%s: %s=%s",
                      {SafeFormat(Fmt, Args), ExceptionClassName(E), std::string(E.what())});
}

void TSysLogger::Warn(const std::string& S, const std::exception& E) {
    DoAdd(lcWarn, FormatWithException("%s", {S}, E));
}

void TSysLogger::Error(const std::string& S, const std::exception& E) {
    DoAdd(lcError, FormatWithException("%s", {S}, E));
}

void TSysLogger::Warn(std::string_view Fmt, TVarRecs Args, const std::exception& E) {
    DoAdd(lcWarn, FormatWithException(Fmt, Args, E));
}

// The text is built and returned even while logging is paused, so a caller can show it either way.
std::string TSysLogger::Error(std::string_view Fmt, TVarRecs Args, const std::exception& E) {
    std::string text = FormatWithException(Fmt, Args, E);
    DoAdd(lcError, text);
    return text;
}

void TSysLogger::Push(const std::string& S) {
    if (Active()) {
        DoAdd(lcInfo, SafeFormat("begin %s", {S}));
    }
}

void TSysLogger::Pop() {
    DoAdd(lcInfo, "end");
}

void TSysLogger::SetFileName(const std::string& FileName) {
    QV_ASSERT_MSG(IsMainThread(), "TSysLogger.SetFileName");
    if (FileName == FFileName) {
        return;
    }
    // Entries buffered under the old name belong to the old file. With no old name they are kept
    // and go to the new one.
    if (!FFileName.empty()) {
        DoFlush();
    }
    FFileName = FileName;
    Add(lcInfo, "LogFileName=\"%s\"", {FileName});
}

void TSysLogger::Flush() {
    if (FFileName.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FCSection);
        FFlushRequested = true;
    }
    if (IsMainThread()) {
        DoFlush();
    }
}

void TSysLogger::DoFlush() {
    QV_ASSERT_MSG(IsMainThread(), "TSysLogger.DoFlush");
    TLogItem::TList items;
    {
        std::lock_guard<std::mutex> lock(FCSection);
        // The swap keeps the lock short: other threads can go on logging into the emptied list
        // while the file is written.
        items.swap(FList);
        FFlushRequested = false;
    }
    // Errors are written twice, first among all entries and then to a file of their own, which a
    // batch without errors leaves untouched.
    WriteItems(items, lcNone);
    WriteItems(items, lcError);
}

std::string TSysLogger::TargetFileName(TLogCategory Cat) const {
    std::string base = FFileName;
    std::string ext;
    const auto slash = base.find_last_of('/');
    const auto dot = base.find_last_of('.');
    // A dot in a folder name is no extension: "/a.b/run" has none. "/a/run.log.txt" splits into
    // "/a/run.log" and ".txt", and suffix 2 gives "/a/run.log-2.txt".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        ext = base.substr(dot);
        base.erase(dot);
    }
    if (FFilenameSuffix[Cat] != 0) {
        base += "-" + std::to_string(FFilenameSuffix[Cat]);
    }
    if (Cat != lcNone) {
        base += "-" + TEnum<TLogCategory>::Name(Cat);
    }
    return base + ext;
}

void TSysLogger::WriteItems(const TLogItem::TList& Items, TLogCategory Cat) {
    std::string text;
    for (const auto& item : Items) {
        if (Cat == lcNone || item->Cat() == Cat) {
            text += item->AsString();
            text += "\r\n";
        }
    }
    if (text.empty()) {
        return;
    }
    ForceFileFolderPath(FFileName);
    // UTF-8, as every terminal and editor of the platform reads text
    for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
        if (TryAppendLocked(TargetFileName(Cat), text)) {
            return;
        }
        // The number is kept, so later batches go on from here rather than from the first name.
        // Each category has its own count.
        ++FFilenameSuffix[Cat];
    }
    // Nowhere to write (a read-only folder, say): the batch is dropped rather than retried
    // forever; stderr keeps a trace of it.
    std::fprintf(stderr, "TSysLogger: cannot write %s\n", TargetFileName(Cat).c_str());
}

// The phases belong to one thread, but any thread reads them while it records an entry; the
// lock keeps a reader from meeting the stack in the middle of a change.
void TSysLogger::PushActive(bool Active) {
    std::lock_guard<std::mutex> lock(FCSection);
    FActiveStack.push_back(Active);
}

void TSysLogger::PopActive() {
    bool was = false;
    {
        std::lock_guard<std::mutex> lock(FCSection);
        if (FActiveStack.empty()) {
            return;
        }
        was = FActiveStack.back();
        FActiveStack.pop_back();
    }
    // Runs after the lock is released, because Flush takes the same mutex.
    if (was) {
        Flush();
    }
}

// Ending a phase brings back the one below, which need not be inactive. From {false}, true gives
// {false, true} and false gives {false} again. Unlike PopActive, this requests no write.
void TSysLogger::SetActive(bool Value) {
    if (Value) {
        PushActive(true);
        return;
    }
    std::lock_guard<std::mutex> lock(FCSection);
    if (!FActiveStack.empty()) {
        FActiveStack.pop_back();
    }
}

bool TSysLogger::Active() const {
    std::lock_guard<std::mutex> lock(FCSection);
    return FActiveStack.empty() || FActiveStack.back();
}

TSysLogger::TOnAddItem TSysLogger::OnAddItem() const {
    std::lock_guard<std::mutex> lock(FCSection);
    return FOnAddItem ? *FOnAddItem : TOnAddItem();
}

void TSysLogger::SetOnAddItem(TOnAddItem Handler) {
    auto shared = Handler ? std::make_shared<const TOnAddItem>(std::move(Handler)) : nullptr;
    std::lock_guard<std::mutex> lock(FCSection);
    FOnAddItem = std::move(shared);
}

std::shared_ptr<const TLogItem> TSysLogger::Last() const {
    std::lock_guard<std::mutex> lock(FCSection);
    return FList.empty() ? nullptr : FList.back();
}

std::size_t TSysLogger::PendingCount() const {
    std::lock_guard<std::mutex> lock(FCSection);
    return FList.size();
}

TSysLogger& GlobalLogger() {
    QV_ASSERT_MSG(GLogger, "GlobalLogger");
    return *GLogger;
}

bool GlobalLoggerExists() {
    return GLogger != nullptr;
}

TLogHeader StartupLogHeader(const std::string& Version, const std::string& Params) {
    TStringList decided;
    TSysWinDirs::DumpToList(decided);
    TLogHeader h;
    h.Executable = ExeFileName();
    h.Version = Version;
    h.Params = Params;
    h.RunMode = decided.Values("RunMode");
    h.AppGroup = decided.Values("AppGroup");
    h.AppName = decided.Values("AppName");
    h.AppBinDir = decided.Values("AppBinDir");
    h.AppResDir = decided.Values("AppResDir");
    h.AppDataDir = decided.Values("AppDataDir");
    h.AppTempDir = decided.Values("AppTempDir");
    h.AppUserDir = decided.Values("AppUserDir");
    h.AppRootDir = decided.Values("AppRootDir");
    h.AppSettingsName = decided.Values("AppSettingsName");
    h.AppVolumeId = static_cast<std::uint32_t>(StrToInt64Def(decided.Values("AppVolumeId"), 0));
    return h;
}

// Starts within the same minute get the same name, and the later one appends to the file.
std::string StartupLogFileName(const std::string& DataDir, TDateTime When) {
    // The backslash makes a folder per day holding a file per start.
    const std::string stamp = NormalizePathDelimiters(FormatDateTime("YYYY-MM-DD\\HH-MM", When));
    return JoinPath(DataDir, SafeFormat("log %s.log.txt", {stamp}));
}

// Entries buffered before this call come ahead of the header in the file. The closing Flush writes
// the header out without waiting for more entries. Must run on the GUI thread, as SetFileName
// asserts it.
void StartLogFile(TSysLogger& Logger, const std::string& FileName, const TLogHeader& H) {
    Logger.SetFileName(FileName);
    Logger.Add("Executable=\"%s\"", {H.Executable});
    Logger.Add("Version=\"%s\"", {H.Version});
    Logger.Add("Params=%s", {H.Params});
    Logger.Add("RunMode=%s", {H.RunMode});
    Logger.Add("AppGroup=\"%s\" AppName=\"%s\"", {H.AppGroup, H.AppName});
    Logger.Add("AppBinDir=%s", {H.AppBinDir});
    Logger.Add("AppResDir=%s", {H.AppResDir});
    Logger.Add("AppDataDir=%s", {H.AppDataDir});
    Logger.Add("AppTempDir=%s", {H.AppTempDir});
    Logger.Add("AppUserDir=%s", {H.AppUserDir});
    Logger.Add("AppRootDir=%s", {H.AppRootDir});
    Logger.Add("AppSettingsName=%s", {H.AppSettingsName});
    Logger.Add("AppVolumeId=%d", {H.AppVolumeId});
    Logger.Flush();
}

void SysLoggerInitialize() {
    if (!GLogger) {
        GLogger = new TSysLogger();
    }
}

// Call it on the GUI thread after other threads have stopped logging: the destructor writes the
// remaining entries, and GlobalLogger asserts from then on.
void SysLoggerFinalize() {
    delete GLogger;
    GLogger = nullptr;
}
