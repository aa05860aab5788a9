// Fuzz harness of the VRML reader: any text parses without a crash or an assertion; only the
// parser's own error (repeated DEF, unknown USE, nesting too deep) may end it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "SysLogger.h"
#include "SysModules.h"
#include "SysVRMLReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool started = [] {
        InitializeSysModules();
        GlobalLogger().SetEnabled(false);
        return true;
    }();
    (void)started;
    TVRMLSyntaxScanner scanner;
    // Both root rules: the mesh converter also reads shapes outside any group.
    scanner.ReadRootShapes = Size % 2 == 1;
    std::size_t indices = 0;
    scanner.OnIndexedFaceSet = [&](TVRMLIndexedFaceSet& F) {
        for (const auto& p : F.FPoints) {
            (void)F.TM().Transform(p);
        }
        indices += F.FTriaFans.size() + F.FColorIndex.size();
    };
    scanner.OnIndexedLineSet = [&](TVRMLIndexedLineSet& L) { indices += L.FPolygons.size(); };
    TMemoryStream log;
    scanner.SetLog(&log);
    scanner.SetLogSource(true);
    scanner.SetText(std::string_view(reinterpret_cast<const char*>(Data), Size));
    try {
        (void)scanner.Execute();
    } catch (const ESyntaxError&) {
        // the parser's own refusal
    }
    scanner.ClrLog();
    (void)scanner.MatDict().TryAssignDefColor();
    (void)indices;
    return 0;
}
