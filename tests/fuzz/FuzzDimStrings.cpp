// Fuzz harness of the dimension strings of kit parts ("DA12 DB12 L30 U1 V0 W2") and of the
// article item of user visuals: every key reads a finite number or nothing, a direction is a
// unit vector or the direction error, and an article name holds digits only.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "QvGlobalUtils.h"
#include "QvPartsUtils.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace {
void CheckDims(const std::string& Text) {
    for (const char* key : {"DA", "DB", "D", "L", "H", "C", "CR1=", "U", "V", "W", "N", "M", "T"}) {
        double v = 0;
        if (TryDimValue(Text, key, v) && !std::isfinite(v)) {
            FuzzFail("dimension", Exception(std::string("not finite: ") + key));
        }
    }
    try {
        const TVector3D d = ParseDirection(Text);
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(std::fabs(len - 1) < 1e-9) || !(d[2] > 0)) {
            FuzzFail("direction", Exception("not a unit vector upwards: " + Text));
        }
    } catch (const TQvPartUtils::eMinor&) {
    }
}

// The lookup of visuals reads the user and resource folders: both lie in the scratch folder.
void StartFolders() {
    static bool started = false;
    if (!started) {
        const std::string root = FuzzScratchFolder();
        setenv("XDG_DATA_DIRS", JoinPath(root, "share").c_str(), 1);
        ForceFolderPath(JoinPath3(JoinPath(root, "share"), "Halvor", "Qv-Fuzz"));
        TSysWinDirs::SetBinDir(root);
        TSysWinDirs::Init("Halvor", "Qv-Fuzz", "", 0);
        started = true;
    }
}

void CheckVisuInfo(const std::string& Text) {
    StartFolders();
    TGlobalAdaVisuFileInfo i;
    i.Init(Text);
    for (char c : i.LibEntryName()) {
        if (c < '0' || c > '9') {
            FuzzFail("article", Exception("not a number: " + i.LibEntryName()));
        }
    }
    if ((i.State() == sInitialized) == i.LibEntryName().empty()) {
        FuzzFail("article", Exception("state and name disagree: " + Text));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string text(FuzzBytes(data, size));
    FuzzRun([&] {
        CheckDims(text);
        CheckVisuInfo(text);
    });
    return 0;
}
