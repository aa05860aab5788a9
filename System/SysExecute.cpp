// Starting other programs from argument lists, waiting for them, and opening files with the
// desktop's associated program.
#include "SysExecute.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "SysUiHook.h"

// Programs are started with posix_spawn straight from an argument list, so no shell ever
// interprets the text. A command line is first split into arguments, then Spawn builds argv, the
// environment and the file actions, and SpawnSearched finds the program and starts it. After that
// each started child is either waited for in place or handed to a detached reaper thread. Start
// failures travel back as error numbers and share the exit code field with real exit codes, so a
// caller sees one nonzero value for both.
extern char** environ;

namespace {
constexpr std::uint32_t kStillActive = 259;

// Reaps a child nobody waits for, so that it leaves no zombie behind.
void ReapInBackground(pid_t pid, std::shared_ptr<std::atomic<bool>> running = nullptr) {
    // The thread holds its own copy of the shared flag, so it can clear it even after the object
    // that started the process is gone.
    std::thread([pid, running] {
        int status = 0;
        // A signal may interrupt the wait, which says nothing about the child, so only EINTR
        // repeats it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (running) {
            *running = false;
        }
    }).detach();
}

// Turns a wait status into one number in the manner of shells: exit(3) gives 3, and death by
// SIGKILL (signal 9) gives 128 + 9 = 137.
std::uint32_t ExitCodeOf(int status) {
    if (WIFEXITED(status)) {
        return static_cast<std::uint32_t>(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    }
    return kStillActive;
}

std::vector<std::string> SplitEnvironment(const std::string& block) {
    std::vector<std::string> entries;
    // One NUL anywhere makes NUL the separator for the whole block, so line breaks then stay
    // inside the values.
    const char separator = block.find('\0') != std::string::npos ? '\0' : '\n';
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find(separator, start);
        if (end == std::string::npos) {
            end = block.size();
        }
        std::string entry = block.substr(start, end - start);
        // Text with CR LF line ends leaves a CR on each entry: "A=1\r\nB=2" gives "A=1" and "B=2".
        if (!entry.empty() && entry.back() == '\r') {
            entry.pop_back();
        }
        // Pieces without an equals sign are dropped, among them the empty ones between doubled
        // separators.
        if (entry.find('=') != std::string::npos) {
            entries.push_back(entry);
        }
        start = end + 1;
    }
    return entries;
}

// Starts Program, searched in PATH as execvp does, except for the answer when nothing runs:
// a folder that cannot be searched holds nothing for us (execvp would still answer EACCES
// then), so the start fails with ENOENT unless a file was found that may not be run.
int SpawnSearched(pid_t& pid, const std::string& program, const posix_spawn_file_actions_t& actions,
                  char* const* argv, char* const* env) {
    // A name holding a slash is a path already and is not looked up in PATH.
    if (program.find('/') != std::string::npos) {
        return posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env);
    }
    const char* pathVar = std::getenv("PATH");
    const std::string path = pathVar ? pathVar : "/bin:/usr/bin";
    bool deniedFile = false;
    size_t start = 0;
    for (;;) {
        // Without a further colon, find gives npos and min turns it into the end of the text. For
        // "/a::/b" the folders are "/a", the empty entry and "/b".
        const size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        // An empty entry stands for the working folder.
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            const int rc = posix_spawn(&pid, candidate.c_str(), &actions, nullptr, argv, env);
            // These errors mean that this candidate cannot be used, so the search goes on with the
            // next folder. Success (0) and every other error end it at once.
            if (rc != EACCES && rc != ENOENT && rc != ENOTDIR && rc != ESTALE && rc != ENODEV &&
                rc != ETIMEDOUT) {
                return rc;
            }
            // Remembered across the folders, because a later one may still hold a file that runs.
            deniedFile = deniedFile || rc == EACCES;
        }
        if (end == path.size()) {
            break;
        }
        start = end + 1;
    }
    return deniedFile ? EACCES : ENOENT;
}

// Starts Args; 0 and the process id, or the error number of the failed start.
int Spawn(const std::vector<std::string>& args, const std::string& workDir,
          const std::string& environment, pid_t& pid, const std::string& outputFile = {}) {
    if (args.empty() || args[0].empty()) {
        return ENOENT;
    }
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // posix_spawn wants non-const pointers. They point into Args, which must stay unchanged
        // until the start is done.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> envEntries;
    std::vector<char*> envp;
    char** env = environ;
    if (!environment.empty()) {
        envEntries = SplitEnvironment(environment);
        // The pointers are taken only once envEntries is complete, since its growth could move the
        // strings they point to. Both vectors live outside this block because env is used after
        // it.
        for (const std::string& e : envEntries) {
            envp.push_back(const_cast<char*>(e.c_str()));
        }
        envp.push_back(nullptr);
        env = envp.data();
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added. The folder change comes first, so
    // a relative output file name is resolved inside the work folder.
    if (!workDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    }
    if (!outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error becomes a duplicate of the file just opened, so both streams share one
        // write position and do not overwrite each other. It must follow the open.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    int rc = SpawnSearched(pid, args[0], actions, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

// Waits for the end of Pid, processing pending messages meanwhile; false when the program is
// terminating first.
bool WaitProcessingMessages(pid_t pid, int& status) {
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        // Errors other than EINTR count as the end too, otherwise the loop would never finish for
        // a child that can no longer be waited for.
        if (r == pid || (r < 0 && errno != EINTR)) {
            return true;
        }
        UiHook().ProcessMessages();
        if (UiHook().IsTerminating()) {
            // The child keeps running; only the duty to reap it moves to the background.
            ReapInBackground(pid);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
} // namespace

std::vector<std::string> TSysExecute::SplitCommandLine(const std::string& cmdLine) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = cmdLine.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && isBlank(cmdLine[i])) {
        ++i;
    }
    if (i == n) {
        return args;
    }
    // The program name: quotes group, nothing escapes.
    std::string program;
    bool quoted = false;
    // An unclosed quote takes the rest of the line into the program name, blanks included.
    for (; i < n && (quoted || !isBlank(cmdLine[i])); ++i) {
        if (cmdLine[i] == '"') {
            quoted = !quoted;
        } else {
            program += cmdLine[i];
        }
    }
    args.push_back(program);
    for (;;) {
        while (i < n && isBlank(cmdLine[i])) {
            ++i;
        }
        if (i == n) {
            break;
        }
        std::string arg;
        bool inQuotes = false;
        while (i < n && (inQuotes || !isBlank(cmdLine[i]))) {
            // A run of backslashes is counted first, because its meaning depends on whether a
            // double quote follows.
            size_t slashes = 0;
            while (i < n && cmdLine[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < n && cmdLine[i] == '"') {
                // Before a quote each pair gives one backslash, and an odd one left over makes the
                // quote literal. Three backslashes and a quote give one backslash and a quote
                // character; two give one backslash, and the quote opens or closes a group.
                arg.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    arg += '"';
                } else if (inQuotes && i + 1 < n && cmdLine[i + 1] == '"') {
                    arg += '"'; // a doubled quote inside quotes stands for one
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                }
                ++i;
            } else {
                // Without a quote behind them backslashes are ordinary characters, so C:\dir\file
                // passes unchanged.
                arg.append(slashes, '\\');
                if (i < n && (inQuotes || !isBlank(cmdLine[i]))) {
                    arg += cmdLine[i];
                    ++i;
                }
            }
        }
        // Added even when empty, so that "" on the command line arrives as an empty argument.
        args.push_back(arg);
    }
    return args;
}

void TSysExecute::SetRect(const TExecuteRect& value) {
    FRect = value;
    FHasRect = true;
}

bool TSysExecute::Execute(const std::string& cmdLine) {
    return Execute(SplitCommandLine(cmdLine));
}

// Starts the program, then takes one of three ways: polling with the wait callback, blocking until
// the end, or leaving at once. A set callback implies waiting, whatever FWaitUntilTerminated says.
bool TSysExecute::Execute(const std::vector<std::string>& args) {
    FExitCode = 0;
    FRunning.reset();
    pid_t pid = 0;
    int rc = Spawn(args, FWorkDir, FEnvironment, pid, FOutputFile);
    if (rc != 0) {
        // The error number of the failed start takes the place of an exit code; it is nonzero, so
        // the result is false.
        FExitCode = static_cast<std::uint32_t>(rc);
        return false;
    }
    int status = 0;
    if (FOnWaitProc) {
        TProcessInformation info{pid};
        bool killed = false;
        for (;;) {
            bool ended = false;
            // Ten polls 5 ms apart: the end is noticed quickly, while the callback runs only about
            // every 50 ms.
            for (int waited = 0; waited < 50 && !ended; waited += 5) {
                pid_t r = waitpid(pid, &status, WNOHANG);
                ended = r == pid || (r < 0 && errno != EINTR);
                if (!ended) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
            if (ended) {
                break;
            }
            bool terminate = false;
            try {
                FOnWaitProc(info, terminate);
            } catch (...) {
                // An exception from the callback leaves the process running, so a reaper must take
                // it over before the exception goes on to the caller.
                ReapInBackground(pid);
                throw;
            }
            // The signal is sent once. The loop still runs on until waitpid has collected the
            // killed process, and the callback may be called again meanwhile.
            if (terminate && !killed) {
                kill(pid, SIGKILL);
                killed = true;
            }
            UiHook().ProcessMessages();
        }
        FExitCode = killed ? kTerminatedExitCode : ExitCodeOf(status);
    } else if (FWaitUntilTerminated) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        FExitCode = ExitCodeOf(status);
    } else {
        // The flag is set before the reaper starts, so a process that ends at once cannot have its
        // false overwritten.
        FRunning = std::make_shared<std::atomic<bool>>(true);
        ReapInBackground(pid, FRunning);
    }
    // Without waiting FExitCode is still 0 here, so true then means only that the program started.
    return FExitCode == 0;
}

// Does not wait: 0 means started, any other value is the error number of the failed start.
std::uint32_t TSysExecute::WinExec(const std::string& cmdLine) {
    TSysExecute exec;
    exec.Execute(cmdLine);
    return exec.ExitCode();
}

std::uint32_t TSysExecute::WinExecAndWait(const std::string& cmdLine, const std::string& workDir,
                                          const std::string& environment, bool visible) {
    TSysExecute exec;
    exec.SetWorkDir(workDir);
    exec.SetEnvironment(environment);
    exec.SetVisible(visible);
    exec.SetWaitUntilTerminated(true);
    exec.Execute(cmdLine);
    return exec.ExitCode();
}

std::uint32_t TSysExecute::OldWinExecAndWait(const std::string& cmdLine, const std::string& workDir,
                                             const std::string& environment, bool visible) {
    // The same start without a settings object; there is nothing else to differ here.
    return WinExecAndWait(cmdLine, workDir, environment, visible);
}

bool TSysExecute::ShellApiExec(const std::string& fileName) {
    pid_t pid = 0;
    if (Spawn({"xdg-open", fileName}, std::string(), std::string(), pid) != 0) {
        return false;
    }
    int status = 0;
    if (!WaitProcessingMessages(pid, status)) {
        // The application is terminating, so the opener's result stays unknown and its successful
        // start counts.
        return true;
    }
    return ExitCodeOf(status) == 0;
}

bool TSysExecute::ShellApiExec2(const std::string& fileName) {
    pid_t pid = 0;
    if (Spawn({"xdg-open", fileName}, std::string(), std::string(), pid) != 0) {
        return false;
    }
    ReapInBackground(pid);
    return true;
}
