// Fuzz harness of the clamp-sheet catalogue files: every line read in both formats. A taken
// line has its article number, the first format's width is 5 and the second format's height
// is never below its width.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "SpannDruckUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool started = (FuzzStartupQuiet(), true);
    (void)started;
    const std::string text(FuzzBytes(Data, Size));
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t p = text.find('\n', from);
        if (p == std::string::npos) {
            p = text.size();
        }
        const std::string line = text.substr(from, p - from);
        from = p + 1;
        FuzzRun([&line] {
            TSpannerblechUtils::TItem i;
            if (TSpannerblechUtils::TryReadNewLine(line, i) && (i.ArtNr.empty() || i.B != 5)) {
                __builtin_trap();
            }
            if (TSpannerblechUtils::TryReadOldLine(line, i) && (i.ArtNr.empty() || i.H < i.B)) {
                __builtin_trap();
            }
        });
    }
    return 0;
}
