// Fuzz harness of the display-list chunks with a header before their record list: the first
// byte chooses a library entry ("Lib#": name, class slots) or the macro table ("Macr"), the rest
// is read. Whatever was read saves, and the saved bytes read back save to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzSupport.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "OpenLibrary.h"
#include "OpenMacro.h"
#include "RtlClasses.h"

namespace {
std::unique_ptr<TOpenBinaryList> Make(bool Library) {
    if (Library) {
        return std::make_unique<TOpenBinaryLibEntry>("fuzz");
    }
    return std::make_unique<TMacroTable>();
}

std::string Saved(TOpenBinaryList& List) {
    TMemoryStream out;
    List.SaveToStream(out);
    return out.DataString();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = [] {
        FuzzStartupQuiet();
        InitializeOpenGLModules();
        return true;
    }();
    (void)started;
    if (size == 0) {
        return 0;
    }
    const bool library = (data[0] & 1) != 0;
    TMemoryStream in(FuzzBytes(data + 1, size - 1));
    std::unique_ptr<TOpenBinaryList> list = Make(library);
    try {
        list->LoadFromStream(in, 0, 0);
    } catch (const EMinorBase&) {
        // no chunk of this kind, or records cut short; what was read stays
    }
    FuzzRun([&] {
        const std::string first = Saved(*list);
        TMemoryStream again(first);
        std::unique_ptr<TOpenBinaryList> back = Make(library);
        try {
            back->LoadFromStream(again, 0, 0);
        } catch (const EMinorBase& e) {
            FuzzFail("display-list chunk", e);
        }
        if (Saved(*back) != first) {
            FuzzFail("display-list chunk", Exception("a saved chunk reads back otherwise"));
        }
    });
    GlxResetState();
    return 0;
}
