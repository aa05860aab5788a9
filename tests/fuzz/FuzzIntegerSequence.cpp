// Fuzz harness of the integer-sequence texts: parse, print, and the printed text parses to the
// same numbers.
#include "FuzzSupport.h"
#include "SysWin.Tools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    FuzzRun([&] {
        TIntegerSequence seq;
        seq.SetAsString(FuzzBytes(data, size));
        if (seq.size() > 20000) {
            return; // the round trip of long sequences only costs time
        }
        TIntegerSequence back;
        back.SetAsString(seq.AsString());
        if (back != seq) {
            std::abort();
        }
    });
    return 0;
}
