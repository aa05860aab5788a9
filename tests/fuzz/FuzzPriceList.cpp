// Fuzz harness of the price list and the quantity file: every line of the bytes through both
// line readers; a price is never negative, an article number never holds white space.
#include <cmath>
#include <cstdlib>

#include "FuzzSupport.h"
#include "DbOrg.h"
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
        const TQuantityLine q = ParseQuantityLine(std::string(line));
        if (q.ArtNr.find_first_of(" \t") != std::string::npos) {
            std::abort();
        }
        if (end == std::string_view::npos) {
            break;
        }
        from = end + 1;
    }
    return 0;
}
