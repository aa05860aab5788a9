// Fuzz harness of the design file: the bytes become "qvx-main.ini" of a fresh work folder (a
// line "[[FaceCut]]" splits off the rest as "Ada-01/FaceCut.ini"). A design that reads is
// written into a second folder, read and written once more into a third: the two written
// folders must hold the same bytes, and no file may appear outside the three folders.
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
#include "SysIniFile.h"
#include "SysUiHook.h"

namespace {
namespace fs = std::filesystem;

const std::string_view Marker = "\n[[FaceCut]]\n";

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

std::set<fs::path> Entries(const fs::path& Folder) {
    std::set<fs::path> names;
    for (const auto& e : fs::recursive_directory_iterator(Folder)) {
        names.insert(e.path());
    }
    return names;
}

bool ReadDesign(TBaseModel& Model, const fs::path& Folder) {
    TSysIniFile ini((Folder / "qvx-main.ini").string(), TSysIniFile::iReadOnly);
    return Model.ReadAll(ini);
}

void Start() {
    static bool started = false;
    if (!started) {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        InitializeModelTypesModules();
        InitializeModelModules();
        started = true;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Start();
    const fs::path scratch = FuzzScratchFolder();
    const fs::path w1 = scratch / "w1", w2 = scratch / "w2", w3 = scratch / "w3";
    for (const auto& w : {w1, w2, w3}) {
        fs::remove_all(w);
        fs::create_directories(w);
    }
    std::string_view bytes = FuzzBytes(data, size);
    size_t cut = bytes.find(Marker);
    FuzzWriteScratch("w1/qvx-main.ini", bytes.substr(0, cut));
    if (cut != std::string_view::npos) {
        FuzzWriteScratch("w1/Ada-01/FaceCut.ini", bytes.substr(cut + Marker.size()));
    }
    const std::set<fs::path> before = Entries(scratch);
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    FuzzRun([&] {
        TBaseModel first;
        if (!ReadDesign(first, w1)) {
            return;
        }
        first.WriteAllToFile((w2 / "qvx-main.ini").string());
        TBaseModel second;
        if (!ReadDesign(second, w2)) {
            FuzzFail("design file", Exception("a written design does not read back"));
        }
        second.WriteAllToFile((w3 / "qvx-main.ini").string());
        if (Files(w2) != Files(w3)) {
            FuzzFail("design file", Exception("the second save differs from the first"));
        }
    });
    for (const auto& p : Entries(scratch)) {
        if (!before.count(p) && p.string().rfind(w2.string(), 0) != 0 &&
            p.string().rfind(w3.string(), 0) != 0) {
            FuzzFail("design file",
                     Exception("a file was written outside the folders: " + p.string()));
        }
    }
    return 0;
}
