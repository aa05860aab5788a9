// Fuzz harness of the display-list reader: any bytes load without a crash or an assertion,
// and whatever was read can be drawn, dumped, saved and read back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "RtlClasses.h"
#include "SysModules.h"

namespace {
// Started on the first input, after every static object of the program exists.
bool Start() {
    InitializeSysModules();
    InitializeOpenGLModules();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool Started = Start();
    (void)Started;
    TMemoryStream in(std::string_view(reinterpret_cast<const char*>(Data), Size));
    TOpenBinaryList list(false);
    try {
        list.LoadFromStream(in, 0, 0);
    } catch (const EMinorBase&) {
        // not a record stream; the records read so far stay
    }
    for (int i = 0; i < list.Count(); ++i) {
        TOpenBinaryObject& o = *list.GetItems(i);
        try {
            o.Draw();
        } catch (const EMinorBase&) {
            // byte code that cannot be played
        }
        TStringList sl;
        try {
            o.SaveToStrings(sl, 0);
        } catch (const EMinorBase&) {
            // a payload that does not hold what its kind says
        }
        o.MarkNear({0, 0, 0}, 1);
    }
    TMemoryStream out;
    list.SaveToStream(out);
    out.SetPosition(0);
    TOpenBinaryList back(false);
    back.LoadFromStream(out, 0, 0);
    GlxResetState();
    return 0;
}
