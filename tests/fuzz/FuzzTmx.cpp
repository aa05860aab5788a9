// Fuzz harness of the ".tmx" side-file reader: any bytes give at most one line, which holds no
// line break and turns into a matrix or a transformation error.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "OpenTmx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    FuzzStartupQuiet();
    const std::string file = FuzzWriteScratch("piece.tmx", FuzzBytes(Data, Size));
    std::string seq;
    if (!TryReadTmxSideFile(file, seq)) {
        __builtin_trap();
    }
    if (seq.find_first_of("\r\n") != std::string::npos) {
        __builtin_trap();
    }
    TOpenTmxItem item;
    item.Init("KEY", seq);
    FuzzRun([&] { (void)item.Matrix(); });
    return 0;
}
