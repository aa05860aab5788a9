// The kernel environment check run at start.
#include "SysOcc.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "SysKernel.h"
#include "SysWinDirs.h"
#include "occ.kernel.h"
#include "ocd.sys.h"

namespace {
// Checks at start that the libraries the kernel needs can be found, and remembers the folders they
// come from. SysOccInitialize runs the checks in order: thread-building blocks, bridge folder,
// then an optional private kernel, which is preloaded. Missing items do not stop the start; they
// become lines in a shared error list that callers read through HasErrors and Errors. The list and
// both folders live in one state object that start and end replace as a whole. The kernel
// descriptor must be filled first, since the versioned folder names are built from it.
struct TOccState {
    std::unique_ptr<TStringList> Errors;
    std::string BridgeFolder;
    std::string KernelFolder;
};
TOccState GOcc;

// Makes the list on demand, so that errors can be added or read outside the span between start and
// end as well.
TStringList& ErrorList() {
    if (!GOcc.Errors) {
        GOcc.Errors = std::make_unique<TStringList>();
    }
    return *GOcc.Errors;
}

bool DevelopmentRun() {
    TRunMode mode = AppRunMode();
    return mode == TSysWinDirs::rmDevBinary || mode == TSysWinDirs::rmDevPackage;
}

// Sets folder only on success and leaves it empty otherwise. An exception during the search counts
// as not found, so the start goes on.
bool SearchFolder(const std::string& subfolder, const std::string& pattern,
                  const std::string& marker, std::string& folder, bool reportMissing) {
    folder.clear();
    QV_ASSERT(!marker.empty());
    std::string relative;
    try {
        // With version 760 and compiler gcc12, "OpenCascade/%d/%s/%s/bin/Release" becomes
        // "OpenCascade/760/gcc12/", the platform name and "/bin/Release".
        relative = Format(pattern, {TOccKernel::Version, TOccKernel::CompilerName, PlatformName()});
        const std::string program = TSysOCC::ProgramFolder();
        const std::string sub = JoinPath(program, subfolder);
        if (FolderExists(sub)) {
            folder = sub;
            return true;
        }
        // Any folder above the program could supply code, so only a developer's tree is
        // searched upwards.
        if (DevelopmentRun()) {
            std::string current = program;
            for (;;) {
                const std::string candidate = JoinPath(current, relative);
                if (FileExists(JoinPath(candidate, marker))) {
                    folder = candidate;
                    return true;
                }
                // The root is its own parent.
                std::string parent = ExtractFileDir(current);
                // Each step must shorten the path, which guarantees that the loop ends. The test
                // follows the lookup, so the topmost folder is tried too.
                if (parent.empty() || parent.size() >= current.size()) {
                    break;
                }
                current = parent;
            }
        }
    } catch (const std::exception&) {
        // reported below like a folder that was not found
    }
    if (reportMissing) {
        TSysOCC::AddError("Verzeichnis \"%s\" oder \"%s\" fehlt oder unvollständig (%s)",
                          {subfolder, relative, marker});
    }
    return false;
}

// Accepts "libTKBin.so.7" through ".so." and "libTKBin.so" through its ending, but not
// "libTKBin.a". The prefix test comes first, so size() - 3 cannot wrap around for shorter names.
bool IsSharedLibraryName(const std::string& name) {
    return name.rfind("lib", 0) == 0 &&
           (name.size() > 3 && (name.find(".so.") != std::string::npos ||
                                name.compare(name.size() - 3, 3, ".so") == 0));
}
} // namespace

void SysOccInitialize() {
    GOcc = TOccState();
    GOcc.Errors = std::make_unique<TStringList>();
    // The kernel's thread-building blocks come from the system or a "dll" folder of our own.
    TSysOCC::CheckLibrary("dll/libtbbmalloc.so.2");
    TSysOCC::CheckLibrary("dll/libtbb.so.12");

    std::string bridges;
    // An installation keeps them with the program's other libraries; a build beside it.
    const std::string installed = TSysWinDirs::InstalledLibDir();
    // An "ocd-dll" folder beside the program takes precedence over the installed library folder.
    if (!installed.empty() && !FolderExists(JoinPath(TSysOCC::ProgramFolder(), "ocd-dll")) &&
        FileExists(JoinPath(installed, "GeoBridge1.so"))) {
        GOcc.BridgeFolder = installed;
        TSysEnvironment::AddPath(installed);
    } else if (TSysOCC::FindFolder("ocd-dll", "OpenCascade/%d/%s/%s/bin/Release", "GeoBridge1.so",
                                   bridges)) {
        GOcc.BridgeFolder = bridges;
        TSysEnvironment::AddPath(bridges);
    }
    // The kernel is normally the system's; a private copy is taken when one is there.
    const std::string kernelPattern =
        TOccKernel::Version >= 740 ? "OpenCascade/%0:d/%2:s/%1:s/bin" : "OpenCascade/%d/%s/%s/bin";
    std::string kernel;
    // A missing private kernel is no error, hence the false. For version 760 the numbered
    // arguments put the platform before the compiler, unlike in the bridge pattern.
    if (SearchFolder("occ-dll", kernelPattern, "libTKBin.so.7", kernel, false)) {
        GOcc.KernelFolder = kernel;
        TSysEnvironment::AddPath(kernel);
        // The result can be ignored because each library that fails to load has already added its
        // error line.
        TSysOCC::PreloadKernel(kernel);
    }
}

// Only the records are dropped; libraries opened during the check stay loaded.
void SysOccFinalize() {
    GOcc = TOccState();
}

bool TSysOCC::HasErrors() {
    return GOcc.Errors && GOcc.Errors->Count() > 0;
}

// The reference holds until the next start or end, which replaces the list.
const TStringList& TSysOCC::Errors() {
    return ErrorList();
}

void TSysOCC::AddError(std::string_view fmt, TVarRecs args) {
    ErrorList().Add(Format(fmt, args));
}

// The result tells whether the file exists, not whether the check passed: a forbidden file that is
// present adds an error and still returns true.
bool TSysOCC::CheckFile(const std::string& relativeName, TFileKind kind) {
    const std::string program = ExcludeTrailingPathDelimiter(ProgramFolder());
    const bool exists = FileExists(JoinPath(program, relativeName));
    if (kind == TFileKind::Required && !exists) {
        AddError("Datei \"%s\" im Verzeichnis \"%s\" fehlt", {relativeName, program});
    } else if (kind == TFileKind::Forbidden && exists) {
        AddError("Datei \"%s\" im Verzeichnis \"%s\" nicht erlaubt", {relativeName, program});
    }
    return exists;
}

bool TSysOCC::CheckLibrary(const std::string& relativeName) {
    const std::string program = ExcludeTrailingPathDelimiter(ProgramFolder());
    if (FileExists(JoinPath(program, relativeName))) {
        return true;
    }
    // Opened and kept: the kernel needs it anyway, and a probe that unloads proves nothing.
    if (::dlopen(ExtractFileName(relativeName).c_str(), RTLD_NOW | RTLD_LOCAL)) {
        return true;
    }
    // Reached only when both places failed; it is called for the error line.
    return CheckFile(relativeName, TFileKind::Required);
}

bool TSysOCC::FindFolder(const std::string& subfolder, const std::string& pattern,
                         const std::string& marker, std::string& folder) {
    return SearchFolder(subfolder, pattern, marker, folder, true);
}

// While the run mode is rmNone, the folder of the executable stands in.
std::string TSysOCC::ProgramFolder() {
    return AppRunMode() != TSysWinDirs::rmNone ? AppBinDir() : ExeFolder();
}

const std::string& TSysOCC::BridgeFolder() {
    return GOcc.BridgeFolder;
}

const std::string& TSysOCC::KernelFolder() {
    return GOcc.KernelFolder;
}

bool TSysOCC::PreloadKernel(const std::string& folder) {
    std::vector<std::string> pending;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            struct stat st;
            // stat follows symbolic links, so a link to a regular library file is listed as well.
            // Loading the same file under a second name only yields the library already loaded.
            if (IsSharedLibraryName(name) && ::stat(JoinPath(folder, name).c_str(), &st) == 0 &&
                S_ISREG(st.st_mode)) {
                pending.push_back(name);
            }
        }
        ::closedir(d);
    }
    // readdir promises no order; sorting makes the load order and the log repeatable.
    std::sort(pending.begin(), pending.end());
    // The toolkits depend on each other; each pass loads those whose dependencies are there.
    bool progress = true;
    std::string lastError;
    // If A needs B and B needs C, and the loader cannot find them by itself, the first pass loads
    // C, the second B and the third A. A pass that loads nothing ends the loop, so a library that
    // cannot be loaded does not keep it running.
    while (!pending.empty() && progress) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            const std::string path = JoinPath(folder, *it);
            // RTLD_NOW makes unresolved functions fail here rather than at a later call;
            // RTLD_GLOBAL offers the symbols to libraries loaded afterwards.
            if (::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
                TSys::LogAdd("preload\t\"%s\"", {path});
                it = pending.erase(it);
                progress = true;
            } else {
                lastError = TSys::DlErrorText();
                ++it;
            }
        }
    }
    for (const auto& name : pending) {
        AddError("Bibliothek \"%s\" im Verzeichnis \"%s\" nicht ladbar (%s)",
                 {name, folder, lastError});
    }
    return pending.empty();
}
