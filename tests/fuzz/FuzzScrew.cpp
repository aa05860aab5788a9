// Fuzz harness of the screw designations: each text is a designation handed to Init and, as
// "Typ=" and "Par=" values, creation parameters read through the screw's own reader. Every
// text ends in a screw with a readable profile and a box over its shank, or in the element's
// minor error; nothing asserts.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "DisplayModules.h"
#include "ElementModules.h"
#include "FuzzSupport.h"
#include "OpenGLModules.h"
#include "QvZylinder.h"
#include "SolidModules.h"
#include "SysIniFile.h"
#include "SysTubeSeq.h"

namespace {
void Start() {
    static bool started = false;
    if (!started) {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
        InitializeSolidModules();
        started = true;
    }
}

// The screw is whole: its profile parses, its section is written, and a screw that read a
// designation has a key naming its kind (parameters without one leave the key empty).
void Check(TQvSchraube& S) {
    TSysTubeSeqParams p;
    p.Init(S.Def());
    if (!S.Key().empty() && S.Key().rfind(TQvSchraube::ShortName(S.Kind()) + ".", 0) != 0) {
        __builtin_trap();
    }
    (void)S.DBDimensionen();
    TSysIniFile ini;
    int n = 0;
    S.WriteQVX(ini, n);
}

void Run(const std::function<std::unique_ptr<TQvSchraube>()>& Make) {
    try {
        std::unique_ptr<TQvSchraube> s = Make();
        Check(*s);
    } catch (const TQvElement::eMinor&) {
    } catch (const std::exception& x) {
        FuzzFail("not the element's minor error", x);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    Start();
    const std::string text(FuzzBytes(Data, Size));
    Run([&] { return TQvSchraube::CreateInit(text); });
    // The first line is the kind, the rest the size: "Typ=" and "Par=" of the parameters.
    const std::size_t nl = text.find('\n');
    const std::string typ = nl == std::string::npos ? std::string() : text.substr(0, nl);
    const std::string par = nl == std::string::npos ? text : text.substr(nl + 1);
    Run([&] {
        return TQvElement::CreateByParamOf<TQvSchraube>("Typ=" + typ + " Par=" + par +
                                                        " Profil=apNone");
    });
    Run([&] { return TQvElement::CreateByParamOf<TQvSchraube>(text); });
    return 0;
}
