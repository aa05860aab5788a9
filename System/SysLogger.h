// The program's logger: entries from any thread, written in batches by the GUI thread.
#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "RtlClasses.h"
#include "RtlDateTime.h"
#include "SysBase.h"
#include "SysKernel.h"
#include "SysVarRec.h"
#include "SysWin.h"

QV_ENUM(TLogCategory, lcNone, lcInfo, lcHint, lcWarn, lcError)

// A set of categories, indexed by TLogCategory.
using TLogFilter = std::bitset<5>;

// One entry of the log.
class TLogItem {
public:
    // Owning list of entries. Entries are shared, so that a notification running on another
    // thread keeps its entry alive while the GUI thread writes and frees the batch.
    using TList = std::vector<std::shared_ptr<const TLogItem>>;

    TLogItem(std::int32_t Id, TLogCategory Cat, TDateTime TimeStamp, std::int32_t ThreadId,
             std::string Msg)
        : FId(Id), FCat(Cat), FTimeStamp(TimeStamp), FThreadId(ThreadId), FMsg(std::move(Msg)) {}

    std::int32_t Id() const { return FId; }
    TLogCategory Cat() const { return FCat; }
    TDateTime TimeStamp() const { return FTimeStamp; }
    std::int32_t ThreadId() const { return FThreadId; }
    const std::string& Msg() const { return FMsg; }
    // The log line: number, time stamp, category, thread and message joined by ";". Line
    // breaks inside the message are written as \r and \n, so one entry stays one line.
    std::string AsString() const;

private:
    std::int32_t FId;
    TLogCategory FCat;
    TDateTime FTimeStamp;
    std::int32_t FThreadId;
    std::string FMsg;
};

class TSysLogger {
public:
    QV_EXCEPTIONS(TSysLogger);
    using TOnAddItem = std::function<void(const TLogItem& Sender)>;

    // Entries above this count are written without waiting for a request.
    static constexpr std::size_t kMaxBufferedItems = 1000;
    // Numbered names tried per batch when the log file cannot be opened.
    static constexpr int kMaxOpenAttempts = 10;

    TSysLogger();
    ~TSysLogger();
    TSysLogger(const TSysLogger&) = delete;
    TSysLogger& operator=(const TSysLogger&) = delete;

    void Add(TLogCategory Cat, const std::string& S);
    void Add(TLogCategory Cat, std::string_view Fmt, TVarRecs Args);
    void Add(const std::string& S);
    void Add(const char* S) { Add(std::string(S)); }
    void Add(std::string_view Fmt, TVarRecs Args);
    void Add(const std::exception& E);
    void Add(const std::string& S, const std::exception& E);
    void Add(std::string_view Fmt, TVarRecs Args, const std::exception& E);
    // Every line as its own info entry.
    void Add(const TStringList& Lines);
    // S, " Sender=" and the sender's class name (and ".Name" for a named control).
    template <typename T>
    requires std::is_class_v<T>
    void AddEvent(const std::string& S, const T* Sender);

    void Info(const std::string& S) { Add(lcInfo, S); }
    void Hint(const std::string& S) { Add(lcHint, S); }
    void Warn(const std::string& S) { Add(lcWarn, S); }
    void Error(const std::string& S) { Add(lcError, S); }
    void Info(std::string_view Fmt, TVarRecs Args) { Add(lcInfo, Fmt, Args); }
    void Hint(std::string_view Fmt, TVarRecs Args) { Add(lcHint, Fmt, Args); }
    void Warn(std::string_view Fmt, TVarRecs Args) { Add(lcWarn, Fmt, Args); }
    void Error(std::string_view Fmt, TVarRecs Args) { Add(lcError, Fmt, Args); }
    void Warn(const std::string& S, const std::exception& E);
    void Error(const std::string& S, const std::exception& E);
    void Warn(std::string_view Fmt, TVarRecs Args, const std::exception& E);
    // Records and returns the text.
    std::string Error(std::string_view Fmt, TVarRecs Args, const std::exception& E);
    template <typename T>
    requires std::is_class_v<T> std::string Error(const T* Obj, const std::string& S,
                                                  const std::exception& E);

    void Push(const std::string& S);
    void Pop();

    // GUI thread only. Flushes to the old file, then takes the new name and logs it.
    void SetFileName(const std::string& FileName);
    const std::string& FileName() const { return FFileName; }
    // Requests a write of the buffered entries; the GUI thread writes at once, other threads
    // leave it to the GUI thread's next entry or flush.
    void Flush();

    void PushActive(bool Active);
    void PopActive();
    bool Active() const;
    // true pushes an active phase, false ends the innermost phase.
    void SetActive(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    TOnAddItem OnAddItem() const;
    void SetOnAddItem(TOnAddItem Handler);
    // The newest entry not written yet, or none.
    std::shared_ptr<const TLogItem> Last() const;
    // Number of entries not written yet.
    std::size_t PendingCount() const;
    // The name an entry batch of category Cat goes to (lcNone: the log file itself).
    std::string TargetFileName(TLogCategory Cat) const;

private:
    void DoAdd(TLogCategory Cat, const std::string& Msg);
    void DoFlush();
    void WriteItems(const TLogItem::TList& Items, TLogCategory Cat);
    std::string FormatWithException(std::string_view Fmt, TVarRecs Args, const std::exception& E);

    std::int32_t FCurrId = 0;
    TLogItem::TList FList;
    mutable std::mutex FCSection;
    std::string FFileName;
    int FFilenameSuffix[5] = {0, 0, 0, 0, 0};
    std::shared_ptr<const TOnAddItem> FOnAddItem;
    bool FFlushRequested = false;
    std::atomic<bool> FEnabled{true};
    std::vector<bool> FActiveStack;
};

template <typename T>
requires std::is_class_v<T>
void TSysLogger::AddEvent(const std::string& S, const T* Sender) {
    if (!Active()) {
        return;
    }
    std::string text = S + " Sender=" + TVarRec(Sender).Text();
    if constexpr (requires { std::string(Sender->Name()); }) {
        if (Sender) {
            text += "." + std::string(Sender->Name());
        }
    }
    DoAdd(lcInfo, text);
}

template <typename T>
requires std::is_class_v<T> std::string TSysLogger::Error(const T* Obj, const std::string& S,
                                                          const std::exception& E) {
    std::string text = SafeFormat(
        "%s.%s: %s=%s", {TVarRec(Obj).Text(), S, ExceptionClassName(E), std::string(E.what())});
    Add(lcError, text);
    return text;
}

// The one logger, created and freed by the module sequence.
TSysLogger& GlobalLogger();
bool GlobalLoggerExists();

// Values of the log file's header entries.
struct TLogHeader {
    std::string Executable, Version, Params, RunMode, AppGroup, AppName;
    std::string AppBinDir, AppResDir, AppDataDir, AppTempDir, AppUserDir, AppRootDir;
    std::string AppSettingsName;
    std::uint32_t AppVolumeId = 0;
};

// The header values of this run, from the decided folders and run mode.
TLogHeader StartupLogHeader(const std::string& Version, const std::string& Params);
// "log <date>/<hh-nn>.log.txt" in DataDir: one folder per day, one file per start.
std::string StartupLogFileName(const std::string& DataDir, TDateTime When);
// Sets the log file of the run, records the header entries and flushes.
void StartLogFile(TSysLogger& Logger, const std::string& FileName, const TLogHeader& Header);

void SysLoggerInitialize();
void SysLoggerFinalize();
