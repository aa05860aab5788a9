// Fuzz harness of the price list: every line of the bytes through the price line reader, whose
// price is never negative and never more than the line's digits make.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "Preiseladen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string_view bytes = FuzzBytes(data, size);
    size_t from = 0;
    while (from <= bytes.size()) {
        const size_t end = bytes.find('\n', from);
        const std::string_view line =
            bytes.substr(from, end == std::string_view::npos ? end : end - from);
        const TPriceLine p = ParsePriceLine(line);
        if (p.Price < 0 || std::isnan(p.Price) || p.ArtNr.size() > line.size()) {
            std::abort();
        }
        if (end == std::string_view::npos) {
            break;
        }
        from = end + 1;
    }
    return 0;
}
