// Fuzz harness of an adaptation's face-cut file: the bytes as "FaceCut.ini" in a fresh folder
// are read, written and read again, and the steps must come back; nothing may be written
// outside that folder.
#include <filesystem>
#include <set>

#include "AdaptationObjects.h"
#include "FuzzSupport.h"

namespace {
namespace fs = std::filesystem;

std::set<fs::path> Entries(const fs::path& Folder) {
    std::set<fs::path> names;
    for (const auto& e : fs::recursive_directory_iterator(Folder)) {
        names.insert(e.path());
    }
    return names;
}

// The steps' kinds and counts, which no save can change.
bool SameKinds(const TPassBoolItem::TObjectList& A, const TPassBoolItem::TObjectList& B) {
    if (A.Count() != B.Count()) {
        return false;
    }
    for (int i = 0; i < A.Count(); ++i) {
        if (A.Items(i).Cmd != B.Items(i).Cmd || A.Items(i).BoolObj != B.Items(i).BoolObj ||
            A.Items(i).Enabled != B.Items(i).Enabled) {
            return false;
        }
    }
    return true;
}

bool SameData(const TFaceCutData& A, const TFaceCutData& B) {
    return A.Status == B.Status && A.Edge == B.Edge && A.Offset == B.Offset &&
           A.CutFilenames.Equals(B.CutFilenames) &&
           A.PassBoolStdList.SameSteps(B.PassBoolStdList) &&
           A.PassBoolIndiList.SameSteps(B.PassBoolIndiList);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const fs::path scratch = FuzzScratchFolder();
    const fs::path folder = scratch / "Ada-01";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string name = (folder / "FaceCut.ini").string();
    FuzzWriteScratch("Ada-01/FaceCut.ini", FuzzBytes(data, size));
    const std::set<fs::path> before = Entries(scratch);
    FuzzRun([&] {
        TFaceCutData first;
        first.ReadFromIniFile(name);
        first.WriteToIniFile(name);
        // The first save drops what Windows-1252 cannot hold and rounds the numbers to three
        // decimals: from then on the file is its own form.
        TFaceCutData second;
        second.ReadFromIniFile(name);
        if (second.Status != first.Status ||
            !SameKinds(second.PassBoolStdList, first.PassBoolStdList) ||
            !SameKinds(second.PassBoolIndiList, first.PassBoolIndiList)) {
            FuzzFail("face cut", Exception("steps lost"));
        }
        second.WriteToIniFile(name);
        TFaceCutData third;
        third.ReadFromIniFile(name);
        if (!SameData(second, third)) {
            FuzzFail("face cut", Exception("steps do not read back"));
        }
    });
    if (Entries(scratch) != before) {
        FuzzFail("face cut", Exception("a file was written outside FaceCut.ini"));
    }
    fs::remove_all(folder);
    return 0;
}
