// Start-up and scratch files of the fuzz harnesses.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "SysLogger.h"
#include "SysModules.h"
#include "SysUiHook.h"

namespace {
// Empty until FuzzStartup has made the folder, which also makes it the mark of whether start-up
// was done. The string is constructed before RemoveFolder is registered with atexit, so it still
// exists when that handler runs.
std::string& Folder() {
    static std::string folder;
    return folder;
}

// Messages of failed loads would stop a run waiting for the user; they count as answered.
class TSilentUiHook : public TUiHook {
public:
    int ShowMessage(const std::string&, const std::string&, unsigned flags) override {
        return DefaultButtonOf(flags);
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
};

void RemoveFolder() {
    // With an error code, a failed removal does not throw out of the exit handler; the result is
    // ignored.
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}
} // namespace

void FuzzStartupQuiet() {
    FuzzStartup();
    // Runs on each call, also when FuzzStartup returns at once because the folder exists.
    GlobalLogger().SetEnabled(false);
}

void FuzzStartup() {
    if (!Folder().empty()) {
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to "/tmp". mkdtemp needs the six X at the end and
    // overwrites them in place, hence the writable string.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    Folder() = pattern;
    std::atexit(RemoveFolder);
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime", "scratch"}) {
        std::filesystem::create_directories(Folder() + "/" + sub);
    }
    // Mode 0700, which the XDG rules demand of the runtime folder.
    std::filesystem::permissions(Folder() + "/runtime", std::filesystem::perms::owner_all);
    // The environment is redirected before InitializeSysModules below, so that modules looking up
    // these folders get the private ones; the last argument overwrites values already set.
    setenv("HOME", (Folder() + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Folder() + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Folder() + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Folder() + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (Folder() + "/state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Folder() + "/runtime").c_str(), 1);
    // Static because only its address is handed over and it must outlive this call.
    static TSilentUiHook hook;
    SetUiHook(&hook);
    InitializeSysModules();
}

std::string FuzzScratchFolder() {
    return Folder() + "/scratch";
}

// Truncating drops the tail of a longer earlier input under the same name. The stream is closed on
// return, so the caller finds the bytes written.
std::string FuzzWriteScratch(const std::string& name, std::string_view bytes) {
    const std::string path = FuzzScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A plain scan, not a parse, so broken XML yields names too. From <a b="1"><a c="2"></a> it takes
// the element a and the attributes b and c: the sets drop repeats, the vectors keep the order of
// first appearance, and "</" gives no name.
void CollectNames(std::string_view text, std::vector<std::string>& elements,
                  std::vector<std::string>& attributes) {
    auto nameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.' || c == ':' || (c & 0x80);
    };
    std::set<std::string> seenE, seenA;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<' && seenE.size() < 12) {
            size_t j = i + 1;
            while (j < text.size() && nameChar(text[j])) {
                ++j;
            }
            if (j > i + 1 && seenE.insert(std::string(text.substr(i + 1, j - i - 1))).second) {
                elements.emplace_back(text.substr(i + 1, j - i - 1));
            }
        } else if (text[i] == '=' && seenA.size() < 12) {
            // Walks back from the "=": in <p id= it stands at 5, j stops at 3 and the name is
            // "id". A space before the "=" leaves j at i, and nothing is taken.
            size_t j = i;
            while (j > 0 && nameChar(text[j - 1])) {
                --j;
            }
            if (j < i && seenA.insert(std::string(text.substr(j, i - j))).second) {
                attributes.emplace_back(text.substr(j, i - j));
            }
        }
    }
}

void FuzzFail(const char* kind, const std::exception& e) {
    std::fprintf(stderr, "fuzz finding: %s: %s\n", kind, e.what());
    std::abort();
}
