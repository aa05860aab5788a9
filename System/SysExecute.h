// Starting other programs from argument lists, waiting for them, and opening files with the
// desktop's associated program.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

struct TProcessInformation {
    pid_t ProcessId = 0;
};

struct TExecuteRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TSysExecute {
public:
    // Called while waiting; setting Terminate kills the process.
    using TWaitEvent = std::function<void(const TProcessInformation& info, bool& terminate)>;

    // Exit code of a process ended by the wait callback.
    static constexpr std::uint32_t kTerminatedExitCode = 0xFFFFFFFF;

    // Splits a command line: blanks and tabs separate, double quotes group, backslashes
    // escape only before a double quote, and the program name takes no escapes.
    static std::vector<std::string> SplitCommandLine(const std::string& cmdLine);

    // Starts the command line (never through a shell). True exactly when the exit code is 0.
    bool Execute(const std::string& cmdLine);
    bool Execute(const std::vector<std::string>& args);

    static std::uint32_t WinExec(const std::string& cmdLine);
    static std::uint32_t WinExecAndWait(const std::string& cmdLine, const std::string& workDir,
                                        const std::string& environment, bool visible);
    static std::uint32_t OldWinExecAndWait(const std::string& cmdLine, const std::string& workDir,
                                           const std::string& environment, bool visible);
    // Opens the file with the desktop's associated program (xdg-open) and waits for the opener.
    static bool ShellApiExec(const std::string& fileName);
    // The same without waiting; true when the opener started.
    static bool ShellApiExec2(const std::string& fileName);

    const std::string& WorkDir() const { return FWorkDir; }
    void SetWorkDir(std::string value) { FWorkDir = std::move(value); }
    // "NAME=value" entries separated by NUL characters (or line breaks); empty: the caller's.
    const std::string& Environment() const { return FEnvironment; }
    void SetEnvironment(std::string value) { FEnvironment = std::move(value); }
    // Standard output and error of the started program go into this file (created or emptied);
    // empty: the caller's.
    const std::string& OutputFile() const { return FOutputFile; }
    void SetOutputFile(std::string value) { FOutputFile = std::move(value); }
    // Window requests are kept for the started program's sake; this platform has no way to
    // hand them over.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    void SetRect(const TExecuteRect& value);
    void ClearRect() { FHasRect = false; }
    bool HasRect() const { return FHasRect; }
    const TExecuteRect& Rect() const { return FRect; }
    bool WaitUntilTerminated() const { return FWaitUntilTerminated; }
    void SetWaitUntilTerminated(bool value) { FWaitUntilTerminated = value; }
    const TWaitEvent& OnWaitProc() const { return FOnWaitProc; }
    void SetOnWaitProc(TWaitEvent value) { FOnWaitProc = std::move(value); }
    std::uint32_t ExitCode() const { return FExitCode; }
    // After a start without waiting: true until the reaper has seen the process end. The flag
    // outlives this object; empty before such a start.
    std::shared_ptr<const std::atomic<bool>> Running() const { return FRunning; }

private:
    std::string FWorkDir;
    std::string FEnvironment;
    std::string FOutputFile;
    TWaitEvent FOnWaitProc;
    bool FWaitUntilTerminated = false;
    std::uint32_t FExitCode = 0;
    bool FVisible = true;
    bool FHasRect = false;
    TExecuteRect FRect;
    std::shared_ptr<std::atomic<bool>> FRunning;
};
