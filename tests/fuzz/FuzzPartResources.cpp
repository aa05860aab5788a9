// Fuzz harness of the part resources read from files: the bytes as a foot plate's raster
// file for InitStructure (docks, points and a clone made of what was read), and each line as
// an add-on definition. No file may appear outside the resources folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "ArticleModules.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "FuzzSupport.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "QvAddOn.h"
#include "QvFootplate.h"
#include "QvModelServices.h"
#include "SolidModules.h"
#include "SysKernel.h"
#include "SysUiHook.h"
#include "SysWinDirs.h"

namespace {
namespace fs = std::filesystem;

// Set once by Start from the resources folder; each input is written there as Fuzz.ini, the name
// that matches the plate's base article number "Fuzz".
std::string WrlDir;

// Sets the process up on the first input only. The order matters: the share folder and its
// environment variable come before TSysWinDirs::Init, and WrlDir is taken from AppResDir after it.
void Start() {
    static bool started = false;
    if (started) {
        return;
    }
    FuzzStartupQuiet();
    const std::string share = JoinPath(FuzzScratchFolder(), "share");
    // The last argument overwrites an inherited value, so the variable names the scratch folder
    // whatever the caller's environment held.
    setenv("XDG_DATA_DIRS", share.c_str(), 1);
    ForceFolderPath(JoinPath3(share, "Halvor", "Qv-Tessaro-Fuzz"));
    TSysWinDirs::SetBinDir(FuzzScratchFolder());
    TSysWinDirs::Init("Halvor", "Qv-Tessaro-Fuzz", "", 0);
    InitializeOpenGLModules();
    InitializeDisplayModules();
    InitializeArticleModules();
    InitializeModelTypesModules();
    InitializeElementModules();
    InitializeSolidModules();
    InitializeModelModules();
    WrlDir = JoinPath(AppResDir(), "wrl");
    ForceFolderPath(WrlDir);
    // Knows one article: "4711" gives "Winkel", and every other number gives an empty text.
    TQvModelServices::SetFindArtBez(
        [](const std::string& A) { return A == "4711" ? std::string("Winkel") : std::string(); });
    // Any article number yields a plain 10 x 10 x 10 element, so this callback never refuses a
    // number.
    TQvModelServices::SetCreateQv([](const std::string& ArtNr, const std::string&,
                                     const std::string&, TQvProfile, const std::string&,
                                     const std::string&) {
        auto e = std::make_unique<TQvElement>();
        e->InitLWH(ArtNr, apNone, 10, 10, 10);
        return e;
    });
    started = true;
}

// Builds one plate from the current Fuzz.ini and compares it with its clone. The cast below relies
// on Clone returning an object of the plate's own class.
void Plate(TQvProfile P) {
    FuzzRun([&] {
        TQvFootplateClassic f("FP", P);
        f.SetBaseArtNr("Fuzz");
        f.InitStructure();
        TQvDockList docks;
        f.MakeFrameDests(docks, P);
        TOpenBinaryPoints pts;
        f.MakePointsStandard(pts);
        std::unique_ptr<TQvElement> c = TQvElement::Clone(f);
        TQvDockList again;
        static_cast<TQvFootplateClassic&>(*c).MakeFrameDests(again, P);
        // Only the number of docks is compared, not their positions.
        if (again.size() != docks.size()) {
            FuzzFail("foot plate", Exception("a clone offers other docks"));
        }
    });
}

// Feeds at most 16 lines, which bounds the work for one input. The <= lets an empty last line
// through: "a" plus a line feed gives "a" and then "", and an empty text gives one empty line.
void AddOns(const std::string& Text) {
    std::size_t b = 0;
    for (int n = 0; b <= Text.size() && n < 16; ++n) {
        const std::size_t e = Text.find('\n', b);
        const std::string line = Text.substr(b, e == std::string::npos ? e : e - b);
        FuzzRun([&] {
            std::string art, tms;
            (void)TQvAddOnVisu::GetAndCheckParams(line, art, tms);
            TQvAddOnVisu v(true);
            v.InitOrUpdateItem("AddOn-01", line);
        });
        if (e == std::string::npos) {
            break;
        }
        b = e + 1;
    }
}

// Collects folders as well as files, at every depth.
std::set<fs::path> Entries(const fs::path& Folder) {
    std::set<fs::path> names;
    for (const auto& e : fs::recursive_directory_iterator(Folder)) {
        names.insert(e.path());
    }
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    TRecordingUiHook hook;
    TUiHookScope scope(hook);
    const std::string text(FuzzBytes(Data, Size));
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // plate is built. Writing before the snapshot also keeps Fuzz.ini from counting as a new file.
    std::ofstream(JoinPath(WrlDir, "Fuzz.ini"), std::ios::binary) << text;
    const std::set<fs::path> before = Entries(FuzzScratchFolder());
    for (TQvProfile p : {apQv25D, apQv40T, apNone}) {
        Plate(p);
    }
    AddOns(text);
    for (const auto& p : Entries(FuzzScratchFolder())) {
        // rfind with position 0 matches only at the start, so this is a prefix test: new paths
        // that begin with the application data folder are allowed.
        if (!before.count(p) && p.string().rfind(AppDataDir(), 0) != 0) {
            FuzzFail("part resources", Exception("a file appeared: " + p.string()));
        }
    }
    return 0;
}
