// Starting the program as a bench: fresh HOME and XDG folders, the time from process start to
// a line on its standard output.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchBinDir.h"

extern char** environ;

namespace BenchProgramStart {
namespace fs = std::filesystem;

// A HOME and XDG folders of their own, made fresh and removed again.
class TFreshFolders {
public:
    TFreshFolders() {
        char pattern[] = "/tmp/qv-startup-bench-XXXXXX";
        FRoot = mkdtemp(pattern);
        for (const char* sub : {"home", "data", "config", "cache", "state"}) {
            fs::create_directories(FRoot + "/" + sub);
        }
        fs::create_directories(FRoot + "/runtime");
        fs::permissions(FRoot + "/runtime", fs::perms::owner_all);
    }
    ~TFreshFolders() {
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }
    // Without a display when Headless: DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM dropped.
    std::vector<std::string> Environment(bool Headless = false) const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const bool display = entry.rfind("DISPLAY=", 0) == 0 ||
                                 entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                                 entry.rfind("QT_QPA_PLATFORM=", 0) == 0;
            if (Headless && display) {
                continue;
            }
            if (entry.rfind("XDG_", 0) != 0 && entry.rfind("HOME=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("HOME=" + FRoot + "/home");
        env.push_back("XDG_DATA_HOME=" + FRoot + "/data");
        env.push_back("XDG_CONFIG_HOME=" + FRoot + "/config");
        env.push_back("XDG_CACHE_HOME=" + FRoot + "/cache");
        env.push_back("XDG_STATE_HOME=" + FRoot + "/state");
        env.push_back("XDG_RUNTIME_DIR=" + FRoot + "/runtime");
        // the build's resources, as `make run` finds them
        env.push_back("XDG_DATA_DIRS=" + fs::path(BenchBinDir()).parent_path().string() + "/share");
        return env;
    }

private:
    std::string FRoot;
};

// Starts the program with a pipe on its standard output and returns the seconds until the
// line Marker; negative when it ended without one.
inline double SecondsToLine(const std::vector<std::string>& Args,
                            const std::vector<std::string>& Env, const std::string& Marker) {
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv, envp;
    for (const auto& a : Args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    for (const auto& e : Env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    double seconds = -1;
    if (rc == 0) {
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while (seconds < 0 && (n = read(out[0], buffer, sizeof(buffer))) > 0) {
            text.append(buffer, static_cast<size_t>(n));
            if (text.find(Marker) != std::string::npos) {
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
        while (read(out[0], buffer, sizeof(buffer)) > 0) {
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return seconds;
}

} // namespace BenchProgramStart
