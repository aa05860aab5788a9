// Fuzz harness of the batch build's argument handling: the bytes are the argument list as the
// program receives it (arguments split at NUL bytes). The design must be the first argument as
// it stands unless that is one of the program's own options, whatever the others hold.
#include <algorithm>

#include "FuzzSupport.h"
#include "GestalterBatch.h"
#include "RtlStrings.h"

namespace {
// "/Name", "/Name=..." or "/Name:..." with one of the program's option names.
bool IsOwnOption(const std::string& Param) {
    const auto& names = GestalterBatch::OwnOptionNames();
    return Param.size() > 1 && Param[0] == '/' &&
           std::any_of(names.begin(), names.end(), [&](const std::string& N) {
               return SameText(Param.substr(1, Param.find_first_of("=:", 1) - 1), N);
           });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string_view bytes = FuzzBytes(data, size);
    std::vector<std::string> params;
    for (size_t start = 0; start <= bytes.size() && !bytes.empty();) {
        const size_t end = std::min(bytes.find('\0', start), bytes.size());
        params.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    FuzzRun([&] {
        using namespace GestalterBatch;
        const TOptions options = ParseOptions(params);
        IsBatch(options);
        OptionsText(params);
        TBatchOptions batch;
        std::string error;
        if (!ReadBatchOptions(params, batch, error)) {
            return;
        }
        const bool header = !params.empty() && !IsOwnOption(params[0]);
        if (batch.Design != (header ? params[0] : std::string())) {
            FuzzFail("batch arguments",
                     Exception("the design is not the first argument: " + batch.Design));
        }
        if (!batch.Design.empty()) {
            batch.Name();
            batch.OutFolder();
        }
    });
    return 0;
}
