// Fuzz harness of the caches beside a workpiece face as a design folder hands them over: the
// kernel cache "<face>.occdata" (a zip with the tessellation and the B-rep) and the sewn face
// "<face>.sewed.stp", beside a source that is the one they were made from or another state of
// it under the same name, loaded in each of the face loads' modes. Whatever the caches hold,
// no load may end in an assertion or a crash, and a source the kernel reads is loaded: a cache
// only saves work.
//
// The input: one byte of choices, then the bytes of the kernel cache (none when empty), then
// after the first "\n--sewed--\n" those of the sewn face. Choices: bit 0 the other source,
// bit 1 a sewn face beside it, bits 2 and 3 the structure load, bit 4 the cached tessellation
// only loaded, never made.
//
// The seeds are the caches the program writes for the first source; with QV_FUZZ_SEED_DIR set
// the harness writes them there on its first input (tests/fuzz/corpus/face_cache). A sewn face
// takes about 15 KB, so this harness runs with inputs of up to 32 KB.
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "FuzzWorkpiece.h"
#include "RtlClasses.h"
#include "SysKernel.h"

namespace {
constexpr std::string_view kSewedMark = "\n--sewed--\n";

// A box's STEP file, as the kernel writes it.
std::string BoxStep(const std::string& Folder, double Height) {
    ForceFolderPath(Folder);
    const std::string file = Folder + "/face.stp";
    std::unique_ptr<TOccObject> box;
    if (!TOccMaker::MakeBox({0, 0, 0}, {10, 20, Height}, box) || !box->SaveToFile(file)) {
        __builtin_trap();
    }
    return file;
}

// One time stamp for every source written, as a folder handed over keeps its files' times.
void WriteSource(const std::string& File, const std::string& Bytes) {
    SaveFileBytesAtomic(File, Bytes);
    std::filesystem::last_write_time(File, std::filesystem::file_time_type{std::chrono::hours(1)});
}

struct TSources {
    std::string Made, Other;  // the two states of the source
    std::string Cache, Sewed; // the caches the program writes for the first
};

const TSources& Sources() {
    static const TSources sources = [] {
        FuzzWorkpieceStart();
        // set-up, not input: what the first loads make once is not that input's leak
        [[maybe_unused]] TFuzzLeakCheckOff off;
        const std::string folder = FuzzScratchFolder() + "/made";
        TSources s;
        const std::string made = BoxStep(folder, 30);
        s.Made = LoadFileBytes(made);
        s.Other = LoadFileBytes(BoxStep(FuzzScratchFolder() + "/other", 31));
        WriteSource(made, s.Made);
        std::string sewed;
        TOccObject::CreateSewedFile(made, nullptr, true, sewed);
        FuzzRun([&] {
            TOccObject obj("made");
            obj.SmartLoad(made, TOccObject::slSmart, TOccObject::tmSmart,
                          TOccObject::GetDefaultTessScale(made));
            if (obj.Shape()) {
                obj.SaveShapeCache(*obj.Shape());
            }
        });
        TryLoadFileBytes(ChangeFileExt(made, ".occdata"), s.Cache);
        TryLoadFileBytes(ChangeFileExt(made, ".sewed.stp"), s.Sewed);
        if (s.Cache.empty()) {
            __builtin_trap();
        }
        if (const char* dir = std::getenv("QV_FUZZ_SEED_DIR")) {
            for (const int choice : {0x00, 0x03, 0x06, 0x09, 0x0e, 0x11, 0x1c}) {
                const std::string seed =
                    std::string(1, static_cast<char>(choice)) + s.Cache +
                    (choice & 2 ? std::string(kSewedMark) + s.Sewed : std::string());
                SaveFileBytesAtomic(std::string(dir) + "/genuine-" + std::to_string(choice), seed);
            }
        }
        return s;
    }();
    return sources;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0) {
        return 0;
    }
    const TSources& sources = Sources();
    const unsigned choice = Data[0];
    std::string_view rest = FuzzBytes(Data + 1, Size - 1);
    std::string_view cache = rest, sewed;
    if (const size_t at = rest.find(kSewedMark); at != std::string_view::npos) {
        cache = rest.substr(0, at);
        sewed = rest.substr(at + kSewedMark.size());
    }
    const std::string folder = FuzzScratchFolder() + "/design";
    ForceFolderPath(folder);
    const std::string face = folder + "/face.stp";
    for (const char* ext :
         {".failed", ".occdata", ".ini", ".sewed.stp", ".sewed.done", ".sewed.failed"}) {
        DeleteFileQuiet(ChangeFileExt(face, ext));
    }
    WriteSource(face, choice & 1 ? sources.Other : sources.Made);
    if (!cache.empty()) {
        SaveFileBytesAtomic(ChangeFileExt(face, ".occdata"), std::string(cache));
    }
    if (choice & 2) {
        SaveFileBytesAtomic(ChangeFileExt(face, ".sewed.stp"), std::string(sewed));
    }
    static const TOccObject::TStrucLoad kLoads[] = {TOccObject::slForPlainTessOnly,
                                                    TOccObject::slForSewedTessOnly,
                                                    TOccObject::slSmart, TOccObject::slAlways};
    const TOccObject::TStrucLoad load = kLoads[(choice >> 2) & 3];
    const TOccObject::TTessMode mode = choice & 16 ? TOccObject::tmLoad : TOccObject::tmSmart;
    bool loaded = false;
    FuzzRun([&] {
        TOccObject obj("cache");
        loaded = obj.SmartLoad(face, load, mode, TOccObject::GetDefaultTessScale(face)) !=
                 TOccObject::slFail;
        // the closing check's exact shape, from the cache's B-rep
        obj.LoadShapeCache();
    });
    // A sewn face is read instead of its source: one the kernel refuses fails the load.
    if (!loaded && !(choice & 2)) {
        __builtin_trap();
    }
    return 0;
}
