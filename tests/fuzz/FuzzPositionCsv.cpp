// Fuzz harness of the position import: the bytes read as a position CSV in each mode; every
// grid row has the grid's columns and every run gives one result line per position or pair.
#include <cstdlib>

#include "FuzzSupport.h"
#include "ImportCSV.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    const std::string file = FuzzWriteScratch("pos.csv", FuzzBytes(data, size));
    for (int mode : {0, 3}) {
        TImportCSV imp;
        imp.FFileName = file;
        imp.Mode = mode;
        imp.SetFDCMode(size % 2 == 1);
        FuzzRun([&] {
            imp.ReadCsvFile();
            if (imp.Grid().empty() || imp.ResultLines().Count() == 0 ||
                imp.ResultLines().Count() > static_cast<int>(imp.Grid().size())) {
                std::abort();
            }
            for (const auto& row : imp.Grid()) {
                if (row.size() != TImportCSV::ColumnCount) {
                    std::abort();
                }
            }
        });
    }
    const TPositionName n = SplitPositionName(std::string(FuzzBytes(data, size)));
    if (n.Group.empty() && !n.Thickness.empty()) {
        std::abort();
    }
    return 0;
}
