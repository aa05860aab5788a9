// The folder of the running benchmark program, where the bridge libraries' "ocd-dll" folder is.
#pragma once

#include <unistd.h>

#include <string>

inline std::string BenchBinDir() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}
