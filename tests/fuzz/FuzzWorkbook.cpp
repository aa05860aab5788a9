// Fuzz harness of the workbook reader: open, sheets by the names the package may hold, cells
// read and written, saved and opened again.
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "SysExcel.h"

namespace {
// Sheet names: a few usual ones and every name="..." of the bytes (stored parts show them).
std::vector<std::string> SheetNames(std::string_view bytes) {
    std::vector<std::string> names = {"Sheet1", "Tabelle1", "Leer"};
    std::set<std::string> seen(names.begin(), names.end());
    for (size_t at = bytes.find("name=\""); at != std::string_view::npos && names.size() < 8;
         at = bytes.find("name=\"", at + 1)) {
        const size_t end = bytes.find('"', at + 6);
        if (end != std::string_view::npos && end - at < 40) {
            std::string n(bytes.substr(at + 6, end - at - 6));
            if (seen.insert(n).second) {
                names.push_back(n);
            }
        }
    }
    return names;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartup();
    const std::string path = FuzzWriteScratch("book.xlsx", FuzzBytes(data, size));
    const std::vector<std::string> names = SheetNames(FuzzBytes(data, size));
    FuzzRun([&] {
        TSysExcelFile xl;
        if (!xl.TryOpen(path)) {
            return;
        }
        int opened = 0;
        for (const std::string& name : names) {
            TSysExcelFile::TItem* sheet = nullptr;
            if (!xl.TryOpenWorkSheet(name, sheet)) {
                continue;
            }
            ++opened;
            for (int row = 1; row <= 4; ++row) {
                for (int col = 1; col <= 4; ++col) {
                    sheet->CellAt(row, col);
                }
            }
            sheet->Cells("A1");
            sheet->SetCells("B2", "12.5");
            sheet->SetCells("C3", "Text");
            sheet->SetCellAt(2, 1, "007");
        }
        xl.Save();
        xl.Close();
        TSysExcelFile again;
        if (opened > 0 && !again.TryOpen(path)) {
            std::abort(); // a saved workbook that cannot be opened again
        }
    });
    return 0;
}
