// Fuzz harness of the remote console file: the bytes are the file's text, read as lines and,
// when complete, imported into a design in memory. A file taken must give finite position and
// direction texts and a frame position within the coordinate limit plus the largest offset.
#include <cmath>

#include "BaseModelObjects.h"
#include "FuzzSupport.h"
#include "ModelModules.h"
#include "ModelTypesModules.h"
#include "OpenGLModules.h"
#include "RemoteConsole.h"
#include "SysWin.h"

namespace {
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

bool Finite(const std::string& Text) {
    double v = 0;
    return TryParseNumber(Text, true, false, v) && std::isfinite(v);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string text(FuzzBytes(Data, Size));
    FuzzRun([&] {
        TStringList lines;
        lines.SetText(text);
        RemoteConsole::TRemoteData data;
        if (RemoteConsole::ReadLines(lines, data) != RemoteConsole::TReadResult::Ok) {
            return;
        }
        TBaseModel design;
        TBaseModel::TAdaptation& ada = RemoteConsole::PrepareDesign(design);
        RemoteConsole::Import(design, ada, data,
                              [](TSpann, TSpConn, TProfil, int) { return std::string("S"); });
        for (const std::string* t : {&ada.X, &ada.Y, &ada.Z, &ada.U, &ada.V, &ada.W}) {
            if (!Finite(*t)) {
                FuzzFail("remote", Exception("an imported text is no finite number: " + *t));
            }
        }
        const double limit = 2 * RemoteConsole::CoordinateLimit + 1000;
        for (double p : {design.XPos, design.YPos, design.ZPos}) {
            if (!std::isfinite(p) || std::fabs(p) > limit) {
                FuzzFail("remote", Exception("the frame lies out of range"));
            }
        }
        if (ada.Dir == dirUndefined) {
            FuzzFail("remote", Exception("an imported adaptation without direction"));
        }
    });
    return 0;
}
