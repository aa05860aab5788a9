// Fuzz harness of the design file, loaded whole as the program opens it: the bytes become a
// ".qvx" file (an archive, or the older plain ini form) that the model list loads through the
// project manager. A design that loads is saved as a second archive, loaded and saved once more
// as a third: the two saved work folders must hold the same bytes, and no file may appear
// outside the project manager's folder and the scratch files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "BaseModelObjects.h"
#include "FuzzSupport.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "SysProject.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"
#include "SysZipWriter.h"

namespace {
namespace fs = std::filesystem;

std::string Bytes(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> Files(const fs::path& Folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Folder)) {
        if (e.is_regular_file()) {
            files[fs::relative(e.path(), Folder).generic_string()] = Bytes(e.path());
        }
    }
    return files;
}

// Everything below the private folder except the project manager's work folders.
std::set<fs::path> Entries(const fs::path& Folder, const fs::path& Root) {
    std::set<fs::path> names;
    for (auto it = fs::recursive_directory_iterator(Folder); it != fs::end(it); ++it) {
        if (it->path() == Root) {
            it.disable_recursion_pending();
            continue;
        }
        names.insert(it->path());
    }
    return names;
}

void Start() {
    static bool started = false;
    if (!started) {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        InitializeModelTypesModules();
        InitializeModelModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Fuzz", "", 0);
        CreateProjectManager("qvx-main.ini");
        started = true;
    }
}

// Saves the loaded design into the archive File and loads that; nullptr when it does not load.
TBaseModel* SaveAndLoad(TBaseModel& Model, const fs::path& File) {
    Model.WriteAllToFile(Model.ProjectItem()->WorkName());
    TSysZipWriter::SaveToFile(File.string(), Model.ProjectItem()->WorkDir());
    TBaseModel* again = nullptr;
    return BaseModelList().TryLoad(File.string(), again) ? again : nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Start();
    BaseModelList().Clear();
    GlobalProjectManager()->Clear();
    const fs::path scratch = FuzzScratchFolder();
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path design = FuzzWriteScratch("design.qvx", FuzzBytes(data, size));
    const fs::path root = GlobalProjectManager()->RootDir();
    const fs::path home = fs::path(scratch).parent_path();
    const std::set<fs::path> before = Entries(home, root);
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    FuzzRun([&] {
        TBaseModel* first = nullptr;
        if (!BaseModelList().TryLoad(design.string(), first)) {
            return;
        }
        TBaseModel* second = SaveAndLoad(*first, scratch / "saved1.qvx");
        if (!second) {
            FuzzFail("design file", Exception("a saved design does not load again"));
        }
        second->WriteAllToFile(second->ProjectItem()->WorkName());
        if (Files(first->ProjectItem()->WorkDir()) != Files(second->ProjectItem()->WorkDir())) {
            FuzzFail("design file", Exception("the second save differs from the first"));
        }
    });
    for (const auto& p : Entries(home, root)) {
        if (!before.count(p) && p.parent_path() != scratch) {
            FuzzFail("design file",
                     Exception("a file was written outside the folders: " + p.string()));
        }
    }
    // No design outlives its run: left to the exit handlers, its adaptations would send their
    // tickets to a controller already freed.
    BaseModelList().Clear();
    return 0;
}
