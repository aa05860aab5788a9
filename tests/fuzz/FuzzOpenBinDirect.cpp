// Fuzz harness of the byte-code player and dump: any bytes play and dump without a crash or
// an assertion; what cannot be played raises the record's error.
#include <cstddef>
#include <cstdint>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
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
    TOpenBinaryDirect rec;
    rec.Data().WriteBuffer(Data, static_cast<std::int64_t>(Size));
    try {
        rec.Draw();
    } catch (const EMinorBase&) {
    }
    TStringList sl;
    try {
        rec.Dump(sl);
    } catch (const EMinorBase&) {
    }
    // Played into a record, the calls are copied without drawing.
    TOpenBinaryDirect copy;
    copy.CompileBegin();
    try {
        rec.Draw();
    } catch (const EMinorBase&) {
    }
    copy.CompileEnd();
    GlxResetState();
    return 0;
}
