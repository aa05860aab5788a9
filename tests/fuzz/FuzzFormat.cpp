// Fuzz harness of Format and SafeFormat with the format read from the input, against argument
// lists of every kind.
#include <limits>

#include "FuzzSupport.h"
#include "SysWin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string_view fmt = FuzzBytes(data, size);
    const double inf = std::numeric_limits<double>::infinity();
    FuzzRun([&] { Format(fmt, {}); });
    FuzzRun([&] { SafeFormat(fmt, {"Text", 42, 2.5, 'c', std::int64_t{-1} << 62}); });
    FuzzRun([&] { SafeFormat(fmt, {-7, 1e300, inf, std::string("ä€"), true, nullptr}); });
    FuzzRun([&] {
        Format(fmt, {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<int>::min(),
                     std::numeric_limits<std::uint64_t>::max(), -inf, 5e-324});
    });
    return 0;
}
